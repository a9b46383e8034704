/*
 * Runs TNFeXmlReader over NF-e and NFC-e documents and checks the model it fills, value by value.
 * Complete documents come from fixture files through lerFixture; single rules are tried on short
 * documents put together by documento, and refusals go through erroDe. Most reads use the static
 * LerTexto, which answers true or false and hands back an error text, while the later tests also
 * use a reader object and LerDocumento, which throw. Every test has its own models, so the tests
 * can run in any order.
 */
#include "FscNFeXmlReader.h"
#include "comum.h"

#include <gtest/gtest.h>
#include <arquivos_teste.h>

using namespace nfe;

namespace {

// Returns the model by value. EXPECT_TRUE is used because the fatal ASSERT macros need a function
// returning void; after a failed read the calling test therefore goes on with an unfilled model,
// and the message with the file name and the reader's error is the one to look at first.
TNFe lerFixture(const std::string& nome)
{
    TNFe nfe;
    std::string erro;
    EXPECT_TRUE(TNFeXmlReader::LerTexto(lerArquivoTeste(nome), nfe, erro)) << nome << ": " << erro;
    return nfe;
}

// A small document: "ide" with what its exact decoders require, then the given groups.
std::string documento(const std::string& versao, const std::string& ide, const std::string& resto,
                      const std::string& raiz = "NFe")
{
    // The five fixed fields stand before the ide argument, so a test can add to "ide" but cannot
    // leave tpNF or tpAmb out; a case that needs them missing writes its XML by hand. Nothing is
    // escaped: both ide and resto must already be well-formed XML, and resto lands inside
    // "infNFe", after "ide".
    return "<" + raiz + " xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe1\" versao=\"" + versao +
           "\"><ide><tpNF>1</tpNF><tpImp>1</tpImp><tpEmis>1</tpEmis><tpAmb>2</tpAmb><procEmi>0</procEmi>" + ide +
           "</ide>" + resto + "</infNFe></" + raiz + ">";
}

// The model is the caller's, so its state can still be looked at after the refusal. If the read
// succeeds against expectation, the failure prints the XML and the returned text won't match the
// expected message.
std::string erroDe(const std::string& xml, TNFe& nfe)
{
    std::string erro;
    EXPECT_FALSE(TNFeXmlReader::LerTexto(xml, nfe, erro)) << xml;
    return erro;
}

} // namespace

