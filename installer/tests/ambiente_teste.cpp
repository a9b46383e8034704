// One QApplication for every test of the installer (headless: offscreen platform).
#include "uAmbienteQtTeste.h"

namespace {
const auto* const registrado = ::testing::AddGlobalTestEnvironment(new AmbienteQtTeste("installer_tests"));
} // namespace
