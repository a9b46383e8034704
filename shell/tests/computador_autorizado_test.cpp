// This computer's name and the NFC-e series authorisation written into the local series mirror.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>

#include "paths.h"
#include "text.h"
#include "uComputadorAutorizado.h"
#include "uTesteDadosServidor.h"

namespace {

// Sets or clears an environment variable for the test's duration.
class Ambiente {
public:
    Ambiente(const char* nome, const char* valor) : nome_(nome)
    {
        if (const char* v = std::getenv(nome)) anterior_ = v;
        if (valor) setenv(nome, valor, 1); else unsetenv(nome);
    }
    ~Ambiente()
    {
        if (anterior_) setenv(nome_, anterior_->c_str(), 1); else unsetenv(nome_);
    }

private:
    const char* nome_;
    std::optional<std::string> anterior_;
};

std::string NomeDoHost()
{
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    return host;
}

TEST(NomeComputador, VemDoAmbienteOuDoHostEmMaiusculas)
{
    struct Caso { const char* computername; std::string esperado; };
    const Caso casos[] = {
        {" caixa01 ", "CAIXA01"},
        {"Pdv-2", "PDV-2"},
        {nullptr, qv::toUpperPt(qv::trim(NomeDoHost()))},   // the host name when COMPUTERNAME is unset
    };
    for (const auto& c : casos) {
        Ambiente a("COMPUTERNAME", c.computername);
        EXPECT_EQ(RetornarNomeComputador(), c.esperado) << (c.computername ? c.computername : "(sem COMPUTERNAME)");
    }
    EXPECT_FALSE(RetornarNomeComputador().empty());
}

class ComputadorAutorizado : public TesteDadosServidor {
protected:
    void Linha(int referencia, const char* serie, const char* modelo, const char* computador)
    {
        auto st = base_->Conexao().prepare(
            "INSERT INTO TabelaDef_4 (referencia, serie, modelo, computadorautorizado) VALUES (?, ?, ?, ?)");
        st.bind(1, static_cast<std::int64_t>(referencia));
        st.bind(2, std::string(serie));
        st.bind(3, std::string(modelo));
        st.bind(4, std::string(computador));
        st.step();
    }
    std::string Gravado(int referencia)
    {
        auto st = base_->Conexao().prepare("SELECT computadorautorizado FROM TabelaDef_4 WHERE referencia = ?");
        st.bind(1, static_cast<std::int64_t>(referencia));
        return st.step() ? st.columnText(0) : "(sem linha)";
    }
};

TEST_F(ComputadorAutorizado, GravaNaLinhaDaSerieELeDeVolta)
{
    BaseLocal();
    std::string msg;
    // The mirror does not exist yet: it is made, and the series it does not hold is not confirmed.
    EXPECT_FALSE(GravarComputadorAutorizadoLocal("1", "65", "CAIXA01", 0, msg));
    EXPECT_NE(msg.find("nao foi confirmado"), std::string::npos) << msg;

    Linha(10, "1", "65", "");
    Linha(11, "2", "65", "OUTRO");
    Linha(12, "1", "55", "");
    // Without a reference the row is found by series and model (trimmed); only that row changes.
    EXPECT_TRUE(GravarComputadorAutorizadoLocal(" 1 ", "65 ", " CAIXA01 ", 0, msg)) << msg;
    EXPECT_TRUE(msg.empty());
    EXPECT_EQ(Gravado(10), "CAIXA01");
    EXPECT_EQ(Gravado(11), "OUTRO");
    EXPECT_EQ(Gravado(12), "");
    // With a reference that row is chosen whatever series and model say.
    EXPECT_TRUE(GravarComputadorAutorizadoLocal("x", "y", "PDV-2", 11, msg)) << msg;
    EXPECT_EQ(Gravado(11), "PDV-2");
    EXPECT_FALSE(GravarComputadorAutorizadoLocal("1", "65", "PDV-2", 99, msg));
    EXPECT_NE(msg.find("nao foi confirmado"), std::string::npos);
    // A value that SQL would read as code is only ever a value.
    EXPECT_FALSE(GravarComputadorAutorizadoLocal("1' OR '1'='1", "65", "MAL", 0, msg));
    EXPECT_EQ(Gravado(10), "CAIXA01");
    EXPECT_EQ(Gravado(11), "PDV-2");
}

TEST_F(ComputadorAutorizado, NomeVazioRecusadoESemBaseLocalFalhaComMensagem)
{
    std::string msg;
    // No local base: false with a message, nothing raised.
    EXPECT_FALSE(GravarComputadorAutorizadoLocal("1", "65", "CAIXA01", 0, msg));
    EXPECT_FALSE(msg.empty());

    BaseLocal();
    ASSERT_FALSE(GravarComputadorAutorizadoLocal("1", "65", "X", 0, msg));   // makes the mirror
    Linha(10, "1", "65", "");
    // Two empty names would match: an empty name is refused and the row keeps its value.
    EXPECT_FALSE(GravarComputadorAutorizadoLocal("1", "65", "  ", 0, msg));
    EXPECT_NE(msg.find("nome deste computador"), std::string::npos) << msg;
    EXPECT_EQ(Gravado(10), "");
}

} // namespace
