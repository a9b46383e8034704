// The installer end to end, headless: every place points at a temporary folder, the payload is a
// small tree built here, the pause is recorded instead of slept and no program is ever started
// (the starter is replaced in every test).
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <tuple>
#include <sys/stat.h>
#include <unistd.h>

#include "atomic_file.h"
#include "paths.h"
#include "uExibirMensagem.h"
#include "uExtracaoInstalacao.h"
#include "uExtrairTalvora.h"
#include "uFuncoesApoioSistema.h"
#include "uMensagemInstalacao.h"
#include "uOpcoesInstalador.h"
#include "uPacoteInstalador.h"
#include "appended_payload.h"
#include "zip_extract.h"
#include "zip_write.h"
#include "limite_espera.h"

namespace fs = std::filesystem;

namespace {

// Records each message together with whether a shortcut already existed when it was shown.
class ApresentadorComAtalhos : public IApresentadorMensagem {
public:
    // Looks at the desktop at the moment of the call, because once the installation is over the
    // shortcuts exist either way and their order relative to the message can no longer be told.
    // Finding either shortcut is enough to record true.
    int Apresentar(const TMensagemPreparada& m) override
    {
        mensagens.push_back(m.Texto);
        atalhoJaExistia.push_back(fs::exists(qv::paths::desktopDir() / "Desktop Quorvel.desktop") ||
                                  fs::exists(qv::paths::desktopDir() / "PDV Quorvel.desktop"));
        return mrOk;
    }
    // Both vectors grow by one entry per message, so the same index describes the same message. A
    // test that reads atalhoJaExistia by index has to clear both together, or the indexes drift
    // apart.
    std::vector<std::string> mensagens;
    std::vector<bool> atalhoJaExistia;
};

// The version string goes into the content of each file, so reading a file back tells which
// installation wrote it. arvore("1") gives a Caixora that echoes "pdv 1".
std::vector<qv::ZipItem> arvore(const std::string& versao)
{
    // Tests edit this list by position: index 2 is Caixora and index 3 is the libs/ folder. Adding
    // or reordering entries means revising those edits too. Mode 0100755 is a regular file with
    // rwxr-xr-x; the others pass 0 as their mode.
    return {
        {"Quorvel/", {}, {}, 0},
        {"Quorvel/Quorvel", "#!/bin/sh\necho retaguarda " + versao + "\n", {}, 0100755},
        {"Quorvel/Caixora", "#!/bin/sh\necho pdv " + versao + "\n", {}, 0100755},
        {"Quorvel/libs/", {}, {}, 0},
        {"Quorvel/libs/libquorvel.so", "biblioteca " + versao, {}, 0},
    };
}

// No word of the technical (English) texts of the layers below reaches the user.
bool emPortugues(const std::string& m)
{
    // A case-sensitive substring search over the whole message, paths included, so a test folder
    // whose path held one of these words would fail the check as well. The trailing space in "zip
    // " and "file " narrows the match to the word followed by more text.
    for (const char* palavra : {"cannot", "zip ", "entry", "escapes", "bytes allowed", "Permission", "No space",
                                "No such", "damaged", "payload", "folder", "file "})
        if (m.find(palavra) != std::string::npos) return false;
    return true;
}

// Joins the log files in whatever order the folder gives them, so callers search for a fragment
// and never compare the whole. With no log folder the error code absorbs the failure and the
// result is empty.
std::string lerLogs()
{
    std::string tudo;
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(qv::paths::logDir(), ec))
        if (e.is_regular_file()) tudo += qv::readWholeFile(e.path());
    return tudo;
}

// An empty result means either an empty folder or one that does not exist; a test that must tell
// them apart needs fs::exists as well.
std::vector<std::string> conteudo(const fs::path& pasta)
{
    std::vector<std::string> nomes;
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(pasta, ec))
        nomes.push_back(e.path().lexically_relative(pasta).generic_string());
    // Folder iteration has no defined order, so the names are sorted to compare with literal
    // lists. The order is by byte, with capitals first: "Quorvel/Caixora", "Quorvel/Quorvel",
    // "Quorvel/libs".
    std::sort(nomes.begin(), nomes.end());
    return nomes;
}

