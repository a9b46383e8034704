// One QApplication for every test of the record screens (headless: offscreen platform).
#include "uAmbienteQtTeste.h"

namespace {
const auto* const registrado = ::testing::AddGlobalTestEnvironment(new AmbienteQtTeste("commerce_records_screens_tests"));
} // namespace
