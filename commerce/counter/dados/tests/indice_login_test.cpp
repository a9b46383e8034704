// The local login index: which company base a user's offline login opens, how the index keeps
// itself clean, and the offline password it keeps.
#include <sys/stat.h>

#include "fixture_offline.h"

namespace {

class IndiceLogin : public BaseOffline {
protected:
    // A company base holding the given token rows (user, CNPJ/CPF), as the first load leaves it.
    void base(const std::filesystem::path& arquivo, const std::vector<std::pair<std::string, std::string>>& tokens)
    {
        qv::SqliteDatabase db(arquivo);
        db.execute("CREATE TABLE IF NOT EXISTS VersaoTabela (referencia INTEGER PRIMARY KEY)");
        db.execute("CREATE TABLE IF NOT EXISTS TabelaDef_47 (referencia INTEGER, Usuario TEXT, CnpjCpf TEXT, RefCliente INTEGER)");
        for (const auto& [u, c] : tokens) db.prepare("INSERT INTO TabelaDef_47 (Usuario, CnpjCpf) VALUES (?, ?)").bindAll(u, c).execute();
    }
    std::int64_t linhas(const std::string& usuario, std::int32_t ref)
    {
        qv::SqliteDatabase db(ArquivoIndiceLogin(), qv::SqliteDatabase::Mode::ReadOnly);
        auto st = db.prepare("SELECT COUNT(*) FROM PDVLoginBase WHERE Usuario = ? AND RefCliente = ?");
        st.bindAll(usuario, ref);
        st.step();
        return st.columnInt64(0);
    }
    std::int32_t localizar(const std::string& usuario, const std::string& cnpj = "")
    {
        std::int32_t ref = -1;
        LocalizarBaseNoIndice(usuario, cnpj, ref);
        return ref;
    }
};

unsigned modo(const std::filesystem::path& p)
{
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

} // namespace

TEST_F(IndiceLogin, EmpresaMaisRecenteVenceDuplicatasColapsamEValoresSaoSoValores)
{
    // Names and numbers with quotes and SQL are stored and found as they are.
    const std::string usuario = "O'Hara'); DROP TABLE PDVLoginBase;--";
    for (int n : {1, 2}) base(ArquivoBaseLocal(n), {});
    GravarIndiceLogin(usuario, "11.111.111/0001-11", 1, true, ArquivoBaseLocal(1).string(), "Loja 'Um'");
    relogio_ += 60;
    GravarIndiceLogin(usuario, "22.222.222/0001-22", 2, true, ArquivoBaseLocal(2).string(), "Loja Dois");
    EXPECT_EQ(localizar(qv::toUpperPt(usuario)), 2);          // newest first, letter case ignored
    EXPECT_EQ(localizar(usuario, "11111111000111"), 1);       // the CNPJ/CPF chooses
    EXPECT_EQ(localizar(usuario, "99999999000199"), 0);
    relogio_ += 60;
    GravarIndiceLogin(usuario, "", 1, false, "", "");
    EXPECT_EQ(localizar(usuario), 1);

    // A stray second row of one user and company collapses on the next write, which keeps the
    // number and the name that were not given.
    {
        qv::SqliteDatabase db(ArquivoIndiceLogin());
        db.prepare("INSERT INTO PDVLoginBase (Usuario, CnpjCpf, RefCliente, UltimoUso) VALUES (?, '1', 1, '2000-01-01 00:00:00')")
            .bindAll(usuario)
            .execute();
    }
    EXPECT_EQ(linhas(usuario, 1), 2);
    relogio_ += 60;
    GravarIndiceLogin(usuario, "", 1, true, "", "");
    EXPECT_EQ(linhas(usuario, 1), 1);
    qv::SqliteDatabase db(ArquivoIndiceLogin(), qv::SqliteDatabase::Mode::ReadOnly);
    auto st = db.prepare("SELECT CnpjCpf, NomeEmpresa FROM PDVLoginBase WHERE Usuario = ? AND RefCliente = 1");
    st.bindAll(usuario);
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.columnText(0), "11111111000111");
    EXPECT_EQ(st.columnText(1), "Loja 'Um'");
    auto sinc = db.prepare("SELECT COUNT(*) FROM PDVLoginSincronizacao WHERE RefCliente = 1");
    sinc.step();
    EXPECT_EQ(sinc.columnInt64(0), 1);
    // Blank users and companies not above 0 write nothing.
    GravarIndiceLogin("  ", "1", 3, true, "", "");
    GravarIndiceLogin("x", "1", 0, true, "", "");
    EXPECT_EQ(localizar("x"), 0);
}

