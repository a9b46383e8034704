// The back office as a new user meets it: the login with the server down, the main window's
// size with every screen open, the header, the dialogs' buttons.
#include <QAbstractButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTcpServer>
#include <QTest>

#include <fstream>

#include <nlohmann/json.hpp>

#include "ini_file.h"
#include "table_info.h"
#include "text.h"
#include "uFrmGridPadrao.h"
#include "uFrmInicio.h"
#include "uFrmUsuario.h"
#include "uJanelaTeste.h"
#include "limite_espera.h"

namespace {

class PrimeiroUso : public JanelaTeste {};

TEST_F(PrimeiroUso, ServidorForaEntrarRespondeLogo)
{
    // The internet answers (a listener on this machine), the server does not.
    QTcpServer internet;
    ASSERT_TRUE(internet.listen(QHostAddress::LocalHost, 0));
    for (std::string* e : {&config.EnderecoAdm, &config.EnderecoRel, &config.EnderecoInt, &config.EnderecoCnf})
        *e = "http://127.0.0.1:1/api/Adm/";
    TFuncoesApoio::DefinirEnderecosTesteInternet(
        {config.EnderecoAdm, "http://127.0.0.1:" + std::to_string(internet.serverPort()) + "/"});
    iniciarAteLogin();
    frmLogin->cbxLogin->setEditText(QString::fromStdString(demo.userEmail));
    frmLogin->edtSenha->setText(QStringLiteral("qualquer"));
    frmLogin->btnLogarClick();
    // The attempt ends (no overlay left behind) with a message that says what happened.
    ASSERT_TRUE(EsperarAte([] { return !TLoading::Mostrado(); }, qv::teste::kLimiteEsperaMs));
    EXPECT_NE(mensagens().find("Servidor indisponível"), std::string::npos) << mensagens();
    EXPECT_EQ(mensagens().find("Usuário ou senha inválidos"), std::string::npos) << mensagens();
    EXPECT_TRUE(frmLogin->isVisible());
    EXPECT_FALSE(frmPrincipal->isVisible());

    // Nothing answers at all (no internet either): the same, without an attempt on the server.
    gravador->Limpar();
    internet.close();
    frmLogin->btnLogarClick();
    ASSERT_TRUE(EsperarAte([] { return !TLoading::Mostrado(); }, qv::teste::kLimiteEsperaMs));
    EXPECT_NE(mensagens().find("Servidor indisponível"), std::string::npos) << mensagens();

    // The login screen as it looks with a notice (picture for the README's readers).
    frmLogin->lblErro->setText(QStringLiteral("Servidor indisponível. Verifique a conexão e tente novamente."));
    frmLogin->lblErro->setVisible(true);
    const std::filesystem::path pasta = QUORVEL_ARTIFACTS;
    std::error_code ec;
    std::filesystem::create_directories(pasta, ec);
    frmLogin->grab().save(QString::fromStdString((pasta / "quorvel_login.png").lexically_normal().string()));
}

} // namespace

namespace {

// Every command button of a screen (the kit's rounded rectangles and plain push buttons).
std::vector<QWidget*> botoesComando(QWidget* raiz)
{
    std::vector<QWidget*> r;
    for (QWidget* w : raiz->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        const QString n = w->objectName();
        if (qobject_cast<QAbstractButton*>(w) || (n.startsWith(QLatin1String("btn")) && qobject_cast<QFrame*>(w)))
            r.push_back(w);
    }
    return r;
}

} // namespace

