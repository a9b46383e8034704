/*
 * Keeps SQLite copies of the server's tables, shaped by the data dictionary (CamposDicionario).
 * GarantirTabela makes a table or adds its missing columns; Sincronizar then writes a page of rows
 * as upserts on referencia, in one transaction, and can return the newest change moment.
 * ConfirmarCacheLocal stores the moment reached in VersaoTabela and reads it back to be sure.
 * CarregarTabela, CarregarTabelaEm and PercorrerColunas read the rows again. Column lists and
 * prepared upserts are kept per table in colunas_ and upserts_, so code that changes a table's
 * columns has to drop both entries.
 */
#include "uEspelhoLocal.h"
#include "text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "uBaseLocal.h"
#include "uTextosBaseLocal.h"
#include "uConfigG.h"
#include "uDefBancoDados.h"
#include "uDefinirCampoMemTable.h"
#include "uExibirMensagem.h"
#include "uFuncoesApoio.h"

namespace {

// Folds ASCII letters only, which is also how SQLite compares column names, so both agree on which
// names are the same.
bool iguaisSemCaixa(const std::string& a, const std::string& b) { return qv::toLowerAscii(a) == qv::toLowerAscii(b); }

// The column type of a dictionary type, at creation or when added later; "" for no column.
// `conhecido` false: a type outside the mapping.
std::string tipoColuna(const DefCampo& c, bool criacao, bool& conhecido)
{
    // An empty answer has two meanings: CheckItem and ImagemAuxiliar are known types that have no
    // column, while a type outside the list also clears conhecido, which lets the callers report
    // it.
    conhecido = true;
    const std::string& t = c.TipoCampo;
    if (t == "Integer") return "INTEGER";
    if (t == "String") return "VARCHAR(" + std::to_string(c.TamanhoDado) + ")";
    if (t == "DateTime") return "DATETIME";
    // In SQLite's affinity rules CURRENCY and DECIMAL(13,2) are both NUMERIC. DOUBLE is REAL but
    // DECIMAL is NUMERIC, so 2.0 may be stored as an integer in a column added later; lerColuna
    // reads by field type and gets the same number from both.
    if (t == "Currency") return criacao ? "CURRENCY" : "DECIMAL(13,2)";
    if (t == "Double") return criacao ? "DOUBLE" : "DECIMAL";
    if (t == "Memo") return "TEXT";
    if (t == "Boolean") return "BOOLEAN";
    if (t == "Blob") return "BLOB";
    if (t == "CheckItem" || t == "ImagemAuxiliar") return {};
    conhecido = false;
    return {};
}

// Number of the one table whose Blob columns take part in the synchronisation
// (colunasSincronizadas).
constexpr std::int32_t kMinhaEmpresa = 10;


} // namespace

// Binds one page value as its column's type; a null of any type but Blob is that type's zero.
void TEspelhoLocal::vincular(qv::SqliteStatement& st, int indice, Vinculo tipo, const qv::Value& v)
{
    switch (tipo) {
    case Vinculo::Binario:
        if (v.isNull()) st.bind(indice, nullptr);
        else if (v.kind() == qv::Value::Kind::Bytes || v.kind() == qv::Value::Kind::Text) st.bind(indice, qv::Blob{v.textView()});
        else {
            const std::string bytes = v.asString();
            st.bind(indice, qv::Blob{bytes});
        }
        return;
    case Vinculo::Inteiro: st.bind(indice, v.isNull() ? std::int64_t{0} : v.asInteger()); return;
    case Vinculo::Moeda: st.bind(indice, v.isNull() ? 0.0 : v.asCurrency().toDouble()); return;
    case Vinculo::Real: st.bind(indice, v.isNull() ? 0.0 : v.asDouble()); return;
    case Vinculo::Logico: st.bind(indice, v.isNull() ? false : v.asBoolean()); return;
    case Vinculo::Momento: {
        char texto[kTamanhoMomento];
        st.bind(indice, std::string_view(texto, EscreverMomento(v.isNull() ? 0.0 : v.asDateTime(), texto)));
        return;
    }
    case Vinculo::Texto:
        if (v.isNull()) st.bind(indice, std::string_view());
        else if (v.kind() == qv::Value::Kind::Text) st.bind(indice, v.textView());
        else st.bind(indice, v.asString());
        return;
    }
}

namespace {

// The type comes from the destination field and not from the stored value, because SQLite lets a
// value's storage class differ from the column's declared type.
qv::Value lerColuna(const qv::SqliteRow& linha, int c, qv::FieldType tipo)
{
    if (linha.isNull(c)) return {};
    switch (tipo) {
    case qv::FieldType::Integer: return qv::Value::integer(linha.int64(c));
    case qv::FieldType::Money: return qv::Value::money(Currency::fromDouble(linha.real(c)));
    case qv::FieldType::Double: return qv::Value::number(linha.real(c));
    case qv::FieldType::Boolean: return qv::Value::boolean(linha.int64(c) != 0);
    case qv::FieldType::DateTime: {
        // A text that is no valid moment becomes a null field instead of failing the load of the
        // whole table.
        auto m = LerMomento(linha.text(c));
        return m ? qv::Value::dateTime(*m) : qv::Value();
    }
    case qv::FieldType::Blob: return qv::Value::bytes(linha.blob(c));
    default: return qv::Value::text(linha.text(c));
    }
}

} // namespace

std::string NomeTabelaLocal(std::int32_t DefDBTabela) { return "TabelaDef_" + std::to_string(DefDBTabela); }

bool TabelaPossuiCampo(std::int32_t DefDBTabela, const std::string& nome)
{
    for (const DefCampo& c : CamposDicionario(DefDBTabela))
        if (!c.CampoVirtual && (iguaisSemCaixa(c.NomeNaClasse, nome) || iguaisSemCaixa(c.NomeCampo, nome))) return true;
    return false;
}

