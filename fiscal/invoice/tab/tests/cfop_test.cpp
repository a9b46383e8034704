// CFOPs on offer, the main CFOP, the CFOP registry look-up, series and number, and the combos'
// change handlers.
#include <algorithm>
#include <set>

#include "uAbaNotaFiscalTeste.h"
#include "uDmCfop.h"

namespace {

// Drives the invoice page through the fixture's helpers and checks which CFOPs it offers, which
// one becomes the note's main CFOP, how series and number are filled, and what the combo handlers
// store or show. A typical test creates a record, adds items, takes the page from Aba(), and
// configures the note and then the recipient before ConfigurarTributacaoProduto runs. Results are
// read from the invoice row through NF, from the item rows through ItemTexto, and from the page's
// Estado. Rules are changed on the test server, and a test that plays a second sale drops the page
// with aba_.reset() before creating the new record.
class CfopTeste : public AbaNotaFiscalTeste {
protected:
    // Recipient in the state of São Paulo. Sales to it take CFOPs starting with 5, while
    // VenderNFe() without an argument gives 6.108 or 6.404 in the tests below.
    static constexpr std::int32_t kClienteSP = 8;
    void SetUp() override
    {
        AbaNotaFiscalTeste::SetUp();
        // The customer filled in below sets no state, so this address row is what places the
        // recipient in SP. Both must carry the same reference.
        Inserir("empresa_endereco", {{"empresa_Ref", kClienteSP}, {"tipo", "Principal"}, {"logradouro", "Rua A"},
                                     {"numero", "1"}, {"bairro", "Centro"}, {"cidade", "São Paulo"}, {"cod_Munic", "3550308"},
                                     {"estado", "SP"}, {"cod_Uf", "35"}, {"cep", "01001-000"}});
        TClienteNotaFiscal c;
        c.referencia = kClienteSP;
        c.RazaoSocial = "Consumidor Paulista";
        c.Cpf = "123.456.789-09";
        c.InscEstadual = "Não Contribuinte";
        c.TipoConsumidor = "1";
        c.PresencaConsumidor = "1";
        clientes_.Linhas[kClienteSP] = c;
    }

    // The first characters of the CFOPs offered.
    std::set<char> Oferecidos(TRegistroNotaFiscal& a)
    {
        std::set<char> r;
        // The set keeps one entry per leading digit, so it tells which CFOP groups are offered but
        // not how many CFOPs or in what order. at(0) throws on an empty entry, so a blank line in
        // the combo fails the test.
        for (const std::string& i : a.Estado.cbxCfopDescricao.Itens) r.insert(i.at(0));
        return r;
    }
};

// One scenario for the CFOP list. semFrete marks the case where filling the list must also switch
// the freight payer to "9.Sem Frete" and lock that combo.
struct CasoLista {
    const char* nome;
    const char* tipoRegistro;
    const char* ufDestino;
    const char* presenca;
    // The leading digit of a CFOP gives direction and place: 1, 2 and 3 are entries from the same
    // state, another state and abroad; 5, 6 and 7 are the matching exits.
    std::set<char> primeiros;
    bool semFrete;
};

}  // namespace

