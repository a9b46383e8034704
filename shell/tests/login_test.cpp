// The login controller, the session and the shell's data modules against the stand-in server
// started in-process with the shell's routes.
#include <gtest/gtest.h>
#include <httplib.h>

#include <QCoreApplication>

#include <memory>

#include "base64.h"
#include "paths.h"
#include "server.h"
#include "dashboard_routes.h"
#include "shell_routes.h"
#include "text.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uDmConfiguracao.h"
#include "uDmPermissaoUsuario.h"
#include "uDmToken.h"
#include "uDmUsuario.h"
#include "uExibirMensagem.h"
#include "uFuncoesApoio.h"
#include "uServidorStatus.h"
#include "uTesteServidorLocal.h"
#include "ucmdLogin.h"
#include "limite_espera.h"

namespace {

bool esperar(const std::function<bool()>& pronto, int limiteMs = qv::teste::kLimiteEsperaMs) { return EsperarAte(pronto, limiteMs); }

// Nenhum stands until a callback runs, so a login that gets no answer in time returns it and fails
// the caller's comparison.
enum class Fim { Nenhum, Sucesso, Erro };

// Gives each test its own server, data folder, message recorder and blank session, so that no
// login or failed attempt carries over to the next test.
class Login : public ::testing::Test {
protected:
    void SetUp() override
    {
        AplicacaoTeste("shell_tests");
        servidor = ServidorTeste(lugares.root() / "servidor");
        qv::server::ShellRouteOptions so;
        // RecusasDoServidor counts on exactly this limit.
        so.maxFailedLogins = 3;
        // Both groups of routes are registered before the server starts to answer.
        qv::server::registerShellRoutes(*servidor, so);
        qv::server::registerDashboardRoutes(*servidor);
        servidor->start();
        demo = servidor->demoCredentials();
        principal = std::make_unique<TDmPrincipal>(ConfigServidorDe(*servidor));
        // The session is registered by address: what the login writes is read straight from this
        // member.
        DefinirConfig(&sessao);
        // The internet check gets a made-up address and a probe that always succeeds, so the
        // result does not depend on the machine's network.
        TFuncoesApoio::DefinirEnderecosTesteInternet({"http://sonda.teste/"});
        TFuncoesApoio::DefinirTestarEndereco([](const std::string&) { return true; });
        TFuncoesApoio::DefinirVersaoExe(2, 6, 1, 6);
        // An answer cached by an earlier test would otherwise decide this one's connection check.
        LimparCachePing();
    }
    void TearDown() override
    {
        // The clock, the probe and the session pointer are process-wide and would outlive the
        // fixture; DataDoServidor replaces the clock.
        TDmToken::Relogio = nullptr;
        TFuncoesApoio::DefinirTestarEndereco(nullptr);
        DefinirConfig(nullptr);
        // The client side goes first, while the server it talks to still exists.
        principal.reset();
        servidor.reset();
    }

    // One login attempt through the controller, waited for.
    Fim entrar(TCmdLogin& cmd, const std::string& email, const std::string& senha, const std::string& escolhida = "")
    {
        // The callbacks write into these locals by reference, which is why the function waits for
        // the answer before it returns.
        Fim fim = Fim::Nenhum;
        int chamadas = 0;
        // The error callback comes before the success one. The login fills `empresas` with the
        // companies it found.
        cmd.VerificaAcessoSistema(
            email, senha, [&] { fim = Fim::Erro, ++chamadas; }, [&] { fim = Fim::Sucesso, ++chamadas; }, escolhida,
            empresas);
        esperar([&] { return fim != Fim::Nenhum; });
        // Runs what is still queued, so that a second callback would show up in the count below.
        QCoreApplication::processEvents();
        EXPECT_EQ(chamadas, 1);
        return fim;
    }

    // The texts shown to the user so far, in order; an empty list means that the login was silent.
    std::vector<std::string> textos() const
    {
        std::vector<std::string> r;
        for (const auto& m : gravador->Mensagens()) r.push_back(m.Texto);
        return r;
    }

