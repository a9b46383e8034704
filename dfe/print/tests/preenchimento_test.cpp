/*
 * Checks that TPreenchimentoDANFE turns a note, an event list or a voiding answer into table rows
 * whose values are already formatted for printing. The filler is built on the tables, the note and
 * the options class, and the tests change note and options afterwards and fill again, so it has to
 * read their current state at each call. The tests then read the tables back by field name. NFCe
 * supplies the shared note, and tests about the other model overwrite its model number.
 */
#include "FscNFeDANFEClass.h"
#include "FscNFePreenchimento.h"

#include <gtest/gtest.h>

using namespace nfe;

namespace {

// Gives a model 65 note in the homologation environment with no items. Its cash payment of 105,50
// against a total of 100,00 leaves 5,50, the change that the first test sets in vTroco by hand.
TNFe NFCe()
{
    TNFe n;
    n.infNFe.ID = "NFe35240112345678000190650010000001231000001234";
    n.infNFe.Versao = 4.0;
    n.Ide.modelo = 65;
    n.Ide.nNF = 1234;
    n.Ide.dEmi = qv::encodeDateTime(2024, 1, 5, 14, 30, 0, 0);
    n.Ide.tpAmb = dfe::TFscTipoAmbiente::taHomologacao;
    n.Emit.CNPJCPF = "12345678000190";
    n.Emit.xNome = "Mercearia";
    n.Emit.CRT = TCRT::crtRegimeNormal;
    n.Emit.EnderEmit.xLgr = "Rua A";
    n.Emit.EnderEmit.nro = "10";
    n.Emit.EnderEmit.xMun = "Santa Bárbara d'Oeste";
    n.Emit.EnderEmit.UF = "SP";
    n.Emit.EnderEmit.CEP = 13450000;
    n.Dest.CNPJCPF = "12345678901";
    n.Dest.xNome = "JOSE";
    n.Total.ICMSTot.vNF = Currency::fromDouble(100);
    auto& p = n.pag.New();
    p.tPag = TTipoPagamento::fpDinheiro;
    p.vPag = Currency::fromDouble(105.5);
    return n;
}

} // namespace

TEST(PreenchimentoDANFE, HeaderPartiesTotalsAndPaymentsOfAnNfce)
{
    TDatasetsDANFE dados;
    TFscNFeDANFCEClass dono;
    dono.vTroco = Currency::fromDouble(5.5);
    TNFe n = NFCe();
    TPreenchimentoDANFE p(dados, n, dono);
    // The consultation address comes from this callback, so it has to be set before
    // PreencherIdentificacao runs.
    p.URLConsulta = [](const TNFe&) { return std::string("https://consulta.exemplo/nfce"); };
    p.PreencherIdentificacao();
    p.PreencherEmitente();
    p.PreencherDestinatario();
    p.PreencherLocalRetirada();
    p.PreencherCalculoImposto();
    p.PreencherPagamento();

    qv::MemTable& id = dados.Tabela("Identificacao");
    // The "NFe" prefix of the note's ID is dropped, and the number is padded to nine digits with
    // points: 1234 becomes 000.001.234.
    EXPECT_EQ(id.field("Id").asString(), "35240112345678000190650010000001231000001234");
    EXPECT_EQ(id.field("NNF").asString(), "000.001.234");
    EXPECT_EQ(id.field("DEmi").asString(), "05/01/2024 14:30:00");
    EXPECT_EQ(id.field("MensagemFiscal").asString(), "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL");
    EXPECT_EQ(id.field("URL").asString(), "https://consulta.exemplo/nfce");
    EXPECT_EQ(id.field("Chave").asString(), "3524 0112 3456 7800 0190 6500 1000 0001 2310 0000 1234");

    qv::MemTable& e = dados.Tabela("Emitente");
    EXPECT_EQ(e.field("CNPJ").asString(), "12.345.678/0001-90");
    // The municipality is upper-cased and loses its accents but keeps the apostrophe.
    EXPECT_EQ(e.field("XMun").asString(), "SANTA BARBARA D'OESTE");
    EXPECT_EQ(e.field("CRT").asString(), "3");
    EXPECT_EQ(e.field("DESCR_CST").asString(), "CST");
    EXPECT_EQ(e.field("CRT_Descricao").asString(), "3 - REGIME NORMAL");
    EXPECT_EQ(e.field("CEP").asString(), "13450-000");
    EXPECT_EQ(e.field("DADOS_ENDERECO").asString().rfind("Rua A, 10 - ", 0), 0u);

    // Eleven digits in CNPJCPF are treated as a CPF, which selects both the label and the mask.
    EXPECT_EQ(dados.Tabela("Destinatario").field("Consumidor").asString(), "CONSUMIDOR CPF: 123.456.789-01 JOSE");
    // The note has no pickup place, so the filling call leaves no row at all instead of a blank
    // one.
    EXPECT_EQ(dados.Tabela("LocalRetirada").recordCount(), 0);

    qv::MemTable& c = dados.Tabela("CalculoImposto");
    EXPECT_DOUBLE_EQ(c.field("vTroco").asFloat(), 5.5);
    EXPECT_DOUBLE_EQ(c.field("vTotPago").asFloat(), 105.5);

    qv::MemTable& pag = dados.Tabela("Pagamento");
    // One payment gives two rows, because the change in vTroco is added after the payments as a
    // row of its own. That is why last() below lands on "Troco R$".
    ASSERT_EQ(pag.recordCount(), 2);
    pag.first();
    // The payment carries no CNPJ, and here the mask is still applied, giving zeros.
    EXPECT_EQ(pag.field("CNPJ").asString(), "00.000.000/0000-00");
    pag.last();
    EXPECT_EQ(pag.field("tPag").asString(), "Troco R$");
    EXPECT_DOUBLE_EQ(pag.field("vPag").asFloat(), 5.5);
}