TEST_F(CfopTeste, ListaDeCfopsPorEstadosPresencaESentido)
{
    // The destination alone does not decide. A sale to RJ offers 6 and 7 when made over the
    // Internet, but only 5 when the buyer is present. With no destination state the list is not
    // narrowed, and 5, 6 and 7 all stay.
    const CasoLista casos[] = {
        {"venda dentro do estado", "C", "SP", "2 - Operação não presencial, pela Internet", {'5'}, false},
        {"venda para outro estado", "C", "RJ", "2 - Operação não presencial, pela Internet", {'6', '7'}, false},
        {"venda presencial para outro estado", "C", "RJ", "1 - Operação presencial", {'5'}, true},
        {"compra de outro estado", "D", "RJ", "0 - Não se aplica", {'2', '3'}, false},
        {"compra dentro do estado", "D", "SP", "0 - Não se aplica", {'1'}, false},
        {"sem estado de destino", "C", "", "0 - Não se aplica", {'5', '6', '7'}, false},
    };
    TRegistroNotaFiscal& a = Aba();
    // Searched once for all cases: the loop refills the combo six times without another search, so
    // a failure here has to stop the test.
    ASSERT_TRUE(a.DmCfop().Buscar(""));
    for (const CasoLista& c : casos) {
        SCOPED_TRACE(c.nome);
        NovoRegistro(c.tipoRegistro, "IT");
        a.ConfigurarNotaFiscal(c.tipoRegistro, "IT", "55", "");
        // Set after ConfigurarNotaFiscal, because that call fills this combo itself and would
        // overwrite the choice.
        a.Estado.cbxTipoNotaFiscal = TComboAba({std::string(c.tipoRegistro) == "C" ? "Venda" : "Compra"});
        a.Estado.cbxTipoNotaFiscal.Indice = 0;
        qv::MemTable& nf = Registro().TabelaNotaFiscal();
        nf.edit();
        nf["TipoRegistro"].setAsString(c.tipoRegistro);
        nf["Estado"].setAsString(c.ufDestino);
        nf.post();
        // Despite its name, the field receives the destination's state here, the same value as the
        // row's Estado, so the two sources cannot disagree.
        a.Estado.vUFEmpresaEmissor = c.ufDestino;
        a.Estado.cbxPresencaConsumidor.Selecionar(c.presenca);
        // The page is shared by all the cases, so the payer is chosen again each time; otherwise
        // the "9.Sem Frete" left by the in-person sale would reach the next case. Habilitado is
        // not reset here, so the case after it also shows that the page unlocks the combo by
        // itself.
        a.Estado.cbxFretePorConta.Selecionar("1.Destinatário");
        a.PreencherCbxCfop();
        EXPECT_EQ(Oferecidos(a), c.primeiros);
        EXPECT_EQ(a.Estado.cbxCfopDescricao.Indice, 0);
        EXPECT_EQ(a.Estado.cbxFretePorConta.Texto(), c.semFrete ? "9.Sem Frete" : "1.Destinatário");
        EXPECT_EQ(a.Estado.cbxFretePorConta.Habilitado, !c.semFrete);
    }
}

TEST_F(CfopTeste, EnderecosDoDestinatarioNaoLidosNaoViramOEstadoDoEmitente)
{
    // Without the recipient's state on the page, the CFOP takes it from the recipient's
    // addresses (Bahia); a read of them that fails stops the choice instead of taking São Paulo.
    NovoRegistro("C", "IT", 100);
    TRegistroNotaFiscal& a = Aba();
    a.Estado.vidEmpresa = kCliente;
    // With the state blank, the context has to rely on the recipient's addresses.
    a.Estado.vUFEmpresaEmissor.clear();
    const TContextoCfop lido = a.ContextoCfop();
    ASSERT_EQ(lido.EnderecosDestinatario.size(), 1u);
    EXPECT_EQ(lido.EnderecosDestinatario[0].Estado, "BA");
    // The same call has just succeeded, so the failure expected next also shows that the addresses
    // are requested again for each context and not kept from the first read.
    servidor_->injectFault(qv::server::Fault::status500("GET", "Endereco/", 0));
    try {
        a.ContextoCfop();
        // ADD_FAILURE records the failure without throwing, so the catch below does not swallow it
        // and the faults are still cleared at the end.
        ADD_FAILURE() << "o contexto foi montado sem os endereços";
    } catch (const std::runtime_error& e) {
        // rfind with position 0 matches only at the start of the text, so whatever detail follows
        // the opening sentence is free to vary.
        EXPECT_EQ(std::string(e.what()).rfind("Os endereços do destinatário não puderam ser lidos", 0), 0u) << e.what();
    }
    servidor_->clearFaults();
}

