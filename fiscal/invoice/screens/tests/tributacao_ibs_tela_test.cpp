// The IBS/CBS rule screen against the stand-in server: state rows added, ticked and removed
// before the save, cancelled and saved, the checks of the rows, and the rule read for a state.
#include <gtest/gtest.h>

#include <QTest>

#include <array>
#include <map>

#include "fiscal_registry_routes.h"
#include "uFrmTributacaoIBS.h"
#include "uTesteDadosServidor.h"
#include "limite_espera.h"

namespace {

// Drives the IBS/CBS rule screen with mouse clicks and typed values, and compares its state rows
// with what the server holds. The fixture opens the screen, waits for its first search and offers
// helpers to add rows, find them and save. New rows live only on the screen until the save, so the
// tests read both sides: NaTela gives the frames, NoServidor asks through a data module of its
// own. The derived screen only makes ValidarGravacao public, so that the row checks can be called
// without saving.
class TelaTributacaoIBS : public TfrmTributacaoIBS {
public:
    using TfrmTributacaoIBS::ValidarGravacao;
};

class TributacaoIBSTelaTest : public TesteDadosServidor {
protected:
    void RegistrarRotas(qv::server::Server& s) override { qv::server::registerFiscalRegistryRoutes(s); }
    // The screen is destroyed first, while everything the base fixture set up is still in place.
    void TearDown() override
    {
        tela_.reset();
        TesteDadosServidor::TearDown();
    }
    // The window has to be exposed before mouse events can be sent to it, and the search button is
    // enabled again once the list is loaded. A failed ASSERT in this helper leaves only the
    // helper, not the test that called it.
    void Abrir()
    {
        tela_ = std::make_unique<TelaTributacaoIBS>();
        tela_->resize(1100, 800);
        tela_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tela_.get(), qv::teste::kLimiteEsperaMs));
        tela_->btnBuscarNovoClick(nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tela_->btnBuscar->isEnabled(); }, qv::teste::kLimiteEsperaMs));
    }
    void Clicar(TLabelClicavel* l) { QTest::mouseClick(l, Qt::LeftButton, {}, l->rect().center()); }
    void Alterar(std::int64_t ref)
    {
        // The rule must already be in the list, since it is selected there by its key before the
        // edit label is clicked.
        tela_->SelecionarItemPorReferencia(static_cast<std::int32_t>(ref));
        Clicar(tela_->lblbtnAlterar);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tela_->isEmEdicao; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    }
    // A new row with these texts; answers its frame.
    TFrmTributacaoIBSEstadoFrame* Linha(const QString& uf, const QString& aliquota, const QString& reducao = "0",
                                        const QString& diferimento = "0")
    {
        Clicar(tela_->lblbtnFiscalTributacao_ItemInserir);
        // The click adds the new row at the end of the list, so the last entry is the one to fill.
        TFrmTributacaoIBSEstadoFrame* f = tela_->ListaTributacaoIBSEstadoFrame.back()->Frame;
        // A text that is not in the combo gives index -1, which leaves it with no state chosen.
        f->cbxEstado->setCurrentIndex(f->cbxEstado->findText(uf));
        // Rates go in as text, as a user would type them, so values such as "abc" reach the
        // screen's own checks.
        f->edtAliquota->setText(aliquota);
        f->edtReducaoBase->setText(reducao);
        f->edtDiferimento->setText(diferimento);
        return f;
    }
    // Answers the first row of that state, or null when there is none; the tests call it only for
    // states they have put on the screen.
    TFrmTributacaoIBSEstadoFrame* Frame(const QString& uf)
    {
        for (auto& e : tela_->ListaTributacaoIBSEstadoFrame)
            if (e->Frame->cbxEstado->currentText() == uf) return e->Frame;
        return nullptr;
    }
    // State -> reference of the rows on the screen.
    std::map<std::string, std::int32_t> NaTela()
    {
        // Keyed by state, so a repeated state would show only its last row.
        std::map<std::string, std::int32_t> r;
        for (auto& e : tela_->ListaTributacaoIBSEstadoFrame)
            r[e->Frame->cbxEstado->currentText().toStdString()] = e->Referencia;
        return r;
    }
    std::map<std::string, double> NoServidor(std::int64_t regra)
    {
        TDmTributacaoIBS dm;
        std::map<std::string, double> r;
        // A failed search gives an empty map, the same answer as a rule with no state rows.
        if (!dm.BuscarEstado("tributacaoibs_ref=" + std::to_string(regra) + "&")) return r;
        qv::MemTable& t = dm.TabelaEstado();
        for (t.first(); !t.eof(); t.next()) r[t.field("Estado").asString()] = t.field("Aliquota").asCurrency().toDouble();
        return r;
    }
    void Gravar()
    {
        // The answer is set before the click, because the question is asked while the click is
        // being handled.
        mensagens_->Responder(mrSim);
        Clicar(tela_->lblbtnGravar);
    }

    std::unique_ptr<TelaTributacaoIBS> tela_;
};

} // namespace

