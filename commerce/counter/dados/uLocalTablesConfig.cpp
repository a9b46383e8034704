#include "uLocalTablesConfig.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <map>
#include <stdexcept>

#include "text.h"
#include "uBaseLocalHook.h"
#include "uCensoImplementacoes.h"
#include "uConfigG.h"
#include "uDmBanco.h"
#include "uDmCadastrosSimples.h"
#include "uDmCfop.h"
#include "uDmCodigosFiscais.h"
#include "uDmConfiguracao.h"
#include "uDmDepartamento.h"
#include "uDmEmpresa.h"
#include "uDmEmpresaEndereco.h"
#include "uDmEstoque.h"
#include "uDmFrete.h"
#include "uDmGerarRelatorio.h"
#include "uDmMinhaEmpresa.h"
#include "uDmPermissaoUsuario.h"
#include "uDmPlanoContas.h"
#include "uDmProduto.h"
#include "uDmProdutoPromocao.h"
#include "uDmRegistroCompleto.h"
#include "uDmTabelaProduto.h"
#include "uDmTabelaProduto_Item.h"
#include "uDmTipoDocumento.h"
#include "uDmToken.h"
#include "uDmTransportadora.h"
#include "uDmTributacao.h"
#include "uDmTributacaoIBS.h"
#include "uDmUsuario.h"
#include "uFuncoesApoio.h"
#include "uLocalSyncThread.h"
#include "uLoginOfflineLocal.h"

namespace {

const char* const kFiltro = "NaoApresentaMensagemErro=S";

struct Estado {
    std::unique_ptr<TLocalSyncThread> thread;
    bool ativa = false;
    bool concluida = false;
    bool estruturaLogin = false;
    TProc concluirPendente;
    std::function<void(const std::string&)> progresso;
    std::function<bool()> janelaAtiva;
    int passo = 0;
};

Estado& estado()
{
    static Estado e;
    return e;
}

const TConfigG& sessao()
{
    static const TConfigG vazia;
    const TConfigG* c = GetConfig();
    return c ? *c : vazia;
}

void informarPasso(const std::string& nome)
{
    const int n = ++estado().passo;
    TLocalTablesConfig::InformarEtapa("Sincronizando (" + std::to_string(n) + "/" +
                                      std::to_string(TLocalTablesConfig::kTotalPassos) + "): " + nome);
}

void concluirCarga(TLocalSyncThread* th)
{
    Estado& e = estado();
    if (!th || th != e.thread.get()) return;   // a thread already stopped
    e.ativa = false;
    if (th->Terminated()) e.concluida = false;
    if (!th->Erros().empty()) {
        e.concluida = false;
        std::string texto;
        for (const std::string& l : th->Erros()) texto += (texto.empty() ? "" : "\r\n") + l;
        TFuncoesApoio::GravarLogLocal("Sincronizacao inicial local: " + texto);
        return;
    }
    if (!th->Terminated() && e.concluirPendente) {
        TProc f = std::move(e.concluirPendente);
        e.concluirPendente = nullptr;
        f();
    }
}

} // namespace

void AtualizarTokenLocal(TDmToken& dm, const std::string& filtro, const std::string& usuario, const std::string& senha)
{
    if (!dm.Buscar(filtro, usuario, {}, {}, senha)) return;
    qv::MemTable& t = dm.Tabela();
    if (!t.active() || t.isEmpty() || t.state() == qv::MemTable::State::Insert) return;
    // The server keys a token row by its company, so the rows of two users of one company
    // would take one mirror row: the mirror keeps one row per user and company instead, each
    // keeping its key from one load to the next.
    auto chave = [](const std::string& u, std::int64_t ref) { return qv::toUpperPt(qv::trim(u)) + "|" + std::to_string(ref); };
    std::map<std::string, std::int64_t> existentes;
    std::int64_t maior = 0;
    dm.PercorrerColunasLocal(TDmToken::kTabelaToken, {"referencia", "Usuario", "RefCliente"},
                             [&](const std::vector<std::string>& v) {
                                 std::int64_t ref = 0, cliente = 0;
                                 try {
                                     ref = std::stoll(v[0]);
                                     cliente = std::stoll(v[2]);
                                 } catch (...) {
                                     return true;
                                 }
                                 existentes[chave(v[1], cliente)] = ref;
                                 if (ref > maior) maior = ref;
                                 return true;
                             });
    for (t.first(); !t.eof(); t.next()) {
        const std::string k = chave(t.field("usuario").asString(), t.field("refCliente").asInteger());
        auto it = existentes.find(k);
        const std::int64_t ref = it != existentes.end() ? it->second : (existentes[k] = ++maior);
        t.edit();
        t.field("referencia").setAsInteger(ref);
        t.post();
    }
    dm.Sincronizar(t, 1, TDmToken::kTabelaToken, 0, false);
}

