/*
 * Connects the finance screens to the rest of the program. One function fills the main window's
 * menu buttons, the settings screen's buttons, the chart-of-accounts selector and two replaceable
 * services: the DRE link lookup and the cash-closing printout. The pickers open a screen or table
 * selector and hand the chosen row back as JSON, which the DRE lookup reduces to a positive
 * reference.
 */
#include "uTelasFinanceiro.h"

#include "uFrmCheque.h"
#include "uFrmConfiguracao.h"
#include "uFrmDREConfiguracao.h"
#include "uFrmFechamentoCaixa.h"
#include "uFrmFechamentoCartao.h"
#include "uFrmPlanoContas.h"
#include "uFrmPrincipal.h"
#include "uImpressaoFechamentoCaixa.h"
#include "uRelatorio.h"
#include "uSeletorCadastro.h"
#include "uSeletorTabela.h"

namespace {

// An effective account picked in the chart of accounts (a new one registered there first when
// the user inserts it): its reference and name.
bool SelecionarPlanoContas(QWidget* dono, const std::string&, const std::string&, nlohmann::json& linha)
{
    TfrmPlanoContas tela(dono);
    tela.RestringirContasEfetivas();
    tela.vApoio = true;
    if (!tela.CarregarGridPadrao(false, true, "", "", "", "Plano de Contas", false, false)) return false;
    qv::MemTable* t = tela.DataSet();
    // A closed or empty table, or one without a current row, counts as nothing picked; linha is
    // written only on success.
    if (!t || !t->active() || t->isEmpty() || t->recNo() <= 0) return false;
    linha = {{"referencia", t->field("Referencia").asInteger()}, {"Descricao", t->field("Descricao").asString()}};
    return true;
}

// The DRE model's "Consultar": a product among the products, an effective account among the
// chart of accounts.
class TConsultaVinculoDRECadastros : public IConsultaVinculoDRE {
public:
    bool Consultar(QWidget* dono, const std::string& origem, std::int32_t& referencia) override
    {
        nlohmann::json linha;
        // The match is exact; every other origin goes to the chart of accounts. A cancelled pick
        // returns before referencia is touched.
        if (origem == "Produto") {
            if (!SelecionarLinhaTabela("Produto", "Produto", dono, "", "", linha)) return false;
        } else if (!SelecionarPlanoContas(dono, "", "", linha)) {
            return false;
        }
        const std::string ref = CampoLinhaTabela(linha, "referencia");
        // Only a text made up of digits reaches std::stoi: "12" gives 12, while "", "-3" and "1.5"
        // give 0, which the return below reports as no choice. On that path referencia has already
        // been overwritten with 0.
        referencia = ref.empty() || ref.find_first_not_of("0123456789") != std::string::npos ? 0 : std::stoi(ref);
        return referencia > 0;
    }
};

// The cash-closing printout: the template "FechamentoCaixa" of the report service over the
// session rows.
class TImpressaoFechamentoCaixaRelatorio : public IImpressaoFechamentoCaixa {
public:
    bool Imprimir(qv::MemTable& sessao, Currency esperado) override
    {
        TRelatorio relatorio(new TDmRelatorio);
        return relatorio.FechamentoCaixa(&sessao, esperado);
    }
};

} // namespace

void RegistrarTelasFinanceiro()
{
    DefinirConsultaVinculoDRE(std::make_shared<TConsultaVinculoDRECadastros>());
    // Takes the place of the refusing default, so a closing printed before this call would only
    // show the alert.
    DefinirImpressaoFechamentoCaixa(std::make_shared<TImpressaoFechamentoCaixaRelatorio>());
    // The same function Consultar calls directly, so both routes offer effective accounts only and
    // fill the same two keys, "referencia" and "Descricao".
    RegistrarSeletorTabela("PlanoContas", SelecionarPlanoContas);
    TfrmPrincipal::DefinirTelaMenu(QStringLiteral("btnMenuCaixa"),
                                   TTelaMenu{ClasseTela<TfrmFechamentoCaixa>("uFrmFechamentoCaixa"), [](QWidget* tela) {
                                                 // The hook receives a plain QWidget; the cast gives
                                                 // null for another class, and the search is then
                                                 // skipped.
                                                 if (auto* caixa = qobject_cast<TfrmFechamentoCaixa*>(tela))
                                                     caixa->DepoisbtnBuscarClick();
                                             }});
    TfrmPrincipal::DefinirTelaMenu(QStringLiteral("btnMenuCheque"), TTelaMenu{ClasseTela<TfrmCheque>("uFrmCheque"), {}});
    TfrmPrincipal::DefinirTelaMenu(QStringLiteral("btnMenuFechamentoCartao"),
                                   TTelaMenu{ClasseTela<TFrmFechamentoCartao>("uFrmFechamentoCartao"), {}});
    // The settings screen's buttons.
    TfrmConfiguracao::DefinirTelaConfiguracao(
        QStringLiteral("btnPlanoContas"),
        {[](QWidget* dono) -> QWidget* { return new TfrmPlanoContas(dono); }, TModoTelaConfiguracao::Lista});
    TfrmConfiguracao::DefinirTelaConfiguracao(
        QStringLiteral("btnPlanoContasContabil"),
        {[](QWidget* dono) -> QWidget* { return new TfrmPlanoContasContabil(dono); }, TModoTelaConfiguracao::Lista});
    TfrmConfiguracao::DefinirTelaConfiguracao(
        QStringLiteral("btnDREConfiguracao"),
        {[](QWidget* dono) -> QWidget* { return new TfrmDREConfiguracao(dono); }, TModoTelaConfiguracao::Janela});
}