    // A user row stored straight in the server's records (with a password digest).
    std::int64_t usuarioDireto(std::int32_t empresa, const std::string& login, const std::string& senha, bool admin = false)
    {
        // Goes past the routes and their rights checks. The digest comes from the same MD5String
        // the login uses, so the user can log in with the clear password. The new row's reference
        // is returned.
        qv::server::Author a;
        a.company = empresa;
        return servidor->records().insert(a, *qv::server::findTable("usuario"),
                                          {{"nome", "Multi"}, {"login", login}, {"status", "Ativo"},
                                           {"senha", TFuncoesApoio::MD5String(senha)}, {"administrador", admin}});
    }

    // A plain request with the service account and an optional password proof.
    httplib::Result token(const std::string& email, const std::string* senha)
    {
        httplib::Client cli(servidor->host(), servidor->port());
        cli.set_read_timeout(qv::teste::kLimiteEspera);
        cli.set_basic_auth(servidor->serviceAccount().user, servidor->serviceAccount().password);
        httplib::Headers h;
        // A null password sends no proof header at all, which is a different case from a wrong
        // proof.
        if (senha) h.emplace("X-Prova-Senha", qv::base64Encode(*senha));
        return cli.Get("/api/Adm/Token/usuario=" + email + "&tokenequipamento=", h);
    }

    // Members are built in this order and destroyed in reverse: the places come first because the
    // server's folder lies under them, and the recorder comes before the scope object that is
    // given it.
    qv::paths::ScopedPlacesOverride lugares;
    std::shared_ptr<TApresentadorGravador> gravador = std::make_shared<TApresentadorGravador>();
    TApresentadorNoEscopo escopo{gravador};
    std::unique_ptr<qv::server::Server> servidor;
    qv::server::Credentials demo;
    std::unique_ptr<TDmPrincipal> principal;
    TConfigG sessao;
    std::vector<std::string> empresas;
};

} // namespace

TEST_F(Login, SenhaErradaRecusadaSemSessao)
{
    TCmdLogin cmd;
    // One added letter makes the password wrong while the login stays valid.
    EXPECT_EQ(entrar(cmd, demo.userEmail, demo.userPassword + "x"), Fim::Erro);
    EXPECT_EQ(textos(), std::vector<std::string>{"Usuário ou senha inválidos"});
    // A refused login must leave the session as it was: no company, no token and no list of
    // companies.
    EXPECT_EQ(sessao.RefCliente, 0);
    EXPECT_TRUE(sessao.Token.empty());
    EXPECT_TRUE(empresas.empty());
}

TEST_F(Login, SenhaCertaUmaEmpresaPreencheSessao)
{
    TCmdLogin cmd;
    // Login in another letter case, password with blanks around it.
    ASSERT_EQ(entrar(cmd, "  " + qv::toUpperPt(demo.userEmail), " " + demo.userPassword + " "), Fim::Sucesso) << testing::PrintToString(textos());
    EXPECT_TRUE(textos().empty()) << testing::PrintToString(textos());
    // With a single company there is nothing to choose, and the session is filled at once.
    EXPECT_FALSE(cmd.SelecionarCnpjCpf);
    EXPECT_EQ(sessao.RefCliente, demo.companyRef);
    EXPECT_EQ(sessao.DataBase, qv::toUpperPt(demo.userEmail));
    // Each login has a token of its own.
    EXPECT_FALSE(sessao.Token.empty());
    // The token kept with the demo credentials is not handed out again; the login gets a new one.
    EXPECT_NE(sessao.Token, demo.token);
    EXPECT_GT(sessao.RefUsuario, 0);
    EXPECT_EQ(sessao.NomeUsuario, "Administrador");
    EXPECT_TRUE(sessao.Administrador);
    EXPECT_GT(sessao.ReferenciaLogin, 0);
    EXPECT_GT(sessao.TokenEquipamentoRef, 0);
    EXPECT_EQ(sessao.VersaoSistemaLocal, "2.6.1.6");
    EXPECT_TRUE(sessao.AmbienteTeste);
    ASSERT_EQ(empresas.size(), 1u);
    // The session's value is trimmed for the comparison; the list holds the bare formatted number.
    EXPECT_EQ(qv::trim(sessao.CnpjCpf), empresas[0]);
    EXPECT_EQ(TFuncoesApoio::SoNumero(empresas[0]).size(), 14u);
    // 14 digits and 4 punctuation marks make 18 characters.
    EXPECT_EQ(empresas[0].size(), 18u);  // 99.999.999/9999-99
    // Settings read at login reached the session; the device token is kept for the next login.
    EXPECT_EQ(sessao.formaCampo, 3);
    EXPECT_TRUE(sessao.AdicionaProdutoAutomaticamente);
    EXPECT_FALSE(TDmToken::TokenEquipamentoArmazenado().empty());
    // The session's credentials (e-mail and token) are accepted by the server.
    TDmUsuario dm;
    ASSERT_TRUE(dm.Buscar("id=" + std::to_string(sessao.RefUsuario)));
    // The digest is present because this is the logged-in user's own row; for other users the
    // field comes back empty.
    EXPECT_EQ(dm.Tabela().field("senha").asString(), TFuncoesApoio::MD5String(demo.userPassword));
}

