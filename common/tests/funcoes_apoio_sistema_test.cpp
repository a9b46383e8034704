#include "uFuncoesApoioSistema.h"

#include "atomic_file.h"
#include "hash.h"
#include "paths.h"
#include "uConfigG.h"
#include "zip_extract.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <arpa/inet.h>
#include <regex>
#include <sys/stat.h>

namespace fs = std::filesystem;
using F = TFuncoesApoioSistema;

TEST(FuncoesApoioSistemaHash, Md5StringIsTheRearrangedUpperCaseDigest)
{
    // md5("abc") = 900150983CD24FB0D6963F7D28E17F72, groups of four taken 5,2,7,0,3,6,1,4
    // and each written back to front.
    EXPECT_EQ(F::MD5String("abc"), "D7F32DC327F710090BF41E828905696D");
    EXPECT_EQ(F::MD5String("").size(), 32u);
    EXPECT_NE(F::MD5String("abc"), F::MD5String("ABC"));
    // Every character outside 7-bit ASCII counts as '?'.
    EXPECT_EQ(F::MD5String("ação"), F::MD5String("a??o"));
    EXPECT_EQ(F::MD5String("senha€"), F::MD5String("senha?"));
    // It is a permutation of the plain digest's characters.
    std::string plain = qv::toHex(qv::digest(qv::HashAlgorithm::Md5, "senha123"), true);
    std::string hashed = F::MD5String("senha123");
    std::sort(plain.begin(), plain.end());
    std::sort(hashed.begin(), hashed.end());
    EXPECT_EQ(plain, hashed);
}

TEST(FuncoesApoioSistemaErro, ServerErrorTextCleanUp)
{
    EXPECT_EQ(F::TratarErroRetornoServidor("{\r\n  \"error\": \"Registro bloqueado por outro usuario\"\r\n}"),
              " Registro bloqueado por outro usuario");
    // Only the listed fragments go; no trimming, bare line feeds and single blanks stay.
    EXPECT_EQ(F::TratarErroRetornoServidor("  texto {a} \"b\"\nc "), "  texto a b\nc ");
    EXPECT_EQ(F::TratarErroRetornoServidor(" \"error\": x"), " error: x");
    EXPECT_EQ(F::TratarErroRetornoServidor("\"ERRO\""), "ERRO");
}

namespace {

// The session configuration and the hooks of the communication test, restored afterwards.
class FuncoesApoioSistemaComunicacao : public ::testing::Test {
protected:
    void TearDown() override
    {
        DefinirConfig(nullptr);
        F::DefinirVerificarServidor({});
        F::DefinirTestarEndereco({});
        F::DefinirEnderecosTesteInternet(enderecos_);
    }
    TConfigG config_;
    std::vector<std::string> enderecos_ = F::EnderecosTesteInternet();
};

} // namespace

TEST_F(FuncoesApoioSistemaComunicacao, WithoutCompanyProbesTheInternetInOrder)
{
    std::vector<std::string> tentados;
    F::DefinirEnderecosTesteInternet({"https://a.example", "https://b.example", "https://c.example"});
    F::DefinirTestarEndereco([&](const std::string& e) {
        tentados.push_back(e);
        return e == "https://b.example";
    });
    TTesteAcesso r = F::TesteComunicacao();
    EXPECT_TRUE(r.AcessoOk);
    EXPECT_EQ(r.Menssagem, "");
    EXPECT_EQ(tentados, (std::vector<std::string>{"https://a.example", "https://b.example"}));

    F::DefinirTestarEndereco([](const std::string&) -> bool { throw std::runtime_error("dns"); });
    config_.RefCliente = 0;
    DefinirConfig(&config_);
    r = F::TesteCominucacao();
    EXPECT_FALSE(r.AcessoOk);
    EXPECT_EQ(r.Menssagem, "Sem acesso a Internet!");
}

TEST_F(FuncoesApoioSistemaComunicacao, WithCompanyAsksTheServerCheck)
{
    config_.RefCliente = 42;
    DefinirConfig(&config_);
    F::DefinirTestarEndereco([](const std::string&) { ADD_FAILURE() << "no internet probe with a company"; return true; });

    TTesteAcesso r = F::TesteComunicacao();   // no check installed yet
    EXPECT_FALSE(r.AcessoOk);
    EXPECT_EQ(r.Menssagem, "Servidor indisponivel.");

    int32_t perguntado = 0;
    struct Caso { TStatusServidorApoio status; bool ok; const char* mensagem; } casos[] = {
        {{true, ""}, true, ""},
        {{false, "  "}, false, "Servidor indisponivel."},
        {{false, "HTTP 503"}, false, "HTTP 503"},
    };
    for (const auto& c : casos) {
        F::DefinirVerificarServidor([&](int32_t ref) { perguntado = ref; return c.status; });
        r = F::TesteComunicacao();
        EXPECT_EQ(r.AcessoOk, c.ok) << c.mensagem;
        EXPECT_EQ(r.Menssagem, c.mensagem);
        EXPECT_EQ(perguntado, 42);
    }
    F::DefinirVerificarServidor([](int32_t) -> TStatusServidorApoio { throw std::runtime_error("timeout"); });
    r = F::TesteComunicacao();
    EXPECT_FALSE(r.AcessoOk);
    EXPECT_EQ(r.Menssagem, "timeout");
}

