// Look-ups the registration screens call that later pieces of work supply: the postal-code and
// company-number look-ups of the shell (and, through uSeletorMunicipio.h, the municipality picker
// of the tax registrations). Until they are installed the look-ups refuse (the screens then say
// the postal code or the company number could not be looked up).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "uExibirMensagem.h"
#include "uSeletorMunicipio.h"

class QWidget;

struct TEnderecoCep {
    std::string Logradouro, Bairro, Cidade, Uf;
    std::string CodigoMunicipio;   // the municipality's seven-digit code, when the look-up gives it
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
// The look-ups answered by the server's look-up service (installed by the program): an unknown
// number or postal code comes back empty (no company name, no city).
std::shared_ptr<IConsultaCadastro> NovaConsultaCadastroServidor();
IConsultaCadastro& ConsultaCadastro();
// Says the look-up service holds no registration for the number asked (not an error of the look-up).
template <class T>
void SemDadosCnpj(const T* tela)
{
    TExibirMensagem::Exibir(tela, "Alerta#O serviço de consulta não tem dados para este CNPJ. Preencha os dados da empresa.");
}

// The municipality picker lives with the forms kit (uSeletorMunicipio.h).
