/*
 * Checks the slot tables of TDmBase without a server: a slot gets its columns from the first
 * defined table it is asked for and keeps them, registered local mirrors answer local reads in its
 * place, and rows are copied between tables by column name. Failures are read from the recording
 * presenter that the fixture installs for the length of each test. The last test covers local
 * keys, which are counted in the global configuration.
 */
#include <gtest/gtest.h>

#include <memory>

#include "uConfigG.h"
#include "uDMBase.h"
#include "uDefBancoDados.h"
#include "uExibirMensagem.h"

namespace {

struct Fixture : ::testing::Test {
    std::shared_ptr<TApresentadorGravador> gravador = std::make_shared<TApresentadorGravador>();
    TApresentadorNoEscopo escopo{gravador};
};

using DmBase = Fixture;

// Counts the calls of Abrir and still does the real opening, so a test can tell that a mirror was
// opened and how often.
class TTabelaLocalContada : public TTabelaLocal {
public:
    using TTabelaLocal::TTabelaLocal;
    int aberturas = 0;
    void Abrir() override
    {
        ++aberturas;
        TTabelaLocal::Abrir();
    }
};

} // namespace

TEST_F(DmBase, CriacaoServicoESlots)
{
    TDmBase padrao;
    EXPECT_EQ(padrao.GetServico(), "Adm");
    EXPECT_EQ(TDmBase("Rel").GetServico(), "Rel");
    // A service name of blanks alone falls back to the default, as if none were given.
    EXPECT_EQ(TDmBase("   ").GetServico(), "Adm");
    EXPECT_FALSE(padrao.IsTabelaLocal);
    EXPECT_FALSE(padrao.IsSemFiltroExcluido);
    EXPECT_EQ(padrao.RefRetornoIncluir, 0);
    for (int s : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 900, 999}) EXPECT_TRUE(padrao.SlotSemCampos(s)) << s;

    EXPECT_EQ(padrao.RTabela(1, 0, true), &padrao.memTable01);
    EXPECT_EQ(padrao.RTabela(11, 0, true), &padrao.memTable11);
    EXPECT_EQ(padrao.RTabela(900, 0, true), &padrao.memAux);
    EXPECT_EQ(padrao.RTabela(999, 0, true), &padrao.memTableX);
    // There is no slot 12, and the answer is a null pointer rather than an exception.
    EXPECT_EQ(padrao.RTabela(12, 5, true), nullptr);

    // memFiltro keeps its own columns whatever id is given.
    qv::MemTable* filtro = padrao.RTabela(0, 17, false);
    ASSERT_EQ(filtro, &padrao.memFiltro);
    EXPECT_EQ(filtro->fieldCount(), 14);
    EXPECT_EQ(filtro->fieldDef(0).displayLabel, "Referência");
    EXPECT_EQ(filtro->fieldDef(filtro->fieldIndex("filtroServidor")).size, 200);
    EXPECT_EQ(padrao.memOpcaoFiltro.fieldCount(), 2);
    EXPECT_EQ(padrao.memOpcaoFiltro.sortFields(), "referencia");
}

TEST_F(DmBase, SlotDefinidoNoPrimeiroUsoComTabela)
{
    TDmBase dm;
    qv::MemTable* t = dm.RTabela(3, 0, true);
    EXPECT_EQ(t, &dm.memTable03);
    EXPECT_EQ(t->fieldCount(), 0);
    EXPECT_TRUE(dm.SlotSemCampos(3));
    EXPECT_TRUE(gravador->Mensagens().empty());  // table 0: nothing tried, nothing said

    dm.RTabela(3, 17, true);
    EXPECT_FALSE(dm.SlotSemCampos(3));
    int produto = t->fieldCount();
    EXPECT_GT(produto, 100);
    EXPECT_GE(t->fieldIndex("estoqueBaseTotal"), 0);
    // Slot 3 already has the columns of table 17, so asking for table 18 changes nothing: the
    // column count is the same and vencimento stays absent.
    dm.RTabela(3, 18, true);
    EXPECT_EQ(t->fieldCount(), produto);  // table 17 stays
    EXPECT_LT(t->fieldIndex("vencimento"), 0);

    // A table with no definition: the message, the slot still waits for its columns.
    dm.RTabela(4, 6, true);
    EXPECT_EQ(dm.memTable04.fieldCount(), 0);
    EXPECT_FALSE(dm.SlotSemCampos(4));  // an id above 0 was given
    ASSERT_EQ(gravador->Mensagens().size(), 1u);
    EXPECT_NE(gravador->Mensagens()[0].Texto.find("Definição de Tabela desativada!"), std::string::npos);
    EXPECT_TRUE(gravador->Mensagens()[0].Interna);
}

