#include "efd_unificar.h"

#include <gtest/gtest.h>

#include <unistd.h>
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
        fs::copy_file(dado(nome), caminho(novo), fs::copy_options::overwrite_existing);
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
    EXPECT_EQ(lerBytes(saida), lerBytes(dado("esperado.txt")));
    EXPECT_EQ(u.SPEDPisCofins.Bloco_C.RegistroC001->RegistroC010.Count(), 0);
}

// Written in small instalments (blocks A and C flushed every line boundary), the file is the same.
TEST_F(Unificar, ParcelasPequenasDaoOMesmoArquivo)
{
    TUnificarSpedContribuicoes u;
    u.LinhasPorParcela = 1;
    u.CarregarMatriz(dado("matriz.txt"));
    u.CarregarFilial(dado("filial1.txt"));
    u.CarregarFilial(dado("filial2.txt"));
    std::vector<double> progresso;
    u.OnProgresso = [&](const std::string&, double f) { progresso.push_back(f); };
    u.Gerar(caminho("unificado.txt"));
    EXPECT_EQ(lerBytes(caminho("unificado.txt")), lerBytes(dado("esperado.txt")));
    ASSERT_FALSE(progresso.empty());
    EXPECT_DOUBLE_EQ(progresso.back(), 1.0);
}

// The same merge run again, to another file, writes that file too (the writer's generation of the
// first run is over once its file is in place).
TEST_F(Unificar, SegundaGeracaoGravaDeNovo)
{
    TUnificarSpedContribuicoes u;
    u.CarregarMatriz(dado("matriz.txt"));
    u.CarregarFilial(dado("filial1.txt"));
    u.CarregarFilial(dado("filial2.txt"));
    for (const char* nome : {"primeiro.txt", "segundo.txt"}) {
        u.Gerar(caminho(nome));
        EXPECT_EQ(lerBytes(caminho(nome)), lerBytes(dado("esperado.txt"))) << nome;
    }
}

// Files that would double or mix data are refused with a message naming them.
TEST_F(Unificar, ArquivosRecusados)
{
    std::string copia = copiar("filial1.txt", "copia_filial1.txt");
    std::string outra = caminho("outra.txt");
    std::string periodo = caminho("periodo.txt");
    {
        std::string t = lerBytes(dado("filial2.txt"));
        std::ofstream(outra, std::ios::binary)
            << std::string(t).replace(t.find("11222333000343"), 14, "99888777000166");
        std::ofstream(periodo, std::ios::binary)
            << std::string(t).replace(t.find("01012024|31012024"), 17, "01022024|29022024");
    }
    const std::pair<std::string, const char*> casos[] = {
        {dado("matriz.txt"), "já foi carregado"},
        {dado("filial1.txt"), "já foi carregado"},
        {copia, "O estabelecimento de CNPJ 11222333000262 já foi carregado"},
        {outra, "é de outra empresa"},
        {periodo, "é de outro período"},
    };
    TUnificarSpedContribuicoes u;
    EXPECT_THROW(u.CarregarFilial(dado("filial1.txt")), EFscException);  // no head office yet
    u.CarregarMatriz(dado("matriz.txt"));
    u.CarregarFilial(dado("filial1.txt"));
    for (const auto& [arquivo, trecho] : casos) {
        try {
            u.CarregarFilial(arquivo);
            ADD_FAILURE() << arquivo << " foi aceito";
        } catch (const EFscException& e) {
            EXPECT_NE(std::string(e.what()).find(trecho), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(u.Filiais().size(), 1u);
}

// Head office only: credits are used against the contribution of the period, not against what
// the file already left to pay after its own credits.
TEST_F(Unificar, CreditosContraAContribuicaoBruta)
{
    TUnificarSpedContribuicoes u;
    u.CarregarMatriz(dado("matriz.txt"));
    TFscSPEDPisCofins& w = u.SPEDPisCofins;
    TFscSpedPCImportar imp;
    imp.FscSpedPisCofins = &w;
    imp.Arquivo = dado("matriz.txt");
    imp.Importar();
    TFscSPEDPisCofins anteriores;
    u.AjustarTotais(anteriores);
    const TRegistroM200& m200 = w.Bloco_M.RegistroM001->RegistroM200;
    const TRegistroM100& m100 = *w.Bloco_M.RegistroM001->RegistroM100[0];
    // 165,00 due, 148,50 of credit: all of it is used and 16,50 remain to pay.
    EXPECT_EQ(m100.IND_DESC_CRED, idcTotal);
    EXPECT_EQ(m100.SLD_CRED.raw(), 0);
    EXPECT_EQ(m200.VL_TOT_CRED_DESC.raw(), 1485000);
    EXPECT_EQ(m200.VL_TOT_CONT_NC_DEV.raw(), 165000);
    EXPECT_EQ(m200.VL_TOT_CONT_REC.raw(), 165000);
    EXPECT_EQ(w.Bloco_M.RegistroM001->RegistroM200.RegistroM205[0]->VL_DEBITO.raw(), 165000);
}

// A merge that fails leaves the previous unified file as it was and names the file and line.
TEST_F(Unificar, FalhaNaoTocaOArquivoAnterior)
{
    const struct {
        const char* de;
        const char* para;
        const char* trecho;
    } casos[] = {
        {"|C170|1|IT1||1,00000", "|C170|1|IT1||1x00000", "Linha 14, registro C170"},
        // A line with no record code inside a block read after block 0 and M: the importer
        // passes over it and refuses the record below it, which then has no parent.
        {"|D010|11222333000262|", "||11222333000262|", "Linha 18, registro D100"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.para);
        std::string filial = copiar("filial1.txt", "f1.txt");
        TUnificarSpedContribuicoes u;
        u.CarregarMatriz(dado("matriz.txt"));
        u.CarregarFilial(filial);
        std::string saida = caminho("unificado.txt");
        std::ofstream(saida, std::ios::binary) << "anterior";
        {
            std::string t = lerBytes(filial);
            std::ofstream(filial, std::ios::binary) << t.replace(t.find(c.de), std::string(c.de).size(), c.para);
        }
        try {
            u.Gerar(saida);
            ADD_FAILURE() << "unificado";
        } catch (const EFscSpedPCImportarErro& e) {
            EXPECT_NE(std::string(e.what()).find(c.trecho), std::string::npos) << e.what();
        }
        EXPECT_EQ(lerBytes(saida), "anterior");
        EXPECT_FALSE(fs::exists(saida + ".tmp"));
        EXPECT_EQ(u.SPEDPisCofins.Bloco_0.Registro0001->Registro0140.Count(), 0);
    }
}
