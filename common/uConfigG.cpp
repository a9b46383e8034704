/*
 * Holds the session configuration pointer and the company-data counter, both atomic so that
 * threads can read them without a lock, plus the edition code fixed at build time.
 */
#include "uConfigG.h"

#include <atomic>

#include "text.h"

#ifndef QUORVEL_EDICAO
#define QUORVEL_EDICAO "QV"
#endif

namespace {
std::atomic<TConfigG*> configAtual{nullptr};
}

TConfigG* GetConfig() { return configAtual.load(); }

void DefinirConfig(TConfigG* config) { configAtual.store(config); }

std::string UfDaEmpresa(const std::string& semEmpresa)
{
    const TConfigG* c = GetConfig();
    std::string uf = c ? qv::toUpperAscii(qv::trim(c->Uf)) : std::string();
    // A stored state that is not two bytes long after trimming counts as missing.
    return uf.size() == 2 ? uf : semEmpresa;
}

const std::string& EdicaoSistema()
{
    static const std::string edicao = QUORVEL_EDICAO;
    return edicao;
}

namespace {
std::atomic<std::uint64_t>& geracaoEmpresa()
{
    static std::atomic<std::uint64_t> g{0};
    return g;
}
} // namespace

std::uint64_t GeracaoDadosEmpresa() { return geracaoEmpresa().load(); }
void NotificarDadosEmpresaAlterados() { ++geracaoEmpresa(); }
