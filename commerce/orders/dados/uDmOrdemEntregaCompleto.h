// TDmOrdemEntregaCompleto: delivery orders in slot 1 ("OrdemEntrega", table 176) and their records
// in slot 2 ("OrdemEntrega_item", table 177); an order is saved whole ("OrdemEntregaCompleto").
#pragma once

#include <string>

#include "classOrdemEntregaCompleto.h"
#include "uDMBase.h"

class TDmOrdemEntregaCompleto : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 176;
    static constexpr int kTabelaItem = 177;

    explicit TDmOrdemEntregaCompleto(QObject* parent = nullptr) : TDmBase("Adm", parent) {}

    bool Buscar(const std::string& Filtro, TProc FuncaoSucessoBusca = {}, TProc FuncaoErroBusca = {});
    // "codordementrega=<order>" or "codregistro=<record>".
    bool BuscarItem(const std::string& Filtro, TProc FuncaoSucessoBusca = {}, TProc FuncaoErroBusca = {});
    bool BuscarFiltros(const std::string& Tabela);
    bool Incluir(TClassOrdemEntregaCompleto& OOrdemEntregaCompleto);
    bool Alterar(TClassOrdemEntregaCompleto& OOrdemEntregaCompleto);
    bool Excluir(const std::string& AID);

    qv::MemTable& Tabela() { return *RTabela(1, kTabela, true); }
    qv::MemTable& TabelaItem() { return *RTabela(2, kTabelaItem, true); }
};