TEST_F(Login, VariasEmpresasPedemEscolhaEDepoisEntramNaEscolhida)
{
    // The same login and password are stored under two companies, so the password alone cannot
    // tell which one is meant.
    auto outra = servidor->addCompany("Outra Loja", "dono@outra.local");
    usuarioDireto(demo.companyRef, "multi@x.com", "segredo1");
    usuarioDireto(outra.companyRef, "multi@x.com", "segredo1");
    TCmdLogin cmd;
    ASSERT_EQ(entrar(cmd, "multi@x.com", "segredo1"), Fim::Sucesso) << testing::PrintToString(textos());
    // Success with this flag set means that the password was right but a company still has to be
    // chosen.
    EXPECT_TRUE(cmd.SelecionarCnpjCpf);
    ASSERT_EQ(empresas.size(), 2u);
    EXPECT_EQ(sessao.RefCliente, 0);  // nothing copied yet

    // Copied, since the list is cleared before the second attempt.
    std::string escolhida = empresas[1];
    cmd.FCnpjCpf = nullptr;
    empresas.clear();
    ASSERT_EQ(entrar(cmd, "multi@x.com", "segredo1", escolhida), Fim::Sucesso) << testing::PrintToString(textos());
    EXPECT_FALSE(cmd.SelecionarCnpjCpf);
    EXPECT_EQ(empresas, std::vector<std::string>{escolhida});
    EXPECT_EQ(qv::trim(sessao.CnpjCpf), escolhida);
    // The second entry is the added company, so the choice is followed and not merely the first
    // row taken.
    EXPECT_EQ(sessao.RefCliente, outra.companyRef);
    EXPECT_EQ(sessao.NomeEmpresa, "Outra Loja");

    // A CNPJ the rows do not hold: the company's own was changed in "Minha Empresa" since the
    // box was filled. The session's company is logged in again under the CNPJ it has now...
    cmd.SelecionarCnpjCpf = true;
    gravador->Limpar();
    empresas.clear();
    EXPECT_EQ(entrar(cmd, "multi@x.com", "segredo1", "99.999.999/9999-99"), Fim::Sucesso) << testing::PrintToString(textos());
    EXPECT_EQ(textos(), std::vector<std::string>{});
    EXPECT_FALSE(cmd.SelecionarCnpjCpf);
    EXPECT_EQ(empresas, std::vector<std::string>{escolhida});
    EXPECT_EQ(sessao.RefCliente, outra.companyRef);
    // ... and with no session (the program started again), the companies are offered again, as
    // on a first login.
    sessao = TConfigG();
    // A new controller as well, so nothing remembered from the earlier logins can help.
    TCmdLogin novo;
    novo.SelecionarCnpjCpf = true;
    empresas.clear();
    EXPECT_EQ(entrar(novo, "multi@x.com", "segredo1", "99.999.999/9999-99"), Fim::Sucesso) << testing::PrintToString(textos());
    EXPECT_EQ(textos(), std::vector<std::string>{});
    EXPECT_TRUE(novo.SelecionarCnpjCpf);
    EXPECT_EQ(empresas.size(), 2u);
    // Until a company is chosen the session stays empty, as after the first attempt.
    EXPECT_EQ(sessao.RefCliente, 0);
}

