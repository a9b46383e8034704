/*
 * Holds the installed cancellation-reason dialog and measures how far a typed reason falls short
 * of 15 characters. MotivoCancelamento gives the installed dialog or, without one, a stand-by that
 * shows an alert and confirms nothing, so callers need no null check.
 */
#include "uMotivoCancelamento.h"
#include "uCensoImplementacoes.h"

#include "uExibirMensagem.h"
#include "uTextoComum.h"

namespace {

class TMotivoIndisponivel : public IMotivoCancelamento {
public:
    bool Perguntar(QWidget*, const std::string&, std::string&) override
    {
        TExibirMensagem::Exibir(nullptr, "Alerta#O cancelamento ainda não está disponível nesta versão.");
        return false;
    }
};

std::shared_ptr<IMotivoCancelamento>& instalado()
{
    static std::shared_ptr<IMotivoCancelamento> d;
    return d;
}

} // namespace

int FaltamNoMotivoCancelamento(const std::string& motivo)
{
    const std::string m = comum::trim(motivo);
    const int tem = static_cast<int>(comum::contarCaracteres(m));
    // Counts characters after trimming: "  erro  " has 4, so 11 are missing. An empty reason gives
    // 0, because it counts as none typed and not as a short one.
    return m.empty() || tem >= 15 ? 0 : 15 - tem;
}

bool MotivoCancelamentoCurto(const std::string& motivo) { return FaltamNoMotivoCancelamento(motivo) > 0; }

void DefinirMotivoCancelamento(std::shared_ptr<IMotivoCancelamento> dialogo) { instalado() = std::move(dialogo); }

IMotivoCancelamento& MotivoCancelamento()
{
    static TMotivoIndisponivel padrao;
    return instalado() ? *instalado() : padrao;
}

namespace {
// The start-up check of installed implementations asks here.
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("DefinirMotivoCancelamento", [] { return instalado() != nullptr; });
} // namespace
