// The calculation note, the totals and taxes copied back, and the issuer and recipient set-up.
#include "uAbaNotaFiscalTeste.h"

namespace {

class CalculoTeste : public AbaNotaFiscalTeste {
protected:
    // The invoice row's direction pair, set by hand.
    void Direcao(const std::string& tipo, const std::string& modelo)
    {
        // Writes to the row directly, so a test can change the direction after the tab was
        // configured without running that set-up again.
        qv::MemTable& nf = Registro().TabelaNotaFiscal();
        nf.edit();
        nf["TipoRegistro"].setAsString(tipo);
        nf["ModeloRegistro"].setAsString(modelo);
        nf.post();
    }
    void Operacao(int linha, const std::string& cfop)
    {
        // Lines count from 1 here, as in moveTo.
        qv::MemTable& i = Registro().TabelaItem();
        i.moveTo(linha);
        i.edit();
        i["Operacao"].setAsString(cfop);
        i.post();
    }
};

}  // namespace

TEST_F(CalculoTeste, SeguroDigitadoRateadoPorPesoEmCentavos)
{
    // The three lines are each worth 100 (1 x 100, 2 x 50, 4 x 25), so quantity and value give
    // different shares and the expected ones show which is used.
    NovoRegistro("C", "IT", 300);
    Item(101, 1, 100);
    Item(102, 2, 50);
    Item(101, 4, 25);
    TRegistroNotaFiscal& a = Aba();
    a.ConfigurarNotaFiscal("C", "IT", "55", "");
    a.ConfigurarEmpresa(kCliente, 0);
    a.ConfigurarTributacaoProduto();
    a.Estado.edtSeguroNota = "10,00";
    ASSERT_NO_THROW(a.ConfigurarValorImpostos()) << Mensagens();
    // The shares must add up to the typed 10,00 exactly. Three times 3.33 leaves a cent over, and
    // it falls on the second line, as rounding the running totals 3.33, 6.67 and 10.00 gives.
    EXPECT_DOUBLE_EQ(ItemNumero(1, "Rateio_Seguro"), 3.33);
    EXPECT_DOUBLE_EQ(ItemNumero(2, "Rateio_Seguro"), 3.34);
    EXPECT_DOUBLE_EQ(ItemNumero(3, "Rateio_Seguro"), 3.33);
    EXPECT_EQ(a.Estado.edtSeguroNota, "");   // consumed

    // Not a pt-BR amount: refused naming the field, nothing shared.
    a.Estado.edtSeguroNota = "10,0x";
    const std::string erro = Erro([&] { a.ConfigurarValorImpostos(); });
    EXPECT_NE(erro.find("Seguro total"), std::string::npos) << erro;
    // A refused amount stays in the field, unlike one that was shared, which is emptied so that
    // another calculation does not share it twice.
    EXPECT_EQ(a.Estado.edtSeguroNota, "10,0x");

    // Nothing to carry it.
    qv::MemTable& i = Registro().TabelaItem();
    for (i.first(); !i.eof(); i.next()) {
        i.edit();
        // A discount equal to quantity times price, such as 2 x 50 = 100, brings the line to zero.
        // With every line at zero there is no basis for a share, and the amount must be refused
        // rather than divided by zero.
        i["Desconto"].setAsFloat(i["Quantidade"].asFloat() * i["ValorUnitario"].asFloat());
        i.post();
    }
    a.Estado.edtSeguroNota = "10,00";
    EXPECT_EQ(Erro([&] { a.ConfigurarValorImpostos(); }), "Seguro sem itens elegiveis para rateio.");
}

