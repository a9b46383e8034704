// Mirror tables: schema from the dictionary, upgrade, page upsert, control table, cache pages,
// deleted-rows filter.
#include "fixture_local.h"

#include <set>

#include "uDMBase.h"
#include "uDefinirCampoMemTable.h"
#include "uEspelhoLocal.h"
#include "uTabelaLocalEspelho.h"

namespace {

// The mirror of dictionary table N is the SQLite table TabelaDef_N, so the raw SQL in these tests
// reaches this table as TabelaDef_17. A change of this number has to be carried into those strings
// too.
constexpr std::int32_t kProduto = 17;

// A page shaped as the reads shape it, filled with (referencia, descricao, venda, ultimaAlteracao).
struct Linha {
    std::int64_t ref;
    std::string descricao;
    // An empty optional leaves the field as append() made it, which is null; the tests about nulls
    // in a page depend on that, so 0 and nullopt are different inputs here.
    std::optional<double> venda;
    std::optional<TDateTime> alteracao;
    std::string status = "Ativo";
};

// The fields come from the dictionary through DefinirCampoMemTable and must be defined before
// open(). Each line is then one append/post pair. The dictionary's messages are dropped, so a
// table id without fields shows up only when a field is used.
std::unique_ptr<qv::MemTable> pagina(const std::vector<Linha>& linhas, std::int32_t tabela = kProduto)
{
    auto t = std::make_unique<qv::MemTable>();
    std::vector<std::string> msgs;
    DefinirCampoMemTable(tabela, *t, msgs);
    t->open();
    for (const auto& l : linhas) {
        t->append();
        t->field("Referencia").setAsInteger(l.ref);
        // Some tables have no Descricao or Status, so both are looked up first. Venda and
        // ultimaAlteracao have no such lookup: for a table lacking them, such as 113 in the cheque
        // tests, the caller must pass nullopt.
        if (t->fieldIndex("Descricao") >= 0) t->field("Descricao").setAsString(l.descricao);
        if (l.venda) t->field("Venda").setAsCurrency(Currency::fromDouble(*l.venda));
        if (l.alteracao) t->field("ultimaAlteracao").setAsDateTime(*l.alteracao);
        if (t->fieldIndex("Status") >= 0) t->field("Status").setAsString(l.status);
        t->post();
    }
    return t;
}

// Day d of March 2024, at 10:00 unless told otherwise, so a larger d is a later moment: dia(3) is
// 2024-03-03 10:00 and comes before dia(4).
TDateTime dia(int d, int h = 10) { return qv::encodeDateTime(2024, 3, d, h, 0, 0); }

std::vector<std::string> colunas(qv::SqliteDatabase& db, const std::string& tabela)
{
    std::vector<std::string> r;
    auto st = db.prepare("PRAGMA table_info(" + qv::quoteIdentifier(tabela) + ")");
    while (st.step()) r.push_back(st.columnText(1));
    return r;
}

} // namespace

class EspelhoTest : public LocalTest {
protected:
    qv::SqliteDatabase& db() { return base_->Conexao(); }
};

TEST_F(EspelhoTest, BaseLocalNovaTemVersaoTabelaEReabreSemRecriar)
{
    EXPECT_EQ(base_->Arquivo().filename(), "DadosLocal_1.db");
    EXPECT_EQ(TBaseLocal::NomeArquivo(0), "DadosLocal_0.db");
    EXPECT_TRUE(db().tableExists("VersaoTabela"));
    // The row marks this copy of the table. A second TBaseLocal on the same base must still count
    // 1; had CriarBancoDadosLocal recreated VersaoTabela, the count would be 0.
    db().execute("INSERT INTO VersaoTabela (tabela) VALUES ('x')");
    TBaseLocal outra(pasta_ / "perfil", 1);
    outra.CriarBancoDadosLocal();
    auto st = outra.Conexao().prepare("SELECT count(*) FROM VersaoTabela");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.columnInt(0), 1);
}

