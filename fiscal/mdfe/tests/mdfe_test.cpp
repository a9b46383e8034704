/*
 * Checks the MDF-e library from its code tables up to whole manifests and events, on fixture
 * files, fixtures with one piece swapped and small texts built here. Two ways of failing run
 * through the tests: loading a manifest throws on a bad value but returns false with a reason when
 * the text holds no manifest, while the event readers return false and the return reader keeps the
 * message in Erro. Manifest and event lists grow with each load, so the indexes used late in a
 * test depend on the loads before them.
 */
#include <FscMDFe.h>

#include <atomic_file.h>
#include <paths.h>
#include <datetime.h>
#include <xml_schema.h>
#include <arquivos_teste.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using namespace mdfe;
using dfe::TFscTipoEvento;

namespace {

// nome is a bare file name such as mdfe.xml; the folder comes from the QUORVEL_TEST_DATA macro.
std::string Dados(const std::string& nome) { return qv::readWholeFile(std::string(QUORVEL_TEST_DATA) + "/data/" + nome); }

// ide replaces the default tpAmb instead of adding to it, so callers that pass their own repeat
// tpAmb. corpo goes after the ide group, where infModal and infDoc belong. The modal is fixed at
// 1, road, which decides what group of infModal is read.
std::string MDFeMinimo(const std::string& versao = "3.00", const std::string& ide = "<tpAmb>2</tpAmb>",
                       const std::string& corpo = "")
{
    return "<MDFe><infMDFe Id=\"MDFe35240512345678000195580010000000451000000451\" versao=\"" + versao
           + "\"><ide><mod>58</mod><modal>1</modal><tpEmis>1</tpEmis><procEmi>0</procEmi>" + ide + "</ide>" + corpo
           + "</infMDFe></MDFe>";
}

// Makes a broken document out of a good fixture by changing one piece. de is given exactly as the
// fixture has it, offset included, so a changed date in a fixture has to be changed in the cases
// too.
std::string Trocado(const std::string& fixture, const std::string& de, const std::string& para)
{
    return qv::teste::Trocado(Dados(fixture), de, para);
}

// Gives the message of the exception, or "sem erro" when nothing was thrown. A load that just
// returns false also ends as "sem erro", so this helper suits bad values and not texts without a
// manifest.
std::string Erro(const std::string& texto)
{
    TFscMDFe c;
    try {
        c.Manifestos.LoadFromString(texto);
    } catch (const std::exception& e) {
        // A load that throws must not leave a half-read manifest in the list.
        EXPECT_EQ(c.Manifestos.Count(), 0);
        return e.what();
    }
    return "sem erro";
}

} // namespace

TEST(MDFeConversao, TabelasDoMDFe)
{
    struct Caso {
        const char* nome;
        // The decoders return different enum types. Turning the results into int lets one table
        // and one loop check them all.
        int (*f)(bool&, std::string_view);
        std::string_view texto;
        int valor;
        bool ok;
    };
// The lambda captures nothing, so it converts to the plain function pointer in Caso. The macro is
// removed right after the table.
#define D(F) [](bool& ok, std::string_view t) { return int(F(ok, t)); }
    // Empty text is not one rule: it is accepted as "none" for categ, valePed and antecip, as
    // tiNao for altoDesemp, and refused for modal and transp. A refused text still returns some
    // value, such as moRodoviario for modal 5 or tiSim for altoDesemp 0, so the result means
    // nothing until ok is true.
    const Caso casos[] = {
        {"modal 2", D(DecodificarModal), "2", int(TModalMDFe::moAereo), true},
        {"modal 5", D(DecodificarModal), "5", int(TModalMDFe::moRodoviario), false},
        {"modal vazio", D(DecodificarModal), "", int(TModalMDFe::moRodoviario), false},
        {"categ 06", D(DecodificarCategCombVeic), "06", int(TcategCombVeic::tcVeicCom4Eixos), true},
        {"categ 03", D(DecodificarCategCombVeic), "03", int(TcategCombVeic::tcNenhum), false},
        {"categ vazio", D(DecodificarCategCombVeic), "", int(TcategCombVeic::tcNenhum), true},
        {"valePed vazio", D(DecodificarTpValePed), "", int(TtpValePed::tvpNenhum), true},
        {"antecip vazio", D(DecodificarTpAntecip), "", int(TtpAntecip::taNenhum), true},
        {"transp vazio", D(DecodificarTransportador), "", int(TTransportadorMDFe::ttNenhum), false},
        {"altoDesemp 0", D(DecodificarIndAltoDesemp), "0", int(dfe::TIndicador::tiSim), false},
        {"altoDesemp vazio", D(DecodificarIndAltoDesemp), "", int(dfe::TIndicador::tiNao), true},
        {"carga 12", D(DecodificarCarga), "12", int(TCarga::tcGranelPressurizada), true},
        {"comp 99", D(DecodificarComp), "99", int(TComp::tcOutros), true},
        {"evento 110111", D(DecodificarTipoEventoMDFe), "110111", int(TFscTipoEvento::teCancelamento), true},
        {"evento 110110", D(DecodificarTipoEventoMDFe), "110110", int(TFscTipoEvento::teNaoMapeado), false},
        {"evento 510620", D(DecodificarTipoEventoMDFe), "510620", int(TFscTipoEvento::teRegistroPassagemBRId), true},
    };
#undef D
    for (const Caso& c : casos) {
        // Starts as the opposite of the expected answer, so a decoder that forgets to set ok fails
        // instead of passing by luck.
        bool ok = !c.ok;
        EXPECT_EQ(c.f(ok, c.texto), c.valor) << c.nome;
        EXPECT_EQ(ok, c.ok) << c.nome;
    }
    EXPECT_DOUBLE_EQ(ConverterVersaoMDFe(TVersaoMDFe::ve300), 3.0);
    EXPECT_DOUBLE_EQ(ConverterVersaoMDFe(TVersaoMDFe::ve100), 1.0);
    EXPECT_EQ(DescreverRspSegMDFe(TRspSegMDFe::rsTomadorServico), "TOMADOR SERVICO");
    EXPECT_EQ(DescreverRspSegMDFe(TRspSegMDFe::rsEmitente), "EMITENTE");
}

