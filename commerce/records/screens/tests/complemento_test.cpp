// The header and complement tab: values, limits, dates, freight, movement profile, stock
// location, salespeople and cost centres, in a test host; the combos and the stored cost
// centres against the stand-in server.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <QApplication>
#include "uDmRegistroCompleto.h"
#include "uEncaixeTela.h"
#include "uFrmRegistroComplemento.h"
#include "uServidorRegistroTeste.h"
#include "limite_espera.h"

namespace {

// The owner: counts the recomputations the tab asks for.
class HostTeste : public TfrmPadrao {
public:
    // The count runs on from the building of the fixture, so a test that wants an exact number
    // sets it back to 0 just before the step it measures.
    int recalculos = 0;
    // The flags are checked inside the call, so a recomputation asked for with other flags fails
    // the running test even where that test never reads the counter. The returned amount is an
    // empty Currency.
    Currency CalculoValorTotal(bool SomenteValores, bool IsReorganizar, bool IsReorganizarAlterarValor) override
    {
        EXPECT_TRUE(SomenteValores);
        EXPECT_FALSE(IsReorganizar);
        EXPECT_TRUE(IsReorganizarAlterarValor);
        ++recalculos;
        return Currency();
    }
};

// Keeps the dates in the order the tab passes them on: the size tells how often the installments
// were told, the contents which date they got.
struct ParcelasTeste : IAjusteVencimento {
    std::vector<double> datas;
    void AjustarDataVencimento(double d) override { datas.push_back(d); }
};

// Answers from plain fields that a test may change between two steps. The list methods call back
// before they return, so tests on this registry need no waiting, and they ignore the owner object
// they are given.
struct CadastrosTeste : ICadastrosComplemento {
    std::vector<TVendedorComplemento> vendedores;
    std::vector<TOpcaoCadastro> fretes, transportadoras;
    TConsultaCadastro endereco = TConsultaCadastro::Encontrado;
    Currency valorFrete;
    // Picks still to be handed out, the front one first.
    std::vector<TCentroCustoEscolhido> escolhas;
    // The last freight query, kept as one text so that a test can check all three arguments at
    // once.
    std::string consultaFrete;

    void Vendedores(QObject*, std::function<void(std::vector<TVendedorComplemento>)> p) override { p(vendedores); }
    void FretesTipo(QObject*, std::function<void(std::vector<TOpcaoCadastro>)> p) override { p(fretes); }
    void Transportadoras(QObject*, std::function<void(std::vector<TOpcaoCadastro>)> p) override { p(transportadoras); }
    // The address is filled in whatever `endereco` says, so the return value alone tells the tab
    // whether the address counts. A tab that looked at the texts instead would still find
    // "Curitiba" after NaoEncontrado.
    TConsultaCadastro EnderecoPrincipal(std::int32_t, std::string& c, std::string& b) override
    {
        c = "Curitiba";
        b = "Centro";
        return endereco;
    }
    Currency ConsultaFrete(const std::string& c, const std::string& b, const std::string& t) override
    {
        consultaFrete = c + "/" + b + "/" + t;
        return valorFrete;
    }
    TConsultaCadastro ConsultarEmpresa(std::int32_t r, TEmpresaComplemento& e) override
    {
        // Company 7 is the one that exists. For another reference `e` is left as the caller passed
        // it, so clearing old data is up to the tab.
        if (r != 7) return TConsultaCadastro::NaoEncontrado;
        e = {7, "Sacaria Ltda"};
        return TConsultaCadastro::Encontrado;
    }
    std::optional<TEmpresaComplemento> EscolherEmpresa(QWidget*) override { return TEmpresaComplemento{7, "Sacaria Ltda"}; }
    std::optional<TCentroCustoEscolhido> EscolherCentroCusto(QWidget*) override
    {
        // An empty queue answers as a choice given up. Otherwise each call uses up one pick, which
        // lets a test line up several clicks beforehand.
        if (escolhas.empty()) return std::nullopt;
        auto c = escolhas.front();
        escolhas.erase(escolhas.begin());
        return c;
    }
};

// The tab reads banks and charts of accounts from the (empty) stand-in server.
class Complemento : public ServidorRegistroTeste {
protected:
    // The registry and the session values are set before the tab is built, so they are there for
    // whatever it reads while being built. The lists can be filled afterwards because the tab and
    // the test work on the same registry object.
    void SetUp() override
    {
        ServidorRegistroTeste::SetUp();
        DefinirCadastrosComplemento(cadastros);
        sessao.RefUsuario = 3;
        // Two phases among an empty piece, blanks around a name and a closing separator; the combo
        // is expected to list just "Separação" and "Conferência".
        sessao.FasesPdv = "Separação;; Conferência ; ";
        tab = std::make_unique<TfrmRegistroComplemento>();
        tab->RepasseFrmPadrao(&host);
        // Bruno and Carla are both linked to user 3, the one logged in, and Bruno comes first.
        // Carla becomes the default only if inactive people are left out before the user is
        // matched. Her " ativo " also needs trimming and a comparison that ignores case.
        cadastros->vendedores = {{10, "Ana", "Ativo", 0, 2.5, "P"}, {11, "Bruno", "Inativo", 3, 1, "V"},
                                 {12, "Carla", " ativo ", 3, 4, "V"}};
        cadastros->fretes = {{21, "Sedex"}};
        cadastros->transportadoras = {{31, "Rápido Sul"}};
    }
    // The reverse of SetUp: the tab goes first, while the registry and the server it was built on
    // still exist.
    void TearDown() override
    {
        tab.reset();
        DefinirCadastrosComplemento(nullptr);
        ServidorRegistroTeste::TearDown();
    }
    std::vector<std::string> itens(QComboBox* c) const
    {
        std::vector<std::string> r;
        for (int i = 0; i < c->count(); ++i) r.push_back(c->itemText(i).toStdString());
        return r;
    }

