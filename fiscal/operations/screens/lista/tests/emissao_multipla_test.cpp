// The multiple invoice issue against the stand-in: the filter it sends and the records the
// stand-in answers to it, cards only for sales of goods lists ("C"/"IT"), the card value and the
// totals in money, the run (service sale green, goods sale red with its log row), the lock after a
// run and the final cards that "Marcar Todos" never ticks again, the record screen's command, and
// the screen at 1280x720.
#include <QTest>

#include <filesystem>
#include <set>

#include "uComandosRegistro.h"
#include "uDmRegistroCompleto.h"
#include "uEncaixeTela.h"
#include "uFrmLogNFe.h"
#include "uFrmNFEmissaoMultipla.h"
#include "uLoading.h"
#include "uRestCliente.h"
#include "uTesteNotaFiscalTelas.h"

namespace {

// What a test may vary in a stored sale. The defaults match the search used most here (due in
// March 2026, not executed, service, no invoice), so a test changes just the field it is about.
struct Parcela {
    std::string tipoRegistro = "C", modeloRegistro = "IT", tributacao = "Serviço", executado = "Não";
    // Three different days, so a filter that reads the wrong date column gives a different result.
    std::string vencimento = "2026-03-10", pagamento = "2026-03-12", data = "2026-03-05";
    double valor = 50, desconto = 0, juros = 0, frete = 0, despesa = 0;
    std::int64_t banco = 0, notaFiscal = 0;
    std::string descricao = "Venda";
};

class EmissaoMultipla : public TesteNotaFiscalTelas {
protected:
    void SetUp() override
    {
        TesteNotaFiscalTelas::SetUp();
        // Has a CNPJ, which is what lets its service invoices be authorized; the tests of a
        // refusal use a customer without one.
        cliente_ = Inserir("empresa", {{"razaoSocial", "Cliente Exemplo SA"},
                                       {"cnpj", "34.028.316/0001-03"},
                                       {"endereco", "Avenida Central"},
                                       {"bairro", "Savassi"},
                                       {"cidade", "Belo Horizonte"},
                                       {"estado", "MG"},
                                       {"cep", "30112-000"},
                                       {"email", "compras@cliente.com.br"},
                                       {"status", "Ativo"}});
        banco1_ = Inserir("banco", {{"descricao", "Banco Um"}, {"numero", "001"}, {"status", "Ativo"}});
        // The ampersand in the name is deliberate: unencoded in a query it would begin a new key.
        banco2_ = Inserir("banco", {{"descricao", "Caixa & Cia"}, {"numero", "104"}, {"status", "Ativo"}});
        // This account has a blank description and the next one is inactive; neither may show up
        // in the bank list.
        Inserir("banco", {{"descricao", "  "}, {"numero", "237"}, {"status", "Ativo"}});
        Inserir("banco", {{"descricao", "Banco Inativo"}, {"numero", "341"}, {"status", "Inativo"}});
    }
    void TearDown() override
    {
        // The tests replace these static hooks with lambdas that capture their local variables by
        // reference. The usual behaviour is put back so that no later test calls into variables
        // that are gone.
        TFrmNFEmissaoMultipla::Mostrar() = [](TFrmNFEmissaoMultipla& f) {
            f.setWindowModality(Qt::ApplicationModal);
            f.show();
            while (f.isVisible()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        };
        TfrmLogNFe::Mostrar() = [](TfrmLogNFe& f) { f.exec(); };
        // Removes the installed command, so the test that expects none at its start passes in any
        // order.
        DefinirEmissaoMultiplaNotaFiscal({});
        TesteNotaFiscalTelas::TearDown();
    }

    // A record of one installment (its own group, as a saved record is) with one service line.
    std::int64_t Registro(const Parcela& v)
    {
        // An empty date is stored as null; any other gets midnight added, as in
        // "2026-03-10T00:00:00.000".
        auto dia = [](const std::string& d) { return d.empty() ? nlohmann::json() : nlohmann::json(d + "T00:00:00.000"); };
        const std::int64_t ref = Inserir("registro", {{"tipoRegistro", v.tipoRegistro},
                                                      {"modeloRegistro", v.modeloRegistro},
                                                      {"tipoTributacao", v.tributacao},
                                                      {"executado", v.executado},
                                                      {"vencimento", dia(v.vencimento)},
                                                      {"pagamento", dia(v.pagamento)},
                                                      {"data", dia(v.data)},
                                                      {"valor", v.valor},
                                                      {"desconto", v.desconto},
                                                      {"juros", v.juros},
                                                      {"frete", v.frete},
                                                      {"despesa", v.despesa},
                                                      {"valorTotal", v.valor},
                                                      {"empresa_Ref", cliente_},
                                                      {"banco_Ref", v.banco},
                                                      {"notaFiscal_Ref", v.notaFiscal},
                                                      {"descricao", v.descricao},
                                                      {"numeroParcela", 1},
                                                      {"status", "Ativo"}});
        // The group is the record's own reference, which is known only after the insert, hence the
        // second write.
        servidor_->records().update(autor_, *qv::server::findTable("registro"), ref, {{"parcela_Ref", ref}});
        // One unit at the sale's full value, so the line adds up to the same amount as the record.
        Inserir("registro_item", {{"registro_Ref", ref},
                                  {"itemSequencial", 1},
                                  {"produto_Ref", 900},
                                  {"produto_Desc", "Manutencao de equipamento"},
                                  {"quantidade", 1.0},
                                  {"valorUnitario", v.valor},
                                  {"codigoListaServico", "14.01"},
                                  {"iss", 5.0},
                                  {"tipoTributacao", v.tributacao},
                                  {"status", "Ativo"}});
        return ref;
    }

    // Sets the controls without searching. The caller then reads MontarFiltro or runs the search
    // itself.
    static void Filtro(TFrmNFEmissaoMultipla& f, const char* periodo, const QDate& de, const QDate& ate, const std::string& banco,
                       const char* executado, const char* tipo)
    {
        f.cbxPeriodoFiltro->setCurrentText(QString::fromUtf8(periodo));
        f.edtFiltroInicial->setDate(de);
        f.edtFiltroFinal->setDate(ate);
        f.cbxBancoFiltro->setCurrentText(QStr(banco));
        f.cbxExecutadoFiltro->setCurrentText(QString::fromUtf8(executado));
        f.cbxTipoRegistroFiltro->setCurrentText(QString::fromUtf8(tipo));
    }
    // Returns a set, so comparisons ignore the order of the cards; the test that depends on the
    // order reads the list directly.
    static std::set<std::int64_t> Cartoes(const TFrmNFEmissaoMultipla& f)
    {
        std::set<std::int64_t> r;
        for (const auto& p : f.ListaNFEmissaoMultiplaFrame) r.insert(p.Frame->GetReferencia());
        return r;
    }
    // Gives nullptr when the sale has no card, so a test that is not sure of it must check before
    // using the result.
    static TfrmNFEmissaoMultiplaFrame* Cartao(const TFrmNFEmissaoMultipla& f, std::int64_t ref)
    {
        for (const auto& p : f.ListaNFEmissaoMultiplaFrame)
            if (p.Referencia == ref) return p.Frame;
        return nullptr;
    }
    std::string Banco(std::int64_t ref, const char* descricao) const { return std::to_string(ref) + ":" + descricao; }

    // Leaves out deleted invoices but counts rejected ones, so a refused sale still shows its row.
    std::vector<nlohmann::json> NotasDoRegistro(std::int64_t registro)
    {
        std::vector<nlohmann::json> r;
        for (const nlohmann::json& nf : Linhas("notafiscal"))
            if (nf.value("registro_Ref", 0LL) == registro && !nf.value("excluido", false)) r.push_back(nf);
        return r;
    }

    std::int64_t cliente_ = 0, banco1_ = 0, banco2_ = 0;
};

// The whole month around the default dates of a sale.
const QDate kDe(2026, 3, 1), kAte(2026, 3, 31);

} // namespace

// Checks the exact query text, including the order of its keys, with no search run.
TEST_F(EmissaoMultipla, FilterKeysInOrderAndBanksFromTheList)
{
    TFrmNFEmissaoMultipla f;
    // "Todos", then each active account with a description as "<ref>:<desc>".
    QStringList bancos;
    // Compared as a list and not as a set, because the order of the accounts matters as well.
    for (int i = 0; i < f.cbxBancoFiltro->count(); ++i) bancos << f.cbxBancoFiltro->itemText(i);
    EXPECT_EQ(bancos, (QStringList{QStringLiteral("Todos"), QStr(Banco(banco1_, "Banco Um")), QStr(Banco(banco2_, "Caixa & Cia"))}));

    const std::string banco = Banco(banco2_, "Caixa & Cia");
    struct Caso {
        const char* periodo;
        std::string banco, inicio;
    };
    const Caso casos[] = {
        {"Vencimento", "Todos", "datavenci=2026-03-01&datavencf=2026-03-31"},
        {"Emissão", "Todos", "datai=2026-03-01&dataf=2026-03-31"},
        {"Pagamento", "Todos", "datapagti=2026-03-01&datapagtf=2026-03-31"},
        {"Vencimento", banco, "datavenci=2026-03-01&datavencf=2026-03-31&banco=" + qv::rest::CodificarComponente(banco)},
        {"Emissão", banco, "datai=2026-03-01&dataf=2026-03-31&banco=" + qv::rest::CodificarComponente(banco)},
        {"Pagamento", banco, "datapagti=2026-03-01&datapagtf=2026-03-31&banco=" + qv::rest::CodificarComponente(banco)},
    };
    for (const Caso& c : casos) {
        Filtro(f, c.periodo, kDe, kAte, c.banco, "Não", "Serviço");
        // The bank is percent-encoded while "Não" is expected as it stands, so the comparison
        // covers both treatments.
        EXPECT_EQ(f.MontarFiltro(), c.inicio + "&executado=Não&tipotributacao=S&notafiscalref=0") << c.periodo << " " << c.banco;
    }
    Filtro(f, "Vencimento", kDe, kAte, "Todos", "Sim", "Produto");
    EXPECT_EQ(f.MontarFiltro(), "datavenci=2026-03-01&datavencf=2026-03-31&executado=Sim&tipotributacao=P&notafiscalref=0");

    // Typed keys never change a combo: its value comes from its list only.
    for (QComboBox* c : {f.cbxPeriodoFiltro, f.cbxBancoFiltro, f.cbxExecutadoFiltro, f.cbxTipoRegistroFiltro}) {
        // Down, End and letters are the keys that would move a combo box; the index must stay at 0
        // after all of them.
        c->setCurrentIndex(0);
        QTest::keyClick(c, Qt::Key_Down);
        QTest::keyClick(c, Qt::Key_End);
        QTest::keyClicks(c, "Sim Pagamento Caixa");
        EXPECT_EQ(c->currentIndex(), 0) << Std(c->objectName());
    }
}

TEST_F(EmissaoMultipla, TheStandInAnswersTheFilterAndOnlySalesOfGoodsListsBecomeCards)
{
    // Each sale below starts again from this one and differs in one respect, so a wrong result
    // points to the condition that failed.
    Parcela base;
    const std::int64_t servico = Registro(base);
    Parcela v = base;
    v.tributacao = "Produto";
    const std::int64_t produto = Registro(v);
    v = base;
    v.tributacao = "";
    const std::int64_t semTipo = Registro(v);   // a record saved without a kind is not a service one
    v = base;
    // The filter asks for notafiscalref=0, so any other value must keep the sale out of every
    // case.
    v.notaFiscal = 77;
    Registro(v);                                  // already has an invoice
    v = base;
    v.executado = "Sim";
    const std::int64_t executado = Registro(v);
    v = base;
    v.banco = banco2_;
    const std::int64_t doBanco2 = Registro(v);
    v = base;
    // Due in April, paid in February and issued on 20 March: each period option finds this sale in
    // a range where the other two dates would miss it.
    v.vencimento = "2026-04-10";
    v.pagamento = "2026-02-10";
    v.data = "2026-03-20";
    const std::int64_t outrasDatas = Registro(v);
    v = base;
    // This sale and the one with model "PR" meet every filter condition of the first case. The
    // screen itself has to drop them.
    v.tipoRegistro = "D";
    const std::int64_t compra = Registro(v);
    v = base;
    v.modeloRegistro = "PR";
    const std::int64_t outroModelo = Registro(v);

    const std::string b2 = Banco(banco2_, "Caixa & Cia");
    struct Caso {
        const char *periodo, *executado, *tipo;
        std::string banco;
        QDate de, ate;
        std::set<std::int64_t> cartoes;
    };
    // The sale without a kind is expected under "Produto". The payment case of the single day 12
    // March shows that both ends of the range are included.
    const Caso casos[] = {
        {"Vencimento", "Não", "Serviço", "Todos", kDe, kAte, {servico, doBanco2}},
        {"Vencimento", "Não", "Produto", "Todos", kDe, kAte, {produto, semTipo}},
        {"Vencimento", "Sim", "Serviço", "Todos", kDe, kAte, {executado}},
        {"Vencimento", "Não", "Serviço", b2, kDe, kAte, {doBanco2}},
        {"Vencimento", "Não", "Serviço", "Todos", QDate(2026, 4, 1), QDate(2026, 4, 30), {outrasDatas}},
        {"Pagamento", "Não", "Serviço", "Todos", QDate(2026, 2, 1), QDate(2026, 2, 28), {outrasDatas}},
        {"Pagamento", "Não", "Serviço", "Todos", QDate(2026, 3, 12), QDate(2026, 3, 12), {servico, doBanco2}},
        {"Emissão", "Não", "Serviço", "Todos", QDate(2026, 3, 20), QDate(2026, 3, 31), {outrasDatas}},
    };
    // One screen serves all cases, so each search must also clear the cards of the one before.
    TFrmNFEmissaoMultipla f;
    for (const Caso& c : casos) {
        Filtro(f, c.periodo, c.de, c.ate, c.banco, c.executado, c.tipo);
        f.lblbtnFiltroExecutarClick();
        EXPECT_EQ(Cartoes(f), c.cartoes) << c.periodo << " " << c.executado << " " << c.tipo << " " << c.banco << "\n" << Mensagens();
    }
    // The stand-in does send the purchase and the other model: the screen leaves them out.
    TDmRegistroCompleto dm;
    Filtro(f, "Vencimento", kDe, kAte, "Todos", "Não", "Serviço");
    // Sends the same filter without the screen. If the server had left these two out, the cases
    // above would prove nothing about the screen's own selection.
    ASSERT_TRUE(dm.Buscar(f.MontarFiltro()));
    std::set<std::int64_t> lidos;
    for (dm.Tabela().first(); !dm.Tabela().eof(); dm.Tabela().next()) lidos.insert(dm.Tabela().field("referencia").asInteger());
    EXPECT_TRUE(lidos.count(compra) && lidos.count(outroModelo));

    // Nothing found: the alert, and an empty list.
    mensagens_->Limpar();
    // No sale is dated 2020, so the answer is empty.
    Filtro(f, "Vencimento", QDate(2020, 1, 1), QDate(2020, 1, 31), "Todos", "Não", "Serviço");
    f.lblbtnFiltroExecutarClick();
    EXPECT_TRUE(f.ListaNFEmissaoMultiplaFrame.empty());
    EXPECT_TRUE(Viu("Alerta#Nenhum registro para emissão de Nota Fiscal localizado.")) << Mensagens();
    // The waiting label must also go away when nothing is found.
    EXPECT_FALSE(f.lblAguarde->isVisible());
}

TEST_F(EmissaoMultipla, CardValueAndTotalsAreMoney)
{
    // 100 - 10 + 2 + 5 + 3 is 100 again, so the card is expected to show 100,00 with every
    // component filled in.
    Parcela v;
    v.valor = 100;
    v.desconto = 10;
    v.juros = 2;
    v.frete = 5;
    v.despesa = 3;
    const std::int64_t cem = Registro(v);
    // Three installments of a hundred split in thirds: each card shows 33,33, yet they add up to
    // 100,00 (adding the shown texts would give 99,99).
    std::vector<std::int64_t> tercos;
    for (double valor : {33.3333, 33.3333, 33.3334}) {
        Parcela t;
        t.valor = valor;
        tercos.push_back(Registro(t));
    }
    TFrmNFEmissaoMultipla f;
    Filtro(f, "Vencimento", kDe, kAte, "Todos", "Não", "Serviço");
    f.lblbtnFiltroExecutarClick();
    // Must hold before the cards are used, since the lookups below rely on all four being there.
    ASSERT_EQ(f.ListaNFEmissaoMultiplaFrame.size(), 4u) << Mensagens();
    TfrmNFEmissaoMultiplaFrame* c = Cartao(f, cem);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->edtEmitirValor->text(), QStringLiteral("100,00"));
    EXPECT_EQ(c->edtEmitirEmpresa->text(), QStr(std::to_string(cliente_) + " - Cliente Exemplo SA"));
    EXPECT_EQ(c->edtEmitirTipo->text(), QStringLiteral("C"));
    EXPECT_EQ(c->edtVencimento->text(), QStringLiteral("10/03/2026"));
    EXPECT_EQ(c->edtEmissao->text(), QStringLiteral("05/03/2026"));
    EXPECT_FALSE(c->btnLogNFe.rtg->isVisible());
    EXPECT_EQ(Cartao(f, tercos[0])->edtEmitirValor->text(), QStringLiteral("33,33"));
    // 100 plus the three parts, 33.3333 + 33.3333 + 33.3334, is exactly 200.
    EXPECT_EQ(f.lblTotalListagem->text(), QStringLiteral("200,00"));
    EXPECT_EQ(f.lblTotalSelecionado->text(), QStringLiteral("0,00"));

