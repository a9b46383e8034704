// The installments tab in its test host against the stand-in server: payment forms by side, the
// split through the host, manual edits with re-balancing, the tax difference once, due dates that
// follow the emission date, the summary, gateway charges before the save and bank slips after
// the first save only.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

#include "mem_table.h"
#include "uCobrancaParcela.h"
#include "uDmRegistroCompleto.h"
#include "uDmTipoDocumento.h"
#include "uFrmBoletoFrame.h"
#include "uHostAbasRegistro.h"

namespace {

Currency M(const char* t) { return Currency::parse(t); }

// The amounts in table order. An edit left open is settled before the scan, and the cursor ends
// past the last row, so callers that need a row must position the table again.
std::vector<Currency> Valores(TfrmRegistroParcela& tab)
{
    qv::MemTable& t = tab.TabelaParcelas();
    t.checkBrowseMode();
    std::vector<Currency> r;
    for (t.first(); !t.eof(); t.next()) r.push_back(t.field("Valor").asCurrency());
    return r;
}

// Keeps the order of the combo box, so the tests check the order of the forms as well as which
// ones are offered.
std::vector<std::string> Opcoes(QComboBox* c)
{
    std::vector<std::string> r;
    for (int i = 0; i < c->count(); ++i) r.push_back(c->itemText(i).toStdString());
    return r;
}

// A charge service that answers as told and counts the charges.
struct TCobrancaTeste : ICobrancaParcela {
    std::vector<bool> respostas;   // one per charge, in order; missing answers are "left"
    int cobrancas = 0;
    std::vector<std::int32_t> links;
    bool CobrarPix(QWidget*, std::int32_t, bool RoravIdero, Currency, std::string& id) override
    {
        // The running count is the index of the answer. With {true, false} the first charge is
        // paid and the second left, and a third finds no answer and counts as left too.
        const bool pago = cobrancas < static_cast<int>(respostas.size()) && respostas[static_cast<std::size_t>(cobrancas)];
        ++cobrancas;
        // Only a paid Rorav Idero charge gets an id, numbered after the count was raised, so the
        // first is "cob-1". In the other cases the caller's text stays as it was.
        if (pago && RoravIdero) id = "cob-" + std::to_string(cobrancas);
        return pago;
    }
    void AbrirLinkCartao(QWidget*, std::int32_t ref) override { links.push_back(ref); }
};

// Adds to the tab's host the steps the tests repeat: splitting a total, editing one installment
// and counting what was stored.
class ParcelasTest : public AbasRegistroTest {
protected:
    void TearDown() override
    {
        // The charge service is registered outside the fixture, so it is taken out here and cannot
        // answer in the next test.
        DefinirCobrancaParcela(nullptr);
        AbasRegistroTest::TearDown();
    }
    // A record of `total` without items, split by the host into `n` installments of the form.
    void Dividir(const std::string& forma, Currency total, int n)
    {
        auto& h = Host();
        h.extra = total;
        auto& tab = *h.parcela;
        // The form must already be in the combo box: findText gives -1 for an unknown name, and
        // index -1 leaves nothing selected.
        tab.cbxTipoDocumentoDescrIcao->setCurrentIndex(tab.cbxTipoDocumentoDescrIcao->findText(QString::fromStdString(forma)));
        tab.edtTipoDocumentoNumParcela->setText(QString::number(n));
        tab.btnReparcelarClick();
    }
    void EditarValor(int linha, const char* texto)
    {
        auto& tab = Parcelas();
        tab.TabelaParcelas().moveTo(linha);
        // The table counts its rows from 1 and the list from 0, so installment 1 is list row 0;
        // both must point at the same installment.
        tab.lvwParcela->selectRow(linha - 1);
        // The handlers run as focus would run them: enter before the text changes, exit after it.
        // The exit is what applies the new value or puts the old one back.
        tab.edtValorEnter();
        tab.edtValor->setText(QString::fromUtf8(texto));
        tab.edtValorExit();
    }
    int RegistrosNoServidor()
    {
        TDmRegistroCompleto dm;
        // An empty filter reads all the records. Each installment is a row of its own, so saving a
        // record with two raises the count by two.
        EXPECT_TRUE(dm.Buscar(""));
        return dm.Tabela().recordCount();
    }
};

} // namespace

