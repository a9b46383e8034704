// The filter text of the search panel, built from the table's filter rows: the input kinds,
// two inputs with their order fields, and the pending-search hint.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QRadioButton>

#include "paths.h"
#include "uConfigG.h"
#include "uFrmFreteTipoExemplo.h"

namespace {

// A minimal concrete grid screen for these tests: it is set up for the freight type table but has
// no edit fields, so what the tests see is the search panel of the base class.
class TelaFiltros : public TfrmGridPadrao {
public:
    explicit TelaFiltros(TDmBase* dm) : TfrmGridPadrao(nullptr) { Configurar(dm, 62, 1, "FreteTipo/", "FreteTipo"); }
    // Gives the field to order by for a search row. A "DateTime" row has a pair of keys such as
    // "datai;dataf", which names no single field, so its order becomes ultimaAlteracao; for the
    // other kinds the key is the order field itself.
    std::string RetornarFiltroTabela(const std::string& chave, const std::string& tipo) override
    {
        return tipo == "DateTime" ? "ultimaAlteracao" : chave;
    }
};

// Fills the in-memory filter table by hand, so the panel is built without a server. Rows must be
// added through linha before CarregarCbxFiltros runs.
class FiltroPesquisa : public ::testing::Test {
protected:
    void SetUp() override
    {
        DefinirConfig(&config);
        qv::MemTable& f = dm.memFiltro;
        // The fields can be added just once and must exist before open(), so a table that already
        // has its fields keeps them and is only emptied.
        if (f.fieldCount() == 0) {
            f.addField("referencia", qv::FieldType::Integer);
            for (const char* c : {"tabela", "descricao", "tipo", "filtroServidor", "texto1", "texto2", "filtro1", "filtro2"})
                f.addField(c, qv::FieldType::Text);
            f.addField("numeroFiltro", qv::FieldType::Integer);
            for (const char* c : {"funcao", "campoTabela", "funcaoOpcoes", "padraoFiltro"}) f.addField(c, qv::FieldType::Text);
        }
        if (!f.active()) f.open();
        f.emptyTable();
    }
    // The configuration registered in SetUp is a member of this fixture, so the global pointer is
    // cleared before the member goes away.
    void TearDown() override { DefinirConfig(nullptr); }

    // Adds one filter row. numero picks the input (1 or 2) that offers it, chave is the server
    // key, t1 and t2 are the captions of the choices, f1 and f2 the values they send, and padrao
    // the value chosen at first.
    void linha(const char* descricao, const char* tipo, const char* chave, int numero, const char* t1 = "",
               const char* t2 = "", const char* f1 = "", const char* f2 = "", const char* padrao = "")
    {
        qv::MemTable& f = dm.memFiltro;
        f.append();
        f.field("referencia").setAsInteger(f.recordCount() + 1);
        f.field("tabela").setAsString("FreteTipo");
        f.field("descricao").setAsString(descricao);
        f.field("tipo").setAsString(tipo);
        f.field("filtroServidor").setAsString(chave);
        f.field("numeroFiltro").setAsInteger(numero);
        f.field("texto1").setAsString(t1);
        f.field("texto2").setAsString(t2);
        f.field("filtro1").setAsString(f1);
        f.field("filtro2").setAsString(f2);
        f.field("padraoFiltro").setAsString(padrao);
        f.post();
    }

