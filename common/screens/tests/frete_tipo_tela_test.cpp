// The sample list/edit screen against the stand-in server started in-process: insert, edit,
// save, cancel, delete with a lock, paging, search, advanced filter, required inputs, and a
// screenshot of the screen as a build artefact.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QAbstractItemView>
#include <QDir>
#include <QFocusEvent>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <memory>

#include "paths.h"
#include "server.h"
#include "uAmbienteQtTeste.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uExibirMensagem.h"
#include "uFrmFreteTipoExemplo.h"
#include "uLoading.h"
#include "ufrmFiltroAvancado.h"
#include "uTesteServidorLocal.h"
#include "limite_espera.h"

namespace {

// Runs the real screen, data module and server in one process. Messages and questions go to a
// recorder instead of dialogs, so a test queues the answer first, clicks, and then looks for the
// text that was shown.
class TelaFreteTipo : public ::testing::Test {
protected:
    // The order matters: the server must be running before its credentials and address are used,
    // and the session must be filled and registered before the data module is made.
    void SetUp() override
    {
        servidor = ServidorTeste(lugares.root() / "servidor");
        servidor->start();
        demo = servidor->demoCredentials();
        principal = std::make_unique<TDmPrincipal>(ConfigServidorDe(*servidor));
        PrimeiraSessao(sessao, demo);
        sessao.formaCampo = 3;
        DefinirConfig(&sessao);
        dm = std::make_unique<TDmFreteTipo>();
    }
    // Takes things down from user to used: the screen holds a plain pointer to the data module,
    // the global configuration points at a member of this fixture, and the server stays up until
    // its clients are gone.
    void TearDown() override
    {
        tela.reset();
        dm.reset();
        DefinirConfig(nullptr);
        principal.reset();
        servidor.reset();
    }

    // Seeds records through the data module (not the screen).
    int semear(const std::string& descricao, double valor)
    {
        TClassFreteTipo o;
        o.Descricao = descricao;
        o.TipoFrete = "Fixo";
        o.Status = "Ativo";
        o.ValorServico = Currency::fromDouble(valor);
        EXPECT_TRUE(dm->Incluir(o)) << descricao;
        return o.Referencia;
    }

    // pagina is the page size. The screen is built on the fixture's data module, so opening it
    // again would replace the previous one. A failed wait ends this helper only; the test body
    // still goes on.
    void abrir(int pagina = 50)
    {
        tela = std::make_unique<TfrmFreteTipo>(dm.get(), pagina);
        tela->resize(900, 600);
        tela->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tela.get(), qv::teste::kLimiteEsperaMs));
    }

    // New search from page 1, waiting for the asynchronous read.
    void buscar()
    {
        tela->btnBuscarNovoClick(nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tela->btnBuscar->isEnabled(); }, qv::teste::kLimiteEsperaMs));
    }

    // The descriptions in list order, taken from column T02, so one comparison checks content,
    // order and count together.
    QStringList itens() const
    {
        QStringList r;
        for (int i = 0; i < tela->lvwListagem->count(); ++i)
            r << TListViewPadrao::ValorItem(tela->lvwListagem->item(i), "T02");
        return r;
    }

    std::vector<std::string> textos() const
    {
        std::vector<std::string> r;
        for (const auto& m : gravador->Mensagens()) r.push_back(m.Texto);
        return r;
    }

    // Looks for a fragment in everything recorded since the last Limpar. A test that repeats a
    // question, or expects one not to appear, has to clear the recorder first.
    bool houve(const std::string& trecho) const
    {
        for (const auto& t : textos())
            if (t.find(trecho) != std::string::npos) return true;
        return false;
    }

    // Sends a real mouse click to the middle of the label, so the signal and its connected slot
    // run as they do for a user, unlike a direct call to the handler.
    void clicar(TLabelClicavel* l) { QTest::mouseClick(l, Qt::LeftButton, {}, l->rect().center()); }

    // Types key by key and then sends the focus-out event by hand, because the exit handling (the
    // money mask, for one) runs on leaving the field and no other control takes the focus here.
    void digitar(QLineEdit* e, const QString& texto)
    {
        e->setFocus();
        e->clear();
        QTest::keyClicks(e, texto);
        QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(e, &saida);
    }

    // The places override comes first, so it is in force while the other members are built and is
    // undone last, after the server that keeps its files under that root.
    qv::paths::ScopedPlacesOverride lugares;
    std::shared_ptr<TApresentadorGravador> gravador = std::make_shared<TApresentadorGravador>();
    TApresentadorNoEscopo escopo{gravador};
    std::unique_ptr<qv::server::Server> servidor;
    qv::server::Credentials demo;
    std::unique_ptr<TDmPrincipal> principal;
    TConfigG sessao;
    std::unique_ptr<TDmFreteTipo> dm;
    std::unique_ptr<TfrmFreteTipo> tela;
};

