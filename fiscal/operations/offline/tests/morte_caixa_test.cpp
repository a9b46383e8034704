// kill -9 at any moment: a child process keeping cash movements (or sending the queue) is killed
// again and again at random moments; after each kill the base is checked whole. The verdict never
// depends on when the kill landed: every state a kill can leave must pass.
#include "fixture_caixa.h"

#include <chrono>
#include <random>
#include <set>
#include <thread>

#include "processo_filho.h"

namespace {

using Relogio = std::chrono::steady_clock;

// Starts a child, lets it work for the given time and kills it. The result is empty when both
// start and kill went well; otherwise it is the error, the one from the start taking precedence.
std::string rodarEMatar(const std::vector<std::string>& args, std::chrono::microseconds trabalho,
                        const std::vector<std::string>& ambienteExtra = {})
{
    TProcessoFilho filho;
    std::string erro = filho.Iniciar(args, ambienteExtra);
    // A child that did not start is not waited for.
    if (erro.empty()) std::this_thread::sleep_for(trabalho);
    const std::string fim = filho.Matar();
    return erro.empty() ? fim : erro;
}

class MorteCaixa : public FilaCaixaTest {
protected:
    void SetUp() override
    {
        FilaCaixaTest::SetUp();
        // The seed is kept so that each test can print it with a failure. It repeats the same
        // waits, though not the same scheduling of the child.
        semente_ = std::random_device{}();
        sorteio_.seed(semente_);
    }
    std::chrono::microseconds sortear(int maxMs)
    {
        // Drawn in microseconds to spread the kills finely: sortear(20) gives 0 to 20000, both
        // ends included.
        return std::chrono::microseconds(std::uniform_int_distribution<int>(0, maxMs * 1000)(sorteio_));
    }
    std::string pastaPerfil() const { return (lugares_.root() / "perfil").string(); }

    unsigned semente_ = 0;
    std::mt19937 sorteio_;
};

} // namespace

TEST_F(MorteCaixa, KeepingMovementsKilledAtAnyMomentLeavesEveryMovementInItsSessionPacket)
{
    SCOPED_TRACE("semente " + std::to_string(semente_));
    // The one session the child's movements belong to; it is registered in the queue before the
    // first kill, so the row count below starts at 1.
    AbrirSessao(1, qv::now() - 1, "01", 5);
    std::string erro;
    ASSERT_TRUE(Fila().RegistrarEstadoLocal(1, demo_.companyRef, erro)) << erro;
    // The loop ends after 60 kills or 90 seconds, whichever comes first, so a slow machine makes
    // fewer kills instead of failing.
    const auto limite = Relogio::now() + std::chrono::seconds(90);
    int mortes = 0;
    std::int64_t antes = 0;
    for (; mortes < 60 && Relogio::now() < limite; ++mortes) {
        ASSERT_EQ(rodarEMatar({QV_FILHO_CAIXA, "movimentar", pastaPerfil(), std::to_string(demo_.companyRef)},
                              sortear(20)),
                  "")
            << "morte " << mortes;
        ASSERT_EQ(Texto("PRAGMA integrity_check"), "ok") << "morte " << mortes;
        // A new movement refreshes the packet of its session's row; a second row would mean that a
        // kill had split that step.
        ASSERT_EQ(Contar("SELECT COUNT(*) FROM FechamentoCaixaSyncQueue"), 1) << "morte " << mortes;
        const std::int64_t linhas = Contar("SELECT COUNT(*) FROM TabelaDef_104");
        // The movements travel as a JSON text inside the payload, hence the second parse. Their
        // number must equal the table's rows: were movement and packet kept in separate
        // transactions, a kill in between would show here.
        const auto movimentos = nlohmann::json::parse(Payload(1)["movimentosJson"].get<std::string>());
        ASSERT_EQ(static_cast<std::int64_t>(movimentos.size()), linhas) << "morte " << mortes;
        // Each child kept a movement before it could be killed.
        ASSERT_GT(linhas, antes) << "morte " << mortes;
        antes = linhas;
        std::set<std::int64_t> refs;
        for (const auto& m : movimentos) refs.insert(m["ReferenciaLocal"].get<std::int64_t>());
        ASSERT_EQ(static_cast<std::int64_t>(refs.size()), linhas) << "a reference given twice";
    }
    EXPECT_EQ(Status(1), "Pendente");
}