// Shared ground for the window tests. criarInstalador builds the installer file, novaJanela makes
// a window whose pause, starter and running-program check are wired to the fields below, and
// instalar runs its first tick. The tests then compare the disk, the recorded messages and the
// recorded starts.
class Instalador : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Changes one place and keeps the others as the override set them. The installer gets a
        // Downloads folder of its own, apart from the install folder, so a shortcut that wrongly
        // pointed at the installer's folder would show.
        qv::paths::Places p = places.places();
        p.executableDir = places.root() / "Downloads";
        places.setPlaces(p);
        fs::create_directories(p.executableDir);
        apresentador = std::make_shared<ApresentadorComAtalhos>();
        escopo = std::make_unique<TApresentadorNoEscopo>(apresentador);
    }

    // Asked of the installer's own code at each call, so it follows a test that moves the places
    // halfway through; a stored copy would go on naming the old folder.
    fs::path pasta() const { return TExtrairTalvora::PastaInstalacao(); }
    fs::path instalador() const { return qv::paths::executableDir() / "Instalador_Quorvel"; }

    // Writes the installer: a stand-in program followed by the zip of `itens`.
    void criarInstalador(const std::vector<qv::ZipItem>& itens)
    {
        // The program and the zip stay in the temporary root after the installer is built. Some
        // tests compare a saved payload with pacote.zip, or damage that zip and append it again to
        // the same program.
        fs::path programa = places.root() / "programa";
        // The literal is split after \x7f because the E of ELF is a hexadecimal digit and would be
        // read as part of the escape. The length is 1 + 26 = 27 bytes, which the offsets in the
        // damaged payload test count on.
        qv::writeFileAtomically(programa, std::string("\x7f" "ELF programa do instalador", 27));
        fs::path zip = places.root() / "pacote.zip";
        qv::writeZip(zip, itens);
        TPacoteInstalador::Anexar(programa, zip, instalador());
    }

    // The hooks capture the fixture, so the window must not outlive the test. With inicia false
    // the starter still records the program and then reports failure, which lets a test check the
    // attempt and its consequence separately.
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
        // Compares the file name alone, so abertos = {"Caixora"} marks that program as running in
        // whichever folder it is asked about.
        j->ProgramaAberto = [this](const fs::path& programa) {
            return abertos.count(programa.filename().string()) > 0;
        };
        return j;
    }

    // The first tick: the whole installation.
    void instalar(bool inicia = true)
    {
        // A new window for each call, because a window whose Iniciado is already true takes its
        // next tick as the signal to close and would install nothing.
        auto j = novaJanela(inicia);
        j->TimerTimer();
    }

    std::string instalado(const std::string& nome) const { return qv::readWholeFile(pasta() / "Quorvel" / nome); }

    // Declared first so that it is destroyed last: the presenter and its scope go away while the
    // places still point at the temporary folder.
    qv::paths::ScopedPlacesOverride places;
    std::shared_ptr<ApresentadorComAtalhos> apresentador;
    std::unique_ptr<TApresentadorNoEscopo> escopo;
    // Pauses in milliseconds in the order they were asked for. Like iniciados, it accumulates over
    // the installations of one test, so a test that counts has to clear it or expect the sum.
    std::vector<int> esperas;
    QStringList iniciados;
    std::set<std::string> abertos;   // installed programs that the test says are running
};

} // namespace

// Follows one window through its two ticks: the state before the first, the whole installation in
// the first, and the closing in the second. The checks on files and shortcuts sit between the
// ticks.
TEST_F(Instalador, FirstInstallUnpacksMakesTheShortcutsAndStartsTheBackOffice)
{
    criarInstalador(arvore("1"));
    auto janela = novaJanela();
    EXPECT_EQ(janela->windowTitle(), "Splash");
    EXPECT_EQ(janela->size(), QSize(450, 280));
    EXPECT_EQ(janela->Timer->interval(), 2000);
    EXPECT_FALSE(janela->Iniciado);
    janela->show();
    // The macro is joined to the file name below by literal concatenation, so the build has to
    // define it as a quoted string.
    fs::create_directories(QUORVEL_ARTIFACTS);
    janela->grab().save(QString::fromStdString(QUORVEL_ARTIFACTS "/instalador_splash.png"));

    janela->TimerTimer();
    EXPECT_TRUE(janela->Iniciado);
    // The streamed part is evaluated only when the expectation fails, so front() is never called
    // on an empty vector here.
    EXPECT_TRUE(apresentador->mensagens.empty()) << apresentador->mensagens.front();
    // Exactly one pause, of 2000 ms, during the first tick; the recorder returns at once, so the
    // test does not wait for it.
    EXPECT_EQ(esperas, std::vector<int>{2000});
    // Pins the install folder to a literal name, since the other checks take it from pasta() and
    // would follow a wrong one.
    EXPECT_EQ(pasta(), qv::paths::allUsersProfileDir() / ".Brenvik");
    EXPECT_EQ(instalado("Quorvel"), "#!/bin/sh\necho retaguarda 1\n");
    EXPECT_EQ(instalado("libs/libquorvel.so"), "biblioteca 1");
    for (const char* programa : {"Quorvel", "Caixora"}) {
        struct stat st {};
        ASSERT_EQ(::stat((pasta() / "Quorvel" / programa).c_str(), &st), 0);
        // The mask drops the file type bits: 0100755 & 0777 is 0755. The archive's permissions
        // have to reach the disk, or the programs could not be started.
        EXPECT_EQ(st.st_mode & 0777, 0755u) << programa;
    }
    // The temporary archive and the staging folder are gone.
    EXPECT_EQ(conteudo(pasta()), (std::vector<std::string>{"Quorvel", "Quorvel/Caixora", "Quorvel/Quorvel",
                                                           "Quorvel/libs", "Quorvel/libs/libquorvel.so"}));

    const fs::path mesa = qv::paths::desktopDir();
    for (auto [nome, programa, icone] : {std::tuple{"Desktop Quorvel", "Quorvel", "quorvel.png"},
                                         std::tuple{"PDV Quorvel", "Caixora", "quorvel-pdv.png"}}) {
        // The shortcut's file name is its visible name plus .desktop; the presenter above and
        // later tests look for these same two names.
        const fs::path atalho = mesa / (std::string(nome) + ".desktop");
        const std::string texto = qv::readWholeFile(atalho);
        EXPECT_NE(texto.find("Name=" + std::string(nome) + "\n"), std::string::npos) << texto;
        // The closing quote followed directly by the line break shows that nothing comes after the
        // program's path. The quotes keep a path with spaces as one argument.
        EXPECT_NE(texto.find("Exec=\"" + (pasta() / "Quorvel" / programa).string() + "\"\n"), std::string::npos) << texto;
        // Started in the installed folder, which stays when the installer's own folder is gone.
        EXPECT_NE(texto.find("Path=" + (pasta() / "Quorvel").string() + "\n"), std::string::npos) << texto;
        // The folder the installer was run from must not appear anywhere in the shortcut, since
        // the user may delete it after installing.
        EXPECT_EQ(texto.find(qv::paths::executableDir().string()), std::string::npos) << texto;
        const fs::path arquivoIcone = qv::paths::iconsDir() / "hicolor" / "256x256" / "apps" / icone;
        EXPECT_NE(texto.find("Icon=" + arquivoIcone.string() + "\n"), std::string::npos) << texto;
        // A QImage that cannot be loaded has size 0 x 0, so this one comparison also proves that
        // the icon was written and is a readable picture.
        EXPECT_EQ(QImage(QString::fromStdString(arquivoIcone.string())).size(), QSize(256, 256)) << arquivoIcone;
        struct stat st {};
        ASSERT_EQ(::stat(atalho.c_str(), &st), 0);
        EXPECT_TRUE(st.st_mode & S_IXUSR);
        // The desktop's own check of launchers finds nothing to say.
        if (!QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty()) {
            // Runs only where the validator is installed; elsewhere the check is passed over
            // without failing the test.
            QProcess validar;
            validar.start(QStringLiteral("desktop-file-validate"), {QString::fromStdString(atalho.string())});
            ASSERT_TRUE(validar.waitForFinished(qv::teste::kLimiteEsperaMs));
            EXPECT_EQ(validar.exitCode(), 0);
            const QByteArray saida = validar.readAllStandardOutput() + validar.readAllStandardError();
            // The exit code alone is not enough, because the validator can print hints or warnings
            // and still end with 0.
            EXPECT_TRUE(saida.trimmed().isEmpty()) << saida.toStdString();
        }
    }
    // Two programs were installed but one was started, the back office, by its full path in the
    // install folder.
    EXPECT_EQ(iniciados, QStringList{QString::fromStdString((pasta() / "Quorvel" / "Quorvel").string())});

    // The second tick, four seconds later, closes the window.
    EXPECT_EQ(janela->Timer->interval(), 4000);
    EXPECT_TRUE(janela->isVisible());
    // Iniciado is true by now, so this tick closes the window instead of installing again; the
    // count of starts below stays at 1.
    janela->TimerTimer();
    EXPECT_FALSE(janela->isVisible());
    EXPECT_TRUE(janela->testAttribute(Qt::WA_QuitOnClose));   // closing it ends the program
    EXPECT_EQ(iniciados.size(), 1);
}

