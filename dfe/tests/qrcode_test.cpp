/*
 * Checks the addresses printed as QR codes on notes, the consultation address and the contingency
 * key with its check digit. The fixture sets a service table, a CSC and a fixed time zone; a test
 * then builds a teste::Doc, loads it with Carregar and compares the result with texts from
 * teste::Esperados or with a value worked out in place. The configured QR code version, the layout
 * and the model decide together which form is produced. Offline notes add more to the address, and
 * for model 55 that includes a signature made with the certificate.
 */
#include "apoio.h"

#include <FscNFe.h>

#include <base64.h>
#include <hash.h>

#include <gtest/gtest.h>

using namespace nfe;

namespace {

// Holds one component prepared by SetUp before each test. Carregar empties the collection and
// returns a reference into its first item, so a reference from an earlier call must not be used
// after the next one.
class QRCode : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& c = nfe.Configuracoes();
        c.Arquivos().SetIniServicos(teste::Dados("servicos_teste.ini").string());
        c.Geral().SetIdCSC("1");
        c.Geral().SetCSC("ABCDEF1234567890");
        // A manual zone keeps results that depend on date and time the same on machines set to
        // other zones.
        c.WebServices().TimeZoneConf.ModoDeteccao = dfe::TTimeZoneModoDeteccao::tzManual;
        c.WebServices().TimeZoneConf.SetTimeZoneStr("-03:00");
        esperado = teste::Esperados();
    }
    const TNFe& Carregar(const teste::Doc& d)
    {
        nfe.NotasFiscais().Clear();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has
        // to return a reference.
        EXPECT_TRUE(nfe.NotasFiscais().LoadFromString(d.Xml()));
        return nfe.NotasFiscais().Items(0).NFe();
    }
    qv::paths::ScopedPlacesOverride lugares;
    TFscNFe nfe;
    std::map<std::string, std::string> esperado;
};

} // namespace

TEST(DigitoVerificador, ExemploDoManualEChavesDeTeste)
{
    bool ok = true;
    // Modulo 11 with weights 2 to 9 from the right: the products add up to 644, the remainder is
    // 6, and 11 - 6 gives 5.
    EXPECT_EQ(CalcularDigitoChaveAcesso("5206043300991100250655012000000780026730161"), 5);
    // This text has 43 digits where a contingency key has 35. The digit is still calculated, and
    // ok, which starts as true, must come back false.
    EXPECT_EQ(CalcularDigitoContingencia("5206043300991100250655012000000780026730161", ok), 5);
    EXPECT_FALSE(ok);
    auto esp = teste::Esperados();
    for (const char* nome : {"chave_rs", "chave_sp", "chave_sp_offline", "chave_55"}) {
        const std::string& k = esp.at(nome);
        EXPECT_EQ(CalcularDigitoChaveAcesso(k.substr(0, 43)), k[43] - '0') << nome;
    }
    // A remainder of 0 or 1 gives 0: "0...01" weighs 2 -> remainder 2 -> 9; "0...06" weighs 12 -> remainder 1 -> 0.
    EXPECT_EQ(CalcularDigitoContingencia(std::string(34, '0') + "1", ok), 9);
    EXPECT_TRUE(ok);
    EXPECT_EQ(CalcularDigitoContingencia(std::string(34, '0') + "6", ok), 0);
}

TEST_F(QRCode, Versao1ComDestinatarioEHexMaiusculo)
{
    teste::Doc d;
    d.chave = esperado["chave_rs"];
    d.cuf = "43";
    nfe.Configuracoes().Geral().VersaoQRCode = TVersaoQrCode::veqr000;
    EXPECT_EQ(nfe.GetURLQRCode(Carregar(d)), esperado["v1_rs"]);
    // The parameter overload gives the same text.
    const TNFe& n = nfe.NotasFiscais().Items(0).NFe();
    EXPECT_EQ(nfe.GetURLQRCode(43, dfe::TFscTipoAmbiente::taHomologacao, n.infNFe.ID, "12345678909", n.Ide.dEmi,
                               n.Total.ICMSTot.vNF, n.Total.ICMSTot.vICMS, n.signature.DigestValue, 4.0),
              esperado["v1_rs"]);
}