std::string FiltroExcluido(std::int32_t DefDBTabela)
{
    // coalesce makes a null status count as not deleted; without it NULL <> 'Excluido' would be
    // NULL and the row would be left out. NOCASE matters because MarcarExcluido writes 'excluido'
    // in lower case. A table without the field gets an empty filter, and CarregarTabela then adds
    // no condition.
    for (const DefCampo& c : CamposDicionario(DefDBTabela))
        if (!c.CampoVirtual && (iguaisSemCaixa(c.NomeNaClasse, "Status") || iguaisSemCaixa(c.NomeCampo, "Status")))
            return "coalesce(" + qv::quoteIdentifier(NomeColunaDicionario(c)) + ", '') <> 'Excluido' COLLATE NOCASE";
    return {};
}

// The floor for a real moment. It is compared with a strict "greater than", so 1900-01-01 00:00:00
// itself still counts as never synchronised.
TDateTime MomentoMinimo() { return qv::encodeDate(1900, 1, 1); }

std::size_t EscreverMomento(TDateTime m, char (&texto)[kTamanhoMomento])
{
    const auto d = qv::decodeDate(m);
    const auto t = qv::decodeTime(m);
    // The quick path below writes exactly four digits of year, so other years go through snprintf.
    // That returns the length it wanted and not the one it wrote, hence the cut to the buffer's
    // size.
    if (d.year < 0 || d.year > 9999) {
        const int n = std::snprintf(texto, sizeof texto, "%04d-%02d-%02d %02d:%02d:%02d.%03d", d.year, d.month, d.day,
                                    t.hour, t.minute, t.second, t.millisecond);
        return n < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(n), sizeof texto - 1);
    }
    // Fills from the last digit back to the first, with zeros in front: v = 7 and n = 3 give
    // "007".
    auto digitos = [](char* p, int v, int n) {
        for (int i = n - 1; i >= 0; --i, v /= 10) p[i] = static_cast<char>('0' + v % 10);
    };
    digitos(texto, d.year, 4);
    texto[4] = '-';
    digitos(texto + 5, d.month, 2);
    texto[7] = '-';
    digitos(texto + 8, d.day, 2);
    texto[10] = ' ';
    digitos(texto + 11, t.hour, 2);
    texto[13] = ':';
    digitos(texto + 14, t.minute, 2);
    texto[16] = ':';
    digitos(texto + 17, t.second, 2);
    texto[19] = '.';
    digitos(texto + 20, t.millisecond, 3);
    // The terminator is not counted in the result: 10 characters of date, a space and 12 of time
    // make 23, so the buffer needs at least 24. The fixed width lets SQLite's plain text
    // comparison put moments in order of time.
    texto[23] = '\0';
    return 23;
}

std::string TextoMomento(TDateTime m)
{
    char texto[kTamanhoMomento];
    return std::string(texto, EscreverMomento(m, texto));
}

// Cuts the milliseconds off: "2024-05-31 13:45:00.250" becomes "2024-05-31 13:45:00". Two changes
// within the same second therefore give the same text.
std::string TextoChaveAlteracao(TDateTime m) { return TextoMomento(m).substr(0, 19); }

std::optional<TDateTime> LerMomento(std::string_view texto)
{
    // The form the mirror writes ("2024-05-31 13:45:00.250") read in place; any other, and a date
    // or time out of range, through the ISO reader.
    if (texto.size() == 23) {
        const char* c = texto.data();
        // Stops at the first character that is not a digit. The whole condition below then fails
        // and the text goes on to the ISO reader, so the half-read numbers are not used.
        auto numero = [&](std::size_t desde, std::size_t n, int& v) {
            v = 0;
            for (std::size_t i = desde; i < desde + n; ++i) {
                if (c[i] < '0' || c[i] > '9') return false;
                v = v * 10 + (c[i] - '0');
            }
            return true;
        };
        int a, m, d, h, mi, se, ms;
        if (c[4] == '-' && c[7] == '-' && c[10] == ' ' && c[13] == ':' && c[16] == ':' && c[19] == '.' &&
            numero(0, 4, a) && numero(5, 2, m) && numero(8, 2, d) && numero(11, 2, h) && numero(14, 2, mi) &&
            numero(17, 2, se) && numero(20, 3, ms) && qv::isValidDate(a, m, d) && qv::isValidTime(h, mi, se, ms))
            return qv::encodeDateTime(a, m, d, h, mi, se, ms);
    }
    std::string s = qv::trim(texto);
    if (s.empty()) return std::nullopt;
    // Gives the ISO reader its T: "2024-05-31 13:45" becomes "2024-05-31T13:45". The size test
    // comes first because a date alone has 10 characters and no s[10] to look at.
    if (s.size() > 10 && s[10] == ' ') s[10] = 'T';
    return qv::fromIso8601(s, true);
}

// ---------------------------------------------------------------------------------------------

TEspelhoLocal::TEspelhoLocal(qv::SqliteDatabase& db) : db_(db) {}

void TEspelhoLocal::mensagem(const std::string& texto, const std::vector<std::string>& subs)
{
    // The hook is looked up at each call, so it can be set after the object is built. An empty
    // std::function would throw if it were called.
    if (Mensagem) Mensagem(texto, subs);
    else TExibirMensagem::Exibir(TOrigemMensagem::Unidade("uDMBase"), texto, subs);
}

void TEspelhoLocal::log(const std::string& linha)
{
    if (Log) Log(linha);
    else TFuncoesApoio::GravarLogLocal(linha);
}

TDateTime TEspelhoLocal::relogio()
{
    if (RelogioServidor) return RelogioServidor();
    TConfigG* c = GetConfig();
    // The difference is in days, as TDateTime counts them: 0.5 would be twelve hours. Without a
    // configuration it is taken as zero and the computer's own clock stands.
    return qv::now() + (c ? c->DifDataHoraServidor : 0.0);
}

