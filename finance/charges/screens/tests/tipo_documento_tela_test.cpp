// The payment-form screen against the stand-in: the collection-control rules against the bank
// number of the account being saved, the card group following the NF-e code, the acquirer CNPJ
// required by the integration kind, the automatic-settlement origins, the chart-of-accounts
// checks, the terminal activation button, and the layout at 1280x720.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QTest>

#include <cstdlib>
#include <filesystem>

#include "uBoletosTeste.h"
#include "uComponentes.h"
#include "uFrmTipoDocumento.h"
#include "limite_espera.h"

namespace fs = std::filesystem;

namespace {

// The function returns its complaints as one string, and an empty string means the combination is
// accepted. It needs no screen or server, so the rules are checked here on plain values.
TEST(ValidarControleTipoDocumento, RegrasDoControlePorBancoEParcelas)
{
    struct Caso {
        const char* tipo;
        std::int32_t banco;
        const char* numero;
        std::int32_t parcelas;
        const char* esperado;
    };
    // Complaints add up, bank first: " Link Cartão Crédito " with bank 341 and 0 installments
    // yields both sentences, and the trailing space of each keeps them apart. That row also shows
    // that surrounding spaces are ignored, and "qrcode pix" that case is. With no account (0) only
    // the missing bank is reported, not the wrong one as well. Rorav Idero needs an account but
    // accepts an empty bank number, and it has its own installment message in place of the general
    // one.
    const Caso casos[] = {
        {"Link Cartão Crédito", 0, "", 3, "Para utilizar o Link Cartão Crédito é preciso definir um banco. "},
        {"Link Cartão Crédito", 5, "341", 3, "Só é possível utilizar o Link Cartão Crédito com o Banco Asaas. "},
        {"Link Cartão Crédito", 5, "461", 3, ""},
        {"Link Cartão Crédito", 5, "461", 0, "Para utilizar o Link Cartão Crédito é preciso definir o número de parcelas. "},
        {" Link Cartão Crédito ", 5, "341", 0,
         "Só é possível utilizar o Link Cartão Crédito com o Banco Asaas. Para utilizar o Link Cartão Crédito é preciso definir o número de parcelas. "},
        {"QRCode Pix", 0, "", 0, "Para utilizar o QRCode Pix é preciso definir um banco. "},
        {"QRCode Pix", 5, "001", 0, "Só é possível utilizar o QRCode Pix com o Banco Asaas. "},
        {"QRCode Pix", 5, "461", 0, ""},
        {"qrcode pix", 5, "461", 2, "O número de parcelas cartão só pode ser utilizado com o Link Cartão Crédito. "},
        {"Rorav Idero", 0, "", 0, "Para utilizar a Rorav Idero e preciso definir a conta de recebimento. "},
        {"RORAV IDERO", 7, "001", 2, "Rorav Idero nao permite parcelamento cartao. "},
        {"rorav idero", 7, "", 0, ""},
        {"", 0, "", 2, "O número de parcelas cartão só pode ser utilizado com o Link Cartão Crédito. "},
        {"Fiado", 0, "", 0, ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ValidarControleTipoDocumento(c.tipo, c.banco, c.numero, c.parcelas), c.esperado) << c.tipo << " " << c.numero;
}

// Each test starts with the screen open and its first search finished, two bank accounts and three
// chart-of-accounts entries on the server. The helpers drive the screen through its widgets, and
// the results are read from its data set, from the recorded messages or from the server.
class TelaTipoDocumento : public BoletosTeste {
protected:
    nlohmann::json DadosConta() const override
    {
        // Number 461 is the one the card link and the QR code accept, so the account known as
        // conta is the valid choice in these tests.
        return {{"descricao", "Asaas"}, {"numero", "461"}, {"nossoNumero", 0}, {"status", "Ativo"}};
    }
    void SetUp() override
    {
        BoletosTeste::SetUp();
        // The counterpart with number 341, which the card link must refuse.
        itau = servidor->records().insert(autor, *qv::server::findTable("banco"),
                                          {{"descricao", "Itau"}, {"numero", "341"}, {"nossoNumero", 0}, {"status", "Ativo"}});
        const auto& plano = *qv::server::findTable("planocontas");
        // The three entries cover the three outcomes of the check: this one is Efetiva but of type
        // Pagar, the next is accepted for "Crédito", and the last is refused for being Nominal.
        efetivaPagar = servidor->records().insert(
            autor, plano, {{"descricao", "Fornecedores"}, {"tipo", "Pagar"}, {"tipoConta", "Efetiva"}, {"status", "Ativo"}});
        efetivaReceber = servidor->records().insert(
            autor, plano, {{"descricao", "Vendas"}, {"tipo", "Receber"}, {"tipoConta", "Efetiva"}, {"status", "Ativo"}});
        nominal = servidor->records().insert(
            autor, plano, {{"descricao", "Receitas"}, {"tipo", "Receber"}, {"tipoConta", "Nominal"}, {"status", "Ativo"}});
        tela = std::make_unique<TfrmTipoDocumento>();
        // The layout checks and the saved picture depend on this size.
        tela->resize(1280, 720);
        tela->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tela.get(), qv::teste::kLimiteEsperaMs));
        tela->btnBuscarNovoClick(nullptr);
        // The button being enabled again marks the end of the search. A fatal failure in SetUp
        // keeps the test body from running on a screen that is not ready.
        ASSERT_TRUE(QTest::qWaitFor([&] { return tela->btnBuscar->isEnabled(); }, qv::teste::kLimiteEsperaMs));
    }
    void TearDown() override
    {
        // The screen is destroyed before the hooks are put back and before the base fixture is
        // taken down, so it does not outlive what it works with.
        tela.reset();
        TfrmTipoDocumento::AbrirConfiguracao = nullptr;
        // The hooks are static and the tests set them to lambdas that capture locals by reference;
        // left in place, they would point to variables that no longer exist.
        TfrmTipoDocumento::Pesquisar = pesquisaPadrao;
        ::unsetenv("MOEDA_NOBRE_CAIXA");
        BoletosTeste::TearDown();
    }
    static void clicar(TLabelClicavel* l) { QTest::mouseClick(l, Qt::LeftButton, {}, l->rect().center()); }
    void inserir()
    {
        clicar(tela->lblbtnInserir);
        // Insertion may start after the click returns, hence the wait. A failed ASSERT here leaves
        // only this helper, not the test that called it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return tela->isEmInsersao; }, qv::teste::kLimiteEsperaMs));
    }
    static void digitar(QLineEdit* e, const QString& texto)
    {
        e->setFocus();
        e->setText(texto);
        // setText alone causes neither a focus-out event nor editingFinished. Both are raised
        // here, as when the user leaves the field with Tab, so that lookups and checks tied to
        // either one run.
        QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(e, &saida);
        emit e->editingFinished();
    }
    bool gravar()
    {
        // The answer is queued before the click because the save may ask for confirmation.
        gravador->Responder(mrSim);
        // Messages from earlier steps stay in the list, so only a growing count shows that this
        // save produced one.
        const std::size_t antes = textos().size();
        clicar(tela->lblbtnGravar);
        // Saved (the screen leaves its edit mode), or refused: the save has ended with a message.
        const auto saiu = [&] { return !tela->isEmInsersao && !tela->isEmEdicao; };
        (void)QTest::qWaitFor([&] { return saiu() || (Tag(tela->btnGravar) == 0 && textos().size() > antes); },
                              qv::teste::kLimiteEsperaMs);
        // False stands for a refusal and also for a wait that ran out, so callers look at the
        // message or the stored count as well.
        return saiu();
    }
    bool mostrou(const std::string& trecho) const
    {
        // Searches all messages recorded since the last Limpar, so a text shown by an earlier step
        // also counts.
        for (const auto& t : textos())
            if (t.find(trecho) != std::string::npos) return true;
        return false;
    }
    int formasGravadas()
    {
        // Counts what the server holds for the company, so a form that is only on the screen does
        // not count as saved.
        return static_cast<int>(servidor->records().read(demo.companyRef, *qv::server::findTable("tipodocumento"), {}).size());
    }

