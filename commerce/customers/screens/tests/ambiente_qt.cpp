// One QApplication for every test of the registration screens (headless: offscreen platform).
#include "uAmbienteQtTeste.h"

namespace {
const auto* const registrado = ::testing::AddGlobalTestEnvironment(new AmbienteQtTeste("commerce_customers_screens_tests"));
} // namespace
