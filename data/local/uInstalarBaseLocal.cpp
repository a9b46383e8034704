#include "uInstalarBaseLocal.h"

#include <memory>
#include <set>
#include <stdexcept>

#include "uBaseLocal.h"
#include "uBaseLocalHook.h"
#include "uDMPrincipal.h"
#include "uEspelhoLocal.h"
#include "uExclusaoPendente.h"
#include "uExibirMensagem.h"
#include "uFilaSincronizacao.h"
#include "uFuncoesApoio.h"
#include "uLeituraEspelho.h"
#include "uRespostaServidor.h"
#include "uRestCliente.h"
#include "uTabelaLocalEspelho.h"

namespace {

bool contem(const std::string& t, const char* s) { return t.find(s) != std::string::npos; }

TBaseLocal& base()
{
    TBaseLocal* b = GetBaseLocal();
    if (!b || !b->Aberta()) throw std::runtime_error("Base de dados local não aberta");
    return *b;
}

TAcessoServidor acessoDe(const std::string& servico) { return AcessoServidorLocal(servico); }

} // namespace

TAcessoServidor AcessoServidorLocal(const std::string& servico)
{
    if (!DmPrincipal) throw std::logic_error("O módulo principal de dados não foi criado");
    qv::rest::TRestCliente rc;
    DmPrincipal->ConfigRClient(servico, rc);
    TAcessoServidor a;
    a.BaseUrl = rc.BaseURL;
    a.Usuario = rc.Usuario;
    a.Senha = rc.Senha;
    if (qv::rest::TRestCliente* compartilhado = DmPrincipal->RClient(servico)) {
        a.TempoConexaoMs = compartilhado->TempoConexao;
        a.TempoLeituraMs = compartilhado->TempoLeitura;
    }
    return a;
}

namespace {

class TBaseLocalDados final : public IBaseLocalDados {
public:
    void CriarBancoDadosLocal(const std::filesystem::path& pasta, std::int32_t refCliente) override
    {
        TBaseLocal* atual = GetBaseLocal();
        if (atual && atual->Aberta() && atual->RefCliente() == refCliente && atual->Arquivo().parent_path() == pasta)
            return;
        auto nova = std::make_unique<TBaseLocal>(pasta, refCliente);
        try {
            nova->CriarBancoDadosLocal();
        } catch (const std::exception& e) {
            const std::string texto = TextoBaseIndisponivel(e, nova->Arquivo());
            if (texto.empty()) throw;
            // The program goes on with the server alone; the file is left as it was.
            TFuncoesApoio::GravarLogLocal("Base local indisponível (" + nova->Arquivo().string() + "): " + e.what());
            if (propria_ && GetBaseLocal() == propria_.get()) DefinirBaseLocal(nullptr);
            propria_.reset();
            const std::string chave = nova->Arquivo().string() + "|" + texto.substr(0, 40);
            if (avisadas_.insert(chave).second) TExibirMensagem::Exibir(nullptr, "Alerta#<S1>", {texto});
            indisponivel_ = true;
            return;
        }
        indisponivel_ = false;
        DefinirBaseLocal(nova.get());
        propria_ = std::move(nova);   // the previous company's base, when it was ours, closes here
        if (const auto& refeita = propria_->Refeita())
            TExibirMensagem::Exibir(nullptr, "Alerta#<S1>", {TextoBaseRefeita(*refeita)});
    }

    bool Aberta() const override
    {
        TBaseLocal* b = GetBaseLocal();
        return b && b->Aberta();
    }

    bool Indisponivel() const override { return indisponivel_ && !Aberta(); }

    std::optional<std::string> AvisoDiscoCheio(const std::exception& e, const std::string& naoGravado,
                                               const std::filesystem::path& pasta) override
    {
        return ::AvisoDiscoCheio(e, naoGravado, pasta);
    }

    void Fechar()
    {
        indisponivel_ = false;
        EsquecerAvisoDiscoCheio();
        avisadas_.clear();
        if (propria_ && GetBaseLocal() == propria_.get()) DefinirBaseLocal(nullptr);
        propria_.reset();
    }

