// TDmTabelaProduto_Item: the per-product entries of the price tables (slot 1, dictionary
// table 66) on the "Adm" service.
#pragma once

#include <string>

#include "classTabelaProduto.h"
#include "uDMBase.h"

class TDmTabelaProduto_Item : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 66;
    explicit TDmTabelaProduto_Item(QObject* parent = nullptr) : TDmBase("Adm", parent) {}

    // GET "TabelaProduto_Item/excluido=false&<filter>" ("TabelaProduto_Item/<filter>" on the mirror).
    bool Buscar(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool Incluir(TClassTabelaProdutoItem& Item);
    bool Alterar(TClassTabelaProdutoItem& Item);
    bool Excluir(const std::string& Ref);
    bool BuscarFiltros(const std::string& Tabela);
    qv::MemTable& Tabela() { return *RTabela(1, kTabela, false); }
};
