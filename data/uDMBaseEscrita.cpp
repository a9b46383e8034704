// TDmBase: writes (insert, update, delete), the re-read of one record, locks and session calls.
#include <set>

#include <QPointer>
#include <QString>
#include <QTimer>

#include <nlohmann/json.hpp>

#include "classBase.h"
#include "json_limits.h"
#include "uBaseLocalHook.h"
#include "uDMBase.h"
#include "uDMBaseComum.h"
#include "uDMPrincipal.h"
#include "uExibirMensagem.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoio.h"
#include "uJsonRegistro.h"
#include "uRespostaServidor.h"
#include "uServidorStatus.h"

using namespace qv::dmbase;
using qv::rest::TMetodo;
using qv::rest::TRestCliente;
using qv::rest::TRestRequisicao;
using qv::rest::TRestResposta;

namespace {

// Throws rather than returning null when the main module does not exist, so callers chain Executar
// straight onto the result without testing it.
TRestCliente* compartilhado(const std::string& servico)
{
    if (!DmPrincipal) throw std::logic_error("O módulo principal de dados não foi criado");
    return DmPrincipal->RClient(servico);
}

// A client of the call's own, freed with the module at the latest.
TRestCliente* proprio(const std::string& servico, QObject* dono)
{
    if (!DmPrincipal) throw std::logic_error("O módulo principal de dados não foi criado");
    // release() gives up the smart pointer's ownership and setParent hands it to Qt. The callbacks
    // free the client with deleteLater; if a callback never runs, the destruction of `dono` frees
    // it instead.
    TRestCliente* c = DmPrincipal->NovoCliente(servico).release();
    c->setParent(dono);
    return c;
}

// An answer without a JSON value counts as a failed request.
TRestResposta normalizar(TRestResposta r)
{
    // A request that had already failed keeps its own text, so TempoEsgotado and Transitoria can
    // still find their codes in it. The text made here holds only the status, for example
    // "Resposta do servidor sem JSON. HTTP 204", so such an answer is never taken for a time-out
    // or a transient failure and is not repeated by the loops that test for those.
    if (!r.Falhou && !r.TemJson()) {
        r.Falhou = true;
        r.ClasseFalha = "ERestResposta";
        r.TextoFalha = "Resposta do servidor sem JSON. HTTP " + std::to_string(r.Status);
    }
    return r;
}

// The notice of a running stock recalculation may be in any of three texts of a failed answer. The
// spaces between them keep the end of one and the start of the next from forming a match together.
bool estoqueNaFalha(const TRestResposta& r)
{
    return qv::resposta::ContemEstoqueEmAndamento(r.TextoFalha + " " + r.Corpo + " " + r.TextoStatus);
}

// The object is turned into JSON here, so carimbar has to run before this call or the session
// fields go out with their old values. A POST or PUT without an object is still marked as having a
// body, which is then empty.
TRestRequisicao requisicao(TMetodo m, const std::string& recurso, TClassBase* o)
{
    TRestRequisicao req;
    req.Metodo = m;
    req.Recurso = recurso;
    if (o) {
        req.ComCorpo = true;
        req.Corpo = qv::registro::ParaJson(*o, true);
        req.TipoConteudo = "application/json";
    } else if (m == TMetodo::Post || m == TMetodo::Put) {
        req.ComCorpo = true;
    }
    return req;
}

// A time-out gets a message of its own because the server may have carried out the write even
// though no answer came back: the user is told to look the record up instead of simply sending it
// again.
void mensagemFalha(TDmBase* dm, const TRestResposta& r, const std::string& passoTempo, const std::string& passoOutro)
{
    if (TempoEsgotado(r)) TExibirMensagem::Exibir(dm, kMsgRespostaPerdida, {passoTempo});
    else AvisarFalha(dm, r, passoOutro);
}

// Leaves by exception after showing the message, so callers of the synchronous insert and update
// must expect ERecalculoEstoqueEmAndamento besides a false result. Being [[noreturn]], it can end
// a switch case without a break and nothing falls into the next case.
[[noreturn]] void estoqueEmAndamento(TDmBase* dm)
{
    TExibirMensagem::Exibir(dm, "Alerta#<S1>", {kMsgEstoque});
    throw ERecalculoEstoqueEmAndamento();
}

// The key in a finished process's content: "{id:N}" or a bare number.
std::int32_t chaveDoConteudo(const std::string& conteudo)
{
    // Both characters are needed to choose the object form: "{id:57}" is read between the colon
    // and the brace and gives 57, while a plain "57" goes to STR_INT.
    if (conteudo.find(':') != std::string::npos && conteudo.find('}') != std::string::npos)
        return qv::resposta::NumeroEntreDoisPontosEChave(conteudo);
    return TFuncoesAdicionais::STR_INT(conteudo);
}

std::string jsonFormatadoCrLf(const std::string& T)
{
    auto j = qv::parseJsonOrDiscarded(T);
    // Valid JSON is laid out again with four spaces of indent. Text that does not parse is kept as
    // it came, and only its line breaks are changed below.
    std::string s = j.is_discarded() ? T : j.dump(4);
    std::string r;
    for (char c : s) {
        if (c == '\n') r += "\r\n";
        else r += c;
    }
    return r;
}

// The opening quote is part of the match because T is JSON text, where a string answer starts with
// one. Testing only the start keeps a record that merely contains these words in a field from
// being read as an empty answer.
bool comecaComSemRegistros(const std::string& T)
{
    return T.rfind("\"Sem registros!", 0) == 0 || T.rfind("\"Sem registro(s)!", 0) == 0;
}

} // namespace