TEST_F(Login, UsuarioInativoEValidacaoDeSenha)
{
    // The helper always stores "Ativo"; the block below finds the row by its login and switches it
    // off.
    usuarioDireto(demo.companyRef, "inativo@x.com", "abc");
    {
        qv::server::Author a;
        a.company = demo.companyRef;
        auto rows = servidor->records().read(demo.companyRef, *qv::server::findTable("usuario"), {});
        for (const auto& r : rows) {
            // Each record is read as JSON text and has to be parsed before its fields can be
            // compared.
            auto j = nlohmann::json::parse(r);
            if (j["login"] == "inativo@x.com")
                servidor->records().update(a, *qv::server::findTable("usuario"), j["referencia"].get<std::int64_t>(),
                                           {{"status", "Inativo"}});
        }
    }
    TCmdLogin cmd;
    EXPECT_EQ(entrar(cmd, "inativo@x.com", "abc"), Fim::Erro);
    // The password is right, so the refusal comes from the status and has a text other than that
    // for a wrong password.
    EXPECT_EQ(textos(), std::vector<std::string>{"Usuário Inativo!\rSomente usuários ativos podem acessar o sistema."});

    const std::string hash = TFuncoesApoio::MD5String("abc");
    // The arguments are the typed login and password, then the stored digest and login. Blanks
    // around the typed values and the login's letter case are ignored.
    EXPECT_TRUE(TCmdLogin::ValidarUsuarioSenha(" A@X.com ", " abc ", hash, "a@x.com"));
    // The digest itself is compared with letter case: the same one in lower case is refused.
    EXPECT_FALSE(TCmdLogin::ValidarUsuarioSenha("a@x.com", "abc", qv::toLowerPt(hash), "a@x.com"));
    EXPECT_FALSE(TCmdLogin::ValidarUsuarioSenha("b@x.com", "abc", hash, "a@x.com"));
    EXPECT_FALSE(TCmdLogin::ValidarUsuarioSenha("a@x.com", "abd", hash, "a@x.com"));
}