    bool CriarTabelaLocal(TDmBase& dm, std::int32_t DefDBTabela, std::int32_t DmTabela, const std::string& IndexadoPor,
                          const std::string& VariavelDataSincronizacao, bool IsQuery) override
    {
        return ::CriarTabelaLocal(dm, base(), DefDBTabela, DmTabela, IndexadoPor, VariavelDataSincronizacao, IsQuery);
    }

    bool TabelaLocalExiste(std::int32_t DefDBTabela) override
    {
        return TEspelhoLocal(base().Conexao()).TabelaLocalExiste(DefDBTabela);
    }

    std::unique_ptr<qv::MemTable> AbrirConsultaLocal(std::int32_t DefDBTabela,
                                                     const std::vector<std::pair<std::string, qv::Value>>& igualdades,
                                                     const std::string& ordem, bool semLinhas) override
    {
        return TEspelhoLocal(base().Conexao()).AbrirConsultaLocal(DefDBTabela, igualdades, ordem, semLinhas);
    }

    std::unique_ptr<qv::MemTable> AbrirConsultaLocalEm(std::int32_t DefDBTabela, const std::string& coluna,
                                                       const std::vector<qv::Value>& valores,
                                                       const std::vector<std::pair<std::string, qv::Value>>& igualdades) override
    {
        auto t = std::make_unique<qv::MemTable>();
        TEspelhoLocal(base().Conexao()).CarregarTabelaEm(DefDBTabela, *t, coluna, valores, igualdades);
        return t;
    }

    int AtualizarColunaLocal(std::int32_t DefDBTabela, const std::string& coluna, const qv::Value& valor,
                             const std::vector<std::pair<std::string, qv::Value>>& igualdades) override
    {
        return TEspelhoLocal(base().Conexao()).AtualizarColuna(DefDBTabela, coluna, valor, igualdades);
    }

    void PercorrerColunasLocal(std::int32_t DefDBTabela, const std::vector<std::string>& colunas,
                               const std::function<bool(const std::vector<std::string>&)>& visitar) override
    {
        TEspelhoLocal(base().Conexao()).PercorrerColunas(DefDBTabela, colunas, visitar);
    }

    TDateTime Sincronizar(const qv::MemTable& pagina, std::int32_t DefDBTabela, TDateTime M, bool RetornarMomento,
                          bool estrita) override
    {
        return TEspelhoLocal(base().Conexao()).Sincronizar(pagina, DefDBTabela, M, RetornarMomento, estrita);
    }

    std::optional<TDateTime> AbrirVersaoTabela(const std::string& NomeTabela) override
    {
        TBaseLocal* b = GetBaseLocal();
        if (!b || !b->Aberta()) return std::nullopt;
        auto v = TEspelhoLocal(b->Conexao()).AbrirVersaoTabela(NomeTabela);
        if (!v) return std::nullopt;
        return v->ultimaAtualizacaoNula ? 0 : v->ultimaAtualizacao;
    }

    void GravarVersaoTabela(const std::string& NomeTabela, TDateTime momento) override
    {
        TEspelhoLocal(base().Conexao()).GravarVersaoTabela(NomeTabela, momento);
    }

    TDateTime MomentoCacheLocal(std::int32_t DefDBTabela) override
    {
        return TEspelhoLocal(base().Conexao()).MomentoCacheLocal(DefDBTabela);
    }

    bool CacheLocalSincronizado(std::int32_t DefDBTabela) override
    {
        return TEspelhoLocal(base().Conexao()).CacheLocalSincronizado(DefDBTabela);
    }

    void AplicarPaginaCacheLocal(const qv::MemTable* Dados, std::int32_t DefDBTabela) override
    {
        TEspelhoLocal(base().Conexao()).AplicarPaginaCacheLocal(Dados, DefDBTabela);
    }

    void ConfirmarCacheLocal(std::int32_t DefDBTabela, TDateTime Momento) override
    {
        TEspelhoLocal(base().Conexao()).ConfirmarCacheLocal(DefDBTabela, Momento);
    }

    bool AcrescentarChaveAlteracao(TDmBase& dm, std::int32_t DefDBTabela, std::string& resource,
                                   TDateTime& DataHoraServidor) override
    {
        TEspelhoLocal espelho(base().Conexao());
        return ::AcrescentarChaveAlteracao(dm, espelho, DefDBTabela, resource, DataHoraServidor);
    }

