// The 990-item sale the fiscal benchmarks issue: the issuing company, the item lines, the
// installment and an invoice header of model 55, written straight into the stand-in's store.
#pragma once

#include <cstdint>
#include <string>

#include "record_store.h"
#include "server.h"

// Fills the store in two steps tied together by the registro number the caller passes. The first
// sets up the company, the items and the installment; the second adds one invoice header and can
// be called again for a further header on the same sale. All values are fixed or follow from the
// item index, so each run issues the same sale.
inline constexpr int kItensVenda990 = 990;

inline void PreencherEmpresaEItens990(qv::server::RecordStore& store, const qv::server::Author& autor, std::int64_t registro)
{
    // Changes record 1 in place, while the other tables get new rows.
    store.update(autor, *qv::server::findTable("minhaempresa"), 1,
                 {{"cnpjCpf", "11222333000181"}, {"razaoSocial", "Loja Exemplo Ltda"}, {"inscEstadual", "110042490114"},
                  {"logradouro", "Rua das Flores"}, {"numero", "100"}, {"bairro", "Centro"}, {"cidade", "Sao Paulo"},
                  {"uf", "SP"}, {"cod_Munic", "3550308"}, {"cep", "01001000"}});
    double total = 0;
    for (int i = 1; i <= kItensVenda990; ++i) {
        // Quantities run from 1 to 7 and prices from 3.5 to 52.5. Item 8 has 2 at 11.5, a base of
        // 23 and an ICMS of 4.14.
        const double q = i % 7 + 1, v = 3.5 + i % 50;
        total += q * v;
        store.insert(autor, *qv::server::findTable("registro_item"),
                     {{"registro_Ref", registro}, {"itemSequencial", i}, {"produto_Ref", 1000 + i},
                      {"produto_Desc", "Produto numero " + std::to_string(i)}, {"quantidade", q}, {"valorUnitario", v},
                      {"unidade", "UN"}, {"ncm", "22021000"}, {"operacao", "5.102"}, {"cst_Icms", "000"}, {"icms", 18.0},
                      {"baseCalculo_Icms", q * v}, {"valor_Icms", q * v * 0.18}, {"cst_Pis", "01"}, {"pis", 1.65},
                      {"cst_Cofins", "01"}, {"cofins", 7.6}, {"valor_Base_PIS_COFINS", q * v}});
    }
    // Comes after the loop because the single installment carries the full total. It points to the
    // sale through parcela_Ref, not registro_Ref as the items do.
    store.insert(autor, *qv::server::findTable("registro"),
                 {{"parcela_Ref", registro}, {"valorTotal", total}, {"tipoDocumento_Desc", "Boleto"}});
}

// The customer is in SP like the company, which fits the in-state operation 5.102.
inline void NovaNotaVenda990(qv::server::RecordStore& store, const qv::server::Author& autor, std::int64_t registro)
{
    store.insert(autor, *qv::server::findTable("notafiscal"),
                 {{"registro_Ref", registro}, {"modelo", "55"}, {"serie", "1"}, {"cfop_Desc", "5.102 - Venda"},
                  {"empresa_Desc", "Cliente"}, {"cnpj", "34028316000103"}, {"logradouro", "Av Central"}, {"endNumero", "1"},
                  {"bairro", "Centro"}, {"cidade", "Sao Paulo"}, {"cod_Munic", "3550308"}, {"estado", "SP"}});
}
