// One caller's writes never keep the store's only writer from the others: the writer goes round
// the callers waiting for it, a group of writes closes once it holds a large document or has
// waited its time, and a document beyond the stated number of rows is refused, naming it.
#include "server_fixture.h"

#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "cash_offline_routes.h"
#include "commerce_routes.h"
#include "record_aggregate.h"

namespace qv::server::testing {
namespace {

// Waits (at most minutes: only a hung test ends so) until `count` threads wait for the store's lock.
void waitForWaiters(RecordStore& store, int count)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (store.threadsWaitingForLock() < count && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
    ASSERT_EQ(store.threadsWaitingForLock(), count);
}

class WriterTurns : public ServerTest {};

// Company 7's caller has six large documents queued (each more row text than a group holds);
// company 8's small save comes after them all. It takes the writer after the one document that
// had it, and its group closes with at most one more: at least four of the six are committed
// after it. Each queued write notes how many groups were committed when its work ran (the writes
// of one group see the same number).
TEST_F(WriterTurns, AnotherCallersSmallSaveIsCommittedBeforeOneCallersQueuedLargeDocuments)
{
    RecordStore& store = server_->records();
    store.setGroupWait(std::chrono::minutes(10));   // only the size of the documents closes a group here
    const TableInfo& produto = *findTable("produto");
    constexpr int kLarge = 6;
    const std::string slab(RecordStore::kGroupBytes / 8, 'x');
    std::mutex seenMutex;
    std::vector<std::uint64_t> largeSeen;
    std::uint64_t smallSeen = 0;
    std::vector<std::future<void>> writes;
    store.withDatabase([&](SqliteDatabase&) {
        for (int d = 0; d < kLarge; ++d)
            writes.push_back(std::async(std::launch::async, [&, d] {
                const RecordStore::CallerTurn turn(7, 1);
                Author a;
                a.company = 7;
                a.user = 1;
                store.batch([&] {
                    {
                        std::lock_guard g(seenMutex);
                        largeSeen.push_back(store.groupsCommitted());
                    }
                    for (int i = 0; i < 10; ++i)
                        store.insert(a, produto, {{"descricao", "doc " + std::to_string(d) + " " + slab}});
                });
            }));
        waitForWaiters(store, kLarge);
        writes.push_back(std::async(std::launch::async, [&] {
            const RecordStore::CallerTurn turn(8, 1);
            Author b;
            b.company = 8;
            b.user = 1;
            store.batch([&] {
                smallSeen = store.groupsCommitted();
                store.insert(b, produto, {{"descricao", "Parafuso"}});
            });
        }));
        waitForWaiters(store, kLarge + 1);
        return 0;
    });
    for (auto& w : writes)
        w.get();
    ASSERT_EQ(largeSeen.size(), static_cast<std::size_t>(kLarge));
    int notLater = 0;
    for (std::uint64_t seen : largeSeen)
        notLater += seen <= smallSeen ? 1 : 0;
    EXPECT_LE(notLater, 2) << "the small save waited for the caller's queued documents";
}

// A group that has waited its time is committed at the end of the write that holds the writer,
// though writes wait to join it; a group still young keeps them.
TEST_F(WriterTurns, AGroupThatHasWaitedItsTimeIsCommittedWithoutTheWritesWaiting)
{
    RecordStore& store = server_->records();
    const TableInfo& produto = *findTable("produto");
    constexpr int kSaves = 3;
    const struct {
        std::chrono::steady_clock::duration wait;
        std::uint64_t groups;
    } cases[] = {{std::chrono::steady_clock::duration::zero(), kSaves + 1}, {std::chrono::minutes(10), 1}};
    for (const auto& c : cases) {
        store.setGroupWait(c.wait);
        const std::uint64_t before = store.groupsCommitted();
        std::vector<std::future<std::int64_t>> saves;
        Author a;
        a.company = demo_.companyRef;
        store.batch([&] {
            store.insert(a, produto, {{"descricao", "primeiro"}});
            for (int i = 0; i < kSaves; ++i)
                saves.push_back(std::async(std::launch::async, [&] { return store.insert(a, produto, {{"descricao", "depois"}}); }));
            waitForWaiters(store, kSaves);
        });
        for (auto& s : saves)
            EXPECT_GT(s.get(), 0);
        EXPECT_EQ(store.groupsCommitted() - before, c.groups);
    }
}

// A sale within the stated number of rows is stored; one row beyond it is refused with 400 naming
// the bound, and nothing of it is kept.
TEST_F(WriterTurns, ADocumentBeyondTheStatedRowsIsRefusedNamingTheBound)
{
    registerCommerceRoutes(*server_);
    auto sale = [](const std::string& key, std::size_t items) {
        nlohmann::json s = {{"chaveVenda", key}, {"baseDadosCliente", 0}};
        s["listaClassregistro"] = nlohmann::json::array({{{"referencia", 0}, {"numeroParcela", 1}, {"valor", 1.0},
                                                          {"tipoRegistro", "C"}, {"modeloRegistro", "IT"},
                                                          {"vencimento", "2026-12-17T00:00:00.000Z"}}});
        nlohmann::json list = nlohmann::json::array();
        for (std::size_t i = 0; i < items; ++i)
            list.push_back({{"referencia", 0}, {"descricao", "Item"}, {"quantidade", 1}, {"valorUnitario", 0.01}});
        s["listaClassregistroItem"] = std::move(list);
        return s;
    };
    Answer within = put("RegistroCompleto", sale("no-limite", kMostDocumentRows - 1));
    EXPECT_EQ(within.status, 200) << within.text();
    Answer beyond = put("RegistroCompleto", sale("alem", kMostDocumentRows));
    EXPECT_EQ(beyond.status, 400);
    EXPECT_NE(beyond.text().find("até 5.000 por documento"), std::string::npos) << beyond.text();
    EXPECT_NE(beyond.text().find("5.001 linhas"), std::string::npos) << beyond.text();
    Answer rows = get("Registro/excluido=false&");
    ASSERT_EQ(rows.status, 200);
    EXPECT_EQ(rows.json().size(), 1u) << "the refused sale left rows behind";
}

// Through the server: company A's cashier has six sales queued for the writer, company B's
// clerk saves one product after them; B's product is written before at least four of A's sales.
TEST_F(WriterTurns, ACompanysSaveTakesItsTurnBeforeAnotherCompanysQueuedSales)
{
    registerCommerceRoutes(*server_);
    const Credentials other = server_->addCompany("Outra", "outra@x");
    RecordStore& store = server_->records();
    constexpr int kSales = 6;
    auto sale = [](int n) {
        nlohmann::json s = {{"chaveVenda", "grande-" + std::to_string(n)}, {"baseDadosCliente", 0}};
        s["listaClassregistro"] = nlohmann::json::array({{{"referencia", 0}, {"numeroParcela", 1}, {"valor", 1.0},
                                                          {"tipoRegistro", "C"}, {"modeloRegistro", "IT"},
                                                          {"vencimento", "2026-12-17T00:00:00.000Z"}}});
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < 200; ++i)
            list.push_back({{"referencia", 0}, {"descricao", "Item"}, {"quantidade", 1}, {"valorUnitario", 0.01}});
        s["listaClassregistroItem"] = std::move(list);
        return s.dump();
    };
    std::vector<std::future<Answer>> answers;
    store.withDatabase([&](SqliteDatabase&) {
        for (int n = 0; n < kSales; ++n)
            answers.push_back(std::async(std::launch::async, [&, n] { return call("PUT", "Adm", "RegistroCompleto", sale(n)); }));
        waitForWaiters(store, kSales);
        answers.push_back(std::async(std::launch::async, [&] {
            return call("PUT", "Adm", "produto", nlohmann::json{{"descricao", "Parafuso"}, {"status", "Ativo"}}.dump(),
                        other.companyDatabase, other.token);
        }));
        waitForWaiters(store, kSales + 1);
        return 0;
    });
    for (auto& a : answers) {
        const Answer r = a.get();
        EXPECT_EQ(r.status, 200) << r.text();
    }
    // The order the rows were written in (the store's row numbers grow with each insert).
    const auto [product, salesBefore] = store.withDatabase([&](SqliteDatabase& db) {
        auto p = db.prepare("SELECT rowid FROM records WHERE company = ? AND table_id = ?");
        p.bindAll(other.companyRef, findTable("produto")->id);
        EXPECT_TRUE(p.step());
        const std::int64_t at = p.columnInt64(0);
        // each sale has one installment row
        auto s = db.prepare("SELECT COUNT(*) FROM records WHERE company = ? AND table_id = ? AND rowid < ?");
        s.bindAll(demo_.companyRef, findTable("registro")->id, at);
        EXPECT_TRUE(s.step());
        return std::pair<std::int64_t, std::int64_t>(at, s.columnInt64(0));
    });
    EXPECT_GT(product, 0);
    EXPECT_LE(salesBefore, 2) << "the other company's save waited for the queued sales";
}

// A cashier's offline packet of the most movements a packet may hold is stored whole, one more is
// refused naming the bound. While the cashier's earlier request has the writer, its packet and
// then another company's save wait for it: the other company's save is written first, since the
// cashier has just had its turn, and the packet after it.
TEST_F(WriterTurns, ACashiersPacketOfTheMostMovementsWaitsItsTurnBehindAnotherCompanysSave)
{
    registerCashOfflineRoutes(*server_);
    const Credentials other = server_->addCompany("Outra", "outra@x");
    RecordStore& store = server_->records();
    const std::string route = "SincronizarFechamentoCaixaOffline/" + std::to_string(demo_.companyRef);
    auto packet = [&](int localRef, std::size_t movements) {
        nlohmann::json list = nlohmann::json::array();
        for (std::size_t i = 0; i < movements; ++i)
            list.push_back({{"ReferenciaLocal", 1000000001 + localRef * 10000 + static_cast<int>(i)},
                            {"Descricao", i % 2 ? "Sangria" : "Suprimento"}, {"Valor", i % 2 ? -0.01 : 0.01},
                            {"Caixa_NFCe", "01"}, {"Usuario_Ref", demo_.userRef},
                            {"DataCadastro", "2026-03-10T10:00:00.000-03:00"}});
        return nlohmann::json{{"refCliente", demo_.companyRef}, {"referenciaLocal", localRef}, {"referenciaServidor", 0},
                              {"usuarioRef", demo_.userRef}, {"numeroCaixa", "01"}, {"numeroMaquina", "PDV-1"},
                              {"aberto", "S"}, {"dataHoraAbertura", "2026-03-10T09:00:00.000Z"},
                              {"dataHoraFechamento", "1899-12-30T00:00:00.000Z"}, {"status", "Ativo"},
                              {"ultimaAlteracao", "2026-03-10T09:00:00.000Z"}, {"itensJson", "[]"},
                              {"movimentosJson", list.dump()}}
            .dump();
    };
    const TableInfo& cash = *findTable("Registro_Caixa");
    auto movementsStored = [&] {
        return store.withDatabase([&](SqliteDatabase& db) {
            auto st = db.prepare("SELECT COUNT(*) FROM records WHERE company = ? AND table_id = ?");
            st.bindAll(demo_.companyRef, cash.id);
            st.step();
            return st.columnInt64(0);
        });
    };
    Answer beyond = call("POST", "Adm", route, packet(1, kMostDocumentRows + 1));
    EXPECT_EQ(beyond.status, 400) << beyond.text();
    EXPECT_NE(beyond.text().find("5.001 linhas"), std::string::npos) << beyond.text();
    EXPECT_NE(beyond.text().find("até 5.000 por envio"), std::string::npos) << beyond.text();
    EXPECT_EQ(movementsStored(), 0) << "the refused packet left movements behind";

    std::future<Answer> cashier, save;
    {
        const RecordStore::CallerTurn turn(demo_.companyRef, demo_.userRef);
        store.withDatabase([&](SqliteDatabase&) {
            cashier = std::async(std::launch::async, [&] { return call("POST", "Adm", route, packet(2, kMostDocumentRows)); });
            waitForWaiters(store, 1);
            save = std::async(std::launch::async, [&] {
                return call("PUT", "Adm", "produto", nlohmann::json{{"descricao", "Parafuso"}, {"status", "Ativo"}}.dump(),
                            other.companyDatabase, other.token);
            });
            waitForWaiters(store, 2);
            return 0;
        });
    }
    const Answer packetAnswer = cashier.get();
    ASSERT_EQ(packetAnswer.status, 200) << packetAnswer.text().substr(0, 300);
    const Answer saveAnswer = save.get();
    ASSERT_EQ(saveAnswer.status, 200) << saveAnswer.text();
    EXPECT_EQ(movementsStored(), static_cast<std::int64_t>(kMostDocumentRows));
    // The order the rows were written in (the store's row numbers grow with each insert).
    const auto [product, firstMovement] = store.withDatabase([&](SqliteDatabase& db) {
        auto first = [&](std::int32_t company, std::int32_t table) {
            auto st = db.prepare("SELECT MIN(rowid) FROM records WHERE company = ? AND table_id = ?");
            st.bindAll(company, table);
            st.step();
            return st.columnInt64(0);
        };
        return std::pair(first(other.companyRef, findTable("produto")->id), first(demo_.companyRef, cash.id));
    });
    EXPECT_GT(product, 0);
    EXPECT_LT(product, firstMovement) << "the other company's save waited for the cashier's second turn in a row";
}

} // namespace
} // namespace qv::server::testing
