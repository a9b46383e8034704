// The closing groups against the stand-in: the three combos read again at each mode (inactive banks
// and non-"Efetiva" accounts left out), the last equal description winning, the administrator
// company by its code, the "nome" filter, a saved group.
#include <gtest/gtest.h>

#include <QTest>

#include "customer_routes.h"
#include "datetime.h"
#include "uFrmGrupoFechamento.h"
#include "uSeletorTabela.h"
#include "uTesteDadosServidor.h"
#include "limite_espera.h"

namespace {

// Republishes the inherited RetornarFiltroTabela so that a test body can call it directly. It adds
// no state and overrides nothing, so the form under test behaves as TfrmGrupoFechamento itself.
struct Grupo : TfrmGrupoFechamento {
    using TfrmGrupoFechamento::RetornarFiltroTabela;
};

class GrupoFechamentoTest : public TesteDadosServidor {
protected:
    void RegistrarRotas(qv::server::Server& s) override { qv::server::registerCustomerRoutes(s); }
    void SetUp() override
    {
        TesteDadosServidor::SetUp();
        // The picker answers by code: "" (opened with nothing typed) and "55" both give company
        // 55, while another code such as "999" returns false and leaves the row unfilled.
        RegistrarSeletorTabela("Empresa", [](QWidget*, const std::string&, const std::string& valor, nlohmann::json& l) {
            if (valor != "" && valor != "55") return false;
            l = {{"referencia", 55}, {"RazaoSocial", "Adquirente SA"}};
            return true;
        });
    }
    void TearDown() override
    {
        // An empty function takes the picker's place before the base teardown, so this canned
        // company does not answer in a later test.
        RegistrarSeletorTabela("Empresa", {});
        TesteDadosServidor::TearDown();
    }
    // Starts a new search and waits until the search button is enabled again, which marks its end.
    // ASSERT_TRUE returns from the function it stands in, hence the void return type.
    void Listar(TfrmGrupoFechamento& f)
    {
        f.btnBuscarNovoClick(nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.btnBuscar->isEnabled(); }, qv::teste::kLimiteEsperaMs));
    }
    // Gives the texts in combo order, so one comparison checks content, order and repeated entries
    // together.
    static QStringList Itens(QComboBox* c)
    {
        QStringList r;
        for (int i = 0; i < c->count(); ++i) r << c->itemText(i);
        return r;
    }
};

} // namespace

