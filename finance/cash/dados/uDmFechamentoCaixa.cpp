/*
 * Opens, closes, reads and totals cash sessions, on the server or, in a local-base build whose
 * server does not answer, in this machine's own table. Each operation decides afresh which side to
 * use. While locais_ is set, Tabela() shows the local rows; once it is reset, slot 1 shows the
 * server's. Openings and closings done on the server are mirrored locally, and local states are
 * registered in a queue that is sent before the next server operation. CalcularTotal works on the
 * rows already loaded, so Buscar or an opening comes first.
 */
#include "uDmFechamentoCaixa.h"

#include <set>
#include <stdexcept>

#include "classAberturaCaixa.h"
#include "uExibirMensagem.h"
#include "uFuncoesApoioSistema.h"
#include "text.h"
#include "uConfigG.h"
#include "uDefinirCampoMemTable.h"
#include "uFechamentoCaixaOfflineSync.h"
#include "uFuncoesAdicionais.h"
#include "uServidorStatus.h"

namespace {

std::int32_t refCliente()
{
    const TConfigG* c = GetConfig();
    return c ? c->RefCliente : 0;
}

// The flag is compared trimmed and in upper case, so " s" counts as open. User and cash number
// must match as well.
bool sessaoAberta(qv::MemTable& t, std::int32_t usuario, const std::string& numero)
{
    return qv::toUpperAscii(qv::trim(t.field("aberto").asString())) == "S" &&
           t.field("usuario_Ref").asInteger() == usuario && caixa::MesmoNumeroCaixa(t.field("numeroCaixa").asString(), numero);
}

} // namespace

TDmFechamentoCaixa::TDmFechamentoCaixa(QObject* parent) : TDmBase("Adm", parent) {}

qv::MemTable& TDmFechamentoCaixa::Tabela()
{
    // Local rows win over slot 1 for as long as they exist, so every server path resets locais_
    // before its rows are shown.
    if (locais_) return *locais_;
    return *RTabela(1, kTabela, true);
}

bool TDmFechamentoCaixa::ServidorCaixaDisponivel()
{
    // Without a local base there is no other place to go: the request is sent and reports its own
    // failure.
    if (!TFuncoesAdicionais::AppBaseLocal()) return true;
    try {
        // With no company configured the status is not even asked for.
        return refCliente() > 0 && ServidorOnline(refCliente(), false);
    } catch (...) {
        // a status look-up that fails counts as the server away: the session goes to this machine's table
        return false;
    }
}

bool TDmFechamentoCaixa::UsarCaixaLocal() { return TFuncoesAdicionais::AppBaseLocal() && !ServidorCaixaDisponivel(); }

bool TDmFechamentoCaixa::garantirTabelaLocal()
{
    // Only success is remembered; a failed creation is tried again at the next call.
    if (tabelaLocalPronta_) return true;
    tabelaLocalPronta_ = CriarTabelaLocal(kTabela, 1, "Usuario_Ref", "ultalteracao", false);
    // Reads of the sessions go to the server copy; the local table holds this machine's sessions.
    IsTabelaLocal = false;
    return tabelaLocalPronta_;
}

std::unique_ptr<qv::MemTable> TDmFechamentoCaixa::linhasLocais()
{
    // Raising keeps "cannot be read" apart from "no sessions", which would be an empty table.
    if (!garantirTabelaLocal()) throw std::runtime_error("Base de dados local não aberta");
    return AbrirConsultaLocal(kTabela, {}, "Referencia");
}

// Returns the reference of the open session and leaves the cursor on its row, which
// fecharCaixaLocal then copies. Returns 0 when there is none, or when a column needed for the
// comparison is absent.
std::int32_t TDmFechamentoCaixa::localizarAbertoLocal(qv::MemTable& t, std::int32_t usuario, const std::string& numero)
{
    if (!t.active() || t.fieldIndex("aberto") < 0 || t.fieldIndex("usuario_Ref") < 0 || t.fieldIndex("numeroCaixa") < 0)
        return 0;
    // Several open rows may match; the highest reference wins: of 3 and 5, the answer is 5.
    std::int32_t maior = 0;
    for (t.first(); !t.eof(); t.next())
        if (sessaoAberta(t, usuario, numero))
            maior = std::max(maior, static_cast<std::int32_t>(t.field("referencia").asInteger()));
    if (maior < 1) return 0;
    t.locate("referencia", qv::Value::integer(maior));
    return maior;
}

