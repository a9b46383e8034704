// The installer end to end, headless: every place points at a temporary folder, the payload is a
// small tree built here, the pause is recorded instead of slept and no program is ever started
// (the starter is replaced in every test).
#include <gtest/gtest.h>

#include <QStringList>

#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "atomic_file.h"
#include "paths.h"
#include "uExibirMensagem.h"
#include "uExtracaoInstalacao.h"
#include "uExtrairTalvora.h"
#include "uPacoteInstalador.h"
#include "zip_write.h"

namespace fs = std::filesystem;

namespace {

// Records each message together with whether a shortcut already existed when it was shown.
class ApresentadorComAtalhos : public IApresentadorMensagem {
public:
    int Apresentar(const TMensagemPreparada& m) override
    {
        mensagens.push_back(m.Texto);
        atalhoJaExistia.push_back(fs::exists(qv::paths::desktopDir() / "Desktop Quorvel.desktop") ||
                                  fs::exists(qv::paths::desktopDir() / "PDV Quorvel.desktop"));
        return mrOk;
    }
    std::vector<std::string> mensagens;
    std::vector<bool> atalhoJaExistia;
};

std::vector<qv::ZipItem> arvore(const std::string& versao)
{
    return {
        {"Quorvel/", {}, {}, 0},
        {"Quorvel/Quorvel", "#!/bin/sh\necho retaguarda " + versao + "\n", {}, 0100755},
        {"Quorvel/Caixora", "#!/bin/sh\necho pdv " + versao + "\n", {}, 0100755},
        {"Quorvel/libs/", {}, {}, 0},
        {"Quorvel/libs/libquorvel.so", "biblioteca " + versao, {}, 0},
    };
}

std::string lerLogs()
{
    std::string tudo;
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(qv::paths::logDir(), ec))
        if (e.is_regular_file()) tudo += qv::readWholeFile(e.path());
    return tudo;
}

std::vector<std::string> conteudo(const fs::path& pasta)
{
    std::vector<std::string> nomes;
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(pasta, ec))
        nomes.push_back(e.path().lexically_relative(pasta).generic_string());
    std::sort(nomes.begin(), nomes.end());
    return nomes;
}

class Instalador : public ::testing::Test {
protected:
    void SetUp() override
    {
        qv::paths::Places p = places.places();
        p.executableDir = places.root() / "Downloads";
        places.setPlaces(p);
        fs::create_directories(p.executableDir);
        apresentador = std::make_shared<ApresentadorComAtalhos>();
        escopo = std::make_unique<TApresentadorNoEscopo>(apresentador);
    }

    fs::path pasta() const { return TExtrairTalvora::PastaInstalacao(); }
    fs::path instalador() const { return qv::paths::executableDir() / "Instalador_Quorvel"; }

    // Writes the installer: a stand-in program followed by the zip of `itens`.
    void criarInstalador(const std::vector<qv::ZipItem>& itens)
    {
        fs::path programa = places.root() / "programa";
        qv::writeFileAtomically(programa, std::string("\x7f" "ELF programa do instalador", 27));
        fs::path zip = places.root() / "pacote.zip";
        qv::writeZip(zip, itens);
        TPacoteInstalador::Anexar(programa, zip, instalador());
    }

    std::unique_ptr<TExtrairTalvora> novaJanela(bool inicia = true)
    {
        auto j = std::make_unique<TExtrairTalvora>();
        j->Timer->stop();   // the tests tick it themselves
        j->ArquivoInstalador = instalador();
        j->Esperar = [this](int ms) { esperas.push_back(ms); };
        j->IniciarPrograma = [this, inicia](const QString& programa) {
            iniciados << programa;
            return inicia;
        };
        return j;
    }

    // The first tick: the whole installation.
    void instalar(bool inicia = true)
    {
        auto j = novaJanela(inicia);
        j->TimerTimer();
    }

    std::string instalado(const std::string& nome) const { return qv::readWholeFile(pasta() / "Quorvel" / nome); }

    qv::paths::ScopedPlacesOverride places;
    std::shared_ptr<ApresentadorComAtalhos> apresentador;
    std::unique_ptr<TApresentadorNoEscopo> escopo;
    std::vector<int> esperas;
    QStringList iniciados;
};

} // namespace

