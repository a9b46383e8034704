// One QApplication for every test of the invoice list and its dialogs (headless: offscreen platform).
#include "uAmbienteQtTeste.h"
#include "uDireitosTeste.h"

namespace {
const auto* const registrado = ::testing::AddGlobalTestEnvironment(new AmbienteQtTeste("fiscal_operations_lista_tests"));
const auto* const direitos = ::testing::AddGlobalTestEnvironment(new AmbienteDireitosTeste);
} // namespace
