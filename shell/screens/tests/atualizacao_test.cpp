// The update download: from the stand-in's downloads, verified against the publisher's key before
// anything may run.
#include <fstream>

#include "atomic_file.h"
#include "signature.h"
#include "uFrmAtualizacao.h"
#include "uJanelaTeste.h"

namespace {

class Atualizacao : public JanelaTeste {
protected:
    void SetUp() override
    {
        JanelaTeste::SetUp();
        // The launcher is static and outlives the fixture, so the previous one is kept for
        // TearDown.
        anteriorInicio = TfrmAtualizacao::IniciarInstalador();
        TfrmAtualizacao::IniciarInstalador() = [this](const std::string& p) {
            iniciados.push_back(p);
            return true;
        };
        // The setting holds the path of a PEM file, not the key text, so the key is written to
        // disk first.
        const auto chavePem = lugares.root() / "editor.pem";
        qv::writeFileAtomically(chavePem, editor.publicKeyPem);
        TFuncoesApoio::GravarConfiguracao("ATUALIZACAO", "ChavePublica", chavePem.string());
    }
    void TearDown() override
    {
        // The replacement captures this; left in place, it would point to a destroyed fixture in
        // the next test.
        TfrmAtualizacao::IniciarInstalador() = anteriorInicio;
        JanelaTeste::TearDown();
    }
    // Puts an installer and its signature among the stand-in's downloads.
    void publicar(const std::string& conteudo, const std::string& assinatura)
    {
        const auto pasta = servidor->dataDir() / "arquivos" / "download";
        std::filesystem::create_directories(pasta);
        qv::writeFileAtomically(pasta / "Instalador_Quorvel", conteudo);
        qv::writeFileAtomically(pasta / "Instalador_Quorvel.sig", assinatura);
    }
    std::string endereco() const { return "http://127.0.0.1:" + std::to_string(servidor->port()) + "/download/Instalador_Quorvel"; }

    // Both key pairs are generated for each test. Only the public half of editor is configured, so
    // a signature made with estranho is well formed but from the wrong key.
    qv::SigningKeyPair editor = qv::generateSigningKey();
    qv::SigningKeyPair estranho = qv::generateSigningKey();
    std::vector<std::string> iniciados;
    std::function<bool(const std::string&)> anteriorInicio;
};

TEST_F(Atualizacao, SoOInstaladorAssinadoPeloEditorRoda)
{
    const std::string conteudo(300000, 'I');
    // In the second case the signature covers 300001 bytes (the content plus "x") while 300000 are
    // served, so the key is right and the content is not. In the third the content is right and
    // the key is not.
    struct Caso {
        const char* nome;
        std::string assinatura;
        bool roda;
    } casos[] = {{"assinado", qv::signSha256(conteudo, editor.privateKeyPem), true},
                 {"adulterado", qv::signSha256(conteudo + "x", editor.privateKeyPem), false},
                 {"outra chave", qv::signSha256(conteudo, estranho.privateKeyPem), false}};
    for (const Caso& c : casos) {
        // The three cases share the fixture, so launches and messages are cleared and the end
        // count is compared with its value before the case.
        iniciados.clear();
        gravador->Limpar();
        const int antes = terminos;
        publicar(conteudo, c.assinatura);
        TfrmAtualizacao tela;
        EXPECT_EQ(tela.DownloadAtualizacao(endereco()), c.roda) << c.nome << ": " << mensagens();
        const std::filesystem::path arquivo = tela.ArquivoAtualizacao;
        const auto pasta = arquivo.parent_path();
        // The ".parcial" file must be gone whether the download was accepted or refused.
        EXPECT_FALSE(std::filesystem::exists(arquivo.string() + ".parcial")) << c.nome;
        if (c.roda) {
            ASSERT_EQ(iniciados.size(), 1u) << c.nome;
            EXPECT_EQ(iniciados[0], arquivo.string());
            EXPECT_EQ(qv::readWholeFile(arquivo), conteudo);
            EXPECT_EQ(std::filesystem::status(arquivo).permissions() & std::filesystem::perms::owner_exec,
                      std::filesystem::perms::owner_exec);
            EXPECT_EQ(terminos, antes + 1);   // the program ends for the installer
            EXPECT_EQ(tela.lblDownload->text().toStdString(), "Download concluído!");
        } else {
            EXPECT_TRUE(iniciados.empty()) << c.nome;
            EXPECT_FALSE(std::filesystem::exists(arquivo)) << c.nome;   // nothing runnable left
            EXPECT_NE(mensagens().find("não passou na verificação de assinatura"), std::string::npos) << mensagens();
            EXPECT_EQ(terminos, antes);
        }
    }
}

TEST_F(Atualizacao, FalhasDeDownloadNaoDeixamNadaParaRodar)
{
    const std::string conteudo = "instalador";
    publicar(conteudo, qv::signSha256(conteudo, editor.privateKeyPem));
    // Only the signature is removed; the installer can still be downloaded, so the failure comes
    // from the signature alone.
    std::filesystem::remove(servidor->dataDir() / "arquivos" / "download" / "Instalador_Quorvel.sig");
    TfrmAtualizacao tela;
    // No signature to fetch.
    EXPECT_FALSE(tela.DownloadAtualizacao(endereco()));
    EXPECT_NE(mensagens().find("Não foi possível baixar a atualização"), std::string::npos) << mensagens();
    EXPECT_FALSE(std::filesystem::exists(tela.ArquivoAtualizacao));
    // Plain http to another machine is not even tried; no publisher key configured refuses too.
    gravador->Limpar();
    EXPECT_FALSE(tela.DownloadAtualizacao("http://downloads.example/download/Instalador_Quorvel"));
    EXPECT_NE(mensagens().find("https"), std::string::npos) << mensagens();
    // The signature is put back, so the empty key setting is the only thing left to cause the
    // refusal.
    publicar(conteudo, qv::signSha256(conteudo, editor.privateKeyPem));
    TFuncoesApoio::GravarConfiguracao("ATUALIZACAO", "ChavePublica", "");
    EXPECT_FALSE(tela.DownloadAtualizacao(endereco()));
    EXPECT_TRUE(iniciados.empty());
    EXPECT_FALSE(std::filesystem::exists(tela.ArquivoAtualizacao));
}

TEST(AtualizacaoTexto, MegabytesComVirgulaEEndereco)
{
    EXPECT_EQ(TfrmAtualizacao::TextoMegabytes(0).toStdString(), "0,000 MBs");
    // 1572864 / 1048576 = 1.5, shown with three decimals and a comma.
    EXPECT_EQ(TfrmAtualizacao::TextoMegabytes(1572864).toStdString(), "1,500 MBs");
    // This test has no fixture, so it makes its own override before reading or writing settings.
    // SiteQV is not set yet, hence the empty address at first.
    qv::paths::ScopedPlacesOverride lugares;
    EXPECT_EQ(TfrmAtualizacao::EnderecoInstalador("QV"), "");
    TFuncoesApoio::GravarConfiguracao("ATUALIZACAO", "SiteQV", "https://quorvel.example");
    EXPECT_EQ(TfrmAtualizacao::EnderecoInstalador("QV"), "https://quorvel.example/download/Instalador_Quorvel");
}

} // namespace
