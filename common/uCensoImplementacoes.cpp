/*
 * Keeps each hook's question and source file in one name-ordered map behind one mutex.
 * Registrations fill it, and GanchosRegistrados returns a copy to walk without the lock.
 */
#include "uCensoImplementacoes.h"

#include <filesystem>
#include <map>
#include <mutex>

namespace {

std::mutex& trava()
{
    // Built on first use, so a registration made during another unit's static initialisation finds
    // it ready.
    static std::mutex m;
    return m;
}

struct TEntrada {
    std::function<bool()> Instalado;
    std::string Arquivo;
};

std::map<std::string, TEntrada>& censo()
{
    static std::map<std::string, TEntrada> c;
    return c;
}

} // namespace

bool RegistrarGancho(std::string nome, std::function<bool()> instalado, const char* arquivo)
{
    std::lock_guard g(trava());
    censo().emplace(std::move(nome), TEntrada{std::move(instalado), arquivo ? arquivo : ""});
    return true;
}

bool RegistrarGanchosPorNome(const std::string& registro, const std::vector<std::string>& nomes,
                             std::function<bool(const std::string&)> instalado, const char* arquivo)
{
    // No lock is taken here: RegistrarGancho locks for each name, and std::mutex is not recursive.
    for (const std::string& nome : nomes)
        RegistrarGancho(registro + "(" + nome + ")", [instalado, nome] { return instalado(nome); }, arquivo);
    return true;
}

std::vector<TGanchoInstalavel> GanchosRegistrados()
{
    std::lock_guard g(trava());
    std::vector<TGanchoInstalavel> r;
    for (const auto& [nome, entrada] : censo()) r.push_back({nome, entrada.Instalado, entrada.Arquivo});
    return r;
}

std::string PastaDoGancho(const std::string& arquivo, const std::string& raiz, const std::string& compilacao)
{
    std::filesystem::path nome(arquivo);
    if (nome.is_relative()) nome = std::filesystem::path(compilacao) / nome;
    const std::filesystem::path pasta = nome.lexically_normal().parent_path();
    const std::filesystem::path relativa = pasta.lexically_relative(std::filesystem::path(raiz).lexically_normal());
    // A leading ".." means the folder lies outside the root: "/b" seen from root "/a" is "../b",
    // so "/b" is returned.
    if (relativa.empty() || *relativa.begin() == "..") return pasta.generic_string();
    return relativa.generic_string();
}