// Reads one full road manifest and follows it group by group. Counts are asserted before items are
// reached wherever a missing item would otherwise end the test with an exception from Items,
// though a few short lists are indexed directly.
TEST(MDFeLeitor, ManifestoRodoviarioComProtocolo)
{
    TFscMDFe comp;
    ASSERT_TRUE(comp.Manifestos.LoadFromString(Dados("mdfe.xml")));
    ASSERT_EQ(comp.Manifestos.Count(), 1);
    const TManifesto& item = comp.Manifestos.Items(0);
    const TMDFe& m = item.MDFe();
    EXPECT_EQ(item.NumID(), "35240512345678000195580010000000451000000451");
    EXPECT_TRUE(item.Confirmado());
    EXPECT_FALSE(item.Cancelado());
    EXPECT_DOUBLE_EQ(m.infMDFe.versao, 3.0);
    EXPECT_EQ(m.Ide.modelo, "58");
    EXPECT_EQ(m.Ide.tpEmit, TTpEmitenteMDFe::teTranspCargaPropria);
    EXPECT_EQ(m.Ide.nMDF, 45);
    // The fixture says 2024-05-10T10:20:30-03:00. The clock time is kept as written and the offset
    // is dropped, not applied.
    EXPECT_DOUBLE_EQ(m.Ide.dhEmi, qv::encodeDateTime(2024, 5, 10, 10, 20, 30));
    // The fixture writes this moment in UTC with fractions of a second; the value expected is the
    // bare clock time.
    EXPECT_DOUBLE_EQ(m.Ide.dhIniViagem, qv::encodeDateTime(2024, 5, 10, 11, 0, 0));
    EXPECT_EQ(m.Ide.indCanalVerde, dfe::TIndicador::tiSim);
    EXPECT_EQ(m.Ide.indCarregaPosterior, dfe::TIndicador::tiNao);
    ASSERT_EQ(m.Ide.infMunCarrega.Count(), 1);
    EXPECT_EQ(m.Ide.infMunCarrega.Items(0).xMunCarrega, "SÃO PAULO");
    EXPECT_EQ(m.Ide.infPercurso.Count(), 2);
    EXPECT_EQ(m.emit.xNome, "Distribuidora Ágil");
    EXPECT_EQ(m.emit.enderEmit.email, "a@b.com");

    const TinfANTT& antt = m.rodo.infANTT;
    EXPECT_EQ(antt.RNTRC, "12345678");
    ASSERT_EQ(antt.infCIOT.Count(), 1);
    // Eleven digits, a CPF: the same field takes either kind of number.
    EXPECT_EQ(antt.infCIOT.Items(0).CNPJCPF, "12345678909");
    ASSERT_EQ(antt.valePed.disp.Count(), 1);
    EXPECT_EQ(antt.valePed.disp.Items(0).CNPJPg, "12345678909");   // from CPFPg
    EXPECT_DOUBLE_EQ(antt.valePed.disp.Items(0).vValePed, 1234.56);
    EXPECT_EQ(antt.valePed.disp.Items(0).tpValePed, TtpValePed::tvpCupom);
    EXPECT_EQ(antt.valePed.categCombVeic, TcategCombVeic::tcVeicCom4Eixos);
    EXPECT_DOUBLE_EQ(antt.infContratante.Items(0).infContrato.vContratoGlobal, 5000);
    ASSERT_EQ(antt.infPag.Count(), 1);
    const TinfPagCollectionItem& pag = antt.infPag.Items(0);
    EXPECT_EQ(pag.Comp.Count(), 2);
    EXPECT_EQ(pag.Comp.Items(1).tpComp, TComp::tcOutros);
    EXPECT_EQ(pag.indPag, TIndPag::ipPrazo);
    EXPECT_EQ(pag.indAltoDesemp, dfe::TIndicador::tiSim);
    EXPECT_EQ(pag.indAntecipaAdiant, dfe::TIndicador::tiNao);
    EXPECT_EQ(pag.tpAntecip, TtpAntecip::taPermiteAntecipar);
    // The instalment is there together with indPag as ipPrazo. The payment event test further down
    // shows that instalments are dropped when indPag says otherwise.
    ASSERT_EQ(pag.infPrazo.Count(), 1);
    EXPECT_EQ(pag.infPrazo.Items(0).nParcela, 1);
    EXPECT_DOUBLE_EQ(pag.infPrazo.Items(0).dVenc, qv::encodeDate(2024, 6, 10));
    EXPECT_EQ(pag.infBanc.PIX, "chave@pix.com");

    EXPECT_EQ(m.rodo.veicTracao.placa, "ABC1D23");
    EXPECT_EQ(m.rodo.veicTracao.prop.tpProp, dfe::TtpProp::tpOutros);
    ASSERT_EQ(m.rodo.veicTracao.condutor.Count(), 1);
    EXPECT_EQ(m.rodo.veicTracao.condutor.Items(0).xNome, "João Motorista");
    EXPECT_EQ(m.rodo.veicTracao.tpRod, dfe::TTipoRodado::trCavaloMecanico);
    ASSERT_EQ(m.rodo.veicReboque.Count(), 1);
    EXPECT_EQ(m.rodo.veicReboque.Items(0).tpCar, dfe::TTipoCarroceria::tcSider);

    ASSERT_EQ(m.infDoc.infMunDescarga.Count(), 1);
    const auto& mun = m.infDoc.infMunDescarga.Items(0);
    EXPECT_EQ(mun.cMunDescarga, 4106902);
    ASSERT_EQ(mun.infCTe.Count(), 1);
    EXPECT_EQ(mun.infCTe.Items(0).indPrestacaoParcial, dfe::TIndicadorEx::tieNenhum);
    EXPECT_EQ(mun.infCTe.Items(0).infUnidTransp.Items(0).lacUnidTransp.Items(0).nLacre, "S1");
    EXPECT_EQ(mun.infCTe.Items(0).infUnidTransp.Items(0).infUnidCarga.Items(0).idUnidCarga, "C1");
    ASSERT_EQ(mun.infNFe.Count(), 1);
    EXPECT_EQ(mun.infNFe.Items(0).peri.Items(0).xNomeAE, "GASOLINA");

    ASSERT_EQ(m.seg.Count(), 2);
    EXPECT_EQ(m.seg.Items(0).respSeg, TRspSegMDFe::rsTomadorServico);
    EXPECT_EQ(m.seg.Items(0).CNPJ, "33333333000133");
    // Each insurance entry keeps its own aver list: two in the first, and AV3 alone in the second.
    // A list shared between entries would give three.
    EXPECT_EQ(m.seg.Items(0).aver.Count(), 2);
    EXPECT_EQ(m.seg.Items(1).aver.Count(), 1);
    EXPECT_EQ(m.seg.Items(1).aver.Items(0).nAver, "AV3");
    EXPECT_EQ(m.prodPred.tpCarga, TCarga::tcCargaGeral);
    // The CEP is held as a number, so 01001000 becomes 1001000 and has to be padded back to eight
    // digits when shown.
    EXPECT_EQ(m.prodPred.infLocalCarrega.CEP, 1001000);
    EXPECT_DOUBLE_EQ(m.prodPred.infLocalDescarrega.latitude, -25.4284);
    EXPECT_DOUBLE_EQ(m.tot.vCarga, 1234.56);
    EXPECT_EQ(m.tot.cUnid, dfe::TUnidMed::uKG);
    // The manifest above carries one infCTe, yet qCT is 0: totals are not worked out from the
    // documents read.
    EXPECT_EQ(m.tot.qCT, 0);
    EXPECT_EQ(m.lacres.Items(0).nLacre, "L-1");
    EXPECT_EQ(m.infAdic.infCpl, "Entregar pela manhã");
    // rfind with position 0 looks only at the start of the text, so this is a "starts with" test.
    EXPECT_EQ(m.infMDFeSupl.qrCodMDFe.rfind("https://dfe-portal", 0), 0u);
    EXPECT_EQ(m.signature.DigestValue, "ZA==");
    EXPECT_EQ(m.signature.X509Certificate, "Y2VydA==");
    EXPECT_EQ(m.procMDFe.nProt, "935240000000045");
    EXPECT_EQ(m.procMDFe.cStat, 100);
    // The kept text includes the mdfeProc wrapper and ends exactly at its closing tag, whose
    // length is the 11 taken from the end.
    EXPECT_EQ(item.XMLOriginal.substr(item.XMLOriginal.size() - 11), "</mdfeProc>");
}

