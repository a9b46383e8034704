// TDmApiExterna: the postal-code (CEP) and company-number (CNPJ) look-ups the application server
// answers on the "Int" service. Both are synchronous and never fail to the caller: a failed read
// (shown by the base) gives an empty record; callers treat an empty razao_social or NomeMunicipio
// as "not found".
#pragma once

#include <memory>
#include <string>

#include "ClassApiExterna.h"
#include "classMunicipio.h"
#include "uDMBase.h"

class TDmApiExterna : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabelaConsultaCnpj = 84;   // "empresaConsultaCnpj"
    static constexpr int kTabelaMunicipio = 43;      // "Municipio"

    explicit TDmApiExterna(QObject* parent = nullptr);

    // GET "ConsultaCnpj/cnpj=" + the cleaned number (digits; a text of 14 or 18 characters keeps
    // its letters, upper-cased).
    std::unique_ptr<TClassRetornoCnpj> ConsultaCNPJ(const std::string& Cnpj);
    // GET "ConsultaCep/cep=" + the cleaned code.
    std::unique_ptr<TClassMunicipio> ConsultaCEP(const std::string& Cep);
};
