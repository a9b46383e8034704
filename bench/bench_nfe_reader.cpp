// Reading authorised NF-e documents into the model, against libxml2 parsing the same bytes alone
// (the floor, with the same parser options). Three loads: one document of 990 items, a text of
// 1,000 small documents read one after the other, and the same 1,000 read on four threads at once
// (a quarter each, as the month's files read theirs; the floor on four threads too). The counter
// "ratio" is reader time over floor time, both measured in this run.
#include "FscNFeXmlReader.h"
#include "bench_rapido.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// Generates authorised NF-e texts and compares the time to read them into a TNFe with the time
// libxml2 needs for the same bytes. The benchmarks build their text with documento and item, then
// hand medir a list of views, one per document. medir runs the floor first and the reader second,
// either directly on the calling thread or through emLinhas on several threads, and gives the
// reader's time to the library as the time of the pass. The views do not own their bytes, so the
// text behind them has to live until medir returns.
std::string item(int n)
{
    // The tax group rotates with n: item 1 gets ICMS10, item 2 ICMSSN102, item 3 ICMS00, so even
    // the smallest document of three items holds all three shapes, and 990 items hold 330 of each.
    std::string icms = n % 3 == 0
        ? "<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>10.00</vBC><pICMS>18.0000</pICMS><vICMS>1.80</vICMS></ICMS00>"
        : n % 3 == 1
        ? "<ICMS10><orig>0</orig><CST>10</CST><modBC>3</modBC><vBC>10.00</vBC><pICMS>18.0000</pICMS><vICMS>1.80</vICMS>"
          "<modBCST>4</modBCST><pMVAST>40.0000</pMVAST><vBCST>14.00</vBCST><pICMSST>18.0000</pICMSST><vICMSST>0.72</vICMSST></ICMS10>"
        : "<ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102>";
    return "<det nItem=\"" + std::to_string(n) + "\"><prod><cProd>P" + std::to_string(n) +
           "</cProd><cEAN>SEM GTIN</cEAN><xProd>Produto de teste numero " + std::to_string(n) +
           "</xProd><NCM>73181500</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.0000</qCom><vUnCom>5.0000000000</vUnCom>"
           "<vProd>10.00</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>2.0000</qTrib>"
           "<vUnTrib>5.0000000000</vUnTrib><indTot>1</indTot></prod><imposto><vTotTrib>3.10</vTotTrib><ICMS>" + icms +
           "</ICMS><PIS><PISAliq><CST>01</CST><vBC>10.00</vBC><pPIS>1.6500</pPIS><vPIS>0.17</vPIS></PISAliq></PIS>"
           "<COFINS><COFINSAliq><CST>01</CST><vBC>10.00</vBC><pCOFINS>7.6000</pCOFINS><vCOFINS>0.76</vCOFINS></COFINSAliq></COFINS>"
           "<IBSCBS><CST>000</CST><cClassTrib>000001</cClassTrib><gIBSCBS><vBC>10.00</vBC><gIBSUF><pIBSUF>0.1000</pIBSUF>"
           "<vIBSUF>0.01</vIBSUF></gIBSUF><gIBSMun><pIBSMun>0.0000</pIBSMun><vIBSMun>0.00</vIBSMun></gIBSMun><vIBS>0.01</vIBS>"
           "<gCBS><pCBS>0.9000</pCBS><vCBS>0.09</vCBS></gCBS></gIBSCBS></IBSCBS></imposto></det>";
}

std::string documento(int itens, int numero)
{
    // Each document carries its own XML declaration, so it can be parsed alone when cut out of a
    // longer text. Only nNF varies with numero; the key is the same in all of them.
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
        "<NFe><infNFe Id=\"NFe35260512345678000195550010000012341123456783\" versao=\"4.00\"><ide><cUF>35</cUF>"
        "<cNF>12345678</cNF><natOp>Venda</natOp><mod>55</mod><serie>1</serie><nNF>" + std::to_string(numero) +
        "</nNF><dhEmi>2026-05-10T14:22:33-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG>"
        "<tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>3</cDV><tpAmb>2</tpAmb><finNFe>1</finNFe><indFinal>1</indFinal>"
        "<indPres>1</indPres><procEmi>0</procEmi><verProc>1.0</verProc></ide><emit><CNPJ>12345678000195</CNPJ>"
        "<xNome>Loja</xNome><enderEmit><xLgr>Rua A</xLgr><nro>1</nro><xBairro>Centro</xBairro><cMun>3550308</cMun>"
        "<xMun>Sao Paulo</xMun><UF>SP</UF><CEP>01001000</CEP></enderEmit><IE>123456789012</IE><CRT>3</CRT></emit>"
        "<dest><CPF>12345678909</CPF><xNome>Cliente</xNome><indIEDest>9</indIEDest></dest>";
    for (int i = 1; i <= itens; ++i) s += item(i);
    // The totals are fixed text and do not follow itens.
    s += "<total><ICMSTot><vBC>10.00</vBC><vICMS>1.80</vICMS><vProd>10.00</vProd><vNF>10.00</vNF></ICMSTot></total>"
         "<transp><modFrete>9</modFrete></transp><pag><detPag><tPag>01</tPag><vPag>10.00</vPag></detPag></pag>"
         "</infNFe></NFe><protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><chNFe>35260512345678000195550010000012341123456783"
         "</chNFe><dhRecbto>2026-05-10T14:23:01-03:00</dhRecbto><nProt>135260000012345</nProt><cStat>100</cStat>"
         "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>";
    return s;
}