// Follows one record from the input boxes to the list and then to the server, checking at each
// stage that the value is still the same.
TEST_F(TelaFreteTipo, InsereGravaEListaComOsCamposDoDicionario)
{
    abrir();
    buscar();
    EXPECT_EQ(tela->lvwListagem->count(), 0);
    EXPECT_TRUE(tela->pnlPesquisa->isVisible());   // the server offers search fields for the table

    clicar(tela->lblbtnInserir);
    ASSERT_TRUE(tela->isEmInsersao);
    EXPECT_TRUE(tela->rtgEdicao->isVisible());
    EXPECT_TRUE(BotaoMostrado(tela->btnGravar));
    EXPECT_FALSE(BotaoMostrado(tela->btnInserir));
    digitar(tela->edtDescricao, "Entrega expressa");
    digitar(tela->edtValorServico, "12,5");
    EXPECT_EQ(tela->edtValorServico->text(), "12,50");   // the money exit mask
    tela->cbxTipoFrete->setCurrentIndex(1);
    // The answer is queued before the click because the question is asked and answered inside it.
    gravador->Responder(mrSim);
    clicar(tela->lblbtnGravar);

    EXPECT_TRUE(houve("Deseja realmente incluir um novo registro?"));
    EXPECT_FALSE(tela->isEmInsersao);
    EXPECT_FALSE(tela->rtgEdicao->isVisible());
    EXPECT_FALSE(TLoading::Mostrado());
    ASSERT_EQ(tela->lvwListagem->count(), 1);
    QListWidgetItem* it = tela->lvwListagem->item(0);
    // The item's tag carries the record's reference, used below to read this same record back.
    EXPECT_GT(TListViewPadrao::TagItem(it), 0);
    // Shown columns of table 62: Referencia, Descricao, TipoFrete, ValorServico (T01..T04).
    EXPECT_EQ(TListViewPadrao::ValorItem(it, "T02"), "Entrega expressa");
    EXPECT_EQ(TListViewPadrao::ValorItem(it, "T03"), "Por Km");
    EXPECT_EQ(TListViewPadrao::ValorItem(it, "T04"), "12,50");

    // What the server keeps: a fresh read through another module.
    TDmFreteTipo outro;
    // A second data module has none of the screen's rows in memory, so what it returns was read
    // from the server and not from what the screen still holds.
    ASSERT_TRUE(outro.Buscar01(1, 62, "FreteTipo/id=" + std::to_string(TListViewPadrao::TagItem(it)) + "&", {}, {}, true, true));
    qv::MemTable* t = outro.RTabela(1, 62, true);
    EXPECT_EQ(t->field("descricao").asString(), "Entrega expressa");
    // The typed "12,5" is compared as a currency value, not as text, so the mask's "12,50" plays
    // no part here.
    EXPECT_EQ(t->field("valorServico").asCurrency(), Currency::fromDouble(12.5));
    // The test never chooses a status, so this is the value the insert starts with.
    EXPECT_EQ(t->field("status").asString(), "Ativo");
}

