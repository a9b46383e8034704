// kill -9 at any moment of the sale's save: a child process saves sales through the save's
// paths (online, server stopped, answer lost after the server stored the sale) and is killed
// again and again at random moments. After each kill the local base passes the integrity check
// and holds whole sales, each with one queue row; once the sender drained the queue, every sale
// the child reported saved is on the server exactly once, and a sale it never reported at most
// once. The verdict never depends on when a kill landed nor on how slow the machine is: every
// child has a tag of its own for its sales' marks, a report line a kill cut short counts as not
// reported, and the waits are on conditions (a child ready or ended, the paths taken, the queue
// drained), never on a clock.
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

    int filhos = 0;   // children started; each one's tag is its number
    auto iniciarFilho = [&](TProcessoFilho& filho) {
        return filho.Iniciar({QV_FILHO_GRAVACAO, (pasta_ / "perfil").string(), std::to_string(c.companyRef),
                              servidor->baseUrl("Adm"), c.companyDatabase, relatorio, std::to_string(filhos++)},
                             {"QV_SENHA_TESTE=" + c.token});
    };
    // The whole lines of the report, mark -> path. A child writes "\n<mark> <path>\n" in one
    // write; a kill in the middle of it leaves a line with a cut mark or path, which is no report
    // (its sale may be on the server, at most once).
    const std::set<std::string> kCaminhos{"online", "parado", "perdida"};
    auto lerRelatorio = [&] {
        std::map<std::string, std::string> linhas;
        std::ifstream in(relatorio);
        for (std::string linha; std::getline(in, linha);) {
            std::istringstream ls(linha);
            std::string marca, caminho, resto;
            if (!(ls >> marca >> caminho) || (ls >> resto) || !kCaminhos.count(caminho)) continue;
            const auto traco = marca.find('-');
            if (traco == std::string::npos || traco == 0 || traco + 1 == marca.size()) continue;
            EXPECT_TRUE(linhas.emplace(marca, caminho).second) << marca << " reportada duas vezes";
        }
        return linhas;
    };
    // The paths the children reported so far (a child turns online, stopped, lost, sale by sale).
    auto caminhosVistos = [&] {
        std::set<std::string> vistos;
        for (const auto& [marca, caminho] : lerRelatorio()) vistos.insert(caminho);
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
    if (caminhosVistos().size() < kCaminhos.size()) {
        TProcessoFilho filho;
        ASSERT_EQ(iniciarFilho(filho), "");
        while (caminhosVistos().size() < kCaminhos.size() && !filho.Terminou())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(filho.Matar(), "");
        ASSERT_EQ(conferirBase(), "");
        ++mortes;
    }

    // The queue drained by the sender. A round that stopped on a request the server did not
    // answer in time leaves the row pending and the next round sends it again, with its key, as
    // the program's sender does; only rounds that get nothing through, again and again, are a fault.
    QNetworkAccessManager rede;
    TAcessoServidor acesso{servidor->baseUrl("Adm"), c.companyDatabase, c.token, 5000, 15000};
    TResultadoEnvio r;
    int recusados = 0;
    for (int rodadasSemAvanco = 0; rodadasSemAvanco < 5;) {
        r = EnviarFilaOffline(db(), rede, acesso, c.companyRef);
        recusados += r.Recusados;
        if (!r.Interrompido) break;
        rodadasSemAvanco = r.Enviados + r.Recusados > 0 ? 0 : rodadasSemAvanco + 1;
    }
    EXPECT_FALSE(r.Interrompido) << r.Erro;
    EXPECT_FALSE(r.Ocupado);
    EXPECT_EQ(recusados, 0);
    EXPECT_EQ(Contar(db(), "SELECT COUNT(*) FROM OfflineSyncQueue WHERE status <> 'Sincronizado'"), 0);

    // Records on the server for each sale's mark (its first item's description).
    std::map<std::string, std::set<std::int64_t>> noServidor;
    for (const std::string& linha : servidor->records().read(c.companyRef, *qv::server::findTable("registro_item"), {})) {
        const auto j = nlohmann::json::parse(linha);
        const std::string marca = j.value("produto_Desc", "");
        if (marca.find('-') != std::string::npos) noServidor[marca].insert(j.value("registro_Ref", std::int64_t(0)));
    }
    std::set<std::string> reportadas;
    std::map<std::string, int> porCaminho;
    for (const auto& [marca, caminho] : lerRelatorio()) {
        reportadas.insert(marca);
        ++porCaminho[caminho];
    }
    // Every child was killed only once ready, that is after its first sale's line was whole.
    EXPECT_EQ(filhos, mortes);
    for (int f = 0; f < filhos; ++f) EXPECT_EQ(reportadas.count(std::to_string(f) + "-0"), 1u) << "filho " << f;
    EXPECT_GE(reportadas.size(), static_cast<std::size_t>(mortes));
    for (const std::string& caminho : kCaminhos) EXPECT_GT(porCaminho[caminho], 0) << caminho;
    for (const std::string& m : reportadas) {
        auto it = noServidor.find(m);
        EXPECT_TRUE(it != noServidor.end() && it->second.size() == 1u)
            << m << ": " << (it == noServidor.end() ? 0 : it->second.size()) << " registros";
    }
    for (const auto& [m, registros] : noServidor) EXPECT_LE(registros.size(), 1u) << m;
}
