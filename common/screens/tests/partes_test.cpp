// The overlay and toasts, the back/forward bar, the edit-control masks, the handler wrapper,
// the field position editor (Tabela.ini) and the advanced filter dialog's condition.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "ini_file.h"
#include "paths.h"
#include "uDefBancoDados.h"
#include "uExibirMensagem.h"
#include "uFrmAvancarVoltar.h"
#include "uLoading.h"
#include "uMascarasEdicao.h"
#include "ufrmFiltroAvancado.h"
#include "ufrmPosicaoCampos.h"
#include "limite_espera.h"

namespace {

// The overlay is one for the whole program, held behind static methods. The first Show wins until
// Hide, and Hide without a Show must be harmless, at the start as well as after another Hide.
TEST(Loading, UmSoOverlayEHideSemShowNaoFazNada)
{
    TLoading::Hide();
    QWidget f;
    f.resize(400, 300);
    TLoading::Show(&f, "Aguarde...");
    TLoading::Show(&f, "Outro texto");
    ASSERT_TRUE(TLoading::Mostrado());
    // The second Show on the same form changed nothing, not even the text.
    EXPECT_EQ(TLoading::OverlayLabel()->text(), "Aguarde...");
    EXPECT_EQ(TLoading::OverlayLabel()->width(), 300);
    QWidget g;
    TLoading::Show(&g, "Em outro");   // one overlay for the program
    // Showing on another form neither moves the overlay nor adds one; it stays a child of the
    // first form.
    EXPECT_EQ(TLoading::OverlayLayout()->parentWidget(), &f);
    TLoading::Hide();
    EXPECT_FALSE(TLoading::Mostrado());
    EXPECT_EQ(TLoading::OverlayLayout(), nullptr);
    // The label has to be gone from the form straight after Hide, not just hidden, or each Show
    // would leave another one behind.
    EXPECT_TRUE(f.findChildren<QLabel*>("lblLoading").isEmpty());
    TLoading::Hide();
    EXPECT_FALSE(TLoading::Mostrado());
}

TEST(Loading, ToastSucessoVerdeESomeSozinho)
{
    QWidget f;
    f.resize(400, 300);
    // The "Sucesso#" prefix is a switch, not text: it is cut off, the rest is trimmed, and green
    // replaces the colour passed in. The last argument is the life in seconds.
    TLoading::ToastMessage(&f, "Sucesso#  Gravado ", TAlinhamentoToast::Top, 0xFF0000FF, 0xFFFFFFFF, 0.2);
    ASSERT_NE(TLoading::ToastLabel(), nullptr);
    EXPECT_EQ(TLoading::ToastLabel()->text(), "Gravado");
    EXPECT_TRUE(TLoading::ToastRetangulo()->styleSheet().contains("rgba(34,197,94,255)"));
    EXPECT_TRUE(QTest::qWaitFor([] { return TLoading::ToastLayout() == nullptr; }, qv::teste::kLimiteEsperaMs));
    TLoading::ToastMessage(&f, "Aviso comum", TAlinhamentoToast::Bottom, 0xFF0000FF, 0xFFFFFFFF, 3);
    EXPECT_EQ(TLoading::ToastLabel()->text(), "Aviso comum");
    // Without the prefix the caller's colour stands. The argument has alpha first and the style
    // sheet has it last, so 0xFF0000FF becomes rgba(0,0,255,255).
    EXPECT_TRUE(TLoading::ToastRetangulo()->styleSheet().contains("rgba(0,0,255,255)"));
    // a life of 3 s: fully visible from 0.5 s to 2.5 s, gone at 3 s
    struct Caso {
        double t, opacidade;
    } casos[] = {{0, 0}, {0.25, 0.5}, {0.5, 1}, {1.5, 1}, {2.5, 1}, {2.75, 0.5}, {3, 0}};
    // The fades last half a second at each end: at 0.25 s the opacity is 0.25 / 0.5 = 0.5, and at
    // 2.75 s it is (3 - 2.75) / 0.5 = 0.5.
    for (auto c : casos) EXPECT_NEAR(TLoading::OpacidadeToast(c.t, 3), c.opacidade, 1e-9) << c.t;
}

TEST(AvancarVoltar, BotoesPorAba)
{
    QTabWidget tab;
    for (int i = 0; i < 4; ++i) tab.addTab(new QWidget, QString::number(i));
    QWidget lugar;
    // The same place is loaded again and again below, while the button pointers found after this
    // first call stay in use. Later calls must therefore reuse the buttons instead of creating new
    // ones.
    CarregarAvancarVoltar(&lugar, &tab);
    auto* voltar = lugar.findChild<QPushButton*>("btnVoltar");
    auto* avancar = lugar.findChild<QPushButton*>("btnAvancar");
    ASSERT_TRUE(voltar && avancar);
    // Going back is enabled from index 2 on, so tab 1 cannot return to tab 0. Going forward is
    // enabled up to the tab before the last.
    struct Caso {
        int aba;
        bool voltar, avancar;
    } casos[] = {{0, false, true}, {1, false, true}, {2, true, true}, {3, true, false}};
    for (auto c : casos) {
        tab.setCurrentIndex(c.aba);
        CarregarAvancarVoltar(&lugar, &tab);
        EXPECT_EQ(voltar->isEnabled(), c.voltar) << c.aba;
        EXPECT_EQ(avancar->isEnabled(), c.avancar) << c.aba;
    }
    tab.setCurrentIndex(2);
    CarregarAvancarVoltar(&lugar, &tab);
    // The click moves from tab 2 to tab 3 and must refresh the buttons itself, since no further
    // load call follows.
    avancar->click();
    EXPECT_EQ(tab.currentIndex(), 3);
    EXPECT_FALSE(avancar->isEnabled());
    QTabWidget uma;
    uma.addTab(new QWidget, "x");
    // Loading the same place for another tab widget rebinds the buttons; with a single tab there
    // is nowhere to go.
    CarregarAvancarVoltar(&lugar, &uma);
    EXPECT_FALSE(voltar->isEnabled());
    EXPECT_FALSE(avancar->isEnabled());
}

TEST(Mascaras, DigitacaoESaida)
{
    // The money masks read a comma differently. The mobile one takes digits alone and makes the
    // last two the cents, so "1,234" gives "12,34"; the other treats the comma as the decimal
    // mark, so "1234,5" gives "1.234,50". The CEP mask drops other characters and cuts at eight
    // digits: "12345-6789x" becomes "12345-678". Telephones split by length, five and four digits
    // for eleven, four and four for ten. A zero integer becomes empty.
    struct Caso {
        std::string (*f)(const std::string&);
        const char *entrada, *esperado;
    } casos[] = {
        {TFuncoesApoioTela::MascaraCepTexto, "1234", "1234"},
        {TFuncoesApoioTela::MascaraCepTexto, "123456", "12345-6"},
        {TFuncoesApoioTela::MascaraCepTexto, "12345-6789x", "12345-678"},
        {TFuncoesApoioTela::MascaraTelefoneTexto, "11987654321", "(11)98765-4321"},
        {TFuncoesApoioTela::MascaraTelefoneTexto, "1133334444", "(11)3333-4444"},
        {TFuncoesApoioTela::MascaraCpfTexto, "1234567", "123.456.7"},
        {TFuncoesApoioTela::MascaraCnpjTexto, "12ABC34501DE35", "12.ABC.345/01DE-35"},
        {TFuncoesApoioTela::MascaraCfopTexto, "5102", "5.102"},
        {TFuncoesApoioTela::MascaraCurrencyMobileTexto, "1234", "12,34"},
        {TFuncoesApoioTela::MascaraCurrencyMobileTexto, "1,234", "12,34"},
        {TFuncoesApoioTela::MascaraCurrencyTexto, "", "0,00"},
        {TFuncoesApoioTela::MascaraCurrencyTexto, "1234,5", "1.234,50"},
        {TFuncoesApoioTela::MascaraCurrencyPercentualTexto, "12,5%", "12,50%"},
        // A grouped amount keeps its value; a decimal point or a word stays as typed, for the
        // bound field to refuse in the shop's words.
        {TFuncoesApoioTela::MascaraCurrencyTexto, "1.234,5", "1.234,50"},
        {TFuncoesApoioTela::MascaraCurrencyTexto, "1.234", "1.234,00"},
        {TFuncoesApoioTela::MascaraCurrencyTexto, "24.95", "24.95"},
        {TFuncoesApoioTela::MascaraCurrencyTexto, "abc", "abc"},
        {TFuncoesApoioTela::MascaraCurrencyPercentualTexto, "0.65%", "0.65%"},
        {TFuncoesApoioTela::MascaraInteiroTexto, "0", ""},
        {TFuncoesApoioTela::MascaraInteiroTexto, "-0", ""},
        {TFuncoesApoioTela::MascaraInteiroTexto, "1.234", "1234"},
        {TFuncoesApoioTela::MascaraDoubleTexto, "1,25", "1,25"},
    };
    for (auto c : casos) EXPECT_EQ(c.f(c.entrada), c.esperado) << c.entrada;
    QLineEdit e;
    e.setText("123456");
    TFuncoesApoioTela::MascaraCep(&e);
    EXPECT_EQ(e.text(), "12345-6");
    // Position 7 is the end of "12345-6". The inserted hyphen must push the cursor along, or the
    // next digit would land before the last one.
    EXPECT_EQ(e.cursorPosition(), 7);
}

// The wrapper runs a handler behind a guard object and turns exceptions into messages, so nothing
// thrown inside reaches the caller.
TEST(ExecutarHandler, GuardaEErrosViramMensagens)
{
    auto gravador = std::make_shared<TApresentadorGravador>();
    TApresentadorNoEscopo escopo{gravador};
    QObject guarda;
    int vezes = 0;
    ExecutarHandler(nullptr, &guarda, [&] {
        ++vezes;
        ExecutarHandler(nullptr, &guarda, [&] { ++vezes; });   // re-entry: ignored
        throw std::runtime_error("falhou");
    });
    EXPECT_EQ(vezes, 1);
    // A guard left set would block every later call with it. It would also let the Abort check
    // below pass without running its handler.
    EXPECT_EQ(Tag(&guarda), 0);   // cleared after the error
    ASSERT_EQ(gravador->Mensagens().size(), 1u);
    EXPECT_EQ(gravador->Mensagens()[0].Texto, "falhou");
    EXPECT_EQ(gravador->Mensagens()[0].Tipo, TTipoMensagem::Erro);
    ExecutarHandler(nullptr, &guarda, [] { Abort(); });   // silent
    EXPECT_EQ(gravador->Mensagens().size(), 1u);
}

// The order of the members matters: gravador must exist before escopo takes it, and lugares,
// declared first, is destroyed last, so the places stay overridden while the other members go.
class Dialogos : public ::testing::Test {
protected:
    qv::paths::ScopedPlacesOverride lugares;
    std::shared_ptr<TApresentadorGravador> gravador = std::make_shared<TApresentadorGravador>();
    TApresentadorNoEscopo escopo{gravador};
};

TEST_F(Dialogos, EditorDePosicoesGravaTabelaIni)
{
    int registros = -1;
    std::vector<std::string> nomes;
    // iniciar runs the dialog modally and does not return until it closes. The steps are therefore
    // queued beforehand and run inside the dialog's own event loop.
    QTimer::singleShot(50, [&] {
        auto* d = qobject_cast<TfrmPosicaoCampos*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->rtgConfiguracao->isVisibleTo(d));
        for (int i = 0; i < d->lbCampos->count(); ++i) nomes.push_back(d->Frame(i)->FDC->NomeCampo);
        // Descricao (shown 2nd) onto ValorServico (shown 4th)
        d->TrocarEntradas(1, 3);
        // After the swap, row 1 holds ValorServico. The exit handler is called directly, because
        // setting the text from code moves no focus; it limits the width of 250 to 200.
        auto* f = d->Frame(1);
        f->edtTamanho->setText("250");
        f->edtTamanhoExit();
        EXPECT_EQ(f->edtTamanho->text(), "200");
        d->SpinBox1->setValue(25);
        d->lblGravarClick();
        // The dialog is the editor object on the test's stack, so its fields can still be read
        // after the save has closed it.
        registros = d->RegistrosPaginaFinal;
    });
    TfrmPosicaoCampos editor;
    editor.iniciar(62, "TfrmFreteTipo", 10);
    EXPECT_FALSE(editor.FSairSemAlterar);
    EXPECT_EQ(registros, 25);
    EXPECT_EQ(nomes, (std::vector<std::string>{"Referencia", "Descricao", "TipoFrete", "ValorServico"}));
    qv::IniFile ini = qv::IniFile::load(CaminhoTabelaIni());
    // Positions are 1-based over the whole list: Status 2, Descricao 3, ValorServico 5.
    EXPECT_EQ(ini.readString("Tabela_TfrmFreteTipo_62", "Descricao"), "5");
    // The list shows four fields, but positions count hidden ones too. Swapping the 2nd and 4th
    // shown entries exchanges positions 3 and 5, and the hidden Status keeps 2.
    EXPECT_EQ(ini.readString("Tabela_TfrmFreteTipo_62", "ValorServico"), "3");
    EXPECT_EQ(ini.readString("Tabela_TfrmFreteTipo_62", "Status"), "2");
    EXPECT_EQ(ini.readString("Tabela_TfrmFreteTipo_62", "Tam_ValorServico"), "200");
    EXPECT_EQ(ini.readString("Tabela_RegistrosPaginaTfrmFreteTipo_62", "RegistrosPagina"), "25");
    // The dictionary reads the layout back for that screen.
    DefBancoDados def(62, "TfrmFreteTipo");
    std::vector<std::string> ordem;
    for (auto& c : def.ListaCampos())
        if (c.ApresentaGrid) ordem.push_back(c.NomeCampo);
    EXPECT_EQ(ordem, (std::vector<std::string>{"Referencia", "ValorServico", "TipoFrete", "Descricao"}));

