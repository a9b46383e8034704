#include "uFscDocumentoCedente.h"

#include "uFscBoletoTexto.h"
#include "uFuncoesApoio.h"

std::string ValidarFormatarCPFCedente(const std::string& cpf)
{
    bool soDigitos = cpf.size() == 11;
    for (char c : cpf)
        if (c < '0' || c > '9') soDigitos = false;
    if (!soDigitos) throw EFscException("CPF deve ter 11 dígitos. (Apenas números)");
    if (!TFuncoesApoio::ValidaCPF(cpf)) throw EFscException("CPF inválido.");
    return cpf.substr(0, 3) + "." + cpf.substr(3, 3) + "." + cpf.substr(6, 3) + "-" + cpf.substr(9, 2);
}

std::string ValidarFormatarCNPJCedente(const std::string& cnpj)
{
    if (cnpj.size() != 14) throw EFscException("CNPJ deve ter 14 dígitos. (Apenas letras e números)");
    if (!TFuncoesApoio::ValidaCNPJ(cnpj)) throw EFscException("CNPJ inválido.");
    return cnpj.substr(0, 2) + "." + cnpj.substr(2, 3) + "." + cnpj.substr(5, 3) + "/" + cnpj.substr(8, 4) + "-" +
           cnpj.substr(12, 2);
}