TEST_F(EspelhoTest, TabelaCriadaDoDicionarioComIndiceUnicoEAtualizadaSemPerderLinhas)
{
    TEspelhoLocal e(db());
    ASSERT_TRUE(e.CriarTabela(kProduto, "Descricao"));
    auto cols = colunas(db(), "TabelaDef_17");
    // Dictionary names are stored with a small first letter, Venda becoming venda, and the key
    // column comes first.
    EXPECT_EQ(cols.front(), "referencia");
    EXPECT_NE(std::find(cols.begin(), cols.end(), "codigoBarras"), cols.end());
    EXPECT_NE(std::find(cols.begin(), cols.end(), "ultimaAlteracao"), cols.end());
    // The comparison is on exact text, including the carriage return between name and type, which
    // SQLite reads as white space. Creating says CURRENCY and altering says DECIMAL(13,2); SQLite
    // gives both numeric affinity, so a column behaves alike whichever way it came.
    EXPECT_NE(e.SqlCriarTabela(kProduto).find("\"venda\"\r CURRENCY"), std::string::npos);
    EXPECT_EQ(e.SqlAlterarTabelaSQLite(kProduto, "Venda"), "ALTER TABLE \"TabelaDef_17\"  add column \"venda\" DECIMAL(13,2)");

    // An older mirror: fewer columns, a reference held twice and no key index.
    db().execute("CREATE TABLE TabelaDef_22 (referencia INTEGER, descricao VARCHAR(60))");
    db().execute("INSERT INTO TabelaDef_22 VALUES (1, 'velho'), (1, 'novo'), (2, 'outro')");
    ASSERT_TRUE(e.TabelaLocalExiste(22));
    // A unique index cannot be built while reference 1 is held twice, so the duplicates have to go
    // first. The row inserted last is the one kept: 'novo' stays and 'velho' goes.
    e.GarantirTabela(22, "Descricao");
    cols = colunas(db(), "TabelaDef_22");
    EXPECT_NE(std::find(cols.begin(), cols.end(), "ultimaAlteracao"), cols.end());
    EXPECT_NE(std::find(cols.begin(), cols.end(), "status"), cols.end());
    auto st = db().prepare("SELECT descricao FROM TabelaDef_22 WHERE referencia = 1");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.columnText(0), "novo");
    EXPECT_FALSE(st.step());
    // Reference 2 is still held by 'outro', so this insert can fail only if the upgrade really
    // added the unique index.
    EXPECT_THROW(db().execute("INSERT INTO TabelaDef_22 (referencia) VALUES (2)"), qv::SqliteError);
    EXPECT_TRUE(mensagens_->Mensagens().empty());
}

TEST_F(EspelhoTest, TabelaSemCamposAvisaERegistroSegueVerdadeiro)
{
    TEspelhoLocal e(db());
    EXPECT_FALSE(e.CriarTabela(6, ""));   // id 6 names no table
    // ASSERT rather than EXPECT, because the next line indexes the first message and must not run
    // on an empty list.
    ASSERT_FALSE(mensagens_->Mensagens().empty());
    EXPECT_NE(mensagens_->Mensagens()[0].Texto.find("Definição de Tabela desativada!"), std::string::npos);
}

// Moments read back from the form the mirror writes and from the other forms it accepts; a date
// or time out of range, or a stray character, reads as none.
TEST(MomentoEspelho, LidoDaFormaGravadaEDasOutrasFormas)
{
    const TDateTime m = qv::encodeDateTime(2024, 5, 31, 13, 45, 7, 250);
    // The accepted forms differ in outer spaces, in a T between date and time, and in a short
    // fraction: .25 is a fraction of a second and reads as 250 ms, not 25.
    for (const char* t : {"2024-05-31 13:45:07.250", " 2024-05-31 13:45:07.250 ", "2024-05-31T13:45:07.250",
                          "2024-05-31 13:45:07.25"}) {
        const auto lido = LerMomento(t);
        ASSERT_TRUE(lido.has_value()) << t;
        EXPECT_EQ(*lido, m) << t;
    }
    // Seconds and their fraction may be left out and count as zero.
    EXPECT_EQ(LerMomento("2024-05-31 13:45"), qv::encodeDateTime(2024, 5, 31, 13, 45, 0, 0));
    // The round trip is compared as text. A failed read becomes moment 0, whose text differs from
    // that of v, so it cannot pass unnoticed. The samples include a leap day and the last
    // millisecond of 1999, where rounding up would change the year.
    for (const TDateTime v : {m, qv::encodeDateTime(2024, 2, 29, 0, 0, 0, 0), qv::encodeDateTime(1999, 12, 31, 23, 59, 59, 999)})
        EXPECT_EQ(TextoMomento(LerMomento(TextoMomento(v)).value_or(0)), TextoMomento(v));
    // 2023 is no leap year and April has 30 days, so the day is checked against its month and
    // year, not just against 31. Hour 24 and minute 60 are each one past the end of their range.
    for (const char* t : {"2023-02-29 10:00:00.000", "2024-04-31 10:00:00.000", "2024-05-31 24:00:00.000",
                          "2024-05-31 13:60:00.000", "2024-05-3x 13:45:07.250", "2024-05-31 13:45:07,25x", ""})
        EXPECT_FALSE(LerMomento(t).has_value()) << t;
}

