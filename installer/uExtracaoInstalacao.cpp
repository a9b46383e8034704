#include "uExtracaoInstalacao.h"

#include "random.h"
#include "zip_extract.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

enum class TModoTroca { Novo, Trocado, Movido };

// One top-level entry brought in from the staging folder.
struct TTroca {
    fs::path Alvo;       // in the install folder
    fs::path Novo;       // in staging: the new version before, the old one after an exchange
    fs::path Antigo;     // in staging: where the old version was moved without an exchange
    TModoTroca Modo = TModoTroca::Novo;
};

// The failed step with the error number of the call that just failed, for MensagemFalhaInstalacao.
std::system_error erroSistema(const std::string& passo, const fs::path& caminho)
{
    return std::system_error(errno, std::generic_category(), passo + " " + caminho.string());
}

bool trocarAtomicamente(const fs::path& a, const fs::path& b)
{
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

// Puts `t.Alvo` in place of what the install folder held under its name.
void trocar(TTroca& t)
{
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(t.Alvo, ec))) {
        if (::rename(t.Novo.c_str(), t.Alvo.c_str()) != 0)
            throw erroSistema("não foi possível instalar", t.Alvo);
        t.Modo = TModoTroca::Novo;
        return;
    }
    if (trocarAtomicamente(t.Novo, t.Alvo)) {
        t.Modo = TModoTroca::Trocado;
        return;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        throw erroSistema("não foi possível substituir", t.Alvo);
    // A file system without atomic exchange: the old version steps aside first.
    fs::create_directories(t.Antigo.parent_path(), ec);
    if (::rename(t.Alvo.c_str(), t.Antigo.c_str()) != 0)
        throw erroSistema("não foi possível substituir", t.Alvo);
    if (::rename(t.Novo.c_str(), t.Alvo.c_str()) != 0) {
        std::system_error erro = erroSistema("não foi possível instalar", t.Alvo);
        ::rename(t.Antigo.c_str(), t.Alvo.c_str());
        throw erro;
    }
    t.Modo = TModoTroca::Movido;
}

// Undoes a completed trocar (best effort: called while another error is being raised).
void desfazer(const TTroca& t)
{
    switch (t.Modo) {
    case TModoTroca::Novo: ::rename(t.Alvo.c_str(), t.Novo.c_str()); break;
    case TModoTroca::Trocado: trocarAtomicamente(t.Novo, t.Alvo); break;
    case TModoTroca::Movido:
        ::rename(t.Alvo.c_str(), t.Novo.c_str());
        ::rename(t.Antigo.c_str(), t.Alvo.c_str());
        break;
    }
}

void removerPreparacoesAntigas(const fs::path& pasta)
{
    std::error_code ec;
    const std::string prefixo = TExtracaoInstalacao::PrefixoPreparacao;
    for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec)) {
        if (it->path().filename().string().rfind(prefixo, 0) == 0 && it->is_directory(ec) && !it->is_symlink(ec))
            fs::remove_all(it->path(), ec);
    }
}

} // namespace

bool TExtracaoInstalacao::Extrair(const fs::path& zip, const fs::path& pasta, std::uint64_t limiteBytes)
{
    removerPreparacoesAntigas(pasta);
    const fs::path preparacao = pasta / (std::string(PrefixoPreparacao) + qv::randomToken(8));
    if (::mkdir(preparacao.c_str(), 0755) != 0)
        throw erroSistema("não foi possível criar a pasta", preparacao);

    std::vector<TTroca> feitas;
    try {
        const fs::path novos = preparacao / "novo";
        qv::extractZip(zip, novos, {}, qv::ZipLimits{limiteBytes});
        std::vector<fs::path> nomes;
        std::error_code ec;
        for (fs::directory_iterator it(novos, ec), fim; !ec && it != fim; it.increment(ec))
            nomes.push_back(it->path().filename());
        if (ec) throw std::system_error(ec, "não foi possível ler a pasta " + novos.string());
        for (const fs::path& nome : nomes) {
            TTroca t{pasta / nome, novos / nome, preparacao / "antigo" / nome};
            trocar(t);
            feitas.push_back(t);
        }
    } catch (...) {
        for (auto it = feitas.rbegin(); it != feitas.rend(); ++it) desfazer(*it);
        std::error_code ec;
        fs::remove_all(preparacao, ec);
        throw;
    }
    // What is left in staging is the earlier installation.
    std::error_code ec;
    fs::remove_all(preparacao, ec);
    return true;
}
