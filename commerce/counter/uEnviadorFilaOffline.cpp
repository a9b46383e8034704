#include "uEnviadorFilaOffline.h"
#include "json_limits.h"

#include <QNetworkAccessManager>
#include <QThread>

#include <chrono>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "named_mutex.h"
#include "text.h"
#include "uBaseLocal.h"
#include "uClienteOffline.h"
#include "uBaseLocalHook.h"
#include "uConfigG.h"
#include "uEspelhoLocal.h"
#include "uExibirMensagem.h"
#include "uFuncoesApoio.h"
#include "uInstalarBaseLocal.h"
#include "uLocalRegistroStore.h"
#include "uOfflineLocalQueue.h"
#include "uVendaOffline.h"

namespace {

// The local copy of a sale the server took: its rows marked deleted, so that the lists (which
// leave deleted rows out) show the server's copy once the mirror brings it.
void marcarCopiaLocal(qv::SqliteDatabase& db, std::int64_t refLocal)
{
    auto marcar = [&](std::int32_t tabela, const std::string& condicao) {
        const std::string nome = NomeTabelaLocal(tabela);
        if (!TemColunaLocal(db, nome, "status")) return;
        auto st = db.prepare("UPDATE " + qv::quoteIdentifier(nome) + " SET status = 'Excluido' WHERE " + condicao);
        st.bind(1, refLocal);
        st.execute();
    };
    const std::string parcelas =
        "SELECT referencia FROM " + qv::quoteIdentifier(NomeTabelaLocal(TLocalRegistroStore::kRegistro)) + " WHERE parcela_ref = ?";
    marcar(TLocalRegistroStore::kCpr, "registro_ref IN (" + parcelas + ")");
    marcar(TLocalRegistroStore::kEntradaSaida, "registro_ref IN (" + parcelas + ")");
    marcar(TLocalRegistroStore::kRegistro, "parcela_ref = ?");
    for (std::int32_t t : {TLocalRegistroStore::kRegistroItem, TLocalRegistroStore::kNotaFiscal,
                           TLocalRegistroStore::kCupomDesconto, TLocalRegistroStore::kCentroCusto})
        marcar(t, "registro_ref = ?");
}

// Whether an answer means the server could not take the request now (retry later). A 401 refuses
// the session's credentials (a token ended, the password changed), not the sale: it waits for
// the next login.
bool falhaPassageira(const TRespostaHttp& r)
{
    return r.Status == 0 || r.Status >= 500 || r.Status == 401 || r.Status == 409 || r.Status == 423 || r.Status == 408 ||
           r.Status == 429;
}

} // namespace

std::string TextoVendaPostaDeLado(const TVendaPostaDeLado& v)
{
    std::string qual = v.ReferenciaLocal > 0 ? "A venda feita sem o servidor de número local " + std::to_string(v.ReferenciaLocal)
                                             : "Uma venda feita sem o servidor";
    return qual + " (item " + std::to_string(v.IdLocal) +
           " da fila de envio) não pôde ser lida na base local deste caixa, que está danificada, e foi posta de lado: "
           "as outras vendas continuam sendo enviadas ao servidor. Feche o sistema e abra-o de novo: a base local "
           "será verificada e refeita, e o arquivo danificado guardado para que o suporte recupere essa venda. "
           "Não a lance de novo antes de falar com o suporte.";
}

