/*
 * Reads server rows into the local mirror, and answers reads from that mirror. A background worker
 * takes requests one by one from the window's queue, pages the server's answer into the mirror
 * through its own connection, and hands results and callbacks to the user-interface thread. The
 * first load instead builds a job whose closure applies batches handed to it by another thread
 * class. On both roads the table's moment is written last, because the next read starts from it:
 * written early, it would skip rows that were not stored. Session values are copied into a
 * snapshot before the worker starts.
 */
#include "uLeituraEspelho.h"
#include "json_limits.h"
#include "text.h"

#include <atomic>
#include <memory>
#include <stdexcept>

#include <QNetworkAccessManager>

#include <nlohmann/json.hpp>

#include "uAvisoEspelho.h"
#include "uBaseLocal.h"
#include "uConfigG.h"
#include "uEspelhoLocal.h"
#include "uExibirMensagem.h"
#include "uFilaSincronizacao.h"
#include "uFuncoesApoio.h"
#include "uDefinirCampoMemTable.h"
#include "uJsonTabela.h"
#include "uRespostaPagina.h"
#include "uLocalSyncThread.h"
#include "uTabelaLocalEspelho.h"

namespace {

bool contem(const std::string& t, const char* s) { return t.find(s) != std::string::npos; }

// The local clock shifted by the session's difference, so moments written from it are comparable
// with those the server stamps on rows.
TDateTime relogioServidor(const TSessaoLeitura& s) { return qv::now() + s.DifDataHoraServidor; }

// The worker of the background mirror reads.
class TLeituraEspelhoThread : public QThread {
public:
    // The worker's own copy of the module's table entries, so that its thread does not walk the
    // module's list while the user-interface thread may be using it.
    struct Tabela {
        std::int32_t DefDBTabela;
        std::string Variavel;
    };

    // The base and the window are kept as references and must outlive the worker; the other
    // arguments are its own copies.
    TLeituraEspelhoThread(TBaseLocal& base, IJanelaSincronizacao& janela, TAcessoServidor acesso,
                          std::vector<Tabela> tabelas, TDateTime dataHoraServidor, TSessaoLeitura sessao)
        : base_(base), janela_(janela), acesso_(std::move(acesso)), tabelas_(std::move(tabelas)),
          dataHoraServidor_(dataHoraServidor), sessao_(sessao)
    {
    }
    ~TLeituraEspelhoThread() override
    {
        // Set before the wait: it stops the request in flight and the page loop, and makes the
        // worker give up an action posted to this thread that has not begun. Without it, this
        // thread and the worker could wait for each other. The wait also keeps the members alive
        // until run() has left them.
        terminado_ = true;
        wait();
    }

protected:
    void run() override
    {
        // Made inside run() so that it belongs to the worker's thread, as Qt requires of the
        // thread that uses it.
        QNetworkAccessManager rede;
        // Declared before the mirror, which works on this connection and so has to be destroyed
        // first.
        std::unique_ptr<qv::SqliteDatabase> db;
        std::unique_ptr<TEspelhoLocal> espelho;
        try {
            db = base_.NovaConexao();
            espelho = std::make_unique<TEspelhoLocal>(*db);
            // Messages and log lines go to the user-interface thread; this thread does not wait.
            espelho->Mensagem = [this](const std::string& texto, const std::vector<std::string>& subs) {
                // The thread object itself lives in the thread that created it, so the queued call
                // runs there and not in the worker. The texts are copied because it may run after
                // this callback has returned.
                QMetaObject::invokeMethod(this, [texto, subs] { TExibirMensagem::Exibir(TOrigemMensagem::Unidade("uDMBase"), texto, subs); }, Qt::QueuedConnection);
            };
            espelho->RelogioServidor = [s = sessao_] { return relogioServidor(s); };
            // The table's moment is written after the last page.
            espelho->PaginasSemEsperarDisco = true;
        } catch (const std::exception& e) {
            // each request below then fails through its own error callback
            TFuncoesApoio::GravarLogLocal(std::string("Sincronização local: base local indisponível: ") + e.what());
        }
        for (;;) {
            std::shared_ptr<TSincronizacao> s;
            // The queue found empty and the worker marked as gone in one step: a request queued
            // between the two would find the worker running and never be served.
            if (!principal([&] {
                    s = janela_.GetSincronizacao();
                    if (!s) janela_.EmSincronizacao(false);
                }) ||
                !s)
                break;
            std::int32_t id = 0;
            // The returned id goes with the later progress calls and with the closing call for
            // this request.
            principal([&] { id = janela_.ThreadEmAndamentoStatus(0, true, 100, 1); });
            bool resultado = false;
            try {
                if (!espelho) throw std::runtime_error("base local indisponível");
                resultado = servir(*s, *espelho, rede, id);
            } catch (const std::exception& e) {
                resultado = false;
                TFuncoesApoio::GravarLogLocal("Sincronização local de " + NomeTabelaLocal(s->DefDBTabela) + ": " + e.what());
            }
            // Capturing locals by reference is sound here: principal returns once the action has
            // finished, or once it can no longer begin.
            principal([&] {
                if (resultado) TAvisoEspelho::Avisar(s->DefDBTabela);
                // An exception from a callback is shown and stops here, so that the two closing
                // calls below still run and the request does not stay open.
                try {
                    if (resultado && s->FuncaoSucessoBusca) s->FuncaoSucessoBusca();
                    else if (!resultado && s->FuncaoErroBusca) s->FuncaoErroBusca();
                } catch (const std::exception& e) {
                    TExibirMensagem::Exibir(TOrigemMensagem::Unidade("uDMBase"), std::string("Erro#") + e.what());
                }
                janela_.ThreadEmAndamentoStatus(id, false, 0, 0);
                janela_.ConcluirSincronizacao(s);
            });
            if (terminado_) break;
        }
    }

private:
    // False means the stop came before the action began, which then never runs; an exception
    // raised by the action comes out here, in the worker.
    bool principal(const std::function<void()>& f) { return ExecutarNaPrincipal(this, terminado_, f); }