    std::shared_ptr<CadastrosTeste> cadastros = std::make_shared<CadastrosTeste>();
    // Declared before `tab`, which is given its address: members are destroyed in reverse order,
    // so the host outlives the tab.
    HostTeste host;
    std::unique_ptr<TfrmRegistroComplemento> tab;
};

// Reads the amount with a decimal point, unlike the inputs, which use a comma: M("1234.5") is
// shown as "1.234,50".
Currency M(const char* s) { return Currency::parse(s); }

} // namespace

TEST_F(Complemento, DiscountLimitAppliesToSalesOnly)
{
    struct Caso {
        const char* tipo;
        const char* campo;   // "desconto" or "financeiro"
        const char* digitado;
        const char* maximoMinimo;   // the items' minimum total
        bool limitado;
        const char* fica;
    };
    // The products are worth 100 in each row. With a minimum of 90 the discount may reach 10, so
    // 15% (15,00) is cut to "10,00", while 5% stays as typed, percent sign included. With a
    // minimum of 90.5 the room is 9.50, and a financial discount of 10% (10,00) becomes "9,50".
    // Kind "D" has no limit, so its 15% stays.
    const Caso casos[] = {
        {"C", "desconto", "15%", "90", true, "10,00"},
        {"D", "desconto", "15%", "90", false, "15%"},
        {"C", "desconto", "5%", "90", false, "5%"},
        // the financial discount is measured on the products value for the limit
        {"C", "financeiro", "10%", "90.5", true, "9,50"},
    };
    for (const Caso& c : casos) {
        tab->SetarFreteExterno(c.tipo, "IT", 0);
        tab->SetValor(M("100"));
        tab->SetValorMinimoTotal(M(c.maximoMinimo), false);
        QLineEdit* campo = std::string(c.campo) == "desconto" ? tab->edtStrDesconto : tab->edtDescontoFinanceiro;
        campo->setText(QString::fromUtf8(c.digitado));
        // Messages and recomputations caused by the setters above are dropped here, so the checks
        // below see what leaving the input does by itself.
        gravador->Limpar();
        host.recalculos = 0;
        if (campo == tab->edtStrDesconto) tab->edtStrDescontoExit();
        else tab->edtDescontoFinanceiroExit();
        EXPECT_EQ(campo->text().toStdString(), c.fica) << c.tipo << c.digitado;
        EXPECT_EQ(!textos().empty(), c.limitado) << c.tipo << c.digitado;
        if (c.limitado) {
            EXPECT_NE(textos().front().find("Limite de desconto atingido."), std::string::npos);
        }
        // Leaving the input asks for exactly one recomputation, whether or not the discount was
        // cut.
        EXPECT_EQ(host.recalculos, 1);
        // The tab is shared by all rows, so a discount left in one input would still be there when
        // the next row is measured.
        campo->clear();
    }
}