namespace {

// Raised when a row read does not match what its index said (a page of it read back damaged).
class ELinhaDanificada : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

bool danificada(const std::exception& e)
{
    return ErroDeBaseDanificada(e) || dynamic_cast<const ELinhaDanificada*>(&e) != nullptr;
}

// Whether a newer row of the queue carries the same local number: then the local rows under that
// number are that newer sale's (a base rescued before the numbering kept the rescued numbers).
// Keyed on the indexed number: the cost per sale sent does not grow with the queue behind it.
bool copiaLocalDeOutraVenda(qv::SqliteDatabase& db, std::int64_t idLocal, std::int64_t refLocal)
{
    auto st = db.prepare("SELECT 1 FROM OfflineSyncQueue WHERE referenciavenda = ? AND idlocal > ? AND tabela = ? LIMIT 1");
    st.bindAll(refLocal, idLocal, kTabelaRegistroOffline);
    return st.step();
}

// The state text as the row holds it (the queue's reader takes any other text for "Pendente").
std::string statusGravado(qv::SqliteDatabase& db, std::int64_t idLocal)
{
    auto st = db.prepare("SELECT status FROM OfflineSyncQueue WHERE idlocal = ?");
    st.bind(1, idLocal);
    return st.step() ? st.columnText(0) : std::string();
}

// The sale's local number read on its own (the column lies before the payload, on the row's
// first page); 0 when even that cannot be read.
std::int64_t referenciaLocalDe(qv::SqliteDatabase& db, std::int64_t idLocal)
{
    try {
        auto st = db.prepare("SELECT referencialocal FROM OfflineSyncQueue WHERE idlocal = ?");
        st.bind(1, idLocal);
        return st.step() ? st.columnInt64(0) : 0;
    } catch (const std::exception& e) {
        TFuncoesApoio::GravarLogLocal("Fila offline: número local do item " + std::to_string(idLocal) +
                                      " ilegível: " + e.what());
        return 0;
    }
}

} // namespace