    // Returns true when the last page is in and the table's moment is written; a false result or
    // an exception leads run() to the error callback.
    bool servir(TSincronizacao& s, TEspelhoLocal& espelho, QNetworkAccessManager& rede, std::int32_t id)
    {
        // The moment handed to the worker is the fallback; the stored moment of a registered table
        // replaces it unless that one is null.
        TDateTime m0 = dataHoraServidor_;
        for (const auto& t : tabelas_) {
            if (t.DefDBTabela != s.DefDBTabela) continue;
            auto v = espelho.AbrirVersaoTabela(NomeTabelaLocal(t.DefDBTabela));
            if (!v) throw std::runtime_error("Controle de sincronizacao local indisponivel.");
            if (!v->ultimaAtualizacaoNula) m0 = v->ultimaAtualizacao;
        }
        qv::MemTable pagina;
        std::vector<std::string> msgs;
        DefinirCampoMemTable(s.DefDBTabela, pagina, msgs);
        bool resultado = false;
        TDateTime a = 0;
        const std::string base = RecursoComChavesPadrao(s.resource, s.IncluirBaseCliente, sessao_);
        // Pages count from 1, and a page below 500 rows is the last: 1200 rows come as 500, 500
        // and 200. With exactly 1000 rows the second page is full, so a third request is needed to
        // find the end.
        for (int n = 1; !terminado_; ++n) {
            const std::string recurso = base + "&PaginacaoPaginaAtual=" + std::to_string(n) +
                                        "&PaginacaoNumeroRegistros=500&order=referencia";
            TRespostaHttp r = ExecutarRequisicao(rede, acesso_, "GET", recurso, {}, &terminado_);
            // A second attempt is made just for status 0, and only when the request allows it; an
            // HTTP error status is not repeated.
            if (r.Status == 0 && s.Refazer && !terminado_)
                r = ExecutarRequisicao(rede, acesso_, "GET", recurso, {}, &terminado_);
            const TPaginaEspelho lida = LerPaginaEspelho(r.Status, r.Conteudo, pagina);
            if (lida == TPaginaEspelho::Fim) {
                // The end may already come on page 1, when nothing changed; that is a success,
                // with `a` still 0.
                resultado = true;
                break;
            }
            // A page that fails after others were applied: the moment stays where it was, or the
            // rows of the missing pages would never be asked for again.
            if (lida == TPaginaEspelho::Falha) return false;
            resultado = true;
            const int total = pagina.recordCount();
            auto progresso = [this, id](int pos, int tot) {
                // Reports the first row, the last one and each hundredth, so 250 rows give 1, 100,
                // 200 and 250 instead of flooding the event queue.
                if (pos != 1 && pos != tot && pos % 100 != 0) return;
                QMetaObject::invokeMethod(this, [this, id, pos, tot] { janela_.ThreadEmAndamentoStatus(id, true, tot, pos); }, Qt::QueuedConnection);
            };
            TDateTime m = espelho.Sincronizar(pagina, s.DefDBTabela, m0, true, false, progresso);
            if (m == 0) {
                // A page not applied: later pages would carry the moment past its rows.
                return false;
            }
            // Pages are ordered by reference and not by moment, so the latest change can sit on
            // any page; the maximum over the pages is kept.
            if (m > a) a = m;
            if (total < 500) break;
        }
        // A stop between pages also ends here: the pages already applied stay, but the moment does
        // not advance and the next read asks for them again.
        if (!resultado || terminado_) return false;
        // With no usable moment from the rows, as when the first page was already the end, the
        // server's clock is stored instead.
        espelho.GravarVersaoTabela(NomeTabelaLocal(s.DefDBTabela), a > MomentoMinimo() ? a : relogioServidor(sessao_));
        return true;
    }

