// The back office's start against the stand-in server started in-process: splash to login,
// logins (wrong password, one company, several companies), the main window hosting the users
// screen, a permission that hides a menu entry, and the confirmed close.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTime>

#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "atomic_file.h"
#include "paths.h"
#include "server.h"
#include "uBaseLocalHook.h"
#include "uDMBase.h"
#include "uFilaSincronizacao.h"
#include "dashboard_routes.h"
#include "shell_routes.h"
#include "table_info.h"
#include "uDMPrincipal.h"
#include "uDireitosTeste.h"
#include "ucmdPadrao.h"
#include "uExibirMensagem.h"
#include "uFormulariosGlobais.h"
#include "uFrmInicio.h"
#include "uFrmLogin.h"
#include "uFrmPrincipal.h"
#include "uFrmSplash.h"
#include "uFrmUsuario.h"
#include "uFuncoesApoio.h"
#include "uIdentidadePrograma.h"
#include "uImagens.h"
#include "uInicioPrograma.h"
#include "uLoading.h"
#include "uServidorStatus.h"
#include "ucmdLogin.h"
#include "uJanelaTeste.h"
#include "uTesteServidorLocal.h"
#include "limite_espera.h"

namespace {

bool esperar(const std::function<bool()>& pronto, int limiteMs = qv::teste::kLimiteEsperaMs) { return EsperarAte(pronto, limiteMs); }

class Inicio : public JanelaTeste {
protected:
    void SetUp() override
    {
        JanelaTeste::SetUp();
        TFuncoesApoio::DefinirVersaoExe(2, 6, 1, 6);
    }

    // Types the e-mail and password and presses "Entrar"; waits until the attempt ends.
    void entrar(const std::string& email, const std::string& senha)
    {
        frmLogin->cbxLogin->setEditText(QString::fromStdString(email));
        frmLogin->edtSenha->setText(QString::fromStdString(senha));
        frmLogin->btnLogarClick();
        esperar([] { return !TLoading::Mostrado(); });
        QApplication::processEvents();
    }

    bool mostrou(const std::string& trecho) const
    {
        for (const auto& m : gravador->Mensagens())
            if (m.Texto.find(trecho) != std::string::npos) return true;
        return false;
    }
    std::int64_t usuarioDireto(std::int32_t empresa, const std::string& login, const std::string& senha)
    {
        qv::server::Author a;
        a.company = empresa;
        return servidor->records().insert(a, *qv::server::findTable("usuario"),
                                          {{"nome", "Caixa"}, {"login", login}, {"status", "Ativo"},
                                           {"senha", TFuncoesApoio::MD5String(senha)}});
    }