// Covers what decides whether a group is read at all: the layout version, the modal and the
// presence of the manifest itself.
TEST(MDFeLeitor, RegrasDeVersaoModalEProtocolo)
{
    // Returns the component by pointer because Items and MDFe hand out references into it; the
    // owner has to live as long as they are used. EXPECT_TRUE is used since the ASSERT macros only
    // work in functions that return void.
    auto carregar = [](const std::string& texto) {
        auto comp = std::make_unique<TFscMDFe>();
        EXPECT_TRUE(comp->Manifestos.LoadFromString(texto));
        return comp;
    };
    std::string ide = "<tpAmb>2</tpAmb><indCanalVerde>1</indCanalVerde>";
    // The same ide gives tiNao under version 1.00 and tiSim under 3.00, so the element is ignored
    // for the older layout and does not cause an error there.
    EXPECT_EQ(carregar(MDFeMinimo("1.00", ide))->Manifestos.Items(0).MDFe().Ide.indCanalVerde, dfe::TIndicador::tiNao);
    EXPECT_EQ(carregar(MDFeMinimo("3.00", ide))->Manifestos.Items(0).MDFe().Ide.indCanalVerde, dfe::TIndicador::tiSim);

    // Only the group of the manifest's modal is read.
    auto c = carregar(MDFeMinimo("3.00", "<tpAmb>2</tpAmb>", "<infModal><aereo><nVoo>X1</nVoo></aereo></infModal>"));
    // MDFeMinimo declares modal 1, road, so the aereo group is skipped without complaint although
    // it has a value.
    EXPECT_EQ(c->Manifestos.Items(0).MDFe().aereo.nVoo, "");
    // With no protocol in the text the status stays 0, which is neither confirmed nor cancelled.
    EXPECT_EQ(c->Manifestos.Items(0).MDFe().procMDFe.cStat, 0);

    // A proc without MDFe fills only the protocol (and a document without infMDFe is no manifest).
    TFscMDFe comp;
    // LerXML is called on an added manifest directly, because LoadFromString needs an MDFe element
    // in the text and would find none here.
    TManifesto& m = comp.Manifestos.Add();
    EXPECT_TRUE(m.LerXML("<mdfeProc><protMDFe><infProt><tpAmb>1</tpAmb><cStat>101</cStat></infProt></protMDFe></mdfeProc>"));
    EXPECT_EQ(m.MDFe().procMDFe.cStat, 101);
    // The status 101 of the protocol is enough to make the manifest count as cancelled.
    EXPECT_TRUE(m.Cancelado());
    // Model, verProc and version are not in the text. They are the values a new manifest starts
    // with, and reading a protocol alone must leave them in place.
    EXPECT_EQ(m.MDFe().Ide.modelo, "58");
    EXPECT_EQ(m.MDFe().Ide.verProc, "FscMDFe");
    EXPECT_DOUBLE_EQ(m.MDFe().infMDFe.versao, 3.0);

    // Day-first dates are understood; the offset is never applied.
    EXPECT_DOUBLE_EQ(LerDataHoraMDFe("10/05/2024 10:20:30"), qv::encodeDateTime(2024, 5, 10, 10, 20, 30));
    EXPECT_DOUBLE_EQ(LerDataHoraMDFe("2024-05-10T10:20:30.500Z"), qv::encodeDateTime(2024, 5, 10, 10, 20, 30));
    // An all-zero date means "no date" and gives 0, while a date that cannot exist, such as
    // February 30, throws.
    EXPECT_DOUBLE_EQ(LerDataHoraMDFe("0000-00-00"), 0);
    EXPECT_THROW(LerDataHoraMDFe("2024-02-30"), qv::XmlValueError);
}

