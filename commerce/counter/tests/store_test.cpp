// The local record store and the offline save of a sale: what lands in the local base, and that
// a failure anywhere leaves nothing of the sale behind.
#include "fixture_venda.h"

#include <nlohmann/json.hpp>

#include "uEspelhoLocal.h"
#include "uLocalRegistroStore.h"
#include "uOfflineLocalQueue.h"
#include "uVendaOffline.h"

namespace {

class Store : public VendaTest {
protected:
    void SetUp() override
    {
        VendaTest::SetUp();
        PrepararEstruturaLocalVenda(db());
    }
    std::int64_t linhas(int tabela)
    {
        return db().tableExists(NomeTabelaLocal(tabela)) ? Contar(db(), "SELECT COUNT(*) FROM " + NomeTabelaLocal(tabela)) : 0;
    }
    std::int64_t vendaInteira()
    {
        return linhas(18) + linhas(19) + linhas(11) + linhas(102) + linhas(158) + linhas(56) + linhas(9);
    }
};

TEST_F(Store, ThreeInstallmentsShareTheFirstReference)
{
    auto v = NovaVenda(3, 2);
    TLocalRegistroStore store(db());
    std::int32_t ref = 0;
    std::string erro;
    ASSERT_TRUE(store.SalvarRegistroCompleto(v.get(), ref, erro)) << erro;
    EXPECT_EQ(ref, kPrimeiraReferenciaLocal);
    EXPECT_EQ(v->Referencia, ref);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ((*v->ListaRegistro)[i]->Referencia, ref + static_cast<std::int32_t>(i));
        EXPECT_EQ((*v->ListaRegistro)[i]->Parcela_Ref, ref);
    }
    EXPECT_EQ(Contar(db(), "SELECT COUNT(*) FROM TabelaDef_18 WHERE parcela_ref = ? AND status = 'Ativo'", ref), 3);
    EXPECT_EQ(Contar(db(), "SELECT COUNT(*) FROM TabelaDef_19 WHERE registro_ref = ?", ref), 2);
    // Receivable and freight rows per installment, with the installment's amounts and the user.
    EXPECT_EQ(Contar(db(), "SELECT COUNT(*) FROM TabelaDef_56 WHERE usuario_ref = 5"), 3);
    EXPECT_EQ(Texto(db(), "SELECT juros FROM TabelaDef_56 WHERE registro_ref = ?", ref + 2), "3");
    EXPECT_EQ(Texto(db(), "SELECT frete FROM TabelaDef_9 WHERE registro_ref = ?", ref + 1), "4");
    // The invoice links back to the record and the first installment to the invoice.
    const std::int64_t nf = Contar(db(), "SELECT referencia FROM TabelaDef_11 WHERE registro_ref = ?", ref);
    EXPECT_EQ(Contar(db(), "SELECT notaFiscal_Ref FROM TabelaDef_18 WHERE referencia = ?", ref), nf);
    EXPECT_EQ(Texto(db(), "SELECT vencimento FROM TabelaDef_18 WHERE referencia = ?", ref), "2025-12-10 00:00:00.000");
}

TEST_F(Store, SavingTwiceUpdatesTheSameRows)
{
    auto v = NovaVenda(2, 3);
    TLocalRegistroStore store(db());
    std::int32_t ref = 0, ref2 = 0;
    std::string erro;
    ASSERT_TRUE(store.SalvarRegistroCompleto(v.get(), ref, erro)) << erro;
    const std::int32_t item = (*v->ListaRegistroItem)[1]->Referencia;
    (*v->ListaRegistro)[1]->Valor = Currency::fromDouble(77);
    ASSERT_TRUE(store.SalvarRegistroCompleto(v.get(), ref2, erro)) << erro;
    EXPECT_EQ(ref2, ref);
    EXPECT_EQ((*v->ListaRegistroItem)[1]->Referencia, item);
    EXPECT_EQ(linhas(18), 2);
    EXPECT_EQ(linhas(56), 2);
    EXPECT_EQ(linhas(9), 2);
    EXPECT_EQ(linhas(19), 3);
    EXPECT_EQ(Texto(db(), "SELECT valor FROM TabelaDef_18 WHERE referencia = ?", ref + 1), "77");
}

