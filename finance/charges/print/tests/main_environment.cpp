#include "print_test_support.h"

// Registered before main runs: every test of this program has a QGuiApplication.
static ::testing::Environment* const g_gui = ::testing::AddGlobalTestEnvironment(new printtest::GuiEnvironment);
