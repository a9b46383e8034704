// The counter's supervisor release: credentials checked on the server, only the role answered,
// failures counted like the login's, and no answer of the stand-in carrying a password digest.
#include <gtest/gtest.h>

#include "server_fixture.h"
#include "shell_routes.h"
#include "uFuncoesApoioSistema.h"

using namespace qv::server;
using namespace qv::server::testing;

namespace {

class CounterRelease : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        ShellRouteOptions o;
        o.maxFailedLogins = 3;
        registerShellRoutes(*server_, o);
        Author a;
        a.company = demo_.companyRef;
        auto& store = server_->records();
        store.insert(a, *findTable("usuario"),
                     {{"login", "chefe"}, {"nome", "Chefe"}, {"senha", digest("1234")}, {"operador_NFCe", "supervisor"}});
        store.insert(a, *findTable("usuario"),
                     {{"login", "caixa"}, {"nome", "Caixa"}, {"senha", digest("abcd")}, {"operador_NFCe", "CAIXA"}});
    }
    static std::string digest(const std::string& s) { return TFuncoesApoioSistema::MD5String(s); }
    Answer release(const std::string& user, const std::string& password)
    {
        return call("POST", "Adm", "ValidarUsuarioMaster", nlohmann::json{{"usuario", user}, {"senha", password}}.dump());
    }
};

TEST_F(CounterRelease, AnswersOnlyTheRoleOfRightCredentials)
{
    struct Case {
        const char* user;
        const char* password;
        int status;
        const char* role;
    } cases[] = {{"chefe", "1234", 200, "supervisor"}, {"caixa", "abcd", 200, "CAIXA"}, {"chefe", "4321", 403, nullptr},
                 {"ninguem", "1234", 403, nullptr},   {"chefe", "", 403, nullptr}};
    for (const Case& c : cases) {
        const Answer a = release(c.user, c.password);
        EXPECT_EQ(a.status, c.status) << c.user << "/" << c.password << " " << a.body;
        EXPECT_EQ(a.body.find(digest("1234")), std::string::npos);
        EXPECT_EQ(a.body.find(digest("abcd")), std::string::npos);
        if (c.role) {
            const auto j = a.json();
            EXPECT_EQ(j, (nlohmann::json{{"operador_NFCe", c.role}})) << a.body;
        }
    }
    // the users' list never hands another user's digest either
    const Answer lista = call("GET", "Adm", "Usuario/excluido=false&");
    ASSERT_EQ(lista.status, 200) << lista.body;
    EXPECT_EQ(lista.body.find(digest("1234")), std::string::npos);
    EXPECT_EQ(lista.body.find(digest("abcd")), std::string::npos);
    EXPECT_EQ(release("chefe", "1234").status, 200);   // failures of another login did not count here
}

TEST_F(CounterRelease, GuessesAreCutOffLikeTheLogin)
{
    for (const char* palpite : {"0000", "1111", "2222"}) EXPECT_EQ(release("chefe", palpite).status, 403);
    EXPECT_EQ(release("chefe", "1234").status, 429);   // even the right password, until the window passes
    EXPECT_EQ(release("caixa", "abcd").status, 200);   // other logins are not locked out
    const Answer corpo = call("POST", "Adm", "ValidarUsuarioMaster", "nao e json");
    EXPECT_EQ(corpo.status, 400);
}

} // namespace
