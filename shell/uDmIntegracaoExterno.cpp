/*
 * Turns each platform operation into a route plus filter and places the answer in the slot that
 * fits its shape. The product actions go through acao and nearly everything else through ler, both
 * ending in Buscar01. Slot 6 is shared by the validation, phase and order calls, so its rows
 * belong to whichever call answered last.
 */
#include "uDmIntegracaoExterno.h"

TDmIntegracaoExterno::TDmIntegracaoExterno(QObject* parent) : TDmBase("Int", parent) {}

qv::MemTable& TDmIntegracaoExterno::TabelaOpcao() { return *RTabela(1, kTabelaOpcao, true); }
qv::MemTable& TDmIntegracaoExterno::TabelaResposta() { return *RTabela(2, kTabelaResposta, true); }
qv::MemTable& TDmIntegracaoExterno::TabelaStatus() { return *RTabela(4, kTabelaStatus, true); }
qv::MemTable& TDmIntegracaoExterno::TabelaLogin() { return *RTabela(5, kTabelaLogin, true); }
// Has the same table shape as slot 1; the separate slot keeps a list of parameter options apart
// from the action answers.
qv::MemTable& TDmIntegracaoExterno::TabelaAcao() { return *RTabela(6, kTabelaAcao, true); }

// Passes no callbacks, so the product actions wait for the server's answer.
bool TDmIntegracaoExterno::acao(const std::string& rota, const std::string& Filtro)
{
    return Buscar01(2, kTabelaResposta, rota + "/" + Filtro, {}, {}, true, true);
}

// Only the slash is added, with no excluido=false condition: "IntegracaoStatus" with
// "referencia=7" asks for "IntegracaoStatus/referencia=7".
bool TDmIntegracaoExterno::ler(std::int32_t slot, std::int32_t tabela, const std::string& rota, const std::string& Filtro,
                               TProc erro, TProc sucesso)
{
    return Buscar01(slot, tabela, rota + "/" + Filtro, std::move(sucesso), std::move(erro), true, true);
}

bool TDmIntegracaoExterno::IntegracaoLogin(const std::string& F, TProc erro, TProc sucesso)
{
    return ler(5, kTabelaLogin, "IntegracaoLogin", F, std::move(erro), std::move(sucesso));
}
bool TDmIntegracaoExterno::IntegracaoStatus(const std::string& F) { return ler(4, kTabelaStatus, "IntegracaoStatus", F); }
// The route's name differs from the method's, as it does in BuscarOpcaoFase; the route is what the
// server knows.
bool TDmIntegracaoExterno::ValidarIntegracao(const std::string& F) { return ler(6, kTabelaAcao, "IntegracaoValidar", F); }
bool TDmIntegracaoExterno::ConsultaPedidosIntegracao(const std::string& F)
{
    return ler(6, kTabelaAcao, "ConsultaPedidosIntegracao", F);
}
bool TDmIntegracaoExterno::BuscarFasesIntegracao(const std::string& F) { return ler(6, kTabelaAcao, "BuscarFasesIntegracao", F); }
// With a success callback this returns before slot 6 is filled. Read TabelaAcao inside that
// callback, before another slot 6 call is started.
bool TDmIntegracaoExterno::BuscarOpcaoFase(const std::string& F, TProc erro, TProc sucesso)
{
    return ler(6, kTabelaAcao, "IntegracaoOpcaoFases", F, std::move(erro), std::move(sucesso));
}
bool TDmIntegracaoExterno::SetarPedidoFaseIntegracao(const std::string& F, TProc erro, TProc sucesso)
{
    return ler(6, kTabelaAcao, "SetarPedidoFaseIntegracao", F, std::move(erro), std::move(sucesso));
}
bool TDmIntegracaoExterno::CancelarPedidoIntegracao(const std::string& F, TProc erro, TProc sucesso)
{
    return ler(6, kTabelaAcao, "CancelarPedidoIntegracao", F, std::move(erro), std::move(sucesso));
}
bool TDmIntegracaoExterno::ConfirmaPedidoIntegracao(const std::string& F)
{
    return ler(6, kTabelaAcao, "ConfirmaPedidoIntegracao", F);
}
bool TDmIntegracaoExterno::SincronizarProduto(const std::string& F) { return acao("IntegracaoSincronizarProduto", F); }
bool TDmIntegracaoExterno::IntegracaoAtualizaProduto(const std::string& F) { return acao("IntegracaoAtualizaProduto", F); }
// This reads into slot 2, while the two record methods below use the same route name with slot 3,
// which has no accessor in this class.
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