    TBaseLocal& base_;
    IJanelaSincronizacao& janela_;
    TAcessoServidor acesso_;
    std::vector<Tabela> tabelas_;
    TDateTime dataHoraServidor_;
    TSessaoLeitura sessao_;
    // Atomic because the destroying thread sets it while the worker and the actions it posted read
    // it.
    std::atomic<bool> terminado_{false};
};

} // namespace

TSessaoLeitura TSessaoLeitura::Atual()
{
    TSessaoLeitura s;
    if (TConfigG* c = GetConfig()) {
        s.RefCliente = c->RefCliente;
        s.VersaoDB = c->VersaoDB;
        s.ReferenciaLogin = c->ReferenciaLogin;
        s.DifDataHoraServidor = c->DifDataHoraServidor;
    }
    return s;
}

// With company 7, version 3 and login 2, "x" becomes
// "x&databasecliente=7&versaodb=3&referencialogin=2&" when the company is to be included. A
// resource already holding the company key gets the other two keys; one without it, and not asking
// for it, is returned unchanged.
std::string RecursoComChavesPadrao(const std::string& resource, bool IncluirBaseCliente, const TSessaoLeitura& s)
{
    const std::string fim = "&versaodb=" + std::to_string(s.VersaoDB) + "&referencialogin=" +
                            std::to_string(s.ReferenciaLogin) + "&";
    if (IncluirBaseCliente && !contem(resource, "databasecliente"))
        return resource + "&databasecliente=" + std::to_string(s.RefCliente) + fim;
    if (contem(resource, "databasecliente=")) return resource + fim;
    return resource;
}

bool AcrescentarChaveAlteracao(TDmBase& dm, TEspelhoLocal& espelho, std::int32_t DefDBTabela, std::string& resource,
                               TDateTime& DataHoraServidor)
{
    bool espelhada = false;
    for (const auto& entrada : dm.TabelasLocais()) {
        if (entrada->DefDBTabela != DefDBTabela) continue;
        espelhada = true;
        auto v = espelho.AbrirVersaoTabela(NomeTabelaLocal(DefDBTabela));
        if (!v) throw std::runtime_error("Controle de sincronizacao local indisponivel.");
        // No stored moment means no change key, so this entry does not narrow the read; the table
        // still counts as mirrored.
        if (v->ultimaAtualizacaoNula) continue;
        DataHoraServidor = v->ultimaAtualizacao;
        auto* e = dynamic_cast<TTabelaLocalEspelho*>(entrada.get());
        std::string variavel = e ? qv::trim(e->VariavelDataSincronizacao) : std::string();
        // An entry without a key name has handed over its moment above but leaves the resource as
        // it was.
        if (!variavel.empty())
            resource += "&" + variavel + "=" + TextoChaveAlteracao(v->ultimaAtualizacao) + "&";
    }
    return espelhada;
}