TEST_F(MorteCaixa, SenderKilledAtAnyMomentStoresEverySessionAndMovementOnce)
{
    SCOPED_TRACE("semente " + std::to_string(semente_));
    constexpr int kSessoes = 4;
    auto fila = Fila();
    // One hour back, 1.0 / 24 of a day, which is still after the sessions' opening a day ago.
    agora_ = qv::now() - 1.0 / 24;
    for (int s = 1; s <= kSessoes; ++s) {
        AbrirSessao(s, qv::now() - 1, std::to_string(10 + s), demo_.userRef);
        std::string erro;
        ASSERT_TRUE(fila.RegistrarEstadoLocal(s, demo_.companyRef, erro)) << erro;
        for (int m = 0; m < 2; ++m) {
            TClassRegistroCaixa mov;
            mov.Descricao = "Suprimento";
            // A different amount for each movement: session 3 gets 30 and 31.
            mov.Valor = Currency::fromDouble(10 * s + m);
            // The session is found by user and register number, so this has to be the number given
            // to AbrirSessao above.
            mov.Caixa_NFCe = std::to_string(10 + s);
            mov.Usuario_Ref = demo_.userRef;
            std::int32_t ref = 0;
            ASSERT_TRUE(fila.SalvarMovimentoLocal(&mov, true, demo_.companyRef, ref, erro)) << erro;
        }
    }
    const auto limite = Relogio::now() + std::chrono::seconds(90);
    int mortes = 0;
    for (; mortes < 40 && Relogio::now() < limite; ++mortes) {
        // Runs 2, 5, 8 and so on, every third one.
        if (mortes % 3 == 2) {
            // Now and then the answer is lost after the server stored the session.
            qv::server::Fault f;
            f.kind = qv::server::Fault::Kind::DropAfterServing;
            f.pathContains = "SincronizarFechamentoCaixaOffline";
            servidor_->injectFault(f);
        }
        ASSERT_EQ(rodarEMatar({QV_FILHO_CAIXA, "enviar", pastaPerfil(), std::to_string(demo_.companyRef),
                               servidor_->baseUrl("Adm"), demo_.companyDatabase, std::to_string(kSessoes)},
                              sortear(60), {"QV_SENHA_TESTE=" + demo_.token, "QV_USUARIO_TESTE=" + std::to_string(demo_.userRef)}),
                  "")
            << "morte " << mortes;
        // A fault that the killed child never reached must not hit a later run.
        servidor_->clearFaults();
        ASSERT_EQ(Texto("PRAGMA integrity_check"), "ok");
        ASSERT_EQ(Contar("SELECT COUNT(*) FROM FechamentoCaixaSyncQueue"), kSessoes) << "morte " << mortes;
    }
    // Whatever the kills left is finished by one more run.
    std::string msg;
    // The limit of 20 is well above the four sessions, so one run can take them all.
    fila.ProcessarPendentes(demo_.companyRef, 20, msg);
    agora_ = qv::now() + 1.0 / 1440;   // rows a kill left in "Erro" are due again
    fila.ProcessarPendentes(demo_.companyRef, 20, msg);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM FechamentoCaixaSyncQueue WHERE Status <> 'Sincronizado'"), 0) << msg;
    // Sessions sent again after a lost answer must not have been stored twice: 4 sessions and 8
    // movements, no more.
    EXPECT_EQ(NoServidor("FechamentoCaixa").size(), static_cast<std::size_t>(kSessoes));
    EXPECT_EQ(NoServidor("Registro_Caixa").size(), static_cast<std::size_t>(2 * kSessoes));
    std::set<std::int64_t> refs;
    // Each local row must hold a reference the server really has, and the distinct count below
    // keeps two rows from sharing one.
    for (const auto& s : NoServidor("FechamentoCaixa")) refs.insert(qv::server::integer(s, "referencia"));
    EXPECT_EQ(Contar("SELECT COUNT(DISTINCT FechamentoServidorRef) FROM FechamentoCaixaSyncQueue"), kSessoes);
    for (int s = 1; s <= kSessoes; ++s)
        EXPECT_TRUE(refs.count(Contar("SELECT FechamentoServidorRef FROM FechamentoCaixaSyncQueue WHERE FechamentoLocalRef = ?", s)))
            << s;
}
