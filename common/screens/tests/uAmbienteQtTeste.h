// One QApplication for every test of a screens test program (headless: offscreen platform).
// Used by common/screens' and shell/screens' tests.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <functional>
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

// Acts on the modal widget of type T as soon as one is shown, however long it takes to come
// (a single look after a fixed delay would miss a dialog that opens late and leave it open for
// ever). Looks every 20 ms while the object lives; acts once.
template <class T>
class AoAbrirModal {
public:
    explicit AoAbrirModal(std::function<void(T*)> acao) : acao_(std::move(acao))
    {
        QObject::connect(&relogio_, &QTimer::timeout, [this] {
            auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!modal) return;
            relogio_.stop();
            acao_(modal);
        });
        relogio_.start(20);
    }
    AoAbrirModal(const AoAbrirModal&) = delete;
    AoAbrirModal& operator=(const AoAbrirModal&) = delete;

private:
    std::function<void(T*)> acao_;
    QTimer relogio_;
};
