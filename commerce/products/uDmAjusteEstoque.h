// TDmAjusteEstoque: stock adjustment lines (slot 1, dictionary table 126) and their headers
// (route "AjusteEstoquePrincipal") on the "Adm" service. Filters: "codproduto=<product>" (a
// product's adjustments), "ajusteestoqueprincipalref=<header>" (a header's lines).
// TDmProdutoAjusteEstoque: the product list of the adjustment screen (slot 1, table 125): each
// product's stock at a location ("estoque_ref=<n>&"), its stock at the last recalculation day
// ("Estoque_Inventario") and a blank new stock.
#pragma once

#include <string>

#include "classAjusteEstoque.h"
#include "uDMBase.h"

class TDmAjusteEstoque : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 126;
    explicit TDmAjusteEstoque(QObject* parent = nullptr) : TDmBase("Adm", parent) {}

    // Synchronous without a success callback, asynchronous with one.
    bool Buscar(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool BuscarFiltros(const std::string& Tabela);
    bool Incluir(TClassAjusteEstoque& Linha);
    bool IncluirPrincipal(TClassAjusteEstoquePrincipal& Principal);
    qv::MemTable& Tabela() { return *RTabela(1, kTabela, false); }
};

class TDmProdutoAjusteEstoque : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 125;
    explicit TDmProdutoAjusteEstoque(QObject* parent = nullptr) : TDmBase("Adm", parent) {}

    bool Buscar(const std::string& Filtro);
    bool BuscarFiltros(const std::string& Tabela);
    qv::MemTable& Tabela() { return *RTabela(1, kTabela, false); }
};