bool TEspelhoLocal::TabelaLocalExiste(std::int32_t DefDBTabela)
{
    try {
        // This comparison heeds letter case, which works because the tables are created with the
        // name from the same NomeTabelaLocal.
        auto st = db_.prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?");
        st.bind(1, NomeTabelaLocal(DefDBTabela));
        return st.step();
    } catch (const std::exception&) {
        // a table that cannot be looked up is created below, which says what fails
        return false;
    }
}

std::string TEspelhoLocal::SqlCriarTabela(std::int32_t DefDBTabela)
{
    std::string sql = "CREATE TABLE " + qv::quoteIdentifier(NomeTabelaLocal(DefDBTabela)) + " (\r";
    bool primeira = true;
    for (const DefCampo& c : CamposDicionario(DefDBTabela)) {
        bool conhecido = true;
        std::string tipo = tipoColuna(c, true, conhecido);
        // An unknown type costs only its own column: the rest of the table is still made, and
        // colunasSincronizadas passes over the same field, so the upsert does not name a column
        // that is not there.
        if (!conhecido) {
            mensagem("DefinirCampoMemTable em DmBase não definido : Tipo = <S1>   Campo : <S2>", {c.TipoCampo, c.NomeNaClasse});
            continue;
        }
        if (tipo.empty()) continue;
        // The comma depends on the columns written so far and not on the position in the
        // dictionary, since the first fields may be among those skipped.
        if (!primeira) sql += ",\r";
        primeira = false;
        sql += qv::quoteIdentifier(NomeColunaDicionario(c)) + "\r " + tipo;
    }
    return sql + ")";
}

bool TEspelhoLocal::CriarTabela(std::int32_t DefDBTabela, const std::string& /*IndexadoPor*/)
{
    if (CamposDicionario(DefDBTabela).empty()) {
        mensagem("Definição de Tabela desativada! Definição de banco da dados em branco. O Sistema será fechado!");
        return false;
    }
    // The cached column list and prepared upsert belong to the table as it was before; the next
    // use builds them again.
    colunas_.erase(DefDBTabela);
    upserts_.erase(DefDBTabela);
    try {
        std::string nome = NomeTabelaLocal(DefDBTabela);
        // Table and index come together or not at all. Without the unique index, the upsert's ON
        // CONFLICT (referencia) has no constraint to match and SQLite refuses to prepare it.
        db_.transaction([&] {
            db_.execute(SqlCriarTabela(DefDBTabela).c_str());
            db_.execute(("CREATE UNIQUE INDEX " + qv::quoteIdentifier(nome + "_referencia") + " ON " +
                         qv::quoteIdentifier(nome) + " (referencia)")
                            .c_str());
        });
        return true;
    } catch (const std::exception& e) {
        // The table's update right after finds it missing and says so; the log keeps the cause.
        log("TEspelhoLocal.CriarTabela>>DefDBTabela=" + std::to_string(DefDBTabela) + "; Erro=" + e.what());
        return false;
    }
}

// An empty result means there is nothing to run: the field is not in the dictionary, has no
// column, or has an unknown type, which has been reported by then. SqlAtualiza goes on to the next
// field.
std::string TEspelhoLocal::SqlAlterarTabelaSQLite(std::int32_t DefDBTabela, const std::string& NomeNaClasse)
{
    for (const DefCampo& c : CamposDicionario(DefDBTabela)) {
        if (c.NomeNaClasse != NomeNaClasse) continue;
        bool conhecido = true;
        std::string tipo = tipoColuna(c, false, conhecido);
        if (!conhecido) {
            mensagem("DefinirCampoMemTable em DmBase não definido : Tipo = <S1>   Campo : <S2>", {c.TipoCampo, c.NomeNaClasse});
            return {};
        }
        if (tipo.empty()) return {};
        return "ALTER TABLE " + qv::quoteIdentifier(NomeTabelaLocal(DefDBTabela)) + "  add column " +
               qv::quoteIdentifier(NomeColunaDicionario(c)) + " " + tipo;
    }
    return {};
}

void TEspelhoLocal::SqlAtualiza(std::int32_t DefDBTabela, const std::string& NomeTabela, const std::string& IndexadoPor)
{
    colunas_.erase(DefDBTabela);
    upserts_.erase(DefDBTabela);
    try {
        std::vector<std::string> existentes;
        {
            auto st = db_.prepare("PRAGMA table_info(" + qv::quoteIdentifier(NomeTabela) + ")");
            while (st.step()) existentes.push_back(qv::toLowerAscii(st.columnText(st.columnIndex("name"))));
        }
        // For a missing table, table_info gives no rows instead of an error. Raising one here
        // sends that case to the same log line and message as any other failure.
        if (existentes.empty()) throw std::runtime_error("no such table: " + NomeTabela);
        for (const DefCampo& c : CamposDicionario(DefDBTabela)) {
            if (c.TipoCampo == "CheckItem" || c.TipoCampo == "ImagemAuxiliar") continue;
            std::string coluna = qv::toLowerAscii(NomeColunaDicionario(c));
            bool presente = false;
            for (const auto& e : existentes) presente = presente || e == coluna;
            if (presente) continue;
            std::string sql = SqlAlterarTabelaSQLite(DefDBTabela, c.NomeNaClasse);
            if (sql.empty()) continue;
            db_.execute(sql.c_str());
            // The new column joins the list, so a second dictionary field with the same stored
            // name does not ask for it again.
            existentes.push_back(coluna);
        }
        // The key index: an older mirror may hold a reference twice; its last copy is kept.
        const std::string indice = "CREATE UNIQUE INDEX IF NOT EXISTS " + qv::quoteIdentifier(NomeTabela + "_referencia") +
                                   " ON " + qv::quoteIdentifier(NomeTabela) + " (referencia)";
        try {
            db_.execute(indice.c_str());
        } catch (const qv::SqliteError&) {
            // Both steps share a transaction, so the rows come back if the index still cannot be
            // made. With referencia 41 at rowids 3 and 8, the row at 8 stays. Rows with a null
            // referencia form one group and are cut to one as well.
            db_.transaction([&] {
                db_.execute(("DELETE FROM " + qv::quoteIdentifier(NomeTabela) +
                             " WHERE rowid NOT IN (SELECT max(rowid) FROM " + qv::quoteIdentifier(NomeTabela) +
                             " GROUP BY referencia)")
                                .c_str());
                db_.execute(indice.c_str());
            });
        }
    } catch (const std::exception& e) {
        // Nothing is thrown from here: the caller of GarantirTabela learns of a failure only by
        // the message and the log.
        log("TDMBase.SqlAtualiza(SQLite)>>Tabela=" + NomeTabela + "; DefDBTabela=" + std::to_string(DefDBTabela) +
            "; IndexadoPor=" + IndexadoPor + "; Erro=" + e.what());
        mensagem("Alerta#Erro ao Atualizar SQL Base Local. Feche todos os aplicativos deste computador e tente novamente.<S1>",
                 {e.what()});
    }
}

