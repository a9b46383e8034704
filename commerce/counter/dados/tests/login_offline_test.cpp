// The offline login through the real login controller: online logins and first loads while
// the server runs, then the server stopped.
#include "fixture_offline.h"


namespace {

class LoginOffline_ : public BaseOffline {
protected:
    std::vector<std::string> alertas() const
    {
        std::vector<std::string> r;
        for (const auto& m : mensagens_->Mensagens()) r.push_back(m.Texto);
        return r;
    }
    // An offline attempt from a fresh start: the session empty, the messages cleared.
    Fim entrarOffline(const std::string& usuario, const std::string& senha, const std::string& escolhida = "")
    {
        NovaSessao();
        mensagens_->Limpar();
        return entrar(usuario, senha, escolhida);
    }
};

} // namespace

TEST_F(LoginOffline_, EntraOfflineComEmpresaUsuarioEConfiguracoesDoEspelho)
{
    Inserir("config", {{"descricao", "TipoBalanca"}, {"conteudo", "toledo"}});
    const std::int64_t produto = Inserir("produto", {{"descricao", "Pao de queijo"}, {"status", "Ativo"}, {"preco", 3.5}});
    EXPECT_FALSE(LoginOffline().Disponivel());
    entrarESincronizar(demo_.userEmail, demo_.userPassword);
    EXPECT_TRUE(LoginOffline().Disponivel());
    Desligar();

    ASSERT_EQ(entrarOffline(" " + qv::toUpperPt(demo_.userEmail) + " ", " " + demo_.userPassword + " "), Fim::Sucesso)
        << Mensagens();
    EXPECT_TRUE(alertas().empty()) << Mensagens();
    EXPECT_FALSE(selecionar_);
    EXPECT_EQ(sessao_.RefCliente, demo_.companyRef);
    // the token the first load mirrored, a live token of this user (each login has its own)
    EXPECT_TRUE(servidor_->settings().userForToken(demo_.userEmail, sessao_.Token).has_value()) << sessao_.Token;
    EXPECT_EQ(qv::toLowerPt(sessao_.DataBase), qv::toLowerPt(demo_.userEmail));
    EXPECT_GT(sessao_.RefUsuario, 0);
    EXPECT_GT(sessao_.ReferenciaLogin, 0);
    EXPECT_EQ(sessao_.NomeUsuario, "Administrador");
    EXPECT_EQ(sessao_.TipoBalanca, "TOLEDO");
    ASSERT_EQ(empresas_.size(), 1u);
    EXPECT_EQ(sessao_.CnpjCpf, empresas_[0]);
    EXPECT_EQ(empresas_[0], TCmdLogin::FormatarCnpjCpf(TFuncoesApoio::SoNumero(empresas_[0])));
    ASSERT_NE(GetBaseLocal(), nullptr);
    EXPECT_EQ(GetBaseLocal()->RefCliente(), demo_.companyRef);

    // The product look-up answers from the mirror; a customer registered at the counter is
    // queued, not refused.
    EXPECT_EQ(ProdutoDoEspelho(produto), "Pao de queijo");
    EXPECT_GT(ClienteNaFila("Cliente do Balcao", demo_.companyRef), 1000000000) << Mensagens();

    // Wrong password, unknown user, blank user: refused with their texts, the session untouched.
    struct Caso {
        std::string usuario, senha, texto;
    };
    for (const Caso& k : {Caso{demo_.userEmail, demo_.userPassword + "x", "Usuario ou senha invalidos."},
                          Caso{"ninguem@x.com", "x",
                               "Dados locais de login nao encontrados. Entre uma vez com o servidor ativo para gravar "
                               "o indice local de login e sincronizar as tabelas locais."},
                          Caso{"  ", "x", "Usuario nao informado."}}) {
        EXPECT_EQ(entrarOffline(k.usuario, k.senha), Fim::Erro) << k.usuario;
        EXPECT_EQ(alertas(), std::vector<std::string>{k.texto}) << k.usuario;
        EXPECT_TRUE(sessao_.Token.empty());
    }
}

