#include "uIdentidadePrograma.h"
#include "uCensoImplementacoes.h"

#include <filesystem>
#include <mutex>
#include <system_error>

namespace {

std::mutex trava;
bool definida = false;
bool instalada = false;   // set by the program's start, not guessed from the file name
TIdentidadePrograma atual;

std::string nomeDoExecutavel()
{
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return p.filename().string();
}

} // namespace

TIdentidadePrograma IdentidadePrograma()
{
    std::lock_guard<std::mutex> g(trava);
    if (!definida) {
        atual.NomeArquivo = nomeDoExecutavel();
        definida = true;
    }
    return atual;
}

void DefinirIdentidadePrograma(const TIdentidadePrograma& identidade)
{
    std::lock_guard<std::mutex> g(trava);
    atual = identidade;
    definida = true;
    instalada = true;
}

namespace {
// The start-up check of installed implementations: the point of sale is told by its title, so a
// program that guessed its identity from its file would not know what it is.
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("DefinirIdentidadePrograma", [] {
    std::lock_guard<std::mutex> g(trava);
    return instalada && !atual.NomeArquivo.empty() && !atual.TituloAplicacao.empty();
});
} // namespace
