// A Bradesco slip whose bar code and digitable line are known (checked by hand in the bank
// table test): shared by the data-set and printer tests.
#pragma once

#include "uFscBoleto.h"

inline constexpr const char* kCodigoBarrasExemplo = "23793101600001234561234091234567890100123450";
inline constexpr const char* kLinhaDigitavelExemplo = "23791.23405 91234.567898 01001.234507 3 10160000123456";

// Sets the bank and beneficiary and appends one title (returned).
inline TFscTitulo& MontarBradescoExemplo(TFscBoleto& boleto)
{
    boleto.Banco().setTipoCobranca(TFscTipoCobranca::cobBradesco);
    TFscCedente& c = boleto.Cedente();
    c.Nome = "Loja Teste";
    c.setAgencia("1234");
    c.AgenciaDigito = std::string(1, '5');
    c.setConta("12345");
    c.ContaDigito = std::string(1, '6');
    TFscTitulo& t = boleto.CriarTituloNaLista();
    t.setVencimento(qv::encodeDate(2025, 3, 10));
    t.DataDocumento = qv::encodeDate(2025, 3, 1);
    t.DataProcessamento = qv::encodeDate(2025, 3, 1);
    t.setValorDocumento(Currency::parse("1234.56"));
    t.setCarteira("9");
    t.setNossoNumero("12345678901");
    t.NumeroDocumento = "NF-77/1";
    t.Sacado.NomeSacado = "Cliente Pagador";
    return t;
}