TEST_F(EspelhoTest, PaginaInsereAtualizaEGuardaOMomentoMaisRecente)
{
    TEspelhoLocal e(db());
    e.GarantirTabela(kProduto, "Descricao");
    auto p1 = pagina({{1, "Arroz", 10.5, dia(1)}, {2, "Feijao", std::nullopt, dia(3)}, {3, "Sal", 2.0, std::nullopt}});
    // The arguments after the table are the moment reached so far, whether a moment is wanted
    // back, and strict mode, in which a failure is thrown instead of reported. The result is the
    // latest ultimaAlteracao of the page: dia(1), dia(3) and a null give dia(3).
    EXPECT_EQ(e.Sincronizar(*p1, kProduto, 0, true, false), dia(3));

    // The local copy changed; the server's row wins.
    db().execute("UPDATE TabelaDef_17 SET descricao = 'local' WHERE referencia = 1");
    // The older dia(2) comes after dia(4) and must not lower the result, so the maximum counts and
    // not the last row. Row 1 is updated, row 4 is new, and rows 2 and 3 stay although this page
    // does not hold them, which makes four.
    auto p2 = pagina({{1, "Arroz 5kg", 12.25, dia(4)}, {4, "Oleo", 7.0, dia(2)}});
    EXPECT_EQ(e.Sincronizar(*p2, kProduto, dia(3), true, false), dia(4));

    auto t = e.AbrirConsultaLocal(kProduto, {}, "referencia");
    ASSERT_EQ(t->recordCount(), 4);
    t->first();
    EXPECT_EQ(t->field("descricao").asString(), "Arroz 5kg");
    EXPECT_EQ(t->field("venda").asCurrency(), Currency::fromDouble(12.25));
    t->next();
    EXPECT_FALSE(t->field("venda").isNull());   // a null price is stored as 0
    EXPECT_EQ(t->field("venda").asCurrency(), Currency());
    EXPECT_DOUBLE_EQ(t->field("ultimaAlteracao").asDateTime(), dia(3));
    // Without RetornarMomento the result is 0 although the page is written.
    EXPECT_EQ(e.Sincronizar(*pagina({{5, "Acucar", 1.0, dia(5)}}), kProduto, 0, false, false), 0);
    EXPECT_EQ(e.AbrirConsultaLocal(kProduto, {{"referencia", qv::Value::integer(5)}}, "")->recordCount(), 1);
}

// The disk fills after the login: each table's page the screens bring is not kept locally, the
// screen goes on with what the server sent, and the cashier is told once in the run what was not
// saved and how much room is left, never SQLite's text.
TEST_F(EspelhoTest, DiscoCheioDepoisDoLoginAvisaUmaVezOQueNaoFoiGravado)
{
    // A second table, so that the single warning is shown to hold for the whole run and not once
    // per table.
    constexpr std::int32_t kCheque = 113;
    TEspelhoLocal e(db());
    e.GarantirTabela(kProduto, "Descricao");
    e.GarantirTabela(kCheque, "");
    e.Sincronizar(*pagina({{1, "Antes", 1.0, dia(1)}}), kProduto, 0, true, false);
    // The base may not grow by a single page any more (SQLite keeps the limit at its size).
    db().execute("PRAGMA max_page_count = 1");
    // SQLite can still fill free space inside pages it already has, so a small page of rows might
    // fit under the limit. These 399 products carry over 200 characters each, some 80 KB, which
    // cannot.
    std::vector<Linha> muitas;
    std::vector<Linha> cheques;
    for (int i = 2; i <= 400; ++i) {
        muitas.push_back({i, "Produto " + std::to_string(i) + std::string(200, 'x'), 1.0, dia(5)});
        cheques.push_back({i, "", std::nullopt, std::nullopt});
    }
    // Three rounds over two tables make six refused pages, and the count below still allows one
    // message. Each refused page returns 0, even where dia(1) was passed in, so a caller must not
    // take the result as a moment to store.
    for (int vez = 0; vez < 3; ++vez) {
        EXPECT_EQ(e.Sincronizar(*pagina(muitas), kProduto, dia(1), true, false), 0);
        EXPECT_EQ(e.Sincronizar(*pagina(cheques, kCheque), kCheque, 0, true, false), 0);
    }
    EXPECT_EQ(e.AbrirConsultaLocal(kProduto, {}, "referencia")->recordCount(), 1);
    ASSERT_EQ(mensagens_->Mensagens().size(), 1u);
    const std::string aviso = mensagens_->Mensagens()[0].Texto;
    for (const char* parte : {"O disco deste computador está cheio (", " MB livre", "Não foi gravado neste computador: a cópia, neste computador, dos cadastros do servidor", "continue vendendo normalmente",
                              "Libere espaço no disco", "não se repete"})
        EXPECT_NE(aviso.find(parte), std::string::npos) << parte << ": " << aviso;
    EXPECT_EQ(aviso.find("SQL failed"), std::string::npos) << aviso;
    EXPECT_EQ(aviso.find("TabelaDef"), std::string::npos) << aviso;   // no table of the program's own
    EXPECT_EQ(aviso.find("Erro sincronização"), std::string::npos) << aviso;
    // Strict callers still get the failure; the next run tells again.
    EXPECT_THROW(e.Sincronizar(*pagina(muitas), kProduto, dia(1), true, true), qv::SqliteError);
    // The mark that the cashier was already told is kept outside the mirror object and is cleared
    // by this free function. The next lenient failure therefore adds a second message; the strict
    // one above added none, as it threw instead.
    EsquecerAvisoDiscoCheio();
    e.Sincronizar(*pagina(muitas), kProduto, dia(1), true, false);
    EXPECT_EQ(mensagens_->Mensagens().size(), 2u);
}

