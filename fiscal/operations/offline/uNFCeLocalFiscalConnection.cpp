/*
 * Gives the mirror tables of the local base their server names, and reads and writes a note's
 * data, log and XML through those names. The preparation must run first: it opens the connection,
 * builds views and triggers, and then attaches the file to itself under two aliases. Most lookups
 * start from a record, resolve it to its note and query by that note. Their database errors come
 * back as false, whereas the preparation and the direct use of the connection throw. The numbering
 * operations at the end refuse without touching the base.
 */
#include "uNFCeLocalFiscalConnection.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "uFuncoesApoioSistema.h"
#include "datetime.h"
#include "text.h"
#include "uBaseLocal.h"
#include "uEspelhoLocal.h"

namespace {

constexpr const char* kSomenteABS = "Reserva de numero NFCe local implementada somente para ABS.";

// Names cannot be bound as SQL parameters, so they are quoted before being joined into a
// statement.
std::string q(const std::string& nome) { return qv::quoteIdentifier(nome); }

// Counts code points, not bytes, so the cut cannot split an accented letter: "ção" counts as 3
// although it takes 5 bytes in UTF-8.
std::string primeiros(const std::string& s, std::size_t n)
{
    std::u32string c = qv::utf8ToCodePoints(s);
    if (c.size() <= n) return s;
    c.resize(n);
    return qv::codePointsToUtf8(c);
}

} // namespace

// Only fills the map; no file is opened here. The first list is flagged as written by the terminal
// and the second is not, but the preparation gives both the same views and triggers. A table
// missing from both lists has no view under its server name.
TNFCeLocalFiscalConnection::TNFCeLocalFiscalConnection(std::int32_t ARefCliente, std::filesystem::path arquivoBase)
    : FRefCliente(ARefCliente), FArquivo(std::move(arquivoBase))
{
    const std::pair<const char*, std::int32_t> saida[] = {
        {"Registro", 18},   {"Registro_Item", 19}, {"NotaFiscal", 11},      {"Cpr", 56},
        {"EntradaSaida", 9}, {"Registro_Caixa", 104}, {"Registro_CupomDesconto", 102}, {"RepositorioXml", 21},
        {"LogNFe", 71},     {"FechamentoCaixa", 32}, {"FechamentoCaixa_Itens", 33}};
    const std::pair<const char*, std::int32_t> leitura[] = {
        {"Produto", 17},   {"ProdutoComplemento", 105}, {"TabelaProduto", 65}, {"TabelaProduto_Item", 66},
        {"Tributacao", 26}, {"Tributacao_Item", 73},    {"TipoDocumento", 23}, {"Usuario", 27},
        {"Vendedor", 28},  {"Empresa", 7},              {"Empresa_Endereco", 8}, {"Municipio", 43},
        {"MinhaEmpresa", 10}, {"Configuracao", 5},      {"Cfop", 3},           {"Ncm", 38},
        {"Cest", 39},      {"Departamento", 44}};
    for (const auto& [nome, id] : saida) FMap.push_back({id, nome, NomeTabelaLocal(id), true});
    for (const auto& [nome, id] : leitura) FMap.push_back({id, nome, NomeTabelaLocal(id), false});
}

TNFCeLocalFiscalConnection::~TNFCeLocalFiscalConnection() = default;

// Company 12 gives "sv_12". The same text serves as the attach alias and as the prefix in queries,
// so the two must keep coming from here.
std::string TNFCeLocalFiscalConnection::NomeBaseServidor() const { return "sv_" + std::to_string(FRefCliente); }

// The reference lasts until the next preparation, which replaces the connection.
qv::SqliteDatabase& TNFCeLocalFiscalConnection::Conexao()
{
    if (!FConn) throw std::logic_error("Base fiscal local nao preparada.");
    return *FConn;
}

qv::SqliteStatement TNFCeLocalFiscalConnection::CriarQuery(std::string_view sql) { return Conexao().prepare(sql); }