TEST_F(ParcelasTest, FormasPeloLadoDoRegistro)
{
    Forma("Boleto", "Crédito");
    Forma("Pagamento", "Débito");
    Forma("Dinheiro", "Todos");
    Forma("Vale", "");
    Forma("Antiga", "Crédito", {{"status", "Inativo"}});
    auto& tab = Parcelas();
    // The tab starts on the sale side: forms marked for credit, for both sides or for none are
    // offered, the debit one and the inactive one are not.
    const std::vector<std::string> venda{"Boleto", "Dinheiro", "Vale"};
    EXPECT_EQ(Opcoes(tab.cbxTipoDocumentoDescrIcao), venda);
    EXPECT_EQ(Opcoes(tab.cbxTipoDocumento_Desc), venda);
    tab.TipoRegistro = "D";
    // Changing the side alone does not refill the combo boxes; the forms are read again here.
    tab.AtualizarDados();
    EXPECT_EQ(Opcoes(tab.cbxTipoDocumentoDescrIcao), (std::vector<std::string>{"Pagamento", "Dinheiro", "Vale"}));
}

TEST_F(ParcelasTest, EdicaoDeValorRebalanceia)
{
    Forma("Dinheiro", "Todos");
    Dividir("Dinheiro", M("300"), 3);
    auto& tab = Parcelas();
    EXPECT_EQ(Valores(tab), (std::vector<Currency>{M("100"), M("100"), M("100")}));

    // What remains is spread over the installments after the edited one: 300 - 150 = 150, so 75
    // for each of the two.
    EditarValor(1, "150,00");
    EXPECT_EQ(Valores(tab), (std::vector<Currency>{M("150"), M("75"), M("75")}));
    // 0, a non-number or more than the total put the previous value back.
    for (const char* ruim : {"0", "abc", "300,01"}) {
        EditarValor(2, ruim);
        EXPECT_EQ(Valores(tab), (std::vector<Currency>{M("150"), M("75"), M("75")})) << ruim;
    }
    // The first installment takes the whole 300 and leaves nothing for the others, so they are
    // removed and not kept at zero.
    EditarValor(1, "300");
    EXPECT_EQ(Valores(tab), (std::vector<Currency>{M("300")}));

    Dividir("Dinheiro", M("300"), 3);
    // The last one has no later installment to take the difference, so the 50 missing from its 100
    // becomes a new row.
    EditarValor(3, "50");
    const auto v = Valores(tab);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[2], M("50"));
    EXPECT_EQ(v[3], M("50"));   // a fourth installment takes what is left
    qv::MemTable& t = tab.TabelaParcelas();
    t.moveTo(3);
    const TDateTime terceira = t.field("Vencimento").asDateTime();
    t.moveTo(4);
    // The new row falls one month after the third, or one month after today if the third is
    // already past due.
    EXPECT_EQ(t.field("Vencimento").asDateTime(), qv::registro::MaisUmMes(std::max(terceira, qv::today())));
    EXPECT_EQ(tab.CalcularResumo(), "4xDinheiro");
}

TEST_F(ParcelasTest, DiferencaDeImpostoUmaVezEResumo)
{
    Forma("Boleto", "Crédito");
    Forma("PIX", "Crédito");
    Dividir("Boleto", M("100"), 2);
    auto& tab = Parcelas();
    // Makes the shares unequal, 60 and 40. With 50 and 50, an equal division of the tax and a
    // proportional one would give the same result.
    EditarValor(1, "60");
    tab.ReorganizarParcelasImpostosNF(M("10"));
    // The 10 is shared in proportion to the amounts: 60% is 6 and 40% is 4, giving 66 and 44. An
    // equal division would have given 65 and 45.
    EXPECT_EQ(Valores(tab), (std::vector<Currency>{M("66"), M("44")}));
    // The same difference again must change nothing, or each new calculation of the invoice would
    // raise the installments.
    tab.ReorganizarParcelasImpostosNF(M("10"));
    EXPECT_EQ(Valores(tab), (std::vector<Currency>{M("66"), M("44")}));

    // The second installment changes to PIX.
    tab.TabelaParcelas().moveTo(2);
    tab.cbxTipoDocumento_Desc->setCurrentIndex(tab.cbxTipoDocumento_Desc->findText("PIX"));
    // Applies the chosen form to the table's current row, which is why the second installment was
    // made current before the choice.
    tab.AlterarParcela();
    EXPECT_EQ(tab.CalcularResumo(), "1xBoleto - 1xPIX");
    EXPECT_EQ(tab.lblResumo->text().toStdString(), "1xBoleto - 1xPIX");
}

