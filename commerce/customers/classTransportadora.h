// Carriers and their vehicles, and the aggregate that carries a carrier with all its vehicles.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "classBase.h"
#include "classCadastro.h"
#include "classPessoa.h"
#include "currency.h"
#include "datetime.h"

// A carrier: "Próprio" (own fleet) or "Terceirizado".
class TClassTransportadora : public TClassCadastro {
public:
    std::string Tipo;
    std::string Cnpj;
    std::string Cpf;
    std::string InscMunicipal;
    std::string InscEstadual;
    std::string RazaoSocial;
    std::string Cep;
    std::string Logradouro;
    std::string Numero;
    std::string Complemento;
    std::string Bairro;
    std::string Cidade;
    std::string Uf;
    std::string Contato;
    std::string Telefone;
    std::string Email;
    std::string Cod_Uf;
    std::string Cod_Munic;
    TDateTime UltimaAlteracao = 0;

    QV_REGISTRO(TClassTransportadora, TClassCadastro,
        QV_CAMPO(Tipo),
        QV_CAMPO(Cnpj),
        QV_CAMPO(Cpf),
        QV_CAMPO(InscMunicipal),
        QV_CAMPO(InscEstadual),
        QV_CAMPO(RazaoSocial),
        QV_CAMPO(Cep),
        QV_CAMPO(Logradouro),
        QV_CAMPO(Numero),
        QV_CAMPO(Complemento),
        QV_CAMPO(Bairro),
        QV_CAMPO(Cidade),
        QV_CAMPO(Uf),
        QV_CAMPO(Contato),
        QV_CAMPO(Telefone),
        QV_CAMPO(Email),
        QV_CAMPO(Cod_Uf),
        QV_CAMPO(Cod_Munic),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};

// A vehicle of a carrier.
class TClassTransportadora_Veiculo : public TClassCadastro {
public:
    std::int32_t Transportadora_Ref = 0;
    std::string Placa;
    std::string Cnpj;
    std::string Cpf;
    std::string Uf;
    TDateTime UltimaAlteracao = 0;

    QV_REGISTRO(TClassTransportadora_Veiculo, TClassCadastro,
        QV_CAMPO(Transportadora_Ref),
        QV_CAMPO(Placa),
        QV_CAMPO(Cnpj),
        QV_CAMPO(Cpf),
        QV_CAMPO(Uf),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};

// A carrier with all its vehicles, written whole ("TransportadoraCompleto").
class TClassTransportadoraCompleto : public TClassBase {
public:
    std::unique_ptr<TListaObjetos<TClassTransportadora>> ListaClassTransportadora =
        std::make_unique<TListaObjetos<TClassTransportadora>>();
    std::unique_ptr<TListaObjetos<TClassTransportadora_Veiculo>> ListaClassTransportadoraVeiculo =
        std::make_unique<TListaObjetos<TClassTransportadora_Veiculo>>();

    QV_REGISTRO(TClassTransportadoraCompleto, TClassBase,
        QV_CAMPO(ListaClassTransportadora),
        QV_CAMPO(ListaClassTransportadoraVeiculo))
};
