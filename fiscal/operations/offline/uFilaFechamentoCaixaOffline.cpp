/*
 * Keeps a local queue with the state of the cash sessions and sends it to the server. Linking a
 * sale or saving a pending movement rewrites the packet of the open session in the same
 * transaction as the row itself and sets its queue row to Pendente. ProcessarPendentes takes the
 * due rows one at a time, builds the packet afresh from the local tables, translates it through
 * the reference map in Node mode, posts it and marks the row Sincronizado or Erro. Merging two
 * records of one session joins their queue rows as well. Changes to rows run in a TUnidadeLocal,
 * which is undone unless confirmed.
 */
#include "uFilaFechamentoCaixaOffline.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <cmath>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "uFuncoesApoioSistema.h"
#include "text.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uEspelhoLocal.h"
#include "uFechamentoCaixaOfflineTypes.h"
#include "json_limits.h"
#include "uJsonAscii.h"
#include "uRespostaFechamentoCaixa.h"
#include "uNodeReferencias.h"
#include "uLocalRegistroStore.h"
#include "uRestCliente.h"
#include "uServidorStatus.h"

namespace {

constexpr const char* kPendente = "Pendente";
constexpr const char* kSincronizado = "Sincronizado";
constexpr const char* kErro = "Erro";

// The name comes back quoted, ready to be put into SQL text, since a table name cannot be bound as
// a parameter.
std::string tabela(std::int32_t id) { return qv::quoteIdentifier(NomeTabelaLocal(id)); }

TDateTime momento(const qv::SqliteStatement& st, int coluna)
{
    // NULL and unreadable text both become 0, which the code below takes as "no moment": a closing
    // of 0 means the session is still open.
    if (st.isNull(coluna)) return 0;
    return LerMomento(st.columnText(coluna)).value_or(0);
}


using qv::fechamento::comoTexto;
using qv::fechamento::inteiro;
using qv::fechamento::membro;

// The first `n` characters of a UTF-8 text.
std::string primeiros(const std::string& s, std::size_t n)
{
    // A text never has more characters than bytes, so one this short needs no decoding. Otherwise
    // the cut falls between characters: "ação" has 6 bytes, and with n = 3 it becomes "açã".
    if (s.size() <= n) return s;
    std::u32string c = qv::utf8ToCodePoints(s);
    if (c.size() > n) c.resize(n);
    return qv::codePointsToUtf8(c);
}

// Whole seconds between two moments, truncated.
std::int64_t segundosEntre(TDateTime a, TDateTime b)
{
    // Moments are days as floating point, so two seconds may come out as 1.9999999; the small
    // addition keeps that from being cut to 1. A gap of 2.9 seconds gives 2, whichever moment
    // comes first.
    return static_cast<std::int64_t>(std::trunc(std::fabs(a - b) * 86400.0 + 1e-6));
}

} // namespace

// ---- unit of work

TUnidadeLocal::TUnidadeLocal(qv::SqliteDatabase& db) : db_(db), propria_(!db.inTransaction())
{
    // BEGIN IMMEDIATE takes the write lock at once, so the work cannot fail halfway for want of
    // it. Inside a caller's transaction a savepoint is used instead: this part can be undone
    // alone, and what it confirms lasts only if the caller commits.
    db_.execute(propria_ ? "BEGIN IMMEDIATE" : "SAVEPOINT unidade_local");
}

// Undoes the work unless Confirmar went through. The methods below rely on this: an early return
// or an exception needs no rollback of its own. Nothing may escape a destructor, so a failure here
// is logged.
TUnidadeLocal::~TUnidadeLocal()
{
    if (!aberta_) return;
    try {
        if (propria_) {
            // SQLite may already have ended the transaction itself after certain errors, and a
            // ROLLBACK without one would fail.
            if (db_.inTransaction()) db_.execute("ROLLBACK");
        } else {
            // ROLLBACK TO undoes the changes but leaves the savepoint in place; the RELEASE after
            // it removes it.
            db_.execute("ROLLBACK TO unidade_local");
            db_.execute("RELEASE unidade_local");
        }
    } catch (const std::exception&) {
        // the connection closes the transaction anyway; nothing of it is kept
        TFuncoesApoioSistema::GravarLogFalha("TUnidadeLocal (desfazer)");
    }
}

void TUnidadeLocal::Confirmar()
{
    db_.execute(propria_ ? "COMMIT" : "RELEASE unidade_local");
    // Cleared after the statement has succeeded: if COMMIT throws, the destructor still sees an
    // open unit and rolls it back.
    aberta_ = false;
}

// ---- the queue

struct TFechamentoCaixaOfflineSync::TLinhaFila {
    std::int64_t IdLocal = 0;
    std::int32_t FechamentoLocalRef = 0;
    std::int32_t FechamentoServidorRef = 0;
    std::string Payload;
};

struct TFechamentoCaixaOfflineSync::TCaixaLocalInfo {
    std::int32_t Referencia = 0;
    std::int32_t UsuarioRef = 0;
    std::string NumeroCaixa, NumeroMaquina, Aberto;
    TDateTime DataHoraAbertura = 0, DataHoraFechamento = 0;
    std::string Status;
    TDateTime UltimaAlteracao = 0;
    Currency ValorAbertura;
};

namespace {

// lerCaixa reads these columns by position, 0 to 9, so a change in their order or number has to be
// made in both places.
constexpr const char* kColunasCaixa = "SELECT Referencia, Usuario_Ref, NumeroCaixa, NumeroMaquina, Aberto,"
                                      " DataHoraAbertura, DataHoraFechamento, Status, UltimaAlteracao, ValorAbertura FROM ";

} // namespace

// One row read with kColunasCaixa.
TFechamentoCaixaOfflineSync::TCaixaLocalInfo TFechamentoCaixaOfflineSync::lerCaixa(const qv::SqliteStatement& st)
{
    TCaixaLocalInfo c;
    c.Referencia = static_cast<std::int32_t>(st.columnInt64(0));
    c.UsuarioRef = static_cast<std::int32_t>(st.columnInt64(1));
    c.NumeroCaixa = st.columnText(2);
    c.NumeroMaquina = st.columnText(3);
    c.Aberto = st.columnText(4);
    c.DataHoraAbertura = momento(st, 5);
    c.DataHoraFechamento = momento(st, 6);
    c.Status = st.columnText(7);
    c.UltimaAlteracao = momento(st, 8);
    // NULL, as in rows older than this column, reads as a zero amount, which the merge of
    // duplicates treats as not filled in.
    c.ValorAbertura = st.isNull(9) ? Currency() : Currency::fromDouble(st.columnDouble(9));
    return c;
}