namespace {

// The modules of one first load, alive until its thread ends.
struct ModulosCarga {
    std::vector<std::unique_ptr<TDmBase>> todos;
    template <class T>
    T* criar()
    {
        auto m = std::make_unique<T>();
        T* p = m.get();
        todos.push_back(std::move(m));
        return p;
    }
};

} // namespace

const std::vector<std::string>& PassosPrimeiraCarga()
{
    static const std::vector<std::string> passos{
        "Token de acesso", "Produtos", "Complemento de produtos", "Tabelas de preco", "Itens das tabelas",
        "Tributacoes", "Itens de tributacao", "Tributacao IBS", "IBS por estado", "IBS por municipio",
        "Tipos de documento", "Tipos de cliente", "Municipios", "Tipos de frete", "Usuarios",
        "Relatorios do usuario", "Permissoes", "Vendedores", "Emitente", "Empresas",
        "Enderecos", "Configuracoes", "CFOP", "Serie e modelo", "NCM",
        "CEST", "Departamentos", "Bancos", "Plano de contas", "Centros de custo",
        "Transportadoras", "Relatorios", "Promocoes", "Estoque"};
    return passos;
}

void TLocalTablesConfig::IniciarSincronizacaoLeitura(TProc AConcluir)
{
    Estado& e = estado();
    if (e.ativa) {
        // Every caller waiting for the running load is answered, in the order of the calls.
        if (AConcluir && e.concluirPendente)
            e.concluirPendente = [antes = std::move(e.concluirPendente), depois = std::move(AConcluir)] {
                antes();
                depois();
            };
        else if (AConcluir)
            e.concluirPendente = std::move(AConcluir);
        return;
    }
    if (e.concluida) {
        TProc f = AConcluir ? std::move(AConcluir) : std::move(e.concluirPendente);
        e.concluirPendente = nullptr;
        if (f) f();
        return;
    }
    // No base to load into (one this computer cannot write, the user told once): the screens
    // read from the server, and the load has nothing to do.
    if (IBaseLocalDados* b = GetBaseLocalDados(); b && b->Indisponivel()) {
        TFuncoesApoio::GravarLogLocal("Carga inicial da base local não feita: base local indisponível");
        e.concluida = true;
        TProc f = AConcluir ? std::move(AConcluir) : std::move(e.concluirPendente);
        e.concluirPendente = nullptr;
        if (f) f();
        return;
    }
    // A new load: the old thread and its pending completion go, the completion handed to this
    // very call is kept for the new one.
    PararSincronizacaoLeitura();
    e.concluirPendente = std::move(AConcluir);
    const TConfigG& s = sessao();
    const std::int32_t empresa = s.RefCliente, usuario = s.RefUsuario, login = s.ReferenciaLogin;
    if (empresa <= 0) return;
    auto valido = [empresa, usuario, login] {
        const Estado& est = estado();
        if (est.janelaAtiva && !est.janelaAtiva()) return false;
        const TConfigG& c = sessao();
        return c.RefCliente == empresa && c.RefUsuario == usuario && c.ReferenciaLogin == login;
    };
    auto propria = std::make_shared<TLocalSyncThread*>(nullptr);
    auto th = std::make_unique<TLocalSyncThread>([](TLocalSyncThread& t) { ExecutarPrimeiraCarga(t); }, valido,
                                                 [propria] { concluirCarga(*propria); });
    TLocalSyncThread* p = th.get();
    *propria = p;
    e.thread = std::move(th);
    e.ativa = true;
    p->start();
}

void TLocalTablesConfig::PararSincronizacaoLeitura()
{
    Estado& e = estado();
    std::unique_ptr<TLocalSyncThread> th = std::move(e.thread);
    if (th) {
        th->Terminar();
        th->wait();
        th.reset();
    }
    e.ativa = false;
    e.concluirPendente = nullptr;
}

void TLocalTablesConfig::ReiniciarSincronizacao()
{
    PararSincronizacaoLeitura();
    Estado& e = estado();
    e.concluirPendente = nullptr;
    e.estruturaLogin = false;
    e.concluida = false;
}

