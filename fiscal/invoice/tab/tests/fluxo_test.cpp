// The whole set-up of an invoice, in server mode and on the local mirrors, and a computed sale
// issued by the stand-in.
#include "schema_check.h"
#include "uAbaNotaFiscalTeste.h"

namespace {

// Every item and invoice column as text, to compare two runs.
std::vector<std::string> Linhas(qv::MemTable& t)
{
    std::vector<std::string> r;
    for (t.first(); !t.eof(); t.next()) {
        std::string linha;
        for (int c = 0; c < t.fieldCount(); ++c)
            if (t.fieldDef(c).name != "UltimaAlteracao") linha += t.fieldDef(c).name + "=" + t.field(c).asString() + ";";
        r.push_back(linha);
    }
    return r;
}

}  // namespace

TEST_F(AbaNotaFiscalTeste, VendaInterestadualSpBaParaConsumidorFinalCalculaTudoEDifal)
{
    NovoRegistro("C", "IT", 100);
    Item(101, 1, 100);
    ASSERT_NO_THROW(VenderNFe()) << Mensagens();
    TRegistroNotaFiscal& a = Aba();

    // Recipient and terms.
    EXPECT_EQ(a.Estado.vUFEmpresaEmitente, "SP");
    EXPECT_EQ(a.Estado.vUFEmpresaEmissor, "BA");
    EXPECT_EQ(a.Estado.cbxTipoConsumidor.Texto(), "1 - Consumidor Final");
    EXPECT_EQ(a.Estado.cbxPresencaConsumidor.Texto(), "2 - Operação não presencial, pela Internet");
    EXPECT_EQ(NF("Estado"), "BA");
    EXPECT_EQ(NF("Cidade"), "Salvador");
    EXPECT_EQ(NF("Finalidade"), "1 - Normal");

    // The item: the BA state row, non-contributor path falling back to the regular rate.
    EXPECT_EQ(ItemTexto(1, "Cst_Icms"), "000");
    EXPECT_DOUBLE_EQ(ItemNumero(1, "Icms"), 7);
    EXPECT_DOUBLE_EQ(ItemNumero(1, "ICMSESTADO"), 20.5);
    EXPECT_DOUBLE_EQ(ItemNumero(1, "FCPESTADO"), 2);
    EXPECT_EQ(ItemTexto(1, "Cst_Pis"), "01");
    EXPECT_EQ(ItemTexto(1, "ClassTrib"), "000001");
    EXPECT_EQ(ItemTexto(1, "Operacao"), "6.108");   // a consumer in another state, no ICMS contributor
    EXPECT_EQ(ItemTexto(1, "ItemSequencial"), "1");

    // Main CFOP, series from the server and the next number.
    EXPECT_EQ(NF("Cfop_Desc"), "Venda a nao contribuinte");
    EXPECT_EQ(NF("Serie"), "1");
    EXPECT_EQ(NF("Modelo"), "55");
    EXPECT_EQ(NF("Numero"), "42");

    // Computed taxes copied back and totals shown.
    EXPECT_DOUBLE_EQ(ItemNumero(1, "BaseCalculo_Icms"), 100);
    EXPECT_DOUBLE_EQ(ItemNumero(1, "Valor_Icms"), 7);
    EXPECT_DOUBLE_EQ(Registro().TabelaNotaFiscal().field("Valor_Total_ICMS").asFloat(), 7);
    EXPECT_DOUBLE_EQ(Registro().TabelaNotaFiscal().field("ValorTotal").asFloat(), 100);
    EXPECT_EQ(a.Estado.Totais["lblTValor_Total_ICMS"], "7,00");
    EXPECT_EQ(a.Estado.Totais["lblTValorTotal"], "100,00");
    EXPECT_EQ(a.Estado.edtVol_Quantidade, "1");
    EXPECT_EQ(a.Estado.edtVol_PesoBruto, "0,35");

    // DIFAL: 100 at 20.5 % in BA against 7 % interstate, 2 % FCP.
    EXPECT_DOUBLE_EQ(ItemNumero(1, "PERCENTUAL_PARTILHA"), 100);
    EXPECT_DOUBLE_EQ(ItemNumero(1, "ICMS_INTERESTADUAL"), 7);
    EXPECT_DOUBLE_EQ(ItemNumero(1, "BC_UF_DESTINO"), 100);
    EXPECT_DOUBLE_EQ(ItemNumero(1, "VALOR_FCP_UF_DESTINO"), 2);
    EXPECT_DOUBLE_EQ(ItemNumero(1, "VALOR_ICMS_UF_DESTINO"), 13.5);
    EXPECT_DOUBLE_EQ(ItemNumero(1, "VALOR_ICMS_UF_REMETENTE"), 0);
    EXPECT_EQ(ItemTexto(1, "isICMSPartilhaItem"), "Sim");
}