TFechamentoCaixaOfflineSync::TAmbiente TFechamentoCaixaOfflineSync::AmbientePadrao()
{
    TAmbiente a;
    // The defaults for whatever the caller does not supply: the real clock, the real server check,
    // the logged-in user and the real POST.
    a.Agora = [] { return qv::now(); };
    a.ServidorOnline = [](std::int32_t ref) { return ::ServidorOnline(ref, false); };
    a.UsuarioSessao = [] {
        const TConfigG* sessao = GetConfig();
        // Without a session the user is 0, which doUsuarioSessao takes as "do not filter by user".
        return sessao ? sessao->RefUsuario : 0;
    };
    a.Enviar = [](const std::string& recurso, const std::string& corpo) {
        TRespostaEnvioCaixa r;
        // A missing main module is reported through the result like a failed request, so the queue
        // row ends in Erro with this text.
        if (!DmPrincipal) {
            r.Falhou = true;
            r.Falha = "Modulo principal nao criado.";
            return r;
        }
        auto cliente = DmPrincipal->NovoCliente("Adm");
        qv::rest::TRestRequisicao req;
        req.Metodo = qv::rest::TMetodo::Post;
        req.Recurso = recurso;
        req.ComCorpo = true;
        req.Corpo = corpo;
        req.TipoConteudo = "application/json";
        const qv::rest::TRestResposta resp = cliente->Executar(req);
        r.Falhou = resp.Falhou;
        r.Status = resp.Status;
        r.Corpo = resp.Corpo;
        // The short failure text is preferred; the detail steps in when it is empty.
        r.Falha = resp.TextoFalha.empty() ? resp.DetalheFalha() : resp.TextoFalha;
        return r;
    };
    return a;
}

TFechamentoCaixaOfflineSync::TFechamentoCaixaOfflineSync(qv::SqliteDatabase& conexao, TAmbiente ambiente)
    : db_(conexao), amb_(std::move(ambiente))
{
    // The defaults are built only if one of these three is missing. UsuarioSessao is not among
    // them: left empty, it becomes a function that returns 0 and lets the rows of all users
    // through, even when the other defaults are used.
    const TAmbiente padrao = (amb_.Agora && amb_.ServidorOnline && amb_.Enviar) ? TAmbiente{} : AmbientePadrao();
    if (!amb_.Agora) amb_.Agora = padrao.Agora;
    if (!amb_.ServidorOnline) amb_.ServidorOnline = padrao.ServidorOnline;
    if (!amb_.Enviar) amb_.Enviar = padrao.Enviar;
    if (!amb_.UsuarioSessao) amb_.UsuarioSessao = [] { return std::int32_t{0}; };
    // IF NOT EXISTS lets each new object run this on a base that already has the table.
    db_.execute("CREATE TABLE IF NOT EXISTS FechamentoCaixaSyncQueue (IdLocal INTEGER PRIMARY KEY AUTOINCREMENT,"
                " FechamentoLocalRef INTEGER, FechamentoServidorRef INTEGER, Payload TEXT, Status VARCHAR(20),"
                " Tentativas INTEGER, UltimoErro TEXT, DataCadastro DATETIME, DataUltimaTentativa DATETIME)");
    db_.execute("CREATE INDEX IF NOT EXISTS idx_caixasync_status ON FechamentoCaixaSyncQueue (Status)");
    TEspelhoLocal espelho(db_);
    // The tables the queries below read and write. They belong to the mirror and may not exist yet
    // in a fresh base.
    for (std::int32_t id : {kFechamentoCaixa, kFechamentoCaixaItens, kCpr, kRegistro, kRegistroCaixa})
        if (!espelho.TabelaLocalExiste(id)) {
            if (db_.inTransaction()) {
                // Inside the caller's transaction (a sale being saved): the statements join it.
                const std::string nome = NomeTabelaLocal(id);
                db_.execute(espelho.SqlCriarTabela(id).c_str());
                // The unique index is more than a speed-up: SalvarMovimentoLocal's ON CONFLICT
                // (Referencia) needs one on that column, or SQLite rejects the statement.
                db_.execute(("CREATE UNIQUE INDEX IF NOT EXISTS " + qv::quoteIdentifier(nome + "_referencia") + " ON " +
                             qv::quoteIdentifier(nome) + " (referencia)")
                                .c_str());
            } else {
                espelho.GarantirTabela(id, "Referencia");
            }
            // Looked up again after the creation, so a table that did not come into being stops
            // the constructor here with its name and not in some later query.
            if (!espelho.TabelaLocalExiste(id))
                throw std::runtime_error("Tabela local " + NomeTabelaLocal(id) + " nao pode ser criada.");
        }
    // A session table made by an older version lacks the opening amount; the column is added
    // (inside the caller's transaction when there is one).
    bool temAbertura = false;
    {
        // Column 1 of table_info is the column's name, compared without regard to case. The block
        // ends the statement before the ALTER TABLE that may follow.
        auto st = db_.prepare("PRAGMA table_info(" + tabela(kFechamentoCaixa) + ")");
        while (st.step()) temAbertura = temAbertura || qv::toLowerAscii(st.columnText(1)) == "valorabertura";
    }
    if (!temAbertura) db_.execute(espelho.SqlAlterarTabelaSQLite(kFechamentoCaixa, "ValorAbertura").c_str());
}

TFechamentoCaixaOfflineSync::~TFechamentoCaixaOfflineSync() = default;

std::string TFechamentoCaixaOfflineSync::agoraTexto() { return TextoMomento(amb_.Agora()); }

std::int32_t TFechamentoCaixaOfflineSync::proximaReferencia(std::int32_t t)
{
    // The local range: rows the mirror's synchronisation never writes.
    TLocalRegistroStore store(db_);
    return store.ProximaReferencia(t);
}