TResultadoEnvio EnviarFilaOffline(qv::SqliteDatabase& conexao, QNetworkAccessManager& rede, const TAcessoServidor& acesso,
                                  std::int32_t refCliente, IEnvioAntesDasVendas* antes, const std::atomic<bool>* parar,
                                  std::set<std::int64_t>* deLado)
{
    auto parado = [parar] { return parar && parar->load(); };
    TResultadoEnvio resultado;
    qv::NamedMutex mutex("EnviadorFilaOffline_" + std::to_string(refCliente));
    qv::NamedMutexLock trava(mutex, std::chrono::milliseconds(0));
    if (!trava) {
        resultado.Ocupado = true;
        return resultado;
    }
    std::set<std::int64_t> deLadoDaRodada;
    std::set<std::int64_t>& postas = deLado ? *deLado : deLadoDaRodada;
    bool verificada = false;
    // A sale met on a damaged page: set aside, the round goes on; the base is checked whole once.
    auto porDeLado = [&](std::int64_t id, const std::exception& e) {
        if (conexao.inTransaction()) conexao.execute("ROLLBACK");
        postas.insert(id);
        resultado.PostasDeLado.push_back({id, referenciaLocalDe(conexao, id), e.what()});
        TFuncoesApoio::GravarLogLocal("Fila offline: item " + std::to_string(id) + " posto de lado, base danificada: " +
                                      e.what());
        if (verificada) return;
        verificada = true;
        std::string dano;
        try {
            dano = VerificarBaseInteira(conexao);
        } catch (const std::exception& v) {
            dano = v.what();
        }
        MarcarBaseParaVerificacao(conexao.file(),
                                  dano.empty() ? std::string(e.what()) : std::string(e.what()) + "; " + dano);
    };
    try {
        PrepararEstruturaLocalVenda(conexao);
        TOfflineLocalQueue fila(conexao);
        try {
            fila.RetomarEnviando();
        } catch (const std::exception& e) {
            if (!danificada(e)) throw;
            // A row left "Enviando" on a damaged page: it waits for the base to be made anew.
            TFuncoesApoio::GravarLogLocal(std::string("Fila offline: itens em envio não retomados, base danificada: ") + e.what());
            MarcarBaseParaVerificacao(conexao.file(), e.what());
        }
        if (antes && !antes->EnviarAntes(conexao, rede, acesso, refCliente, resultado, resultado.Erro, parar)) {
            resultado.Interrompido = true;
            return resultado;
        }
        TOfflineQueueItem item;
        std::int64_t id = 0;
        while (!parado() && (id = fila.ProximoPendenteId(kTabelaRegistroOffline, &postas)) > 0) {
          try {
            // The row itself must say what its index said ("Pendente", the sale's tag): a page of
            // it read back as zeros reads as a row of no state.
            if (!fila.Ler(id, item) || statusGravado(conexao, id) != OfflineStatusToStr(TOfflineStatus::osPendente) ||
                item.Tabela != kTabelaRegistroOffline)
                throw ELinhaDanificada("o item " + std::to_string(id) + " da fila não confere com o índice da fila");
            fila.MarcarEnviando(item.IdLocal);
            TOfflineRegistroPackage pacote;
            try {
                pacote = TOfflineRegistroPackage::DeJson(item.PayloadJson);
                if (antes) antes->PrepararVenda(conexao, pacote.RegistroCompletoJson);
            } catch (const EEnvioAdiado& e) {
                resultado.Erro = e.what();
                fila.DevolverPendente(item.IdLocal, resultado.Erro);
                resultado.Interrompido = true;
                break;
            } catch (const qv::SqliteError&) {
                throw;
            } catch (const std::exception& e) {
                fila.MarcarErro(item.IdLocal, e.what());
                ++resultado.Recusados;
                continue;
            }
            const TRespostaHttp r =
                ExecutarRequisicao(rede, acesso, "PUT", "ImportarRegistroOffline", pacote.ParaJson(), parar);
            if (falhaPassageira(r)) {
                resultado.Erro = r.Status == 0 ? (r.Erro.empty() ? "Servidor sem resposta" : r.Erro) : TextoRespostaEnvio(r);
                fila.DevolverPendente(item.IdLocal, resultado.Erro);
                resultado.Interrompido = true;
                break;
            }
            std::string motivo;
            const std::int32_t chave = ChaveRespostaEnvio(r, motivo);
            if (chave <= 0) {
                // Never stored as the sale's server key: the row waits in "Erro" with the reason.
                fila.MarcarErro(item.IdLocal, motivo);
                ++resultado.Recusados;
                continue;
            }
            const std::int64_t refLocal = std::atoll(pacote.IdLocal.c_str());
            conexao.transaction([&] {
                fila.MarcarSincronizado(item.IdLocal, chave);
                if (refLocal > 0 && !copiaLocalDeOutraVenda(conexao, item.IdLocal, refLocal))
                    marcarCopiaLocal(conexao, refLocal);
            });
            ++resultado.Enviados;
          } catch (const std::exception& e) {
            if (!danificada(e)) throw;
            porDeLado(id, e);
          }
        }
    } catch (const std::exception& e) {
        // A busy base or any database failure: the round ends; whatever was not committed is
        // found again by the next one.
        resultado.Erro = e.what();
        resultado.Interrompido = true;
    }
    if (parado() && !resultado.Interrompido) {
        resultado.Interrompido = true;
        resultado.Erro = kTextoRequisicaoInterrompida;
    }
    return resultado;
}

// ---------------------------------------------------------------------------------------------

TEnviadorFilaOffline::TEnviadorFilaOffline(TAbrirConexao abrirConexao, TAcesso acesso, std::int32_t refCliente,
                                           QObject* parent)
    : QObject(parent), abrir_(std::move(abrirConexao)), acesso_(std::move(acesso)), refCliente_(refCliente)
{
}

TEnviadorFilaOffline::~TEnviadorFilaOffline()
{
    parar_->store(true);
    if (thread_) {
        thread_->wait();
        delete thread_;
    }
}