TEST_F(TelaFreteTipo, ObrigatorioVazioRecusaAGravacaoComSuaMensagem)
{
    abrir();
    buscar();
    clicar(tela->lblbtnInserir);
    ASSERT_TRUE(tela->isEmInsersao);
    // Three blanks count as empty: the required check looks at the trimmed text.
    digitar(tela->edtDescricao, "   ");
    clicar(tela->lblbtnGravar);
    EXPECT_TRUE(houve("Campo \"Descrição\" é obrigatório e deve ser preenchido."));
    EXPECT_FALSE(houve("Deseja realmente incluir"));   // refused before the question
    EXPECT_TRUE(tela->isEmInsersao);                    // still inserting, nothing written
    EXPECT_EQ(tela->edtDescricao->placeholderText(), "Campo Obrigatório");
    // After a refusal the screen must be ready for another try: the save button enabled, no
    // loading panel, and the button's tag back at zero.
    EXPECT_TRUE(tela->btnGravar->isEnabled());
    EXPECT_FALSE(TLoading::Mostrado());
    EXPECT_EQ(Tag(tela->btnGravar), 0);

    // Answering no to the question keeps the inputs and the mode.
    gravador->Limpar();
    digitar(tela->edtDescricao, "Moto");
    // Without clearing the recorder just above, the check on the question could not tell this
    // attempt from the earlier one.
    gravador->Responder(mrNao);
    clicar(tela->lblbtnGravar);
    EXPECT_TRUE(houve("Deseja realmente incluir um novo registro?"));
    EXPECT_TRUE(tela->isEmInsersao);
    EXPECT_EQ(tela->edtDescricao->text(), "Moto");

    // Cancel from code asks nothing and drops the new row.
    tela->btnCancelarClick(nullptr);
    EXPECT_FALSE(tela->isEmInsersao);
    EXPECT_FALSE(tela->rtgEdicao->isVisible());
    // The list started empty, so a count of zero shows that the row added for the insert was
    // removed and not just hidden.
    EXPECT_EQ(tela->DataSet()->recordCount(), 0);
}

// The lock is looked at on the server itself, not through the screen, so the test sees what
// another user would meet while the record is being edited and after the edit is dropped.
TEST_F(TelaFreteTipo, EditaComBloqueioGravaECancelaLiberando)
{
    int ref = semear("Retirada", 0);
    abrir();
    buscar();
    ASSERT_EQ(tela->lvwListagem->count(), 1);

    clicar(tela->lblbtnAlterar);
    // Opening for edit waits on the server for the lock, so the mode is polled for instead of
    // checked right after the click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela->isEmEdicao; }, qv::teste::kLimiteEsperaMs));
    EXPECT_EQ(tela->edtDescricao->text(), "Retirada");
    // The user number asked about differs from the session's, so the answer is the one another
    // user would get: the record is taken while it is being edited.
    EXPECT_FALSE(servidor->locks().isFree(demo.companyRef, "FreteTipo", ref, demo.userRef + 1000));

    digitar(tela->edtDescricao, "Retirada na loja");
    gravador->Responder(mrSim);
    clicar(tela->lblbtnGravar);
    EXPECT_TRUE(houve("Deseja realmente gravar este registro?"));
    EXPECT_FALSE(tela->isEmEdicao);
    EXPECT_EQ(TListViewPadrao::ValorItem(tela->lvwListagem->item(0), "T02"), "Retirada na loja");

    // Edit again and cancel: the answer yes releases the lock; the text stays as saved.
    clicar(tela->lblbtnAlterar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela->isEmEdicao; }, qv::teste::kLimiteEsperaMs));
    digitar(tela->edtDescricao, "Descartado");
    gravador->Responder(mrSim);
    clicar(tela->lblbtnCancelar);
    EXPECT_TRUE(houve("Deseja realmente Cancelar a alteração/inclusão deste registro?"));
    EXPECT_FALSE(tela->isEmEdicao);
    EXPECT_TRUE(servidor->locks().isFree(demo.companyRef, "FreteTipo", ref, demo.userRef + 1000));
    // The discarded text must be gone from the data set too, not only from the input, or a later
    // save could carry it along.
    EXPECT_EQ(tela->DataSet()->field("descricao").asString(), "Retirada na loja");

    // Opened to view only: "Cancelar" leaves it asking nothing (there is no edit to lose).
    clicar(tela->lblbtnVisualizar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela->lblbtnCancelar->isVisible(); }, qv::teste::kLimiteEsperaMs));
    // The same question was recorded by the cancel above, so the recorder is emptied before
    // checking that it is not asked now.
    gravador->Limpar();
    clicar(tela->lblbtnCancelar);
    EXPECT_FALSE(houve("Deseja realmente Cancelar a alteração/inclusão deste registro?"));
    EXPECT_FALSE(tela->lblbtnCancelar->isVisible());
}