// Checks that the Quorvel folder is replaced as a whole, not merged, while what lies beside it in
// the install folder is kept.
TEST_F(Instalador, SecondRunReplacesTheTreeAndTheShortcutsAndKeepsTheRestOfTheFolder)
{
    fs::create_directories(pasta());   // the install folder already exists, with a file of its own
    qv::writeFileAtomically(pasta() / "Configuracao.ini", "[CONFIG]\n");
    criarInstalador(arvore("1"));
    instalar();
    ASSERT_EQ(instalado("Caixora"), "#!/bin/sh\necho pdv 1\n");
    const fs::path atalho = qv::paths::desktopDir() / "PDV Quorvel.desktop";
    // Plants a shortcut with recognisable content, so that the search for "outro" at the end shows
    // whether it was rewritten.
    qv::writeFileAtomically(atalho, "[Desktop Entry]\nExec=outro\n");

    auto v2 = arvore("2");
    // Erases from index 3 to the end, the libs/ folder and the library in it, leaving the top
    // folder and the two programs.
    v2.erase(v2.begin() + 3, v2.end());   // version 2 has no libs/
    v2.push_back({"Quorvel/novo.txt", "novo", {}, 0});
    criarInstalador(v2);
    instalar();
    EXPECT_TRUE(apresentador->mensagens.empty());
    EXPECT_EQ(instalado("Quorvel"), "#!/bin/sh\necho retaguarda 2\n");
    EXPECT_EQ(instalado("Caixora"), "#!/bin/sh\necho pdv 2\n");
    // The missing libs shows that the old tree did not survive under the new one. Configuracao.ini
    // remains because it lies outside Quorvel.
    EXPECT_EQ(conteudo(pasta()), (std::vector<std::string>{"Configuracao.ini", "Quorvel", "Quorvel/Caixora",
                                                           "Quorvel/Quorvel", "Quorvel/novo.txt"}));
    EXPECT_EQ(qv::readWholeFile(pasta() / "Configuracao.ini"), "[CONFIG]\n");
    EXPECT_EQ(qv::readWholeFile(atalho).find("outro"), std::string::npos);
    EXPECT_EQ(iniciados.size(), 2);
}

