// One QApplication for every test of a screens test program (headless: offscreen platform).
// Used by common/screens' and shell/screens' tests.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <string>
#include <utility>

class AmbienteQtTeste : public ::testing::Environment {
public:
    explicit AmbienteQtTeste(std::string nome) : nome_(std::move(nome)) {}

    void SetUp() override
    {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        argv_[0] = nome_.data();
        if (!QApplication::instance()) app_ = new QApplication(argc_, argv_);
    }
    void TearDown() override
    {
        delete app_;
        app_ = nullptr;
    }

private:
    std::string nome_;
    int argc_ = 1;
    char* argv_[2] = {nullptr, nullptr};
    QApplication* app_ = nullptr;
};
