#include "uDmEmpresa.h"
#include <typeinfo>
#include "uCensoImplementacoes.h"

#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uDuplicidadeEmpresa.h"
#include "uExibirMensagem.h"
#include "uFuncoesAdicionais.h"
#include "uRespostaServidor.h"
#include "uRestCliente.h"

namespace {

const TConfigG& Sessao()
{
    static const TConfigG vazia;
    const TConfigG* c = GetConfig();
    return c ? *c : vazia;
}

class TClienteOfflineIndisponivel : public IClienteOffline {
public:
    bool Incluir(TClassEmpresaCompleto&, std::int32_t&, std::string& Erro) override
    {
        Erro = "O cadastro de clientes offline ainda não está disponível nesta versão.";
        return false;
    }
};

std::shared_ptr<IClienteOffline>& Offline()
{
    static std::shared_ptr<IClienteOffline> o = std::make_shared<TClienteOfflineIndisponivel>();
    return o;
}

std::string Ref(std::int32_t n) { return std::to_string(n); }

} // namespace

void DefinirClienteOffline(std::shared_ptr<IClienteOffline> cliente)
{
    Offline() = cliente ? std::move(cliente) : std::make_shared<TClienteOfflineIndisponivel>();
}

IClienteOffline& ClienteOffline() { return *Offline(); }

TDmEmpresa::TDmEmpresa(QObject* parent) : TDmBase("Adm", parent) {}

std::string TDmEmpresa::PrefixoCliente(const std::string& Rota, bool semExcluido) const
{
    std::string p = Rota + "/";
    if (!semExcluido) p += "excluido=false&";
    const std::string& restricao = Sessao().TipoCliente;
    if (!restricao.empty()) p += "restricaotipocliente=" + qv::rest::CodificarComponente(restricao) + "&";
    return p;
}

bool TDmEmpresa::Buscar(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    const bool sem = IsTabelaLocal || (IsSemFiltroExcluido && !FuncaoSucessoBusca);
    return Buscar01(1, kTabelaEmpresa, PrefixoCliente("Cliente", sem) + Filtro, std::move(FuncaoSucessoBusca),
                    std::move(FuncaoErroBusca), true, true);
}

bool TDmEmpresa::BuscarEmpresaResumo(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    return Buscar01(7, kTabelaResumo, PrefixoCliente("ClienteResumo", IsTabelaLocal) + Filtro,
                    std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca), true, true);
}

bool TDmEmpresa::BuscarItensVendidos(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    return Buscar01(8, kTabelaItensVendidos, "ClienteItensVendidos/" + Filtro, std::move(FuncaoSucessoBusca),
                    std::move(FuncaoErroBusca), true, true);
}

bool TDmEmpresa::BuscarCadastroUnico(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    return Buscar01(10, kTabelaCadastroUnico, "CadastroUnico/" + Filtro, std::move(FuncaoSucessoBusca),
                    std::move(FuncaoErroBusca), true, true);
}

bool TDmEmpresa::BuscarFiltros(const std::string& Tabela)
{
    return Buscar01(0, 0, "Filtro/tabela=" + Tabela + "&", {}, {}, true, true);
}

bool TDmEmpresa::xRegistrosReceber(const std::string& Empresa, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    return Buscar01(3, kTabelaReceber, "EmpresaRegistrosReceber/" + Empresa + "/" + Ref(Sessao().RefCliente),
                    std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca), true, false);
}

bool TDmEmpresa::xRegistrosPagar(const std::string& Empresa, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    return Buscar01(2, kTabelaPagar, "EmpresaRegistrosPagar/" + Empresa + "/" + Ref(Sessao().RefCliente),
                    std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca), true, false);
}

bool TDmEmpresa::ExportarPlanilha(TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    const TConfigG& s = Sessao();
    return Buscar01(5, 0, "EmpresaExportarPlanilha/" + Ref(s.RefCliente) + "/" + Ref(s.RefUsuario),
                    std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca), true, false);
}

std::int32_t TDmEmpresa::ImportarPlanilha(TClassImportaTabelaCompletoE& Lote)
{
    // A refused block has had the module's message; 0 stops the import where it is.
    return Incluir01(6, "Empresa", "EmpresaImportarPlanilha", &Lote, {}, {}) ? Lote.Referencia : 0;
}

bool TDmEmpresa::Incluir(TClassEmpresaCompleto& Empresa)
{
    // The sales application always queues; a local-base program queues while the server does
    // not answer, so that a customer registered at the counter offline is kept.
    if (TFuncoesAdicionais::AppTVVenda() || (TFuncoesAdicionais::AppBaseLocal() && IsOffline())) {
        std::int32_t refLocal = 0;
        std::string erro;
        if (!ClienteOffline().Incluir(Empresa, refLocal, erro)) {
            TExibirMensagem::Exibir(this, "Alerta#<S1>", {erro});
            return false;
        }
        RefRetornoIncluir = refLocal;
        return true;
    }
    return Incluir01(1, "Empresa", "ClienteCompleto", &Empresa, {}, {});
}

bool TDmEmpresa::Alterar(TClassEmpresaCompleto& Empresa)
{
    if (TFuncoesAdicionais::AppTVVenda()) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>",
                                {"O TVVenda offline permite novos cadastros. Altere clientes existentes no Desktop."});
        return false;
    }
    return Alterar01(1, "Empresa", "ClienteCompleto", &Empresa, {}, {});
}

bool TDmEmpresa::Excluir(const std::string& Ref)
{
    if (TFuncoesAdicionais::AppTVVenda()) return false;
    return Excluir01(1, "Empresa", "Cliente/" + Ref, Ref, true);
}

bool TDmEmpresa::CNPJCPFCadastrado(const std::string& Filtro, const std::string& Referencia)
{
    const std::optional<TFiltroDuplicidade> filtro = LerFiltroDuplicidade(Filtro);
    if (!filtro) return false;
    try {
        if (IsTabelaLocal) {
            // Only the two columns the scan needs, straight from the mirror, until the first match.
            bool achou = false;
            PercorrerColunasLocal(kTabelaEmpresa, {"Referencia", filtro->Campo}, [&](const std::vector<std::string>& l) {
                achou = MesmoNumeroDeOutra(l[0], l[1], *filtro, Referencia);
                return !achou;
            });
            return achou;
        }
        const std::string numero = filtro->Campo + "=" + qv::rest::CodificarComponente(Filtro.substr(Filtro.find('=') + 1));
        Buscar01(9, kTabelaEmpresa, "Cliente/excluido=false&" + numero, {}, {}, true, true);
        return NumeroEmOutraEmpresa(memTable09, *filtro, Referencia);
    } catch (const std::exception& e) {
        TExibirMensagem::Exibir(this, "Alerta#Não foi possível verificar se o CNPJ/CPF já está cadastrado. Gravação "
                                      "abortada. <S1>",
                                {e.what()});
        return true;
    }
}

namespace {
// The start-up check of installed implementations asks here.
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("DefinirClienteOffline", [] { return typeid(*Offline()) != typeid(TClienteOfflineIndisponivel); });
} // namespace