TEST(LeitorNFe, DocumentoAutorizadoComProtocolo)
{
    // The expected values below repeat what the fixture file holds, so a change to that file has
    // to be carried over here, and to the other tests that read it.
    TNFe nfe = lerFixture("nfe_autorizada.xml");
    EXPECT_EQ(nfe.infNFe.ID, "NFe35260512345678000195550010000012341123456783");
    EXPECT_DOUBLE_EQ(nfe.infNFe.Versao, 4.0);
    EXPECT_EQ(nfe.procNFe.nProt, "135260000012345");
    EXPECT_EQ(nfe.procNFe.cStat, 100);
    EXPECT_EQ(nfe.procNFe.tpAmb, TFscTipoAmbiente::taHomologacao);
    // The receipt time is written as 2026-05-10T14:23:01-03:00 and comes back as 14:23:01: the
    // local time is kept and the offset dropped, with no conversion to UTC.
    EXPECT_DOUBLE_EQ(nfe.procNFe.dhRecbto, qv::encodeDateTime(2026, 5, 10, 14, 23, 1));
    EXPECT_EQ(nfe.procNFe.Id, "ID135260000012345");

    const TIde& ide = nfe.Ide;
    EXPECT_EQ(ide.cNF, 12345678);
    EXPECT_EQ(ide.modelo, 55);
    EXPECT_EQ(ide.nNF, 1234);
    EXPECT_DOUBLE_EQ(ide.dEmi, qv::encodeDateTime(2026, 5, 10, 14, 22, 33)); // offset not applied
    EXPECT_EQ(ide.idDest, TDestinoOperacao::doInterestadual);
    EXPECT_EQ(ide.indPag, TIndicadorPagamento::ipNenhum);
    EXPECT_EQ(ide.tpAmb, TFscTipoAmbiente::taHomologacao);
    EXPECT_EQ(ide.indPres, TPresencaComprador::pcPresencial);
    EXPECT_EQ(ide.indIntermed, TindIntermed::iiOperacaoSemIntermediador);
    EXPECT_EQ(ide.cMunFGIBS, 3550308);
    // Counts are asserted, not just expected, where the next lines index the list: a wrong count
    // must end the test before an item that isn't there is reached.
    ASSERT_EQ(ide.NFref.Count(), 2);
    EXPECT_EQ(ide.NFref[0].refNFe, "35260412345678000195550010000011111123456780");
    EXPECT_EQ(ide.NFref[1].RefNFP.modelo, "4");
    EXPECT_EQ(ide.NFref[1].RefNFP.CNPJCPF, "12345678909");

    EXPECT_EQ(nfe.Emit.CNPJCPF, "12345678000195");
    EXPECT_EQ(nfe.Emit.EnderEmit.cPais, 1058); // missing: replaced
    // The postal code is held as a number, so the leading zero of an eight-digit code is lost and
    // seven digits remain. Whoever prints it has to pad it again.
    EXPECT_EQ(nfe.Emit.EnderEmit.CEP, 1001000);
    EXPECT_EQ(nfe.Dest.xNome, "Cliente & Filhos Ltda"); // double-escaped ampersand decoded
    EXPECT_EQ(nfe.Dest.indIEDest, TindIEDest::inContribuinte);
    EXPECT_EQ(nfe.Dest.Email, "compras@cliente.com.br");
    ASSERT_EQ(nfe.autXML.Count(), 1);
    EXPECT_EQ(nfe.autXML[0].CNPJCPF, "12345678909");

    ASSERT_EQ(nfe.Det.Count(), 2);
    const TDetCollectionItem& d1 = nfe.Det[0];
    EXPECT_EQ(d1.Prod.nItem, 1); // position, not the attribute 5
    EXPECT_EQ(nfe.Det[1].Prod.nItem, 2);
    EXPECT_EQ(d1.Prod.qCom, Currency(10));
    // Unit prices are doubles and not Currency, because Currency keeps four decimals and would cut
    // 1.23456789 down to 1.2346.
    EXPECT_DOUBLE_EQ(d1.Prod.vUnCom, 1.23456789);
    EXPECT_EQ(d1.Prod.vProd, Currency::parse("12.35"));
    EXPECT_EQ(d1.Prod.IndTot, TIndicadorTotal::itSomaTotalNFe);
    EXPECT_EQ(d1.infAdProd, "Item com ST");
    ASSERT_EQ(d1.Prod.rastro.Count(), 1);
    EXPECT_EQ(d1.Prod.rastro[0].dVal, qv::encodeDate(2028, 1, 2));
    const TICMS& icms = d1.Imposto.ICMS;
    EXPECT_EQ(icms.CST, TCSTIcms::cst10);
    EXPECT_EQ(icms.modBC, TDeterminacaoBaseIcms::dbiValorOperacao);
    EXPECT_EQ(icms.modBCST, TDeterminacaoBaseIcmsST::dbisMargemValorAgregado);
    EXPECT_EQ(icms.vICMSST, Currency::parse("1.63"));
    EXPECT_EQ(icms.motDesICMS, TMotivoDesoneracaoICMS::mdiNaoInformado); // no element: the empty code
    EXPECT_EQ(d1.Imposto.IPI.CST, TCstIpi::ipi50);
    EXPECT_EQ(d1.Imposto.IPI.vIPI, Currency::parse("0.62"));
    EXPECT_EQ(d1.Imposto.PIS.CST, TCSTPis::pis01);
    EXPECT_EQ(d1.Imposto.COFINS.vCOFINS, Currency::parse("0.94"));
    EXPECT_EQ(d1.Imposto.IBSCBS.CST, TCSTIBSCBS::cst000);
    EXPECT_EQ(d1.Imposto.IBSCBS.cClassTrib, "000001");
    EXPECT_DOUBLE_EQ(d1.Imposto.IBSCBS.gIBSCBS.gCBS.vCBS, 0.11);
    EXPECT_EQ(nfe.Det[1].Imposto.IPI.CST, TCstIpi::ipi53);
    EXPECT_EQ(nfe.Det[1].Imposto.PIS.CST, TCSTPis::pis07);
    EXPECT_EQ(nfe.Det[1].Imposto.PIS.vPIS, Currency());
    EXPECT_EQ(nfe.Det[1].Imposto.ICMS.orig, TOrigemMercadoria::oeEstrangeiraImportacaoDireta);

    EXPECT_EQ(nfe.Total.ICMSTot.vNF, Currency::parse("15.60"));
    EXPECT_DOUBLE_EQ(nfe.Total.IBSCBSTot.gCBS.vCBS, 0.11);
    EXPECT_DOUBLE_EQ(nfe.Total.vNFTot, 15.72);
    EXPECT_EQ(nfe.Transp.Transporta.CNPJCPF, "12345678909");
    ASSERT_EQ(nfe.Transp.Vol.Count(), 1);
    EXPECT_EQ(nfe.Transp.Vol[0].pesoB, Currency::parse("1.75"));
    EXPECT_EQ(nfe.Transp.Vol[0].Lacres[0].nLacre, "A1");
    ASSERT_EQ(nfe.Cobr.Dup.Count(), 2);
    EXPECT_EQ(nfe.Cobr.Dup[1].dVenc, qv::encodeDate(2026, 7, 10));
    ASSERT_EQ(nfe.pag.Count(), 1);
    // The payment term stands on the payment itself here, while the field of the same name in
    // "ide" was expected to be ipNenhum above. The two are separate and neither is copied to the
    // other.
    EXPECT_EQ(nfe.pag[0].indPag, TIndicadorPagamento::ipPrazo);
    EXPECT_EQ(nfe.pag[0].tPag, TTipoPagamento::fpBoletoBancario);
    EXPECT_EQ(nfe.pag[0].tBand, TBandeiraCartao::bcNaoInformado); // no card
    // The "|" stays in the text as an ordinary character; the reader doesn't turn it into a line
    // break.
    EXPECT_EQ(nfe.InfAdic.infCpl, "Pedido 55|Entrega em horario comercial");
    EXPECT_EQ(nfe.InfAdic.obsCont[0].xCampo, "Vendedor");
    EXPECT_EQ(nfe.infRespTec.xContato, "Suporte");
    EXPECT_EQ(nfe.signature.DigestValue, "U3R1YkRpZ2VzdFZhbHVlQUFBQUE=");
    // In an XML signature the reference URI is "#" followed by the Id of the signed element, so it
    // has to match the document's own ID.
    EXPECT_EQ(nfe.signature.URI, "#" + nfe.infNFe.ID);
}