TEST_F(EspelhoTest, PaginaQueFalhaNoMeioNaoDeixaNadaEscrito)
{
    TEspelhoLocal e(db());
    e.GarantirTabela(kProduto, "Descricao");
    e.Sincronizar(*pagina({{1, "Antes", 1.0, dia(1)}}), kProduto, 0, true, false);
    // The third row of the next page is refused by the database.
    db().execute("CREATE TRIGGER recusa BEFORE INSERT ON TabelaDef_17 WHEN NEW.referencia = 12 "
                 "BEGIN SELECT RAISE(ABORT, 'linha recusada'); END");
    // Row 1 is an update and row 11 an insert, both accepted before row 12 is refused. The page is
    // one transaction, so both must be undone: row 1 reads "Antes" again and row 11 is absent.
    auto p = pagina({{1, "Mudou", 9.0, dia(5)}, {11, "Novo", 1.0, dia(5)}, {12, "Recusado", 1.0, dia(5)}});
    EXPECT_EQ(e.Sincronizar(*p, kProduto, dia(1), true, false), 0);
    auto t = e.AbrirConsultaLocal(kProduto, {}, "referencia");
    ASSERT_EQ(t->recordCount(), 1);
    EXPECT_EQ(t->field("descricao").asString(), "Antes");
    ASSERT_EQ(mensagens_->Mensagens().size(), 1u);
    EXPECT_NE(mensagens_->Mensagens()[0].Texto.find("Erro sincronização base local : "), std::string::npos);
    EXPECT_NE(mensagens_->Mensagens()[0].Texto.find("linha recusada"), std::string::npos);
    // Strict: the error reaches the caller, still nothing written.
    EXPECT_THROW(e.Sincronizar(*p, kProduto, dia(1), true, true), qv::SqliteError);
    EXPECT_EQ(e.AbrirConsultaLocal(kProduto, {}, "")->recordCount(), 1);
    // The same upsert statement keeps working afterwards.
    db().execute("DROP TRIGGER recusa");
    // The same page object has already been through two failed calls. All three rows arriving
    // shows that Sincronizar starts again from the first row and does not go on from where it
    // stopped.
    EXPECT_EQ(e.Sincronizar(*p, kProduto, dia(1), true, false), dia(5));
    EXPECT_EQ(e.AbrirConsultaLocal(kProduto, {}, "")->recordCount(), 3);
}

