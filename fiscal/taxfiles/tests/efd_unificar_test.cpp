#include "efd_unificar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string dado(const std::string& nome) { return std::string(QUORVEL_TEST_DATA) + "/data/unificar/" + nome; }

std::string lerBytes(const std::string& caminho)
{
    std::ifstream f(caminho, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

class Unificar : public ::testing::Test {
protected:
    void SetUp() override
    {
        pasta_ = fs::temp_directory_path() /
                 ("efd_unificar_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                  std::to_string(::getpid()));
        fs::remove_all(pasta_);
        fs::create_directories(pasta_);
    }
    void TearDown() override { fs::remove_all(pasta_); }
    std::string caminho(const std::string& nome) const { return (pasta_ / nome).string(); }
    std::string copiar(const std::string& nome, const std::string& novo)
    {
        fs::copy_file(dado(nome), caminho(novo));
        return caminho(novo);
    }
    fs::path pasta_;
};

} // namespace

// Head office and two branches: establishments and documents of all three, block M consolidated
// (credits used against the gross contribution, one debit per field of the total), a block the
// head office declares empty still written with a branch's records, revenue details kept.
TEST_F(Unificar, MatrizEDuasFiliaisContraArquivoConferido)
{
    TUnificarSpedContribuicoes u;
    u.CarregarMatriz(dado("matriz.txt"));
    u.CarregarFilial(dado("filial1.txt"));
    u.CarregarFilial(dado("filial2.txt"));
    std::string saida = caminho("unificado.txt");
    u.Gerar(saida);
    if (const char* d = std::getenv("EFD_SAIDA"))
        fs::copy_file(saida, d, fs::copy_options::overwrite_existing);
    EXPECT_EQ(lerBytes(saida), lerBytes(dado("esperado.txt")));
    EXPECT_EQ(u.SPEDPisCofins.Bloco_C.RegistroC001->RegistroC010.Count(), 0);
}
