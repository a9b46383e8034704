// Cash sessions online, and in a local-base build while the server does not answer.
#include <gtest/gtest.h>

#include "uBaseLocal.h"
#include "uBaseLocalHook.h"
#include "uEspelhoLocal.h"
#include "uDmFechamentoCaixa.h"
#include "uFechamentoCaixaOfflineSync.h"
#include "uIdentidadePrograma.h"
#include "uInstalarBaseLocal.h"
#include "uServidorFinanceiroTeste.h"
#include "limite_espera.h"
#include "uServidorStatus.h"
#include "row_access.h"

namespace {

using Json = nlohmann::json;

// Records the local states it is asked to keep.
class FilaGravadora : public IFechamentoCaixaOfflineSync {
public:
    bool RegistrarEstadoLocal(std::int32_t ref, std::int32_t, std::string& erro) override
    {
        if (!falha.empty()) {
            erro = falha;
            return false;
        }
        registrados.push_back(ref);
        return true;
    }
    int ProcessarPendentes(std::int32_t, int, std::string&) override { return ++drenagens, 0; }
    int ConsolidarDuplicadosLocais(std::int32_t, std::string&) override { return 0; }
    std::vector<std::int32_t> registrados;
    int drenagens = 0;
    std::string falha;   // not empty: no package is stored, with this reason
};

// A local base build for one test only, whatever happens in it.
struct BaseLocal {
    TIdentidadePrograma anterior = IdentidadePrograma();
    BaseLocal()
    {
        DefinirIdentidadePrograma({"Caixora", "Caixora PDV"});
        InstalarBaseLocal();
        DefinirParametrosPing(1, 10, qv::teste::kLimiteEsperaMs);   // a loaded machine answers late, not never
    }
    ~BaseLocal()
    {
        LimparCachePing();
        DefinirFechamentoCaixaOfflineSync(nullptr);
        DefinirParametrosPing(5, 150, 2000);
        DesinstalarBaseLocal();
        DefinirIdentidadePrograma(anterior);
    }
};

class Caixa : public ServidorFinanceiroTeste {
protected:
    // A record of the kind and value paid while the session is open: the server counts the
    // payment in the payer's open session as its settlement does ("X" is no way money goes).
    void lancar(std::int64_t, const char* tipo, const char* valor)
    {
        qv::server::Author a;
        a.company = demo.companyRef;
        a.user = demo.userRef;
        const Json linha{{"tipoRegistro", tipo}, {"valor", std::stod(valor)}, {"status", "Ativo"}, {"executado", "Sim"}};
        Json r = linha;
        r["referencia"] = servidor->records().insert(a, *qv::server::findTable("registro"), linha);
        qv::server::countPaymentInOpenSession(servidor->records(), a, r, Currency::parse(valor));
    }
    TDmFechamentoCaixa dm;
};

} // namespace

TEST_F(Caixa, OnlineSessionOpensTotalsAndCloses)
{
    const std::int32_t usuario = demo.userRef;
    EXPECT_FALSE(dm.VerificaCaixaAberto(usuario, "xxx"));
    int sucessos = 0;
    ASSERT_TRUE(dm.AbrirCaixa(usuario, "xxx", {}, [&] { ++sucessos; }));
    EXPECT_EQ(sucessos, 1);
    const std::int64_t sessao = dm.Tabela().field("referencia").asInteger();
    ASSERT_GT(sessao, 0);
    ASSERT_TRUE(dm.AbrirCaixa(usuario, ""));   // the same session: "" and "xxx" are no number
    EXPECT_EQ(dm.Tabela().field("referencia").asInteger(), sessao);
    EXPECT_EQ(servidor->records().read(demo.companyRef, *qv::server::findTable("FechamentoCaixa"), {}).size(), 1u);

    lancar(sessao, "C", "100.00");
    lancar(sessao, "D", "30.00");
    lancar(sessao, "X", "5.00");
    qv::server::Author a;
    a.company = demo.companyRef;
    servidor->records().update(a, *qv::server::findTable("FechamentoCaixa"), sessao, Json{{"suprimento", 10.0}});

    ASSERT_TRUE(dm.Buscar("usuario=" + std::to_string(usuario) + "&aberto=S"));
    EXPECT_TRUE(dm.VerificaCaixaAberto(usuario, ""));
    EXPECT_FALSE(dm.VerificaCaixaAberto(usuario, "002"));
    ASSERT_TRUE(dm.CalcularTotal(usuario, ""));
    EXPECT_EQ(dm.Totais.Recebido, Currency::parse("100.00"));
    EXPECT_EQ(dm.Totais.Pago, Currency::parse("30.00"));
    // The session's one supply of 10,00 counts once, whatever the number of kinds of takings:
    // 100,00 received − 30,00 paid + 10,00 supplied.
    EXPECT_EQ(dm.Totais.Suprimento, Currency::parse("10.00"));
    EXPECT_EQ(dm.Totais.Total, Currency::parse("80.00"));
    EXPECT_FALSE(dm.Totais.NomeUsuario.empty());

    ASSERT_TRUE(dm.FecharCaixa(usuario, "XXX"));
    EXPECT_EQ(dm.Tabela().field("aberto").asString(), "N");
    EXPECT_FALSE(dm.VerificaCaixaAberto(usuario, ""));
    EXPECT_FALSE(dm.FecharCaixa(usuario, ""));   // nothing open any more
    EXPECT_FALSE(dm.AbrirCaixa(usuario + 1000, "001"));   // another user's session is refused
}