TEST(PreenchimentoDANFE, InvoiceAndAdditionalInformationOfADanfe)
{
    TDatasetsDANFE dados;
    TFscNFeDANFEClass dono;
    TNFe n = NFCe();
    n.Ide.modelo = 55;
    n.Ide.indPag = TIndicadorPagamento::ipPrazo;
    TPreenchimentoDANFE p(dados, n, dono);
    p.PreencherFatura();
    EXPECT_EQ(dados.Tabela("Fatura").recordCount(), 0);  // layout 4.00 without nFat
    // The filler was built before this change and must see it. Under layout 3.10 the missing
    // invoice number no longer prevents the row, whose text comes from indPag.
    n.infNFe.Versao = 3.10;
    p.PreencherFatura();
    ASSERT_EQ(dados.Tabela("Fatura").recordCount(), 1);
    EXPECT_EQ(dados.Tabela("Fatura").field("Pagamento").asString(), "PAGAMENTO A PRAZO");

    n.InfAdic.infCpl = "A|B";
    p.PreencherInformacoesAdicionais();
    qv::MemTable& i = dados.Tabela("InformacoesAdicionais");
    // Each "|" becomes a carriage return and line feed, and the text also ends with one.
    EXPECT_EQ(i.field("OBS").asString(), "A\r\nB\r\n");
    EXPECT_EQ(i.field("LinhasOBS").asInteger(), 1);

    EXPECT_EQ(TPreenchimentoDANFE::NormalizarNomeMunicipio("São Paulo"), "SAO PAULO");
    // A character without a plain equivalent becomes one space, not one per byte: both non-ASCII
    // characters here take two bytes in UTF-8 and leave a single space each.
    EXPECT_EQ(TPreenchimentoDANFE::NormalizarNomeMunicipio("Æther×"), " THER ");
}

