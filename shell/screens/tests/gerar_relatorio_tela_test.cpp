// The "Relatórios" screen end to end, headless, against the stand-in server's report service.
#include "uDmGerarRelatorio.h"
#include "uExibirMensagem.h"
#include "uFrmGerarRelatorio.h"
#include "uFrmSelecionarRelatorio.h"
#include "uFuncoesApoioSistema.h"
#include "uFuncoesApoioTela.h"
#include "uAmbienteQtTeste.h"
#include "uServidorRelatoriosTeste.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <fstream>
#include "limite_espera.h"

namespace fs = std::filesystem;

namespace {

class TelaRelatorios : public ::testing::Test, public ServidorRelatoriosTeste {
protected:
    void SetUp() override
    {
        anterior = TExibirMensagem::DefinirApresentador(gravador);
        TfrmGerarRelatorio::IntervaloInicialMs = 10;
        TfrmGerarRelatorio::IntervaloMs = 10;
        TFuncoesApoioTela::DefinirAbridorUrl([this](const QUrl& u) {
            aberto = u.toLocalFile().toStdString();
            return true;
        });
        Inserir("Registro", {{"dataCadastro", "2024-01-05T10:00:00.000Z"}, {"descricao", "Venda balcão"},
                             {"empresa_Razao", "Ana O'Brien"}, {"valor", 1234.5}, {"status", "Ativo"}});
    }
    void TearDown() override
    {
        TFuncoesApoioTela::DefinirAbridorUrl(nullptr);
        TExibirMensagem::DefinirApresentador(anterior);
    }

    std::vector<std::string> textos() const
    {
        std::vector<std::string> t;
        for (const auto& m : gravador->Mensagens()) t.push_back(m.Texto);
        return t;
    }