TEST_F(TributacaoIBSTelaTest, LinhasIncluidasERemovidasAntesDeGravarECanceladas)
{
    TDmTributacaoIBS dm;
    TClassTributacaoIBS regra;
    regra.Descricao = "Padrão";
    regra.Aliquota_CBS = Currency::fromDouble(0.9);
    regra.Status = "Ativo";
    ASSERT_TRUE(dm.Incluir(regra));
    TClassTributacaoIBS_Estado sp;
    sp.TributacaoIBS_Ref = regra.Referencia;
    sp.Estado = "SP";
    sp.Aliquota = Currency::fromDouble(0.1);
    sp.Status = "Ativo";
    ASSERT_TRUE(dm.IncluirEstado(sp));

    Abrir();
    Alterar(regra.Referencia);
    EXPECT_EQ(NaTela(), (std::map<std::string, std::int32_t>{{"SP", sp.Referencia}}));
    Linha("RJ", "0,2");
    Linha("MG", "0,3");
    // Unsaved rows get negative references counting down from -1, which keeps them apart from each
    // other and from the keys given by the server.
    EXPECT_EQ(NaTela(), (std::map<std::string, std::int32_t>{{"SP", sp.Referencia}, {"RJ", -1}, {"MG", -2}}));
    // One saved row and one new row are ticked, so the removal covers both kinds at once.
    Frame("SP")->imgCheckClick();
    Frame("RJ")->imgCheckClick();
    mensagens_->Responder(mrSim);
    Clicar(tela_->lblbtnFiscalTributacao_ItemExcluir);
    EXPECT_TRUE(Mostrou("Deseja realmente excluir os Estados selecionados?")) << Mensagens();
    // Only the unticked new row is left, and the server still has SP.
    EXPECT_EQ(NaTela(), (std::map<std::string, std::int32_t>{{"MG", -2}}));
    EXPECT_EQ(NoServidor(regra.Referencia), (std::map<std::string, double>{{"SP", 0.1}}));

    mensagens_->Responder(mrSim);
    Clicar(tela_->lblbtnCancelar);
    ASSERT_FALSE(tela_->isEmEdicao);
    // Cancelling also empties the list of removed rows. If SP stayed in it, a later save would
    // delete a row the user had kept.
    EXPECT_TRUE(tela_->EstadosExcluidos().empty());
    EXPECT_EQ(NaTela(), (std::map<std::string, std::int32_t>{{"SP", sp.Referencia}}));
    EXPECT_EQ(NoServidor(regra.Referencia), (std::map<std::string, double>{{"SP", 0.1}}));

    // Removed and saved: SP is deleted, the new rows get their keys.
    Alterar(regra.Referencia);
    Frame("SP")->imgCheckClick();
    mensagens_->Responder(mrSim);
    Clicar(tela_->lblbtnFiscalTributacao_ItemExcluir);
    Linha("BA", "0,1");
    // The decimal mark may be a comma or a point: "0,1" is stored as 0.1 and "0.25" as 0.25.
    Linha("PE", "0.25", "10");
    Gravar();
    ASSERT_FALSE(tela_->isEmEdicao) << Mensagens();
    EXPECT_EQ(NoServidor(regra.Referencia), (std::map<std::string, double>{{"BA", 0.1}, {"PE", 0.25}}));
    EXPECT_FALSE(Mostrou("Erro")) << Mensagens();

    // Read for a state, the rule carries that state's rates.
    ASSERT_TRUE(dm.Buscar("uf=PE&id=" + std::to_string(regra.Referencia) + "&"));
    ASSERT_EQ(dm.Tabela().recordCount(), 1);
    EXPECT_EQ(dm.Tabela().field("Estado").asString(), "PE");
    // The IBS rate and reduction come from the PE row, while Aliquota_CBS below comes from the
    // rule itself.
    EXPECT_EQ(dm.Tabela().field("AliquotaIBS_Estado").asCurrency(), Currency::fromDouble(0.25));
    EXPECT_EQ(dm.Tabela().field("ReducaoBaseIBS_Estado").asCurrency(), Currency::fromDouble(10));
    EXPECT_EQ(dm.Tabela().field("Aliquota_CBS").asCurrency(), Currency::fromDouble(0.9));
}