// Esc in an open drop-down list only closes the list (one with a blank item only too); the next Esc, with no
// list open, is "Cancelar" with its question.
TEST_F(TelaFreteTipo, EscNaListaAbertaSoFechaAListaEOSeguinteCancela)
{
    abrir();
    buscar();
    for (bool vazia : {false, true}) {
        // Names the case in each failure message, since both passes run the same checks.
        SCOPED_TRACE(vazia ? "lista vazia" : "lista com itens");
        clicar(tela->lblbtnInserir);
        ASSERT_TRUE(tela->isEmInsersao);
        QComboBox* lista = tela->cbxTipoFrete;
        // A single blank item leaves a list that opens but offers nothing to choose, which must
        // take the Esc just as a full one does.
        if (vazia) {   // nothing to choose but the blank item
            lista->clear();
            lista->addItem(QString());
        }
        lista->setFocus();
        lista->showPopup();
        // Qt shows the drop-down in a window of its own; the view's top-level window is the one
        // that tells whether the list is open, since the combo box itself stays visible.
        QWidget* aberta = lista->view()->window();
        ASSERT_TRUE(QTest::qWaitFor([&] { return aberta->isVisible(); }, qv::teste::kLimiteEsperaMs));
        gravador->Limpar();
        // typed where the open list has the keyboard
        QTest::keyClick(lista->view(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !aberta->isVisible(); }, qv::teste::kLimiteEsperaMs));
        // An empty recorder proves more than the missing cancel question: the first Esc brought up
        // no message of any kind.
        EXPECT_TRUE(gravador->Mensagens().empty()) << (textos().empty() ? "" : textos().front());
        EXPECT_TRUE(tela->isEmInsersao);

        // the list is closed: Esc asks to cancel, "Não" keeps the record, "Sim" leaves it (the
        // keyboard back on the list box, as a closing list leaves it)
        tela->activateWindow();
        lista->setFocus();
        // Focus moves asynchronously once the window is activated, so the key is sent only when
        // the combo box really holds it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == lista; }, qv::teste::kLimiteEsperaMs));
        gravador->Responder(mrNao);
        QTest::keyClick(lista, Qt::Key_Escape);
        EXPECT_TRUE(houve("Deseja realmente Cancelar a alteração/inclusão deste registro?"));
        EXPECT_TRUE(tela->isEmInsersao);
        gravador->Responder(mrSim);
        // The second Esc goes to another input, so cancelling is shown not to depend on the focus
        // being on the list box.
        QTest::keyClick(tela->edtDescricao, Qt::Key_Escape);
        EXPECT_FALSE(tela->isEmInsersao);
        if (vazia) lista->addItems({"Fixo", "Por Km"});
    }
}