TEST_F(GrupoFechamentoTest, CombosEmpresaEFiltro)
{
    const auto bancoA = Inserir("banco", {{"descricao", "Banco A"}, {"status", "Ativo"}});
    const auto inativo = Inserir("banco", {{"descricao", "Banco Velho"}, {"status", "Inativo"}});
    const auto dup1 = Inserir("banco", {{"descricao", "Banco Dup"}, {"status", "Ativo"}});
    const auto dup2 = Inserir("banco", {{"descricao", "Banco Dup"}, {"status", "Ativo"}});
    // A description of blanks only: the bank is active, yet the expected combo list below has no
    // entry for it.
    Inserir("banco", {{"descricao", "  "}, {"status", "Ativo"}});
    const auto dinheiro = Inserir("TipoDocumento", {{"descricao", "Cartao Credito"}, {"status", "Ativo"}});
    // The type is written "efetiva" in lower case and the account is still expected in the combo,
    // so the match ignores case.
    const auto receita = Inserir("planocontas", {{"descricao", "Receita Cartao"}, {"status", "Ativo"}, {"tipoConta", "efetiva"}});
    Inserir("planocontas", {{"descricao", "Grupo Receitas"}, {"status", "Ativo"}, {"tipoConta", "Sintetica"}});
    const auto contaInativa = Inserir("planocontas", {{"descricao", "Antiga"}, {"status", "Inativo"}, {"tipoConta", "Efetiva"}});
    // The group points at an inactive bank and an inactive account, so opening it for edit
    // exercises both fallbacks at once.
    const auto g = Inserir("GrupoFechamento", {{"descricao", "Visa"}, {"status", "Ativo"}, {"prazo", 30}, {"banco_Ref", inativo},
                                               {"tipoDocumento_Ref", dinheiro}, {"conta_Ref", contaInativa},
                                               {"empresa_Ref", 55}, {"empresa_Razao", "Adquirente SA"}});
    (void)bancoA;
    (void)receita;

    Grupo f;
    // "nome" is translated to the column "descricao"; a name without a translation, such as
    // "prazo", comes back unchanged.
    EXPECT_EQ(f.RetornarFiltroTabela("nome", "String"), "descricao");
    EXPECT_EQ(f.RetornarFiltroTabela("prazo", "Integer"), "prazo");
    Listar(f);
    f.SelecionarItemPorReferencia(static_cast<std::int32_t>(g));
    f.btnAlterarClick(nullptr);
    // Edit mode is reached only after the form has done its reading, so the flag is awaited; the
    // combos are filled by then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.isEmEdicao; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    // An inactive bank gives the first active one; an account no longer active "Efetiva" none.
    EXPECT_EQ(Itens(f.cbxBanco), (QStringList{"Banco A", "Banco Dup", "Banco Dup"}));
    EXPECT_EQ(f.cbxBanco->currentText(), "Banco A");
    EXPECT_EQ(Itens(f.cbxPlanoConta), QStringList{"Receita Cartao"});
    EXPECT_EQ(f.cbxPlanoConta->currentIndex(), -1);
    EXPECT_EQ(f.cbxPlanoConta->currentText(), "");
    EXPECT_EQ(f.cbxTipoDocumento->currentText(), "Cartao Credito");

    // Two banks of one description: the later one is stored.
    qv::MemTable* t = f.DataSet();
    // Index 1 is the first "Banco Dup", yet the larger id is expected below: the bank is found by
    // its description, not by its position in the combo.
    f.cbxBanco->setCurrentIndex(1);
    f.cbxBancoChange();
    EXPECT_EQ(t->field("Banco_Ref").asInteger(), std::max(dup1, dup2));

    // The administrator company: an unknown code empties both fields; a known one fills them.
    f.edtEmpresa_Ref->setText("999");
    // The exit handler is called by hand, since setting the text moves no focus.
    f.edtEmpresa_RefExit();
    EXPECT_EQ(t->field("Empresa_Ref").asInteger(), 0);
    EXPECT_EQ(t->field("Empresa_Razao").asString(), "");
    f.edtEmpresa_Ref->setText("55");
    f.edtEmpresa_RefExit();
    EXPECT_EQ(t->field("Empresa_Ref").asInteger(), 55);
    EXPECT_EQ(t->field("Empresa_Razao").asString(), "Adquirente SA");

    // The "yes" has to be queued before the click, because saving asks for confirmation.
    mensagens_->Responder(mrSim);
    f.btnGravarClick(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.isEmEdicao; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    // A separate data module reads the group back, so the bank checked is the stored one and not
    // what the form still holds.
    TDmGrupoFechamento dm;
    ASSERT_TRUE(dm.Buscar("id=" + std::to_string(g)));
    EXPECT_EQ(dm.Tabela().field("Banco_Ref").asInteger(), std::max(dup1, dup2));

    // A new group: active, registered today.
    const std::string antes = qv::formatDateBR(qv::today());
    f.btnInserirClick(nullptr);
    // The day is taken before and after the insert, so a run that crosses midnight still matches
    // one of the two.
    const std::string depois = qv::formatDateBR(qv::today());
    ASSERT_TRUE(f.isEmInsersao);
    EXPECT_EQ(t->field("Status").asString(), "Ativo");
    const std::string dia = qv::formatDateBR(t->field("DataCadastro").asDateTime());
    EXPECT_TRUE(dia == antes || dia == depois) << dia;
    f.btnCancelarClick(nullptr);
}
