// The suggested-price table of decree 47466 of 2018: the declaring company and one entry per
// product with a suggested price, as one XML line and a line break (UTF-8, no byte-order mark).
// Text values are escaped and free texts go in CDATA sections (a "]]>" in them split), so any
// description yields a well-formed file.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "datetime.h"
#include "mem_table.h"

struct TDeclarantePrecoSugerido {
    std::string CnpjCpf;
    std::string InscEstadual;
    std::string RazaoSocial;
    std::string Responsavel;
    std::string Telefone;
    std::string Email;
};

// The digits of the company's number, cut to 14 and padded on the left with zeros to 14.
std::string CnpjPrecoSugerido(const std::string& CnpjCpf);

// "TabelaPrecoProdutos_Decreto_47466_2018_<CNPJ>_<yyyymm>_<yyyymmdd>_<hhnnss>.xml".
std::string NomeArquivoPrecoSugerido(const std::string& CnpjCpf, TDateTime Agora);

// The whole file text. `Produtos` holds the product rows read with "precosugerido=s" (columns
// Referencia, Descricao, EspecificacaoGeral, Cest, Ncm, Ean_Tributado, Ean, Unidade,
// PrecoSugerido, InicioVigenciaPrecoSugerido, FimVigenciaPrecoSugerido); `EntreProdutos` runs
// between two products (the screen lets its pending events through).
std::string XmlPrecoSugerido(const TDeclarantePrecoSugerido& Declarante, qv::MemTable& Produtos, TDateTime Hoje,
                             const std::function<void()>& EntreProdutos = {});