    // Members are built in this order and destroyed in reverse: the recorder has to exist before
    // the scope that is given it, and the data module goes first.
    qv::paths::ScopedPlacesOverride lugares;
    std::shared_ptr<TApresentadorGravador> gravador = std::make_shared<TApresentadorGravador>();
    TApresentadorNoEscopo escopo{gravador};
    TConfigG config;
    TDmFreteTipo dm;
};

TEST_F(FiltroPesquisa, SemLinhasDeFiltroOPainelFicaEscondido)
{
    TelaFiltros tela(&dm);
    tela.CarregarCbxFiltros();
    EXPECT_FALSE(tela.isPesquisa);
    EXPECT_TRUE(tela.pnlPesquisa->isHidden());
    EXPECT_EQ(dm.memFiltro.recordCount(), 1);   // the placeholder row
}

TEST_F(FiltroPesquisa, TiposDeEntradaEOrdemDasDuasEntradas)
{
    linha("Descricao", "String", "descricao", 1);
    linha("Periodo", "DateTime", "datai;dataf", 1);
    // This row is told apart by its description: its type column holds no input kind but the table
    // prefix, read back below as FPrefixofiltroavancado.
    linha("FILTROAVANCADO", "p.", "", 1);
    linha("Situacao", "Radio", "status", 2, "Ativos", "Inativos", "Ativo", "Inativo", "Inativo");
    linha("Tipo", "Combo", "tipoFrete", 2, "Fixo", "Por Km", "Fixo", "Por Km");
    TelaFiltros tela(&dm);
    tela.CarregarCbxFiltros();
    ASSERT_TRUE(tela.isPesquisa);
    EXPECT_EQ(tela.cbxCampoPesquisa->count(), 2);     // the advanced-filter row is no search field
    EXPECT_EQ(tela.FPrefixofiltroavancado, "p.");
    EXPECT_FALSE(tela.rtgFiltroAvancado->isHidden());
    EXPECT_EQ(tela.cbxCampoPesquisa2->count(), 2);

    // input 1 text, input 2 radio with its default: both terms, order of input 2 first
    auto* edt = tela.findChild<QLineEdit*>("edtLocalizar");
    ASSERT_NE(edt, nullptr);
    edt->setText("a/b");
    // The default "Inativo" equals filtro2, so the second radio button of input 2 starts checked.
    EXPECT_TRUE(tela.findChild<QRadioButton*>("rdb22")->isChecked());
    // The slash is sent as "!@", since the filter travels inside a path-like text.
    EXPECT_EQ(tela.MontarFiltroPesquisa(), "descricao=a!@b&order=status ,descricao&status=Inativo");
    EXPECT_TRUE(tela.PesquisaPendente);
    EXPECT_EQ(tela.lblPesquisa->text(), "Clique em Buscar para fazer a pesquisa");

    // input 1 dates, input 2 combo
    tela.cbxCampoPesquisa->setCurrentIndex(1);
    // Selecting the row is followed by an explicit rebuild of input 1, which swaps the text box
    // for two date boxes.
    tela.CriarCamposPesquisa(1);
    EXPECT_EQ(tela.findChild<QLineEdit*>("edtLocalizar"), nullptr);   // the old input is gone
    tela.findChild<QDateEdit*>("edtDataI")->setDate(QDate(2025, 3, 1));
    tela.findChild<QDateEdit*>("edtDataF")->setDate(QDate(2025, 3, 31));
    tela.cbxCampoPesquisa2->setCurrentIndex(1);
    tela.CriarCamposPesquisa(2);
    tela.findChild<QComboBox*>("cbx2")->setCurrentIndex(1);
    // Each half of "datai;dataf" takes its own date in year-month-day form, and the order ends
    // with ultimaAlteracao from the override above instead of the key pair.
    EXPECT_EQ(tela.MontarFiltroPesquisa(),
              "datai=2025-03-01&dataf=2025-03-31&order=tipoFrete ,ultimaAlteracao&tipoFrete=Por Km");

    // an advanced filter replaces the inputs
    tela.FFiltroAvancado = "1=1 and p.Descricao like '%a%'";
    // The equals sign becomes "@|", and each quote together with the percent sign beside it
    // becomes "|@", so '%a%' is sent as |@a|@.
    EXPECT_EQ(tela.MontarFiltroPesquisa(), "filtroavancado=1@|1 and p.Descricao like '|@a|@'");
    tela.MarcarPesquisaPendente(false);
    EXPECT_TRUE(tela.lblPesquisa->text().isEmpty());
}

} // namespace
