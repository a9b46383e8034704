// Every screen the back office registers, as a shop sees it on a 1280x720 display: each menu
// screen hosted in the main window and each settings window, with the stand-in answering. No
// visible input, label or command below its minimum size hint, no two overlapping, no label's
// text cut, none below the window where only scrolling the whole screen reaches it, no command
// drawn as plain text. Pictures of each are kept in build/artifacts/encaixe/.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QTimer>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "uAmbienteQtTeste.h"
#include "uEncaixeTela.h"
#include "uFrmConfiguracao.h"
#include "uFrmGridPadrao.h"
#include "uJanelaTeste.h"
#include "uRotasRetaguardaTeste.h"
#include "uRegistroTelas.h"
#include "uSeletorTabela.h"
#include "table_rights.h"
#include "limite_espera.h"

namespace {

// The headless display is a 1280x720 screen (the platform's default is smaller): windows sized by
// their content are bounded by it as on a shop's display.
struct TelaDe1280x720 {
    TelaDe1280x720()
    {
        const char* plataforma = std::getenv("QT_QPA_PLATFORM");
        if (plataforma && std::string(plataforma) != "offscreen") return;   // a real display: its own size
        // Written whole under a name of this process's and then renamed: another run starting at the
        // same time never reads it half written.
        std::filesystem::path arquivo = std::filesystem::temp_directory_path() / "quorvel_tela_1280x720.json";
        std::filesystem::path novo = arquivo;
        novo += "." + std::to_string(getpid());
        std::ofstream(novo) << R"({"screens":[{"name":"tela","x":0,"y":0,"width":1280,"height":720,"logicalDpi":96}]})";
        std::error_code erro;
        std::filesystem::rename(novo, arquivo, erro);
        if (erro) arquivo = novo;
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + arquivo.string()).c_str(), 1);
    }
} telaDe1280x720;

const auto* const ambiente = ::testing::AddGlobalTestEnvironment(new AmbienteQtTeste("apps_tests"));

std::filesystem::path Pasta()
{
    const char* dir = std::getenv("QUORVEL_ARTIFACTS_DIR");
    const std::filesystem::path p = std::filesystem::path(dir ? dir : QUORVEL_ARTIFACTS) / "encaixe";
    std::filesystem::create_directories(p);
    return p;
}

class EncaixeTelas : public JanelaTeste {
protected:
    void RegistrarRotas(qv::server::Server& s) override { RegistrarRotasRetaguarda(s); }
    // What does not fit on `w`, each finding prefixed with `nome`; its picture kept.
    void Conferir(const std::string& nome, QWidget* w)
    {
        QApplication::processEvents();
        w->grab().save(QString::fromStdString((Pasta() / (nome + ".png")).string()));
        for (const std::string& p : ProblemasEncaixe(w)) achados_[nome].push_back(p);
        // words a shop reported wrong, in any caption of the screen (other tabs included)
        static const char* const erradas[] = {"Sessão Relat", "Click Aqui", "Add Prod."};
        for (QWidget* c : w->findChildren<QWidget*>()) {
            QString texto;
            if (auto* l = qobject_cast<QLabel*>(c)) texto = l->text();
            else if (auto* b = qobject_cast<QAbstractButton*>(c)) texto = b->text();
            for (const char* e : erradas)
                if (texto.contains(QString::fromUtf8(e))) achados_[nome].push_back("wording: \"" + texto.toStdString() + "\"");
        }
    }
    std::string Relatorio() const
    {
        std::string r;
        for (const auto& [tela, lista] : achados_)
            for (const std::string& p : lista) r += tela + ": " + p + "\n";
        return r;
    }
    std::map<std::string, std::vector<std::string>> achados_;
};

} // namespace

