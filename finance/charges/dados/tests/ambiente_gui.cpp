// Every test of this program has a QGuiApplication: the slip PDFs are drawn with QPainter.
#include "print_test_support.h"

static ::testing::Environment* const g_gui = ::testing::AddGlobalTestEnvironment(new printtest::GuiEnvironment);
