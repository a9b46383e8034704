#include "efd_importar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string dados(const std::string& nome) { return std::string(QUORVEL_TEST_DATA) + "/data/" + nome; }

std::string lerBytes(const std::string& caminho)
{
    std::ifstream f(caminho, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

void gravarBytes(const std::string& caminho, const std::string& bytes)
{
    std::ofstream f(caminho, std::ios::binary);
    f << bytes;
}

class Pasta : public ::testing::Test {
protected:
    void SetUp() override
    {
        pasta_ = fs::temp_directory_path() /
                 ("efd_importar_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(pasta_);
        fs::create_directories(pasta_);
    }
    void TearDown() override { fs::remove_all(pasta_); }
    std::string caminho(const std::string& nome) const { return (pasta_ / nome).string(); }
    fs::path pasta_;
};

// Imports `arquivo` into a fresh component and writes it again; returns the written bytes.
std::string importarEGravar(const std::string& arquivo, const std::string& saida)
{
    TFscSPEDPisCofins sped;
    TFscSpedPCImportar imp;
    imp.FscSpedPisCofins = &sped;
    imp.Arquivo = arquivo;
    imp.Importar();
    EXPECT_EQ(imp.AvisosTotal(), 0) << (imp.Avisos().empty() ? "" : imp.Avisos().front());
    sped.SetDT_INI(sped.Bloco_0.Registro0000->DT_INI);
    sped.SetDT_FIN(sped.Bloco_0.Registro0000->DT_FIN);
    sped.SetArquivo(saida);
    sped.SaveFileTXT();
    if (const char* d = std::getenv("EFD_SAIDA"))
        fs::copy_file(saida, d, fs::copy_options::overwrite_existing);
    return lerBytes(saida);
}

std::vector<std::string> linhas(const std::string& texto)
{
    std::vector<std::string> v;
    std::istringstream in(texto);
    std::string l;
    while (std::getline(in, l)) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        v.push_back(l);
    }
    return v;
}

} // namespace

using EfdImportar = Pasta;

TEST_F(EfdImportar, TodosOsRegistrosVoltamIguais)
{
    std::string original = lerBytes(dados("efd_todos_registros.txt"));
    std::string gravado = importarEGravar(dados("efd_todos_registros.txt"), caminho("saida.txt"));
    auto a = linhas(original), b = linhas(gravado);
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        EXPECT_EQ(a[i], b[i]) << "linha " << i + 1;
    EXPECT_EQ(a.size(), b.size());
    EXPECT_EQ(original, gravado);
}