TEST_F(CalculoTeste, OperacaoDeSaidaNumaNotaDeEntradaViraAEntradaCorrespondente)
{
    // Each row gives the code on the line, then the code expected with direction "D" and with "C".
    // Under "D" a first digit 5, 6 or 7 becomes 1, 2 or 3 and the rest stays, dot included:
    // "7.102" gives "3.102". The ending 405 is the exception and becomes 403 without the dot. A
    // code already on the entry side is left alone, except "1.405", which becomes "1403" in both
    // directions.
    struct {
        const char* linha;
        const char* entrada;
        const char* saida;
    } casos[] = {{"5405", "1403", "5405"}, {"5.405", "1403", "5.405"}, {"6102", "2102", "6102"},
                 {"7.102", "3.102", "7.102"}, {"1.405", "1403", "1403"}, {"2.102", "2.102", "2.102"}};
    NovoRegistro("D", "IT", 600);
    for (int n = 0; n < 6; ++n) Item(101, 1, 100);
    TRegistroNotaFiscal& a = Aba();
    a.ConfigurarNotaFiscal("D", "IT", "55", "");
    for (int n = 0; n < 6; ++n) Operacao(n + 1, casos[n].linha);
    for (const char* tipo : {"D", "C"}) {
        SCOPED_TRACE(tipo);
        Direcao(tipo, "IT");
        // Each direction starts from an empty note, so codes from the "D" pass cannot pass for
        // results of the "C" one.
        a.ObjNotaFiscalCalculoImposto = TNotaFiscalClass();
        const TNotaFiscalClass& nota = a.MontarNotaFiscalCalculo(false);
        // An assert, because the loop below indexes six items and would read past the end of a
        // shorter list.
        ASSERT_EQ(nota.Itens.size(), 6u);
        for (int n = 0; n < 6; ++n)
            EXPECT_EQ(nota.Itens[n].Operacao, std::string(tipo) == "D" ? casos[n].entrada : casos[n].saida) << casos[n].linha;
    }
}

TEST_F(CalculoTeste, ItensNumeradosNaOrdemEParcelasNaOrdemDoNumero)
{
    NovoRegistro("C", "IT", 300);
    Item(101, 1, 100);
    Item(0, 1, 5);   // a line without product: no number, no item
    Item(102, 1, 100);
    Item(103, 1, 100);
    // Installments stored in the order 3, 1, 2.
    qv::MemTable& p = Registro().Tabela();
    // Drops whatever installments the new record came with, so that the three below are the whole
    // list.
    p.emptyTable();
    for (int n : {3, 1, 2}) {
        p.append();
        p["NumeroParcela"].setAsInteger(n);
        p["TipoRegistro"].setAsString("C");
        p["ModeloRegistro"].setAsString("IT");
        // The value carries the installment's number (103, 101, 102 in stored order), so a sort
        // that moved the numbers but not the amounts would be noticed.
        p["Valor"].setAsFloat(100 + n);
        p.post();
    }
    TRegistroNotaFiscal& a = Aba();
    a.ConfigurarNotaFiscal("C", "IT", "55", "");
    Direcao("C", "IT");
    const TNotaFiscalClass& nota = a.MontarNotaFiscalCalculo(false);
    EXPECT_EQ(ItemTexto(1, "ItemSequencial"), "1");
    EXPECT_EQ(ItemTexto(2, "ItemSequencial"), "");
    EXPECT_EQ(ItemTexto(3, "ItemSequencial"), "2");
    EXPECT_EQ(ItemTexto(4, "ItemSequencial"), "3");
    EXPECT_EQ(nota.Itens.size(), 3u);
    ASSERT_EQ(nota.PagarReceber.size(), 3u);
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(nota.PagarReceber[n].Parcela, n + 1);
        EXPECT_DOUBLE_EQ(nota.PagarReceber[n].Valor, 101 + n);
        EXPECT_EQ(nota.PagarReceber[n].Forma_Pagto_NFe, "99");
    }
    // A second call keeps one entry per installment; a return has none.
    EXPECT_EQ(a.MontarNotaFiscalCalculo(false).PagarReceber.size(), 3u);
    // The same installments are still stored; the change to "DV" alone must empty the list.
    Direcao("C", "DV");
    EXPECT_TRUE(a.MontarNotaFiscalCalculo(false).PagarReceber.empty());
}