// Finds the user's open session at a register, or 0 when there is none. Should several be open,
// the one with the highest reference wins.
std::int32_t TFechamentoCaixaOfflineSync::buscarCaixaAberto(std::int32_t usuario, const std::string& numero)
{
    auto st = db_.prepare("SELECT Referencia FROM " + tabela(kFechamentoCaixa) +
                          " WHERE Usuario_Ref = ? AND NumeroCaixa = ? AND Aberto = 'S' ORDER BY Referencia DESC LIMIT 1");
    st.bindAll(usuario, qv::trim(numero));
    return st.step() ? static_cast<std::int32_t>(st.columnInt64(0)) : 0;
}

// Gives the CPR with the lowest reference for a registro, or 0. A registro with several CPRs is
// thus linked to the same one each time.
std::int32_t TFechamentoCaixaOfflineSync::buscarCprRegistro(std::int32_t registro)
{
    auto st = db_.prepare("SELECT Referencia FROM " + tabela(kCpr) + " WHERE Registro_Ref = ? ORDER BY Referencia LIMIT 1");
    st.bind(1, registro);
    return st.step() ? static_cast<std::int32_t>(st.columnInt64(0)) : 0;
}

// Tells whether the CPR already hangs on this session, which keeps a repeated call or a merge from
// linking it twice.
bool TFechamentoCaixaOfflineSync::existeVinculo(std::int32_t fechamento, std::int32_t cpr)
{
    auto st = db_.prepare("SELECT 1 FROM " + tabela(kFechamentoCaixaItens) +
                          " WHERE FechamentoCaixa_Ref = ? AND Cpr_Ref = ? LIMIT 1");
    st.bindAll(fechamento, cpr);
    return st.step();
}

namespace {

// Members of one packet array written straight into its text.
class TObjetoJson {
public:
    explicit TObjetoJson(std::string& s) : s_(s)
    {
        // The text must already hold the opening "[". Its last character tells whether an element
        // came before: "[" becomes "[{", while "[{...}" becomes "[{...},{".
        if (s_.back() != '[') s_.push_back(',');
        s_.push_back('{');
    }
    TObjetoJson& numero(const char* nome, std::int64_t v)
    {
        chave(nome);
        s_ += std::to_string(v);
        return *this;
    }
    TObjetoJson& real(const char* nome, double v)
    {
        chave(nome);
        // Written by the JSON library, which keeps the exact value in its shortest form: 12.5
        // stays 12.5, where std::to_string would give 12.500000.
        s_ += nlohmann::json(v).dump();
        return *this;
    }
    TObjetoJson& texto(const char* nome, const std::string& v)
    {
        chave(nome);
        AcrescentarTextoJson(s_, v);
        return *this;
    }
    // Closes the element. As a temporary the object ends with its statement, so the chains below
    // need no closing call and the next element can start right after.
    ~TObjetoJson() { s_.push_back('}'); }

private:
    void chave(const char* nome)
    {
        // The first member follows the brace directly; the others need a comma. The name is copied
        // without escaping, so it has to be a plain literal.
        if (s_.back() != '{') s_.push_back(',');
        s_.push_back('"');
        s_ += nome;
        s_ += "\":";
    }
    std::string& s_;
};

} // namespace

std::string TFechamentoCaixaOfflineSync::montarItensJson(std::int32_t fechamento)
{
    // The LEFT JOINs keep a link whose CPR or registro is not in the local base: it still goes
    // into the packet, with 0 as its registro.
    auto st = db_.prepare(
        "SELECT I.Referencia, I.Cpr_Ref, C.Registro_Ref, R.ReferenciaLogin, R.ReferenciaLocal, R.DataCadastro,"
        " R.Documento, R.Valor, I.Status FROM " +
        tabela(kFechamentoCaixaItens) + " I LEFT JOIN " + tabela(kCpr) + " C ON C.Referencia = I.Cpr_Ref LEFT JOIN " +
        tabela(kRegistro) + " R ON R.Referencia = C.Registro_Ref WHERE I.FechamentoCaixa_Ref = ? ORDER BY I.Referencia");
    st.bind(1, fechamento);
    const TConfigG* sessao = GetConfig();
    TMomentoIsoLocal iso;
    std::string s = "[";
    while (st.step()) {
        const std::int64_t registro = st.columnInt64(2);
        // A sale stored offline reaches the server under the login and the local reference of its
        // session; rows written before those were known carry 0, so the link names them as the
        // server will know them.
        std::int64_t login = st.columnInt64(3), local = st.columnInt64(4);
        if (local <= 0) local = registro;
        // A login stored with the sale has precedence over the current session's; with neither,
        // the stored value goes out as it is.
        if (login <= 0 && sessao) login = sessao->ReferenciaLogin;
        TObjetoJson(s)
            .numero("ReferenciaLocal", st.columnInt64(0))
            .numero("CprLocalRef", st.columnInt64(1))
            .numero("RegistroLocalRef", registro)
            .numero("ReferenciaLogin", login)
            .numero("ReferenciaLocalRegistro", local)
            .texto("DataRegistro", iso(st.columnText(5)))
            .texto("Documento", st.columnText(6))
            .real("ValorRegistro", st.columnDouble(7))
            .texto("Status", st.columnText(8));
    }
    return s + "]";
}

