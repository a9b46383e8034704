// The local outbound queue: its texts, the life of a row and the package it carries.
#include "fixture_venda.h"

#include "uOfflineLocalQueue.h"

namespace {

// Each text goes through both parsers, so a status name doubles as an unknown operation and the
// reverse: "  enviando " reads as osEnviando but falls back to ooImportarRegistro. Unknown or
// empty text gives the defaults instead of failing.
TEST(FilaOfflineTextos, ReadBackWhateverTheCaseAndBlanks)
{
    struct Caso {
        const char* texto;
        TOfflineStatus status;
        TOfflineOperacao operacao;
    };
    const Caso casos[] = {
        {"  enviando ", TOfflineStatus::osEnviando, TOfflineOperacao::ooImportarRegistro},
        {"SINCRONIZADO", TOfflineStatus::osSincronizado, TOfflineOperacao::ooImportarRegistro},
        {"erro", TOfflineStatus::osErro, TOfflineOperacao::ooImportarRegistro},
        {" importarNFCe", TOfflineStatus::osPendente, TOfflineOperacao::ooImportarNFCe},
        {"ConfirmarNFCe", TOfflineStatus::osPendente, TOfflineOperacao::ooConfirmarNFCe},
        {"enviartabela", TOfflineStatus::osPendente, TOfflineOperacao::ooEnviarTabela},
        {"", TOfflineStatus::osPendente, TOfflineOperacao::ooImportarRegistro},
        {"desconhecido", TOfflineStatus::osPendente, TOfflineOperacao::ooImportarRegistro},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(StrToOfflineStatus(c.texto), c.status);
        EXPECT_EQ(StrToOfflineOperacao(c.texto), c.operacao);
    }
    EXPECT_EQ(OfflineStatusToStr(static_cast<TOfflineStatus>(9)), "Pendente");
    EXPECT_EQ(OfflineOperacaoToStr(TOfflineOperacao::ooConfirmarNFCe), "ConfirmarNFCe");
}

TEST(FilaOfflinePacote, RoundTripAndRefusal)
{
    TOfflineRegistroPackage p;
    p.IdLocal = "1000000007";
    p.RefCliente = 3;
    p.Numero = 12;
    p.RegistroCompletoJson = "{\"a\":\"\\u00e7\"}";
    // The date counts in days, so adding 0.5 means noon, which the text below shows as
    // T12:00:00.000Z.
    p.DataEmissao = qv::encodeDate(2026, 12, 17) + 0.5;
    const std::string json = p.ParaJson();
    EXPECT_EQ(json.rfind("{\"idLocal\":\"1000000007\",\"refCliente\":3,", 0), 0u) << json;
    EXPECT_NE(json.find("\"dataEmissao\":\"2026-12-17T12:00:00.000Z\""), std::string::npos) << json;
    const TOfflineRegistroPackage q = TOfflineRegistroPackage::DeJson(json);
    EXPECT_EQ(q.IdLocal, p.IdLocal);
    EXPECT_EQ(q.Numero, 12);
    EXPECT_EQ(q.RegistroCompletoJson, p.RegistroCompletoJson);
    EXPECT_DOUBLE_EQ(q.DataEmissao, p.DataEmissao);
    // In turn: not an object, text where a number belongs, a number where text belongs, not JSON.
    // Any exception type other than std::runtime_error fails the test.
    for (const char* ruim : {"[]", "{\"refCliente\":\"x\"}", "{\"idLocal\":5}", "nao json"})
        EXPECT_THROW(TOfflineRegistroPackage::DeJson(ruim), std::runtime_error) << ruim;
}

class Fila : public VendaTest {
protected:
    void SetUp() override
    {
        // Must come first: it opens the base that db() hands to the queue.
        VendaTest::SetUp();
        fila_ = std::make_unique<TOfflineLocalQueue>(db());
        fila_->CriarEstrutura();
        fila_->CriarEstrutura();   // twice is harmless
    }
    // Fills in a used row's status, attempts and error on purpose, so that LifeOfARow can see
    // Enfileirar discard them.
    std::int64_t enfileirar(const std::string& tabela = kTabelaRegistroOffline, TOfflineStatus status = TOfflineStatus::osErro)
    {
        TOfflineQueueItem item;
        item.Tabela = tabela;
        item.Status = status;
        item.Tentativas = 4;
        item.UltimoErro = "antigo";
        item.PayloadJson = "{}";
        return fila_->Enfileirar(item);
    }
    // A row not found fails the test without stopping it; the caller then goes on with whatever
    // item holds.
    TOfflineQueueItem ler(std::int64_t id)
    {
        TOfflineQueueItem item;
        EXPECT_TRUE(fila_->Ler(id, item));
        return item;
    }
    std::unique_ptr<TOfflineLocalQueue> fila_;
};

TEST_F(Fila, LifeOfARow)
{
    const std::int64_t a = enfileirar(), b = enfileirar(), nfce = enfileirar(kTabelaNFCeOffline);
    EXPECT_LT(a, b);
    TOfflineQueueItem item = ler(a);
    EXPECT_EQ(item.Status, TOfflineStatus::osPendente);
    EXPECT_EQ(item.Tentativas, 0);
    EXPECT_EQ(item.UltimoErro, "");

    // A row being sent is no longer offered, so the next pending one is b.
    fila_->MarcarEnviando(a);
    ASSERT_TRUE(fila_->ProximoPendente(item, kTabelaRegistroOffline));
    EXPECT_EQ(item.IdLocal, b);
    // 5000 characters are cut to the first 4000: all 3000 x and 1000 of the y.
    fila_->MarcarErro(b, std::string(3000, 'x') + std::string(2000, 'y'));
    EXPECT_EQ(ler(b).UltimoErro, std::string(3000, 'x') + std::string(1000, 'y'));
    EXPECT_EQ(ler(b).Tentativas, 1);
    // The ç is one character but two bytes in UTF-8, so 3999 z still fit after it; a cut at 4000
    // bytes would leave 3998.
    fila_->MarcarErro(a, "ç" + std::string(4100, 'z'));   // characters, not bytes
    EXPECT_EQ(ler(a).UltimoErro, "ç" + std::string(3999, 'z'));
    // The text is that of b, the row with the higher id, although a was marked in error after it.
    EXPECT_EQ(fila_->UltimoErroNaoSincronizado(), ler(b).UltimoErro);
    // With no table given, rows of any table qualify; a and b are in error, which leaves the
    // fiscal row.
    ASSERT_TRUE(fila_->ProximoPendente(item));
    EXPECT_EQ(item.IdLocal, nfce);
    fila_->MarcarSincronizado(nfce, 42);
    EXPECT_FALSE(fila_->ProximoPendente(item));
    EXPECT_EQ(fila_->QuantidadeNaoSincronizada(), 2);

    // Rows in error become pending again but keep their count of attempts; the synchronised row is
    // not touched.
    fila_->PrepararNovaTentativa();
    EXPECT_EQ(ler(a).Status, TOfflineStatus::osPendente);
    EXPECT_EQ(ler(a).Tentativas, 1);
    EXPECT_EQ(ler(nfce).Status, TOfflineStatus::osSincronizado);
    EXPECT_EQ(ler(nfce).ReferenciaServidor, 42);
    fila_->MarcarSincronizado(a, 1);
    fila_->MarcarSincronizado(b, 2);
    EXPECT_FALSE(fila_->ExistemPendencias());
    EXPECT_EQ(fila_->UltimoErroNaoSincronizado(), "");
}

TEST_F(Fila, ReopenTheFiscalRowOfARecord)
{
    // The record's number is given only inside the package, so ReabrirNFCe depends on what the
    // payload says.
    auto comPacote = [&](std::int32_t registro) {
        TOfflineRegistroPackage p;
        p.ReferenciaServidor = registro;
        TOfflineQueueItem item;
        item.Tabela = kTabelaNFCeOffline;
        item.PayloadJson = p.ParaJson();
        const std::int64_t id = fila_->Enfileirar(item);
        fila_->MarcarErro(id, "rejeitada");
        return id;
    };
    // Of the two rows for record 8 the newer is reopened; the row for 9, newer still, shows that
    // the record decides first.
    comPacote(8);
    const std::int64_t nova = comPacote(8);
    comPacote(9);
    EXPECT_EQ(fila_->ReabrirNFCe(8), nova);
    EXPECT_EQ(ler(nova).Status, TOfflineStatus::osPendente);
    EXPECT_EQ(ler(nova).UltimoErro, "");
    // 0 means that no row was reopened, whether the record has none or the reference itself is 0.
    EXPECT_EQ(fila_->ReabrirNFCe(10), 0);
    EXPECT_EQ(fila_->ReabrirNFCe(0), 0);
}

} // namespace

