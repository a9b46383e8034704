/*
 * Supplies the fallback host, which answers every request with nothing, and keeps the one
 * replaceable function behind the issuer check.
 */
#include "uHostNotaFiscal.h"
#include "uCensoImplementacoes.h"

namespace {
class THostVazio : public IHostNotaFiscal {
public:
    // The caller's row is left untouched.
    bool Cliente(std::int32_t, TClienteNotaFiscal&) override { return false; }
    std::string RetornoObs() override { return {}; }
    void SetObs(const std::string&) override {}
    std::string ResumoParcelas() override { return {}; }
    std::int32_t RetornoReferencia() override { return 0; }
};

TGarantirEmitenteLocal& funcaoGarantir()
{
    // Created on first use, so it can be installed or queried even during static initialization.
    static TGarantirEmitenteLocal f;
    return f;
}
}  // namespace

IHostNotaFiscal& HostNotaFiscalVazio()
{
    static THostVazio h;
    return h;
}

void DefinirGarantirEmitenteLocal(TGarantirEmitenteLocal funcao) { funcaoGarantir() = std::move(funcao); }

bool GarantirEmitenteLocal(TDmMinhaEmpresa& dm)
{
    const TGarantirEmitenteLocal& f = funcaoGarantir();
    // Calling an empty std::function would throw, hence the test.
    return f ? f(dm) : false;
}

namespace {
// The start-up check of installed implementations asks here.
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("DefinirGarantirEmitenteLocal", [] { return static_cast<bool>(funcaoGarantir()); });
} // namespace