// The lock is placed straight on the server for a second user of the same company. Both editing
// and deleting must then be refused with the same message, and the screen must be usable
// afterwards.
TEST_F(TelaFreteTipo, RegistroBloqueadoPorOutroUsuarioRecusaAlteracaoEExclusao)
{
    int ref = semear("Transportadora", 30);
    auto colega = servidor->addUser(demo.companyRef, "colega@demo.local");
    // The lock uses the colleague's number and the seeded reference; with the session's own user
    // it would not stand in the way.
    ASSERT_TRUE(servidor->locks().lock(demo.companyRef, "FreteTipo", ref, colega.userRef, 0));
    abrir();
    buscar();
    ASSERT_EQ(tela->lvwListagem->count(), 1);

    clicar(tela->lblbtnAlterar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela->lvwListagem->isEnabled(); }, qv::teste::kLimiteEsperaMs));
    // The wait above is for the list, because in a refused edit the edit mode is not expected to
    // come on.
    EXPECT_FALSE(tela->isEmEdicao);
    EXPECT_FALSE(tela->rtgEdicao->isVisible());
    EXPECT_TRUE(houve("sendo alterado por outro usuário"));   // the data module's refusal

    gravador->Limpar();
    gravador->Responder(mrSim);
    clicar(tela->lblbtnExcluir);
    // The question still comes first for a locked record; the refusal follows the answer yes, when
    // the delete reaches the server.
    EXPECT_TRUE(houve("Deseja realmente excluir este registro?"));
    EXPECT_TRUE(tela->lvwListagem->isEnabled());   // panels back after the refusal
    EXPECT_TRUE(houve("sendo alterado por outro usuário"));
    EXPECT_EQ(tela->lvwListagem->count(), 1);   // still listed: the server refused

    // Once the colleague lets go, the delete goes through.
    servidor->locks().releaseAll(demo.companyRef, colega.userRef, 0);
    gravador->Limpar();
    gravador->Responder(mrSim);
    clicar(tela->lblbtnExcluir);
    EXPECT_EQ(tela->lvwListagem->count(), 0);
    // The first zero only shows that the screen dropped the item. A new search reads the server
    // again, so a record that was merely hidden would come back.
    buscar();
    EXPECT_EQ(tela->lvwListagem->count(), 0);   // gone on the server too
}

TEST_F(TelaFreteTipo, ListaVaziaRecusaAcoesSobreRegistro)
{
    abrir();
    buscar();
    for (TLabelClicavel* l : {tela->lblbtnAlterar, tela->lblbtnVisualizar, tela->lblbtnExcluir}) {
        // The three commands give the same message, so the recorder is cleared on each pass;
        // otherwise the first one's message would satisfy the checks for the others.
        gravador->Limpar();
        clicar(l);
        EXPECT_TRUE(houve("Selecione um registro válido para acessar esta função. Entrada Abortada.")) << l->objectName().toStdString();
    }
    EXPECT_FALSE(tela->rtgEdicao->isVisible());
}

