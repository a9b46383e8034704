// The two tabs at 1280x720 (and narrower, where the edit strips take their two-line forms):
// every input keeps its minimum size, no two inputs of a strip overlap; pictures of both tabs
// with lines and installments go to build/artifacts/.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

#include "mem_table.h"

#include <cstdlib>
#include <filesystem>

#include "uHostAbasRegistro.h"
#include "limite_espera.h"

namespace {

// The visible inputs under a widget.
std::vector<QWidget*> Entradas(QWidget* raiz)
{
    std::vector<QWidget*> r;
    // findChildren searches recursively, so inputs nested in inner containers of the strip are
    // found as well.
    for (QWidget* w : raiz->findChildren<QWidget*>()) {
        const bool entrada = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QDateEdit*>(w) ||
                             qobject_cast<QAbstractButton*>(w);
        // Editors and buttons that Qt places inside a line edit, combo box or date edit are
        // skipped; they lie within their owner and would be measured as separate inputs.
        // isVisibleTo judges visibility relative to `raiz`, whether or not the window itself is on
        // screen.
        if (entrada && w->isVisibleTo(raiz) && !qobject_cast<QLineEdit*>(w->parentWidget()) &&
            !qobject_cast<QComboBox*>(w->parentWidget()) && !qobject_cast<QDateEdit*>(w->parentWidget()))
            r.push_back(w);
    }
    return r;
}

void ConferirFaixa(QWidget* faixa, const std::string& onde)
{
    const auto entradas = Entradas(faixa);
    // An empty strip would pass every check below without testing anything. The assertion leaves
    // only this helper, so the caller goes on with its next width or tab.
    ASSERT_FALSE(entradas.empty()) << onde;
    for (QWidget* w : entradas) {
        const QSize minimo = w->minimumSizeHint();
        EXPECT_GE(w->height(), minimo.height()) << onde << " " << w->objectName().toStdString();
        EXPECT_GE(w->width(), minimo.width()) << onde << " " << w->objectName().toStdString();
        // An input may sit in a nested container, so its corner is translated to the strip's
        // coordinates before the containment test.
        const QRect naFaixa(w->mapTo(faixa, QPoint()), w->size());
        const bool dentro = faixa->rect().contains(naFaixa);
        EXPECT_TRUE(dentro) << onde << " " << w->objectName().toStdString() << " leaves its strip";
    }
    // Starting `j` after `i` compares each pair once and never an input with itself.
    for (std::size_t i = 0; i < entradas.size(); ++i)
        for (std::size_t j = i + 1; j < entradas.size(); ++j) {
            // geometry() is relative to the parent, so rectangles of inputs with different parents
            // cannot be compared directly.
            if (entradas[i]->parentWidget() != entradas[j]->parentWidget()) continue;
            EXPECT_FALSE(entradas[i]->geometry().intersects(entradas[j]->geometry()))
                << onde << ": " << entradas[i]->objectName().toStdString() << " overlaps "
                << entradas[j]->objectName().toStdString();
        }
}

std::filesystem::path PastaArtefatos()
{
    // The environment variable wins over the folder fixed at build time, so a run can redirect its
    // pictures without rebuilding.
    return std::getenv("QUORVEL_ARTIFACTS_DIR") ? std::filesystem::path(std::getenv("QUORVEL_ARTIFACTS_DIR"))
                                                : std::filesystem::path(QUORVEL_ARTIFACTS);
}

} // namespace

