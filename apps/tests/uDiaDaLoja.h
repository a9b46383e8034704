#pragma once
// The shop's day's fixture. A new shop's day, done as its user does it: the program's own start, its menu and screens at
// 1280x720, keys typed into the inputs in the order a user types them (Tab between them) and
// clicks on the commands, against a fresh stand-in; each step's outcome is read on the server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "limite_espera.h"
#include "uFrmCfop.h"
#include "uFrmCfop_SerieModelo.h"
#include "uFrmConfiguracao.h"
#include "uFrmEmpresa.h"
#include "uFrmGridPadrao.h"
#include "uFrmMinhaEmpresa.h"
#include "uFrmProduto.h"
#include "uAbaNotaFiscalRegistro.h"
#include "uFrmRegistroCompleto.h"
#include "uFrmRegistroNotaFiscal.h"
#include "uFrmRegistroParcela.h"
#include "uFrmTipoDocumento.h"
#include "uFrmRegistroProduto.h"
#include "uFrmRegistroProdutoConsulta.h"
#include "uListViewPadrao.h"
#include "uFrmTributacao.h"
#include "uJanelaTeste.h"
#include "uRotasRetaguardaTeste.h"
#include "uRegistroTelas.h"

// A limit that only ends a hung step.
constexpr int kLimite = qv::teste::kLimiteEsperaMs;

class DiaDaLoja : public JanelaTeste {
protected:
    // The day's steps, in the order a shop makes them; each reads its outcome on the server.
    void CadastrosDaLoja();
    void EstoqueDoProduto();   // the product's opening stock ("Ajuste de Estoque")
    void VendaAteNotaEmitida();
    void CartaCorrecaoEExportacao();   // the invoice list: a correction letter, the XML export
    void BoletoEPix();   // a bank slip of an installment, a PIX charge
    void MdfeDaNota();
    void SpedFiscal();
    void CancelamentoDaNota();   // the invoice list: the cancellation
    void VendaVarejoEOrcamento();   // editions that show them: counter sale, quote made into a record

