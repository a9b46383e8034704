#include "classRegistroCompleto.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "uJsonRegistro.h"

std::string TClassRegistroCompleto::ParaJson(bool formatado) const
{
    return qv::registro::ParaJson(*this, formatado);
}

namespace qv::registro {

namespace {

// Turns every list member given as a plain array into the {"listHelper": [...]} form, at every
// depth. The item classes are found by making one sample item in a scratch object.
void normalizarListas(nlohmann::json& j, const DescritorClasse& d, TClassBase& rascunho)
{
    if (!j.is_object()) return;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const CampoRegistro* c = d.BuscarJson(it.key());
        if (!c) continue;
        nlohmann::json& v = it.value();
        if (c->tipo == TipoCampo::Lista) {
            if (v.is_array()) {
                nlohmann::json embrulho = nlohmann::json::object();
                embrulho["listHelper"] = std::move(v);
                v = std::move(embrulho);
            }
            if (!v.is_object()) continue;
            auto ajudante = v.find("listHelper");
            if (ajudante == v.end() || !ajudante->is_array() || ajudante->empty()) continue;
            ListaObjetosBase* lista = c->lista->criar(c->endereco(rascunho));
            TClassBase* amostra = lista->AdicionarNovoBase();
            for (auto& item : *ajudante) normalizarListas(item, amostra->Descritor(), *amostra);
            c->lista->limpar(c->endereco(rascunho));
        } else if (c->tipo == TipoCampo::Objeto && v.is_object()) {
            TClassBase* amostra = c->objeto->criar(c->endereco(rascunho));
            normalizarListas(v, amostra->Descritor(), *amostra);
            c->objeto->limpar(c->endereco(rascunho));
        }
    }
}

} // namespace

void LerRegistroCompletoJson(std::string_view texto, TClassRegistroCompleto& destino)
{
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(texto.begin(), texto.end());
    } catch (const nlohmann::json::exception& e) {
        throw ErroConversaoJson(std::string("JSON inválido: ") + e.what());
    }
    if (!j.is_object()) throw ErroConversaoJson("Registro TClassRegistroCompleto: esperado um objeto JSON");
    TClassRegistroCompleto rascunho;
    normalizarListas(j, TClassRegistroCompleto::DescritorEstatico(), rascunho);
    LerJsonObjeto(j, destino);
    // The aggregate always holds its five lists.
    auto garantir = [](auto& lista) {
        if (!lista) lista = std::make_unique<typename std::remove_reference_t<decltype(lista)>::element_type>();
    };
    garantir(destino.ListaRegistro);
    garantir(destino.ListaRNotaFiscal);
    garantir(destino.ListaRegistroItem);
    garantir(destino.ListaCupomDesconto);
    garantir(destino.ListaRegistroCentroCusto);
}

std::unique_ptr<TClassRegistroCompleto> RegistroCompletoDeJson(std::string_view texto)
{
    auto r = std::make_unique<TClassRegistroCompleto>();
    LerRegistroCompletoJson(texto, *r);
    return r;
}

void CopiarRegistro(const TClassBase& origem, TClassBase& destino)
{
    const DescritorClasse& d = origem.Descritor();
    if (&d != &destino.Descritor())
        throw std::invalid_argument("CopiarRegistro: classes diferentes (" + d.Nome() + " e " +
                                    destino.Descritor().Nome() + ")");
    auto& o = const_cast<TClassBase&>(origem);
    for (const CampoRegistro* c : d.Campos()) {
        switch (c->tipo) {
        case TipoCampo::Integer: c->Ref<std::int32_t>(destino) = c->Ref<std::int32_t>(origem); break;
        case TipoCampo::Int64: c->Ref<std::int64_t>(destino) = c->Ref<std::int64_t>(origem); break;
        case TipoCampo::Texto: c->Ref<std::string>(destino) = c->Ref<std::string>(origem); break;
        case TipoCampo::Boolean: c->Ref<bool>(destino) = c->Ref<bool>(origem); break;
        case TipoCampo::Currency: c->Ref<Currency>(destino) = c->Ref<Currency>(origem); break;
        case TipoCampo::Double: c->Ref<double>(destino) = c->Ref<double>(origem); break;
        case TipoCampo::DataHora: c->Ref<TDateTime>(destino) = c->Ref<TDateTime>(origem); break;
        case TipoCampo::Objeto: {
            TClassBase* filho = c->objeto->obter(c->endereco(o));
            if (!filho) {
                c->objeto->limpar(c->endereco(destino));
            } else {
                CopiarRegistro(*filho, *c->objeto->criar(c->endereco(destino)));
            }
            break;
        }
        case TipoCampo::Lista: {
            ListaObjetosBase* lista = c->lista->obter(c->endereco(o));
            if (!lista) {
                c->lista->limpar(c->endereco(destino));
                break;
            }
            ListaObjetosBase* nova = c->lista->criar(c->endereco(destino));
            nova->OwnsObjects = lista->OwnsObjects;
            for (std::size_t i = 0; i < lista->Count(); ++i) {
                if (const TClassBase* item = lista->ItemBase(i)) CopiarRegistro(*item, *nova->AdicionarNovoBase());
                else nova->AdicionarVazio();
            }
            break;
        }
        }
    }
}

} // namespace qv::registro