TEST_F(CfopTeste, CfopPrincipalPelaMaioriaEEmpateFicaComOPrimeiro)
{
    // Inside SP to a final consumer: the normal item takes 5.102, the ST one 5.405.
    NovoRegistro("C", "IT", 300);
    // Votes by item: one for 5.102 and two for 5.405, so the main CFOP is 5.405 although the first
    // item has the other one.
    Item(101, 1, 100);
    Item(103, 1, 100);
    Item(103, 1, 100);
    ASSERT_NO_THROW(VenderNFe(kClienteSP)) << Mensagens();
    EXPECT_EQ(ItemTexto(1, "Operacao"), "5.102");
    EXPECT_EQ(ItemTexto(2, "Operacao"), "5.405");
    EXPECT_EQ(NF("Cfop_Desc"), "Venda de mercadoria com ST cobrada anteriormente");
    // The combo's text starts with the code, and the first five characters are exactly "5.405".
    EXPECT_EQ(Aba().Estado.cbxCfopDescricao.Texto().substr(0, 5), "5.405");

    aba_.reset();
    NovoRegistro("C", "IT", 200);
    Item(101, 1, 100);
    // Now one vote each. The tie goes to the CFOP met first, that of item 1, so the note takes the
    // description of 5.102.
    Item(103, 1, 100);
    ASSERT_NO_THROW(VenderNFe(kClienteSP)) << Mensagens();
    EXPECT_EQ(NF("Cfop_Desc"), "Venda de mercadoria adquirida de terceiros");
}

TEST_F(CfopTeste, CfopComSufixoServeAoCodigoMasCodigoMaisLongoNao)
{
    TRegistroNotaFiscal& a = Aba();
    // The look-up also compares model and series, so the page needs both before LocalizarCfop is
    // called.
    a.Estado.ModeloNF = "55";
    a.Estado.SerieNF = "1";
    qv::MemTable& t = a.DmCfop().Tabela();
    t.open();
    t.append();
    t["Referencia"].setAsInteger(70);
    t["Codigo"].setAsString("5.102-1");
    t["Serie"].setAsString("1");
    t["Modelo"].setAsString("55");
    t["Status"].setAsString("Ativo");
    t.post();
    // "5.102-1" is the code plus a suffix after a hyphen and is accepted. The reference read next
    // comes from the table's current row, so a successful look-up must leave the cursor on the row
    // it found.
    EXPECT_TRUE(a.LocalizarCfop(t, "5.102"));
    EXPECT_EQ(t.field("Referencia").asInteger(), 70);
    t.edit();
    // "5.1020" begins with the same five characters but is another code. A plain prefix comparison
    // would accept it, which is what this step guards against.
    t["Codigo"].setAsString("5.1020");
    t.post();
    EXPECT_FALSE(a.LocalizarCfop(t, "5.102"));
    // A suffixed row of another series does not serve either.
    t.edit();
    t["Codigo"].setAsString("5.102-1");
    t["Serie"].setAsString("2");
    t.post();
    EXPECT_FALSE(a.LocalizarCfop(t, "5.102"));
}

TEST_F(CfopTeste, NFe55NumeraPelaSerieDoServidorENotaGravadaMantemONumero)
{
    NovoRegistro("C", "IT", 100);
    Item(101, 1, 100);
    TRegistroNotaFiscal& a = Aba();
    a.ConfigurarNotaFiscal("C", "IT", "55", "");
    a.ConfigurarEmpresa(kCliente, 0);
    ASSERT_NO_THROW(a.ConfigurarTributacaoProduto()) << Mensagens();
    // Neither value was typed in: the series and the number 42 come from the server's series row
    // for model 55.
    EXPECT_EQ(NF("Serie"), "1");
    EXPECT_EQ(NF("Numero"), "42");

    // A stored invoice keeps its number.
    qv::MemTable& nf = Registro().TabelaNotaFiscal();
    nf.edit();
    // A non-zero Referencia makes the row count as stored. The set-up runs again on the same page,
    // and 17 must survive although the series offers 42.
    nf["Referencia"].setAsInteger(55);
    nf["Numero"].setAsInteger(17);
    nf.post();
    ASSERT_NO_THROW(a.ConfigurarTributacaoProduto());
    EXPECT_EQ(NF("Numero"), "17");

    // A series no longer active is refused with the Part's text, inside the item loop's frame.
    Atualizar("cfop_seriemodelo", smn_, {{"status", "Inativo"}});
    // The set-up has already passed twice on this page, so the refusal shows that the series'
    // status is checked on each run, even for a note that keeps its number.
    EXPECT_EQ(Erro([&] { a.ConfigurarTributacaoProduto(); }),
              "ConfigurarTributacaoProduto [definir CFOP principal]: Serie/modelo 55 ativo nao localizado no servidor "
              "para o CFOP.");
}