TEST_F(TelaFreteTipo, PaginaParaFrenteEParaTras)
{
    // Five records at two a page give pages of 2, 2 and 1, so the last page is short and the
    // attempt to go past it can be checked.
    for (int i = 1; i <= 5; ++i) semear("Frete " + std::to_string(i), i);
    abrir(2);
    EXPECT_EQ(tela->FPaginacaoNumeroRegistros, 2);
    buscar();
    EXPECT_EQ(itens(), (QStringList{"Frete 1", "Frete 2"}));
    clicar(tela->imgBotaoDireita);
    // Both conditions are needed: the page number shows that the move took place, and the enabled
    // button that its read has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela->btnBuscar->isEnabled() && tela->FPaginacaoNumeroPagina == 2; }, qv::teste::kLimiteEsperaMs));
    EXPECT_EQ(itens(), (QStringList{"Frete 3", "Frete 4"}));
    EXPECT_EQ(tela->lblPaginaNumero->text(), "2");
    clicar(tela->imgBotaoDireita);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela->btnBuscar->isEnabled() && tela->FPaginacaoNumeroPagina == 3; }, qv::teste::kLimiteEsperaMs));
    EXPECT_EQ(itens(), (QStringList{"Frete 5"}));
    clicar(tela->imgBotaoDireita);   // a short page: no next page
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela->btnBuscar->isEnabled(); }, qv::teste::kLimiteEsperaMs));
    // Page 3 holds one record where two would fit, which marks it as the last, so the click leaves
    // the number at 3.
    EXPECT_EQ(tela->FPaginacaoNumeroPagina, 3);
    clicar(tela->imgBotaoEsquerda);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela->btnBuscar->isEnabled() && tela->FPaginacaoNumeroPagina == 2; }, qv::teste::kLimiteEsperaMs));
    (void)QTest::qWaitFor([&] { return itens() == QStringList{"Frete 3", "Frete 4"}; }, qv::teste::kLimiteEsperaMs);
    // The wait above ignores its own result on purpose: if the items do not arrive in time, this
    // comparison fails and prints both lists.
    EXPECT_EQ(itens(), (QStringList{"Frete 3", "Frete 4"}));
}

TEST_F(TelaFreteTipo, PesquisaPeloCampoEscolhido)
{
    semear("Moto rapida", 10);
    semear("Caminhao", 50);
    semear("Moto comum", 8);
    abrir();
    ASSERT_GT(tela->cbxCampoPesquisa->count(), 0);
    // MatchFixedString ignores case, so the field is found however the server capitalises its
    // description.
    int i = tela->cbxCampoPesquisa->findText("Descricao", Qt::MatchFixedString);
    ASSERT_GE(i, 0);
    tela->cbxCampoPesquisa->setCurrentIndex(i);
    tela->CriarCamposPesquisa(1);
    auto* edt = tela->findChild<QLineEdit*>("edtLocalizar");
    ASSERT_NE(edt, nullptr);
    edt->setText("moto");
    // With only input 1 filled, the order is its own field alone, with no second field before it.
    EXPECT_EQ(tela->MontarFiltroPesquisa(), "descricao=moto&order=descricao");
    EXPECT_TRUE(tela->PesquisaPendente);
    QTest::keyClick(edt, Qt::Key_Return);   // Enter searches from page 1
    // The pending mark is set when the filter text is built and cleared once the search is made,
    // so it is the sign to wait for here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tela->PesquisaPendente; }, qv::teste::kLimiteEsperaMs));
    // "moto" finds "Moto", so the search ignores case; the records were seeded the other way
    // round, so this order comes from the order term and not from insertion.
    EXPECT_EQ(itens(), (QStringList{"Moto comum", "Moto rapida"}));
    EXPECT_TRUE(tela->lblPesquisa->text().isEmpty());
}