TEST_F(ParcelasTest, DiaDoFiadoEVencimentosSeguemAEmissao)
{
    Forma("Dinheiro", "Todos");
    Forma("Fiado", "Crédito", {{"tipoControle", "Fiado"}});
    auto& h = Host();
    const TDateTime emissao = qv::encodeDate(2026, 3, 10);
    h.complemento->SetDataEmissao(emissao);
    Dividir("Dinheiro", M("90"), 3);
    auto& tab = Parcelas();
    qv::MemTable& t = tab.TabelaParcelas();
    // Each installment keeps its own term when the emission date moves.
    std::vector<int> prazos;
    // The terms are remembered before the date moves, so the loop below can tell a kept term from
    // one that was worked out again.
    for (t.first(); !t.eof(); t.next()) prazos.push_back(static_cast<int>(t.field("Prazo").asInteger()));
    const TDateTime nova = qv::encodeDate(2026, 4, 2);
    h.complemento->SetDataEmissao(nova);
    t.first();
    // The installments do not follow the header by themselves here; the tab is told the new date
    // and moves each due date to that date plus its term.
    tab.AjustarDataVencimento(nova);
    int i = 0;
    for (t.first(); !t.eof(); t.next(), ++i) {
        EXPECT_EQ(t.field("Prazo").asInteger(), prazos[static_cast<std::size_t>(i)]);
        EXPECT_EQ(t.field("Vencimento").asDateTime(), nova + prazos[static_cast<std::size_t>(i)]);
    }

    // A credit-sale form moves the due date to the customer's day (the month's last day here).
    tab.SetDiaFiado("31");
    t.first();
    tab.cbxTipoDocumento_Desc->setCurrentIndex(tab.cbxTipoDocumento_Desc->findText("Fiado"));
    tab.AlterarParcela();
    const auto d = qv::decodeDate(t.field("Vencimento").asDateTime());
    // Finds the month's last day without a table of month lengths. Forty days after the 1st is
    // always in the next month, and the day before that month's 1st is the wanted one: April 1 +
    // 40 is May 11, and May 1 - 1 is April 30.
    const auto fim = qv::decodeDate(qv::encodeDate(d.year, d.month, 1) + 40);
    EXPECT_EQ(d.day, qv::decodeDate(qv::encodeDate(fim.year, fim.month, 1) - 1).day);
    EXPECT_EQ(t.field("TipoDocumento_Desc").asString(), "Fiado");
}

TEST_F(ParcelasTest, PixAbandonadoNaoGrava)
{
    Forma("PIX", "Crédito", {{"tipoControle", "QRCode Pix"}});
    Dividir("PIX", M("100"), 2);
    auto& tab = Parcelas();
    // The baseline for the checks below: an abandoned charge must leave this count as it is.
    const int antes = RegistrosNoServidor();

    // Without the charge screens the charge is refused with its notice and nothing is saved.
    TClassRegistroCompleto r;
    tab.PreencherRegistroParcela(r, Host().complemento, 0, "Produto");
    // Gravar charges the installments before it stores the record, so a refused charge ends it
    // with nothing sent.
    EXPECT_FALSE(tab.Gravar(r));
    EXPECT_TRUE(Mostrou("Cobrança PIX não disponível nesta versão.")) << Mensagens();

    // The first paid, the second left: false, the first stays paid, nothing saved.
    auto cobranca = std::make_shared<TCobrancaTeste>();
    // The two answers go to the installments in order, the first paid and the second left.
    cobranca->respostas = {true, false};
    DefinirCobrancaParcela(cobranca);
    TClassRegistroCompleto r2;
    tab.PreencherRegistroParcela(r2, Host().complemento, 0, "Produto");
    EXPECT_FALSE(tab.Gravar(r2));
    EXPECT_EQ(cobranca->cobrancas, 2);
    qv::MemTable& t = tab.TabelaParcelas();
    t.first();
    // The payment was received, so the mark stays on the installment although the save failed; the
    // next attempt relies on it.
    EXPECT_EQ(t.field("Executado").asString(), "Sim");
    t.next();
    EXPECT_NE(t.field("Executado").asString(), "Sim");
    EXPECT_EQ(RegistrosNoServidor(), antes);

    // Paying the second: only it is charged (an executed installment is never charged again).
    cobranca->respostas = {true, true, true};
    TClassRegistroCompleto r3;
    tab.PreencherRegistroParcela(r3, Host().complemento, 0, "Produto");
    EXPECT_TRUE(tab.Gravar(r3)) << Mensagens();
    // One more than before: the paid installment was passed over and only the second was charged.
    EXPECT_EQ(cobranca->cobrancas, 3);
    EXPECT_EQ(RegistrosNoServidor(), antes + 2);
}