    struct Passo {
        std::int64_t cartao;
        const char *selecionado, *listagem;
    };
    // The clicks add up on the same screen. 33.3333 + 33.3333 is 66.6666, shown as 66,67; the
    // third part makes 100.0000 and the sale of a hundred 200. The last step clicks the first card
    // again and takes 33.3333 off, leaving 166.6667.
    const Passo passos[] = {
        {tercos[0], "33,33", "200,00"},
        {tercos[1], "66,67", "200,00"},   // texts would give 66,66
        {tercos[2], "100,00", "200,00"},  // texts would give 99,99
        {cem, "200,00", "200,00"},
        {tercos[0], "166,67", "200,00"},  // unticked again
    };
    for (const Passo& p : passos) {
        QTest::mouseClick(Cartao(f, p.cartao)->imgCheck, Qt::LeftButton);
        EXPECT_EQ(f.lblTotalSelecionado->text(), QString::fromUtf8(p.selecionado));
        // Ticking must not touch the total of the list.
        EXPECT_EQ(f.lblTotalListagem->text(), QString::fromUtf8(p.listagem));
    }
    // The sum keeps four decimals; rounding to 166,67 is for display only.
    EXPECT_EQ(f.TotalSelecionado(), Currency::parse("166.6667"));
    QTest::mouseClick(f.lblbtnDesmarcarTodos, Qt::LeftButton);
    EXPECT_EQ(f.lblTotalSelecionado->text(), QStringLiteral("0,00"));
    QTest::mouseClick(f.lblbtnMarcarTodos, Qt::LeftButton);
    EXPECT_EQ(f.lblTotalSelecionado->text(), QStringLiteral("200,00"));
}