TEST(MDFeLeitor, SeparacaoEErros)
{
    std::string proc = Dados("mdfe.xml");
    std::string semDecl = proc.substr(proc.find("<mdfeProc"));
    TFscMDFe comp;
    // The three bytes in front are the UTF-8 byte order mark, which many editors write at the
    // start of a file; it must not hide the XML declaration after it.
    EXPECT_TRUE(comp.Manifestos.LoadFromString("\xEF\xBB\xBF" + proc));
    // Two manifests one after the other, with only white space between them, are not one
    // well-formed XML document. The loader has to split the text before parsing it.
    EXPECT_TRUE(comp.Manifestos.LoadFromString(MDFeMinimo() + "\n " + MDFeMinimo()));
    // One from the first load and two from the second: loading adds to the list, and Clear is what
    // empties it.
    EXPECT_EQ(comp.Manifestos.Count(), 3);
    EXPECT_EQ(comp.Manifestos.Items(0).MDFe().emit.xNome, "Distribuidora Ágil");
    comp.Manifestos.Clear();
    // An event is valid XML without a manifest, so the answer is false with nothing added, not an
    // exception.
    EXPECT_FALSE(comp.Manifestos.LoadFromString(Dados("evento_cancelamento.xml")));
    EXPECT_EQ(comp.Manifestos.Count(), 0);
    EXPECT_THROW(comp.Manifestos.Items(0), std::out_of_range);

    struct Caso {
        const char* nome;
        std::string texto, mensagem;
    };
    // A message names the refused value, and in most rows the element or attribute with its
    // parent, as in "ide/tpAmb", which lets a user find it in the file. The procMDFe row is
    // refused for its root even though it contains an MDFe. For the last two rows only the failure
    // counts, since the wording is not fixed.
    const Caso casos[] = {
        {"tpAmb 3", MDFeMinimo("3.00", "<tpAmb>3</tpAmb>"), "Valor string inválido para TFscTipoAmbiente: 3 (elemento ide/tpAmb)"},
        {"tpProp -1", MDFeMinimo("3.00", "<tpAmb>2</tpAmb>", "<infModal><rodo><veicTracao><prop><tpProp>-1</tpProp></prop></veicTracao></rodo></infModal>"),
         "Valor string inválido para TtpProp: -1 (elemento prop/tpProp)"},
        {"versao não numérica", "<MDFe><infMDFe Id=\"MDFe1\" versao=\"x\"/></MDFe>",
         "'x' não é um valor numérico válido (atributo infMDFe/versao)"},
        {"procMDFe como raiz", "<procMDFe><MDFe></MDFe></procMDFe>", "Arquivo xml incorreto."},
        {"sem Id", "<MDFe><infMDFe versao=\"3.00\"/></MDFe>", "Não encontrei o atributo: Id"},
        {"sem versao", "<MDFe><infMDFe Id=\"MDFe1\"/></MDFe>", "Não encontrei o atributo: versao"},
        {"nNF ausente", MDFeMinimo("3.00", "<tpAmb>2</tpAmb>", "<infDoc><infMunDescarga><infNF/></infMunDescarga></infDoc>"),
         "'' não é um valor inteiro válido (elemento infNF/nNF)"},
        {"dhEmi sem data", Trocado("mdfe.xml", "<dhEmi>2024-05-10T10:20:30-03:00</dhEmi>", "<dhEmi>x</dhEmi>"),
         "'x' não é uma data válida (elemento ide/dhEmi)"},
        {"dhRecbto sem data", Trocado("mdfe.xml", "<dhRecbto>2024-05-10T10:21:00-03:00</dhRecbto>", "<dhRecbto>x</dhRecbto>"),
         "'x' não é uma data e hora válida (elemento infProt/dhRecbto)"},
        {"malformado", "<MDFe><infMDFe></MDFe>", ""},
        {"entidade", "<!DOCTYPE MDFe [<!ENTITY a \"b\">]><MDFe><infMDFe Id=\"&a;\"/></MDFe>", ""},
    };
    for (const Caso& c : casos) {
        std::string e = Erro(c.texto);
        EXPECT_NE(e, "sem erro") << c.nome;
        // Compares just the length of the expected message, so a longer text with the same start
        // passes and a row without a message only needs the exception.
        EXPECT_EQ(e.substr(0, c.mensagem.size()), c.mensagem) << c.nome << ": " << e;
    }
}