TEST_F(QRCode, Versao1SemDestinatarioEmEnderecoComInterrogacao)
{
    teste::Doc d;
    d.chave = esperado["chave_sp"];
    d.destDoc = "";
    nfe.Configuracoes().Geral().VersaoQRCode = TVersaoQrCode::veqr100;
    // Without a recipient the parameter is left out altogether, not sent empty. The address in the
    // table already has a question mark, so the parameters are joined to it with "&".
    std::string url = nfe.GetURLQRCode(Carregar(d));
    EXPECT_EQ(url, esperado["v1_sp_sem_dest"]);
    EXPECT_EQ(url.find("cDest"), std::string::npos);
}

TEST_F(QRCode, Versao2OnlineEOffline)
{
    teste::Doc d;
    d.chave = esperado["chave_sp"];
    nfe.Configuracoes().Geral().VersaoQRCode = TVersaoQrCode::veqr200;
    EXPECT_EQ(nfe.GetURLQRCode(Carregar(d)), esperado["v2_sp_online"]);
    d.chave = esperado["chave_sp_offline"];
    d.tpEmis = "9";
    std::string offline = nfe.GetURLQRCode(Carregar(d));
    EXPECT_EQ(offline, esperado["v2_sp_offline"]);
    // Lower-case hexadecimal digest for state 35, upper-case hash.
    EXPECT_NE(offline.find("5a6d39"), std::string::npos);
    const TNFe& n = nfe.NotasFiscais().Items(0).NFe();
    // This overload receives no emission type, and the configuration was not changed to offline,
    // so the offline form has to come from the key itself.
    EXPECT_EQ(nfe.GetURLQRCode(35, dfe::TFscTipoAmbiente::taHomologacao, n.infNFe.ID, "", n.Ide.dEmi, n.Total.ICMSTot.vNF,
                               n.Total.ICMSTot.vICMS, n.signature.DigestValue, 4.0),
              esperado["v2_sp_offline"]);
}

TEST_F(QRCode, EscolhaDaVersao)
{
    // The layout limits the configured version: 3.10 brings version 2 down to veqr000, 4.00 raises
    // veqr000 to veqr100, and version 3 stays under 4.00.
    EXPECT_EQ(TFscNFe::AjustarVersaoQRCode(TVersaoQrCode::veqr200, TVersaoDF::ve310), TVersaoQrCode::veqr000);
    EXPECT_EQ(TFscNFe::AjustarVersaoQRCode(TVersaoQrCode::veqr000, TVersaoDF::ve400), TVersaoQrCode::veqr100);
    EXPECT_EQ(TFscNFe::AjustarVersaoQRCode(TVersaoQrCode::veqr300, TVersaoDF::ve400), TVersaoQrCode::veqr300);
    // Layout 3.10 with version 2 configured: version 1 form.
    teste::Doc d;
    d.chave = esperado["chave_sp"];
    d.versao = "3.10";
    nfe.Configuracoes().Geral().VersaoQRCode = TVersaoQrCode::veqr200;
    EXPECT_EQ(nfe.GetURLQRCode(Carregar(d)).rfind("https://qr.exemplo/sp/v1?x=1&chNFe=", 0), 0u);
    // Model 55 always version 3, whatever is configured.
    d = teste::Doc();
    d.chave = esperado["chave_55"];
    d.mod = "55";
    nfe.Configuracoes().Geral().VersaoQRCode = TVersaoQrCode::veqr000;
    EXPECT_EQ(nfe.GetURLQRCode(Carregar(d)), esperado["v3_55_online"]);
}

