// From the program's start: the demo administrator logs in, opens "Registros" from the menu and
// saves a receivable through the real tabs; the list shows it with the customer's name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPropertyAnimation>
#include <QTest>

#include <cstdlib>
#include <filesystem>

#include "charges_routes.h"
#include "commerce_routes.h"
#include "finance_routes.h"
#include "product_routes.h"
#include "uComponentes.h"
#include "uFrmEmpresa.h"
#include "uFrmRegistroComplemento.h"
#include "uFrmRegistroCompleto.h"
#include "uFrmRegistroParcela.h"
#include "uJanelaTeste.h"
#include "limite_espera.h"

namespace {

// Adds nothing to its base; the name only groups the test.
class RegistroMenu : public JanelaTeste {};

} // namespace

TEST_F(RegistroMenu, AReceivableFromTheMenuToTheList)
{
    // The base's server gets the routes of the four areas before the program starts, since the
    // screens send their requests to it.
    qv::server::registerCommerceRoutes(*servidor);
    qv::server::registerChargesRoutes(*servidor);
    qv::server::registerFinanceRoutes(*servidor);
    qv::server::registerProductRoutes(*servidor);
    // The rows are stored under the demo company and user, the same ones that log in below.
    qv::server::Author a;
    a.company = demo.companyRef;
    a.user = demo.userRef;
    const auto cliente = servidor->records().insert(a, *qv::server::findTable("empresa"),
                                                    {{"razaoSocial", "Padaria Central"}, {"status", "Ativo"}});
    // A receivable lies on the credit side, so it needs an active form of that side to be paid
    // with.
    servidor->records().insert(a, *qv::server::findTable("TipoDocumento"),
                               {{"descricao", "Dinheiro"}, {"creditoDebito", "Crédito"}, {"status", "Ativo"}});
    // The screens are registered before the login, so they are known by the time the menu is used.
    RegistrarTelasRegistros();
    iniciarAteLogin();
    entrarComoDemo();
    ASSERT_TRUE(frmPrincipal->Botao(QStringLiteral("btnMenuRegistros"))->isEnabled());
    frmPrincipal->ClicarMenu(QStringLiteral("btnMenuRegistros"));
    // The cast gives null if the menu opened another screen or none, and the ASSERT then stops the
    // test before the pointer is used.
    auto* tela = qobject_cast<TfrmRegistroCompleto*>(frmPrincipal->TelaAtiva());
    ASSERT_NE(tela, nullptr) << mensagens();
    auto clicar = [&](const std::function<void()>& corpo) { ExecutarHandler(tela, nullptr, corpo); };

    // A fixed size makes the positions measured below comparable from one run to the next.
    frmPrincipal->showNormal();
    frmPrincipal->resize(1280, 720);
    QApplication::processEvents();
    clicar([&] { tela->btnInserirRegistroClick(); });
    ASSERT_TRUE(tela->isEmInsersao) << mensagens();
    EXPECT_TRUE(tela->rtgMenuNovoRegistro->isVisible());
    // The kinds, once risen, stand inside the screen's area at 1280x720: none over the window's
    // header (the company and user) or past the window, none over another.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Positions taken while an entry is still moving would say nothing about where it ends, so
        // the wait lasts until no animation of the screen is running.
        for (auto* a : tela->findChildren<QPropertyAnimation*>())
            if (a->state() != QAbstractAnimation::Stopped) return false;
        return true;
    }, qv::teste::kLimiteEsperaMs));
    // The area and the entries have different parents, so both are mapped to the window's
    // coordinates before they are compared.
    const QRect area(frmPrincipal->lytPrincipal->mapTo(frmPrincipal, QPoint(0, 0)), frmPrincipal->lytPrincipal->size());
    std::vector<QRect> vistas;
    for (QFrame* f : tela->EntradasMenu) {
        if (!f->isVisible()) continue;
        const QRect r(f->mapTo(frmPrincipal, QPoint(0, 0)), f->size());
        EXPECT_GE(r.top(), area.top()) << f->objectName().toStdString();
        EXPECT_TRUE(frmPrincipal->rect().contains(r)) << f->objectName().toStdString();
        // Each entry is compared with the visible ones before it, which covers every pair once.
        for (const QRect& outra : vistas) EXPECT_FALSE(outra.intersects(r)) << f->objectName().toStdString();
        vistas.push_back(r);
    }
    // Without this count the loop above would also pass with no entry visible at all.
    EXPECT_GE(vistas.size(), 9u);
    clicar([&] { tela->NovoRegistro("Receber"); });
    EXPECT_FALSE(tela->rtgMenuNovoRegistro->isVisible());
    EXPECT_EQ(tela->lblFrmPadraoTitulo2->text().toStdString(), "- Conta a Receber");
    // The customer is chosen as a user would: search, fill the list, select the first row, then
    // move the table to it. The search by id leaves a single candidate.
    tela->fEmpresa->DmEmpresa->Buscar("id=" + std::to_string(cliente));
    tela->fEmpresa->PreencherListView(tela->fEmpresa->lvwListagem, tela->fEmpresa->bdsPadrao);
    tela->fEmpresa->lvwListagem->Selecionar(tela->fEmpresa->lvwListagem->item(0));
    tela->fEmpresa->PosicionaTabelaPrincipal();
    clicar([&] { tela->lblLateralAvancarClick(); });
    EXPECT_EQ(tela->tbcDados->currentWidget(), tela->tabComplemento);
    tela->fRegistroComplemento->SetDescricao("Aluguel de março");
    tela->fRegistroComplemento->SetValor(Currency(1200));
    tela->CalculoValorTotal(false, true, true);
    // The shown total carries the thousands point and decimal comma, so 1200 reads "1.200,00".
    EXPECT_EQ(tela->lblTotal->text().toStdString(), "1.200,00");
    frmPrincipal->resize(1280, 720);
    QTest::qWait(20);
    // A directory from the environment wins over the one fixed at build time.
    const std::filesystem::path pasta = std::getenv("QUORVEL_ARTIFACTS_DIR") ? std::getenv("QUORVEL_ARTIFACTS_DIR") : QUORVEL_ARTIFACTS;
    std::filesystem::create_directories(pasta);
    EXPECT_TRUE(frmPrincipal->grab().save(QString::fromStdString((pasta / "tela_registro_menu.png").string())));
    // Queued before the click, which asks its question while it is being handled.
    gravador->Responder(mrSim);
    clicar([&] { tela->btnGravarRegistroClick(); });
    ASSERT_FALSE(tela->isEmInsersao) << mensagens();

    // Emptied first, so that a count above zero can only come from the search started next.
    tela->lvwListagem->clear();
    tela->btnBuscarClick(nullptr);
    // The search runs after the click has returned; it is over when the button is enabled again
    // and rows are there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela->btnBuscar->isEnabled() && tela->lvwListagem->count() > 0; },
                                qv::teste::kLimiteEsperaMs))
        << mensagens();
    // The list is read by field name, so the name behind the customer column is asked of the
    // screen first.
    const QString razao = QString::fromStdString(tela->RetornarCampoGrid("Empresa_Razao", "lvwListagem"));
    EXPECT_EQ(TListViewPadrao::ValorItem(tela->lvwListagem->item(0), razao), QStringLiteral("Padaria Central"));
}
