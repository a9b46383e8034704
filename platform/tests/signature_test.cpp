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
    std::ofstream(arquivo, std::ios::binary) << conteudo;

    const qv::SigningKeyPair editor = qv::generateSigningKey(), outro = qv::generateSigningKey();
    const std::string assinatura = qv::signSha256(conteudo, editor.privateKeyPem);
    std::string erro;
    EXPECT_TRUE(qv::verifyFileSignature(arquivo, assinatura, editor.publicKeyPem, erro)) << erro;
    // Another key, another content, a broken key, no file, no signature: refused with a reason.
    EXPECT_FALSE(qv::verifyFileSignature(arquivo, assinatura, outro.publicKeyPem, erro));
    EXPECT_FALSE(erro.empty());
    EXPECT_FALSE(qv::verifyFileSignature(arquivo, qv::signSha256(conteudo + "!", editor.privateKeyPem), editor.publicKeyPem, erro));
    EXPECT_FALSE(qv::verifyFileSignature(arquivo, assinatura, "-----BEGIN PUBLIC KEY-----\nxx\n", erro));
    EXPECT_FALSE(qv::verifyFileSignature(dir / "nada", assinatura, editor.publicKeyPem, erro));
    EXPECT_FALSE(qv::verifyFileSignature(arquivo, "", editor.publicKeyPem, erro));
    EXPECT_THROW(qv::signSha256("x", "not a key"), std::runtime_error);
    std::filesystem::remove_all(dir);
}

} // namespace
