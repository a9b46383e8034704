#pragma once
// The shop's day's fixture. A new shop's day, done as its user does it: the program's own start, its menu and screens at
// 1280x720, keys typed into the inputs in the order a user types them (Tab between them) and
// clicks on the commands, against a fresh stand-in; each step's outcome is read on the server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <fstream>

#include "limite_espera.h"
#include "uFrmAberturaCaixa.h"
#include "uFrmCfop.h"
#include "uFrmCfop_SerieModelo.h"
#include "uFrmConfiguracao.h"
#include "uFrmEmpresa.h"
#include "uFrmGridPadrao.h"
#include "uFrmMinhaEmpresa.h"
#include "uFrmNotaFiscalCompleto.h"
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
#include "uInstalacoesPrograma.h"

// The first tag's text in an XML document ("" when absent).
inline std::string TagXml(const std::string& xml, const std::string& tag)
{
    const auto a = xml.find("<" + tag + ">");
    if (a == std::string::npos) return {};
    const auto b = xml.find("</" + tag + ">", a);
    return b == std::string::npos ? std::string() : xml.substr(a + tag.size() + 2, b - a - tag.size() - 2);
}

// A limit that only ends a hung step.
constexpr int kLimite = qv::teste::kLimiteEsperaMs;

class TFrmImportacaoXml;
class TfrmGerarSpedFiscal;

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
    // Steps both days take: a product, a customer, a CFOP of the shop's series and rule, a new sale up to its
    // items, the invoice page of a saved sale.
    void NovoProduto(const char* descricao, const char* barras, const char* custo, const char* venda, TfrmProduto*& produto);
    void NovoCliente(const char* nome, const char* cpf, const char* cep, const char* numero);
    void NovoCfop(const char* codigo);
    void NovaVendaAteItens(const QString& cliente, TfrmRegistroCompleto*& registros, TfrmRegistroProduto*& itens);
    // "Registros" → "Inserir" → the return of the command `comando` ("lblrtgNovaDevolEntrada",
    // "lblrtgNovaDevolSaida"): the company found and picked, "Avançar" to the items, loaded.
    void NovaDevolucaoAteItens(const char* comando, const QString& empresa, TfrmRegistroCompleto*& registros,
                               TfrmRegistroProduto*& itens);
    // The return typed on its items' page saved (a record not in `antes`), its invoice page, the
    // note it returns picked in "Nota Fiscal Referenciada" by a row showing `notaReferenciada`,
    // computed.
    void DevolucaoGravadaAteANota(const std::set<std::string>& antes, const QString& notaReferenciada,
                                  TfrmRegistroCompleto*& registros, TfrmRegistroNotaFiscal*& nota);
    void PaginaDaNota(TfrmRegistroCompleto* registros, const QString& cliente, TfrmRegistroNotaFiscal*& nota);
    void DuasParcelasEmBoleto(TfrmRegistroCompleto* registros);
    void PaginaDaNotaDoRegistro(TfrmRegistroCompleto* registros, TfrmRegistroNotaFiscal*& nota);
    std::string EmitirAteAutorizada(TfrmRegistroNotaFiscal* nota);   // the authorised XML
    // The second day's steps.
    void ProdutoComNcmPorPalavras();
    void NotaComParcelaDivergente();     // the next note, whose duplicate does not add up, corrected and booked
    void CompraPelaNotaDoFornecedor();   // a supplier's NF-e imported into a purchase, stock up
    void VendaInterestadualComDifal();   // its first instalment settled with its freight
    void VendaVarejoComRecibo();   // editions with the counter checkout: the receipt printed
    void OrcamentoTermicoEmTresParcelas();   // editions with quotes
    void FormaPixSemCartao();
    void FechamentoDeCaixaImpresso();
    // The month's end's steps.
    void VendaNoBalcaoEmDinheiro();   // editions with the counter checkout: settled when saved
    void ContasNoInicio();   // the start page's receivables of the month
    void DevolucaoDaCliente();   // goods of the first sale brought back, their NF-e issued
    void CaixaComPagamentosDoMes();   // the drawer counts what "Executar Pgto" paid and received while it was open
    void SimplesDaCliente();   // "Empresas": a customer's "Simples Nacional" box ticked, saved and reopened
    void VendaAEmpresaComCreditoDoSimples();   // CSOSN 101: the credit in the item and the text
    void VendaComStRetidaAntes();   // CSOSN 500 goods sold with 5.405, no credit
    void RegraRevendaSt(std::string& referencia);   // the rule "Revenda ST" of the CSOSN 500
    void PadariaContribuinte();   // a company with its state registration, buying to resell
    // "Nota Fiscal" → "Importar Xml Entrada", the file's name typed into the file dialog; `passos` with the
    // import's window once the file was chosen.
    void ImportarXmlPeloMenu(const std::string& arquivo, const std::function<void(TFrmImportacaoXml*)>& passos);
    void NotaDeOutraEmpresa();   // a supplier's NF-e addressed to another company, and an edited copy, refused
    // The third day's steps.
    void EnderecoComCepDesconhecido();   // the own company's CEP unknown to the look-up, the city picked by hand
    void ClienteDepoisDoSeletorDeVendedor();   // the salesperson's picker opened and left, the customer saved
    void PrecoETaxaComPonto();   // "24.95" and "0.65" typed: refused with the example
    void ArquivosFiscaisDoLucroPresumido();   // the tax-file screens as they come for that regime
    // The month with a purchase: a Simples Nacional supplier's NF-e with an ST item imported, the
    // month's three files made from their screens.
    void FormaEContaDoFornecedor();   // the payment form and the account a supplier's bill is paid from
    void RegimeDaLoja(const char* regime);   // "Minha Empresa": the regime chosen and saved
    void CompraDeFornecedorDoSimples();
    void ArquivosDoMesComACompra();
    // "Configurações" → "CFOP": a CFOP (four digits) of the shop's series bound to the rule `regra`
    // (empty: none), seen stored.
    void CfopDaSerie(const char* codigo, const std::string& regra = {});
    // "Importar Xml Entrada" of a supplier's NF-e of the tests' data (`xml`, its file name) whose
    // supplier is `razao`: `conferir` on its one row, its instalment paid by "Boleto Fornecedor" from
    // "FORNECEDORES DE MERCADORIAS", the item's rule `regraDoItem` (else the shop's when it has none),
    // "Gravar NF".
    void ImportarCompra(const char* xml, const QString& razao, const std::function<void(TFrmImportacaoXml*)>& conferir,
                        const std::string& regraDoItem = {});
    // The SPED Fiscal screen's accountant: name, CPF, CRC, e-mail and, from the CEP, the address.
    void ContadorDoSped(TfrmGerarSpedFiscal* sped);
    template <class T>
    std::string ArquivoDoMes(const char* comando, const QDate& dia, const std::function<void(T*)>& passos);

    void RegistrarRotas(qv::server::Server& s) override { RegistrarRotasRetaguarda(s); }
    // The files the printouts opened, in order (the second day captures them).
    std::vector<std::string> abertos;
    // The program started as its main block starts it: everything it installs before its first
    // window, then its login.
    void Iniciar()
    {
        InstalarImplementacoesPrograma();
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
            // Home may stop past the first item (a list whose first item is not the default): back up
            for (int i = 0; i < c->count() && !c->currentText().contains(item); ++i) QTest::keyClick(c, Qt::Key_Up);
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
    // The text of a PDF as a reader extracts it.
    static std::string TextoDoPdf(const std::string& arquivo)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QString::fromStdString(arquivo), QStringLiteral("-")});
        if (!p.waitForFinished(kLimite)) return {};
        return p.readAllStandardOutput().toStdString();
    }
    static std::string Texto(const nlohmann::json& j, const char* campo)
    {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (QString::fromStdString(it.key()).compare(QLatin1String(campo), Qt::CaseInsensitive) == 0)
                return it->is_string() ? it->get<std::string>() : it->dump();
        return {};
    }
    // A command of the list's side panel, once the list is on screen and nothing loads, scrolled into
    // view as the user scrolls the panel to it; it lies inside the main window.
    static TLabelClicavel* ComandoDaLista(TfrmNotaFiscalCompleto* lista, const char* legenda)
    {
        const TBotaoComando& b = lista->Comandos.at(QString::fromUtf8(legenda));
        EXPECT_TRUE(EsperarAte([&] { return b.lbl->isVisible() && b.lbl->isEnabled() && !TLoading::Mostrado(); }, kLimite))
            << legenda;
        lista->scrComandos->ensureWidgetVisible(b.rtg);
        QApplication::processEvents();
        QWidget* janela = b.lbl->window();
        const QRect onde(b.lbl->mapTo(janela, QPoint(0, 0)), b.lbl->size());
        EXPECT_TRUE(janela->rect().contains(onde)) << legenda;
        return b.lbl;
    }
    // A stored number of a row, its field named in any case (0 when absent).
    static double Numero(const nlohmann::json& j, const char* campo)
    {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (QString::fromStdString(it.key()).compare(QLatin1String(campo), Qt::CaseInsensitive) == 0)
                return it->is_number() ? it->get<double>() : QString::fromStdString(it->is_string() ? it->get<std::string>() : "").toDouble();
        return 0;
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
    // "Buscar" on a list screen, until a row's shown values hold `texto`.
    static void BuscarAte(TfrmGridPadrao* lista, const QString& texto)
    {
        Clicar(lista->lblBtnBuscar);
        ASSERT_TRUE(EsperarAte([&] {
            if (!lista->btnBuscar->isEnabled() || TLoading::Mostrado()) return false;
            for (int i = 0; i < lista->lvwListagem->count(); ++i) {
                QString valores = lista->lvwListagem->item(i)->text();
                for (const QVariant& v : lista->lvwListagem->item(i)->data(TListViewPadrao::PapelValores).toMap())
                    valores += v.toString() + u' ';
                if (valores.contains(texto, Qt::CaseInsensitive)) return true;
            }
            return false;
        }, kLimite)) << texto.toStdString();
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
    // How a modal window of class T is found, when its user can work it, and how it waits for
    // the user (see NaJanela).
    template <class T>
    struct ComoAbre {
        // The screen, once shown; by default the (last) visible top-level window of class T.
        std::function<T*()> achar = {};
        // The window the user works in: the screen's own by default (a screen whose layout a
        // dialog hosts names that dialog).
        std::function<QWidget*(T*)> janela = {};
        // What else the user waits for before working it (a list loaded, a command enabled).
        std::function<bool(T*)> pronta = {};
        // True when the window waits in an event loop of its own (QDialog::exec, a QEventLoop),
        // false when it processes the events of the loop it was opened from.
        bool lacoProprio = true;
    };
    // `abrir` opens a modal window and returns once it is closed; while it is open, `passos` runs
    // once on the screen, as soon as its user can work it, and then the window is closed (a
    // failed step never leaves the day waiting on it). The user can once the window is on screen
    // (QWidget::isVisible holds from the start of its show, before that), is Qt's modal window and
    // the active one (a click on it makes it so), `pronta` holds, and the
    // program waits for the user in that window's own wait: a deeper event loop is one of the
    // program's waits for the server, which take no keys or clicks. The window must be reachable
    // at 1280x720. False when no such window was shown; a window that never becomes workable is
    // a failure.
    template <class T>
    [[nodiscard]] static bool NaJanela(const std::function<void()>& abrir, const std::function<void(T*)>& passos, const ComoAbre<T>& como = {})
    {
        const int nivel = QThread::currentThread()->loopLevel() + (como.lacoProprio ? 1 : 0);
        bool visto = false, feito = false, ativando = false;
        std::string estado;
        QElapsedTimer desde;   // only ends a window that never becomes workable
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            T* tela = nullptr;
            if (como.achar) tela = como.achar();
            else
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) tela = t;
            if (!tela) return;
            QPointer<QWidget> janela = como.janela ? como.janela(tela) : tela->window();
            if (!visto) {
                visto = true;
                desde.start();
            }
            QWindow* handle = janela->windowHandle();
            const bool naTela = handle && handle->isVisible();
            const bool modal = naTela && QGuiApplication::modalWindow() == handle;
            const int agora = QThread::currentThread()->loopLevel();
            const bool esperaUsuario = agora == nivel;
            const bool ativa = QApplication::activeWindow() == janela;
            if (modal && esperaUsuario && !ativa && !ativando) {
                ativando = true;   // the user's click on the window
                janela->activateWindow();
            }
            const bool pronta = modal && esperaUsuario && ativa && (!como.pronta || como.pronta(tela));
            if (!pronta) {
                if (desde.elapsed() < kLimite) return;
                vigia.stop();
                estado = std::string(tela->metaObject()->className()) + " não ficou pronta:" + (naTela ? "" : " fora da tela") +
                         (modal ? "" : " sem modal") + " ativa " + JanelaAtiva() +
                         (como.pronta && !como.pronta(tela) ? " sem o que a tela espera" : "") + " nível " + std::to_string(agora) + "/" +
                         std::to_string(nivel);
                janela->close();
                return;
            }
            vigia.stop();
            feito = true;
            struct Fechar {
                QPointer<QWidget>& w;
                ~Fechar()
                {
                    if (!w || !w->isVisible()) return;
                    if (auto* d = qobject_cast<QDialog*>(w.data())) d->reject();
                    else w->close();
                }
            } fechar{janela};
            EXPECT_LE(janela->frameGeometry().height(), 720) << janela->metaObject()->className();
            EXPECT_LE(janela->frameGeometry().width(), 1280) << janela->metaObject()->className();
            passos(tela);
        });
        vigia.start(20);
        abrir();
        vigia.stop();
        EXPECT_TRUE(estado.empty()) << estado;
        return feito;
    }
    // "Registros" opened from the menu, the row of that record (its tag: other shown values may
    // hold the same digits) clicked.
    TfrmRegistroCompleto* RegistrosNaLinha(std::int64_t referencia)
    {
        auto* registros = AbrirMenu<TfrmRegistroCompleto>("btnMenuRegistros");
        if (!registros) return nullptr;
        QListWidget* l = registros->lvwListagem;
        const auto linha = [&]() -> QListWidgetItem* {
            for (int i = 0; i < l->count(); ++i)
                if (TListViewPadrao::TagItem(l->item(i)) == referencia) return l->item(i);
            return nullptr;
        };
        EXPECT_TRUE(EsperarAte([&] { return registros->btnBuscar->isEnabled() && !TLoading::Mostrado() && linha(); }, kLimite))
            << referencia << " " << mensagens();
        QListWidgetItem* it = linha();
        if (!it) return nullptr;
        l->scrollToItem(it);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(it).center());
        EXPECT_TRUE(EsperarAte([&] { return l->currentItem() == it; }, kLimite)) << referencia;
        return l->currentItem() == it ? registros : nullptr;
    }
    // A settings window opened from "Configurações" and worked while it is open (opening it
    // waits until it is closed, processing the events of the menu's loop): `passos` runs on it
    // once its list is loaded and nothing is loading, then it is closed.
    template <class T>
    void NaConfiguracao(const char* botao, const std::function<void(T*)>& passos)
    {
        auto* config = AbrirMenu<TfrmConfiguracao>("btnMenuConfig");
        ASSERT_NE(config, nullptr);
        ASSERT_TRUE(NaJanelaLista<T>([&] { config->AbrirTelaConfiguracao(QString::fromLatin1(botao)); }, passos)) << botao;
    }
    // A list screen opened as a window of its own that `abrir` waits on (processing the events of
    // the loop it was opened from): worked once its list is loaded and nothing loads.
    template <class T>
    [[nodiscard]] static bool NaJanelaLista(const std::function<void()>& abrir, const std::function<void(T*)>& passos)
    {
        return NaJanela<T>(abrir, passos,
                           {.pronta = [](T* t) { return t->btnBuscar->isEnabled() && !TLoading::Mostrado(); }, .lacoProprio = false});
    }
    // ENTER on the counter's payment form: money taken at a till goes into its drawer, so with no
    // session of the user open the counter asks to open one: answered "Sim", the change fund
    // 100,00 typed.
    void PagarNoBalcao(QListWidget* formas)
    {
        bool aberta = false;
        for (const auto& sessao : Linhas("FechamentoCaixa")) aberta = aberta || Texto(sessao, "aberto") == "S";
        // the form chosen is cash by the NF-e payment means it was registered with
        const auto* rotulo = formas->currentItem() ? qobject_cast<QLabel*>(formas->itemWidget(formas->currentItem())) : nullptr;
        bool dinheiro = false;
        for (const auto& f : Linhas("TipoDocumento"))
            dinheiro = dinheiro || (rotulo && QString::fromStdString(Texto(f, "descricao")) == rotulo->text() &&
                                    Texto(f, "forma_Pgto_NFe") == "01");
        if (aberta || !dinheiro) {
            QTest::keyClick(formas, Qt::Key_Return);
            return;
        }
        gravador->Responder(mrSim);   // "Deseja abrir o caixa agora?"
        const bool abriu = NaJanela<TfrmAberturaCaixa>([&] { QTest::keyClick(formas, Qt::Key_Return); }, [&](TfrmAberturaCaixa* d) {
            Digitar(d->edtValorAbertura, QStringLiteral("100,00"));
            QTest::keyClick(d->edtValorAbertura, Qt::Key_Return);
        });
        EXPECT_TRUE(abriu) << mensagens();
        Ativar(frmPrincipal);   // the dialog closed: the user is back at the counter's window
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