void TEspelhoLocal::GarantirTabela(std::int32_t DefDBTabela, const std::string& IndexadoPor)
{
    // The answer of CriarTabela is not looked at, because SqlAtualiza runs in both cases and
    // notices a missing table by its empty column list.
    if (!TabelaLocalExiste(DefDBTabela)) CriarTabela(DefDBTabela, IndexadoPor);
    SqlAtualiza(DefDBTabela, NomeTabelaLocal(DefDBTabela), IndexadoPor);
}

// ---------------------------------------------------------------------------------------------

namespace {

// The stored name of a column of the table (letter case ignored); throws for any other name.
std::string colunaDaTabela(std::int32_t DefDBTabela, const std::string& nome)
{
    // A column name cannot be bound as a parameter. Taking the dictionary's own spelling means
    // that a caller's text does not reach the SQL statement itself.
    for (const DefCampo& c : CamposDicionario(DefDBTabela)) {
        if (c.TipoCampo == "CheckItem" || c.TipoCampo == "ImagemAuxiliar") continue;
        if (iguaisSemCaixa(NomeColunaDicionario(c), nome)) return NomeColunaDicionario(c);
    }
    throw std::invalid_argument("Coluna desconhecida em " + NomeTabelaLocal(DefDBTabela) + ": " + nome);
}

// Moments and money take the same stored form as in vincular, so an equality test finds what the
// synchronisation wrote. A null differs: vincular stores a zero for it, while here it is bound as
// NULL, and "= NULL" matches no row.
void ligarValor(qv::SqliteStatement& st, int p, const qv::Value& valor)
{
    switch (valor.kind()) {
    case qv::Value::Kind::Null: st.bind(p, nullptr); break;
    case qv::Value::Kind::Integer: st.bind(p, valor.asInteger()); break;
    case qv::Value::Kind::Money: st.bind(p, valor.asCurrency().toDouble()); break;
    case qv::Value::Kind::Double: st.bind(p, valor.asDouble()); break;
    case qv::Value::Kind::Boolean: st.bind(p, valor.asBoolean()); break;
    case qv::Value::Kind::DateTime: st.bind(p, TextoMomento(valor.asDateTime())); break;
    default: st.bind(p, valor.asString()); break;
    }
}

} // namespace

void TEspelhoLocal::CarregarTabela(std::int32_t DefDBTabela, qv::MemTable& destino,
                                   const std::vector<std::pair<std::string, qv::Value>>& igualdades,
                                   const std::string& ordem, bool aplicarFiltroExcluido, bool semLinhas)
{
    auto colunaDe = [&](const std::string& nome) { return colunaDaTabela(DefDBTabela, nome); };

    std::string sql = "SELECT * FROM " + qv::quoteIdentifier(NomeTabelaLocal(DefDBTabela));
    std::vector<std::string> condicoes;
    if (aplicarFiltroExcluido) {
        std::string f = FiltroExcluido(DefDBTabela);
        if (!f.empty()) condicoes.push_back(f);
    }
    // The binding loop below walks igualdades in this same order, which keeps each value with its
    // own placeholder. The deletion filter and "1 = 0" have no placeholder and so do not shift the
    // count.
    for (const auto& [coluna, valor] : igualdades) condicoes.push_back(qv::quoteIdentifier(colunaDe(coluna)) + " = ?");
    if (semLinhas) condicoes.push_back("1 = 0");
    for (std::size_t i = 0; i < condicoes.size(); ++i) sql += (i == 0 ? "\nWHERE " : " AND ") + condicoes[i];
    // Takes one column name only: a direction or a second column after a comma would not be found
    // in the dictionary and would throw.
    if (!qv::trim(ordem).empty()) sql += "\nORDER BY " + qv::quoteIdentifier(colunaDe(qv::trim(ordem))) + " COLLATE NOCASE";

    auto st = db_.prepare(sql);
    int p = 0;
    for (const auto& [coluna, valor] : igualdades) ligarValor(st, ++p, valor);

    // Fields are defined only when the destination has none, so a caller may bring its own choice
    // of fields. acrescentarLinhas then leaves out the result columns that have no field.
    if (destino.fieldCount() == 0) {
        std::vector<std::string> msgs;
        DefinirCampoMemTable(DefDBTabela, destino, msgs);
    }
    destino.close();
    destino.open();
    acrescentarLinhas(st, destino);
    destino.first();
}

