/*
 * Signs content with freshly generated keys and checks which combinations of file, signature and
 * public key the verifier accepts. The first test varies one ingredient at a time around a valid
 * set; the second damages the shape of key or signature and compares the exact reason. Files live
 * in a randomly numbered temporary folder, removed at the end of each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "signature.h"

namespace {

TEST(Signature, OnlyThePublishersSignatureOfTheSameBytesVerifies)
{
    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() / ("sig_test_" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    const auto arquivo = dir / "instalador";
    const std::string conteudo(200000, 'x');
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the verifier opens it.
    std::ofstream(arquivo, std::ios::binary) << conteudo;

    const qv::SigningKeyPair editor = qv::generateSigningKey(), outro = qv::generateSigningKey();
    const std::string assinatura = qv::signSha256(conteudo, editor.privateKeyPem);
    std::string erro;
    EXPECT_TRUE(qv::verifyFileSignature(arquivo, assinatura, editor.publicKeyPem, erro)) << erro;
    // Another key, another content, a broken key, no file, no signature: refused with a reason.
    EXPECT_FALSE(qv::verifyFileSignature(arquivo, assinatura, outro.publicKeyPem, erro));
    EXPECT_FALSE(erro.empty());
    // This signature is valid in itself and made with the right key, but for content one byte
    // longer than the file.
    EXPECT_FALSE(qv::verifyFileSignature(arquivo, qv::signSha256(conteudo + "!", editor.privateKeyPem), editor.publicKeyPem, erro));
    EXPECT_FALSE(qv::verifyFileSignature(arquivo, assinatura, "-----BEGIN PUBLIC KEY-----\nxx\n", erro));
    EXPECT_FALSE(qv::verifyFileSignature(dir / "nada", assinatura, editor.publicKeyPem, erro));
    EXPECT_FALSE(qv::verifyFileSignature(arquivo, "", editor.publicKeyPem, erro));
    // Signing reports an unusable private key by exception, whereas verification returns false and
    // fills the reason.
    EXPECT_THROW(qv::signSha256("x", "not a key"), std::runtime_error);
    std::filesystem::remove_all(dir);
}

// Key and signature are held to their shapes before the cryptography sees them; each refusal
// says which part was wrong. A key with blanks around it still verifies.
TEST(Signature, KeysAndSignaturesOfAnotherShapeAreRefusedNamingThePart)
{
    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() / ("sig_shape_" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    const auto arquivo = dir / "instalador";
    std::ofstream(arquivo, std::ios::binary) << "conteudo do instalador";
    const qv::SigningKeyPair editor = qv::generateSigningKey();
    const std::string assinatura = qv::signSha256("conteudo do instalador", editor.privateKeyPem);
    const std::string& pem = editor.publicKeyPem;
    std::string corpo = pem;
    // The position is four characters into the line after the PEM header, so header and footer
    // stay intact and just the body is wrong.
    corpo.insert(pem.find('\n') + 5, "#");  // a character no base64 line has

    std::string erro;
    EXPECT_TRUE(qv::verifyFileSignature(arquivo, assinatura, "\r\n  " + pem + "\n\n", erro)) << erro;

    struct Caso {
        const char* nome;
        std::string chave, assinatura, motivo;
    };
    // The halved signature has an acceptable size, so it gets past the shape checks and fails in
    // the comparison itself, hence its different reason.
    const Caso casos[] = {
        {"chave vazia", "", assinatura, "chave pública inválida"},
        {"sem a linha final", pem.substr(0, pem.find("-----END")), assinatura, "chave pública inválida"},
        {"chave privada", editor.privateKeyPem, assinatura, "chave pública inválida"},
        {"caractere fora do base64", corpo, assinatura, "chave pública inválida"},
        {"texto depois da chave", pem + "x", assinatura, "chave pública inválida"},
        {"chave enorme", std::string(20000, 'A'), assinatura, "chave pública inválida"},
        {"assinatura vazia", pem, "", "assinatura vazia"},
        {"assinatura enorme", pem, std::string(1025, '\x30'), "assinatura de tamanho inválido"},
        {"assinatura cortada", pem, assinatura.substr(0, assinatura.size() / 2), "assinatura não confere"},
    };
    for (const Caso& c : casos) {
        // Without clearing, a reason left by the previous row could satisfy the comparison for
        // this one.
        erro.clear();
        EXPECT_FALSE(qv::verifyFileSignature(arquivo, c.assinatura, c.chave, erro)) << c.nome;
        EXPECT_EQ(erro, c.motivo) << c.nome;
    }
    std::filesystem::remove_all(dir);
}

} // namespace
