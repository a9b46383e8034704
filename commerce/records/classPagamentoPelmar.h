// A clinic payment sent to the server from the clinic CSV import ("GravarPagamentoPelmar").
#pragma once

#include <cstdint>
#include <string>

#include "classBase.h"

// Flat carrier of the payer's identity and address, the payment itself and its external ids. Text
// fields start empty and numbers at zero, so an unfilled field cannot be told from a real zero.
class TClassPagamentoPelmar : public TClassBase {
public:
    std::string Bairro, Cep, Cidade, Cnpj, Cpf, Email, Endereco, Estado, InscEstadual;
    std::int32_t Modulo_Pelmar_Id = 0;
    std::string Nome;
    TDateTime Pagamento = 0;
    std::string RazaoSocial;
    std::int32_t TipoDocumento_Ref = 0;
    // A plain double, unlike the Currency amounts in the sibling record classes.
    double Valor = 0;
    std::string Numero, Complemento, Telefone;
    std::int32_t NumeroBase = 0;
    std::string Empresa_Asaas_Id, Registro_Asaas_Id, Evento;

    // Referencia is not declared here but inherited, and is listed explicitly. A new field needs
    // both a declaration above and an entry in this list.
    QV_REGISTRO(TClassPagamentoPelmar, TClassBase,
        QV_CAMPO(Referencia),
        QV_CAMPO(Bairro),
        QV_CAMPO(Cep),
        QV_CAMPO(Cidade),
        QV_CAMPO(Cnpj),
        QV_CAMPO(Cpf),
        QV_CAMPO(Email),
        QV_CAMPO(Endereco),
        QV_CAMPO(Estado),
        QV_CAMPO(InscEstadual),
        QV_CAMPO(Modulo_Pelmar_Id),
        QV_CAMPO(Nome),
        QV_CAMPO_DATAHORA(Pagamento),
        QV_CAMPO(RazaoSocial),
        QV_CAMPO(TipoDocumento_Ref),
        QV_CAMPO(Valor),
        QV_CAMPO(Numero),
        QV_CAMPO(Complemento),
        QV_CAMPO(Telefone),
        QV_CAMPO(NumeroBase),
        QV_CAMPO(Empresa_Asaas_Id),
        QV_CAMPO(Registro_Asaas_Id),
        QV_CAMPO(Evento))
};