TEST_F(Login, UsuarioGravadoLidoDeVoltaEEntraComASenhaNova)
{
    TCmdLogin cmd;
    // The data module sends the session's credentials, so a login has to come before any read or
    // write.
    ASSERT_EQ(entrar(cmd, demo.userEmail, demo.userPassword), Fim::Sucesso);
    TDmUsuario dm;
    TClassUsuario u;
    u.Nome = "Maria";
    u.Sobrenome = "Souza";
    u.Login = "maria@loja.com";
    // Passed already hashed. The later login with "nova-senha" shows that a digest is stored as it
    // is and not hashed a second time.
    u.Senha = TFuncoesApoio::MD5String("nova-senha");
    u.Status = "Ativo";
    u.Operador_Financeiro = "Somente a Pagar";
    u.LimiteOrdemCompra = 1500.5;
    u.ApresentaCustoLinha = "Sim";
    ASSERT_TRUE(dm.Incluir(u)) << testing::PrintToString(textos());
    // Incluir puts the new row's reference into the object, and the search and the update below
    // use it.
    ASSERT_GT(u.Referencia, 0);
    ASSERT_TRUE(dm.Buscar("id=" + std::to_string(u.Referencia)));
    qv::MemTable& t = dm.Tabela();
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.field("nome").asString(), "Maria");
    EXPECT_EQ(t.field("login").asString(), "maria@loja.com");
    EXPECT_EQ(t.field("operador_Financeiro").asString(), "Somente a Pagar");
    EXPECT_DOUBLE_EQ(t.field("limiteOrdemCompra").asFloat(), 1500.5);
    EXPECT_EQ(t.field("senha").asString(), "");  // another user's digest never comes back

    // An update without a password keeps the stored digest; a clear password is stored hashed.
    u.Senha.clear();
    u.Nome = "Maria Clara";
    ASSERT_TRUE(dm.Alterar(u));
    TCmdLogin outro;
    empresas.clear();
    // Entering with the first password proves that the empty one sent in the update did not
    // replace the digest. From here on the session is Maria's.
    ASSERT_EQ(entrar(outro, "maria@loja.com", "nova-senha"), Fim::Sucesso) << testing::PrintToString(textos());
    EXPECT_EQ(sessao.NomeUsuario, "Maria Clara");
    EXPECT_FALSE(sessao.Administrador);
    EXPECT_EQ(sessao.Operador_Financeiro, "Somente a Pagar");
    // She was saved without a Vendedor, and the session then holds "0:" and not an empty text.
    EXPECT_EQ(sessao.Vendedor, "0:");
    TClassUsuario proprio;
    proprio.Referencia = sessao.RefUsuario;
    proprio.Login = "maria@loja.com";
    proprio.Nome = "Maria Clara";
    // A clear text this time, to be hashed on the way to the record.
    proprio.Senha = "em-claro";
    ASSERT_TRUE(dm.Alterar(proprio));
    ASSERT_TRUE(dm.Buscar("login=maria@loja.com"));
    // The digest can be read here because Maria is now reading her own row.
    EXPECT_EQ(dm.Tabela().field("senha").asString(), TFuncoesApoio::MD5String("em-claro"));
}

TEST_F(Login, PermissoesEmpacotadasLidasEAplicadasPeloServidor)
{
    TCmdLogin cmd;
    ASSERT_EQ(entrar(cmd, demo.userEmail, demo.userPassword), Fim::Sucesso);
    // Stored without administrator rights, since the stored permissions are to decide what this
    // user may do.
    std::int64_t ref = usuarioDireto(demo.companyRef, "caixa@loja.com", "caixa");

    TDmPermissaoUsuario perm;
    ASSERT_TRUE(perm.PreencherPermissaoUsuarioFormulario(std::to_string(ref)));
    std::int32_t formUsuario = 0;
    // Permission rows point to a form by number, so the reference of "Usuario" is looked up in the
    // list first.
    for (perm.DsFormulario->first(); !perm.DsFormulario->eof(); perm.DsFormulario->next())
        if (perm.DsFormulario->field("nome").asString() == "Usuario")
            formUsuario = static_cast<std::int32_t>(perm.DsFormulario->field("referencia").asInteger());
    ASSERT_GT(formUsuario, 0);
    EXPECT_EQ(perm.BuscarPermissao("Usuario", ""), TPermissao{});  // no row: every right

    TClassPermissaoUsuarioCompleto lista;
    // Add() returns the new entry by reference, and the lines below fill it in place inside the
    // list.
    auto& p = lista.ListaClassPermissaoUsuario->Add();
    p.Referencia = 2;  // the screen's running key
    p.Usuario_Ref = static_cast<std::int32_t>(ref);
    p.Formulario_Ref = formUsuario;
    p.Permissao_Consultar = true;
    p.Permissao_Inserir = false;
    p.Permissao_Editar = true;
    p.Permissao_Excluir = false;
    ASSERT_TRUE(perm.Alterar(lista)) << testing::PrintToString(textos());

    // Loaded again, so the cases below check what the server stored and not the local list.
    ASSERT_TRUE(perm.PreencherPermissaoUsuarioFormulario(std::to_string(ref)));
    struct Caso {
        const char* formulario;
        TPermissao esperado;
    } casos[] = {
        {"usuario", {true, false, true, false}},   // letter case ignored
        {"USUARIO", {true, false, true, false}},
        {"Produto", {}},                           // a form without a row
        {"FormularioInexistente", {}},             // a form the list lacks
    };
    for (const Caso& c : casos) EXPECT_EQ(perm.BuscarPermissao(c.formulario, "0"), c.esperado) << c.formulario;

    // The server enforces the stored rights: that user may not insert users.
    TCmdLogin comoCaixa;
    empresas.clear();
    // This login replaces the session's credentials, so the calls below go out as the cashier,
    // those of the older `perm` object included.
    ASSERT_EQ(entrar(comoCaixa, "caixa@loja.com", "caixa"), Fim::Sucesso);
    // Drops the messages recorded so far.
    gravador->Limpar();
    TDmUsuario dm;
    TClassUsuario novo;
    novo.Login = "outro@loja.com";
    novo.Status = "Ativo";
    EXPECT_FALSE(dm.Incluir(novo));
    // Nor write permissions (only administrators do).
    EXPECT_FALSE(perm.Alterar(lista));
}