void TLocalTablesConfig::ExecutarPrimeiraCarga(TLocalSyncThread& AThread)
{
    Estado& e = estado();
    if (e.concluida) return;
    e.passo = 0;
    InformarEtapa("Verificando disponibilidade do servidor...");
    InformarEtapa("Preparando estruturas locais...");
    auto mods = std::make_shared<ModulosCarga>();
    try {
        auto* token = mods->criar<TDmToken>();
        auto* produto = mods->criar<TDmProduto>();
        auto* tabelaProduto = mods->criar<TDmTabelaProduto>();
        auto* tabelaItem = mods->criar<TDmTabelaProduto_Item>();
        auto* tributacao = mods->criar<TDmTributacao>();
        auto* tributacaoItem = mods->criar<TDmTributacao_Item>();
        auto* ibs = mods->criar<TDmTributacaoIBS>();
        auto* tipoDocumento = mods->criar<TDmTipoDocumento>();
        auto* tipoCliente = mods->criar<TDmTipoCliente>();
        auto* municipio = mods->criar<TDmMunicipio>();
        auto* freteTipo = mods->criar<TDmFreteTipo>();
        auto* usuario = mods->criar<TDmUsuario>();
        auto* permissao = mods->criar<TDmPermissaoUsuario>();
        auto* vendedor = mods->criar<TDmVendedor>();
        auto* empresa = mods->criar<TDmEmpresa>();
        auto* endereco = mods->criar<TDmEmpresaEndereco>();
        auto* minhaEmpresa = mods->criar<TDmMinhaEmpresa>();
        auto* configuracao = mods->criar<TDmConfiguracao>();
        auto* cfop = mods->criar<TDmCfop>();
        auto* cfopSmn = mods->criar<TDmCfopSMN>();
        auto* ncm = mods->criar<TDmNcm>();
        auto* cest = mods->criar<TDmCest>();
        auto* departamento = mods->criar<TDmDepartamento>();
        auto* banco = mods->criar<TDmBanco>();
        auto* planoContas = mods->criar<TDmPlanoContas>();
        auto* centroCusto = mods->criar<TDmCentroCusto>();
        auto* transportadora = mods->criar<TDmTransportadora>();
        auto* relatorio = mods->criar<TDmGerarRelatorio>();
        auto* promocao = mods->criar<TDmProdutoPromocao>();
        auto* registro = mods->criar<TDmRegistroCompleto>();
        for (auto& m : mods->todos) m->SetSincronizacaoInicial(&AThread);

        struct Tabela {
            TDmBase* dm;
            std::int32_t id, slot;
            const char* indice;
            const char* chave;
        };
        const Tabela tabelas[] = {
            {token, 47, 1, "Usuario", "ultalteracao"},
            {produto, 17, 1, "Descricao", "dataa"},
            {produto, 105, 10, "Descricao", "ultalteracao"},
            {tabelaProduto, 65, 1, "Descricao", "ultalteracao"},
            {tabelaItem, 66, 1, "Descricao", "ultalteracao"},
            {tributacao, 26, 1, "Descricao", "ultalteracao"},
            {tributacaoItem, 73, 1, "Tributacao_Ref", "ultalteracao"},
            {ibs, 159, 1, "Descricao", "ultalteracao"},
            {ibs, 160, 2, "TributacaoIBS_Ref", "ultalteracao"},
            {ibs, 161, 3, "TributacaoIBS_Ref", "ultalteracao"},
            {tipoDocumento, 23, 1, "Descricao", "ultalteracao"},
            {tipoCliente, 22, 1, "Descricao", "ultalteracao"},
            {municipio, 43, 1, "NomeMunicipio", "ultalteracao"},
            {freteTipo, 62, 1, "Descricao", "ultalteracao"},
            {usuario, 27, 1, "Nome", "ultalteracao"},
            {usuario, 134, 2, "Usuario_Ref", "ultalteracao"},
            {permissao, 40, 2, "Nome", "ultalteracao"},
            {permissao, 15, 1, "Usuario_Ref", "ultalteracao"},
            {vendedor, 28, 1, "Nome", "ultalteracao"},
            {empresa, 7, 1, "RazaoSocial", "ultalteracao"},
            {endereco, 8, 1, "Empresa_Ref", "ultalteracao"},
            {minhaEmpresa, 10, 1, "RazaoSocial", "ultalteracao"},
            {configuracao, 5, 1, "Descricao", "ultalteracao"},
            {cfop, 3, 1, "Descricao", "ultalteracao"},
            {cfopSmn, 4, 1, "Descricao", "ultalteracao"},
            {ncm, 38, 1, "Codigo", "ultalteracao"},
            {cest, 39, 1, "Codigo", "ultalteracao"},
            {departamento, 44, 1, "Descricao", "ultalteracao"},
            {banco, 1, 1, "Descricao", "ultalteracao"},
            {planoContas, 16, 1, "Descricao", "ultalteracao"},
            {centroCusto, 157, 1, "Descricao", "ultalteracao"},
            {transportadora, 24, 1, "RazaoSocial", "ultalteracao"},
            {relatorio, 81, 1, "Descricao", "ultalteracao"},
            {promocao, 146, 1, "Descricao", "ultalteracao"},
            {registro, 11, 4, "Registro_Ref", "ultalteracao"},
        };
        static_assert(sizeof tabelas / sizeof tabelas[0] == kTotalTabelas);
        for (const Tabela& t : tabelas)
            if (!t.dm->CriarTabelaLocal(t.id, t.slot, t.indice, t.chave, false))
                throw std::runtime_error("base local nao aberta");

        // A usable local issuing company: a caller waiting for the load is not held up by the refresh.
        if (e.concluirPendente) {
            auto emitente = minhaEmpresa->AbrirConsultaLocal(10, {}, "");
            if (emitente && PossuiEmitente(*emitente)) AThread.IgnorarJobs();
        }

        const std::string f = kFiltro;
        const TConfigG& s = sessao();
        const std::vector<std::function<void()>> passos{
            [&] {
                // The token read proves the password in a header that the job thread does not
                // send: it runs here, at once, and its rows go to the mirror.
                // Asked only of a server that answers the ping: it runs on the user-interface thread.
                if (!qv::trim(s.DataBase).empty() && VerificarServidorAtual())
                    AtualizarTokenLocal(*token, "usuario=" + s.DataBase + "&" + f, s.DataBase, s.Senha);
            },
            [&] { produto->Buscar(f); },
            [&] { produto->BuscarComplemento(f); },
            [&] { tabelaProduto->Buscar(f); },
            [&] { tabelaItem->Buscar(f); },
            [&] { tributacao->Buscar(f); },
            [&] { tributacaoItem->Buscar(f); },
            [&] { ibs->Buscar(f); },
            [&] { ibs->BuscarEstado(f); },
            [&] { ibs->BuscarMunicipio(f); },
            [&] { tipoDocumento->Buscar(f); },
            [&] { tipoCliente->Buscar(f); },
            [&] { municipio->Buscar(f); },
            [&] { freteTipo->Buscar(f); },
            [&] { usuario->Buscar(f); },
            [&] { usuario->BuscarRelatorio(f); },
            [&] { permissao->PreencherPermissaoUsuarioFormulario(std::to_string(s.RefUsuario)); },
            [&] { vendedor->Buscar(f); },
            [&] { minhaEmpresa->Buscar(f); },
            [&] { empresa->Buscar(f); },
            [&] { endereco->Buscar(f); },
            [&] {
                configuracao->Buscar01(1, TDmConfiguracao::kTabelaConfig, "Configuracao/" + f,
                                       [configuracao] { configuracao->AtualizarConfig(); }, {}, true, true);
            },
            [&] { cfop->Buscar(f); },
            [&] { cfopSmn->BuscarSMN(f); },
            [&] { ncm->Buscar(f); },
            [&] { cest->Buscar(f); },
            [&] { departamento->Buscar(f); },
            [&] { banco->Buscar(f); },
            [&] { planoContas->Buscar(f); },
            [&] { centroCusto->Buscar(f); },
            [&] { transportadora->Buscar(f); },
            [&] { relatorio->Buscar(f); },
            [&] { promocao->Buscar(f); },
            [&] {
                if (!TDmEstoque::SincronizarPDV(true))
                    throw std::runtime_error("o estoque da base local não foi atualizado (veja o log de estoques)");
            },
        };
        const auto& nomes = PassosPrimeiraCarga();
        for (std::size_t i = 0; i < passos.size(); ++i) {
            informarPasso(nomes[i]);
            // A step that fails does not stop the others, but the load is not complete without it:
            // it is named in the run's errors, which the completion logs, and the next start
            // runs the whole load again.
            try {
                passos[i]();
            } catch (const std::exception& ex) {
                AThread.AdicionarErro("Passo " + nomes[i] + ": " + ex.what());
            } catch (...) {
                AThread.AdicionarErro("Passo " + nomes[i] + ": erro desconhecido");
            }
        }
        e.concluida = true;
    } catch (const std::exception& ex) {
        AThread.AdicionarErro("Preparacao: " + NomeClasseErro(ex));
    }
    AThread.Reter(std::shared_ptr<void>(mods));
}

