// The local fiscal store on a temporary local base: server names over the mirror tables, writes
// through the views taking local references, the sale save still working beside it, and the
// note, log and stored-XML reads and writes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fixture_venda.h"
#include "uEspelhoLocal.h"
#include "uNFCeLocalFiscalConnection.h"
#include "uVendaOffline.h"

namespace {

// Adds the local sale structure to the sale fixture. The base class must set up first, because
// db() is used right after it.
class BaseFiscalLocal : public VendaTest {
protected:
    void SetUp() override
    {
        VendaTest::SetUp();
        PrepararEstruturaLocalVenda(db());
    }
    std::int32_t venderOffline()
    {
        auto v = NovaVenda(1, 2, "65");
        std::int32_t ref = 0;
        std::string erro;
        // EXPECT rather than ASSERT, since ASSERT returns without a value and this method returns
        // one. A failed save is reported and the reference is returned as it stands, so callers
        // that depend on it check it.
        EXPECT_TRUE(SalvarRegistroOfflinePDV(db(), v.get(), ref, erro)) << erro;
        return ref;
    }
};

} // namespace

TEST_F(BaseFiscalLocal, ServerNamesPlainAndQualifiedReadTheMirrorAndMissingMirrorsAreMade)
{
    // Written straight into the mirror table, so that reading it later by the server name proves
    // the name leads to this same table.
    db().execute("INSERT INTO TabelaDef_18 (Referencia, Documento) VALUES (500, 'D-500')");
    TEspelhoLocal espelho(db());
    // Checked as missing first; otherwise the later check could not show that the preparation made
    // the mirror.
    ASSERT_FALSE(espelho.TabelaLocalExiste(105));
    TNFCeLocalFiscalConnection store(1, base_->Arquivo());
    EXPECT_EQ(store.Mapa().size(), 29u);
    EXPECT_EQ(store.Mapa()[0].NomeCompat, "Registro");
    EXPECT_EQ(store.Mapa()[0].NomeLocal, "TabelaDef_18");
    // These two neighbours pin the position where the flag changes in the map, so inserting or
    // reordering entries breaks this test.
    EXPECT_TRUE(store.Mapa()[10].OutboxOnly);
    EXPECT_FALSE(store.Mapa()[11].OutboxOnly);
    store.PrepararBaseCompatibilidade();
    EXPECT_TRUE(espelho.TabelaLocalExiste(105));
    // The same row must be found by the bare name, under three schema prefixes and with quoted
    // identifiers, because server SQL may use any of these forms.
    for (const char* nome : {"Registro", "main.Registro", "sv_1.Registro", "Solvanta.Registro", "\"sv_1\".\"Registro\""}) {
        auto st = store.CriarQuery(std::string("SELECT Documento FROM ") + nome + " WHERE Referencia = 500");
        ASSERT_TRUE(st.step()) << nome;
        EXPECT_EQ(st.columnText(0), "D-500") << nome;
    }
    // Prepared twice: views and triggers made again, nothing fails.
    TNFCeLocalFiscalConnection outra(1, base_->Arquivo());
    EXPECT_NO_THROW(outra.PrepararBaseCompatibilidade());
}