TEST(FuncoesApoioSistemaSistema, ProgramVersionInFourNumbers)
{
    F::DefinirVersaoExe(2, 10, 0, 315);
    EXPECT_EQ(F::VersaoExe(), "2.10.0.315");
}

TEST(FuncoesApoioSistemaSistema, DesktopShortcut)
{
    qv::paths::ScopedPlacesOverride places;
    F::CreateShortcut("/opt/quorvel 1\\Quorvel", "--modo \"caixa 2\" 100%", "/opt/quorvel 1", "Quorvel", "ignorada");
    fs::path arquivo = qv::paths::desktopDir() / "Quorvel.desktop";
    EXPECT_EQ(qv::readWholeFile(arquivo),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Version=1.0\n"
              "Name=Quorvel\n"
              "Exec=\"/opt/quorvel 1/Quorvel\" \"--modo\" \"caixa 2\" \"100%%\"\n"
              "Path=/opt/quorvel 1\n"
              "Terminal=false\n");
    struct stat st {};
    ::stat(arquivo.c_str(), &st);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
    F::CreateShortcut("/opt/$HOME/a\"b", "", "", "Quorvel", "");   // rewritten at every start
    EXPECT_NE(qv::readWholeFile(arquivo).find("Exec=\"/opt/\\\\$HOME/a\\\\\"b\"\n"), std::string::npos)
        << qv::readWholeFile(arquivo);
    EXPECT_THROW(F::CreateShortcut("/x", "", "", "../../fora", ""), std::invalid_argument);
    EXPECT_THROW(F::CreateShortcut("/x\nExec=rm", "", "", "Quorvel", ""), std::invalid_argument);
    EXPECT_THROW(F::CreateShortcut("/x", "", "", "Quorvel", "", "/i.png\nExec=rm"), std::invalid_argument);
}

TEST(FuncoesApoioSistemaSistema, DesktopShortcutWithIconIsWrittenOnlyWhenItChanges)
{
    qv::paths::ScopedPlacesOverride places;
    const fs::path arquivo = qv::paths::desktopDir() / "PDV Quorvel Atalho.desktop";
    F::CreateShortcut("/opt/q/Caixora", "", "/opt/q", "PDV Quorvel Atalho", "", "/icones/quorvel-pdv.png");
    const std::string texto = qv::readWholeFile(arquivo);
    EXPECT_NE(texto.find("\nIcon=/icones/quorvel-pdv.png\n"), std::string::npos) << texto;
    struct stat antes {};
    ASSERT_EQ(::stat(arquivo.c_str(), &antes), 0);
    // The same shortcut again: the file is not replaced (a replaced file gets a new inode).
    F::CreateShortcut("/opt/q/Caixora", "", "/opt/q", "PDV Quorvel Atalho", "", "/icones/quorvel-pdv.png");
    struct stat depois {};
    ASSERT_EQ(::stat(arquivo.c_str(), &depois), 0);
    EXPECT_EQ(antes.st_ino, depois.st_ino);
    // A different one replaces it.
    F::CreateShortcut("/opt/r/Caixora", "", "/opt/r", "PDV Quorvel Atalho", "", "");
    EXPECT_EQ(qv::readWholeFile(arquivo).find("Icon="), std::string::npos);
    EXPECT_NE(qv::readWholeFile(arquivo).find("/opt/r/Caixora"), std::string::npos);
}