void TEnviadorFilaOffline::Iniciar()
{
    if (thread_) {
        repetir_ = true;
        return;
    }
    const TConfigG* sessao = GetConfig();
    const std::int32_t ref = refCliente_ > 0 ? refCliente_ : (sessao ? sessao->RefCliente : 0);
    if (ref <= 0) return;
    TAcessoServidor acesso;
    try {
        acesso = acesso_();
    } catch (const std::exception& e) {
        TFuncoesApoio::GravarLogLocal(std::string("Envio da fila offline: ") + e.what());
        return;
    }
    auto resultado = std::make_shared<TResultadoEnvio>();
    emCurso_ = resultado;
    TAbrirConexao abrir = abrir_;
    IEnvioAntesDasVendas* antes = Antes;
    std::shared_ptr<std::atomic<bool>> parar = parar_;
    std::shared_ptr<std::set<std::int64_t>> deLado = deLado_;
    thread_ = QThread::create([abrir, acesso, ref, antes, resultado, parar, deLado] {
        try {
            std::unique_ptr<qv::SqliteDatabase> db = abrir();
            QNetworkAccessManager rede;
            *resultado = EnviarFilaOffline(*db, rede, acesso, ref, antes, parar.get(), deLado.get());
        } catch (const std::exception& e) {
            resultado->Erro = e.what();
            resultado->Interrompido = true;
        }
    });
    connect(thread_, &QThread::finished, this, [this] { concluir(); });
    thread_->start();
}

void TEnviadorFilaOffline::concluir()
{
    if (thread_) {
        thread_->wait();
        delete thread_;
        thread_ = nullptr;
    }
    ultimo_ = emCurso_ ? *emCurso_ : TResultadoEnvio{};
    emCurso_.reset();
    ++rodadas_;
    if (!ultimo_.Erro.empty()) TFuncoesApoio::GravarLogLocal("Envio da fila offline interrompido: " + ultimo_.Erro);
    // Once per sale and run: a sale set aside is passed over by the later rounds.
    for (const TVendaPostaDeLado& v : ultimo_.PostasDeLado)
        TExibirMensagem::Exibir(nullptr, "Alerta#<S1>", {TextoVendaPostaDeLado(v)});
    if (AoConcluir) AoConcluir(ultimo_);
    if (repetir_) {
        repetir_ = false;
        Iniciar();
    }
}

// ---------------------------------------------------------------------------------------------

namespace {
TEnviadorFilaOffline* enviadorPrograma = nullptr;
}

void InstalarEnviadorFilaOffline()
{
    if (enviadorPrograma) return;
    enviadorPrograma = new TEnviadorFilaOffline(
        [] {
            TBaseLocal* base = GetBaseLocal();
            if (!base || !base->Aberta()) throw std::runtime_error("Base de dados local não aberta");
            return base->NovaConexao();
        },
        [] { return AcessoServidorLocal("Adm"); }, 0);
    static TEnvioClientesOffline clientes{std::filesystem::path()};
    enviadorPrograma->Antes = &clientes;
    DefinirEnvioFilaOffline([] {
        TBaseLocal* base = GetBaseLocal();
        if (enviadorPrograma && base && base->Aberta()) enviadorPrograma->Iniciar();
    });
    DefinirContagemFilaOffline([]() -> std::optional<std::int64_t> {
        TBaseLocal* base = GetBaseLocal();
        if (!base || !base->Aberta()) return std::nullopt;
        try {
            auto conexao = base->NovaConexao();
            return TOfflineLocalQueue(*conexao).QuantidadeNaoSincronizada();
        } catch (const std::exception& e) {
            // no count shown: the dot alone still says the server does not answer
            TFuncoesApoioSistema::GravarLogLocal(std::string("Fila offline: contagem não lida: ") + e.what());
            return std::nullopt;
        }
    });
    IniciarEnvioFilaOffline();
}

void DesinstalarEnviadorFilaOffline()
{
    DefinirEnvioFilaOffline({});
    DefinirContagemFilaOffline({});
    delete enviadorPrograma;
    enviadorPrograma = nullptr;
}
