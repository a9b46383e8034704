/*
 * Formats document numbers, access keys, tax ids and phone numbers for display, reads fields out
 * of an access key by position, and checks codes, keys and element Ids. The functions share no
 * mutable state; each works only on the view it is given. The functions that cut an access key
 * first pass it through FiltrarChaveNumerica, so a letter prefix may stand before the digits,
 * while ChaveAcessoValida and IdDFeValido judge the text exactly as given. CalcularDigitoMunicipio
 * leans on ValidarCodigoUF for the first two digits.
 */
#include "FscDFeUtil.h"

#include <cctype>

#include "text.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

namespace dfe {

namespace {

bool ehDigito(char c) { return c >= '0' && c <= '9'; }

// The result has exactly tamanho characters, which lets the callers cut it at fixed positions
// without checking its length.
std::string completarZeros(std::string_view numero, size_t tamanho)
{
    std::string t = qv::trim(numero);
    if (t.size() >= tamanho) return t.substr(0, tamanho);
    return std::string(tamanho - t.size(), '0') + t;
}

int digito(char c)
{
    if (!ehDigito(c)) throw std::invalid_argument(std::string("'") + c + "' is not a valid integer value");
    return c - '0';
}

} // namespace

std::string FormatarNumeroDFe(std::string_view numero)
{
    std::string t = completarZeros(numero, 9);
    return t.substr(0, 3) + "." + t.substr(3, 3) + "." + t.substr(6, 3);
}

std::string FormatarNumeroNFSe(std::string_view numero)
{
    std::string t = completarZeros(numero, 15);
    return t.substr(0, 4) + "." + t.substr(4);
}

std::string FiltrarChaveNumerica(std::string_view texto)
{
    // Two digits in a row are required so that a lone digit inside a prefix does not start the
    // key. Only the start is trimmed: whatever follows, digits or not, is kept. Writing the bound
    // as i + 1 avoids the unsigned wrap that size() - 1 would give on empty text.
    for (size_t i = 0; i + 1 < texto.size(); ++i)
        if (ehDigito(texto[i]) && ehDigito(texto[i + 1])) return std::string(texto.substr(i));
    return {};
}

std::string FormatarChaveAcesso(std::string_view chave)
{
    std::string k = FiltrarChaveNumerica(chave);
    std::string out;
    for (size_t i = 0; i < k.size(); i += 4) {
        if (!out.empty()) out += ' ';
        out += k.substr(i, 4);
    }
    return out;
}

std::string FormatarCNPJCPF(std::string_view texto)
{
    std::string s;
    // The cast matters because std::isalnum is undefined for negative values, which accented bytes
    // become where char is signed.
    for (char c : texto)
        if (std::isalnum(static_cast<unsigned char>(c))) s += c;
    if (s.size() == 11) return s.substr(0, 3) + "." + s.substr(3, 3) + "." + s.substr(6, 3) + "-" + s.substr(9, 2);
    if (s.size() == 14)
        return s.substr(0, 2) + "." + s.substr(2, 3) + "." + s.substr(5, 3) + "/" + s.substr(8, 4) + "-" + s.substr(12, 2);
    return std::string(texto);
}

std::string FormatarFone(std::string_view texto)
{
    // The search starts at 1 so that the bracket opening a first number such as "(19)1234-5678"
    // does not cut everything away.
    if (std::size_t p = texto.find('(', 1); p != std::string_view::npos) texto = texto.substr(0, p);
    std::string d;
    for (char c : texto)
        if (c >= '0' && c <= '9') d += c;
    // Groups of digits joined by "-"; with ddd the first group goes in brackets.
    auto mascara = [&d](std::initializer_list<std::size_t> grupos, bool ddd) {
        std::string r;
        std::size_t i = 0;
        for (std::size_t g : grupos) {
            if (ddd && i == 0) {
                r.push_back('(');
                r.append(d, 0, g);
                r.push_back(')');
            } else {
                // No dash follows the bracketed area code: groups 2, 4, 4 give "(19)1234-5678",
                // not "(19)-1234-5678".
                if (i > 0 && r.back() != ')') r.push_back('-');
                r.append(d, i, g);
            }
            i += g;
        }
        return r;
    };
    // Service numbers must be recognised before the zeros are dropped; otherwise 08001234567 would
    // shrink to ten digits and come out as "(80)0123-4567".
    if (d.size() == 11 && d[0] == '0' && d[2] == '0' && d[3] == '0' && (d[1] == '8' || d[1] == '3' || d[1] == '5' || d[1] == '9'))
        return mascara({4, 3, 4}, false);
    // With no digit other than zero the search gives npos, which std::min turns into the full
    // length, so d ends up empty.
    auto semZeros = [&d] { d.erase(0, std::min(d.find_first_not_of('0'), d.size())); };
    semZeros();
    // 55 is also an area code, so it counts as the country code only when more than 11 digits are
    // left. Zeros are dropped again because one may stand behind it: 5501912345678 becomes
    // 01912345678, then 1912345678.
    if (d.size() > 11 && d.compare(0, 2, "55") == 0) {
        d.erase(0, 2);
        semZeros();
    }
    switch (d.size()) {
    case 8: return mascara({4, 4}, false);
    case 9: return mascara({5, 4}, false);
    case 10: return mascara({2, 4, 4}, true);
    case 11: return mascara({2, 5, 4}, true);
    default: return d;
    }
}

std::string ExtrairModeloChaveAcesso(std::string_view chave)
{
    std::string k = FiltrarChaveNumerica(chave);
    return k.size() > 20 ? k.substr(20, 2) : std::string();
}

int ExtrairTipoEmissaoChaveAcesso(std::string_view chave)
{
    // Model 59 is answered first, so position 35 of such a key is never read as an emission type.
    if (ExtrairModeloChaveAcesso(chave) == "59") return 0;
    std::string k = FiltrarChaveNumerica(chave);
    return k.size() >= 35 && ehDigito(k[34]) ? k[34] - '0' : 0;
}

bool ContemAssinatura(std::string_view xml)
{
    static constexpr std::string_view kMarca = "<signature";
    if (xml.size() < kMarca.size()) return false;
    // Compares in place, folding only the text's letters, so no lower-cased copy of the XML is
    // made. kMarca itself must therefore stay in lower case.
    for (size_t i = 0; i + kMarca.size() <= xml.size(); ++i) {
        size_t j = 0;
        while (j < kMarca.size()) {
            char c = xml[i + j];
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
            if (c != kMarca[j]) break;
            ++j;
        }
        if (j == kMarca.size()) return true;
    }
    return false;
}

bool ValidarCodigoUF(int codigo)
{
    static constexpr std::string_view kLista =
        ".12.27.16.13.29.23.53.32.52.21.51.50.31.15.25.41.26.22.33.24.43.11.14.42.35.28.17.90.91.";
    // The dots on both sides make only whole codes match: 2 becomes ".2.", which is not found
    // inside ".12.27.".
    std::string procurado(1, '.');
    procurado += std::to_string(codigo);
    procurado += '.';
    return kLista.find(procurado) != std::string_view::npos;
}

std::string CalcularDigitoMunicipio(std::string_view codigo)
{
    static constexpr std::string_view kExcecoes = "|2201919|2202251|2201988|2611533|3117836|3152131|4305871|5203939|5203962|";
    // Has to come before the state check, which would reject 99.
    if (codigo == "9999999") return std::string(codigo);
    std::string seis(codigo.substr(0, 6));
    // These codes carry a final digit the formula does not produce, so the table is consulted
    // first: 220191 would compute to 1, but the table gives 2201919. The "|" ties the match to the
    // start of an entry.
    size_t pos = kExcecoes.find("|" + seis);
    if (!seis.empty() && pos != std::string_view::npos) return std::string(kExcecoes.substr(pos + 1, 7));
    if (codigo.size() < 6) return "Codigo Invalido";
    int uf = digito(codigo[0]) * 10 + digito(codigo[1]);
    if (!ValidarCodigoUF(uf) || codigo.substr(2, 4) == "0000") return "Codigo Invalido";
    static constexpr int kPesos[6] = {1, 2, 1, 2, 1, 2};
    int soma = 0;
    // Products of two digits count as the sum of their digits. For 355030 the terms are 3, 1 (from
    // 10), 5, 0, 3 and 0, which add up to 12, so the digit is 10 - 2 = 8 and the result 3550308.
    for (int i = 0; i < 6; ++i) {
        int p = digito(codigo[size_t(i)]) * kPesos[i];
        soma += p < 10 ? p : p / 10 + p % 10;
    }
    int dv = soma % 10 == 0 ? 0 : 10 - soma % 10;
    return seis + char('0' + dv);
}

// Checks the form only; the key's own check digit is not computed.
bool ChaveAcessoValida(std::string_view chave)
{
    if (chave.size() != 44) return false;
    for (char c : chave)
        if (!ehDigito(c)) return false;
    return true;
}

bool IdDFeValido(std::string_view id)
{
    size_t letras = 0;
    while (letras < id.size() && ((id[letras] >= 'A' && id[letras] <= 'Z') || (id[letras] >= 'a' && id[letras] <= 'z')))
        ++letras;
    if (letras < 1 || letras > 5) return false;
    size_t digitos = id.size() - letras;
    if (digitos < 44 || digitos > 60) return false;
    // Everything after the leading letters must be a digit, so a dot, slash or blank at any place
    // makes the Id fail.
    for (size_t i = letras; i < id.size(); ++i)
        if (!ehDigito(id[i])) return false;
    return true;
}

} // namespace dfe