TEST_F(PrimeiroUso, TelasCabemNaJanela)
{
    iniciarAteLogin();
    entrarComoDemo();
    // The header: login and company, no lone ":" for a user without a salesperson, the build's
    // version (no test set it here).
    const TConfigG& c = *GetConfig();
    EXPECT_EQ(frmPrincipal->lblUsuario->text().toStdString(), c.DataBase + ":" + std::to_string(c.RefCliente));
    EXPECT_TRUE(frmPrincipal->lblVendedor->text().isEmpty()) << frmPrincipal->lblVendedor->text().toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Versão : \\d+\\.\\d+\\.\\d+\\.\\d+$"))
                    .match(frmPrincipal->lblVersaoSistema->text())
                    .hasMatch())
        << frmPrincipal->lblVersaoSistema->text().toStdString();
    for (const auto& [texto, esperado] : std::vector<std::pair<std::string, QString>>{
             {"0:", QString()}, {":", QString()}, {"", QString()}, {"3:Ana", QStringLiteral("3:Ana")}})
        EXPECT_EQ(TfrmPrincipalBase::TextoVendedor(texto), esperado) << texto;
    frmPrincipal->showNormal();
    frmPrincipal->resize(1280, 720);
    QApplication::processEvents();
    // The start page's dashboard: a count reads as a number; every legend fits its card.
    if (auto* inicio = qobject_cast<TfrmInicio*>(frmPrincipal->TelaAtiva())) {
        inicio->tbcPrincipal->setCurrentIndex(2);
        QApplication::processEvents();
        EXPECT_EQ(inicio->lblQuantidadeVendas->text().toStdString(), "0");
        for (QLabel* l : inicio->tbcPrincipal->widget(2)->findChildren<QLabel*>()) {
            if (!l->isVisible()) continue;
            const QRect r(l->mapTo(frmPrincipal, QPoint(0, 0)), l->size());
            EXPECT_LE(r.right(), frmPrincipal->width()) << l->text().toStdString();
            EXPECT_GE(l->height(), l->heightForWidth(l->width()) > 0 ? l->heightForWidth(l->width()) : l->sizeHint().height())
                << l->text().toStdString();
        }
    }
    for (const auto& [botao, tela] : TfrmPrincipal::TelasMenu()) {
        frmPrincipal->ClicarMenu(botao);
        QWidget* ativa = frmPrincipal->TelaAtiva();
        ASSERT_NE(ativa, nullptr) << botao.toStdString() << " " << mensagens();
        for (int modo = 0; modo < 2; ++modo) {
            if (modo == 1) {
                auto* grid = qobject_cast<TfrmGridPadrao*>(ativa);
                if (!grid) break;
                EsperarAte([&] { return grid->lvwListagem->count() > 0; }, 30000);
                grid->btnInserirClick(nullptr);
            }
            QApplication::processEvents();
            const QRect janela = frmPrincipal->rect();
            EXPECT_LE(frmPrincipal->width(), 1280) << botao.toStdString();
            EXPECT_LE(frmPrincipal->height(), 720) << botao.toStdString();
            for (QWidget* b : botoesComando(frmPrincipal->lytPrincipal)) {
                const QRect r(b->mapTo(frmPrincipal, QPoint(0, 0)), b->size());
                EXPECT_TRUE(janela.contains(r)) << botao.toStdString() << " modo " << modo << ": "
                                                << b->objectName().toStdString() << " em " << r.x() << "," << r.y()
                                                << " " << r.width() << "x" << r.height();
            }
        }
        if (auto* grid = qobject_cast<TfrmGridPadrao*>(ativa); grid && grid->isEmInsersao) {
            gravador->Responder(mrSim);
            grid->btnCancelarClick(nullptr);
        }
    }
}

namespace {
void sair(QWidget* w)
{
    QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}
} // namespace

TEST_F(PrimeiroUso, NovoUsuarioGuardaOQueMostra)
{
    TfrmUsuario* usuarios = abrirUsuarios();
    ASSERT_NE(usuarios, nullptr);
    ASSERT_GT(usuarios->lvwListagem->count(), 0);
    usuarios->btnInserirClick(nullptr);
    ASSERT_TRUE(usuarios->isEmInsersao);
    // A new record's amount reads as money.
    EXPECT_EQ(usuarios->edtLimiteOrdemCompra->text().toStdString(), "0,00");
    const QString custo = usuarios->cbxApresentaCustoLinha->currentText();
    const QString nfce = usuarios->cbxoperador_NFCe->currentText();
    EXPECT_FALSE(custo.isEmpty());
    EXPECT_FALSE(nfce.isEmpty());
    // The role a new user gets is no access, whatever letter case the default is written in.
    EXPECT_EQ(nfce.trimmed().toStdString(), "Sem Acesso");

    usuarios->edtLogin->setText(QStringLiteral("Novo@Loja.com"));
    sair(usuarios->edtLogin);
    // Leaving the e-mail refreshes the inputs: the boxes keep what they showed.
    EXPECT_EQ(usuarios->cbxApresentaCustoLinha->currentText(), custo);
    EXPECT_EQ(usuarios->cbxoperador_NFCe->currentText(), nfce);
    usuarios->edtLimiteOrdemCompra->setText(QStringLiteral("1500,5"));
    sair(usuarios->edtLimiteOrdemCompra);
    EXPECT_EQ(usuarios->edtLimiteOrdemCompra->text().toStdString(), "1.500,50");
    usuarios->edtNome->setText(QStringLiteral("Novo"));
    sair(usuarios->edtNome);
    EXPECT_EQ(usuarios->edtLimiteOrdemCompra->text().toStdString(), "1.500,50");

    gravador->Responder(mrSim);
    usuarios->btnGravarClick(usuarios->lblbtnGravar);
    ASSERT_TRUE(EsperarAte([&] { return !usuarios->isEmInsersao && !TLoading::Mostrado(); }, qv::teste::kLimiteEsperaMs)) << mensagens();
    bool achou = false;
    for (const std::string& s : servidor->records().read(demo.companyRef, *qv::server::findTable("usuario"), {})) {
        const auto j = nlohmann::json::parse(s);
        if (j.value("login", "") != "novo@loja.com") continue;
        achou = true;
        EXPECT_EQ(j.value("apresentaCustoLinha", ""), custo.toStdString()) << s;
        EXPECT_EQ(qv::trim(j.value("operador_NFCe", "")), "Sem Acesso") << s;
        EXPECT_DOUBLE_EQ(j.value("limiteOrdemCompra", 0.0), 1500.5) << s;
    }
    EXPECT_TRUE(achou) << mensagens();
}