// A destination state that charges by the double base, chosen on its row of the taxation rule
// (a newer row of the same rule is the one that answers for the state).
TEST_F(AbaNotaFiscalTeste, EstadoDeBaseDuplaCobraODifalPelaBaseDupla)
{
    Inserir("tributacao_Item", {{"tributacao_Ref", trib000_}, {"estado", "BA"}, {"cst_Icms", "000"}, {"icms", 7},
                                {"cst_ICMS_Nao_Contribuinte", ""}, {"icms_Nao_Contribuinte", 0},
                                {"aliquota_Icms_Interna", 20.5}, {"aliquota_Fcp_Interna", 2}, {"baseDupla", "Sim"},
                                {"status", "Ativo"}});
    NovoRegistro("C", "IT", 100);
    Item(101, 1, 100);
    ASSERT_NO_THROW(VenderNFe()) << Mensagens();
    EXPECT_EQ(ItemTexto(1, "BASEDUPLAESTADO"), "Sim");
    // (100,00 - 7 % = 7,00) / (1 - (20,5 + 2) %) = 93,00 / 0,775 = 120,00; DIFAL 120,00 x 20,5 %
    // = 24,60 less the interstate 7,00 = 17,60; FCP 120,00 x 2 % = 2,40; nothing to SP.
    EXPECT_DOUBLE_EQ(ItemNumero(1, "BC_UF_DESTINO"), 120);
    EXPECT_DOUBLE_EQ(ItemNumero(1, "VALOR_ICMS_UF_DESTINO"), 17.6);
    EXPECT_DOUBLE_EQ(ItemNumero(1, "VALOR_FCP_UF_DESTINO"), 2.4);
    EXPECT_DOUBLE_EQ(ItemNumero(1, "VALOR_ICMS_UF_REMETENTE"), 0);
    EXPECT_EQ(ItemTexto(1, "isICMSPartilhaItem"), "Sim");
}

// A Simples Nacional seller owes no DIFAL to the consumer's state (ADI 5464) unless that state's
// row says its own law charges it; either way the item carries the sharing group.
TEST_F(AbaNotaFiscalTeste, EmitenteDoSimplesSoPagaDifalQuandoOEstadoCobra)
{
    auto linhas = servidor_->records().read(demo_.companyRef, *qv::server::findTable("minhaempresa"), {});
    Atualizar("minhaempresa", Json::parse(linhas.at(0)).at("referencia").get<std::int64_t>(),
              {{"regime", "Simples Nacional"}});
    for (const char* cobra : {"", "Sim"}) {
        SCOPED_TRACE(*cobra ? "BA cobra" : "sem cobranca");
        if (*cobra)
            Inserir("tributacao_Item", {{"tributacao_Ref", trib000_}, {"estado", "BA"}, {"cst_Icms", "000"}, {"icms", 7},
                                        {"cst_ICMS_Nao_Contribuinte", ""}, {"icms_Nao_Contribuinte", 0},
                                        {"aliquota_Icms_Interna", 20.5}, {"aliquota_Fcp_Interna", 2},
                                        {"difalSimples", cobra}, {"status", "Ativo"}});
        NovoRegistro("C", "IT", 100);
        Item(101, 1, 100);
        ASSERT_NO_THROW(VenderNFe()) << Mensagens();
        EXPECT_EQ(ItemTexto(1, "isICMSPartilhaItem"), "Sim");
        EXPECT_DOUBLE_EQ(ItemNumero(1, "BC_UF_DESTINO"), 100);
        // Charged: 100,00 x (20,5 - 7) % = 13,50 and FCP 2 % = 2,00; otherwise nothing.
        EXPECT_DOUBLE_EQ(ItemNumero(1, "VALOR_ICMS_UF_DESTINO"), *cobra ? 13.5 : 0);
        EXPECT_DOUBLE_EQ(ItemNumero(1, "VALOR_FCP_UF_DESTINO"), *cobra ? 2 : 0);
        EXPECT_DOUBLE_EQ(ItemNumero(1, "VALOR_ICMS_UF_REMETENTE"), 0);
    }
}