TEST(PreenchimentoDANFE, ItemRowsFollowTheUnitRuleAndRates)
{
    TDatasetsDANFE dados;
    TFscNFeDANFEClass dono;
    // Asks for the commercial and the taxable unit together, so unit, quantity and unit price each
    // hold two lines, the commercial one first.
    dono.ImprimeValor = TImprimirUnidQtdeValor::iuComercialETributavel;
    TNFe n = NFCe();
    n.Ide.modelo = 55;
    auto& det = n.Det.New();
    det.Prod.cProd = "P1";
    det.Prod.cEAN = "7891234567895";
    det.Prod.xProd = "CAIXA|PAPELAO";
    det.Prod.uCom = "CX";
    det.Prod.uTrib = "UN";
    det.Prod.qCom = Currency::fromDouble(2);
    det.Prod.qTrib = Currency::fromDouble(24);
    det.Prod.vUnCom = 120;
    det.Prod.vUnTrib = 10;
    det.Prod.vProd = Currency::fromDouble(240);
    det.Prod.vFrete = Currency::fromDouble(10);
    det.Prod.vSeg = Currency::fromDouble(2.5);
    det.Prod.vOutro = Currency::fromDouble(1);
    det.Imposto.IBSCBS.gIBSCBS.gCBS.pCBS = 0.9;
    det.Imposto.IBSCBS.gIBSCBS.gIBSUF.pIBSUF = 0.1;
    // The figures are deliberately inconsistent: 0.1 reduced by 40% would be 0.06. The expected
    // 0,54 therefore shows that pAliqEfet is taken as given when there is a reduction, while the
    // CBS, which has none, prints its nominal 0,90.
    det.Imposto.IBSCBS.gIBSCBS.gIBSUF.gRed.pRedAliq = 40;
    det.Imposto.IBSCBS.gIBSCBS.gIBSUF.gRed.pAliqEfet = 0.54;
    TPreenchimentoDANFE p(dados, n, dono);
    p.ExibeEAN = true;
    p.PreencherDadosProdutos();
    qv::MemTable& t = dados.Tabela("DadosProdutos");
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.field("Unidade").asString(), "CX\r\nUN");
    EXPECT_EQ(t.field("Quantidade").asString(), "2,00\r\n24,00");
    EXPECT_EQ(t.field("ValorUnitario").asString(), "120,00\r\n10,00");
    // In XProd the "|" becomes a lone carriage return, while DescricaoProdutoRTC below keeps the
    // mark unchanged.
    EXPECT_EQ(t.field("XProd").asString(), "CAIXA\rPAPELAO");
    // Freight, insurance and other charges are added up: 10 + 2.5 + 1 = 13,50.
    EXPECT_EQ(t.field("ValorAcrescimos").asString(), "13,50");
    EXPECT_EQ(t.field("pCBS").asString(), "0,90");
    EXPECT_EQ(t.field("pIBSUF").asString(), "0,54");
    // ExibeEAN places the barcode between the product code and the name.
    EXPECT_EQ(t.field("DescricaoProdutoRTC").asString().rfind("P1 - 7891234567895 - CAIXA|PAPELAO", 0), 0u)
        << t.field("DescricaoProdutoRTC").asString();

    // With equal units the second line disappears, even though the quantities 2 and 24 still
    // differ: the comparison is on the unit, not on the amounts.
    n.Det[0].Prod.uTrib = "CX";
    p.PreencherDadosProdutos();
    EXPECT_EQ(dados.Tabela("DadosProdutos").field("Unidade").asString(), "CX");
    EXPECT_EQ(dados.Tabela("DadosProdutos").field("Quantidade").asString(), "2,00");

    TFscNFeDANFCEClass nfce;
    // With ImprimeItens off, the fill must also remove the row left by the previous filler, since
    // both share the same tables.
    nfce.ImprimeItens = false;
    TPreenchimentoDANFE semItens(dados, n, nfce);
    semItens.PreencherDadosProdutos();
    EXPECT_EQ(dados.Tabela("DadosProdutos").recordCount(), 0);
}