// Runs one accepted and one refused sale together, then tries to run them again. It covers the
// cards, the screen's lock and what the server has stored.
TEST_F(EmissaoMultipla, ARunIssuesEachTickedSaleOnceAndLocksTheScreen)
{
    Parcela v;
    v.valor = 120;
    const std::int64_t aceito = Registro(v);
    // A customer without CNPJ or CPF: the authority refuses that service invoice.
    const std::int64_t anonimo = Inserir("empresa", {{"razaoSocial", "Sem Documento"}, {"status", "Ativo"}});
    const std::int64_t recusado = Registro(v);
    // Registro always uses the common customer, so the sale is moved to the one without a document
    // afterwards.
    servidor_->records().update(autor_, *qv::server::findTable("registro"), recusado, {{"empresa_Ref", anonimo}});

    TFrmNFEmissaoMultipla f;
    // The screen is not opened through Abrir here, so the test enables the button itself. The
    // check after the empty run needs it enabled.
    f.btnEmitir.rtg->setEnabled(true);
    Filtro(f, "Vencimento", kDe, kAte, "Todos", "Não", "Serviço");
    f.lblbtnFiltroExecutarClick();
    ASSERT_EQ(f.ListaNFEmissaoMultiplaFrame.size(), 2u) << Mensagens();
    // With the refused sale last, the check of GetAtualizarTelaTotal shows that a later failure
    // doesn't cancel what the first sale achieved.
    ASSERT_EQ(f.ListaNFEmissaoMultiplaFrame[0].Referencia, aceito);   // the issued one comes first

    // Nothing ticked: the alert, nothing sent, nothing locked.
    f.btnEmitirClick();
    EXPECT_TRUE(Viu("Alerta#Selecione um boleto válido para processar.")) << Mensagens();
    EXPECT_TRUE(NotasDoRegistro(aceito).empty());
    EXPECT_TRUE(f.btnEmitir.rtg->isEnabled());
    EXPECT_FALSE(f.GetAtualizarTelaTotal());

    // From here real clicks are used, so the wiring of the labels is tested along with the
    // handlers.
    QTest::mouseClick(f.lblbtnMarcarTodos, Qt::LeftButton);
    QTest::mouseClick(f.lblbtnEmitir, Qt::LeftButton);
    TfrmNFEmissaoMultiplaFrame *verde = Cartao(f, aceito), *vermelho = Cartao(f, recusado);
    EXPECT_EQ(verde->Cor(), cores_emissao_multipla::kVerde);
    EXPECT_EQ(verde->lblMensagem->text(), QStringLiteral("Nota Fiscal Emitida"));
    EXPECT_EQ(vermelho->Cor(), cores_emissao_multipla::kVermelho);
    EXPECT_EQ(vermelho->lblMensagem->text(), QStringLiteral("Erro ao Gerar Nota Fiscal."));
    // Accepted and refused cards end in the same locked state; they differ in colour and message.
    for (TfrmNFEmissaoMultiplaFrame* c : {verde, vermelho}) {
        EXPECT_TRUE(c->Final());
        EXPECT_FALSE(c->Check());
        EXPECT_FALSE(c->imgCheck->isEnabled());
        // Asks isHidden because this window is never shown: isVisible would be false for its
        // children in any case.
        EXPECT_FALSE(c->btnLogNFe.rtg->isHidden());
        EXPECT_DOUBLE_EQ(c->OpacidadeCampos(), 0.4);
    }
    // An invoice issued from the first card is enough for the record list to be searched again.
    EXPECT_TRUE(f.GetAtualizarTelaTotal());
    EXPECT_FALSE(f.btnEmitir.rtg->isEnabled());
    EXPECT_FALSE(f.rtgFiltro->isEnabled());
    EXPECT_FALSE(f.lblAguarde->isVisible());
    // Both cards were unticked by the run, so nothing is left to add up.
    EXPECT_EQ(f.lblTotalSelecionado->text(), QStringLiteral("0,00"));

    // On the stand-in: the service invoice made and authorised; the refused one kept, rejected.
    const auto notas = NotasDoRegistro(aceito);
    // Stops the test before notas[0] is read from an empty list.
    ASSERT_EQ(notas.size(), 1u);
    EXPECT_EQ(notas[0].value("modelo", ""), "SE");
    EXPECT_EQ(notas[0].value("status", ""), "Emitida");
    ASSERT_EQ(NotasDoRegistro(recusado).size(), 1u);
    EXPECT_EQ(NotasDoRegistro(recusado)[0].value("status", ""), "Rejeitada");
    // The count to compare with after the second attempt.
    const std::size_t logs = Linhas("LogNFe").size();

    // Final cards are never ticked again, by "Marcar Todos" or by their picture; a second run
    // (even forced past the locked button) sends nothing.
    f.lblbtnMarcarTodosClick();
    QTest::mouseClick(verde->imgCheck, Qt::LeftButton);
    EXPECT_FALSE(verde->Check());
    EXPECT_FALSE(vermelho->Check());
    mensagens_->Limpar();
    // Calls the handler directly, which a disabled button would not allow, so the refusal must
    // come from the cards being final.
    f.btnEmitirClick();
    EXPECT_TRUE(Viu("Alerta#Selecione um boleto válido para processar.")) << Mensagens();
    // An unchanged number of log rows shows that not even a failed attempt reached the server.
    EXPECT_EQ(Linhas("LogNFe").size(), logs);
    EXPECT_EQ(NotasDoRegistro(aceito).size(), 1u);
}

