#include "uCensoImplementacoes.h"

#include <map>
#include <mutex>

namespace {

std::mutex& trava()
{
    static std::mutex m;
    return m;
}

std::map<std::string, std::function<bool()>>& censo()
{
    static std::map<std::string, std::function<bool()>> c;
    return c;
}

} // namespace

bool RegistrarGancho(std::string nome, std::function<bool()> instalado)
{
    std::lock_guard g(trava());
    censo().emplace(std::move(nome), std::move(instalado));
    return true;
}

std::vector<TGanchoInstalavel> GanchosRegistrados()
{
    std::lock_guard g(trava());
    std::vector<TGanchoInstalavel> r;
    for (const auto& [nome, instalado] : censo()) r.push_back({nome, instalado});
    return r;
}