TEST_F(QRCode, Versao3OfflineAssinadaPeloCertificado)
{
    teste::Pfx pfx;
    teste::CriarPfx(pfx, "s3nh@", "12345678000195");
    nfe.Configuracoes().Certificados().SetDadosPFX(pfx.der);
    nfe.Configuracoes().Certificados().SetSenha("s3nh@");
    teste::Doc d;
    d.chave = esperado["chave_55_offline"];
    d.mod = "55";
    d.tpEmis = "9";
    std::string url = nfe.GetURLQRCode(Carregar(d));
    // The address ends with the signed text, a bar and the signature in Base64. Cutting at the
    // prefix length isolates the signature, whose 256 bytes correspond to a 2048-bit RSA key. It
    // covers the text without the address or the final bar.
    std::string prefixo = "https://qr.exemplo/nfe?p=" + esperado["v3_55_offline_texto"] + "|";
    ASSERT_EQ(url.rfind(prefixo, 0), 0u) << url;
    std::string assinatura = qv::base64Decode(url.substr(prefixo.size()));
    EXPECT_EQ(assinatura.size(), 256u);
    EXPECT_TRUE(teste::VerificarAssinatura(pfx.chave, esperado["v3_55_offline_texto"], assinatura));
    EXPECT_EQ(nfe.SSL().CertCNPJ(), "12345678000195");

    // A wrong password is reported, not signed around.
    TFscNFe outro;
    outro.Configuracoes().Arquivos().SetIniServicos(teste::Dados("servicos_teste.ini").string());
    outro.Configuracoes().Certificados().SetDadosPFX(pfx.der);
    outro.Configuracoes().Certificados().SetSenha("errada");
    outro.NotasFiscais().LoadFromString(d.Xml());
    EXPECT_THROW(outro.GetURLQRCode(outro.NotasFiscais().Items(0).NFe()), dfe::EFscDFeException);
}

TEST_F(QRCode, SemCSCUsaSubstitutoDaConfiguracao)
{
    teste::Doc d;
    d.chave = esperado["chave_sp"];
    nfe.Configuracoes().Geral().SetCSC("");
    nfe.Configuracoes().Geral().ConstanteCSCSubstituto = "ZZ";
    const TNFe& n = Carregar(d);
    std::string url = nfe.GetURLQRCode(n);
    std::string p = d.chave + "|2|2|";
    // token "1" has no third character: the substitute is key[6..13] + "ZZ" + key[2..3].
    std::string csc = d.chave.substr(6, 8) + "ZZ" + d.chave.substr(2, 2);
    // The token, stored with six digits, appears without its leading zeros. The hash covers the
    // token and the code joined directly, while the address puts a bar between token and hash.
    EXPECT_EQ(url, "https://qr.exemplo/sp?p=" + p + "1|" + qv::toHex(qv::digest(qv::HashAlgorithm::Sha1, p + "1" + csc), true));
}

TEST_F(QRCode, EnderecoDeConsulta)
{
    auto& g = nfe.Configuracoes().Geral();
    g.SetModeloDF(TModeloDF::moNFCe);
    g.VersaoQRCode = TVersaoQrCode::veqr200;
    EXPECT_EQ(nfe.GetURLConsultaNFCe(35, dfe::TFscTipoAmbiente::taHomologacao, 4.0), "www.exemplo/sp/consulta2");
    g.VersaoQRCode = TVersaoQrCode::veqr100;   // version 1: no 1.00 key, the unversioned one
    EXPECT_EQ(nfe.GetURLConsultaNFCe(35, dfe::TFscTipoAmbiente::taHomologacao, 4.0), "www.exemplo/sp/consulta");
    g.SetModeloDF(TModeloDF::moNFe);
    EXPECT_EQ(nfe.GetURLConsultaNFCe(35, dfe::TFscTipoAmbiente::taHomologacao, 4.0), "www.exemplo/nfe/consulta");
    // The note's model wins over the component's, both ways.
    EXPECT_EQ(nfe.GetURLConsultaNFCe(35, dfe::TFscTipoAmbiente::taHomologacao, 4.0, 65), "www.exemplo/sp/consulta");
    g.SetModeloDF(TModeloDF::moNFCe);
    EXPECT_EQ(nfe.GetURLConsultaNFCe(35, dfe::TFscTipoAmbiente::taHomologacao, 4.0, 55), "www.exemplo/nfe/consulta");
    // A state code outside the table names no section.
    EXPECT_THROW(nfe.GetURLConsultaNFCe(99, dfe::TFscTipoAmbiente::taHomologacao, 4.0), dfe::EFscDFeException);
}

