/*
 * Turns the aggregate into JSON and back, and copies records of one class field by field. Reading
 * fills an existing aggregate and then restores its lists, and the variant that returns a new
 * aggregate goes through the same path. Copying walks the class descriptor and calls itself for
 * nested records and list items.
 */
#include "classRegistroCompleto.h"

#include <stdexcept>
#include <type_traits>

#include "uJsonRegistro.h"

std::string TClassRegistroCompleto::ParaJson(bool formatado) const
{
    // The qualified name is needed: inside this member, plain ParaJson would find the method
    // itself and hide the namespace function.
    return qv::registro::ParaJson(*this, formatado);
}

namespace qv::registro {

void LerRegistroCompletoJson(std::string_view texto, TClassRegistroCompleto& destino)
{
    LerJson(texto, destino);
    // The aggregate always holds its five lists: one given as null (or missing from a destino
    // without it) is made empty.
    auto garantir = [](auto& lista) {
        // A list that is present keeps its items. lista is a reference, so decltype needs the
        // reference stripped before element_type can be named.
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
    // If reading throws, r frees the aggregate and the caller receives nothing.
    return r;
}

void CopiarRegistro(const TClassBase& origem, TClassBase& destino)
{
    const DescritorClasse& d = origem.Descritor();
    // Descriptors are compared by address, before any field is written. Nested calls repeat the
    // check, so a mismatch deeper down throws with destino partly copied.
    if (&d != &destino.Descritor())
        throw std::invalid_argument("CopiarRegistro: classes diferentes (" + d.Nome() + " e " +
                                    destino.Descritor().Nome() + ")");
    auto& o = const_cast<TClassBase&>(origem);
    for (const CampoRegistro* c : d.Campos()) {
        // There is no default case: a new TipoCampo value stays uncopied until it gets a case
        // here.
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
                // An absent nested record also clears the one in destino, so no old value
                // survives.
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
                // Null entries are kept so that positions match: A, null, B becomes copy of A,
                // null, copy of B.
                if (const TClassBase* item = lista->ItemBase(i)) CopiarRegistro(*item, *nova->AdicionarNovoBase());
                else nova->AdicionarVazio();
            }
            break;
        }
        }
    }
}

} // namespace qv::registro
