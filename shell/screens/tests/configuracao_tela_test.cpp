// The company settings screen against the stand-in: every control from its key, a save without
// changes writing every key normalised, and the order phases panel.
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <filesystem>

#include "uDmConfiguracao.h"
#include "uFrmConfiguracao.h"
#include "uJanelaTeste.h"
#include "table_info.h"

namespace {

// Checks what the settings screen shows for given stored keys and what it writes back. Each test
// stores its keys with Chave, logs in and then builds the screen, which reads the settings during
// construction, so keys or faults set later would miss that read. Results are read through a fresh
// TDmConfiguracao, which asks the server and does not see the screen's local, unsaved copy.
class ConfiguracaoTela : public JanelaTeste {
protected:
    // Finds a control by its object name and type. A wrong name or type gives null, which the
    // callers dereference without a check.
    template <class T> T* C(TfrmConfiguracao& t, const char* nome) { return t.findChild<T*>(QString::fromLatin1(nome)); }
};

TEST_F(ConfiguracaoTela, AbertaEGravadaSemAlteracaoEscreveCadaChaveNormalizada)
{
    // The stored values are odd on purpose: "Q" and "7" match no option, while "d", "s" and the
    // phases are in lower case. They show apart what the screen makes of an unknown value and of
    // one that merely needs upper case.
    Chave("TipoImpressaoPDV", "Q");
    Chave("TipoImpressaoDesktop", "T");
    Chave("TipoBalanca", "d");
    Chave("CasasEtiqueta", "7");
    Chave("AdicionaProdutoAutomaticamente", "N");
    Chave("PermitirEmpresaDuplicada", "s");
    Chave("FasesPdv", "separar;;conferir;");
    iniciarAteLogin();
    entrarComoDemo();

    TfrmConfiguracao tela(frmPrincipal);
    // What each control shows.
    EXPECT_TRUE(C<QRadioButton>(tela, "rbDigitacao")->isChecked());   // absent FormaCampo
    EXPECT_FALSE(C<QRadioButton>(tela, "rbTermica")->isChecked());     // unknown value: neither
    EXPECT_FALSE(C<QRadioButton>(tela, "rbA4")->isChecked());
    EXPECT_TRUE(C<QRadioButton>(tela, "rbTermicaD")->isChecked());
    EXPECT_TRUE(C<QRadioButton>(tela, "rbA4O")->isChecked());         // absent: A4
    EXPECT_TRUE(C<QRadioButton>(tela, "rbD")->isChecked());
    EXPECT_FALSE(C<QRadioButton>(tela, "rb2Casas")->isChecked());
    EXPECT_FALSE(C<QRadioButton>(tela, "rb3Casas")->isChecked());
    EXPECT_TRUE(C<QRadioButton>(tela, "rbPrioridadeProdutoReferencia")->isChecked());
    EXPECT_FALSE(C<QCheckBox>(tela, "cbxAdicionaProdutoAutomaticamente")->isChecked());
    EXPECT_TRUE(C<QCheckBox>(tela, "cbxPermitirEmpresaDuplicada")->isChecked());
    EXPECT_FALSE(C<QCheckBox>(tela, "cbxPlanoFidelidade")->isChecked());
    EXPECT_EQ(C<QLineEdit>(tela, "edtCasasDecimaisDanfe")->text(), QStringLiteral("2"));

    // Decimals outside 2..3 warn on exit and are still saved as typed.
    auto* danfe = C<QLineEdit>(tela, "edtCasasDecimaisDanfe");
    danfe->setText(QStringLiteral("3"));
    // setText does not move the focus, so the exit handler is called by hand. 3 passes silently, 4
    // brings the warning, and the field is put back to 2 for the save below.
    tela.edtCasasDecimaisDanfeExit(danfe);
    EXPECT_EQ(mensagens().find("entre 2 e 3"), std::string::npos);
    danfe->setText(QStringLiteral("4"));
    tela.edtCasasDecimaisDanfeExit(danfe);
    EXPECT_NE(mensagens().find("Só é permitido um número de casas decimais entre 2 e 3"), std::string::npos);
    danfe->setText(QStringLiteral("2"));

    // Point edits: digits and one separator of each kind while typing, an integer on exit.
    auto* pontos = C<QLineEdit>(tela, "edtPontosPorValorCredito");
    pontos->setFocus();
    // Key by key: "a" is dropped, the comma after 12 is kept, the second comma is refused because
    // one is already there, and "x" is dropped, which leaves "12,5".
    QTest::keyClicks(pontos, QStringLiteral("1a2,5,x"));
    EXPECT_EQ(pontos->text(), QStringLiteral("12,5"));
    EXPECT_TRUE(TfrmConfiguracao::TeclaPontosAceita(QStringLiteral("1,2"), QLatin1Char('7')));
    EXPECT_FALSE(TfrmConfiguracao::TeclaPontosAceita(QStringLiteral("1.2"), QLatin1Char('.')));
    // Emitted by hand in place of leaving the field; the exit rule then has to remove the decimal
    // part that typing allowed.
    emit pontos->editingFinished();
    EXPECT_EQ(pontos->text().indexOf(QLatin1Char(',')), -1) << pontos->text().toStdString();
    pontos->clear();

    tela.btnGravarClick();
    EXPECT_NE(mensagens().find("concluída com sucesso"), std::string::npos) << mensagens();

    TDmConfiguracao lido;
    ASSERT_TRUE(lido.Buscar(""));
    struct Caso { const char* chave; const char* valor; };
    // Not every key comes back as it was. "Q" left both radio buttons off and is saved empty, "7"
    // becomes "2", "d" becomes "D", and the absent FormaCampo is saved as "3". FasesPdv is only
    // upper-cased: its empty phase stays, because the phases panel was not opened.
    for (const Caso& c : {Caso{"FormaCampo", "3"}, {"CasasDecimaisDanfe", "2"}, {"TipoImpressaoPDV", ""},
                          {"TipoImpressaoDesktop", "T"}, {"TipoImpressaoOrcamento", ""}, {"TipoBalanca", "D"},
                          {"CasasEtiqueta", "2"}, {"AdicionaProdutoAutomaticamente", "N"},
                          {"PermitirEmpresaDuplicada", "S"}, {"PlanoFidelidade", "N"}, {"PrioridadeCodigoProduto", ""},
                          {"ExigirSerieVenda", "N"}, {"FasesPdv", "SEPARAR;;CONFERIR;"}})
        EXPECT_EQ(lido.ObterConfiguracao(c.chave), c.valor) << c.chave;

    const std::filesystem::path pasta = QUORVEL_ARTIFACTS;
    // With an error_code the call does not throw, and the result of save is not checked, so a
    // folder that cannot be written does not fail the test.
    std::error_code ec;
    std::filesystem::create_directories(pasta, ec);
    tela.grab().save(QString::fromStdString((pasta / "quorvel_configuracao.png").lexically_normal().string()));
}

TEST_F(ConfiguracaoTela, FasesDoPedidoGuardadasLocalmenteAteGravar)
{
    Chave("FasesPdv", "separar;; ;conferir");
    iniciarAteLogin();
    entrarComoDemo();
    TfrmConfiguracao tela(frmPrincipal);

    tela.lblbtnFasesPdvClick();
    EXPECT_FALSE(tela.scbOutros->isEnabled());
    // "separar;; ;conferir" splits into four pieces, of which the empty one and the blank one get
    // no row.
    ASSERT_EQ(tela.GridFasesPdv->rowCount(), 2);
    EXPECT_EQ(tela.GridFasesPdv->item(1, 0)->text(), QStringLiteral("CONFERIR"));
    // A new row, a blank between, and a removal with no row selected compacts the grid.
    tela.lblIncluirFasesPdvClick();
    tela.GridFasesPdv->item(2, 0)->setText(QStringLiteral("entregar"));
    tela.lblIncluirFasesPdvClick();
    // Clears the current cell, so the removal deletes no chosen row and just tidies the grid: of
    // four rows the blank last one goes, and "entregar" comes back in upper case.
    tela.GridFasesPdv->setCurrentCell(-1, -1);
    tela.lblbtnExcluirFasesPdvClick();
    ASSERT_EQ(tela.GridFasesPdv->rowCount(), 3);
    EXPECT_EQ(tela.GridFasesPdv->item(2, 0)->text(), QStringLiteral("ENTREGAR"));
    // Removing the selected row.
    tela.GridFasesPdv->setCurrentCell(0, 0);
    tela.lblbtnExcluirFasesPdvClick();
    ASSERT_EQ(tela.GridFasesPdv->rowCount(), 2);

    // Closes the panel and writes the rows, each followed by a semicolon, to the screen's own copy
    // of the settings. The server keeps the old phases until the save.
    tela.lblbtnFasesPdvOKClick();
    // The printer: a cancelled choice keeps the text, a confirmed one writes the device name.
    auto escolha = TfrmConfiguracao::EscolherImpressora;
    TfrmConfiguracao::EscolherImpressora = [](QWidget*) { return std::optional<std::string>(); };
    tela.SearchEditButton2Click();
    EXPECT_TRUE(C<QLineEdit>(tela, "edtImpressoraPedido")->text().isEmpty());
    TfrmConfiguracao::EscolherImpressora = [](QWidget*) { return std::optional<std::string>("Termica_Balcao"); };
    tela.SearchEditButton2Click();
    TfrmConfiguracao::EscolherImpressora = escolha;
    auto* danfe = C<QLineEdit>(tela, "edtCasasDecimaisDanfe");
    danfe->setText(QStringLiteral("5"));
    EXPECT_TRUE(tela.scbOutros->isEnabled());
    EXPECT_EQ(tela.DmConfiguracao->ObterConfiguracao("FasesPdv"), "CONFERIR;ENTREGAR;");
    TDmConfiguracao servidorAntes;
    ASSERT_TRUE(servidorAntes.Buscar(""));
    EXPECT_EQ(servidorAntes.ObterConfiguracao("FasesPdv"), "SEPARAR;; ;CONFERIR");   // local until "Gravar"
    tela.btnGravarClick();
    TDmConfiguracao depois;
    ASSERT_TRUE(depois.Buscar(""));
    EXPECT_EQ(depois.ObterConfiguracao("FasesPdv"), "CONFERIR;ENTREGAR;");
    EXPECT_EQ(depois.ObterConfiguracao("CasasDecimaisDanfe"), "5");
    EXPECT_EQ(depois.ObterConfiguracao("ImpressoraPedido"), "TERMICA_BALCAO");   // values read upper-cased
}

} // namespace

