// Code conversions of the service invoice (NFS-e): every coded field of an NFS-e, RPS or DPS
// becomes the model's enumeration when read and a code or caption when shown or printed.
//
// The enumerations and their StrTo<T> / <T>ToStr / <T>Descricao conversions are generated from
// dados/conversoes.tsv (FscNFSeConversaoTabelas.h); the country tables from dados/paises.tsv and
// the municipal code table from dados/tom_ibge.csv. This header adds the few conversions that are
// code, not tables. Everything here is a pure function over constant tables: any thread may call it.
#pragma once

#include "FscNFSeConversaoTabelas.h"
#include "datetime.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace nfse {

// "pro" + name looked up among the member names of TnfseProvedor, ignoring ASCII letter case,
// not trimmed: "Betha" and "betha" -> proBetha; an unknown or empty name -> proNenhum.
TnfseProvedor StrToProvedor(std::string_view nome);

// The NFS-e key: cUF (2), issue date as YYMM (4), the CNPJ as passed, model (2), number (15),
// numbers left-padded with zeros and cut to their width; no check digit.
std::string GerarChaveNFSe(int cUF, std::string_view cnpj, int modelo, TDateTime dhEmissao, int64_t numero);

// Description of a service code from "TabServicos.txt" (the data folder, then beside the program):
// the rest, trimmed, of the first line that contains the code (a plain substring, so "1.01" also
// matches inside "11.01"). Empty when the code is empty, the file absent or no line gives a rest.
// A file that is not UTF-8 is read as Windows-1252. Throws dfe::EFscException when an existing
// file cannot be read.
std::string ObterDescricaoServicoExt(std::string_view codigo);

// Federal four-digit municipality code (as text) -> IBGE municipality code as decimal text, or
// "-1" when the table holds no row for it. Text that is not a number counts as 0 (whose row is
// "5101837"); only the low 32 bits of the number count. Never throws; allocates nothing but the
// result (which fits the short-string buffer).
std::string CodMunicipioToCodIBGE(std::string_view codigo);

// IBGE municipality code -> state abbreviation and name from the built-in municipality table
// (dados/municipios_ibge.csv, every municipality); false, with both cleared, for an unknown code.
bool ObterMunicipioIBGE(int codigoIBGE, std::string& uf, std::string& nome);

// Country lookups: table A by central-bank code (alpha-2, name; empty when absent), table B by
// alpha-2 (exact, case-sensitive, untrimmed) or ISO numeric code (central-bank code; 0 when absent).
std::string CodigoPaisToSiglaISO(int codigoPais);
std::string CodigoPaisToNomePais(int codigoPais);
int SiglaISOToCodigoPais(std::string_view sigla);
int CodigoISOToCodigoPais(int codigoISO);

} // namespace nfse