TEST_F(Store, ItemWithoutProductIsNotStored)
{
    auto v = NovaVenda(1, 3, "55", 2);
    TLocalRegistroStore store(db());
    std::int32_t ref = 0;
    std::string erro;
    ASSERT_TRUE(store.SalvarRegistroCompleto(v.get(), ref, erro)) << erro;
    EXPECT_EQ(linhas(19), 2);
    EXPECT_EQ(Contar(db(), "SELECT COUNT(*) FROM TabelaDef_19 WHERE produto_ref = 0"), 0);
}

TEST_F(Store, StockLocationOfTheRecord)
{
    struct Caso {
        const char* modelo;
        const char* origem;
        std::int32_t estoque1, estoque2;
        const char* erro;   // nullptr: stored
        std::int32_t esperado;
    };
    const Caso casos[] = {
        {"65", "PDV", 2, 3, nullptr, 1},                                   // NFC-e: always location 1
        {"55", "nfc-e", 2, 2, nullptr, 1},                                 // NFC-e origin
        {"55", "PDV", 0, 0, nullptr, 1},                                   // 0 reads as 1
        {"55", "PDV", 2, 2, nullptr, 2},
        {"55", "PDV", 1, 2, "Todas as parcelas devem usar o mesmo estoque.", 0},
        {"55", "PDV", -1, -1, "Referencia de estoque negativa.", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.modelo) + " " + c.origem + " " + std::to_string(c.estoque1));
        auto v = NovaVenda(2, 1, c.modelo);
        (*v->ListaRegistro)[0]->Origem = c.origem;
        // The stored value as the record JSON would bring it (a negative one included).
        const auto* campo = TClassRegistro::DescritorEstatico().BuscarPropriedade("Estoque_Ref");
        campo->Ref<std::int32_t>(*(*v->ListaRegistro)[0]) = c.estoque1;
        campo->Ref<std::int32_t>(*(*v->ListaRegistro)[1]) = c.estoque2;
        const std::int64_t antes = vendaInteira();
        TLocalRegistroStore store(db());
        std::int32_t ref = 0;
        std::string erro;
        const bool ok = store.SalvarRegistroCompleto(v.get(), ref, erro);
        if (c.erro) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(erro, c.erro);
            EXPECT_EQ(vendaInteira(), antes);
            EXPECT_EQ(v->Referencia, 0);
        } else {
            ASSERT_TRUE(ok) << erro;
            EXPECT_EQ(Contar(db(), "SELECT COUNT(*) FROM TabelaDef_18 WHERE parcela_ref = ? AND estoque_ref = " +
                                       std::to_string(c.esperado), ref), 2);
        }
    }
}

TEST_F(Store, GatewayStatusKeptWhenSavedAgainWithoutIt)
{
    auto v = NovaVenda(1, 1);
    (*v->ListaRegistro)[0]->RoravIderoCobrancaId = "cob-1";
    (*v->ListaRegistro)[0]->RoravIderoStatus = "PAGA";
    TLocalRegistroStore store(db());
    std::int32_t ref = 0;
    std::string erro;
    ASSERT_TRUE(store.SalvarRegistroCompleto(v.get(), ref, erro)) << erro;
    (*v->ListaRegistro)[0]->RoravIderoCobrancaId.clear();
    (*v->ListaRegistro)[0]->RoravIderoStatus = "  ";
    (*v->ListaRegistro)[0]->Obs = "alterada";
    ASSERT_TRUE(store.SalvarRegistroCompleto(v.get(), ref, erro)) << erro;
    EXPECT_EQ(Texto(db(), "SELECT roravIderoStatus || '|' || roravIderoCobrancaId || '|' || obs FROM TabelaDef_18"),
              "PAGA|cob-1|alterada");
}

