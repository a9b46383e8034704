// One QApplication for every test of the quote and purchase-order screens (headless).
#include "uAmbienteQtTeste.h"
#include "uDireitosTeste.h"

namespace {
const auto* const registrado = ::testing::AddGlobalTestEnvironment(new AmbienteQtTeste("commerce_orders_screens_tests"));
const auto* const direitos = ::testing::AddGlobalTestEnvironment(new AmbienteDireitosTeste);
} // namespace