// May be called again: a new connection takes the place of the old one, and views and triggers are
// rebuilt. Mirrors that already exist are left as they are.
void TNFCeLocalFiscalConnection::PrepararBaseCompatibilidade()
{
    std::filesystem::path arquivo = FArquivo;
    // Without a path of its own the store takes just the file name from the program's base, which
    // must be open.
    if (arquivo.empty()) {
        TBaseLocal* base = GetBaseLocal();
        if (!base || !base->Aberta()) throw std::runtime_error("Base de dados local nao aberta.");
        arquivo = base->Arquivo();
    }
    // A connection of the store's own: what it attaches never reaches the program's connection.
    auto conn = std::make_unique<qv::SqliteDatabase>(arquivo, qv::SqliteDatabase::Mode::ReadWrite);
    // Waits up to 5 seconds for a lock held by another connection, such as the program's own on
    // the same file, before a statement fails.
    conn->setBusyTimeout(5000);
    // Set before the steps below, since both the mirror helper and criarGatilhos work through
    // FConn.
    FConn = std::move(conn);
    // Mirrors, views and triggers first: once the file is attached to itself, a transaction that
    // spans every schema (as the mirror's creation opens) would wait for its own lock.
    TEspelhoLocal espelho(*FConn);
    for (const TNFCeTabelaLocalMap& m : FMap) {
        if (!espelho.TabelaLocalExiste(m.DefDBTabela)) espelho.GarantirTabela(m.DefDBTabela, "Referencia");
        try {
            FConn->execute(("DROP VIEW IF EXISTS " + q(m.NomeCompat)).c_str());
        } catch (const std::exception&) {
            // a view that cannot be dropped is kept: the next statement makes it if missing
            TFuncoesApoioSistema::GravarLogFalha("TNFCeLocalFiscalConnection (apagar visão)");
        }
        FConn->execute(("CREATE VIEW IF NOT EXISTS " + q(m.NomeCompat) + " AS SELECT * FROM " + q(m.NomeLocal)).c_str());
        criarGatilhos(m);
    }
    // The aliases point to the same file, so the views just made answer under each of them: for
    // company 12, sv_12.Registro and Solvanta.Registro read the same rows as main.Registro.
    for (const std::string& alias : {NomeBaseServidor(), std::string("Solvanta")}) {
        // A failed attach is logged and the loop goes on; the note lookups then fall back to the
        // unqualified table.
        try {
            auto st = FConn->prepare("ATTACH DATABASE ? AS " + q(alias));
            st.bind(1, arquivo.string());
            st.execute();
        } catch (const std::exception&) {
            // an alias already attached is the same file: the connection works with it
            TFuncoesApoioSistema::GravarLogFalha("TNFCeLocalFiscalConnection (anexar base)");
        }
    }
}

// SQLite views are read-only, so INSTEAD OF triggers carry each write to the mirror. The column
// lists come from the mirror as it is now, so a column added to it is covered at the next
// preparation.
void TNFCeLocalFiscalConnection::criarGatilhos(const TNFCeTabelaLocalMap& m)
{
    std::vector<std::string> colunas;
    bool temReferencia = false;
    {
        // The inner block ends this statement before the triggers are dropped and created, so no
        // read is left open during those changes.
        auto st = FConn->prepare("PRAGMA table_info(" + q(m.NomeLocal) + ")");
        while (st.step()) {
            // Column 1 of table_info is the column's name.
            colunas.push_back(st.columnText(1));
            temReferencia = temReferencia || qv::toLowerAscii(colunas.back()) == "referencia";
        }
    }
    // Without a Referencia column there is nothing to identify a row by, so the view gets no
    // triggers and stays read-only.
    if (colunas.empty() || !temReferencia) return;
    const std::string tabela = q(m.NomeLocal);
    std::string nomes, valores, atribuicoes;
    for (const std::string& c : colunas) {
        const std::string col = q(c);
        nomes += (nomes.empty() ? "" : ", ") + col;
        // A reference given by the caller is kept. With P as the first local reference, an empty
        // range gives P, and rows P and P+4 give P+5; rows below P do not count.
        if (qv::toLowerAscii(c) == "referencia") {
            // The next reference of the local range: never one a server page may bring.
            valores += (valores.empty() ? "" : ", ") + std::string("COALESCE(NEW.") + col + ", (SELECT COALESCE(MAX(" +
                       col + ") + 1, " + std::to_string(kPrimeiraReferenciaLocal) + ") FROM " + tabela + " WHERE " + col +
                       " >= " + std::to_string(kPrimeiraReferenciaLocal) + "))";
        } else {
            valores += (valores.empty() ? "" : ", ") + std::string("NEW.") + col;
            // An update that names one column still assigns them all, because NEW holds the
            // present value of those not named. Referencia is left out, so an update through the
            // view cannot renumber a row.
            atribuicoes += (atribuicoes.empty() ? "" : ", ") + col + " = NEW." + col;
        }
    }
    const std::string ins = q("trg_" + m.NomeCompat + "_ins"), upd = q("trg_" + m.NomeCompat + "_upd"),
                      del = q("trg_" + m.NomeCompat + "_del"), visao = q(m.NomeCompat);
    // Needed even though dropping a view drops its triggers: when that drop failed, the old
    // triggers remain and the plain CREATE TRIGGER below would be refused.
    for (const std::string& t : {ins, upd, del}) FConn->execute(("DROP TRIGGER IF EXISTS " + t).c_str());
    FConn->execute(("CREATE TRIGGER " + ins + " INSTEAD OF INSERT ON " + visao + " BEGIN INSERT INTO " + tabela + " (" +
                    nomes + ") VALUES (" + valores + "); END")
                       .c_str());
    // A mirror whose only column is Referencia has nothing to assign, and an empty SET list is not
    // valid SQL.
    if (!atribuicoes.empty())
        FConn->execute(("CREATE TRIGGER " + upd + " INSTEAD OF UPDATE ON " + visao + " BEGIN UPDATE " + tabela + " SET " +
                        atribuicoes + " WHERE \"Referencia\" = OLD.\"Referencia\"; END")
                           .c_str());
    FConn->execute(("CREATE TRIGGER " + del + " INSTEAD OF DELETE ON " + visao + " BEGIN DELETE FROM " + tabela +
                    " WHERE \"Referencia\" = OLD.\"Referencia\"; END")
                       .c_str());
}

