// Salespeople.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "classBase.h"
#include "classCadastro.h"
#include "classPessoa.h"
#include "currency.h"
#include "datetime.h"

// A salesperson, optionally linked to the system user who sells under that name.
class TClassVendedor : public TClassPessoa {
public:
    std::string tipoCliente;
    std::int32_t Usuario_Ref = 0;
    std::string Usuario_Nome;
    Currency Comissao;
    double MultiplicadorPreco = 0;
    TDateTime UltimaAlteracao = 0;
    std::string TipoComissao;

    QV_REGISTRO(TClassVendedor, TClassPessoa,
        QV_CAMPO(tipoCliente),
        QV_CAMPO(Usuario_Ref),
        QV_CAMPO(Usuario_Nome),
        QV_CAMPO(Comissao),
        QV_CAMPO(MultiplicadorPreco),
        QV_CAMPO_DATAHORA(UltimaAlteracao),
        QV_CAMPO(TipoComissao))
};
