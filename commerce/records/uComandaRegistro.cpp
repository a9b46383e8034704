/*
 * Keeps the process-wide comanda implementation in a function-local static, built on first use, so
 * code that installs or fetches one during static initialisation finds it constructed. Installing,
 * fetching and the start-up check share that object.
 */
#include "uComandaRegistro.h"
#include "uCensoImplementacoes.h"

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

namespace {
// The start-up check of installed implementations asks here.
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("DefinirComandaRegistro", [] { return instalada().Instalada(); });
} // namespace
