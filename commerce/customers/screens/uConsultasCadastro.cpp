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

class TSeletorNenhum : public ISeletorMunicipio {
public:
    bool Selecionar(QWidget*, const std::string&, const std::string&, bool, TMunicipioEscolhido&) override
    {
        return false;
    }
};

std::shared_ptr<IConsultaCadastro>& Consulta()
{
    static std::shared_ptr<IConsultaCadastro> c = std::make_shared<TConsultaIndisponivel>();
    return c;
}

std::shared_ptr<ISeletorMunicipio>& Seletor()
{
    static std::shared_ptr<ISeletorMunicipio> s = std::make_shared<TSeletorNenhum>();
    return s;
}

} // namespace

void DefinirConsultaCadastro(std::shared_ptr<IConsultaCadastro> consulta)
{
    Consulta() = consulta ? std::move(consulta) : std::make_shared<TConsultaIndisponivel>();
}
IConsultaCadastro& ConsultaCadastro() { return *Consulta(); }

void DefinirSeletorMunicipio(std::shared_ptr<ISeletorMunicipio> seletor)
{
    Seletor() = seletor ? std::move(seletor) : std::make_shared<TSeletorNenhum>();
}
ISeletorMunicipio& SeletorMunicipio() { return *Seletor(); }