TEST_F(CalculoTeste, TotaisDaNotaNaoCalculadaSomadosComoDinheiro)
{
    // The record's own total is given as 0.3, while the other totals have to be summed from three
    // lines of 0.1.
    NovoRegistro("C", "IT", 0.3);
    for (int n = 0; n < 3; ++n) Item(101, 1, 0.1);
    qv::MemTable& i = Registro().TabelaItem();
    for (i.first(); !i.eof(); i.next()) {
        i.edit();
        i["Valor_Icms"].setAsFloat(0.1);
        i["BaseCalculo_Icms"].setAsFloat(0.1);
        i.post();
    }
    TRegistroNotaFiscal& a = Aba();
    a.ConfigurarNotaFiscal("C", "IT", "SS", "");
    const TNotaFiscalClass& nota = a.MontarNotaFiscalCalculo(false);
    // 0.1 + 0.1 + 0.1 as doubles is 0.30000000000000004.
    EXPECT_EQ(nota.Valor_Total_ICMS, 0.3);
    // EXPECT_EQ is deliberate here: EXPECT_DOUBLE_EQ accepts a difference of up to four units in
    // the last place and would let 0.30000000000000004 pass as 0.3.
    EXPECT_EQ(nota.Valor_Total_Base_ICMS, 0.3);
    EXPECT_EQ(nota.Valor_Total_Produtos, 0.3);
    EXPECT_EQ(nota.Valor_Total_NF, 0.3);   // the record's own total
}

TEST_F(CalculoTeste, CopiaDosImpostosConfereTodasAsPosicoesAntesDeGravar)
{
    NovoRegistro("C", "IT", 200);
    Item(101, 1, 100);
    Item(102, 1, 100);
    TRegistroNotaFiscal& a = Aba();
    a.ConfigurarNotaFiscal("C", "IT", "55", "");
    TNotaFiscalClass nota;
    // Two items, so the valid positions are 1 and 2; ItemSequencial n takes its taxes from Itens[n
    // - 1].
    nota.Itens.resize(2);
    nota.Itens[0].Valor_ICMS = 11;
    nota.Itens[1].Valor_ICMS = 22;
    qv::MemTable& i = Registro().TabelaItem();
    i.first();
    i.edit();
    // The first line is valid, so a copy that checked and wrote line by line would already have
    // stored its 11 before meeting the bad second line.
    i["ItemSequencial"].setAsInteger(1);
    i.post();
    i.next();
    i.edit();
    i["ItemSequencial"].setAsInteger(3);   // beyond the note
    i.post();
    const std::string erro = Erro([&] { a.CopiarImpostosItens(nota); });
    EXPECT_NE(erro.find("item 3"), std::string::npos) << erro;
    // The message must also carry the product's key on the server, which produtos_ gives for the
    // test's number 102.
    EXPECT_NE(erro.find(std::to_string(produtos_.at(102))), std::string::npos) << erro;
    EXPECT_EQ(ItemTexto(1, "Valor_Icms"), "");   // nothing written half way

    // With the position put right the same note copies in full, which shows that the refusal left
    // the table usable.
    i.moveTo(2);
    i.edit();
    i["ItemSequencial"].setAsInteger(2);
    i.post();
    ASSERT_NO_THROW(a.CopiarImpostosItens(nota));
    EXPECT_DOUBLE_EQ(ItemNumero(1, "Valor_Icms"), 11);
    EXPECT_DOUBLE_EQ(ItemNumero(2, "Valor_Icms"), 22);
}