    // Cancelar writes nothing.
    auto antes = qv::IniFile::load(CaminhoTabelaIni()).toBytes();
    // The same screen opened again, changed and then closed without saving. Comparing the whole
    // file as bytes catches any rewrite, even one with equal values.
    QTimer::singleShot(50, [&] {
        auto* d = qobject_cast<TfrmPosicaoCampos*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(d->rtgConfiguracao->isVisibleTo(d));   // no paging: no page-size row
        d->TrocarEntradas(0, 1);
        d->lblFecharClick();
    });
    TfrmPosicaoCampos outro;
    outro.iniciar(62, "TfrmFreteTipo", 0);
    EXPECT_TRUE(outro.FSairSemAlterar);
    EXPECT_EQ(qv::IniFile::load(CaminhoTabelaIni()).toBytes(), antes);
}

// A layout file that cannot be written: the editor says so, naming the folder, and stays open;
// the page size is not taken.
TEST_F(Dialogos, EditorDePosicoesSemPastaGravavelAvisaEFicaAberto)
{
    const std::filesystem::path pasta = CaminhoTabelaIni().parent_path();
    std::filesystem::create_directories(pasta.parent_path());
    // A regular file takes the name of the folder, so neither the folder nor the layout file in it
    // can be created. This works whatever rights the user has, unlike a read-only folder.
    std::ofstream(pasta) << "um arquivo no lugar da pasta";
    int registros = -1;
    bool abertoAposGravar = false;
    QTimer::singleShot(50, [&] {
        auto* d = qobject_cast<TfrmPosicaoCampos*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->SpinBox1->setValue(25);
        d->lblGravarClick();
        // Read before the closing click, since the question is whether the failed save left the
        // dialog open. That click is then needed for iniciar to return.
        abertoAposGravar = d->isVisible();
        registros = d->RegistrosPaginaFinal;
        d->lblFecharClick();
    });
    TfrmPosicaoCampos editor;
    editor.iniciar(62, "TfrmFreteTipo", 10);
    EXPECT_TRUE(abertoAposGravar);
    EXPECT_NE(registros, 25);
    // Exactly one message: a failure to write must not be reported once per field or step.
    ASSERT_EQ(gravador->Mensagens().size(), 1u);
    EXPECT_NE(gravador->Mensagens()[0].Texto.find("não foram gravadas"), std::string::npos) << gravador->Mensagens()[0].Texto;
    EXPECT_NE(gravador->Mensagens()[0].Texto.find(pasta.string()), std::string::npos) << gravador->Mensagens()[0].Texto;
}