TEST(LeitorNFe, NFCeSemProtocolo)
{
    TNFe nfe = lerFixture("nfce_sem_protocolo.xml");
    EXPECT_EQ(nfe.Ide.modelo, 65);
    // A document without a protocol still reads successfully; the empty nProt is what shows that
    // none was there.
    EXPECT_EQ(nfe.procNFe.nProt, "");
    EXPECT_EQ(nfe.Dest.indIEDest, TindIEDest::inNaoContribuinte); // no "dest"
    EXPECT_EQ(nfe.Emit.CRT, TCRT::crtSimplesNacional);
    const TICMS& icms = nfe.Det[0].Imposto.ICMS;
    EXPECT_EQ(icms.orig, TOrigemMercadoria::oeNacional);
    // Under this tax regime the item is classified by CSOSN. CST must then be the empty value and
    // not a real code, or code that looks at CST first would take the item for a normally taxed
    // one.
    EXPECT_EQ(icms.CST, TCSTIcms::cstVazio);
    EXPECT_EQ(icms.CSOSN, TCSOSNIcms::csosn102);
    EXPECT_EQ(icms.vICMS, Currency());
    EXPECT_EQ(nfe.Det[1].Imposto.ICMS.CSOSN, TCSOSNIcms::csosn500);
    EXPECT_EQ(nfe.Det[0].Prod.CEST, "0300700");
    ASSERT_EQ(nfe.pag.Count(), 2);
    // The change is a member of the payment list itself and not of one of its items, so it is read
    // once per document however many payments there are.
    EXPECT_EQ(nfe.pag.vTroco, Currency(5));
    EXPECT_EQ(nfe.pag[0].tpIntegra, TtpIntegra::tiNaoInformado);
    EXPECT_EQ(nfe.pag[1].tPag, TTipoPagamento::fpCartaoCredito);
    EXPECT_EQ(nfe.pag[1].tBand, TBandeiraCartao::bcMasterCard);
    EXPECT_EQ(nfe.pag[1].tpIntegra, TtpIntegra::tiPagNaoIntegrado);
    EXPECT_EQ(nfe.pag[1].cAut, "AUT123");
    EXPECT_EQ(nfe.Transp.modFrete, TModalidadeFrete::mfSemFrete);
    // With a start position of 0, rfind can match only at the beginning, so this is a prefix test.
    // The rest of the QR-code text is left unchecked.
    EXPECT_EQ(nfe.infNFeSupl.qrCode.rfind("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=3526", 0), 0u);
    EXPECT_EQ(nfe.infNFeSupl.urlChave, "https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
}

TEST(LeitorNFe, VariantesDeICMSENormalizacaoDoCST)
{
    TNFe nfe = lerFixture("nfe_icms_variantes.xml");
    ASSERT_EQ(nfe.Det.Count(), 4);
    EXPECT_EQ(nfe.Ide.cNF, -2);
    EXPECT_EQ(nfe.Ide.tpNF, TTipoNFe::tnEntrada);
    EXPECT_EQ(nfe.Ide.gCompraGov.tpEnteGov, TtpEnteGov::tcgEstados);
    EXPECT_DOUBLE_EQ(nfe.Ide.gCompraGov.pRedutor, 12.5);
    // The group around the CST takes part in choosing the value: a CST 10 inside the shared-tax
    // group becomes cstPart10 and not cst10, so code that switches on CST has to handle both.
    EXPECT_EQ(nfe.Det[0].Imposto.ICMS.CST, TCSTIcms::cstPart10);
    EXPECT_EQ(nfe.Det[0].Imposto.ICMS.UFST, "MG");
    EXPECT_EQ(nfe.Det[0].Imposto.ICMS.pBCOp, Currency(100));
    EXPECT_EQ(nfe.Det[1].Imposto.ICMS.CST, TCSTIcms::cstRep41);
    EXPECT_EQ(nfe.Det[1].Imposto.ICMS.orig, TOrigemMercadoria::oeEstrangeiraAdquiridaBrasil);
    EXPECT_EQ(nfe.Det[1].Imposto.ICMS.vICMSSTDest, Currency(12));
    EXPECT_EQ(nfe.Det[2].Imposto.ICMS.CST, TCSTIcms::cst61);
    EXPECT_EQ(nfe.Det[2].Imposto.ICMS.vICMSMonoRet, Currency(147));
    EXPECT_EQ(nfe.Det[2].Imposto.ICMS.motRedAdRem, TmotRedAdRem::motTranspColetivo); // pRedAdRem 0: kept
    EXPECT_EQ(nfe.Det[3].Imposto.ICMS.indDeduzDeson, TIndicadorEx::tieSim);
    EXPECT_EQ(nfe.Det[3].Imposto.ICMS.motDesICMS, TMotivoDesoneracaoICMS::mdiOutros);
    EXPECT_EQ(nfe.Det[3].Imposto.ICMS.pRedBC, Currency(10));
    EXPECT_EQ(nfe.Det[3].Imposto.IPI.CST, TCstIpi::ipi00); // no IPI group: initial value
    EXPECT_EQ(nfe.Total.ICMSTot.vICMSMonoRet, Currency(147));
    EXPECT_EQ(nfe.pag[0].tPag, TTipoPagamento::fpSemPagamento);
}

// Each part isolates rules that the full fixtures don't show: first decoding inside items and
// totals, then what each layout version lets through, and last documents that hold only some of
// the usual groups.
TEST(LeitorNFe, RegrasPorGrupo)
{
    // ICMS variants and CST normalisation, with values read as written.
    std::string imposto = R"(<det><prod><vProd>12.345678</vProd><qCom>1,2345</qCom><vUnCom>10.1234567891</vUnCom>
        <indEscala>S</indEscala><tpCredPresIBSZFM>2</tpCredPresIBSZFM></prod><imposto><ICMS><ICMSPart><CST>90</CST></ICMSPart></ICMS>
        <IPI><cEnq>999</cEnq></IPI><ISSQN><indIncentivo>2</indIncentivo></ISSQN></imposto></det>
        <det><imposto><ICMS><ICMSST><CST>60</CST></ICMSST></ICMS></imposto></det>
        <det><imposto><ICMS><ICMSPrevistoPagtoAntecip><CST>00</CST></ICMSPrevistoPagtoAntecip></ICMS></imposto></det>
        <det><imposto><ICMS><ICMS61><pRedAdRem>10.5</pRedAdRem><motRedAdRem>9</motRedAdRem></ICMS61></ICMS></imposto></det>
        <total><vNFTot>10.5</vNFTot><vProdLiqTot>9.25</vProdLiqTot><ISSQNtot><vServ>1</vServ></ISSQNtot></total>
        <infNFeSupl/>)";
    TNFe nfe;
    std::string erro;
    // The cNF of eight zeros must come back as -2, checked further down: a code written as zeros
    // is not stored as a plain 0.
    ASSERT_TRUE(TNFeXmlReader::LerTexto(documento("4.00", "<cNF>00000000</cNF>", imposto), nfe, erro)) << erro;
    // raw() is the amount in ten-thousandths. 12.345678 is 123456.78 of them and rounds up to
    // 123457; plain truncation would give 123456.
    EXPECT_EQ(nfe.Det[0].Prod.vProd.raw(), 123457);
    // The quantity is written "1,2345", with a comma, and is read as 1.2345. Both decimal signs
    // are accepted for amounts.
    EXPECT_EQ(nfe.Det[0].Prod.qCom.raw(), 12345);
    EXPECT_DOUBLE_EQ(nfe.Det[0].Prod.vUnCom, 10.1234567891);
    EXPECT_EQ(nfe.Det[0].Prod.indEscala, TIndEscala::ieRelevante);
    EXPECT_EQ(nfe.Det[0].Prod.tpCredPresIBSZFM, TTpCredPresIBSZFM::tcpBensCapital);
    // The same two digits mean different things in different groups. In these items 90 in ICMSPart
    // gives cstPart90, 60 in ICMSST gives cstRep60, and 00 in ICMSPrevistoPagtoAntecip gives
    // cstICMSPrevisto instead of cst00.
    EXPECT_EQ(nfe.Det[0].Imposto.ICMS.CST, TCSTIcms::cstPart90);
    // The direction comes from the fixed tpNF of 1 that documento writes, so changing that helper
    // would change the value expected here.
    EXPECT_EQ(nfe.Det[0].Imposto.IPI.CST, TCstIpi::ipi03); // outgoing, no IPITrib/IPINT
    EXPECT_EQ(nfe.Det[0].Imposto.ISSQN.indIncentivo, TindIncentivo::iiNao);
    EXPECT_EQ(nfe.Det[1].Imposto.ICMS.CST, TCSTIcms::cstRep60);
    EXPECT_EQ(nfe.Det[2].Imposto.ICMS.CST, TCSTIcms::cstICMSPrevisto);
    EXPECT_EQ(nfe.Det[3].Imposto.ICMS.motRedAdRem, TmotRedAdRem::motOutros);
    // ISSQNtot is present but has no cRegTrib, and that is read as "none". This differs from
    // indIncentivo in an item's ISSQN group, whose absence makes the whole read fail.
    EXPECT_EQ(nfe.Total.ISSQNtot.cRegTrib, TRegTribISSQN::RTISSNenhum);
    EXPECT_DOUBLE_EQ(nfe.Total.vNFTot, 10.5);
    EXPECT_DOUBLE_EQ(nfe.Total.vProdLiqTot, 9.25);
    EXPECT_EQ(nfe.Ide.cNF, -2);

    // Older layouts: dates of 2.00, payments of 3.10, fields gated by version.
    TNFe v2;
    // The fields that don't belong to layout 2.00 are put in on purpose. The dhEmi of 2024 must
    // not replace the dEmi of 2012-03-04, and idDest, indPres and the payment must leave the model
    // at its initial values.
    ASSERT_TRUE(TNFeXmlReader::LerTexto(
        documento("2.00", "<dEmi>2012-03-04</dEmi><hSaiEnt>10:11:12</hSaiEnt><idDest>3</idDest><indPres>1</indPres>"
                          "<dhEmi>2024-01-01T00:00:00</dhEmi>",
                  "<pag><tPag>01</tPag></pag>"),
        v2, erro)) << erro;
    EXPECT_EQ(v2.Ide.dEmi, qv::encodeDate(2012, 3, 4));
    EXPECT_DOUBLE_EQ(v2.Ide.hSaiEnt, qv::encodeTime(10, 11, 12));
    EXPECT_EQ(v2.Ide.idDest, TDestinoOperacao::doInterna);
    EXPECT_EQ(v2.Ide.indPres, TPresencaComprador::pcNao);
    EXPECT_EQ(v2.pag.Count(), 0);
    TNFe v310;
    // In layout 3.10 "pag" itself repeats, one element for each payment, so two elements must give
    // two items. The payment term is still read from "ide" in this version: 2 becomes ipOutras.
    ASSERT_TRUE(TNFeXmlReader::LerTexto(
        documento("3.10", "<indPag>2</indPag>", "<pag><tPag>01</tPag><vPag>1</vPag></pag><pag><tPag>04</tPag></pag>"
                                                "<cobr><dup><nDup>1</nDup></dup></cobr>"),
        v310, erro)) << erro;
    ASSERT_EQ(v310.pag.Count(), 2);
    EXPECT_EQ(v310.pag[1].tPag, TTipoPagamento::fpCartaoDebito);
    EXPECT_EQ(v310.Ide.indPag, TIndicadorPagamento::ipOutras);
    EXPECT_EQ(v310.Cobr.Dup.Count(), 1);

    // A processed wrapper without "NFe": the protocol is read and nothing else.
    TNFe soProtocolo;
    // The protocol does need its tpAmb: the table of errors below shows the read failing when
    // infProt lacks it.
    ASSERT_TRUE(TNFeXmlReader::LerTexto(
        "<procNFe><protNFe><infProt><tpAmb>1</tpAmb><nProt>9</nProt></infProt></protNFe></procNFe>", soProtocolo, erro));
    EXPECT_EQ(soProtocolo.procNFe.nProt, "9");
    EXPECT_EQ(soProtocolo.infNFe.ID, "");

    // Literal CDATA delimiters left in the QR-code text are removed.
    TNFe qr;
    // The delimiters are written with entities, so the parser sees ordinary text and no CDATA
    // section, and the reader has to strip them itself. The document also has no "ide" at all and
    // is still accepted: tpNF is demanded only where an "ide" is present, as the error table shows
    // with an empty one.
    ASSERT_TRUE(TNFeXmlReader::LerTexto(
        "<NFe><infNFe Id=\"NFe1\" versao=\"4.00\"/><infNFeSupl><qrCode>&lt;![CDATA[http://q?p=1]]&gt;</qrCode>"
        "</infNFeSupl></NFe>",
        qr, erro)) << erro;
    EXPECT_EQ(qr.infNFeSupl.qrCode, "http://q?p=1");
}