TEST_F(Complemento, ValuesAndPercentagesResolveOnTheirBases)
{
    tab->SetValor(M("100"));
    // With no text the amount is what counts, and it is shown with two decimals.
    tab->SetDesconto("", M("10"));
    EXPECT_EQ(tab->edtStrDesconto->text().toStdString(), "10,00");
    // When there is a text it wins over the amount: 999 is ignored and the interest is 2% of 100.
    // The base is the full products value, since 2% of 90 after the discount would give 1.80.
    tab->SetJuros("2%", M("999"));
    EXPECT_EQ(tab->RetornoStrJuros(), "2%");
    EXPECT_EQ(tab->RetornoJuros(), M("2"));
    tab->SetJuros("", Currency());
    tab->edtDescontoFinanceiro->setText(QStringLiteral("10%"));
    EXPECT_EQ(tab->RetornoDesconto(), M("10"));
    EXPECT_EQ(tab->RetornoDescontoFinanceiro(), M("9"));   // 10 % of 100 - 10
    tab->SetValor(M("1234.5"));
    EXPECT_EQ(tab->edtValor->text().toStdString(), "1.234,50");
    EXPECT_EQ(tab->RetornoValor(), M("1234.5"));
    // A typed amount keeps its thousands full stops as such; a decimal point is no thousands
    // separator ("24.95" is never 2.495,00).
    tab->edtDespesa->setText(QStringLiteral("1.234,56"));
    EXPECT_EQ(tab->RetornoDespesas(), M("1234.56"));
    tab->edtDespesa->setText(QStringLiteral("24.95"));
    EXPECT_NE(tab->RetornoDespesas(), M("2495"));
    // Such a text is refused in words, on leaving the input (it stays as typed) and before the
    // record's save, naming the input; never read as nothing.
    const std::string recusa =
        "Valor inválido: use vírgula para os centavos, por exemplo 24,95 (em \"Despesas Acessórias\" está \"24.95\").";
    EXPECT_EQ(tab->RecusaValorDigitado(), recusa);
    // The handler is called directly, as no focus moves in this test. It reports the text but does
    // not rewrite it, so the user can correct what was typed.
    tab->edtDespesaExit();
    EXPECT_EQ(tab->edtDespesa->text().toStdString(), "24.95");
    ASSERT_FALSE(textos().empty());
    EXPECT_EQ(textos().back(), recusa);
    tab->edtDespesa->setText(QStringLiteral("24,95"));
    tab->edtDespesaExit();
    EXPECT_EQ(tab->edtDespesa->text().toStdString(), "24,95");
    EXPECT_EQ(tab->RetornoDespesas(), M("24.95"));
    // "Despesas Acessórias" is valid again by now, so the refusal has to come from this input.
    // "1.5" has one digit after the full stop and is no thousands group; "1.500" below has three
    // and is accepted.
    tab->edtBalancaValor->setText(QStringLiteral("1.5"));
    EXPECT_NE(tab->RecusaValorDigitado().find("(em \"Valor Balança\" está \"1.5\")"), std::string::npos) << tab->RecusaValorDigitado();
    tab->edtBalancaValor->setText(QStringLiteral("1.500"));
    // An empty text means that no input is refused.
    EXPECT_EQ(tab->RecusaValorDigitado(), "");
}

TEST_F(Complemento, KindsShowTheirTabsAndExternalFreightStaysOutOfTheTotal)
{
    tab->SetarFreteExterno("D", "IT", 0);
    EXPECT_TRUE(tab->tbcComplemento->isTabVisible(tab->tbcComplemento->indexOf(tab->tabDadosAdicionais)));
    // The list starts with an empty entry. "Frete Externo" does not come from the registry, which
    // holds Sedex alone: the tab adds it for kind "D" and leaves it out for "C" below.
    EXPECT_EQ(itens(tab->cbxFreteTipo), (std::vector<std::string>{"", "Frete Externo", "Sedex"}));
    tab->SetFrete(M("35"));
    // -1 is the reference of "Frete Externo". With it the 35,00 stays visible and editable, but
    // RetornoFrete gives zero, so the total does not include it.
    tab->SetFreteTipoRef(-1);
    EXPECT_EQ(tab->RetornoFreteTipoRef(), -1);
    EXPECT_EQ(tab->RetornoFrete(), Currency());
    EXPECT_EQ(tab->edtFrete->text().toStdString(), "35,00");
    EXPECT_FALSE(tab->edtFrete->isReadOnly());

    tab->SetarFreteExterno("C", "IT", 0);
    EXPECT_FALSE(tab->tbcComplemento->isTabVisible(tab->tbcComplemento->indexOf(tab->tabDadosAdicionais)));
    EXPECT_EQ(itens(tab->cbxFreteTipo), (std::vector<std::string>{"", "Sedex"}));
    EXPECT_TRUE(tab->tbcComplemento->isTabVisible(tab->tbcComplemento->indexOf(tab->tabDuplicacao)));
    // The same tab goes on to another kind, so these checks also cover switching: what "DV" locks
    // here has to be released again by "IT" below, apart from the products value.
    tab->SetarFreteExterno("D", "DV", 9);
    EXPECT_FALSE(tab->tbcComplemento->isTabVisible(tab->tbcComplemento->indexOf(tab->tabDuplicacao)));
    EXPECT_FALSE(tab->edtFrete->isEnabled());
    EXPECT_FALSE(tab->edtValor->isEnabled());
    EXPECT_FALSE(tab->edtSacariaValor->isEnabled());
    tab->SetarFreteExterno("D", "IT", 0);
    EXPECT_TRUE(tab->edtFrete->isEnabled());
    EXPECT_FALSE(tab->edtValor->isEnabled());   // the owner decides whether the products value is typed
}