TEST_F(Store, StructureFaultsRollEverythingBack)
{
    struct Caso {
        const char* sql;
        const char* erro;
        bool cobranca;
        // What frees the way again (nullptr: the structure is put back); the same sale then saves.
        const char* desfazer = nullptr;
        // The fault came after the login: the screens' table pages met it before the sale.
        bool depoisDoLogin = false;
    };
    const Caso casos[] = {
        {"DROP TABLE TabelaDef_102", "TabelaDef_102", false},
        {"ALTER TABLE TabelaDef_18 DROP COLUMN roravIderoStatus",
         "Registro local sem campos Rorav Idero. Atualize a estrutura; nao repita o pagamento confirmado.", true},
        {"ALTER TABLE TabelaDef_18 DROP COLUMN estoque_Ref",
         "Tabela local Registro sem Estoque_Ref. Atualize a estrutura antes de gravar.", false},
        // The disk full: the base may not grow by a single page (SQLite keeps the limit at the
        // size the file already has).
        {"PRAGMA max_page_count = 1", kTextoVendaDiscoCheio, false, "PRAGMA max_page_count = 1073741823"},
        // The disk fills after the login: the tables' pages are told once, the sale in its own words.
        {"PRAGMA max_page_count = 1", kTextoVendaDiscoCheio, false, "PRAGMA max_page_count = 1073741823", true},
        // The first installment's link to its invoice refused: the sale goes whole or not at all.
        {"CREATE TRIGGER recusa_vinculo_nf BEFORE INSERT ON TabelaDef_18 WHEN NEW.notaFiscal_Ref > 0 "
         "BEGIN SELECT RAISE(ABORT, 'vinculo da nota recusado'); END",
         "vinculo da nota recusado", false, "DROP TRIGGER recusa_vinculo_nf"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        // A sale stored before the fault stays as it was.
        auto anterior = NovaVenda(1, 1);
        std::int32_t ref = 0;
        std::string erro;
        ASSERT_TRUE(SalvarRegistroOfflinePDV(db(), anterior.get(), ref, erro)) << erro;
        const std::int64_t linhasAntes = vendaInteira();
        db().execute(c.sql);
        if (c.depoisDoLogin) {
            qv::MemTable pagina;
            pagina.addField("Referencia", qv::FieldType::Integer);
            pagina.addField("Descricao", qv::FieldType::Text, 300);
            pagina.open();
            for (int r = 1; r <= 300; ++r) {
                pagina.append();
                pagina.setValue(0, qv::Value::integer(r));
                pagina.setValue(1, qv::Value::text(std::string(250, 'p')));
                pagina.post();
            }
            TEspelhoLocal espelho(db());
            for (int tela = 0; tela < 3; ++tela) EXPECT_EQ(espelho.Sincronizar(pagina, 18, 0, false, false), 0);
        }
        auto v = NovaVenda(2, 3);
        if (c.cobranca) (*v->ListaRegistro)[0]->RoravIderoCobrancaId = "cob-9";
        EXPECT_FALSE(SalvarRegistroOfflinePDV(db(), v.get(), ref, erro));
        EXPECT_NE(erro.find(c.erro), std::string::npos) << erro;
        EXPECT_EQ(ref, 0);
        EXPECT_EQ(v->Referencia, 0);
        EXPECT_EQ((*v->ListaRegistro)[0]->Referencia, 0);
        EXPECT_EQ(Contar(db(), "SELECT COUNT(*) FROM OfflineSyncQueue"), 1);
        EXPECT_EQ(vendaInteira(), linhasAntes - (std::string(c.sql).find("102") != std::string::npos ? 1 : 0));
        if (c.depoisDoLogin) {
            // One notice in the run, none of SQLite's texts; the sale's refusal is its caller's.
            ASSERT_EQ(mensagens_->Mensagens().size(), 1u);
            EXPECT_NE(mensagens_->Mensagens()[0].Texto.find("O disco deste computador está cheio"), std::string::npos)
                << mensagens_->Mensagens()[0].Texto;
            EXPECT_EQ(mensagens_->Mensagens()[0].Texto.find("Erro sincronização"), std::string::npos);
        }
        if (c.desfazer) {
            db().execute(c.desfazer);
            EXPECT_TRUE(SalvarRegistroOfflinePDV(db(), v.get(), ref, erro)) << erro;
            EXPECT_EQ(Contar(db(), "SELECT COUNT(*) FROM OfflineSyncQueue"), 2);
        }
        // Put the structure back for the next case.
        TearDown();
        SetUp();
    }
}

TEST_F(Store, OfflineSaleIsStoredAndQueuedWithItsKey)
{
    auto v = NovaVenda(2, 2);
    v->ReferenciaLocal = 0;
    std::int32_t ref = 0;
    std::string erro;
    ASSERT_TRUE(SalvarRegistroOfflinePDV(db(), v.get(), ref, erro)) << erro;
    EXPECT_EQ(v->ReferenciaLocal, ref);
    ASSERT_EQ(v->ChaveVenda.size(), 36u);
    TOfflineQueueItem item;
    TOfflineLocalQueue fila(db());
    ASSERT_TRUE(fila.ProximoPendente(item));
    EXPECT_EQ(item.Tabela, "PDVRegistroOffline");
    EXPECT_EQ(item.Operacao, TOfflineOperacao::ooImportarRegistro);
    EXPECT_EQ(item.ReferenciaLocal, ref);
    const TOfflineRegistroPackage p = TOfflineRegistroPackage::DeJson(item.PayloadJson);
    EXPECT_EQ(p.IdLocal, std::to_string(ref));
    EXPECT_EQ(p.RefCliente, 1);
    EXPECT_EQ(p.ReferenciaLogin, 77);
    EXPECT_EQ(p.StatusFiscal, "PDV");
    // The queued copy has the server's references cleared; the local rows keep theirs.
    auto copia = qv::registro::RegistroCompletoDeJson(p.RegistroCompletoJson);
    EXPECT_EQ(copia->ChaveVenda, v->ChaveVenda);
    EXPECT_EQ(copia->Referencia, 0);
    EXPECT_EQ((*copia->ListaRegistro)[1]->Referencia, 0);
    EXPECT_EQ((*copia->ListaRegistro)[1]->Parcela_Ref, 0);
    EXPECT_EQ((*copia->ListaRegistro)[1]->ReferenciaLocal, ref);
    EXPECT_EQ((*copia->ListaRegistroItem)[0]->Registro_Ref, 0);
    EXPECT_EQ((*copia->ListaRegistroItem)[0]->Produto_Ref, 101);
    EXPECT_EQ((*v->ListaRegistro)[1]->Parcela_Ref, ref);
    // A key given at the sale's start is kept.
    auto outra = NovaVenda(1, 1);
    outra->ChaveVenda = "chave-do-inicio";
    ASSERT_TRUE(SalvarRegistroOfflinePDV(db(), outra.get(), ref, erro)) << erro;
    EXPECT_EQ(outra->ChaveVenda, "chave-do-inicio");
}

TEST_F(Store, MirrorNeverWritesIntoTheLocalRange)
{
    auto v = NovaVenda(1, 1);
    std::int32_t ref = 0;
    std::string erro;
    ASSERT_TRUE(SalvarRegistroOfflinePDV(db(), v.get(), ref, erro)) << erro;
    qv::MemTable pagina;
    pagina.addField("Referencia", qv::FieldType::Integer);
    pagina.addField("Descricao", qv::FieldType::Text, 100);
    pagina.open();
    for (std::int64_t r : {std::int64_t{5}, std::int64_t{ref}}) {
        pagina.append();
        pagina.setValue(0, qv::Value::integer(r));
        pagina.setValue(1, qv::Value::text("do servidor"));
        pagina.post();
    }
    TEspelhoLocal espelho(db());
    espelho.Sincronizar(pagina, 18, 0, false, true);
    EXPECT_EQ(Texto(db(), "SELECT descricao FROM TabelaDef_18 WHERE referencia = 5"), "do servidor");
    EXPECT_EQ(Texto(db(), "SELECT coalesce(descricao, '') FROM TabelaDef_18 WHERE referencia = ?", ref), "");
}

TEST_F(Store, CustomerTablesOnly)
{
    TLocalRegistroStore store(db());
    TClassRegistro r;
    std::string erro;
    std::int32_t ref = 0;
    try {
        store.SalvarCadastroCliente(18, &r, erro, ref);
        ADD_FAILURE() << "table 18 accepted";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Tabela invalida para cadastro local de cliente.");
    }
}

} // namespace

TEST_F(Store, StructureHoldsTheSaleCashSessionFiscalAndComandaTables)
{
    // The sale's own tables, the customer's, and those of its cash-session link, its fiscal
    // documents, the cash session and the comandas; and the queue.
    for (int tabela : {18, 19, 11, 102, 158, 56, 9, 7, 8, 104, 21, 71, 32, 33, 57})
        EXPECT_TRUE(db().tableExists(NomeTabelaLocal(tabela))) << tabela;
    EXPECT_TRUE(db().tableExists("OfflineSyncQueue"));
}