// With model SS the main CFOP comes from the combo's choice and not from a vote of the items,
// whose CST and CFOP therefore stay blank.
TEST_F(CfopTeste, ModeloSSSoAjustaOCfopPrincipal)
{
    NovoRegistro("C", "IT", 100);
    Item(101, 1, 100);
    TRegistroNotaFiscal& a = Aba();
    // The CFOPs are searched first so that the code chosen in the combo can be resolved to its
    // registered reference, cfop5102_.
    ASSERT_TRUE(a.DmCfop().Buscar(""));
    a.ConfigurarNotaFiscal("C", "IT", "SS", "");
    a.Estado.cbxCfopDescricao = TComboAba({"5.102 - Venda de mercadoria adquirida de terceiros"});
    a.Estado.cbxCfopDescricao.Indice = 0;
    ASSERT_NO_THROW(a.ConfigurarTributacaoProduto());
    EXPECT_EQ(NF("Cfop_Ref"), std::to_string(cfop5102_));
    EXPECT_EQ(NF("Modelo"), "55");   // the CFOP's series row gives the model
    EXPECT_EQ(ItemTexto(1, "Cst_Icms"), "");
    EXPECT_EQ(ItemTexto(1, "Operacao"), "");
    EXPECT_TRUE(a.Estado.CamposNumeracaoHabilitados);
}

TEST_F(CfopTeste, TrocasDosCombosGuardamNaNotaEMostramOQueCabe)
{
    NovoRegistro("C", "IT", 100);
    Item(101, 1, 100);
    TRegistroNotaFiscal& a = Aba();
    a.ConfigurarNotaFiscal("C", "IT", "55", "");

    // "1 - Normal" comes last on purpose: by then each of the two combos has been shown once, so
    // the case proves that they are hidden again.
    struct {
        const char* finalidade;
        bool credito, debito;
    } finalidades[] = {{"5 - Crédito", true, false}, {"6 - Débito", false, true}, {"1 - Normal", false, false}};
    for (const auto& f : finalidades) {
        SCOPED_TRACE(f.finalidade);
        a.Estado.cbxFinalidade.Selecionar(f.finalidade);
        a.cbxFinalidadeChangeTracking();
        EXPECT_EQ(NF("Finalidade"), f.finalidade);
        EXPECT_EQ(a.Estado.cbxTipoCredito.Visivel, f.credito);
        EXPECT_EQ(a.Estado.cbxTipoDebito.Visivel, f.debito);
    }

    // Operation 025 shows the referenced invoice; 000 hides it.
    a.Estado.cbxTipoOperacao.Selecionar("025 - Entrega efetiva de venda para entrega futura");
    // Forced to false so that the true expected below can only come from the handler.
    a.Estado.NotaFiscalReferenciadaVisivel = false;
    a.cbxFinalidadeChangeTracking();
    EXPECT_TRUE(a.Estado.NotaFiscalReferenciadaVisivel);
    a.Estado.cbxTipoOperacao.Selecionar("000 - Normal");
    a.cbxFinalidadeChangeTracking();
    EXPECT_FALSE(a.Estado.NotaFiscalReferenciadaVisivel);

    // The vehicle chosen is kept in the invoice row's vehicle reference.
    a.Estado.cbxVeiculo = TComboAba({"ABC1D23"});
    a.Estado.cbxVeiculo.Indice = 0;
    // The handler receives the vehicle's reference as its argument; that 31 is what reaches the
    // row, not the plate shown in the combo.
    a.cbxVeiculoChangeTracking(31);
    EXPECT_EQ(NF("Veiculo_Ref"), "31");

    // Withholding ISS without a municipal registration is refused once a recipient is named
    // (on a record without items: nothing is recomputed).
    Registro().TabelaItem().emptyTable();
    a.Estado.ReterHandlersLigados = true;
    qv::MemTable& nf = Registro().TabelaNotaFiscal();
    nf.edit();
    nf["Empresa_Desc"].setAsString("Cliente Exemplo");
    nf["InscMunicipal"].setAsString("");
    nf.post();
    a.Estado.cbxReterIss.Selecionar("Sim");
    // The refusal is not an exception: the handler puts the combo back to "Não" and adds an alert.
    ASSERT_NO_THROW(a.cbxReterIssChange());
    EXPECT_EQ(a.Estado.cbxReterIss.Texto(), "Não");
    // Must be an ASSERT, since back() on an empty list is undefined behaviour.
    ASSERT_FALSE(a.Estado.Alertas.empty());
    EXPECT_EQ(a.Estado.Alertas.back(), "Alerta#Empresa sem Inscrição Municipal não pode reter ISS.");

    // A presence change on a record without items stores nothing.
    nf.edit();
    nf["PresencaConsumidor"].setAsString("");
    nf.post();
    a.Estado.cbxPresencaConsumidor.Selecionar("9 - Operação não presencial, outros");
    a.cbxPresencaConsumidorChange();
    EXPECT_EQ(NF("PresencaConsumidor"), "");
}