bool LerDoEspelho(TDmBase& dm, std::int32_t DmTabela, std::int32_t DefDBTabela, TProc FuncaoSucessoBusca,
                  TProc FuncaoErroBusca)
{
    try {
        // Reloads the entries matching either number before the lookup below, so that the dataset
        // shows what the mirror holds now.
        for (const auto& entrada : dm.TabelasLocais())
            if (entrada->DefDBTabela == DefDBTabela || entrada->DmTabela == DmTabela)
                if (auto* e = dynamic_cast<TTabelaLocalEspelho*>(entrada.get()); e && !e->IsDefinirTabela) e->Atualizar();
        qv::MemTable* t = dm.RTabela(DmTabela, DefDBTabela, false);
        if (!t) throw std::runtime_error("Tabela local não registrada: " + NomeTabelaLocal(DefDBTabela));
        if (!t->active()) t->open();
        if (FuncaoSucessoBusca) FuncaoSucessoBusca();
        return true;
    } catch (const std::exception& e) {
        TFuncoesApoio::GravarLogLocal("Leitura local de " + NomeTabelaLocal(DefDBTabela) + ": " + e.what());
        // Called outside the try block, so an exception raised by this callback reaches the
        // caller.
        if (FuncaoErroBusca) FuncaoErroBusca();
        return false;
    }
}

bool IniciarLeituraEspelho(TDmBase& dm, TBaseLocal& base, IJanelaSincronizacao& janela, const TAcessoServidor& acesso,
                           std::int32_t DmTabela, std::int32_t DefDBTabela, const std::string& resource,
                           TProc FuncaoSucessoBusca, TProc FuncaoErroBusca, bool Refazer, bool IncluirBaseCliente,
                           TDateTime DataHoraServidor)
{
    // A true result asks for a new worker; otherwise the request waits in the queue for the one
    // already running.
    if (janela.AddSincronizacao(DmTabela, DefDBTabela, resource, std::move(FuncaoSucessoBusca),
                                std::move(FuncaoErroBusca), Refazer, IncluirBaseCliente)) {
        janela.EmSincronizacao(true);
        std::vector<TLeituraEspelhoThread::Tabela> tabelas;
        for (const auto& entrada : dm.TabelasLocais()) {
            auto* e = dynamic_cast<TTabelaLocalEspelho*>(entrada.get());
            tabelas.push_back({entrada->DefDBTabela, e ? e->VariavelDataSincronizacao : std::string()});
        }
        auto t = std::make_unique<TLeituraEspelhoThread>(base, janela, acesso, std::move(tabelas), DataHoraServidor,
                                                         TSessaoLeitura::Atual());
        // The pointer is taken before the move empties `t`; the window owns the worker before it
        // starts.
        QThread* p = t.get();
        janela.GuardarTrabalhador(std::move(t));
        p->start();
    }
    return false;
}

