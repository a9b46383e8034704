// TDmOrcamentoCompleto: quotes on the server. Installment rows in slot 1 ("Orcamento", table 107),
// item rows in slot 2 ("Orcamento_item", table 108); the whole quote saved in one request, its
// delete, and its execution once a record was made from it.
#pragma once

#include <string>

#include "classOrcamentoCompleto.h"
#include "uDMBase.h"

class TDmOrcamentoCompleto : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 107;
    static constexpr int kTabelaItem = 108;

    explicit TDmOrcamentoCompleto(QObject* parent = nullptr);

    // GET "Orcamento/excluido=false&" + Filtro; synchronous without a success callback.
    bool Buscar(const std::string& Filtro, TProc FuncaoSucessoBusca = {}, TProc FuncaoErroBusca = {});
    // GET "OrcamentoItem/excluido=false&" + Filtro ("codorcamento=<n>").
    bool BuscarItem(const std::string& Filtro, TProc FuncaoSucessoBusca = {}, TProc FuncaoErroBusca = {});
    bool BuscarFiltros(const std::string& Tabela);
    // PUT / POST "OrcamentoCompleto"; the insert's key lands in the aggregate's Referencia.
    bool Incluir(TClassOrcamentoCompleto& OOrcamentoCompleto);
    bool Alterar(TClassOrcamentoCompleto& OOrcamentoCompleto);
    // DELETE "OrcamentoCompleto/<AID>/<company>/<user>" after the lock check; AID 0: true, nothing sent.
    bool Excluir(const std::string& AID);
    // POST "ExecutarOrcamento/<AID>/<company>".
    bool ExecutarOrcamento(const std::string& AID);

    qv::MemTable& Tabela();       // slot 1
    qv::MemTable& TabelaItem();   // slot 2
};