// When notes 40 and 57 both name the record, 57 is returned; when none does, the link stored in
// the record itself decides. Zero means no note. Database errors are not all caught here: one
// raised by the fallback or by the last query reaches the caller.
std::int32_t TNFCeLocalFiscalConnection::NotaDoRegistro(std::int32_t ARegistroRef)
{
    if (ARegistroRef <= 0) return 0;
    // Each query passed here takes the record as its single parameter and has the wanted reference
    // in its first column; no row gives 0.
    auto primeiro = [&](const std::string& sql) -> std::int32_t {
        auto st = Conexao().prepare(sql);
        st.bind(1, ARegistroRef);
        return st.step() ? static_cast<std::int32_t>(st.columnInt64(0)) : 0;
    };
    std::int32_t nota = 0;
    // Naming an alias that is not attached makes the prepare throw, and the same query then runs
    // on the unqualified name.
    try {
        nota = primeiro("SELECT Referencia FROM " + q(NomeBaseServidor()) +
                        ".NotaFiscal WHERE Registro_Ref = ? ORDER BY Referencia DESC LIMIT 1");
    } catch (const std::exception&) {
        nota = primeiro("SELECT Referencia FROM NotaFiscal WHERE Registro_Ref = ? ORDER BY Referencia DESC LIMIT 1");
    }
    if (nota == 0) nota = primeiro("SELECT NotaFiscal_Ref FROM Registro WHERE Referencia = ?");
    return nota;
}

// Looks only for notes that name the record and does not follow the record's own link as
// NotaDoRegistro does, so a record joined to its note by that link alone gives false here.
bool TNFCeLocalFiscalConnection::BuscarDadosNotaFiscalLocal(std::int32_t ARegistroRef, std::int32_t& ANotaFiscalRef,
                                                             std::int32_t& ANumero, std::string& ASerie,
                                                             std::string& AStatus, std::string& AChave,
                                                             std::string& AProtocolo)
{
    // Cleared before anything can fail, so false for a missing note never comes with data from an
    // earlier call.
    ANotaFiscalRef = ANumero = 0;
    ASerie.clear();
    AStatus.clear();
    AChave.clear();
    AProtocolo.clear();
    if (ARegistroRef <= 0) return false;
    try {
        auto ler = [&](const std::string& tabela) {
            auto st = Conexao().prepare("SELECT Referencia, Numero, Serie, Status, Chave, Protocolo FROM " + tabela +
                                        " WHERE Registro_Ref = :Registro_Ref ORDER BY Referencia DESC LIMIT 1");
            // The named parameter is the only one in the statement, hence index 1.
            st.bind(1, ARegistroRef);
            if (!st.step()) return false;
            ANotaFiscalRef = static_cast<std::int32_t>(st.columnInt64(0));
            ANumero = static_cast<std::int32_t>(st.columnInt64(1));
            ASerie = st.columnText(2);
            AStatus = st.columnText(3);
            AChave = st.columnText(4);
            AProtocolo = st.columnText(5);
            return ANotaFiscalRef > 0;
        };
        // The second read happens only when the first throws. A first read that finds no row is a
        // final false.
        try {
            return ler(q(NomeBaseServidor()) + ".NotaFiscal");
        } catch (const std::exception&) {
            return ler("NotaFiscal");   // no attached copy of the server's table: the local one is read
        }
    } catch (const std::exception&) {
        return false;   // the local store cannot be read: false, which the callers refuse on
    }
}