bool AgendarSincronizacaoInicial(TDmBase& dm, TBaseLocal& base, TLocalSyncThread& trabalhador,
                                 const TAcessoServidor& acesso, std::int32_t ADmTabela, std::int32_t ADefDBTabela,
                                 TProc AposSincronizar, bool IncluirBaseCliente, std::string resource)
{
    if (ADefDBTabela <= 0) return false;
    const std::string nome = NomeTabelaLocal(ADefDBTabela);
    auto job = std::make_unique<TLocalSyncJob>();
    job->Nome = nome;
    try {
        job->Acesso = acesso;
        std::vector<std::string> msgs;
        // The fields defined here also shape the batch tables, which the worker builds from this
        // table's definitions.
        DefinirCampoMemTable(ADefDBTabela, job->Dados, msgs);
        TEspelhoLocal espelho(base.Conexao());
        bool emitenteVazio = false;
        if (ADefDBTabela == 10) {
            auto t = espelho.AbrirConsultaLocal(ADefDBTabela, {}, "");
            emitenteVazio = t->recordCount() == 0 ||
                            (qv::trim(t->field("CnpjCpf").asString()).empty() && qv::trim(t->field("RazaoSocial").asString()).empty());
        }
        auto v = espelho.AbrirVersaoTabela(nome);
        if (!v) throw std::runtime_error("Nao foi possivel ler a versao local");
        // For table 10 without a row, or with both texts blank in its current row, the stored
        // moment is ignored: 0 adds no change key and the whole table is asked for.
        const TDateTime dataInicial = emitenteVazio ? 0 : v->ultimaAtualizacao;
        if (dataInicial > MomentoMinimo()) {
            if (auto* e = TabelaEspelhada(dm, ADefDBTabela); e && !qv::trim(e->VariavelDataSincronizacao).empty())
                resource += "&" + qv::trim(e->VariavelDataSincronizacao) + "=" + TextoChaveAlteracao(dataInicial) + "&";
        }
        const TSessaoLeitura sessao = TSessaoLeitura::Atual();
        if (IncluirBaseCliente && !contem(resource, "databasecliente="))
            resource += "&databasecliente=" + std::to_string(sessao.RefCliente);
        resource += "&versaodb=" + std::to_string(sessao.VersaoDB) + "&referencialogin=" +
                    std::to_string(sessao.ReferenciaLogin) + "&";
        job->Recurso = resource;
        job->Metodo = "GET";

        // Shared because it must survive from one call of the closure to the next; it starts at
        // the initial moment and only grows.
        auto dataFinal = std::make_shared<TDateTime>(dataInicial);
        TDmBase* pdm = &dm;
        TBaseLocal* pbase = &base;
        // One mirror (and its prepared upsert) for every batch of the job.
        auto espelhoJob = std::make_shared<std::unique_ptr<TEspelhoLocal>>();
        // Called once per batch, in order, and then once with a null table and `fim` true. It
        // holds plain pointers to the module and the base, which must outlive the job.
        job->Aplicar = [pdm, pbase, ADmTabela, ADefDBTabela, dataInicial, dataFinal, AposSincronizar, nome,
                        espelhoJob](qv::MemTable* lote, bool fim) {
            // Created at the first call, hence on the thread that applies the batches, whose
            // connection it uses.
            if (!*espelhoJob) {
                *espelhoJob = std::make_unique<TEspelhoLocal>(pbase->Conexao());
                (*espelhoJob)->RelogioServidor = [] { return relogioServidor(TSessaoLeitura::Atual()); };
                // The table's moment is written after the last batch.
                (*espelhoJob)->PaginasSemEsperarDisco = true;
            }
            TEspelhoLocal& espelho = **espelhoJob;
            if (!fim) {
                // Strict: a batch that cannot be written raises. Rows without a change moment
                // (a table the server does not stamp) give no moment: the batch is written and
                // the table, never marked as synchronised, is read whole the next time.
                TDateTime dataLote = espelho.Sincronizar(*lote, ADefDBTabela, *dataFinal, true, true);
                if (dataLote > *dataFinal) *dataFinal = dataLote;
                return;
            }
            // Checked again after the load: raising here leaves the moment unwritten and puts the
            // job among the worker's errors.
            if (ADefDBTabela == 10) {
                auto t = espelho.AbrirConsultaLocal(ADefDBTabela, {}, "");
                if (t->recordCount() == 0 || (qv::trim(t->field("CnpjCpf").asString()).empty() &&
                                              qv::trim(t->field("RazaoSocial").asString()).empty())) {
                    // The exception skips the release further down, so the mirror is let go here.
                    espelhoJob->reset();
                    throw std::runtime_error("Emitente local ainda sem dados");
                }
            }
            // Written only if some batch advanced the moment; an answer without rows leaves the
            // stored one as it is.
            if (dataInicial < *dataFinal) espelho.GravarVersaoTabela(nome, *dataFinal);
            espelhoJob->reset();   // its statements go before anything else may close the base
            TAvisoEspelho::Avisar(ADefDBTabela);
            if (AposSincronizar) {
                // The dataset is reloaded before the callback, which can then read the new rows.
                if (auto* e = TabelaEspelhada(*pdm, ADefDBTabela); e && !e->IsDefinirTabela) e->Atualizar();
                pdm->RTabela(ADmTabela, ADefDBTabela, false);
                AposSincronizar();
            }
        };
        trabalhador.Adicionar(std::move(job));
        return true;
    } catch (...) {
        // The error is recorded for the worker's report and then raised again, so the caller
        // learns of it too.
        trabalhador.AdicionarErro(nome + ": falha na preparacao");
        throw;
    }
}
