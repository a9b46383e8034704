// TDmIntegracaoExterno: what the server does against a sales platform on the "Int" service:
// login, status and validation of an integration, the online orders and their phases, the
// options a parameter may take, the product synchronisation and the platform interruptions.
// Every call is a GET of its route and filter; the answer rows land in slot 2 (a log-shaped
// row), the options in slot 1.
#pragma once

#include <string>

#include "classIntegracao.h"
#include "uDMBase.h"

class TDmIntegracaoExterno : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabelaOpcao = 96;     // slot 1
    static constexpr int kTabelaResposta = 95;  // slot 2

    explicit TDmIntegracaoExterno(QObject* parent = nullptr);

    bool IntegracaoLogin(const std::string& Filtro);
    bool IntegracaoStatus(const std::string& Filtro);
    bool ValidarIntegracao(const std::string& Filtro);
    bool ConsultaPedidosIntegracao(const std::string& Filtro);
    bool BuscarFasesIntegracao(const std::string& Filtro);
    bool BuscarOpcaoFase(const std::string& Filtro);
    bool SetarPedidoFaseIntegracao(const std::string& Filtro);
    bool CancelarPedidoIntegracao(const std::string& Filtro);
    bool ConfirmaPedidoIntegracao(const std::string& Filtro);
    bool BuscarOpcao(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool SincronizarProduto(const std::string& Filtro);
    bool IntegracaoAtualizaProduto(const std::string& Filtro);
    bool IntegracaoInterrupcao(const std::string& Filtro);
    bool IntegracaoInterrupcaoIncluir(TClassIntegracaoInterrupcao& Interrupcao);
    bool IntegracaoInterrupcaoAlterar(TClassIntegracaoInterrupcao& Interrupcao);

    qv::MemTable& TabelaOpcao();     // slot 1
    qv::MemTable& TabelaResposta();  // slot 2

private:
    bool acao(const std::string& rota, const std::string& Filtro);
};
