/*
 * Keeps one shared look-up object for the registration screens and lets the program swap it. It
 * starts as an implementation that raises on each call; DefinirConsultaCadastro replaces it,
 * normally with the server-backed one from NovaConsultaCadastroServidor, and ConsultaCadastro
 * hands out whatever is current. The server-backed one keeps no state: it opens a TDmApiExterna
 * per call and copies the answer into the plain structs of the header. The start-up check compares
 * the current object's dynamic type with the refusing class to tell whether a real one was
 * installed.
 */
#include "uConsultasCadastro.h"
#include <typeinfo>
#include "uCensoImplementacoes.h"

#include <stdexcept>

#include "uDmApiExterna.h"

namespace {

// Stands in so that Consulta() holds an object from the start and ConsultaCadastro() can
// dereference it unchecked. It raises instead of returning an empty struct, because empty already
// means "unknown number or postal code".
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

// The registration screens' postal-code and CNPJ look-ups, answered by the server's look-ups.
class TConsultaCadastroApi : public IConsultaCadastro {
public:
    TEnderecoCep BuscarCep(const std::string& Cep) override
    {
        TDmApiExterna api;
        const auto m = api.ConsultaCEP(Cep);
        if (!m) return {};
        // Filled by position: the order must match TEnderecoCep. Its fields are all strings, so a
        // reordering there would still compile and mix up the address.
        return {m->Logradouro, m->Bairro, m->NomeMunicipio, m->Uf, m->CodigoMunicipio};
    }
    TDadosCnpj ConsultarCnpj(const std::string& Cnpj) override
    {
        TDmApiExterna api;
        const auto r = api.ConsultaCNPJ(Cnpj);
        if (!r) return {};
        TDadosCnpj d;
        d.RazaoSocial = r->razao_social;
        d.NomeFantasia = r->nome_fantasia;
        d.TipoLogradouro = r->descricao_tipo_logradouro;
        d.Logradouro = r->logradouro;
        d.Numero = r->numero;
        d.Complemento = r->complemento;
        d.Bairro = r->bairro;
        d.Municipio = r->municipio;
        d.Uf = r->uf;
        // The service gives a number here: zero or less becomes an empty string, so the screen
        // gets "" and not "0". The activity code below follows the same rule.
        d.Cep = r->cep > 0 ? std::to_string(r->cep) : std::string();
        d.Cnae = r->cnae_fiscal > 0 ? std::to_string(r->cnae_fiscal) : std::string();
        d.Telefone = r->ddd_telefone_1;
        return d;
    }
};

std::shared_ptr<IConsultaCadastro>& Consulta()
{
    // Created on the first call, so it exists even if another source file asks during static
    // initialisation.
    static std::shared_ptr<IConsultaCadastro> c = std::make_shared<TConsultaIndisponivel>();
    return c;
}

} // namespace

void DefinirConsultaCadastro(std::shared_ptr<IConsultaCadastro> consulta)
{
    // A null argument puts the refusing look-up back, which keeps the pointer non-null.
    Consulta() = consulta ? std::move(consulta) : std::make_shared<TConsultaIndisponivel>();
}
// The reference lasts until the next DefinirConsultaCadastro, which may destroy the object behind
// it; ask again for each look-up instead of storing it.
IConsultaCadastro& ConsultaCadastro() { return *Consulta(); }
std::shared_ptr<IConsultaCadastro> NovaConsultaCadastroServidor() { return std::make_shared<TConsultaCadastroApi>(); }

namespace {
// The start-up check of installed implementations asks here.
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("DefinirConsultaCadastro", [] { return typeid(*Consulta()) != typeid(TConsultaIndisponivel); });
} // namespace
