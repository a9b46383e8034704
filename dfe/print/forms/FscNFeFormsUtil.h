// Small text helpers shared by the built-in NF-e forms (DANFE, event printout, DANFCe).
#pragma once

#include "FscDFeDANFeReport.h"
#include "FscDFeUtil.h"
#include "currency.h"
#include "datetime.h"
#include "number_format.h"
#include "text.h"
#include "uFuncoesApoio.h"

#include <cstdio>
#include <string>

namespace nfe::forms {

// Texts of a document are literal in the band engine: a bracket does not open an expression.
inline std::string lit(const std::string& s) { return qv::replaceAll(s, "[", "[["); }

// pt-BR with thousands: "1.234,56", whatever the machine's locale.
inline std::string dinheiro(const Currency& v) { return qv::formatNumber(v.toDouble(), 2); }
inline std::string dinheiro(double v) { return qv::formatNumber(v, 2); }
// "DD/MM/YYYY" ("" for a zero date) and "DD/MM/YYYY hh:nn:ss".
inline std::string data(TDateTime d) { return d == 0 ? std::string() : qv::formatDateTime("dd/mm/yyyy", d); }
inline std::string dataHora(TDateTime d) { return qv::formatDateTime("dd/mm/yyyy hh:nn:ss", d); }
// 99999-999 ("" when not informed).
inline std::string cep(int v)
{
    if (v <= 0) return {};
    char b[16];
    std::snprintf(b, sizeof b, "%05d-%03d", v / 1000, v % 1000);
    return b;
}
// The phone with its mask; nothing for a phone not informed.
inline std::string fone(const std::string& f) { return dfe::FormatarFone(f); }
// CNPJ (14 digits) or CPF (11) with their punctuation; anything else as stored.
inline std::string cnpjcpf(const std::string& s) { return TFscDFeDANFeReport::FormatarCNPJCPF(s); }
// ", <number>" unless the number is "0".
inline std::string numeroSeNaoZero(const std::string& nro) { return nro == "0" ? std::string() : ", " + nro; }
// A number left-padded with zeros.
inline std::string zeros(long long v, int digitos)
{
    char b[32];
    std::snprintf(b, sizeof b, "%0*lld", digitos, v);
    return b;
}

} // namespace nfe::forms
