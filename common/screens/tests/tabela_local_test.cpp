// The list/edit screen over a data module in local-table mode (rows already in the dataset),
// rights refused, and the dialog presenter of the message routine.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "atomic_file.h"
#include "paths.h"
#include "uApresentadorMensagemQt.h"
#include "uConfigG.h"
#include "uDireitosTeste.h"
#include "uFuncoesApoioSistema.h"
#include "ucmdPadrao.h"
#include "uFrmFreteTipoExemplo.h"

namespace {

class TelaLocal : public ::testing::Test {
protected:
    void SetUp() override
    {
        DefinirConfig(&config);
        dm.IsTabelaLocal = true;
        qv::MemTable* t = dm.RTabela(1, 62, true);
        if (!t->active()) t->open();
        for (int i = 1; i <= 120; ++i) {
            t->append();
            t->field("referencia").setAsInteger(i);
            t->field("descricao").setAsString(i % 3 == 0 ? "Frete ABC " + std::to_string(i) : "Outro " + std::to_string(i));
            t->field("status").setAsString(i == 6 ? " excluido " : "Ativo");
            t->post();
        }
    }
    void TearDown() override
    {
        DefinirBuscarPermissao(TodosOsDireitosTeste);   // the program's rights, as the tests' environment gave them
        DefinirConfig(nullptr);
    }

    QLineEdit* entrada() { return tela->findChild<QLineEdit*>("edtLocalizar"); }

