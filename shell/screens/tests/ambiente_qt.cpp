// One QApplication for every test of the shell's screens (headless: offscreen platform), with
// numbers read and written with a '.' whatever the machine's locale, and the application kept
// running when its last window closes.
#include <clocale>

#include "uAmbienteQtTeste.h"
#include "uDireitosTeste.h"

namespace {
class AmbienteQtShell : public AmbienteQtTeste {
public:
    AmbienteQtShell() : AmbienteQtTeste("shell_screens_tests") {}
    void SetUp() override
    {
        AmbienteQtTeste::SetUp();
        std::setlocale(LC_NUMERIC, "C");
        QApplication::setQuitOnLastWindowClosed(false);
    }
};
const auto* const registrado = ::testing::AddGlobalTestEnvironment(new AmbienteQtShell);
const auto* const direitos = ::testing::AddGlobalTestEnvironment(new AmbienteDireitosTeste);
} // namespace

