// TDmProdutoPromocao: promotions (slot 1, dictionary table 146; the history list uses slot 2,
// table 147) on the "Adm" service.
#pragma once

#include <string>

#include "classProdutoPromocao.h"
#include "uDMBase.h"

class TDmProdutoPromocao : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 146;
    static constexpr int kTabelaHistorico = 147;
    explicit TDmProdutoPromocao(QObject* parent = nullptr) : TDmBase("Adm", parent) {}

    // GET "ProdutoPromocao/excluido=false&<filter>" ("ProdutoPromocao/<filter>" on the mirror);
    // synchronous without a success callback. Filter used by the price rule: "codproduto=<n>".
    bool Buscar(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool Incluir(TClassProdutoPromocao& Promocao);
    qv::MemTable& Tabela() { return *RTabela(1, kTabela, false); }
};
