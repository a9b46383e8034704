// kill -9 at any moment: a child process saving sales (or sending the queue) is killed again and
// again at random moments; after each kill the base is checked whole. The verdict never depends
// on when the kill landed: every state a kill can leave must pass.
#include "fixture_venda.h"

#include <QNetworkAccessManager>
#include <QThread>

#include <chrono>
#include <map>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "offline_routes.h"
#include "processo_filho.h"
#include "uEnviadorFilaOffline.h"
#include "uOfflineLocalQueue.h"
#include "uTesteServidorLocal.h"
#include "uVendaOffline.h"

namespace {

using Relogio = std::chrono::steady_clock;

// Starts the child, lets it work for `trabalho` once it is ready and kills it with SIGKILL.
// Returns "" when it was killed as planned, else what went wrong.
std::string rodarEMatar(const std::vector<std::string>& args, std::chrono::microseconds trabalho,
                        const std::vector<std::string>& ambienteExtra = {})
{
    TProcessoFilho filho;
    std::string erro = filho.Iniciar(args, ambienteExtra);
    if (erro.empty()) std::this_thread::sleep_for(trabalho);
    const std::string fim = filho.Matar();
    return erro.empty() ? fim : erro;
}

// Checks the base after a kill: the file whole, every queued sale whole, and no row of a sale
// that has no queue row. Rows are checked as they appear; totals catch rows of unqueued sales.
class Verificador {
public:
    explicit Verificador(qv::SqliteDatabase& db) : db_(db) {}

    std::string verificar()
    {
        if (Texto(db_, "PRAGMA integrity_check") != "ok") return "integrity_check: " + Texto(db_, "PRAGMA integrity_check");
        auto st = db_.prepare("SELECT idlocal, payload FROM OfflineSyncQueue WHERE idlocal > ? ORDER BY idlocal");
        st.bind(1, ultimoId_);
        while (st.step()) {
            ultimoId_ = st.columnInt64(0);
            std::string e = verificarVenda(st.columnText(1));
            if (!e.empty()) return "fila " + std::to_string(ultimoId_) + ": " + e;
        }
        for (const auto& [tabela, n] : esperado_) {
            const std::int64_t total = Contar(db_, "SELECT COUNT(*) FROM TabelaDef_" + std::to_string(tabela));
            if (total != n)
                return "TabelaDef_" + std::to_string(tabela) + " tem " + std::to_string(total) + " linhas, esperadas " +
                       std::to_string(n);
        }
        const std::int64_t filas = Contar(db_, "SELECT COUNT(*) FROM OfflineSyncQueue");
        const std::int64_t distintas =
            Contar(db_, "SELECT COUNT(DISTINCT json_extract(payload, '$.idLocal')) FROM OfflineSyncQueue");
        if (filas != distintas) return "uma venda com duas linhas na fila";
        vendas_ = filas;
        return {};
    }
    std::int64_t vendas() const { return vendas_; }

private:
    std::string verificarVenda(const std::string& payload)
    {
        const TOfflineRegistroPackage p = TOfflineRegistroPackage::DeJson(payload);
        const std::int64_t ref = std::stoll(p.IdLocal);
        auto v = qv::registro::RegistroCompletoDeJson(p.RegistroCompletoJson);
        std::int64_t itens = 0;
        for (std::size_t i = 0; i < v->ListaRegistroItem->Count(); ++i) itens += (*v->ListaRegistroItem)[i]->Produto_Ref > 0;
        const std::int64_t parcelas = static_cast<std::int64_t>(v->ListaRegistro->Count());
        const std::string dasParcelas = "(SELECT referencia FROM TabelaDef_18 WHERE parcela_ref = ?)";
        const std::pair<int, std::pair<std::string, std::int64_t>> contas[] = {
            {18, {"parcela_ref = ?", parcelas}},
            {19, {"registro_ref = ?", itens}},
            {11, {"registro_ref = ?", 1}},
            {102, {"registro_ref = ?", 1}},
            {158, {"registro_ref = ?", 1}},
            {56, {"registro_ref IN " + dasParcelas, parcelas}},
            {9, {"registro_ref IN " + dasParcelas, parcelas}},
        };
        for (const auto& [tabela, c] : contas) {
            const std::int64_t n =
                Contar(db_, "SELECT COUNT(*) FROM TabelaDef_" + std::to_string(tabela) + " WHERE " + c.first, ref);
            if (n != c.second)
                return "venda " + std::to_string(ref) + ": TabelaDef_" + std::to_string(tabela) + " com " +
                       std::to_string(n) + " linhas, esperadas " + std::to_string(c.second);
            esperado_[tabela] += c.second;
        }
        return {};
    }

    qv::SqliteDatabase& db_;
    std::int64_t ultimoId_ = 0;
    std::int64_t vendas_ = 0;
    std::map<int, std::int64_t> esperado_;
};

class Morte : public VendaTest {
protected:
    void SetUp() override
    {
        VendaTest::SetUp();
        PrepararEstruturaLocalVenda(db());
        semente_ = std::random_device{}();
        sorteio_.seed(semente_);
    }
    std::chrono::microseconds sortear(int maxMs)
    {
        return std::chrono::microseconds(std::uniform_int_distribution<int>(0, maxMs * 1000)(sorteio_));
    }
    std::string pastaPerfil() const { return (pasta_ / "perfil").string(); }