void TLocalTablesConfig::InformarEtapa(const std::string& ATexto)
{
    if (qv::trim(ATexto).empty()) return;
    auto handler = estado().progresso;
    if (!handler) return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        handler(ATexto);
        return;
    }
    QMetaObject::invokeMethod(app, [handler, ATexto] { handler(ATexto); }, Qt::QueuedConnection);
}

void TLocalTablesConfig::DefinirProgresso(std::function<void(const std::string&)> AHandler)
{
    estado().progresso = std::move(AHandler);
}

void TLocalTablesConfig::PrepararEstruturaLogin()
{
    Estado& e = estado();
    if (e.estruturaLogin) return;
    InformarEtapa("Preparando estrutura local: login");
    TDmToken token;
    TDmUsuario usuario;
    TDmConfiguracao configuracao;
    TDmPermissaoUsuario permissao;
    bool ok = token.CriarTabelaLocal(TDmToken::kTabelaToken, 1, "Usuario", "ultalteracao", false) &&
              usuario.CriarTabelaLocal(TDmUsuario::kTabelaUsuario, 1, "Login", "ultalteracao", false);
    InformarEtapa("Preparando estrutura local: configuracoes");
    ok = ok && configuracao.CriarTabelaLocal(TDmConfiguracao::kTabelaConfig, 1, "Descricao", "ultalteracao", false);
    InformarEtapa("Preparando estrutura local: permissoes");
    ok = ok && permissao.CriarTabelaLocal(TDmPermissaoUsuario::kTabelaFormulario, 2, "Nome", "ultalteracao", false) &&
         permissao.CriarTabelaLocal(TDmPermissaoUsuario::kTabelaPermissao, 1, "Usuario_Ref", "ultalteracao", false);
    if (!ok) throw std::runtime_error("Base de dados local nao aberta");
    e.estruturaLogin = true;
}

