// Validation and formatting of the beneficiary's CPF or CNPJ for the bank slip. The check
// digits are those of the shared validators of common/ (TFuncoesApoio).
#pragma once

#include <string>

// `cpf`: 11 digits; raises EFscException ("CPF deve ter 11 dígitos. (Apenas números)",
// "CPF inválido."); returns "999.999.999-99".
std::string ValidarFormatarCPFCedente(const std::string& cpf);
// `cnpj`: 14 letters and digits; raises EFscException ("CNPJ deve ter 14 dígitos. (Apenas letras
// e números)", "CNPJ inválido."); returns "99.999.999/9999-99".
std::string ValidarFormatarCNPJCedente(const std::string& cnpj);
