#include "uComandaRegistro.h"

namespace {

// Until the comandas are installed: nothing is offered and nothing is found or removed.
class TComandaIndisponivel : public IComandaRegistro {
public:
    bool Instalado() const override { return false; }
    bool ItensAbertos(std::int32_t, std::vector<TItemComanda>& Itens) override
    {
        Itens.clear();
        return false;
    }
    bool RetirarItensComanda(const std::vector<std::int32_t>&) override { return false; }
};

std::shared_ptr<IComandaRegistro>& Instalada()
{
    static std::shared_ptr<IComandaRegistro> c;
    return c;
}

} // namespace

IComandaRegistro& ComandaRegistro()
{
    static TComandaIndisponivel padrao;
    return Instalada() ? *Instalada() : padrao;
}

void DefinirComandaRegistro(std::shared_ptr<IComandaRegistro> comanda) { Instalada() = std::move(comanda); }
