// The clinic payments file ("Importar Registros Clínica"): one payment per line, fields between
// quotes separated by ";" — payment date ("yyyy-mm-dd hh:nn:ss"), value ("1,234.56": a full stop
// before the cents, commas grouping thousands), CPF or CNPJ, name, street, number, complement,
// postal code, city, module flag. Lines whose first field holds no digit (headings) are skipped.
// The whole file is checked before anything is sent: a bad line is named by number and field.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "classPagamentoPelmar.h"
#include "currency.h"

namespace qv::registro {

struct TLinhaClinica {
    int Linha = 0;   // in the file, from 1
    TDateTime Pagamento = 0;
    Currency Valor;
    std::string Documento;   // digits
    std::string Nome, Endereco, Numero, Complemento, Cep, Cidade, Modulo;
};

struct TLeituraClinica {
    std::vector<TLinhaClinica> Linhas;
    std::string Erro;   // "Linha <n>, campo <name>: <why>"; empty when the file was read whole
};

TLeituraClinica LerArquivoClinica(const std::string& Conteudo);

// A clinic file above this size is not read (a month of payments is a few hundred KB).
inline constexpr std::uintmax_t kLimiteArquivoClinica = 16u << 20;

// The payment sent for a line (state "MG", payment form 4, module 1 when flagged else 2).
std::unique_ptr<TClassPagamentoPelmar> MontarPagamentoClinica(const TLinhaClinica& l, std::int32_t NumeroBase);

} // namespace qv::registro