TEST_F(CalculoTeste, PaineisDeTotais)
{
    // The panels are driven by hand-filled notes, so no calculation takes part in these figures.
    NovoRegistro("C", "IT", 100);
    TRegistroNotaFiscal& a = Aba();
    a.ConfigurarNotaFiscal("C", "IT", "SE", "");
    // Cleared: IBS, CBS and IS show zero on both panels.
    a.AtualizarTotaisNota(nullptr);
    EXPECT_EQ(a.Estado.Totais["lblTotalIBSNFe"], "0,00");
    EXPECT_EQ(a.Estado.Totais["lblTotalISNFSe"], "0,00");
    // ISS withheld comes off the service note's total; a typed volume is kept.
    TNotaFiscalClass nota;
    nota.Valor_Total_NF = 100;
    nota.Valor_Total_Produtos = 100;
    nota.Valor_Total_ISS = 5;
    // The state and municipal parts are shown as one amount: 1234.5 + 0.25 = 1234.75, written
    // "1.234,75".
    nota.Valor_Total_IBS_Estado = 1234.5;
    nota.Valor_Total_IBS_Municipio = 0.25;
    a.Estado.cbxReterIss.Selecionar("Sim");
    a.Estado.edtVol_Quantidade = "7";
    // Differs from the typed 7 on purpose: were the volume refilled from the items' quantity, it
    // would read 3.
    a.Estado.QuantidadeTotal = 3;
    a.AtualizarTotaisNota(&nota);
    // 100 less the 5 withheld; the services label below stays at the full 100, since withholding
    // changes what is paid and not the price.
    EXPECT_EQ(a.Estado.Totais["lblTotalNotaServico"], "95,00");
    EXPECT_EQ(a.Estado.Totais["lblTotalServicos"], "100,00");
    EXPECT_EQ(a.Estado.Totais["lblTotalIBSNFe"], "1.234,75");
    EXPECT_EQ(a.Estado.edtVol_Quantidade, "7");
    // Models "SS": the service base and rate typed give the ICMS labels, and the note's ICMS.
    a.AtualizarIcmsServico("1000", "18");
    // 1000 x 18 / 100 = 180.
    EXPECT_EQ(a.Estado.Totais["lblTValor_Total_ICMS"], "180,00");
    a.Estado.ModeloNF = "SS";
    qv::MemTable& nf = Registro().TabelaNotaFiscal();
    nf.edit();
    nf["BaseCalculo_Icms_Servico"].setAsFloat(1000);
    nf["Aliquota_ICMS_Servico"].setAsFloat(18);
    nf.post();
    // A value that base and rate cannot give. When 180 replaces it, the amount must have come from
    // the row's 1000 and 18, and the call is seen to change the note it is handed as well as the
    // invoice row.
    nota.Valor_Total_ICMS = 1;
    a.AtualizarTotaisNota(&nota);
    EXPECT_DOUBLE_EQ(nota.Valor_Total_ICMS, 180);
    EXPECT_EQ(NF("Valor_Total_ICMS"), "180");
    EXPECT_EQ(a.Estado.Totais["lblTValor_Total_Base_ICMS"], "1.000,00");
}

TEST_F(CalculoTeste, FaturamentoInstalaODono)
{
    NovoRegistro("C", "IT", 100);
    Item(101, 1, 100);
    int chamadas = 0;
    // Installed before the sale so that the sale finds it. It checks the three flags and counts
    // its calls, and the count of 1 below rules out both a sale that skips the calculation and one
    // that runs it twice.
    Aba().CalculoValorTotal = [&](bool somenteValores, bool reorganizar, bool alterarValor) {
        EXPECT_TRUE(somenteValores);
        EXPECT_FALSE(reorganizar);
        EXPECT_TRUE(alterarValor);
        ++chamadas;
    };
    ASSERT_NO_THROW(VenderNFe());
    EXPECT_EQ(chamadas, 1);
}

// ---------------------------------------------------------------------------------------------
// Issuer and recipient

