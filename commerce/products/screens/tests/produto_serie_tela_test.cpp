// The serial picker: pages of 100, the paging bar, the pick's answer.
#include "fixture_produtos.h"

#include <QApplication>
#include <QTimer>

#include "uFrmProdutoSerie.h"
#include "uListViewPadrao.h"

namespace {

// Drives the serial picker while SelecionarSerie is still running, since that call returns only
// once the picker is closed. The steps are therefore handed to QuandoAberta beforehand and run
// from a timer when the form becomes visible; they must end by closing it, or the test would hang.
// They collect what they see in the test's variables, which are checked after the call returns.
class SerieTelaTest : public ProdutosTest {
protected:
    std::int64_t ProdutoComSeries(int n)
    {
        const auto p = Produto("CAFE", 10);
        // Serials run from S0001 upwards, padded with zeros so that text order matches number
        // order and a row's position can be told from its serial.
        for (int i = 1; i <= n; ++i) {
            char serie[16];
            std::snprintf(serie, sizeof serie, "S%04d", i);
            Inserir("Produto_Serie", {{"produto_Ref", p}, {"serie", serie}, {"estoque", 1}, {"estoque_Ref", 1}});
        }
        return p;
    }
    // Runs `passos` once the picker is shown, then closes it through `fechar`.
    void QuandoAberta(TfrmProdutoSerie& f, std::function<void()> passos)
    {
        auto* relogio = new QTimer(&f);
        relogio->setInterval(10);
        QObject::connect(relogio, &QTimer::timeout, &f, [&f, relogio, passos] {
            if (!f.isVisible()) return;
            // Stopped before the steps run, or the timer could fire again and repeat them if they
            // process events. Its deletion is deferred because this code is still running inside
            // the timer's own signal.
            relogio->stop();
            relogio->deleteLater();
            passos();
        });
        relogio->start();
    }
};

} // namespace

TEST_F(SerieTelaTest, PaginasDeCemEEscolha)
{
    const auto p = ProdutoComSeries(250);
    TfrmProdutoSerie f;
    // Reference 0 is refused without opening the picker; no steps are waiting here that could
    // close it.
    EXPECT_FALSE(f.SelecionarSerie(0));
    EXPECT_EQ(servidor_->records().read(demo_.companyRef, *qv::server::findTable("Produto_Serie"), {}).size(), 250u);

    std::vector<int> tamanhos;
    // The starting values are the opposite of what is expected, so the checks fail if the steps
    // never run.
    bool direitaNaUltima = true, barraVisivel = false;
    std::string escolhida;
    QuandoAberta(f, [&] {
        barraVisivel = !f.lytPagina->isHidden();
        tamanhos.push_back(f.lvwListagem->count());
        f.ProximaPagina();
        tamanhos.push_back(f.lvwListagem->count());
        f.ProximaPagina();
        tamanhos.push_back(f.lvwListagem->count());
        direitaNaUltima = f.imgBotaoDireita->isEnabled();
        f.ProximaPagina();   // nothing past the last page
        tamanhos.push_back(f.lvwListagem->count());
        // The extra ProximaPagina did not move the page number past 3, so one step back lands on
        // page 2.
        f.PaginaAnterior();
        EXPECT_EQ(f.PaginaSerie(), 2);
        // Rows count from 0: the 100 serials of page 1 plus 4 make this the 104th, S0104. After
        // the picker closes, the caller reads the choice from the data set's current row.
        f.lvwListagem->setCurrentRow(3);
        escolhida = TListViewPadrao::ValorItem(f.lvwListagem->currentItem(), "T03").toStdString();
        f.btnOkClick(nullptr);
    });
    ASSERT_TRUE(f.SelecionarSerie(static_cast<std::int32_t>(p)));
    EXPECT_EQ(tamanhos, (std::vector<int>{100, 100, 50, 50}));
    EXPECT_TRUE(barraVisivel);
    EXPECT_FALSE(direitaNaUltima);
    EXPECT_FALSE(f.SelecionandoSerie());
    EXPECT_EQ(f.DataSet()->field("Serie").asString(), "S0104");   // page 2, fourth row
    (void)escolhida;
}

TEST_F(SerieTelaTest, CemSeriesNaoMostramABarraECancelarDevolveFalso)
{
    const auto p = ProdutoComSeries(100);
    TfrmProdutoSerie f;
    bool barraVisivel = true;
    int itens = 0;
    QuandoAberta(f, [&] {
        barraVisivel = !f.lytPagina->isHidden();
        itens = f.lvwListagem->count();
        f.lblbtnRetornaClick(nullptr);
    });
    EXPECT_FALSE(f.SelecionarSerie(static_cast<std::int32_t>(p)));
    EXPECT_EQ(itens, 100);
    // Exactly 100 serials fill a single page, so there is nothing to page through and the bar
    // stays hidden.
    EXPECT_FALSE(barraVisivel);

    // The same location again keeps the list; another one closes it.
    f.SetEstoqueReferencia(1);
    EXPECT_TRUE(f.DataSet()->active());
    f.SetEstoqueReferencia(2);
    // The serials listed belong to the location they were read for, so a change of location closes
    // the list.
    EXPECT_FALSE(f.DataSet()->active());
    EXPECT_EQ(f.DmProdutoSerie->EstoqueReferencia(), 2);
    EXPECT_THROW(f.SetEstoqueReferencia(-1), std::runtime_error);
}
