// The per-user settings file, which holds the service account's password and the device token,
// is readable by its owner only, whether it is new or was there before.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "paths.h"
#include "uConfiguracaoProtegida.h"
#include "uDMPrincipal.h"
#include "uFuncoesApoio.h"

namespace {

unsigned modo(const std::filesystem::path& p)
{
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return 0xFFFF;
    return st.st_mode & 07777;
}

TEST(ConfiguracaoProtegida, ArquivoNovoOuExistenteFicaSoDoDonoEGuardaOQueTinha)
{
    qv::paths::ScopedPlacesOverride lugares;
    const auto antes = ::umask(022);
    // New: created empty, owner only; what is written afterwards keeps the mode.
    const auto arquivo = ProtegerConfiguracaoUsuario();
    EXPECT_EQ(arquivo.filename(), "Configuracao.ini");
    EXPECT_EQ(modo(arquivo), 0600u);
    EXPECT_EQ(modo(arquivo.parent_path()), 0700u);
    TFuncoesApoio::GravarConfiguracao("SERVIDOR", "SenhaServico", "segredo-123");
    EXPECT_EQ(modo(arquivo), 0600u);
    EXPECT_EQ(TConfigServidor::Carregar().SenhaServico, "segredo-123");

    // Existing and readable by others: made owner-only, contents kept.
    std::filesystem::permissions(arquivo, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                              std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    ASSERT_EQ(modo(arquivo), 0644u);
    ProtegerConfiguracaoUsuario();
    EXPECT_EQ(modo(arquivo), 0600u);
    EXPECT_EQ(TConfigServidor::Carregar().SenhaServico, "segredo-123");
    ::umask(antes);
}

} // namespace
