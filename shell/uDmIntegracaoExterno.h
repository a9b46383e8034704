// TDmIntegracaoExterno: what the server does against a sales platform on the "Int" service:
// login, status and validation of an integration, the online orders and their phases, the
// options a parameter may take, the product synchronisation and the platform interruptions.
// Every call is a GET of its route and filter. The answers land in slots shaped for them: the
// status rows in slot 4, the login answer in slot 5, the validation, phase, option, reason and
// order-action answers in slot 6 (option-shaped rows); the product actions in slot 2 (a
// log-shaped row), the parameter options in slot 1. Without a success callback a call is
// synchronous; with one it returns at once and reports through the callbacks.
#pragma once

#include <string>

#include "classIntegracao.h"
#include "uDMBase.h"

class TDmIntegracaoExterno : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabelaOpcao = 96;     // slot 1
    static constexpr int kTabelaResposta = 95;  // slot 2
    static constexpr int kTabelaStatus = 99;    // slot 4
    static constexpr int kTabelaLogin = 98;     // slot 5
    static constexpr int kTabelaAcao = 96;      // slot 6

    explicit TDmIntegracaoExterno(QObject* parent = nullptr);

    bool IntegracaoLogin(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool IntegracaoStatus(const std::string& Filtro);
    bool ValidarIntegracao(const std::string& Filtro);
    bool ConsultaPedidosIntegracao(const std::string& Filtro);
    bool BuscarFasesIntegracao(const std::string& Filtro);
    bool BuscarOpcaoFase(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool SetarPedidoFaseIntegracao(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool CancelarPedidoIntegracao(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool ConfirmaPedidoIntegracao(const std::string& Filtro);
    bool BuscarOpcao(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool SincronizarProduto(const std::string& Filtro);
    bool IntegracaoAtualizaProduto(const std::string& Filtro);
    bool IntegracaoInterrupcao(const std::string& Filtro);
    bool IntegracaoInterrupcaoIncluir(TClassIntegracaoInterrupcao& Interrupcao);
    bool IntegracaoInterrupcaoAlterar(TClassIntegracaoInterrupcao& Interrupcao);

    qv::MemTable& TabelaOpcao();     // slot 1
    qv::MemTable& TabelaResposta();  // slot 2
    qv::MemTable& TabelaStatus();    // slot 4
    qv::MemTable& TabelaLogin();     // slot 5
    qv::MemTable& TabelaAcao();      // slot 6

private:
    bool acao(const std::string& rota, const std::string& Filtro);
    bool ler(std::int32_t slot, std::int32_t tabela, const std::string& rota, const std::string& Filtro, TProc erro = {},
             TProc sucesso = {});
};