// Writes the session's identity into the caller's own object, which stays changed after the
// request. `isProcesso` is "S" in the synchronous insert and in the synchronous POST update, and
// "N" in the asynchronous ones and in AlterarPut.
void TDmBase::carimbar(TClassBase& o, const std::string& isProcesso)
{
    const TConfigG& s = Sessao();
    o.ReferenciaLogin = s.ReferenciaLogin;
    // Filled only while it is zero, so a record that already has a local reference keeps it when
    // it is sent again.
    if (o.ReferenciaLocal == 0 && GetConfig()) o.ReferenciaLocal = RetornarReferenciaLocal();
    o.BaseDadosCliente = s.RefCliente;
    o.VersaoDB = s.VersaoDB;
    o.isProcesso = isProcesso;
    o.LoginUsuario_Ref = s.RefUsuario;
    o.VersaoSistema = s.VersaoSistemaLocal;
}

// Drops an insert or edit in progress on the working table. A missing, closed or browsing table is
// left alone, so this can be called after a refusal without knowing whether the caller was
// editing.
void TDmBase::cancelarTrabalho(std::int32_t DmTabela)
{
    qv::MemTable* t = RTabela(DmTabela, 0, false);
    if (t && t->active() && t->state() != qv::MemTable::State::Browse) t->cancel();
}

// Puts the new key in the three places where callers look for it: RefRetornoIncluir, the working
// row and the object that was sent.
void TDmBase::aplicarChaveInclusao(std::int32_t DmTabela, std::int32_t chave, TClassBase* OCadastro)
{
    RefRetornoIncluir = chave;
    qv::MemTable* t = RTabela(DmTabela, 0, false);
    if (t && t->active()) {
        // A browsing table with rows is put in edit so the key can be written to its current row.
        // An empty one stays in Browse and the state test below skips the write. The row is not
        // posted here, so it is left in edit for the caller to finish.
        if (t->state() == qv::MemTable::State::Browse && t->recordCount() > 0) t->edit();
        int c = t->fieldIndex("referencia");
        if (c >= 0 && t->state() != qv::MemTable::State::Browse) t->setValue(c, qv::Value::integer(chave));
    }
    if (OCadastro) OCadastro->Referencia = chave;
}

bool TDmBase::Incluir01(std::int32_t DmTabela, const std::string& /*Tabela*/, const std::string& resource,
                        TClassBase* OCadastro, TProc FuncaoSucessoIncluir, TProc FuncaoErroIncluir)
{
    // The success callback chooses the mode. Without one the call blocks and its result is the
    // real outcome, and the error callback is not used; with one the outcome arrives only through
    // the callbacks.
    if (!FuncaoSucessoIncluir) return incluirSincrono(DmTabela, resource, OCadastro);

    // Cleared before sending so that a failed insert cannot leave the key of the previous one to
    // be read as its own.
    RefRetornoIncluir = 0;
    if (OCadastro) carimbar(*OCadastro, "N");
    TRestRequisicao req = requisicao(TMetodo::Put, resource, OCadastro);
    UltimoRecurso = resource;
    TRestCliente* cliente = proprio(Servico, this);
    // The callback keeps the raw OCadastro pointer and writes the new key through it, so the
    // object must live until one of the callbacks has run, not just until this method returns.
    cliente->ExecutarAssincrono(req, this, [this, cliente, DmTabela, OCadastro, FuncaoSucessoIncluir,
                                            FuncaoErroIncluir](const TRestResposta& bruta) {
        // Deferred because the client is still in the middle of running this very callback.
        cliente->deleteLater();
        TRestResposta r = normalizar(bruta);
        // A failed request does not cancel the working row, unlike a refusal below: what was typed
        // stays in the table and can be sent again.
        if (r.Falhou) {
            mensagemFalha(this, r, "Inclusão", "Inclusão(14)");
            if (FuncaoErroIncluir) FuncaoErroIncluir();
            return;
        }
        const std::string T = r.TextoJson();
        // The common ending of a refused insert. The edit is cancelled before the error callback,
        // so the callback finds the working table with the edit already discarded.
        auto recusar = [&] {
            TExibirMensagem::Exibir(this, "Alerta#Erro ao Incluir Registro. <S1>", {""});
            cancelarTrabalho(DmTabela);
            if (FuncaoErroIncluir) FuncaoErroIncluir();
        };
        if (qv::resposta::RespostaRecusada(T)) return recusar();
        std::int32_t chave;
        if (qv::resposta::ContemProcesso(T)) {
            // The key of a write run as a process is the process's result, not its number.
            std::string conteudo;
            TFimProcesso fim = AguardarProcesso(qv::resposta::NumeroEntreDoisPontosEChave(T), conteudo);
            // Tested before the other outcomes because the module no longer exists: no member may
            // be touched and neither callback is called.
            if (fim == TFimProcesso::Destruido) return;
            if (fim == TFimProcesso::Erro || fim == TFimProcesso::EstoqueEmAndamento) return recusar();
            // What is left here is a time-out, a cancelled wait or a failed query of the process.
            // None of them proves that the server refused the record, so the working row is not
            // cancelled, and of the three only the time-out is announced here.
            if (fim != TFimProcesso::Concluido) {
                if (fim == TFimProcesso::TempoEsgotado) TExibirMensagem::Exibir(this, kMsgProcessoTempo, {"Inclusão"});
                if (FuncaoErroIncluir) FuncaoErroIncluir();
                return;
            }
            chave = chaveDoConteudo(conteudo);
        } else {
            try {
                chave = qv::resposta::ChaveInclusao(T);
            } catch (const qv::resposta::EChaveForaDoIntervalo& e) {
                // No key of ours can hold it: the record is not taken for another one.
                TExibirMensagem::Exibir(this, "Alerta#Erro ao Incluir Registro. <S1>", {e.what()});
                cancelarTrabalho(DmTabela);
                if (FuncaoErroIncluir) FuncaoErroIncluir();
                return;
            }
        }
        // The key is stored before the success callback so that the callback can already read it
        // from RefRetornoIncluir or from the object.
        aplicarChaveInclusao(DmTabela, chave, OCadastro);
        FuncaoSucessoIncluir();
    });
    // Means only that the request was started; the record may still be refused.
    return true;
}