// Deleting a user deletes exactly that user: the others of the company, the one logged in
// included, stay.
TEST_F(Login, ExcluirUsuarioApagaSoOIndicado)
{
    TCmdLogin cmd;
    ASSERT_EQ(entrar(cmd, demo.userEmail, demo.userPassword), Fim::Sucesso) << testing::PrintToString(textos());
    std::vector<std::int64_t> refs;
    for (const char* login : {"a@loja.com", "b@loja.com", "c@loja.com"})
        refs.push_back(usuarioDireto(demo.companyRef, login, "segredo1"));
    TDmUsuario dm;
    // The middle one of the three is deleted, so a deletion reaching a neighbour on either side
    // would be noticed.
    ASSERT_TRUE(dm.Excluir(std::to_string(refs[1]))) << testing::PrintToString(textos());
    // Deleted may mean that the row is gone or that it stays with the status "Excluido"; both
    // count as not alive.
    auto vivo = [&](std::int64_t ref) {
        auto row = servidor->records().get(demo.companyRef, *qv::server::findTable("usuario"), ref);
        return row.has_value() && row->value("status", "") != "Excluido";
    };
    EXPECT_FALSE(vivo(refs[1]));
    EXPECT_TRUE(vivo(refs[0]));
    EXPECT_TRUE(vivo(refs[2]));
    EXPECT_TRUE(vivo(sessao.RefUsuario));
}

TEST_F(Login, DataDoServidor)
{
    TCmdLogin cmd;
    bool encerrou = false;
    // Replaces the closing of the program with a flag, so the test can see the request and go on
    // running.
    cmd.EncerrarAplicacao = [&] { encerrou = true; };

    const TDateTime antes = qv::today();
    cmd.DataServidor();
    const TDateTime depois = qv::today();   // the day may turn in between
    EXPECT_FALSE(encerrou);
    // Date-times count in days, so 5.0 / 86400 is a tolerance of five seconds between the two
    // clocks.
    EXPECT_LT(std::abs(sessao.DifDataHoraServidor), 5.0 / 86400);
    EXPECT_TRUE(sessao.DataServidor == antes || sessao.DataServidor == depois) << sessao.DataServidor;

    // 15/03/2025 09:05:07 against a computer set to 14/03/2025 10:00.
    TDmToken::Relogio = [] { return qv::encodeDateTime(2025, 3, 14, 10, 0, 0); };
    // The server answers any path containing "getDateServer" with this body in place of its own.
    qv::server::Fault f;
    f.kind = qv::server::Fault::Kind::Answer;
    f.pathContains = "getDateServer";
    f.body = "\"15/03/2025 09:05:07\"";
    servidor->injectFault(f);
    cmd.DataServidor();
    // The two dates differ by a day, which brings the alert and the request to close.
    EXPECT_TRUE(encerrou);
    ASSERT_EQ(textos().size(), 1u);
    EXPECT_NE(textos()[0].find("Data Servidor : 15/03/2025"), std::string::npos);
    // The session keeps the server's date without its time.
    EXPECT_EQ(sessao.DataServidor, qv::encodeDate(2025, 3, 15));
    // The full difference is kept in days: 23 h 5 min 7 s, or 83107 / 86400, about 0.962.
    EXPECT_NEAR(sessao.DifDataHoraServidor, qv::encodeDateTime(2025, 3, 15, 9, 5, 7) - qv::encodeDateTime(2025, 3, 14, 10, 0, 0), 1e-9);

    // An answer with "Erro!" or another status: the computer's clock, no alert.
    encerrou = false;
    gravador->Limpar();
    f.body = "\"Erro! sem data\"";
    servidor->injectFault(f);
    cmd.DataServidor();
    // The body is a valid date again, so the status alone must be enough to reject the answer.
    f.status = 500;
    f.body = "\"15/03/2025 09:05:07\"";
    servidor->injectFault(f);
    cmd.DataServidor();
    EXPECT_FALSE(encerrou);
    EXPECT_TRUE(textos().empty());
    // Exactly zero, which also shows that the difference from the earlier answer was replaced.
    EXPECT_EQ(sessao.DifDataHoraServidor, 0.0);
}