// The refusal leaves no invoice behind, unlike the refused service sale, which keeps a rejected
// one. The only trace is in the log.
TEST_F(EmissaoMultipla, AGoodsSaleIsRefusedWithARowInItsFiscalLog)
{
    Parcela v;
    v.tributacao = "Produto";
    const std::int64_t produto = Registro(v);
    TFrmNFEmissaoMultipla f;
    Filtro(f, "Vencimento", kDe, kAte, "Todos", "Não", "Produto");
    f.lblbtnFiltroExecutarClick();
    // Makes sure the single card is the goods sale before it is ticked.
    ASSERT_EQ(Cartoes(f), (std::set<std::int64_t>{produto})) << Mensagens();
    f.lblbtnMarcarTodosClick();
    f.btnEmitirClick();
    TfrmNFEmissaoMultiplaFrame* c = Cartao(f, produto);
    EXPECT_EQ(c->Cor(), cores_emissao_multipla::kVermelho);
    // Nothing was issued, so the record list has no reason to be searched again.
    EXPECT_FALSE(f.GetAtualizarTelaTotal());
    EXPECT_TRUE(NotasDoRegistro(produto).empty()) << "no invoice is made for a goods sale";

    // "Log NFe" shows the record's log, with the refusal.
    int abertos = 0;
    std::string mensagensLog;
    // Stands in for showing the dialog: it counts the openings and collects the texts of the rows
    // while the dialog is alive.
    TfrmLogNFe::Mostrar() = [&](TfrmLogNFe& log) {
        ++abertos;
        for (const TLogNFeFrame& l : log.ListaLogNFeFrame) mensagensLog += Std(l.Frame->edtMensagem->text()) + "\n";
    };
    QTest::mouseClick(c->btnLogNFe.lbl, Qt::LeftButton);
    EXPECT_EQ(abertos, 1);
    // Looks for part of the message only, so the words around it may change.
    EXPECT_NE(mensagensLog.find("de produtos sem nota fiscal"), std::string::npos) << mensagensLog;
    // Opening the log must not leave the loading indicator on the screen.
    EXPECT_FALSE(TLoading::Mostrado());
}