std::string TFechamentoCaixaOfflineSync::montarMovimentosJson(std::int32_t usuario, const std::string& numero,
                                                              TDateTime abertura, TDateTime fechamento)
{
    // No key ties a movement to its session; user, register and the time span do. An open session
    // reaches up to the present: opened at 08:00 and read at 10:30, it takes what was entered from
    // 08:00 to 10:30, both ends included.
    const TDateTime ate = fechamento > 0 ? fechamento : amb_.Agora();
    auto st = db_.prepare("SELECT Referencia, Descricao, Caixa_NFCe, Valor, Usuario_Ref, DataCadastro, UltimaAlteracao,"
                          " Status, Obs FROM " +
                          tabela(kRegistroCaixa) +
                          " WHERE Usuario_Ref = ? AND Caixa_NFCe = ? AND DataCadastro >= ? AND DataCadastro <= ?"
                          " ORDER BY Referencia");
    // The moments are compared as texts, which works because "yyyy-mm-dd hh:nn:ss.zzz" sorts in
    // the order of time. The register number is trimmed here, so the stored one must carry no
    // blanks.
    st.bindAll(usuario, qv::trim(numero), TextoMomento(abertura), TextoMomento(ate));
    TMomentoIsoLocal iso;
    std::string s = "[";
    while (st.step()) {
        TObjetoJson(s)
            .numero("ReferenciaLocal", st.columnInt64(0))
            .texto("Descricao", st.columnText(1))
            .texto("Caixa_NFCe", st.columnText(2))
            .real("Valor", st.columnDouble(3))
            .numero("Usuario_Ref", st.columnInt64(4))
            .texto("DataCadastro", iso(st.columnText(5)))
            .texto("UltimaAlteracao", iso(st.columnText(6)))
            .texto("Status", st.columnText(7))
            .texto("Obs", st.columnText(8));
    }
    return s + "]";
}

bool TFechamentoCaixaOfflineSync::MontarPacote(std::int32_t AFechamentoRef, std::int32_t ARefCliente,
                                               std::int32_t AReferenciaServidor, std::string& APacote, std::string& AErro)
{
    // Reads the session, its links and its movements as they are now and writes nothing. Failures,
    // exceptions included, come back as false with a text in AErro, and the packet is then empty.
    APacote.clear();
    AErro.clear();
    try {
        auto st = db_.prepare(std::string(kColunasCaixa) + tabela(kFechamentoCaixa) + " WHERE Referencia = ? LIMIT 1");
        st.bind(1, AFechamentoRef);
        if (!st.step()) {
            AErro = "Fechamento de caixa local nao localizado.";
            return false;
        }
        const TCaixaLocalInfo c = lerCaixa(st);
        TOfflineFechamentoCaixaPackage p;
        p.FRefCliente = ARefCliente;
        p.FReferenciaLocal = AFechamentoRef;
        // The reference the server gave earlier, or 0 before the first acceptance; it comes from
        // the queue row and not from the session table.
        p.FReferenciaServidor = AReferenciaServidor;
        p.FUsuarioRef = c.UsuarioRef;
        p.FNumeroCaixa = c.NumeroCaixa;
        p.FNumeroMaquina = c.NumeroMaquina;
        p.FAberto = c.Aberto;
        p.FDataHoraAbertura = c.DataHoraAbertura;
        p.FDataHoraFechamento = c.DataHoraFechamento;
        p.FStatus = c.Status;
        p.FUltimaAlteracao = c.UltimaAlteracao;
        p.FValorAbertura = c.ValorAbertura;
        p.FItensJson = montarItensJson(AFechamentoRef);
        p.FMovimentosJson =
            montarMovimentosJson(p.FUsuarioRef, p.FNumeroCaixa, p.FDataHoraAbertura, p.FDataHoraFechamento);
        APacote = p.ParaJson();
        return true;
    } catch (const std::exception& e) {
        AErro = e.what();
        return false;
    }
}

// Brings the session's queue row up to date, or adds one. It opens no unit itself: callers run it
// inside theirs, so that the change in the cash tables and the packet that contains it are kept or
// lost together.
bool TFechamentoCaixaOfflineSync::registrarEstado(std::int32_t fechamento, std::int32_t refCliente, std::string& erro)
{
    std::int64_t id = 0;
    std::int32_t servidor = 0;
    {
        auto st = db_.prepare("SELECT IdLocal, FechamentoServidorRef FROM FechamentoCaixaSyncQueue"
                              " WHERE FechamentoLocalRef = ? ORDER BY IdLocal DESC LIMIT 1");
        // The newest row speaks for the session; its server reference goes into the new packet, so
        // a session sent before is sent again under the reference it already has.
        st.bind(1, fechamento);
        if (st.step()) {
            id = st.columnInt64(0);
            servidor = static_cast<std::int32_t>(st.columnInt64(1));
        }
    }
    std::string pacote;
    // Built before the queue is touched, so a session that cannot be read leaves its row
    // unchanged.
    if (!MontarPacote(fechamento, refCliente, servidor, pacote, erro)) return false;
    if (id == 0) {
        auto st = db_.prepare("INSERT INTO FechamentoCaixaSyncQueue (FechamentoLocalRef, FechamentoServidorRef, Payload,"
                              " Status, Tentativas, UltimoErro, DataCadastro, DataUltimaTentativa)"
                              " VALUES (?, 0, ?, ?, 0, '', ?, ?)");
        // A new row has no server reference and no attempts, and the moment 0 stands for its last
        // attempt.
        st.bindAll(fechamento, pacote, kPendente, agoraTexto(), TextoMomento(0));
        st.execute();
    } else {
        // A row that was Sincronizado becomes Pendente again, so a change made after a send is
        // sent too. Server reference and attempts are left alone.
        auto st = db_.prepare("UPDATE FechamentoCaixaSyncQueue SET Payload = ?, Status = ?, UltimoErro = ''"
                              " WHERE IdLocal = ?");
        st.bindAll(pacote, kPendente, id);
        st.execute();
    }
    return true;
}

bool TFechamentoCaixaOfflineSync::RegistrarEstadoLocal(std::int32_t AFechamentoRef, std::int32_t ARefCliente,
                                                       std::string& AErro)
{
    AErro.clear();
    try {
        TUnidadeLocal unidade(db_);
        // Leaving here destroys the unit unconfirmed, which undoes whatever was written.
        if (!registrarEstado(AFechamentoRef, ARefCliente, AErro)) return false;
        unidade.Confirmar();
        return true;
    } catch (const std::exception& e) {
        AErro = e.what();
        return false;
    }
}

