/*
 * Keeps one offer for the whole process, starting with the empty default. Installing replaces it
 * and may destroy the old object, so no reference from OfertaCfopEntrada() may be kept across an
 * install.
 */
#include "uOfertaCfopEntrada.h"
#include <typeinfo>
#include "uCensoImplementacoes.h"

namespace {

std::shared_ptr<IOfertaCfopEntrada>& Instalada()
{
    // Built on first use, so an install made during static initialization works too.
    static std::shared_ptr<IOfertaCfopEntrada> oferta = std::make_shared<TOfertaCfopEntradaVazia>();
    return oferta;
}

} // namespace

void DefinirOfertaCfopEntrada(std::shared_ptr<IOfertaCfopEntrada> Oferta)
{
    Instalada() = Oferta ? std::move(Oferta) : std::make_shared<TOfertaCfopEntradaVazia>();
}

IOfertaCfopEntrada& OfertaCfopEntrada() { return *Instalada(); }

namespace {
// The start-up check of installed implementations asks here.
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("DefinirOfertaCfopEntrada", [] { return typeid(*Instalada()) != typeid(TOfertaCfopEntradaVazia); });
} // namespace
