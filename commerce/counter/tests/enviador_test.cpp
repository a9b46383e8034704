// The sender against the in-process stand-in server: every sale stored once, in queue order,
// whatever fails on the way.
#include "fixture_venda.h"

#include <QNetworkAccessManager>

#include <functional>

#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include "cliente_exemplo.h"
#include "offline_routes.h"
#include "record_aggregate.h"
#include "uBaseLocal.h"
#include "uClienteOffline.h"
#include "uDanificarBase.h"
#include "uEspelhoLocal.h"
#include "uResgateBaseLocal.h"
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

// The steps SQLite's engine takes on this connection (each row read or written is a few) while
// `f` runs: a count, the same on any machine.
std::int64_t PassosSql(qv::SqliteDatabase& db, const std::function<void()>& f)
{
    std::int64_t passos = 0;
    auto contar = [](unsigned, void* ctx, void* stmt, void*) -> int {
        const int n = sqlite3_stmt_status(static_cast<sqlite3_stmt*>(stmt), SQLITE_STMTSTATUS_VM_STEP, 1);
        *static_cast<std::int64_t*>(ctx) += n;
        return 0;
    };
    sqlite3_trace_v2(db.handle(), SQLITE_TRACE_PROFILE, contar, &passos);
    try {
        f();
    } catch (...) {
        sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);
        throw;
    }
    sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);
    return passos;
}

