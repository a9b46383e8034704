#include "uComandaRegistro.h"

#include "uImplementacaoInstalada.h"

namespace {
TImplementacaoInstalada<IComandaRegistro, TComandaRegistroIndisponivel>& instalada()
{
    static TImplementacaoInstalada<IComandaRegistro, TComandaRegistroIndisponivel> i;
    return i;
}
} // namespace

IComandaRegistro& ComandaRegistro() { return instalada().Atual(); }
void DefinirComandaRegistro(std::shared_ptr<IComandaRegistro> implementacao) { instalada().Definir(std::move(implementacao)); }
