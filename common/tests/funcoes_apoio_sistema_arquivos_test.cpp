/*
 * Exercises the per-user settings and list files on the real file system, inside temporary places
 * that stand in for the user's own during one test. State is built with the write calls and read
 * with the matching read calls, and the raw bytes are then compared, so order and line ends are
 * held as well. The last test looks at the folder's permissions instead of its content.
 */
#include "uFuncoesApoioSistema.h"

#include "atomic_file.h"
#include "paths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;
using F = TFuncoesApoioSistema;

TEST(FuncoesApoioSistemaConfiguracao, BlankGroupIsConfigAndNamesIgnoreCase)
{
    // This has to exist before the first call, since the paths used below are resolved inside it.
    qv::paths::ScopedPlacesOverride places;
    EXPECT_EQ(F::ResgatarConfiguracao("", "Servidor"), "");   // no file yet
    EXPECT_TRUE(F::ResgatarGrupoConfiguracao("").empty());
    F::GravarConfiguracao("", "Servidor", "loja.local");
    F::GravarConfiguracao("  ", "Porta", "8080");
    F::GravarConfiguracao("RELATORIO FAVORITO", "Vendas por dia", "S");
    // The value changes but the first spelling of the key stays, so the file still reads
    // "Servidor=outro".
    F::GravarConfiguracao("config", "SERVIDOR", "outro");   // same key, other spelling
    EXPECT_EQ(F::ResgatarConfiguracao(" ", "servidor"), "outro");
    EXPECT_EQ(F::ResgatarConfiguracao("CONFIG", "Porta"), "8080");
    EXPECT_EQ(F::ResgatarConfiguracao("relatorio favorito", "VENDAS POR DIA"), "S");
    EXPECT_EQ(F::ResgatarConfiguracao("CONFIG", "nada"), "");
    EXPECT_EQ(F::ResgatarGrupoConfiguracao(""), (std::vector<std::string>{"Servidor", "Porta"}));
    EXPECT_TRUE(F::ResgatarGrupoConfiguracao("Inexistente").empty());
    EXPECT_EQ(qv::readWholeFile(places.places().userProfile / ".Brenvik" / "Configuracao.ini"),
              "[CONFIG]\r\nServidor=outro\r\nPorta=8080\r\n[RELATORIO FAVORITO]\r\nVendas por dia=S\r\n");
    // A line break inside a value would let it start a section of its own in the file, so it is
    // refused.
    EXPECT_THROW(F::GravarConfiguracao("CONFIG", "Chave", "a\r\n[X]"), std::invalid_argument);
}

TEST(FuncoesApoioSistemaListas, NewestEntryFirstAndOnlyOnce)
{
    qv::paths::ScopedPlacesOverride places;
    fs::path arquivo = F::PastaUsuario() / "SvIni.ini";
    EXPECT_TRUE(F::BuscarArquivoSVIni().empty());   // creates the folder and an empty file
    EXPECT_TRUE(fs::is_regular_file(arquivo));
    F::GravaArquivoSVIni("ana@loja.com");
    F::GravaArquivoSVIni("bia@loja.com");
    F::GravaArquivoSVIni("ana@loja.com");
    F::GravaArquivoSVIni("ANA@loja.com");   // letter case counts
    EXPECT_EQ(F::BuscarArquivoSVIni(), (std::vector<std::string>{"ANA@loja.com", "ana@loja.com", "bia@loja.com"}));
    EXPECT_EQ(qv::readWholeFile(arquivo), "ANA@loja.com\r\nana@loja.com\r\nbia@loja.com\r\n");

    F::GravaArquivosIni("ExpBal", "balança 1");
    F::GravaArquivosIni("ExpBal", "balança 2");
    EXPECT_EQ(F::BuscarArquivosIni("ExpBal"), (std::vector<std::string>{"balança 2", "balança 1"}));
    EXPECT_TRUE(fs::exists(F::PastaUsuario() / "ExpBal.ini"));
    EXPECT_TRUE(F::BuscarArquivosIni("Nova").empty());
    // The list's name becomes a file name, so one that leads out of the user's folder is refused.
    EXPECT_THROW(F::GravaArquivosIni("../../fora", "x"), std::invalid_argument);
    EXPECT_THROW(F::BuscarArquivosIni("/etc/passwd"), std::invalid_argument);
    // The exception alone would not show that nothing was written.
    EXPECT_FALSE(fs::exists(places.root() / "fora.ini"));
}

TEST(FuncoesApoioSistemaListas, ReadsLinesWrittenWithBareLineFeeds)
{
    qv::paths::ScopedPlacesOverride places;
    fs::create_directories(F::PastaUsuario());
    qv::writeFileAtomically(F::PastaUsuario() / "SvIni.ini", "a\nb\r\n\nc");
    // Both line ends are accepted, the last line needs none, and a blank line counts as an entry.
    EXPECT_EQ(F::BuscarArquivoSVIni(), (std::vector<std::string>{"a", "b", "", "c"}));
    F::GravaArquivoSVIni("b");
    // Adding an entry rewrites the whole file with CRLF, including the lines that had a bare line
    // feed.
    EXPECT_EQ(qv::readWholeFile(F::PastaUsuario() / "SvIni.ini"), "b\r\na\r\n\r\nc\r\n");
}

TEST(PastaUsuarioProtegida, CriadaFechadaAosOutrosMesmoComUmask022)
{
    qv::paths::ScopedPlacesOverride places;
    // Under this umask a plain mkdir would leave 0755, so 0700 shows that the mode is set
    // explicitly.
    const mode_t antes = ::umask(022);
    const fs::path pasta = TFuncoesApoioSistema::CriarPastaUsuario();
    struct stat st {};
    ASSERT_EQ(::stat(pasta.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // An existing folder left open by an older version is closed as well.
    ::chmod(pasta.c_str(), 0755);
    TFuncoesApoioSistema::CriarPastaUsuario();
    ASSERT_EQ(::stat(pasta.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    std::string erro;
    EXPECT_TRUE(TFuncoesApoioSistema::PastaUsuarioGravavel(erro)) << erro;
    ::umask(antes);
}