TEST_F(Caixa, TheChangeFundIsStoredWithTheSessionAndCountedOnceInTheClosing)
{
    const std::int32_t usuario = demo.userRef;
    ASSERT_TRUE(dm.AbrirCaixa(usuario, "01", Currency::parse("100.00")));
    const std::int64_t sessao = dm.Tabela().field("referencia").asInteger();
    EXPECT_EQ(dm.Tabela().field("valorAbertura").asCurrency(), Currency::parse("100.00"));
    // The open session is reused as it stands.
    ASSERT_TRUE(dm.AbrirCaixa(usuario, "01", Currency::parse("50.00")));
    EXPECT_EQ(dm.Tabela().field("referencia").asInteger(), sessao);
    auto guardada = servidor->records().get(demo.companyRef, *qv::server::findTable("FechamentoCaixa"), sessao);
    ASSERT_TRUE(guardada);
    EXPECT_EQ(qv::server::number(*guardada, "valorAbertura"), 100);

    // One cash sale of 27,50: 100,00 + 27,50 expected in the drawer.
    lancar(sessao, "C", "27.50");
    const std::string filtro = "usuario=" + std::to_string(usuario) + "&aberto=S&numerocaixa=01";
    ASSERT_TRUE(dm.Buscar(filtro));
    ASSERT_TRUE(dm.CalcularTotal(usuario, "01"));
    EXPECT_EQ(dm.Totais.Abertura, Currency::parse("100.00"));
    EXPECT_EQ(dm.Totais.Total, Currency::parse("127.50"));
    // A payment of 7,50 makes a second row of the session: the change fund still counts once.
    lancar(sessao, "D", "7.50");
    ASSERT_TRUE(dm.Buscar(filtro));
    ASSERT_EQ(dm.Tabela().recordCount(), 2);
    ASSERT_TRUE(dm.CalcularTotal(usuario, "01"));
    EXPECT_EQ(dm.Totais.Abertura, Currency::parse("100.00"));
    EXPECT_EQ(dm.Totais.Total, Currency::parse("120.00"));
}

TEST_F(Caixa, ANegativeOpeningAmountOpensNothing)
{
    EXPECT_FALSE(dm.AbrirCaixa(demo.userRef, "02", Currency::parse("-0.01")));
    EXPECT_EQ(textos(), std::vector<std::string>{"Erro ao Abrir Caixa. "});
    EXPECT_TRUE(servidor->records().read(demo.companyRef, *qv::server::findTable("FechamentoCaixa"), {}).empty());
}