TEST_F(ParcelasTest, BoletosSoDepoisDaPrimeiraGravacao)
{
    Forma("Boleto", "Crédito", {{"gerarBoleto", "SIM"}});
    Dividir("Boleto", M("100"), 2);
    auto& tab = Parcelas();
    std::vector<TParcelaBoleto> boletos;
    // Takes the place of the slip screen and keeps each installment it is asked to print.
    tab.EmitirBoleto = [&](const TParcelaBoleto& p) { boletos.push_back(p); };
    TClassRegistroCompleto r;
    tab.PreencherRegistroParcela(r, Host().complemento, 0, "Produto");
    ASSERT_EQ(r.ListaRegistro->Count(), 2u);
    ASSERT_TRUE(tab.Gravar(r)) << Mensagens();
    ASSERT_EQ(boletos.size(), 2u);
    // A slip needs the number of its stored installment, so it can only be issued after the save
    // has given one.
    EXPECT_GT(boletos[0].Referencia, 0);
    EXPECT_EQ(boletos[0].Valor + boletos[1].Valor, M("100"));
    // The tab keeps the reference of the saved record, and by it the next Gravar knows that it is
    // updating.
    EXPECT_NE(tab.RetornoReferencia(), 0);

    // Saved again: an update, no new slips.
    TClassRegistroCompleto r2;
    tab.PreencherRegistroParcela(r2, Host().complemento, 0, "Produto");
    EXPECT_TRUE(tab.Gravar(r2)) << Mensagens();
    EXPECT_EQ(boletos.size(), 2u);

    // The stored record loads back with the shown amounts.
    const std::int32_t ref = tab.RetornoReferencia();
    // Emptied first, so that the amounts compared below can only come from the server.
    tab.Zerar();
    EXPECT_EQ(tab.QuantidadeParcelas(), 0);
    EXPECT_EQ(tab.Carregar(ref, Host().complemento), 0);
    EXPECT_EQ(Valores(tab), (std::vector<Currency>{M("50"), M("50")}));
    EXPECT_TRUE(tab.TipoDocumentoEmpresaAlterado);
    EXPECT_EQ(tab.CalcularResumo(), "2xBoleto");
}

TEST_F(ParcelasTest, PagamentoNoCaixaEFormaPorReferencia)
{
    Forma("Dinheiro", "Todos");
    const auto pix = Forma("PIX", "Crédito", {{"tipoControle", "QRCode Pix"}, {"banco_Ref", 3}});
    auto& tab = Parcelas();
    Host().dividir = false;
    // A counter payment of 50,00 with a discount share of 5,00 and expenses of 2,00.
    tab.SetarParcela("dinheiro", 50, 2, 5, 57, 0, false);
    qv::MemTable& t = tab.TabelaParcelas();
    ASSERT_EQ(tab.QuantidadeParcelas(), 1);
    t.first();
    // The value is the amount paid plus its share of the discount, 50 + 5 = 55, and the total
    // takes the discount off again, 55 - 5 = 50. The expense of 2 stays in its own column and is
    // not part of either.
    EXPECT_EQ(t.field("Valor").asCurrency(), M("55"));
    EXPECT_EQ(t.field("ValorTotal").asCurrency(), M("50"));
    EXPECT_EQ(t.field("Desconto").asCurrency(), M("5"));
    EXPECT_EQ(t.field("Despesa").asCurrency(), M("2"));
    EXPECT_EQ(t.field("Juros").asCurrency(), Currency());
    EXPECT_EQ(t.field("NumeroParcela").asInteger(), 1);
    // The earlier call found "Dinheiro" by its lower-case name; a name that matches no form raises
    // an error and does not fall back to another form.
    EXPECT_EQ(Erro([&] { tab.SetarParcela("Cheque", 10, 0, 0, 10, 0, false); }),
              "Forma de pagamento \"Cheque\" nao encontrada no cadastro local.");

    // A form given by reference is selected (and refreshed with its current bank).
    TDmTipoDocumento formas;
    ASSERT_TRUE(formas.Buscar(""));
    tab.DefinirTipoDocumentoSelecionado(formas.Tabela(), static_cast<std::int32_t>(pix));
    EXPECT_EQ(tab.cbxTipoDocumentoDescrIcao->currentText().toStdString(), "PIX");
    const auto excluida = Forma("Velha", "Crédito", {{"status", "Excluido"}});
    // Read again because the form was added after the first search; the table holds only what the
    // last search brought.
    ASSERT_TRUE(formas.Buscar(""));
    EXPECT_EQ(Erro([&] { tab.DefinirTipoDocumentoSelecionado(formas.Tabela(), static_cast<std::int32_t>(excluida)); }),
              "Tipo de documento excluido. Atualize a selecao antes do pagamento.");
}

