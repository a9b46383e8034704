// Small text helpers of the fiscal rules (ASCII letter case, blanks, digits, framed lists).
#pragma once

#include <string>

namespace fiscal::texto {

std::string Aparar(const std::string& s);
std::string Maiusculas(std::string s);
std::string SoDigitos(const std::string& s);
bool TemDigito(const std::string& s);
bool SoTemDigitos(const std::string& s); // true for a non-empty text of digits only
// ";" + item + ";" occurs in the list framed by semicolons.
bool NaLista(const std::string& listaEmoldurada, const std::string& item);

} // namespace fiscal::texto
