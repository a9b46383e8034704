/*
 * Tests the CT-e reader from raw text or file to the filled object tree. A load goes through the
 * component's Conhecimentos list, which cuts the text into documents, adds one item for each and
 * keeps the reason in Erro when it finds none. The tests use two sources: whole fixture files for
 * the field-by-field reading, and small documents built in code for encodings, separation and
 * errors. Much of what they fix concerns the list itself: what stays in it after a failed, empty
 * or repeated load. The last test validates the fixtures against the published schemas and is
 * skipped where those are not installed.
 */
#include <FscCTe.h>

#include <atomic_file.h>
#include <paths.h>
#include <datetime.h>
#include <xml_schema.h>
#include <xml_reader.h>

#include <gtest/gtest.h>
#include <arquivos_teste.h>

#include <filesystem>
#include <fstream>

using namespace cte;

namespace {

// Returns the bytes of a fixture as they are in the file, so encoding and line ends reach the
// reader unchanged.
std::string Dados(const std::string& nome) { return qv::readWholeFile(std::string(QUORVEL_TEST_DATA) + "/data/" + nome); }

// A small bare CT-e with some elements replaceable by the tests.
std::string CTeMinimo(const std::string& ide = "<tpAmb>2</tpAmb>", const std::string& corpo = "",
                      const std::string& nome = "Transportes Ágil")
{
    // The number is written "12a3" on purpose: the reader keeps its digits and gives 123. The ide
    // argument goes in after the fixed elements, so the text up to the modal is the same whatever
    // is passed; the CFOP error case relies on that to find its position. There is no tpAmb unless
    // ide brings one, which is how the missing-element case is made.
    return "<CTe><infCte Id=\"CTe35240512345678000195570010000012341000012345\" versao=\"4.00\"><ide><cUF>35</cUF>"
           "<CFOP>6353</CFOP><natOp>X</natOp><mod>57</mod><serie>1</serie><nCT>12a3</nCT><tpImp>1</tpImp>"
           "<tpEmis>1</tpEmis><modal>01</modal>"
           + ide + "</ide><emit><CNPJ>12345678000195</CNPJ><xNome>" + nome + "</xNome></emit>" + corpo
           + "</infCte></CTe>";
}

// Loads the text into a fresh component and returns the exception's message, or "sem erro" when
// nothing was thrown. As the list starts empty, a count other than zero after the exception means
// the failed document was left behind.
std::string Erro(const std::string& texto)
{
    TFscCTe c;
    try {
        c.Conhecimentos.LoadFromString(texto);
    } catch (const std::exception& e) {
        EXPECT_EQ(c.Conhecimentos.Count(), 0) << "a document that failed must not stay in the list";
        return e.what();
    }
    return "sem erro";
}

} // namespace