TEST_F(EspelhoTest, TabelaSemUltimaAlteracaoEscreveAsLinhasEGuardaORelogioDoServidor)
{
    constexpr std::int32_t kCheque = 113;
    TEspelhoLocal e(db());
    // Stands in for the server's clock. Its fixed moment can be told apart from every dia() value,
    // so a result equal to it can only have come from here.
    e.RelogioServidor = [] { return qv::encodeDateTime(2024, 5, 1, 8, 0, 0); };
    e.GarantirTabela(kCheque, "");
    auto p = pagina({{1, "", std::nullopt, std::nullopt}, {2, "", std::nullopt, std::nullopt}}, kCheque);
    EXPECT_EQ(e.Sincronizar(*p, kCheque, 0, true, false), qv::encodeDateTime(2024, 5, 1, 8, 0, 0));
    // With no ultimaAlteracao field in the table, strict mode takes the clock too. Writing the
    // same page twice still leaves two rows, because the reference decides between insert and
    // update.
    EXPECT_EQ(e.Sincronizar(*p, kCheque, 0, true, true), qv::encodeDateTime(2024, 5, 1, 8, 0, 0));
    EXPECT_EQ(e.AbrirConsultaLocal(kCheque, {}, "")->recordCount(), 2);
    // A table with the field whose rows all lack it: strict keeps M (the first load then refuses).
    e.GarantirTabela(kProduto, "");
    // Here the field exists but is null in the row. Strict mode returns the moment passed in, 0,
    // while the lenient call below falls back to the clock for the same kind of row.
    EXPECT_EQ(e.Sincronizar(*pagina({{1, "x", 1.0, std::nullopt}}), kProduto, 0, true, true), 0);
    EXPECT_EQ(e.Sincronizar(*pagina({{2, "y", 1.0, std::nullopt}}), kProduto, 0, true, false),
              qv::encodeDateTime(2024, 5, 1, 8, 0, 0));
}

TEST_F(EspelhoTest, BlobSoDaPropriaEmpresa)
{
    TEspelhoLocal e(db());
    e.GarantirTabela(10, "");
    e.GarantirTabela(1, "");
    for (std::int32_t id : {10, 1}) {
        qv::MemTable p;
        std::vector<std::string> msgs;
        DefinirCampoMemTable(id, p, msgs);
        p.open();
        p.append();
        p.field("Referencia").setAsInteger(1);
        // Every blob field is filled, whatever its name. The length 6 is given explicitly because
        // the bytes hold a zero in the middle; without it the string would end after four bytes
        // and the read below would not test the rest.
        for (int i = 0; i < p.fieldCount(); ++i)
            if (p.fieldDef(i).type == qv::FieldType::Blob) p.setValue(i, qv::Value::bytes(std::string("\x89PNG\0\1", 6)));
        p.post();
        // The row has no moment of its own and no clock was assigned to this object, yet a moment
        // above 0 must still come back.
        ASSERT_GT(e.Sincronizar(p, id, 0, true, false), 0);
    }
    auto empresa = e.AbrirConsultaLocal(10, {}, "");
    EXPECT_EQ(empresa->field("logotipo").asString(), std::string("\x89PNG\0\1", 6));
    auto banco = e.AbrirConsultaLocal(1, {}, "");
    // For a table other than the own company the blob is left out and stays null; it does not
    // become an empty value, unlike prices and moments, whose nulls are stored as zero.
    for (int i = 0; i < banco->fieldCount(); ++i) {
        if (banco->fieldDef(i).type == qv::FieldType::Blob) {
            EXPECT_TRUE(banco->value(i).isNull()) << banco->fieldDef(i).name;
        }
    }
}

TEST_F(EspelhoTest, ControleDeVersaoNuncaVoltaEConfirmacaoDetectaMomentoNaoGravado)
{
    TEspelhoLocal e(db());
    e.GarantirTabela(kProduto, "");
    EXPECT_FALSE(e.CacheLocalSincronizado(kProduto));   // row just inserted
    EXPECT_EQ(e.MomentoCacheLocal(kProduto), 0);
    // Confirming is what turns the row from unsynchronised to synchronised; before it, the moment
    // reads 0.
    e.ConfirmarCacheLocal(kProduto, dia(5));
    EXPECT_TRUE(e.CacheLocalSincronizado(kProduto));
    e.ConfirmarCacheLocal(kProduto, dia(2));             // earlier: nothing changes, no error
    EXPECT_DOUBLE_EQ(e.MomentoCacheLocal(kProduto), dia(5));

    // A moment that does not stick is reported.
    db().execute("CREATE TRIGGER trava BEFORE UPDATE ON VersaoTabela BEGIN SELECT RAISE(ABORT, 'travada'); END");
    // The inner catch checks the exact text and throws again, so the outer check still sees the
    // exception. The text matters because the trigger's own 'travada' must not be what reaches the
    // caller.
    EXPECT_THROW(
        {
            try {
                e.ConfirmarCacheLocal(kProduto, dia(9));
            } catch (const std::runtime_error& x) {
                EXPECT_STREQ(x.what(), "Falha ao confirmar a sincronizacao local.");
                throw;
            }
        },
        std::runtime_error);
    db().execute("DROP TABLE VersaoTabela");
    EXPECT_FALSE(e.AbrirVersaoTabela("TabelaDef_17"));
    // A missing control table has to throw here. Returning 0 would look the same as a table that
    // was never synchronised.
    EXPECT_THROW(e.MomentoCacheLocal(kProduto), std::runtime_error);
}

