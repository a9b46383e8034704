// A clerk made by the administrator with a few rights, as a shop does it from the menu: what the
// users screen offers a new user, what it stores of the boxes ticked, what the clerk's menu then
// shows, and the commands that refuse naming the right they need, on the client and on the server.
#include "uDiaDaLoja.h"

#include <QCheckBox>
#include <QListWidget>

#include <array>
#include <map>
#include <set>

#include "table_rights.h"
#include "uFrmInicio.h"
#include "uFrmUsuario.h"
#include "uFrmUsuarioPermissoesFrame.h"

namespace {

const char* const kEmailBalconista = "balcao@loja.com";
const char* const kSenhaBalconista = "balcao12";

// What the administrator gives the clerk: the forms' titles with their rights (consult, insert,
// edit, delete); every other form gets none.
const std::map<std::string, std::array<bool, 4>> kDireitosBalconista = {
    {"Registros", {true, true, false, false}},
    {"Produtos", {true, false, false, false}},
};

} // namespace

TEST_F(DiaDaLoja, BalconistaComPoucosDireitos)
{
    ASSERT_NO_FATAL_FAILURE(Iniciar());

    // 1. "Usuários" > "Inserir": a new user's entries start as the permissions list gives a user
    //    without rows (every right of every form); the administrator clears them all with
    //    "Desmarcar Todos" and ticks the clerk's few.
    {
        SCOPED_TRACE("Usuários");
        auto* usuarios = AbrirMenu<TfrmUsuario>("btnMenuUsuarios");
        ASSERT_NE(usuarios, nullptr);
        ASSERT_TRUE(EsperarAte([&] { return usuarios->lvwListagem->count() > 0; }, kLimite)) << mensagens();
        ASSERT_NO_FATAL_FAILURE(Inserir(usuarios));
        ASSERT_EQ(usuarios->ListaUsuarioPermissoesFrame.size(), qv::server::rightsForms().size());
        for (const auto& h : usuarios->ListaUsuarioPermissoesFrame)
            EXPECT_TRUE(h.Frame->chkAcessoTotal->isChecked()) << h.Frame->lblTitulo->text().toStdString();
        ASSERT_NO_FATAL_FAILURE(DigitarTab(usuarios->edtLogin, QString::fromLatin1(kEmailBalconista)));
        ASSERT_NO_FATAL_FAILURE(DigitarTab(usuarios->edtNome, QStringLiteral("Balconista")));
        ASSERT_NO_FATAL_FAILURE(DigitarTab(usuarios->edtSenha, QString::fromLatin1(kSenhaBalconista)));
        ASSERT_NO_FATAL_FAILURE(ClicarAba(usuarios->tbcDados, QStringLiteral("Permissões")));
        ASSERT_NO_FATAL_FAILURE(Clicar(usuarios->lblDesmarcarTodosPermissao));
        for (const auto& h : usuarios->ListaUsuarioPermissoesFrame) {
            const auto d = kDireitosBalconista.find(h.Frame->lblTitulo->text().toStdString());
            if (d == kDireitosBalconista.end()) continue;
            QCheckBox* caixas[] = {h.Frame->chkConsultar, h.Frame->chkInserir, h.Frame->chkEditar, h.Frame->chkExcluir};
            for (int i = 0; i < 4; ++i) {
                if (!d->second[static_cast<std::size_t>(i)]) continue;
                for (int k = 0; k < usuarios->lstPermissoes->count(); ++k)
                    if (usuarios->lstPermissoes->itemWidget(usuarios->lstPermissoes->item(k)) == h.Frame)
                        usuarios->lstPermissoes->scrollToItem(usuarios->lstPermissoes->item(k));
                QApplication::processEvents();
                ASSERT_NO_FATAL_FAILURE(Clicar(caixas[i]));
                EXPECT_TRUE(caixas[i]->isChecked()) << d->first << " " << i;
            }
        }
        ASSERT_NO_FATAL_FAILURE(Gravar(usuarios));
    }

    // 2. On the server: one row per form for the clerk, each exactly as ticked.
    std::string balconista;
    for (const auto& u : Linhas("usuario"))
        if (Texto(u, "login") == kEmailBalconista) balconista = Texto(u, "referencia");
    ASSERT_FALSE(balconista.empty()) << mensagens();
    {
        std::map<std::string, std::string> tituloDoFormulario;
        for (const auto& f : Linhas("PermissaoFormulario")) tituloDoFormulario[Texto(f, "referencia")] = Texto(f, "titulo");
        std::set<std::string> vistos;
        for (const auto& p : Linhas("permissao_usuario")) {
            if (Texto(p, "usuario_Ref") != balconista) continue;
            const std::string titulo = tituloDoFormulario[Texto(p, "formulario_Ref")];
            EXPECT_TRUE(vistos.insert(titulo).second) << "duas linhas para " << titulo;
            const auto d = kDireitosBalconista.find(titulo);
            const std::array<bool, 4> esperado = d == kDireitosBalconista.end() ? std::array<bool, 4>{} : d->second;
            const char* campos[] = {"permissao_Consultar", "permissao_Inserir", "permissao_Editar", "permissao_Excluir"};
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(Texto(p, campos[i]), esperado[static_cast<std::size_t>(i)] ? "true" : "false") << titulo << " " << campos[i];
        }
        EXPECT_EQ(vistos.size(), qv::server::rightsForms().size());
    }

    // 3. The clerk's own start: the menu shows what the clerk may consult and what the edition has.
    LiberarObjetosIniciais();
    ASSERT_NO_FATAL_FAILURE(iniciarAteLogin());
    frmLogin->cbxLogin->setEditText(QString::fromLatin1(kEmailBalconista));
    frmLogin->edtSenha->setText(QString::fromLatin1(kSenhaBalconista));
    frmLogin->btnLogarClick();
    ASSERT_TRUE(EsperarAte([] { return frmPrincipal && frmPrincipal->isVisible() && !TLoading::Mostrado(); }, kLimite))
        << mensagens();
    frmPrincipal->showNormal();
    frmPrincipal->resize(1280, 720);
    frmPrincipal->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmPrincipal, kLimite));
    for (const char* b : {"btnMenuRegistros", "btnMenuProdutos"})
        EXPECT_FALSE(frmPrincipal->Item(QString::fromLatin1(b))->isHidden()) << b;
    for (const char* b : {"btnMenuOrcamentos", "btnMenuOrdemCompra", "btnMenuNotaFiscal", "btnMenuUsuarios", "btnMenuConfig",
                          "btnMenuMinhaEmpresa", "btnMenuEmpresas", "btnMenuMDFe", "btnMenuOrdemEntrega"})
        EXPECT_TRUE(frmPrincipal->Item(QString::fromLatin1(b))->isHidden()) << b;

    // A sale made earlier in the day, on the list the clerk opens.
    {
        qv::server::Author a;
        a.company = demo.companyRef;
        const qv::server::TableInfo& t = *qv::server::findTable("registro");
        const std::int64_t r = servidor->records().insert(
            a, t,
            {{"tipoRegistro", "C"}, {"modeloRegistro", "IT"}, {"empresa_Ref", 1}, {"empresa_Razao", "CLIENTE DO BALCAO"},
             {"valor", 10}, {"valorTotal", 10}, {"executado", "Não"}, {"movimentaFinanceiro", "Sim"}, {"banco_Ref", 1},
             {"numeroParcela", 1}, {"vencimento", "2026-01-10T00:00:00.000"}, {"status", "Ativo"}});
        servidor->records().update(a, t, r, {{"parcela_Ref", r}});
    }

    // 4. "Registros" opens; its "Emitir Nota Fiscal" refuses, naming the right and whom to ask,
    //    before it reads or computes anything.
    {
        SCOPED_TRACE("Emitir Nota Fiscal");
        auto* registros = AbrirMenu<TfrmRegistroCompleto>("btnMenuRegistros");
        ASSERT_NE(registros, nullptr);
        gravador->Limpar();
        ASSERT_TRUE(EsperarAte([&] { return registros->lvwListagem->count() > 0 && !TLoading::Mostrado(); }, kLimite)) << mensagens();
        ASSERT_NO_FATAL_FAILURE(ClicarLinha(registros->lvwListagem, QStringLiteral("CLIENTE DO BALCAO")));
        ASSERT_NO_FATAL_FAILURE(Clicar(registros->lblbtnEmitirNotaFiscal));
        const std::string m = mensagens();
        EXPECT_NE(m.find("\"Nota Fiscal\" (inclusão)"), std::string::npos) << m;
        EXPECT_NE(m.find("administrador"), std::string::npos) << m;
        EXPECT_EQ(m.find("Erro ao calcular"), std::string::npos) << m;
        EXPECT_NE(registros->tbcDados->currentWidget(), registros->tabNotaFiscal);
    }

    // 4b. "Executar Pgto" on the same sale refuses as well, naming the edit right of "Registros";
    //     the sale stays unsettled.
    {
        SCOPED_TRACE("Executar Pgto");
        auto* registros = qobject_cast<TfrmRegistroCompleto*>(frmPrincipal->TelaAtiva());
        ASSERT_NE(registros, nullptr);
        gravador->Limpar();
        ASSERT_NO_FATAL_FAILURE(ClicarLinha(registros->lvwListagem, QStringLiteral("CLIENTE DO BALCAO")));
        ASSERT_NO_FATAL_FAILURE(Clicar(registros->lblbtnExecutarPgto));
        const std::string m = mensagens();
        EXPECT_NE(m.find("\"Registros\" (alteração)"), std::string::npos) << m;
        EXPECT_EQ(m.find("Erro ao Alterar Registro"), std::string::npos) << m;
        for (const auto& r : Linhas("registro")) {
            if (Texto(r, "empresa_Razao") == "CLIENTE DO BALCAO") {
                EXPECT_EQ(Texto(r, "executado"), "Não");
            }
        }
    }

    // 4c. The start page's dashboard keeps the company's month to itself: "Mês Atual" names the
    //     right it needs and the figures stay blank; the stand-in refuses the clerk's request too.
    {
        SCOPED_TRACE("Início");
        gravador->Limpar();
        frmPrincipal->ClicarMenu(QStringLiteral("btnMenuInicio"));
        ASSERT_TRUE(EsperarAte([&] { return qobject_cast<TfrmInicio*>(frmPrincipal->TelaAtiva()) && !TLoading::Mostrado(); }, kLimite))
            << mensagens();
        auto* inicio = qobject_cast<TfrmInicio*>(frmPrincipal->TelaAtiva());
        ASSERT_NO_FATAL_FAILURE(Clicar(inicio->btnDashBoard));
        const QString antes = inicio->lblTotVenda->text();
        ASSERT_NO_FATAL_FAILURE(Clicar(inicio->rbMesAtual));
        ASSERT_TRUE(EsperarAte([&] { return !TLoading::Mostrado(); }, kLimite));
        const std::string m = mensagens();
        EXPECT_NE(m.find("\"Registros\" (alteração)"), std::string::npos) << m;
        EXPECT_EQ(inicio->lblTotVenda->text(), antes);
        EXPECT_EQ(inicio->lblTotalContaReceberAberto->text().indexOf(QStringLiteral("10,00")), -1);
    }

    // 5. The stand-in holds the clerk to what was ticked (its refusals are the server's own tests).
    {
        qv::server::Principal p;
        p.company = demo.companyRef;
        p.user = static_cast<std::int32_t>(std::stoll(balconista));
        p.userEmail = kEmailBalconista;
        EXPECT_FALSE(servidor->holdsRight(p, "NotaFiscal", qv::server::Right::Consult));
        EXPECT_FALSE(servidor->holdsRight(p, "Orcamento", qv::server::Right::Consult));
        EXPECT_TRUE(servidor->holdsRight(p, "Registro", qv::server::Right::Insert));
        EXPECT_FALSE(servidor->holdsRight(p, "Registro", qv::server::Right::Update));
        EXPECT_TRUE(servidor->holdsRight(p, "Produto", qv::server::Right::Consult));
    }
}
