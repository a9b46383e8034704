// Small text helpers of the fiscal documents: number and access-key formatting, key parts,
// signed-text check, UF codes, municipality check digit, and the form checks that guard any
// use of a document's key or Id in a file name.
#pragma once

#include <string>
#include <string_view>

namespace dfe {

// Trimmed, left-padded with zeros to 9 (first 9 kept when longer): "000.001.234".
std::string FormatarNumeroDFe(std::string_view numero);
// Trimmed, left-padded to 15 (first 15 kept): first 4, ".", the remaining 11.
std::string FormatarNumeroNFSe(std::string_view numero);
// The text from the first digit that is followed by another digit; "" when none.
std::string FiltrarChaveNumerica(std::string_view texto);
// Groups of four characters separated by one blank.
std::string FormatarChaveAcesso(std::string_view chave);
// Characters 21-22 of the numeric key ("55", "65", ...).
std::string ExtrairModeloChaveAcesso(std::string_view chave);
// Digit 35 of the numeric key; 0 for model 59 or when it is not a digit.
int ExtrairTipoEmissaoChaveAcesso(std::string_view chave);
// True when the text, lower-cased, contains "<signature".
bool ContemAssinatura(std::string_view xml);
// The 27 IBGE state codes, 90 and 91.
bool ValidarCodigoUF(int codigo);
// Seven-digit municipality code for a six- or seven-digit code; "Codigo Invalido" when none.
// A non-digit where a digit is read throws std::invalid_argument.
std::string CalcularDigitoMunicipio(std::string_view codigo);
// A phone number as every printout shows it: only the first of several numbers ("(" after the
// first character starts the next), the country code 55 and the long-distance zeros dropped, the
// area code in brackets only when present, the number grouped 4-4 (8 digits) or 5-4 (9 digits):
// "551912345678" -> "(19)1234-5678", "33933501" -> "3393-3501"; a service number 0800/0300/0500/
// 0900 as "0800-123-4567". No digits give ""; any other count of digits is printed unmasked.
std::string FormatarFone(std::string_view texto);
// A CNPJ or CPF as every printout shows it: its letters and digits only (a CNPJ may hold
// letters), 11 of them as ###.###.###-##, 14 as ##.###.###/####-##, letters kept as they are
// ("XT9CDVWJ000172" -> "XT.9CD.VWJ/0001-72"); any other count is printed as given.
std::string FormatarCNPJCPF(std::string_view texto);

// True for a 44-digit access key.
bool ChaveAcessoValida(std::string_view chave);
// True for an element Id of a fiscal document: one to five ASCII letters followed by 44 to 60
// digits ("NFe" + key, "ID" + event code + key + sequence). Nothing else may name a file.
bool IdDFeValido(std::string_view id);

} // namespace dfe