bool TDmFechamentoCaixa::gravarLocal(qv::MemTable& linha)
{
    // The strict setting holds for this write alone and is put back on both ways out. A failed
    // write therefore reaches the caller as an exception, and the state is not registered in the
    // queue.
    const bool estritaAntes = FSyncEstrita;
    FSyncEstrita = true;
    try {
        Sincronizar(linha, 1, kTabela, 0, false);
    } catch (...) {
        FSyncEstrita = estritaAntes;
        throw;
    }
    FSyncEstrita = estritaAntes;
    return true;
}

void TDmFechamentoCaixa::posicionarLocal(std::int32_t ref)
{
    // Reads the table again, so that Tabela() shows what was stored and not the row built in
    // memory.
    locais_ = linhasLocais();
    locais_->locate("referencia", qv::Value::integer(ref));
}

bool TDmFechamentoCaixa::abrirCaixaLocal(std::int32_t usuario, const std::string& numero, Currency abertura,
                                         std::int32_t& ref)
{
    auto t = linhasLocais();
    // An open session is reused as it stands and abertura is ignored: opening with 50,00 over a
    // session opened with 100,00 leaves 100,00.
    ref = localizarAbertoLocal(*t, usuario, numero);
    if (ref == 0) {
        // The new key is one above the highest in the table, closed sessions and those of other
        // users included: 1 and 4 give 5, an empty table gives 1. It is numbered here,
        // independently of the server's reference.
        std::int32_t maior = 0;
        for (t->first(); !t->eof(); t->next())
            maior = std::max(maior, static_cast<std::int32_t>(t->field("referencia").asInteger()));
        ref = maior + 1;
        qv::MemTable linha;
        std::vector<std::string> mensagens;
        ::DefinirCampoMemTable(kTabela, linha, mensagens);
        linha.open();
        linha.append();
        // One reading of the clock serves both fields, so opening and last change agree exactly.
        const TDateTime agora = qv::now();
        linha.field("referencia").setAsInteger(ref);
        linha.field("aberto").setAsString("S");
        linha.field("usuario_Ref").setAsInteger(usuario);
        linha.field("dataHoraAbertura").setAsDateTime(agora);
        linha.field("status").setAsString("Ativo");
        linha.field("ultimaAlteracao").setAsDateTime(agora);
        linha.field("numeroCaixa").setAsString(numero);
        linha.field("numeroMaquina").setAsString(caixa::NumeroMaquinaLocal());
        linha.field("valorAbertura").setAsCurrency(abertura);
        linha.post();
        gravarLocal(linha);
    }
    posicionarLocal(ref);
    return true;
}

bool TDmFechamentoCaixa::fecharCaixaLocal(std::int32_t usuario, const std::string& numero, std::int32_t& ref)
{
    auto t = linhasLocais();
    ref = localizarAbertoLocal(*t, usuario, numero);
    // Nothing open is a plain false, not an error; ref stays 0.
    if (ref == 0) return false;
    // The found row alone, closed.
    qv::MemTable linha;
    std::vector<std::string> mensagens;
    ::DefinirCampoMemTable(kTabela, linha, mensagens);
    linha.open();
    linha.append();
    // Values are matched by column name, as the two tables need not share an order. A column the
    // query does not bring stays unset.
    for (int i = 0; i < linha.fieldCount(); ++i) {
        const int origem = t->fieldIndex(linha.fieldDef(i).name);
        if (origem >= 0) linha.setValue(i, t->value(origem));
    }
    const TDateTime agora = qv::now();
    // These come after the copy, which would otherwise bring back the "S" of the open row.
    linha.field("aberto").setAsString("N");
    linha.field("dataHoraFechamento").setAsDateTime(agora);
    linha.field("ultimaAlteracao").setAsDateTime(agora);
    linha.field("status").setAsString("Ativo");
    linha.post();
    gravarLocal(linha);
    posicionarLocal(ref);
    return true;
}

// The second argument decides who hears of a failure. With "aberto" or "fechado" the session
// exists only here and the user is told; with null the server already has it and a log line is
// enough.
void TDmFechamentoCaixa::registrarEstado(std::int32_t ref, const char* soNesteComputador)
{
    if (ref <= 0) return;
    std::string erro;
    if (FechamentoCaixaOfflineSync().RegistrarEstadoLocal(ref, refCliente(), erro)) return;
    if (soNesteComputador) TExibirMensagem::Exibir(this, kMsgSemFila, {soNesteComputador, erro});
    else TFuncoesApoioSistema::GravarLogLocal("Caixa " + std::to_string(ref) + ": copia local fora da fila de envio (" + erro +
                                              "); o servidor ja tem a sessao");
}

void TDmFechamentoCaixa::consolidarLocais()
{
    if (!TFuncoesAdicionais::AppBaseLocal()) return;
    // No failure here may stop the opening or closing that called it.
    try {
        std::string erro;
        FechamentoCaixaOfflineSync().ConsolidarDuplicadosLocais(refCliente(), erro);
    } catch (...) {
        // the duplicates are merged at the next closing
        TFuncoesApoioSistema::GravarLogFalha("TDmFechamentoCaixa.consolidarLocais");
    }
}

