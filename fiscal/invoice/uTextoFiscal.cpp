#include "uTextoFiscal.h"
#include "text.h"

namespace {

// Blanks of the "C" locale, tested by value: the process locale (set from the environment by
// the programs) may count bytes of UTF-8 characters as blanks or letters.
bool EhBranco(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

namespace fiscal::texto {

std::string Aparar(const std::string& s)
{
    size_t i = 0, n = s.size();
    while (i < n && EhBranco(s[i])) ++i;
    while (n > i && EhBranco(s[n - 1])) --n;
    return s.substr(i, n - i);
}

std::string Maiusculas(std::string s)
{
    return qv::toUpperAscii(s);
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
