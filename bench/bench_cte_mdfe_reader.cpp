// Reading CT-e and MDF-e texts against the floor of libxml2 parsing the same bytes.
//  - an MDF-e manifest listing 2,000 document keys (one unloading municipality);
//  - one text holding 1,000 authorised CT-e (cut into documents, each read into its model).
// Each case reports "ratio" = our time / libxml2 parse time, both measured in this run.
#include <FscCTe.h>
#include <FscMDFe.h>

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <chrono>
#include <string>

namespace {

// Pads the number to 14 digits behind a 30-digit prefix, giving the 44 digits of a document key:
// 1999 becomes ten zeros followed by 1999. Every index yields a distinct key. The last digit
// belongs to the counter and is not a calculated check digit.
std::string Chave(int i)
{
    std::string n = std::to_string(i);
    return "352405123456780001955500100000" + std::string(14 - n.size(), '0') + n;
}

// The 2,000 appears in the loop, in qNFe and in the check of BM_MDFe2000Chaves; change all three
// together. The Id of infMDFe and the chMDFe of the protocol also carry the same key and must stay
// equal.
std::string Manifesto()
{
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><mdfeProc xmlns=\"http://www.portalfiscal.inf.br/mdfe\">"
                    "<MDFe><infMDFe Id=\"MDFe35240512345678000195580010000000451000000451\" versao=\"3.00\"><ide>"
                    "<cUF>35</cUF><tpAmb>2</tpAmb><tpEmit>1</tpEmit><mod>58</mod><serie>1</serie><nMDF>45</nMDF>"
                    "<modal>1</modal><dhEmi>2024-05-10T10:20:30-03:00</dhEmi><tpEmis>1</tpEmis><procEmi>0</procEmi>"
                    "<verProc>X</verProc><UFIni>SP</UFIni><UFFim>PR</UFFim></ide><emit><CNPJ>12345678000195</CNPJ>"
                    "<xNome>Distribuidora Ágil</xNome></emit><infDoc><infMunDescarga><cMunDescarga>4106902</cMunDescarga>"
                    "<xMunDescarga>CURITIBA</xMunDescarga>";
    for (int i = 0; i < 2000; ++i) s += "<infNFe><chNFe>" + Chave(i) + "</chNFe></infNFe>";
    s += "</infMunDescarga></infDoc><tot><qNFe>2000</qNFe><vCarga>1000.00</vCarga><cUnid>01</cUnid><qCarga>1.0</qCarga>"
         "</tot></infMDFe></MDFe><protMDFe><infProt><tpAmb>2</tpAmb><chMDFe>35240512345678000195580010000000451000000451"
         "</chMDFe><dhRecbto>2024-05-10T10:21:00-03:00</dhRecbto><nProt>1</nProt><cStat>100</cStat></infProt></protMDFe>"
         "</mdfeProc>";
    return s;
}

// One complete authorised document with its own root and no XML declaration, so that copies can be
// joined. The same key goes into the Id, the protocol's chCTe and the linked invoice, while nCT
// takes the plain index. The tax figures agree with each other: 12% of 1234.56 is 148.1472,
// written as 148.15.
std::string UmCTe(int i)
{
    std::string k = Chave(i);
    return "<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\"><CTe><infCte Id=\"CTe" + k + "\" versao=\"4.00\"><ide>"
           "<cUF>35</cUF><cCT>1</cCT><CFOP>6353</CFOP><natOp>PRESTAÇÃO DE SERVIÇO</natOp><mod>57</mod><serie>1</serie>"
           "<nCT>" + std::to_string(i) + "</nCT><dhEmi>2024-05-10T14:30:00-03:00</dhEmi><tpImp>1</tpImp><tpEmis>1</tpEmis>"
           "<tpAmb>2</tpAmb><tpCTe>0</tpCTe><modal>01</modal><tpServ>0</tpServ><cMunIni>3550308</cMunIni><xMunIni>SÃO PAULO"
           "</xMunIni><UFIni>SP</UFIni><cMunFim>4106902</cMunFim><xMunFim>CURITIBA</xMunFim><UFFim>PR</UFFim>"
           "<toma3><toma>0</toma></toma3></ide><emit><CNPJ>12345678000195</CNPJ><IE>1</IE><xNome>Transportes Ágil</xNome>"
           "<enderEmit><xLgr>Rua</xLgr><nro>1</nro><xBairro>B</xBairro><cMun>3550308</cMun><xMun>São Paulo</xMun><UF>SP</UF>"
           "</enderEmit><CRT>3</CRT></emit><rem><CNPJ>98765432000198</CNPJ><xNome>Remetente</xNome></rem>"
           "<dest><CNPJ>98765432000198</CNPJ><xNome>Destinatário</xNome></dest><vPrest><vTPrest>1234.56</vTPrest>"
           "<vRec>1234.56</vRec><Comp><xNome>FRETE</xNome><vComp>1234.56</vComp></Comp></vPrest><imp><ICMS><ICMS00>"
           "<CST>00</CST><vBC>1234.56</vBC><pICMS>12.00</pICMS><vICMS>148.15</vICMS></ICMS00></ICMS></imp><infCTeNorm>"
           "<infCarga><vCarga>5000.00</vCarga><proPred>X</proPred><infQ><cUnid>01</cUnid><tpMed>PESO</tpMed><qCarga>10"
           "</qCarga></infQ></infCarga><infDoc><infNFe><chave>" + k + "</chave></infNFe></infDoc><infModal><rodo><RNTRC>1"
           "</RNTRC></rodo></infModal></infCTeNorm></infCte></CTe><protCTe><infProt><tpAmb>2</tpAmb><chCTe>" + k +
           "</chCTe><dhRecbto>2024-05-10T14:31:00-03:00</dhRecbto><nProt>1</nProt><cStat>100</cStat></infProt></protCTe>"
           "</cteProc>\n";
}

// Only one declaration opens the text, followed by 1,000 roots with just a line break between
// them, so the reader has to find where each document ends by itself.
std::string MilCTe()
{
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    for (int i = 0; i < 1000; ++i) s += UmCTe(i);
    return s;
}

// The floor: libxml2 parsing the bytes into a tree and freeing it.
double Piso(const std::string& bytes)
{
    // Freeing the tree is inside the timed span because the readers' models are also destroyed
    // inside theirs. With no encoding passed, libxml2 uses the declaration or falls back to UTF-8,
    // which suits the CT-e floor text that has no declaration. NONET rules out network access. A
    // failed parse would return null, which xmlFreeDoc accepts.
    auto t0 = std::chrono::steady_clock::now();
    xmlDocPtr doc = xmlReadMemory(bytes.data(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
    benchmark::DoNotOptimize(doc);
    xmlFreeDoc(doc);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Runs the reader and then the floor in every iteration, so that a slow spell of the machine tends
// to affect both totals. The ratio comes from the totals: 30 ms of reading against 10 ms of
// parsing gives 3.
template <class F>
void Medir(benchmark::State& state, const std::string& pisoBytes, F ler)
{
    double nosso = 0, piso = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        ler();
        double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        nosso += t;
        piso += Piso(pisoBytes);
        // Only the reader's time is reported to the library. This takes effect because both
        // registrations ask for UseManualTime; without it the printed time would include the
        // floor's parse.
        state.SetIterationTime(t);
    }
    state.counters["ratio"] = piso > 0 ? nosso / piso : 0;
    // The throughput counts the floor's bytes. For the MDF-e they are the very text that is read;
    // for the CT-e they differ from it by the removed declaration and the added root tags.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pisoBytes.size()));
}

void BM_MDFe2000Chaves(benchmark::State& state)
{
    const std::string texto = Manifesto();
    // The component is created inside the timed call, so each pass starts empty and its
    // construction and destruction are counted. The load result is tested first, so Items(0) is
    // not reached after a failed load.
    Medir(state, texto, [&] {
        mdfe::TFscMDFe comp;
        if (!comp.Manifestos.LoadFromString(texto) || comp.Manifestos.Items(0).MDFe().infDoc.infMunDescarga.Items(0).infNFe.Count() != 2000)
            state.SkipWithError("manifest not read whole");
    });
}
BENCHMARK(BM_MDFe2000Chaves)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TextoCom1000CTe(benchmark::State& state)
{
    // Both texts are built once, outside the timed calls. The floor's copy drops everything up to
    // and including "?>", because XML allows a declaration only at the very start and it would now
    // sit inside the added root.
    const std::string texto = MilCTe();
    // The floor parses the same documents as one tree (a text of several roots is no XML document).
    const std::string piso = "<r>" + texto.substr(texto.find("?>") + 2) + "</r>";
    // The floor gets the wrapped copy while the lambda reads the original text. The count check
    // makes a run fail if documents are lost or merged in the cutting, which would otherwise look
    // like a faster reader.
    Medir(state, piso, [&] {
        cte::TFscCTe comp;
        if (!comp.Conhecimentos.LoadFromString(texto) || comp.Conhecimentos.Count() != 1000)
            state.SkipWithError("text not read whole");
    });
}
BENCHMARK(BM_TextoCom1000CTe)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
