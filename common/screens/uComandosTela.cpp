/*
 * Keeps a process-wide list of commands per screen name, guarded by one mutex, which registering
 * and reading both take.
 */
#include "uComandosTela.h"

#include <map>
#include <mutex>

namespace {

std::mutex& Trava()
{
    static std::mutex m;
    return m;
}

std::map<std::string, std::vector<TComandoTela>>& Registro()
{
    static std::map<std::string, std::vector<TComandoTela>> r;
    return r;
}

} // namespace

void RegistrarComandoTela(const std::string& tela, const TComandoTela& comando)
{
    std::lock_guard g(Trava());
    auto& lista = Registro()[tela];
    for (auto it = lista.begin(); it != lista.end(); ++it)
        if (it->Texto == comando.Texto) {
            if (comando.Acao) *it = comando;
            else lista.erase(it);
            // Leaves at once, because erasing has invalidated the iterator the loop would advance.
            return;
        }
    if (comando.Acao) lista.push_back(comando);
}

std::vector<TComandoTela> ComandosTela(const std::string& tela)
{
    std::lock_guard g(Trava());
    auto it = Registro().find(tela);
    // Returns a copy made under the lock, so callers can run the commands while others register;
    // an unknown screen gives an empty list.
    return it == Registro().end() ? std::vector<TComandoTela>{} : it->second;
}
