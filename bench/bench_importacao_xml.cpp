// Loading a supplier's NF-e into the purchase import screen (rows, supplier-code links and entry
// CFOPs), against the floor of the same work sent bare: the NF-e reader loading the same file
// plus the same link reads through the link data module, measured in the same run.
//
//  - 500 and 50 items: target ratio_vs_bare <= 2;
//  - 500 items against 50: target ratio_500_vs_50 <= 12 (the load grows linearly).
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <QApplication>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "commerce_routes.h"
#include "customer_routes.h"
#include "finance_routes.h"
#include "fiscal_registry_routes.h"
#include "import_routes.h"
#include "paths.h"
#include "product_routes.h"
#include "server.h"
#include "table_info.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uDmImportacaoXml.h"
#include "uDocumentoImportacao.h"
#include "uExibirMensagem.h"
#include "uFrmImportacaoXml.h"
#include "uNotaAssinadaTeste.h"
#include "uOfertaCfopTeste.h"
#include "uTesteServidorLocal.h"

namespace {

// An NF-e of `itens` items (signed and authorised before it is written); every other item's code
// is linked to a product.
std::string NFe(int itens)
{
    // The items are built first because det is spliced in between the issuer and the totals
    // further down.
    std::string det;
    // Numbering starts at 1, so the codes run P-1, P-2 and so on; the odd ones are the codes that
    // Ambiente links to products. Each item is worth 2 x 5.00 = 10.00, which the total below
    // relies on.
    for (int i = 1; i <= itens; ++i) {
        const std::string n = std::to_string(i);
        det += "<det nItem=\"" + n + "\"><prod><cProd>P-" + n + "</cProd><cEAN>SEM GTIN</cEAN><xProd>Produto " + n +
               "</xProd><NCM>73181500</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.0000</qCom><vUnCom>5.0000000000</vUnCom>"
               "<vProd>10.00</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>2.0000</qTrib><vUnTrib>5.0000000000</vUnTrib>"
               "<indTot>1</indTot></prod><imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>10.00</vBC>"
               "<pICMS>18.0000</pICMS><vICMS>1.80</vICMS></ICMS00></ICMS><PIS><PISNT><CST>04</CST></PISNT></PIS><COFINS><COFINSNT>"
               "<CST>04</CST></COFINSNT></COFINS></imposto></det>";
    }
    // Ten per item: 50 items give "500.00", used for the product total, the invoice total and the
    // payment. A change to the item value above has to be carried over here.
    const std::string total = std::to_string(itens * 10) + ".00";
    // An access key has 44 digits: 29 fixed ones, five from 10000 + itens, "1000", the same five
    // again and a closing 1. The five are 10050 for 50 items and 10500 for 500, so the two
    // invoices get different keys. The sum keeps five digits up to 89,999 items; beyond that
    // substr would cut the tail.
    const std::string chave = "35260512345678000195550010000" + std::to_string(10000 + itens) + "1000" + std::to_string(10000 + itens) + "1";
    // The Id attribute and the protocol's chNFe must carry the same key, so both are taken from
    // chave. The text has no signature yet; NFeAutorizada receives it before it is written to
    // disk.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
           "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe" + chave.substr(0, 44) + "\" versao=\"4.00\"><ide>"
           "<cUF>35</cUF><cNF>1</cNF><natOp>Venda</natOp><mod>55</mod><serie>1</serie><nNF>" + std::to_string(itens) +
           "</nNF><dhEmi>2026-05-10T10:00:00-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG><tpImp>1</tpImp>"
           "<tpEmis>1</tpEmis><cDV>1</cDV><tpAmb>1</tpAmb><finNFe>1</finNFe><indFinal>0</indFinal><indPres>1</indPres><procEmi>0</procEmi>"
           "<verProc>1</verProc></ide><emit><CNPJ>12345678000195</CNPJ><xNome>Distribuidora Alfa</xNome><enderEmit><xLgr>Rua</xLgr>"
           "<nro>1</nro><xBairro>Centro</xBairro><cMun>3550308</cMun><xMun>Sao Paulo</xMun><UF>SP</UF><CEP>1001000</CEP></enderEmit>"
           "<IE>1</IE><CRT>3</CRT></emit>" + det + "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson>"
           "<vFCP>0.00</vFCP><vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>" + total +
           "</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol>"
           "<vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>" + total + "</vNF></ICMSTot></total><transp>"
           "<modFrete>9</modFrete></transp><pag><detPag><tPag>15</tPag><vPag>" + total + "</vPag></detPag></pag></infNFe></NFe>"
           "<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>1</verAplic><chNFe>" + chave.substr(0, 44) +
           "</chNFe><dhRecbto>2026-05-10T10:01:00-03:00</dhRecbto><nProt>1</nProt><digVal>x</digVal><cStat>100</cStat>"
           "<xMotivo>Autorizado</xMotivo></infProt></protNFe></nfeProc>";
}

// What both benchmarks share: the local server, the session, the supplier with its product links
// and the two invoice files. Members are destroyed in reverse order, so principal goes before the
// server it was configured from, and the places override, which holds the server's folder, goes
// last.
struct Ambiente {
    qv::paths::ScopedPlacesOverride lugares;
    std::unique_ptr<qv::server::Server> servidor;
    std::unique_ptr<TDmPrincipal> principal;
    TConfigG sessao;
    std::int64_t fornecedor = 0;
    std::map<int, std::string> arquivos;