TEST_F(IndiceLogin, BaseApagadaPuladaEAVarreduraAchaOutraIgnorandoNomesSemNumero)
{
    base(ArquivoBaseLocal(1), {{"ana", "1"}});
    GravarIndiceLogin("ana", "1", 1, true, ArquivoBaseLocal(1).string(), "Um");
    std::filesystem::remove(ArquivoBaseLocal(1));
    // Files whose names carry no company number, or a negative one, are never opened.
    base(pastaUsuario() / "DadosLocal_abc.db", {{"ANA", "2"}});
    base(pastaUsuario() / "DadosLocal_-3.db", {{"ANA", "2"}});
    base(pastaUsuario() / "DadosLocal_7.db", {{"bruno", "2"}});
    std::filesystem::create_directories(pastaUsuario() / "DadosLocal_8.db");   // a folder
    base(ArquivoBaseLocal(5), {{"Ana", "2"}});
    std::ofstream(pastaUsuario() / "DadosLocal_6.db") << "isto nao e uma base";

    std::int32_t ref = 0;
    std::string erro;
    ASSERT_TRUE(ResolverBaseLocalLogin("ana", "", ref, erro)) << erro;
    EXPECT_EQ(ref, 5);
    EXPECT_EQ(sessao_.RefCliente, 5);
    EXPECT_EQ(linhas("ana", 5), 1);   // the index learnt it
    EXPECT_EQ(NumeroBaseLocal("DadosLocal_abc.db"), 0);
    EXPECT_EQ(NumeroBaseLocal("dadoslocal_12.db"), 12);
    EXPECT_EQ(NumeroBaseLocal("DadosLocal_12x.db"), 0);

    // With the company already in the session nothing is searched.
    sessao_.RefCliente = 9;
    ASSERT_TRUE(ResolverBaseLocalLogin("quem", "", ref, erro));
    EXPECT_EQ(ref, 9);
    sessao_.RefCliente = 0;
    EXPECT_FALSE(ResolverBaseLocalLogin("quem", "", ref, erro));
    EXPECT_EQ(erro, "Dados locais de login nao encontrados. Entre uma vez com o servidor ativo para gravar o indice "
                    "local de login e sincronizar as tabelas locais.");
}

TEST_F(IndiceLogin, ForaDoModoBaseLocalRecusaAntesDeTocarArquivos)
{
    DefinirIdentidadePrograma({"Quorvel", "Quorvel"});
    std::int32_t ref = 0;
    std::string erro;
    EXPECT_FALSE(ResolverBaseLocalLogin("ana", "", ref, erro));
    EXPECT_EQ(erro, "Login offline permitido apenas para PDV/NFCe.");
    EXPECT_FALSE(std::filesystem::exists(ArquivoIndiceLogin()));
}

TEST_F(IndiceLogin, BaseQueNaoAbreNaoPrendeAEmpresaDaSessao)
{
    // Another program holds the base locked: it cannot be opened now (and is no damaged base).
    base(ArquivoBaseLocal(4), {{"ana", "1"}});
    qv::SqliteDatabase outro(ArquivoBaseLocal(4), qv::SqliteDatabase::Mode::ReadWrite);
    outro.execute("PRAGMA locking_mode = EXCLUSIVE");
    outro.execute("BEGIN EXCLUSIVE");
    GravarIndiceLogin("ana", "1", 4, true, ArquivoBaseLocal(4).string(), "Quatro");
    std::int32_t ref = 0;
    std::string erro;
    EXPECT_FALSE(ResolverBaseLocalLogin("ana", "", ref, erro));
    EXPECT_EQ(erro.rfind("Erro ao abrir a base local 4: ", 0), 0u) << erro;
    EXPECT_EQ(sessao_.RefCliente, 0);
    // The next attempt searches again instead of going straight to the broken base.
    EXPECT_FALSE(ResolverBaseLocalLogin("ana", "", ref, erro));
    EXPECT_EQ(erro.rfind("Erro ao abrir a base local 4: ", 0), 0u) << erro;

    EXPECT_FALSE(AbrirBaseLocal(0, erro));
    EXPECT_EQ(erro, "Numero da base local nao encontrado para o login offline.");
    EXPECT_FALSE(AbrirBaseLocal(3, erro));
    EXPECT_EQ(erro, "Arquivo da base local nao encontrado: " + ArquivoBaseLocal(3).string());
    EXPECT_EQ(sessao_.RefCliente, 0);
    outro.execute("ROLLBACK");

    // A file that is not a database is a damaged base: kept aside and made anew, it opens.
    std::ofstream(ArquivoBaseLocal(5)) << std::string(4096, 'x');
    EXPECT_TRUE(AbrirBaseLocal(5, erro)) << erro;
    EXPECT_EQ(sessao_.RefCliente, 5);
    EXPECT_TRUE(GetBaseLocal() && GetBaseLocal()->Refeita());
    EXPECT_TRUE(Mostrou("A base local deste caixa estava danificada e foi refeita.")) << Mensagens();
}