TEST(LeitorNFe, ErrosTemMensagemClara)
{
    struct Caso {
        const char* nome;
        std::string xml;
        // Compared in full. The text names the group and the element, and tells a missing element
        // ("ausente") from an empty one ("vazio").
        std::string mensagem;
    };
    // documento always writes tpAmb as 2, so the "tpAmb 3" row swaps the eight characters
    // "<tpAmb>2" for "<tpAmb>3" and leaves the closing tag alone. The position is searched in a
    // second, identical document, so both calls must keep the same arguments.
    const Caso casos[] = {
        {"vazio", "", "Arquivo xml da Nfe não carregado."},
        {"sem infNFe", "<NFe><outro/></NFe>", "Arquivo xml incorreto."},
        {"raiz errada", "<CTe><infCte/></CTe>", "Arquivo xml incorreto."},
        {"sem Id", "<NFe><infNFe versao=\"4.00\"/></NFe>", "Não encontrei o atributo: Id"},
        {"sem versao", "<NFe><infNFe Id=\"NFe1\"/></NFe>", "Não encontrei o atributo: versao"},
        {"versao inválida", "<NFe><infNFe Id=\"NFe1\" versao=\"x\"/></NFe>", "'x' não é um valor numérico válido (atributo infNFe/versao)"},
        {"tpAmb 3", documento("4.00", "", "").replace(documento("4.00", "", "").find("<tpAmb>2"), 8, "<tpAmb>3"),
         "Valor string inválido para TFscTipoAmbiente: 3 (elemento ide/tpAmb)"},
        {"sem tpNF", "<NFe><infNFe Id=\"NFe1\" versao=\"4.00\"><ide/></infNFe></NFe>", "Valor string inválido para TTipoNFe: elemento ide/tpNF ausente"},
        {"protocolo sem tpAmb", "<nfeProc><protNFe><infProt/></protNFe></nfeProc>",
         "A tag <tpAmb> está ausente no grupo <infProt> do XML carregado."},
        {"PIS sem CST", documento("4.00", "", "<det><imposto><PIS><PISAliq/></PIS></imposto></det>"),
         "Valor string inválido para TCSTPIS: elemento PISAliq/CST ausente"},
        {"ISSQN sem incentivo", documento("4.00", "", "<det><imposto><ISSQN/></imposto></det>"),
         "Valor string inválido para TindIncentivo: elemento ISSQN/indIncentivo ausente"},
        {"dest sem indIEDest", documento("4.00", "", "<dest><CNPJ>12345678000195</CNPJ></dest>"),
         "Valor string inválido para TindIEDest: elemento dest/indIEDest ausente"},
        {"indIEDest vazio", documento("4.00", "", "<dest><indIEDest></indIEDest></dest>"),
         "Valor string inválido para TindIEDest: elemento dest/indIEDest vazio"},
        {"data impossível", documento("4.00", "<dhEmi>2026-02-30T10:00:00</dhEmi>", ""),
         "'2026-02-30T10:00:00' não é uma data e hora válida (elemento ide/dhEmi)"},
        {"dhRecbto sem data",
         qv::teste::Trocado(lerArquivoTeste("nfe_autorizada.xml"), "<dhRecbto>2026-05-10T14:23:01-03:00</dhRecbto>",
                            "<dhRecbto>x</dhRecbto>"),
         "'x' não é uma data e hora válida (elemento infProt/dhRecbto)"},
        {"forDia sem dia", documento("4.00", "", "<cana><forDia><qtde>1</qtde></forDia></cana>"),
         "'' não é um valor inteiro válido (atributo forDia/dia)"},
    };
    // Each row gets a fresh model, so nothing read for one case can influence the next. The row's
    // name is printed on failure, since several messages look alike.
    for (const auto& c : casos) {
        TNFe nfe;
        EXPECT_EQ(erroDe(c.xml, nfe), c.mensagem) << c.nome;
    }
    TNFe nfe;
    // The constructor takes a null model without complaint; the refusal comes when LerXml is
    // called.
    TNFeXmlReader semDestino(nullptr);
    semDestino.Arquivo = "<NFe/>";
    EXPECT_THROW(semDestino.LerXml(), ENFeXmlReader);
}

