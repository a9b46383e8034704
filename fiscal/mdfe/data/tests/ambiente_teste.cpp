#include "print_test_support.h"

// Before any test: one QGuiApplication (the DAMDFE measures its texts with the printing fonts);
// the data fixtures reuse it.
static ::testing::Environment* const g_gui = ::testing::AddGlobalTestEnvironment(new printtest::GuiEnvironment);
