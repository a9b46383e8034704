// One QApplication for every test of the shell's screens (headless: offscreen platform).
#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>
#include <cstdlib>

namespace {
class AmbienteQt : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char nome[] = "shell_screens_tests";
        static char* argv[] = {nome, nullptr};
        if (!QApplication::instance()) app_ = new QApplication(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        QApplication::setQuitOnLastWindowClosed(false);
    }
    void TearDown() override
    {
        delete app_;
        app_ = nullptr;
    }

private:
    QApplication* app_ = nullptr;
};
const auto* const registrado = ::testing::AddGlobalTestEnvironment(new AmbienteQt);
} // namespace