TEST_F(Complemento, FreightByTypeFromTheCustomersMainAddress)
{
    tab->SetarFreteExterno("C", "IT", 0);
    tab->SetEmpresaRef(5);
    // Set before the type is chosen, because the query runs during that choice.
    cadastros->valorFrete = M("25");
    tab->SetFreteTipoRef(21);   // fires the change handler
    EXPECT_EQ(cadastros->consultaFrete, "Curitiba/Centro/Sedex");
    EXPECT_EQ(tab->RetornoFrete(), M("25"));
    // A freight found by the query locks the input; going back to reference 0 unlocks it.
    EXPECT_TRUE(tab->edtFrete->isReadOnly());
    // A lower bound, because the counter was not reset and the earlier setters may have added to
    // it.
    EXPECT_GE(host.recalculos, 2);

    // No main address: the message, and the freight typed by hand stays.
    tab->SetFreteTipoRef(0);
    EXPECT_FALSE(tab->edtFrete->isReadOnly());
    tab->SetFrete(M("12"));
    cadastros->endereco = TConsultaCadastro::NaoEncontrado;
    // The step through 0 above matters: the combo signals a change of entry, and choosing 21 while
    // it was still selected would be no change.
    tab->SetFreteTipoRef(21);
    EXPECT_EQ(textos().back(), "Cliente sem endereço principal cadastrado.\rEdite o cadastro do cliente e adicione o endereço principal.");
    EXPECT_EQ(tab->RetornoFrete(), M("12"));

    // A carrier is only taken once the carriers are loaded.
    tab->SetTransportadoraRef(31);
    EXPECT_EQ(tab->RetornoTransportadoraRef(), 0);   // the carriers were never loaded
    // Loads the carriers, after which the same reference that was ignored above is accepted.
    tab->AtualizarDados();
    tab->SetTransportadoraRef(31);
    EXPECT_EQ(tab->RetornoTransportadoraRef(), 31);
}

TEST_F(Complemento, DatesAreClampedAndFollowedByTheInstallments)
{
    ParcelasTeste parcelas;
    tab->RepasseFrmRegistroParcela(&parcelas);
    // A date is a number of days, so `hoje + 3` is three days from now.
    const TDateTime hoje = qv::today();
    tab->SetDataEmissao(hoje + 3);
    tab->edtDataEmissaoExit();
    EXPECT_DOUBLE_EQ(tab->RetornoDataEmissao(), hoje);
    EXPECT_EQ(textos().back(), "Data de Emissão não pode ser maior que hoje. Ajustada para hoje.");
    // The installments get the corrected date, not the one three days ahead.
    EXPECT_EQ(parcelas.datas, (std::vector<double>{hoje}));
    tab->SetDataEmissao(hoje - 10);
    tab->edtDataEmissaoExit();
    EXPECT_DOUBLE_EQ(tab->RetornoDataEmissao(), hoje - 10);
    // A date that needed no correction is passed on as well: one call for each time the input was
    // left.
    EXPECT_EQ(parcelas.datas.size(), 2u);

    // The limit runs the other way from the issue date: a delivery forecast may lie ahead but not
    // in the past, so yesterday becomes today.
    tab->SetDataPrevisaoEntrega(hoje - 1);
    tab->edtDataPrevisaoEntregaExit();
    EXPECT_DOUBLE_EQ(tab->RetornoDataPrevisaoEntrega(), hoje);
    EXPECT_EQ(textos().back(), "Data de Previão de Entrega não pode ser menor que hoje. Ajustada para hoje.");

    // So old a date is not taken over: the tab answers with the issue date, which is `hoje - 10`
    // since the step above.
    tab->SetCompetencia(qv::encodeDate(1901, 1, 1));
    EXPECT_DOUBLE_EQ(tab->RetornoCompetencia(), hoje - 10);
    tab->SetCompetencia(qv::encodeDate(2026, 3, 1));
    EXPECT_DOUBLE_EQ(tab->RetornoCompetencia(), qv::encodeDate(2026, 3, 1));
}