double floor(const std::vector<std::string_view>& docs)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (std::string_view d : docs) {
        xmlDocPtr doc = xmlReadMemory(d.data(), int(d.size()), nullptr, nullptr,
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        // Keeps the optimiser from treating the parsed tree as unused. The free that follows is
        // timed too, just as leitura's time includes destroying its objects.
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double leitura(const std::vector<std::string_view>& docs, size_t& itens)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (std::string_view d : docs) {
        // A new model and reader for each document, so nothing carries over between them. nota is
        // declared first because the reader holds its address and must be destroyed before it.
        nfe::TNFe nota;
        nfe::TNFeXmlReader leitor(&nota);
        leitor.Arquivo.assign(d);
        // A failed read ends the program, since the time of a partial read would pass for a good
        // result.
        if (!leitor.LerXml()) std::abort();
        // Adds to the caller's count without resetting it, so the caller must start it at zero.
        itens += size_t(nota.Det.Count());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The documents shared out among `linhas` threads, each reading its part with `ler`: the wall
// time until the last is done.
template <class Ler>
double emLinhas(const std::vector<std::string_view>& docs, std::size_t linhas, Ler ler)
{
    std::vector<std::vector<std::string_view>> partes(linhas);
    // Dealt out in turn, before the clock starts. With four threads the first gets documents 0, 4,
    // 8, 12, 16 and so on, which in MilDocumentos have 3, 7, 6, 5 and 4 items; each quarter
    // therefore comes to 250 documents and 1,250 items.
    for (std::size_t i = 0; i < docs.size(); ++i) partes[i % linhas].push_back(docs[i]);
    const auto t0 = std::chrono::steady_clock::now();
    {
        // The inner block makes the jthread destructors join before the clock is read again. All
        // threads share the one ler, so it must bear being called from several at once.
        std::vector<std::jthread> threads;
        for (const auto& parte : partes) threads.emplace_back([&parte, &ler] { ler(parte); });
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void medir(benchmark::State& state, const std::vector<std::string_view>& docs, size_t bytes, std::size_t linhas = 1)
{
    size_t itens = 0;
    double ler = 0, base = 0;
    for (auto _ : state) {
        if (linhas == 1) {
            // Assigned, not summed: the counters below describe the last pass, while the library's
            // own time covers all of them.
            base = floor(docs);
            ler = leitura(docs, itens);
        } else {
            base = emLinhas(docs, linhas, [](const std::vector<std::string_view>& parte) { floor(parte); });
            // Each thread counts in its own n and adds it once at the end, so the atomic is hardly
            // touched during the timed work.
            std::atomic<size_t> lidos{0};
            ler = emLinhas(docs, linhas, [&lidos](const std::vector<std::string_view>& parte) {
                size_t n = 0;
                leitura(parte, n);
                lidos += n;
            });
            itens += lidos;
        }
        // Only the reader's time is reported, which is why the benchmarks are registered with
        // UseManualTime.
        state.SetIterationTime(ler);
    }
    benchmark::DoNotOptimize(itens);
    state.counters["ratio"] = ler / base;
    state.counters["floor_ms"] = base * 1000;
    state.counters["MB_por_s"] = double(bytes) / ler / 1e6;
}

void BM_DocumentoDe990Itens(benchmark::State& state)
{
    const std::string texto = documento(990, 1);
    medir(state, {texto}, texto.size());
}

// 1,000 small documents (3 to 7 items) in one text, and each one's place in it.
struct MilDocumentos {
    std::string texto;
    // These views point into texto of the same object, so a copy of the struct would still refer
    // to the original's text.
    std::vector<std::string_view> docs;
    MilDocumentos()
    {
        std::vector<size_t> inicios;
        for (int i = 0; i < 1000; ++i) {
            // Offsets are kept first because texto may move its buffer while it grows; views taken
            // here would dangle.
            inicios.push_back(texto.size());
            texto += documento(3 + i % 5, i + 1);
        }
        // The closing offset gives the last document its end: 1,001 offsets bound 1,000 documents.
        inicios.push_back(texto.size());
        for (size_t i = 0; i + 1 < inicios.size(); ++i)
            docs.push_back(std::string_view(texto).substr(inicios[i], inicios[i + 1] - inicios[i]));
    }
};

void BM_TextoDe1000Documentos(benchmark::State& state)
{
    const MilDocumentos mil;
    medir(state, mil.docs, mil.texto.size());
}

void BM_1000DocumentosEmQuatroLinhas(benchmark::State& state)
{
    const MilDocumentos mil;
    medir(state, mil.docs, mil.texto.size(), 4);
}

BENCHMARK(BM_DocumentoDe990Itens)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(10));
BENCHMARK(BM_TextoDe1000Documentos)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(5));
BENCHMARK(BM_1000DocumentosEmQuatroLinhas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(5));

} // namespace

BENCHMARK_MAIN();