// Each case installs version 1, removes its shortcuts and then runs a version 2 that fails midway.
// The start is made to fail too, so one run covers the message, the untouched old tree, the
// rewritten shortcuts and the log.
TEST_F(Instalador, FailuresLeaveTheEarlierInstallationWholeAndStillMakeTheShortcuts)
{
    // A payload whose second file is damaged inside the archive (its checksum fails).
    auto danificado = arvore("2");
    // A marker to look for in the finished zip, followed by filler up to 100000 bytes that a
    // compressor can hardly shrink. The marker has to appear unaltered in the archive for the
    // search further down to find it.
    std::string dados = "DADOS-DANIFICAVEIS";
    for (unsigned x = 12345; dados.size() < 100000;) {
        // A fixed seed and wrapping unsigned arithmetic give the same bytes in every run. The byte
        // comes from bits 16 to 23, as the low bits of such a generator repeat after short
        // periods.
        x = x * 1103515245u + 12345u;
        dados += static_cast<char>(x >> 16);
    }
    // Index 2 is Caixora, which comes after the back office, so one good file precedes the entry
    // that fails.
    danificado[2].data = dados;
    // A payload that needs a folder where it has just written a file.
    auto conflito = arvore("2");
    // Puts a plain file named Quorvel/libs just before the folder entry Quorvel/libs/ and the
    // library inside it, which then cannot be created.
    conflito.insert(conflito.begin() + 3, qv::ZipItem{"Quorvel/libs", "arquivo", {}, 0});

    struct Caso {
        const char* nome;
        std::vector<qv::ZipItem> itens;
        bool danificar;
        const char* causa;
    } casos[] = {
        {"entrada danificada", danificado, true, "o pacote de instalação está danificado (Quorvel/Caixora): baixe o instalador novamente"},
        {"pasta sobre arquivo", conflito, false, "Quorvel/libs"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        criarInstalador(arvore("1"));
        instalar();
        ASSERT_EQ(instalado("Quorvel"), "#!/bin/sh\necho retaguarda 1\n");
        // Without the shortcuts from the first run, atalhoJaExistia can show whether the message
        // came first, and their presence at the end shows that this run wrote them.
        fs::remove(qv::paths::desktopDir() / "Desktop Quorvel.desktop");
        fs::remove(qv::paths::desktopDir() / "PDV Quorvel.desktop");
        apresentador->mensagens.clear();
        apresentador->atalhoJaExistia.clear();
        iniciados.clear();

        // The byte is changed after the zip is written and before it is appended. Changed in the
        // finished installer, it would be reported as a damaged package with no entry named, as
        // the damaged payload test shows, and the entry's own checksum would not be what is
        // tested.
        if (c.danificar) {
            fs::path zip = places.root() / "pacote.zip";
            qv::writeZip(zip, c.itens);
            std::string bytes = qv::readWholeFile(zip);
            auto em = bytes.find("DADOS-DANIFICAVEIS");
            ASSERT_NE(em, std::string::npos);
            // Position 3 of the marker is the O of DADOS; flipping bit 0x20 turns 0x4F into 0x6F,
            // a small o. The length stays the same, so the content no longer matches its checksum
            // while the archive's structure is intact.
            bytes[em + 3] ^= 0x20;
            qv::writeFileAtomically(zip, bytes);
            // Uses the program file that criarInstalador left in the root at the start of this
            // case.
            TPacoteInstalador::Anexar(places.root() / "programa", zip, instalador());
        } else {
            criarInstalador(c.itens);
        }
        instalar(/*inicia=*/false);

        // Two things went wrong, the unpacking and the start, yet the user sees one message; the
        // failed start goes to the log alone.
        ASSERT_EQ(apresentador->mensagens.size(), 1u);
        const std::string& m = apresentador->mensagens[0];
        EXPECT_EQ(m.rfind("erro: ", 0), 0u) << m;   // the text after a space
        EXPECT_NE(m.find(c.causa), std::string::npos) << m;
        EXPECT_TRUE(emPortugues(m)) << m;
        EXPECT_NE(m.find("novamente"), std::string::npos) << m;   // says what to do
        EXPECT_FALSE(apresentador->atalhoJaExistia[0]);   // the message comes before the shortcuts
        // The earlier installation is whole and nothing of the new one or of the staging is left.
        EXPECT_EQ(instalado("Quorvel"), "#!/bin/sh\necho retaguarda 1\n");
        EXPECT_EQ(instalado("Caixora"), "#!/bin/sh\necho pdv 1\n");
        EXPECT_EQ(conteudo(pasta()), (std::vector<std::string>{"Quorvel", "Quorvel/Caixora", "Quorvel/Quorvel",
                                                               "Quorvel/libs", "Quorvel/libs/libquorvel.so"}));
        EXPECT_TRUE(fs::exists(qv::paths::desktopDir() / "Desktop Quorvel.desktop"));
        EXPECT_TRUE(fs::exists(qv::paths::desktopDir() / "PDV Quorvel.desktop"));
        // The start was attempted once even though unpacking failed, because the earlier
        // installation is still there to be used.
        EXPECT_EQ(iniciados.size(), 1);
    }
    // The failed start is written to the log, as is the unpacking error.
    const std::string logs = lerLogs();
    EXPECT_NE(logs.find("não foi possível iniciar " + (pasta() / "Quorvel" / "Quorvel").string()), std::string::npos) << logs;
    EXPECT_NE(logs.find("erro:"), std::string::npos) << logs;
}

// Each archive holds a good version 2 with one forbidden entry added at the end. One bad entry
// must refuse the whole archive, so version 1 stays in place and serves as the starting point for
// all the cases.
TEST_F(Instalador, HostileArchivesAreRefusedAndTouchNothingOutside)
{
    // Mode 0120777 marks a symbolic link, whose content is its target. The absolute path case
    // leaves the path out of its expected text because it lies in the temporary folder and changes
    // from run to run.
    struct Caso {
        const char* nome;
        qv::ZipItem item;
        const char* causa;
    } casos[] = {
        {"saída pela pasta mãe", {"../fora.txt", "x", {}, 0}, "um arquivo que não pode ser instalado (../fora.txt)"},
        {"saída funda", {"Quorvel/../../fora.txt", "x", {}, 0}, "um arquivo que não pode ser instalado (Quorvel/../../fora.txt)"},
        {"caminho absoluto", {(qv::paths::userProfileDir() / "fora.txt").string(), "x", {}, 0}, "um arquivo que não pode ser instalado"},
        {"link simbólico", {"Quorvel/atalho", "/etc/passwd", {}, 0120777}, "um arquivo que não pode ser instalado (Quorvel/atalho)"},
        {"entrada enorme", {"Quorvel/enorme.bin", std::string(3 << 20, '\0'), {}, 0}, "passa do tamanho"},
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
        // 2 << 20 is 2097152 bytes. The small tree fits well within it, while the 3 << 20 =
        // 3145728 bytes of the huge entry do not.
        j->LimiteBytes = 2 << 20;
        j->TimerTimer();
        ASSERT_EQ(apresentador->mensagens.size(), 1u);
        EXPECT_NE(apresentador->mensagens[0].find(c.causa), std::string::npos) << apresentador->mensagens[0];
        EXPECT_TRUE(emPortugues(apresentador->mensagens[0])) << apresentador->mensagens[0];
        EXPECT_EQ(instalado("Quorvel"), "#!/bin/sh\necho retaguarda 1\n");
        // From the install folder, ../fora.txt leads to the all-users folder, so an escaped file
        // would land here; the absolute path case aims at the user's folder, checked next.
        EXPECT_FALSE(fs::exists(qv::paths::allUsersProfileDir() / "fora.txt"));
        EXPECT_FALSE(fs::exists(qv::paths::userProfileDir() / "fora.txt"));
        // fs::exists follows links, and the target is a file found on ordinary Unix systems, so a
        // link that had been created would be noticed.
        EXPECT_FALSE(fs::exists(pasta() / "Quorvel" / "atalho"));
        // Version 1 has five paths: Quorvel, its two programs, libs and the library. A sixth would
        // be a leftover of the refused archive or of the staging.
        EXPECT_EQ(conteudo(pasta()).size(), 5u);
    }
}

// First saves a good payload and compares it byte for byte, then feeds damaged installers straight
// to TPacoteInstalador::Salvar, and last runs the window with no installer file at all.
TEST_F(Instalador, DamagedOrMissingPayloadIsNamed)
{
    criarInstalador(arvore("1"));
    const std::string bom = qv::readWholeFile(instalador());
    const fs::path destino = places.root() / "saida.zip";
    TPacoteInstalador::Salvar(instalador(), destino);
    EXPECT_EQ(qv::readWholeFile(destino), qv::readWholeFile(places.root() / "pacote.zip"));

    std::string umByte = bom;
    umByte[100] ^= 1;   // inside the zip
    // Losing the last byte spoils the footer, so the payload counts as missing. In the third case
    // the footer is whole but just 60 bytes precede it, barely more than the 27 of the program, so
    // the payload is recognised and counts as damaged.
    struct Caso {
        const char* nome;
        std::string bytes;
        const char* causa;
    } casos[] = {
        {"sem pacote", std::string("\x7f" "ELF", 4), "o instalador não traz o pacote de instalação"},
        {"rodapé ausente", bom.substr(0, bom.size() - 1), "o instalador não traz o pacote de instalação"},
        {"cortado no meio", bom.substr(0, 60) + bom.substr(bom.size() - TPacoteInstalador::TamanhoRodape), "o pacote de instalação está danificado"},
        {"um byte trocado", umByte, "o pacote de instalação está danificado"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        qv::writeFileAtomically(instalador(), c.bytes);
        try {
            TPacoteInstalador::Salvar(instalador(), destino);
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& e) {
            const std::string m = MensagemFalhaInstalacao(e, pasta());
            // rfind with position 0 can match only at the beginning, so this is a starts-with
            // test. The "erro: " prefix is absent because the message is built directly, without
            // the window.
            EXPECT_EQ(m.rfind(c.causa, 0), 0u) << m;
            EXPECT_NE(m.find("baixe o instalador novamente"), std::string::npos) << m;
        }
    }

    // Through the window: one message, no folder Quorvel, no temporary archive, and no shortcut
    // to programs that were never installed.
    fs::remove(instalador());
    // With the file gone the failure is one of reading, not of a missing payload, hence a
    // different text from the table's.
    instalar();
    ASSERT_EQ(apresentador->mensagens.size(), 1u);
    EXPECT_EQ(apresentador->mensagens[0], "erro: não foi possível ler o instalador: baixe o instalador novamente e execute-o outra vez.");
    EXPECT_NE(lerLogs().find(instalador().string()), std::string::npos);   // the technical cause is logged
    EXPECT_TRUE(conteudo(pasta()).empty());
    EXPECT_FALSE(fs::exists(qv::paths::desktopDir() / "PDV Quorvel.desktop"));
}

TEST_F(Instalador, AnInstallFolderThatCannotBeWrittenIsReported)
{
    criarInstalador(arvore("1"));
    // The install folder's name taken by a file: nothing can be made there.
    fs::create_directories(pasta().parent_path());
    // The folder above is made first so that the file can take the install folder's name. The
    // check at the end confirms that the installer did not delete or replace it.
    qv::writeFileAtomically(pasta(), "um arquivo");
    instalar();
    ASSERT_EQ(apresentador->mensagens.size(), 1u);
    EXPECT_NE(apresentador->mensagens[0].find(".Brenvik"), std::string::npos) << apresentador->mensagens[0];
    EXPECT_NE(apresentador->mensagens[0].find("execute o instalador novamente"), std::string::npos) << apresentador->mensagens[0];
    EXPECT_EQ(qv::readWholeFile(pasta()), "um arquivo");
    EXPECT_FALSE(fs::exists(qv::paths::desktopDir() / "Desktop Quorvel.desktop"));
}

// A first installation that fails installs nothing, so it writes no shortcut either (one to a
// program that is not there, without its picture, is refused by the desktop), whatever failed.
TEST_F(Instalador, AFailedFirstInstallWritesNoShortcut)
{
    // Mode 0555 does not stop the super-user from writing, so the rows that depend on it would
    // install normally and fail their checks.
    const bool superusuario = ::geteuid() == 0;
    struct Caso {
        const char* nome;
        bool precisaPermissoes;   // the row relies on permissions, which do not bind the super-user
        // preparar breaks one thing after the installer is built, and desfazer puts it back before
        // the row is judged.
        std::function<void()> preparar, desfazer;
        const char* causa;
    } casos[] = {
        {"instalador sem pacote", false, [this] { fs::remove(instalador()); }, [] {},
         "não foi possível ler o instalador"},
        {"pasta tomada por um arquivo", false,
         [this] {
             fs::create_directories(pasta().parent_path());
             qv::writeFileAtomically(pasta(), "um arquivo");
         },
         [this] { fs::remove(pasta()); }, ".Brenvik"},
        {"pasta acima sem permissão", true,
         [this] {
             fs::create_directories(pasta().parent_path());
             ::chmod(pasta().parent_path().c_str(), 0555);
         },
         [this] { ::chmod(pasta().parent_path().c_str(), 0755); }, "peça a quem administra o computador"},
        {"pasta de dados sem permissão (nem os ícones)", true,
         [this] {
             // The all-users folder and the icons live in the same data folder, which refuses writing.
             qv::paths::Places p = places.places();
             // Moving the all-users folder moves pasta() with it. The undo step therefore names
             // the dados folder directly.
             p.allUsersProfile = places.root() / "dados";
             p.icons = places.root() / "dados" / "icons";
             places.setPlaces(p);
             fs::create_directories(p.allUsersProfile);
             ::chmod(p.allUsersProfile.c_str(), 0555);
         },
         [this] { ::chmod((places.root() / "dados").c_str(), 0755); }, "peça a quem administra o computador"},
        {"pasta de dados tomada por um arquivo (nem os ícones)", false,
         [this] {
             qv::paths::Places p = places.places();
             // A file stands where the data folder should be, so neither the install folder nor
             // the icons can be made below it. Nothing needs undoing, as the original places are
             // restored before another row or after the loop.
             p.allUsersProfile = places.root() / "arquivo_dados";
             p.icons = places.root() / "arquivo_dados" / "icons";
             places.setPlaces(p);
             qv::writeFileAtomically(p.allUsersProfile, "um arquivo");
         },
         [] {}, "arquivo_dados"},
    };
    const qv::paths::Places original = places.places();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.precisaPermissoes && superusuario) continue;
        // Back to the original places before anything is cleaned, since pasta() would otherwise
        // name the folder the previous row moved to.
        places.setPlaces(original);
        fs::remove_all(pasta());   // an empty install folder a failed row made
        // Clearing the logs ties the line searched for at the end to this row; one left by an
        // earlier row would satisfy the search.
        fs::remove_all(qv::paths::logDir());
        criarInstalador(arvore("1"));
        apresentador->mensagens.clear();
        iniciados.clear();
        c.preparar();
        instalar();
        // Must come before the assertions: a failed ASSERT leaves the test at once, and the folder
        // would stay write-protected for the clean-up.
        c.desfazer();
        ASSERT_EQ(apresentador->mensagens.size(), 1u);
        EXPECT_NE(apresentador->mensagens[0].find(c.causa), std::string::npos) << apresentador->mensagens[0];
        EXPECT_FALSE(fs::exists(pasta() / "Quorvel" / "Quorvel"));
        // Stronger than looking for the two names: nothing at all may have been put on the
        // desktop.
        EXPECT_TRUE(conteudo(qv::paths::desktopDir()).empty());
        EXPECT_NE(lerLogs().find("atalho \"Desktop Quorvel\" não criado: " + (pasta() / "Quorvel" / "Quorvel").string() +
                                 " não está instalado"),
                  std::string::npos);
    }
    places.setPlaces(original);
}

