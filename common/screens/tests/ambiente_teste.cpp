// One QApplication for every test of the screens (headless: offscreen platform).
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

namespace {
class AmbienteQt : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // QApplication keeps using argc and argv after construction, so they are static to outlive
        // this method.
        static int argc = 1;
        static char nome[] = "common_screens_tests";
        static char* argv[] = {nome, nullptr};
        if (!QApplication::instance()) app_ = new QApplication(argc, argv);
    }
    void TearDown() override
    {
        // Null when another application already existed, which is then left alone.
        delete app_;
        app_ = nullptr;
    }

private:
    QApplication* app_ = nullptr;
};
// Registered before main runs; GoogleTest takes ownership and deletes the environment.
const auto* const registrado = ::testing::AddGlobalTestEnvironment(new AmbienteQt);
} // namespace
