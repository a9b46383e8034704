// NF-e loading: a text of 1,000 processed NFC-e documents (three items each) split and read into
// the document model, against libxml2 parsing the same bytes (wrapped in one root element) with
// nothing built from them. Reports both times, their ratio, and the ratio of loading 1,000
// documents to four times loading 250 (1.0 when the split is linear in the text's length).
#include <FscNFe.h>
#include "bench_rapido.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <chrono>
#include <string>

namespace {

// Builds synthetic NFC-e texts in memory and times how fast the component loads them. Documento
// makes one document, Texto joins many behind a single XML declaration, and SegundosCarregando
// times one load into a component it has just cleared. Every pass of BM_CarregarMilNFe measures
// three things: the 1,000 documents, libxml2 on the wrapped copy of that text, and four loads of
// the 250-document text. The seconds add up over the passes and become averages and ratios after
// the loop.
std::string Documento(int n)
{
    std::string num = std::to_string(100000 + n);
    std::string chave = "3524031234567800019565001000" + num + "1123456780";
    // The 28 fixed digits, the six of num and the last ten already make 44, so this changes
    // nothing for n below 900000; from there num has seven digits and the key loses its last one.
    chave.resize(44, '0');
    std::string det;
    // Each item is worth 50.00 with 6.00 of ICMS, and the fixed totals below (150.00 and 18.00)
    // are three times that, so a change to the item count must be carried there.
    for (int i = 1; i <= 3; ++i) {
        std::string s = std::to_string(i);
        det += "<det nItem=\"" + s + "\"><prod><cProd>P" + s + "</cProd><cEAN>SEM GTIN</cEAN><xProd>Produto " + s +
               " com descrição</xProd><NCM>22030000</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.0000</qCom>"
               "<vUnCom>25.0000000000</vUnCom><vProd>50.00</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib>"
               "<qTrib>2.0000</qTrib><vUnTrib>25.0000000000</vUnTrib><indTot>1</indTot></prod><imposto>"
               "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>50.00</vBC><pICMS>12.00</pICMS>"
               "<vICMS>6.00</vICMS></ICMS00></ICMS><PIS><PISAliq><CST>01</CST><vBC>50.00</vBC><pPIS>1.65</pPIS>"
               "<vPIS>0.83</vPIS></PISAliq></PIS><COFINS><COFINSAliq><CST>01</CST><vBC>50.00</vBC>"
               "<pCOFINS>7.60</pCOFINS><vCOFINS>3.80</vCOFINS></COFINSAliq></COFINS></imposto></det>";
    }
    // The same key goes into the Id, the signature's Reference URI and chNFe.
    return "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe><infNFe Id=\"NFe" + chave +
           "\" versao=\"4.00\"><ide><cUF>35</cUF><cNF>12345678</cNF><natOp>VENDA</natOp><mod>65</mod><serie>1</serie>"
           "<nNF>" + num + "</nNF><dhEmi>2024-03-15T10:20:30-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest>"
           "<cMunFG>3550308</cMunFG><tpImp>4</tpImp><tpEmis>1</tpEmis><cDV>0</cDV><tpAmb>2</tpAmb><finNFe>1</finNFe>"
           "<indFinal>1</indFinal><indPres>1</indPres><procEmi>0</procEmi><verProc>1.0</verProc></ide>"
           "<emit><CNPJ>12345678000195</CNPJ><xNome>Emitente Ação Ltda</xNome><enderEmit><xLgr>Rua A</xLgr>"
           "<nro>1</nro><xBairro>Centro</xBairro><cMun>3550308</cMun><xMun>São Paulo</xMun><UF>SP</UF></enderEmit>"
           "<IE>1234567890</IE><CRT>3</CRT></emit>" + det +
           "<total><ICMSTot><vBC>150.00</vBC><vICMS>18.00</vICMS><vProd>150.00</vProd><vNF>150.00</vNF></ICMSTot>"
           "</total><transp><modFrete>9</modFrete></transp><pag><detPag><tPag>01</tPag><vPag>150.00</vPag></detPag>"
           "</pag></infNFe><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><Reference URI=\"#NFe" +
           chave + "\"><DigestValue>Zm9vYmFyRGlnZXN0VmFsdWU=</DigestValue></Reference></SignedInfo>"
           "<SignatureValue>AAAA</SignatureValue></Signature></NFe><protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb>"
           "<chNFe>" + chave + "</chNFe><nProt>135240000000001</nProt><cStat>100</cStat>"
           "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>\r\n";
}

std::string Texto(int documentos)
{
    std::string t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    for (int i = 0; i < documentos; ++i) t += Documento(i);
    return t;
}

double SegundosCarregando(nfe::TFscNFe& nfe, const std::string& texto)
{
    // Cleared before the clock starts, so that freeing the previous load stays out of the time.
    nfe.NotasFiscais().Clear();
    auto ini = std::chrono::steady_clock::now();
    nfe.NotasFiscais().LoadFromString(texto);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - ini).count();
}

void BM_CarregarMilNFe(benchmark::State& state)
{
    const std::string texto = Texto(1000);
    const std::string quarto = Texto(250);
    // libxml2 accepts only one root element, and XML allows the declaration only at the very start
    // of a text, so it is cut off before wrapping.
    const std::string envolto = "<lote>" + texto.substr(texto.find("?>") + 2) + "</lote>";
    nfe::TFscNFe nfe;
    double carga = 0, base = 0, quatroQuartos = 0;
    int rodadas = 0;
    for (auto _ : state) {
        carga += SegundosCarregando(nfe, texto);
        if (nfe.NotasFiscais().Count() != 1000) state.SkipWithError("quantidade de documentos errada");
        auto ini = std::chrono::steady_clock::now();
        xmlDocPtr doc = xmlReadMemory(envolto.data(), static_cast<int>(envolto.size()), nullptr, "UTF-8",
                                      XML_PARSE_NONET | XML_PARSE_HUGE);
        if (!doc) state.SkipWithError("libxml2 recusou o texto");
        // Freeing the tree counts towards the floor; xmlFreeDoc accepts the null of a failed
        // parse.
        xmlFreeDoc(doc);
        base += std::chrono::duration<double>(std::chrono::steady_clock::now() - ini).count();
        // As many documents as the large load: linear cost gives a ratio near 1.0, purely
        // quadratic cost 1000 x 1000 / (4 x 250 x 250) = 4.
        for (int i = 0; i < 4; ++i) quatroQuartos += SegundosCarregando(nfe, quarto);
        ++rodadas;
    }
    state.counters["ms_carga"] = 1000 * carga / rodadas;
    state.counters["ms_libxml2"] = 1000 * base / rodadas;
    state.counters["vezes_libxml2"] = carga / base;
    state.counters["linearidade_1000_por_4x250"] = carga / quatroQuartos;
    state.counters["MB_texto"] = texto.size() / 1e6;
}

} // namespace

// The time the library reports spans a whole pass, five loads and one parse, so the separate
// figures are in the counters.
BENCHMARK(BM_CarregarMilNFe)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(5));
BENCHMARK_MAIN();
