// Look-ups the registration screens call that later pieces of work supply: the postal-code and
// company-number look-ups of the shell, and the municipality picker of the tax registrations.
// Until they are installed the look-ups refuse (the screens then say the postal code or the
// company number could not be looked up) and the picker chooses nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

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

struct TMunicipioEscolhido {
    std::string Nome, Uf;
    std::vector<std::string> UfsDoNome;   // the states of every municipality of that name
};

class ISeletorMunicipio {
public:
    virtual ~ISeletorMunicipio() = default;
    // Searches the municipality of a typed city and state (a modal list when `Mostrar`); false
    // when nothing was chosen.
    virtual bool Selecionar(QWidget* host, const std::string& Cidade, const std::string& Uf, bool Mostrar,
                            TMunicipioEscolhido& Escolhido) = 0;
};
void DefinirSeletorMunicipio(std::shared_ptr<ISeletorMunicipio> seletor);
ISeletorMunicipio& SeletorMunicipio();