// Looks at the newest row alone: if its text is empty the result is false, even when an older row
// of that type has one.
bool TNFCeLocalFiscalConnection::BuscarRepositorioXmlLocal(std::int32_t AReferencia, const std::string& ATipo,
                                                           std::string& AXml)
{
    AXml.clear();
    try {
        const std::int32_t nota = NotaDoRegistro(AReferencia);
        if (nota <= 0) return false;
        auto st = Conexao().prepare("SELECT Xml FROM RepositorioXml WHERE NotaFiscal_Ref = ? AND Tipo = ?"
                                    " ORDER BY Referencia DESC LIMIT 1");
        st.bindAll(nota, ATipo);
        if (!st.step()) return false;
        AXml = st.columnText(0);
        return !AXml.empty();
    } catch (const std::exception&) {
        return false;   // the local store cannot be read: false, which the callers check
    }
}

// False means that the note is missing or the read failed; a note with no rows gives true and "[]"
// in both texts. The results are assigned after both tables have been read, so an error in a query
// leaves "[]" in each.
bool TNFCeLocalFiscalConnection::ExportarDiagnosticosJson(std::int32_t AReferencia, std::string& ALogsJson,
                                                          std::string& ARepositoriosJson)
{
    ALogsJson = ARepositoriosJson = "[]";
    try {
        const std::int32_t nota = NotaDoRegistro(AReferencia);
        if (nota <= 0) return false;
        nlohmann::ordered_json logs = nlohmann::ordered_json::array(), repos = nlohmann::ordered_json::array();
        auto st = Conexao().prepare("SELECT Mensagem, cStat FROM LogNFe WHERE NotaFiscal_Ref = ? ORDER BY Referencia");
        st.bind(1, nota);
        while (st.step()) logs.push_back({{"Mensagem", st.columnText(0)}, {"cStat", st.columnInt64(1)}});
        auto sr = Conexao().prepare("SELECT Tipo, Xml FROM RepositorioXml WHERE NotaFiscal_Ref = ? ORDER BY Referencia");
        sr.bind(1, nota);
        while (sr.step()) repos.push_back({{"Tipo", sr.columnText(0)}, {"Xml", sr.columnText(1)}});
        // Compact output with accented letters left as UTF-8. Invalid bytes are replaced by the
        // Unicode replacement character; the default strict mode would throw, and one damaged
        // message would make the whole export fail.
        ALogsJson = logs.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        ARepositoriosJson = repos.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return true;
    } catch (const std::exception&) {
        return false;   // the local store cannot be read: false, which the callers refuse on
    }
}

bool TNFCeLocalFiscalConnection::BuscarUltimoLogFiscalLocal(std::int32_t AReferencia, std::string& AMensagem,
                                                            std::int32_t& ACStat)
{
    AMensagem.clear();
    ACStat = 0;
    try {
        const std::int32_t nota = NotaDoRegistro(AReferencia);
        if (nota <= 0) return false;
        // The first pass skips the two local issue errors and the second takes any row. If the
        // newest row starts with "Erro na emissao local normal" and an older one holds another
        // message, the older is returned. A row whose message is NULL fails NOT LIKE as well, so
        // only the second pass can find it.
        for (const char* filtro : {" AND Mensagem NOT LIKE 'Erro na emissao local normal%'"
                                   " AND Mensagem NOT LIKE 'Erro na emissao local em contingencia%'",
                                   ""}) {
            // Rows with the same DataHora are ordered by reference, the highest first.
            auto st = Conexao().prepare(std::string("SELECT Mensagem, cStat FROM LogNFe WHERE NotaFiscal_Ref = ?") + filtro +
                                        " ORDER BY DataHora DESC, Referencia DESC LIMIT 1");
            st.bind(1, nota);
            if (st.step()) {
                AMensagem = st.columnText(0);
                ACStat = static_cast<std::int32_t>(st.columnInt64(1));
                return true;
            }
        }
        return false;
    } catch (const std::exception&) {
        return false;   // the local store cannot be read: false, which the callers check
    }
}

