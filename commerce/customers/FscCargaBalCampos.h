// Field rules of the scale load files: every record is a run of fixed-width fields built here,
// already in Windows-1252 so that a width in characters is a width in bytes.
//
// A number or amount too wide for its field is refused (EFscCargaBal naming the item or operator,
// the field and the file) rather than cut to its leftmost digits, which would load a different
// price or code into the scale.
#pragma once

#include "FscCargaBal.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace cargabal {

// UTF-8 to Windows-1252, one byte per character: a character the code page lacks (or a byte that
// is not valid UTF-8) becomes '?', and control characters (line breaks, tabs) become blanks so that
// no text can split or unframe a record.
std::string TextoAnsi(std::string_view utf8);
void AcrescentarAnsi(std::string& destino, std::string_view utf8);

// Number of characters of a UTF-8 text (each invalid byte counts as one), counting no further
// than `limite`.
std::size_t QtdeCaracteres(std::string_view utf8, std::size_t limite = std::size_t(-1));

// What a record is being built for, so that a refusal can name it.
struct TFscCargaBalContexto {
    TFscCargaBalModelo Modelo = TFscCargaBalModelo::modFilizola;
    const char* Arquivo = "";
    const TFscCargaBalItem* Item = nullptr;
    const TFscCargaBalOperador* Operador = nullptr;

    // "Produto 000007 QUEIJO" or "Operador 001 JOAO".
    std::string Origem() const;
    [[noreturn]] void Recusar(const std::string& motivo) const;
    [[noreturn]] void RecusarLargura(const char* campo, const std::string& valor, int largura) const;
};

class TFscCargaBalRegistro {
public:
    explicit TFscCargaBalRegistro(const TFscCargaBalContexto& contexto, std::size_t reserva = 160)
        : FContexto(contexto)
    {
        FLinha.reserve(reserva);
    }

    // Text field: the text, blanks up to the width; a longer text keeps its first characters.
    TFscCargaBalRegistro& Texto(std::string_view utf8, int largura);
    // Integer preceded by "0" up to the width (a negative number keeps its sign after the zeros:
    // minus five in width 3 gives "0-5"). Refused when wider than the field.
    TFscCargaBalRegistro& Numero(int64_t valor, int largura, const char* campo);
    // Integer right-aligned with blanks. Refused when wider than the field.
    TFscCargaBalRegistro& NumeroBrancos(int64_t valor, int largura, const char* campo);
    // Amount times 10^decimais, truncated toward zero, as a number field (decimais 0 to 4).
    TFscCargaBalRegistro& Valor(Currency valor, int largura, int decimais, const char* campo);
    // A float amount is first taken as money (four decimals, ties to even).
    TFscCargaBalRegistro& ValorReal(double valor, int largura, int decimais, const char* campo);
    // Text right-aligned, preceded by "0" up to the width; a longer text keeps its first characters.
    TFscCargaBalRegistro& TextoZeros(std::string_view utf8, int largura);
    // As TextoZeros, but a longer text is refused (codes and passwords must not change).
    TFscCargaBalRegistro& TextoZerosEstrito(std::string_view utf8, int largura, const char* campo);
    // Bytes written as they are (constants, framing characters).
    TFscCargaBalRegistro& Constante(std::string_view bytes);
    TFscCargaBalRegistro& Caractere(char c);
    TFscCargaBalRegistro& Brancos(int quantidade);
    TFscCargaBalRegistro& Zeros(int quantidade);

    std::string& Linha() { return FLinha; }
    std::size_t Tamanho() const { return FLinha.size(); }

private:
    TFscCargaBalRegistro& NumeroAlinhado(int64_t valor, int largura, const char* campo, char preenchimento);

    const TFscCargaBalContexto& FContexto;
    std::string FLinha;
};

// Word-boundary cut: a text longer than the width is cut to its first `largura` characters and then
// back to before the last blank of that part, when it has one. Works on Windows-1252 bytes.
std::string CortarEmPalavra(std::string ansi, int largura);
// The text before its first blank, or the whole text.
std::string PrimeiraPalavra(std::string_view texto);

// Sum of the byte values of a record, as hexadecimal with at least four digits.
std::string SomaVerificacao(std::string_view bytes, bool maiusculas);

} // namespace cargabal
