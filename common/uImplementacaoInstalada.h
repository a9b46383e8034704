// An interface whose implementation a later part of the program installs, with a default (a
// do-nothing or refusing one) in place until then. Thread-safe; the default lives as long as
// the program.
//
//   TImplementacaoInstalada<IFila, TFilaNenhuma> fila;
//   fila.Atual().Enviar(...);       // the installed one, or the default
//   fila.Definir(std::make_shared<TFilaReal>());   // nullptr puts the default back
#pragma once

#include <memory>
#include <mutex>

template <class Interface, class Padrao>
class TImplementacaoInstalada {
public:
    Interface& Atual()
    {
        std::lock_guard g(trava_);
        return atual_ ? *atual_ : static_cast<Interface&>(padrao_);
    }
    // Whether an implementation other than the default is installed.
    bool Instalada()
    {
        std::lock_guard g(trava_);
        return atual_ != nullptr;
    }
    void Definir(std::shared_ptr<Interface> implementacao)
    {
        std::lock_guard g(trava_);
        atual_ = std::move(implementacao);
    }

private:
    std::mutex trava_;
    std::shared_ptr<Interface> atual_;
    Padrao padrao_;
};
