// One QApplication for every test of the bank-slip screens (headless: offscreen platform).
#include "uAmbienteQtTeste.h"

namespace {
const auto* const registrado = ::testing::AddGlobalTestEnvironment(new AmbienteQtTeste("finance_charges_screens_tests"));
} // namespace
