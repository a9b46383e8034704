// Sales made to measure for the offline sale tests and their child processes.
#pragma once

#include <memory>
#include <string>

#include "classRegistroCompleto.h"

// A sale of `parcelas` installments and `itens` item lines (line i has product 100 + i; product
// 0 when `semProduto` names it), one invoice header of model `modelo`, one coupon and one
// cost-centre share.
inline std::unique_ptr<TClassRegistroCompleto> NovaVenda(int parcelas, int itens, const std::string& modelo = "55",
                                                         int semProduto = 0)
{
    auto v = std::make_unique<TClassRegistroCompleto>();
    for (int i = 1; i <= parcelas; ++i) {
        TClassRegistro& p = v->ListaRegistro->Add();
        p.NumeroParcela = i;
        p.TipoRegistro.assign(1, 'C');
        p.ModeloRegistro = "IT";
        p.Origem = "PDV";
        p.Valor = Currency::fromDouble(1000 + i);
        p.ValorTotal = p.Valor;
        p.Juros = Currency::fromDouble(i);
        p.Frete = Currency::fromDouble(2 * i);
        p.Vencimento = 46000 + i;
        p.Banco_Ref = 3;
        p.Empresa_Ref = 9;
    }
    for (int i = 1; i <= itens; ++i) {
        TClassRegistroItem& it = v->ListaRegistroItem->Add();
        it.Produto_Ref = i == semProduto ? 0 : 100 + i;
        it.Produto_Desc = "Produto " + std::to_string(i);
        it.Quantidade = Currency::fromDouble(i);
        it.ValorUnitario = 2.5;
        it.ValorTotal = Currency::fromDouble(i * 2.5);
    }
    TClassRNotaFiscal& nf = v->ListaRNotaFiscal->Add();
    nf.Modelo = modelo;
    nf.ValorTotal = Currency::fromDouble(100);
    TClassCupomDesconto& c = v->ListaCupomDesconto->Add();
    c.Nome = "CUPOM";
    c.Valor = Currency::fromDouble(1);
    TClassRegistroCentroCusto& cc = v->ListaRegistroCentroCusto->Add();
    cc.CentroCusto_Ref = 4;
    cc.Percentual = 100;
    return v;
}