// A state row whose margin is the published one: on an interstate sale to a contributor the item
// takes the adjusted margin; a row without the choice keeps the margin as typed. A Simples
// Nacional sender takes the original margin unless the destination's row says its rule adjusts it.
TEST_F(AbaNotaFiscalTeste, MargemOriginalAjustadaNaVendaInterestadual)
{
    clientes_.Linhas[kCliente].InscEstadual = "12345678";
    clientes_.Linhas[kCliente].TipoConsumidor = "0";
    const std::int64_t minha = Json::parse(servidor_->records().read(demo_.companyRef, *qv::server::findTable("minhaempresa"), {}).at(0))
                                   .at("referencia")
                                   .get<std::int64_t>();
    struct Caso {
        const char* nome;
        const char* original;
        const char* regime;
        const char* ajustaSimples;   // the destination's row: its rule adjusts a Simples sender's margin
        double mva, baseSt, st;
    };
    const Caso casos[] = {
        // As typed: 100,00 x 1,40 = 140,00; 20,5 % = 28,70 less the own 7,00 = 21,70.
        {"como digitada", "", "Regime Normal", "", 40, 140, 21.7},
        // SP -> BA, MVA 40 %, interstate 7 %, internal 20,5 %: 1,40 x 0,93 / 0,795 - 1 = 63,7736 %
        // -> 63,77 %; 100,00 x 1,6377 = 163,77; 20,5 % = 33,57 less 7,00 = 26,57.
        {"original", "Sim", "Regime Normal", "", 63.77, 163.77, 26.57},
        // A Simples Nacional sender (CSOSN 201) takes the original margin (Convênio ICMS 142/2018,
        // cláusula décima terceira): 100,00 x 1,40 = 140,00; 20,5 % = 28,70 less the 7 % of the
        // operation, 7,00 = 21,70.
        {"Simples com a original", "Sim", "Simples Nacional", "", 40, 140, 21.7},
        // A destination whose own rule adjusts it for a Simples sender too: as the normal regime.
        {"Simples ajustada pelo estado", "Sim", "Simples Nacional", "Sim", 63.77, 163.77, 26.57},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Atualizar("minhaempresa", minha, {{"regime", c.regime}});
        const bool simples = std::string(c.regime) == "Simples Nacional";
        Inserir("tributacao_Item", {{"tributacao_Ref", trib000_}, {"estado", "BA"}, {"cst_Icms", simples ? "0201" : "010"},
                                    {"icms", 7}, {"mva", 40}, {"icms_St", 20.5}, {"aliquota_Icms_Interna", 20.5},
                                    {"mvaOriginal", c.original}, {"mvaAjustadaSimples", c.ajustaSimples},
                                    {"status", "Ativo"}});
        aba_.reset();
        NovoRegistro("C", "IT", 100);
        Item(101, 1, 100);
        ASSERT_NO_THROW(VenderNFe()) << Mensagens();
        EXPECT_DOUBLE_EQ(ItemNumero(1, "Mva"), c.mva);
        EXPECT_DOUBLE_EQ(ItemNumero(1, "BaseCalculo_Icms_St"), c.baseSt);
        EXPECT_DOUBLE_EQ(ItemNumero(1, "Valor_Icms_St"), c.st);
    }
}

TEST_F(AbaNotaFiscalTeste, SegundaExecucaoDaOsMesmosRegistros)
{
    NovoRegistro("C", "IT", 250);
    Item(101, 2, 50);
    Item(103, 3, 33.33, 0.99);
    Item(102, 0, 10);   // no quantity: no taxes, no CFOP, no vote
    ASSERT_NO_THROW(VenderNFe()) << Mensagens();
    const auto itens1 = Linhas(Registro().TabelaItem());
    const auto nf1 = Linhas(Registro().TabelaNotaFiscal());
    EXPECT_EQ(ItemTexto(3, "Operacao"), "");
    EXPECT_EQ(ItemTexto(3, "Cst_Icms"), "");

    TRegistroNotaFiscal& a = Aba();
    ASSERT_NO_THROW(a.ConfigurarTributacaoProduto());
    ASSERT_NO_THROW(a.ConfigurarValorImpostos());
    EXPECT_EQ(Linhas(Registro().TabelaItem()), itens1);
    EXPECT_EQ(Linhas(Registro().TabelaNotaFiscal()), nf1);
    EXPECT_EQ(a.ObjNotaFiscalCalculoImposto.Itens.size(), 3u);   // found again by reference, none added
}