    bool LerDoEspelho(TDmBase& dm, std::int32_t DmTabela, std::int32_t DefDBTabela, TProc FuncaoSucessoBusca,
                      TProc FuncaoErroBusca) override
    {
        return ::LerDoEspelho(dm, DmTabela, DefDBTabela, std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca));
    }

    bool IniciarLeituraEspelho(TDmBase& dm, std::int32_t DmTabela, std::int32_t DefDBTabela, const std::string& resource,
                               TProc FuncaoSucessoBusca, TProc FuncaoErroBusca, bool Refazer, bool IncluirBaseCliente,
                               TDateTime DataHoraServidor) override
    {
        IJanelaSincronizacao* janela = GetJanelaSincronizacao();
        if (!janela) return false;
        ::IniciarLeituraEspelho(dm, base(), *janela, acessoDe(dm.GetServico()), DmTabela, DefDBTabela, resource,
                                std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca), Refazer, IncluirBaseCliente,
                                DataHoraServidor);
        return true;
    }

    bool AgendarSincronizacaoInicial(TDmBase& dm, TLocalSyncThread& trabalhador, std::int32_t ADmTabela,
                                     std::int32_t ADefDBTabela, TProc AposSincronizar, bool IncluirBaseCliente,
                                     const std::string& resource) override
    {
        return ::AgendarSincronizacaoInicial(dm, base(), trabalhador, acessoDe(dm.GetServico()), ADmTabela,
                                             ADefDBTabela, std::move(AposSincronizar), IncluirBaseCliente, resource);
    }

    void EnfileirarExclusao(const TExclusaoLocal& x) override
    {
        TExclusoesPendentes(base().Conexao()).Enfileirar({0, x.Servico, x.Recurso, x.Tabela, x.Registro, x.DefDBTabela});
    }

    int ReenviarExclusoes() override
    {
        // The sends wait in nested event loops: a timer tick meanwhile must not start another pass.
        if (reenviando_ || !DmPrincipal) return 0;
        reenviando_ = true;
        struct Fim {
            bool& f;
            ~Fim() { f = false; }
        } fim{reenviando_};
        try {
            return TExclusoesPendentes(base().Conexao()).Reenviar(&reenviar);
        } catch (const std::exception& e) {
            // the deletes stay queued; the next tick of the timer sends them again
            TFuncoesApoio::GravarLogLocal(std::string("Reenvio de exclusões pendentes: ") + e.what());
            return 0;
        }
    }

private:
    // True when the delete leaves the queue: the server took it, or refused it for good (the
    // user is told). False while the server cannot take it yet (unreachable, failing, or the
    // record locked by another user): the queue waits for the next pass.
    static bool reenviar(const TExclusaoPendente& x)
    {
        qv::rest::TRestRequisicao req;
        req.Metodo = qv::rest::TMetodo::Delete;
        req.Recurso = x.Recurso;
        qv::rest::TRestResposta r = DmPrincipal->RClient(x.Servico)->Executar(req);
        if (r.Falhou || r.Status >= 500) return false;
        const std::string T = r.TemJson() ? r.TextoJson() : r.Corpo;
        const bool recusada = !r.Sucesso2xx() || qv::resposta::RespostaRecusada(T);
        if (!recusada) return true;
        if (contem(T, "sendo alterado")) return false;
        TFuncoesApoio::GravarLogLocal("Exclusão pendente recusada pelo servidor: " + x.Recurso + ": " + T);
        TExibirMensagem::Exibir(TOrigemMensagem::Unidade("uDMBase"),
                                "Alerta#Exclusão feita sem conexão recusada pelo servidor: <S1>", {x.Recurso + ". " + T});
        return true;
    }

    std::unique_ptr<TBaseLocal> propria_;
    bool reenviando_ = false;
    bool indisponivel_ = false;
    std::set<std::string> avisadas_;   // the notices of a base that cannot be written, once a run
};

TBaseLocalDados& instancia()
{
    static TBaseLocalDados i;
    return i;
}

} // namespace

void InstalarBaseLocal() { DefinirBaseLocalDados(&instancia()); }

void DesinstalarBaseLocal()
{
    if (GetBaseLocalDados() == &instancia()) DefinirBaseLocalDados(nullptr);
    instancia().Fechar();
}