bool TFechamentoCaixaOfflineSync::VincularVendaLocal(std::int32_t AUsuario, const std::string& ANumeroCaixa,
                                                     std::int32_t ARegistroRef, std::int32_t ARefCliente,
                                                     std::string& AErro)
{
    AErro.clear();
    try {
        const std::int32_t caixa = buscarCaixaAberto(AUsuario, ANumeroCaixa);
        // A sale made without an open session is no error: nothing is linked and the caller may go
        // on.
        if (caixa == 0) return true;
        const std::int32_t cpr = buscarCprRegistro(ARegistroRef);
        if (cpr == 0) {
            AErro = "CPR local da venda nao localizada para vincular ao caixa.";
            return false;
        }
        // Called while a sale is being saved, this becomes a savepoint in the sale's transaction,
        // so the link stands or falls with the sale.
        TUnidadeLocal unidade(db_);
        // Linking the same sale again adds no second row, yet the packet below is still refreshed.
        if (!existeVinculo(caixa, cpr)) {
            auto st = db_.prepare("INSERT INTO " + tabela(kFechamentoCaixaItens) +
                                  " (Referencia, FechamentoCaixa_Ref, Cpr_Ref, Status, UltimaAlteracao)"
                                  " VALUES (?, ?, ?, 'Ativo', ?)");
            st.bindAll(proximaReferencia(kFechamentoCaixaItens), caixa, cpr, agoraTexto());
            st.execute();
        }
        if (!registrarEstado(caixa, ARefCliente, AErro)) return false;
        unidade.Confirmar();
        return true;
    } catch (const std::exception& e) {
        AErro = e.what();
        return false;
    }
}

bool TFechamentoCaixaOfflineSync::SalvarMovimentoLocal(TClassRegistroCaixa* AMovimento, bool APendenteServidor,
                                                       std::int32_t ARefCliente, std::int32_t& AReferencia,
                                                       std::string& AErro)
{
    AErro.clear();
    // Stays 0 on each failure path; the caller gets the number once the unit is confirmed.
    AReferencia = 0;
    if (!AMovimento) {
        AErro = "Movimento de caixa nao informado.";
        return false;
    }
    try {
        // Opened before the reference is drawn: a transaction begun here already has the write
        // lock, so no other connection can insert the same number in between.
        TUnidadeLocal unidade(db_);
        TClassRegistroCaixa& m = *AMovimento;
        // Below 1 the movement is new and gets a number, written into the caller's object too.
        // With a number of its own it replaces the stored row of that number.
        if (m.Referencia < 1) m.Referencia = proximaReferencia(kRegistroCaixa);
        const TDateTime agora = amb_.Agora();
        // A given entry date is kept, so changing an old movement leaves it in the time span of
        // its session; the date of change is set each time.
        if (m.DataCadastro <= 0) m.DataCadastro = agora;
        m.UltimaAlteracao = agora;
        m.Status = "Ativo";
        // One statement for both cases: a reference that is free is inserted, a known one has its
        // columns overwritten.
        auto st = db_.prepare("INSERT INTO " + tabela(kRegistroCaixa) +
                              " (Referencia, Descricao, Valor, Caixa_NFCe, Usuario_Ref, UltimaAlteracao, DataCadastro,"
                              " Status, Obs) VALUES (?, ?, ?, ?, ?, ?, ?, 'Ativo', ?) ON CONFLICT (Referencia) DO UPDATE SET"
                              " Descricao = excluded.Descricao, Valor = excluded.Valor, Caixa_NFCe = excluded.Caixa_NFCe,"
                              " Usuario_Ref = excluded.Usuario_Ref, UltimaAlteracao = excluded.UltimaAlteracao,"
                              " DataCadastro = excluded.DataCadastro, Status = excluded.Status, Obs = excluded.Obs");
        st.bindAll(m.Referencia, m.Descricao, m.Valor.toDouble(), m.Caixa_NFCe, m.Usuario_Ref,
                   TextoMomento(m.UltimaAlteracao), TextoMomento(m.DataCadastro), m.Obs);
        st.execute();
        // The packet is built from the table, so this has to come after the row is written.
        // Without an open session the movement is kept all the same; if the packet fails, the
        // movement is undone with it.
        if (APendenteServidor)
            if (const std::int32_t caixa = buscarCaixaAberto(m.Usuario_Ref, m.Caixa_NFCe); caixa > 0)
                if (!registrarEstado(caixa, ARefCliente, AErro)) return false;
        unidade.Confirmar();
        AReferencia = m.Referencia;
        return true;
    } catch (const std::exception& e) {
        AErro = e.what();
        return false;
    }
}

// The condition of the queue rows the user (bound twice) may send: none of another user's session.
std::string TFechamentoCaixaOfflineSync::doUsuarioSessao(const char* parametro)
{
    // The parameter stands in the text twice and needs two binds. A user of 0 or less lets each
    // row through. So does a row whose session is no longer in the table, as NOT IN does not find
    // it; its packet then fails and the row gets its error.
    return std::string("(") + parametro + " <= 0 OR FechamentoLocalRef NOT IN (SELECT Referencia FROM " +
           tabela(kFechamentoCaixa) + " WHERE Usuario_Ref <> " + parametro + "))";
}

bool TFechamentoCaixaOfflineSync::proximoPendente(TLinhaFila& linha)
{
    // Fills the row only when there is one, so a first query without result leaves it untouched
    // for the second.
    auto ler = [&](qv::SqliteStatement& st) {
        if (!st.step()) return false;
        linha.IdLocal = st.columnInt64(0);
        linha.FechamentoLocalRef = static_cast<std::int32_t>(st.columnInt64(1));
        linha.FechamentoServidorRef = static_cast<std::int32_t>(st.columnInt64(2));
        linha.Payload = st.columnText(3);
        return true;
    };
    const std::string colunas = "SELECT IdLocal, FechamentoLocalRef, FechamentoServidorRef, Payload FROM FechamentoCaixaSyncQueue"
                                " WHERE " + doUsuarioSessao("?") + " AND ";
    const std::int32_t usuario = amb_.UsuarioSessao();
    {
        // Fresh rows go first, oldest entry first; failed ones get their turn when no row is
        // Pendente.
        auto st = db_.prepare(colunas + "Status = ? ORDER BY IdLocal LIMIT 1");
        st.bindAll(usuario, usuario, kPendente);
        if (ler(st)) return true;
    }
    auto st = db_.prepare(colunas + "Status = ? AND DataUltimaTentativa < ? ORDER BY IdLocal LIMIT 1");
    // A failed row is due again once 60 seconds have passed: failed at 10:00:00, it is taken after
    // 10:01:00. This also keeps a row that has just failed from being picked up again at once in
    // the same run.
    st.bindAll(usuario, usuario, kErro, TextoMomento(amb_.Agora() - 60.0 / 86400.0));
    return ler(st);
}