    static void clicar(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

    // Selects a report of the list by its name and opens its emission panel.
    static void escolher(TfrmGerarRelatorio& tela, const std::string& nome)
    {
        for (auto& h : tela.ListaGerarRelatorioFrame)
            if (h.Frame->GetDescricao() == nome) {
                if (!h.Frame->Check()) clicar(h.Frame->edtNome_Relatorio);
            }
        clicar(tela.btnGerarRelatorio.lbl);
    }

    std::shared_ptr<TApresentadorGravador> gravador = std::make_shared<TApresentadorGravador>();
    std::shared_ptr<IApresentadorMensagem> anterior;
    std::string aberto;
};

// Presses a button of the report choice dialog once it is shown.
AoAbrirModal<TfrmSelecionarRelatorio> responder(const char* botao)
{
    return AoAbrirModal<TfrmSelecionarRelatorio>([botao](TfrmSelecionarRelatorio* d) {
        EXPECT_EQ(d->lbSelecionarRelatorios->count(), 2);
        EXPECT_TRUE(d->Lista[0].Frame->FCheck);
        QTest::mouseClick(d->findChild<QWidget*>(botao), Qt::LeftButton);
    });
}

} // namespace

TEST_F(TelaRelatorios, ListsFiltersEmitsAndOpensOrReportsTheFile)
{
    TfrmGerarRelatorio tela;
    tela.resize(1000, 700);
    tela.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela.lbRelatorios->count() == 2; }, qv::teste::kLimiteEsperaMs));
    EXPECT_EQ(tela.cbxFiltroRelatorio->itemText(0), "Todos");
    EXPECT_EQ(tela.cbxFiltroRelatorio->itemText(1), "Favoritos");
    EXPECT_EQ(tela.cbxFiltroRelatorio->count(), 4);  // and the two sections
    EXPECT_EQ(tela.ListaGerarRelatorioFrame[0].Frame->GetDescricao(), "Produtos Cadastrados");  // by name

    // Nothing chosen.
    clicar(tela.btnGerarRelatorio.lbl);
    ASSERT_FALSE(textos().empty());
    EXPECT_EQ(textos().back(), "Nenhum relatório selecionado. Emissão Abortada");

    // Its box ticked: that report is the one chosen (and a favourite), the other one not;
    // untick it and it stays chosen until another is.
    {
        TFrmGerarRelatorioFrame* primeiro = tela.ListaGerarRelatorioFrame[0].Frame;
        TFrmGerarRelatorioFrame* segundo = tela.ListaGerarRelatorioFrame[1].Frame;
        segundo->Alternar();
        ASSERT_TRUE(segundo->Check());
        const bool favorito = primeiro->GetFavorito();
        if (favorito) primeiro->imgCheckClick();   // start unticked
        clicar(primeiro->imgCheck);
        EXPECT_TRUE(primeiro->GetFavorito());
        EXPECT_TRUE(primeiro->Check());
        EXPECT_FALSE(segundo->Check());
        EXPECT_EQ(tela.FrameSelecionado(), primeiro);
        clicar(primeiro->imgCheck);
        EXPECT_FALSE(primeiro->GetFavorito());
        EXPECT_TRUE(primeiro->Check());
        primeiro->Desmarcar();
        if (favorito) primeiro->imgCheckClick();
        ASSERT_EQ(tela.FrameSelecionado(), nullptr);
    }

    // The period report: panel A with a date range, a second field of two options, the
    // advanced filter offered.
    escolher(tela, "Vendas por Período");
    ASSERT_TRUE(tela.rtgGerarRelatorio->isVisible());
    EXPECT_FALSE(tela.lbRelatorios->isEnabled());
    EXPECT_EQ(tela.lblTituloRelatorio->text(), "Vendas por Período");
    EXPECT_TRUE(tela.pnlPesquisaA->isVisible());
    EXPECT_FALSE(tela.pnlPesquisaB->isVisible());
    EXPECT_EQ(tela.cbxCampoPesquisa1A->currentText(), "Data");
    EXPECT_EQ(tela.cbxCampoPesquisa2A->count(), 2);
    EXPECT_TRUE(tela.rtgFiltroAvancado.rtg->isVisible());
    auto* di = tela.pnlPesquisaA->findChild<QDateEdit*>("edtDataIA");
    auto* df = tela.pnlPesquisaA->findChild<QDateEdit*>("edtDataFA");
    ASSERT_TRUE(di && df);
    EXPECT_EQ(di->date().daysTo(df->date()), 30);
    di->setDate(QDate(2024, 1, 1));
    df->setDate(QDate(2024, 1, 31));
    auto* texto = tela.pnlPesquisaA->findChild<QLineEdit*>("edtLocalizar2A");
    ASSERT_TRUE(texto);
    texto->setText("O'Br");
    tela.cbxCampoPesquisa2A->setCurrentIndex(1);  // Cliente
    tela.cbxCampoPesquisaChange("A", 2);
    texto = tela.pnlPesquisaA->findChild<QLineEdit*>("edtLocalizar2A");
    ASSERT_TRUE(texto);
    texto->setText("O'Br");

    {
        // A picture of the screen for review (not kept in the repository).
        const std::filesystem::path pasta = QUORVEL_ARTIFACTS;
        std::error_code ec;
        std::filesystem::create_directories(pasta, ec);
        tela.grab().save(QString::fromStdString((pasta / "quorvel_relatorios.png").lexically_normal().string()));
    }

    // The conditions the panel makes.
    TClassEmitirRelatorioTabela t;
    EXPECT_EQ(tela.MontarFiltro("A", "registro R", t),
              " AND R.Data Between '2024-01-01 00:00:00' AND '2024-01-31 23:59:59' AND R.Empresa_Razao like '%O''Br%'");
    EXPECT_EQ(tela.MontarOrdem("A", "registro R"), "R.Empresa_Razao");

    // Emitted as PDF: the wait ends with the file opened.
    clicar(tela.btnGerarRelatorioBase.lbl);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !aberto.empty(); }, qv::teste::kLimiteEsperaMs)) << (textos().empty() ? "" : textos().back());
    EXPECT_EQ(fs::path(aberto).extension(), ".pdf");
    EXPECT_FALSE(tela.rtgGerarRelatorio->isVisible());
    EXPECT_TRUE(tela.lbRelatorios->isEnabled());

    // As CSV: the path is told, nothing opened.
    aberto.clear();
    gravador->Limpar();
    escolher(tela, "Vendas por Período");
    tela.rbCSV->setChecked(true);
    clicar(tela.btnGerarRelatorioBase.lbl);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !textos().empty(); }, qv::teste::kLimiteEsperaMs));
    EXPECT_EQ(textos().back().rfind("Relatório gerado com sucesso. Arquivo disponível no diretório do app. (", 0), 0u)
        << textos().back();
    EXPECT_NE(textos().back().find(".csv"), std::string::npos);
    EXPECT_TRUE(aberto.empty());

    // Cancel returns to the list.
    escolher(tela, "Produtos Cadastrados");
    EXPECT_TRUE(tela.rtgGerarRelatorio->isVisible());
    clicar(tela.btnCancelarRelatorioBase.lbl);
    EXPECT_FALSE(tela.rtgGerarRelatorio->isVisible());
    EXPECT_TRUE(tela.lbRelatorios->isEnabled());
}