TEST(MDFeEvento, CancelamentoEEncerramento)
{
    TEventoMDFe ev;
    EXPECT_TRUE(ev.LerXMLFromString(Dados("evento_cancelamento.xml")));
    EXPECT_TRUE(ev.LerXMLFromString(Dados("evento_encerramento.xml")));
    // Both files were read into the same container, in this order: cancellation at 0, closing at
    // 1.
    ASSERT_EQ(ev.Evento.Count(), 2);

    const TInfEventoCollectionItem& canc = ev.Evento.Items(0);
    EXPECT_EQ(canc.InfEvento.tpEvento, TFscTipoEvento::teCancelamento);
    EXPECT_EQ(canc.InfEvento.cOrgao(), 35);
    EXPECT_EQ(canc.InfEvento.CNPJCPF, "12345678000195");
    EXPECT_EQ(canc.InfEvento.versaoEvento, "3.00");
    EXPECT_DOUBLE_EQ(canc.InfEvento.dhEvento, qv::encodeDateTime(2024, 5, 11, 9, 0, 0));
    // This is the protocol that authorised the manifest, ending in 45, which the cancellation
    // quotes. The one in RetInfEvento below, ending in 46, belongs to the event itself; mixing
    // them up would cite the wrong act.
    EXPECT_EQ(canc.InfEvento.detEvento.nProt, "935240000000045");
    EXPECT_EQ(canc.InfEvento.detEvento.xJust, "Carga não embarcada por avaria");
    EXPECT_EQ(canc.signature.X509Certificate, "Y2VydA==");
    EXPECT_EQ(canc.RetInfEvento.cStat, 135);
    EXPECT_EQ(canc.RetInfEvento.nProt, "935240000000046");
    EXPECT_EQ(canc.RetInfEvento.tpEvento, TFscTipoEvento::teCancelamento);
    // The result keeps its own piece of XML next to the parsed fields.
    EXPECT_NE(canc.RetInfEvento.XML.find("<cStat>135</cStat>"), std::string::npos);

    const TInfEventoCollectionItem& enc = ev.Evento.Items(1);
    EXPECT_EQ(enc.InfEvento.tpEvento, TFscTipoEvento::teEncerramento);
    EXPECT_EQ(enc.InfEvento.cOrgao(), 41);   // from the key: no cOrgao in the event
    // dtEnc is a date without time, unlike dhEvento.
    EXPECT_DOUBLE_EQ(enc.InfEvento.detEvento.dtEnc, qv::encodeDate(2024, 5, 12));
    EXPECT_EQ(enc.InfEvento.detEvento.cMun, 4106902);
    EXPECT_EQ(enc.InfEvento.detEvento.indEncPorTerceiro, dfe::TIndicador::tiSim);
    EXPECT_EQ(enc.RetInfEvento.nProt, "941240000000001");
}