namespace {

// Samples the middle column, but on the third pixel row from the top, not the centre. The widget
// must be at least three pixels high, or the position falls outside the image.
QRgb CorCentro(QWidget* w)
{
    const QImage img = w->grab().toImage();
    return img.pixel(img.width() / 2, 2);
}

} // namespace

// A settings button whose screen is not registered yet is disabled and looks so; a registered
// one keeps its colour.
TEST_F(ConfiguracaoTela, BotaoSemTelaRegistradaDesabilitadoEAparenta)
{
    iniciarAteLogin();
    entrarComoDemo();
    TfrmConfiguracao tela(frmPrincipal);
    tela.resize(1280, 720);
    tela.show();
    // Lets the pending show and layout events run before the buttons are grabbed.
    QApplication::processEvents();
    QWidget* formas = tela.BotaoPorTexto(QStringLiteral("Formas de Pagamento"));
    QWidget* integracao = tela.BotaoPorTexto(QStringLiteral("Configuração Integração"));
    ASSERT_NE(formas, nullptr);
    ASSERT_NE(integracao, nullptr);
    // Registration goes by the button's name, while BotaoPorTexto searches by its caption, so the
    // same button is known here by two different texts.
    EXPECT_FALSE(TfrmConfiguracao::TelaConfiguracaoRegistrada(QStringLiteral("btnTipoDocumento")));
    EXPECT_FALSE(formas->isEnabled());
    EXPECT_TRUE(integracao->isEnabled());
    // Compares the two buttons with each other, so the test does not depend on any particular
    // colour of the theme.
    EXPECT_NE(CorCentro(formas), CorCentro(integracao));
    tela.hide();
}

