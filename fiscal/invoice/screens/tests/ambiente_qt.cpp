// One QApplication for every test of the tax registration screens (headless: offscreen platform).
#include "uAmbienteQtTeste.h"

namespace {
const auto* const registrado = ::testing::AddGlobalTestEnvironment(new AmbienteQtTeste("fiscal_invoice_screens_tests"));
} // namespace
