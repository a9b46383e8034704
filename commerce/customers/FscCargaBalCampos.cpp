#include "FscCargaBalCampos.h"

#include "encoding.h"
#include "number_format.h"
#include "text.h"

#include <charconv>
#include <cstdio>

namespace cargabal {

namespace {

char ByteAnsi(char32_t c)
{
    if (c < 0x20 || (c >= 0x80 && c < 0xA0)) return ' '; // controls
    const int b = qv::codePointToCharset(c, qv::Charset::Windows1252);
    return b < 0 ? '?' : char(b);
}

std::string Montante(Currency v) { return qv::formatGeneral(v.toDouble()); }

constexpr int64_t kPotencias[] = {10000, 1000, 100, 10, 1};

} // namespace

void AcrescentarAnsi(std::string& destino, std::string_view utf8)
{
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b >= 0x20 && b < 0x80) { destino.push_back(char(b)); ++i; continue; }
        if (b < 0x20) { destino.push_back(' '); ++i; continue; }
        destino.push_back(ByteAnsi(qv::nextCodePoint(utf8, i)));
    }
}

std::string TextoAnsi(std::string_view utf8)
{
    std::string r;
    r.reserve(utf8.size());
    AcrescentarAnsi(r, utf8);
    return r;
}

std::size_t QtdeCaracteres(std::string_view utf8, std::size_t limite)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size() && n < limite; ++n) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) { ++i; continue; }
        qv::nextCodePoint(utf8, i);
    }
    return n;
}

std::string TFscCargaBalContexto::Origem() const
{
    if (Item) {
        char codigo[16];
        std::snprintf(codigo, sizeof codigo, "%6.6d", Item->Codigo);
        return std::string("Produto ") + codigo + " " + Item->Descricao;
    }
    if (Operador) return "Operador " + Operador->Codigo + " " + Operador->Nome;
    return "Registro";
}

void TFscCargaBalContexto::Recusar(const std::string& motivo) const
{
    throw EFscCargaBal(Origem() + ": " + motivo);
}

void TFscCargaBalContexto::RecusarLargura(const char* campo, const std::string& valor, int largura) const
{
    std::string texto = "o campo \"" + std::string(campo) + "\"";
    if (!valor.empty()) texto += " (" + valor + ")";
    texto += " não cabe nas " + std::to_string(largura) + " posições do arquivo " + Arquivo +
             " da balança " + TFscCargaBal::ModeloStr(Modelo) + ".";
    Recusar(texto);
}

TFscCargaBalRegistro& TFscCargaBalRegistro::Texto(std::string_view utf8, int largura)
{
    const std::size_t inicio = FLinha.size();
    const std::size_t fim = inicio + std::size_t(largura);
    // Plain ASCII is copied straight; anything else goes through the code page.
    std::size_t ascii = 0;
    while (ascii < utf8.size() && ascii < std::size_t(largura)) {
        const auto b = static_cast<unsigned char>(utf8[ascii]);
        if (b < 0x20 || b >= 0x80) break;
        ++ascii;
    }
    if (ascii == utf8.size() || ascii == std::size_t(largura)) {
        FLinha.append(utf8.data(), ascii);
    } else {
        AcrescentarAnsi(FLinha, utf8);
        if (FLinha.size() > fim) FLinha.resize(fim);
    }
    FLinha.append(fim - FLinha.size(), ' ');
    return *this;
}

TFscCargaBalRegistro& TFscCargaBalRegistro::NumeroAlinhado(int64_t valor, int largura, const char* campo,
                                                           char preenchimento)
{
    char buf[24];
    const int n = int(std::to_chars(buf, buf + sizeof buf - 1, valor).ptr - buf);
    buf[n] = 0;
    if (n > largura) FContexto.RecusarLargura(campo, buf, largura);
    FLinha.append(std::size_t(largura - n), preenchimento);
    FLinha.append(buf, std::size_t(n));
    return *this;
}

TFscCargaBalRegistro& TFscCargaBalRegistro::Numero(int64_t valor, int largura, const char* campo)
{
    return NumeroAlinhado(valor, largura, campo, '0');
}

TFscCargaBalRegistro& TFscCargaBalRegistro::NumeroBrancos(int64_t valor, int largura, const char* campo)
{
    return NumeroAlinhado(valor, largura, campo, ' ');
}

TFscCargaBalRegistro& TFscCargaBalRegistro::Valor(Currency valor, int largura, int decimais, const char* campo)
{
    const int64_t escalado = valor.raw() / kPotencias[decimais]; // truncated toward zero
    char buf[24];
    const int n = int(std::to_chars(buf, buf + sizeof buf, escalado).ptr - buf);
    if (n > largura) FContexto.RecusarLargura(campo, Montante(valor), largura);
    FLinha.append(std::size_t(largura - n), '0');
    FLinha.append(buf, std::size_t(n));
    return *this;
}

TFscCargaBalRegistro& TFscCargaBalRegistro::ValorReal(double valor, int largura, int decimais, const char* campo)
{
    Currency c;
    try {
        c = Currency::fromDouble(valor);
    } catch (const std::exception&) {
        FContexto.RecusarLargura(campo, qv::formatGeneral(valor), largura);
    }
    return Valor(c, largura, decimais, campo);
}

TFscCargaBalRegistro& TFscCargaBalRegistro::TextoZeros(std::string_view utf8, int largura)
{
    std::string ansi = TextoAnsi(utf8);
    if (ansi.size() > std::size_t(largura)) ansi.resize(std::size_t(largura));
    FLinha.append(std::size_t(largura) - ansi.size(), '0');
    FLinha += ansi;
    return *this;
}

TFscCargaBalRegistro& TFscCargaBalRegistro::TextoZerosEstrito(std::string_view utf8, int largura, const char* campo)
{
    if (QtdeCaracteres(utf8) > std::size_t(largura)) FContexto.RecusarLargura(campo, "", largura);
    return TextoZeros(utf8, largura);
}

TFscCargaBalRegistro& TFscCargaBalRegistro::Constante(std::string_view bytes)
{
    FLinha.append(bytes);
    return *this;
}

TFscCargaBalRegistro& TFscCargaBalRegistro::Caractere(char c)
{
    FLinha.push_back(c);
    return *this;
}

TFscCargaBalRegistro& TFscCargaBalRegistro::Brancos(int quantidade)
{
    FLinha.append(std::size_t(quantidade), ' ');
    return *this;
}

TFscCargaBalRegistro& TFscCargaBalRegistro::Zeros(int quantidade)
{
    FLinha.append(std::size_t(quantidade), '0');
    return *this;
}

std::string CortarEmPalavra(std::string ansi, int largura)
{
    if (ansi.size() <= std::size_t(largura)) return ansi;
    ansi.resize(std::size_t(largura));
    const auto branco = ansi.rfind(' ');
    if (branco != std::string::npos) ansi.resize(branco);
    return ansi;
}

std::string PrimeiraPalavra(std::string_view texto)
{
    return std::string(texto.substr(0, texto.find(' ')));
}

std::string SomaVerificacao(std::string_view bytes, bool maiusculas)
{
    uint64_t soma = 0;
    for (unsigned char b : bytes) soma += b;
    char buf[24];
    std::snprintf(buf, sizeof buf, maiusculas ? "%04llX" : "%04llx", static_cast<unsigned long long>(soma));
    return buf;
}

} // namespace cargabal