    std::int64_t itau = 0, efetivaPagar = 0, efetivaReceber = 0, nominal = 0;
    // Copied when the fixture is constructed, before a test can replace the hook, so TearDown can
    // restore the default.
    std::function<std::string(QWidget*, bool)> pesquisaPadrao = TfrmTipoDocumento::Pesquisar;
    std::unique_ptr<TfrmTipoDocumento> tela;
};

TEST_F(TelaTipoDocumento, NovaFormaComPadroesECartaoSeguindoOCodigoNFe)
{
    inserir();
    qv::MemTable* t = tela->DataSet();
    EXPECT_EQ(t->field("Status").asString(), "Ativo");
    EXPECT_EQ(t->field("GerarBoleto").asString(), "Não");
    EXPECT_EQ(t->field("CreditoDebito").asString(), "Todos");
    EXPECT_EQ(t->field("KeyGatewayECommerce").asString(), "Faturamento no Local");
    EXPECT_EQ(t->field("forma_Pgto_NFe").asString(), "01");
    EXPECT_FALSE(tela->gbxCartao->isEnabled());

    // The item is found by its leading code, so the test does not depend on the rest of its text;
    // only the code reaches the field.
    tela->cbxformaPgtoNFe->setCurrentIndex(tela->cbxformaPgtoNFe->findText(QStringLiteral("17"), Qt::MatchStartsWith));
    EXPECT_EQ(t->field("forma_Pgto_NFe").asString(), "17");
    EXPECT_TRUE(tela->gbxCartao->isEnabled());
    tela->cbxtipoIntegracaoCartao->setCurrentIndex(1);   // "2": not integrated, the CNPJ optional
    EXPECT_EQ(t->field("tipo_Integracao_Cartao").asString(), "2");
    EXPECT_FALSE(tela->CnpjObrigatorio());
    tela->cbxtipoIntegracaoCartao->setCurrentIndex(0);   // "1": integrated, the acquirer named
    EXPECT_TRUE(tela->CnpjObrigatorio());
    tela->cbxbandeiraOperadora->setCurrentIndex(2);
    EXPECT_EQ(t->field("bandeira_Operadora").asString(), "02");
    // Filled in so that the return to cash has a CNPJ to clear.
    tela->edtcnpj_Credenciadora->setText(QStringLiteral("11.222.333/0001-81"));

    // Back to cash: integration, brand and CNPJ cleared, nothing required.
    tela->cbxformaPgtoNFe->setCurrentIndex(0);
    EXPECT_FALSE(tela->gbxCartao->isEnabled());
    EXPECT_EQ(t->field("tipo_Integracao_Cartao").asString(), "");
    EXPECT_EQ(t->field("bandeira_Operadora").asString(), "");
    // The two lists are emptied differently: integration ends with nothing selected, while the
    // brand goes to its "Sem Bandeira Definida" item. Both fields still store an empty string.
    EXPECT_EQ(tela->cbxtipoIntegracaoCartao->currentIndex(), -1);
    EXPECT_EQ(tela->cbxbandeiraOperadora->currentText().trimmed(), QStringLiteral("Sem Bandeira Definida"));
    EXPECT_TRUE(tela->edtcnpj_Credenciadora->text().isEmpty());
    EXPECT_FALSE(tela->CnpjObrigatorio());

    // The automatic-settlement origins follow their switch.
    EXPECT_FALSE(tela->chkBaixa_PDV->isEnabled());
    tela->chkBaixa_Automatica->setChecked(true);
    EXPECT_TRUE(tela->chkBaixa_PDV->isEnabled());
    // One origin is ticked first, to show that turning the switch off also unticks it and does not
    // merely disable it.
    tela->chkBaixa_NFe->setChecked(true);
    tela->chkBaixa_Automatica->setChecked(false);
    EXPECT_FALSE(tela->chkBaixa_NFe->isChecked());
    EXPECT_FALSE(tela->chkBaixa_NFe->isEnabled());

    // Layout at 1280x720: inputs keep their minimum size and do not overlap.
    QApplication::processEvents();
    QList<QWidget*> entradas;
    // Widgets that are not visible are left out, since their geometry need not be laid out.
    for (QWidget* w : tela->findChildren<QWidget*>())
        if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w)) && w->isVisible()) entradas << w;
    // Without a minimum count, the loops below would pass on an empty list.
    ASSERT_GT(entradas.size(), 10);
    for (QWidget* w : entradas) {
        // One pixel of tolerance is allowed against the minimum size hint, in both directions.
        EXPECT_GE(w->width(), w->minimumSizeHint().width() - 1) << w->objectName().toStdString();
        EXPECT_GE(w->height(), w->minimumSizeHint().height() - 1) << w->objectName().toStdString();
    }
    // Each pair is compared once. Only widgets with the same parent are compared, because
    // geometry() is relative to the parent and rectangles from different parents share no origin.
    for (int i = 0; i < entradas.size(); ++i)
        for (int j = i + 1; j < entradas.size(); ++j)
            if (entradas[i]->parentWidget() == entradas[j]->parentWidget()) {
                EXPECT_FALSE(entradas[i]->geometry().intersects(entradas[j]->geometry()))
                    << entradas[i]->objectName().toStdString() << " x " << entradas[j]->objectName().toStdString();
            }
    // The environment variable takes precedence; without it, the path set at build time is used.
    // The directory is created first, since saving the picture would fail without it.
    const fs::path pasta = std::getenv("QUORVEL_ARTIFACTS_DIR") ? fs::path(std::getenv("QUORVEL_ARTIFACTS_DIR")) : fs::path(QUORVEL_ARTIFACTS);
    fs::create_directories(pasta);
    EXPECT_TRUE(tela->grab().save(QString::fromStdString((pasta / "tela_tipo_documento.png").string())));
}

