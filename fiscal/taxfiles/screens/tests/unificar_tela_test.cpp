// The merge screen on the head-office and branch files of the merge's own tests: the unified file
// it writes, the progress on the overlay, and the files the merge refuses shown as alerts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "uExibirMensagem.h"
#include "uFrmUnificarSped.h"
#include "uLoading.h"

namespace fs = std::filesystem;

namespace {

std::string dado(const std::string& nome) { return std::string(QUORVEL_EFD_DADOS) + "/unificar/" + nome; }

std::string ler(const std::string& caminho)
{
    std::ifstream f(caminho, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

class UnificarTela : public ::testing::Test {
protected:
    void SetUp() override
    {
        pasta_ = fs::temp_directory_path() /
                 ("unificar_tela_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                  std::to_string(QCoreApplication::applicationPid()));
        fs::remove_all(pasta_);
        fs::create_directories(pasta_);
        anterior_ = TfrmUnificarSped::EscolherArquivo;
        TfrmUnificarSped::EscolherArquivo = [this](QWidget*, bool) {
            if (escolhas.empty()) return QString();
            QString s = QString::fromStdString(escolhas.front());
            escolhas.pop_front();
            return s;
        };
        tela = std::make_unique<TfrmUnificarSped>();
    }
    void TearDown() override
    {
        tela.reset();
        TfrmUnificarSped::EscolherArquivo = anterior_;
        TLoading::Hide();
        fs::remove_all(pasta_);
    }
    std::string caminho(const std::string& nome) const { return (pasta_ / nome).string(); }
    int vezes(const std::string& parte) const
    {
        int n = 0;
        for (const auto& m : gravador->Mensagens()) n += m.Texto.find(parte) != std::string::npos;
        return n;
    }
    std::string mensagens() const
    {
        std::string r;
        for (const auto& m : gravador->Mensagens()) r += m.Texto + " | ";
        return r;
    }

    std::shared_ptr<TApresentadorGravador> gravador = std::make_shared<TApresentadorGravador>();
    TApresentadorNoEscopo escopo{gravador};
    std::deque<std::string> escolhas;
    std::unique_ptr<TfrmUnificarSped> tela;
    fs::path pasta_;
    std::function<QString(QWidget*, bool)> anterior_;
};

} // namespace

// Head office and two branches: the grid lists the branches, "Gerar" writes the hand-checked
// unified file with its progress on the overlay; "Limpar Dados" starts over.
TEST_F(UnificarTela, MatrizEDuasFiliais)
{
    EXPECT_TRUE(tela->btnBuscarSped->isEnabled());
    EXPECT_FALSE(tela->lblbtnCarregarFilial->isEnabled());
    escolhas = {dado("matriz.txt"), dado("filial1.txt"), dado("filial2.txt"), caminho("unificado.txt")};
    tela->btnBuscarSpedClick();
    EXPECT_EQ(tela->edtMatriz->text().toStdString(), dado("matriz.txt"));
    EXPECT_FALSE(tela->btnBuscarSped->isEnabled());
    EXPECT_TRUE(tela->lblbtnCarregarFilial->isEnabled());
    EXPECT_EQ(tela->lblCnpj->text().count(QLatin1Char('.')), 2) << tela->lblCnpj->text().toStdString();
    tela->lblbtnCarregarFilialClick();
    tela->lblbtnCarregarFilialClick();
    ASSERT_EQ(tela->grdFiliais->rowCount(), 2) << mensagens();
    EXPECT_EQ(tela->grdFiliais->item(0, 0)->text(), QStringLiteral("11.222.333/0002-62"));
    tela->lblbtnGravarClick();
    EXPECT_FALSE(TLoading::Mostrado());
    EXPECT_EQ(ler(caminho("unificado.txt")), ler(dado("esperado.txt")));
    EXPECT_EQ(vezes("Sped Contribuições gerado com sucesso"), 1) << mensagens();
    ASSERT_FALSE(tela->Progressos.empty());
    EXPECT_EQ(tela->Progressos.back(), QStringLiteral("Gravando Sped... 100%"));

    // A second run reads every file anew and gives the same file.
    escolhas = {caminho("de_novo.txt")};
    tela->lblbtnGravarClick();
    EXPECT_EQ(ler(caminho("de_novo.txt")), ler(dado("esperado.txt"))) << mensagens();

    tela->lblbtnLimparClick();
    EXPECT_EQ(tela->grdFiliais->rowCount(), 0);
    EXPECT_TRUE(tela->edtMatriz->text().isEmpty());
    EXPECT_TRUE(tela->btnBuscarSped->isEnabled());
    EXPECT_FALSE(tela->lblbtnCarregarFilial->isEnabled());
    gravador->Limpar();
    escolhas = {caminho("sem_matriz.txt")};
    tela->lblbtnGravarClick();
    EXPECT_EQ(vezes("Nome do arquivo de importação não foi informado."), 1) << mensagens();
    EXPECT_FALSE(fs::exists(caminho("sem_matriz.txt")));
}

// Files that would mix or double data are refused with the merge's message and left out of the
// grid; a line the importer cannot read is named and nothing is written.
TEST_F(UnificarTela, ArquivosRecusados)
{
    const std::string t = ler(dado("filial2.txt"));
    const std::string outra = caminho("outra.txt");
    const std::string periodo = caminho("periodo.txt");
    std::ofstream(outra, std::ios::binary) << std::string(t).replace(t.find("11222333000343"), 14, "99888777000166");
    std::ofstream(periodo, std::ios::binary) << std::string(t).replace(t.find("01012024|31012024"), 17, "01022024|29022024");
    escolhas = {dado("matriz.txt"), dado("filial1.txt")};
    tela->btnBuscarSpedClick();
    tela->lblbtnCarregarFilialClick();
    ASSERT_EQ(tela->grdFiliais->rowCount(), 1) << mensagens();

    const std::pair<std::string, const char*> casos[] = {
        {dado("filial1.txt"), "já foi carregado"},
        {dado("matriz.txt"), "já foi carregado"},
        {outra, "é de outra empresa"},
        {periodo, "é de outro período"},
    };
    for (const auto& [arquivo, trecho] : casos) {
        gravador->Limpar();
        escolhas = {arquivo};
        tela->lblbtnCarregarFilialClick();
        EXPECT_EQ(vezes(trecho), 1) << arquivo << ": " << mensagens();
        EXPECT_EQ(tela->grdFiliais->rowCount(), 1) << arquivo;
        EXPECT_FALSE(TLoading::Mostrado());
    }

    // A branch that changes on disk after it was loaded and no longer reads.
    const std::string quebrada = caminho("quebrada.txt");
    std::ofstream(quebrada, std::ios::binary) << t;
    escolhas = {quebrada};
    tela->lblbtnCarregarFilialClick();
    ASSERT_EQ(tela->grdFiliais->rowCount(), 2) << mensagens();
    std::string ruim = t;
    const std::size_t valor = ruim.find("|15012024|15012024|250,00|");
    ASSERT_NE(valor, std::string::npos);
    ruim.replace(valor + 19, 6, "2X0,00");   // the document's amount no longer a number
    std::ofstream(quebrada, std::ios::binary | std::ios::trunc) << ruim;
    gravador->Limpar();
    escolhas = {caminho("unificado.txt")};
    tela->lblbtnGravarClick();
    EXPECT_EQ(vezes("Linha"), 1) << mensagens();
    EXPECT_EQ(vezes("gerado com sucesso"), 0) << mensagens();
    EXPECT_FALSE(fs::exists(caminho("unificado.txt")));
    EXPECT_FALSE(TLoading::Mostrado());
}