// The sales report's period typed in its date boxes, as a user types a date: over the selected
// text or where the click left the cursor, with or without the "/"; a date that does not exist
// leaves the box as it was.
TEST_F(TelaRelatorios, ThePeriodTypedInTheDateBoxesCounts)
{
    TfrmGerarRelatorio tela;
    tela.resize(1000, 700);
    tela.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela.lbRelatorios->count() == 2; }, qv::teste::kLimiteEsperaMs));
    escolher(tela, "Vendas por Período");
    auto* di = tela.pnlPesquisaA->findChild<QDateEdit*>("edtDataIA");
    auto* df = tela.pnlPesquisaA->findChild<QDateEdit*>("edtDataFA");
    ASSERT_TRUE(di && df);
    const auto digitar = [](QDateEdit* caixa, bool selecionarTudo, const char* teclas) {
        QTest::mouseClick(caixa, Qt::LeftButton, {}, QPoint(8, caixa->height() / 2));
        ASSERT_TRUE(QTest::qWaitFor([&] { return caixa->hasFocus(); }, qv::teste::kLimiteEsperaMs));
        if (selecionarTudo) QTest::keyClick(caixa, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(caixa, QString::fromLatin1(teclas));
        QTest::keyClick(caixa, Qt::Key_Tab);
    };
    const struct {
        bool selecionarTudo;
        const char *inicio, *fim, *periodo;
    } casos[] = {
        {true, "01/03/2024", "31/03/2024", "'2024-03-01 00:00:00' AND '2024-03-31 23:59:59'"},
        {false, "05022024", "290224", "'2024-02-05 00:00:00' AND '2024-02-29 23:59:59'"},
        {true, "1/4/2024", "30.04.2024", "'2024-04-01 00:00:00' AND '2024-04-30 23:59:59'"},
        {true, "31/02/2025", "31/02/2025", "'2024-04-01 00:00:00' AND '2024-04-30 23:59:59'"},   // no such day: unchanged
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.inicio);
        ASSERT_NO_FATAL_FAILURE(digitar(di, c.selecionarTudo, c.inicio));
        ASSERT_NO_FATAL_FAILURE(digitar(df, c.selecionarTudo, c.fim));
        TClassEmitirRelatorioTabela t;
        EXPECT_EQ(tela.MontarFiltro("A", "registro R", t), std::string(" AND R.Data Between ") + c.periodo);
        EXPECT_EQ(di->text(), di->date().toString(QStringLiteral("dd/MM/yyyy")));
    }
}