TEST_F(DmBase, TabelasLocaisRegistradas)
{
    TDmBase dm;
    auto a = std::make_unique<TTabelaLocalContada>(5, 1);
    auto b = std::make_unique<TTabelaLocalContada>(9, 2);
    // The module takes ownership on registration; these plain pointers are for looking at the
    // mirrors while dm lives.
    auto* pa = a.get();
    auto* pb = b.get();
    dm.RegistrarTabelaLocal(std::move(a));
    dm.RegistrarTabelaLocal(std::move(b));
    EXPECT_TRUE(dm.IsTabelaLocal);

    EXPECT_EQ(dm.RTabela(2, 5, false), pb->Tabela.get());  // both match; the last answers
    // Both mirrors are opened once by the same call, even the one whose table is not returned.
    EXPECT_EQ(pa->aberturas, 1);
    EXPECT_EQ(pb->aberturas, 1);
    EXPECT_TRUE(pa->Tabela->active());
    EXPECT_FALSE(pa->IsDefinirTabela);
    EXPECT_GE(pa->Tabela->fieldIndex("conteudo"), 0);  // table 5 (config)
    EXPECT_GE(pb->Tabela->fieldIndex("registro_Ref"), 0);  // table 9 (entradasaida)

    // Remote reads use the slot itself.
    EXPECT_EQ(dm.RTabela(1, 5, true), &dm.memTable01);
    // Slot 2 was defined by the first call even though the mirror answered it.
    EXPECT_FALSE(dm.SlotSemCampos(2));
}

TEST_F(DmBase, CopiaRegistroPorNomeComMemoEBlob)
{
    TDmBase dm;
    qv::MemTable& a = *dm.RTabela(1, 1, true);  // banco: text, money, Blob, DateTime...
    qv::MemTable& b = *dm.RTabela(2, 1, true);
    a.open();
    a.append();
    a["referencia"].setAsInteger(10);
    a["descricao"].setAsString("Banco X");
    a["saldo"].setAsCurrency(Currency::fromDouble(1234.5678));
    // The length is given because the value holds a zero byte, at which a plain C string would
    // end.
    a["repositorio_Crt"].setValue(qv::Value::bytes(std::string("\x00\x01\xfe", 3)));
    a["emissaoBoletoAtiva"].setAsBoolean(true);
    a.post();
    b.open();
    b.append();
    b["referencia"].setAsInteger(20);
    b.post();

    ASSERT_TRUE(dm.CopiaRegistro(a, b));
    // b is on a posted row, so the copy edits that row and leaves the posting to the caller.
    EXPECT_EQ(b.state(), qv::MemTable::State::Edit);
    b.post();
    // The key is not copied: b keeps its 20 although a has 10.
    EXPECT_EQ(b["referencia"].asInteger(), 20);
    EXPECT_EQ(b["descricao"].asString(), "Banco X");
    // raw() counts ten-thousandths, so 1234.5678 is 12345678.
    EXPECT_EQ(b["saldo"].asCurrency().raw(), 12345678);
    EXPECT_EQ(b["repositorio_Crt"].asString(), std::string("\x00\x01\xfe", 3));
    EXPECT_TRUE(b["emissaoBoletoAtiva"].asBoolean());

    // Memo (wide long text) of another table, copied between columns in a different order.
    qv::MemTable x, y;
    // Names match without regard to case, obs to OBS, and soNaOrigem, which y lacks, is skipped
    // without a message.
    x.addField("obs", qv::FieldType::Memo);
    x.addField("Referencia", qv::FieldType::Integer);
    x.addField("soNaOrigem", qv::FieldType::Text);
    y.addField("referencia", qv::FieldType::Integer);
    y.addField("OBS", qv::FieldType::Memo);
    x.open();
    x.append();
    x["obs"].setAsString(std::string(5000, 'm') + " ção");
    x["Referencia"].setAsInteger(1);
    x.post();
    ASSERT_TRUE(dm.CopiaRegistro(x, y));  // y is empty and closed: a new row
    EXPECT_EQ(y.state(), qv::MemTable::State::Insert);
    y.post();
    EXPECT_EQ(y["obs"].asString(), std::string(5000, 'm') + " ção");
    // The key stays null in a new row as well, although x has 1.
    EXPECT_TRUE(y["referencia"].isNull());
    EXPECT_TRUE(gravador->Mensagens().empty());

    // A value the destination cannot hold: the message and false, destination left editing.
    qv::MemTable z;
    z.addField("obs", qv::FieldType::Integer);
    EXPECT_FALSE(dm.CopiaRegistro(x, z));
    ASSERT_EQ(gravador->Mensagens().size(), 1u);
    EXPECT_NE(gravador->Mensagens()[0].Texto.find("Erro Atualizando Registro para edição em uDMBase CopiaRegistro"),
              std::string::npos);
    EXPECT_EQ(z.state(), qv::MemTable::State::Insert);
}

TEST_F(DmBase, ReferenciaLocal)
{
    TDmBase dm;
    TConfigG config;
    config.ReferenciaLocal = 40;
    // The pointer is global, so the previous one is kept and put back before config goes out of
    // scope.
    TConfigG* anterior = GetConfig();
    DefinirConfig(&config);
    // The counter is raised first and then returned, and the new value stays in the configuration:
    // from 40 come 41 and 42.
    EXPECT_EQ(dm.RetornarReferenciaLocal(), 41);
    EXPECT_EQ(dm.RetornarReferenciaLocal(), 42);
    EXPECT_EQ(config.ReferenciaLocal, 42);
    DefinirConfig(nullptr);
    EXPECT_THROW(dm.RetornarReferenciaLocal(), std::logic_error);
    DefinirConfig(anterior);
}