// The same model gives different operation lists by direction: transfers have 15 operations going
// out and 7 coming in, returns 2 and 1. Only the returns show the referenced invoice.
TEST_F(CfopTeste, TipoDaNotaLegendaEOperacoesPorTipoEModeloDoRegistro)
{
    struct {
        const char* tipo;
        const char* modelo;
        const char* tipoNota;
        const char* legenda;
        bool referenciada;
        std::size_t operacoes;
    } casos[] = {{"C", "IT", "Venda", "Data Saída", false, 7},
                 {"D", "PR", "Compra", "Data Entrada", false, 3},
                 {"C", "DV", "Devolução", "Data Saída", true, 2},
                 {"D", "DV", "Devolução", "Data Entrada", true, 1},
                 {"C", "TR", "Transferência", "Data Saída", false, 15},
                 {"D", "TR", "Transferência", "Data Entrada", false, 7},
                 {"C", "PD", "Perda de Estoque", "Data Saída", false, 2}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + "/" + c.modelo);
        aba_.reset();
        NovoRegistro(c.tipo, c.modelo, 0);
        TRegistroNotaFiscal& a = Aba();
        // The operation list of transfers and returns follows the invoice row's record kind.
        Registro().TabelaNotaFiscal().open();
        // The row is appended by hand before ConfigurarNotaFiscal, which reads TipoRegistro from
        // it to build the list.
        Registro().TabelaNotaFiscal().append();
        Registro().TabelaNotaFiscal()["TipoRegistro"].setAsString(c.tipo);
        Registro().TabelaNotaFiscal().post();
        ASSERT_NO_THROW(a.ConfigurarNotaFiscal(c.tipo, c.modelo, "55", ""));
        // The list must hold this single kind, so the user cannot pick one that contradicts the
        // record.
        EXPECT_EQ(a.Estado.cbxTipoNotaFiscal.Itens, std::vector<std::string>{c.tipoNota});
        EXPECT_EQ(a.Estado.cbxTipoNotaFiscal.Texto(), c.tipoNota);
        EXPECT_EQ(a.Estado.CaptionDataSaida, c.legenda);
        EXPECT_EQ(a.Estado.NotaFiscalReferenciadaVisivel, c.referenciada);
        EXPECT_EQ(a.Estado.cbxTipoOperacao.Itens.size(), c.operacoes);
        EXPECT_EQ(a.Estado.cbxTipoOperacao.Texto(), "000 - Normal");
        EXPECT_EQ(NF("FretePorConta"), "1.Destinatário");
        EXPECT_EQ(NF("Ambiente"), "2");
    }
}

