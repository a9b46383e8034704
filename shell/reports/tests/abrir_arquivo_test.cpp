// The file opener hands the desktop only documents this program wrote into its own folders.
#include <gtest/gtest.h>

#include <filesystem>

#include "atomic_file.h"
#include "paths.h"
#include "uDmGerarRelatorio.h"
#include "uExibirMensagem.h"
#include "uFuncoesApoioSistema.h"

namespace fs = std::filesystem;

TEST(AbrirRelatorio, SoDocumentosDasPastasDoProgramaChegamAoDesktop)
{
    qv::paths::ScopedPlacesOverride places;
    const fs::path relatorios = TFuncoesApoioSistema::CriarPastaUsuario() / "Relatorio";
    fs::create_directories(relatorios);
    fs::create_directories(qv::paths::dataDir());
    fs::create_directories(places.root() / "outra");
    for (const char* nome : {"vendas.pdf", "vendas.CSV", "CB010101.REM", "atalho.desktop", "script.sh", "vendas.pdf.exe", "semextensao"})
        qv::writeFileAtomically(relatorios / nome, "x");
    qv::writeFileAtomically(qv::paths::dataDir() / "local.pdf", "x");
    qv::writeFileAtomically(places.root() / "outra" / "fora.pdf", "x");
    // The link has an accepted name and sits in an accepted folder, yet its target lies outside.
    // It is expected to be refused, so the real location decides and not the path as written.
    fs::create_symlink(places.root() / "outra" / "fora.pdf", relatorios / "link.pdf");

    // The last extension counts, whatever its case: "vendas.CSV" opens, "vendas.pdf.exe" does not.
    // A missing file, a name without extension and a path that climbs out with ".." are refused
    // too.
    struct Caso {
        fs::path arquivo;
        bool abre;
    } casos[] = {
        {relatorios / "vendas.pdf", true},
        {relatorios / "vendas.CSV", true},
        {relatorios / "CB010101.REM", true},
        {relatorios / "semextensao", false},
        {qv::paths::dataDir() / "local.pdf", true},
        {relatorios / "atalho.desktop", false},
        {relatorios / "script.sh", false},
        {relatorios / "vendas.pdf.exe", false},
        {relatorios / "nao-existe.pdf", false},
        {places.root() / "outra" / "fora.pdf", false},
        {relatorios / "link.pdf", false},
        {relatorios / ".." / ".." / "outra" / "fora.pdf", false},
    };
    std::vector<std::string> abertos;
    // A recorder takes the place of the desktop opener, so the test starts no program.
    TDmGerarRelatorio::DefinirAbrirArquivo([&](const std::string& a) { abertos.push_back(a); });
    auto gravador = std::make_shared<TApresentadorGravador>();
    TApresentadorNoEscopo escopo(gravador);
    for (const Caso& c : casos) {
        // Both recorders are emptied per case, so the counts below belong to one file: an accepted
        // one gives one opening and no message, a refused one gives no opening and one message.
        abertos.clear();
        gravador->Limpar();
        EXPECT_EQ(TDmGerarRelatorio::ArquivoRelatorioAbrivel(c.arquivo.string()), c.abre) << c.arquivo;
        TDmGerarRelatorio::AbrirArquivo(c.arquivo.string());
        EXPECT_EQ(abertos.size(), c.abre ? 1u : 0u) << c.arquivo;
        EXPECT_EQ(gravador->Mensagens().size(), c.abre ? 0u : 1u) << c.arquivo;
    }
    // The recorder refers to a local vector, so it has to be taken out before that vector is
    // destroyed.
    TDmGerarRelatorio::DefinirAbrirArquivo(nullptr);
}
