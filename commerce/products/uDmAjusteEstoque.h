// TDmAjusteEstoque: stock adjustment lines (slot 1, dictionary table 126) and their headers
// (route "AjusteEstoquePrincipal") on the "Adm" service. Filters: "codproduto=<product>" (a
// product's adjustments), "ajusteestoqueprincipalref=<header>" (a header's lines).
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
