// Freight types and their delivery districts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "classBase.h"
#include "classCadastro.h"
#include "classPessoa.h"
#include "currency.h"
#include "datetime.h"

// A freight type: "Retirar na Loja" or "Próprio" (own delivery, with a table of districts).
class TClassFreteTipo : public TClassBase {
public:
    std::string Status;
    std::string Descricao;
    std::string TipoFrete;
    Currency ValorServico;
    std::string CepOrigem;
    TDateTime UltimaAlteracao = 0;

    QV_REGISTRO(TClassFreteTipo, TClassBase,
        QV_CAMPO(Status),
        QV_CAMPO(Descricao),
        QV_CAMPO(TipoFrete),
        QV_CAMPO(ValorServico),
        QV_CAMPO(CepOrigem),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};

// The freight value of one district of one city for an own-delivery freight type.
class TClassFreteBairro : public TClassBase {
public:
    std::int32_t FreteTipo_Ref = 0;
    std::string Status;
    std::string Cidade;
    std::string Bairro;
    Currency ValorFrete;
    std::string Descricao;
    TDateTime UltimaAlteracao = 0;

    QV_REGISTRO(TClassFreteBairro, TClassBase,
        QV_CAMPO(FreteTipo_Ref),
        QV_CAMPO(Status),
        QV_CAMPO(Cidade),
        QV_CAMPO(Bairro),
        QV_CAMPO(ValorFrete),
        QV_CAMPO(Descricao),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};