namespace {
// One recipient set-up: the name and the document model, then three fields of the customer, then
// the two texts expected on the screen and in the invoice row.
struct CasoEmpresa {
    const char* nome;
    const char* modelo;
    const char* inscEstadual;
    const char* tipoConsumidor;
    const char* presenca;
    const char* consumidorEsperado;
    const char* presencaEsperada;
};
}  // namespace

TEST_F(CalculoTeste, ConsumidorEPresencaEmDuasPassagens)
{
    // The state registration gives the default: a number means "0 - Normal", "Isento" means "1 -
    // Consumidor Final". The customer's own type, when filled, wins over it. A presence of "2" or
    // "9" is taken as it is, while "6" and an empty one end as "0 - Não se aplica". Model "65"
    // overrides all of these, here a type "0" and a presence "2".
    const CasoEmpresa casos[] = {
        {"contribuinte sem tipo", "55", "0623079040081", "", "2", "0 - Normal", "2 - Operação não presencial, pela Internet"},
        {"isento vira consumidor final", "55", "Isento", "", "9", "1 - Consumidor Final", "9 - Operação não presencial, outros"},
        {"isento com tipo proprio normal", "55", "Isento", "0", "6", "0 - Normal", "0 - Não se aplica"},
        {"contribuinte com tipo proprio final", "55", "0623079040081", "1", "", "1 - Consumidor Final", "0 - Não se aplica"},
        {"nfce sempre consumidor final presencial", "65", "0623079040081", "0", "2", "1 - Consumidor Final",
         "1 - Operação presencial"},
    };
    for (const CasoEmpresa& c : casos) {
        SCOPED_TRACE(c.nome);
        // The previous case's tab goes before the customer and the record change, so that nothing
        // it holds reaches this case.
        aba_.reset();
        TClienteNotaFiscal& cli = clientes_.Linhas[kCliente];
        cli.InscEstadual = c.inscEstadual;
        cli.TipoConsumidor = c.tipoConsumidor;
        cli.PresencaConsumidor = c.presenca;
        NovoRegistro("C", "IT", 100);
        TRegistroNotaFiscal& a = Aba();
        a.ConfigurarNotaFiscal("C", "IT", c.modelo, "");
        ASSERT_NO_THROW(a.ConfigurarEmpresa(kCliente, 0));
        EXPECT_EQ(a.Estado.cbxTipoConsumidor.Texto(), c.consumidorEsperado);
        EXPECT_EQ(a.Estado.cbxPresencaConsumidor.Texto(), c.presencaEsperada);
        // The row must say the same as the combo box, since a choice shown but not written would
        // be lost with the screen.
        EXPECT_EQ(NF("TipoConsumidor"), c.consumidorEsperado);
        EXPECT_EQ(NF("PresencaConsumidor"), c.presencaEsperada);
        // Model "65" uses the issuer's state, "SP", even with a recipient given; model "55" does
        // not.
        EXPECT_EQ(a.Estado.vUFEmpresaEmissor, std::string(c.modelo) == "65" ? "SP" : "BA");
    }
}

TEST_F(CalculoTeste, FinalidadeDaPerdaDaDevolucaoEDaNotaGravada)
{
    // With nothing saved, the record's model decides: "IT" gives normal and "DV" a return. A saved
    // purpose is kept for "IT", but "PD" replaces it with the debit and is the one case that also
    // sets a debit type.
    struct {
        const char* modeloRegistro;
        const char* finalidadeGravada;
        const char* finalidade;
        const char* debito;
    } casos[] = {{"IT", "", "1 - Normal", "Nenhum"},
                 {"DV", "", "4 - Devolução", "Nenhum"},
                 {"IT", "5 - Crédito", "5 - Crédito", "Nenhum"},
                 {"PD", "5 - Crédito", "6 - Débito", "07 - Perda Em Estoque"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.modeloRegistro) + " " + c.finalidadeGravada);
        aba_.reset();
        NovoRegistro("C", c.modeloRegistro, 100);
        Item(101, 1, 100);
        TRegistroNotaFiscal& a = Aba();
        a.ConfigurarNotaFiscal("C", c.modeloRegistro, "55", "");
        qv::MemTable& nf = Registro().TabelaNotaFiscal();
        // Written before ConfigurarEmpresa, which is the step that reads the saved purpose and
        // settles the final one.
        nf.edit();
        nf["Finalidade"].setAsString(c.finalidadeGravada);
        nf.post();
        ASSERT_NO_THROW(a.ConfigurarEmpresa(kCliente, 0));
        EXPECT_EQ(a.Estado.cbxFinalidade.Texto(), c.finalidade);
        EXPECT_EQ(NF("Finalidade"), c.finalidade);
        EXPECT_EQ(a.Estado.cbxTipoDebito.Texto(), c.debito);
    }
}