TEST_F(Complemento, MovementProfileAndStockLocation)
{
    int avisos = 0;
    tab->OnEstoqueChange = [&] { ++avisos; };
    struct Caso {
        const char* financeiro;
        const char* estoque;
        const char* perfil;
    };
    // "sim" is accepted in small letters, but "NÃO" in capitals does not count as "Não", so the
    // second row gives the same profile as the first. The last row shows that "não" is recognised.
    for (const Caso& c : {Caso{"Sim", "Sim", "Financeiro e estoque"}, Caso{"sim", "NÃO", "Financeiro e estoque"},
                          Caso{"Sim", "Não", "Somente financeiro"}, Caso{"não", "Sim", "Somente baixa de estoque"}}) {
        tab->SetPerfilMovimentacao(c.financeiro, c.estoque);
        EXPECT_EQ(tab->cbxPerfilMovimentacao->currentText().toStdString(), c.perfil);
    }
    // One notice for each call, even for the second row, which leaves the profile as it was. The
    // setter and the user's choice below bring the count to 6.
    EXPECT_EQ(avisos, 4);
    tab->SetPerfilMovimentacao("Sim", "Não");
    EXPECT_EQ(tab->RetornoMovimentaFinanceiro(), "Sim");
    EXPECT_EQ(tab->RetornoMovimentaEstoque(), "Não");
    tab->cbxPerfilMovimentacao->setCurrentIndex(2);   // by the user
    EXPECT_EQ(avisos, 6);
    EXPECT_EQ(tab->RetornoMovimentaFinanceiro(), "Não");

    // 0 stands for no location given and becomes location 1. A negative reference is refused with
    // an exception and leaves the current location alone.
    tab->SetEstoqueReferencia(0);
    EXPECT_EQ(tab->RetornoEstoqueReferencia(), 1);
    tab->SetEstoqueReferencia(4);
    EXPECT_EQ(tab->RetornoEstoqueReferencia(), 4);
    EXPECT_THROW(tab->SetEstoqueReferencia(-2), std::runtime_error);
    EXPECT_EQ(tab->RetornoEstoqueReferencia(), 4);
    // Takes the place of the counting callback. The exception has to reach the caller of the
    // setter, and the tab must undo its own change first: 6 was being set, and 4 is what remains.
    tab->OnEstoqueChange = [] { throw std::runtime_error("Selecione o estoque do registro."); };
    EXPECT_THROW(tab->SetEstoqueReferencia(6), std::runtime_error);
    EXPECT_EQ(tab->RetornoEstoqueReferencia(), 4);   // the previous value is back
}

TEST_F(Complemento, SalespeoplePhasesAndCombos)
{
    tab->AtualizarDados();
    EXPECT_EQ(itens(tab->cbxVendedor), (std::vector<std::string>{"Ana", "Carla"}));
    EXPECT_EQ(tab->RetornoVendedorRef(), 12);   // linked to the logged-in user
    EXPECT_EQ(tab->RetornoVendedorAuxiliarRef(), 0);
    EXPECT_DOUBLE_EQ(tab->RetornoComissaoVendedor(), 4);
    EXPECT_EQ(tab->RetornoTipoComissao(), "V");
    tab->SetVendedorAuxiliarRef(10);
    EXPECT_EQ(tab->RetornoTipoComissaoAuxiliar(), "P");
    tab->SetVendedorRef(999);   // unknown: unchanged
    EXPECT_EQ(tab->RetornoVendedorRef(), 12);
    // Unlike SetVendedorRef, this also locks the combo. Zerar lifts the lock, forgets the
    // reference and returns to the default salesperson, 12.
    tab->SetVendedorOrcamentoPDV(10);
    EXPECT_EQ(tab->RetornoVendedorRef(), 10);
    EXPECT_FALSE(tab->cbxVendedor->isEnabled());
    tab->Zerar();
    EXPECT_TRUE(tab->cbxVendedor->isEnabled());
    EXPECT_EQ(tab->RetornoVendedorRef(), 12);
    EXPECT_EQ(tab->VendedorOrcamentoPDV(), 0);

    EXPECT_EQ(itens(tab->cbxFase), (std::vector<std::string>{"Separação", "Conferência"}));
    EXPECT_EQ(tab->RetornoFasePdv(), "Separação");
    // Blanks and the case of plain letters are ignored, and the answer is the spelling of the
    // list, not the one passed in. The ê is in small letters here, as in the list.
    tab->SetFasePdv(" CONFERêNCIA ");
    EXPECT_EQ(tab->RetornoFasePdv(), "Conferência");
    tab->SetFasePdv("Embalagem");   // unknown: unchanged
    EXPECT_EQ(tab->RetornoFasePdv(), "Conferência");
    tab->SetTipoDuplicacao(" mensal ");
    EXPECT_EQ(tab->RetornoTipoDuplicacao(), "Mensal");
    // Separators and blanks alone make no phase. The combo is then hidden and the returned phase
    // is empty.
    sessao.FasesPdv = " ; ";
    tab->CarregarFases();
    // isHidden rather than isVisible: the tab is never shown in this test, so isVisible would be
    // false for a combo that is not hidden too.
    EXPECT_TRUE(tab->cbxFase->isHidden());
    EXPECT_EQ(tab->RetornoFasePdv(), "");

    tab->SetObs("linha 1");
    // A second call adds a line and does not replace the first.
    tab->SetObs("linha 2");
    EXPECT_EQ(tab->RetornoObs(), "linha 1\nlinha 2");
    // The result tells whether the reference changed, so the same one given twice answers false.
    EXPECT_TRUE(tab->SetTabelaProdutoRef(4));
    EXPECT_FALSE(tab->SetTabelaProdutoRef(4));

    tab->SetSacariaEmpresaRef(7);
    EXPECT_EQ(tab->edtSacariaRazao->text().toStdString(), "Sacaria Ltda");
    tab->SetDescargaEmpresaRef(8);   // not found: both cleared
    EXPECT_EQ(tab->edtDescargaEmpresa->text().toStdString(), "");
    EXPECT_EQ(tab->RetornoDescargaEmpresaRef(), 0);
    tab->SetBalancaValor(M("7.5"));
    EXPECT_EQ(tab->RetornoBalancaValor(), M("7.5"));
}