bool TDmBase::incluirSincrono(std::int32_t DmTabela, const std::string& resource, TClassBase* OCadastro)
{
    RefRetornoIncluir = 0;
    if (OCadastro) carimbar(*OCadastro, "S");
    UltimoRecurso = resource;
    // The module may be destroyed while the blocking call runs. The guard is tested before any
    // member is used again, and the call then just reports false.
    QPointer<TDmBase> vivo(this);
    TRestResposta r = normalizar(compartilhado(Servico)->Executar(requisicao(TMetodo::Put, resource, OCadastro)));
    if (!vivo) return false;
    if (r.Falhou) {
        // Comes before the local base test, so a stock recalculation raises its exception in that
        // mode too.
        if (estoqueNaFalha(r)) estoqueEmAndamento(this);
        // In local base mode the failure is silent and the caller learns of it only from the false
        // result. In both modes the working row keeps its edit.
        if (!TFuncoesAdicionais::AppBaseLocal()) mensagemFalha(this, r, "Inclusão", "Inclusão(15)");
        return false;
    }
    const std::string T = r.TextoJson();
    if (qv::resposta::RespostaRecusada(T)) {
        // Tested before the general refusal because it throws before cancelarTrabalho: the typed
        // record survives and can be saved once the recalculation ends.
        if (qv::resposta::ContemEstoqueEmAndamento(T)) estoqueEmAndamento(this);
        TExibirMensagem::Exibir(this, "Alerta#Erro ao Incluir Registro. <S1>", {""});
        cancelarTrabalho(DmTabela);
        return false;
    }
    if (qv::resposta::ContemProcesso(T)) {
        std::string conteudo;
        TFimProcesso fim = AguardarProcesso(qv::resposta::NumeroEntreDoisPontosEChave(T), conteudo);
        // The same outcomes as in the asynchronous insert, except that a stock recalculation
        // throws here instead of counting as a refusal. Only Erro cancels the working row; a
        // time-out, a cancelled wait or a failed query leaves it in edit.
        switch (fim) {
        case TFimProcesso::Destruido: return false;
        case TFimProcesso::EstoqueEmAndamento: estoqueEmAndamento(this);
        case TFimProcesso::Erro:
            TExibirMensagem::Exibir(this, "Alerta#Erro ao Incluir Registro. <S1>", {""});
            cancelarTrabalho(DmTabela);
            return false;
        case TFimProcesso::TempoEsgotado: TExibirMensagem::Exibir(this, kMsgProcessoTempo, {"Inclusão"}); return false;
        case TFimProcesso::Cancelado:
        case TFimProcesso::FalhaConsulta: return false;
        case TFimProcesso::Concluido: break;
        }
        aplicarChaveInclusao(DmTabela, chaveDoConteudo(conteudo), OCadastro);
        return true;
    }
    std::int32_t chave = 0;
    try {
        // Throws when the key in the answer does not fit. The insert then ends as a refusal and
        // RefRetornoIncluir keeps the zero set at the start, so no shortened number is used as a
        // key.
        chave = qv::resposta::ChaveInclusao(T);
    } catch (const qv::resposta::EChaveForaDoIntervalo& e) {
        TExibirMensagem::Exibir(this, "Alerta#Erro ao Incluir Registro. <S1>", {e.what()});
        cancelarTrabalho(DmTabela);
        return false;
    }
    aplicarChaveInclusao(DmTabela, chave, OCadastro);
    return true;
}

bool TDmBase::Alterar01(std::int32_t DmTabela, const std::string& /*Tabela*/, const std::string& resource,
                        TClassBase* OCadastro, TProc FuncaoSucessoAlterar, TProc FuncaoErroAlterar)
{
    // Has to be read before the next statement: the callback is moved into AlterarPost, and a
    // moved-from std::function can no longer be relied on to tell whether it was set.
    const bool sincrono = !FuncaoSucessoAlterar;
    bool ok = AlterarPost(resource, OCadastro, "Alerta#Erro ao Alterar Registro. <S1>", std::move(FuncaoSucessoAlterar),
                          std::move(FuncaoErroAlterar));
    if (sincrono && !ok) cancelarTrabalho(DmTabela);
    return ok;
}