// Sends at most ALimite queued changes. Returning 0 can mean nothing to send, server away or a
// failure; callers go on in each case.
int TDmFechamentoCaixa::SincronizarPendentes(int ALimite)
{
    try {
        if (!TFuncoesAdicionais::AppBaseLocal() || !ServidorCaixaDisponivel()) return 0;
        std::string mensagem;
        return FechamentoCaixaOfflineSync().ProcessarPendentes(refCliente(), ALimite, mensagem);
    } catch (...) {
        // nothing was confirmed sent: the queued changes stay queued for the next read or opening
        TFuncoesApoioSistema::GravarLogFalha("TDmFechamentoCaixa.SincronizarPendentes");
        return 0;
    }
}

bool TDmFechamentoCaixa::AbrirCaixa(std::int32_t vUsuario, const std::string& vNumeroCaixa, Currency vValorAbertura,
                                    TProc sucesso, TProc erro)
{
    // Normalised once, so that the search, the stored row and the filter agree: " 001 " finds the
    // session opened as "001".
    const std::string numero = caixa::NormalizarNumeroCaixa(vNumeroCaixa);
    consolidarLocais();
    bool ok = false;
    if (UsarCaixaLocal()) {
        std::int32_t ref = 0;
        ok = abrirCaixaLocal(vUsuario, numero, vValorAbertura, ref);
        if (ok) registrarEstado(ref, "aberto");
    } else {
        // Earlier local openings and closings go out first, so the server does not get this one
        // ahead of them.
        SincronizarPendentes(20);
        locais_.reset();
        TClassAberturaCaixa abertura;
        abertura.ValorAbertura = vValorAbertura;
        ok = AlterarPut("FechamentoCaixaAbrirCaixa/" + std::to_string(vUsuario) + "/" + std::to_string(refCliente()) +
                            "/" + caixa::NumeroCaixaRota(numero),
                        &abertura, "Alerta#Erro ao Abrir Caixa. <S1>");
        if (ok) {
            // Loads the session into slot 1 for the caller. Its result does not change ok: the
            // server has already accepted the opening.
            Buscar("usuario=" + std::to_string(vUsuario) + "&aberto=S" + (numero.empty() ? "" : "&numerocaixa=" + numero));
            if (TFuncoesAdicionais::AppBaseLocal()) {
                auto t = linhasLocais();
                // The mirror lets this machine go on with the session if the server stops
                // answering; one already open here is not doubled.
                if (localizarAbertoLocal(*t, vUsuario, numero) == 0) {
                    // The mirror keeps the server's amount: a session already open there is reused.
                    qv::MemTable& servidor = Tabela();
                    const Currency valor = servidor.active() && !servidor.eof() && servidor.fieldIndex("valorAbertura") >= 0
                                               ? servidor.field("valorAbertura").asCurrency()
                                               : vValorAbertura;
                    std::int32_t ref = 0;
                    if (abrirCaixaLocal(vUsuario, numero, valor, ref)) registrarEstado(ref);
                    locais_.reset();   // slot 1 stays on the server's session
                }
                consolidarLocais();
            }
        }
    }
    // At most one of the two callbacks runs, after the tables are in their final state.
    if (ok && sucesso) sucesso();
    if (!ok && erro) erro();
    return ok;
}

bool TDmFechamentoCaixa::FecharCaixa(std::int32_t vUsuario, const std::string& vNumeroCaixa, TProc sucesso, TProc erro)
{
    const std::string numero = caixa::NormalizarNumeroCaixa(vNumeroCaixa);
    consolidarLocais();
    bool ok = false;
    if (UsarCaixaLocal()) {
        std::int32_t ref = 0;
        ok = fecharCaixaLocal(vUsuario, numero, ref);
        if (ok) registrarEstado(ref, "fechado");
    } else {
        SincronizarPendentes(20);
        locais_.reset();
        ok = AlterarPost("FechamentoCaixaFecharCaixa/" + std::to_string(vUsuario) + "/" + std::to_string(refCliente()) +
                             "/" + caixa::NumeroCaixaRota(numero),
                         nullptr, "Alerta#Erro ao Fechar Caixa. <S1>", {}, {});
        if (ok) {
            // Unlike the opening, this filter has no "aberto=S": the session just closed would not
            // match it and the table could not show "N".
            Buscar("usuario=" + std::to_string(vUsuario) + (numero.empty() ? "" : "&numerocaixa=" + numero));
            if (TFuncoesAdicionais::AppBaseLocal()) {
                std::int32_t ref = 0;
                // Without closing the mirror, VerificaCaixaAberto would still find it open, as it
                // looks at the local table first. False only means there was no mirror to close.
                if (fecharCaixaLocal(vUsuario, numero, ref)) registrarEstado(ref);
                locais_.reset();
                consolidarLocais();
            }
        }
    }
    if (ok && sucesso) sucesso();
    if (!ok && erro) erro();
    return ok;
}