TEST_F(TributacaoIBSTelaTest, LinhasDeEstadoConferidasAntesDeGravar)
{
    Abrir();
    struct Caso {
        std::vector<std::array<QString, 4>> linhas;   // state, rate, reduction, deferral
        std::string mensagem;
    };
    // An empty message means the rows are accepted. The first case shows that a blank reduction or
    // deferral is allowed. The others each break one rule: no state, a repeated state, a text that
    // is not a number, a negative value and a number with two commas. The value messages name the
    // column and the state and repeat the text as typed.
    const Caso casos[] = {
        {{{"SP", "0,1", "", ""}, {"RJ", "1.5", "10", "0"}}, ""},
        {{{"", "0,1", "0", "0"}}, "Informe um estado valido para o IBS por estado."},
        {{{"SP", "0,1", "0", "0"}, {"SP", "0,2", "0", "0"}}, "O estado SP esta repetido nesta tributacao."},
        {{{"SP", "abc", "0", "0"}}, "Valor inválido em \"% IBS\" do estado SP: abc."},
        {{{"MG", "0,1", "-1", "0"}}, "Valor inválido em \"% Redução IBS\" do estado MG: -1."},
        {{{"MG", "0,1", "0", "1,2,3"}}, "Valor inválido em \"% Diferimento IBS\" do estado MG: 1,2,3."},
    };
    for (const Caso& c : casos) {
        Clicar(tela_->lblbtnInserir);
        ASSERT_TRUE(tela_->isEmInsersao);
        // Each insertion must start with no rows, or those of the case before would change the
        // message expected here.
        EXPECT_TRUE(tela_->ListaTributacaoIBSEstadoFrame.empty());
        for (const auto& [uf, a, r, d] : c.linhas) Linha(uf, a, r, d);
        EXPECT_EQ(tela_->ValidarGravacao(), c.mensagem);
        tela_->btnCancelarClick(nullptr);
        ASSERT_FALSE(tela_->isEmInsersao);
    }
    // A refused row keeps the rule from being written at all.
    Clicar(tela_->lblbtnInserir);
    tela_->edtDescricao->setText("Recusada");
    // The description is put in the record as well as in the edit, so that the search at the end
    // has a name to look for and the rate "x" is the fault under test.
    tela_->DataSet()->field("Descricao").setAsString("Recusada");
    Linha("SP", "x");
    Gravar();
    EXPECT_TRUE(Mostrou("Valor inválido em \"% IBS\" do estado SP: x.")) << Mensagens();
    // The refused save leaves the screen in insertion, so what was typed can still be corrected.
    EXPECT_TRUE(tela_->isEmInsersao);
    TDmTributacaoIBS dm;
    ASSERT_TRUE(dm.Buscar("descricao=Recusada&"));
    // No rule was stored, which shows that the rows are checked before the rule is written and not
    // after it.
    EXPECT_EQ(dm.Tabela().recordCount(), 0);
}

TEST_F(TributacaoIBSTelaTest, VisualizacaoEBaseDeIntegracaoNaoEditam)
{
    TDmTributacaoIBS dm;
    TClassTributacaoIBS regra;
    regra.Descricao = "Consulta";
    regra.Status = "Ativo";
    ASSERT_TRUE(dm.Incluir(regra));
    Abrir();
    tela_->SelecionarItemPorReferencia(regra.Referencia);
    Clicar(tela_->lblbtnVisualizar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela_->rtgEdicao->isVisible(); }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    EXPECT_FALSE(tela_->lblbtnFiscalTributacao_ItemInserir->isEnabled());
    EXPECT_FALSE(tela_->lblbtnFiscalTributacao_ItemExcluir->isEnabled());
    // The first screen is closed before the session changes, and the next one is opened with the
    // integration origin already set.
    tela_.reset();

    // Products from an integration base: the rules are listed and shown, never changed.
    sessao_.OrigemIntegracaoBaseProduto = "ERP";
    Abrir();
    EXPECT_FALSE(tela_->getIsIncluir());
    EXPECT_FALSE(tela_->getIsAlterar());
    Clicar(tela_->lblbtnInserir);
    // The click on the insert label has no effect here, yet the rule is still listed.
    EXPECT_FALSE(tela_->isEmInsersao);
    EXPECT_EQ(tela_->lvwListagem->count(), 1);
}