std::string TFechamentoCaixaOfflineSync::ExtrairErroServidor(const std::string& resposta)
{
    return qv::fechamento::ErroServidor(resposta);
}

std::string TFechamentoCaixaOfflineSync::ExtrairReferenciaServidor(const std::string& resposta)
{
    return qv::fechamento::ReferenciaServidor(resposta);
}

bool TFechamentoCaixaOfflineSync::enviarPacote(const std::string& recurso, const std::string& corpoLocal,
                                               std::string& resposta, std::string& erro, TNodeReferencias* mapa)
{
    // Without a map the packet goes out just as it was built. With one, member names and
    // references are first put into the form the Node server takes. On false, erro holds the
    // reason.
    resposta.clear();
    erro.clear();
    std::string corpo = corpoLocal;
    if (mapa) {
        nlohmann::ordered_json p = qv::parseOrderedJsonOrDiscarded(corpoLocal);
        if (p.is_discarded() || !p.is_object()) {
            erro = "Pacote de fechamento invalido.";
            return false;
        }
        // The names are collected first because erasing and adding members while iterating would
        // invalidate the iterator.
        std::vector<std::string> minusculos;
        for (auto it = p.begin(); it != p.end(); ++it)
            if (!it.key().empty() && !(it.key()[0] >= 'A' && it.key()[0] <= 'Z')) minusculos.push_back(it.key());
        for (const std::string& k : minusculos) {
            // Renames by taking the member out and adding it at the end: "refCliente" becomes
            // "RefCliente". As they are handled in their old order, they also end up in it. The
            // item and movement lists are texts here, so the names inside them stay as they are.
            nlohmann::ordered_json v = p[k];
            p.erase(k);
            std::string novo = k;
            novo[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(novo[0])));
            p[novo] = std::move(v);
        }
        try {
            // Must come after the renaming, since it looks for the capitalised name. The map turns
            // the local user into the server's; a user it cannot translate ends the send here,
            // before anything goes out.
            p["UsuarioRef"] = mapa->Remoto("usuario", p.value("UsuarioRef", 0));
            const std::int64_t servidor = p.value("ReferenciaServidor", std::int64_t{0});
            if (servidor >= 1000000000)
                p["ReferenciaServidor"] = mapa->Remoto("fechamentocaixa", static_cast<std::int32_t>(servidor));
        } catch (const std::exception& e) {
            erro = e.what();
            return false;
        }
        corpo = EscreverJsonAscii(p);
    }
    const TRespostaEnvioCaixa r = amb_.Enviar(recurso, corpo);
    if (r.Falhou) {
        // An answer that came with the failure says more than the transport, so its error is
        // preferred. The next line makes sure that a failed send has some text.
        erro = qv::trim(r.Corpo).empty() ? r.Falha : ExtrairErroServidor(r.Corpo);
        if (erro.empty()) erro = "Erro sem detalhes ao sincronizar fechamento de caixa.";
        return false;
    }
    resposta = r.Corpo;
    // A request that went through can still be a refusal, told by status and body; whether a map
    // is in use changes how the answer is read.
    const bool recusou = qv::fechamento::RespostaRecusada(r.Status, resposta, mapa != nullptr);
    if (recusou) erro = ExtrairErroServidor(resposta);
    return !recusou;
}

void TFechamentoCaixaOfflineSync::marcarSincronizado(std::int64_t id, std::int32_t referenciaServidor)
{
    // Storing the server's reference is what lets a later change of this session go out under it.
    TUnidadeLocal unidade(db_);
    auto st = db_.prepare("UPDATE FechamentoCaixaSyncQueue SET Status = ?, FechamentoServidorRef = ?,"
                          " DataUltimaTentativa = CURRENT_TIMESTAMP WHERE IdLocal = ?");
    st.bindAll(kSincronizado, referenciaServidor, id);
    st.execute();
    unidade.Confirmar();
}

void TFechamentoCaixaOfflineSync::marcarErro(std::int64_t id, const std::string& erro)
{
    TUnidadeLocal unidade(db_);
    // The coalesce lets a row with NULL attempts start at 1, since NULL + 1 would remain NULL. A
    // server reference known from before is kept.
    auto st = db_.prepare("UPDATE FechamentoCaixaSyncQueue SET Status = ?, Tentativas = coalesce(Tentativas, 0) + 1,"
                          " UltimoErro = ?, DataUltimaTentativa = ? WHERE IdLocal = ?");
    // The error text is cut to 4000 characters, and the moment written here starts the 60 seconds
    // until the next attempt.
    st.bindAll(kErro, primeiros(erro, 4000), agoraTexto(), id);
    st.execute();
    unidade.Confirmar();
}