TEST(PreenchimentoDANFE, ParametersNoticesAndProtocolBoxes)
{
    TDatasetsDANFE dados;
    TFscNFeDANFEClass dono;
    TNFe n = NFCe();
    n.Ide.modelo = 55;
    n.procNFe.cStat = 101;
    n.procNFe.nProt = "135240000000001";
    n.procNFe.dhRecbto = qv::encodeDateTime(2024, 1, 5, 15, 0, 0, 0);
    TPreenchimentoDANFE p(dados, n, dono);
    p.PreencherParametros();
    qv::MemTable& t = dados.Tabela("Parametros");
    // The homologation notice comes first and the cancellation notice follows on its own line; the
    // comparison includes the exact line ending characters.
    EXPECT_EQ(t.field("Mensagem0").asString(), "SEM VALOR FISCAL\r\nNFE CANCELADA\n\r");
    EXPECT_EQ(t.field("Contingencia_Descricao").asString(), "PROTOCOLO DE HOMOLOGAÇÃO DO CANCELAMENTO");
    EXPECT_EQ(t.field("Contingencia_Valor").asString(), "135240000000001 05/01/2024 15:00:00");
    // A note without items counts 0 here, unlike the null expected at the end of this test when no
    // document is filled.
    EXPECT_EQ(t.field("QtdeItens").asInteger(), 0);
    EXPECT_EQ(t.field("Desconto").asString(), "VALOR");
    EXPECT_EQ(t.field("poscanhoto").asString(), "0");

    // Status 135 keeps the cancellation notice but not the cancellation title, which returns to
    // the authorization wording. Moving to production removes the homologation line.
    n.procNFe.cStat = 135;
    n.Ide.tpAmb = dfe::TFscTipoAmbiente::taProducao;
    p.PreencherParametros();
    EXPECT_EQ(dados.Tabela("Parametros").field("Mensagem0").asString(), "NFE CANCELADA\n\r");
    EXPECT_EQ(dados.Tabela("Parametros").field("Contingencia_Descricao").asString(), "PROTOCOLO DE AUTORIZAÇÃO DE USO");

    n.procNFe.cStat = 100;
    // With status 100 in production neither fixed notice applies, so the message is the watermark
    // text alone.
    p.MarcaDaguaMSG = "RASCUNHO";
    p.PreencherParametros();
    EXPECT_EQ(dados.Tabela("Parametros").field("Mensagem0").asString(), "RASCUNHO");

    // A Protocolo set in the options takes precedence over the note's own nProt and dhRecbto. It
    // is split at " - " into number and date, read day first: 06/01/2024 is 6 January.
    dono.Protocolo = "135240000000009 - 06/01/2024 08:30:00";
    p.PreencherParametros();
    EXPECT_EQ(dados.Tabela("Parametros").field("nProt").asString(), "135240000000009");
    EXPECT_DOUBLE_EQ(dados.Tabela("Parametros").field("dhRecbto").asDateTime(), qv::encodeDateTime(2024, 1, 6, 8, 30, 0, 0));

    n.Ide.tpEmis = dfe::TFscTipoEmissao::teFSDA;
    // Emission type teFSDA needs a contingency key from the ChaveContingencia callback. Without
    // one the fill throws; once it is set, the same object can fill the table normally.
    EXPECT_THROW(p.PreencherParametros(), EFscNFeDANFEFR);
    p.ChaveContingencia = [](const TNFe&) { return std::string(36, '7'); };
    p.PreencherParametros();
    EXPECT_EQ(dados.Tabela("Parametros").field("Contingencia_ID").asString(), std::string(36, '7'));
    EXPECT_EQ(dados.Tabela("Parametros").field("ConsultaAutenticidade").asString(), "");

    TPreenchimentoDANFE semDocumento(dados, n, dono);
    // Passing false fills the table without the document's data: the QR code flag is "N" and the
    // item count stays null.
    semDocumento.PreencherParametros(false);
    EXPECT_EQ(dados.Tabela("Parametros").field("ExibeQrCodeNFe").asString(), "N");
    EXPECT_TRUE(dados.Tabela("Parametros").field("QtdeItens").isNull());
}

TEST(PreenchimentoDANFE, TheEventBeingPrintedAndAPositionOutsideTheList)
{
    TDatasetsDANFE dados;
    TFscNFeDANFEClass dono;
    TNFe n = NFCe();
    TPreenchimentoDANFE p(dados, n, dono);
    TEventoNFe eventos;
    // The position counts from 1, so 1 is already out of range for an empty list. The check comes
    // before the table gets its fields, which leaves it untouched.
    dono.IndexImpressaoEventosIndividual = 1;
    EXPECT_THROW(p.PreencherEventos(eventos), EFscNFeDANFEFR);
    EXPECT_EQ(dados.Tabela("Eventos").fieldCount(), 0);  // nothing filled
    auto& e = eventos.Evento().New();
    // Period, model and number are cut from this key: digits 3 to 6 are 2501, giving 01/25, digits
    // 21 and 22 are 55, and digits 26 to 34 are 000000456. The note in the filler has model 65 and
    // a 2024 key, so a value taken from it would fail here.
    e.InfEvento.chNFe = "35250198765432000199550010000004561000004567";
    e.InfEvento.tpEvento = dfe::TFscTipoEvento::teCCe;
    e.InfEvento.tpAmb = dfe::TFscTipoAmbiente::taHomologacao;
    e.InfEvento.detEvento.xCorrecao = "Linha 1|Linha 2";
    e.RetInfEvento.cStat = 135;
    e.RetInfEvento.nProt = "135250000000001";
    p.PreencherEventos(eventos);
    qv::MemTable& t = dados.Tabela("Eventos");
    EXPECT_EQ(t.field("MesAno").asString(), "01/25");
    EXPECT_EQ(t.field("Modelo").asString(), "55");
    EXPECT_EQ(t.field("Numero").asString(), "000000456");
    EXPECT_EQ(t.field("tpAmb").asString(), "HOMOLOGAÇÃO - SEM VALOR FISCAL");
    EXPECT_EQ(t.field("xCorrecao").asString(), "Linha 1\rLinha 2");
    EXPECT_EQ(t.field("cStat").asInteger(), 135);
    // The list holds one event, so position 2 is the first one past its end.
    dono.IndexImpressaoEventosIndividual = 2;
    EXPECT_THROW(p.PreencherEventos(eventos), EFscNFeDANFEFR);
}