TEST_F(PrimeiroUso, EscCancelaAEdicao)
{
    TfrmUsuario* usuarios = abrirUsuarios();
    ASSERT_NE(usuarios, nullptr);
    ASSERT_GT(usuarios->lvwListagem->count(), 0);
    usuarios->btnInserirClick(nullptr);
    ASSERT_TRUE(usuarios->isEmInsersao);
    frmPrincipal->activateWindow();
    usuarios->edtNome->setFocus();
    QApplication::processEvents();
    gravador->Responder(mrNao);
    QTest::keyClick(usuarios->edtNome, Qt::Key_Escape);
    EXPECT_TRUE(usuarios->isEmInsersao);   // "no" keeps the edit
    gravador->Responder(mrSim);
    QTest::keyClick(usuarios->edtNome, Qt::Key_Escape);
    EXPECT_FALSE(usuarios->isEmInsersao) << mensagens();
    std::size_t perguntas = 0;
    for (const auto& m : gravador->Mensagens())
        if (m.Texto.find("Deseja realmente Cancelar") != std::string::npos) ++perguntas;
    EXPECT_EQ(perguntas, 2u);
}

TEST_F(PrimeiroUso, ResetarSenhaSempreResponde)
{
    // A user made on the users screen (a record only, never logged in).
    qv::server::Author a;
    a.company = demo.companyRef;
    servidor->records().insert(a, *qv::server::findTable("usuario"),
                               {{"nome", "Caixa"}, {"login", "caixa@loja.com"}, {"status", "Ativo"},
                                {"senha", TFuncoesApoio::MD5String("antiga1")}});
    iniciarAteLogin();
    struct Caso {
        std::string email;
        std::string esperado;   // in the last message
    } casos[] = {{"caixa@loja.com", "UsuarioSenha"},
                 {demo.userEmail, "UsuarioSenha"},
                 {"ninguem@loja.com", "UsuarioSenha"}};   // an unknown e-mail is answered alike
    for (const Caso& c : casos) {
        gravador->Limpar();
        frmLogin->cbxLogin->setEditText(QString::fromStdString(c.email));
        gravador->Responder(mrSim);
        frmLogin->lblResetarSenhaClick();
        ASSERT_GE(gravador->Mensagens().size(), 2u) << c.email << ": " << mensagens();
        const std::string ultima = gravador->Mensagens().back().Texto;
        EXPECT_NE(ultima.find(c.esperado), std::string::npos) << c.email << ": " << ultima;
        EXPECT_EQ(ultima.find("enviada por email"), std::string::npos) << ultima;   // the stand-in mails nothing
    }
    // The new password of the program-made user is in the credentials file and logs in.
    const qv::IniFile ini = qv::IniFile::load(servidor->credentialsFile());
    std::string senha;
    for (const std::string& secao : ini.sections())
        if (ini.readString(secao, "UsuarioEmail", "") == "caixa@loja.com") senha = ini.readString(secao, "UsuarioSenha", "");
    ASSERT_FALSE(senha.empty());
    frmLogin->cbxLogin->setEditText(QStringLiteral("caixa@loja.com"));
    frmLogin->edtSenha->setText(QString::fromStdString(senha));
    frmLogin->btnLogarClick();
    EXPECT_TRUE(EsperarAte([] { return frmPrincipal->isVisible(); }, qv::teste::kLimiteEsperaMs)) << mensagens();
}

namespace {
// Mean lightness of a picture's visible pixels.
double brilho(const QImage& img)
{
    double soma = 0, peso = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            soma += c.alphaF() * c.lightnessF();
            peso += c.alphaF();
        }
    return peso > 0 ? soma / peso : 0;
}
} // namespace