TEST_F(Instalador, FirstInstallUnpacksMakesTheShortcutsAndStartsTheBackOffice)
{
    criarInstalador(arvore("1"));
    auto janela = novaJanela();
    EXPECT_EQ(janela->windowTitle(), "Splash");
    EXPECT_EQ(janela->size(), QSize(450, 280));
    EXPECT_EQ(janela->Timer->interval(), 2000);
    EXPECT_FALSE(janela->Iniciado);
    janela->show();
    fs::create_directories(QUORVEL_ARTIFACTS);
    janela->grab().save(QString::fromStdString(QUORVEL_ARTIFACTS "/instalador_splash.png"));

    janela->TimerTimer();
    EXPECT_TRUE(janela->Iniciado);
    EXPECT_TRUE(apresentador->mensagens.empty()) << apresentador->mensagens.front();
    EXPECT_EQ(esperas, std::vector<int>{2000});
    EXPECT_EQ(pasta(), qv::paths::allUsersProfileDir() / ".Brenvik");
    EXPECT_EQ(instalado("Quorvel"), "#!/bin/sh\necho retaguarda 1\n");
    EXPECT_EQ(instalado("libs/libquorvel.so"), "biblioteca 1");
    for (const char* programa : {"Quorvel", "Caixora"}) {
        struct stat st {};
        ASSERT_EQ(::stat((pasta() / "Quorvel" / programa).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0755u) << programa;
    }
    // The temporary archive and the staging folder are gone.
    EXPECT_EQ(conteudo(pasta()), (std::vector<std::string>{"Quorvel", "Quorvel/Caixora", "Quorvel/Quorvel",
                                                           "Quorvel/libs", "Quorvel/libs/libquorvel.so"}));

    const fs::path mesa = qv::paths::desktopDir();
    const std::string downloads = qv::paths::executableDir().string();
    for (auto [nome, programa] : {std::pair{"Desktop Quorvel", "Quorvel"}, std::pair{"PDV Quorvel", "Caixora"}}) {
        const fs::path atalho = mesa / (std::string(nome) + ".desktop");
        const std::string texto = qv::readWholeFile(atalho);
        EXPECT_NE(texto.find("Name=" + std::string(nome) + "\n"), std::string::npos) << texto;
        EXPECT_NE(texto.find("Exec=\"" + (pasta() / "Quorvel" / programa).string() + "\"\n"), std::string::npos) << texto;
        EXPECT_NE(texto.find("Path=" + downloads + "\n"), std::string::npos) << texto;
        struct stat st {};
        ASSERT_EQ(::stat(atalho.c_str(), &st), 0);
        EXPECT_TRUE(st.st_mode & S_IXUSR);
    }
    EXPECT_EQ(iniciados, QStringList{QString::fromStdString((pasta() / "Quorvel" / "Quorvel").string())});

    // The second tick, four seconds later, closes the window.
    EXPECT_EQ(janela->Timer->interval(), 4000);
    EXPECT_TRUE(janela->isVisible());
    janela->TimerTimer();
    EXPECT_FALSE(janela->isVisible());
    EXPECT_TRUE(janela->testAttribute(Qt::WA_QuitOnClose));   // closing it ends the program
    EXPECT_EQ(iniciados.size(), 1);
}

TEST_F(Instalador, SecondRunReplacesTheTreeAndTheShortcutsAndKeepsTheRestOfTheFolder)
{
    fs::create_directories(pasta());   // the install folder already exists, with a file of its own
    qv::writeFileAtomically(pasta() / "Configuracao.ini", "[CONFIG]\n");
    criarInstalador(arvore("1"));
    instalar();
    ASSERT_EQ(instalado("Caixora"), "#!/bin/sh\necho pdv 1\n");
    const fs::path atalho = qv::paths::desktopDir() / "PDV Quorvel.desktop";
    qv::writeFileAtomically(atalho, "[Desktop Entry]\nExec=outro\n");

    auto v2 = arvore("2");
    v2.erase(v2.begin() + 3, v2.end());   // version 2 has no libs/
    v2.push_back({"Quorvel/novo.txt", "novo", {}, 0});
    criarInstalador(v2);
    instalar();
    EXPECT_TRUE(apresentador->mensagens.empty());
    EXPECT_EQ(instalado("Quorvel"), "#!/bin/sh\necho retaguarda 2\n");
    EXPECT_EQ(instalado("Caixora"), "#!/bin/sh\necho pdv 2\n");
    EXPECT_EQ(conteudo(pasta()), (std::vector<std::string>{"Configuracao.ini", "Quorvel", "Quorvel/Caixora",
                                                           "Quorvel/Quorvel", "Quorvel/novo.txt"}));
    EXPECT_EQ(qv::readWholeFile(pasta() / "Configuracao.ini"), "[CONFIG]\n");
    EXPECT_EQ(qv::readWholeFile(atalho).find("outro"), std::string::npos);
    EXPECT_EQ(iniciados.size(), 2);
}

TEST_F(Instalador, FailuresLeaveTheEarlierInstallationWholeAndStillMakeTheShortcuts)
{
    // A payload whose second file is damaged inside the archive (its checksum fails).
    auto danificado = arvore("2");
    std::string dados = "DADOS-DANIFICAVEIS";
    for (unsigned x = 12345; dados.size() < 100000;) {
        x = x * 1103515245u + 12345u;
        dados += static_cast<char>(x >> 16);
    }
    danificado[2].data = dados;
    // A payload that needs a folder where it has just written a file.
    auto conflito = arvore("2");
    conflito.insert(conflito.begin() + 3, qv::ZipItem{"Quorvel/libs", "arquivo", {}, 0});

    struct Caso {
        const char* nome;
        std::vector<qv::ZipItem> itens;
        bool danificar;
        const char* causa;
    } casos[] = {
        {"entrada danificada", danificado, true, "Quorvel/Caixora"},
        {"pasta sobre arquivo", conflito, false, "Quorvel/libs"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        criarInstalador(arvore("1"));
        instalar();
        ASSERT_EQ(instalado("Quorvel"), "#!/bin/sh\necho retaguarda 1\n");
        fs::remove(qv::paths::desktopDir() / "Desktop Quorvel.desktop");
        fs::remove(qv::paths::desktopDir() / "PDV Quorvel.desktop");
        apresentador->mensagens.clear();
        apresentador->atalhoJaExistia.clear();
        iniciados.clear();

        if (c.danificar) {
            fs::path zip = places.root() / "pacote.zip";
            qv::writeZip(zip, c.itens);
            std::string bytes = qv::readWholeFile(zip);
            auto em = bytes.find("DADOS-DANIFICAVEIS");
            ASSERT_NE(em, std::string::npos);
            bytes[em + 3] ^= 0x20;
            qv::writeFileAtomically(zip, bytes);
            TPacoteInstalador::Anexar(places.root() / "programa", zip, instalador());
        } else {
            criarInstalador(c.itens);
        }
        instalar(/*inicia=*/false);

        ASSERT_EQ(apresentador->mensagens.size(), 1u);
        const std::string& m = apresentador->mensagens[0];
        EXPECT_EQ(m.rfind("erro:", 0), 0u) << m;
        EXPECT_NE(m.find(c.causa), std::string::npos) << m;
        EXPECT_FALSE(apresentador->atalhoJaExistia[0]);   // the message comes before the shortcuts
        // The earlier installation is whole and nothing of the new one or of the staging is left.
        EXPECT_EQ(instalado("Quorvel"), "#!/bin/sh\necho retaguarda 1\n");
        EXPECT_EQ(instalado("Caixora"), "#!/bin/sh\necho pdv 1\n");
        EXPECT_EQ(conteudo(pasta()), (std::vector<std::string>{"Quorvel", "Quorvel/Caixora", "Quorvel/Quorvel",
                                                               "Quorvel/libs", "Quorvel/libs/libquorvel.so"}));
        EXPECT_TRUE(fs::exists(qv::paths::desktopDir() / "Desktop Quorvel.desktop"));
        EXPECT_TRUE(fs::exists(qv::paths::desktopDir() / "PDV Quorvel.desktop"));
        EXPECT_EQ(iniciados.size(), 1);
    }
    // The failed start is written to the log, as is the unpacking error.
    const std::string logs = lerLogs();
    EXPECT_NE(logs.find("não foi possível iniciar " + (pasta() / "Quorvel" / "Quorvel").string()), std::string::npos) << logs;
    EXPECT_NE(logs.find("erro:"), std::string::npos) << logs;
}

TEST_F(Instalador, HostileArchivesAreRefusedAndTouchNothingOutside)
{
    struct Caso {
        const char* nome;
        qv::ZipItem item;
        const char* causa;
    } casos[] = {
        {"saída pela pasta mãe", {"../fora.txt", "x", {}, 0}, "escapes"},
        {"saída funda", {"Quorvel/../../fora.txt", "x", {}, 0}, "escapes"},
        {"caminho absoluto", {(qv::paths::userProfileDir() / "fora.txt").string(), "x", {}, 0}, "escapes"},
        {"link simbólico", {"Quorvel/atalho", "/etc/passwd", {}, 0120777}, "symbolic link"},
        {"entrada enorme", {"Quorvel/enorme.bin", std::string(3 << 20, '\0'), {}, 0}, "bytes allowed"},
    };
    criarInstalador(arvore("1"));
    instalar();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        apresentador->mensagens.clear();
        auto itens = arvore("2");
        itens.push_back(c.item);
        criarInstalador(itens);
        auto j = novaJanela();
        j->LimiteBytes = 2 << 20;
        j->TimerTimer();
        ASSERT_EQ(apresentador->mensagens.size(), 1u);
        EXPECT_NE(apresentador->mensagens[0].find(c.causa), std::string::npos) << apresentador->mensagens[0];
        EXPECT_EQ(instalado("Quorvel"), "#!/bin/sh\necho retaguarda 1\n");
        EXPECT_FALSE(fs::exists(qv::paths::allUsersProfileDir() / "fora.txt"));
        EXPECT_FALSE(fs::exists(qv::paths::userProfileDir() / "fora.txt"));
        EXPECT_FALSE(fs::exists(pasta() / "Quorvel" / "atalho"));
        EXPECT_EQ(conteudo(pasta()).size(), 5u);
    }
}

TEST_F(Instalador, DamagedOrMissingPayloadIsNamed)
{
    criarInstalador(arvore("1"));
    const std::string bom = qv::readWholeFile(instalador());
    const fs::path destino = places.root() / "saida.zip";
    TPacoteInstalador::Salvar(instalador(), destino);
    EXPECT_EQ(qv::readWholeFile(destino), qv::readWholeFile(places.root() / "pacote.zip"));

    std::string umByte = bom;
    umByte[100] ^= 1;   // inside the zip
    struct Caso {
        const char* nome;
        std::string bytes;
        const char* causa;
    } casos[] = {
        {"sem pacote", std::string("\x7f" "ELF", 4), "não traz o pacote"},
        {"rodapé ausente", bom.substr(0, bom.size() - 1), "não traz o pacote"},
        {"cortado no meio", bom.substr(0, 60) + bom.substr(bom.size() - TPacoteInstalador::TamanhoRodape), "danificado (the payload's sizes"},
        {"um byte trocado", umByte, "danificado (the payload's digest"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        qv::writeFileAtomically(instalador(), c.bytes);
        try {
            TPacoteInstalador::Salvar(instalador(), destino);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.causa), std::string::npos) << e.what();
        }
    }

    // Through the window: one message, no folder Quorvel, no temporary archive; shortcuts and
    // the start all the same.
    fs::remove(instalador());
    instalar();
    ASSERT_EQ(apresentador->mensagens.size(), 1u);
    EXPECT_NE(apresentador->mensagens[0].find(instalador().string()), std::string::npos) << apresentador->mensagens[0];
    EXPECT_TRUE(conteudo(pasta()).empty());
    EXPECT_TRUE(fs::exists(qv::paths::desktopDir() / "PDV Quorvel.desktop"));
    EXPECT_EQ(iniciados.size(), 1);
}

