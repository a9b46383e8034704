/*
 * Builds a prepared report from the local SQLite base, without asking the server. gerar drives it:
 * the base is opened with TEMP objects under the table names the queries use, an order held in
 * memory is loaded when there is one, and the template and its ".ini" are located. Each query of
 * the "ListaDB" section is then filtered, translated from the MySQL dialect to SQLite and read
 * into a memory table; the report is prepared over those tables and saved as ".fp3". All steps
 * share the connection FConn, the table map FMap and, for orders only, FPedido, so their sequence
 * matters.
 */
#include "uRelatorioLocalService.h"

#include "classRegistroCompleto.h"
#include "ini_file.h"
#include "paths.h"
#include "report.h"
#include "sqlite_table.h"
#include "template_loader.h"
#include "text.h"
#include "uBaseLocal.h"
#include "uFuncoesApoioSistema.h"
#include "uJsonRegistro.h"
#include "uTabelasDicionario.h"

#include <QRegularExpression>
#include <QString>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Replaces every match, ignoring letter case ("\1" in the replacement is the first group).
void SubstituirRegex(QString& texto, const QString& padrao, const QString& troca)
{
    QRegularExpression re(padrao, QRegularExpression::CaseInsensitiveOption);
    texto.replace(re, troca);
}

// Tells a whole function name from the tail of a longer one, as "IF(" inside "NULLIF(" or
// "CONCAT(" inside "GROUP_CONCAT(".
bool CaractereDeIdentificador(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Expects the name in upper case, the raw text between the parentheses and the same text split
// into arguments. A call with too few arguments for its translation is written back with its own
// arguments.
std::string TraduzirFuncao(const std::string& f, const std::string& interno, const std::vector<std::string>& a)
{
    // In SQLite "||" with a null operand gives null, so each argument is cast to text and a null
    // one becomes ''. CONCAT(a,'-') turns into (COALESCE(CAST(a AS TEXT), '') || COALESCE(CAST('-'
    // AS TEXT), '')).
    if (f == "CONCAT") {
        std::string s = "(";
        for (std::size_t i = 0; i < a.size(); ++i)
            s += (i ? " || " : "") + std::string("COALESCE(CAST(") + a[i] + " AS TEXT), '')";
        return s + ")";
    }
    // julianday counts days, so the first argument minus the second gives the number of days
    // between them.
    if (f == "DATEDIFF" && a.size() >= 2)
        return "CAST((julianday(" + a[0] + ") - julianday(" + a[1] + ")) AS INTEGER)";
    // A sum over no rows is null in SQL; here it gives 0.0, and the cast keeps the result a real
    // number even when the column holds integers.
    if (f == "SUM") return "CAST(COALESCE(SUM(" + interno + "), 0.0) AS REAL)";
    if (f == "IF" && a.size() >= 3) return "(CASE WHEN " + a[0] + " THEN " + a[1] + " ELSE " + a[2] + " END)";
    return f + "(" + interno + ")";
}

// Columns of a table in the local base (letter case as stored); empty when it does not exist.
std::vector<std::string> ColunasTabela(qv::SqliteDatabase& db, const std::string& tabela)
{
    std::vector<std::string> out;
    try {
        // The "main." prefix matters: without it a TEMP view or table of the same name could
        // answer. An unknown table gives no rows, hence an empty list.
        auto st = db.prepare("PRAGMA main.table_info(" + qv::quoteIdentifier(tabela) + ")");
        while (st.step()) out.push_back(st.columnText(st.columnIndex("name")));
    } catch (const std::exception&) {
        // a table that cannot be read counts as one that does not exist
        TFuncoesApoioSistema::GravarLogFalha("ColunasTabela");
    }
    return out;
}

// SQLite treats column names that differ only in ASCII letter case as the same, so the test
// ignores case too; otherwise CREATE TABLE could receive a duplicate column.
bool Contem(const std::vector<std::string>& cols, const std::string& nome)
{
    for (const auto& c : cols)
        if (qv::equalsIgnoreCasePt(c, nome)) return true;
    return false;
}

// Columns of a dictionary table by their class-property names (display fields included: an
// order printed from memory carries them).
std::vector<std::string> ColunasDicionario(std::int32_t id)
{
    std::vector<std::string> out;
    const auto* t = qv::dicionario::Tabelas();
    for (std::size_t i = 0; i < qv::dicionario::QuantidadeTabelas(); ++i) {
        if (t[i].id != id) continue;
        const auto* c = qv::dicionario::Campos() + t[i].primeiroCampo;
        for (std::size_t k = 0; k < t[i].quantidadeCampos; ++k) {
            if (std::string(c[k].tipo) == "CheckItem") continue;
            // A field without a property name is listed by its column name.
            out.emplace_back(*c[k].propriedade ? c[k].propriedade : c[k].campo);
        }
        break;
    }
    return out;
}

// Names the columns AbrirDataSet converts to numbers through ValorNumerico. The key is the data
// set name in the ".ini" together with the column, both compared without letter case.
bool CampoMonetario(const std::string& dataset, const std::string& campo)
{
    const std::string d = qv::toLowerAscii(dataset), c = qv::toLowerAscii(campo);
    if (d == "dbregistro") return c == "desconto" || c == "frete" || c == "despesa" || c == "juros";
    if (d == "dbfechamentocaixa") return c == "totaltipo" || c == "sangria" || c == "suprimento";
    return false;
}

// A JSON member of a record by column name (letter case ignored); "Data" reads "dataCadastro".
const nlohmann::json* Membro(const nlohmann::json& obj, const std::string& coluna)
{
    // The result points into obj, so it is valid only while that JSON value lives.
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (qv::equalsIgnoreCasePt(it.key(), coluna)) return &it.value();
    // Recurses once at most, because "DataCadastro" no longer matches "Data".
    if (qv::equalsIgnoreCasePt(coluna, "Data")) return Membro(obj, "DataCadastro");
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------- set-up

TRelatorioLocalService::TRelatorioLocalService(std::int32_t ARefCliente, fs::path baseLocal)
    : FBaseLocal(std::move(baseLocal)), FRefCliente(ARefCliente)
{
    // Without an explicit path the client's own base in the user folder is used.
    if (FBaseLocal.empty()) FBaseLocal = TFuncoesApoioSistema::PastaUsuario() / TBaseLocal::NomeArquivo(ARefCliente);
    // Pairs each name used in the queries with its dictionary number, from which the local table
    // name is derived. A table left out here gets neither a view nor a name translation.
    const std::pair<const char*, std::int32_t> mapa[] = {
        {"Registro", 18}, {"Registro_Item", 19}, {"Cpr", 56}, {"EntradaSaida", 9}, {"Registro_Caixa", 104},
        {"FechamentoCaixa", 32}, {"FechamentoCaixa_Itens", 33}, {"Comanda", 57}, {"Produto", 17},
        {"ProdutoComplemento", 105}, {"TabelaProduto", 65}, {"TabelaProduto_Item", 66}, {"Tributacao", 26},
        {"Tributacao_Item", 73}, {"TipoDocumento", 23}, {"Usuario", 27}, {"Vendedor", 28}, {"Empresa", 7},
        {"Empresa_Endereco", 8}, {"MinhaEmpresa", 10}, {"Config", 5}, {"Relatorio", 81}, {"Usuario_Relatorios", 134}};
    for (auto& [nome, id] : mapa) RegistrarTabela(id, nome);
}

TRelatorioLocalService::~TRelatorioLocalService() = default;

// The local name comes from the number: 18 with "Registro" is stored as "TabelaDef_18".
void TRelatorioLocalService::RegistrarTabela(std::int32_t id, const std::string& nome)
{
    FMap.push_back({id, nome, "TabelaDef_" + std::to_string(id)});
}

std::string TRelatorioLocalService::NomeRelatorioPadrao(std::int32_t referencia)
{
    // References from 7000000 up share the names of the lower ones: 7000028 becomes 28, "Pedido".
    // An unknown number gives an empty name, and the report then depends on the catalogue row.
    if (referencia >= 7000000) referencia -= 7000000;
    switch (referencia) {
    case 28: return "Pedido";
    case 29: return "Pedido_Termico";
    case 41: return "Fechamento de Caixa Imp";
    case 42: return "Sangria";
    case 43: return "Suprimento";
    case 45: return "Abertura de Caixa";
    case 56: return "Comanda";
    case 57: return "Totalizacao Parcial Caixa Imp";
    case 104: return "Fiado";
    default: return {};
    }
}

std::vector<fs::path> TRelatorioLocalService::PastasRelatorio()
{
    // Order is precedence: the first folder holding the ".ini" supplies the report, so a copy in
    // the user's folder wins over an installed one.
    return {TFuncoesApoioSistema::PastaUsuario() / "NFCe" / "Relatorios", qv::paths::dataDir() / "Relatorios",
            qv::paths::executableDir() / "Relatorios", qv::paths::logDir().parent_path() / "BancoArquivos" / "Relatorios"};
}

// The local base read-only, with TEMP views under the names the queries use; an order's four
// tables as TEMP tables holding that order alone.
void TRelatorioLocalService::PrepararBase()
{
    std::error_code ec;
    // Without a base file an empty in-memory one is opened, so an order can still be printed: its
    // four tables are created below from the dictionary alone. Other tables then have no view.
    if (fs::is_regular_file(FBaseLocal, ec)) FConn.open(FBaseLocal, qv::SqliteDatabase::Mode::ReadOnly);
    else FConn.open(":memory:");
    static const char* kTabelasPedido[] = {"Registro", "Registro_Item", "Cpr", "EntradaSaida"};
    for (const auto& m : FMap) {
        // Only with an order set are these four made as tables; otherwise they are views like the
        // rest.
        bool doPedido = FPedido && std::any_of(std::begin(kTabelasPedido), std::end(kTabelasPedido),
                                               [&](const char* t) { return m.NomeCompat == t; });
        std::vector<std::string> cols = ColunasTabela(FConn, m.NomeLocal);
        if (doPedido) {
            // The columns are those of the local table plus the dictionary's that are not there
            // yet, so the fields an order carries only in memory also have a place.
            for (const auto& c : ColunasDicionario(m.DefDBTabela))
                if (!Contem(cols, c)) cols.push_back(c);
            // Queries may ask for "Data" while the base stores "DataCadastro"; here it becomes a
            // real column, which Membro fills from the same value.
            if (m.NomeCompat == "Registro" && !Contem(cols, "Data") && Contem(cols, "DataCadastro")) cols.push_back("Data");
            std::string sql = "CREATE TEMP TABLE " + qv::quoteIdentifier(m.NomeCompat) + " (";
            for (std::size_t i = 0; i < cols.size(); ++i) sql += (i ? "," : "") + qv::quoteIdentifier(cols[i]);
            FConn.execute((sql + ")").c_str());
            continue;
        }
        if (cols.empty()) continue;  // not mirrored here: queries that need it fail when opened
        std::string extra;
        if (m.NomeCompat == "Registro" && !Contem(cols, "Data") && Contem(cols, "DataCadastro"))
            extra = ", DataCadastro AS Data";
        if (m.NomeCompat == "Empresa" && !Contem(cols, "InscricaoEstadual") && Contem(cols, "InscEstadual"))
            extra = ", InscEstadual AS InscricaoEstadual";
        // TEMP objects live in a separate database of the connection, so they can be created
        // although the base is open read-only. SQLite searches TEMP first for an unqualified name,
        // so the queries reach these views.
        FConn.execute(("CREATE TEMP VIEW " + qv::quoteIdentifier(m.NomeCompat) + " AS SELECT *" + extra + " FROM main." +
                       qv::quoteIdentifier(m.NomeLocal))
                          .c_str());
    }
}

void TRelatorioLocalService::CarregarPedidoLocal()
{
    const TClassRegistroCompleto& p = *FPedido;
    // An order needs at least one instalment and one item.
    if (p.ListaRegistro->Count() == 0 || p.ListaRegistroItem->Count() == 0)
        throw std::runtime_error("Pedido local sem itens ou parcelas.");
    const std::int32_t R = FPedidoReferencia;
    // Inserts one object into a TEMP table, matching columns to JSON members by name. The three
    // key columns never come from the object: ref becomes its Referencia, pai its Registro_Ref,
    // and Parcela_Ref takes ref when parcela is true, else pai.
    auto inserir = [&](const std::string& tabela, const TClassBase& obj, std::int64_t ref, std::int64_t pai, bool parcela) {
        std::vector<std::string> cols;
        // The columns are read back from the table just created; the statement and the bindings
        // below follow this one list, so parameter i + 1 belongs to column i.
        auto st0 = FConn.prepare("PRAGMA temp.table_info(" + qv::quoteIdentifier(tabela) + ")");
        while (st0.step()) cols.push_back(st0.columnText(st0.columnIndex("name")));
        std::string sql = "INSERT INTO temp." + qv::quoteIdentifier(tabela) + " (", valores;
        for (std::size_t i = 0; i < cols.size(); ++i) {
            sql += (i ? "," : "") + qv::quoteIdentifier(cols[i]);
            valores += i ? ",?" : "?";
        }
        auto st = FConn.prepare(sql + ") VALUES (" + valores + ")");
        const nlohmann::json j = nlohmann::json::parse(qv::registro::ParaJson(obj, false));
        for (std::size_t i = 0; i < cols.size(); ++i) {
            const std::string& c = cols[i];
            int k = int(i) + 1;
            if (qv::equalsIgnoreCasePt(c, "Referencia")) st.bind(k, ref);
            else if (qv::equalsIgnoreCasePt(c, "Registro_Ref")) st.bind(k, pai);
            else if (qv::equalsIgnoreCasePt(c, "Parcela_Ref")) st.bind(k, parcela ? ref : pai);
            else if (const nlohmann::json* v = Membro(j, c)) {
                // Integers are tested before numbers in general, because is_number() is also true
                // for them and they would be bound as doubles. Booleans go in as 0 or 1; objects,
                // arrays and nulls as null.
                if (v->is_boolean()) st.bind(k, std::int64_t(v->get<bool>()));
                else if (v->is_number_integer()) st.bind(k, v->get<std::int64_t>());
                else if (v->is_number()) st.bind(k, v->get<double>());
                else if (v->is_string()) {
                    std::string s = v->get<std::string>();
                    // A blank status is stored as "Ativo", and so is a missing one below, so that
                    // conditions on active rows keep the order's records.
                    if (qv::equalsIgnoreCasePt(c, "Status") && qv::trim(s).empty()) s = "Ativo";
                    st.bind(k, s);
                } else st.bind(k, nullptr);
            } else if (qv::equalsIgnoreCasePt(c, "Status")) st.bind(k, "Ativo");
            else st.bind(k, nullptr);
        }
        st.execute();
    };
    // The four tables are emptied and filled in one transaction, so a failing insert does not
    // leave half an order behind.
    FConn.transaction([&] {
        for (const char* t : {"Registro_Item", "Cpr", "EntradaSaida", "Registro"})
            FConn.execute(("DELETE FROM temp." + qv::quoteIdentifier(t)).c_str());
        for (std::size_t i = 0; i < p.ListaRegistro->Count(); ++i) {
            const auto& parcela = *(*p.ListaRegistro)[i];
            // With R = 500 and three instalments, Registro gets references 500, 501 and 502, all
            // with Registro_Ref and Parcela_Ref 500. Cpr and EntradaSaida get the same references,
            // but each row points to its own number in both columns.
            inserir("Registro", parcela, R + std::int64_t(i), R, false);
            inserir("Cpr", parcela, R + std::int64_t(i), R + std::int64_t(i), true);
            inserir("EntradaSaida", parcela, R + std::int64_t(i), R + std::int64_t(i), true);
        }
        // Items are numbered from 1 and all point to R, the value the rewritten joins reach from
        // any instalment.
        for (std::size_t k = 0; k < p.ListaRegistroItem->Count(); ++k)
            inserir("Registro_Item", *(*p.ListaRegistroItem)[k], std::int64_t(k) + 1, R, false);
    });
}

std::string TRelatorioLocalService::LocalizarArquivosRelatorio(const TClassEmitirRelatorio& AObj, fs::path& pasta)
{
    // The default name stands unless the catalogue row gives a usable one. Relatorio is read
    // through its TEMP view, so PrepararBase must have run; without that view the query fails and
    // the default remains.
    std::string nome = NomeRelatorioPadrao(AObj.Referencia_Ref);
    try {
        auto st = FConn.prepare("select ArqRelatorio from Relatorio where referencia = ?");
        st.bind(1, std::int64_t(AObj.Referencia_Ref));
        if (st.step()) {
            // Only a bare name: a folder in the catalogue row never leads elsewhere.
            std::string arq = qv::trim(qv::paths::fromText(qv::trim(st.columnText(0))).filename().string());
            if (!arq.empty() && arq != "." && arq != "..") nome = arq;
        }
    } catch (const std::exception&) {
        // the report's default file name is used
        TFuncoesApoioSistema::GravarLogFalha("TRelatorioLocalService (arquivo do relatório)");
    }
    if (qv::trim(nome).empty()) throw std::runtime_error("Nao foi possivel identificar o arquivo do relatorio local.");
    std::error_code ec;
    // pasta must arrive empty, since being still empty after the loop is what signals that nothing
    // was found.
    for (const auto& p : PastasRelatorio()) {
        if (fs::is_regular_file(p / (nome + ".ini"), ec)) {
            pasta = p;
            break;
        }
    }
    if (pasta.empty()) throw std::runtime_error("Arquivos do relatorio local nao encontrados para: " + nome);
    // The template must lie beside the ".ini" that was found; later folders are not tried for it,
    // so the two files always come from the same place.
    if (!fs::is_regular_file(pasta / (nome + ".fr3"), ec))
        throw std::runtime_error("Arquivo .fr3 do relatorio nao localizado: " + (pasta / (nome + ".fr3")).string());
    return nome;
}

// ---------------------------------------------------------------- queries

std::string TRelatorioLocalService::AplicarFiltros(const std::string& sql, const TClassEmitirRelatorio& AObj)
{
    QString q = Q(sql);
    // Each entry puts its condition where the query has its marker: for table "Registro" the text
    // "<where-registro>", in any letter case, is replaced by Filtro as it stands. Entries without
    // a table name are skipped.
    for (std::size_t i = 0; i < AObj.ListaClassEmitirRelatorioTabela->Count(); ++i) {
        const auto& t = *(*AObj.ListaClassEmitirRelatorioTabela)[i];
        const std::string tabela = qv::toLowerAscii(qv::trim(t.Tabela));
        if (tabela.empty()) continue;
        // The condition joins the query as text: it must not end the statement or comment out
        // the rest (the statement is also checked to be one read-only SELECT when opened).
        if (t.Filtro.find(';') != std::string::npos || t.Filtro.find("--") != std::string::npos ||
            t.Filtro.find("/*") != std::string::npos)
            throw std::runtime_error("Filtro recusado para a tabela " + t.Tabela + ".");
        q.replace(Q("<where-" + tabela + ">"), Q(t.Filtro), Qt::CaseInsensitive);
        const std::string ordem = qv::trim(t.Ordem);
        if (!ordem.empty()) {
            // Accepts one column, with an optional prefix and direction: "R.Data desc" passes,
            // while "Data, Nome" or an expression is refused with an exception.
            static const std::regex coluna(R"(^[A-Za-z_][A-Za-z0-9_]*(\.[A-Za-z_][A-Za-z0-9_]*)?( (asc|desc|ASC|DESC))?$)");
            if (!std::regex_match(ordem, coluna)) throw std::runtime_error("Ordem recusada para a tabela " + t.Tabela + ".");
            // The order goes at the very end of the query text, not at a marker.
            q += Q(" order by " + ordem);
        }
    }
    return q.toStdString();
}

// Splits on commas outside parentheses and quotes: "a, F(b,c), 'x,y'" gives three arguments, each
// trimmed. Empty text gives one empty argument, not an empty list.
std::vector<std::string> TRelatorioLocalService::SepararArgumentos(const std::string& texto)
{
    std::vector<std::string> out;
    std::string atual;
    int nivel = 0;
    char aspas = 0;
    for (char c : texto) {
        // Inside quotes everything is copied, parentheses and commas included, until the same
        // quote character returns. A doubled quote closes and reopens the string, which leaves the
        // result unchanged.
        if (aspas) {
            if (c == aspas) aspas = 0;
            atual += c;
            continue;
        }
        if (c == '\'' || c == '"') aspas = c;
        else if (c == '(') ++nivel;
        else if (c == ')') --nivel;
        else if (c == ',' && nivel == 0) {
            out.push_back(qv::trim(atual));
            atual.clear();
            continue;
        }
        atual += c;
    }
    out.push_back(qv::trim(atual));
    return out;
}

// Finds calls of one function, cuts out the text up to the matching parenthesis and puts
// TraduzirFuncao's answer in place of the whole call. The parenthesis must follow the name
// directly, without a space.
std::string TRelatorioLocalService::ReescreverChamadas(const std::string& sql, const std::string& funcao)
{
    QString s = Q(sql);
    const QString f = Q(funcao);
    qsizetype inicio = 0;
    for (;;) {
        qsizetype p = s.indexOf(f + u'(', inicio, Qt::CaseInsensitive);
        if (p < 0) break;
        // The match is only the end of a longer name, so the search moves on by one character.
        if (p > 0 && CaractereDeIdentificador(s[p - 1])) {
            inicio = p + 1;
            continue;
        }
        qsizetype abre = p + f.size(), i = abre + 1;
        int nivel = 1;
        QChar aspas;
        // Looks for the closing parenthesis at the call's own level, ignoring those inside quoted
        // text.
        for (; i < s.size(); ++i) {
            QChar c = s[i];
            if (!aspas.isNull()) {
                if (c == aspas) aspas = QChar();
                continue;
            }
            if (c == u'\'' || c == u'"') aspas = c;
            else if (c == u'(') ++nivel;
            else if (c == u')' && --nivel == 0) break;
        }
        // The unbalanced call and what follows are left as they are; SQLite reports the error when
        // the query is prepared.
        if (i >= s.size()) break;  // no matching parenthesis
        const std::string interno = s.mid(abre + 1, i - abre - 1).toStdString();
        const QString troca = Q(TraduzirFuncao(qv::toUpperAscii(funcao), interno, SepararArgumentos(interno)));
        s.replace(p, i - p + 1, troca);
        // Continues after the inserted text. The translation of SUM itself contains "SUM(", so
        // searching from p again would never end.
        inicio = p + troca.size();
    }
    return s.toStdString();
}

std::string TRelatorioLocalService::AdaptarSQL(const std::string& sql, std::int32_t refCliente,
                                               const std::vector<TTabelaMap>& mapa)
{
    QString s = Q(sql);
    // Backticks go first, because the patterns below expect bare names.
    s.remove(u'`');
    // Database prefixes are dropped, since the views have none: for client 12, "sv_12.Registro"
    // becomes "Registro".
    SubstituirRegex(s, QStringLiteral("<DB>\\."), {});
    SubstituirRegex(s, "\\b" + QRegularExpression::escape(Q("sv_" + std::to_string(refCliente))) + "\\.", {});
    SubstituirRegex(s, QStringLiteral("\\bsolvanta\\."), {});
    for (const auto& m : mapa) {
        // Local names turn into the view names, and the second call brings view names to one
        // spelling. The underscore counts as a word character, so "Registro" does not match inside
        // "Registro_Item".
        SubstituirRegex(s, "\\b" + QRegularExpression::escape(Q(m.NomeLocal)) + "\\b", Q(m.NomeCompat));
        SubstituirRegex(s, "\\b" + QRegularExpression::escape(Q(m.NomeCompat)) + "\\b", Q(m.NomeCompat));
    }
    // Joins.
    const QString registroRef = QStringLiteral("COALESCE(NULLIF(R.PARCELA_REF,0),R.REFERENCIA)");
    SubstituirRegex(s, QStringLiteral("\\bI\\.REGISTRO_REF\\s*=\\s*R\\.PARCELA_REF\\b"), "I.REGISTRO_REF=" + registroRef);
    SubstituirRegex(s, QStringLiteral("\\bZ\\.REGISTRO_REF\\s*=\\s*R\\.PARCELA_REF\\b"), "Z.REGISTRO_REF=" + registroRef);
    SubstituirRegex(s, QStringLiteral("\\bY\\.PARCELA_REF\\s*=\\s*R\\.PARCELA_REF\\b"),
                    "COALESCE(NULLIF(Y.PARCELA_REF,0),Y.REFERENCIA)=" + registroRef);
    SubstituirRegex(s, QStringLiteral("\\bW\\.PARCELA_REF\\s*=\\s*R\\.PARCELA_REF\\b"),
                    "COALESCE(NULLIF(W.PARCELA_REF,0),W.REFERENCIA)=" + registroRef);
    // With a left join an item whose product is not in the local base still prints; the next two
    // replacements take its description and unit from the item row.
    SubstituirRegex(s, QStringLiteral("\\bJOIN\\s+Produto\\s+P\\s+ON\\s+P\\.REFERENCIA\\s*=\\s*I\\.PRODUTO_REF\\b"),
                    QStringLiteral("LEFT JOIN Produto P ON P.REFERENCIA=I.PRODUTO_REF"));
    SubstituirRegex(s, QStringLiteral("\\bP\\.DESCRICAO\\b"), QStringLiteral("COALESCE(P.DESCRICAO,I.PRODUTO_DESC)"));
    SubstituirRegex(s, QStringLiteral("\\bP\\.UNIDADE\\b"), QStringLiteral("COALESCE(P.UNIDADE,I.UNIDADE)"));
    // An expression loses the column name the template binds to, so the unit gets its alias back.
    // Only an occurrence followed by a comma is changed, which leaves other uses of the expression
    // alone.
    SubstituirRegex(s, QStringLiteral("\\bCOALESCE\\(P\\.UNIDADE,I\\.UNIDADE\\)\\s*,"),
                    QStringLiteral("COALESCE(P.UNIDADE,I.UNIDADE) AS UNIDADE,"));
    // One address per company: the active main one, else the active one of lowest reference.
    SubstituirRegex(s,
                    QStringLiteral("\\bLEFT\\s+JOIN\\s+Empresa_Endereco\\s+([A-Z][A-Z0-9_]*)\\s+ON\\s+\\1\\.EMPRESA_REF\\s*=\\s*"
                                   "([A-Z][A-Z0-9_]*)\\.REFERENCIA(?:\\s+AND\\s+\\1\\.STATUS\\s*(?:=\\s*'Ativo'|<>\\s*'Excluido'))?"),
                    QStringLiteral("LEFT JOIN Empresa_Endereco \\1 ON \\1.REFERENCIA=(SELECT EELOCAL.Referencia FROM "
                                   "Empresa_Endereco EELOCAL WHERE EELOCAL.EMPRESA_REF=\\2.REFERENCIA AND "
                                   "EELOCAL.STATUS='Ativo' ORDER BY CASE WHEN EELOCAL.TIPO='Principal' THEN 0 ELSE 1 END, "
                                   "EELOCAL.REFERENCIA LIMIT 1)"));
    // A null or blank status counts as active. This must follow the address join: that pattern
    // looks for the plain STATUS test, and the sub-select it inserts has its own test widened here
    // as well.
    SubstituirRegex(s, QStringLiteral("\\b([A-Z][A-Z0-9_]*)\\.STATUS\\s*=\\s*'Ativo'"),
                    QStringLiteral("COALESCE(NULLIF(\\1.STATUS,''),'Ativo')='Ativo'"));
    // Functions.
    SubstituirRegex(s, QStringLiteral("GROUP_CONCAT\\s*\\((.*?)\\s+SEPARATOR\\s+('[^']*'|\"[^\"]*\")\\s*\\)"),
                    QStringLiteral("GROUP_CONCAT(\\1, \\2)"));
    SubstituirRegex(s, QStringLiteral("CONVERT\\s*\\(([^,]+),\\s*CHAR\\s*\\)"), QStringLiteral("CAST(\\1 AS TEXT)"));
    SubstituirRegex(s, QStringLiteral("NOW\\s*\\(\\s*\\)"), QStringLiteral("CURRENT_TIMESTAMP"));
    std::string out = s.toStdString();
    // Each function gets a full pass, so one nested in another is reached later: SUM(IF(a,b,0)) is
    // wrapped by the SUM pass, and the IF pass then turns the inner call into (CASE WHEN a THEN b
    // ELSE 0 END).
    for (const char* f : {"SUM", "CONCAT", "DATEDIFF", "IF"}) out = ReescreverChamadas(out, f);
    return out;
}

// Turns a cell into a number; null, blank and unreadable text give 0.
double TRelatorioLocalService::ValorNumerico(const qv::Value& v)
{
    switch (v.kind()) {
    case qv::Value::Kind::Null: return 0;
    case qv::Value::Kind::Integer:
    case qv::Value::Kind::Money:
    case qv::Value::Kind::Double: return v.asDouble();
    case qv::Value::Kind::Boolean: return v.asBoolean() ? 1 : 0;
    default: break;
    }
    std::string t = qv::trim(v.asString());
    if (t.empty()) return 0;
    static const std::regex br(R"(^[+-]?(\d{1,3}(\.\d{3})+|\d+)(,\d+)?$)"), us(R"(^[+-]?(\d{1,3}(,\d{3})+|\d+)(\.\d+)?$)");
    // The thousands mark is erased before the decimal mark becomes a point; the other way round
    // the new point would be erased too.
    auto ler = [](std::string s, char milhar, char dec) {
        s.erase(std::remove(s.begin(), s.end(), milhar), s.end());
        std::replace(s.begin(), s.end(), dec, '.');
        return std::stod(s);
    };
    // The Brazilian form is tried first and decides ambiguous text: "1.234,56" gives 1234.56 and
    // "1.234" gives 1234. "12.5" does not fit it, because a point there needs three digits after
    // it, and is read as 12.5 by the second form.
    if (std::regex_match(t, br)) return ler(t, '.', ',');
    if (std::regex_match(t, us)) return ler(t, ',', '.');
    return 0;
}

std::unique_ptr<qv::MemTable> TRelatorioLocalService::AbrirDataSet(const std::string& nome, const std::string& sql)
{
    std::unique_ptr<qv::MemTable> t;
    try {
        auto st = FConn.prepare(sql);
        // The read-only base alone would not stop a statement from changing the TEMP tables, so
        // one that writes is refused before it runs.
        if (!sqlite3_stmt_readonly(st.handle())) throw std::runtime_error("a consulta deve apenas ler dados");
        qv::QueryTableOptions o;
        // Only the columns named by CampoMonetario for this data set go through ValorNumerico.
        o.numericColumn = [&](const std::string& coluna) { return CampoMonetario(nome, coluna); };
        o.toNumber = [](const qv::Value& v) { return ValorNumerico(v); };
        t = qv::tableFromQuery(st, o);
    } catch (const std::exception& e) {
        // The message carries the data set name and the translated query, so a fault in the ".ini"
        // can be traced from the error text.
        throw std::runtime_error("Erro ao abrir dataset local " + nome + ": " + e.what() + "\n" + sql);
    }
    // A company listing without "InscricaoEstadual" gets it from "InscEstadual".
    if (qv::equalsIgnoreCasePt(nome, "DBMEmpresa") && t->fieldIndex("InscricaoEstadual") < 0) {
        const int ie = t->fieldIndex("InscEstadual");
        if (ie >= 0) {
            auto copia = std::make_unique<qv::MemTable>();
            // The table is rebuilt with its fields in the same order and the new one last, so its
            // index equals the old field count. A null registration stays null.
            for (const auto& f : t->fieldDefs()) copia->addField(f.name, f.type, f.size);
            copia->addField("InscricaoEstadual", qv::FieldType::Text);
            copia->open();
            for (t->first(); !t->eof(); t->next()) {
                copia->append();
                for (int i = 0; i < t->fieldCount(); ++i) copia->setValue(i, t->value(i));
                if (!t->value(ie).isNull()) copia->setValue(t->fieldCount(), qv::Value::text(t->value(ie).asString()));
                copia->post();
            }
            copia->first();
            t = std::move(copia);
        }
    }
    return t;
}

// ---------------------------------------------------------------- generation

bool TRelatorioLocalService::gerar(const TClassEmitirRelatorio& AObj, std::string& AArquivo, std::string& AErro)
{
    // Both outputs are cleared first, so a caller never sees a path or an error left from an
    // earlier call.
    AArquivo.clear();
    AErro.clear();
    try {
        // The TEMP tables must exist before the order is loaded into them, and the Relatorio view
        // before the report's file name is looked up.
        PrepararBase();
        if (FPedido) CarregarPedidoLocal();
        fs::path pasta;
        const std::string nome = LocalizarArquivosRelatorio(AObj, pasta);
        const fs::path ini = pasta / (nome + ".ini");
        qv::IniFile arquivo = qv::IniFile::load(ini);
        // The report is given raw pointers to these tables. The list is declared before it and so
        // outlives it.
        std::vector<std::pair<std::string, std::unique_ptr<qv::MemTable>>> dados;
        static const std::regex continuacao(R"(^[Dd][Bb][Rr][Ee][Gg][Ii][Ss][Tt][Rr][Oo]_\d+$)");
        for (const std::string& chave : arquivo.keys("ListaDB")) {
            // Numbered DBRegistro keys are pieces of one long query, not data sets of their own.
            // The shortest, "DBRegistro_2", has 12 characters, so shorter keys skip the regex.
            if (chave.size() >= 12 && std::regex_match(chave, continuacao)) continue;
            std::string sql = arquivo.readString("ListaDB", chave, "");
            if (qv::equalsIgnoreCasePt(chave, "DBRegistro")) {
                // Joins DBRegistro_02, _03 up to _09, then _10 and on, with nothing in between,
                // stopping at the first number that is absent: a gap cuts the query short.
                for (int n = 2;; ++n) {
                    std::string k = "DBRegistro_" + std::string(n < 10 ? "0" : "") + std::to_string(n);
                    if (!arquivo.hasKey("ListaDB", k)) break;
                    sql += arquivo.readString("ListaDB", k, "");
                }
            }
            // Filters go in before the translation, so conditions written for the server's
            // database are translated too.
            sql = AdaptarSQL(AplicarFiltros(sql, AObj), FRefCliente, FMap);
            dados.emplace_back(chave, AbrirDataSet(chave, sql));
        }
        const fs::path saida = FPedido ? fs::temp_directory_path() / "RelatoriosTVVenda"
                                       : qv::paths::localAppDataDir() / ".Brenvik" / "RelatoriosOffline";
        fs::create_directories(saida);
        // The version text is part of the name, so "Pedido" with version "1" gives "Pedido1.fp3".
        // A name that would lead out of the output folder throws.
        const fs::path arquivoSaida = qv::paths::joinUnderOrThrow(saida, nome + AObj.versao + ".fp3");
        qv::print::Report relatorio;
        qv::print::loadTemplate(relatorio, pasta / (nome + ".fr3"));
        for (auto& [n, t] : dados) relatorio.setDataset(n, t.get());
        qv::print::PreparedReport preparado;
        try {
            preparado = relatorio.prepare();
        } catch (const std::exception& e) {
            // For an order the message says that preparing the template failed; other reports pass
            // the error on unchanged.
            if (FPedido) throw std::runtime_error(std::string("Erro ao preparar o FR3 configurado: ") + e.what());
            throw;
        }
        preparado.save(arquivoSaida);
        // Set only after the file is saved, so a path is given back only for a finished report.
        AArquivo = arquivoSaida.string();
        return true;
    } catch (const std::exception& e) {
        AErro = e.what();
        return false;
    }
}

// FPedido is null here, so all the data comes from the local base.
bool TRelatorioLocalService::Gerar(const TClassEmitirRelatorio& AObj, std::string& AArquivo, std::string& AErro)
{
    return gerar(AObj, AArquivo, AErro);
}

bool TRelatorioLocalService::GerarPedido(const TClassEmitirRelatorio& AObj, const TClassRegistroCompleto* APedido,
                                         std::int32_t AReferencia, std::string& AArquivo, std::string& AErro)
{
    // Unlike the failures inside gerar, which return false with AErro, a missing order or a
    // reference of 0 or less throws to the caller.
    if (!APedido || AReferencia <= 0) throw std::runtime_error("Pedido local nao identificado para impressao.");
    // The order is borrowed for this call only. gerar turns std::exception into a false result, so
    // the two resets below run after a failure too, and a later Gerar does not print this order
    // again.
    FPedido = APedido;
    FPedidoReferencia = AReferencia;
    bool ok = gerar(AObj, AArquivo, AErro);
    FPedido = nullptr;
    FPedidoReferencia = 0;
    return ok;
}