// A sale sent costs the same steps of the local base whether 10 or 300 sales wait behind it: its
// local copy and a newer row of its number are found by index, no payload or table is read whole.
TEST_F(Enviador, SendingASaleReadsAsMuchWithALongQueueBehindIt)
{
    std::vector<double> porVenda;
    for (int n : {10, 100}) {
        for (int i = 0; i < n; ++i) {   // sales of one size: only the queue's length changes
            auto v = NovaVenda(2, 3);
            std::int32_t ref = 0;
            std::string erro;
            ASSERT_TRUE(SalvarRegistroOfflinePDV(db(), v.get(), ref, erro)) << erro;
        }
        TResultadoEnvio r;
        const std::int64_t passos = PassosSql(db(), [&] { r = rodada(); });
        ASSERT_EQ(r.Enviados, n) << r.Erro;
        porVenda.push_back(static_cast<double>(passos) / n);
    }
    EXPECT_LT(porVenda[1], porVenda[0] * 1.2) << porVenda[0] << " / " << porVenda[1];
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

// The session's token ended while the sales waited (the server answers, refusing the
// credentials): no sale is set down as refused; they all wait for the next login and then go.
TEST_F(Enviador, ASessionTheServerRefusesLeavesTheSalesWaitingForTheNextLogin)
{
    vender(3);
    const TAcessoServidor valido = acesso_;
    acesso_.Senha = "token-que-terminou";
    TResultadoEnvio r = rodada();
    EXPECT_TRUE(r.Interrompido);
    EXPECT_EQ(r.Enviados, 0);
    EXPECT_EQ(r.Recusados, 0);
    EXPECT_NE(r.Erro.find("Entre de novo no sistema"), std::string::npos) << r.Erro;
    TOfflineLocalQueue fila(db());
    TOfflineQueueItem item;
    ASSERT_TRUE(fila.ProximoPendente(item));
    EXPECT_EQ(item.IdLocal, 1);
    EXPECT_EQ(Contar(db(), "SELECT COUNT(*) FROM OfflineSyncQueue WHERE status = 'Erro'"), 0);
    acesso_ = valido;
    EXPECT_EQ(rodada().Enviados, 3);
    EXPECT_EQ(registrosNoServidor().size(), 3u);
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

namespace {

// The company's base closed (its log folded into the file), so that its file can be damaged or
// copied, then opened again as the program opens it.
class EnviadorBaseDanificada : public Enviador {
protected:
    void TearDown() override
    {
        DefinirResgateBaseLocal({});
        Enviador::TearDown();
    }
    std::filesystem::path fechar()
    {
        const std::filesystem::path arquivo = base_->Arquivo();
        base_.reset();
        return arquivo;
    }
    void abrir()
    {
        base_ = std::make_unique<TBaseLocal>(pasta_ / "perfil", config_.RefCliente);
        base_->CriarBancoDadosLocal();
        PrepararEstruturaLocalVenda(db());
    }
    std::int64_t referenciaDoPacote(std::int64_t idLocal)
    {
        auto st = db().prepare("SELECT payload FROM OfflineSyncQueue WHERE idlocal = ?");
        st.bind(1, idLocal);
        EXPECT_TRUE(st.step());
        return std::atoll(TOfflineRegistroPackage::DeJson(st.columnText(0)).IdLocal.c_str());
    }
};

} // namespace

// The last page of the first queued sale's row zeroed: the quick check at the opening sees
// nothing. That sale is set aside and named once to the cashier, the two behind it reach the
// server in the same round, and the next opening checks the base whole and makes it anew, the
// kept file named (the damaged sale is only there).
TEST_F(EnviadorBaseDanificada, DamagedSaleIsSetAsideNamedOnceAndTheOthersGo)
{
    vender(3);
    const std::filesystem::path arquivo = fechar();
    qv::teste::Danificar(arquivo, qv::teste::TDano::TransbordoZerado, "OfflineSyncQueue");
    abrir();
    ASSERT_FALSE(base_->Refeita().has_value());

    TEnviadorFilaOffline enviador([this] { return base_->NovaConexao(); }, [this] { return acesso_; }, 0);
    std::vector<TResultadoEnvio> rodadas;
    enviador.AoConcluir = [&](const TResultadoEnvio& r) { rodadas.push_back(r); };
    enviador.Iniciar();
    ASSERT_TRUE(EsperarAte([&] { return enviador.RodadasConcluidas() == 1 && !enviador.EmAndamento(); },
                           qv::teste::kLimiteEsperaMs));
    enviador.Iniciar();
    ASSERT_TRUE(EsperarAte([&] { return enviador.RodadasConcluidas() == 2 && !enviador.EmAndamento(); },
                           qv::teste::kLimiteEsperaMs));
    ASSERT_EQ(rodadas.size(), 2u);
    EXPECT_EQ(rodadas[0].Enviados, 2) << rodadas[0].Erro;
    EXPECT_FALSE(rodadas[0].Interrompido) << rodadas[0].Erro;
    ASSERT_EQ(rodadas[0].PostasDeLado.size(), 1u);
    EXPECT_EQ(rodadas[0].PostasDeLado[0].IdLocal, 1);
    EXPECT_EQ(rodadas[0].PostasDeLado[0].ReferenciaLocal, kPrimeiraReferenciaLocal);
    // The later round passes the sale over, says nothing again and is not stopped by it.
    EXPECT_TRUE(rodadas[1].PostasDeLado.empty());
    EXPECT_FALSE(rodadas[1].Interrompido) << rodadas[1].Erro;
    EXPECT_EQ(registrosNoServidor().size(), 2u);
    int avisos = 0;
    for (const auto& m : mensagens_->Mensagens())
        if (m.Texto.find("foi posta de lado") != std::string::npos) {
            ++avisos;
            EXPECT_NE(m.Texto.find("número local " + std::to_string(kPrimeiraReferenciaLocal)), std::string::npos) << m.Texto;
        }
    EXPECT_EQ(avisos, 1);

    // The next opening: checked whole, made anew; nothing of the damaged sale is carried.
    DefinirResgateBaseLocal(ResgatarFilaOffline);
    fechar();
    abrir();
    ASSERT_TRUE(base_->Refeita().has_value());
    EXPECT_EQ(base_->Refeita()->Resgate.VendasRecuperadas, 0);
    EXPECT_FALSE(base_->Refeita()->Resgate.Completo);
    const std::string aviso = TextoBaseRefeita(*base_->Refeita());
    EXPECT_NE(aviso.find(base_->Refeita()->Guardada.string()), std::string::npos);
    // Two of the three were sent: the notice does not say none could be read.
    EXPECT_EQ(aviso.find("Não foi possível ler"), std::string::npos) << aviso;
    EXPECT_NE(aviso.find("as que já tinham chegado ao servidor estão nele"), std::string::npos) << aviso;
    EXPECT_FALSE(std::filesystem::exists(arquivo.string() + ".verificar"));
    // Opened again, the new base is sound.
    fechar();
    abrir();
    EXPECT_FALSE(base_->Refeita().has_value());
}

// Sales rescued from a damaged base keep their local numbers; a sale made afterwards, before they
// are sent, is numbered above them, and sending a rescued sale never hides its local copy. A base
// rescued before the rescued numbers were kept (no floor) still keeps the newer sale's copy.
TEST_F(EnviadorBaseDanificada, NewSalesNumberedAfterTheRescuedOnes)
{
    for (bool comPiso : {true, false}) {
        SCOPED_TRACE(comPiso ? "resgate que guarda os números" : "resgate antigo, sem os números");
        vender(2);
        const std::filesystem::path arquivo = fechar();
        const std::filesystem::path velha = pasta_ / (comPiso ? "velha1.db" : "velha2.db");
        std::filesystem::rename(arquivo, velha);
        abrir();
        const TResgateBaseLocal r = ResgatarFilaOffline(velha, db());
        ASSERT_EQ(r.VendasRecuperadas, 2);
        EXPECT_TRUE(r.Completo);
        if (!comPiso) db().execute("DROP TABLE ReferenciaLocalResgatada");
        PrepararEstruturaLocalVenda(db());
        const std::int64_t resgatada = referenciaDoPacote(2);
        EXPECT_EQ(resgatada, kPrimeiraReferenciaLocal + 1);

        auto nova = NovaVenda(1, 3);
        std::int32_t ref = 0;
        std::string erro;
        ASSERT_TRUE(SalvarRegistroOfflinePDV(db(), nova.get(), ref, erro)) << erro;
        if (comPiso) {
            EXPECT_EQ(ref, resgatada + 1);
        }
        // The new sale waits (held back): only the rescued ones go.
        db().execute("UPDATE OfflineSyncQueue SET status = 'Erro' WHERE idlocal = 3");
        const TResultadoEnvio envio = rodada();
        EXPECT_EQ(envio.Enviados, 2) << envio.Erro;
        const std::string copia = "SELECT COUNT(*) FROM TabelaDef_18 WHERE status <> 'Excluido' AND referencia = ?";
        EXPECT_EQ(Contar(db(), copia.c_str(), ref), 1) << "a cópia local da venda nova foi escondida";
        // Sent in its turn, the new sale's copy gives way to the server's.
        db().execute("UPDATE OfflineSyncQueue SET status = 'Pendente' WHERE idlocal = 3");
        EXPECT_EQ(rodada().Enviados, 1);
        EXPECT_EQ(Contar(db(), copia.c_str(), ref), 0);
        EXPECT_EQ(registrosNoServidor().size(), comPiso ? 3u : 6u);
        fechar();
        std::filesystem::remove(arquivo);
        abrir();
    }
}

// What the queue keeps of an answer that was not a key: never a blank text.
TEST(TextoRespostaEnvio, MensagemDoServidorOuOQueVeioNuncaEmBranco)
{
    struct Caso {
        int status;
        const char* corpo;
        const char* erro;   // the transport's
        const char* texto;
    } casos[] = {
        {400, R"({"erro":"Empresa bloqueada"})", "", "Empresa bloqueada"},
        {422, R"("Venda duplicada")", "", "Venda duplicada"},
        {502, "<html>502</html>", "", "<html>502</html>"},
        {400, R"({"erro":"  "})", "", "HTTP 400"},   // a blank message says nothing
        {200, R"("")", "", "HTTP 200"},
        {0, "", "Conexão recusada", "Conexão recusada"},
        {500, "   ", "", "HTTP 500"},
    };
    for (const Caso& c : casos) {
        TRespostaHttp r;
        r.Status = c.status;
        r.Conteudo = c.corpo;
        r.Erro = c.erro;
        EXPECT_EQ(TextoRespostaEnvio(r), c.texto) << c.corpo;
    }
}