void TEspelhoLocal::CarregarTabelaEm(std::int32_t DefDBTabela, qv::MemTable& destino, const std::string& coluna,
                                     const std::vector<qv::Value>& valores,
                                     const std::vector<std::pair<std::string, qv::Value>>& igualdades)
{
    // Blocks of bound values keep each statement within SQLite's limit of parameters.
    constexpr std::size_t kValoresPorConsulta = 500;
    const std::string base = "SELECT * FROM " + qv::quoteIdentifier(NomeTabelaLocal(DefDBTabela)) + "\nWHERE " +
                             qv::quoteIdentifier(colunaDaTabela(DefDBTabela, coluna)) + " IN (";
    std::string testes = ")";
    for (const auto& [c, v] : igualdades) testes += " AND " + qv::quoteIdentifier(colunaDaTabela(DefDBTabela, c)) + " = ?";
    if (destino.fieldCount() == 0) {
        std::vector<std::string> msgs;
        DefinirCampoMemTable(DefDBTabela, destino, msgs);
    }
    destino.close();
    destino.open();
    // 1200 values take three statements, of 500, 500 and 200; an empty list runs none. A value
    // repeated inside a block brings its rows once, but repeated in two blocks it brings them
    // twice, so callers wanting each row once must pass distinct values.
    for (std::size_t desde = 0; desde < valores.size(); desde += kValoresPorConsulta) {
        const std::size_t ate = std::min(valores.size(), desde + kValoresPorConsulta);
        std::string sql = base;
        for (std::size_t i = desde; i < ate; ++i) sql += i == desde ? "?" : ",?";
        auto st = db_.prepare(sql + testes);
        // The IN list comes before the equalities in the SQL text, so p runs on from the first
        // loop into the second.
        int p = 0;
        for (std::size_t i = desde; i < ate; ++i) ligarValor(st, ++p, valores[i]);
        for (const auto& [c, v] : igualdades) ligarValor(st, ++p, v);
        acrescentarLinhas(st, destino);
    }
    destino.first();
}

void TEspelhoLocal::acrescentarLinhas(qv::SqliteStatement& st, qv::MemTable& destino)
{
    std::vector<std::pair<int, int>> mapa;  // (result column, destination field)
    // Columns and fields are paired by name once per statement instead of once per row. A column
    // that has no field in the destination is dropped.
    for (int c = 0; c < st.columnCount(); ++c) {
        int f = destino.fieldIndex(st.columnName(c));
        if (f >= 0) mapa.emplace_back(c, f);
    }
    while (st.step()) {
        destino.append();
        {
            const qv::SqliteRow linha(st);
            for (auto [c, f] : mapa) destino.setValue(f, lerColuna(linha, c, destino.fieldDef(f).type));
        }
        destino.post();
    }
}

void TEspelhoLocal::PercorrerColunas(std::int32_t DefDBTabela, const std::vector<std::string>& colunas,
                                     const std::function<bool(const std::vector<std::string>&)>& visitar)
{
    const auto& campos = CamposDicionario(DefDBTabela);
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < colunas.size(); ++i) {
        std::string achada;
        for (const DefCampo& c : campos)
            if (c.TipoCampo != "CheckItem" && c.TipoCampo != "ImagemAuxiliar" && iguaisSemCaixa(NomeColunaDicionario(c), colunas[i]))
                achada = NomeColunaDicionario(c);
        if (achada.empty())
            throw std::invalid_argument("Coluna desconhecida em " + NomeTabelaLocal(DefDBTabela) + ": " + colunas[i]);
        sql += (i ? ", " : "") + qv::quoteIdentifier(achada);
    }
    sql += " FROM " + qv::quoteIdentifier(NomeTabelaLocal(DefDBTabela));
    auto st = db_.prepare(sql);
    // One vector serves all the rows: visitar gets a reference whose contents change at the next
    // row, so it must copy what it wants to keep. Its false answer ends the walk early.
    std::vector<std::string> linha(colunas.size());
    while (st.step()) {
        for (std::size_t i = 0; i < colunas.size(); ++i) linha[i] = st.columnText(static_cast<int>(i));
        if (!visitar(linha)) break;
    }
}

int TEspelhoLocal::AtualizarColuna(std::int32_t DefDBTabela, const std::string& coluna, const qv::Value& valor,
                                   const std::vector<std::pair<std::string, qv::Value>>& igualdades)
{
    // With no condition the UPDATE would change every row of the table, so an empty list is
    // refused.
    if (igualdades.empty()) throw std::invalid_argument("Atualizacao local sem condicao em " + NomeTabelaLocal(DefDBTabela));
    std::string sql = "UPDATE " + qv::quoteIdentifier(NomeTabelaLocal(DefDBTabela)) + " SET " +
                      qv::quoteIdentifier(colunaDaTabela(DefDBTabela, coluna)) + " = ?";
    for (std::size_t i = 0; i < igualdades.size(); ++i)
        sql += (i == 0 ? "\nWHERE " : " AND ") + qv::quoteIdentifier(colunaDaTabela(DefDBTabela, igualdades[i].first)) + " = ?";
    auto st = db_.prepare(sql);
    int p = 0;
    // The new value belongs to the first placeholder, the one in SET; those of WHERE follow it.
    ligarValor(st, ++p, valor);
    for (const auto& [c, v] : igualdades) ligarValor(st, ++p, v);
    st.step();
    return db_.changes();
}

std::unique_ptr<qv::MemTable> TEspelhoLocal::AbrirConsultaLocal(std::int32_t DefDBTabela,
                                                                const std::vector<std::pair<std::string, qv::Value>>& igualdades,
                                                                const std::string& ordem, bool semLinhas)
{
    auto t = std::make_unique<qv::MemTable>();
    // The false turns the deletion filter off, so rows marked as deleted are part of what this
    // returns.
    CarregarTabela(DefDBTabela, *t, igualdades, ordem, false, semLinhas);
    return t;
}

// ---------------------------------------------------------------------------------------------

TEspelhoLocal::Vinculo TEspelhoLocal::VinculoDe(const std::string& tipo)
{
    // Settled once per column, when the list is built, so the row loop switches on a value instead
    // of comparing type names. String and Memo fall through to the last line.
    if (tipo == "Blob") return Vinculo::Binario;
    if (tipo == "Integer") return Vinculo::Inteiro;
    if (tipo == "Currency") return Vinculo::Moeda;
    if (tipo == "Double") return Vinculo::Real;
    if (tipo == "Boolean") return Vinculo::Logico;
    if (tipo == "DateTime") return Vinculo::Momento;
    return Vinculo::Texto;
}