// "Texto" with cStat 100 gives "Texto (cStat 100)" and with cStat 0 just "Texto". The result is
// empty when there is no log or it cannot be read.
std::string TNFCeLocalFiscalConnection::BuscarUltimoLogLocal(std::int32_t AReferencia)
{
    std::string mensagem;
    std::int32_t cstat = 0;
    if (!BuscarUltimoLogFiscalLocal(AReferencia, mensagem, cstat)) return {};
    return cstat != 0 ? mensagem + " (cStat " + std::to_string(cstat) + ")" : mensagem;
}

// True means that the row is in the log, whether written now or found there already, so repeating
// a call adds nothing.
bool TNFCeLocalFiscalConnection::RegistrarLogLocal(std::int32_t AReferencia, const std::string& AMensagem,
                                                   std::int32_t ACStat)
{
    try {
        const std::int32_t nota = NotaDoRegistro(AReferencia);
        if (nota <= 0) return false;
        // Cut before the comparison: a 250-character message is stored as 200, and comparing the
        // full text would never find that row.
        const std::string mensagem = primeiros(AMensagem, 200);
        auto existe = Conexao().prepare("SELECT 1 FROM LogNFe WHERE NotaFiscal_Ref = ? AND Mensagem = ? AND cStat = ? LIMIT 1");
        existe.bindAll(nota, mensagem, ACStat);
        if (existe.step()) return true;
        // Goes through the view without a Referencia, so the insert trigger supplies the next
        // local one.
        auto st = Conexao().prepare("INSERT INTO LogNFe (NotaFiscal_Ref, DataHora, cStat, Mensagem) VALUES (?, ?, ?, ?)");
        st.bindAll(nota, TextoMomento(qv::now()), ACStat, mensagem);
        st.execute();
        return true;
    } catch (const std::exception&) {
        return false;   // not written: false, which the callers check
    }
}

// Unlike the log, there is no check for an equal row: each successful call adds one, and earlier
// texts of the same type stay stored.
bool TNFCeLocalFiscalConnection::RegistrarRepositorioLocal(std::int32_t AReferencia, const std::string& ATipo,
                                                           const std::string& ATexto)
{
    try {
        const std::int32_t nota = NotaDoRegistro(AReferencia);
        if (nota <= 0) return false;
        auto st = Conexao().prepare("INSERT INTO RepositorioXml (DataCadastro, NotaFiscal_Ref, Tipo, Xml) VALUES (?, ?, ?, ?)");
        st.bindAll(TextoMomento(qv::now()), nota, ATipo, ATexto);
        st.execute();
        return true;
    } catch (const std::exception&) {
        return false;   // not written: false, which the callers check
    }
}

// ANumero is left as the caller passed it; the refusal shows in the result and in AErro.
bool TNFCeLocalFiscalConnection::AjustarNumeroNFCeAntesGravacao(std::int32_t, std::int32_t&, std::string& AErro)
{
    AErro = kSomenteABS;
    return false;
}

bool TNFCeLocalFiscalConnection::AtualizarUltimoNumeroNFCe(std::int32_t, std::int32_t, std::string& AErro)
{
    AErro = kSomenteABS;
    return false;
}

bool TNFCeLocalFiscalConnection::ReservarProximoNumeroNFCe(std::int32_t, std::int32_t& ANumeroEmitido,
                                                           std::int32_t& AUltimoNumero, bool& ANovaReserva,
                                                           std::string& AErro)
{
    // Zeroed along with the refusal, so a caller cannot take an earlier number for one reserved
    // now.
    ANumeroEmitido = AUltimoNumero = 0;
    ANovaReserva = false;
    AErro = kSomenteABS;
    return false;
}

bool TNFCeLocalFiscalConnection::AtualizarTabelasLocaisAposEmissao(std::string& AErro)
{
    AErro = kSomenteABS;
    return false;
}