TEST_F(Login, RecusasDoServidor)
{
    // No password proof, and a wrong one: no token.
    auto r = token(demo.userEmail, nullptr);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 403);
    // The refusal must not carry the user's stored token in its text either.
    EXPECT_EQ(r->body.find(demo.token), std::string::npos);
    const std::string errada = "errada";
    r = token(demo.userEmail, &errada);
    EXPECT_EQ(r->status, 403);
    EXPECT_EQ(r->body.find(demo.token), std::string::npos);

    // The right proof gives a new token of the caller's own.
    r = token(demo.userEmail, &demo.userPassword);
    ASSERT_EQ(r->status, 200) << r->body;
    // Even a caller with the right password gets a fresh token and not the stored one.
    EXPECT_EQ(r->body.find(demo.token), std::string::npos);
    EXPECT_NE(r->body.find("\"token\""), std::string::npos);

    // Rate limit: after three failures (this fixture's limit) even the right password waits.
    const std::string limite = "limite@loja.com";
    usuarioDireto(demo.companyRef, limite, "certa");
    const std::string certa = "certa";
    // Each of the three failures is still a plain 403; the fourth request has the right password
    // and gets 429.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(token(limite, &errada)->status, 403);
    r = token(limite, &certa);
    EXPECT_EQ(r->status, 429);
    EXPECT_EQ(r->body.find("token\""), std::string::npos);
    // Another login is not affected.
    EXPECT_EQ(token(demo.userEmail, &demo.userPassword)->status, 200);

    // The controller shows the server's refusal text.
    TCmdLogin cmd;
    // The password is right, so the refusal comes from the limit reached above, and the controller
    // passes its text on.
    EXPECT_EQ(entrar(cmd, limite, "certa"), Fim::Erro);
    ASSERT_EQ(textos().size(), 1u);
    EXPECT_NE(textos()[0].find("Muitas tentativas"), std::string::npos);

    // Another user's digest is never returned, not even to an administrator.
    httplib::Client cli(servidor->host(), servidor->port());
    cli.set_read_timeout(qv::teste::kLimiteEspera);
    // Here the user's e-mail and token act as name and password, as in a session.
    cli.set_basic_auth(demo.userEmail, demo.token);
    auto lista = cli.Get("/api/Adm/Usuario/excluido=false&");
    ASSERT_EQ(lista->status, 200) << lista->body;
    auto j = nlohmann::json::parse(lista->body);
    int comDigest = 0;
    for (const auto& u : j) {
        if (u["login"] == limite) {
            EXPECT_EQ(u["senha"], "");
        }
        if (!u["senha"].get<std::string>().empty()) ++comDigest;
    }
    // At most the caller's own row may carry a digest.
    EXPECT_LE(comDigest, 1);
    // The service account reads no users at all.
    httplib::Client svc(servidor->host(), servidor->port());
    svc.set_read_timeout(qv::teste::kLimiteEspera);
    svc.set_basic_auth(servidor->serviceAccount().user, servidor->serviceAccount().password);
    // The account that may ask for tokens above is refused here even for a single known login.
    EXPECT_EQ(svc.Get("/api/Adm/Usuario/login=" + demo.userEmail)->status, 403);
}

