// One QApplication for every test of the import screens (headless: offscreen platform).
#include "uAmbienteQtTeste.h"

namespace {
const auto* const registrado = ::testing::AddGlobalTestEnvironment(new AmbienteQtTeste("fiscal_import_screens_tests"));
} // namespace