// The container is reused through the whole test, so each read below moves the next index on by
// one, failed reads included.
TEST(MDFeEvento, NuncaLancaEDizSeLeuTudo)
{
    TEventoMDFe ev;
    // In turn: nothing at all, text that is not XML, a wrapper around an unknown element, a value
    // outside its table and a document type with an entity. None of them may throw.
    const std::string textos[] = {
        "",
        "isto não é XML",
        "<procEventoMDFe><outro/></procEventoMDFe>",
        "<eventoMDFe><infEvento><tpAmb>7</tpAmb></infEvento></eventoMDFe>",
        "<!DOCTYPE x [<!ENTITY a \"b\">]><eventoMDFe/>",
    };
    for (const std::string& t : textos) EXPECT_FALSE(ev.LerXMLFromString(t)) << t;
    // Five failed reads leave five entries, at 0 to 4. A caller that wants only events that were
    // read has to check the result, not the count.
    ASSERT_EQ(ev.Evento.Count(), 5);
    // cOrgao() can fall back on the access key. With no key either it gives 0 and does not fail.
    EXPECT_EQ(ev.Evento.Items(0).InfEvento.cOrgao(), 0);
    EXPECT_EQ(ev.Evento.Items(0).InfEvento.tpEvento, TFscTipoEvento::teNaoMapeado);

    TRetEventoMDFe ret;
    ret.XmlRetorno = "<eventoMDFe><infEvento><tpAmb>7</tpAmb></infEvento></eventoMDFe>";
    EXPECT_FALSE(ret.LerXml());
    EXPECT_EQ(ret.Erro, "Valor string inválido para TFscTipoAmbiente: 7");

    // Unknown event type: a failed read, no detail; a bare result fills only the result.
    std::string desconhecido = "<eventoMDFe><infEvento><tpAmb>1</tpAmb><chMDFe>K</chMDFe><tpEvento>999999</tpEvento><detEvento>"
                               "<evCancMDFe><nProt>1</nProt></evCancMDFe></detEvento></infEvento></eventoMDFe>";
    EXPECT_FALSE(ev.LerXMLFromString(desconhecido));
    // Index 5 because the five failed reads above took 0 to 4.
    EXPECT_EQ(ev.Evento.Items(5).InfEvento.tpEvento, TFscTipoEvento::teNaoMapeado);
    EXPECT_EQ(ev.Evento.Items(5).InfEvento.detEvento.nProt, "");
    std::string cancel = Dados("evento_cancelamento.xml");
    // Cuts out the result alone: from the start of retEventoMDFe up to the closing tag of the
    // wrapper, which is left out. The fixture must hold both tags, or find gives npos and the cut
    // goes wrong.
    size_t a = cancel.find("<retEventoMDFe"), b = cancel.find("</procEventoMDFe>");
    EXPECT_TRUE(ev.LerXMLFromString(cancel.substr(a, b - a)));
    EXPECT_EQ(ev.Evento.Items(6).RetInfEvento.cStat, 135);
    EXPECT_EQ(ev.Evento.Items(6).InfEvento.chMDFe, "");

    // Instalments of a payment event are kept only for a payment in instalments.
    auto pagamento = [](const char* indPag) {
        // The first piece is made a std::string so that + can join indPag, since two plain C
        // strings cannot be added.
        return std::string("<eventoMDFe><infEvento><tpAmb>1</tpAmb><chMDFe>K</chMDFe><tpEvento>110116</tpEvento><detEvento><evPagtoOperMDFe>"
                           "<infPag><indPag>") + indPag + "</indPag><infPrazo><nParcela>1</nParcela></infPrazo>"
               "<infPrazo><nParcela>2</nParcela></infPrazo></infPag></evPagtoOperMDFe></detEvento></infEvento></eventoMDFe>";
    };
    EXPECT_TRUE(ev.LerXMLFromString(pagamento("0")));
    EXPECT_TRUE(ev.LerXMLFromString(pagamento("1")));
    // Both texts carry two infPrazo. With indPag 0 none is kept, at index 7, and with indPag 1
    // both are, at index 8.
    EXPECT_EQ(ev.Evento.Items(7).InfEvento.detEvento.infPag.Items(0).infPrazo.Count(), 0);
    EXPECT_EQ(ev.Evento.Items(8).InfEvento.detEvento.infPag.Items(0).infPrazo.Count(), 2);
}

