// The tax registrations' shared code tables on the stand-in server ("Adm"): NCM, CEST, revenue
// natures, municipalities and the tax code checks' tables ("CstVerificacao"). Each company's
// table is filled, on its first read, from a list: `<data folder>/tabelas/<name>.csv` when
// present, else the lists checked in beside the server (server/dados: the whole official NCM
// table, converted by ncm_official.h; small demo lists for the others). Files are UTF-8, one row
// a line, fields separated by ";" (a field holding ";" in double quotes), a header line first:
//
//   ncm.csv               codigo;descricao
//   cest.csv              codigo;descricao;ncm
//   natureza_receita.csv  codigo;descricao;cst;tabela
//   municipios.csv        codigo;nome;uf  (without it, every municipality of the municipal code
//                         table nfse/conversions/dados/tom_ibge.csv, by IBGE code)
//   cst_verificacao.csv   campo;cst;aliquota;substituicao;reducao  (the tax code checks' tables:
//                         campo CST, CST_PIS_COFINS or CST_IPI; flags S or N)
//
// The search fields of these tables (and of intermediaries and invoice observations) come in the
// order their look-ups rely on: municipalities by code then name, revenue natures by code then
// CST, observations by reference first, intermediaries by reference second.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "server.h"

namespace qv::server {

void registerFiscalRegistryRoutes(Server& server);

// The lines of a text, without their line ends ("\n" or "\r\n").
std::vector<std::string_view> textLines(std::string_view text);

// The fields of one line of a seed list, split at ";" and trimmed; a field written in quotes
// ("a; b", a doubled quote for a quote) may hold ";".
std::vector<std::string> splitSeedLine(std::string_view line);

// A field as a seed list writes it: in quotes (a quote doubled) when it holds ";" or a quote,
// as it is otherwise; splitSeedLine reads it back.
std::string seedField(const std::string& text);

// The rows of a seed list: the lines after the header, split by splitSeedLine; lines with
// fewer than `fields` fields or a blank first field are skipped.
std::vector<std::vector<std::string>> parseSeedList(std::string_view text, std::size_t fields);

// The municipalities of the municipal code table (rows "<tom>,<ibge>,<uf>,<name>", "#" comments)
// as a seed list "codigo;nome;uf" keyed by the IBGE code.
std::string municipalityListFromCodeTable(std::string_view table);

} // namespace qv::server