const std::vector<TEspelhoLocal::Coluna>& TEspelhoLocal::colunasSincronizadas(std::int32_t DefDBTabela)
{
    auto it = colunas_.find(DefDBTabela);
    if (it != colunas_.end()) return it->second;
    std::vector<Coluna> colunas;
    for (const DefCampo& c : CamposDicionario(DefDBTabela)) {
        bool conhecido = true;
        if (tipoColuna(c, true, conhecido).empty()) continue;
        // A Blob of any other table is left out of the upsert altogether: the page's value is
        // ignored and an existing row keeps what it holds.
        if (c.TipoCampo == "Blob" && DefDBTabela != kMinhaEmpresa) continue;
        colunas.push_back({NomeColunaDicionario(c), c.NomeNaClasse, c.TipoCampo, VinculoDe(c.TipoCampo)});
    }
    return colunas_.emplace(DefDBTabela, std::move(colunas)).first->second;
}

TEspelhoLocal::Upsert& TEspelhoLocal::upsert(std::int32_t DefDBTabela)
{
    auto it = upserts_.find(DefDBTabela);
    if (it != upserts_.end()) return it->second;
    Upsert u;
    u.colunas = colunasSincronizadas(DefDBTabela);
    bool temReferencia = false;
    // The upsert recognises an existing row by referencia, so a table without that column is
    // refused here, before any SQL is built.
    for (const auto& c : u.colunas) temReferencia = temReferencia || c.nome == "referencia";
    if (!temReferencia) throw std::runtime_error(NomeTabelaLocal(DefDBTabela) + " sem a coluna referencia");
    std::string nomes, valores, atualiza;
    for (std::size_t i = 0; i < u.colunas.size(); ++i) {
        std::string q = qv::quoteIdentifier(u.colunas[i].nome);
        nomes += (i ? ",\r " : " ") + q;
        // The placeholders are numbered ?1, ?2 and so on in the order of u.colunas; Sincronizar
        // relies on this when it binds column i at i + 1.
        valores += (i ? ",\r ?" : " ?") + std::to_string(i + 1);
        // "excluded" is SQLite's name for the row that could not be inserted. The existing row is
        // changed in place, so columns that are not listed keep their values, which replacing the
        // whole row would lose.
        if (u.colunas[i].nome != "referencia") atualiza += (atualiza.empty() ? " " : ",\r ") + q + " = excluded." + q;
    }
    std::string sql = "INSERT INTO " + qv::quoteIdentifier(NomeTabelaLocal(DefDBTabela)) + " (" + nomes + ")  VALUES (" +
                      valores + ")\rON CONFLICT (referencia) DO ";
    // With referencia as the only column there is nothing to update, and "UPDATE SET" with an
    // empty list would be a syntax error.
    sql += atualiza.empty() ? "NOTHING" : "UPDATE SET" + atualiza;
    u.stmt = std::make_unique<qv::SqliteStatement>(db_.prepare(sql));
    return upserts_.emplace(DefDBTabela, std::move(u)).first->second;
}

