#include "uConsultasCadastro.h"

#include <stdexcept>

namespace {

class TConsultaIndisponivel : public IConsultaCadastro {
public:
    TEnderecoCep BuscarCep(const std::string&) override
    {
        throw std::runtime_error("Consulta de CEP indisponível nesta versão.");
    }
    TDadosCnpj ConsultarCnpj(const std::string&) override
    {
        throw std::runtime_error("Consulta de CNPJ indisponível nesta versão.");
    }
};

std::shared_ptr<IConsultaCadastro>& Consulta()
{
    static std::shared_ptr<IConsultaCadastro> c = std::make_shared<TConsultaIndisponivel>();
    return c;
}

} // namespace

void DefinirConsultaCadastro(std::shared_ptr<IConsultaCadastro> consulta)
{
    Consulta() = consulta ? std::move(consulta) : std::make_shared<TConsultaIndisponivel>();
}
IConsultaCadastro& ConsultaCadastro() { return *Consulta(); }