// Sends an update by POST in one of two modes, chosen by the success callback as in Incluir01. It
// knows nothing of the working table, so cancelling an edit is left to the caller, as Alterar01
// does for the synchronous mode.
bool TDmBase::AlterarPost(const std::string& resource, TClassBase* OCadastro, const std::string& MsgErro,
                          TProc FuncaoSucessoAlterar, TProc FuncaoErroAlterar)
{
    UltimoRecurso = resource;
    if (FuncaoSucessoAlterar) {
        if (!OCadastro) return true;  // nothing to send, nobody called
        carimbar(*OCadastro, "N");
        TRestCliente* cliente = proprio(Servico, this);
        cliente->ExecutarAssincrono(requisicao(TMetodo::Post, resource, OCadastro), this,
                                    [this, cliente, MsgErro, FuncaoSucessoAlterar, FuncaoErroAlterar](const TRestResposta& bruta) {
                                        cliente->deleteLater();
                                        TRestResposta r = normalizar(bruta);
                                        if (r.Falhou) {
                                            mensagemFalha(this, r, "Alteração", "Alteração(17)");
                                            if (FuncaoErroAlterar) FuncaoErroAlterar();
                                            return;
                                        }
                                        const std::string T = r.TextoJson();
                                        if (qv::resposta::RespostaRecusada(T)) {
                                            // Here the error callback runs before the message, the
                                            // reverse of the failed request above. The callback
                                            // may close the owner and destroy the module, so the
                                            // guard is tested before the message uses it.
                                            QPointer<TDmBase> vivo(this);
                                            if (FuncaoErroAlterar) FuncaoErroAlterar();
                                            if (!vivo) return;
                                            TExibirMensagem::Exibir(
                                                this, MsgErro,
                                                {TFuncoesApoio::TratarErroRetornoServidor(jsonFormatadoCrLf(T))});
                                            return;
                                        }
                                        // An accepted update may still carry a notice. It is
                                        // shown, and the success callback runs all the same.
                                        if (auto aviso = qv::resposta::Aviso(T))
                                            TExibirMensagem::Exibir(this, "Alerta#<S1>", {*aviso});
                                        FuncaoSucessoAlterar();
                                    });
        return true;
    }

    if (OCadastro) carimbar(*OCadastro, "S");
    QPointer<TDmBase> vivo(this);
    TRestResposta r = normalizar(compartilhado(Servico)->Executar(requisicao(TMetodo::Post, resource, OCadastro)));
    if (!vivo) return false;
    if (r.Falhou) {
        // The stock notice can also come inside a failed answer, so it is looked for before the
        // failure is shown as a network or server error.
        if (estoqueNaFalha(r)) estoqueEmAndamento(this);
        mensagemFalha(this, r, "Alteração", "Alteração(18)");
        return false;
    }
    const std::string T = r.TextoJson();
    if (qv::resposta::RespostaRecusada(T)) {
        if (qv::resposta::ContemEstoqueEmAndamento(T)) estoqueEmAndamento(this);
        TExibirMensagem::Exibir(this, MsgErro, {""});
        return false;
    }
    if (qv::resposta::ContemProcesso(T)) {
        std::string conteudo;
        // The default branch takes a destroyed module, a cancelled wait and a failed query. It
        // returns without a message and without touching any member, which the first of these
        // requires.
        switch (AguardarProcesso(qv::resposta::NumeroEntreDoisPontosEChave(T), conteudo)) {
        case TFimProcesso::Concluido: return true;
        case TFimProcesso::EstoqueEmAndamento: estoqueEmAndamento(this);
        case TFimProcesso::Erro: TExibirMensagem::Exibir(this, MsgErro, {""}); return false;
        case TFimProcesso::TempoEsgotado: TExibirMensagem::Exibir(this, kMsgProcessoTempo, {"Alteração"}); return false;
        default: return false;
        }
    }
    // Reached only when the answer is neither a refusal nor a process; the notice does not change
    // the successful result.
    if (auto aviso = qv::resposta::Aviso(T)) TExibirMensagem::Exibir(this, "Alerta#<S1>", {*aviso});
    return true;
}

// An update sent by PUT, synchronous only. It looks for neither a process nor a stock
// recalculation: an answer that is not a refusal counts as done, in line with the "N" stamped on
// the object.
bool TDmBase::AlterarPut(const std::string& resource, TClassBase* OCadastro, const std::string& MsgErro)
{
    UltimoRecurso = resource;
    if (OCadastro) carimbar(*OCadastro, "N");
    QPointer<TDmBase> vivo(this);
    TRestResposta r = normalizar(compartilhado(Servico)->Executar(requisicao(TMetodo::Put, resource, OCadastro)));
    if (!vivo) return false;
    if (r.Falhou) {
        mensagemFalha(this, r, "Alteração", "Alteração(19)");
        return false;
    }
    const std::string T = r.TextoJson();
    if (qv::resposta::RespostaRecusada(T)) {
        // The server's own notice is preferred, and the caller's MsgErro is used only when the
        // refusal brings none.
        if (auto aviso = qv::resposta::Aviso(T)) TExibirMensagem::Exibir(this, "Alerta#<S1>", {*aviso});
        else TExibirMensagem::Exibir(this, MsgErro, {""});
        return false;
    }
    return true;
}

bool TDmBase::Excluir01(std::int32_t DmTabela, const std::string& Tabela, const std::string& resource,
                        const std::string& Ref, bool Refazer)
{
    const std::int32_t ref = TFuncoesAdicionais::STR_INT(Ref);
    // A record whose reference reads as zero has nothing to delete on the server, so it counts as
    // deleted and no request is made.
    if (ref == 0) return true;
    // Sent in the check-only form, with `verificaregistro` in place of `bloqueioregistro`, and no
    // release call follows in this method. In local base mode a check that fails still returns
    // true, which is what lets the delete get as far as the local queue below.
    if (!BloquearRegistro(Tabela, ref, true)) return false;
    const TConfigG& s = Sessao();
    std::string recurso = Aparar(resource);
    // Adds the slash only when it is missing: for client 3 and user 8, both "Cliente/15" and
    // "Cliente/15/" become "Cliente/15/3/8".
    if (recurso.empty() || recurso.back() != '/') recurso += '/';
    recurso += std::to_string(s.RefCliente) + "/" + std::to_string(s.RefUsuario);
    UltimoRecurso = recurso;
    TRestRequisicao req;
    req.Metodo = TMetodo::Delete;
    req.Recurso = recurso;
    QPointer<TDmBase> vivo(this);
    while (true) {
        TRestResposta r = compartilhado(Servico)->Executar(req);
        if (!vivo) return false;
        // Has to be tested on the raw answer. After normalizar, a 500 without JSON would look like
        // a failed request, and in local base mode the delete the server had just refused would be
        // queued to be sent again.
        if (!r.Falhou && r.Status == 500) {
            TExibirMensagem::Exibir(this, "Alerta#Erro ao Excluir Registro. <S1>", {""});
            return false;
        }
        r = normalizar(r);
        if (!r.Falhou) {
            const std::string T = r.TextoJson();
            if (qv::resposta::RespostaRecusada(T)) {
                TExibirMensagem::Exibir(this, "Alerta#<S1>", {SemAspas(T)});
                return false;
            }
            if (qv::resposta::ContemProcesso(T)) {
                std::string conteudo;
                switch (AguardarProcesso(qv::resposta::NumeroEntreDoisPontosEChave(T), conteudo)) {
                case TFimProcesso::Concluido: return true;
                case TFimProcesso::Erro:
                case TFimProcesso::EstoqueEmAndamento: TExibirMensagem::Exibir(this, "Alerta#<S1>", {SemAspas(T)}); return false;
                case TFimProcesso::TempoEsgotado: TExibirMensagem::Exibir(this, kMsgProcessoTempo, {"Exclusão"}); return false;
                default: return false;
                }
            }
            return true;
        }
        // Clearing Refazer limits the loop to one repeat, made only for transient failures and
        // after 100 ms.
        if (Refazer && Transitoria(r)) {
            Refazer = false;
            Pausa(100);
            // Pausa runs a nested event loop, in which the module may be destroyed.
            if (!vivo) return false;
            continue;
        }
        // In local base mode any failure that is left, a time-out or an answer without JSON
        // included, turns into a queued delete instead of a message.
        if (TFuncoesAdicionais::AppBaseLocal()) return excluirSemServidor(DmTabela, Tabela, recurso, ref);
        mensagemFalha(this, r, "Exclusão", "Exclusão(20)");
        return false;
    }
}