TEST(FuncoesApoioSistemaSistema, AProgramsOtherShortcutIsRemovedOnlyWhenItStartsThatProgram)
{
    qv::paths::ScopedPlacesOverride places;
    struct Case {
        const char* name;
        const char* written;   // the target of the shortcut on the desktop; nullptr: none
        const char* parameters;
        bool removed;
    } cases[] = {
        {"same program", "/opt/q/Caixora", "", true},
        {"another installation", "/opt/r/Caixora", "", false},
        {"a longer name", "/opt/q/Caixora2", "", false},
        {"with parameters", "/opt/q/Caixora", "--modo caixa", false},
        {"none there", nullptr, "", false},
    };
    const fs::path arquivo = qv::paths::desktopDir() / "PDV Quorvel.desktop";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(arquivo);
        if (c.written) F::CreateShortcut(c.written, c.parameters, "/opt", "PDV Quorvel", "");
        EXPECT_EQ(F::RemoveShortcutOf("/opt/q/Caixora", "PDV Quorvel"), c.removed);
        EXPECT_EQ(fs::exists(arquivo), c.written && !c.removed);
    }
    EXPECT_THROW(F::RemoveShortcutOf("/opt/q/Caixora", "../fora"), std::invalid_argument);
}

TEST(FuncoesApoioSistemaSistema, UnZipExtractsOrRaises)
{
    qv::paths::ScopedPlacesOverride places;
    fs::path zip = places.root() / "arquivos.zip";
    zipFile z = zipOpen64(zip.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(z, nullptr);
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip(z, "Relatorios\\Boleto.fr3", &info, nullptr, 0, nullptr, 0, nullptr,
                                  Z_DEFLATED, Z_DEFAULT_COMPRESSION), ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(z, "modelo", 6), ZIP_OK);
    zipCloseFileInZip(z);
    zipClose(z, nullptr);

    std::string destino = (places.root() / "perfil").string() + "\\.Brenvik";
    EXPECT_TRUE(F::UnZip(zip.string(), destino));
    EXPECT_EQ(qv::readWholeFile(places.root() / "perfil" / ".Brenvik" / "Relatorios" / "Boleto.fr3"), "modelo");
    EXPECT_THROW(F::UnZip((places.root() / "nada.zip").string(), destino), qv::ZipError);
}

TEST(FuncoesApoioSistemaSistema, AudioConverterRunsFromTheProgramFolder)
{
    qv::paths::ScopedPlacesOverride places;
    fs::path origem = places.root() / "entrada.wav";
    fs::path destino = places.root() / "saida.mp3";
    qv::writeFileAtomically(origem, "som");
    try {
        F::ConverteAudio(origem.string(), destino.string());
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "TotalAudioConverter não foi encontrado na pasta.");
    }

    fs::path pasta = qv::paths::executableDir() / "conversoraudio";
    fs::create_directories(pasta);
    fs::path conversor = pasta / "TotalAudioConverter.exe";
    // Writes the working folder and the source into the destination; fails when it exists.
    qv::writeFileAtomically(conversor, "#!/bin/sh\n[ -e \"$2\" ] && exit 9\n{ pwd; cat \"$1\"; } > \"$2\"\nexit 0\n");
    ::chmod(conversor.c_str(), 0755);
    qv::writeFileAtomically(destino, "antigo");   // deleted before the converter runs
    EXPECT_TRUE(F::ConverteAudio(origem.string(), destino.string()));
    EXPECT_EQ(qv::readWholeFile(destino), qv::paths::executableDir().string() + "\nsom");

    qv::writeFileAtomically(conversor, "#!/bin/sh\nexit 3\n");
    EXPECT_FALSE(F::ConverteAudio(origem.string(), destino.string()));
}

TEST(FuncoesApoioSistemaSistema, FileToMimeBase64)
{
    qv::paths::ScopedPlacesOverride places;
    fs::path arquivo = places.root() / "logo.bin";
    qv::writeFileAtomically(arquivo, std::string(60, '\xFF'));
    std::string b64 = F::ConvertFileToBase64(arquivo.string());
    EXPECT_EQ(b64, std::string(76, '/') + "\r\n" + "////" + "\r\n");
    EXPECT_THROW(F::ConvertFileToBase64((places.root() / "nada").string()), std::system_error);
}

TEST(FuncoesApoioSistemaSistema, RandomHashShape)
{
    EXPECT_TRUE(std::regex_match(F::CriarUmHashAleatorio(0), std::regex("[0-9]{6}-")));
    std::string h = F::CriarUmHashAleatorio(20);
    EXPECT_TRUE(std::regex_match(h, std::regex("[0-9]{6}-[0-9A-Za-z]{20}"))) << h;
    EXPECT_NE(F::CriarUmHashAleatorio(20), h);
}

TEST(FuncoesApoioSistemaSistema, LocalIpIsEmptyOrDottedIpv4)
{
    std::string ip = F::LocalIP();
    if (!ip.empty()) {
        in_addr a{};
        EXPECT_EQ(inet_pton(AF_INET, ip.c_str(), &a), 1) << ip;
    }
}