TEST_F(CfopTeste, FretePorContaPadraoSegueQuemPagaOFrete)
{
    // Freight charged on the record: the shop contracts it and bills it on the invoice (issuer's
    // account); none: the recipient's. A payer already chosen is kept.
    struct {
        const char* nome;
        std::vector<double> fretes;
        const char* escolhido;
        const char* esperado;
    } casos[] = {{"sem frete", {0}, nullptr, "1.Destinatário"},
                 {"frete na parcela", {12.5}, nullptr, "0.Emitente"},
                 {"frete so na segunda parcela", {0, 0.01}, nullptr, "0.Emitente"},
                 {"pagador ja escolhido", {12.5}, "2.Terceiros", "2.Terceiros"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        aba_.reset();
        NovoRegistro("C", "IT", 100);
        qv::MemTable& p = Registro().Tabela();
        // Emptied first so that the installments below are the only source of freight.
        p.emptyTable();
        for (std::size_t n = 0; n < c.fretes.size(); ++n) {
            p.append();
            p["NumeroParcela"].setAsInteger(static_cast<std::int64_t>(n + 1));
            p["TipoRegistro"].setAsString("C");
            p["ModeloRegistro"].setAsString("IT");
            p["Valor"].setAsFloat(100);
            p["Frete"].setAsFloat(c.fretes[n]);
            p.post();
        }
        TRegistroNotaFiscal& a = Aba();
        // Chosen before ConfigurarNotaFiscal, the call that sets the default; it must find
        // "2.Terceiros" in place and leave it, despite the freight of 12.50.
        if (c.escolhido) a.Estado.cbxFretePorConta.Selecionar(c.escolhido);
        ASSERT_NO_THROW(a.ConfigurarNotaFiscal("C", "IT", "55", ""));
        EXPECT_EQ(a.Estado.cbxFretePorConta.Texto(), c.esperado);
        EXPECT_EQ(NF("FretePorConta"), c.esperado);
    }
}

TEST_F(CfopTeste, CfopQueForcaTributacaoReaplicaARegraDoItem)
{
    // 6.108 (the CFOP of this sale to a consumer in another state) forces only an IBS/CBS rule: the product's own taxation stays, the IBS/CBS fields change.
    const std::int64_t ibs2 = Inserir("TributacaoIBS", {{"descricao", "Reduzida"}, {"classTrib", "200001"}, {"estado", "BA"},
                                                        {"aliquota_CBS", 0.5}, {"status", "Ativo"}});
    // The recipient is in BA, so the rule gets a row for that state. Its values differ from those
    // the item would otherwise take, which makes the change visible in the checks.
    Inserir("TributacaoIBS_Estado", {{"tributacaoIBS_Ref", ibs2}, {"estado", "BA"}, {"aliquota", 0.05}, {"status", "Ativo"}});
    auto cfops = servidor_->records().read(demo_.companyRef, *qv::server::findTable("cfop"), {});
    std::int64_t cfop6108 = 0;
    // The server returns each CFOP as JSON text. The reference is looked up by code because it is
    // assigned when the row is stored.
    for (const std::string& linha : cfops) {
        const Json j = Json::parse(linha);
        if (j.value("codigo", "") == "6.108") cfop6108 = j.at("referencia").get<std::int64_t>();
    }
    // Stops here if 6.108 is not registered; the updates below would otherwise be addressed to
    // reference 0.
    ASSERT_GT(cfop6108, 0);
    Atualizar("cfop", cfop6108, {{"tributacaoIbs_Ref", ibs2}});
    NovoRegistro("C", "IT", 100);
    Item(101, 1, 100);
    ASSERT_NO_THROW(VenderNFe()) << Mensagens();
    EXPECT_EQ(ItemTexto(1, "Operacao"), "6.108");
    EXPECT_EQ(ItemTexto(1, "Tributacao_Ref"), std::to_string(trib000_));
    EXPECT_EQ(ItemTexto(1, "Cst_Icms"), "000");
    EXPECT_EQ(ItemTexto(1, "TributacaoIBS_Ref"), std::to_string(ibs2));
    EXPECT_EQ(ItemTexto(1, "ClassTrib"), "200001");
    EXPECT_DOUBLE_EQ(ItemNumero(1, "Aliquota_CBS"), 0.5);

    // Forcing the taxation rule too: the item is taxed by the CFOP's rule.
    Atualizar("cfop", cfop6108, {{"tributacao_Ref", trib060_}});
    aba_.reset();
    NovoRegistro("C", "IT", 100);
    Item(101, 1, 100);
    ASSERT_NO_THROW(VenderNFe()) << Mensagens();
    EXPECT_EQ(ItemTexto(1, "Tributacao_Ref"), std::to_string(trib060_));
    EXPECT_EQ(ItemTexto(1, "Cst_Icms"), "060");
    EXPECT_EQ(ItemTexto(1, "Operacao"), "6.108");   // the CFOP is not worked out again
}

TEST_F(CfopTeste, PassoSemItensOuSemCfopParaComOTextoDoPasso)
{
    NovoRegistro("C", "IT", 0);
    Item(101, 0, 100);   // no quantity: no CFOP to vote
    TRegistroNotaFiscal& a = Aba();
    a.ConfigurarNotaFiscal("C", "IT", "55", "");
    a.ConfigurarEmpresa(kCliente, 0);
    EXPECT_EQ(Erro([&] { a.ConfigurarTributacaoProduto(); }),
              "ConfigurarTributacaoProduto [definir CFOP principal]: Nenhum CFOP foi calculado para os itens da nota.");
    EXPECT_EQ(ItemTexto(1, "Cst_Icms"), "");

    // With the item table closed the message has no step name in brackets: the check comes before
    // the steps that add it.
    Registro().TabelaItem().close();
    EXPECT_EQ(Erro([&] { a.ConfigurarTributacaoProduto(); }), "Dataset de itens nao esta aberto para calcular a tributacao.");

    // An item whose product lost its rule names the step and the product.
    Registro().TabelaItem().open();
    Item(101, 1, 100);
    Atualizar("produto", produtos_.at(101), {{"tributacao_Ref", 0}});
    // The rule is removed on the server only, so the local product table is closed to make the
    // next run load the product again. With the copy already loaded, the item would still find its
    // old rule.
    a.DmProduto().RTabela(1, 17, true)->close();
    // The message names the product's stored reference, not the code 101 used by the tests.
    const std::string p = std::to_string(produtos_.at(101));
    EXPECT_EQ(Erro([&] { a.ConfigurarTributacaoProduto(); }),
              "ConfigurarTributacaoProduto [tributacao base do item " + p + "]: Produto " + p + " sem Tributacao_Ref na base local");
}

// In each case the columns from codigo to status describe the CFOP row, and the next three the
// note on the page. A filled type list must contain the note's kind, except that 5.927 serves a
// stock loss even when listed for "Venda;" only. That case also has status "ATIVO", so letter case
// does not matter.
TEST_F(CfopTeste, CfopCompativelPorTipoModeloSerieESituacao)
{
    struct {
        const char* nome;
        const char* codigo;
        const char* tipos;
        const char* modelo;
        const char* serie;
        const char* status;
        const char* tipoNota;
        const char* modeloNF;
        const char* serieNF;
        bool compativel;
    } casos[] = {
        {"tipo em branco serve a todos", "5.102", "", "55", "1", "Ativo", "Devolução", "55", "1", true},
        {"lista de tipos sem o tipo", "5.102", "Venda;Compra;", "55", "1", "Ativo", "Devolução", "55", "1", false},
        {"lista de tipos com o tipo", "5.102", "Venda;Compra;", "55", "1", "Ativo", "Compra", "55", "1", true},
        {"perda de estoque por 5.927", "5.927", "Venda;", "55", "1", "ATIVO", "Perda de Estoque", "55", "1", true},
        {"outro modelo", "5.102", "", "65", "1", "Ativo", "Venda", "55", "1", false},
        {"modelo SS aceita modelo de servico", "5.102", "", "SE", "1", "Ativo", "Venda", "SS", "1", true},
        {"serie em branco na nota aceita qualquer", "5.102", "", "55", "7", "Ativo", "Venda", "55", "", true},
        {"outra serie", "5.102", "", "55", "7", "Ativo", "Venda", "55", "1", false},
        {"serie e modelo em branco vem da serie vinculada", "5.102", "", "", "", "Ativo", "Venda", "55", "1", true},
        {"inativo", "5.102", "", "55", "1", "Inativo", "Venda", "55", "1", false},
    };
    TRegistroNotaFiscal& a = Aba();
    qv::MemTable& t = a.DmCfop().Tabela();
    t.open();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // isCfopCompativel takes no argument and judges the table's current row, so each case
        // leaves just one row there.
        t.emptyTable();
        t.append();
        t["Referencia"].setAsInteger(1);
        t["Codigo"].setAsString(c.codigo);
        t["TipoNotaFiscal"].setAsString(c.tipos);
        t["Modelo"].setAsString(c.modelo);
        t["Serie"].setAsString(c.serie);
        t["Status"].setAsString(c.status);
        // Linked in all the cases, yet "outro modelo" and "outra serie" are still refused: the
        // linked series counts only where the CFOP's own series and model are blank.
        t["SerieModelo_Ref"].setAsInteger(smn_);   // series 1, model 55
        t.post();
        a.Estado.cbxTipoNotaFiscal = TComboAba({c.tipoNota});
        a.Estado.ModeloNF = c.modeloNF;
        a.Estado.SerieNF = c.serieNF;
        EXPECT_EQ(a.isCfopCompativel(), c.compativel);
    }
}