    unsigned semente_ = 0;
    std::mt19937 sorteio_;
};

TEST_F(Morte, SavingSalesKilledAtAnyMomentLeavesWholeSalesOnly)
{
    SCOPED_TRACE("semente " + std::to_string(semente_));
    Verificador verificador(db());
    // About 200 kills; the time limit only bounds a very slow machine (the verdict holds for any
    // number of kills).
    const auto limite = Relogio::now() + std::chrono::seconds(150);
    int mortes = 0;
    for (; mortes < 200 && Relogio::now() < limite; ++mortes) {
        ASSERT_EQ(rodarEMatar({QV_FILHO_FILA, "vender", pastaPerfil(), "1"}, sortear(25)), "") << "morte " << mortes;
        ASSERT_EQ(verificador.verificar(), "") << "morte " << mortes;
    }
    // Each child stored a sale before it could be killed.
    EXPECT_GE(verificador.vendas(), mortes);
    // The base goes on working after the last kill.
    auto v = NovaVenda(2, 3);
    std::int32_t ref = 0;
    std::string erro;
    ASSERT_TRUE(SalvarRegistroOfflinePDV(db(), v.get(), ref, erro)) << erro;
    EXPECT_EQ(verificador.verificar(), "");
}

TEST_F(Morte, SenderKilledAtAnyMomentStoresEverySaleOnceInOrder)
{
    SCOPED_TRACE("semente " + std::to_string(semente_));
    AplicacaoTeste("commerce_counter_tests");
    auto servidor = ServidorTeste(pasta_ / "servidor");
    qv::server::registerOfflineRoutes(*servidor);
    servidor->start();
    const auto c = servidor->demoCredentials();
    // The sales are kept under the server's company.
    UsarEmpresa(c.companyRef);
    constexpr int kVendas = 40;
    for (int i = 0; i < kVendas; ++i) {
        auto v = NovaVenda(1 + i % 3, 1 + i % 5);
        std::int32_t ref = 0;
        std::string erro;
        ASSERT_TRUE(SalvarRegistroOfflinePDV(db(), v.get(), ref, erro)) << erro;
    }
    auto pendentes = [&] { return Contar(db(), "SELECT COUNT(*) FROM OfflineSyncQueue WHERE status <> 'Sincronizado'"); };
    const auto limite = Relogio::now() + std::chrono::seconds(90);
    int mortes = 0;
    for (; mortes < 80 && pendentes() > 0 && Relogio::now() < limite; ++mortes) {
        if (mortes % 4 == 3) {
            // Now and then the answer is lost after the server stored the sale.
            qv::server::Fault f;
            f.kind = qv::server::Fault::Kind::DropAfterServing;
            f.pathContains = "ImportarRegistroOffline";
            servidor->injectFault(f);
        }
        ASSERT_EQ(rodarEMatar({QV_FILHO_FILA, "enviar", pastaPerfil(), std::to_string(c.companyRef),
                               servidor->baseUrl("Adm"), c.companyDatabase},
                              sortear(60), {"QV_SENHA_TESTE=" + c.token, "XDG_RUNTIME_DIR=" + (pasta_ / "rt").string()}),
                  "")
            << "morte " << mortes;
        servidor->clearFaults();
        ASSERT_EQ(Texto(db(), "PRAGMA integrity_check"), "ok");
    }
    EXPECT_GE(mortes, 1);
    // Whatever the kills left is finished by the rounds that follow: as many as it takes (a row
    // may wait out a retry of its own), the bound only ends a run that hangs.
    QNetworkAccessManager rede;
    TAcessoServidor acesso{servidor->baseUrl("Adm"), c.companyDatabase, c.token, 5000, 15000};
    const auto fim = Relogio::now() + std::chrono::minutes(10);
    TResultadoEnvio r;
    int rodadas = 0;
    while (pendentes() > 0 && Relogio::now() < fim) {
        r = EnviarFilaOffline(db(), rede, acesso, c.companyRef);
        ++rodadas;
        if (r.Interrompido || r.Ocupado) {
            QThread::msleep(100);   // not to spin while a row waits its turn
            continue;
        }
        if (r.Enviados == 0) break;   // a whole round that sends nothing: what is left stays
    }
    EXPECT_EQ(pendentes(), 0) << "depois de " << rodadas << " rodadas: " << r.Erro;

    // Every sale once, in queue order, whole.
    std::map<std::int64_t, int> noServidor;
    for (const std::string& linha : servidor->records().read(c.companyRef, *qv::server::findTable("registro"), {}))
        ++noServidor[nlohmann::json::parse(linha).at("parcela_Ref").get<std::int64_t>()];
    EXPECT_EQ(noServidor.size(), static_cast<std::size_t>(kVendas));
    auto st = db().prepare("SELECT referenciaservidor, payload FROM OfflineSyncQueue ORDER BY idlocal");
    std::int64_t anterior = 0;
    while (st.step()) {
        const std::int64_t chave = st.columnInt64(0);
        EXPECT_GT(chave, anterior);
        anterior = chave;
        auto v = qv::registro::RegistroCompletoDeJson(TOfflineRegistroPackage::DeJson(st.columnText(1)).RegistroCompletoJson);
        EXPECT_EQ(noServidor[chave], static_cast<int>(v->ListaRegistro->Count())) << chave;
    }
}

} // namespace