// A payment form typed as a shop does it: the description, the NF-e means picked with the arrow
// keys, the integration likewise, and "Gravar". A static PIX carries no card data at all; a
// dynamic PIX or a card paid on a terminal of its own ("2") needs no acquirer CNPJ; an integrated
// one does, and a card needs its integration.
TEST_F(TelaTipoDocumento, PixECartaoNaoIntegradoGravamSemDadosQueANotaNaoPede)
{
    struct Caso {
        const char* codigo;
        int integracao;   // times Down is pressed in "Integração" (0: left empty)
        bool grava;
        const char* recusa;
    } casos[] = {
        {"20", 0, true, ""},
        {"17", 2, true, ""},
        {"04", 2, true, ""},
        {"17", 1, false, "CNPJ Credenciadora"},
        {"03", 0, false, "Integração Cartão"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        // Forms saved in earlier rounds stay on the server, so each round compares with its own
        // starting count.
        const int antes = formasGravadas();
        gravador->Limpar();
        inserir();
        tela->edtDescricao->setFocus();
        QTest::keyClicks(tela->edtDescricao, QStringLiteral("Forma %1").arg(QString::fromLatin1(c.codigo)));
        tela->cbxformaPgtoNFe->setFocus();
        // The limit of 20 presses ends the loop when the code is not in the list, and the ASSERT
        // below then reports it.
        for (int i = 0; i < 20 && !tela->cbxformaPgtoNFe->currentText().startsWith(QString::fromLatin1(c.codigo)); ++i)
            QTest::keyClick(tela->cbxformaPgtoNFe, Qt::Key_Down);
        ASSERT_TRUE(tela->cbxformaPgtoNFe->currentText().startsWith(QString::fromLatin1(c.codigo)));
        // Only "20" leaves the card group disabled; "17", "04" and "03" enable it.
        EXPECT_EQ(tela->gbxCartao->isEnabled(), std::string(c.codigo) != "20");
        if (c.integracao > 0) {
            tela->cbxtipoIntegracaoCartao->setFocus();
            // The list starts with nothing selected, so one press reaches "1" (integrated) and two
            // reach "2" (not integrated).
            for (int i = 0; i < c.integracao; ++i) QTest::keyClick(tela->cbxtipoIntegracaoCartao, Qt::Key_Down);
        }
        EXPECT_EQ(gravar(), c.grava) << testing::PrintToString(textos());
        if (c.grava) {
            ASSERT_EQ(formasGravadas(), antes + 1);
            const auto linhas = servidor->records().read(demo.companyRef, *qv::server::findTable("tipodocumento"), {});
            // The last record read is taken as the one just saved. A missing key reads as an empty
            // string, so a CNPJ that was left out and one stored empty both pass.
            const nlohmann::json gravada = nlohmann::json::parse(linhas.back());
            EXPECT_EQ(gravada.value("forma_Pgto_NFe", ""), c.codigo);
            EXPECT_EQ(gravada.value("cnpj_Credenciadora", ""), "");
        } else {
            EXPECT_TRUE(mostrou(std::string("Campo \"") + c.recusa + "\" é obrigatório")) << testing::PrintToString(textos());
            EXPECT_EQ(formasGravadas(), antes);
            // A refused form stays in insertion. It has to be cancelled, with the confirmation
            // answered in advance, before the next round can insert.
            gravador->Responder(mrSim);
            clicar(tela->lblbtnCancelar);
            ASSERT_FALSE(tela->isEmInsersao);
        }
    }
}

TEST_F(TelaTipoDocumento, LinkCartaoSoComAsaasLidoDaContaGravada)
{
    inserir();
    digitar(tela->edtDescricao, QStringLiteral("Link Cartão"));
    tela->cbxTipoControle->setCurrentText(QStringLiteral("Link Cartão Crédito"));
    digitar(tela->edtParcelasCartao, QStringLiteral("3"));
    // Looked up the Asaas account first, then typed the other bank: the number checked is the
    // one of the account being saved.
    digitar(tela->edtBanco_Ref, QString::number(conta));
    EXPECT_EQ(tela->edtDescricao_Banco->text(), QStringLiteral("Asaas"));
    // Writing to the data set goes around the edit's handlers: the screen still shows the name
    // Asaas while the reference is already Itau's. A check based on what was looked up before
    // would pass; reading number 341 from the referenced account refuses the save.
    tela->DataSet()->field("Banco_Ref").setAsString(std::to_string(itau));
    EXPECT_FALSE(gravar());
    EXPECT_TRUE(mostrou("Só é possível utilizar o Link Cartão Crédito com o Banco Asaas. "));
    EXPECT_EQ(formasGravadas(), 0);
    gravador->Limpar();
    // The refusal left the form in insertion with its other values, so correcting the account is
    // enough for the second save to succeed.
    digitar(tela->edtBanco_Ref, QString::number(conta));
    ASSERT_TRUE(gravar()) << testing::PrintToString(textos());
    EXPECT_EQ(formasGravadas(), 1);
    // An unknown code clears the reference and its name.
    inserir();
    digitar(tela->edtBanco_Ref, QStringLiteral("999"));
    EXPECT_TRUE(tela->edtDescricao_Banco->text().isEmpty());
    // An unknown code leaves reference 0 and does not keep the 999 that was typed.
    EXPECT_EQ(tela->DataSet()->field("Banco_Ref").asInteger(), 0);
}

TEST_F(TelaTipoDocumento, PlanoDeContasEfetivaECompativelComOTipo)
{
    inserir();
    digitar(tela->edtPlanoContas_Ref, QString::number(nominal));
    EXPECT_TRUE(mostrou("Selecione uma conta Efetiva."));
    EXPECT_EQ(tela->DataSet()->field("PlanoContas_Ref").asInteger(), 0);
    // The type rule depends on this field: with "Crédito", the Pagar entry is refused and the
    // Receber entry accepted.
    tela->DataSet()->field("CreditoDebito").setAsString("Crédito");
    digitar(tela->edtPlanoContas_Ref, QString::number(efetivaPagar));
    EXPECT_TRUE(mostrou("Tipo da conta(Pagar) não permitido para o tipo de documento(Crédito)"));
    EXPECT_TRUE(tela->edtPlanoContas_Ref->text().isEmpty());
    digitar(tela->edtPlanoContas_Ref, QString::number(efetivaReceber));
    EXPECT_EQ(tela->DataSet()->field("PlanoContas_Ref").asInteger(), efetivaReceber);
    EXPECT_EQ(tela->edtDescricao_PlanoContas->text(), QStringLiteral("Vendas"));

    // The search buttons: the picked reference goes through the same checks.
    std::vector<bool> pedidos;
    std::string escolha;
    // The flag tells which search was asked for: true for the chart of accounts, false for the
    // bank. The returned text is the picked reference, and an empty one means that nothing was
    // picked.
    TfrmTipoDocumento::Pesquisar = [&](QWidget*, bool plano) {
        pedidos.push_back(plano);
        return escolha;
    };
    escolha = std::to_string(efetivaPagar);
    // The field still holds the accepted "Vendas" entry here, so the 0 expected next shows that a
    // refused pick clears the earlier reference instead of keeping it.
    tela->SearchEditButton2->click();
    EXPECT_EQ(tela->DataSet()->field("PlanoContas_Ref").asInteger(), 0);   // "Pagar" refused for "Crédito"
    escolha = std::to_string(conta);
    tela->SearchEditButton1->click();
    EXPECT_EQ(tela->DataSet()->field("Banco_Ref").asInteger(), conta);
    EXPECT_EQ(tela->edtDescricao_Banco->text(), QStringLiteral("Asaas"));
    escolha.clear();   // nothing picked: unchanged
    tela->SearchEditButton1->click();
    EXPECT_EQ(tela->DataSet()->field("Banco_Ref").asInteger(), conta);
    // One click on the chart button and two on the bank button, in that order; the pick that
    // returned nothing was still asked for.
    EXPECT_EQ(pedidos, (std::vector<bool>{true, false, false}));
}

TEST_F(TelaTipoDocumento, ConfigurarRoravIderoExigeTipoContaECaixaValido)
{
    std::vector<std::pair<std::int32_t, std::string>> abertos;
    // Records the account and the till code instead of opening the configuration, so the test can
    // tell whether it was requested and with what.
    TfrmTipoDocumento::AbrirConfiguracao = [&](QWidget*, std::int32_t c, const std::string& caixa) {
        abertos.emplace_back(c, caixa);
        return true;
    };
    ::setenv("MOEDA_NOBRE_CAIXA", "CAIXA-7", 1);
    inserir();
    // Nothing has been chosen yet, so the click ends in the message before the till code matters.
    tela->btnConfigurarRoravIderoClick();
    EXPECT_TRUE(mostrou("Selecione Rorav Idero e informe a conta de recebimento."));
    tela->cbxTipoControle->setCurrentText(QStringLiteral("Rorav Idero"));
    digitar(tela->edtBanco_Ref, QString::number(conta));
    ::setenv("MOEDA_NOBRE_CAIXA", "CAIXA 7", 1);   // a space: nothing happens
    tela->btnConfigurarRoravIderoClick();
    EXPECT_TRUE(abertos.empty());
    ::setenv("MOEDA_NOBRE_CAIXA", "CAIXA-7", 1);
    tela->btnConfigurarRoravIderoClick();
    // Only the last of the three clicks gets through. ASSERT is used because the next line reads
    // the first element.
    ASSERT_EQ(abertos.size(), 1u);
    EXPECT_EQ(abertos[0], std::make_pair(static_cast<std::int32_t>(conta), std::string("CAIXA-7")));
    // A Rorav Idero form with card installments is refused.
    digitar(tela->edtDescricao, QStringLiteral("PIX Loja"));
    // The control type and the account are still valid from the steps above, so the two
    // installments are what the save is refused for.
    digitar(tela->edtParcelasCartao, QStringLiteral("2"));
    EXPECT_FALSE(gravar());
    EXPECT_TRUE(mostrou("Rorav Idero nao permite parcelamento cartao. ")) << testing::PrintToString(textos());
}

} // namespace
