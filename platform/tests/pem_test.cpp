#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "pem.h"

namespace {

std::string Ler(const char* nome)
{
    std::ifstream in(std::filesystem::path(QUORVEL_TEST_DATA) / "dados" / "pem" / nome, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    EXPECT_FALSE(s.str().empty()) << nome;
    return s.str();
}

// The text without its last `n` characters.
std::string Cortado(const std::string& s, std::size_t n) { return s.substr(0, s.size() - n); }

// The fourth base64 character of the body changed (part of the outer DER length): still PEM,
// no longer a whole DER object.
std::string Alterado(std::string s)
{
    const std::size_t i = s.find('\n') + 4;
    s[i] = s[i] == 'A' ? 'B' : 'A';
    return s;
}

// The text with a header line put after its first armour line.
std::string ComCabecalho(std::string s, const std::string& cabecalho) { return s.insert(s.find('\n') + 1, cabecalho + "\n"); }

struct Caso {
    const char* nome;
    std::string texto;
    const char* certificado;  // nullptr: taken as a certificate; else a part of the reason
    const char* chave;        // nullptr: taken as a private key; else a part of the reason
};

// The files a user may pick on the bank screen, as the certificate and as the key.
TEST(Pem, CertificadoEChaveSoQuandoOArquivoEOQueSePede)
{
    const std::string crt = Ler("certificado.crt"), cadeia = Ler("cadeia.crt"), key = Ler("chave.key"),
                      rsa = Ler("chave_rsa.key"), ec = Ler("chave_ec.key");
    const std::string fimCrt = "-----END CERTIFICATE-----\n";
    const Caso casos[] = {
        {"certificado", crt, nullptr, "um certificado, e não a chave"},
        {"certificado com descrição antes e CR LF", "Subject: CN=loja\r\nissuer=banco\r\n" + crt, nullptr, "não a chave"},
        {"cadeia de dois certificados", cadeia, nullptr, "não a chave"},
        {"certificado salvo com marca de UTF-8", "\xEF\xBB\xBF" + crt, nullptr, "não a chave"},
        {"chave PKCS#8", key, "chave privada, e não um certificado", nullptr},
        {"chave RSA", rsa, "chave privada", nullptr},
        {"chave EC", ec, "chave privada", nullptr},
        {"chave com senha (PKCS#8)", Ler("chave_com_senha.key"), "chave privada", "protegida por senha"},
        {"chave com senha (RSA)", Ler("chave_rsa_com_senha.key"), "chave privada", "protegida por senha"},
        {"certificado em DER", Ler("certificado_der.crt"), "formato PEM", "formato PEM"},
        {"vazio", "", "vazio", "vazio"},
        {"só brancos", " \r\n\n\t", "vazio", "vazio"},
        {"lixo", "isto não é um certificado\n", "formato PEM", "formato PEM"},
        {"cortado antes do fim", Cortado(crt, fimCrt.size()), "está cortado", "está cortado"},
        {"cortado no meio do corpo", crt.substr(0, crt.size() / 2), "está cortado", "está cortado"},
        {"fim de outro rótulo", Cortado(crt, fimCrt.size()) + "-----END PRIVATE KEY-----\n", "termina com", "termina com"},
        {"fim sem início", fimCrt, "sem o início", "sem o início"},
        {"corpo que não é base64", "-----BEGIN CERTIFICATE-----\nMII*xx\n" + fimCrt, "não é base64", "não é base64"},
        {"corpo vazio", "-----BEGIN CERTIFICATE-----\n" + fimCrt, "vazio", "vazio"},
        {"certificado alterado", Alterado(crt), "danificado", "não a chave"},
        {"chave alterada", Alterado(rsa), "chave privada", "danificada"},
        {"segundo certificado cortado na cadeia", crt + Cortado(Ler("ac.crt"), fimCrt.size()), "cortado", "cortado"},
        {"segundo certificado danificado", crt + "-----BEGIN CERTIFICATE-----\nMIIBAA==\n" + fimCrt, "2º certificado",
         "não a chave"},
        // A file holding both, as OpenSSL reads it: each of the two is taken from it.
        {"certificado e chave no mesmo arquivo", crt + key, nullptr, nullptr},
        {"chave e cadeia no mesmo arquivo", rsa + cadeia, nullptr, nullptr},
        {"certificado e chave com outro bloco", crt + key + "-----BEGIN PUBLIC KEY-----\nMFkwEwYHKoZIzj0CAQYIKoZIzj0DAQc=\n"
                                                            "-----END PUBLIC KEY-----\n",
         "\"PUBLIC KEY\"", "outros blocos além da chave"},
        {"certificado e chave com senha", crt + Ler("chave_com_senha.key"), nullptr, "protegida por senha"},
        {"duas chaves", key + rsa, "chave privada", "mais de uma chave"},
        {"chave pública", "-----BEGIN PUBLIC KEY-----\nMFkwEwYHKoZIzj0CAQYIKoZIzj0DAQc=\n-----END PUBLIC KEY-----\n",
         "\"PUBLIC KEY\"", "\"PUBLIC KEY\""},
        {"tipo de chave desconhecido", "-----BEGIN DSA PRIVATE KEY-----\nMIIBAA==\n-----END DSA PRIVATE KEY-----\n",
         "chave privada", "\"DSA PRIVATE KEY\""},
        {"maior que 1 MB", crt + std::string(qv::kMaxPemText, '\n'), "1 MB", "1 MB"},
        // What OpenSSL's own reader does not take the same way, though the blocks read.
        {"certificado com dois espaços antes do início", "  " + crt, "que a conexão com o banco não lê", "não a chave"},
        {"segundo certificado da cadeia com espaços antes do início", crt + "  " + Ler("ac.crt"),
         "que a conexão com o banco não lê", "não a chave"},
        {"chave com dois espaços antes do início", "  " + key, "chave privada", "que a conexão com o banco não lê"},
        {"certificado com cabeçalho Comment:", ComCabecalho(crt, "Comment: certificado da loja"),
         "que a conexão com o banco não lê", "não a chave"},
        {"chave com cabeçalho Comment:", ComCabecalho(rsa, "Comment: chave da loja"), "chave privada",
         "que a conexão com o banco não lê"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto comoCertificado = qv::pemCertificateFault(c.texto);
        const auto comoChave = qv::pemPrivateKeyFault(c.texto);
        auto confere = [](const std::optional<std::string>& motivo, const char* esperado) {
            if (!esperado) {
                EXPECT_FALSE(motivo) << *motivo;
            } else {
                ASSERT_TRUE(motivo);
                EXPECT_NE(motivo->find(esperado), std::string::npos) << *motivo;
            }
        };
        confere(comoCertificado, c.certificado);
        confere(comoChave, c.chave);
    }
}

// The key is the certificate's own, whatever form each is written in.
TEST(Pem, AChaveEADoCertificado)
{
    const struct {
        const char *certificado, *chave;
        bool par;
    } casos[] = {
        {"certificado.crt", "chave.key", true},
        {"certificado_e_chave", "certificado_e_chave", true},   // one file picked as both
        {"certificado.crt", "chave_ec.key", true},   // the same key in its EC form
        {"cadeia.crt", "chave.key", true},           // a chain: its first certificate
        {"ac.crt", "chave_rsa.key", true},
        {"certificado.crt", "chave_rsa.key", false},
        {"ac.crt", "chave.key", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.certificado) + " + " + c.chave);
        const auto texto = [&](const char* nome) {
            return std::string(nome) == "certificado_e_chave" ? Ler("certificado.crt") + Ler("chave.key") : Ler(nome);
        };
        const auto motivo = qv::pemKeyMatchFault(texto(c.certificado), texto(c.chave));
        if (c.par) EXPECT_FALSE(motivo) << *motivo;
        else EXPECT_EQ(motivo.value_or("-"), "a chave privada não é a do certificado");
    }
}

TEST(Pem, BlocosLidosComRotuloCabecalhosEConteudo)
{
    const auto blocos = qv::readPemBlocks(Ler("cadeia.crt"));
    ASSERT_EQ(blocos.size(), 2u);
    EXPECT_EQ(blocos[0].label, "CERTIFICATE");
    EXPECT_EQ(blocos[0].der.substr(0, 1), "\x30");  // a DER SEQUENCE
    const auto comSenha = qv::readPemBlocks(Ler("chave_rsa_com_senha.key"));
    ASSERT_EQ(comSenha.size(), 1u);
    EXPECT_TRUE(comSenha[0].encrypted);
    EXPECT_EQ(comSenha[0].label, "RSA PRIVATE KEY");
    EXPECT_FALSE(qv::readPemBlocks(Ler("chave_rsa.key"))[0].encrypted);

    std::string muitos;
    for (std::size_t i = 0; i < qv::kMaxPemBlocks; ++i) muitos += "-----BEGIN X-----\nAAAA\n-----END X-----\n";
    EXPECT_EQ(qv::readPemBlocks(muitos).size(), qv::kMaxPemBlocks);
    EXPECT_THROW(qv::readPemBlocks(muitos + "-----BEGIN X-----\nAAAA\n-----END X-----\n"), qv::PemError);
}

} // namespace
