// TDmIntegracao: the configured sales-platform integrations on the server's "Int" service, their
// parameters, the catalogue of available integrations with its default parameters, the
// integration log, the products offered per integration and the adjustment of that list.
// Reads are synchronous without a success callback (a failure raises ERestConsulta after its
// message) and asynchronous with one.
#pragma once

#include <string>

#include "classIntegracao.h"
#include "uDMBase.h"

class TDmIntegracao : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabelaIntegracao = 93;        // slot 1; the catalogue (slot 3) has its shape
    static constexpr int kTabelaDados = 94;             // slot 2; the catalogue's defaults (slot 4) too
    static constexpr int kTabelaLog = 95;               // slot 5
    static constexpr int kTabelaSincronizacao = 97;     // slot 6

    explicit TDmIntegracao(QObject* parent = nullptr);

    bool Buscar(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool Incluir(TClassIntegracao& Integracao);   // PUT "Integracao"; the new key lands in the record
    bool Alterar(TClassIntegracao& Integracao);   // POST "Integracao"
    bool Excluir(const std::string& Id);
    bool BuscarDados(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool DadosIncluir(TClassIntegracaoDados& Dados);
    bool DadosAlterar(TClassIntegracaoDados& Dados);
    bool DadosExcluir(const std::string& Id);
    bool BuscarBase(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool BuscarDadosBase(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool BuscarLog(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool BuscarSincronizacaoIntegracao(const std::string& Filtro, TProc FuncaoErroBusca = {},
                                       TProc FuncaoSucessoBusca = {});
    // POST "ProdutoRefIntegracaoAjustar": the changed products, carried out by the server as the
    // process the adjustment names.
    bool ProdutoRefIntegracaoAjustar(TClassProdutoRefIntegracao& Ajuste);

    qv::MemTable& Tabela();             // slot 1
    qv::MemTable& TabelaDados();        // slot 2
    qv::MemTable& TabelaBase();         // slot 3
    qv::MemTable& TabelaDadosBase();    // slot 4
    qv::MemTable& TabelaLog();          // slot 5
    qv::MemTable& TabelaSincronizacao();// slot 6

private:
    bool ler(std::int32_t slot, std::int32_t tabela, const std::string& recurso, TProc erro, TProc sucesso);
};