TEST_F(CalculoTeste, ValoresDasParcelasSomadosComoDinheiroEObservacaoUmaVez)
{
    // The record starts with a total of 0, so the 99,99 below can come from nothing but the
    // installments.
    NovoRegistro("C", "IT", 0);
    qv::MemTable& p = Registro().Tabela();
    p.emptyTable();
    for (int n = 1; n <= 3; ++n) {
        p.append();
        p["NumeroParcela"].setAsInteger(n);
        p["TipoRegistro"].setAsString("C");
        p["ModeloRegistro"].setAsString("IT");
        p["Valor"].setAsFloat(33.33);
        p["Frete"].setAsFloat(0.1);
        p.post();
    }
    TRegistroNotaFiscal& a = Aba();
    a.ConfigurarNotaFiscal("C", "IT", "55", "");
    ASSERT_NO_THROW(a.ConfigurarEmpresa(kCliente, 0));
    // Run twice on purpose. Totals must be set afresh, not added to (99,99 and not 199,98), and
    // the payment text must not be appended a second time.
    ASSERT_NO_THROW(a.ConfigurarEmpresa(kCliente, 0));
    // 3 x 0.1 has to reach the row as 0,3, without the trailing digits that adding doubles leaves.
    EXPECT_EQ(NF("Frete"), "0,3");
    EXPECT_EQ(NF("ValorTotal"), "99,99");
    EXPECT_EQ(clientes_.Obs, "Forma de Pagamento: 1x Dinheiro");

    // No recipient: the issuer's state, final consumer in person.
    ASSERT_NO_THROW(a.ConfigurarEmpresa(0, 0));
    // A recipient of 0 means none, and gives the same consumer type and presence as model "65",
    // although this note is a "55".
    EXPECT_EQ(a.Estado.vUFEmpresaEmissor, "SP");
    EXPECT_EQ(a.Estado.cbxTipoConsumidor.Texto(), "1 - Consumidor Final");
    EXPECT_EQ(a.Estado.cbxPresencaConsumidor.Texto(), "1 - Operação presencial");

    // A recipient without any address is refused naming it.
    clientes_.Linhas[99].referencia = 99;
    // Customer 99 exists but has just its reference filled, so the lookup succeeds and the address
    // is what fails.
    EXPECT_EQ(Erro([&] { a.ConfigurarEmpresa(99, 0); }), "Endereco do destinatario nao localizado para a empresa 99");
}

TEST_F(CalculoTeste, TransportadoraDaAoNotaSeuPrimeiroVeiculo)
{
    const std::int64_t transp = Inserir("transportadora", {{"razaoSocial", "Transportes Exemplo"}, {"uf", "SP"}});
    // The first vehicle's key is kept, as it is the one expected on the note; the second is there
    // so that "first" has something to be told apart from.
    const std::int64_t v1 = Inserir("transportadora_Veiculo", {{"transportadora_Ref", transp}, {"placa", "ABC1D23"}, {"uf", "SP"}});
    Inserir("transportadora_Veiculo", {{"transportadora_Ref", transp}, {"placa", "XYZ9K87"}, {"uf", "SP"}});
    NovoRegistro("C", "IT", 100);
    TRegistroNotaFiscal& a = Aba();
    a.ConfigurarNotaFiscal("C", "IT", "55", "");
    ASSERT_NO_THROW(a.ConfigurarEmpresa(kCliente, static_cast<std::int32_t>(transp))) << Mensagens();
    EXPECT_EQ(NF("Veiculo_Ref"), std::to_string(v1));
}