TEST_F(TelaFreteTipo, FiltroAvancadoAceitoPeloServidor)
{
    semear("O'Neil frete", 10);
    semear("Caminhao", 50);
    semear("Van", 25);
    abrir();
    EXPECT_FALSE(tela->rtgFiltroAvancado->isHidden());   // the server's FILTROAVANCADO row

    // Drive the modal dialog: tick Descricao and ValorServico, fill them, run the filter.
    AoAbrirModal<TfrmFiltroAvancado> filtro1([&](TfrmFiltroAvancado* dlg) {
        for (int i = 0; i < dlg->lbCampos->count(); ++i) {
            auto* f = dlg->FrameCampo(i);
            // Only ValorServico is ticked, so the page of values has a single frame.
            if (f->FDC->NomeCampo == "ValorServico") f->imgCheckClick();
        }
        dlg->lblValoresClick();
        ASSERT_EQ(dlg->lbValores->count(), 1);
        auto* v = dlg->FrameValor(0);
        // A money field offers two inputs, the lower and the upper end of the range.
        qobject_cast<QLineEdit*>(v->edt1)->setText("20");
        qobject_cast<QLineEdit*>(v->edt2)->setText("60");
        dlg->lblFiltrarClick();
    });
    // The dialog is modal and runs inside this click, so the handler that drives it had to be set
    // up beforehand.
    clicar(tela->lblFiltroAvancado);
    // The typed 20 and 60 come out with two decimals and a point, whatever the comma used on
    // screen. Of the seeded values, 25 and 50 fall inside the range and 10 does not.
    EXPECT_EQ(tela->FFiltroAvancado, "1=1 and ValorServico Between 20.00 AND 60.00");
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela->btnBuscar->isEnabled(); }, qv::teste::kLimiteEsperaMs));
    (void)QTest::qWaitFor([&] { return tela->lvwListagem->count() == 2; }, qv::teste::kLimiteEsperaMs);
    EXPECT_EQ(itens(), (QStringList{"Caminhao", "Van"}));

    // A text with a quote is a literal the server's grammar accepts.
    AoAbrirModal<TfrmFiltroAvancado> filtro2([&](TfrmFiltroAvancado* dlg) {
        for (int i = 0; i < dlg->lbCampos->count(); ++i)
            if (dlg->FrameCampo(i)->FDC->NomeCampo == "Descricao") dlg->FrameCampo(i)->imgCheckClick();
        dlg->lblValoresClick();
        qobject_cast<QLineEdit*>(dlg->FrameValor(0)->edt1)->setText("O'Neil");
        dlg->lblFiltrarClick();
    });
    clicar(tela->lblFiltroAvancado);
    // The quote inside the text is doubled so it does not end the literal, and the percent signs
    // make it match anywhere. The earlier ValorServico condition is absent: each run of the dialog
    // builds the filter anew.
    EXPECT_EQ(tela->FFiltroAvancado, "1=1 and Descricao like '%O''Neil%'");
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela->btnBuscar->isEnabled(); }, qv::teste::kLimiteEsperaMs));
    (void)QTest::qWaitFor([&] { return tela->lvwListagem->count() == 1; }, qv::teste::kLimiteEsperaMs);
    EXPECT_EQ(itens(), (QStringList{"O'Neil frete"}));
    EXPECT_FALSE(houve("Erro"));

    // The Buscar label drops the advanced filter.
    clicar(tela->lblBtnBuscar);
    EXPECT_TRUE(tela->FFiltroAvancado.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela->btnBuscar->isEnabled(); }, qv::teste::kLimiteEsperaMs));
    (void)QTest::qWaitFor([&] { return tela->lvwListagem->count() == 3; }, qv::teste::kLimiteEsperaMs);
    // All three seeded records are back, so the new search was made without the condition just
    // dropped.
    EXPECT_EQ(tela->lvwListagem->count(), 3);
}

TEST_F(TelaFreteTipo, CapturaDeTelaComoArtefato)
{
    semear("Entrega expressa", 12.5);
    semear("Retirada", 0);
    abrir();
    buscar();
    ASSERT_EQ(tela->lvwListagem->count(), 2);
    // The environment variable wins over the folder fixed at build time, so a build can collect
    // the image elsewhere without compiling again.
    std::filesystem::path pasta = std::getenv("QUORVEL_ARTIFACTS_DIR")
                                      ? std::filesystem::path(std::getenv("QUORVEL_ARTIFACTS_DIR"))
                                      : std::filesystem::path(QUORVEL_ARTIFACTS);
    std::filesystem::create_directories(pasta);
    // grab() renders the widget itself, so windows lying over it on the desktop do not get into
    // the picture.
    QPixmap img = tela->grab();
    auto arquivo = pasta / "tela_frete_tipo.png";
    ASSERT_TRUE(img.save(QString::fromStdString(arquivo.string())));
    // The size only shows that an image of some substance was written; what it looks like is left
    // to whoever opens the file.
    EXPECT_GT(std::filesystem::file_size(arquivo), 1000u);
}

} // namespace
