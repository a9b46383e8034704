// One QApplication for every test of the finance screens (headless: offscreen platform).
#include "uAmbienteQtTeste.h"

namespace {
const auto* const registrado = ::testing::AddGlobalTestEnvironment(new AmbienteQtTeste("finance_cash_screens_tests"));
} // namespace
