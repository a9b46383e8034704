// The comandas the items tab imports: the open items of a comanda and their removal once they
// became record lines. The comanda screens install themselves with DefinirComandaRegistro; until
// then nothing is installed: the items tab hides "Imp. Comanda" and the default finds nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TItemComanda {
    std::int32_t Referencia = 0;   // the comanda item
    std::int32_t Produto_Ref = 0;
    double Quantidade = 0;
};

class IComandaRegistro {
public:
    virtual ~IComandaRegistro() = default;
    // Whether the comandas are available at all ("Imp. Comanda" is shown only then).
    virtual bool Instalado() const = 0;
    // The open items of a comanda, in order; false when they could not be read.
    virtual bool ItensAbertos(std::int32_t NumeroComanda, std::vector<TItemComanda>& Itens) = 0;
    // Takes the given comanda items out of the comanda once the record holding them is saved.
    virtual bool RetirarItensComanda(const std::vector<std::int32_t>& ItensComanda) = 0;
};

IComandaRegistro& ComandaRegistro();
void DefinirComandaRegistro(std::shared_ptr<IComandaRegistro> comanda);   // nullptr: the default