TEST_F(LoginOffline_, DoisOperadoresDoMesmoTerminalEntramDepoisQueOOutroSincronizou)
{
    usuarioDireto(demo_.companyRef, "caixa2@x.com", "senha-dois");
    usuarioDireto(demo_.companyRef, "nunca@x.com", "senha-tres");
    entrarESincronizar(demo_.userEmail, demo_.userPassword);
    entrarESincronizar("caixa2@x.com", "senha-dois");
    Desligar();

    ASSERT_EQ(entrarOffline(demo_.userEmail, demo_.userPassword), Fim::Sucesso) << Mensagens();
    EXPECT_EQ(sessao_.NomeUsuario, "Administrador");
    ASSERT_EQ(entrarOffline("CAIXA2@x.com", "senha-dois"), Fim::Sucesso) << Mensagens();
    EXPECT_EQ(sessao_.NomeUsuario, "Operador caixa2@x.com");
    EXPECT_EQ(qv::toLowerPt(sessao_.Usuario), "caixa2@x.com");
    EXPECT_EQ(entrarOffline("caixa2@x.com", demo_.userPassword), Fim::Erro);
    // A user of the company who never logged in on this computer is not in the index nor in
    // any base's token table.
    EXPECT_EQ(entrarOffline("nunca@x.com", "senha-tres"), Fim::Erro);
    EXPECT_EQ(alertas(), std::vector<std::string>{"Dados locais de login nao encontrados. Entre uma vez com o servidor "
                                                  "ativo para gravar o indice local de login e sincronizar as tabelas "
                                                  "locais."});

    // Five wrong passwords lock the user offline; the lock ends after 15 minutes.
    for (int i = 0; i < kFalhasBloqueioOffline; ++i) entrarOffline("caixa2@x.com", "errada");
    EXPECT_EQ(entrarOffline("caixa2@x.com", "senha-dois"), Fim::Erro);
    ASSERT_EQ(alertas().size(), 1u);
    EXPECT_NE(alertas()[0].find("bloqueado"), std::string::npos) << alertas()[0];
    relogio_ += kMinutosBloqueioOffline * 60;
    EXPECT_EQ(entrarOffline("caixa2@x.com", "senha-dois"), Fim::Sucesso) << Mensagens();

    // The clear passwords are nowhere in the index.
    std::string bytes = LerArquivo(ArquivoIndiceLogin());
    for (const char* s : {"senha-dois"}) EXPECT_EQ(bytes.find(s), std::string::npos);
    EXPECT_EQ(bytes.find(demo_.userPassword), std::string::npos);

    // A local read error is a refusal with its text, never an error thrown at the controller.
    NovaSessao();
    sessao_.RefCliente = demo_.companyRef;
    std::ofstream(ArquivoIndiceLogin(), std::ios::trunc) << std::string(4096, 'z');
    std::vector<std::string> lista;
    const TResultadoLoginOffline r = LoginOffline().ValidarLoginOffline("caixa2@x.com", "senha-dois", lista, "");
    EXPECT_FALSE(r.Sucesso);
    EXPECT_NE(r.Mensagem.find("Indice local de login invalido"), std::string::npos) << r.Mensagem;
    EXPECT_TRUE(sessao_.Token.empty());
}

TEST_F(LoginOffline_, DuasEmpresasPedemEscolhaEDepoisEntramNaEscolhida)
{
    auto outra = servidor_->addCompany("Outra Loja", "dono@outra.local");
    usuarioDireto(demo_.companyRef, "multi@x.com", "segredo1");
    usuarioDireto(outra.companyRef, "multi@x.com", "segredo1");
    // Online: one login per company, each with its first load.
    ASSERT_EQ(entrar("multi@x.com", "segredo1"), Fim::Sucesso) << Mensagens();
    ASSERT_TRUE(selecionar_);
    const std::vector<std::string> online = empresas_;
    ASSERT_EQ(online.size(), 2u);
    for (const std::string& escolhida : online) {
        NovaSessao();
        ASSERT_EQ(entrar("multi@x.com", "segredo1", escolhida), Fim::Sucesso) << Mensagens();
        ASSERT_TRUE(primeiraCarga());
    }
    Desligar();

    ASSERT_EQ(entrarOffline("multi@x.com", "segredo1"), Fim::Sucesso) << Mensagens();
    EXPECT_TRUE(selecionar_);
    std::vector<std::string> a = empresas_, b = online;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);   // both companies, masked, once each
    EXPECT_TRUE(sessao_.Token.empty());
    for (const std::string& escolhida : online) {
        ASSERT_EQ(entrarOffline("multi@x.com", "segredo1", escolhida), Fim::Sucesso) << Mensagens();
        EXPECT_FALSE(selecionar_);
        EXPECT_EQ(sessao_.CnpjCpf, escolhida);
        EXPECT_EQ(GetBaseLocal()->RefCliente(), sessao_.RefCliente);
    }
    EXPECT_EQ(sessao_.RefCliente, outra.companyRef);
    EXPECT_EQ(sessao_.NomeEmpresa, "Outra Loja");

    const std::vector<std::pair<std::string, std::string>> mascaras{
        {"12345678901", "123.456.789-01"}, {"12345678000195", "12.345.678/0001-95"}};
    for (const auto& [digitos, mostrado] : mascaras) EXPECT_EQ(TCmdLogin::FormatarCnpjCpf(digitos), mostrado);
}

TEST_F(LoginOffline_, LoginOnlineSemCargaInicialNaoDeixaEntrarOffline)
{
    ASSERT_EQ(entrar(demo_.userEmail, demo_.userPassword), Fim::Sucesso) << Mensagens();
    Desligar();
    EXPECT_EQ(entrarOffline(demo_.userEmail, demo_.userPassword), Fim::Erro);
    EXPECT_EQ(alertas(), std::vector<std::string>{"Dados locais de login nao encontrados para a base local " +
                                                  std::to_string(demo_.companyRef) +
                                                  ". Verifique se as tabelas de token e usuario ja foram sincronizadas."});
    EXPECT_TRUE(sessao_.Token.empty());
}
