/*
 * Gives each kind of integration data its own slot and sends every read through ler, which hands
 * it to the base. The configured integrations and their parameters (slots 1 and 2) can be read and
 * written, while the catalogue, its defaults, the log and the product list are only read here. A
 * failed synchronous read is not caught in these methods, so ERestConsulta reaches the caller.
 */
#include "uDmIntegracao.h"

TDmIntegracao::TDmIntegracao(QObject* parent) : TDmBase("Int", parent) {}

qv::MemTable& TDmIntegracao::Tabela() { return *RTabela(1, kTabelaIntegracao, true); }
qv::MemTable& TDmIntegracao::TabelaDados() { return *RTabela(2, kTabelaDados, true); }
// Has the same table shape as slot 1 but a slot of its own, so the catalogue and the configured
// integrations can be open together. Slots 2 and 4 are paired the same way.
qv::MemTable& TDmIntegracao::TabelaBase() { return *RTabela(3, kTabelaIntegracao, true); }
qv::MemTable& TDmIntegracao::TabelaDadosBase() { return *RTabela(4, kTabelaDados, true); }
qv::MemTable& TDmIntegracao::TabelaLog() { return *RTabela(5, kTabelaLog, true); }
qv::MemTable& TDmIntegracao::TabelaSincronizacao() { return *RTabela(6, kTabelaSincronizacao, true); }

// Takes the error callback before the success one, while Buscar01 expects success first. Both are
// TProc, so the compiler would not notice a swap.
bool TDmIntegracao::ler(std::int32_t slot, std::int32_t tabela, const std::string& recurso, TProc erro, TProc sucesso)
{
    return Buscar01(slot, tabela, recurso, std::move(sucesso), std::move(erro), true, true);
}

// The fixed condition comes first and the caller's filter follows the "&": "referencia=7" gives
// "Integracao/excluido=false&referencia=7".
bool TDmIntegracao::Buscar(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    return ler(1, kTabelaIntegracao, "Integracao/excluido=false&" + Filtro, std::move(FuncaoErroBusca),
               std::move(FuncaoSucessoBusca));
}

bool TDmIntegracao::Incluir(TClassIntegracao& Integracao) { return Incluir01(1, "Integracao", "Integracao", &Integracao, {}, {}); }
bool TDmIntegracao::Alterar(TClassIntegracao& Integracao) { return Alterar01(1, "Integracao", "Integracao", &Integracao, {}, {}); }
// The key is passed twice, inside the route and as an argument of its own: Id "12" gives the route
// "Integracao/12".
bool TDmIntegracao::Excluir(const std::string& Id) { return Excluir01(1, "Integracao", "Integracao/" + Id, Id, true); }

bool TDmIntegracao::BuscarDados(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    return ler(2, kTabelaDados, "IntegracaoDados/excluido=false&" + Filtro, std::move(FuncaoErroBusca),
               std::move(FuncaoSucessoBusca));
}

bool TDmIntegracao::DadosIncluir(TClassIntegracaoDados& Dados)
{
    return Incluir01(2, "IntegracaoDados", "IntegracaoDados", &Dados, {}, {});
}
bool TDmIntegracao::DadosAlterar(TClassIntegracaoDados& Dados)
{
    return Alterar01(2, "IntegracaoDados", "IntegracaoDados", &Dados, {}, {});
}
bool TDmIntegracao::DadosExcluir(const std::string& Id)
{
    return Excluir01(2, "IntegracaoDados", "IntegracaoDados/" + Id, Id, true);
}

bool TDmIntegracao::BuscarBase(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    return ler(3, kTabelaIntegracao, "IntegracaoBase/excluido=false&" + Filtro, std::move(FuncaoErroBusca),
               std::move(FuncaoSucessoBusca));
}

bool TDmIntegracao::BuscarDadosBase(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    return ler(4, kTabelaDados, "IntegracaoDadosBase/excluido=false&" + Filtro, std::move(FuncaoErroBusca),
               std::move(FuncaoSucessoBusca));
}

// The log is read without the excluido=false condition that the other reads here add.
bool TDmIntegracao::BuscarLog(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    return ler(5, kTabelaLog, "IntegracaoLog/" + Filtro, std::move(FuncaoErroBusca), std::move(FuncaoSucessoBusca));
}

bool TDmIntegracao::BuscarSincronizacaoIntegracao(const std::string& Filtro, TProc FuncaoErroBusca,
                                                  TProc FuncaoSucessoBusca)
{
    return ler(6, kTabelaSincronizacao, "SincronizacaoIntegracao/excluido=false&" + Filtro, std::move(FuncaoErroBusca),
               std::move(FuncaoSucessoBusca));
}

// Unlike the other writes, this one names no slot, and it gives the base the message text for a
// failure.
bool TDmIntegracao::ProdutoRefIntegracaoAjustar(TClassProdutoRefIntegracao& Ajuste)
{
    return AlterarPost("ProdutoRefIntegracaoAjustar", &Ajuste, "Alerta#Erro ao Alterar Registro. <S1>", {}, {});
}