// Event readers do not throw, so the message in Erro is all a user gets. It has to give the
// refused value and the place, as the manifest loader does.
TEST(MDFeEvento, RecusaNomeiaOElementoEOQueTinha)
{
    struct Caso {
        const char* nome;
        std::string texto, mensagem;
    };
    const Caso casos[] = {
        {"dhEvento sem data",
         Trocado("evento_cancelamento.xml", "<dhEvento>2024-05-11T09:00:00-03:00</dhEvento>", "<dhEvento>x</dhEvento>"),
         "'x' não é uma data válida (elemento infEvento/dhEvento)"},
        {"dtEnc impossível", Trocado("evento_encerramento.xml", "<dtEnc>2024-05-12</dtEnc>", "<dtEnc>2020-02-30</dtEnc>"),
         "'2020-02-30' não é uma data válida (elemento evEncMDFe/dtEnc)"},
        {"dhRegEvento sem data",
         Trocado("evento_encerramento.xml", "<dhRegEvento>2024-05-12T18:30:10-03:00</dhRegEvento>", "<dhRegEvento>x</dhRegEvento>"),
         "'x' não é uma data válida (elemento infEvento/dhRegEvento)"},
        {"tpEvento fora da tabela", Trocado("evento_cancelamento.xml", "<tpEvento>110111</tpEvento>", "<tpEvento>abc</tpEvento>"),
         "Valor string inválido para TFscTipoEvento: abc (elemento infEvento/tpEvento)"},
    };
    for (const Caso& c : casos) {
        TRetEventoMDFe leitor;
        leitor.XmlRetorno = c.texto;
        EXPECT_FALSE(leitor.LerXml()) << c.nome;
        // The whole message is compared here, not just its start. The container read afterwards
        // must refuse the same text, but only its true or false is checked.
        EXPECT_EQ(leitor.Erro, c.mensagem) << c.nome;
        TEventoMDFe ev;
        EXPECT_FALSE(ev.LerXMLFromString(c.texto)) << c.nome;
    }
}