TEST_F(PrimeiroUso, MenuCabeEDesabilitadoPareceDesabilitado)
{
    iniciarAteLogin();
    entrarComoDemo();
    frmPrincipal->showNormal();
    frmPrincipal->resize(1600, 1000);
    QApplication::processEvents();
    for (bool expandido : {false, true}) {
        if (expandido) {
            frmPrincipal->ExpandirMenu();
            ASSERT_TRUE(EsperarAte([] { return frmPrincipal->pnlMenuPrincipal->width() >= 245; }, qv::teste::kLimiteEsperaMs));
        }
        QApplication::processEvents();
        // Everything, "Sair" included, is reachable without scrolling at 1000 px.
        EXPECT_EQ(frmPrincipal->scrMenu->verticalScrollBar()->maximum(), 0) << "expandido " << expandido;
        for (const TEntradaMenu& e : frmPrincipal->Entradas) {
            if (e.lbi->isHidden()) continue;
            // No title wider than the menu.
            for (QLabel* cab : e.lbi->findChildren<QLabel*>())
                EXPECT_LE(cab->sizeHint().width(), frmPrincipal->pnlMenuPrincipal->width())
                    << cab->text().toStdString() << " expandido " << expandido;
            // A disabled entry's picture is clearly dimmer than an enabled one's on the dark menu.
            if (e.btn && !e.btn->isEnabled()) {
                const QIcon& i = e.btn->icon();
                EXPECT_LT(brilho(i.pixmap(24, QIcon::Disabled).toImage()) * 1.5,
                          brilho(i.pixmap(24, QIcon::Normal).toImage()))
                    << e.Botao.toStdString();
            }
        }
    }
}

TEST_F(PrimeiroUso, AtualizacaoDeTabelasSegueOTrabalho)
{
    iniciarAteLogin();
    frmLogin->cbxLogin->setEditText(QString::fromStdString(demo.userEmail));
    frmLogin->edtSenha->setText(QString::fromStdString(demo.userPassword));
    frmLogin->btnLogarClick();
    // The stand-in has nothing to refresh: the window is usable as soon as it shows.
    ASSERT_TRUE(EsperarAte([] { return frmPrincipal->isVisible(); }, qv::teste::kLimiteEsperaMs)) << mensagens();
    EXPECT_FALSE(TLoading::Mostrado());
    EXPECT_FALSE(frmPrincipal->AtualizandoTabelas);
    EXPECT_FALSE(frmPrincipal->TimerEsperaProcesso->isActive());

    // A server with work: the follow-up looks soon, then less often, and ends with the job.
    const std::int64_t job = servidor->processes().startManual(demo.companyRef, "Atualiza Tabelas");
    servidor->addRoute("GET", "AtualizaTabelas", [job](qv::server::RequestContext&) {
        return qv::server::Reply::json(nlohmann::json::array(
            {{{"referencia", job}, {"descricao", "Atualiza Tabelas"}, {"conteudo", "Iniciado"}, {"percentual", 0}}}));
    });
    frmPrincipal->AtualizaTabelas();
    EXPECT_TRUE(frmPrincipal->AtualizandoTabelas);
    EXPECT_TRUE(TLoading::Mostrado());
    EXPECT_EQ(frmPrincipal->TimerEsperaProcesso->interval(), 500);
    std::vector<int> intervalos;
    for (int i = 0; i < 5; ++i) {
        frmPrincipal->TimerEsperaProcesso->stop();
        frmPrincipal->TimerEsperaProcessoTimer();
        intervalos.push_back(frmPrincipal->TimerEsperaProcesso->interval());
    }
    EXPECT_EQ(intervalos, (std::vector<int>{1000, 2000, 4000, 5000, 5000}));
    servidor->processes().set(job, 100, "Tabelas atualizadas");
    frmPrincipal->TimerEsperaProcessoTimer();
    EXPECT_FALSE(frmPrincipal->AtualizandoTabelas);
    EXPECT_FALSE(TLoading::Mostrado());
    EXPECT_FALSE(frmPrincipal->TimerEsperaProcesso->isActive());
}

