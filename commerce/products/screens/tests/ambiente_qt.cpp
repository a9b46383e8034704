// One QApplication for every test of the product screens (headless: offscreen platform).
#include "uAmbienteQtTeste.h"

namespace {
const auto* const registrado = ::testing::AddGlobalTestEnvironment(new AmbienteQtTeste("commerce_products_screens_tests"));
} // namespace