TEST_F(EspelhoTest, PaginasDeCacheValidamOsDados)
{
    TEspelhoLocal e(db());
    e.GarantirTabela(kProduto, "");
    EXPECT_THROW(e.AplicarPaginaCacheLocal(nullptr, kProduto), std::runtime_error);
    qv::MemTable fechada;
    EXPECT_THROW(e.AplicarPaginaCacheLocal(&fechada, kProduto), std::runtime_error);
    // A page with fields but no rows is valid, unlike a null pointer or a table that was never
    // opened: it means there was nothing to bring.
    auto vazia = pagina({});
    EXPECT_NO_THROW(e.AplicarPaginaCacheLocal(vazia.get(), kProduto));
    EXPECT_NO_THROW(e.AplicarPaginaCacheLocal(pagina({{1, "a", 1.0, dia(1)}}).get(), kProduto));
    db().execute("DROP TABLE TabelaDef_17");
    EXPECT_THROW(e.AplicarPaginaCacheLocal(pagina({{1, "a", 1.0, dia(1)}}).get(), kProduto), std::runtime_error);
}

TEST_F(EspelhoTest, RegistroDeixaExcluidosForaEmQualquerCaixaEConsultaRecusaColunaEstranha)
{
    TDmBase dm;
    // The 3 given here is the number RTabela is asked with further down. The rows are written
    // afterwards through a separate TEspelhoLocal, which works because both use the same base.
    ASSERT_TRUE(CriarTabelaLocal(dm, *base_, kProduto, 3, "Descricao", "ultalteracao", false));
    EXPECT_TRUE(dm.IsTabelaLocal);
    TEspelhoLocal e(db());
    // The status decides what RTabela shows: row 1 is "Ativo" and stays, row 2 is "Excluido" and
    // goes, row 3 goes once marked below, and row 4 has an empty status, which counts as not
    // deleted. That leaves "a" and "b", sorted by description.
    e.Sincronizar(*pagina({{1, "b", 1.0, dia(1)}, {2, "A", 1.0, dia(1), "Excluido"}, {3, "c", 1.0, dia(1)},
                           {4, "a", 1.0, dia(1), ""}}),
                  kProduto, 0, true, false);
    EXPECT_TRUE(e.MarcarExcluido(kProduto, 3));   // written in lower case
    qv::MemTable* t = dm.RTabela(3, kProduto, false);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->recordCount(), 2);
    t->first();
    EXPECT_EQ(t->field("descricao").asString(), "a");
    t->next();
    EXPECT_EQ(t->field("descricao").asString(), "b");
    EXPECT_EQ(FiltroExcluido(22).empty(), false);
    EXPECT_TRUE(FiltroExcluido(10).empty());   // own company: no status
    // Values can be bound to a statement but column names cannot, so a name is checked against the
    // table's columns before any SQL is built from it.
    EXPECT_THROW(e.AbrirConsultaLocal(kProduto, {{"1=1; DROP TABLE x; --", qv::Value::integer(1)}}, ""),
                 std::invalid_argument);
    // With the last argument true the table opens without its rows, although the mirror holds
    // four.
    EXPECT_EQ(e.AbrirConsultaLocal(kProduto, {}, "", true)->recordCount(), 0);
}

TEST_F(EspelhoTest, PercorrerColunasLeSoAsPedidasEParaQuandoPedido)
{
    TEspelhoLocal e(db());
    e.GarantirTabela(kProduto, "Descricao");
    auto p = pagina({{1, "Arroz", 10.5, dia(1)}, {2, "Feijao", 8.0, dia(2)}, {3, "Sal", 2.0, dia(3)}});
    e.Sincronizar(*p, kProduto, 0, true, false);
    std::vector<std::string> vistos;
    // Names match in any letter case, and the values arrive as text in the order asked for, not in
    // table order. Returning false stops the walk after the current row, so "Feijao/2" is recorded
    // and row 3 is never delivered.
    e.PercorrerColunas(kProduto, {"DESCRICAO", "referencia"}, [&](const std::vector<std::string>& l) {
        EXPECT_EQ(l.size(), 2u);
        vistos.push_back(l[0] + "/" + l[1]);
        return l[1] != "2";
    });
    EXPECT_EQ(vistos, (std::vector<std::string>{"Arroz/1", "Feijao/2"}));
    EXPECT_THROW(e.PercorrerColunas(kProduto, {"naoexiste"}, [](const std::vector<std::string>&) { return true; }),
                 std::invalid_argument);
}

