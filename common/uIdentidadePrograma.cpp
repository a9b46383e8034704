#include "uIdentidadePrograma.h"

#include <filesystem>
#include <mutex>
#include <system_error>

namespace {

std::mutex trava;
bool definida = false;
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
}