TEST(LeitorNFe, FalhaDeixaOModeloComoEstava)
{
    TNFe nfe = lerFixture("nfe_autorizada.xml");
    const std::string original = lerArquivoTeste("nfe_autorizada.xml");
    // The second text fails late: the product has already been read when the unknown CST 99 turns
    // up, so a reader that wrote straight into the model would leave the product name "X" behind.
    // The last one holds an infCpl of 2u << 20, that is 2,097,152 characters.
    const std::string hostis[] = {
        original.substr(0, original.size() / 2),                                           // truncated
        documento("4.00", "", "<det><prod><xProd>X</xProd></prod><imposto><ICMS><ICMS00><CST>99</CST></ICMS00></ICMS></imposto></det>"),
        "<?xml version=\"1.0\"?><!DOCTYPE NFe [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]><NFe>&b;</NFe>",
        "<!DOCTYPE NFe [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><NFe><infNFe Id=\"&x;\" versao=\"4.00\"/></NFe>",
        "<NFe><infNFe Id=\"NFe1\" versao=\"4.00\"><infAdic><infCpl>" + std::string(2u << 20, 'x') + "</infCpl></infAdic></infNFe></NFe>",
    };
    // The same model is passed every time, so it also has to survive one refusal after another.
    for (const auto& xml : hostis) {
        std::string erro;
        EXPECT_FALSE(TNFeXmlReader::LerTexto(xml, nfe, erro));
        // The wording isn't compared here; it is enough that the caller gets some explanation.
        EXPECT_FALSE(erro.empty());
        // Nothing of the failed read reached the model: still the document read before.
        EXPECT_EQ(nfe.Det.Count(), 2);
        EXPECT_EQ(nfe.Det[0].Prod.xProd, "Parafuso sextavado");
        EXPECT_EQ(nfe.InfAdic.infCpl, "Pedido 55|Entrega em horario comercial");
        EXPECT_EQ(nfe.infNFe.ID, "NFe35260512345678000195550010000012341123456783");
    }
    // A second successful read into the same model appends items after the existing ones.
    std::string erro;
    // Two items are there already and the document brings two more, which makes four. nItem is the
    // position in the list, so the last one gets 4 although it is second in its document. A caller
    // that wants only the new document has to start from an empty model.
    ASSERT_TRUE(TNFeXmlReader::LerTexto(original, nfe, erro)) << erro;
    EXPECT_EQ(nfe.Det.Count(), 4);
    EXPECT_EQ(nfe.Det[3].Prod.nItem, 4);
}