// Needs no server: the settings table is filled in memory and AtualizarConfig copies it into the
// session object.
TEST(Configuracao, LeituraDasChavesParaASessao)
{
    AplicacaoTeste("shell_tests");
    TConfigG cfg;
    cfg.VisualizarPedidoPdf = true;  // once true it stays true
    DefinirConfig(&cfg);
    TDmConfiguracao dm;
    qv::MemTable& t = dm.Tabela();
    t.open();
    // Appends without looking for the key, which is how the test makes duplicate rows.
    auto linha = [&](const char* k, const char* v) {
        t.append();
        t.field("descricao").setAsString(k);
        t.field("conteudo").setAsString(v);
        t.post();
    };
    linha("FormaCampo", "abc");
    linha("exigirserievenda", "s");
    linha("NFeForcarCFOP5405ST", " s");
    linha("NaoPreencherFormaPagamentoOBS", " S");
    linha("AdicionaProdutoAutomaticamente", "x");
    linha("TipoMercadoriaPadraoNF", "  mercadoria   para  revenda");
    linha("PlanoFidelidadePontosCredito", "12");
    linha("VisualizarPedidoPdf", "N");
    linha("TipoBalanca", "c");
    linha("TipoBalanca", "A");  // a second row of the same key is not seen
    dm.AtualizarConfig();
    // Reading ignores the key's letter case and returns the value in upper case.
    EXPECT_EQ(dm.ObterConfiguracao("formacampo"), "ABC");
    EXPECT_EQ(dm.ObterConfiguracao("Ausente"), "");
    // Text that is not a number gives 0 here, while ValorNormalizado turns the same "abc" into "3"
    // on saving.
    EXPECT_EQ(cfg.formaCampo, 0);
    EXPECT_TRUE(cfg.ExigirSerieVenda);
    // Blanks are treated key by key: " s" counts as yes for this one, while " S" counts as no for
    // the next. One shared reading for both would change a setting.
    EXPECT_TRUE(cfg.NFeForcarCFOP5405ST);
    EXPECT_FALSE(cfg.NaoPreencherFormaPagamentoOBS);
    // Yes is the default for this key, so an unknown "x" leaves it on.
    EXPECT_TRUE(cfg.AdicionaProdutoAutomaticamente);
    // Blanks at the start go, runs of blanks shrink to one, and each word gets a capital.
    EXPECT_EQ(cfg.TipoMercadoriaPadraoNF, "Mercadoria Para Revenda");
    EXPECT_EQ(cfg.PlanoFidelidadePontosCredito, 12);
    EXPECT_TRUE(cfg.VisualizarPedidoPdf);
    // The first row, "c", decides and is read in upper case; the later "A" has no effect.
    EXPECT_EQ(cfg.TipoBalanca, "C");

    dm.SetarConfiguracao("NovaChave", "valor");
    // Read from the table itself, whose cursor is on the row just added; ObterConfiguracao would
    // give it in upper case.
    EXPECT_EQ(t.field("conteudo").asString(), "valor");  // added as given
    dm.SetarConfiguracao("novachave", "outro");
    // The key in another letter case finds the existing row and overwrites its value.
    EXPECT_EQ(dm.ObterConfiguracao("NOVACHAVE"), "OUTRO");
    linha("AdicionaProdutoAutomaticamente", "N");  // second row: still the first decides
    dm.AtualizarConfig();
    EXPECT_TRUE(cfg.AdicionaProdutoAutomaticamente);
    // Unregistered before the local configuration goes out of scope.
    DefinirConfig(nullptr);
}