TEST_F(Caixa, LocalSessionWhileTheServerIsDown)
{
    BaseLocal base;
    auto fila = std::make_shared<FilaGravadora>();
    DefinirFechamentoCaixaOfflineSync(fila);
    principal->CriarBancoDadosLocal();
    qv::server::Fault fora;
    fora.kind = qv::server::Fault::Kind::DropConnection;
    fora.times = 0;
    servidor->injectFault(fora);
    LimparCachePing();

    const std::int32_t usuario = demo.userRef;
    ASSERT_TRUE(dm.UsarCaixaLocal());
    ASSERT_TRUE(dm.AbrirCaixa(usuario, "001", Currency::parse("100.00")));
    ASSERT_TRUE(dm.AbrirCaixa(usuario, " 001 ", Currency::parse("50.00")));   // the open local session is reused
    EXPECT_EQ(dm.Tabela().recordCount(), 1);
    EXPECT_EQ(dm.Tabela().field("valorAbertura").asCurrency(), Currency::parse("100.00"));
    ASSERT_TRUE(dm.CalcularTotal(usuario, "001"));
    EXPECT_EQ(dm.Totais.Total, Currency::parse("100.00"));
    EXPECT_EQ(dm.Tabela().field("referencia").asInteger(), 1);
    EXPECT_EQ(dm.Tabela().field("aberto").asString(), "S");
    EXPECT_EQ(dm.Tabela().field("numeroMaquina").asString(), caixa::NumeroMaquinaLocal());
    EXPECT_TRUE(dm.VerificaCaixaAberto(usuario, "001"));
    ASSERT_TRUE(dm.FecharCaixa(usuario, "001"));
    EXPECT_EQ(dm.Tabela().recordCount(), 1);
    EXPECT_EQ(dm.Tabela().field("aberto").asString(), "N");
    EXPECT_FALSE(dm.VerificaCaixaAberto(usuario, "001"));
    EXPECT_FALSE(dm.FecharCaixa(usuario, "001"));
    EXPECT_EQ(fila->registrados, (std::vector<std::int32_t>{1, 1, 1}));
    EXPECT_EQ(fila->drenagens, 0);   // nothing is sent while the server does not answer

    // A package the queue cannot store: the session is open here all the same, and the user is
    // told the server will not get it (a session kept only here, never a silent one).
    fila->falha = "disco cheio";
    for (const bool abrir : {true, false}) {
        SCOPED_TRACE(abrir ? "open" : "close");
        gravador->Limpar();
        ASSERT_TRUE(abrir ? dm.AbrirCaixa(usuario, "001") : dm.FecharCaixa(usuario, "001"));
        EXPECT_EQ(dm.VerificaCaixaAberto(usuario, "001"), abrir);
        ASSERT_EQ(textos().size(), 1u) << testing::PrintToString(textos());
        EXPECT_EQ(textos()[0], std::string("O caixa foi ") + (abrir ? "aberto" : "fechado") +
                                   " neste computador, mas não entrou na fila de envio ao servidor: disco cheio. "
                                   "Procure o suporte antes de encerrar o dia.");
    }
    servidor->clearFaults();
    EXPECT_TRUE(servidor->records().read(demo.companyRef, *qv::server::findTable("FechamentoCaixa"), {}).empty());
}

// Without the server the sessions of this machine that cannot be read are said once (by the
// local base when there is none, by the read when its table fails), never shown as closed in
// silence; nothing counts as open.
TEST_F(Caixa, LocalSessionsThatCannotBeReadAreSaidNotShownClosed)
{
    BaseLocal base;
    qv::server::Fault fora;
    fora.kind = qv::server::Fault::Kind::DropConnection;
    fora.times = 0;
    servidor->injectFault(fora);
    LimparCachePing();
    ASSERT_TRUE(dm.UsarCaixaLocal());
    const std::string filtro = "usuario=" + std::to_string(demo.userRef) + "&aberto=S";
    for (const bool comBase : {false, true}) {
        SCOPED_TRACE(comBase ? "table unreadable" : "no local base");
        TDmFechamentoCaixa modulo;
        if (comBase) {
            principal->CriarBancoDadosLocal();
            ASSERT_TRUE(modulo.Buscar(filtro));   // makes the local table
            const std::string apagar = "DROP TABLE " + qv::quoteIdentifier(NomeTabelaLocal(TDmFechamentoCaixa::kTabela));
            GetBaseLocal()->Conexao().execute(apagar.c_str());
        }
        gravador->Limpar();
        EXPECT_FALSE(modulo.Buscar(filtro));
        ASSERT_EQ(textos().size(), 1u) << testing::PrintToString(textos());
        if (comBase) {
            EXPECT_EQ(textos()[0].rfind("Não foi possível ler os caixas deste computador: ", 0), 0u) << textos()[0];
        }
        EXPECT_FALSE(modulo.VerificaCaixaAberto(demo.userRef, "001"));
    }
    servidor->clearFaults();
}

TEST_F(Caixa, AnAmountThatIsNotANumberIsRefusedNotTotalledAsZero)
{
    const std::string u = std::to_string(demo.userRef);
    ASSERT_TRUE(dm.AbrirCaixa(demo.userRef, ""));
    ASSERT_TRUE(dm.CalcularTotal(demo.userRef, ""));
    const std::string linhas = "[{\"referencia\":5,\"aberto\":\"S\",\"usuario_Ref\":" + u +
                               ",\"numeroCaixa\":\"\",\"tipoRegistro\":\"C\",\"totalTipo\":100},"
                               "{\"referencia\":5,\"aberto\":\"S\",\"usuario_Ref\":" + u +
                               ",\"numeroCaixa\":\"\",\"tipoRegistro\":\"D\",\"totalTipo\":\"trinta\"}]";
    servidor->injectFault(qv::server::Fault{qv::server::Fault::Kind::Answer, "GET", "FechamentoCaixaBuscarCaixa", 1, {}, 200, linhas});
    EXPECT_THROW(dm.Buscar("usuario=" + u + "&aberto=S"), std::exception);
}