TEST_F(EspelhoTest, AtualizarColunaSoNasLinhasEscolhidasEComColunasDaTabela)
{
    TEspelhoLocal e(db());
    e.GarantirTabela(kProduto, "Descricao");
    e.Sincronizar(*pagina({{1, "Arroz", 1.0, dia(1)}, {2, "Feijao", 2.0, dia(1)}}), kProduto, 0, false, false);
    EXPECT_EQ(e.AtualizarColuna(kProduto, "Descricao", qv::Value::text("Arroz 1kg"),
                                {{"Referencia", qv::Value::integer(1)}}), 1);
    // The result is the number of rows changed, so a condition that matches nothing gives 0 and is
    // no error.
    EXPECT_EQ(e.AtualizarColuna(kProduto, "descricao", qv::Value::text("x"), {{"referencia", qv::Value::integer(9)}}), 0);
    auto t = e.AbrirConsultaLocal(kProduto, {}, "referencia");
    ASSERT_EQ(t->recordCount(), 2);
    EXPECT_EQ(t->field("descricao").asString(), "Arroz 1kg");
    t->next();
    EXPECT_EQ(t->field("descricao").asString(), "Feijao");
    // No condition, or a name that is not a column of the table, never reaches the database.
    EXPECT_THROW(e.AtualizarColuna(kProduto, "descricao", qv::Value::text("x"), {}), std::invalid_argument);
    EXPECT_THROW(e.AtualizarColuna(kProduto, "descricao = 'x' --", qv::Value::text("x"),
                                   {{"referencia", qv::Value::integer(1)}}), std::invalid_argument);
    EXPECT_THROW(e.AtualizarColuna(kProduto, "descricao", qv::Value::text("x"),
                                   {{"1=1 OR referencia", qv::Value::integer(1)}}), std::invalid_argument);
}

TEST_F(EspelhoTest, ConsultaPorListaTrazAsLinhasDosValoresAlemDeUmBlocoDeValores)
{
    TEspelhoLocal e(db());
    e.GarantirTabela(kProduto, "Descricao");
    const auto descricao = [](std::int64_t r) {
        std::string d = "P";
        d += std::to_string(r);
        return d;
    };
    std::vector<Linha> linhas;
    for (int r = 1; r <= 1200; ++r) linhas.push_back({r, descricao(r), 1.0 * r, dia(1)});
    e.Sincronizar(*pagina(linhas), kProduto, 0, true, true);

    // Values past one statement's block, repeated values, values with no row.
    std::vector<qv::Value> valores;
    // The even numbers from 1200 down to 2 are 600 values; with the repeated 4 and the 5000, which
    // has no row, the list has 602. Exactly 600 rows must come back: neither a repeat nor a block
    // border may bring a row twice.
    for (int r = 1200; r >= 2; r -= 2) valores.push_back(qv::Value::integer(r));
    valores.push_back(qv::Value::integer(4));
    valores.push_back(qv::Value::integer(5000));
    qv::MemTable t;
    e.CarregarTabelaEm(kProduto, t, "Referencia", valores);
    ASSERT_EQ(t.recordCount(), 600);
    std::set<std::int64_t> lidas;
    for (t.first(); !t.eof(); t.next()) {
        const std::int64_t r = t.field("Referencia").asInteger();
        EXPECT_EQ(r % 2, 0);
        EXPECT_EQ(t.field("Descricao").asString(), descricao(r));
        lidas.insert(r);
    }
    EXPECT_EQ(lidas.size(), 600u);

    // Tests of other columns hold in every block of values: a row of the first block, one of
    // the second, and one whose value is not in the list.
    for (const auto& [descricao, esperada] : {std::pair{"P1000", 1000}, std::pair{"p8", 0}, std::pair{"P8", 8}, std::pair{"P7", 0}}) {
        e.CarregarTabelaEm(kProduto, t, "Referencia", valores, {{"descricao", qv::Value::text(descricao)}});
        ASSERT_EQ(t.recordCount(), esperada ? 1 : 0) << descricao;
        if (esperada) {
            EXPECT_EQ(t.field("Referencia").asInteger(), esperada);
        }
    }
    EXPECT_THROW(e.CarregarTabelaEm(kProduto, t, "Referencia", valores, {{"1=1 OR descricao", qv::Value::text("P8")}}),
                 std::invalid_argument);

    // A second read replaces the rows; an empty list gives none; an unknown column is refused.
    e.CarregarTabelaEm(kProduto, t, "descricao", {qv::Value::text("P7")});
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.field("Referencia").asInteger(), 7);
    // An empty list has to mean no rows. Dropping the condition instead would load the whole
    // table.
    e.CarregarTabelaEm(kProduto, t, "Referencia", {});
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_THROW(e.CarregarTabelaEm(kProduto, t, "1=1) OR (1", {qv::Value::integer(1)}), std::invalid_argument);
}