TEST_F(EncaixeTelas, TelasDoMenuNaJanelaPrincipal)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1280, 720));
    }
    RegistrarTelasComuns();
    RegistrarTelasRetaguarda();
    iniciarAteLogin();
    entrarComoDemo();
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        frmPrincipal->showNormal();
        QApplication::processEvents();   // the window's restored size comes first
        // as the program's maximized window stands: its frame within the display (the offscreen
        // display draws a frame of a few pixels around the window)
        const QMargins moldura = frmPrincipal->windowHandle()->frameMargins();
        frmPrincipal->setGeometry(QGuiApplication::primaryScreen()->availableGeometry().marginsRemoved(moldura));
    } else {
        // Under a window manager the window stays maximized as the login shows it; the manager
        // answers in its own time, so what is waited for is the frame it gives.
        frmPrincipal->showMaximized();
        ASSERT_TRUE(EsperarAte([] {
            return frmPrincipal->isMaximized() &&
                   QGuiApplication::primaryScreen()->availableGeometry().contains(frmPrincipal->frameGeometry());
        }, qv::teste::kLimiteEsperaMs));
    }
    int abertas = 0;
    std::map<std::string, std::string> formularios;   // form name: the menu entry that asked for it
    // The quote and the purchase order are worked tab by tab (customer or supplier, products,
    // complement, instalments): each of their tabs is looked at as a new record shows it.
    std::map<std::string, std::set<std::string>> abasVistas{{"btnMenuOrcamentos", {}}, {"btnMenuOrdemCompra", {}}};
    for (const auto& [botao, tela] : TfrmPrincipal::TelasMenu()) {
        if (!tela.Classe) continue;
        SCOPED_TRACE(botao.toStdString());
        gravador->Limpar();
        frmPrincipal->ClicarMenu(botao);
        ASSERT_TRUE(EsperarAte([&] { return frmPrincipal->TelaAtiva() && !TLoading::Mostrado(); }, qv::teste::kLimiteEsperaMs))
            << botao.toStdString() << " " << mensagens();
        // the first page of a list is read after the screen opens
        EsperarAte([] { return !TLoading::Mostrado(); }, qv::teste::kLimiteEsperaMs);
        {
            const QRect d = QGuiApplication::primaryScreen()->availableGeometry(), f = frmPrincipal->frameGeometry();
            ASSERT_TRUE(d.contains(f)) << "frame " << f.x() << "," << f.y() << " " << f.width() << "x" << f.height()
                                       << " outside the display's " << d.width() << "x" << d.height();
        }
        Conferir(botao.toStdString(), frmPrincipal);
        ++abertas;
        // the form the screen asks its rights under: one the users screen can give and take away
        if (auto* padrao = qobject_cast<TfrmPadrao*>(frmPrincipal->TelaAtiva()))
            if (!padrao->Controlador()->FNomeTabela.empty()) formularios[padrao->Controlador()->FNomeTabela] = botao.toStdString();
        // a list screen's edit area, as "Inserir" shows it (a question it asks is answered no)
        auto* lista = qobject_cast<TfrmGridPadrao*>(frmPrincipal->TelaAtiva());
        if (lista && BotaoMostrado(lista->btnInserir) && lista->btnInserir->isEnabled()) {
            // after the list's first read (an insert begun while it runs is not what is looked at here)
            ASSERT_TRUE(EsperarAte([&] { return lista->btnBuscar->isEnabled(); }, qv::teste::kLimiteEsperaMs));
            AoAbrirModal<QWidget> fechar([](QWidget* w) { w->close(); });
            ExecutarHandler(lista, nullptr, [&] { lista->btnInserirClick(nullptr); });
            if (EsperarAte([&] { return lista->isEmInsersao && !TLoading::Mostrado(); }, 10000)) {
                // the edit panel covers the list: what the user sees and types in is the panel,
                // each of its tabs in turn (a command drawn as text on a later tab is as wrong)
                Conferir(botao.toStdString() + "_inserir", lista->rtgEdicao);
                const auto vistas = abasVistas.find(botao.toStdString());
                for (QTabWidget* abas : lista->rtgEdicao->findChildren<QTabWidget*>()) {
                    if (!abas->isVisible()) continue;
                    const int inicial = abas->currentIndex();
                    if (vistas != abasVistas.end() && abas->objectName() == QLatin1String("tbcDados"))
                        vistas->second.insert(abas->tabText(inicial).toStdString());
                    for (int i = 0; i < abas->count(); ++i) {
                        if (i == inicial || !abas->isTabEnabled(i) || !abas->isTabVisible(i)) continue;
                        abas->setCurrentIndex(i);
                        if (vistas != abasVistas.end() && abas->objectName() == QLatin1String("tbcDados"))
                            vistas->second.insert(abas->tabText(i).toStdString());
                        Conferir(botao.toStdString() + "_inserir_" + abas->objectName().toStdString() + "_" +
                                     abas->tabText(i).toStdString(),
                                 lista->rtgEdicao);
                    }
                    abas->setCurrentIndex(inicial);
                }
                gravador->Responder(mrSim);   // leave without saving
                ExecutarHandler(lista, nullptr, [&] { lista->btnCancelarClick(nullptr); });
                EsperarAte([&] { return !lista->isEmInsersao; }, qv::teste::kLimiteEsperaMs);
            }
        }
        // a dialog a screen left open (none should) would hide the next one
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr) << botao.toStdString();
    }
    EXPECT_GE(abertas, 15);
    const std::set<std::string> abasDocumento{"Produtos", "Complemento", "Parcelas (Pagamento)"};
    for (const auto& [botao, vistas] : abasVistas) {
        std::set<std::string> esperadas = abasDocumento;
        esperadas.insert(botao == "btnMenuOrdemCompra" ? "Fornecedor" : "Cliente");
        EXPECT_EQ(vistas, esperadas) << botao;
    }
    std::set<std::string> listados;
    for (const qv::server::RightsForm& f : qv::server::rightsForms()) listados.insert(f.name);
    EXPECT_GE(formularios.size(), 10u);
    for (const auto& [formulario, botao] : formularios)
        EXPECT_TRUE(listados.count(formulario)) << botao << " asks the rights of \"" << formulario
                                                << "\", which the users screen does not list";
    // the menu expanded over the last screen: every entry's caption whole
    frmPrincipal->ExpandirMenu();
    ASSERT_TRUE(EsperarAte([&] { return frmPrincipal->pnlMenuPrincipal->width() >= 245; }, qv::teste::kLimiteEsperaMs));   // animation over
    Conferir("menu_expandido", frmPrincipal->pnlMenuPrincipal);
    EXPECT_TRUE(achados_.empty()) << Relatorio();
}

