// One QApplication for every test of the bank-slip screens (headless: offscreen platform).
#include "uAmbienteQtTeste.h"
#include "uDireitosTeste.h"

namespace {
const auto* const registrado = ::testing::AddGlobalTestEnvironment(new AmbienteQtTeste("finance_charges_screens_tests"));
const auto* const direitos = ::testing::AddGlobalTestEnvironment(new AmbienteDireitosTeste);
} // namespace