TEST_F(BaseFiscalLocal, WritesThroughAViewTakeLocalReferencesAndReachTheMirror)
{
    TNFCeLocalFiscalConnection store(1, base_->Arquivo());
    store.PrepararBaseCompatibilidade();   // the log's mirror made from the dictionary
    // A row with a low server reference is already there. Local numbering must not continue from
    // it: the next insert gets 1000000001, not 41.
    db().execute("INSERT INTO TabelaDef_71 (Referencia, NotaFiscal_Ref, cStat, Mensagem) VALUES (40, 1, 100, 'servidor')");
    auto& c = store.Conexao();
    c.execute("INSERT INTO LogNFe (NotaFiscal_Ref, cStat, Mensagem) VALUES (2, 204, 'primeira')");
    // The qualified name shares the numbering of the plain one, so this row gets 1000000002.
    c.execute("INSERT INTO sv_1.LogNFe (NotaFiscal_Ref, cStat, Mensagem) VALUES (2, 100, 'segunda')");
    EXPECT_EQ(Contar(db(), "SELECT COUNT(*) FROM TabelaDef_71 WHERE Referencia = 1000000001 AND Mensagem = 'primeira'"), 1);
    EXPECT_EQ(Contar(db(), "SELECT COUNT(*) FROM TabelaDef_71 WHERE Referencia = 1000000002 AND Mensagem = 'segunda'"), 1);
    // A reference given by the caller is kept instead of being replaced by a local one.
    c.execute("INSERT INTO LogNFe (Referencia, NotaFiscal_Ref, Mensagem) VALUES (41, 2, 'dada')");
    EXPECT_EQ(Contar(db(), "SELECT COUNT(*) FROM TabelaDef_71 WHERE Referencia = 41"), 1);
    c.execute("UPDATE main.LogNFe SET Mensagem = 'corrigida', cStat = 135 WHERE Referencia = 1000000001");
    EXPECT_EQ(Texto(db(), "SELECT Mensagem || '/' || cStat FROM TabelaDef_71 WHERE Referencia = 1000000001"), "corrigida/135");
    // The row not named in the update stays as it was, so the view's update reaches one mirror row
    // only.
    EXPECT_EQ(Texto(db(), "SELECT Mensagem FROM TabelaDef_71 WHERE Referencia = 40"), "servidor");
    c.execute("DELETE FROM LogNFe WHERE Referencia = 41");
    // Four rows were made (40, 41 and the two local ones) and 41 was deleted, which leaves three.
    EXPECT_EQ(Contar(db(), "SELECT COUNT(*) FROM TabelaDef_71"), 3);
}

TEST_F(BaseFiscalLocal, AnOfflineSaleSavesWhileTheStoreIsOpen)
{
    // Opened before the sale is saved and kept open to the end, so the sale writes through db()
    // while the store has the same file open.
    TNFCeLocalFiscalConnection store(1, base_->Arquivo());
    store.PrepararBaseCompatibilidade();
    const std::int32_t ref = venderOffline();
    ASSERT_GT(ref, 0);
    // The store reads the sale through the server names.
    std::int32_t nota = 0, numero = 0;
    std::string serie, status, chave, protocolo;
    ASSERT_TRUE(store.BuscarDadosNotaFiscalLocal(ref, nota, numero, serie, status, chave, protocolo));
    // The note gets a reference in the local range as well, not only the sale record.
    EXPECT_GE(nota, kPrimeiraReferenciaLocal);
    EXPECT_EQ(store.NotaDoRegistro(ref), nota);
    // And another sale after a read.
    EXPECT_GT(venderOffline(), ref);
}

