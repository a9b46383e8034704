#include "uDmIntegracaoExterno.h"

TDmIntegracaoExterno::TDmIntegracaoExterno(QObject* parent) : TDmBase("Int", parent) {}

qv::MemTable& TDmIntegracaoExterno::TabelaOpcao() { return *RTabela(1, kTabelaOpcao, true); }
qv::MemTable& TDmIntegracaoExterno::TabelaResposta() { return *RTabela(2, kTabelaResposta, true); }

bool TDmIntegracaoExterno::acao(const std::string& rota, const std::string& Filtro)
{
    return Buscar01(2, kTabelaResposta, rota + "/" + Filtro, {}, {}, true, true);
}

bool TDmIntegracaoExterno::IntegracaoLogin(const std::string& F) { return acao("IntegracaoLogin", F); }
bool TDmIntegracaoExterno::IntegracaoStatus(const std::string& F) { return acao("IntegracaoStatus", F); }
bool TDmIntegracaoExterno::ValidarIntegracao(const std::string& F) { return acao("IntegracaoValidar", F); }
bool TDmIntegracaoExterno::ConsultaPedidosIntegracao(const std::string& F) { return acao("ConsultaPedidosIntegracao", F); }
bool TDmIntegracaoExterno::BuscarFasesIntegracao(const std::string& F) { return acao("BuscarFasesIntegracao", F); }
bool TDmIntegracaoExterno::BuscarOpcaoFase(const std::string& F) { return acao("IntegracaoOpcaoFases", F); }
bool TDmIntegracaoExterno::SetarPedidoFaseIntegracao(const std::string& F) { return acao("SetarPedidoFaseIntegracao", F); }
bool TDmIntegracaoExterno::CancelarPedidoIntegracao(const std::string& F) { return acao("CancelarPedidoIntegracao", F); }
bool TDmIntegracaoExterno::ConfirmaPedidoIntegracao(const std::string& F) { return acao("ConfirmaPedidoIntegracao", F); }
bool TDmIntegracaoExterno::SincronizarProduto(const std::string& F) { return acao("IntegracaoSincronizarProduto", F); }
bool TDmIntegracaoExterno::IntegracaoAtualizaProduto(const std::string& F) { return acao("IntegracaoAtualizaProduto", F); }
bool TDmIntegracaoExterno::IntegracaoInterrupcao(const std::string& F) { return acao("IntegracaoInterrupcao", F); }

bool TDmIntegracaoExterno::BuscarOpcao(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    return Buscar01(1, kTabelaOpcao, "IntegracaoOpcao/" + Filtro, std::move(FuncaoSucessoBusca),
                    std::move(FuncaoErroBusca), true, true);
}

bool TDmIntegracaoExterno::IntegracaoInterrupcaoIncluir(TClassIntegracaoInterrupcao& Interrupcao)
{
    return Incluir01(3, "IntegracaoInterrupcao", "IntegracaoInterrupcao", &Interrupcao, {}, {});
}

bool TDmIntegracaoExterno::IntegracaoInterrupcaoAlterar(TClassIntegracaoInterrupcao& Interrupcao)
{
    return Alterar01(3, "IntegracaoInterrupcao", "IntegracaoInterrupcao", &Interrupcao, {}, {});
}
