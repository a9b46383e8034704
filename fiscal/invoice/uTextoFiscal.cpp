#include "uTextoFiscal.h"

#include <cctype>

namespace fiscal::texto {

std::string Aparar(const std::string& s)
{
    size_t i = 0, n = s.size();
    while (i < n && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    while (n > i && std::isspace(static_cast<unsigned char>(s[n - 1]))) --n;
    return s.substr(i, n - i);
}

std::string Maiusculas(std::string s)
{
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string SoDigitos(const std::string& s)
{
    std::string r;
    for (char c : s)
        if (c >= '0' && c <= '9') r += c;
    return r;
}

bool TemDigito(const std::string& s)
{
    for (char c : s)
        if (c >= '0' && c <= '9') return true;
    return false;
}

bool SoTemDigitos(const std::string& s)
{
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool NaLista(const std::string& listaEmoldurada, const std::string& item)
{
    return listaEmoldurada.find(";" + item + ";") != std::string::npos;
}

} // namespace fiscal::texto