TEST_F(AbaNotaFiscalTeste, BaseLocalDaOMesmoResultadoQueOServidor)
{
    NovoRegistro("C", "IT", 250);
    Item(101, 2, 50);
    Item(103, 3, 33.33);
    ASSERT_NO_THROW(VenderNFe()) << Mensagens();
    const auto itensServidor = Linhas(Registro().TabelaItem());
    aba_.reset();
    registro_.reset();

    BaseLocal();
    TRegistroNotaFiscal& a = Aba(true);
    CarregarEspelhos(a);
    ASSERT_FALSE(a.DmProduto().AbrirConsultaLocal(17, {}, "")->isEmpty());
    NovoRegistro("C", "IT", 250);
    Item(101, 2, 50);
    Item(103, 3, 33.33);
    ASSERT_NO_THROW(VenderNFe()) << Mensagens();
    EXPECT_EQ(Linhas(Registro().TabelaItem()), itensServidor);
}

// A computed sale, stored as the record's rows on the stand-in and issued there, is a valid NF-e.

TEST_F(AbaNotaFiscalTeste, VendaCalculadaEmitidaPeloServidorPassaNoEsquemaDaNFe)
{
    if (std::string(QUORVEL_FIXTURES).empty()) GTEST_SKIP() << "fixtures ausentes";
    clientes_.Linhas[kCliente].Cpf.clear();
    clientes_.Linhas[kCliente].Cnpj = "34.028.316/0001-03";
    NovoRegistro("C", "IT", 183.99);
    Item(101, 2, 50);
    Item(103, 3, 28.33, 1);
    ASSERT_NO_THROW(VenderNFe()) << Mensagens();

    const std::int64_t registro = 900;
    const double total = Registro().TabelaNotaFiscal().field("ValorTotal").asFloat();
    GravarNoServidor(registro, [&](Json& parcela) {
        parcela["valorTotal"] = total;
        parcela["tipoDocumento_Desc"] = "Dinheiro";
    });
    const auto [resposta, xml] = EmitirNoServidor(registro);
    ASSERT_EQ(resposta, "\"Nota Fiscal enviada com sucesso\"") << resposta;
    EXPECT_EQ(qv::server::testing::schemaErrors(xml, "procNFe_v4.00.xsd"), "");
    EXPECT_NE(xml.find("<CFOP>6108</CFOP>"), std::string::npos);
    EXPECT_NE(xml.find("<nNF>42</nNF>"), std::string::npos);
}

TEST_F(AbaNotaFiscalTeste, NfceNaBaseLocalSemServidorUsaSoOsEspelhos)
{
    const std::int64_t smn65 = Inserir("cfop_seriemodelo", {{"descricao", "NFC-e"}, {"serie", "2"}, {"modelo", "65"},
                                                            {"numeracao_Nf", 9}, {"status", "Ativo"}});
    Inserir("cfop", {{"codigo", "5.102-2"}, {"descricao", "Venda consumidor"}, {"tipoNotaFiscal", "Venda;"},
                     {"serieModelo_Ref", smn65}, {"status", "Ativo"}});
    Inserir("cfop", {{"codigo", "5.405-2"}, {"descricao", "Venda consumidor com ST"}, {"tipoNotaFiscal", "Venda;"},
                     {"serieModelo_Ref", smn65}, {"status", "Ativo"}});
    BaseLocal();
    {
        // The first load of the mirrors, while the server answers.
        TRegistroNotaFiscal carga(Registro(), true, &clientes_);
        CarregarEspelhos(carga);
    }
    ServidorFora();
    NovoRegistro("C", "IT", 150);
    Item(101, 1, 100);
    Item(103, 2, 25);
    TRegistroNotaFiscal& a = Aba(true);
    ASSERT_NO_THROW({
        a.ConfigurarNotaFiscal("C", "IT", "65", "");
        a.ConfigurarEmpresa(0, 0);
        a.ConfigurarTributacaoProduto();
        a.ConfigurarValorImpostos();
    }) << Mensagens();
    EXPECT_EQ(a.Estado.vUFEmpresaEmitente, "SP");
    EXPECT_EQ(ItemTexto(1, "Cst_Icms"), "000");
    EXPECT_DOUBLE_EQ(ItemNumero(1, "Icms"), 18);
    EXPECT_EQ(ItemTexto(1, "Operacao"), "5.102");
    EXPECT_EQ(ItemTexto(2, "Operacao"), "5.405");
    EXPECT_EQ(NF("Serie"), "2");
    EXPECT_EQ(NF("Modelo"), "65");
    EXPECT_EQ(NF("Numero"), "10");
    EXPECT_DOUBLE_EQ(ItemNumero(1, "Valor_Icms"), 18);
    EXPECT_EQ(ItemTexto(1, "isICMSPartilhaItem"), "Não");
}