    Ambiente()
    {
        // BENCHMARK_MAIN creates no Qt application, and a widget cannot exist without one.
        // QApplication keeps references to argc and argv for its whole life, so they are static.
        static int argc = 1;
        static char nome[] = "bench_importacao_xml";
        static char* argv[] = {nome, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
        TExibirMensagem::DefinirApresentador(std::make_shared<TApresentadorGravador>());
        // The server's data lives under the overridden root, and its routes are registered before
        // it starts.
        servidor = ServidorTeste(lugares.root() / "servidor");
        qv::server::registerCommerceRoutes(*servidor);
        qv::server::registerImportRoutes(*servidor);
        qv::server::registerProductRoutes(*servidor);
        qv::server::registerCustomerRoutes(*servidor);
        qv::server::registerFinanceRoutes(*servidor);
        qv::server::registerFiscalRegistryRoutes(*servidor);
        servidor->start();
        const auto demo = servidor->demoCredentials();
        // Comes after start() because the configuration is taken from the running server.
        principal = std::make_unique<TDmPrincipal>(ConfigServidorDe(*servidor));
        PrimeiraSessao(sessao, demo);
        // Hands over the address of a member, so this object has to stay in place while the
        // configuration is in use; the static in ambiente() ensures that.
        DefinirConfig(&sessao);
        DefinirOfertaCfopEntrada(std::make_shared<TOfertaCfopTeste>(
            std::vector<std::string>{"1.102-1 - Compra para comercialização", "1.403-1 - Compra com substituição tributária"}));
        qv::server::Author autor;
        autor.company = demo.companyRef;
        autor.user = demo.userRef;
        // Inserts a row as the demo company and user and returns its reference. The table name
        // must be one findTable knows, since the result is dereferenced directly.
        auto inserir = [&](const char* t, const nlohmann::json& r) {
            return servidor->records().insert(autor, *qv::server::findTable(t), r);
        };
        // The same CNPJ as the issuer in NFe(), here with punctuation. The reference is kept
        // because the link filters need it.
        fornecedor = inserir("empresa", {{"razaoSocial", "Distribuidora Alfa"}, {"cnpj", "12.345.678/0001-95"}, {"status", "Ativo"}});
        // The odd numbers up to 499 give 250 linked products. The 50-item file finds 25 of its
        // codes and the 500-item file 250, so half the items are linked in both and their times
        // can be compared.
        for (int i = 1; i <= 500; i += 2) {
            const std::int64_t p = inserir("produto", {{"descricao", "Produto " + std::to_string(i)}, {"cst_Icms", "000"},
                                                       {"tributacao_Ref", 1}, {"status", "Ativo"}});
            inserir("notafiscal_refprodcli", {{"empresa_Ref", fornecedor}, {"produto_Ref", p}, {"codProdutoNf", "P-" + std::to_string(i)}});
        }
        // The shop installed the ICP-Brasil authorities' certificates (here the tests' own): the
        // chain is checked and nothing is asked.
        teste::InstalarAutoridadesTeste(TDocumentoImportacao::PastaAutoridades());
        // Both files are generated and signed here, once, so that this work stays out of the
        // measured loads.
        for (int n : {50, 500}) {
            const auto caminho = lugares.root() / ("nfe_" + std::to_string(n) + ".xml");
            // The temporary stream closes at the end of this statement, so the file is complete
            // before a benchmark opens it.
            std::ofstream(caminho) << teste::NFeAutorizada(NFe(n));
            arquivos[n] = caminho.string();
        }
    }
};

// Built on the first call, which both benchmarks make ahead of their loops, so the setup is not
// timed. In the screen benchmark this call must also precede the widget, because it creates the
// QApplication.
Ambiente& ambiente()
{
    static Ambiente a;
    return a;
}

// Mean seconds per load, keyed by item count. The bare benchmark fills tempoNu and the screen
// benchmark reads it; a count that has not run reads as 0, and the ratio is then left out.
std::map<int, double> tempoTela, tempoNu;

// The floor: parse the file, then make one link read per item, so 500 items cost 500 reads. The
// answers are dropped because just the time matters.
void BM_LeitorMaisVinculos(benchmark::State& state)
{
    auto& a = ambiente();
    const int itens = int(state.range(0));
    TDmImportacaoXml dm;
    const std::string ref = std::to_string(a.fornecedor);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // A new document per iteration, so its construction and parsing are paid each time, as in
        // a first load.
        TDocumentoImportacao doc;
        doc.Carregar(a.arquivos[itens]);
        // Items is indexed from 0, although nItem in the XML starts at 1.
        for (int i = 0; i < doc.NFe().Det.Count(); ++i)
            dm.xBuscarNFRefProCli(TDmImportacaoXml::FiltroVinculo(ref, doc.NFe().Det.Items(i).Prod.cProd));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    tempoNu[itens] = total / double(state.iterations());
}
// Registered ahead of BM_CarregarNaTela because benchmarks run in registration order and the ratio
// needs these times first.
BENCHMARK(BM_LeitorMaisVinculos)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(3));

// Times the screen's own load of the same files. One screen serves all iterations, so each load
// after the first also pays for replacing the earlier rows.
void BM_CarregarNaTela(benchmark::State& state)
{
    auto& a = ambiente();
    const int itens = int(state.range(0));
    TFrmImportacaoXml tela;
    tela.resize(1280, 720);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        tela.ImportarXmlManifestacao(a.arquivos[itens]);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Checked outside the timed span. An exact match also catches rows left over from the
        // previous load: with 50 items, a second load that kept them would show 100.
        if (tela.ListaImportacaoXmlFrame.size() != size_t(itens)) state.SkipWithError("a carga não criou todas as linhas");
    }
    tempoTela[itens] = total / double(state.iterations());
    // A screen mean of 150 ms over a bare mean of 100 ms gives 1.5.
    if (tempoNu[itens] > 0) state.counters["ratio_vs_bare"] = tempoTela[itens] / tempoNu[itens];
    // Needs the 50-item run, which Arg(50) places first. Ten times the items gives about 10 if the
    // load grows linearly and about 100 if it grows with the square.
    if (itens == 500 && tempoTela[50] > 0) state.counters["ratio_500_vs_50"] = tempoTela[500] / tempoTela[50];
}
BENCHMARK(BM_CarregarNaTela)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(3));

} // namespace

BENCHMARK_MAIN();