TEST_F(CalculoTeste, NotaNaoCalculadaComMuitosProdutosLeCadaItemDoSeuProduto)
{
    // Many distinct products, each on two lines, first in a scattered order, then in the
    // catalogue's: every line takes the unit and the weight of its own product, however the
    // products are read from the server (a list of them, or a range of consecutive ones).
    constexpr int kProdutos = 130;
    // A unit of its own for each product, so a line that took another product's data shows at
    // once.
    auto Unidade = [](int n) { return std::string("U").append(std::to_string(n)); };
    std::vector<std::int64_t> refs;
    for (int n = 0; n < kProdutos; ++n)
        refs.push_back(Inserir("produto", {{"descricao", "Produto " + std::to_string(n)}, {"unidade", Unidade(n)},
                                           {"ncm", "22021000"}, {"peso", (n + 1) / 100.0}, {"status", "Ativo"}}));
    NovoRegistro("C", "IT", 100);
    std::vector<int> ordem;
    // 7 and 130 share no factor, so k * 7 % 130 meets each product exactly once, in jumps: 0, 7,
    // 14 and so on, with k = 19 giving 3. The second loop adds them again in order, for 260 lines.
    for (int k = 0; k < kProdutos; ++k) ordem.push_back((k * 7) % kProdutos);
    for (int k = 0; k < kProdutos; ++k) ordem.push_back(k);
    qv::MemTable& i = Registro().TabelaItem();
    double peso = 0, quantidade = 0;
    for (int k = 0; k < static_cast<int>(ordem.size()); ++k) {
        i.append();
        i["Produto_Ref"].setAsInteger(refs[ordem[k]]);
        i["Quantidade"].setAsFloat(k % 3 + 1);
        i["ValorUnitario"].setAsFloat(1);
        i.post();
        peso += (k % 3 + 1) * ((ordem[k] + 1) / 100.0);
        quantidade += k % 3 + 1;
    }
    TRegistroNotaFiscal& a = Aba();
    a.ConfigurarNotaFiscal("C", "IT", "55", "");
    Direcao("C", "IT");
    const TNotaFiscalClass& nota = a.MontarNotaFiscalCalculo(false);
    ASSERT_EQ(nota.Itens.size(), ordem.size());
    for (std::size_t k = 0; k < ordem.size(); ++k)
        EXPECT_EQ(nota.Itens[k].Unidade, Unidade(ordem[k])) << "linha " << k + 1;
    EXPECT_DOUBLE_EQ(a.Estado.PesoTotal, peso);
    EXPECT_DOUBLE_EQ(a.Estado.QuantidadeTotal, quantidade);

    // A line whose product is not on the server still stops the note naming that product.
    i.append();
    i["Produto_Ref"].setAsInteger(987654);
    i["Quantidade"].setAsFloat(1);
    i.post();
    // A valid line after the unknown one, so the missing product is neither the last line nor the
    // last one looked up.
    i.append();
    i["Produto_Ref"].setAsInteger(refs[0]);
    i["Quantidade"].setAsFloat(1);
    i.post();
    // Clears the note of the successful call before the one that has to fail.
    a.ObjNotaFiscalCalculoImposto = TNotaFiscalClass();
    EXPECT_EQ(Erro([&] { a.MontarNotaFiscalCalculo(false); }), "Produto 987654 nao encontrado na tabela local de produtos");
}