TEST_F(PrimeiroUso, JanelaAbertaSemUsoMantemASessao)
{
    iniciarAteLogin();
    entrarComoDemo();
    ASSERT_TRUE(ServidorOnline(GetConfig()->RefCliente, true));
    // Days with the window open and nobody working: each tick of the login timer uses the token.
    const auto vida = std::chrono::duration_cast<std::chrono::seconds>(servidor->settings().tokenLifetime());
    for (int i = 0; i < 3; ++i) {
        avancoServidor.store(avancoServidor.load() + vida - std::chrono::minutes(10));
        frmPrincipal->TimerLoginTimer();
    }
    TServidorStatusResultado r;
    VerificarServidor(GetConfig()->RefCliente, true, r);
    EXPECT_TRUE(r.Online && !r.CredenciaisRecusadas) << r.Mensagem << " " << mensagens();
    // Without the ticks for longer than the lifetime, the server ends the token: it answers,
    // refusing it.
    avancoServidor.store(avancoServidor.load() + vida + std::chrono::minutes(1));
    VerificarServidor(GetConfig()->RefCliente, true, r);
    EXPECT_TRUE(r.Online);
    EXPECT_TRUE(r.CredenciaisRecusadas) << r.Mensagem;
}

TEST_F(PrimeiroUso, PastaDeConfiguracaoSemGravacaoAvisaUmaVez)
{
    // A file where the per-user folder should be: nothing can be written there (even by root).
    const std::filesystem::path pasta = TFuncoesApoio::PastaUsuario();
    std::filesystem::remove_all(pasta);
    std::filesystem::create_directories(pasta.parent_path());
    { std::ofstream(pasta) << "x"; }
    iniciarAteLogin();
    std::size_t avisos = 0;
    for (const auto& m : gravador->Mensagens())
        if (m.Texto.find("não podem ser gravadas") != std::string::npos) ++avisos;
    EXPECT_EQ(avisos, 1u) << mensagens();
    std::filesystem::remove(pasta);
}

namespace {

// The users screen with its first row selected, for an edit that meets a failing read.
class EdicaoDeUsuario : public JanelaTeste {
protected:
    TfrmUsuario* primeiroSelecionado()
    {
        TfrmUsuario* usuarios = abrirUsuarios();
        if (!usuarios || usuarios->lvwListagem->count() == 0) return nullptr;
        usuarios->lvwListagem->Selecionar(usuarios->lvwListagem->item(0));
        return usuarios;
    }
};

// The rights of the user being edited cannot be read: none is shown as allowed, and the save is
// refused (it would grant every form), the edit staying open.
TEST_F(EdicaoDeUsuario, PermissoesNaoLidasNaoSaoGravadas)
{
    TfrmUsuario* usuarios = primeiroSelecionado();
    ASSERT_NE(usuarios, nullptr);
    servidor->injectFault(qv::server::Fault::status500("GET", "PermissaoUsuario", 0));
    usuarios->btnAlterarClick(nullptr);
    ASSERT_TRUE(EsperarAte([&] { return usuarios->isEmEdicao && !TLoading::Mostrado(); }, qv::teste::kLimiteEsperaMs))
        << mensagens();
    servidor->clearFaults();
    EXPECT_NE(mensagens().find("As permissões deste usuário não foram lidas do servidor"), std::string::npos) << mensagens();
    EXPECT_TRUE(usuarios->ListaUsuarioPermissoesFrame.empty());
    gravador->Limpar();
    gravador->Responder(mrSim);
    usuarios->btnGravarClick(usuarios->lblbtnGravar);
    ASSERT_TRUE(EsperarAte([] { return !TLoading::Mostrado(); }, qv::teste::kLimiteEsperaMs));
    EXPECT_NE(mensagens().find("o usuário não pode ser gravado assim"), std::string::npos) << mensagens();
    EXPECT_TRUE(usuarios->isEmEdicao);
}

// The re-read before an edit gets an answer that cannot be loaded: the screen says so and stays
// out of the edit.
TEST_F(EdicaoDeUsuario, ReleituraIlegivelAntesDaEdicaoDita)
{
    TfrmUsuario* usuarios = primeiroSelecionado();
    ASSERT_NE(usuarios, nullptr);
    qv::server::Fault resposta;
    resposta.kind = qv::server::Fault::Kind::Answer;
    resposta.method = "GET";
    resposta.pathContains = "id=";
    resposta.body = R"([{"referencia":1,"nome":"Administrador","dataCadastro":"amanhã cedo"}])";
    resposta.times = 0;
    servidor->injectFault(resposta);
    gravador->Limpar();
    usuarios->btnAlterarClick(nullptr);
    ASSERT_TRUE(EsperarAte([&] { return !mensagens().empty() && !TLoading::Mostrado(); }, qv::teste::kLimiteEsperaMs));
    servidor->clearFaults();
    EXPECT_NE(mensagens().find("recebidos do servidor não puderam ser lidos"), std::string::npos) << mensagens();
    EXPECT_FALSE(usuarios->isEmEdicao);
}

} // namespace