TEST_F(BaseFiscalLocal, TheNotesLogAndStoredXmlAreReadAndWritten)
{
    const std::int32_t ref = venderOffline();
    TNFCeLocalFiscalConnection store(1, base_->Arquivo());
    store.PrepararBaseCompatibilidade();
    std::string msg, logs, repos, xml;
    std::int32_t cstat = -1;
    EXPECT_FALSE(store.BuscarUltimoLogFiscalLocal(ref, msg, cstat));
    // No record 999 exists, so there is no note to attach the log to and nothing is written.
    EXPECT_FALSE(store.RegistrarLogLocal(999, "sem nota", 1)) << "a record without a note";

    ASSERT_TRUE(store.RegistrarLogLocal(ref, "Autorizado o uso da NF-e", 100));
    // An identical message and code for the same note are not stored twice: the four calls here
    // leave three rows.
    ASSERT_TRUE(store.RegistrarLogLocal(ref, "Autorizado o uso da NF-e", 100));
    ASSERT_TRUE(store.RegistrarLogLocal(ref, "Erro na emissao local normal: sem rede", 0));
    // Longer than the log keeps: the 250 characters are cut to 200 and the call still succeeds.
    ASSERT_TRUE(store.RegistrarLogLocal(ref, std::string(250, 'x'), 0));
    EXPECT_EQ(Contar(db(), "SELECT COUNT(*) FROM TabelaDef_71"), 3);
    EXPECT_EQ(Contar(db(), "SELECT MAX(length(Mensagem)) FROM TabelaDef_71"), 200);
    // Times are set by hand because the rows were written almost at once. The authorisation gets
    // 10:00 and the error 11:00, yet the authorisation must be the one returned, so the latest
    // time alone does not decide.
    db().execute("UPDATE TabelaDef_71 SET DataHora = '2026-01-01 10:00:00.000' WHERE Mensagem LIKE 'Autorizado%'");
    db().execute("UPDATE TabelaDef_71 SET DataHora = '2026-01-01 11:00:00.000' WHERE Mensagem LIKE 'Erro%'");
    db().execute("UPDATE TabelaDef_71 SET DataHora = '2026-01-01 09:00:00.000' WHERE Mensagem LIKE 'xxx%'");
    ASSERT_TRUE(store.BuscarUltimoLogFiscalLocal(ref, msg, cstat));
    EXPECT_EQ(msg, "Autorizado o uso da NF-e");
    EXPECT_EQ(store.BuscarUltimoLogLocal(ref), "Autorizado o uso da NF-e (cStat 100)");

    ASSERT_TRUE(store.RegistrarRepositorioLocal(ref, "Assinada_NFE", "<NFe>1</NFe>"));
    // The same type may be stored again: both texts are kept, and the read returns the later one.
    ASSERT_TRUE(store.RegistrarRepositorioLocal(ref, "Assinada_NFE", "<NFe>2</NFe>"));
    ASSERT_TRUE(store.RegistrarRepositorioLocal(ref, "Retorno_NFE", "<nfeProc/>"));
    ASSERT_TRUE(store.BuscarRepositorioXmlLocal(ref, "Assinada_NFE", xml));
    EXPECT_EQ(xml, "<NFe>2</NFe>");
    EXPECT_FALSE(store.BuscarRepositorioXmlLocal(ref, "Retorno_NFE_OffLine", xml));
    ASSERT_TRUE(store.ExportarDiagnosticosJson(ref, logs, repos));
    const auto l = nlohmann::json::parse(logs), r = nlohmann::json::parse(repos);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0]["cStat"], 100);
    ASSERT_EQ(r.size(), 3u);
    // The export lists the texts in the order they were stored, so the third is the return.
    EXPECT_EQ(r[2]["Tipo"], "Retorno_NFE");
    // With nothing to export the call is false, but both outputs are reset to an empty array, so
    // text from the earlier call cannot remain.
    EXPECT_TRUE(store.ExportarDiagnosticosJson(ref + 1000, logs, repos) == false && logs == "[]" && repos == "[]");
}

TEST_F(BaseFiscalLocal, TheLocalNumberingIsRefusedOnThisBase)
{
    TNFCeLocalFiscalConnection store(1, base_->Arquivo());
    store.PrepararBaseCompatibilidade();
    std::string erro;
    std::int32_t numero = 5, emitido = 0, ultimo = 0;
    // Starts as true so that the check below proves the refused call really writes false.
    bool nova = true;
    EXPECT_FALSE(store.AjustarNumeroNFCeAntesGravacao(1, numero, erro));
    EXPECT_EQ(erro, "Reserva de numero NFCe local implementada somente para ABS.");
    EXPECT_FALSE(store.ReservarProximoNumeroNFCe(1, emitido, ultimo, nova, erro));
    EXPECT_FALSE(nova);
    EXPECT_FALSE(store.AtualizarUltimoNumeroNFCe(1, 3, erro));
    EXPECT_FALSE(store.AtualizarTabelasLocaisAposEmissao(erro));
    EXPECT_EQ(erro, "Reserva de numero NFCe local implementada somente para ABS.");
}