    // The reference of a form of the permission list ("Usuario", "Produto"...).
    std::int64_t formulario(const std::string& nome)
    {
        for (std::int32_t empresa : {demo.companyRef, 0}) {
            for (const std::string& s :
                 servidor->records().read(empresa, *qv::server::findTable("PermissaoFormulario"), {})) {
                const auto j = nlohmann::json::parse(s);
                if (j.value("nome", "") == nome) return j.value("referencia", 0);
            }
        }
        // Not seeded yet (the server seeds the list on its first read): store that form.
        qv::server::Author a;
        a.company = demo.companyRef;
        return servidor->records().insert(a, *qv::server::findTable("PermissaoFormulario"),
                                          {{"nome", nome}, {"titulo", nome}});
    }
};

TEST_F(Inicio, CriaNaOrdemEMostraOLoginDepoisDoSplash)
{
    // The installer's shortcut of this program (and one of the point of sale's name) on the desktop.
    const std::filesystem::path programa = qv::paths::executablePath();
    for (const char* nome : {"Desktop Quorvel", "PDV Quorvel"})
        TFuncoesApoio::CreateShortcut(programa.string(), "", programa.parent_path().string(), nome, "");
    CriarObjetosIniciais(config);
    // Every long-lived object exists before the event loop runs; only the splash is shown.
    ASSERT_NE(frmSplash, nullptr);
    ASSERT_NE(Imagens, nullptr);
    ASSERT_NE(DmPrincipal, nullptr);
    ASSERT_NE(frmPrincipal, nullptr);
    ASSERT_NE(frmLogin, nullptr);
    EXPECT_TRUE(frmSplash->isVisible());
    EXPECT_FALSE(frmLogin->isVisible());
    EXPECT_FALSE(frmPrincipal->isVisible());
    EXPECT_TRUE(frmSplash->Timer->isActive());
    EXPECT_EQ(frmSplash->Timer->interval(), 4000);
    // The main window's creation work has already run: session object and shortcut.
    EXPECT_NE(frmPrincipal->GetConfig(), nullptr);
    EXPECT_EQ(GetConfig(), frmPrincipal->GetConfig());
    EXPECT_TRUE(frmPrincipal->pnlMenuPrincipal->isHidden());
    {
        // The back office's own shortcut: its own file, started in its own folder, with its icon.
        const std::string atalho = qv::readWholeFile(qv::paths::desktopDir() / "Quorvel.desktop");
        EXPECT_NE(atalho.find("\nExec=\"" + qv::paths::executablePath().string() + "\"\n"), std::string::npos) << atalho;
        EXPECT_NE(atalho.find("\nPath=" + qv::paths::executablePath().parent_path().string() + "\n"), std::string::npos)
            << atalho;
        const auto icone = atalho.find("\nIcon=");
        ASSERT_NE(icone, std::string::npos) << atalho;
        const std::string arquivoIcone = atalho.substr(icone + 6, atalho.find('\n', icone + 1) - icone - 6);
        EXPECT_TRUE(std::filesystem::is_regular_file(arquivoIcone)) << arquivoIcone;
        EXPECT_EQ(std::filesystem::path(arquivoIcone).filename(), "quorvel.png");
        EXPECT_FALSE(std::filesystem::exists(qv::paths::desktopDir() / "PDV Quorvel Atalho.desktop"));
        // One shortcut for the program: the installer's gives way to its own; the point of sale's
        // name is not the back office's to remove.
        EXPECT_FALSE(std::filesystem::exists(qv::paths::desktopDir() / "Desktop Quorvel.desktop"));
        EXPECT_TRUE(std::filesystem::exists(qv::paths::desktopDir() / "PDV Quorvel.desktop"));
    }
    // The settings file that will take the device token is readable by its owner only.
    std::error_code ec;
    EXPECT_EQ(std::filesystem::status(TFuncoesApoio::PastaUsuario() / "Configuracao.ini", ec).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(Imagens->ImageList1.size(), 3u);
    EXPECT_EQ(Imagens->Imagem(0).size(), QSize(450, 280));

    frmSplash->TimerTimer();
    EXPECT_EQ(frmSplash, nullptr);   // cleared before the object goes
    ASSERT_TRUE(esperar([] { return frmLogin->isVisible(); }));
    // Server reached: no offline notice; the server date step ran without an alert.
    EXPECT_FALSE(frmLogin->lblErro->isVisible()) << frmLogin->lblErro->text().toStdString();
    EXPECT_TRUE(frmLogin->Panel3->isHidden());
    EXPECT_EQ(gravador->Mensagens().size(), 0u) << mensagens();
    EXPECT_EQ(terminos, 0);
}

// The main window puts its rights look-up in place when it is made and, when it goes, the one
// that was there before it (here one that refuses everything), never leaving rights granted.
TEST_F(Inicio, AJanelaPrincipalTrazOsDireitosEDevolveOsAnterioresAoSair)
{
    DefinirBuscarPermissao([](const std::string&, const std::string&) { return 0; });
    EXPECT_FALSE(PossuiDireito("Produto", TDireitoFormulario::Consultar));
    iniciarAteLogin();
    entrarComoDemo();
    EXPECT_TRUE(PossuiDireito("Produto", TDireitoFormulario::Excluir));   // the master user's, from the window's module
    LiberarObjetosIniciais();
    EXPECT_EQ(frmPrincipal, nullptr);
    EXPECT_FALSE(PossuiDireito("Produto", TDireitoFormulario::Consultar));
    DefinirBuscarPermissao(TodosOsDireitosTeste);
}

TEST_F(Inicio, SemServidorOLoginAvisa)
{
    // A server address where nothing listens.
    for (std::string* e : {&config.EnderecoAdm, &config.EnderecoRel, &config.EnderecoInt, &config.EnderecoCnf})
        *e = "http://127.0.0.1:1/api/Adm/";
    TFuncoesApoio::DefinirEnderecosTesteInternet({config.EnderecoAdm});
    iniciarAteLogin();
    EXPECT_TRUE(frmLogin->lblErro->isVisible());
    // No offline login on this computer yet: the notice says what to do instead.
    EXPECT_EQ(frmLogin->lblErro->text().toStdString(), "Servidor indisponível. Verifique a conexão e tente novamente.");
}

TEST_F(Inicio, EscNoLoginEncerraSemEntrar)
{
    iniciarAteLogin();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(frmLogin, &esc);
    EXPECT_EQ(terminos, 1);
    EXPECT_FALSE(frmPrincipal->isVisible());
}

TEST_F(Inicio, SenhaErradaFicaNoLogin)
{
    iniciarAteLogin();
    entrar(demo.userEmail, "nao-e-esta");
    EXPECT_TRUE(mostrou("Usuário ou senha inválidos")) << mensagens();
    EXPECT_TRUE(frmLogin->isVisible());
    EXPECT_FALSE(frmPrincipal->isVisible());
    EXPECT_EQ(frmLogin->edtSenha->text().toStdString(), "nao-e-esta");   // the password stays
    EXPECT_EQ(GetConfig()->RefUsuario, 0);
}

TEST_F(Inicio, UmaEmpresaVaiDiretoParaAJanelaPrincipal)
{
    iniciarAteLogin();
    entrar(demo.userEmail, demo.userPassword);
    ASSERT_TRUE(esperar([] { return frmPrincipal->isVisible(); })) << mensagens();
    EXPECT_FALSE(frmLogin->isVisible());
    const TConfigG& c = *GetConfig();
    EXPECT_EQ(c.RefCliente, demo.companyRef);
    EXPECT_GT(c.RefUsuario, 0);
    EXPECT_EQ(frmPrincipal->lblUsuario->text().toStdString(), c.DataBase + ":" + std::to_string(c.RefCliente));
    EXPECT_EQ(frmPrincipal->lblNomeUsuario->text().toStdString(), c.NomeUsuario);
    EXPECT_EQ(frmPrincipal->lblInformacao->text().toStdString(), "SERVIDOR TESTE LOCAL");
    EXPECT_EQ(frmPrincipal->cbxCnpjCpf->count(), 1);
    // The main data module keeps the company's number without its mask.
    const std::string numero = TFuncoesApoio::SoNumero(frmPrincipal->cbxCnpjCpf->currentText().toStdString());
    EXPECT_FALSE(numero.empty());
    EXPECT_EQ(DmPrincipal->BaseCnpj, numero);
    EXPECT_EQ(frmPrincipal->lblVersaoSistema->text().toStdString(), "Versão : 2.6.1.6");
    // The start page is open in the content area; the menu shows and starts collapsed.
    auto* inicio = qobject_cast<TfrmInicio*>(frmPrincipal->TelaAtiva());
    ASSERT_NE(inicio, nullptr);
    EXPECT_EQ(inicio->lytPrincipal->parentWidget(), frmPrincipal->lytPrincipal);
    EXPECT_FALSE(frmPrincipal->pnlMenuPrincipal->isHidden());
    EXPECT_FALSE(frmPrincipal->MenuVisivel);
    // The login is remembered first.
    const auto lembrados = TFuncoesApoio::BuscarArquivoSVIni();
    ASSERT_FALSE(lembrados.empty());
    EXPECT_EQ(lembrados.front(), demo.userEmail);
    EXPECT_FALSE(mostrou("Ambiente")) << mensagens();
    EXPECT_EQ(terminos, 0);

    // The picture of the main window the README points to (kept out of the repository).
    frmPrincipal->showNormal();
    frmPrincipal->resize(1280, 800);
    frmPrincipal->TimerEsperaProcesso->stop();   // the table refresh's overlay would cover the window
    TLoading::Hide();
    frmPrincipal->ExpandirMenu();
    esperar([] { return frmPrincipal->pnlMenuPrincipal->width() >= 245; }, 2000);
    QApplication::processEvents();
    const std::filesystem::path pasta = QUORVEL_ARTIFACTS;
    std::error_code ec;
    std::filesystem::create_directories(pasta, ec);
    const QString arquivo = QString::fromStdString((pasta / "quorvel_janela_principal.png").lexically_normal().string());
    EXPECT_TRUE(frmPrincipal->grab().save(arquivo)) << arquivo.toStdString();
}

TEST_F(Inicio, VariasEmpresasPedemAEscolhaEEntramNaEscolhida)
{
    auto outra = servidor->addCompany("Outra Loja", "dono@outra.local");
    usuarioDireto(demo.companyRef, "multi@loja.com", "segredo1");
    usuarioDireto(outra.companyRef, "multi@loja.com", "segredo1");
    iniciarAteLogin();
    entrar("multi@loja.com", "segredo1");
    // The company row replaces the e-mail and password rows.
    EXPECT_TRUE(mostrou("Selecione o CNPJ/CPF e clique em Logar")) << mensagens();
    EXPECT_FALSE(frmPrincipal->isVisible());
    EXPECT_FALSE(frmLogin->Panel3->isHidden());
    EXPECT_TRUE(frmLogin->Panel1->isHidden());
    EXPECT_TRUE(frmLogin->Panel2->isHidden());
    ASSERT_EQ(frmLogin->cbxCnpjCpf->count(), 2);
    EXPECT_FALSE(frmLogin->cbxCnpjCpf->isEditable());

    frmLogin->cbxCnpjCpf->setCurrentIndex(1);
    const std::string escolhida = frmLogin->cbxCnpjCpf->currentText().toStdString();
    entrar("multi@loja.com", "segredo1");
    ASSERT_TRUE(esperar([] { return frmPrincipal->isVisible(); })) << mensagens();
    EXPECT_EQ(GetConfig()->RefCliente, outra.companyRef);
    ASSERT_EQ(frmPrincipal->cbxCnpjCpf->count(), 1);
    EXPECT_EQ(frmPrincipal->cbxCnpjCpf->currentText().toStdString(), escolhida);
}

TEST_F(Inicio, AJanelaPrincipalAbreUsuariosUmaVezSo)
{
    iniciarAteLogin();
    entrar(demo.userEmail, demo.userPassword);
    ASSERT_TRUE(esperar([] { return frmPrincipal->isVisible(); })) << mensagens();
    QToolButton* btn = frmPrincipal->Botao(QStringLiteral("btnMenuUsuarios"));
    ASSERT_NE(btn, nullptr);
    EXPECT_TRUE(btn->isEnabled());
    frmPrincipal->ClicarMenu(QStringLiteral("btnMenuUsuarios"));
    auto* usuarios = qobject_cast<TfrmUsuario*>(frmPrincipal->TelaAtiva());
    ASSERT_NE(usuarios, nullptr) << mensagens();
    EXPECT_EQ(usuarios->lytPrincipal->parentWidget(), frmPrincipal->lytPrincipal);
    EXPECT_EQ(frmPrincipal->lytPrincipal->layout()->count(), 1);
    // The list shows the company's users (the demo administrator among them).
    ASSERT_TRUE(esperar([&] { return usuarios->lvwListagem->count() > 0; })) << mensagens();
    bool achou = false;
    for (int i = 0; i < usuarios->lvwListagem->count(); ++i)
        if (TListViewPadrao::TagItem(usuarios->lvwListagem->item(i)) == GetConfig()->RefUsuario) achou = true;
    EXPECT_TRUE(achou);
    // Back to the start page and again to users: the same instances, one content at a time.
    frmPrincipal->ClicarMenu(QStringLiteral("btnMenuInicio"));
    EXPECT_NE(qobject_cast<TfrmInicio*>(frmPrincipal->TelaAtiva()), nullptr);
    EXPECT_EQ(frmPrincipal->lytPrincipal->layout()->count(), 1);
    frmPrincipal->ClicarMenu(QStringLiteral("btnMenuUsuarios"));
    EXPECT_EQ(frmPrincipal->TelaAtiva(), usuarios);
    EXPECT_EQ(frmPrincipal->Telas().size(), 2u);
    // Entries whose screens are not part of the program yet stay disabled.
    EXPECT_FALSE(frmPrincipal->Botao(QStringLiteral("btnMenuProdutos"))->isEnabled());
    EXPECT_TRUE(frmPrincipal->Botao(QStringLiteral("btnMenuInicio"))->isEnabled());
}

TEST_F(Inicio, TrocarDeTelaEmEdicaoPerguntaUmaVezSeSaiSemGravar)
{
    iniciarAteLogin();
    entrar(demo.userEmail, demo.userPassword);
    ASSERT_TRUE(esperar([] { return frmPrincipal->isVisible(); })) << mensagens();
    frmPrincipal->ClicarMenu(QStringLiteral("btnMenuUsuarios"));
    auto* usuarios = qobject_cast<TfrmUsuario*>(frmPrincipal->TelaAtiva());
    ASSERT_NE(usuarios, nullptr);
    ASSERT_TRUE(esperar([&] { return usuarios->lvwListagem->count() > 0; }));
    usuarios->btnInserirClick(nullptr);
    ASSERT_TRUE(usuarios->isEmInsersao);
    // A new user gets one full-access entry per form.
    EXPECT_GT(usuarios->ListaUsuarioPermissoesFrame.size(), 0u);
    // One question whether to leave the edit; no keeps the screen in its edit, with no other
    // dialog (no save checks, no refusal of the switch).
    gravador->Limpar();
    gravador->Responder(mrNao);
    frmPrincipal->ClicarMenu(QStringLiteral("btnMenuInicio"));
    ASSERT_EQ(gravador->Mensagens().size(), 1u) << mensagens();
    EXPECT_EQ(gravador->Mensagens()[0].Tipo, TTipoMensagem::Confirmacao) << mensagens();
    EXPECT_TRUE(mostrou("Há um registro em edição nesta tela, ainda não gravado. Sair sem gravar?")) << mensagens();
    EXPECT_EQ(frmPrincipal->TelaAtiva(), usuarios);
    EXPECT_TRUE(usuarios->isEmInsersao);
    // Yes leaves it unsaved: the edit is cancelled and the other screen opens.
    gravador->Limpar();
    gravador->Responder(mrSim);
    frmPrincipal->ClicarMenu(QStringLiteral("btnMenuInicio"));
    EXPECT_EQ(gravador->Mensagens().size(), 1u) << mensagens();
    EXPECT_NE(qobject_cast<TfrmInicio*>(frmPrincipal->TelaAtiva()), nullptr) << mensagens();
    EXPECT_FALSE(usuarios->isEmInsersao);
    EXPECT_TRUE(usuarios->rtgEdicao->isHidden());
    // Back to the list: nothing in edit, no question.
    gravador->Limpar();
    frmPrincipal->ClicarMenu(QStringLiteral("btnMenuUsuarios"));
    EXPECT_EQ(frmPrincipal->TelaAtiva(), usuarios);
    EXPECT_TRUE(gravador->Mensagens().empty()) << mensagens();
}

TEST_F(Inicio, PermissaoSemConsultaEscondeAEntradaDoMenu)
{
    const std::int64_t caixa = usuarioDireto(demo.companyRef, "caixa@loja.com", "caixa123");
    const std::int64_t formUsuario = formulario("Usuario");
    ASSERT_GT(formUsuario, 0);
    qv::server::Author a;
    a.company = demo.companyRef;
    servidor->records().insert(a, *qv::server::findTable("permissao_usuario"),
                               {{"usuario_Ref", caixa},
                                {"formulario_Ref", formUsuario},
                                {"permissao_Consultar", false},
                                {"permissao_Inserir", false},
                                {"permissao_Editar", false},
                                {"permissao_Excluir", false}});
    iniciarAteLogin();
    entrar("caixa@loja.com", "caixa123");
    ASSERT_TRUE(esperar([] { return frmPrincipal->isVisible(); })) << mensagens();
    EXPECT_TRUE(frmPrincipal->Item(QStringLiteral("lbiMenuUsuario"))->isHidden());
    // Forms without a row keep every right: the own-company entry shows.
    EXPECT_FALSE(frmPrincipal->Item(QStringLiteral("lbiMenuMinhaEmpresa"))->isHidden());
    EXPECT_FALSE(frmPrincipal->Item(QStringLiteral("lbiMenuInicio"))->isHidden());
    // Edition rules (QV build): cheques shown, quotes hidden; the AI chat always hidden.
    EXPECT_FALSE(frmPrincipal->Item(QStringLiteral("lbiCheque"))->isHidden());
    EXPECT_TRUE(frmPrincipal->Item(QStringLiteral("lbiMenuOrcamento"))->isHidden());
    EXPECT_TRUE(frmPrincipal->Item(QStringLiteral("lbiMenuChatIA"))->isHidden());
}

// What the menu shows a clerk with only "Registros" and "Produtos" and a user with every right, in
// each edition: an edition's rules hide what it lacks, and never show an entry to a user without
// its consult right.
TEST(MenuPorDireito, AEdicaoEscondeOQueNaoTemENuncaMostraOQueOUsuarioNaoConsulta)
{
    const auto balconista = [](const std::string& chave) { return chave == "Registro" || chave == "Produto"; };
    const auto todos = [](const std::string&) { return true; };
    struct Caso {
        const char* edicao;
        const char* botao;
        bool balconista, todos;
    };
    const Caso casos[] = {
        {"TV", "btnMenuOrcamentos", false, true},   {"TV", "btnMenuOrdemCompra", false, true},
        {"TV", "btnMenuRegistros", true, true},     {"TV", "btnMenuProdutos", true, true},
        {"TV", "btnMenuNotaFiscal", false, true},   {"TV", "btnMenuUsuarios", false, true},
        {"TV", "btnMenuConfig", false, true},       {"TV", "btnMenuMinhaEmpresa", false, true},
        {"TV", "btnVendaVarejo", true, true},       {"TV", "btnMenuCheque", false, false},
        {"QV", "btnMenuOrcamentos", false, false},  {"QV", "btnMenuCheque", true, true},
        {"QV", "btnMenuRegistros", true, true},     {"QV", "btnMenuEmpresas", false, true},
        {"PM", "btnMenuRegistros", false, false},   {"PM", "btnMenuZap", true, true},
        {"PM", "btnMenuProdutos", true, true},      {"PM", "btnMenuOrdemEntrega", false, true},
        {"SV", "btnMenuChatIA", false, false},      {"SV", "btnMenuDashboard", false, false},
        {"SV", "btnMenuInicio", true, true},        {"SV", "btnMenuSair", true, true},
    };
    for (const Caso& c : casos) {
        const QString b = QString::fromLatin1(c.botao);
        const auto vb = TfrmPrincipal::VisibilidadeMenu(c.edicao, false, balconista);
        const auto vt = TfrmPrincipal::VisibilidadeMenu(c.edicao, false, todos);
        ASSERT_TRUE(vb.count(b)) << c.botao;
        EXPECT_EQ(vb.at(b), c.balconista) << c.edicao << " " << c.botao << " (balconista)";
        EXPECT_EQ(vt.at(b), c.todos) << c.edicao << " " << c.botao << " (todos os direitos)";
    }
    // The simple edition hides its missing entries whatever the rights.
    const auto simples = TfrmPrincipal::VisibilidadeMenu("SV", true, todos);
    EXPECT_FALSE(simples.at(QStringLiteral("btnMenuOrcamentos")));
    EXPECT_FALSE(simples.at(QStringLiteral("btnMenuOrdemEntrega")));
    EXPECT_TRUE(simples.at(QStringLiteral("btnMenuRegistros")));
}

TEST_F(Inicio, FecharPedeConfirmacaoELiberaASessao)
{
    iniciarAteLogin();
    entrar(demo.userEmail, demo.userPassword);
    ASSERT_TRUE(esperar([] { return frmPrincipal->isVisible(); })) << mensagens();
    frmPrincipal->PausaFechamentoMs = 1;
    gravador->Responder(mrNao);
    frmPrincipal->close();
    EXPECT_TRUE(mostrou("Deseja realmente fechar o sistema?"));
    EXPECT_EQ(terminos, 0);
    EXPECT_FALSE(frmPrincipal->GetFecharSistema());
    gravador->Responder(mrSim);
    frmPrincipal->PausaFechamentoMs = 0;   // the program's own default: no fixed wait
    frmPrincipal->close();
    EXPECT_TRUE(frmPrincipal->GetFecharSistema());
    EXPECT_FALSE(frmPrincipal->isVisible());   // gone as soon as the user confirmed
    EXPECT_EQ(terminos, 1);
}

TEST_F(Inicio, PermissaoSemInclusaoChegaATelaDeUsuarios)
{
    // The rights look-up of the forms kit is the main window's permission module.
    const std::int64_t caixa = usuarioDireto(demo.companyRef, "gerente@loja.com", "gerente1");
    qv::server::Author a;
    a.company = demo.companyRef;
    servidor->records().insert(a, *qv::server::findTable("permissao_usuario"),
                               {{"usuario_Ref", caixa},
                                {"formulario_Ref", formulario("Usuario")},
                                {"permissao_Consultar", true},
                                {"permissao_Inserir", false},
                                {"permissao_Editar", true},
                                {"permissao_Excluir", false}});
    iniciarAteLogin();
    entrar("gerente@loja.com", "gerente1");
    ASSERT_TRUE(esperar([] { return frmPrincipal->isVisible(); })) << mensagens();
    frmPrincipal->ClicarMenu(QStringLiteral("btnMenuUsuarios"));
    auto* usuarios = qobject_cast<TfrmUsuario*>(frmPrincipal->TelaAtiva());
    ASSERT_NE(usuarios, nullptr) << mensagens();
    EXPECT_FALSE(usuarios->Controlador()->IsIncluir);
    EXPECT_TRUE(usuarios->Controlador()->IsAlterar);
    EXPECT_FALSE(usuarios->Controlador()->IsExcluir);
}

// The point-of-sale identity runs in local base mode: the server-status timer runs and resends
// what was deleted while the server did not answer.
class InicioBaseLocal : public Inicio {
protected:
    void SetUp() override
    {
        identidade = IdentidadePrograma();
        DefinirIdentidadePrograma({"Caixora", "Caixora PDV"});
        Inicio::SetUp();
    }
    void TearDown() override
    {
        Inicio::TearDown();
        DefinirIdentidadePrograma(identidade);
    }
    void servidorFora()
    {
        qv::server::Fault f;
        f.kind = qv::server::Fault::Kind::DropConnection;
        f.times = 0;
        servidor->injectFault(f);
        LimparCachePing();
    }
    void servidorDeVolta()
    {
        servidor->clearFaults();
        LimparCachePing();
    }
    TIdentidadePrograma identidade;
};

TEST_F(InicioBaseLocal, OPontoDeVendaEscreveSoOSeuAtalho)
{
    // A back-office shortcut made earlier stays as it was.
    std::filesystem::create_directories(qv::paths::desktopDir());
    const std::string retaguarda = "[Desktop Entry]\nType=Application\nName=Quorvel\nExec=/opt/q/Quorvel\n";
    qv::writeFileAtomically(qv::paths::desktopDir() / "Quorvel.desktop", retaguarda);
    CriarObjetosIniciais(config);
    EXPECT_EQ(qv::readWholeFile(qv::paths::desktopDir() / "Quorvel.desktop"), retaguarda);
    const std::string atalho = qv::readWholeFile(qv::paths::desktopDir() / "PDV Quorvel Atalho.desktop");
    // Its own executable, never a name taken from the window title ("Caixora PDV").
    EXPECT_NE(atalho.find("\nExec=\"" + qv::paths::executablePath().string() + "\"\n"), std::string::npos) << atalho;
    EXPECT_EQ(atalho.find("Caixora PDV"), std::string::npos) << atalho;
    EXPECT_NE(atalho.find("quorvel-pdv.png"), std::string::npos) << atalho;
    std::vector<std::string> atalhos;
    for (const auto& e : std::filesystem::directory_iterator(qv::paths::desktopDir()))
        atalhos.push_back(e.path().filename().string());
    std::sort(atalhos.begin(), atalhos.end());
    EXPECT_EQ(atalhos, (std::vector<std::string>{"PDV Quorvel Atalho.desktop", "Quorvel.desktop"}));
}

TEST_F(InicioBaseLocal, OTimerDoServidorReenviaAExclusaoFeitaSemServidor)
{
    iniciarAteLogin();
    entrar(demo.userEmail, demo.userPassword);
    ASSERT_TRUE(esperar([] { return frmPrincipal->isVisible(); })) << mensagens();
    // The window's queue is the program's; the version check after the login opened the base.
    EXPECT_EQ(GetJanelaSincronizacao(), frmPrincipal->FilaSincronizacao.get());
    ASSERT_NE(GetBaseLocalDados(), nullptr);
    EXPECT_TRUE(GetBaseLocalDados()->Aberta());
    EXPECT_TRUE(frmPrincipal->TimerServidor->isActive());

    qv::server::Author a;
    a.company = demo.companyRef;
    a.user = demo.userRef;
    const std::int64_t ref =
        servidor->records().insert(a, *qv::server::findTable("tipocliente"), {{"descricao", "Atacado"}, {"status", "Ativo"}});
    auto noServidor = [&] {
        return servidor->records().get(demo.companyRef, *qv::server::findTable("tipocliente"), ref)->value("status", "");
    };

    servidorFora();
    TDmBase dm;
    const std::string r = std::to_string(ref);
    ASSERT_TRUE(dm.Excluir01(1, "tipocliente", "tipocliente/" + r, r, true)) << mensagens();
    EXPECT_EQ(noServidor(), "Ativo");
    // Still unreachable: the dot turns red, with the records waiting in the outbound queue beside
    // it, and the delete waits.
    DefinirContagemFilaOffline([]() -> std::optional<std::int64_t> { return 3; });
    frmPrincipal->TimerServidorTimer();
    EXPECT_FALSE(frmPrincipal->cServidorAtivo->isHidden());
    EXPECT_FALSE(frmPrincipal->lblFilaOffline->isHidden());
    EXPECT_EQ(frmPrincipal->lblFilaOffline->text(), QStringLiteral("Offline: 3 registros aguardando envio"));
    EXPECT_EQ(noServidor(), "Ativo");

    servidorDeVolta();
    frmPrincipal->TimerServidorTimer();
    DefinirContagemFilaOffline({});
    EXPECT_TRUE(frmPrincipal->cServidorAtivo->isHidden());
    EXPECT_TRUE(frmPrincipal->lblFilaOffline->isHidden());
    EXPECT_EQ(noServidor(), "Excluido");
    EXPECT_TRUE(frmPrincipal->TimerServidor->isActive());
    // Sent once: the next tick has nothing left to send.
    EXPECT_EQ(ReenviarExclusoesPendentes(), 0);
    EXPECT_FALSE(mostrou("Exclusão")) << mensagens();

    // Closing the window takes its queue away from the background reads.
    LiberarObjetosIniciais();
    EXPECT_EQ(GetJanelaSincronizacao(), nullptr);
    EXPECT_EQ(GetBaseLocalDados(), nullptr);
}

TEST_F(Inicio, AndamentoDasTarefasApareceNaJanela)
{
    CriarObjetosIniciais(config);
    IJanelaSincronizacao* fila = GetJanelaSincronizacao();
    ASSERT_NE(fila, nullptr);
    QProgressBar* barra = frmPrincipal->pgbThreadEmAndamento;
    EXPECT_TRUE(barra->isHidden());
    // What a background worker reports through the queue shows as the share done of the
    // running entries together.
    const std::int32_t um = fila->ThreadEmAndamentoStatus(0, true, 10, 5);
    const std::int32_t dois = fila->ThreadEmAndamentoStatus(0, true, 30, 0);
    EXPECT_EQ(um, 1);
    EXPECT_EQ(dois, 2);
    EXPECT_FALSE(barra->isHidden());
    EXPECT_EQ(barra->value(), 12);   // 5 of 40
    fila->ThreadEmAndamentoStatus(um, false, 10, 10);
    EXPECT_EQ(barra->value(), 0);    // 0 of 30
    fila->ThreadEmAndamentoStatus(dois, true, 30, 30);
    EXPECT_EQ(barra->value(), 100);
    fila->ThreadEmAndamentoStatus(dois, false, 30, 30);
    EXPECT_TRUE(barra->isHidden());
}

TEST_F(Inicio, OPainelDaPaginaInicialSomaOQueOServidorGuarda)
{
    iniciarAteLogin();
    entrar(demo.userEmail, demo.userPassword);
    ASSERT_TRUE(esperar([] { return frmPrincipal->isVisible(); })) << mensagens();
    auto* inicio = qobject_cast<TfrmInicio*>(frmPrincipal->TelaAtiva());
    ASSERT_NE(inicio, nullptr);
    frmPrincipal->TimerEsperaProcesso->stop();
    TLoading::Hide();
    // Today's sale of two installments, one received, both due today. The day must not turn
    // while the test runs: close to midnight, wait for the new day first.
    if (QTime::currentTime() > QTime(23, 58)) {
        ASSERT_TRUE(esperar([] { return QTime::currentTime() < QTime(23, 0); }, qv::teste::kLimiteEsperaMs));
    }
    const std::string hoje = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString() + "T00:00:00";
    qv::server::Author a;
    a.company = demo.companyRef;
    for (const auto& [valor, executado] : {std::pair{1250.5, "Sim"}, std::pair{49.5, "Não"}})
        servidor->records().insert(a, *qv::server::findTable("registro"),
                                   {{"tipoRegistro", "C"}, {"modeloRegistro", "IT"}, {"dataCadastro", hoje},
                                    {"vencimento", hoje}, {"valorTotal", valor}, {"executado", executado},
                                    {"parcela_Ref", 3}, {"movimentaFinanceiro", "Sim"}, {"status", "Ativo"}});
    inicio->SelecionarPeriodo(TPeriodoDashboard::Hoje);
    ASSERT_TRUE(esperar([&] { return inicio->lblTotVenda->text() == QStringLiteral("R$ 1.300,00"); }))
        << inicio->lblTotVenda->text().toStdString() << " " << mensagens();
    EXPECT_EQ(inicio->lblTotalContaReceberAberto->text().toStdString(), "R$ 49,50");
    EXPECT_EQ(inicio->lblTotalContaReceber->text().toStdString(), "R$ 1.300,00");
    EXPECT_EQ(inicio->lblTotalContaPagar->text().toStdString(), "R$ 0,00");
    EXPECT_EQ(inicio->lblQuantidadeVendas->text().toStdString(), "1");
    EXPECT_EQ(inicio->lblTicketMedioVenda->text().toStdString(), "R$ 1.300,00");

    // Rows an older version kept past what an amount holds: the page shows the totals it can,
    // no figure for those it cannot, and the server's note naming them.
    servidor->records().withDatabase([&](qv::SqliteDatabase& db) {
        auto st = db.prepare("UPDATE records SET data = json_set(data, '$.valorTotal', 900000000000000.0) WHERE company = ? AND table_id = ?");
        st.bindAll(demo.companyRef, qv::server::findTable("registro")->id);
        st.execute();
    });
    servidor->records().insert(a, *qv::server::findTable("registro"),
                               {{"tipoRegistro", "D"}, {"dataCadastro", hoje}, {"vencimento", hoje}, {"valorTotal", 30.0},
                                {"executado", "Sim"}, {"movimentaFinanceiro", "Sim"}, {"status", "Ativo"}});
    gravador->Limpar();
    inicio->SelecionarPeriodo(TPeriodoDashboard::Hoje);
    ASSERT_TRUE(esperar([&] { return inicio->lblTotVenda->text() == QStringLiteral("Acima do limite"); }))
        << inicio->lblTotVenda->text().toStdString() << " " << mensagens();
    EXPECT_EQ(inicio->lblTotalContaReceber->text().toStdString(), "Acima do limite");
    EXPECT_EQ(inicio->lblTotalSaldo->text().toStdString(), "Acima do limite");
    EXPECT_EQ(inicio->lblTotalContaReceberAberto->text().toStdString(), "R$ 900.000.000.000.000,00");
    EXPECT_EQ(inicio->lblTotalContaPagar->text().toStdString(), "R$ 30,00");
    EXPECT_NE(mensagens().find("Valor acima do limite aceito, não mostrado: Total Contas a Receber, Valor Total de Vendas"),
              std::string::npos)
        << mensagens();
}

} // namespace
