// kill -9 at any moment of the sale's save: a child process saves sales through the save's
// paths (online, server stopped, answer lost after the server stored the sale) and is killed
// again and again at random moments. After each kill the local base passes the integrity check
// and holds whole sales, each with one queue row; once the sender drained the queue, every sale
// the child reported saved is on the server exactly once, and a sale it never reported at most
// once. The verdict never depends on when a kill landed.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QNetworkAccessManager>

#include <chrono>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "fixture_offline.h"
#include "fixture_venda.h"
#include "processo_filho.h"
#include "commerce_routes.h"
#include "offline_routes.h"
#include "server.h"
#include "table_info.h"
#include "uEnviadorFilaOffline.h"
#include "uOfflineLocalQueue.h"
#include "uTesteServidorLocal.h"
#include "uVendaOffline.h"

using Relogio = std::chrono::steady_clock;
class MorteGravacaoPDV : public VendaTest {};

TEST_F(MorteGravacaoPDV, MatarASalvarNuncaPerdeNemDuplicaUmaVenda)
{
    const unsigned semente = std::random_device{}();
    SCOPED_TRACE("semente " + std::to_string(semente));
    std::mt19937 sorteio(semente);
    AplicacaoGrafica();   // the screen tests' application object (the same in every test of the program)
    auto servidor = ServidorTeste(pasta_ / "servidor");
    qv::server::registerOfflineRoutes(*servidor);
    qv::server::registerCommerceRoutes(*servidor);
    servidor->start();
    const auto c = servidor->demoCredentials();
    UsarEmpresa(c.companyRef);
    const std::string relatorio = (pasta_ / "salvas.txt").string();

    // Whole sales only: every local sale has its queue row, and each queue row one sale.
    auto conferirBase = [&]() -> std::string {
        if (Texto(db(), "PRAGMA integrity_check") != "ok") return "integrity_check";
        const std::int64_t filas = Contar(db(), "SELECT COUNT(*) FROM OfflineSyncQueue");
        const std::int64_t vendas = Contar(db(), "SELECT COUNT(DISTINCT parcela_ref) FROM TabelaDef_18");
        if (filas != vendas) return std::to_string(vendas) + " vendas locais, " + std::to_string(filas) + " na fila";
        const std::int64_t semItens = Contar(db(),
            "SELECT COUNT(*) FROM OfflineSyncQueue q WHERE NOT EXISTS (SELECT 1 FROM TabelaDef_19 i"
            " WHERE i.registro_ref = CAST(json_extract(q.payload, '$.idLocal') AS INTEGER))");
        if (semItens != 0) return std::to_string(semItens) + " vendas na fila sem itens locais";
        return {};
    };

    auto iniciarFilho = [&](TProcessoFilho& filho) {
        return filho.Iniciar({QV_FILHO_GRAVACAO, (pasta_ / "perfil").string(), std::to_string(c.companyRef),
                              servidor->baseUrl("Adm"), c.companyDatabase, relatorio},
                             {"QV_SENHA_TESTE=" + c.token});
    };
    // The paths the children reported so far (a child turns online, stopped, lost, sale by sale).
    auto caminhosVistos = [&] {
        std::set<std::string> vistos;
        std::ifstream in(relatorio);
        for (std::string marca, caminho; in >> marca >> caminho;) vistos.insert(caminho);
        return vistos;
    };

    const auto limite = Relogio::now() + std::chrono::seconds(150);
    int mortes = 0;
    for (; mortes < 200 && Relogio::now() < limite; ++mortes) {
        TProcessoFilho filho;
        ASSERT_EQ(iniciarFilho(filho), "") << "morte " << mortes;
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(sorteio)));
        ASSERT_EQ(filho.Matar(), "") << "morte " << mortes;
        ASSERT_EQ(conferirBase(), "") << "morte " << mortes;
    }
    EXPECT_GE(mortes, 1);
    // On a slow machine the random kills may all land before a child got past its first sale:
    // one more child then runs until every path was taken (waited on, never assumed), and dies.
    if (caminhosVistos().size() < 3) {
        TProcessoFilho filho;
        ASSERT_EQ(iniciarFilho(filho), "");
        const auto ate = Relogio::now() + std::chrono::seconds(120);
        while (caminhosVistos().size() < 3 && Relogio::now() < ate)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(filho.Matar(), "");
        ASSERT_EQ(conferirBase(), "");
        ++mortes;
    }

    // The queue drained by the sender.
    QNetworkAccessManager rede;
    TAcessoServidor acesso{servidor->baseUrl("Adm"), c.companyDatabase, c.token, 5000, 15000};
    const TResultadoEnvio r = EnviarFilaOffline(db(), rede, acesso, c.companyRef);
    EXPECT_FALSE(r.Interrompido) << r.Erro;
    EXPECT_EQ(r.Recusados, 0);
    EXPECT_EQ(Contar(db(), "SELECT COUNT(*) FROM OfflineSyncQueue WHERE status <> 'Sincronizado'"), 0);

    // Records on the server for each sale's mark (its first item's description).
    std::map<std::string, std::set<std::int64_t>> noServidor;
    for (const std::string& linha : servidor->records().read(c.companyRef, *qv::server::findTable("registro_item"), {})) {
        const auto j = nlohmann::json::parse(linha);
        const std::string marca = j.value("produto_Desc", "");
        if (marca.find('-') != std::string::npos) noServidor[marca].insert(j.value("registro_Ref", std::int64_t(0)));
    }
    std::ifstream in(relatorio);
    std::set<std::string> reportadas;
    std::map<std::string, int> porCaminho;
    for (std::string linha; std::getline(in, linha);) {
        std::istringstream ls(linha);
        std::string marca, caminho;
        ls >> marca >> caminho;
        if (marca.empty()) continue;
        reportadas.insert(marca);
        ++porCaminho[caminho];
    }
    EXPECT_GE(reportadas.size(), static_cast<std::size_t>(mortes));
    for (const char* caminho : {"online", "parado", "perdida"}) EXPECT_GT(porCaminho[caminho], 0) << caminho;
    for (const std::string& m : reportadas) {
        auto it = noServidor.find(m);
        EXPECT_TRUE(it != noServidor.end() && it->second.size() == 1u)
            << m << ": " << (it == noServidor.end() ? 0 : it->second.size()) << " registros";
    }
    for (const auto& [m, registros] : noServidor) EXPECT_LE(registros.size(), 1u) << m;
}