// Nulls and values taking turns within a page: every null row stores its type's zero, never the
// value of the row before it.
TEST_F(EspelhoTest, NulosEValoresAlternadosNaPaginaGravamZeroNosNulos)
{
    TEspelhoLocal e(db());
    e.GarantirTabela(kProduto, "Descricao");
    // The order covers a null with no row before it, one right after a value, two in a row, and
    // one at the end. The third row, for example, must store 0 and not the 5.0 bound for the
    // second.
    const std::vector<std::optional<double>> vendas = {std::nullopt, 5.0, std::nullopt, std::nullopt, 3.0, std::nullopt};
    std::vector<Linha> linhas;
    for (std::size_t i = 0; i < vendas.size(); ++i)
        linhas.push_back({static_cast<std::int64_t>(i + 1), "P", vendas[i], vendas[i] ? std::optional<TDateTime>(dia(2)) : std::nullopt});
    e.Sincronizar(*pagina(linhas), kProduto, 0, true, false);
    auto t = e.AbrirConsultaLocal(kProduto, {}, "referencia");
    ASSERT_EQ(t->recordCount(), static_cast<int>(vendas.size()));
    std::size_t i = 0;
    // Ordering by referencia puts row i + 1 at position i, which is what lets each row be compared
    // with vendas[i].
    for (t->first(); !t->eof(); t->next(), ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t->field("venda").asCurrency(), Currency::fromDouble(vendas[i].value_or(0)));
        EXPECT_DOUBLE_EQ(t->field("ultimaAlteracao").asDateTime(), vendas[i] ? dia(2) : 0.0);
    }
}

// A page committed without waiting for the disk (nor copying the log into the base) leaves the
// connection at its own level and log copy threshold after it, written or refused.
TEST_F(EspelhoTest, PaginaSemEsperarDiscoDevolveONivelDaConexao)
{
    // SQLite answers with a number: 0 is OFF, 1 NORMAL, 2 FULL and 3 EXTRA.
    auto nivel = [&] {
        auto st = db().prepare("PRAGMA synchronous");
        st.step();
        return st.columnInt64(0);
    };
    auto copiaDoLog = [&] {
        auto st = db().prepare("PRAGMA wal_autocheckpoint");
        st.step();
        return st.columnInt64(0);
    };
    db().execute("PRAGMA synchronous = FULL");
    // 700 is not SQLite's default of 1000, so code that restored the default instead of the value
    // it found would fail the checks below.
    db().execute("PRAGMA wal_autocheckpoint = 700");
    TEspelhoLocal e(db());
    e.PaginasSemEsperarDisco = true;
    e.GarantirTabela(kProduto, "Descricao");
    EXPECT_EQ(e.Sincronizar(*pagina({{1, "Arroz", 1.0, dia(1)}}), kProduto, 0, true, true), dia(1));
    EXPECT_EQ(nivel(), 2);
    EXPECT_EQ(copiaDoLog(), 700);
    db().execute("CREATE TRIGGER recusa BEFORE INSERT ON TabelaDef_17 WHEN NEW.referencia = 2 "
                 "BEGIN SELECT RAISE(ABORT, 'linha recusada'); END");
    // The refused page must restore both settings too. SQLite does not allow synchronous to change
    // inside a transaction, so the level can only be put back once the rollback is done.
    EXPECT_THROW(e.Sincronizar(*pagina({{2, "Feijao", 1.0, dia(2)}}), kProduto, 0, true, true), qv::SqliteError);
    EXPECT_EQ(nivel(), 2);
    EXPECT_EQ(copiaDoLog(), 700);
    db().execute("DROP TRIGGER recusa");
    // A connection at a higher level gets that level back.
    db().execute("PRAGMA synchronous = EXTRA");
    EXPECT_EQ(e.Sincronizar(*pagina({{3, "Sal", 1.0, dia(3)}}), kProduto, 0, true, true), dia(3));
    EXPECT_EQ(nivel(), 3);
    EXPECT_EQ(copiaDoLog(), 700);
    // Rows 1 and 3 remain; row 2 went with its refused page.
    EXPECT_EQ(e.AbrirConsultaLocal(kProduto, {}, "")->recordCount(), 2);
    db().execute("PRAGMA synchronous = FULL");
    db().execute("PRAGMA wal_autocheckpoint = 1000");
}
