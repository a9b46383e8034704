// The sender against the in-process stand-in server: every sale stored once, in queue order,
// whatever fails on the way.
#include "fixture_venda.h"

#include <QNetworkAccessManager>

#include <nlohmann/json.hpp>

#include "cliente_exemplo.h"
#include "offline_routes.h"
#include "record_aggregate.h"
#include "uClienteOffline.h"
#include "uEnviadorFilaOffline.h"
#include "uOfflineLocalQueue.h"
#include "uServidorMudo.h"
#include "uTesteServidorLocal.h"
#include "uVendaOffline.h"
#include "limite_espera.h"

namespace {

class Enviador : public VendaTest {
protected:
    void SetUp() override
    {
        AplicacaoTeste("commerce_counter_tests");
        VendaTest::SetUp();
        servidor_ = ServidorTeste(pasta_ / "servidor");
        qv::server::registerOfflineRoutes(*servidor_);
        servidor_->start();
        const auto c = servidor_->demoCredentials();
        acesso_.BaseUrl = servidor_->baseUrl("Adm");
        acesso_.Usuario = c.companyDatabase;
        acesso_.Senha = c.token;
        acesso_.TempoConexaoMs = 5000;
        acesso_.TempoLeituraMs = 15000;
        config_.RefCliente = c.companyRef;
        autor_.company = c.companyRef;
        autor_.user = c.userRef;
        rede_ = std::make_unique<QNetworkAccessManager>();
    }
    void TearDown() override
    {
        rede_.reset();
        servidor_.reset();
        VendaTest::TearDown();
    }

    // Stores `n` offline sales; their keys in queue order.
    std::vector<std::string> vender(int n)
    {
        std::vector<std::string> chaves;
        for (int i = 0; i < n; ++i) {
            auto v = NovaVenda(1 + i % 2, 2 + i);
            std::int32_t ref = 0;
            std::string erro;
            EXPECT_TRUE(SalvarRegistroOfflinePDV(db(), v.get(), ref, erro)) << erro;
            chaves.push_back(v->ChaveVenda);
        }
        return chaves;
    }
    TResultadoEnvio rodada() { return EnviarFilaOffline(db(), *rede_, acesso_, config_.RefCliente); }

    // The server's records: installment rows grouped by record key, in key order.
    std::map<std::int64_t, int> registrosNoServidor()
    {
        std::map<std::int64_t, int> r;
        for (const std::string& linha : servidor_->records().read(autor_.company, *qv::server::findTable("registro"), {}))
            ++r[nlohmann::json::parse(linha).at("parcela_Ref").get<std::int64_t>()];
        return r;
    }
    // The server keys of the queue rows, in queue order (0 for a row not synchronised).
    std::vector<std::int64_t> chavesDaFila()
    {
        std::vector<std::int64_t> r;
        auto st = db().prepare("SELECT referenciaservidor, status FROM OfflineSyncQueue ORDER BY idlocal");
        while (st.step()) r.push_back(st.columnText(1) == "Sincronizado" ? st.columnInt64(0) : 0);
        return r;
    }