int TFechamentoCaixaOfflineSync::ProcessarPendentes(std::int32_t ARefCliente, int ALimite, std::string& AMensagem)
{
    AMensagem.clear();
    // A limit of zero or less means the usual 20.
    if (ALimite < 1) ALimite = 20;
    // Asked before a row is touched, so time spent offline uses up no attempts and puts no row in
    // Erro.
    if (!amb_.ServidorOnline(ARefCliente)) {
        AMensagem = "Servidor indisponivel.";
        return 0;
    }
    int enviados = 0;
    const std::string recurso = "SincronizarFechamentoCaixaOffline/" + std::to_string(ARefCliente);
    // The limit counts the rows tried, not those accepted: with a limit of 20, 15 accepted and 5
    // failed end the run and return 15.
    for (int vez = 0; vez < ALimite; ++vez) {
        try {
            TLinhaFila linha;
            if (!proximoPendente(linha)) break;
            std::string pacote, erro, resposta;
            // Built anew at the moment of sending, so the server gets the session as it stands
            // now. A session that fails here is marked and the loop goes on, so it does not hold
            // up the others.
            if (!MontarPacote(linha.FechamentoLocalRef, ARefCliente, linha.FechamentoServidorRef, pacote, erro)) {
                marcarErro(linha.IdLocal, erro);
                AMensagem = erro;
                continue;
            }
            // The map belongs to this one pass. It is released at the end of it, which frees the
            // file for another process between two rows.
            std::unique_ptr<TNodeReferencias> mapa;
            if (amb_.ModoServidorNode) {
                try {
                    mapa = std::make_unique<TNodeReferencias>(amb_.EnderecoAdm, ARefCliente);
                } catch (const std::exception& e) {
                    marcarErro(linha.IdLocal, e.what());
                    AMensagem = e.what();
                    continue;
                }
            }
            if (!enviarPacote(recurso, pacote, resposta, erro, mapa.get())) {
                marcarErro(linha.IdLocal, erro);
                AMensagem = erro;
                continue;
            }
            std::int64_t referencia = 0;
            qv::fechamento::LerAceite(resposta, mapa != nullptr, referencia, AMensagem);
            // In Node mode the answer may name the session by a text such as a UUID. The map gives
            // it the local number that the queue can store, and that number replaces what
            // LerAceite read.
            if (mapa)
                if (const std::string remoto = ExtrairReferenciaServidor(resposta); !remoto.empty()) {
                    try {
                        referencia = mapa->Local("fechamentocaixa", remoto);
                    } catch (const std::exception& e) {
                        erro = std::string("Erro ao mapear referencia do fechamento: ") + e.what();
                        marcarErro(linha.IdLocal, erro);
                        AMensagem = erro;
                        continue;
                    }
                }
            // The queue handles this reference as a 32-bit number. An accepted answer without a
            // usable one counts as a failure, because the row would otherwise lose its tie to the
            // server's record; it is tried again later.
            if (referencia > 0 && referencia <= INT32_MAX) {
                marcarSincronizado(linha.IdLocal, static_cast<std::int32_t>(referencia));
                ++enviados;
            } else {
                erro = "Servidor nao retornou a referencia do fechamento. Resposta: " + resposta;
                marcarErro(linha.IdLocal, erro);
                AMensagem = erro;
            }
        } catch (const std::exception& e) {
            // The local base failed: what was marked stays; the rest waits for the next run.
            AMensagem = std::string("Erro na fila local de fechamentos de caixa: ") + e.what();
            break;
        }
    }
    // Reached with no message when no error or server text has to be reported, so the notice below
    // hides nothing.
    if (AMensagem.empty()) {
        // Another cashier's sessions wait here for that cashier's login: say so.
        const std::int32_t usuario = amb_.UsuarioSessao();
        auto st = db_.prepare("SELECT COUNT(*) FROM FechamentoCaixaSyncQueue WHERE Status <> ? AND NOT " +
                              doUsuarioSessao("?"));
        // Status first, then the user twice for the condition. Without a user the condition holds
        // for each row, its negation for none, and no notice appears.
        st.bindAll(kSincronizado, usuario, usuario);
        if (st.step() && st.columnInt64(0) > 0)
            AMensagem = std::to_string(st.columnInt64(0)) +
                        " fechamento(s) de caixa de outro usuário aguardam o login desse usuário neste caixa para"
                        " serem enviados ao servidor.";
    }
    return enviados;
}

void TFechamentoCaixaOfflineSync::mesclarFila(std::int32_t sobrevivente, std::int32_t descartado,
                                              std::int32_t refCliente, std::string& erro)
{
    // Joins the queue rows of two merged sessions. It has to run inside the caller's unit, after
    // the session table holds the merged values, since the new packet is read from there.
    std::int64_t maisNova = 0;
    std::int64_t maiorServidor = 0;
    {
        auto st = db_.prepare("SELECT max(IdLocal), max(coalesce(FechamentoServidorRef, 0)) FROM FechamentoCaixaSyncQueue"
                              " WHERE FechamentoLocalRef IN (?, ?)");
        st.bindAll(sobrevivente, descartado);
        // An aggregate without matching rows still returns one row, with NULL in it; that is the
        // case where neither session was ever queued.
        if (st.step() && !st.isNull(0)) {
            maisNova = st.columnInt64(0);
            maiorServidor = st.columnInt64(1);
        }
    }
    if (maisNova > 0) {
        // First each row of both sessions goes to the survivor as done, then the newest alone is
        // opened again with the highest server reference. With row 4 (reference 0) and row 9
        // (reference 77), 4 ends Sincronizado and 9 Pendente with 77.
        auto todas = db_.prepare("UPDATE FechamentoCaixaSyncQueue SET FechamentoLocalRef = ?, Status = ?"
                                 " WHERE FechamentoLocalRef IN (?, ?)");
        todas.bindAll(sobrevivente, kSincronizado, sobrevivente, descartado);
        todas.execute();
        auto nova = db_.prepare("UPDATE FechamentoCaixaSyncQueue SET Status = ?, FechamentoServidorRef = ? WHERE IdLocal = ?");
        nova.bindAll(kPendente, maiorServidor, maisNova);
        nova.execute();
    }
    std::string e;
    // Refreshes the packet of the row just reopened, or adds a row if there was none. A failure is
    // reported but does not stop the merge, and an error noted earlier is kept.
    if (!registrarEstado(sobrevivente, refCliente, e) && erro.empty()) erro = e;
}