// Finding no manifest is not an exception: the load returns false and Erro() says why, with a
// special message for a prefixed root, which looks right to a person reading the file.
TEST(MDFeLeitor, CargaSemDocumentoDizPorque)
{
    std::string prefixado = MDFeMinimo();
    // substr(5) drops "<MDFe" and keeps the rest from ">" on, so the new opening tag with its
    // prefix and namespace fits in front.
    prefixado = "<mdfe:MDFe xmlns:mdfe=\"http://www.portalfiscal.inf.br/mdfe\"" + prefixado.substr(5);
    // The last "</MDFe>" is the root's closing tag, 7 characters long. Only the root gets the
    // prefix; the elements inside stay as they were.
    prefixado.replace(prefixado.rfind("</MDFe>"), 7, "</mdfe:MDFe>");
    struct Caso {
        const char* nome;
        std::string texto, mensagem;
    };
    const Caso casos[] = {
        {"vazio", "", "Nenhum MDF-e encontrado no texto."},
        {"CT-e", "<cteProc><CTe/></cteProc>", "Nenhum MDF-e encontrado no texto."},
        {"MDF-e com prefixo", prefixado, "Nenhum MDF-e encontrado no texto: o elemento <mdfe:MDFe> está escrito com prefixo"},
    };
    for (const Caso& c : casos) {
        TFscMDFe comp;
        EXPECT_FALSE(comp.Manifestos.LoadFromString(c.texto)) << c.nome;
        EXPECT_EQ(comp.Manifestos.Count(), 0) << c.nome;
        EXPECT_EQ(comp.Manifestos.Erro().substr(0, c.mensagem.size()), c.mensagem) << c.nome << ": " << comp.Manifestos.Erro();
    }
    // Kept until the end of the test because both file checks below work in its root().
    qv::paths::ScopedPlacesOverride lugares;
    auto arquivo = lugares.root() / "mdfe_prefixado.xml";
    qv::writeFileAtomically(arquivo, prefixado);
    TFscMDFe comp;
    EXPECT_FALSE(comp.Manifestos.LoadFromFile(arquivo));
    // From a file the message names the full path, then a colon and the reason. As above, rfind at
    // 0 tests only how it starts.
    EXPECT_EQ(comp.Manifestos.Erro().rfind("Nenhum MDF-e encontrado no arquivo " + arquivo.string() + ": ", 0), 0u)
        << comp.Manifestos.Erro();
    // This load does two jobs: it shows that a success clears the earlier message, and it leaves
    // one manifest in the list, which the size check below relies on.
    ASSERT_TRUE(comp.Manifestos.LoadFromString(MDFeMinimo()));
    EXPECT_EQ(comp.Manifestos.Erro(), "");

    // Files above the XML layer's limit are refused from their size, before any byte is read.
    qv::teste::ConferirRecusasPorTamanho(
        lugares.root(), "<mdfeProc>", [&](const std::filesystem::path& a) { comp.Manifestos.LoadFromFile(a); },
        [&] { return comp.Manifestos.Count() == 1; });
}

// Guards the fixtures themselves: if one drifted from the published layout, the reader tests above
// would prove little about real documents.
TEST(MDFeLeitor, FixturesValidamNoPacotePublicado)
{
    const std::filesystem::path pacote = std::filesystem::path(QUORVEL_FIXTURES) / "mdfe-schemas";
    // An empty macro is tested on its own because the path would then be just "mdfe-schemas",
    // relative to wherever the test runs. Without the package the test is skipped, not failed.
    if (std::string(QUORVEL_FIXTURES).empty() || !std::filesystem::exists(pacote))
        GTEST_SKIP() << "published schema package not found";
    // Each fixture stands for a real document; where it departs from the layout it is on purpose,
    // to show the reader taking what real issuers send, and the elements are named with why.
    struct Caso {
        const char* fixture;
        const char* esquema;
        // Names the elements allowed to break the schema. A new departure in a fixture has to be
        // added here with its reason; porque only appears in the failure message.
        std::vector<std::string> afastamentos;
        const char* porque;
    } casos[] = {
        {"mdfe.xml", "procMDFe_v3.00.xsd", {"dhIniViagem"},
         "the trip's start with fractions of a second in UTC, as some issuers write it"},
        {"evento_cancelamento.xml", "procEventoMDFe_v3.00.xsd", {}, ""},
        {"evento_encerramento.xml", "procEventoMDFe_v3.00.xsd", {}, ""},
    };
    // Built once from the package folder and used for the three fixtures, each against its own
    // schema file.
    qv::XmlSchemaValidator esquemas(pacote);
    // An empty result means the fixture agrees with its schema apart from the elements named;
    // anything else is the text of the disagreement.
    for (const auto& c : casos)
        EXPECT_EQ(esquemas.validateDepartingAt(Dados(c.fixture), c.esquema, c.afastamentos), "") << c.fixture << " (" << c.porque << ")";
}