// Writes one page in a single transaction. The moment starts at M and moves up to the newest
// ultimaAlteracao among the rows written. A result of 0 stands for a failure already reported, but
// also for success when RetornarMomento is false; with estrita, failures are thrown instead.
TDateTime TEspelhoLocal::Sincronizar(const qv::MemTable& pagina, std::int32_t DefDBTabela, TDateTime M,
                                     bool RetornarMomento, bool estrita, const std::function<void(int, int)>& progresso)
{
    bool semUltimaAlteracao = false;
    // The connection's durability level and log copy threshold, when this page is committed
    // without waiting for the disk.
    std::optional<std::int64_t> nivelConexao, checkpointConexao;
    auto restaurarNivel = [&] {
        if (nivelConexao) {
            const std::string sql = "PRAGMA synchronous = " + std::to_string(*nivelConexao);
            nivelConexao.reset();
            db_.execute(sql.c_str());
        }
        if (checkpointConexao) {
            const std::string sql = "PRAGMA wal_autocheckpoint = " + std::to_string(*checkpointConexao);
            checkpointConexao.reset();
            db_.execute(sql.c_str());
        }
    };
    try {
        if (!pagina.active()) throw std::runtime_error("Página de sincronização fechada");
        Upsert& u = upsert(DefDBTabela);
        // The page field of each column, found again only when the page's fields differ from the last page's.
        auto& tabela = const_cast<qv::MemTable&>(pagina);
        bool mesmosCampos = static_cast<int>(u.camposPagina.size()) == tabela.fieldCount();
        for (int f = 0; mesmosCampos && f < tabela.fieldCount(); ++f)
            mesmosCampos = u.camposPagina[static_cast<std::size_t>(f)] == tabela.fieldDef(f).name;
        if (!mesmosCampos) {
            u.camposPagina.clear();
            u.origem.clear();
            // A negative index marks a column the page does not bring. Each row then binds it as a
            // null, so an existing row has that column set to its type's zero, or to NULL for a
            // Blob.
            for (const auto& c : u.colunas) u.origem.push_back(tabela.fieldIndex(c.classe));
            u.iRef = tabela.fieldIndex("Referencia");
            u.iAlt = tabela.fieldIndex("ultimaAlteracao");
            for (int f = 0; f < tabela.fieldCount(); ++f) u.camposPagina.push_back(tabela.fieldDef(f).name);
        }
        const int iRef = u.iRef;
        if (iRef < 0) throw std::runtime_error("Página de sincronização sem o campo Referencia");
        const int iAlt = u.iAlt;
        semUltimaAlteracao = iAlt < 0;
        const TDateTime minimo = MomentoMinimo();
        TDateTime momento = M;
        const qv::Value nulo;

        // The page's rows, in page order and whatever its cursor or filter; a pending edit is
        // posted first, as moving through the rows does.
        const int total = tabela.recordCount();
        const int posicaoOriginal = tabela.recNo();
        if (total > 0) tabela.checkBrowseMode();
        if (PaginasSemEsperarDisco && !db_.inTransaction()) {   // never the level of a caller's own transaction
            auto nivel = db_.prepare("PRAGMA synchronous");
            // SQLite numbers the levels 0 OFF, 1 NORMAL, 2 FULL and 3 EXTRA. Only those above
            // NORMAL are lowered, so a connection already at OFF is not raised. In write-ahead-log
            // mode NORMAL can lose the latest commits in a power cut but does not damage the file.
            if (nivel.step() && nivel.columnInt64(0) > 1) {
                nivelConexao = nivel.columnInt64(0);
                db_.execute("PRAGMA synchronous = NORMAL");
            }
            // Nor does the page's commit copy the log into the base (each copy waits for the disk
            // twice): the next commit at the connection's level does it once for every page.
            auto ck = db_.prepare("PRAGMA wal_autocheckpoint");
            // 0 means that the automatic copy is already off, so there is nothing to change or to
            // put back.
            if (ck.step() && ck.columnInt64(0) > 0) {
                checkpointConexao = ck.columnInt64(0);
                db_.execute("PRAGMA wal_autocheckpoint = 0");
            }
        }
        qv::SqliteTransaction tx(db_);
        qv::SqliteStatement& st = *u.stmt;
        // A statement keeps its bindings from one row to the next: a column whose value is null
        // again keeps the zero bound for it (a null is written as its type's zero).
        std::vector<char> zeroLigado(u.colunas.size(), 0);
        for (int r = 1; r <= total; ++r) {
            const std::size_t linha = tabela.storedRowOf(r);
            if (progresso) progresso(r, total);
            const qv::Value& ref = tabela.storedValue(linha, iRef);
            // Only references from 1 up to just below kPrimeiraReferenciaLocal are written, so a
            // page cannot overwrite local rows numbered from there on. A skipped row does not move
            // the moment either, though progresso has counted it.
            if (ref.isNull() || ref.asInteger() <= 0 || ref.asInteger() >= kPrimeiraReferenciaLocal) continue;
            if (iAlt >= 0) {
                const qv::Value& alt = tabela.storedValue(linha, iAlt);
                if (!alt.isNull()) {
                    TDateTime d = alt.asDateTime();
                    // With momento at 2024-05-31 13:45, a row changed on 2024-05-30 leaves it
                    // alone and one changed on 2024-06-01 moves it there. The order of the rows in
                    // the page does not matter.
                    if (d > minimo && d > momento) momento = d;
                }
            }
            st.reset();
            for (std::size_t i = 0; i < u.colunas.size(); ++i) {
                const qv::Value& v = u.origem[i] >= 0 ? tabela.storedValue(linha, u.origem[i]) : nulo;
                if (v.isNull()) {
                    // A column that is null in rows 1 to 3 is bound in row 1 only. If row 4 brings
                    // a value the flag falls, and a null in row 5 binds the zero again.
                    if (zeroLigado[i]) continue;
                    zeroLigado[i] = 1;
                } else {
                    zeroLigado[i] = 0;
                }
                vincular(st, static_cast<int>(i + 1), u.colunas[i].vinculo, v);
            }
            st.execute();
        }
        // The statement stays in upserts_ for the next page, so it is made ready and gives up this
        // page's values before the commit.
        st.reset();
        st.clearBindings();
        tx.commit();
        restaurarNivel();
        if (posicaoOriginal > 0) tabela.moveTo(posicaoOriginal);
        else if (total > 0) tabela.moveTo(total);
        M = momento;
    } catch (const std::exception& e) {
        // The cached statement may have stopped half way and has to be reset before the next page
        // can use it. The entry is looked up with find, since the failure may have come from
        // building it.
        if (auto it = upserts_.find(DefDBTabela); it != upserts_.end() && it->second.stmt) {
            try {
                it->second.stmt->reset();
            } catch (const std::exception&) {
                // a best-effort clean-up before the message below
                TFuncoesApoioSistema::GravarLogFalha("TEspelhoLocal (reiniciar comando)");
            }
        }
        try {
            restaurarNivel();
        } catch (const std::exception&) {
            // a best-effort clean-up before the message below
            TFuncoesApoioSistema::GravarLogFalha("TEspelhoLocal (restaurar nível)");
        }
        // The handlers above have ended by now, so this raises the page's own exception again and
        // not one met in the clean-up.
        if (estrita) throw;
        // A full disk: the page stays on the server and the screen goes on with what it read;
        // the cashier is told once a run, not at every table.
        TFuncoesApoio::GravarLogLocal("Espelho " + NomeTabelaLocal(DefDBTabela) + " não gravado: " + e.what());
        // Three answers are possible: nullopt for any other failure, which goes on to the general
        // message; an empty text when the notice was already given, which shows nothing; or the
        // full notice. A full disk ends with 0 either way.
        if (auto aviso = AvisoDiscoCheio(e, kCopiaDosCadastros, db_.file().parent_path())) {
            if (!aviso->empty()) mensagem("Alerta#<S1>", {*aviso});
            return 0;
        }
        mensagem("Alerta#Erro sincronização base local : <S1>.", {e.what()});
        return 0;
    }
    if (!RetornarMomento) return 0;
    // A moment above the floor is the answer. Otherwise a strict caller whose page has the
    // ultimaAlteracao field gets M as it stands, and the others get the server's present time.
    if (M > MomentoMinimo()) return M;
    if (estrita && !semUltimaAlteracao) return M;
    return relogio();
}

// ---------------------------------------------------------------------------------------------

