// The worked example of data/README.md: a small data module of the tests over table 17
// ("Produto") and its record class.
#pragma once

#include <string>

#include "classCadastro.h"
#include "currency.h"
#include "uDMBase.h"

class TClassProdutoExemplo : public TClassCadastro {
public:
    std::string Descricao;
    Currency Venda;
    std::string Unidade;

    QV_REGISTRO(TClassProdutoExemplo, TClassCadastro,
        QV_CAMPO(Descricao),
        QV_CAMPO(Venda),
        QV_CAMPO(Unidade))
};

class TDmProdutoExemplo : public TDmBase {
public:
    static constexpr int kTabela = 17;  // dictionary table "Produto"
    explicit TDmProdutoExemplo(QObject* parent = nullptr) : TDmBase("Adm", parent) {}

    // List read into slot 1: synchronous, or asynchronous when a success callback is given.
    bool Buscar(const std::string& filtro, TProc sucesso = {}, TProc erro = {})
    {
        const std::string prefixo = IsTabelaLocal ? "Produto/" : "Produto/excluido=false&";
        return Buscar01(1, kTabela, prefixo + filtro, std::move(sucesso), std::move(erro), true, true);
    }
    bool Incluir(TClassProdutoExemplo& p) { return Incluir01(1, "Produto", "Produto", &p, {}, {}); }
    bool Alterar(TClassProdutoExemplo& p) { return Alterar01(1, "Produto", "Produto", &p, {}, {}); }
    bool Excluir(int ref) { return Excluir01(1, "Produto", "Produto/" + std::to_string(ref), std::to_string(ref), true); }
    qv::MemTable& Tabela() { return *RTabela(1, kTabela, true); }
};
