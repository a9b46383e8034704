// The record screen opened from the menu against the stand-in, with the settlement and record
// commands registered as at program start; rows are stored straight into the stand-in.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "charges_routes.h"
#include "commerce_routes.h"
#include "datetime.h"
#include "finance_routes.h"
#include "product_routes.h"
#include "uComandosLiquidacao.h"
#include "uComponentes.h"
#include "uFrmRegistroCompleto.h"
#include "uJanelaTeste.h"
#include "limite_espera.h"

// Every visible input under `raiz` keeps its minimum size and overlaps no sibling input; the
// picture of `janela` goes to build/artifacts/<figura>.png.
inline void ConferirEncaixe(QWidget* raiz, QWidget* janela, const char* figura)
{
    std::vector<QWidget*> entradas;
    // The search goes through every level below `raiz`. isVisibleTo asks whether a widget would
    // show if `raiz` were shown, so `raiz` itself need not be on screen.
    for (QWidget* w : raiz->findChildren<QWidget*>())
        // (the date and combo boxes' own inner editors, named "qt_...", are theirs to size)
        if (w->isVisibleTo(raiz) && !w->objectName().startsWith(QStringLiteral("qt_")) && (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QDateEdit*>(w)))
            entradas.push_back(w);
    // With no inputs found, the loops below would pass without having checked anything.
    EXPECT_FALSE(entradas.empty()) << figura;
    // These are EXPECT checks, so a bad fit does not end the function and the picture is still
    // saved for a look at the layout.
    for (QWidget* w : entradas) {
        EXPECT_GE(w->width(), w->minimumSizeHint().width()) << figura << " " << w->objectName().toStdString();
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << figura << " " << w->objectName().toStdString();
        for (QWidget* o : entradas) {
            // geometry() is relative to the parent, so only rectangles under the same parent can
            // be compared. Inputs that merely touch pass: one at x 0 with width 10 covers pixels 0
            // to 9 and does not intersect its neighbour at x 10. An overlapping pair is reported
            // twice, once from each side.
            if (o == w || o->parentWidget() != w->parentWidget()) continue;
            EXPECT_FALSE(w->geometry().intersects(o->geometry()))
                << figura << " " << w->objectName().toStdString() << " x " << o->objectName().toStdString();
        }
    }
    // The environment variable, when set, wins over the folder compiled in.
    const std::filesystem::path pasta =
        std::getenv("QUORVEL_ARTIFACTS_DIR") ? std::getenv("QUORVEL_ARTIFACTS_DIR") : QUORVEL_ARTIFACTS;
    std::filesystem::create_directories(pasta);
    EXPECT_TRUE(janela->grab().save(QString::fromStdString((pasta / (std::string(figura) + ".png")).string())));
}

class TelaComandosRegistro : public JanelaTeste {
protected:
    void SetUp() override
    {
        // The base goes first: `servidor` and `demo`, used from here on, come from it.
        JanelaTeste::SetUp();
        qv::server::registerCommerceRoutes(*servidor);
        qv::server::registerChargesRoutes(*servidor);
        qv::server::registerFinanceRoutes(*servidor);
        qv::server::registerProductRoutes(*servidor);
        // Rows are written under the same company that linha() and livre() read with.
        autor.company = demo.companyRef;
        autor.user = demo.userRef;
        cliente = inserir("empresa", {{"razaoSocial", "Padaria Central"}, {"status", "Ativo"}});
        inserir("TipoDocumento", {{"descricao", "Dinheiro"}, {"creditoDebito", "Crédito"}, {"status", "Ativo"}});
        RegistrarTelasRegistros();
    }
    void TearDown() override
    {
        // The commands are registered through a free function, not held by the fixture, so each
        // name is given an empty command here to keep one test's commands from reaching the next.
        for (const char* b : {"btnExecutarPgto", "btnFechamentoConta", "btnEmitirNotaFiscal", "btnGerarBoleto",
                              "btnRemessaRetornoBoletos", "btnDuplicarRegistro", "btnDataEntrega", "btnImprimirEtiqueta",
                              "btnExecutarDesmembramento", "btnExecutarReceita", "btnImportarRegistrosClinica", "btnEntregaItens", "btnEmissaoMultiplaNF"})
            RegistrarComandoRegistro(b, {});
        // The installed object sits in a static that lasts as long as the process; nullptr puts
        // the default back.
        DefinirItensOrdemEntrega(nullptr);
        JanelaTeste::TearDown();
    }