// A delete that cannot reach the server in local base mode is kept: the mirror row is marked
// and the delete waits in the local base for the server (ReenviarExclusoesPendentes). When it
// cannot be kept, it is refused with a message instead of being lost.
bool TDmBase::excluirSemServidor(std::int32_t DmTabela, const std::string& Tabela, const std::string& recurso,
                                 std::int32_t ref)
{
    IBaseLocalDados* local = GetBaseLocalDados();
    if (!local || !local->Aberta()) {
        TExibirMensagem::Exibir(this, "Alerta#Servidor indisponível e base local não aberta. Registro não excluído. <S1>",
                                {recurso});
        return false;
    }
    // Stays zero when no local table is registered for DmTabela; the delete is queued all the
    // same. With several entries the first one found supplies the number.
    std::int32_t defDBTabela = 0;
    for (const auto& entrada : TabelasLocais())
        if (entrada->DmTabela == DmTabela) {
            defDBTabela = entrada->DefDBTabela;
            break;
        }
    // The queue is written before any list is refreshed. If it throws, the method reports failure
    // with the open lists untouched, so the user does not see a row vanish whose delete was not
    // kept.
    try {
        local->EnfileirarExclusao({Servico, recurso, Tabela, ref, defDBTabela});
    } catch (const std::exception& e) {
        TFuncoesApoio::GravarLogLocal("Excluir01 " + recurso + ": " + e.what());
        TExibirMensagem::Exibir(this, "Alerta#Exclusão não gravada na base local. Registro não excluído. <S1>",
                                {e.what()});
        return false;
    }
    for (auto& entrada : TabelasLocais()) {
        // Every open list of the same table is read again, not just the one whose number went into
        // the queue.
        if (entrada->DmTabela != DmTabela || !entrada->Tabela->active()) continue;
        try {
            entrada->Atualizar();
        } catch (const std::exception& e) {
            // the delete is recorded; an open list that cannot read again keeps the row until its next search
            TFuncoesApoio::GravarLogLocal("Excluir01 " + recurso + ": " + e.what());
        }
    }
    // True means that the delete is recorded, not that the server has carried it out.
    return true;
}

// A bare DELETE: it checks no lock, shows no message and does not touch the tables. The answer is
// not passed through normalizar, so one without JSON still counts as success; only a failed
// request or a status of 500 counts as an error. With a success callback the returned true just
// means the request was started.
bool TDmBase::ExcluirSemDeletar(const std::string& resource, TProc FuncaoSucessoExcluir, TProc FuncaoErroExcluir)
{
    TRestRequisicao req;
    req.Metodo = TMetodo::Delete;
    req.Recurso = resource;
    UltimoRecurso = resource;
    if (!FuncaoSucessoExcluir) {
        TRestResposta r = compartilhado(Servico)->Executar(req);
        return !r.Falhou && r.Status != 500;
    }
    TRestCliente* cliente = proprio(Servico, this);
    cliente->ExecutarAssincrono(req, this, [cliente, FuncaoSucessoExcluir, FuncaoErroExcluir](const TRestResposta& r) {
        cliente->deleteLater();
        if (!r.Falhou && r.Status != 500) FuncaoSucessoExcluir();
        else if (FuncaoErroExcluir) FuncaoErroExcluir();
    });
    return true;
}

bool TDmBase::MarcarExcluidoLocal(std::int32_t DmTabela, std::int32_t DefDBTabela)
{
    bool algum = false;
    for (auto& entrada : TabelasLocais()) {
        // An entry is skipped only when both numbers differ. Called with DmTabela 5 and
        // DefDBTabela 7, an entry with 5 and 2 is still marked.
        if (entrada->DefDBTabela != DefDBTabela && entrada->DmTabela != DmTabela) continue;
        qv::MemTable& t = *entrada->Tabela;
        int c = t.fieldIndex("status");
        if (!t.active() || t.recordCount() == 0 || c < 0) continue;
        // Marks the row the cursor is on; nothing is searched by reference, so each table has to
        // be standing on the deleted record already.
        t.edit();
        t.setValue(c, qv::Value::text("excluido"));
        t.post();
        algum = true;
    }
    return algum;
}