TEST_F(IndiceLogin, IndiceQueNaoEBaseRecusadoERefeitoNoProximoLoginOnline)
{
    std::ofstream(ArquivoIndiceLogin()) << std::string(2048, 'z');
    base(ArquivoBaseLocal(1), {});
    std::int32_t ref = 0;
    std::string erro;
    EXPECT_FALSE(ResolverBaseLocalLogin("ana", "", ref, erro));
    EXPECT_NE(erro.find("Indice local de login invalido"), std::string::npos) << erro;
    EXPECT_EQ(VerificarSenhaOffline("ana", 1, "x", erro), TSenhaOffline::ErroLeitura);
    EXPECT_FALSE(IndiceLoginPossuiRegistros());
    EXPECT_FALSE(LoginOffline().Disponivel());

    sessao_.DataBase = "ana";
    sessao_.RefCliente = 1;
    RegistrarLoginBaseLocal("", "s3nha");
    EXPECT_TRUE(IndiceLoginPossuiRegistros());
    EXPECT_TRUE(LoginOffline().Disponivel());
    sessao_.RefCliente = 0;
    ASSERT_TRUE(ResolverBaseLocalLogin("ana", "", ref, erro)) << erro;
    EXPECT_EQ(ref, 1);
}

TEST_F(IndiceLogin, ArquivosSoDoDonoESemSenhaEmClaro)
{
    const std::string senha = "Segredo-Claro-123";
    sessao_.RefCliente = 1;
    sessao_.CnpjCpf = "11.111.111/0001-11\r\n";
    RegistrarLoginBaseLocal("ana", senha);
    // While another program holds the index, its log and shared-memory files stay.
    qv::SqliteDatabase outro(ArquivoIndiceLogin());
    outro.prepare("SELECT COUNT(*) FROM PDVLoginBase").step();
    relogio_ += 60;
    RegistrarLoginBaseLocal("ana", senha);
    TBaseLocal b(pastaUsuario(), 1);
    b.CriarBancoDadosLocal();
    b.Conexao().execute("CREATE TABLE t (x)");
    for (const std::string sufixo : {"", "-wal", "-shm"}) {
        for (const auto& arquivo : {ArquivoIndiceLogin(), ArquivoBaseLocal(1)}) {
            const std::filesystem::path p(arquivo.string() + sufixo);
            ASSERT_TRUE(std::filesystem::exists(p)) << p;
            EXPECT_EQ(modo(p), 0600u) << p;
        }
    }
    std::string bytes;
    for (const std::string sufixo : {"", "-wal"}) bytes += LerArquivo(ArquivoIndiceLogin().string() + sufixo);
    EXPECT_EQ(bytes.find(senha), std::string::npos);
    EXPECT_NE(bytes.find("11111111000111"), std::string::npos);   // the index itself was written
}