// Goes through Abrir, with the whole user session played inside the Mostrar hook: search, tick,
// issue, check the layout and close.
TEST_F(EmissaoMultipla, TheRecordScreenCommandOpensItAndItFitsTheScreen)
{
    // Holds because TearDown removes the command after every test.
    EXPECT_FALSE(EmissaoMultiplaNotaFiscalInstalada());
    RegistrarEmissaoMultiplaNotaFiscal();
    EXPECT_TRUE(EmissaoMultiplaNotaFiscalInstalada());

    Parcela v;
    v.descricao = "Manutenção mensal";
    const std::int64_t a = Registro(v);
    const std::int64_t anonimo = Inserir("empresa", {{"razaoSocial", "Sem Documento"}, {"status", "Ativo"}});
    const std::int64_t b = Registro(v);
    servidor_->records().update(autor_, *qv::server::findTable("registro"), b, {{"empresa_Ref", anonimo}});
    // A third sale that is listed but never ticked, so the picture shows an untouched card beside
    // the two finished ones.
    Registro(v);

    int mostrado = 0;
    TFrmNFEmissaoMultipla::Mostrar() = [&](TFrmNFEmissaoMultipla& f) {
        ++mostrado;
        // Here the button is enabled without help from the test, unlike on a screen built
        // directly.
        EXPECT_TRUE(f.btnEmitir.rtg->isEnabled());
        Filtro(f, "Vencimento", kDe, kAte, "Todos", "Não", "Serviço");
        QTest::mouseClick(f.lblbtnFiltroExecutar, Qt::LeftButton);
        QTest::mouseClick(Cartao(f, a)->imgCheck, Qt::LeftButton);
        QTest::mouseClick(Cartao(f, b)->imgCheck, Qt::LeftButton);
        QTest::mouseClick(f.lblbtnEmitir, Qt::LeftButton);
        // Resized after the run, so the layout check covers cards with their messages and log
        // buttons.
        f.resize(1280, 720);
        f.show();
        // Lets the pending layout events take effect before anything is measured or drawn.
        QApplication::processEvents();
        const auto problemas = ProblemasEncaixe(&f);
        // Joined into one text so that a failure lists every problem at once.
        std::string t;
        for (const auto& p : problemas) t += p + "\n";
        EXPECT_TRUE(problemas.empty()) << t;
        // The environment variable, when set, takes the place of the folder fixed at compile time.
        const char* dir = std::getenv("QUORVEL_ARTIFACTS_DIR");
        const std::string pasta = dir ? dir : std::string(QUORVEL_ARTIFACTS);
        std::filesystem::create_directories(pasta);
        EXPECT_TRUE(f.grab().save(QString::fromStdString(pasta + "/tela_emissao_multipla_nf.png")));
        // This label closes the screen, which must also drop its cards.
        QTest::mouseClick(f.Label19, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
        EXPECT_TRUE(f.ListaNFEmissaoMultiplaFrame.empty());
    };
    QWidget dono;
    TFrmNFEmissaoMultipla f(&dono);
    f.Abrir();
    // Without this count the test would pass even if the hook, and every check in it, never ran.
    EXPECT_EQ(mostrado, 1);
    // The flag outlives the closing, so the caller can still read it; one issued invoice out of
    // two is enough to set it.
    EXPECT_TRUE(f.GetAtualizarTelaTotal());
}