TEST_F(AbasRegistroTest, AbasCabemEmCadaLarguraECapturas)
{
    const auto a = ProdutoCompleto("ARROZ TIPO 1 5KG", 24.9, 100);
    const auto b = ProdutoCompleto("FEIJAO CARIOCA 1KG", 8.49, 100);
    Inserir("TipoDocumento", {{"descricao", "Boleto"}, {"creditoDebito", "Crédito"}, {"status", "Ativo"}});
    Inserir("TipoDocumento", {{"descricao", "PIX"}, {"creditoDebito", "Crédito"}, {"status", "Ativo"}});
    auto& h = Host();
    h.show();
    h.resize(1280, 720);
    auto& itens = *h.produto;
    // The lines and installments are entered before any measuring, so both strips are checked and
    // pictured with data behind them.
    itens.AdicionarLinhaProduto();
    itens.edtProduto->setText(QString::number(a));
    ASSERT_TRUE(itens.LocalizarProdutoLinha(false, 2));
    itens.AdicionarLinhaProduto();
    itens.edtProduto->setText(QString::number(b));
    ASSERT_TRUE(itens.LocalizarProdutoLinha(false, 3));
    auto& parcelas = *h.parcela;
    parcelas.edtTipoDocumentoNumParcela->setText("3");
    parcelas.btnReparcelarClick();
    ASSERT_EQ(parcelas.QuantidadeParcelas(), 3);

    // The widths straddle both thresholds tested below. At 1280, 1000 and 900 the installment
    // strip is 49 high; at 800 it is 89 with the due date still visible; at 600 it is 89 and the
    // due date is hidden.
    for (int largura : {1280, 1000, 900, 800, 600}) {
        h.resize(largura, 720);
        for (int aba : {1, 2}) {
            h.tbcAbas->setCurrentIndex(aba);
            // Pending resize and layout events must be handled first, or the checks would measure
            // the geometry of the previous width or tab.
            QApplication::processEvents();
            const std::string onde = std::to_string(largura) + (aba == 1 ? " itens" : " parcelas");
            if (aba == 1) ConferirFaixa(itens.lytEdicao, onde);
            else {
                ConferirFaixa(parcelas.lytEdicao, onde);
                EXPECT_EQ(parcelas.edtVencimento->isVisibleTo(parcelas.lytEdicao), largura >= 620) << onde;
                EXPECT_EQ(parcelas.lytEdicao->height(), largura >= 820 ? 49 : 89) << onde;
            }
        }
    }

    // The loop leaves the window 600 wide, so the full size is restored for the pictures.
    h.resize(1280, 720);
    const auto pasta = PastaArtefatos();
    std::filesystem::create_directories(pasta);
    for (int aba : {1, 2}) {
        h.tbcAbas->setCurrentIndex(aba);
        QApplication::processEvents();
        const auto arquivo = pasta / (aba == 1 ? "tela_registro_produto.png" : "tela_registro_parcela.png");
        // Asserted rather than expected, because file_size throws when the picture was not
        // written.
        ASSERT_TRUE(h.grab().save(QString::fromStdString(arquivo.string())));
        EXPECT_GT(std::filesystem::file_size(arquivo), 1000u);
    }
    EXPECT_FALSE(Mostrou("Erro")) << Mensagens();
}

