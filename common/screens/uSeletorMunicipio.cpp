/*
 * Keeps the one municipality picker the screens share, starting with one that chooses nothing.
 */
#include "uSeletorMunicipio.h"
#include <typeinfo>
#include "uCensoImplementacoes.h"

namespace {

class TSeletorNenhum : public ISeletorMunicipio {
public:
    bool Selecionar(QWidget*, const std::string&, const std::string&, bool, TMunicipioEscolhido&) override
    {
        return false;
    }
};

std::shared_ptr<ISeletorMunicipio>& Seletor()
{
    static std::shared_ptr<ISeletorMunicipio> s = std::make_shared<TSeletorNenhum>();
    return s;
}

} // namespace

void DefinirSeletorMunicipio(std::shared_ptr<ISeletorMunicipio> seletor)
{
    // A null pointer brings the default back, so Seletor() always holds an object and
    // SeletorMunicipio() can dereference it without a check. The reference it returns lasts only
    // until another picker is installed.
    Seletor() = seletor ? std::move(seletor) : std::make_shared<TSeletorNenhum>();
}
ISeletorMunicipio& SeletorMunicipio() { return *Seletor(); }

namespace {
// The start-up check of installed implementations asks here.
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("DefinirSeletorMunicipio", [] { return typeid(*Seletor()) != typeid(TSeletorNenhum); });
} // namespace