std::optional<TVersaoTabela> TEspelhoLocal::AbrirVersaoTabela(const std::string& NomeTabela)
{
    try {
        auto ler = [&]() -> std::optional<TVersaoTabela> {
            auto st = db_.prepare("SELECT referencia, tabela, ultimaAtualizacao, VersaoDB FROM \"VersaoTabela\" WHERE tabela = ?");
            st.bind(1, NomeTabela);
            if (!st.step()) return std::nullopt;
            TVersaoTabela v;
            v.referencia = st.columnInt64(0);
            v.tabela = st.columnText(1);
            v.ultimaAtualizacaoNula = st.isNull(2);
            if (!v.ultimaAtualizacaoNula) {
                auto m = LerMomento(st.columnText(2));
                // Through the catch below, an unreadable moment makes the whole call answer
                // nullopt instead of passing for a table that was never synchronised.
                if (!m) throw std::runtime_error("Momento inválido em VersaoTabela: " + st.columnText(2));
                v.ultimaAtualizacao = *m;
            }
            v.VersaoDB = st.columnText(3);
            return v;
        };
        // On first use the row is added with only its name and read again. That gives the
        // referencia SQLite assigned to it, as its INTEGER PRIMARY KEY, and a null moment.
        if (auto v = ler()) return v;
        auto ins = db_.prepare("INSERT INTO \"VersaoTabela\" (tabela) VALUES (?)");
        ins.bind(1, NomeTabela);
        ins.execute();
        return ler();
    } catch (const std::exception&) {
        // no version row: the callers say the local control is missing
        return std::nullopt;
    }
}

void TEspelhoLocal::GravarVersaoTabela(const std::string& NomeTabela, TDateTime momento)
{
    TDateTime guardado = 0;
    {
        auto st = db_.prepare("SELECT ultimaAtualizacao FROM \"VersaoTabela\" WHERE tabela = ?");
        st.bind(1, NomeTabela);
        // A missing row, a null moment and an unreadable one all count as 0, so they do not hold
        // back the new moment.
        if (st.step() && !st.isNull(0)) guardado = LerMomento(st.columnText(0)).value_or(0.0);
    }
    // The stored moment only goes forward: with 2024-05-31 stored, 2024-05-30 or the same moment
    // again changes nothing, and VersaoDB keeps its value too.
    if (!(momento > guardado) && !std::isnan(momento) && !std::isnan(guardado)) return;
    try {
        auto up = db_.prepare("UPDATE \"VersaoTabela\" SET ultimaAtualizacao = ?, VersaoDB = ? WHERE tabela = ?");
        up.bindAll(TextoMomento(momento), VersaoPrograma ? VersaoPrograma() : TFuncoesApoio::VersaoExe(), NomeTabela);
        up.execute();
    } catch (const std::exception&) {
        // ConfirmarCacheLocal finds a moment that did not stick.
    }
}

TDateTime TEspelhoLocal::MomentoCacheLocal(std::int32_t DefDBTabela)
{
    auto v = AbrirVersaoTabela(NomeTabelaLocal(DefDBTabela));
    if (!v) throw std::runtime_error("Controle de sincronizacao local indisponivel.");
    return v->ultimaAtualizacao;
}

bool TEspelhoLocal::CacheLocalSincronizado(std::int32_t DefDBTabela)
{
    // Asking may write: AbrirVersaoTabela adds the control row when the table has none yet.
    return MomentoCacheLocal(DefDBTabela) > MomentoMinimo();
}

void TEspelhoLocal::AplicarPaginaCacheLocal(const qv::MemTable* Dados, std::int32_t DefDBTabela)
{
    if (!Dados || !Dados->active()) throw std::runtime_error("Pagina de sincronizacao sem dados validos.");
    // A page without rows is a success with nothing to write, so it does not reach the test for 0
    // below.
    if (Dados->recordCount() == 0) return;
    // Starting from 2000-01-01, a successful call returns at least that moment, which is above the
    // floor of 1900. A 0 can therefore only mean a failure, which Sincronizar has already reported
    // because it is not called as strict.
    if (Sincronizar(*Dados, DefDBTabela, qv::encodeDate(2000, 1, 1), true, false) == 0)
        throw std::runtime_error("Falha ao gravar a pagina na base local.");
}

void TEspelhoLocal::ConfirmarCacheLocal(std::int32_t DefDBTabela, TDateTime Momento)
{
    // Called for its side effects: it throws when the control row cannot be read, and it makes a
    // missing one. Without a row, the UPDATE in GravarVersaoTabela would change nothing.
    MomentoCacheLocal(DefDBTabela);
    GravarVersaoTabela(NomeTabelaLocal(DefDBTabela), Momento);
    // GravarVersaoTabela swallows a failed UPDATE, so the moment is read back. The tolerance is
    // half a millisecond, in days. A stored moment later than Momento passes as well, since the
    // difference is then negative.
    TDateTime guardado = MomentoCacheLocal(DefDBTabela);
    // Stored moments keep milliseconds; compare at that precision.
    if (Momento - guardado > 0.5 / 86400000.0 || std::isnan(Momento) || std::isnan(guardado))
        throw std::runtime_error("Falha ao confirmar a sincronizacao local.");
}

bool TEspelhoLocal::MarcarExcluido(std::int32_t DefDBTabela, std::int64_t referencia)
{
    std::string coluna;
    for (const DefCampo& c : CamposDicionario(DefDBTabela))
        if (!c.CampoVirtual && (iguaisSemCaixa(c.NomeNaClasse, "Status") || iguaisSemCaixa(c.NomeCampo, "Status")))
            coluna = NomeColunaDicionario(c);
    if (coluna.empty()) return false;
    // The row stays in the table and only its status changes; loads that ask for FiltroExcluido
    // then leave it out.
    auto st = db_.prepare("UPDATE " + qv::quoteIdentifier(NomeTabelaLocal(DefDBTabela)) + " SET " +
                          qv::quoteIdentifier(coluna) + " = 'excluido' WHERE referencia = ?");
    st.bind(1, referencia);
    return st.execute() > 0;
}