// Steps 2 to 5 of the re-read: 1 read and applied, 0 failed.
int TDmBase::aplicarAtualizacao(qv::MemTable& DtD, bool IsTabelaRegistro, bool Bloquear, std::int32_t DmTabela,
                                std::int32_t DefDBTabela, const std::string& T, bool assincrono,
                                TProc FuncaoDeletarRegistro)
{
    // The same slot that AtualizaRegistro loads the answer into, so it must have been filled just
    // before this call.
    qv::MemTable& origem = *RTabela(999, DefDBTabela, true);
    const bool temLinhas = origem.active() && origem.recordCount() > 0;
    auto refDe = [](qv::MemTable& t) -> std::int64_t {
        int c = t.fieldIndex("referencia");
        if (c < 0 || !t.active()) return 0;
        try {
            return t.value(c).asInteger();
        } catch (const std::exception&) {
            // a reference that is not a number matches no stored record
            return 0;
        }
    };
    bool achou = false;
    // Leaves `origem` on the row that matches the current row of DtD: with 10, 11 and 12 in the
    // answer and DtD on 11, it stops on 11. With no match it goes back to the first row, which is
    // accepted for a plain read but not when a lock was asked for; that case goes on to the
    // comparison with the working table.
    if (IsTabelaRegistro && temLinhas) {
        const std::int64_t alvo = refDe(DtD);
        for (origem.first(); !origem.eof(); origem.next())
            if (refDe(origem) == alvo) {
                achou = true;
                break;
            }
        if (!achou) {
            origem.first();
            achou = !Bloquear;
        }
    }
    // The record no longer exists on the server. It returns 0, so the caller also follows its
    // failure path after FuncaoDeletarRegistro. The step number tells the cases apart: 01 and 03
    // are asynchronous, 05 and 07 synchronous, the higher of each pair when the answer had rows.
    auto apagado = [&](bool tinhaLinhas) {
        std::string passo = tinhaLinhas ? (assincrono ? "03" : "07") : (assincrono ? "01" : "05");
        QPointer<TDmBase> vivo(this);
        TExibirMensagem::Exibir(this, kMsgNaoPodeAtualizar, {"Já deletado na base de dados." + passo});
        if (FuncaoDeletarRegistro) FuncaoDeletarRegistro();
        if (!vivo) return 0;
        if (IsTabelaRegistro) {
            int cp = DtD.fieldIndex("Parcela_Ref");
            if (cp >= 0 && DtD.active() && DtD.recordCount() > 0) {
                // The group is copied before the loop because the row it comes from is itself
                // removed. next() is called only when nothing was removed: the loop counts on a
                // removal bringing the following row under the cursor.
                qv::Value grupo = DtD.value(cp);
                DtD.first();
                while (!DtD.eof()) {
                    if (DtD.value(cp) == grupo) DtD.remove();
                    else DtD.next();
                }
            }
        } else {
            // The remote slot loses the row, while rows in the local tables stay and are only
            // marked "excluido".
            qv::MemTable* slotRemoto = RTabela(DmTabela, DefDBTabela, true);
            if (slotRemoto && slotRemoto->active() && slotRemoto->recordCount() > 0) slotRemoto->remove();
            if (!TabelasLocais().empty()) MarcarExcluidoLocal(DmTabela, DefDBTabela);
        }
        return 0;
    };
    // With no rows, only the server's explicit "no records" text is taken as a deletion. Any other
    // empty answer just shows a message and leaves the tables as they are.
    if (!temLinhas) {
        if (comecaComSemRegistros(T)) return apagado(false);
        TExibirMensagem::Exibir(this, kMsgNaoPodeAtualizar, {assincrono ? "02" : "06"});
        return 0;
    }
    qv::MemTable* trabalho = RTabela(DmTabela, DefDBTabela, false);
    if (!achou) {
        // The row read must be the one being worked on. The null test also protects the copy
        // below, which dereferences `trabalho`.
        if (!trabalho || refDe(origem) != refDe(*trabalho)) {
            if (comecaComSemRegistros(T)) return apagado(true);
            TExibirMensagem::Exibir(this, kMsgNaoPodeAtualizar,
                                    {assincrono ? "Aberto por outro usuário.04" : "Aberto por outro usuário."});
            return 0;
        }
        if (!IsTabelaRegistro) return CopiaRegistro(origem, *trabalho) ? 1 : 0;
    }
    if (IsTabelaRegistro) {
        int cpO = origem.fieldIndex("Parcela_Ref"), crO = origem.fieldIndex("referencia");
        int cpD = DtD.fieldIndex("Parcela_Ref"), crD = DtD.fieldIndex("referencia");
        // Without both fields in both tables the rows cannot be matched or grouped, so it fails
        // before anything is changed.
        if (cpO < 0 || crO < 0 || cpD < 0 || crD < 0) return 0;
        // Taken from the row `origem` was left on by the search above, so it has to be read before
        // the loop moves the cursor.
        const qv::Value grupo = origem.value(cpO);
        std::set<std::int64_t> vindas;
        if (!DtD.active()) DtD.open();
        // Merges the answer into DtD by reference. If the group holds 10, 11 and 12 and the answer
        // brings 10, 12 and 13, then 10 and 12 are overwritten, 13 is appended, and 11 is removed
        // by the second loop.
        for (origem.first(); !origem.eof(); origem.next()) {
            const qv::Value ref = origem.value(crO);
            vindas.insert(ref.asInteger());
            if (DtD.locate("referencia", ref)) {
                DtD.edit();
            } else {
                DtD.append();
                DtD.setValue(crD, ref);
            }
            if (!CopiaRegistro(origem, DtD)) return 0;
            DtD.post();
        }
        // Runs only after the whole answer was copied, because a row is judged gone by its absence
        // from `vindas`. Rows of other groups are never removed.
        DtD.first();
        while (!DtD.eof()) {
            if (DtD.value(cpD) == grupo && !vindas.count(DtD.value(crD).asInteger())) DtD.remove();
            else DtD.next();
        }
        return 1;
    }
    return CopiaRegistro(origem, *trabalho) ? 1 : 0;
}