    qv::paths::ScopedPlacesOverride lugares;
    std::shared_ptr<TApresentadorGravador> gravador = std::make_shared<TApresentadorGravador>();
    TApresentadorNoEscopo escopo{gravador};
    TConfigG config;
    TDmFreteTipo dm;
    std::unique_ptr<TfrmFreteTipo> tela;
};

TEST_F(TelaLocal, PaginasDeNoMaximo50EBuscaSemCaixa)
{
    tela = std::make_unique<TfrmFreteTipo>(&dm, 100);
    EXPECT_TRUE(tela->isPesquisa);
    EXPECT_EQ(tela->cbxCampoPesquisa->itemText(0), "Descricao");   // rows made from the dataset's fields
    tela->btnBuscarNovoClick(nullptr);
    EXPECT_EQ(tela->FPaginacaoLocalTotalRegistros, 119);   // the deleted row is not counted
    EXPECT_EQ(tela->lvwListagem->count(), 50);
    EXPECT_TRUE(tela->FPaginacaoLocalTemProxima);
    tela->imgBotaoDireitaClick();
    tela->imgBotaoDireitaClick();
    EXPECT_EQ(tela->FPaginacaoNumeroPagina, 3);
    EXPECT_EQ(tela->lvwListagem->count(), 19);
    EXPECT_FALSE(tela->FPaginacaoLocalTemProxima);
    tela->imgBotaoDireitaClick();
    EXPECT_EQ(tela->FPaginacaoNumeroPagina, 3);

    entrada()->setText("abc");
    tela->btnBuscarNovoClick(nullptr);
    EXPECT_EQ(tela->FPaginacaoLocalTotalRegistros, 39);   // multiples of 3 but the deleted 6
    EXPECT_TRUE(TListViewPadrao::ValorItem(tela->lvwListagem->item(0), "T02").startsWith("Frete ABC"));

    // an integer field: "12x" lists nothing, "12" the row whose key is 12
    int i = tela->cbxCampoPesquisa->findText("Referencia");
    ASSERT_GE(i, 0);
    tela->cbxCampoPesquisa->setCurrentIndex(i);
    tela->CriarCamposPesquisa(1);
    entrada()->setText("12x");
    tela->btnBuscarNovoClick(nullptr);
    EXPECT_EQ(tela->lvwListagem->count(), 0);
    entrada()->setText("12");
    tela->btnBuscarNovoClick(nullptr);
    ASSERT_EQ(tela->lvwListagem->count(), 1);
    EXPECT_EQ(TListViewPadrao::TagItem(tela->lvwListagem->item(0)), 12);
}

// Without the rights look-up (no main window, or after it went) nobody can say what the user may
// do: every right is refused, the screen offers no write, and the local log says why.
TEST_F(TelaLocal, SemOModuloDePermissoesNenhumDireitoEConcedido)
{
    DefinirBuscarPermissao(nullptr);
    for (TDireitoFormulario d : {TDireitoFormulario::Consultar, TDireitoFormulario::Inserir, TDireitoFormulario::Editar,
                                 TDireitoFormulario::Excluir})
        EXPECT_FALSE(PossuiDireito("FreteTipo", d)) << static_cast<int>(d);
    tela = std::make_unique<TfrmFreteTipo>(&dm, 50);
    EXPECT_FALSE(tela->Controlador()->IsIncluir);
    EXPECT_FALSE(tela->Controlador()->IsAlterar);
    EXPECT_FALSE(tela->Controlador()->IsExcluir);
    std::string log;
    for (const auto& e : std::filesystem::directory_iterator(TFuncoesApoioSistema::PastaLog()))
        if (e.path().filename().string().rfind("LogLocal_", 0) == 0) log += qv::readWholeFile(e.path());
    EXPECT_NE(log.find("Direito de FreteTipo recusado: o módulo de permissões não está instalado"), std::string::npos) << log;
    // A look-up installed again answers as it says.
    DefinirBuscarPermissao(TodosOsDireitosTeste);
    EXPECT_TRUE(PossuiDireito("FreteTipo", TDireitoFormulario::Excluir));
}

TEST_F(TelaLocal, DireitosRecusadosEVisualizacao)
{
    // insert and delete refused, edit allowed (bytes: consult, insert, edit, delete)
    DefinirBuscarPermissao([](const std::string& form, const std::string&) {
        EXPECT_EQ(form, "FreteTipo");
        return 0x00010001;
    });
    tela = std::make_unique<TfrmFreteTipo>(&dm, 50);
    EXPECT_FALSE(tela->Controlador()->IsIncluir);
    EXPECT_TRUE(tela->Controlador()->IsAlterar);
    EXPECT_FALSE(tela->Controlador()->IsExcluir);
    tela->btnBuscarNovoClick(nullptr);
    tela->btnInserirClick(tela->lblbtnInserir);
    EXPECT_FALSE(tela->isEmInsersao);
    EXPECT_EQ(gravador->Mensagens().back().Texto, "Inclusão não permitida para este usuário. Consulte o Administrador do sistema.");
    tela->btnExcluirClick(tela->lblbtnExcluir);
    EXPECT_EQ(gravador->Mensagens().back().Texto, "Exclusão não permitida para este usuário. Consulte o Administrador do sistema.");

    // view mode without a server read: the inputs are disabled and Gravar hidden
    tela->ComplementoVisualizaClick(nullptr);
    EXPECT_TRUE(tela->rtgEdicao->isVisibleTo(tela.get()));
    EXPECT_FALSE(BotaoMostrado(tela->btnGravar));
    EXPECT_TRUE(BotaoMostrado(tela->btnCancelar));
    EXPECT_FALSE(tela->edtDescricao->isEnabled());
    EXPECT_EQ(tela->edtDescricao->text().toStdString(), tela->DataSet()->field("descricao").asString());
    EXPECT_FALSE(tela->PermissaoAlterarFormulario());
    tela->btnCancelarClick(nullptr);
    EXPECT_FALSE(tela->rtgEdicao->isVisibleTo(tela.get()));
    EXPECT_TRUE(tela->PermissaoAlterarFormulario());
    // the look-up entry: "0" searches nothing and answers false
    EXPECT_FALSE(tela->CarregarGridPadrao(true, false, "Referencia", "Referencia", "0", "Frete", false, true));
}

// A list opened as a window that waits until it is closed (a picker, a settings list): work
// already waiting when it opens (a server's answer, a click on the window below) runs once the
// window is on screen and its modality holds (clicks on the other windows are then refused),
// never inside its show, before it appears.
TEST_F(TelaLocal, JanelaNaTelaEModalAntesDoTrabalhoPendente)
{
    tela = std::make_unique<TfrmFreteTipo>(&dm, 50);
    bool rodou = false, naTela = false, modal = false;
    auto trabalho = [&] {
        rodou = true;
        QWindow* janela = tela->windowHandle();
        naTela = janela && janela->isVisible();
        modal = janela && QGuiApplication::modalWindow() == janela;
    };
    struct AoMostrar : QObject {
        std::function<void()> f;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Show) f();
            return false;
        }
    } aoMostrar;
    aoMostrar.f = [&] { QMetaObject::invokeMethod(qApp, trabalho, Qt::QueuedConnection); };
    tela->installEventFilter(&aoMostrar);
    // closed as the user does once it is on screen and the waiting work ran
    QTimer fechar;
    QObject::connect(&fechar, &QTimer::timeout, [&] {
        if (rodou && tela->windowHandle() && tela->windowHandle()->isVisible()) tela->close();
    });
    fechar.start(10);
    tela->CarregarGridPadrao(false, true, "", "", "", "", false, true);
    tela->removeEventFilter(&aoMostrar);
    EXPECT_TRUE(rodou);
    EXPECT_TRUE(naTela);
    EXPECT_TRUE(modal);
}

TEST(ApresentadorQt, ConfirmacaoComNaoPorPadrao)
{
    TApresentadorMensagemQt ap;
    TMensagemPreparada m = TExibirMensagem::Preparar(nullptr, "Confirma#Deseja sair?");
    int padrao = -1;
    QTimer::singleShot(50, [&] {
        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(caixa, nullptr);
        EXPECT_EQ(caixa->text(), "Deseja sair?");
        padrao = static_cast<QAbstractButton*>(caixa->defaultButton()) == caixa->button(QMessageBox::No) ? 1 : 0;
        caixa->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(ap.Apresentar(m), mrSim);
    EXPECT_EQ(padrao, 1);
    QTimer::singleShot(50, [&] {
        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(caixa, nullptr);
        EXPECT_EQ(caixa->text(), "linha 1\nlinha 2");
        caixa->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(ap.Apresentar(TExibirMensagem::Preparar(nullptr, "Alerta#linha 1\rlinha 2")), mrOk);
}

} // namespace