TEST_F(Complemento, TheContentFillsASmallTabAndIsCentredInALargeOne)
{
    // Hides the fixture's `host` inside this test. Adding lytPrincipal to its layout makes that
    // widget a child of this window.
    QWidget host;   // as a record screen hosts the tab's layout
    auto* l = new QVBoxLayout(&host);
    l->addWidget(tab->lytPrincipal);
    host.resize(900, 1000);
    host.show();
    // Layouts settle through events, so the sizes are waited for and not read straight after
    // resizing.
    ASSERT_TRUE(EsperarAte([&] { return tab->lytPrincipal->height() >= 500; }, qv::teste::kLimiteEsperaMs));
    // centred at 544 by 509, or at what its form needs when that is more: no caption or list cut
    EXPECT_TRUE(EsperarAte([&] {
        // The centring works through a maximum size: a finite width keeps the content from
        // stretching over the 900 pixels, while QWIDGETSIZE_MAX means no limit.
        const QSize m = tab->tbcComplemento->maximumSize();
        return m.width() >= 544 && m.height() >= 509 && m.width() < QWIDGETSIZE_MAX;
    }, qv::teste::kLimiteEsperaMs));
    QApplication::processEvents();
    EXPECT_LE(tab->tbcComplemento->width(), std::max(544, tab->tbcComplemento->minimumSizeHint().width()));
    for (const std::string& p : ProblemasEncaixe(tab->tbcComplemento)) ADD_FAILURE() << p;
    // At 300 high the content no longer has room for its centred size, so the limit must be lifted
    // and the tab fill what there is.
    host.resize(900, 300);
    ASSERT_TRUE(EsperarAte([&] { return tab->lytPrincipal->height() < 500; }, qv::teste::kLimiteEsperaMs));
    EXPECT_TRUE(EsperarAte([&] { return tab->tbcComplemento->maximumHeight() == QWIDGETSIZE_MAX; }, qv::teste::kLimiteEsperaMs));
    // Has to happen before the test ends. The local window deletes its children when it goes out
    // of scope, and the tab, which lives until TearDown, would be left with a deleted widget.
    l->removeWidget(tab->lytPrincipal);   // the layout goes back to its screen
    tab->lytPrincipal->setParent(tab->pnlForm);
}

