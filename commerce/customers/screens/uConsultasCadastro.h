// Look-ups the registration screens call that later pieces of work supply: the postal-code and
// company-number look-ups of the shell (and, through uSeletorMunicipio.h, the municipality picker
// of the tax registrations). Until they are installed the look-ups refuse (the screens then say
// the postal code or the company number could not be looked up).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "uSeletorMunicipio.h"

class QWidget;

struct TEnderecoCep {
    std::string Logradouro, Bairro, Cidade, Uf;
};

struct TDadosCnpj {
    std::string RazaoSocial, TipoLogradouro, Logradouro, Numero, Complemento, Bairro, Municipio, Uf, Cep, Telefone;
    std::string NomeFantasia, Cnae;   // the activity code in decimal
};

class IConsultaCadastro {
public:
    virtual ~IConsultaCadastro() = default;
    // The address of a postal code (an empty city: unknown); raises when it cannot look up.
    virtual TEnderecoCep BuscarCep(const std::string& Cep) = 0;
    // The registration of a company number (digits); raises when it cannot look up.
    virtual TDadosCnpj ConsultarCnpj(const std::string& Cnpj) = 0;
};
void DefinirConsultaCadastro(std::shared_ptr<IConsultaCadastro> consulta);
IConsultaCadastro& ConsultaCadastro();

// The municipality picker lives with the forms kit (uSeletorMunicipio.h).
