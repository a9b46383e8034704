/*
 * Decides whether a company's CNPJ or CPF is already held by another company's row.
 * LerFiltroDuplicidade turns the filter text into a column name and a normalised number;
 * NumeroEmOutraEmpresa then walks the rows and lets MesmoNumeroDeOutra judge each one. Both sides
 * of the comparison pass through NumeroNormalizado, so a masked number matches the same number
 * typed bare.
 */
#include "uDuplicidadeEmpresa.h"

#include "text.h"
#include "uFuncoesAdicionais.h"

std::string NumeroNormalizado(const std::string& numero)
{
    // Plain ASCII (every CNPJ and CPF as typed): counted and kept byte by byte.
    for (unsigned char c : numero)
        if (c >= 0x80) return TFuncoesAdicionais::SoNumero_Inteiro(numero);
    std::size_t b = 0, e = numero.size();
    auto branco = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (b < e && branco(numero[b])) ++b;
    while (e > b && branco(numero[e - 1])) --e;
    // The length is taken after trimming but with the mask still in: "12.ABC.345/01DE-35" has 18
    // characters and becomes 12ABC34501DE35, while in a 12-character text any letter is dropped.
    const bool letras = e - b == 14 || e - b == 18;
    std::string out;
    out.reserve(e - b);
    for (std::size_t i = b; i < e; ++i) {
        const char c = numero[i];
        if (c >= '0' && c <= '9') out += c;
        else if (letras && c >= 'a' && c <= 'z') out += static_cast<char>(c - 'a' + 'A');
        else if (letras && c >= 'A' && c <= 'Z') out += c;
    }
    return out;
}

bool MesmoNumeroDeOutra(const std::string& referencia, const std::string& numero, const TFiltroDuplicidade& filtro,
                        const std::string& propria)
{
    if (qv::trim(referencia).empty() || referencia == qv::trim(propria)) return false;
    return NumeroNormalizado(numero) == filtro.Numero;
}

std::optional<TFiltroDuplicidade> LerFiltroDuplicidade(const std::string& filtro)
{
    const std::size_t igual = filtro.find('=');
    // Text without "=" and text that starts with it, such as "=123", have no key to name a column.
    if (igual == std::string::npos || igual < 1) return std::nullopt;
    TFiltroDuplicidade f{qv::trim(filtro.substr(0, igual)), NumeroNormalizado(filtro.substr(igual + 1))};
    const std::string chave = qv::toLowerAscii(f.Campo);
    if (f.Numero.empty() || (chave != "cnpj" && chave != "cpf")) return std::nullopt;
    return f;
}

bool NumeroEmOutraEmpresa(const qv::MemTable& empresas, const TFiltroDuplicidade& filtro, const std::string& propria)
{
    const int ref = empresas.fieldIndex("Referencia");
    const int campo = empresas.fieldIndex(filtro.Campo);
    // A missing column or an inactive table answers "no duplicate", not an error.
    if (ref < 0 || campo < 0 || !empresas.active()) return false;
    for (std::size_t i = 0; i < empresas.storedRowCount(); ++i) {
        const qv::Value& r = empresas.storedValue(i, ref);
        const qv::Value& v = empresas.storedValue(i, campo);
        if (r.isNull() || v.isNull()) continue;
        if (MesmoNumeroDeOutra(r.asString(), v.asString(), filtro, propria)) return true;
    }
    return false;
}