TEST_F(TelaRelatorios, FavouritesAndSectionsAreKeptOnThisMachine)
{
    TfrmGerarRelatorio tela;
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela.lbRelatorios->count() == 2; }, qv::teste::kLimiteEsperaMs));
    EXPECT_EQ(tela.cbxFiltroRelatorio->currentIndex(), 0);
    clicar(tela.ListaGerarRelatorioFrame[1].Frame->imgCheck);
    const std::int32_t ref = tela.ListaGerarRelatorioFrame[1].Referencia;
    EXPECT_EQ(TFuncoesApoioSistema::ResgatarConfiguracao("RELATORIO FAVORITO", std::to_string(ref)), "S");
    tela.cbxFiltroRelatorio->setCurrentIndex(1);
    tela.cbxFiltroRelatorioClosePopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela.lbRelatorios->count() == 1; }, qv::teste::kLimiteEsperaMs));
    EXPECT_EQ(TFuncoesApoioSistema::ResgatarConfiguracao("RELATORIO FAVORITO", "MARCADO"), "S");
    TfrmGerarRelatorio outra;
    ASSERT_TRUE(QTest::qWaitFor([&] { return outra.cbxFiltroRelatorio->count() == 4; }, qv::teste::kLimiteEsperaMs));
    EXPECT_EQ(outra.cbxFiltroRelatorio->currentText(), "Favoritos");
    EXPECT_EQ(outra.lbRelatorios->count(), 1);
}

TEST_F(TelaRelatorios, SeveralTemplatesUnderANameAskWhichOne)
{
    std::ofstream(servidor->filesDir() / "Relatorios" / "Pedido Loja.ini")
        << "[Relatorio]\nReferencia=30\nDescricao=Pedido\nSessao=Interno\n[ListaDB]\nDBX=SELECT 1 AS x\n";
    TfrmGerarRelatorio tela;  // installs the choice dialog
    TDmGerarRelatorio dm;
    {
        auto resposta = responder("lblbtnImprimir");
        ASSERT_TRUE(dm.RetornoReferenciaRelatorio("Pedido"));
    }
    EXPECT_EQ(dm.TabelaReferencia().field("Referencia").asInteger(), 28);
    {
        auto resposta = responder("lblbtnCancelar");
        ASSERT_TRUE(dm.RetornoReferenciaRelatorio("Pedido"));
    }
    EXPECT_EQ(dm.TabelaReferencia().field("Referencia").asInteger(), 30);
}

namespace {
double LuminanciaMedia(const QImage& img)
{
    double soma = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) soma += qGray(img.pixel(x, y));
    return img.isNull() ? 0 : soma / (img.width() * img.height());
}
} // namespace

// The chosen report is seen at a glance (its row far from the white of the others, its name still
// readable), and the section list is labelled in proper Portuguese.
TEST_F(TelaRelatorios, RelatorioEscolhidoSeDestaca)
{
    TfrmGerarRelatorio tela;
    tela.resize(1000, 700);
    tela.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela.lbRelatorios->count() == 2; }, qv::teste::kLimiteEsperaMs));
    TFrmGerarRelatorioFrame* linha = tela.ListaGerarRelatorioFrame[0].Frame;
    const QImage antes = linha->grab().toImage();
    linha->Alternar();
    ASSERT_TRUE(linha->Check());
    const QImage depois = linha->grab().toImage();
    EXPECT_GT(std::abs(LuminanciaMedia(antes) - LuminanciaMedia(depois)), 80.0);
    // the name keeps its contrast on the chosen row
    linha->edtNome_Relatorio->ensurePolished();
    const QColor fundo = depois.pixelColor(6, depois.height() / 2);   // inside the border, left of the star
    const QColor texto = linha->edtNome_Relatorio->palette().color(QPalette::WindowText);
    EXPECT_GT(std::abs(qGray(fundo.rgb()) - qGray(texto.rgb())), 100);
    bool secao = false;
    for (QLabel* l : tela.findChildren<QLabel*>()) {
        EXPECT_FALSE(l->text().contains("Sessão")) << l->text().toStdString();
        secao = secao || l->text() == "Seção Relatórios";
    }
    EXPECT_TRUE(secao);
}
