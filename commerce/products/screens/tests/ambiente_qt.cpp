// One QApplication for every test of the product screens (headless: offscreen platform).
#include "uAmbienteQtTeste.h"
#include "uDireitosTeste.h"

namespace {
const auto* const registrado = ::testing::AddGlobalTestEnvironment(new AmbienteQtTeste("commerce_products_screens_tests"));
const auto* const direitos = ::testing::AddGlobalTestEnvironment(new AmbienteDireitosTeste);
} // namespace
