// Helpers of the generated conversion tables (FscNFSeConversaoTabelas.cpp): the paired-table
// decoder and encoder of the fiscal-document library, the code-array error and the blank rules.
#pragma once

#include "FscDFeConversao.h"

#include <span>
#include <string>
#include <string_view>

namespace nfse {

// Compares ignoring letter case (ASCII and accented Latin letters; accents significant), no
// trimming; the first equal code wins, else the first row's value with ok false.
template <class E>
E DecodificarPares(bool& ok, std::string_view s, std::span<const std::string_view> codigos, std::span<const E> valores)
{
    return dfe::DecodificarEnumerado<E>(ok, s, codigos, valores);
}

// The code of the last row holding the value; empty when no row holds it.
template <class E>
std::string CodificarPares(E valor, std::span<const std::string_view> codigos, std::span<const E> valores)
{
    return dfe::CodificarEnumerado<E>(valor, codigos, valores);
}

// Throws dfe::EFscException "Valor string inválido para <tipo>: <texto>" ("invalido" without the
// accent when semAcento).
[[noreturn]] void GerarErroValorInvalido(std::string_view tipo, std::string_view texto, bool semAcento);

// Throws dfe::EFscException "Valor inválido para <tipo>: <member name>" (encoding a member that
// has no code in a table that refuses it).
[[noreturn]] void GerarErroValorSemCodigo(std::string_view tipo, std::string_view membro);

// The text without blanks and control characters (code 32 or less) at either end.
std::string AparaBrancos(std::string_view s);
// True when the text holds nothing but blanks and control characters (or nothing).
bool SoBrancos(std::string_view s);

} // namespace nfse