TEST_F(Complemento, CostCentreRowsAreAddedCheckedAndDeleted)
{
    // One pick for each of the three clicks below; the third repeats reference 1 and must add no
    // row.
    cadastros->escolhas = {{1, "CC1", "Administração"}, {2, "CC2", "Vendas"}, {1, "CC1", "Administração"}};
    tab->lblbtnCentroCustoInserirClick();
    tab->lblbtnCentroCustoInserirClick();
    tab->lblbtnCentroCustoInserirClick();   // already listed
    EXPECT_EQ(textos().back(), "Centro de Custo já inserido, selecione outro para inserir.");
    ASSERT_EQ(tab->ListaRegistroCentroCustoFrame.size(), 2u);

    struct Caso {
        const char* a;
        const char* b;
        bool valido;
        const char* mensagem;
    };
    // 50 + 50,5 = 100,5 passes, so the sum need not be exactly 100, but 50 + 48 = 98 is refused.
    // "4O" ends in a letter, not a zero, and the message names the row counting from 1.
    for (const Caso& c : {Caso{"50", "50,5", true, ""}, Caso{"50", "48", false, "A soma do(s) Centro de Custo(s)"},
                          Caso{"60", "4O", false, "Percentual inválido no Centro de Custo da linha 2"}}) {
        tab->ListaRegistroCentroCustoFrame[0].Frame->edtPercentual->setText(QString::fromUtf8(c.a));
        tab->ListaRegistroCentroCustoFrame[1].Frame->edtPercentual->setText(QString::fromUtf8(c.b));
        gravador->Limpar();
        EXPECT_EQ(tab->ValidarCentroCustoPercentual(true), c.valido) << c.a << " " << c.b;
        if (!c.valido) {
            ASSERT_FALSE(textos().empty());
            EXPECT_NE(textos().back().find(c.mensagem), std::string::npos) << textos().back();
        } else {
            EXPECT_TRUE(textos().empty());
            EXPECT_EQ(tab->lblPercentualTotal->text().toStdString(), "100,5");
        }
    }
    // The save's shares are all or nothing.
    EXPECT_THROW(tab->RetornarCentroCusto(), std::invalid_argument);
    // The loop left 60 in the first row and "4O" in the second. With 40 the sum is 100, and 60% of
    // 1000 gives the 600 checked below.
    tab->ListaRegistroCentroCustoFrame[1].Frame->edtPercentual->setText(QStringLiteral("40"));
    tab->SetValor(M("1000"));
    auto partes = tab->RetornarCentroCusto();
    ASSERT_EQ(partes->Count(), 2u);
    EXPECT_EQ((*partes)[0]->Valor, M("600"));
    EXPECT_EQ((*partes)[1]->CentroCusto_Ref, 2);

    // Four rows; the first and third ticked: the second and fourth stay.
    tab->LimparCentroCusto();
    for (int i = 1; i <= 4; ++i) tab->AdicionarCentroCusto(i, "C" + std::to_string(i), 25, "Centro " + std::to_string(i));
    tab->ListaRegistroCentroCustoFrame[0].Frame->imgCheckClick();
    tab->ListaRegistroCentroCustoFrame[2].Frame->imgCheckClick();
    // The answer to the confirmation is set before the click that asks for it. After a no, the
    // rows and their ticks stay, so the second click deletes the same two without ticking them
    // again.
    gravador->Responder(mrNao);
    tab->lblbtnCentroCustoExcluirClick();
    EXPECT_EQ(tab->ListaRegistroCentroCustoFrame.size(), 4u);
    gravador->Responder(mrSim);
    tab->lblbtnCentroCustoExcluirClick();
    ASSERT_EQ(tab->ListaRegistroCentroCustoFrame.size(), 2u);
    // Removing the first row moves the others up. The references 2 and 4 show that the deletion
    // followed the ticked rows and not positions that had shifted.
    EXPECT_EQ(tab->ListaRegistroCentroCustoFrame[0].Referencia, 2);
    EXPECT_EQ(tab->ListaRegistroCentroCustoFrame[1].Referencia, 4);
    // The frame list and the list widget are separate and must lose the same rows; the total
    // follows too, 25 + 25 = 50.
    EXPECT_EQ(tab->lbRegistroCentroCusto->count(), 2);
    EXPECT_EQ(tab->lblPercentualTotal->text().toStdString(), "50");
    gravador->Responder(mrSim);
    tab->lblbtnCentroCustoExcluirClick();
    EXPECT_EQ(textos().back(), "Nenhum Centro de Custo está selecionado.");
    tab->Zerar();
    EXPECT_TRUE(tab->ListaRegistroCentroCustoFrame.empty());
}

// ---- against the stand-in server ----------------------------------------------------------------

namespace {

// Has no test registry and no ready tab: each test stores its records first and then builds its
// own tab.
class ComplementoServidor : public ServidorRegistroTeste {};

} // namespace

TEST_F(ComplementoServidor, StoredSharesLoadAsPercentagesOfTheProductsValue)
{
    const auto& centros = *qv::server::findTable("CentroCusto");
    // Stored first, because the share below refers to it by the reference returned here.
    const std::int64_t c1 = servidor->records().insert(autor, centros, {{"codigo", "ADM"}, {"descricao", "Administração"}});
    TDmRegistroCompleto dm;
    TClassRegistroCompleto r;
    r.ListaRegistro->Add().ValorTotal = M("1000");
    auto& parte = r.ListaRegistroCentroCusto->Add();
    parte.CentroCusto_Ref = static_cast<std::int32_t>(c1);
    parte.Percentual = 99;   // not used on load
    parte.Valor = M("300");
    ASSERT_TRUE(dm.Incluir(r));

    TfrmRegistroComplemento tab;
    // Must come before the load, since the percentage is worked out from this value: 300 of 1000
    // is 30. The stored 99 would show up if it were used.
    tab.SetValor(M("1000"));
    tab.CarregarCentroCusto(dm.RefRetornoIncluir);
    ASSERT_EQ(tab.ListaRegistroCentroCustoFrame.size(), 1u);
    const auto* f = tab.ListaRegistroCentroCustoFrame[0].Frame;
    EXPECT_EQ(f->Percentual(), "30");
    EXPECT_EQ(f->edtCodigo->text().toStdString(), "ADM");
    EXPECT_EQ(f->edtDescricao->text().toStdString(), "Administração");
    EXPECT_EQ(tab.lblPercentualTotal->text().toStdString(), "30");
}