// Settings that cannot be read show as absent keys: the screen says so and a save writes none of
// them over the stored ones.
TEST_F(ConfiguracaoTela, LeituraFalhaAvisaENaoGravaPadroes)
{
    // Both values differ from what an unread screen would save: PermitirEmpresaDuplicada, for
    // example, shows unchecked and would be written as "N" over the stored "S".
    Chave("TipoBalanca", "D");
    Chave("PermitirEmpresaDuplicada", "S");
    iniciarAteLogin();
    entrarComoDemo();
    // The fault covers the construction, when the settings are read, and is cleared before the
    // save. The server would accept the save by then, so what protects the stored values is the
    // screen remembering that its read failed.
    servidor->injectFault(qv::server::Fault::status500("GET", "Configuracao", 0));
    TfrmConfiguracao tela(frmPrincipal);
    servidor->clearFaults();
    EXPECT_NE(mensagens().find("As configurações não foram lidas do servidor"), std::string::npos) << mensagens();
    EXPECT_FALSE(C<QCheckBox>(tela, "cbxPermitirEmpresaDuplicada")->isChecked());
    gravador->Limpar();
    tela.btnGravarClick();
    EXPECT_EQ(mensagens().find("concluída com sucesso"), std::string::npos) << mensagens();
    TDmConfiguracao lido;
    ASSERT_TRUE(lido.Buscar(""));
    EXPECT_EQ(lido.ObterConfiguracao("TipoBalanca"), "D");
    EXPECT_EQ(lido.ObterConfiguracao("PermitirEmpresaDuplicada"), "S");
    // This key was never stored, and an ordinary save would have written "3" to it. Still empty,
    // it shows that no key was added either.
    EXPECT_EQ(lido.ObterConfiguracao("FormaCampo"), "");
}