    void RegistrarRotas(qv::server::Server& s) override { RegistrarRotasRetaguarda(s); }
    void Iniciar()
    {
        RegistrarTelasComuns();
        RegistrarTelasRetaguarda();
        iniciarAteLogin();
        entrarComoDemo();
        frmPrincipal->showNormal();
        frmPrincipal->resize(1280, 720);
        frmPrincipal->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frmPrincipal, kLimite));
    }
    template <class T>
    T* AbrirMenu(const char* botao)
    {
        gravador->Limpar();
        Ativar(frmPrincipal);
        if (::testing::Test::HasFatalFailure()) return nullptr;
        frmPrincipal->ClicarMenu(QString::fromLatin1(botao));
        EXPECT_TRUE(EsperarAte([&] { return qobject_cast<T*>(frmPrincipal->TelaAtiva()) && !TLoading::Mostrado(); }, kLimite))
            << botao << " " << mensagens();
        return qobject_cast<T*>(frmPrincipal->TelaAtiva());
    }
    // The tabs that hold `w` brought forward by a click on each, outermost first.
    static void MostrarAbasDe(QWidget* w)
    {
        std::vector<std::pair<QTabWidget*, int>> abas;
        for (QWidget* p = w; p && p->parentWidget(); p = p->parentWidget())
            if (auto* t = qobject_cast<QTabWidget*>(p->parentWidget()->parentWidget()); t && t->indexOf(p) >= 0)
                abas.insert(abas.begin(), {t, t->indexOf(p)});
        for (const auto& [t, i] : abas)
            if (t->currentIndex() != i) {
                QTabBar* barra = t->tabBar();
                QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(i).center());
                ASSERT_TRUE(EsperarAte([&, t = t, i = i] { return t->currentIndex() == i; }, kLimite));
            }
    }
    // The name of the active window, for the failures' texts.
    static std::string JanelaAtiva()
    {
        QWidget* a = QApplication::activeWindow();
        return a ? a->metaObject()->className() : "nenhuma";
    }
    // The window of `w` made the active one, as the user's click on it does under a window manager
    // (the offscreen platform activates a window when it is shown, never when another one closes).
    // The active window is the one Qt sends the keys to: a window whose owner is active counts as
    // active for QWindow::isActive, so that is no proof.
    static void Ativar(QWidget* w)
    {
        QWidget* janela = w->window();
        if (QApplication::activeWindow() == janela) return;
        janela->activateWindow();
        ASSERT_TRUE(EsperarAte([&] { return QApplication::activeWindow() == janela; }, kLimite))
            << w->objectName().toStdString() << " em " << janela->metaObject()->className() << ", ativa " << JanelaAtiva();
    }
    // A click on the input, what was there selected, the text typed key by key.
    static void Digitar(QLineEdit* e, const QString& texto)
    {
        Ativar(e);
        MostrarAbasDe(e);
        ASSERT_TRUE(e->isVisible() && e->isEnabled()) << e->objectName().toStdString();
        QTest::mouseClick(e, Qt::LeftButton, {}, e->rect().center());
        // A click on an input of the active window gives it the focus.
        ASSERT_TRUE(e->hasFocus()) << e->objectName().toStdString() << ": o foco em "
                                   << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nada")
                                   << ", ativa " << JanelaAtiva();
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e, texto);
    }
    // Digitar, then Tab on to the next input.
    static void DigitarTab(QLineEdit* e, const QString& texto)
    {
        Digitar(e, texto);
        Tab();
    }
    static void Tab()
    {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, Qt::Key_Tab);
        QApplication::processEvents();
    }
    // A list picked by the keyboard: focus on it, the arrow keys down to the item (its text
    // holding `item`), Tab on.
    static void Escolher(QComboBox* c, const QString& item)
    {
        Ativar(c);
        MostrarAbasDe(c);
        ASSERT_TRUE(c->isVisible() && c->isEnabled()) << c->objectName().toStdString();
        c->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(EsperarAte([&] { return c->hasFocus(); }, kLimite));
        if (!c->currentText().contains(item)) {
            QTest::keyClick(c, Qt::Key_Home);
            for (int i = 0; i < c->count() && !c->currentText().contains(item); ++i) QTest::keyClick(c, Qt::Key_Down);
        }
        ASSERT_TRUE(c->currentText().contains(item)) << c->objectName().toStdString() << ": " << c->currentText().toStdString();
        Tab();
    }
    static void Clicar(QWidget* w)
    {
        ASSERT_TRUE(w->isVisible() && w->isEnabled()) << w->objectName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        QApplication::processEvents();
    }
    // The live rows of a table of the demo company, as the stand-in stores them.
    std::vector<nlohmann::json> Linhas(const char* tabela)
    {
        qv::server::ReadQuery q;
        q.deleted = false;
        std::vector<nlohmann::json> r;
        for (const std::string& s : servidor->records().read(demo.companyRef, *qv::server::findTable(tabela), q))
            r.push_back(nlohmann::json::parse(s));
        return r;
    }
    static std::string Texto(const nlohmann::json& j, const char* campo)
    {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (QString::fromStdString(it.key()).compare(QLatin1String(campo), Qt::CaseInsensitive) == 0)
                return it->is_string() ? it->get<std::string>() : it->dump();
        return {};
    }
    // A click on the tab of that caption.
    static void ClicarAba(QTabWidget* t, const QString& rotulo)
    {
        QTabBar* barra = t->tabBar();
        for (int i = 0; i < t->count(); ++i)
            if (t->tabText(i) == rotulo) {
                QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(i).center());
                ASSERT_TRUE(EsperarAte([&] { return t->currentIndex() == i; }, kLimite)) << rotulo.toStdString();
                return;
            }
        FAIL() << "sem a aba " << rotulo.toStdString();
    }
    // A click on the row of a list whose shown values hold `texto`.
    static void ClicarLinha(QListWidget* l, const QString& texto)
    {
        ASSERT_TRUE(EsperarAte([&] { return l->count() > 0; }, kLimite));
        for (int i = 0; i < l->count(); ++i) {
            QListWidgetItem* it = l->item(i);
            QString valores = it->text();
            for (const QVariant& v : it->data(TListViewPadrao::PapelValores).toMap()) valores += v.toString() + u' ';
            if (!valores.contains(texto, Qt::CaseInsensitive)) continue;
            l->scrollToItem(it);
            QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(it).center());
            ASSERT_TRUE(EsperarAte([&] { return l->currentItem() == it; }, kLimite));
            return;
        }
        FAIL() << "nenhuma linha com " << texto.toStdString();
    }
    // A settings window opened from "Configurações" and worked while it is open (opening it
    // waits until it is closed): `passos` runs on it once its user can work it, then it is closed.
    // The user can once the window is on screen (QWidget::isVisible holds from the start of its
    // show, before that), is the active one (its show makes it so), its modality holds, its list
    // is loaded, and the program waits for the user in that window's own wait, at the level it was
    // opened from: a deeper level is one of the program's waits for the server, which take no keys
    // or clicks.
    template <class T>
    void NaConfiguracao(const char* botao, const std::function<void(T*)>& passos)
    {
        auto* config = AbrirMenu<TfrmConfiguracao>("btnMenuConfig");
        ASSERT_NE(config, nullptr);
        const int nivel = QThread::currentThread()->loopLevel();
        bool feito = false;
        std::string estado;
        QElapsedTimer desde;   // only ends a window that never becomes workable
        desde.start();
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            T* tela = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) tela = t;
            QWindow* janela = tela ? tela->windowHandle() : nullptr;
            const bool pronta = janela && janela->isVisible() && QApplication::activeWindow() == tela &&
                                QGuiApplication::modalWindow() == janela && tela->btnBuscar->isEnabled() &&
                                !TLoading::Mostrado() && QThread::currentThread()->loopLevel() == nivel;
            if (!pronta) {
                if (desde.elapsed() < kLimite) return;
                vigia.stop();
                estado = std::string(" não ficou pronta: ") + (tela ? "" : "não aberta ") +
                         (janela && janela->isVisible() ? "" : "fora da tela ") + "ativa " + JanelaAtiva() +
                         (janela && QGuiApplication::modalWindow() == janela ? "" : " sem modal") +
                         (tela && tela->btnBuscar->isEnabled() ? "" : " lista carregando") + " nível " +
                         std::to_string(QThread::currentThread()->loopLevel()) + "/" + std::to_string(nivel);
                if (tela) tela->close();
                return;
            }
            vigia.stop();
            feito = true;
            struct Fechar {
                QWidget* w;
                ~Fechar() { w->close(); }
            } fechar{tela};
            passos(tela);
        });
        vigia.start(20);
        config->AbrirTelaConfiguracao(QString::fromLatin1(botao));
        vigia.stop();
        ASSERT_TRUE(feito) << botao << estado;
    }
    // A list screen's "Inserir", waited until the new row is open.
    void Inserir(TfrmGridPadrao* tela)
    {
        Clicar(tela->lblbtnInserir);
        ASSERT_TRUE(EsperarAte([&] { return tela->isEmInsersao && !TLoading::Mostrado(); }, kLimite)) << mensagens();
    }
    // A list screen's save, answered yes when it asks.
    void Gravar(TfrmGridPadrao* tela)
    {
        gravador->Responder(mrSim);
        Clicar(tela->lblbtnGravar);
        EXPECT_TRUE(EsperarAte([&] { return !tela->isEmInsersao && !tela->isEmEdicao && !TLoading::Mostrado(); }, kLimite))
            << mensagens();
    }
};