// Each program keeps one shortcut: the installer's replaces the one a program wrote for itself at
// its start (and the program's replaces the installer's, see the main window's tests); a shortcut
// of that name that starts another installation's program is left alone.
TEST_F(Instalador, EachProgramKeepsOneShortcut)
{
    const fs::path mesa = qv::paths::desktopDir();
    const fs::path retaguarda = pasta() / "Quorvel" / "Quorvel", pdv = pasta() / "Quorvel" / "Caixora";
    // mesaDepois is compared with the sorted list from conteudo, so its names have to be written
    // in byte order.
    struct Caso {
        const char* nome;
        fs::path alvoDoAtalhoProprio;   // what the back office's own shortcut starts
        std::vector<std::string> mesaDepois;
    } casos[] = {
        {"atalhos dos próprios programas", retaguarda, {"Desktop Quorvel.desktop", "PDV Quorvel.desktop"}},
        {"atalho de outra instalação", "/opt/outra/Quorvel",
         {"Desktop Quorvel.desktop", "PDV Quorvel.desktop", "Quorvel.desktop"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from an empty desktop, or the shortcuts of the previous one would be
        // counted in the result.
        fs::remove_all(mesa);
        // What each program wrote at its first start.
        TFuncoesApoioSistema::CreateShortcut(c.alvoDoAtalhoProprio.string(), "", c.alvoDoAtalhoProprio.parent_path().string(),
                                             "Quorvel", "");
        // The point of sale's own shortcut starts the installed program in both cases, so it gives
        // way to the installer's and appears in neither expected list.
        TFuncoesApoioSistema::CreateShortcut(pdv.string(), "", pdv.parent_path().string(), "PDV Quorvel Atalho", "");
        criarInstalador(arvore("1"));
        instalar();
        EXPECT_EQ(conteudo(mesa), c.mesaDepois);
    }
}

// The folder is write-protected just for the second run and opened again before the assertions, so
// a failed ASSERT cannot leave it locked.
TEST_F(Instalador, AReadOnlyInstallFolderKeepsTheEarlierInstallation)
{
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
    criarInstalador(arvore("1"));
    instalar();
    apresentador->mensagens.clear();
    ::chmod(pasta().c_str(), 0555);
    // Can still be built now, because the installer lies in Downloads and not in the protected
    // folder.
    criarInstalador(arvore("2"));
    instalar();
    ::chmod(pasta().c_str(), 0755);
    ASSERT_EQ(apresentador->mensagens.size(), 1u);
    EXPECT_EQ(apresentador->mensagens[0].rfind("erro: sem permissão para gravar em " + pasta().string(), 0), 0u)
        << apresentador->mensagens[0];
    EXPECT_EQ(instalado("Quorvel"), "#!/bin/sh\necho retaguarda 1\n");
}

TEST_F(Instalador, AFirstInstallWhoseFolderCannotBeMadeSaysWhyAndWhoToAsk)
{
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
    criarInstalador(arvore("1"));
    // The folder above the install folder may not be written (a shared data folder of another user).
    const fs::path acima = pasta().parent_path();
    fs::create_directories(acima);
    ::chmod(acima.c_str(), 0555);
    instalar();
    ::chmod(acima.c_str(), 0755);
    ASSERT_EQ(apresentador->mensagens.size(), 1u);
    EXPECT_EQ(apresentador->mensagens[0],
              "erro: não foi possível criar a pasta " + pasta().string() + ": sem permissão para gravar em " +
                  acima.string() +
                  ": peça a quem administra o computador a permissão de gravar nessa pasta e execute o instalador "
                  "novamente.");
    // The failed attempt must leave no empty install folder behind.
    EXPECT_FALSE(fs::exists(pasta()));
    EXPECT_NE(lerLogs().find("erro:"), std::string::npos);
}

TEST(ExtracaoInstalacao, RemovesStagingLeftByACutOffInstallation)
{
    qv::paths::ScopedPlacesOverride places;
    const fs::path pasta = places.root() / "instalacao";
    // A staging folder as an interrupted run would leave it, with a half-made tree inside. A
    // finished extraction has to remove it even though it belongs to an earlier run.
    fs::create_directories(pasta / ".instalando-abc" / "novo" / "Quorvel");
    fs::create_directories(pasta / "Quorvel");
    qv::writeFileAtomically(pasta / "Quorvel" / "Quorvel", "antigo");
    const fs::path zip = places.root() / "p.zip";
    qv::writeZip(zip, {{"Quorvel/Quorvel", "novo", {}, 0}});
    // The limit is 1 << 20 = 1048576 bytes, far above the four bytes of the single entry.
    EXPECT_TRUE(TExtracaoInstalacao::Extrair(zip, pasta, 1 << 20));
    EXPECT_EQ(conteudo(pasta), (std::vector<std::string>{"Quorvel", "Quorvel/Quorvel"}));
    EXPECT_EQ(qv::readWholeFile(pasta / "Quorvel" / "Quorvel"), "novo");
}

TEST_F(Instalador, AnOpenProgramIsClosedFirstOrNothingIsInstalled)
{
    criarInstalador(arvore("1"));
    instalar();
    ASSERT_EQ(instalado("Quorvel"), "#!/bin/sh\necho retaguarda 1\n");
    // Kept to show that a declined installation leaves the shortcut's content as it was, not
    // merely its presence.
    const std::string atalho = qv::readWholeFile(qv::paths::desktopDir() / "Desktop Quorvel.desktop");
    iniciados.clear();
    criarInstalador(arvore("2"));

    // Answers the installer's question, optionally "closing" the programs as it does.
    struct Respondedor : IApresentadorMensagem {
        // Records the question, runs the callback and then answers, so whatever the callback
        // changes is in effect before the installer sees the reply.
        int Apresentar(const TMensagemPreparada& m) override
        {
            mensagens.push_back(m);
            if (aoPerguntar) aoPerguntar();
            return resposta;
        }
        std::vector<TMensagemPreparada> mensagens;
        // Declines unless the test says otherwise, so an unexpected question does not let an
        // installation go ahead.
        int resposta = mrNao;
        std::function<void()> aoPerguntar;
    };

    // The point of sale is open and the user declines: nothing changes and nothing starts.
    abertos = {"Caixora"};
    {
        auto r = std::make_shared<Respondedor>();
        // Takes the place of the fixture's presenter for this block, so the answers come from r
        // and the second block can begin with a fresh list.
        TApresentadorNoEscopo escopoRespostas(r);
        auto j = novaJanela();
        j->TimerTimer();
        ASSERT_EQ(r->mensagens.size(), 1u);
        EXPECT_EQ(r->mensagens[0].Tipo, TTipoMensagem::Confirmacao);
        EXPECT_NE(r->mensagens[0].Texto.find("O Caixora está aberto"), std::string::npos) << r->mensagens[0].Texto;
        EXPECT_EQ(instalado("Quorvel"), "#!/bin/sh\necho retaguarda 1\n");
        EXPECT_TRUE(iniciados.isEmpty());
        EXPECT_EQ(qv::readWholeFile(qv::paths::desktopDir() / "Desktop Quorvel.desktop"), atalho);
        EXPECT_TRUE(j->Iniciado);   // the next tick closes the installer
    }

    // The back office is open; the user closes it and answers yes: the installation goes on.
    abertos = {"Quorvel"};
    {
        auto r = std::make_shared<Respondedor>();
        r->resposta = mrSim;
        // Emptying abertos during the question plays the user who closes the program before
        // answering yes; a check made after the answer finds nothing running.
        r->aoPerguntar = [this] { abertos.clear(); };
        TApresentadorNoEscopo escopoRespostas(r);
        auto j = novaJanela();
        j->TimerTimer();
        ASSERT_EQ(r->mensagens.size(), 1u);
        EXPECT_NE(r->mensagens[0].Texto.find("O Quorvel está aberto"), std::string::npos) << r->mensagens[0].Texto;
    }
    EXPECT_EQ(instalado("Quorvel"), "#!/bin/sh\necho retaguarda 2\n");
    EXPECT_EQ(iniciados.size(), 1);
}

// Uses the real check, not the replaced hook of the window tests, so it needs a process known to
// be running: the test itself.
TEST(InstaladorProgramaAberto, ARunningProgramIsFoundByItsFile)
{
    // This test's own executable is running; a file beside it is not.
    EXPECT_TRUE(TExtrairTalvora::ProgramaEmExecucao(qv::paths::executablePath()));
    EXPECT_FALSE(TExtrairTalvora::ProgramaEmExecucao(qv::paths::executablePath().parent_path() / "nao-existe"));
}

TEST(InstaladorMensagens, EveryFailureSaysWhatToDoInPortuguese)
{
    // Used just as text in the messages; the test throws the failures itself and creates nothing
    // on disk.
    const fs::path pasta = "/home/ana/.local/share/.Brenvik";
    // Each row throws an exception as a lower layer would and gives the beginning of the expected
    // text. Running out of space reads the same from a system error and from a zip error, and a
    // read-only disk reads as lacking permission. A filesystem_error's own path replaces the
    // install folder.
    struct Caso {
        const char* nome;
        std::function<void()> falha;
        const char* esperado;
    } casos[] = {
        {"disco cheio", [] { throw std::system_error(ENOSPC, std::generic_category(), "cannot write x"); },
         "não há espaço livre em disco para gravar em /home/ana/.local/share/.Brenvik: libere espaço em disco"},
        {"disco cheio no pacote",
         [] { throw qv::ZipError(qv::ZipError::Kind::System, "cannot write", "Quorvel/Quorvel", ENOSPC); },
         "não há espaço livre em disco para gravar em /home/ana/.local/share/.Brenvik: libere espaço em disco"},
        {"sem permissão", [] { throw std::system_error(EACCES, std::generic_category(), "Permission denied"); },
         "sem permissão para gravar em /home/ana/.local/share/.Brenvik"},
        {"somente leitura",
         [] { throw fs::filesystem_error("x", "/home/ana/.local/share/.Brenvik/Quorvel", std::error_code(EROFS, std::generic_category())); },
         "sem permissão para gravar em /home/ana/.local/share/.Brenvik/Quorvel"},
        {"pasta não criada",
         [] {
             // Carries the folder that was wanted and the one above it that refused, in that
             // order; the message repeats both.
             throw EPastaNaoCriada(std::error_code(EACCES, std::generic_category()), "/home/ana/.local/share/.Brenvik",
                                   "/home/ana/.local/share");
         },
         "não foi possível criar a pasta /home/ana/.local/share/.Brenvik: sem permissão para gravar em "
         "/home/ana/.local/share: peça a quem administra o computador"},
        {"pacote cortado", [] { throw qv::PayloadError(qv::PayloadError::Kind::Missing, "the file carries no payload"); },
         "o instalador não traz o pacote de instalação"},
        {"pacote danificado", [] { throw qv::PayloadError(qv::PayloadError::Kind::Damaged, "digest"); },
         "o pacote de instalação está danificado: baixe o instalador novamente"},
        {"zip danificado", [] { throw qv::ZipError("the zip archive's directory is damaged"); },
         "o pacote de instalação está danificado: baixe o instalador novamente"},
        {"outra falha", [] { throw std::logic_error("unexpected"); },
         "não foi possível concluir a instalação em /home/ana/.local/share/.Brenvik: execute o instalador novamente"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            c.falha();
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& e) {
            const std::string m = MensagemFalhaInstalacao(e, pasta);
            EXPECT_EQ(m.rfind(c.esperado, 0), 0u) << m;
            // Several rows throw exceptions with English texts such as "cannot write", so this
            // shows that what() is not copied into the message.
            EXPECT_TRUE(emPortugues(m)) << m;
        }
    }
}

TEST(InstaladorOpcoes, HelpVersionAndUnknownOptionsNeverInstall)
{
    // An argument list, the action it must be read as, and the reply's Saida, Codigo and a
    // fragment of its text. Unknown options answer with 1 and 2, the other rows with 0 and 0.
    struct Caso {
        std::vector<std::string> args;
        TAcaoInstalador acao;
        int saida, codigo;
        const char* trecho;
    } casos[] = {
        {{}, TAcaoInstalador::Instalar, 0, 0, ""},
        {{"--help"}, TAcaoInstalador::Ajuda, 0, 0, "uso: Instalador_Quorvel"},
        {{"-h"}, TAcaoInstalador::Ajuda, 0, 0, "sai sem instalar"},
        {{"--version"}, TAcaoInstalador::Versao, 0, 0, "Instalador_Quorvel 2.6.1.6\n"},
        {{"--reinstalar"}, TAcaoInstalador::OpcaoDesconhecida, 1, 2, "opção desconhecida: --reinstalar"},
        {{"qualquer", "--help"}, TAcaoInstalador::OpcaoDesconhecida, 1, 2, "opção desconhecida: qualquer"},
    };
    // In the last row the unknown word comes before --help and decides the result, so a recognised
    // option later in the list does not excuse it.
    for (const Caso& c : casos) {
        const TOpcoesInstalador o = LerOpcoesInstalador(c.args);
        EXPECT_EQ(o.Acao, c.acao);
        // The version and the folder are passed in, so the reply is checked against fixed values
        // and does not change with the build.
        const TRespostaOpcao r = RespostaOpcaoInstalador(o, "2.6.1.6", "/dados/.Brenvik/");
        EXPECT_EQ(r.Saida, c.saida);
        EXPECT_EQ(r.Codigo, c.codigo);
        EXPECT_NE(r.Texto.find(c.trecho), std::string::npos) << r.Texto;
    }
}
