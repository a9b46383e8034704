// One QApplication for every test of the comanda screens (headless: offscreen platform).
#include "uAmbienteQtTeste.h"

namespace {
const auto* const registrado = ::testing::AddGlobalTestEnvironment(new AmbienteQtTeste("commerce_counter_screens_tests"));
} // namespace