bool TDmFechamentoCaixa::Buscar(const std::string& Filtro, TProc sucesso, TProc erro)
{
    if (UsarCaixaLocal()) {
        bool ok = false;
        // Without a local base its own message has been shown; a table that cannot be read is
        // said here: the screen would otherwise show the cash as closed while it cannot know.
        if (garantirTabelaLocal()) try {
                // The filter is not applied to local rows: all sessions of this machine are
                // loaded, and the checks by user, number and open flag happen when they are used.
                locais_ = linhasLocais();
                ok = true;
            } catch (const std::exception& e) {
                TExibirMensagem::Exibir(this, kMsgCaixasLocaisIlegiveis, {e.what()});
                ok = false;
            }
        if (ok && sucesso) sucesso();
        if (!ok && erro) erro();
        return ok;
    }
    // Sending first lets the answer include what was done while the server was away.
    SincronizarPendentes(20);
    locais_.reset();
    return Buscar01(1, kTabela, "FechamentoCaixaBuscarCaixa/" + Filtro, std::move(sucesso), std::move(erro), true, true);
}

bool TDmFechamentoCaixa::VerificaCaixaAberto(std::int32_t FUsuario, const std::string& vNumeroCaixa)
{
    try {
        const std::string numero = caixa::NormalizarNumeroCaixa(vNumeroCaixa);
        if (TFuncoesAdicionais::AppBaseLocal()) {
            // The local table is asked even when the server answers; one open row there settles
            // the question.
            auto t = linhasLocais();
            if (localizarAbertoLocal(*t, FUsuario, numero) > 0) return true;
        }
        if (!ServidorCaixaDisponivel()) return false;
        // Looks at the rows the last read left in slot 1 and requests none, so Buscar must come
        // before. It goes past Tabela(), which could return local rows.
        return localizarAbertoLocal(*RTabela(1, kTabela, true), FUsuario, numero) > 0;
    } catch (...) {
        // not known open; the read before it (Buscar) has said why the sessions cannot be read
        return false;
    }
}

bool TDmFechamentoCaixa::CalcularTotal(std::int32_t FUsuario, const std::string& vNumeroCaixa)
{
    // Cleared first, so a failure leaves zero totals and a reason, not the figures of the previous
    // call.
    Totais = {};
    ErroTotal.clear();
    const std::string numero = caixa::NormalizarNumeroCaixa(vNumeroCaixa);
    qv::MemTable& t = Tabela();
    // No table loaded is not a failure: the result is true with zero totals.
    if (!t.active()) return true;
    // Sums build up apart and reach Totais only after the last row, so a bad row cannot leave a
    // partial total.
    caixa::TTotaisCaixa soma;
    std::set<std::int64_t> sessoes;   // the opening amount is on every row of its session
    int linha = 0;
    try {
        for (t.first(); !t.eof(); t.next()) {
            // Counts from 1 and includes rows skipped below, so the error names the position in
            // the whole table.
            ++linha;
            if (!sessaoAberta(t, FUsuario, numero)) continue;
            const std::string tipo = t.fieldIndex("tipoRegistro") >= 0 ? t.field("tipoRegistro").asString() : "";
            // A column that is absent counts as zero, while a value that cannot be read raises and
            // ends the total with an error.
            auto dinheiro = [&](const char* campo) {
                return t.fieldIndex(campo) >= 0 ? t.field(campo).asCurrency() : Currency();
            };
            soma.Somar(tipo, dinheiro("totalTipo"), dinheiro("suprimento"), dinheiro("sangria"));
            // insert reports true only for a reference not yet seen. A session opened with 100,00
            // with rows C 27,50 and D 7,50 adds the 100,00 once: 100,00 + 27,50 − 7,50 = 120,00,
            // not 220,00.
            if (sessoes.insert(t.field("referencia").asInteger()).second) soma.Abertura += dinheiro("valorAbertura");
            soma.DataAbertura = t.field("dataHoraAbertura").asString();
            if (t.fieldIndex("nome") >= 0) soma.NomeUsuario = t.field("nome").asString();
        }
    } catch (const std::exception& e) {
        ErroTotal = "Não foi possível totalizar o caixa: linha " + std::to_string(linha) + ": " + e.what();
        return false;
    }
    soma.Fechar();
    Totais = soma;
    return true;
}
