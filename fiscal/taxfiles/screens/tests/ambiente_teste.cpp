// One QApplication for every test of the tax-file screens (headless: offscreen platform), kept
// running when its last window closes.
#include <clocale>

#include "uAmbienteQtTeste.h"
#include "uDireitosTeste.h"

namespace {
class AmbienteQtArquivosFiscais : public AmbienteQtTeste {
public:
    AmbienteQtArquivosFiscais() : AmbienteQtTeste("fiscal_taxfiles_screens_tests") {}
    void SetUp() override
    {
        AmbienteQtTeste::SetUp();
        std::setlocale(LC_NUMERIC, "C");
        QApplication::setQuitOnLastWindowClosed(false);
    }
};
const auto* const registrado = ::testing::AddGlobalTestEnvironment(new AmbienteQtArquivosFiscais);
const auto* const direitos = ::testing::AddGlobalTestEnvironment(new AmbienteDireitosTeste);
} // namespace