TEST_F(ComplementoServidor, BanksAndChartOfAccountsFillTheirCombosByKind)
{
    const auto& plano = *qv::server::findTable("PlanoContas");
    const auto& banco = *qv::server::findTable("banco");
    // "Vendas" belongs to the receiving side, "Fornecedores" to the paying side, and "Diversos",
    // with no type, to both. "Grupo" is not "Efetiva" and must appear in neither list; "efetiva"
    // in small letters still counts.
    for (auto [d, tipo, conta] : {std::tuple{"Vendas", "Receber", "Efetiva"}, std::tuple{"Fornecedores", "Pagar", "Efetiva"},
                                  std::tuple{"Diversos", "", "efetiva"}, std::tuple{"Grupo", "", "Nominal"}})
        servidor->records().insert(autor, plano, {{"descricao", d}, {"tipo", tipo}, {"tipoConta", conta}, {"status", "Ativo"}});
    servidor->records().insert(autor, banco, {{"descricao", "Caixa"}, {"status", "Ativo"}});
    servidor->records().insert(autor, banco, {{"descricao", "Banco do Brasil"}, {"status", "Ativo"}});
    TfrmRegistroComplemento tab;
    auto lista = [](QComboBox* c) {
        std::vector<std::string> r;
        for (int i = 0; i < c->count(); ++i) r.push_back(c->itemText(i).toStdString());
        return r;
    };
    tab.AtualizarDados();
    // The combos are filled some time after the call returns, so both are waited for.
    ASSERT_TRUE(EsperarAte([&] { return tab.cbxBanco->count() == 2 && tab.cbxClassificacaoConta->count() == 2; }, qv::teste::kLimiteEsperaMs));
    // The entries keep the order in which they were stored, not the alphabetical one, and the
    // first is selected.
    EXPECT_EQ(lista(tab.cbxClassificacaoConta), (std::vector<std::string>{"Vendas", "Diversos"}));
    EXPECT_EQ(tab.RetornoPlanoContasDescricao(), "Vendas");
    EXPECT_EQ(lista(tab.cbxBanco), (std::vector<std::string>{"Caixa", "Banco do Brasil"}));
    EXPECT_EQ(tab.RetornoBancoDescricao(), "Caixa");
    tab.SetarFreteExterno("D", "IT", 0);
    // Both kinds list two classes, so the count could not tell the new list from the old one; the
    // first entry can.
    ASSERT_TRUE(EsperarAte([&] { return lista(tab.cbxClassificacaoConta).front() == "Fornecedores"; }, qv::teste::kLimiteEsperaMs));
    EXPECT_EQ(lista(tab.cbxClassificacaoConta), (std::vector<std::string>{"Fornecedores", "Diversos"}));
    // Taken from the tab because the server assigns it; it is used again further down to choose
    // the same class.
    const std::int32_t ref = tab.RetornoPlanoContasRef();
    EXPECT_GT(ref, 0);
    tab.SetPlanoContasRef(ref);
    EXPECT_EQ(tab.RetornoPlanoContasDescricao(), "Fornecedores");
    // A customer's return lists the same classes but picks none of them: no supplier's bill.
    tab.SetarFreteExterno("D", "DV", 0);
    ASSERT_TRUE(EsperarAte([&] { return tab.cbxClassificacaoConta->count() == 2 && tab.cbxClassificacaoConta->currentIndex() == -1; },
                           qv::teste::kLimiteEsperaMs))
        << tab.RetornoPlanoContasDescricao();
    EXPECT_EQ(tab.RetornoPlanoContasRef(), 0);
    EXPECT_EQ(tab.RetornoPlanoContasDescricao(), "");
    // Clearing the tab must not bring back the first class while the kind is still a return.
    tab.Zerar();
    EXPECT_EQ(tab.cbxClassificacaoConta->currentIndex(), -1);
    // Chosen by the user, it is kept.
    tab.SetPlanoContasRef(ref);
    EXPECT_EQ(tab.RetornoPlanoContasDescricao(), "Fornecedores");
    // A purchase after it starts from the first class again.
    tab.SetarFreteExterno("D", "IT", 0);
    ASSERT_TRUE(EsperarAte([&] { return tab.cbxClassificacaoConta->currentIndex() == 0; }, qv::teste::kLimiteEsperaMs));
}