TEST(LeitorNFe, GruposOpcionaisDizemSeEstaoNoDocumento)
{
    // The first item has IPI, PIS and COFINS; the second none of them, its members kept at the
    // model's defaults. A recipient is there only when the document names one.
    const std::string itens =
        R"(<dest><CNPJ>12345678000195</CNPJ><indIEDest>9</indIEDest></dest>
        <det><imposto><IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>10.00</vBC><pIPI>5.00</pIPI><vIPI>0.50</vIPI></IPITrib></IPI>
        <PIS><PISNT><CST>07</CST></PISNT></PIS><COFINS><COFINSAliq><CST>02</CST><vBC>10.00</vBC><pCOFINS>7.60</pCOFINS>
        <vCOFINS>0.76</vCOFINS></COFINSAliq></COFINS></imposto></det>
        <det><imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST></ICMS00></ICMS></imposto></det>)";
    TNFe nfe;
    std::string erro;
    ASSERT_TRUE(TNFeXmlReader::LerTexto(documento("4.00", "", itens), nfe, erro)) << erro;
    ASSERT_EQ(nfe.Det.Count(), 2);
    // One document supplies both cases, which also proves that the first item's groups don't spill
    // over into the second.
    const TImposto& com = nfe.Det[0].Imposto;
    EXPECT_TRUE(com.IPI.Informado);
    EXPECT_EQ(com.IPI.CST, TCstIpi::ipi50);
    EXPECT_EQ(com.IPI.vIPI, Currency::parse("0.50"));
    EXPECT_TRUE(com.PIS.Informado);
    EXPECT_EQ(com.PIS.CST, TCSTPis::pis07);
    EXPECT_TRUE(com.COFINS.Informado);
    EXPECT_EQ(com.COFINS.CST, TCSTCofins::cof02);
    const TImposto& sem = nfe.Det[1].Imposto;
    EXPECT_FALSE(sem.IPI.Informado);
    EXPECT_FALSE(sem.PIS.Informado);
    EXPECT_FALSE(sem.COFINS.Informado);
    // These defaults are real tax codes: pis01 in an item without PIS looks just like a PIS group
    // with CST 01. Only Informado tells the two apart, so check it before using CST.
    EXPECT_EQ(sem.IPI.CST, TCstIpi::ipi00);
    EXPECT_EQ(sem.PIS.CST, TCSTPis::pis01);
    EXPECT_EQ(sem.COFINS.CST, TCSTCofins::cof01);
    EXPECT_TRUE(nfe.Dest.Informado);
    TNFe semDest;
    ASSERT_TRUE(TNFeXmlReader::LerTexto(documento("4.00", "", ""), semDest, erro)) << erro;
    EXPECT_FALSE(semDest.Dest.Informado);
}