// Goods whose ST was retained before (CST 60) sold to another state take the substituted
// seller's 6.404 (not the substitute's 6.403) and keep their code; with 6.404 not among the sales
// CFOPs the set-up stops, saying which CFOP to register.
TEST_F(CfopTeste, MercadoriaComStRetidaPedeOCfopDoSubstituido)
{
    NovoRegistro("C", "IT", 100);
    Item(103, 1, 100);
    ASSERT_NO_THROW(VenderNFe()) << Mensagens();
    EXPECT_EQ(ItemTexto(1, "Operacao"), "6.404");
    EXPECT_EQ(ItemTexto(1, "Cst_Icms"), "060");

    std::int64_t cfop6404 = 0;
    for (const std::string& linha : servidor_->records().read(demo_.companyRef, *qv::server::findTable("cfop"), {})) {
        const Json j = Json::parse(linha);
        if (j.value("codigo", "") == "6.404") cfop6404 = j.at("referencia").get<std::int64_t>();
    }
    ASSERT_GT(cfop6404, 0);
    // Leaves 6.404 registered and active but no longer valid for sales, so the set-up must refuse
    // it and not merely fail to find the code.
    Atualizar("cfop", cfop6404, {{"tipoNotaFiscal", "Compra;"}});
    aba_.reset();
    NovoRegistro("C", "IT", 100);
    Item(103, 1, 100);
    TRegistroNotaFiscal& a = Aba();
    // The steps are called one by one here so that Erro wraps only the taxation step and returns
    // its message.
    a.ConfigurarNotaFiscal("C", "IT", "55", "");
    a.ConfigurarEmpresa(kCliente, 0);
    const std::string erro = Erro([&] { a.ConfigurarTributacaoProduto(); });
    // Only two fragments are checked, the CFOP to register and the reason for it, so the wording
    // around them may change.
    EXPECT_NE(erro.find("Cadastre o CFOP 6.404"), std::string::npos) << erro;
    EXPECT_NE(erro.find("ICMS-ST retido anteriormente"), std::string::npos) << erro;
}