TEST_F(Instalador, AnInstallFolderThatCannotBeWrittenIsReported)
{
    criarInstalador(arvore("1"));
    // The install folder's name taken by a file: nothing can be made there.
    fs::create_directories(pasta().parent_path());
    qv::writeFileAtomically(pasta(), "um arquivo");
    instalar();
    ASSERT_EQ(apresentador->mensagens.size(), 1u);
    EXPECT_NE(apresentador->mensagens[0].find(".Brenvik"), std::string::npos) << apresentador->mensagens[0];
    EXPECT_EQ(qv::readWholeFile(pasta()), "um arquivo");
    EXPECT_TRUE(fs::exists(qv::paths::desktopDir() / "Desktop Quorvel.desktop"));
}

TEST_F(Instalador, AReadOnlyInstallFolderKeepsTheEarlierInstallation)
{
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
    criarInstalador(arvore("1"));
    instalar();
    apresentador->mensagens.clear();
    ::chmod(pasta().c_str(), 0555);
    criarInstalador(arvore("2"));
    instalar();
    ::chmod(pasta().c_str(), 0755);
    ASSERT_EQ(apresentador->mensagens.size(), 1u);
    EXPECT_EQ(instalado("Quorvel"), "#!/bin/sh\necho retaguarda 1\n");
}

TEST(ExtracaoInstalacao, RemovesStagingLeftByACutOffInstallation)
{
    qv::paths::ScopedPlacesOverride places;
    const fs::path pasta = places.root() / "instalacao";
    fs::create_directories(pasta / ".instalando-abc" / "novo" / "Quorvel");
    fs::create_directories(pasta / "Quorvel");
    qv::writeFileAtomically(pasta / "Quorvel" / "Quorvel", "antigo");
    const fs::path zip = places.root() / "p.zip";
    qv::writeZip(zip, {{"Quorvel/Quorvel", "novo", {}, 0}});
    EXPECT_TRUE(TExtracaoInstalacao::Extrair(zip, pasta, 1 << 20));
    EXPECT_EQ(conteudo(pasta), (std::vector<std::string>{"Quorvel", "Quorvel/Quorvel"}));
    EXPECT_EQ(qv::readWholeFile(pasta / "Quorvel" / "Quorvel"), "novo");
}