    // Returns the new row's key. `tabela` must be a name findTable knows, as its result is
    // dereferenced directly.
    std::int64_t inserir(const char* tabela, const nlohmann::json& r)
    {
        return servidor->records().insert(autor, *qv::server::findTable(tabela), r);
    }
    // An open sale installment of its own record (`extra` members replace the defaults).
    std::int32_t parcela(double valor, double frete = 0, std::int64_t empresa = 0, nlohmann::json extra = nlohmann::json::object())
    {
        // valor 100 with frete 10 gives valorTotal 110, and empresa 0 means `cliente`. The total
        // is worked out before `extra` is merged, so an `extra` with valor 80 still leaves
        // valorTotal at 110 unless it replaces that too.
        nlohmann::json r{{"tipoRegistro", "C"},
                                                      {"modeloRegistro", "IT"},
                                                      {"numeroParcela", 1},
                                                      {"empresa_Ref", empresa ? empresa : cliente},
                                                      {"valor", valor},
                                                      {"valorTotal", valor + frete},
                                                      {"frete", frete},
                                                      {"executado", "Não"},
                                                      {"movimentaFinanceiro", "Sim"},
                                                      {"descricao", "Venda"},
                                                      {"status", "Ativo"},
                                                      {"vencimento", "2026-01-10T00:00:00.000"},
                                                      {"dataCadastro", "2020-01-02T00:00:00.000"}};
        r.update(extra);
        const std::int64_t ref = inserir("registro", r);
        // The key exists only after the insert, so pointing the row at itself as its own record
        // takes a second write. This also overrides any parcela_Ref given in `extra`.
        servidor->records().update(autor, *qv::server::findTable("registro"), ref, {{"parcela_Ref", ref}});
        return static_cast<std::int32_t>(ref);
    }
    nlohmann::json linha(std::int64_t ref) { return *servidor->records().get(demo.companyRef, *qv::server::findTable("registro"), ref); }

    // Logs in and opens "Registros" from the menu with `n` rows listed.
    void abrir(int n)
    {
        iniciarAteLogin();
        entrarComoDemo();
        frmPrincipal->ClicarMenu(QStringLiteral("btnMenuRegistros"));
        tela = qobject_cast<TfrmRegistroCompleto*>(frmPrincipal->TelaAtiva());
        // A failed ASSERT leaves only this helper, not the test that called it; `tela` is then
        // null and the other helpers cannot be used.
        ASSERT_NE(tela, nullptr) << mensagens();
        // The rows may arrive after the screen opens, hence the wait. It ends at `n` or more rows,
        // so 0 does not wait for the listing at all.
        ASSERT_TRUE(EsperarAte([&] { return tela->lvwListagem->count() >= n; }, qv::teste::kLimiteEsperaMs)) << mensagens();
    }
    void recarregar()
    {
        // Without the clear, the old rows would satisfy the wait below at once. Since that wait
        // needs at least one row, a search that finds nothing fails here.
        tela->lvwListagem->clear();
        tela->btnBuscarClick(nullptr);
        ASSERT_TRUE(EsperarAte([&] { return tela->lvwListagem->count() > 0; }, qv::teste::kLimiteEsperaMs));
    }
    // Finds a row by the key in its tag; nullptr when it is not listed. Clearing the list deletes
    // its items, so a pointer must not be kept across recarregar().
    QListWidgetItem* item(std::int32_t ref)
    {
        for (int i = 0; i < tela->lvwListagem->count(); ++i)
            if (TListViewPadrao::TagItem(tela->lvwListagem->item(i)) == ref) return tela->lvwListagem->item(i);
        return nullptr;
    }
    void selecionar(std::int32_t ref)
    {
        QListWidgetItem* it = item(ref);
        ASSERT_NE(it, nullptr) << ref;
        tela->lvwListagem->Selecionar(it);
        tela->PosicionaTabelaPrincipal();
    }
    void marcar(std::int32_t ref)
    {
        // The check mark's place is taken from the list's own appearance, so the test follows a
        // layout change. An entry at X 8 gives x 10, two pixels inside its left edge; -1 remains
        // when there is no such entry and fails the assertion.
        int x = -1;
        for (const TObjetoItem& o : tela->lvwListagem->Aparencia())
            if (o.Nome.toUpper() == QStringLiteral("CHECKITEM")) x = o.X + 2;
        ASSERT_GE(x, 0);
        selecionar(ref);
        // Calls the controller's click handler directly with the row and the point, without a
        // mouse event.
        tela->Controlador()->lvwItemClickEx(tela->lvwListagem, tela->lvwListagem->row(item(ref)), QPoint(x, 5));
    }
    // The first component with the name ends the search: nullptr means either no such name or a
    // component that is not a TLabelClicavel.
    TLabelClicavel* rotulo(const char* nome)
    {
        for (QObject* o : tela->Componentes())
            if (o->objectName() == QString::fromLatin1(nome)) return qobject_cast<TLabelClicavel*>(o);
        return nullptr;
    }
    void clicar(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    // Needs `tela`, so abrir() must have run.
    TLiquidacaoRegistro& liq() { return TLiquidacaoRegistro::De(*tela); }
    std::string ultima() const
    {
        // back() on an empty list is undefined, so no message yet gives an empty text.
        const auto m = gravador->Mensagens();
        return m.empty() ? std::string() : m.back().Texto;
    }
    bool livre(std::int32_t ref) const { return servidor->locks().isFree(demo.companyRef, "registro", ref, -1); }

    qv::server::Author autor;
    std::int64_t cliente = 0;
    // Null until abrir() sets it.
    TfrmRegistroCompleto* tela = nullptr;
};