TEST_F(QRCode, ChaveDeContingencia)
{
    struct Caso {
        const char* nome;
        std::string destDoc, destUF, vNF, vICMS, vST, tpEmis, esperado35;
    };
    // The 35 digits are state (2), emission type (1), recipient document (14), value in cents
    // (14), ICMS flag (1), ST flag (1) and day (2); a flag is 1 when there is a value and 2 when
    // there is none. The first case reads 35, 0, 00012345678909, 00000000015000, 1, 2, 15. A
    // foreign recipient gives state 99 and a document of zeros. Half cents go to the even cent:
    // 1234.565 becomes 123456 and 1234.575 becomes 123458.
    const Caso casos[] = {
        // exit: recipient municipality 35..., normal issue "0", CPF padded, 150.00, ICMS yes, ST no, day 15
        {"saida", "<CPF>12345678909</CPF>", "SP", "150.00", "18.00", "0.00", "1", "35000012345678909000000000150001215"},
        {"exterior", "<idEstrangeiro>AB123</idEstrangeiro>", "EX", "150.00", "0.00", "10.00", "1",
         "99000000000000000000000000150002115"},
        {"fsda e meio centavo par", "<CNPJ>11222333000181</CNPJ>", "SP", "1234.565", "0", "0", "5",
         "35511222333000181000000001234562215"},
        {"meio centavo impar", "<CPF>12345678909</CPF>", "SP", "1234.575", "0", "0", "2",
         "35200012345678909000000001234582215"},
        {"svc-an", "<CPF>12345678909</CPF>", "SP", "1", "1", "1", "6", "35600012345678909000000000001001115"},
        {"offline conta como 0", "<CPF>12345678909</CPF>", "SP", "1", "1", "1", "9", "35000012345678909000000000001001115"},
    };
    for (const Caso& c : casos) {
        teste::Doc d;
        d.chave = esperado["chave_sp"];
        d.destDoc = c.destDoc;
        d.destUF = c.destUF;
        d.vNF = c.vNF;
        d.vICMS = c.vICMS;
        d.vST = c.vST;
        d.tpEmis = c.tpEmis;
        std::string k = nfe.GerarChaveContingencia(Carregar(d));
        // ASSERT stops the test here if the key is short, before position 35, the check digit, is
        // read below.
        ASSERT_EQ(k.size(), 36u) << c.nome;
        EXPECT_EQ(k.substr(0, 35), c.esperado35) << c.nome;
        bool ok = false;
        EXPECT_EQ(k[35] - '0', CalcularDigitoContingencia(c.esperado35, ok)) << c.nome;
        EXPECT_TRUE(ok);
    }
    // An entry document takes the issuer's municipality (43...).
    teste::Doc d;
    d.chave = esperado["chave_sp"];
    std::string xml = d.Xml();
    // The type is swapped in the finished text, so this case loads the XML directly instead of
    // through Carregar.
    teste::Trocar(xml, "<tpNF>1</tpNF>", "<tpNF>0</tpNF>");
    nfe.NotasFiscais().Clear();
    nfe.NotasFiscais().LoadFromString(xml);
    EXPECT_EQ(nfe.GerarChaveContingencia(nfe.NotasFiscais().Items(0).NFe()).substr(0, 2), "43");
}