TEST(CTeLeitor, CTeNormalComProtocolo)
{
    TFscCTe comp;
    ASSERT_TRUE(comp.Conhecimentos.LoadFromString(Dados("cte_normal.xml")));
    // Sizes are asserted, not just expected, before an item is taken: a wrong count ends the test
    // here instead of failing again at each access that follows.
    ASSERT_EQ(comp.Conhecimentos.Count(), 1);
    // Both references point into the list owned by comp, so they hold only while the list is not
    // cleared or loaded again.
    const Conhecimento& item = comp.Conhecimentos.Items(0);
    const TCTe& c = item.CTe();

    // Fields the purchase import reads, and the exceptions of the reading rules.
    EXPECT_EQ(c.infCTe.Id, "CTe35240512345678000195570010000012341000012345");
    EXPECT_DOUBLE_EQ(c.infCTe.versao, 4.0);
    EXPECT_EQ(c.ide.nCT, 1234);
    EXPECT_EQ(c.ide.modelo, 57);
    EXPECT_EQ(c.ide.serie, 1);
    EXPECT_EQ(c.ide.CFOP, 6353);
    EXPECT_EQ(c.ide.natOp, "PRESTAÇÃO DE SERVIÇO DE TRANSPORTE");
    EXPECT_DOUBLE_EQ(c.ide.dhEmi, qv::encodeDateTime(2024, 5, 10, 14, 30, 0));
    EXPECT_EQ(c.ide.tpAmb, dfe::TFscTipoAmbiente::taHomologacao);
    EXPECT_EQ(c.ide.modal, dfe::TModal::mdRodoviario);
    EXPECT_EQ(c.ide.retira, TRetira::rtNao);
    EXPECT_EQ(c.ide.indIEToma, dfe::TindIEDest::inContribuinte);
    EXPECT_EQ(c.ide.toma03.Toma, TTomador::tmDestinatario);
    EXPECT_EQ(c.ide.indGlobalizado, dfe::TIndicador::tiNao);
    EXPECT_EQ(c.ide.cMunIni, 3550308);
    EXPECT_EQ(c.ide.xMunIni, "SÃO PAULO");
    EXPECT_EQ(c.ide.xMunFim, "CURITIBA");
    EXPECT_EQ(c.ide.UFFim, "PR");

    EXPECT_EQ(c.Compl.xObs, "Entrega agendada");
    EXPECT_EQ(c.Compl.Entrega.TipoData, TTipoDataPeriodo::tdNaData);
    EXPECT_EQ(c.Compl.Entrega.TipoHora, TTipoHorarioIntervalo::thNoIntervalo);
    EXPECT_DOUBLE_EQ(c.Compl.Entrega.comData.dProg, qv::encodeDate(2024, 5, 12));
    EXPECT_DOUBLE_EQ(c.Compl.Entrega.noInter.hFim, qv::encodeTime(12, 30, 0));
    ASSERT_EQ(c.Compl.ObsCont.Count(), 2);
    EXPECT_EQ(c.Compl.ObsCont.Items(0).xCampo, "Pedido");
    EXPECT_EQ(c.Compl.ObsCont.Items(0).xTexto, "PED-77");
    EXPECT_EQ(c.Compl.ObsCont.Items(1).xCampo, "");

    EXPECT_EQ(c.emit.CNPJ, "12345678000195");
    EXPECT_EQ(c.emit.xNome, "Transportes Ágil Ltda");
    EXPECT_EQ(c.emit.CRT, TCRT::crtRegimeNormal);
    EXPECT_EQ(c.emit.enderEmit.xMun, "São Paulo");
    // The postal code is kept as a number, so one that starts with zero shows only seven digits
    // here.
    EXPECT_EQ(c.emit.enderEmit.CEP, 1001000);
    EXPECT_EQ(c.rem.CNPJCPF, "12345678909");
    EXPECT_EQ(c.rem.enderReme.cPais, 1058);
    EXPECT_EQ(c.dest.xNome, "Mercado Paraná");

    // Amounts are compared as Currency with exact equality; dates and the version are doubles and
    // use the tolerant comparison.
    EXPECT_EQ(c.vPrest.vTPrest, Currency::fromDouble(1234.56));
    EXPECT_EQ(c.vPrest.vRec, Currency::fromDouble(1234.56));
    ASSERT_EQ(c.vPrest.Comp.Count(), 2);
    EXPECT_EQ(c.vPrest.Comp.Items(1).xNome, "PEDÁGIO");
    EXPECT_EQ(c.imp.ICMS.SituTrib, dfe::TCSTIcms::cst00);
    EXPECT_EQ(c.imp.ICMS.ICMS00.CST, dfe::TCSTIcms::cst00);
    EXPECT_EQ(c.imp.ICMS.ICMS00.vBC, Currency::fromDouble(1234.56));
    EXPECT_EQ(c.imp.ICMS.ICMS00.pICMS, Currency::fromDouble(12));
    // The amounts agree with each other: 12 % of 1234.56 is 148.1472, which rounds to 148.15.
    EXPECT_EQ(c.imp.ICMS.ICMS00.vICMS, Currency::fromDouble(148.15));

    const TInfCTeNorm& n = c.infCTeNorm;
    ASSERT_EQ(n.infCarga.infQ.Count(), 1);
    EXPECT_EQ(n.infCarga.infQ.Items(0).cUnid, dfe::TUnidMed::uKG);
    // Paper notes and NF-e keys are read from the same document list, and neither kind displaces
    // the other.
    ASSERT_EQ(n.infDoc.infNF.Count(), 2);
    EXPECT_EQ(n.infDoc.infNF.Items(1).modelo, TModeloNF::moNFProdutor);
    ASSERT_EQ(n.infDoc.infNF.Items(0).infUnidTransp.Count(), 1);
    const auto& ut = n.infDoc.infNF.Items(0).infUnidTransp.Items(0);
    ASSERT_EQ(ut.infUnidCarga.Count(), 1);
    EXPECT_EQ(ut.infUnidCarga.Items(0).lacUnidCarga.Count(), 2);
    EXPECT_EQ(ut.infUnidCarga.Items(0).lacUnidCarga.Items(1).nLacre, "L2");
    // The second note has no transport units: those read for the first must not leak into it.
    EXPECT_EQ(n.infDoc.infNF.Items(1).infUnidTransp.Count(), 0);
    ASSERT_EQ(n.infDoc.infNFe.Count(), 1);
    EXPECT_EQ(n.infDoc.infNFe.Items(0).chave, "35240598765432000198550010000001001000001001");
    EXPECT_EQ(n.rodo.lota, TLotacao::ltSim);
    ASSERT_EQ(n.rodo.veic.Count(), 1);
    EXPECT_EQ(n.rodo.veic.Items(0).cInt, "7");
    EXPECT_EQ(n.rodo.veic.Items(0).tpProp, TTipoPropriedade::tpProprio);
    EXPECT_EQ(n.rodo.veic.Items(0).tpRod, dfe::TTipoRodado::trCavaloMecanico);
    ASSERT_EQ(c.autXML.Count(), 1);
    EXPECT_EQ(c.autXML.Items(0).CNPJCPF, "11122233396");

    // rfind with position 0 can match only at the start, so a result of 0 means "begins with".
    EXPECT_EQ(c.infCTeSupl.qrCodCTe.rfind("https://", 0), 0u);
    // The signature refers to the document by "#" and its Id; the protocol further down carries
    // the same key without the "CTe" prefix.
    EXPECT_EQ(c.signature.URI, "#CTe35240512345678000195570010000012341000012345");
    EXPECT_EQ(c.signature.X509Certificate, "Y2VydA==");
    EXPECT_EQ(c.procCTe.nProt, "135240000012345");
    EXPECT_EQ(c.procCTe.chDFe, "35240512345678000195570010000012341000012345");
    EXPECT_EQ(c.procCTe.cStat, 100);
    EXPECT_DOUBLE_EQ(c.procCTe.dhRecbto, qv::encodeDateTime(2024, 5, 10, 14, 31, 5));

    EXPECT_EQ(item.XMLOriginal.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><cteProc", 0), 0u);
    // Ten is the length of "</cteProc>". Together with the check above it shows that the stored
    // text runs from the declaration to the closing tag of the processed document, protocol
    // included.
    EXPECT_EQ(item.XMLOriginal.substr(item.XMLOriginal.size() - 10), "</cteProc>");
    EXPECT_EQ(item.XMLAssinado, item.XMLOriginal);
}

TEST(CTeLeitor, CTeOSComTomadorERodoOS)
{
    TFscCTe comp;
    ASSERT_TRUE(comp.Conhecimentos.LoadFromString(Dados("cte_os.xml")));
    ASSERT_EQ(comp.Conhecimentos.Count(), 1);
    const TCTe& c = comp.Conhecimentos.Items(0).CTe();
    EXPECT_EQ(c.ide.modelo, 67);
    EXPECT_EQ(c.ide.tpServ, TTipoServico::tsTranspPessoas);
    // The fixture writes this moment in UTC with fractions of a second; what is read must be
    // exactly 08:00:00.
    EXPECT_DOUBLE_EQ(c.ide.dhEmi, qv::encodeDateTime(2024, 6, 1, 8, 0, 0));
    EXPECT_EQ(c.ide.tpAmb, dfe::TFscTipoAmbiente::taProducao);
    EXPECT_EQ(c.toma.CNPJCPF, "12345678909");   // empty CNPJ falls back to CPF
    EXPECT_EQ(c.toma.Toma, TTomador::tmOutros);
    EXPECT_EQ(c.toma.enderToma.xMun, "Curitiba");
    EXPECT_EQ(c.imp.ICMS.SituTrib, dfe::TCSTIcms::cst41);
    EXPECT_EQ(c.vPrest.vTPrest, Currency::fromDouble(800));
    EXPECT_EQ(c.infCTeNorm.infServico.xDescServ, "FRETAMENTO ESCOLAR");
    EXPECT_EQ(c.infCTeNorm.infServico.qCarga, Currency::fromDouble(40));
    EXPECT_EQ(c.infCTeNorm.rodoOS.TAF, "123456789012");
    EXPECT_EQ(c.infCTeNorm.rodoOS.veic.placa, "XYZ9A87");
    EXPECT_EQ(c.infCTeNorm.rodoOS.veic.prop.tpProp, dfe::TtpProp::tpOutros);
    EXPECT_EQ(c.infCTeNorm.rodoOS.infFretamento.tpFretamento, TtpFretamento::tpContinuo);
    EXPECT_DOUBLE_EQ(c.infCTeNorm.rodoOS.infFretamento.dhViagem, qv::encodeDateTime(2024, 6, 2, 7, 0, 0));
    EXPECT_EQ(c.rem.xNome, "");   // a CT-e OS has no sender group
    EXPECT_EQ(c.procCTe.nProt, "141240000000056");
}

TEST(CTeLeitor, CarregarArquivoMarcaNomeArqEAceitaBOM)
{
    qv::paths::ScopedPlacesOverride lugares;   // a folder of this run: suites may run side by side
    const auto dir = lugares.root();
    auto arquivo = dir / "cte.xml";
    {
        // The inner block closes the stream, and so flushes it, before the reader opens the file.
        // The three bytes written first are the UTF-8 byte order mark.
        std::ofstream f(arquivo, std::ios::binary);
        f << "\xEF\xBB\xBF" << Dados("cte_normal.xml");
    }
    TFscCTe comp;
    ASSERT_TRUE(comp.Conhecimentos.LoadFromFile(arquivo));
    // Only a load from a file has a name to record; the item keeps the path it was given.
    EXPECT_EQ(comp.Conhecimentos.Items(0).NomeArq, arquivo.string());
    EXPECT_EQ(comp.Conhecimentos.Items(0).CTe().emit.xNome, "Transportes Ágil Ltda");
    // Named in the user's words (it was the system's English text).
    EXPECT_THROW(comp.Conhecimentos.LoadFromFile(dir / "nao_existe.xml"), qv::NotARegularFileError);
    // The failed load of a missing file leaves the item loaded before it in place.
    EXPECT_EQ(comp.Conhecimentos.Count(), 1);
}

TEST(CTeLeitor, CodificacaoDoTexto)
{
    // Declared Windows-1252 / ISO-8859-1: converted to UTF-8.
    std::string latin = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + CTeMinimo();
    // Replaces the two-byte UTF-8 letter with its single Latin-1 byte. The hex escape ends at the
    // "g" because that is not a hex digit; a letter from a to f there would be taken as part of
    // the number.
    latin.replace(latin.find("Ágil"), std::string("Ágil").size(), "\xC1gil");
    // No declaration, valid UTF-8: kept as UTF-8 (not read byte by byte).
    std::string semDeclaracao = CTeMinimo();
    // Characters outside Windows-1252 survive.
    std::string fora = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + CTeMinimo("<tpAmb>2</tpAmb>", "", "Frete → Łódź");
    for (const auto& [texto, nome] : {std::pair{latin, "Transportes Ágil"}, std::pair{semDeclaracao, "Transportes Ágil"},
                                      std::pair{fora, "Frete → Łódź"}}) {
        TFscCTe comp;
        ASSERT_TRUE(comp.Conhecimentos.LoadFromString(texto));
        EXPECT_EQ(comp.Conhecimentos.Items(0).CTe().emit.xNome, nome);
        // These documents carry no signature, so the signed text stays empty, unlike the signed
        // fixture, where it equals the original.
        EXPECT_EQ(comp.Conhecimentos.Items(0).XMLAssinado, "");
    }
}

TEST(CTeLeitor, SeparacaoDeVariosDocumentos)
{
    std::string proc = Dados("cte_normal.xml");
    // Drops the XML declaration, so that two copies can be joined without a second declaration in
    // the middle of the text.
    std::string semDecl = proc.substr(proc.find("<cteProc"));
    struct Caso {
        const char* nome;
        std::string texto;
        int itens;
    };
    const Caso casos[] = {
        {"dois CT-e sem espaço", CTeMinimo() + CTeMinimo(), 2},
        {"dois CT-e com espaço e lixo antes", "  lixo " + CTeMinimo() + "\n\n  " + CTeMinimo(), 2},
        {"dois processados", semDecl + "\r\n" + semDecl, 2},
        {"NF-e", "<nfeProc><NFe><infNFe Id=\"NFe1\"/></NFe></nfeProc>", 0},
        {"vazio", "", 0},
    };
    for (const Caso& c : casos) {
        TFscCTe comp;
        // On an empty list the result is true exactly when at least one document was found; text
        // without a CT-e gives false, not an exception.
        EXPECT_EQ(comp.Conhecimentos.LoadFromString(c.texto), c.itens > 0) << c.nome;
        EXPECT_EQ(comp.Conhecimentos.Count(), c.itens) << c.nome;
    }

    // The kind is chosen once for the whole text: with a CT-e OS in it, bare CT-e are not taken.
    std::string os = Dados("cte_os.xml");
    TFscCTe comp;
    // The bare CT-e after the CT-e OS is ignored without an error, and the load still succeeds.
    EXPECT_TRUE(comp.Conhecimentos.LoadFromString(os.substr(os.find("<cteOSProc")) + CTeMinimo()));
    ASSERT_EQ(comp.Conhecimentos.Count(), 1);
    EXPECT_EQ(comp.Conhecimentos.Items(0).CTe().ide.modelo, 67);
    // Loading without Clear keeps earlier items.
    EXPECT_TRUE(comp.Conhecimentos.LoadFromString("<nada/>"));
    // The load of "<nada/>" found nothing and yet returned true, whereas an empty list gives false
    // for such text: the result reflects what the list holds, not what this call added.
    EXPECT_EQ(comp.Conhecimentos.Count(), 1);

    // Pieces are cut in one forward pass; a bare document followed by a processed one ends up in
    // the processed one's piece.
    const std::string misto = CTeMinimo() + semDecl;
    // The bare CT-e comes first and the processed one follows with nothing in between; the only
    // piece returned ends at the processed one's closing tag.
    auto pecas = texto::SepararDocumentos(misto, texto::TipoConhecimento::CTe);
    ASSERT_EQ(pecas.size(), 1u);
    EXPECT_EQ(pecas[0].substr(pecas[0].size() - 10), "</cteProc>");
}

TEST(CTeLeitor, CTeSemProtocoloEPadroesDaLista)
{
    TFscCTe comp;
    // The model has to be set before Add, which copies the configured defaults into the new item:
    // model 67 here, together with the version, the environment and the program name.
    comp.Configuracoes.Geral.SetModeloDF(TModeloCTe::moCTeOS);
    EXPECT_EQ(comp.Configuracoes.Geral.ModeloDFCodigo(), 67);
    Conhecimento& novo = comp.Conhecimentos.Add();
    EXPECT_EQ(novo.CTe().ide.modelo, 67);
    EXPECT_EQ(novo.CTe().ide.verProc, "FscCTe");
    EXPECT_DOUBLE_EQ(novo.CTe().infCTe.versao, 4.0);
    EXPECT_EQ(novo.CTe().ide.tpAmb, dfe::TFscTipoAmbiente::taHomologacao);
    EXPECT_EQ(novo.CTe().infCTeNorm.infCteSub.indAlteraToma, dfe::TIndicador::tiNao);
    EXPECT_EQ(novo.CTe().infCteSub.indAlteraToma, dfe::TIndicador::tiNao);
    EXPECT_EQ(novo.CTe().infCTeNorm.aquav.detCont.Count(), 0);
    EXPECT_THROW(comp.Conhecimentos.Items(1), std::out_of_range);

    // This destroys the item that novo refers to, so novo is not used from here on.
    comp.Conhecimentos.Clear();
    ASSERT_TRUE(comp.Conhecimentos.LoadFromString(CTeMinimo()));
    const TCTe& c = comp.Conhecimentos.Items(0).CTe();
    EXPECT_EQ(c.ide.nCT, 123);   // digits only
    // Elements missing from the document leave zero or empty text, not an error: there is no check
    // digit in ide and no protocol at all.
    EXPECT_EQ(c.ide.cDV, 0);
    EXPECT_EQ(c.procCTe.cStat, 0);
    EXPECT_EQ(c.procCTe.nProt, "");
}

TEST(CTeLeitor, ErrosClaros)
{
    struct Caso {
        const char* nome;
        std::string texto;
        std::string mensagem;   // beginning of the message
    };
    // Absent, empty and unknown codes each have their own wording, and a blank tpRod counts as
    // empty. Number fields differ in strictness: the CFOP "63a3" is refused, although the document
    // number "12a3" is accepted by its digits. The CFOP case finds its position in a second
    // minimal document, which works because both are equal up to there. The last two cases leave
    // the message empty because that text comes from the XML layer.
    const Caso casos[] = {
        {"tpAmb fora da tabela", CTeMinimo("<tpAmb>3</tpAmb>"),
         "Valor string inválido para TFscTipoAmbiente: 3 (elemento ide/tpAmb)"},
        {"tpAmb ausente", CTeMinimo(""), "Valor string inválido para TFscTipoAmbiente: elemento ide/tpAmb ausente"},
        {"CST do IBS/CBS fora da tabela", CTeMinimo("<tpAmb>2</tpAmb>", "<imp><IBSCBS><CST>100</CST></IBSCBS></imp>"),
         "Valor string inválido para TCSTIBSCBS: 100 (elemento IBSCBS/CST)"},
        {"sem infCte", "<cteProc><CTe><x/></CTe></cteProc>", "Arquivo Xml incorreto."},
        {"cteProc sem CTe", "<cteProc><protCTe/></cteProc><CTe></CTe>", "Arquivo Xml incorreto."},
        {"sem Id", "<CTe><infCte versao=\"4.00\"/></CTe>", "Não encontrei o atributo: Id."},
        {"sem versao", "<CTe><infCte Id=\"CTe1\"/></CTe>", "Não encontrei o atributo: versão."},
        {"mod de infNF", CTeMinimo("<tpAmb>2</tpAmb>", "<infCTeNorm><infDoc><infNF><mod>02</mod></infNF></infDoc></infCTeNorm>"),
         "Valor string inválido para TModeloNF: 02 (elemento infNF/mod)"},
        {"veic sem tpRod", CTeMinimo("<tpAmb>2</tpAmb>", "<infCTeNorm><infModal><rodo><veic><placa>A</placa></veic></rodo></infModal></infCTeNorm>"),
         "Valor string inválido para TTipoRodado: elemento veic/tpRod ausente"},
        {"veic com tpRod vazio",
         CTeMinimo("<tpAmb>2</tpAmb>", "<infCTeNorm><infModal><rodo><veic><tpRod> </tpRod></veic></rodo></infModal></infCTeNorm>"),
         "Valor string inválido para TTipoRodado: elemento veic/tpRod vazio"},
        {"cUnid ausente", CTeMinimo("<tpAmb>2</tpAmb>", "<infCTeNorm><infCarga><infQ/></infCarga></infCTeNorm>"),
         "'' não é um valor inteiro válido (elemento infQ/cUnid)"},
        {"data inválida", CTeMinimo("<tpAmb>2</tpAmb><dhEmi>2024-13-40T10:00:00</dhEmi>"),
         "'2024-13-40T10:00:00' não é uma data e hora válida (elemento ide/dhEmi)"},
        {"CFOP não numérico", CTeMinimo("<tpAmb>2</tpAmb>").replace(CTeMinimo().find("6353"), 4, "63a3"),
         "'63a3' não é um valor inteiro válido (elemento ide/CFOP)"},
        {"versao não numérica", "<CTe><infCte Id=\"CTe1\" versao=\"4,0x\"/></CTe>",
         "'4,0x' não é um valor numérico válido (atributo infCte/versao)"},
        {"XML malformado", "<CTe><infCte Id=\"x\" versao=\"4.00\"></CTe>", ""},
        {"entidade declarada", "<!DOCTYPE CTe [<!ENTITY x \"y\">]><CTe><infCte Id=\"&x;\" versao=\"4\"/></CTe>", ""},
    };
    for (const Caso& c : casos) {
        std::string e = Erro(c.texto);
        // For the cases with an empty message this is the check that counts, since the comparison
        // of beginnings below then compares two empty strings.
        EXPECT_NE(e, "sem erro") << c.nome;
        EXPECT_EQ(e.substr(0, c.mensagem.size()), c.mensagem) << c.nome << ": " << e;
    }
}

TEST(CTeLeitor, DocumentoComFalhaSaiDaListaEOsAnterioresFicam)
{
    TFscCTe comp;
    // Only the middle document is wrong. The first was already read and stays, the second is taken
    // out again, and the third is not loaded because the exception ends the call; hence a count of
    // 1, not 2.
    EXPECT_THROW(comp.Conhecimentos.LoadFromString(CTeMinimo() + CTeMinimo("<tpAmb>9</tpAmb>") + CTeMinimo()),
                 dfe::EFscException);
    ASSERT_EQ(comp.Conhecimentos.Count(), 1);
    EXPECT_EQ(comp.Conhecimentos.Items(0).CTe().emit.CNPJ, "12345678000195");
}

TEST(CTeLeitor, CargaSemDocumentoDizPorque)
{
    std::string prefixado = CTeMinimo();
    // Dropping four characters removes "<CTe" and keeps the rest from its ">" onward. The closing
    // tag is changed as well, so the result is well-formed and differs only in the prefix of its
    // root element.
    prefixado = "<cte:CTe xmlns:cte=\"http://www.portalfiscal.inf.br/cte\"" + prefixado.substr(4);
    prefixado.replace(prefixado.rfind("</CTe>"), 6, "</cte:CTe>");
    struct Caso {
        const char* nome;
        std::string texto, mensagem;
    };
    const Caso casos[] = {
        {"vazio", "", "Nenhum CT-e encontrado no texto."},
        {"NF-e", "<nfeProc><NFe><infNFe/></NFe></nfeProc>", "Nenhum CT-e encontrado no texto."},
        {"CT-e com prefixo", prefixado, "Nenhum CT-e encontrado no texto: o elemento <cte:CTe> está escrito com prefixo"},
    };
    for (const Caso& c : casos) {
        TFscCTe comp;
        EXPECT_FALSE(comp.Conhecimentos.LoadFromString(c.texto)) << c.nome;
        EXPECT_EQ(comp.Conhecimentos.Count(), 0) << c.nome;
        // Only the beginning is compared, as the prefix message goes on after the part given in
        // the table. Finding no document is reported through Erro and a false result, while a
        // document that is found but wrong raises an exception.
        EXPECT_EQ(comp.Conhecimentos.Erro().substr(0, c.mensagem.size()), c.mensagem)
            << c.nome << ": " << comp.Conhecimentos.Erro();
    }
    qv::paths::ScopedPlacesOverride lugares;
    auto arquivo = lugares.root() / "cte_prefixado.xml";
    qv::writeFileAtomically(arquivo, prefixado);
    TFscCTe comp;
    EXPECT_FALSE(comp.Conhecimentos.LoadFromFile(arquivo));
    // The same reason is given for a file, but the message names its path instead of saying "no
    // texto".
    EXPECT_EQ(comp.Conhecimentos.Erro().rfind("Nenhum CT-e encontrado no arquivo " + arquivo.string() + ": ", 0), 0u)
        << comp.Conhecimentos.Erro();
    // A successful load clears the earlier message. It also leaves the one item that the size
    // checks below expect to find still there after each refusal.
    ASSERT_TRUE(comp.Conhecimentos.LoadFromString(CTeMinimo()));
    EXPECT_EQ(comp.Conhecimentos.Erro(), "");

    // Files above the XML layer's limit are refused from their size, before any byte is read.
    qv::teste::ConferirRecusasPorTamanho(
        lugares.root(), "<cteProc>", [&](const std::filesystem::path& a) { comp.Conhecimentos.LoadFromFile(a); },
        [&] { return comp.Conhecimentos.Count() == 1; });
}

TEST(CTeLeitor, FixturesValidamNoPacotePublicado)
{
    const std::filesystem::path pacote = std::filesystem::path(QUORVEL_FIXTURES) / "cte-schemas";
    // Without the schema package the test is skipped, not failed, so the suite also runs on
    // machines that lack it.
    if (std::string(QUORVEL_FIXTURES).empty() || !std::filesystem::exists(pacote))
        GTEST_SKIP() << "published schema package not found";
    // Each fixture stands for a real document; where it departs from the layout it is on purpose,
    // to show the reader taking what real issuers send, and the elements are named with why.
    struct Caso {
        const char* fixture;
        const char* esquema;
        // Elements at which the fixture may depart from the schema; a departure anywhere else
        // makes the returned text non-empty and fails the test.
        std::vector<std::string> afastamentos;
        const char* porque;
    } casos[] = {
        {"cte_normal.xml", "procCTe_v4.00.xsd", {"ObsCont", "infNFe"},
         "a free observation without its field name, and NF-e keys listed beside paper notes in one document "
         "list (the layout takes one kind per list), so that the reader is seen keeping both"},
        {"cte_os.xml", "procCTeOS_v4.00.xsd", {"dhEmi", "CPF"},
         "an emission moment with fractions of a second in UTC, and an empty CNPJ beside the CPF the reader "
         "falls back to"},
    };
    // One validator, opened on the package folder, serves both fixtures; each case names its own
    // root schema.
    qv::XmlSchemaValidator esquemas(pacote);
    for (const auto& c : casos)
        EXPECT_EQ(esquemas.validateDepartingAt(Dados(c.fixture), c.esquema, c.afastamentos), "") << c.fixture << " (" << c.porque << ")";
}