TEST(LeitorNFe, ValorQueNaoEhNumeroSoRecusadoAPedido)
{
    // Holds two different cases: vProd has a letter in it and is not a number, while vDesc has
    // just a blank, which counts as empty and so as zero even in strict reading.
    const std::string xml = documento("4.00", "", "<det><prod><vProd>12,x0</vProd><vDesc> </vDesc></prod></det>");
    // By default the amount reads as zero, as every reader of the model has it.
    TNFe nfe;
    std::string erro;
    ASSERT_TRUE(TNFeXmlReader::LerTexto(xml, nfe, erro)) << erro;
    EXPECT_EQ(nfe.Det[0].Prod.vProd, Currency());

    // Asked to, the reader refuses it naming the element and its text (an empty one is zero),
    // and leaves the model as it was.
    TNFe estrito;
    // A marker value: if the refused read touched the model, the 7 would be gone afterwards.
    estrito.Ide.nNF = 7;
    TNFeXmlReader leitor(&estrito);
    leitor.RecusarValorInvalido = true;
    leitor.Arquivo = xml;
    // A try block instead of EXPECT_THROW, because the exception's fields are checked too.
    // Elemento has the bare name "vProd", while the message gives the path "prod/vProd".
    // ADD_FAILURE catches the case where nothing is thrown.
    try {
        leitor.LerXml();
        ADD_FAILURE() << "o valor que não é número foi aceito";
    } catch (const ENFeValorInvalido& e) {
        EXPECT_EQ(e.Elemento, "vProd");
        EXPECT_EQ(e.Texto, "12,x0");
        EXPECT_STREQ(e.what(), "'12,x0' não é um valor numérico válido (elemento prod/vProd)");
    }
    EXPECT_EQ(estrito.Ide.nNF, 7);
    EXPECT_EQ(estrito.Det.Count(), 0);
    // The same reader is used again after its failure, with strict reading still on: a new Arquivo
    // is all it needs, and the blank vDesc no longer stands in the way.
    leitor.Arquivo = documento("4.00", "", "<det><prod><vProd>3.5</vProd><vDesc> </vDesc></prod></det>");
    ASSERT_TRUE(leitor.LerXml());
    EXPECT_EQ(estrito.Det[0].Prod.vProd, Currency::parse("3.5"));

    // Read into a new model: the same refusal, and the same reading as into an existing one.
    EXPECT_THROW(TNFeXmlReader::LerDocumento(xml, true), ENFeValorInvalido);
    // Without the second argument LerDocumento is as lenient as LerTexto, and the same amount
    // reads as zero.
    EXPECT_EQ(TNFeXmlReader::LerDocumento(xml).Det[0].Prod.vProd, Currency());
    // LerDocumento returns the model, so it has no result flag or error text to report with: a
    // failure can reach the caller only as an exception.
    EXPECT_THROW(TNFeXmlReader::LerDocumento(""), ENFeXmlReader);
    const TNFe novo = TNFeXmlReader::LerDocumento(lerArquivoTeste("nfe_autorizada.xml"));
    const TNFe lido = lerFixture("nfe_autorizada.xml");
    EXPECT_EQ(novo.infNFe.ID, lido.infNFe.ID);
    EXPECT_EQ(novo.Det.Count(), lido.Det.Count());
    EXPECT_EQ(novo.Total.ICMSTot.vNF, lido.Total.ICMSTot.vNF);
    EXPECT_EQ(novo.procNFe.nProt, lido.procNFe.nProt);

    // A document without "infNFe" is told apart from the other refusals.
    TNFeXmlReader semInf(&nfe);
    semInf.Arquivo = "<NFe><outro/></NFe>";
    EXPECT_THROW(semInf.LerXml(), ENFeSemInfNFe);
}