// Walks through both steps of the dialog, ticking fields and then filling in their ranges, and
// compares the resulting SQL condition as text.
TEST_F(Dialogos, FiltroAvancadoMontaACondicao)
{
    QTimer::singleShot(50, [&] {
        auto* d = qobject_cast<TfrmFiltroAvancado*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        std::vector<std::string> oferecidos;
        for (int i = 0; i < d->lbCampos->count(); ++i) oferecidos.push_back(d->FrameCampo(i)->FDC->NomeCampo);
        // every field of table 62 has an offered type
        EXPECT_EQ(oferecidos.size(), 7u);
        d->lblValoresClick();   // nothing ticked
        EXPECT_EQ(gravador->Mensagens().back().Texto, "Selecione o campos do filtro antes de clicar em \"Avançar para Filtro\".");
        for (int i = 0; i < d->lbCampos->count(); ++i) {
            // The fields are ticked by name and not by row, so a different order in the list does
            // not break the test.
            auto n = d->FrameCampo(i)->FDC->NomeCampo;
            if (n == "ValorServico" || n == "UltimaAlteracao") d->FrameCampo(i)->imgCheckClick();
        }
        d->lblValoresClick();
        // Each ticked field gets one value frame. The count is asserted because both frames are
        // used by index right after.
        ASSERT_EQ(d->lbValores->count(), 2);
        auto* valor = d->FrameValor(0);
        // edt1 and edt2 have a general type, because the editor depends on the field: a line edit
        // for the amount, a date edit for the date. The cast picks the one expected.
        qobject_cast<QLineEdit*>(valor->edt1)->setText("10");
        // only one end filled: no part from this frame; the date frame always gives one
        auto* data = d->FrameValor(1);
        qobject_cast<QDateEdit*>(data->edt1)->setDate(QDate(2024, 3, 1));
        qobject_cast<QDateEdit*>(data->edt2)->setDate(QDate(2024, 3, 31));
        qobject_cast<QLineEdit*>(valor->edt2)->setText("20,5");
        d->lblFiltrarClick();
    });
    TfrmFiltroAvancado dlg;
    dlg.iniciar(62, "TfrmFreteTipo", "p.");
    // Starting with "1=1" lets each part be added with "and", the first one too. The prefix "p."
    // goes before each field name, "20,5" becomes 20.50 with a decimal point, and the end date
    // runs to 23:59:59 so that its whole day is included.
    EXPECT_EQ(dlg.getFiltro(),
              "1=1 and p.ValorServico Between 10.00 AND 20.50 and p.UltimaAlteracao Between '2024-03-01 00:00:00' AND "
              "'2024-03-31 23:59:59'");

    QTimer::singleShot(50, [&] {
        auto* d = qobject_cast<TfrmFiltroAvancado*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->lblFecharClick();
    });
    TfrmFiltroAvancado cancelado;
    cancelado.iniciar(62, "TfrmFreteTipo", "");
    // Cancelling gives an empty text, not "1=1", so a caller can tell it from a filter.
    EXPECT_EQ(cancelado.getFiltro(), "");
    // Quotes inside a text are doubled, so the value cannot end its SQL literal early.
    EXPECT_EQ(LiteralSql("O'Neil"), "'O''Neil'");
}

} // namespace