TEST(PreenchimentoDANFE, TheVoidingRowFromTheAnswerAndFromAnEmptyOne)
{
    TDatasetsDANFE dados;
    TFscNFeDANFEClass dono;
    // The voiding row is built from the answer alone, so an empty note is enough for the filler.
    const TNFe semDocumento;
    TPreenchimentoDANFE p(dados, semDocumento, dono);
    EXPECT_EQ(dados.Tabela("Inutilizacao").fieldCount(), 0);  // no fields before the first load

    // An answer with nothing filled in still yields one row. Its CNPJ stays empty instead of
    // becoming a mask of zeros, and its state is empty too.
    TRetInutDFe vazio;
    p.PreencherInutilizacao(vazio);
    // This reference is used again after the second fill, so recreating the table must keep the
    // same object.
    qv::MemTable& t = dados.Tabela("Inutilizacao");
    EXPECT_EQ(t.fieldCount(), 16);
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.field("ID").asString(), "");
    EXPECT_EQ(t.field("CNPJ").asString(), "");
    EXPECT_EQ(t.field("cUF").asString(), "");
    EXPECT_EQ(t.field("nNFIni").asInteger(), 0);

    TRetInutDFe r;
    // The "ID" prefix is dropped from the stored value, leaving only the digits.
    r.Id = "ID35261234567800019555001000000100000000105";
    // Thirteen digits are padded on the left to fourteen before the mask is applied, giving
    // 02.345.678/0001-95.
    r.CNPJ = "2345678000195";  // a leading zero lost on the way
    // The numeric state code is stored as its abbreviation: 35 becomes SP.
    r.cUF = 35;
    r.ano = 26;
    r.Modelo = 65;
    r.Serie = 2;
    r.nNumIni = 7;
    r.nNumFin = 9;
    r.tpAmb = dfe::TFscTipoAmbiente::taProducao;
    r.cStat = 102;
    r.xMotivo = "Inutilizacao de numero homologado";
    r.xJust = std::string(80, 'j');
    r.dhRecbto = qv::encodeDateTime(2026, 5, 10, 14, 32, 5, 0);
    p.PreencherInutilizacao(r);
    EXPECT_EQ(t.recordCount(), 1);  // recreated, not appended
    EXPECT_EQ(t.field("ID").asString(), "35261234567800019555001000000100000000105");
    EXPECT_EQ(t.field("CNPJ").asString(), "02.345.678/0001-95");
    EXPECT_EQ(t.field("cUF").asString(), "SP");
    EXPECT_EQ(t.field("tpAmb").asString(), "PRODUÇÃO");
    EXPECT_EQ(t.field("Modelo").asInteger(), 65);
    EXPECT_EQ(t.field("Serie").asInteger(), 2);
    EXPECT_EQ(t.field("Ano").asInteger(), 26);
    EXPECT_EQ(t.field("nNFFin").asInteger(), 9);
    EXPECT_EQ(t.field("cStat").asInteger(), 102);
    EXPECT_EQ(t.field("xJust").asString(), std::string(50, 'j'));  // cut to the field's size
    EXPECT_DOUBLE_EQ(t.field("dhRecbto").asFloat(), r.dhRecbto);
}
