// The comanda items a commercial record takes in: the items tab imports the open items of a
// comanda, and the record screen closes them once the record that took them is saved. The
// comanda module installs its implementation at program start; until then nothing is found and
// nothing is closed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "currency.h"

// One open item line of a comanda.
struct TItemComandaRegistro {
    std::int32_t Referencia = 0;   // the comanda item
    std::int32_t Numero_Comanda = 0;
    std::int32_t Produto_Ref = 0;
    std::string Descricao_Item;
    double Quantidade = 0;
    Currency Venda;   // unit sale price
    Currency Custo;   // unit cost
};

class IComandaRegistro {
public:
    virtual ~IComandaRegistro() = default;
    // Whether comandas are available at all (the items tab shows "Imp. Comanda" only then).
    virtual bool Instalado() const { return true; }
    // The open items of comanda `Numero` in `Itens`; false when they could not be read (the
    // module has said why) or when comandas are not available.
    virtual bool BuscarItensComanda(std::int32_t Numero, std::vector<TItemComandaRegistro>& Itens) = 0;
    // Closes every open item of comanda `Numero`; false (after its message) when it failed.
    virtual bool RetirarItensComanda(std::int32_t Numero) = 0;
};

// Without the comanda module: no items, nothing closed.
class TComandaRegistroIndisponivel : public IComandaRegistro {
public:
    bool Instalado() const override { return false; }
    bool BuscarItensComanda(std::int32_t, std::vector<TItemComandaRegistro>& Itens) override
    {
        Itens.clear();
        return false;
    }
    bool RetirarItensComanda(std::int32_t) override { return false; }
};

IComandaRegistro& ComandaRegistro();
// nullptr puts the default back.
void DefinirComandaRegistro(std::shared_ptr<IComandaRegistro> implementacao);
