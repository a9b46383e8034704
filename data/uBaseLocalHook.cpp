/*
 * Holds the replaceable links between the data modules and the local base: an implementation
 * pointer and two callbacks, which the Definir functions overwrite. Sending and counting go
 * through the functions here, which do nothing, or answer 0 or no value, while their link is not
 * installed. Mirror notices travel separately, as a signal of one shared object.
 */
#include "uBaseLocalHook.h"
#include "uAvisoEspelho.h"
#include "uCensoImplementacoes.h"

#include <atomic>

namespace {
std::atomic<IBaseLocalDados*> implementacao{nullptr};
}

IBaseLocalDados* GetBaseLocalDados() { return implementacao.load(); }
void DefinirBaseLocalDados(IBaseLocalDados* i) { implementacao.store(i); }

int ReenviarExclusoesPendentes()
{
    // Loaded once, so the null test and both calls use the same pointer.
    IBaseLocalDados* i = GetBaseLocalDados();
    return i && i->Aberta() ? i->ReenviarExclusoes() : 0;
}

namespace {
std::function<void()> iniciarEnvio;
}

void IniciarEnvioFilaOffline()
{
    if (iniciarEnvio) iniciarEnvio();
}

void DefinirEnvioFilaOffline(std::function<void()> iniciar) { iniciarEnvio = std::move(iniciar); }

namespace {
std::function<std::optional<std::int64_t>()> contarFila;
}

// No value means the count is unknown, which differs from a count of 0.
std::optional<std::int64_t> RegistrosAguardandoEnvio() { return contarFila ? contarFila() : std::nullopt; }

void DefinirContagemFilaOffline(std::function<std::optional<std::int64_t>()> contar) { contarFila = std::move(contar); }

namespace {
// The start-up check of installed implementations: the sending of the sales kept while the
// server did not answer.
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("DefinirEnvioFilaOffline", [] { return static_cast<bool>(iniciarEnvio); });
} // namespace

std::string NomeTabelaDef(std::int32_t DefDBTabela) { return "TabelaDef_" + std::to_string(DefDBTabela); }

TAvisoEspelho& TAvisoEspelho::Instancia()
{
    static TAvisoEspelho aviso;
    return aviso;
}

void TAvisoEspelho::Avisar(std::int32_t DefDBTabela) { emit Instancia().TabelaAtualizada(DefDBTabela); }