bool TLocalTablesConfig::PossuiEmitente(qv::MemTable& ADataset)
{
    if (!ADataset.active()) ADataset.open();
    auto texto = [&](const char* campo) {
        return ADataset.fieldIndex(campo) >= 0 ? qv::trim(ADataset.field(campo).asString()) : std::string();
    };
    for (ADataset.first(); !ADataset.eof(); ADataset.next())
        if (!texto("CnpjCpf").empty() || !texto("RazaoSocial").empty()) return true;
    return false;
}

bool TLocalTablesConfig::GarantirEmitenteLocal(TDmMinhaEmpresa* AModulo)
{
    if (!AModulo) return false;
    qv::MemTable& alvo = *AModulo->RTabela(1, TDmMinhaEmpresa::kTabelaMinhaEmpresa, false);
    if (PossuiEmitente(alvo)) {
        alvo.first();
        if (qv::trim(alvo.field("Uf").asString()).size() == 2) return true;
    }
    TDmMinhaEmpresa servidor;
    try {
        if (!servidor.Buscar(kFiltro)) return false;
    } catch (...) {
        return false;   // the read has shown its message; the local issuer stays as it was, for the next load
    }
    qv::MemTable& origem = *servidor.RTabela(1, TDmMinhaEmpresa::kTabelaMinhaEmpresa, true);
    if (!PossuiEmitente(origem)) return false;
    try {
        origem.first();
        if (alvo.isEmpty()) alvo.append();
        else {
            alvo.first();
            alvo.edit();
        }
        for (int i = 0; i < alvo.fieldCount(); ++i) {
            qv::Field campo = alvo.field(i);
            const int j = origem.fieldIndex(campo.name());
            if (j >= 0) campo.setValue(origem.field(j).value());
        }
        alvo.post();
        return PossuiEmitente(alvo);
    } catch (...) {
        if (alvo.state() != qv::MemTable::State::Browse) alvo.cancel();
        return false;
    }
}

bool TLocalTablesConfig::SincronizacaoAtiva() { return estado().ativa; }
bool TLocalTablesConfig::PrimeiraCargaConcluida() { return estado().concluida; }
TLocalSyncThread* TLocalTablesConfig::ThreadAtual() { return estado().thread.get(); }
void TLocalTablesConfig::DefinirJanelaAtiva(std::function<bool()> AAtiva) { estado().janelaAtiva = std::move(AAtiva); }

namespace {
// The start-up check of installed implementations: the first load stops once the main window
// closes.
[[maybe_unused]] const bool kCenso0 =
    RegistrarGancho("TLocalTablesConfig::DefinirJanelaAtiva", [] { return static_cast<bool>(estado().janelaAtiva); });
} // namespace