TEST_F(ParcelasTest, SerieExigidaNaVenda)
{
    sessao_.ExigirSerieVenda = true;
    const auto comSerie = ProdutoCompleto("CELULAR", 1000, 5, {{"possuiNumeroSerie", "Sim"}});
    const auto semSerie = ProdutoCompleto("CAPA", 20, 5);
    auto& tab = Parcelas();
    // Builds an item that the record's list then takes over, so the test does not have to free it.
    const auto item = [](std::int64_t produto, const char* desc, const char* serie) {
        auto i = std::make_unique<TClassRegistroItem>();
        i->Produto_Ref = static_cast<std::int32_t>(produto);
        i->Produto_Desc = desc;
        i->Serie = serie;
        return i;
    };
    TClassRegistroCompleto r;
    r.ListaRegistroItem->Add(item(comSerie, "CELULAR", ""));
    r.ListaRegistroItem->Add(item(semSerie, "CAPA", ""));
    // The phone requires a serial number and has none, so it is named in the message; the case,
    // which requires none, passes.
    EXPECT_EQ(Erro([&] { tab.ValidarSeriesVenda(r, false); }),
              "Informe o número de série do produto " + std::to_string(comSerie) + " - CELULAR.");
    (*r.ListaRegistroItem)[0]->Serie = "SN123";
    // Erro gives an empty text when nothing was raised, so this line expects the items to be
    // accepted.
    EXPECT_EQ(Erro([&] { tab.ValidarSeriesVenda(r, false); }), "");
    TClassRegistroCompleto vazio;
    vazio.ListaRegistroItem->Add(item(0, "", ""));
    // An item with neither reference nor description counts as a blank line, so a list with only
    // that one has no product.
    EXPECT_EQ(Erro([&] { tab.ValidarSeriesVenda(vazio, false); }), "Informe pelo menos um produto para gravar a venda.");
    vazio.ListaRegistroItem->Add(item(0, "AVULSO", ""));
    // A description without a reference is a different matter: the line is in use but points to no
    // product, and it gets its own message.
    EXPECT_EQ(Erro([&] { tab.ValidarSeriesVenda(vazio, false); }), "Item sem referência de produto. Revise os produtos da venda.");
}

TEST_F(ParcelasTest, RoravIderoPagoGravaCobrancaEDivergenciaRecusa)
{
    Forma("Rorav", "Crédito", {{"tipoControle", "Rorav Idero"}});
    Dividir("Rorav", M("80"), 1);
    auto& tab = Parcelas();
    auto cobranca = std::make_shared<TCobrancaTeste>();
    cobranca->respostas = {true};
    DefinirCobrancaParcela(cobranca);
    qv::MemTable& t = tab.TabelaParcelas();
    // The id column is optional in the table layout; without it there is nothing to check, and the
    // test is skipped and not failed.
    if (t.fieldIndex("RoravIderoCobrancaId") < 0) GTEST_SKIP() << "this table layout has no gateway columns";
    ASSERT_TRUE(tab.GerarPagamentoPix());
    t.first();
    EXPECT_EQ(t.field("Executado").asString(), "Sim");
    EXPECT_EQ(t.field("RoravIderoStatus").asString(), "PAGA");
    // The id handed back by the charge service is kept in the row, next to the paid status.
    EXPECT_EQ(t.field("RoravIderoCobrancaId").asString(), "cob-1");
    // The value edited after the payment: the save is refused before anything is sent.
    TClassRegistroCompleto r;
    tab.PreencherRegistroParcela(r, Host().complemento, 0, "Produto");
    t.first();
    t.edit();
    // The row was paid at 80 and now says 70, so the amount no longer agrees with the payment it
    // carries.
    t.field("Valor").setAsCurrency(M("70"));
    t.post();
    const int antes = RegistrosNoServidor();
    EXPECT_EQ(Erro([&] { tab.Gravar(r); }), "Parcela Rorav Idero divergente ou sem pagamento confirmado.");
    // The unchanged count shows that the refusal comes before the record is stored.
    EXPECT_EQ(RegistrosNoServidor(), antes);
    EXPECT_EQ(cobranca->cobrancas, 1);   // never charged again
}

