// The hand-written fixtures are checked against the official NF-e schemas, so that what the
// reader is tested on is real NF-e. Their signatures are structurally valid stand-ins (base64
// placeholders for digest, signature and certificate): the schema checks their form only.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Resultado {
    int codigo;
    std::string saida;
};

Resultado executar(const std::string& comando)
{
    std::string saida;
    FILE* p = popen((comando + " 2>&1").c_str(), "r");
    if (!p) return {-1, "popen falhou"};
    std::array<char, 512> buf{};
    while (fgets(buf.data(), int(buf.size()), p)) saida += buf.data();
    return {pclose(p), saida};
}

} // namespace

TEST(FixturesNFe, ValidamContraOsSchemasOficiais)
{
    const std::filesystem::path schemas = std::filesystem::path(QUORVEL_FIXTURES) / "nfe-schemas";
    if (std::string(QUORVEL_FIXTURES).empty() || !std::filesystem::exists(schemas))
        GTEST_SKIP() << "schemas oficiais ausentes";
    if (executar("xmllint --version").codigo != 0) GTEST_SKIP() << "xmllint ausente";
    const std::filesystem::path dados = std::filesystem::path(QUORVEL_TEST_DATA) / "data";
    struct Caso {
        const char* arquivo;
        const char* schema;
    };
    const Caso casos[] = {
        {"nfe_autorizada.xml", "procNFe_v4.00.xsd"},
        {"nfce_sem_protocolo.xml", "nfe_v4.00.xsd"},
        {"nfe_icms_variantes.xml", "nfe_v4.00.xsd"},
        {"evento_cce.xml", "procCCeNFe_v1.00.xsd"},
        {"evento_cancelamento.xml", "procEventoCancNFe_v1.00.xsd"},
    };
    for (const auto& c : casos) {
        auto r = executar("xmllint --noout --nonet --schema '" + (schemas / c.schema).string() + "' '" +
                          (dados / c.arquivo).string() + "'");
        EXPECT_EQ(r.codigo, 0) << c.arquivo << ":\n" << r.saida;
    }
}