TEST_F(EncaixeTelas, JanelasDasConfiguracoes)
{
    RegistrarTelasComuns();
    RegistrarTelasRetaguarda();
    iniciarAteLogin();
    entrarComoDemo();
    frmPrincipal->ClicarMenu(QStringLiteral("btnMenuConfig"));
    auto* config = qobject_cast<TfrmConfiguracao*>(frmPrincipal->TelaAtiva());
    ASSERT_NE(config, nullptr) << mensagens();
    int abertas = 0;
    for (const TfrmConfiguracao::TBotaoTela& b : TfrmConfiguracao::BotoesTelas()) {
        const QString botao = QString::fromLatin1(b.Botao);
        if (!TfrmConfiguracao::TelaConfiguracaoRegistrada(botao)) continue;
        // a list opened as a picker waits for its answer: looked at, then closed
        bool vista = false;
        AoAbrirModal<QWidget> modal([&](QWidget* w) {
            EsperarAte([] { return !TLoading::Mostrado(); }, qv::teste::kLimiteEsperaMs);
            Conferir(std::string("config_") + b.Botao, w);
            vista = true;
            w->close();
        });
        config->AbrirTelaConfiguracao(botao);
        if (!vista) {
            QWidget* w = config->TelaAberta(botao);
            ASSERT_NE(w, nullptr) << b.Botao;
            ASSERT_TRUE(EsperarAte([&] { return w->isVisible(); }, qv::teste::kLimiteEsperaMs)) << b.Botao;
            EsperarAte([] { return !TLoading::Mostrado(); }, qv::teste::kLimiteEsperaMs);
            Conferir(std::string("config_") + b.Botao, w);
            w->close();
        }
        ++abertas;
    }
    EXPECT_GE(abertas, 3);
    EXPECT_TRUE(achados_.empty()) << Relatorio();
}

// The pickers other screens open (a supplier among the companies, a municipality, an NCM...):
// each shown as a screen shows it, looked at, then closed without a choice.
TEST_F(EncaixeTelas, SeletoresDeTabela)
{
    RegistrarTelasComuns();
    RegistrarTelasRetaguarda();
    iniciarAteLogin();
    entrarComoDemo();
    int vistos = 0;
    for (const std::string& tabela : TabelasComSeletor()) {
        SCOPED_TRACE(tabela);
        bool visto = false;
        QElapsedTimer espera;
        espera.start();
        // a picker shows as a modal window, or as a window of its own that the pick waits for
        QTimer relogio;
        QObject::connect(&relogio, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                for (QWidget* t : QApplication::topLevelWidgets())
                    if (t != frmPrincipal && t->isVisible() && t->isWindow() && !qobject_cast<QMenu*>(t) &&
                        t->windowType() != Qt::ToolTip && t->windowType() != Qt::Popup)
                        w = t;
            if (!w) return;
            // A picker still loading after a minute is a fault of its own: named, and closed so
            // the run goes on.
            if (TLoading::Mostrado() && espera.elapsed() < 60000) return;
            if (TLoading::Mostrado()) ADD_FAILURE() << "o seletor não terminou de carregar";
            // Any other window (a message raised while the picker loads) is named and closed,
            // and the watch goes on until the picker itself has been seen and closed: stopping
            // at the first window would leave the picker open and the pick waiting for ever.
            if (!qobject_cast<TfrmGridPadrao*>(w)) {
                ADD_FAILURE() << "janela inesperada ao abrir o seletor: " << w->metaObject()->className() << " \""
                              << w->windowTitle().toStdString() << "\"";
                w->close();
                return;
            }
            if (!visto) Conferir("seletor_" + tabela, w);
            visto = true;
            w->close();
        });
        relogio.start(20);
        nlohmann::json linha;
        EXPECT_FALSE(SelecionarLinhaTabela(tabela, tabela, frmPrincipal, "", "", linha));
        relogio.stop();
        EXPECT_TRUE(visto);
        vistos += visto;
    }
    EXPECT_GE(vistos, 3);
    EXPECT_TRUE(achados_.empty()) << Relatorio();
}
