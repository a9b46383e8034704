#include "uOfertaCfopEntrada.h"

namespace {

std::shared_ptr<IOfertaCfopEntrada>& Instalada()
{
    static std::shared_ptr<IOfertaCfopEntrada> oferta = std::make_shared<TOfertaCfopEntradaVazia>();
    return oferta;
}

} // namespace

void DefinirOfertaCfopEntrada(std::shared_ptr<IOfertaCfopEntrada> Oferta)
{
    Instalada() = Oferta ? std::move(Oferta) : std::make_shared<TOfertaCfopEntradaVazia>();
}

IOfertaCfopEntrada& OfertaCfopEntrada() { return *Instalada(); }
