// The duplicate check of a company's number (CNPJ or CPF), without server or screens: which
// filters take part, and the scan of the company rows.
#pragma once

#include <optional>
#include <string>

#include "mem_table.h"

struct TFiltroDuplicidade {
    std::string Campo;    // "Cnpj" or "Cpf", as the filter wrote it (trimmed)
    std::string Numero;   // the number's normal form (digits; a 14-character company number keeps its letters)
};

// The normal form numbers are compared in: digits only, except that a number typed with 14 or 18
// characters (an alphanumeric CNPJ, bare or masked) keeps its letters, upper-cased.
std::string NumeroNormalizado(const std::string& numero);

// "<key>=<number>": the key trimmed must be "Cnpj" or "Cpf" (letter case ignored) and the number
// must have something left in its normal form; anything else takes no part (nothing).
std::optional<TFiltroDuplicidade> LerFiltroDuplicidade(const std::string& filtro);

// Whether one company row counts as a duplicate: it has a key (its text not blank), the key is
// not the company's own (`propria`, as text), and its number has the filter's normal form.
bool MesmoNumeroDeOutra(const std::string& referencia, const std::string& numero, const TFiltroDuplicidade& filtro,
                        const std::string& propria);

// True when a row of `empresas` other than the company's own holds the same number in the named
// column.
bool NumeroEmOutraEmpresa(const qv::MemTable& empresas, const TFiltroDuplicidade& filtro, const std::string& propria);