bool TDmBase::AtualizaRegistro(qv::MemTable& DtD, bool IsTabelaRegistro, bool Bloquear, std::int32_t DmTabela,
                               std::int32_t DefDBTabela, const std::string& resource, TProc FuncaoDeletarRegistro,
                               TProc FuncaoSucessoBusca, TProc FuncaoErroBusca, bool Refazer)
{
    const TConfigG& s = Sessao();
    std::string recurso = resource;
    // With Bloquear the same read also carries the user who wants the lock. The parameters are
    // joined with "&", so `resource` must already contain the start of the query.
    if (Bloquear) recurso += "&bloqueioregistro=" + std::to_string(s.RefUsuario);
    recurso += "&databasecliente=" + std::to_string(s.RefCliente) + "&versaodb=" + std::to_string(s.VersaoDB) +
               "&referencialogin=" + std::to_string(s.ReferenciaLogin) + "&";
    UltimoRecurso = recurso;
    TRestRequisicao req;
    req.Recurso = recurso;
    qv::MemTable* origem = RTabela(999, DefDBTabela, true);

    if (!FuncaoSucessoBusca) {
        QPointer<TDmBase> vivo(this);
        while (true) {
            TRestResposta r = normalizar(compartilhado(Servico)->Executar(req));
            if (!vivo) return false;
            if (r.Falhou) {
                if (Refazer && Transitoria(r)) {
                    Refazer = false;
                    Pausa(100);
                    continue;
                }
                TExibirMensagem::Exibir(this, kMsgTenteNovamente, {"Atualização Registro"});
                return false;
            }
            try {
                qv::resposta::CarregarJsonEmTabela(r.Corpo, *origem);
            } catch (const std::exception&) {
                TExibirMensagem::Exibir(this, kMsgNaoPodeAtualizar, {"06"});
                return false;
            }
            // Only 1 is success; a record found deleted gives false as well, after
            // FuncaoDeletarRegistro has run.
            return aplicarAtualizacao(DtD, IsTabelaRegistro, Bloquear, DmTabela, DefDBTabela, r.TextoJson(), false,
                                      FuncaoDeletarRegistro) == 1;
        }
    }
    // The callback keeps the address of DtD, so the table must outlive the request, including a
    // possible repeat.
    qv::MemTable* destino = &DtD;
    compartilhado(Servico)->ExecutarAssincrono(
        req, this,
        [this, destino, origem, IsTabelaRegistro, Bloquear, DmTabela, DefDBTabela, resource, FuncaoDeletarRegistro,
         FuncaoSucessoBusca, FuncaoErroBusca, Refazer](const TRestResposta& r) {
            auto sendoAlterado = [&] {
                TExibirMensagem::Exibir(this, kMsgSendoAlterado, {""});
                if (FuncaoErroBusca) FuncaoErroBusca();
            };
            if (!r.Falhou) {
                // The answer is not normalised in this mode, so the status is tested here. A
                // record held by another user is recognised by its text and gets its own message.
                if (!r.Sucesso2xx()) {
                    if (r.Corpo.find("Sendo alterado") != std::string::npos) return sendoAlterado();
                    TExibirMensagem::Exibir(this, kMsgTenteNovamente, {"Consulta Atualiza.05"});
                    if (FuncaoErroBusca) FuncaoErroBusca();
                    return;
                }
                const std::string T = Aparar(r.TextoJson());
                // These answers end in the error callback without a message from here and without
                // touching the tables.
                if (T.empty() || qv::resposta::ContemSemRegistros(T) || Contem(T, "Erro!")) {
                    if (FuncaoErroBusca) FuncaoErroBusca();
                    return;
                }
                // 0 means nothing was loaded, 2 loaded but not yet applied, and 1 applied, the
                // value that aplicarAtualizacao returns on success.
                int ok = 0;
                try {
                    qv::resposta::CarregarJsonEmTabela(r.Corpo, *origem);
                    ok = 2;
                } catch (const std::exception& e) {
                    // Nothing of the answer is applied; the caller's error callback ends its wait.
                    avisarRespostaIlegivel(DefDBTabela, e.what());
                }
                // Applying the answer may run FuncaoDeletarRegistro, which may destroy the module;
                // in that case neither search callback is called.
                QPointer<TDmBase> vivo(this);
                if (ok) ok = aplicarAtualizacao(*destino, IsTabelaRegistro, Bloquear, DmTabela, DefDBTabela, T, true,
                                                FuncaoDeletarRegistro);
                if (!vivo) return;
                if (ok == 1) FuncaoSucessoBusca();
                else if (FuncaoErroBusca) FuncaoErroBusca();
                return;
            }
            // Looked for before the repeat, so a record held by another user is reported at once
            // instead of being asked for again.
            if (r.Corpo.find("Sendo alterado") != std::string::npos) return sendoAlterado();
            if (Refazer && Transitoria(r)) {
                // Passes the original `resource`, not the finished address, because the call adds
                // the session parameters again. The final false allows no third attempt, and with
                // `this` as context the timer does nothing if the module is gone by then.
                QTimer::singleShot(100, this, [=, this] {
                    AtualizaRegistro(*destino, IsTabelaRegistro, Bloquear, DmTabela, DefDBTabela, resource,
                                     FuncaoDeletarRegistro, FuncaoSucessoBusca, FuncaoErroBusca, false);
                });
                return;
            }
            TExibirMensagem::Exibir(this, kMsgTenteNovamente, {"Consulta Atualiza.06"});
            if (FuncaoErroBusca) FuncaoErroBusca();
        });
    // Not a failure: in this mode the outcome comes only through the callbacks, so the result must
    // not be read as an error.
    return false;
}

// ---------------------------------------------------------------- locks and session

bool TDmBase::BloquearRegistro(const std::string& Tabela, std::int32_t Ref, bool somenteVerificar)
{
    const TConfigG& s = Sessao();
    // For table "Clientes" and reference 15 it starts "BloquearRegistro/clientes/id=15". The name
    // of the last parameter decides whether the lock is taken or only checked; its value is the
    // user in both cases.
    std::string recurso = "BloquearRegistro/" + QString::fromStdString(Tabela).toLower().toStdString() +
                          "/id=" + std::to_string(Ref) + "&databasecliente=" + std::to_string(s.RefCliente) +
                          "&versaodb=" + std::to_string(s.VersaoDB) + "&" + "&referencialogin=" +
                          std::to_string(s.ReferenciaLogin) + "&" +
                          (somenteVerificar ? "&verificaregistro=" : "&bloqueioregistro=") + std::to_string(s.RefUsuario);
    UltimoRecurso = recurso;
    TRestRequisicao req;
    req.Recurso = recurso;
    // Locks and their releases go through the "Cnf" service, whatever service this module uses for
    // its own data.
    TRestResposta r = normalizar(compartilhado("Cnf")->Executar(req));
    if (!r.Falhou) {
        if (r.TextoJson().find("Sendo alterado") != std::string::npos) {
            TExibirMensagem::Exibir(this, kMsgSendoAlterado, {""});
            return false;
        }
        return true;
    }
    // In local base mode a request that fails does not stop the work: the record is treated as
    // free. Only an answer saying that someone is changing it refuses the lock.
    if (TFuncoesAdicionais::AppBaseLocal()) return true;
    AvisarFalha(this, r, TempoEsgotado(r) ? "Bloqueio Registro(07)" : "Bloqueio Registro(06)");
    return false;
}