namespace {

// A queue of the earlier layout (no column of the sale's local number) is upgraded at the first
// opening: each sale row takes the number its package carries; other rows and unreadable
// packages get none, and the rows themselves are left as they were.
TEST_F(Fila, EarlierQueueTakesEachSalesLocalNumberFromItsPackage)
{
    // The local name hides the member function within its own initializer, hence this->.
    qv::SqliteDatabase& db = this->db();
    db.execute("DROP TABLE OfflineSyncQueue");
    db.execute("CREATE TABLE OfflineSyncQueue (idlocal INTEGER PRIMARY KEY AUTOINCREMENT, operacao VARCHAR(50),"
               " tabela VARCHAR(80), referencialocal INTEGER, referenciaservidor INTEGER, payload TEXT,"
               " status VARCHAR(20), tentativas INTEGER, ultimoerro TEXT, datacadastro DATETIME,"
               " dataultimatentativa DATETIME)");
    // Plain SQL, because the table has the earlier layout until CriarEstrutura runs again below.
    // The fixed 7 is there to be found unchanged afterwards.
    auto inserir = [&](const char* tabela, const std::string& payload) {
        auto st = db.prepare("INSERT INTO OfflineSyncQueue (operacao, tabela, referencialocal, payload, status)"
                             " VALUES ('ImportarRegistro', ?, 7, ?, 'Pendente')");
        st.bindAll(tabela, payload);
        st.execute();
        return db.lastInsertRowId();
    };
    TOfflineRegistroPackage p;
    p.IdLocal = "1000000005";
    const std::int64_t venda = inserir(kTabelaRegistroOffline, p.ParaJson());
    // Cut-off JSON: the upgrade must get past this row without throwing and leave its number at 0.
    const std::int64_t ilegivel = inserir(kTabelaRegistroOffline, "{\"idLocal\":");
    // Same package as the sale's, so the 0 expected below comes from the row's table, not from a
    // lack of a number.
    const std::int64_t nfce = inserir(kTabelaNFCeOffline, p.ParaJson());
    fila_->CriarEstrutura();
    EXPECT_EQ(ler(venda).ReferenciaVenda, 1000000005);
    EXPECT_EQ(ler(ilegivel).ReferenciaVenda, 0);
    EXPECT_EQ(ler(nfce).ReferenciaVenda, 0);
    EXPECT_EQ(ler(venda).ReferenciaLocal, 7);
    EXPECT_EQ(ler(venda).PayloadJson, p.ParaJson());
    // A sale queued now carries its number itself.
    TOfflineQueueItem nova;
    nova.Tabela = kTabelaRegistroOffline;
    nova.ReferenciaVenda = 1000000006;
    // An empty package holds no number, so the one read back can only come from the item's own
    // field.
    nova.PayloadJson = "{}";
    EXPECT_EQ(ler(fila_->Enfileirar(nova)).ReferenciaVenda, 1000000006);
}

} // namespace