TEST_F(ParcelasTest, LeituraFalhaDepoisDaGravacaoDizQueBoletosNaoSairam)
{
    Forma("Boleto", "Crédito", {{"gerarBoleto", "SIM"}});
    Dividir("Boleto", M("100"), 1);
    auto& tab = Parcelas();
    int boletos = 0;
    tab.EmitirBoleto = [&](const TParcelaBoleto&) { ++boletos; };
    TClassRegistroCompleto r;
    tab.PreencherRegistroParcela(r, Host().complemento, 0, "Produto");
    // The record is saved, but reading its installments back fails.
    qv::server::Fault f;
    f.kind = qv::server::Fault::Kind::Answer;
    // Only reads are made to fail; the save itself goes through.
    f.method = "GET";
    f.pathContains = "Registro/";
    f.status = 500;
    f.body = "Erro: falha de leitura";
    f.times = 5;
    servidor_->injectFault(f);
    // The answer is still true, since the record is stored; a false here would suggest that it
    // could be saved again as new. The failed read is told by the notice alone.
    EXPECT_TRUE(tab.Gravar(r)) << Mensagens();
    EXPECT_EQ(boletos, 0);
    EXPECT_TRUE(Mostrou("os boletos não foram gerados")) << Mensagens();
}

TEST_F(ParcelasTest, PlanoPadraoEFormaDoCliente)
{
    Forma("Boleto 30-60-90", "Crédito", {{"parcelamentoPadrao", "30-60-90"}});
    Forma("Dinheiro", "Todos");
    auto& h = Host();
    const TDateTime emissao = qv::encodeDate(2026, 5, 4);
    h.complemento->SetDataEmissao(emissao);
    auto& tab = Parcelas();
    h.extra = M("90");
    tab.cbxTipoDocumentoDescrIcao->setCurrentIndex(tab.cbxTipoDocumentoDescrIcao->findText("Dinheiro"));
    EXPECT_TRUE(tab.edtTipoDocumentoNumParcela->isEnabled());
    tab.edtTipoDocumentoNumParcela->setText("7");   // typed before the form with a plan is chosen
    tab.cbxTipoDocumentoDescrIcao->setCurrentIndex(tab.cbxTipoDocumentoDescrIcao->findText("Boleto 30-60-90"));
    // The plan has three terms, so the 7 is replaced by 3 and the field is locked: the number of
    // installments follows from the plan.
    EXPECT_EQ(tab.edtTipoDocumentoNumParcela->text().toStdString(), "3");
    EXPECT_FALSE(tab.edtTipoDocumentoNumParcela->isEnabled());
    tab.btnReparcelarClick();
    qv::MemTable& t = tab.TabelaParcelas();
    ASSERT_EQ(tab.QuantidadeParcelas(), 3);
    int i = 0;
    for (t.first(); !t.eof(); t.next(), ++i) {
        // The plan's days count from the emission date: 30, 60 and 90 days, so the first due date
        // is June 3, 2026.
        EXPECT_EQ(t.field("Vencimento").asDateTime(), emissao + 30 * (i + 1));
        // The 90 is divided evenly over the three terms.
        EXPECT_EQ(t.field("Valor").asCurrency(), M("30"));
    }

    // The customer's default form and term apply once to a new record, never to a loaded one.
    tab.Zerar();
    tab.TipoRegistro = "C";
    // The form is found whatever its case, and "0-15" gives one installment on the emission date
    // and one 15 days later.
    tab.SetTipoDocumentoEmpresa("dinheiro", "0-15");
    EXPECT_EQ(tab.QuantidadeParcelas(), 2);
    t.last();
    EXPECT_EQ(t.field("Prazo").asInteger(), 15);
    EXPECT_EQ(t.field("TipoDocumento_Desc").asString(), "Dinheiro");
    // Either the form's own plan or the single term "30" would have changed the number of
    // installments, so a count still at two proves that the second call was ignored.
    tab.SetTipoDocumentoEmpresa("Boleto 30-60-90", "30");
    EXPECT_EQ(tab.QuantidadeParcelas(), 2);   // applied once
}
