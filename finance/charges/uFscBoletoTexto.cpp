#include "uFscBoletoTexto.h"

#include "number_format.h"

#include <algorithm>

namespace fscboleto {

std::string Z(const std::string& x, int n)
{
    if (n <= 0) return {};
    if (int(x.size()) >= n) return x.substr(0, size_t(n));
    return std::string(size_t(n) - x.size(), '0') + x;
}

std::string Zs(const std::string& x, int n)
{
    if (n <= 0) return {};
    if (int(x.size()) >= n) return x.substr(0, size_t(n));
    return std::string(size_t(n) - x.size(), ' ') + x;
}

std::string Zr(const std::string& x, int n)
{
    if (n <= 0) return {};
    if (int(x.size()) >= n) return x.substr(0, size_t(n));
    return x + std::string(size_t(n) - x.size(), '0');
}

std::string Zrs(const std::string& x, int n)
{
    if (n <= 0) return {};
    if (int(x.size()) >= n) return x.substr(0, size_t(n));
    return x + std::string(size_t(n) - x.size(), ' ');
}

std::string T(const std::string& x)
{
    size_t b = 0, e = x.size();
    while (b < e && static_cast<unsigned char>(x[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(x[e - 1]) <= ' ') --e;
    return x.substr(b, e - b);
}

std::string D(const std::string& x)
{
    std::string r;
    r.reserve(x.size());
    for (char c : x)
        if (c >= '0' && c <= '9') r += c;
    return r;
}

std::string LetrasDigitos(const std::string& x)
{
    std::string r;
    for (char c : x) {
        if (c >= '0' && c <= '9') r += c;
        else if (c >= 'a' && c <= 'z') r += char(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z') r += c;
    }
    return r;
}

std::string R(const std::string& x, int n)
{
    if (n <= 0) return {};
    if (int(x.size()) <= n) return x;
    return x.substr(x.size() - size_t(n));
}

std::string M(const std::string& x, int i, int n)
{
    if (i < 1) i = 1;
    if (n <= 0 || size_t(i) > x.size()) return {};
    return x.substr(size_t(i - 1), size_t(n));
}

std::string I(const std::string& x)
{
    auto v = qv::parseInt32(x);
    return std::to_string(v ? *v : 0);
}

std::string Is(const std::string& x)
{
    auto v = qv::parseInt32(x);
    if (!v) throw EConvertError("'" + x + "' não é um número inteiro válido");
    return std::to_string(*v);
}

std::string L(const std::string& x)
{
    auto v = qv::parseInt64(x);
    return std::to_string(v ? *v : 0);
}

std::string Ls(const std::string& x)
{
    auto v = qv::parseInt64(x);
    if (!v) throw EConvertError("'" + x + "' não é um número inteiro válido");
    return std::to_string(*v);
}

std::string S(const std::string& x)
{
    size_t p = 0;
    while (p + 1 < x.size() && x[p] == '0') ++p;
    return x.substr(p);
}

std::string Inserir(const std::string& x, const std::string& what, int pos)
{
    if (pos < 1) pos = 1;
    size_t at = std::min(size_t(pos - 1), x.size());
    return x.substr(0, at) + what + x.substr(at);
}

bool LerInteiroPositivo(const std::string& x, long long& valor)
{
    std::string t = T(x);
    if (t.empty() || t.size() > 18) return false;
    for (char c : t)
        if (c < '0' || c > '9') return false;
    valor = std::stoll(t);
    return true;
}

bool MesmaCarteira(const std::string& carteira, const std::string& codigo)
{
    std::string c = T(carteira);
    if (c == codigo) return true;
    long long a = 0, b = 0;
    return LerInteiroPositivo(c, a) && LerInteiroPositivo(codigo, b) && a == b;
}

} // namespace fscboleto
