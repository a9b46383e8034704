// The message of the exception of type Ex that f raises, or "(nada lançado)" when it raises none.
#pragma once

#include <string>

template <class Ex, class F>
std::string mensagemDe(F&& f)
{
    try {
        f();
    } catch (const Ex& e) {
        return e.what();
    }
    return "(nada lançado)";
}