TEST_F(AbasRegistroTest, DigitacaoPeloTecladoNaLinhaDeEdicao)
{
    const auto a = ProdutoCompleto("ARROZ", 10, 100);
    auto& h = Host();
    h.show();
    h.tbcAbas->setCurrentIndex(1);
    // Keyboard focus works only in an active window; without this the setFocus calls below would
    // not move the focus as a user's would.
    QApplication::setActiveWindow(&h);
    QApplication::processEvents();
    auto& itens = *h.produto;
    // The code, Enter: the product is entered on leaving the box for the quantity.
    itens.edtProduto->setFocus();
    QTest::keyClicks(itens.edtProduto, QString::number(a));
    // Return moves the focus on, and leaving the code box is what enters the product in the line.
    QTest::keyClick(itens.edtProduto, Qt::Key_Return);
    QApplication::processEvents();
    qv::MemTable& t = itens.TabelaItens();
    ASSERT_EQ(t.field("Produto_Ref").asInteger(), a) << Mensagens();
    // A letter is not taken by the code box.
    QTest::keyClick(itens.edtProduto, Qt::Key_Q);
    EXPECT_FALSE(itens.edtProduto->text().contains('q', Qt::CaseInsensitive));
    // Quantity typed, then a pasted non-number: refused, the line keeps 3.
    itens.edtQuantidade->setFocus();
    itens.edtQuantidade->setText("3");
    QTest::keyClick(itens.edtQuantidade, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(t.field("Quantidade").asFloat(), 3);
    // Three units at the price of 10 give 30, which shows that the total follows the typed
    // quantity.
    EXPECT_EQ(t.field("ValorTotal").asCurrency(), Currency(30));
    itens.edtQuantidade->setFocus();
    // setText bypasses any key filter of the box, as pasted text would, so the refusal has to come
    // from the check made on confirming.
    itens.edtQuantidade->setText("três");
    QTest::keyClick(itens.edtQuantidade, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(t.field("Quantidade").asFloat(), 3);
    EXPECT_TRUE(Mostrou("Quantidade inválido")) << Mensagens();
    // The box is rewritten from the stored quantity, with a decimal comma and three decimals, so
    // the refused text does not stay on screen.
    EXPECT_EQ(itens.edtQuantidade->text().toStdString(), "3,000");
    // The refused entry must leave the totals consistent as well, not just the quantity.
    EXPECT_TRUE(itens.ConferirTotais());
}

TEST_F(AbasRegistroTest, EdicaoDaParcelaPeloTeclado)
{
    Inserir("TipoDocumento", {{"descricao", "Dinheiro"}, {"creditoDebito", "Todos"}, {"status", "Ativo"}});
    auto& h = Host();
    h.show();
    h.tbcAbas->setCurrentIndex(2);
    QApplication::setActiveWindow(&h);
    QApplication::processEvents();
    auto& parcelas = *h.parcela;
    // No product is entered in this test, so this 300 is the amount split, 100 for each of the
    // three installments.
    h.extra = Currency(300);
    parcelas.edtTipoDocumentoNumParcela->setText("3");
    QTest::mouseClick(parcelas.btnReparcelar, Qt::LeftButton);
    ASSERT_EQ(parcelas.QuantidadeParcelas(), 3);
    // The first installment chosen in the list, its value typed and confirmed with Enter.
    parcelas.lvwParcela->selectRow(0);
    // The table's cursor is set explicitly as well, so the edit applies to the first installment
    // whatever row the split left current.
    parcelas.TabelaParcelas().first();
    parcelas.edtValor->setFocus();
    QApplication::processEvents();
    // The focus is settled before the text is replaced, so that gaining focus cannot overwrite the
    // new value.
    parcelas.edtValor->setText("150,00");
    QTest::keyClick(parcelas.edtValor, Qt::Key_Return);
    QApplication::processEvents();
    qv::MemTable& t = parcelas.TabelaParcelas();
    std::vector<Currency> v;
    for (t.first(); !t.eof(); t.next()) v.push_back(t.field("Valor").asCurrency());
    // The first installment keeps the typed 150 and the remaining 300 - 150 = 150 is shared by the
    // other two, 75 each, so the sum stays 300.
    EXPECT_EQ(v, (std::vector<Currency>{Currency(150), Currency::parse("75"), Currency::parse("75")})) << Mensagens();
}

TEST_F(AbasRegistroTest, PainelDeConsultaFiltraPeloTextoEEscolheComEnter)
{
    ProdutoCompleto("ARROZ", 10, 100);
    const auto feijao = ProdutoCompleto("FEIJAO", 8, 100);
    auto& h = Host();
    h.show();
    h.tbcAbas->setCurrentIndex(1);
    QApplication::setActiveWindow(&h);
    auto& itens = *h.produto;
    itens.AbrirConsultaProduto();
    EXPECT_TRUE(itens.rtgProdutoConsulta->isVisibleTo(itens.lytPrincipal));
    auto* busca = itens.fProdutoConsulta->edtProdutoConsulta;
    auto* grade = itens.fProdutoConsulta->lgdProduto;
    // Both products are listed before typing, so the later count of 1 can only come from the
    // filter.
    ASSERT_EQ(grade->model()->rowCount(), 2);
    busca->setFocus();
    // Typed in lower case against "FEIJAO", so the search must ignore case to leave one row.
    QTest::keyClicks(busca, "feij");
    // The filter runs when the timer ticks after the last key.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grade->model()->rowCount() == 1; }, qv::teste::kLimiteEsperaMs));
    // Return in the search box picks the remaining product without the grid being clicked. The
    // panel must close and the current line must take that product.
    QTest::keyClick(busca, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(itens.rtgProdutoConsulta->isVisibleTo(itens.lytPrincipal));
    EXPECT_EQ(itens.TabelaItens().field("Produto_Ref").asInteger(), feijao) << Mensagens();
}