    std::unique_ptr<qv::server::Server> servidor_;
    TAcessoServidor acesso_;
    qv::server::Author autor_;
    std::unique_ptr<QNetworkAccessManager> rede_;
};

TEST_F(Enviador, SendsEverySaleOnceInOrderAndMarksTheLocalCopy)
{
    vender(3);
    TResultadoEnvio r = rodada();
    EXPECT_EQ(r.Enviados, 3);
    EXPECT_FALSE(r.Interrompido) << r.Erro;
    const auto fila = chavesDaFila();
    ASSERT_EQ(fila.size(), 3u);
    EXPECT_LT(fila[0], fila[1]);
    EXPECT_LT(fila[1], fila[2]);
    const auto servidor = registrosNoServidor();
    ASSERT_EQ(servidor.size(), 3u);
    EXPECT_EQ(servidor.at(fila[0]), 1);   // one installment
    EXPECT_EQ(servidor.at(fila[1]), 2);   // two installments
    // Lists leave the local copies out now; the mirror brings the server's.
    EXPECT_EQ(Contar(db(), "SELECT COUNT(*) FROM TabelaDef_18 WHERE status <> 'Excluido'"), 0);
    EXPECT_EQ(Contar(db(), "SELECT COUNT(*) FROM TabelaDef_19 WHERE status <> 'Excluido'"), 0);
    EXPECT_EQ(Contar(db(), "SELECT COUNT(*) FROM TabelaDef_56 WHERE status <> 'Excluido'"), 0);
    // A round with nothing to send does nothing.
    EXPECT_EQ(rodada().Enviados, 0);
    EXPECT_EQ(registrosNoServidor().size(), 3u);
}

TEST_F(Enviador, FailuresOnTheWayNeverMakeTwoRecordsNorChangeTheOrder)
{
    vender(4);
    using K = qv::server::Fault::Kind;
    const TAcessoServidor paciente = acesso_;
    acesso_.TempoConexaoMs = acesso_.TempoLeituraMs = 400;
    // The answer lost after the server stored; a 500; a server slower than the client waits.
    for (K tipo : {K::DropAfterServing, K::Status500, K::Delay}) {
        SCOPED_TRACE(static_cast<int>(tipo));
        qv::server::Fault f;
        f.kind = tipo;
        f.pathContains = "ImportarRegistroOffline";
        f.delay = std::chrono::minutes(1);   // never reached: stopping the server cuts it short
        servidor_->injectFault(f);
        TResultadoEnvio r = rodada();
        servidor_->clearFaults();
        EXPECT_TRUE(r.Interrompido);
        EXPECT_EQ(r.Enviados, 0);
        EXPECT_FALSE(r.Erro.empty());
        // The first row waits for the next round with its attempts counted; no later row went.
        TOfflineLocalQueue fila(db());
        TOfflineQueueItem item;
        ASSERT_TRUE(fila.ProximoPendente(item));
        EXPECT_EQ(item.IdLocal, 1);
        EXPECT_FALSE(fila.UltimoErroNaoSincronizado().empty());
        EXPECT_EQ(chavesDaFila(), (std::vector<std::int64_t>{0, 0, 0, 0}));
    }
    EXPECT_EQ(registrosNoServidor().size(), 1u);   // the first sale, stored before its answer was lost
    acesso_ = paciente;
    TResultadoEnvio r = rodada();
    EXPECT_EQ(r.Enviados, 4) << r.Erro;
    const auto fila = chavesDaFila();
    for (std::size_t i = 1; i < fila.size(); ++i) EXPECT_LT(fila[i - 1], fila[i]);
    const auto servidor = registrosNoServidor();
    ASSERT_EQ(servidor.size(), 4u);
    for (std::int64_t k : fila) EXPECT_EQ(servidor.count(k), 1u) << k;
    EXPECT_EQ(Contar(db(), "SELECT MAX(tentativas) FROM OfflineSyncQueue"), 3);
}

TEST_F(Enviador, LastingRefusalIsKeptAndTheRestGoesOn)
{
    vender(3);
    // The second package names another company.
    TOfflineLocalQueue fila(db());
    TOfflineQueueItem item;
    ASSERT_TRUE(fila.Ler(2, item));
    TOfflineRegistroPackage p = TOfflineRegistroPackage::DeJson(item.PayloadJson);
    p.RefCliente = 999;
    auto up = db().prepare("UPDATE OfflineSyncQueue SET payload = ? WHERE idlocal = 2");
    up.bind(1, p.ParaJson());
    up.execute();

    TResultadoEnvio r = rodada();
    EXPECT_EQ(r.Enviados, 2);
    EXPECT_EQ(r.Recusados, 1);
    EXPECT_FALSE(r.Interrompido);
    ASSERT_TRUE(fila.Ler(2, item));
    EXPECT_EQ(item.Status, TOfflineStatus::osErro);
    EXPECT_EQ(fila.UltimoErroNaoSincronizado(), "Empresa não confere com as credenciais");
    EXPECT_EQ(registrosNoServidor().size(), 2u);
    // An "Erro" row stays out of later rounds.
    EXPECT_EQ(rodada().Enviados, 0);
}

TEST_F(Enviador, OnlineSaveAndQueuedCopyOfOneSaleAreOneRecord)
{
    vender(1);
    TOfflineLocalQueue fila(db());
    TOfflineQueueItem item;
    ASSERT_TRUE(fila.Ler(1, item));
    const TOfflineRegistroPackage p = TOfflineRegistroPackage::DeJson(item.PayloadJson);
    const auto agregado = nlohmann::json::parse(p.RegistroCompletoJson);
    // The online save reached the server under the sale's key, but its answer never came back.
    const auto online = qv::server::storeRecordAggregate(servidor_->records(), autor_, agregado,
                                                          agregado.at("chaveVenda").get<std::string>());
    EXPECT_EQ(rodada().Enviados, 1);
    EXPECT_EQ(chavesDaFila(), (std::vector<std::int64_t>{online.ref}));
    EXPECT_EQ(registrosNoServidor().size(), 1u);
}

TEST_F(Enviador, RunsOnItsOwnThreadAndFollowsARoundAskedMeanwhile)
{
    vender(2);
    TEnviadorFilaOffline enviador([this] { return base_->NovaConexao(); }, [this] { return acesso_; }, 0);
    std::vector<int> enviados;
    enviador.AoConcluir = [&](const TResultadoEnvio& r) { enviados.push_back(r.Enviados); };
    enviador.Iniciar();
    EXPECT_TRUE(enviador.EmAndamento());
    enviador.Iniciar();
    ASSERT_TRUE(EsperarAte([&] { return enviador.RodadasConcluidas() == 2 && !enviador.EmAndamento(); }, qv::teste::kLimiteEsperaMs));
    EXPECT_EQ(enviados, (std::vector<int>{2, 0}));
    EXPECT_EQ(registrosNoServidor().size(), 2u);
}

// The program ends while a round waits for a server that took the sale and stays silent: the
// sender gives the request up at once (its connection closed) and the sale stays queued.
TEST_F(Enviador, EndingWhileARequestGoesUnansweredStopsTheRound)
{
    vender(2);
    ServidorMudo mudo;
    TAcessoServidor mudoAcesso = acesso_;
    mudoAcesso.BaseUrl = mudo.Endereco();
    // Days: only the stop can end this request.
    mudoAcesso.TempoConexaoMs = mudoAcesso.TempoLeituraMs = 1'000'000'000;
    auto enviador = std::make_unique<TEnviadorFilaOffline>([this] { return base_->NovaConexao(); },
                                                           [mudoAcesso] { return mudoAcesso; }, 0);
    enviador->Iniciar();
    ASSERT_TRUE(EsperarAte([&] { return mudo.RequisicoesRetidas() == 1; }, qv::teste::kLimiteEsperaMs));
    enviador.reset();
    EXPECT_EQ(mudo.RequisicoesRetidas(), 1);
    EXPECT_TRUE(EsperarAte([&] { return mudo.ConexoesFechadas() == 1; }, qv::teste::kLimiteEsperaMs));
    // Nothing was taken: both sales wait for the next round, which delivers them.
    EXPECT_EQ(Contar(db(), "SELECT COUNT(*) FROM OfflineSyncQueue WHERE status = 'Pendente'"), 2);
    const TResultadoEnvio r = rodada();
    EXPECT_EQ(r.Enviados, 2) << r.Erro;
    EXPECT_EQ(registrosNoServidor().size(), 2u);
}

std::vector<nlohmann::json> linhasNoServidor(qv::server::Server& s, std::int32_t empresa, const char* tabela,
                                             const char* membro, const nlohmann::json& valor)
{
    std::vector<nlohmann::json> r;
    for (const std::string& linha : s.records().read(empresa, *qv::server::findTable(tabela), {})) {
        auto j = nlohmann::json::parse(linha);
        if (j.value(membro, nlohmann::json()) == valor) r.push_back(j);
    }
    return r;
}

TEST_F(Enviador, CustomersGoFirstOnceAndSalesCarryTheirServerKeys)
{
    DefinirBaseLocal(base_.get());
    PrepararEstruturaLocalVenda(db());
    auto cliente = NovoCliente("Cliente Offline", 2);
    std::int32_t numero = 0;
    std::string erro;
    ASSERT_TRUE(GravarClienteOffline(cliente.get(), numero, erro)) << erro;
    auto v = NovaVenda(1, 1);
    (*v->ListaRegistro)[0]->Empresa_Ref = numero;
    (*v->ListaRNotaFiscal)[0]->Empresa_Ref = numero;
    std::int32_t ref = 0;
    ASSERT_TRUE(SalvarRegistroOfflinePDV(db(), v.get(), ref, erro)) << erro;
    const auto pasta = PastaFilaClientes(config_.RefCliente);
    TEnvioClientesOffline clientes(pasta);

    // The customer's answer is lost once: nothing of the sales goes in that round.
    qv::server::Fault f;
    f.kind = qv::server::Fault::Kind::DropAfterServing;
    f.pathContains = "ImportarClienteOffline";
    servidor_->injectFault(f);
    TResultadoEnvio r = EnviarFilaOffline(db(), *rede_, acesso_, config_.RefCliente, &clientes);
    servidor_->clearFaults();
    EXPECT_TRUE(r.Interrompido);
    EXPECT_EQ(r.ClientesEnviados + r.Enviados, 0);
    EXPECT_TRUE(std::filesystem::exists(ArquivoCliente(pasta, numero)));

    r = EnviarFilaOffline(db(), *rede_, acesso_, config_.RefCliente, &clientes);
    EXPECT_FALSE(r.Interrompido) << r.Erro;
    EXPECT_EQ(r.ClientesEnviados, 1);
    EXPECT_EQ(r.Enviados, 1);
    const auto empresas = linhasNoServidor(*servidor_, autor_.company, "empresa", "razaoSocial", "Cliente Offline");
    ASSERT_EQ(empresas.size(), 1u);
    const std::int64_t chave = empresas[0]["referencia"];
    EXPECT_EQ(TEnvioClientesOffline::ChaveServidor(db(), numero), chave);
    EXPECT_EQ(linhasNoServidor(*servidor_, autor_.company, "empresa_endereco", "empresa_Ref", chave).size(), 2u);
    EXPECT_EQ(linhasNoServidor(*servidor_, autor_.company, "registro", "empresa_Ref", chave).size(), 1u);
    EXPECT_EQ(linhasNoServidor(*servidor_, autor_.company, "notafiscal", "empresa_Ref", chave).size(), 1u);
    // The file leaves the queue once its key is kept; the counter stays with the queue.
    EXPECT_FALSE(std::filesystem::exists(ArquivoCliente(pasta, numero)));
    EXPECT_TRUE(std::filesystem::exists(pasta / "sequencia.txt"));
    EXPECT_EQ(Texto(db(), "SELECT status FROM TabelaDef_7 WHERE referencia = ?", numero), "Excluido");
    // The local sale keeps its local customer; nothing more is sent.
    EXPECT_EQ(Contar(db(), "SELECT empresa_ref FROM TabelaDef_18"), numero);
    r = EnviarFilaOffline(db(), *rede_, acesso_, config_.RefCliente, &clientes);
    EXPECT_EQ(r.ClientesEnviados + r.Enviados, 0);
    DefinirBaseLocal(nullptr);
}

TEST_F(Enviador, SaleOfACustomerNotSentYetWaitsItsTurn)
{
    vender(2);
    auto semCliente = NovaVenda(1, 1);
    (*semCliente->ListaRegistro)[0]->Empresa_Ref = 1000000050;
    std::int32_t ref = 0;
    std::string erro;
    ASSERT_TRUE(SalvarRegistroOfflinePDV(db(), semCliente.get(), ref, erro)) << erro;
    vender(1);
    TEnvioClientesOffline clientes(pasta_ / "fila_vazia");
    std::filesystem::create_directories(pasta_ / "fila_vazia");
    TResultadoEnvio r = EnviarFilaOffline(db(), *rede_, acesso_, config_.RefCliente, &clientes);
    EXPECT_TRUE(r.Interrompido);
    EXPECT_EQ(r.Enviados, 2);
    EXPECT_EQ(r.Erro, "Cliente local 1000000050 ainda nao enviado ao servidor.");
    TOfflineLocalQueue fila(db());
    TOfflineQueueItem item;
    ASSERT_TRUE(fila.ProximoPendente(item));
    EXPECT_EQ(item.IdLocal, 3);
    EXPECT_EQ(fila.UltimoErroNaoSincronizado(), r.Erro);
    EXPECT_EQ(chavesDaFila()[3], 0);
}

} // namespace