TEST_F(IndiceLogin, SenhaOfflineCertaErradaNuncaOnlineEBloqueio)
{
    GravarIndiceLogin("ana", "1", 1, true, "", "", " certa ");
    std::string erro;
    struct Caso {
        const char* usuario;
        std::int32_t empresa;
        const char* senha;
        TSenhaOffline esperado;
    };
    for (const Caso& c : {Caso{"ana", 1, "certa", TSenhaOffline::Aceita}, Caso{"ANA", 1, "  certa\t", TSenhaOffline::Aceita},
                          Caso{"ana", 1, "Certa", TSenhaOffline::Recusada}, Caso{"ana", 1, "", TSenhaOffline::Recusada},
                          Caso{"ana", 2, "certa", TSenhaOffline::SemCredencial},
                          Caso{"bia", 1, "certa", TSenhaOffline::SemCredencial}}) {
        EXPECT_EQ(VerificarSenhaOffline(c.usuario, c.empresa, c.senha, erro), c.esperado) << c.usuario << c.senha;
        if (c.esperado == TSenhaOffline::Recusada) {
            EXPECT_EQ(erro, "Usuario ou senha invalidos.");
        }
        if (c.esperado == TSenhaOffline::SemCredencial) {
            EXPECT_NE(erro.find("Entre uma vez online"), std::string::npos);
        }
    }

    // Failures spread over more than the window never lock (the two above have expired).
    relogio_ += kMinutosBloqueioOffline * 60;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(VerificarSenhaOffline("ana", 1, "errada", erro), TSenhaOffline::Recusada);
        relogio_ += 4 * 60;
    }
    EXPECT_EQ(VerificarSenhaOffline("ana", 1, "certa", erro), TSenhaOffline::Aceita);

    // Five within 15 minutes lock the user, right password included, for 15 minutes.
    for (int i = 0; i < kFalhasBloqueioOffline; ++i) {
        EXPECT_EQ(VerificarSenhaOffline("ana", 1, "errada", erro), TSenhaOffline::Recusada);
        relogio_ += 60;
    }
    const std::time_t bloqueio = relogio_ - 60;
    EXPECT_EQ(VerificarSenhaOffline("ana", 1, "certa", erro), TSenhaOffline::Bloqueada);
    EXPECT_NE(erro.find("bloqueado"), std::string::npos) << erro;
    relogio_ = bloqueio + kMinutosBloqueioOffline * 60 - 1;
    EXPECT_EQ(VerificarSenhaOffline("ana", 1, "certa", erro), TSenhaOffline::Bloqueada);
    relogio_ = bloqueio + kMinutosBloqueioOffline * 60;
    EXPECT_EQ(VerificarSenhaOffline("ana", 1, "certa", erro), TSenhaOffline::Aceita);

    // A new online login ends a lock at once.
    for (int i = 0; i < kFalhasBloqueioOffline; ++i) VerificarSenhaOffline("ana", 1, "errada", erro);
    EXPECT_EQ(VerificarSenhaOffline("ana", 1, "certa", erro), TSenhaOffline::Bloqueada);
    GravarIndiceLogin("ana", "1", 1, true, "", "", "nova");
    EXPECT_EQ(VerificarSenhaOffline("ana", 1, "certa", erro), TSenhaOffline::Recusada);
    EXPECT_EQ(VerificarSenhaOffline("ana", 1, "nova", erro), TSenhaOffline::Aceita);
}

TEST_F(IndiceLogin, CredencialDeProducaoGuardaAsIteracoesESal)
{
    DefinirIteracoesSenhaOffline(0);
    GravarIndiceLogin("ana", "1", 1, true, "", "", "certa");
    GravarIndiceLogin("bia", "1", 1, true, "", "", "certa");
    {
        qv::SqliteDatabase db(ArquivoIndiceLogin(), qv::SqliteDatabase::Mode::ReadOnly);
        auto st = db.prepare("SELECT Iteracoes, length(Sal), length(Resumo), hex(Sal), hex(Resumo) FROM PDVLoginCredencial ORDER BY UsuarioChave");
        std::vector<std::string> sais, resumos;
        while (st.step()) {
            EXPECT_GE(st.columnInt(0), 600000);
            EXPECT_EQ(st.columnInt(1), 16);
            EXPECT_EQ(st.columnInt(2), 32);
            sais.push_back(st.columnText(3));
            resumos.push_back(st.columnText(4));
        }
        ASSERT_EQ(sais.size(), 2u);
        EXPECT_NE(sais[0], sais[1]);       // one salt per user
        EXPECT_NE(resumos[0], resumos[1]); // the same password does not show
    }
    std::string erro;
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_EQ(VerificarSenhaOffline("ana", 1, "certa", erro), TSenhaOffline::Aceita);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count();
    // Reported, not asserted: the check is slow by design.
    RecordProperty("VerificacaoSenhaMs", static_cast<int>(ms));
    std::printf("Verificacao da senha offline (600000 iteracoes): %lld ms\n", static_cast<long long>(ms));
}