int TFechamentoCaixaOfflineSync::ConsolidarDuplicadosLocais(std::int32_t ARefCliente, std::string& AErro)
{
    AErro.clear();
    try {
        // Read in full before the first merge, because the merges change the very table this query
        // runs over.
        std::vector<TCaixaLocalInfo> caixas;
        {
            auto st = db_.prepare(std::string(kColunasCaixa) + tabela(kFechamentoCaixa) +
                                  " ORDER BY Usuario_Ref, NumeroCaixa, DataHoraAbertura, Referencia");
            while (st.step()) caixas.push_back(lerCaixa(st));
        }
        // The same user and register, blanks and ASCII case aside, opened at most two whole
        // seconds apart: 08:00:00 and 08:00:02.9 match, 08:00:03 does not. A record merged away
        // has reference 0 and matches nothing, nor does one without an opening moment.
        auto mesmoCaixa = [](const TCaixaLocalInfo& a, const TCaixaLocalInfo& b) {
            return a.Referencia > 0 && b.Referencia > 0 && a.UsuarioRef == b.UsuarioRef &&
                   qv::toUpperAscii(qv::trim(a.NumeroCaixa)) == qv::toUpperAscii(qv::trim(b.NumeroCaixa)) &&
                   a.DataHoraAbertura > 0 && b.DataHoraAbertura > 0 &&
                   segundosEntre(a.DataHoraAbertura, b.DataHoraAbertura) <= 2;
        };
        const TDateTime agora = amb_.Agora();
        // Takes over from the leaving record what tells more: closed wins over open, the earliest
        // opening, the latest closing and change, and values the staying one lacks. An opening of
        // 08:00:01 against 08:00:00 ends as 08:00:00.
        auto mesclar = [&](TCaixaLocalInfo& fica, const TCaixaLocalInfo& sai) {
            if (qv::toUpperAscii(qv::trim(sai.Aberto)) == "N") fica.Aberto = "N";
            if (fica.DataHoraAbertura <= 0 || (sai.DataHoraAbertura > 0 && sai.DataHoraAbertura < fica.DataHoraAbertura))
                fica.DataHoraAbertura = sai.DataHoraAbertura;
            if (sai.DataHoraFechamento > fica.DataHoraFechamento) fica.DataHoraFechamento = sai.DataHoraFechamento;
            if (sai.UltimaAlteracao > fica.UltimaAlteracao) fica.UltimaAlteracao = sai.UltimaAlteracao;
            if (qv::trim(fica.NumeroMaquina).empty()) fica.NumeroMaquina = sai.NumeroMaquina;
            if (fica.ValorAbertura == Currency()) fica.ValorAbertura = sai.ValorAbertura;
            if (qv::trim(fica.Status).empty()) fica.Status = sai.Status;
            if (qv::trim(fica.Status).empty()) fica.Status = "Ativo";
            if (fica.UltimaAlteracao <= 0) fica.UltimaAlteracao = agora;
        };
        int mescladas = 0;
        // One merge at a time, each whole or not at all.
        for (std::size_t i = 0; i < caixas.size(); ++i) {
            // Once record i itself has been merged into a later one, its reference is 0 and its
            // row is gone, so the loop over j stops; the survivor is compared further when i
            // reaches it.
            for (std::size_t j = i + 1; j < caixas.size() && caixas[i].Referencia > 0; ++j) {
                if (!mesmoCaixa(caixas[i], caixas[j])) continue;
                // The higher reference stays: of 12 and 15, 15 remains and 12 is deleted,
                // whichever the query listed first.
                const bool ficaJ = caixas[j].Referencia > caixas[i].Referencia;
                TCaixaLocalInfo& fica = ficaJ ? caixas[j] : caixas[i];
                TCaixaLocalInfo& sai = ficaJ ? caixas[i] : caixas[j];
                // Merged in a copy, so the list still matches the base if one of the statements
                // below throws.
                TCaixaLocalInfo unido = fica;
                mesclar(unido, sai);
                TUnidadeLocal unidade(db_);
                {
                    auto st = db_.prepare("UPDATE " + tabela(kFechamentoCaixa) +
                                          " SET Aberto = ?, DataHoraAbertura = ?, DataHoraFechamento = ?, Status = ?,"
                                          " UltimaAlteracao = ?, NumeroMaquina = ?, ValorAbertura = ? WHERE Referencia = ?");
                    st.bind(1, unido.Aberto);
                    st.bind(2, TextoMomento(unido.DataHoraAbertura));
                    // A session still open gets NULL as its closing, not the text of the moment 0.
                    if (unido.DataHoraFechamento > 0) st.bind(3, TextoMomento(unido.DataHoraFechamento));
                    else st.bind(3, nullptr);
                    st.bind(4, unido.Status);
                    st.bind(5, TextoMomento(unido.UltimaAlteracao));
                    st.bind(6, unido.NumeroMaquina);
                    st.bind(7, unido.ValorAbertura.toDouble());
                    st.bind(8, unido.Referencia);
                    st.execute();
                }
                {
                    auto itens = db_.prepare("SELECT Referencia, Cpr_Ref FROM " + tabela(kFechamentoCaixaItens) +
                                             " WHERE FechamentoCaixa_Ref = ? ORDER BY Referencia");
                    itens.bind(1, sai.Referencia);
                    // The links are collected first, as the loop below changes the table they are
                    // read from.
                    std::vector<std::pair<std::int64_t, std::int32_t>> lista;
                    while (itens.step())
                        lista.emplace_back(itens.columnInt64(0), static_cast<std::int32_t>(itens.columnInt64(1)));
                    for (const auto& [ref, cpr] : lista) {
                        // A sale already linked to the survivor loses its second link; any other
                        // link moves over. Both statements use ?1 and ?2, so the same two binds
                        // serve either.
                        auto st = db_.prepare(existeVinculo(unido.Referencia, cpr)
                                                  ? "DELETE FROM " + tabela(kFechamentoCaixaItens) + " WHERE Referencia = ?2 AND ?1 IS NOT NULL"
                                                  : "UPDATE " + tabela(kFechamentoCaixaItens) +
                                                        " SET FechamentoCaixa_Ref = ?1 WHERE Referencia = ?2");
                        st.bind(1, unido.Referencia);
                        st.bind(2, ref);
                        st.execute();
                    }
                }
                {
                    // The record goes after its links have been moved, so no link in this unit is
                    // left pointing at a deleted session.
                    auto st = db_.prepare("DELETE FROM " + tabela(kFechamentoCaixa) + " WHERE Referencia = ?");
                    st.bind(1, sai.Referencia);
                    st.execute();
                }
                mesclarFila(unido.Referencia, sai.Referencia, ARefCliente, AErro);
                unidade.Confirmar();
                // The list follows the base only after the unit is confirmed. The 0 given to the
                // leaving record keeps it out of the comparisons still to come.
                fica = unido;
                sai.Referencia = 0;
                ++mescladas;
            }
        }
        return mescladas;
    } catch (const std::exception& e) {
        // The merge under way is undone by its unit; those confirmed before it stay in the base.
        AErro = e.what();
        return 0;
    }
}
