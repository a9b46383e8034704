/*
 * Installing, fetching and the start-up check share one function-local static, built on first use
 * whatever order the program's files are initialised in.
 */
#include "uExecucaoProducao.h"
#include "uCensoImplementacoes.h"

#include "uImplementacaoInstalada.h"

namespace {
TImplementacaoInstalada<IExecucaoProducao, TExecucaoProducaoIndisponivel>& instalada()
{
    static TImplementacaoInstalada<IExecucaoProducao, TExecucaoProducaoIndisponivel> i;
    return i;
}
} // namespace

IExecucaoProducao& ExecucaoProducao() { return instalada().Atual(); }
void DefinirExecucaoProducao(std::shared_ptr<IExecucaoProducao> implementacao) { instalada().Definir(std::move(implementacao)); }
// Asks by type: false while the current object is the default class or one derived from it, so a
// real implementation must not inherit from TExecucaoProducaoIndisponivel.
bool ExecucaoProducaoInstalada() { return dynamic_cast<TExecucaoProducaoIndisponivel*>(&ExecucaoProducao()) == nullptr; }

namespace {
// The start-up check of installed implementations asks here.
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("DefinirExecucaoProducao", [] { return instalada().Instalada(); });
} // namespace
