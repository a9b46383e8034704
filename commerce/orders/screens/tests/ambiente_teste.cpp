// One QApplication for every test of the quote and purchase-order screens (headless).
#include "uAmbienteQtTeste.h"

namespace {
const auto* const registrado = ::testing::AddGlobalTestEnvironment(new AmbienteQtTeste("commerce_orders_screens_tests"));
} // namespace
