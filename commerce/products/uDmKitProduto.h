// TDmKitProduto: kits (slot 1, dictionary table 59); TDmKitProduto_Item: their items (slot 1,
// table 60); TDmListaCompra: the company's shopping list (slot 1, table 86). "Adm" service.
#pragma once

#include <string>

#include "classKitProduto.h"
#include "uDMBase.h"

class TDmKitProduto : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 59;
    explicit TDmKitProduto(QObject* parent = nullptr) : TDmBase("Adm", parent) {}

    // GET "KitProduto/excluido=false&<filter>" ("KitProduto/<filter>" on the mirror).
    bool Buscar(const std::string& Filtro);
    bool Incluir(TClassKitProduto& Kit);
    bool Alterar(TClassKitProduto& Kit);
    bool Excluir(const std::string& Ref);
    // True when the kit was never used in a record (the server accepts the check).
    bool KitProdutoVerificaLancamento(const std::string& VReferencia);
};

class TDmKitProduto_Item : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 60;
    explicit TDmKitProduto_Item(QObject* parent = nullptr) : TDmBase("Adm", parent) {}

    // Usual filter: "kitProdutoRef=<kit>".
    bool Buscar(const std::string& Filtro);
    bool Incluir(TClassKitProdutoItem& Item);
    bool Alterar(TClassKitProdutoItem& Item);
    bool Excluir(const std::string& Ref);
};

class TDmListaCompra : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 86;
    explicit TDmListaCompra(QObject* parent = nullptr) : TDmBase("Adm", parent) {}

    bool Incluir(TClassListaCompra& Linha);
    bool Alterar(TClassListaCompra& Linha);
    bool Excluir(const std::string& Ref);
    // Empties the company's list (no lock check).
    bool ApagarListaCompra();
};
