/*
 * Checks that configuration objects correct what their setters receive, pass it to the component's
 * SSL driver and survive a round trip through an INI file. Objects built with nullptr have no
 * component behind them and show the bare rules, while those reached through TFscNFe act on its
 * driver, visible in nfe.SSL(). The INI tests write with GravarIni and read with LerIni;
 * ChaveCryptINI has to be set beforehand on both sides for the passwords to travel. The closing
 * tests cover invalid ordinals, copying through the base class and certificate paths that TDFeSSL
 * refuses to load.
 */
#include "apoio.h"

#include <FscNFe.h>

#include <DFeSSL.h>
#include <base64.h>
#include <ini_file.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace nfe;
using dfe::TConfiguracoes;

TEST(Configuracoes, PadroesESetters)
{
    TConfiguracoes c(nullptr);
    EXPECT_EQ(c.WebServices().UF(), "SP");
    EXPECT_EQ(c.WebServices().UFCodigo(), 35);
    EXPECT_EQ(c.WebServices().AmbienteCodigo(), 2);
    EXPECT_EQ(c.WebServices().Tentativas(), 5);
    EXPECT_EQ(c.WebServices().IntervaloTentativas(), 1000u);
    EXPECT_EQ(c.WebServices().TimeOut(), 5000);
    EXPECT_EQ(c.WebServices().SSLType(), dfe::TSSLType::LT_TLSv1_2);
    EXPECT_EQ(c.WebServices().QuebradeLinha, "|");
    EXPECT_EQ(c.WebServices().ResourceName, "FscServicos");
    EXPECT_TRUE(c.Certificados().VerificarValidade);
    EXPECT_EQ(c.Geral().FormaEmissaoCodigo(), 1);
    EXPECT_EQ(c.SessaoIni(), "");

    c.WebServices().SetUF("RJ");
    EXPECT_EQ(c.WebServices().UFCodigo(), 33);
    // Neither "rj" nor "XX" may disturb a valid state: after both calls the stored value still
    // reads "RJ".
    c.WebServices().SetUF("rj");
    c.WebServices().SetUF("XX");
    EXPECT_EQ(c.WebServices().UF(), "RJ");
    c.WebServices().SetTentativas(0);
    EXPECT_EQ(c.WebServices().Tentativas(), 5);
    // An interval of 200 is too short and ends as 1000, while 1500 passes unchanged.
    c.WebServices().SetIntervaloTentativas(200);
    EXPECT_EQ(c.WebServices().IntervaloTentativas(), 1000u);
    c.WebServices().SetIntervaloTentativas(1500);
    EXPECT_EQ(c.WebServices().IntervaloTentativas(), 1500u);

    // One overall choice fills three parts: cryptography, HTTP and XML signature. The overall
    // value then follows the parts: WinHttp beside OpenSSL reads as libCustom, and once the
    // cryptography is WinCrypt too, the set reads as libWinCrypt. The order matters, since each
    // step starts from the mix the last one left.
    c.Geral().SetSSLLib(dfe::TSSLLib::libOpenSSL);
    EXPECT_EQ(c.Geral().SSLCryptLib(), dfe::TSSLCryptLib::cryOpenSSL);
    EXPECT_EQ(c.Geral().SSLHttpLib(), dfe::TSSLHttpLib::httpOpenSSL);
    EXPECT_EQ(c.Geral().SSLXmlSignLib(), dfe::TSSLXmlSignLib::xsLibXml2);
    c.Geral().SetSSLHttpLib(dfe::TSSLHttpLib::httpWinHttp);
    EXPECT_EQ(c.Geral().SSLLib(), dfe::TSSLLib::libCustom);
    c.Geral().SetSSLCryptLib(dfe::TSSLCryptLib::cryWinCrypt);
    EXPECT_EQ(c.Geral().SSLLib(), dfe::TSSLLib::libWinCrypt);

    // "Erro" has no placeholder, so the alert could not show its message and the default text
    // stays; "%MSG%" alone is enough to be accepted.
    c.Geral().SetFormatoAlerta("Erro");
    EXPECT_EQ(c.Geral().FormatoAlerta(), "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    c.Geral().SetFormatoAlerta("%MSG%");
    EXPECT_EQ(c.Geral().FormatoAlerta(), "%MSG%");

    // Blanks go from the middle as well as the ends, and letters become capitals. The password
    // keeps its inner space.
    c.Certificados().SetNumeroSerie(" ab 12 cd ");
    EXPECT_EQ(c.Certificados().NumeroSerie(), "AB12CD");
    c.Certificados().SetSenha("minha senha");
    EXPECT_EQ(c.Certificados().Senha(), "minha senha");
}

TEST(Configuracoes, SetterRepassaAoDriverDoComponente)
{
    // Declared before the component, so it is built first and destroyed last.
    qv::paths::ScopedPlacesOverride lugares;
    TFscNFe nfe;
    auto& c = nfe.Configuracoes();
    // Values go in through the configuration and are read from nfe.SSL(), so a setter that only
    // kept its own copy would fail here. NameSpaceURI is not set by the test: the component
    // supplies it.
    c.WebServices().SetProxyHost("proxy.local");
    c.WebServices().SetTimeOut(9000);
    c.Certificados().SetArquivoPFX("/tmp/x.pfx");
    c.Geral().SetSSLLib(dfe::TSSLLib::libOpenSSL);
    EXPECT_EQ(nfe.SSL().ProxyHost, "proxy.local");
    EXPECT_EQ(nfe.SSL().TimeOut, 9000);
    EXPECT_EQ(nfe.SSL().ArquivoPFX(), "/tmp/x.pfx");
    EXPECT_EQ(nfe.SSL().SSLCryptLib, dfe::TSSLCryptLib::cryOpenSSL);
    EXPECT_EQ(nfe.SSL().NameSpaceURI, "http://www.portalfiscal.inf.br/nfe");
}

TEST(Configuracoes, NFePadroesESetters)
{
    TConfiguracoesNFe c(nullptr);
    EXPECT_EQ(c.SessaoIni(), "NFe");
    EXPECT_EQ(c.WebServices().ResourceName, "FscNFeServicos");
    EXPECT_EQ(c.Geral().ModeloDF(), TModeloDF::moNFe);
    EXPECT_EQ(c.Geral().ModeloDFCodigo(), 55);
    EXPECT_EQ(c.Geral().VersaoDF(), TVersaoDF::ve400);
    EXPECT_EQ(c.Geral().VersaoQRCode, TVersaoQrCode::veqr200);
    EXPECT_TRUE(c.Geral().CamposFatObrigatorios);
    c.Geral().SetModeloDF(TModeloDF::moNFCe);
    EXPECT_EQ(c.Geral().ModeloDFCodigo(), 65);
    // The identifier ends as six digits: "2" is padded with zeros on the left, " 12 " loses its
    // blanks first, "1234567" keeps its first six, and text that is no number becomes "000000".
    const std::pair<const char*, const char*> ids[] = {{"2", "000002"}, {"abc", "000000"}, {"1234567", "123456"},
                                                       {" 12 ", "000012"}};
    for (auto [dado, esperado] : ids) {
        c.Geral().SetIdCSC(dado);
        EXPECT_EQ(c.Geral().IdCSC(), esperado) << dado;
    }
    c.Geral().SetCSC("  CODIGO  ");
    EXPECT_EQ(c.Geral().CSC(), "CODIGO");
}

TEST(Configuracoes, GravarELerIni)
{
    qv::paths::ScopedPlacesOverride lugares;
    TFscNFe a;
    auto& c = a.Configuracoes();
    // Needed before GravarIni, which leaves the passwords out when there is no key.
    c.ChaveCryptINI = "chave-do-ini";
    c.Geral().SetModeloDF(TModeloDF::moNFCe);
    c.Geral().SetIdCSC("7");
    c.Geral().SetCSC("SEGREDO-CSC");
    c.Geral().VersaoQRCode = TVersaoQrCode::veqr300;
    c.Geral().ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtSempre;
    c.Geral().FormaEmissao = dfe::TFscTipoEmissao::teOffLine;
    c.WebServices().SetUF("PR");
    c.WebServices().Ambiente = dfe::TFscTipoAmbiente::taProducao;
    c.WebServices().SetProxyHost("proxy");
    c.WebServices().SetProxyPass("senha-proxy");
    c.WebServices().SetTentativas(9);
    c.Certificados().SetSenha("senha-cert");
    // The length is given because the third byte is zero: built from the literal alone, the string
    // would stop after two bytes.
    c.Certificados().SetDadosPFX(std::string("\x30\x82\x00\xff", 4));
    c.RespTec().IdCSRT = 3;
    c.RespTec().CSRT = "SEGREDO-CSRT";
    c.Arquivos().SetPathSalvar("/dados/docs");
    c.Arquivos().SetSepararPorDia(true);
    c.Arquivos().PathNFe = "/dados/nfe";
    c.Arquivos().SalvarEvento = true;

    qv::IniFile ini;
    c.GravarIni(ini);
    std::string texto = ini.toBytes();
    // Secrets never in the clear; the NFC-e code and the CSRT not at all.
    EXPECT_EQ(texto.find("senha-cert"), std::string::npos);
    EXPECT_EQ(texto.find("senha-proxy"), std::string::npos);
    EXPECT_EQ(texto.find("SEGREDO"), std::string::npos);
    // Looking for the key itself also catches a value stored empty or scrambled, which the text
    // search would miss.
    EXPECT_FALSE(ini.hasKey("NFe", "CSC"));
    EXPECT_FALSE(ini.hasKey("NFe", "CSRT"));
    // Stored form: Base64 of the password scrambled with the INI key.
    EXPECT_EQ(ini.readString("DFe", "Senha"), qv::base64Encode(dfe::StrCrypt("senha-cert", "chave-do-ini")));
    // Enumerations are stored by ordinal, not by fiscal code: NFC-e is 1 here rather than 65, and
    // production is 0, while AmbienteCodigo counts differently and gives 2 for the default
    // environment.
    EXPECT_EQ(ini.readInteger("NFe", "ModeloDF", -1), 1);
    EXPECT_EQ(ini.readInteger("NFe", "VersaoDF", -1), 3);
    EXPECT_EQ(ini.readInteger("NFe", "TagNT2018005", -1), 3);
    EXPECT_EQ(ini.readInteger("NFe", "Ambiente", -1), 0);
    EXPECT_EQ(ini.readString("NFe", "SalvarGer"), "1");
    EXPECT_EQ(ini.readString("NFe", "PathSalvar"), "/dados/docs/");

    // Read back through a file.
    auto arq = lugares.root() / "nfe.ini";
    ini.save(arq);
    // A second component starts from the defaults, so the other values expected below can only
    // come from the file. It needs the same key before LerIni to recover the passwords.
    TFscNFe b;
    auto& d = b.Configuracoes();
    d.ChaveCryptINI = "chave-do-ini";
    d.LerIni(qv::IniFile::load(arq));
    EXPECT_EQ(d.Geral().ModeloDF(), TModeloDF::moNFCe);
    EXPECT_EQ(d.Geral().IdCSC(), "000007");
    EXPECT_EQ(d.Geral().CSC(), "");
    EXPECT_EQ(d.Geral().VersaoQRCode, TVersaoQrCode::veqr300);
    EXPECT_EQ(d.Geral().FormaEmissao, dfe::TFscTipoEmissao::teOffLine);
    EXPECT_EQ(d.WebServices().UF(), "PR");
    EXPECT_EQ(d.WebServices().Ambiente, dfe::TFscTipoAmbiente::taProducao);
    EXPECT_EQ(d.WebServices().ProxyPass(), "senha-proxy");
    EXPECT_EQ(d.WebServices().Tentativas(), 9);
    EXPECT_EQ(d.Certificados().Senha(), "senha-cert");
    EXPECT_EQ(d.Certificados().DadosPFX(), std::string("\x30\x82\x00\xff", 4));
    EXPECT_EQ(d.RespTec().IdCSRT, 3);
    EXPECT_EQ(d.RespTec().CSRT, "");
    EXPECT_TRUE(d.Arquivos().SepararPorDia());
    EXPECT_TRUE(d.Arquivos().SepararPorMes());
    EXPECT_EQ(d.Arquivos().PathNFe, "/dados/nfe");
    EXPECT_TRUE(d.Arquivos().SalvarEvento);
    // No proxy setter ran on this component: LerIni itself has to carry the value to the driver.
    EXPECT_EQ(b.SSL().ProxyHost, "proxy");

    // A file holding "CSC" sets it, trimmed.
    qv::IniFile comCSC = qv::IniFile::load(arq);
    comCSC.writeString("NFe", "CSC", "  ABC  ");
    d.LerIni(comCSC);
    EXPECT_EQ(d.Geral().CSC(), "ABC");
}

TEST(Configuracoes, SemChaveNaoGravaSenhasESemSessaoSoDFeEProxy)
{
    TConfiguracoes base(nullptr);
    base.Certificados().SetSenha("x");
    base.WebServices().SetProxyPass("y");
    qv::IniFile ini;
    base.GravarIni(ini);
    EXPECT_FALSE(ini.hasKey("DFe", "Senha"));
    EXPECT_FALSE(ini.hasKey("Proxy", "Senha"));
    auto secoes = ini.sections();
    // The exact list shows that the base class, whose session name is empty, adds no section of
    // its own.
    EXPECT_EQ(secoes, (std::vector<std::string>{"DFe", "Proxy"}));

    // Older files scrambled the proxy password with the host when no INI key was set.
    qv::IniFile antigo;
    antigo.writeString("Proxy", "Servidor", "host");
    antigo.writeString("Proxy", "Senha", qv::base64Encode(dfe::StrCrypt("pw", "host")));
    // The object still holds "y" from above, so "pw" shows that the password was read and
    // unscrambled with the server name.
    base.LerIni(antigo);
    EXPECT_EQ(base.WebServices().ProxyPass(), "pw");
}

TEST(Configuracoes, AmbienteInvalidoEOrdinaisForaDaFaixa)
{
    TConfiguracoesNFe c(nullptr);
    qv::IniFile ini;
    ini.writeInteger("NFe", "Ambiente", 2);
    try {
        // The value 2 is what AmbienteCodigo reports for the default environment, but the key
        // holds an ordinal, where it is out of range. With true as second argument that raises an
        // exception; with false, further down, loading goes on.
        c.LerIni(ini, true);
        FAIL() << "sem exceção";
    } catch (const dfe::EFscConversaoEnumeradoException& e) {
        EXPECT_STREQ(e.what(), "2 não é valor válido para TFscTipoAmbiente");
    }
    // Ordinals beyond either end of their enumeration, -1 included, must not be cast into the
    // fields: each one ends as a valid enumerator.
    qv::IniFile ruim;
    ruim.writeInteger("NFe", "Ambiente", 7);
    ruim.writeInteger("NFe", "FormaEmissao", 40);
    ruim.writeInteger("NFe", "SSLType", -1);
    ruim.writeInteger("NFe", "VersaoQRCode", 9);
    ruim.writeInteger("DFe", "SSLCryptLib", 99);
    c.LerIni(ruim, false);
    EXPECT_EQ(c.WebServices().Ambiente, dfe::TFscTipoAmbiente::taHomologacao);
    EXPECT_EQ(c.Geral().FormaEmissao, dfe::TFscTipoEmissao::teNormal);
    EXPECT_EQ(c.WebServices().SSLType(), dfe::TSSLType::LT_TLSv1_2);
    EXPECT_EQ(c.Geral().VersaoQRCode, TVersaoQrCode::veqr200);
    EXPECT_EQ(c.Geral().SSLCryptLib(), dfe::TSSLCryptLib::cryNone);
}

TEST(Configuracoes, AssignBaseNaoCopiaOsDadosNFe)
{
    TConfiguracoesNFe a(nullptr), b(nullptr), c(nullptr);
    a.Geral().SetModeloDF(TModeloDF::moNFCe);
    a.Geral().SetCSC("X");
    a.Arquivos().PathNFe = "/p";
    a.WebServices().SetUF("MG");
    // The casts reach the Assign of the base class, which copies the shared data ("MG") and leaves
    // model, CSC and PathNFe at their defaults. Called with the derived type, Assign brings those
    // three as well.
    static_cast<dfe::TConfiguracoes&>(b).Assign(static_cast<const dfe::TConfiguracoes&>(a));
    EXPECT_EQ(b.WebServices().UF(), "MG");
    EXPECT_EQ(b.Geral().ModeloDF(), TModeloDF::moNFe);
    EXPECT_EQ(b.Geral().CSC(), "");
    EXPECT_EQ(b.Arquivos().PathNFe, "");
    c.Assign(a);
    EXPECT_EQ(c.Geral().ModeloDF(), TModeloDF::moNFCe);
    EXPECT_EQ(c.Geral().CSC(), "X");
    EXPECT_EQ(c.Arquivos().PathNFe, "/p");
}

TEST(Configuracoes, UmArquivoDeCertificadoGrandeDemaisEhRecusadoSemSerLido)
{
    // A PKCS#12 file is a few kilobytes: one of 2 MB is another file chosen by mistake, refused by
    // its size (it is sparse here: reading it would only find zeros) with the size and the limit.
    const std::filesystem::path pasta = std::filesystem::temp_directory_path() / ("quorvel_pfx_grande_" + std::to_string(::getpid()));
    std::filesystem::create_directories(pasta);
    const std::filesystem::path arquivo = pasta / "certificado.pfx";
    { std::ofstream(arquivo, std::ios::binary); }
    // The stream above is closed at its brace, so the empty file already exists. 2u << 20 is
    // 2,097,152 bytes, twice the limit.
    std::filesystem::resize_file(arquivo, 2u << 20);
    dfe::TDFeSSL ssl;
    ssl.SetArquivoPFX(arquivo.string());
    try {
        ssl.CarregarCertificado();
        // Unlike FAIL, ADD_FAILURE does not return from the test, so the folder is still removed
        // at the end.
        ADD_FAILURE() << "aceito";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("tem 2 MB"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("limite de 1 MB"), std::string::npos) << e.what();
    }
    // A device in its place is named for what it is, never read as a file of the size read.
    ssl.SetArquivoPFX("/dev/zero");
    try {
        ssl.CarregarCertificado();
        ADD_FAILURE() << "aceito";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "O arquivo /dev/zero não pode ser lido: não é um arquivo comum (é um dispositivo ou "
                                         "outra entrada do sistema). Escolha o arquivo .pfx do certificado.");
    }
    std::filesystem::remove_all(pasta);
}