// The shared part of both releases: one request, with a single repeat for a transient failure when
// Refazer is set. An error object in the answer is a refusal and is not repeated.
bool TDmBase::liberacao(const std::string& recurso, bool Refazer, const std::string& passoTempo,
                        const std::string& passoOutro)
{
    UltimoRecurso = recurso;
    TRestRequisicao req;
    req.Recurso = recurso;
    while (true) {
        TRestResposta r = normalizar(compartilhado("Cnf")->Executar(req));
        if (!r.Falhou) {
            if (qv::resposta::ObjetoErro(r.TextoJson())) {
                TExibirMensagem::Exibir(this, "Alerta#Erro ao Liberar Registro. <S1>", {""});
                return false;
            }
            return true;
        }
        if (Refazer && Transitoria(r)) {
            Refazer = false;
            Pausa(100);
            continue;
        }
        AvisarFalha(this, r, TempoEsgotado(r) ? passoTempo : passoOutro);
        return false;
    }
}

bool TDmBase::LiberarRegistro(const std::string& Tabela, std::int32_t Ref, bool Refazer)
{
    const TConfigG& s = Sessao();
    return liberacao("LiberarRegistro/tabela=" + Tabela + "&id=" + std::to_string(Ref) + "&databasecliente=" +
                         std::to_string(s.RefCliente) + "&versaodb=" + std::to_string(s.VersaoDB) + "&" +
                         "&referencialogin=" + std::to_string(s.ReferenciaLogin) + "&",
                     Refazer, "Liberação Registro(09)", "Liberação Registro(08)");
}

// Takes the login reference from the caller instead of the session, so the locks of a login other
// than the current one can be released.
bool TDmBase::LiberarRegistroTodos(std::int32_t vReferenciaLogin, bool Refazer)
{
    const TConfigG& s = Sessao();
    return liberacao("LiberarRegistroTodos/" + std::to_string(s.RefUsuario) + "/" + std::to_string(s.RefCliente) + "/" +
                         std::to_string(vReferenciaLogin),
                     Refazer, "Liberação todos os registros(11)", "Liberação todos os registros(10)");
}

// The shared part of opening and closing a login. The answer is not normalised, so one without
// JSON is accepted as success.
bool TDmBase::sessao(const std::string& recurso, bool Refazer, const std::string& passo)
{
    const TConfigG& s = Sessao();
    try {
        // In local base mode, with a client set, the server is probed first. When it is offline
        // the call reports success without sending anything, so logging in or out does not wait on
        // a server that is not there.
        if (TFuncoesAdicionais::AppBaseLocal() && s.RefCliente > 0 &&
            !ServidorOnlineCom(s.RefCliente, DmPrincipal ? DmPrincipal->EnderecoServico("Rel") : "", "", false, ""))
            return true;
    } catch (...) {
        // a check that cannot run is taken as no server: the server's session ends by its own time-out
        return true;
    }
    UltimoRecurso = recurso;
    TRestRequisicao req;
    req.Recurso = recurso;
    while (true) {
        TRestResposta r = compartilhado(Servico)->Executar(req);
        if (!r.Falhou) {
            const std::string T = r.TextoJson();
            // The error object arrives inside a JSON string, hence the leading quote; it is
            // accepted with the word error either bare or in escaped quotes.
            if (T.rfind("\"{error:", 0) == 0 || T.rfind("\"{\\\"error\\\":", 0) == 0) {
                TExibirMensagem::Exibir(this, "Alerta#Erro ao Liberar Registro. <S1>", {""});
                return false;
            }
            return true;
        }
        // Repeats once after any failure, not just a transient one as the releases do.
        if (Refazer) {
            Refazer = false;
            Pausa(100);
            continue;
        }
        AvisarFalha(this, r, passo);
        return false;
    }
}

// The values go as bare path segments without names, so their order is what identifies them: user,
// client, login, edition, equipment, version and Numero.
bool TDmBase::SetarLogin(std::int32_t Numero, bool Refazer)
{
    const TConfigG& s = Sessao();
    return sessao("SetarLogin/" + std::to_string(s.RefUsuario) + "/" + std::to_string(s.RefCliente) + "/" +
                      std::to_string(s.ReferenciaLogin) + "/" + EdicaoSistema() + "/" +
                      std::to_string(s.TokenEquipamentoRef) + "/" + s.VersaoSistemaLocal + "/" + std::to_string(Numero),
                  Refazer, "Setar login(12)");
}

bool TDmBase::LiberarLogin(std::int32_t Numero, bool Refazer, bool SomenteUsuario)
{
    const TConfigG& s = Sessao();
    // SomenteUsuario sends 0 in place of the login reference. For user 8, client 3 and login 41
    // the address starts "LiberarLogin/8/3/0/" instead of "LiberarLogin/8/3/41/"; the other
    // segments keep the order used by SetarLogin.
    return sessao("LiberarLogin/" + std::to_string(s.RefUsuario) + "/" + std::to_string(s.RefCliente) + "/" +
                      (SomenteUsuario ? std::string("0") : std::to_string(s.ReferenciaLogin)) + "/" + EdicaoSistema() +
                      "/" + std::to_string(s.TokenEquipamentoRef) + "/" + s.VersaoSistemaLocal + "/" +
                      std::to_string(Numero),
                  Refazer, "Liberar login(13)");
}
