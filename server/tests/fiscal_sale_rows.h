// The rows of a sale the fiscal tests issue: `items` item lines of a drink (NCM 22021000 unless
// the last line is given another), one installment and the invoice header of the model with its
// recipient (none for "65" unless asked). Each entry is the table and the row to insert.
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qv::server::testing {

// Builds in memory the table rows for one test sale and inserts nothing itself: the caller gets
// them by value and may change a row, picked out by its table name, before storing it. The record
// number ties them together, as registro_Ref in the item lines and the header and as parcela_Ref
// in the installment. The loop over the lines also sums their values, and that sum becomes the
// installment's amount, so payment and goods agree. With zero items the installment, of 0, and the
// header are still returned.
inline std::vector<std::pair<std::string, nlohmann::json>> fiscalSaleRows(std::int64_t record, const std::string& model,
                                                                          int items, const std::string& obs,
                                                                          bool recipient,
                                                                          const std::string& lastNcm = "22021000")
{
    std::vector<std::pair<std::string, nlohmann::json>> rows;
    double total = 0;
    for (int i = 1; i <= items; ++i) {
        // Quantities cycle 2, 3, 1 and prices rise by 1.00 from 11.25, so neighbouring lines
        // differ. Prices are whole quarters, which a double holds exactly: two lines give 2 x
        // 11.25 + 3 x 12.25 = 59.25 with no drift.
        const double q = i % 3 + 1, unit = 10.25 + i;
        total += q * unit;
        rows.emplace_back("registro_item", nlohmann::json{{"registro_Ref", record},
                                                          {"itemSequencial", i},
                                                          {"produto_Ref", 100 + i},
                                                          {"produto_Desc", "Produto de teste " + std::to_string(i)},
                                                          {"quantidade", q},
                                                          {"valorUnitario", unit},
                                                          {"unidade", "UN"},
                                                          {"ncm", i == items ? lastNcm : "22021000"},
                                                          {"operacao", model == "65" ? "5.102" : "6.102"},
                                                          {"cst_Icms", "000"},
                                                          {"icms", 18.0},
                                                          {"baseCalculo_Icms", q * unit},
                                                          {"valor_Icms", std::round(q * unit * 18.0) / 100.0},
                                                          {"cst_Pis", "01"},
                                                          {"pis", 1.65},
                                                          {"cst_Cofins", "01"},
                                                          {"cofins", 7.6},
                                                          {"valor_Base_PIS_COFINS", q * unit}});
    }
    // Must follow the loop, since it needs the finished total.
    rows.emplace_back("registro", nlohmann::json{{"parcela_Ref", record},
                                                 {"numeroParcela", 1},
                                                 {"valorTotal", total},
                                                 {"tipoDocumento_Desc", "Dinheiro"},
                                                 {"tipoRegistro", "C"},
                                                 {"modeloRegistro", "IT"}});
    nlohmann::json nf{{"registro_Ref", record}, {"modelo", model}, {"serie", "1"}, {"cfop_Desc", "6.102 - Venda de mercadoria"},
                      {"empresa_Desc", "Cliente Exemplo SA"}, {"obs", obs}, {"status", ""}};
    // The flag alone decides, whatever the model; without it the header still carries the
    // customer's name but no tax number or address.
    if (recipient)
        nf.update({{"cnpj", "34.028.316/0001-03"},
                   {"inscEstadual", "0623079040081"},
                   {"logradouro", "Avenida Central"},
                   {"endNumero", "2000"},
                   {"bairro", "Savassi"},
                   {"cidade", "Belo Horizonte"},
                   {"cod_Munic", "3106200"},
                   {"estado", "MG"},
                   {"cep", "30112-000"},
                   {"email", "compras@cliente.com.br"}});
    rows.emplace_back("notafiscal", nf);
    return rows;
}

} // namespace qv::server::testing
