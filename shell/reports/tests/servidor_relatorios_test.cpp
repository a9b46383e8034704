// The report service end to end: the data module against the stand-in server's report routes.
#include "print_test_support.h"

#include "record_store.h"
#include "row_access.h"
#include "text.h"
#include "uDMProcesso.h"
#include "uDmGerarRelatorio.h"
#include "uExibirMensagem.h"
#include "uServidorRelatoriosTeste.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class ServidorRelatorios : public ::testing::Test, public ServidorRelatoriosTeste {
protected:
    void SetUp() override
    {
        TDmBase::IntervaloProcessoMs = 10;
        // Three sales, one outside January.
        struct Venda {
            const char* data;
            const char* descricao;
            const char* cliente;
            double valor;
        } vendas[] = {{"2024-01-05T10:00:00.000Z", "Venda balcão", "Ana O'Brien", 1234.5},
                      {"2024-01-31T18:00:00.000Z", "Venda entrega", "Bruno", 20},
                      {"2024-02-01T09:00:00.000Z", "Venda fevereiro", "Carla", 99},
                      {"2024-03-01T09:00:00.000Z", "-3+cmd|' /C calc'!A0", "=HYPERLINK(\"http://x\";\"y\")", -5}};
        for (const auto& v : vendas)
            Inserir("Registro", {{"dataCadastro", v.data}, {"descricao", v.descricao}, {"empresa_Razao", v.cliente}, {"tipoRegistro", "C"},
                                 {"valor", v.valor}, {"parcela_Ref", 0}, {"numeroParcela", 1}, {"vencimento", v.data},
                                 {"status", "Ativo"}});
    }

    // The generation protocol of a screen: a process, the request, the wait, the download.
    std::string Gerar(TDmGerarRelatorio& dm, TClassEmitirRelatorio& o, bool pdv = false)
    {
        TDmProcesso processo;
        if (!processo.Buscar("novoProcesso=S")) return "sem processo";
        o.Processo_Ref = std::int32_t(processo.memTable01.field("referencia").asInteger());
        o.BaseDadosCliente = sessao.RefCliente;
        o.versao = std::to_string(sessao.ReferenciaLogin) + "_" + std::to_string(sessao.ReferenciaLocal);
        if (!(pdv ? dm.EmitirRelatorioPDV(o) : dm.EmitirRelatorio(o))) return "recusado";
        if (!processo.Buscar("id=" + std::to_string(o.Processo_Ref))) return "sem processo";
        conteudo = processo.memTable01.field("conteudo").asString();
        if (processo.memTable01.field("percentual").asInteger() != 100) return "incompleto";
        if (qv::toUpperAscii(conteudo).find("ERRO") != std::string::npos) return "erro";
        return "ok";
    }

    static TClassEmitirRelatorioTabela& Tabela(TClassEmitirRelatorio& o, const std::string& t, const std::string& filtro)
    {
        auto& x = o.ListaClassEmitirRelatorioTabela->Add();
        x.Tabela = t;
        x.Filtro = filtro;
        return x;
    }

    // A built-in report found by its name and number, made for one filtered table as a PDF or as a
    // prepared report printed here, and the texts it must and must not show.
    struct CasoImpresso {
        const char* nome;
        int numero;
        const char* tabela;
        std::string filtro;
        bool fr3;
        std::vector<const char*> presentes, ausentes;
    };
    void Conferir(const CasoImpresso& c)
    {
        SCOPED_TRACE(c.nome);
        TDmGerarRelatorio dm;
        ASSERT_TRUE(dm.RetornoReferenciaRelatorio(c.nome));
        EXPECT_EQ(dm.TabelaReferencia().field("Referencia").asInteger(), c.numero);
        TClassEmitirRelatorio o;
        o.Referencia_Ref = c.numero;
        o.Fr3 = c.fr3;
        Tabela(o, c.tabela, c.filtro);
        ASSERT_EQ(Gerar(dm, o), "ok") << conteudo;
        std::string arquivo = dm.ResgatarRelatorio(c.numero + (c.fr3 ? 7000000 : 0), o.versao);
        ASSERT_FALSE(arquivo.empty());
        EXPECT_EQ(fs::path(arquivo).extension(), c.fr3 ? ".fp3" : ".pdf");
        std::string pdf = arquivo;
        if (c.fr3) {
            TDmGerarRelatorio::DefinirAbrirArquivo([&](const std::string& a) { pdf = a; });
            ASSERT_TRUE(dm.ImprimirRelatorioLocal(arquivo, true));
            TDmGerarRelatorio::DefinirAbrirArquivo(nullptr);
        }
        std::string texto = printtest::run("pdftotext -layout " + printtest::quoted(pdf) + " -");
        for (const char* p : c.presentes) EXPECT_NE(texto.find(p), std::string::npos) << p << "\n" << texto;
        for (const char* a : c.ausentes) EXPECT_EQ(texto.find(a), std::string::npos) << a << "\n" << texto;
    }

    std::string conteudo;
};

using ServidorRelatoriosSemImpressora = ServidorRelatorios;

} // namespace

TEST_F(ServidorRelatorios, CatalogueFiltersPdfAndCsvOfAServerReport)
{
    TDmGerarRelatorio dm;
    ASSERT_TRUE(dm.Buscar("sessao=Relatorio&"));
    qv::MemTable& cat = dm.Catalogo();
    ASSERT_EQ(cat.recordCount(), 2);
    ASSERT_TRUE(cat.locate("Descricao", qv::Value::text("Vendas por Período")));
    EXPECT_TRUE(cat.field("Permitir_Acesso").asBoolean());
    EXPECT_EQ(cat.field("TabelasFiltro").asString(), "registro R");
    EXPECT_EQ(cat.field("SubSessao").asString(), "Vendas");
    const std::int32_t ref = std::int32_t(cat.field("Referencia").asInteger());
    ASSERT_TRUE(dm.Buscar("sessao=Relatorio&subsessao=Vendas&"));
    EXPECT_EQ(dm.Catalogo().recordCount(), 1);

    // PDF of January.
    TClassEmitirRelatorio o;
    o.Referencia_Ref = ref;
    Tabela(o, "registro", "1=1  AND R.Data Between '2024-01-01 00:00:00' AND '2024-01-31 23:59:59'").Ordem = "R.Data";
    ASSERT_EQ(Gerar(dm, o), "ok") << conteudo;
    std::string pdf = dm.ResgatarRelatorio(ref, o.versao);
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(fs::path(pdf).extension(), ".pdf");
    EXPECT_EQ(fs::path(pdf).parent_path().filename(), "Relatorio");
    std::string texto = printtest::run("pdftotext -layout " + printtest::quoted(pdf) + " -");
    EXPECT_NE(texto.find("Vendas por Período"), std::string::npos) << texto;
    auto a = texto.find("Ana O'Brien"), b = texto.find("Bruno");
    ASSERT_NE(a, std::string::npos) << texto;
    ASSERT_NE(b, std::string::npos) << texto;
    EXPECT_LT(a, b);
    EXPECT_NE(texto.find("1.234,50"), std::string::npos) << texto;
    EXPECT_NE(texto.find("05/01/2024"), std::string::npos) << texto;
    EXPECT_EQ(texto.find("Carla"), std::string::npos) << texto;
    // its closing line: January's two sales, 1.234,50 + 20,00
    EXPECT_NE(texto.find("Quantidade de vendas: 2"), std::string::npos) << texto;
    EXPECT_NE(texto.find("Total do período: 1.254,50"), std::string::npos) << texto;

    // CSV of a quoted name, downloaded under its own offset.
    TClassEmitirRelatorio c;
    c.Referencia_Ref = ref;
    c.Csv = true;
    Tabela(c, "registro", "1=1  AND R.Empresa_Razao like '%O''Brien%'");
    ASSERT_EQ(Gerar(dm, c), "ok") << conteudo;
    std::string csv = dm.ResgatarRelatorio(ref + 9000000, c.versao);
    ASSERT_FALSE(csv.empty());
    std::stringstream s;
    s << std::ifstream(csv).rdbuf();
    EXPECT_EQ(s.str().substr(0, s.str().find("\r\n")), "Referencia;Data;Descricao;Empresa_Razao;Valor;ST");
    EXPECT_NE(s.str().find("Ana O'Brien;1234,5"), std::string::npos) << s.str();
    EXPECT_EQ(s.str().find("Bruno"), std::string::npos) << s.str();

    // Cells a spreadsheet would take for formulas come out as text; a negative amount stays a number.
    TClassEmitirRelatorio f;
    f.Referencia_Ref = ref;
    f.Csv = true;
    Tabela(f, "registro", "1=1  AND R.Data Between '2024-03-01 00:00:00' AND '2024-03-31 23:59:59'");
    ASSERT_EQ(Gerar(dm, f), "ok") << conteudo;
    std::stringstream sf;
    sf << std::ifstream(dm.ResgatarRelatorio(ref + 9000000, f.versao)).rdbuf();
    EXPECT_NE(sf.str().find(";'-3+cmd|' /C calc'!A0;\"'=HYPERLINK(\"\"http://x\"\";\"\"y\"\")\";-5"), std::string::npos) << sf.str();

    // Filter rows of the report's table, and a table without filters.
    EXPECT_TRUE(dm.Buscar01(3, 0, "Filtro/tabela=registro&Relatorio_Ref=" + std::to_string(ref), {}, {}, true, true));
}

// The shop's sales of a day in "Vendas por Período": one line per sale with what it comes to
// (49,90 − 4,90 + 10,00 freight = 55,00 in two installments of 24,95 + 5,00 − 2,45), the
// counter's sale with the name of the customer its installments point to, no purchase.
TEST_F(ServidorRelatorios, SalesReportListsEachSaleWithItsWholeAmountAndCustomer)
{
    const auto cliente = Inserir("Empresa", {{"razaoSocial", "MARIA DA SILVA"}, {"status", "Ativo"}});
    struct Parcela {
        std::int64_t venda;
        const char *tipo, *cliente;
        double valor, frete, desconto, total;
    };
    const Parcela parcelas[] = {
        {501, "C", "MARIA DA SILVA", 24.95, 5.00, 2.45, 27.50},
        {501, "C", "MARIA DA SILVA", 24.95, 5.00, 2.45, 27.50},
        {502, "C", nullptr, 12.00, 0, 0, 12.00},   // the counter's: the customer by reference only
        {503, "D", "FORNECEDOR", 300.00, 0, 0, 300.00},
    };
    for (const Parcela& p : parcelas) {
        nlohmann::json r{{"dataCadastro", "2024-05-10T10:00:00.000Z"}, {"descricao", "Venda"}, {"tipoRegistro", p.tipo},
                         {"parcela_Ref", p.venda}, {"empresa_Ref", cliente}, {"valor", p.valor}, {"frete", p.frete},
                         {"desconto", p.desconto}, {"valorTotal", p.total}, {"status", "Ativo"}};
        if (p.cliente) r["empresa_Razao"] = p.cliente;
        Inserir("Registro", r);
    }
    TDmGerarRelatorio dm;
    ASSERT_TRUE(dm.RetornoReferenciaRelatorio("Vendas por Período"));
    TClassEmitirRelatorio c;
    c.Referencia_Ref = std::int32_t(dm.TabelaReferencia().field("Referencia").asInteger());
    c.Csv = true;
    Tabela(c, "registro", "1=1  AND R.Data Between '2024-05-10 00:00:00' AND '2024-05-10 23:59:59'").Ordem = "R.Data";
    ASSERT_EQ(Gerar(dm, c), "ok") << conteudo;
    std::stringstream s;
    s << std::ifstream(dm.ResgatarRelatorio(c.Referencia_Ref + 9000000, c.versao)).rdbuf();
    const std::string csv = s.str();
    EXPECT_NE(csv.find("501;"), std::string::npos) << csv;
    EXPECT_NE(csv.find(";MARIA DA SILVA;55;0\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("502;"), std::string::npos) << csv;
    EXPECT_NE(csv.find(";MARIA DA SILVA;12;0\r\n"), std::string::npos) << csv;
    EXPECT_EQ(csv.find("24,95"), std::string::npos) << csv;
    EXPECT_EQ(csv.find("FORNECEDOR"), std::string::npos) << csv;
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3) << csv;   // the header and two sales

    // Filtered by the customer's name, the counter's sale is found too.
    TClassEmitirRelatorio n;
    n.Referencia_Ref = c.Referencia_Ref;
    n.Csv = true;
    Tabela(n, "registro", "1=1  AND R.Empresa_Razao like '%MARIA%'");
    ASSERT_EQ(Gerar(dm, n), "ok") << conteudo;
    std::stringstream sn;
    sn << std::ifstream(dm.ResgatarRelatorio(n.Referencia_Ref + 9000000, n.versao)).rdbuf();
    EXPECT_NE(sn.str().find("502;"), std::string::npos) << sn.str();
    EXPECT_NE(sn.str().find("501;"), std::string::npos) << sn.str();
}

// A month of "Vendas por Período": the sales and a customer's return (less), the ST the sale's
// invoice added to its installments out of its value and stated apart; a return to a supplier,
// a transfer out and the receivable that gathered two slips are no sales.
TEST_F(ServidorRelatorios, SalesReportCountsSalesAndCustomersReturnsWithTheStApart)
{
    const auto cliente = Inserir("Empresa", {{"razaoSocial", "MARIA DA SILVA"}, {"status", "Ativo"}});
    struct Parcela {
        std::int64_t registro;
        const char *tipo, *modelo;
        double total;
    };
    const Parcela parcelas[] = {
        {601, "C", "IT", 107.20},   // 100,00 of goods and 7,20 of ST
        {602, "C", "IT", 60.00},  {602, "C", "IT", 40.00},
        {603, "D", "DV", 20.00},    // the customer's return
        {604, "C", "DV", 145.00},   // a return to a supplier
        {605, "C", "TR", 30.00},    // goods sent to another place of the shop
        {606, "C", "PR", 100.00},   // the slips of 602 gathered into one receivable
    };
    for (const Parcela& p : parcelas)
        Inserir("Registro", {{"dataCadastro", "2024-12-10T10:00:00.000Z"}, {"descricao", "Registro"}, {"tipoRegistro", p.tipo},
                             {"modeloRegistro", p.modelo}, {"parcela_Ref", p.registro}, {"empresa_Ref", cliente},
                             {"empresa_Razao", "MARIA DA SILVA"}, {"valor", p.total}, {"valorTotal", p.total}, {"status", "Ativo"}});
    Inserir("NotaFiscal", {{"registro_Ref", 601}, {"status", "Emitida"}, {"valor_Total_ICMS_ST", 6.50}, {"valor_Total_FCP_ST", 0.70}});
    Inserir("NotaFiscal", {{"registro_Ref", 602}, {"status", "Cancelada"}, {"valor_Total_ICMS_ST", 9.00}});
    TDmGerarRelatorio dm;
    ASSERT_TRUE(dm.RetornoReferenciaRelatorio("Vendas por Período"));
    TClassEmitirRelatorio c;
    c.Referencia_Ref = std::int32_t(dm.TabelaReferencia().field("Referencia").asInteger());
    c.Csv = true;
    Tabela(c, "registro", "1=1  AND R.Data Between '2024-12-01 00:00:00' AND '2024-12-31 23:59:59'").Ordem = "R.Data";
    ASSERT_EQ(Gerar(dm, c), "ok") << conteudo;
    std::stringstream s;
    s << std::ifstream(dm.ResgatarRelatorio(c.Referencia_Ref + 9000000, c.versao)).rdbuf();
    const std::string csv = s.str();
    EXPECT_NE(csv.find("601;"), std::string::npos) << csv;
    EXPECT_NE(csv.find(";MARIA DA SILVA;100;7,2\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find(";MARIA DA SILVA;100;0\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find(";MARIA DA SILVA;-20;0\r\n"), std::string::npos) << csv;
    for (const char* fora : {"604;", "605;", "606;", "145", "30;"}) EXPECT_EQ(csv.find(fora), std::string::npos) << fora << "\n" << csv;
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4) << csv;   // the header, two sales and the return

    // The printed page: the period's total 180,00 with the 7,20 of ST apart.
    TClassEmitirRelatorio pdf;
    pdf.Referencia_Ref = c.Referencia_Ref;
    Tabela(pdf, "registro", "1=1  AND R.Data Between '2024-12-01 00:00:00' AND '2024-12-31 23:59:59'");
    ASSERT_EQ(Gerar(dm, pdf), "ok") << conteudo;
    const std::string arquivo = dm.ResgatarRelatorio(pdf.Referencia_Ref, pdf.versao);
    ASSERT_FALSE(arquivo.empty());
    const std::string texto = printtest::run("pdftotext -layout " + printtest::quoted(arquivo) + " -");
    EXPECT_NE(texto.find("Quantidade de vendas: 3"), std::string::npos) << texto;
    EXPECT_NE(texto.find("Total do período: 180,00"), std::string::npos) << texto;
    EXPECT_NE(texto.find("ST das notas (à parte, fora do total): 7,20"), std::string::npos) << texto;
}

TEST_F(ServidorRelatorios, ConditionsOutsideTheGrammarOrTheTableAreRefused)
{
    TDmGerarRelatorio dm;
    for (const char* filtro : {"1=1; DELETE FROM records", "1=1 AND X.Valor > 0", "1=1 AND R.Senha = 'x'",
                               "1=1 AND (SELECT 1) = 1", "1=1 AND R.Valor > 0 -- x"}) {
        TClassEmitirRelatorio o;
        o.Referencia_Ref = 1;
        Tabela(o, "registro", filtro);
        EXPECT_EQ(Gerar(dm, o), "erro") << filtro;
    }
    TClassEmitirRelatorio o;
    o.Referencia_Ref = 1;
    Tabela(o, "registro", "1=1").Ordem = "R.Valor; drop";
    EXPECT_EQ(Gerar(dm, o), "erro");
    // A report the user may not run is refused before anything is made.
    auto outro = servidor->addUser(demo.companyRef, "vendedor@demo.local", "Vendedor");
    Inserir("Usuario_Relatorios", {{"usuario_Ref", outro.userRef}, {"relatorio_Ref", 1}, {"permitir_Acesso", false},
                                   {"tipo_Relatorio", "Padrão"}, {"status", "Ativo"}});
    EntrarNaSessao(sessao, outro);
    auto apresentador = std::make_shared<TApresentadorGravador>();
    auto anterior = TExibirMensagem::DefinirApresentador(apresentador);
    TClassEmitirRelatorio bloqueado;
    bloqueado.Referencia_Ref = 1;
    Tabela(bloqueado, "registro", "1=1");
    EXPECT_EQ(Gerar(dm, bloqueado), "recusado");
    ASSERT_TRUE(dm.Buscar("sessao=Relatorio&"));
    qv::MemTable& cat = dm.Catalogo();
    ASSERT_TRUE(cat.locate("Referencia", qv::Value::integer(1)));
    EXPECT_FALSE(cat.field("Permitir_Acesso").asBoolean());
    ASSERT_TRUE(cat.locate("Referencia", qv::Value::integer(2)));
    EXPECT_TRUE(cat.field("Permitir_Acesso").asBoolean());  // no stored right: allowed
    TExibirMensagem::DefinirApresentador(anterior);
}

TEST_F(ServidorRelatorios, AReportOverATableNeedsThatTablesConsultRight)
{
    Inserir("produto", {{"descricao", "Parafuso sextavado"}, {"status", "Ativo"}, {"venda", 2.5}});
    auto balcao = servidor->addUser(demo.companyRef, "balcao@demo.local", "Balcao");
    EntrarNaSessao(sessao, balcao);
    auto apresentador = std::make_shared<TApresentadorGravador>();
    auto anterior = TExibirMensagem::DefinirApresentador(apresentador);
    TDmGerarRelatorio dm;
    std::string versao;
    auto produtos = [&] {
        TClassEmitirRelatorio o;
        o.Referencia_Ref = 2;   // "Produtos Cadastrados": no report right stored, so the report's own right holds
        o.Csv = true;
        Tabela(o, "produto", "1=1");
        const std::string r = Gerar(dm, o);
        versao = o.versao;
        return r;
    };
    // Without the products' consult right the catalogue is not made.
    EXPECT_EQ(produtos(), "recusado");
    EXPECT_TRUE(dm.ResgatarRelatorio(2 + 9000000, versao).empty());
    // With it, the same request makes the file.
    const auto formulario = Inserir("PermissaoFormulario", {{"nome", "Produto"}, {"titulo", "Produtos"}});
    Inserir("permissao_usuario", {{"usuario_Ref", balcao.userRef}, {"formulario_Ref", formulario}, {"permissao_Consultar", true}});
    ASSERT_EQ(produtos(), "ok") << conteudo;
    std::stringstream s;
    s << std::ifstream(dm.ResgatarRelatorio(2 + 9000000, versao)).rdbuf();
    EXPECT_NE(s.str().find("Parafuso sextavado"), std::string::npos) << s.str();
    TExibirMensagem::DefinirApresentador(anterior);
}

// A report reads the dictionary's tables only, through the company's view of them: a shop's
// definition whose query names the store's own table (whichever way, a CTE in front of it
// included) or the schema is refused and makes no file; the same query over the view is made.
TEST_F(ServidorRelatorios, AReportReadsOnlyTheDictionaryTablesOfItsCompany)
{
    Inserir("banco", {{"descricao", "Conta"}, {"clientSecret", "SEGREDO-DA-CONTA"}, {"status", "Ativo"}});
    struct Caso {
        int ref;
        const char* consulta;
        bool gerado;
    } casos[] = {
        {901, "SELECT R.Descricao, R.Valor FROM Registro R WHERE <where-registro>", true},
        {902, "SELECT data AS Descricao, 0 AS Valor FROM records WHERE <where-registro>", false},
        {903, "SELECT R.data AS Descricao, 0 AS Valor FROM main.\"Records\" R, Registro WHERE <where-registro>", false},
        {904, "WITH Registro AS (SELECT data AS _data, data AS Descricao, ref AS Valor FROM [records]) "
              "SELECT R.Descricao, R.Valor FROM Registro R WHERE <where-registro>", false},
        {905, "SELECT name AS Descricao, 0 AS Valor FROM sqlite_master, Registro WHERE <where-registro>", false},
        {906, "SELECT sql AS Descricao, 0 AS Valor FROM sqlite_temp_master, Registro WHERE <where-registro>", false},
    };
    TDmGerarRelatorio dm;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.consulta);
        const std::string nome = "Propria " + std::to_string(c.ref);
        const fs::path base = servidor->filesDir() / "Relatorios" / nome;
        std::ofstream(fs::path(base).replace_extension(".ini"))
            << "[Relatorio]\nReferencia=" << c.ref << "\nDescricao=" << nome << "\nSessao=Relatorio\nSubSessao=Vendas\n"
            << "TabelasFiltro=registro R\n[Tabelas]\nregistro=R\n[ListaDB]\nDBRegistro=" << c.consulta << "\n";
        std::ofstream(fs::path(base).replace_extension(".fr3")) << "{}";
        TClassEmitirRelatorio o;
        o.Referencia_Ref = c.ref;
        o.Csv = true;
        Tabela(o, "registro", "1=1");
        const std::string r = Gerar(dm, o);
        if (c.gerado) {
            ASSERT_EQ(r, "ok") << conteudo;
            std::stringstream s;
            s << std::ifstream(dm.ResgatarRelatorio(c.ref + 9000000, o.versao)).rdbuf();
            EXPECT_NE(s.str().find("Venda balcão"), std::string::npos) << s.str();
        } else {
            EXPECT_EQ(r, "erro") << conteudo;
            EXPECT_NE(conteudo.find("tabelas do sistema"), std::string::npos) << conteudo;
            EXPECT_EQ(conteudo.find("SEGREDO"), std::string::npos) << conteudo;
            EXPECT_TRUE(dm.ResgatarRelatorio(c.ref + 9000000, o.versao).empty());
        }
    }
}

TEST_F(ServidorRelatorios, AnOrderAsAPreparedReportPrintsHereAndTemplatesDownload)
{
    TDmGerarRelatorio dm;
    TClassEmitirRelatorio o;
    o.Referencia_Ref = 28;
    o.Fr3 = true;
    Tabela(o, "registro", "R.Referencia = 1");
    ASSERT_EQ(Gerar(dm, o, true), "ok") << conteudo;
    std::string fp3 = dm.ResgatarRelatorio(7000028, o.versao);
    ASSERT_FALSE(fp3.empty());
    EXPECT_EQ(fs::path(fp3).extension(), ".fp3");
    std::string aberto;
    TDmGerarRelatorio::DefinirAbrirArquivo([&](const std::string& a) { aberto = a; });
    ASSERT_TRUE(dm.ImprimirRelatorioLocal(fp3, true));
    TDmGerarRelatorio::DefinirAbrirArquivo(nullptr);
    ASSERT_FALSE(aberto.empty());
    std::string texto = printtest::run("pdftotext -layout " + printtest::quoted(aberto) + " -");
    EXPECT_NE(texto.find("Cliente: Ana O'Brien"), std::string::npos) << texto;
    EXPECT_NE(texto.find("Parcelas"), std::string::npos) << texto;

    // The default DANFE/DANFCe and DANFSe templates wait in the files folder for the local-file update.
    for (const char* modelo : {"DANFeRetrato.fr3", "DANFeNFCe5_00.fr3", "EVENTOS.fr3", "DANFSeNovo.fr3"})
        EXPECT_TRUE(fs::exists(servidor->filesDir() / modelo)) << modelo;

    // The template registered under a name, and its file.
    ASSERT_TRUE(dm.RetornoReferenciaRelatorio("Pedido"));
    EXPECT_EQ(dm.TabelaReferencia().field("Referencia").asInteger(), 28);
    std::string fr3 = dm.ResgatarRelatorioFr3(28, false, "1");
    ASSERT_FALSE(fr3.empty());
    EXPECT_EQ(fs::path(fr3).filename(), "Pedido.fr3");
    EXPECT_EQ(fs::path(fr3).parent_path().filename(), "Relatorios");
}

TEST_F(ServidorRelatorios, AComandaPrintsItsOpenItems)
{
    Inserir("Comanda", {{"numero_Comanda", 42}, {"produto_Ref", 7}, {"descricao_Item", "CAFE EXPRESSO"}, {"quantidade", 2},
                        {"venda", 4.5}, {"status_Item", true}, {"status", "Ativo"}});
    Inserir("Comanda", {{"numero_Comanda", 42}, {"produto_Ref", 8}, {"descricao_Item", "PAO DE QUEIJO"}, {"quantidade", 1.5},
                        {"venda", 3}, {"status_Item", false}, {"status", "Ativo"}});
    Inserir("Comanda", {{"numero_Comanda", 43}, {"produto_Ref", 9}, {"descricao_Item", "SUCO"}, {"quantidade", 1},
                        {"venda", 6}, {"status_Item", true}, {"status", "Ativo"}});
    TDmGerarRelatorio dm;
    TClassEmitirRelatorio o;
    o.Referencia_Ref = 56;
    Tabela(o, "comanda", "C.Numero_Comanda = 42");
    ASSERT_EQ(Gerar(dm, o), "ok") << conteudo;
    std::string pdf = dm.ResgatarRelatorio(56, o.versao);
    ASSERT_FALSE(pdf.empty());
    std::string texto = printtest::run("pdftotext -layout " + printtest::quoted(pdf) + " -");
    EXPECT_NE(texto.find("Comanda 42"), std::string::npos) << texto;
    EXPECT_NE(texto.find("CAFE EXPRESSO"), std::string::npos) << texto;
    EXPECT_NE(texto.find("2,000 x 4,50"), std::string::npos) << texto;
    EXPECT_EQ(texto.find("PAO DE QUEIJO"), std::string::npos) << texto;   // closed item
    EXPECT_EQ(texto.find("SUCO"), std::string::npos) << texto;            // another comanda
}

// The quote and purchase-order printouts: the built-in reports by name and number, each filtered
// on the chosen installment row, as a PDF or as a prepared report for local printing.
TEST_F(ServidorRelatorios, QuotesAndPurchaseOrdersPrintTheirRowAndItems)
{
    const auto orcamento = Inserir("Orcamento", {{"numeroParcela", 1}, {"dataCadastro", "2024-05-02T10:00:00.000Z"},
                          {"vencimento", "2024-05-02T10:00:00.000Z"}, {"empresa_Razao", "Dona Zilda"}, {"valor", 40},
                          {"valorTotal", 40}, {"tipoOrcamento", "C"}, {"status", "Ativo"}});
    Inserir("Orcamento_item", {{"orcamento_Ref", orcamento}, {"produto_Desc", "TINTA ACRILICA 18L"}, {"quantidade", 2},
                               {"valorUnitario", 20}, {"valorTotal", 40}, {"status", "Ativo"}});
    Inserir("Orcamento_item", {{"orcamento_Ref", orcamento + 100}, {"produto_Desc", "ROLO DE LA"}, {"quantidade", 1},
                               {"valorUnitario", 9}, {"valorTotal", 9}, {"status", "Ativo"}});
    const auto ordem = Inserir("OrdemCompra", {{"numeroParcela", 2}, {"dataCadastro", "2024-05-03T10:00:00.000Z"},
                            {"vencimento", "2024-06-03T10:00:00.000Z"}, {"empresa_Razao", "Tintas Sul"}, {"valor", 300},
                            {"valorTotal", 300}, {"tipoOrdemCompra", "D"}, {"status", "Ativo"}});
    // Each document's installments point at the document (its first installment's key).
    servidor->records().update({demo.companyRef, demo.userRef, "admin", demo.userEmail, ""}, *qv::server::findTable("Orcamento"),
                               orcamento, {{"parcela_Ref", orcamento}});
    servidor->records().update({demo.companyRef, demo.userRef, "admin", demo.userEmail, ""}, *qv::server::findTable("OrdemCompra"),
                               ordem, {{"parcela_Ref", ordem}});
    const std::string filtroOrcamento = "O.Referencia = " + std::to_string(orcamento);
    const std::string filtroOrdem = "O.Referencia = " + std::to_string(ordem);
    Inserir("OrdemCompra_item", {{"ordemCompra_Ref", ordem}, {"produto_Desc", "THINNER 5L"}, {"quantidade", 10},
                                 {"valorUnitario", 30}, {"valorTotal", 300}, {"status", "Ativo"}});
    const CasoImpresso casos[] = {
        {"Orcamento", 53, "Orcamento", filtroOrcamento, false, {"Dona Zilda", "TINTA ACRILICA 18L", "40,00"}, {"ROLO DE LA"}},
        {"Orcamento_Termico", 54, "Orcamento", filtroOrcamento, true, {"Dona Zilda", "TINTA ACRILICA 18L"}, {"ROLO DE LA"}},
        {"OrdemCompra", 113, "OrdemCompra", filtroOrdem, false, {"Tintas Sul", "THINNER 5L", "300,00"}, {"TINTA"}},
    };
    for (const CasoImpresso& c : casos) Conferir(c);

    // A quote as the quote screen stores it: its rows name the customer by reference only (the name
    // is not kept on them). Both printouts name the customer and close with the document's total
    // (two instalments of 60,25 and 60,25: 120,50).
    const auto jorge = Inserir("Empresa", {{"razaoSocial", "SEU JORGE MATERIAIS"}, {"status", "Ativo"}});
    std::int64_t primeira = 0;
    for (int n = 1; n <= 2; ++n) {
        const auto r = Inserir("Orcamento", {{"numeroParcela", n}, {"dataCadastro", "2024-05-04T10:00:00.000Z"},
                                             {"vencimento", "2024-06-04T10:00:00.000Z"}, {"empresa_Ref", jorge}, {"valor", 60.25},
                                             {"valorTotal", 60.25}, {"tipoOrcamento", "C"}, {"status", "Ativo"}});
        if (n == 1) primeira = r;
        servidor->records().update({demo.companyRef, demo.userRef, "admin", demo.userEmail, ""}, *qv::server::findTable("Orcamento"),
                                   r, {{"parcela_Ref", primeira}});
    }
    Inserir("Orcamento_item", {{"orcamento_Ref", primeira}, {"produto_Desc", "CIMENTO 50KG"}, {"quantidade", 5},
                               {"valorUnitario", 24.10}, {"valorTotal", 120.50}, {"status", "Ativo"}});
    const std::string filtroJorge = "O.Referencia = " + std::to_string(primeira);
    const CasoImpresso semNome[] = {
        {"Orcamento", 53, "Orcamento", filtroJorge, false, {"Cliente: SEU JORGE MATERIAIS", "Total do documento: 120,50"}, {}},
        {"Orcamento_Termico", 54, "Orcamento", filtroJorge, true, {"Cliente: SEU JORGE MATERIAIS", "Total do documento: 120,50"}, {}},
    };
    for (const CasoImpresso& c : semNome) Conferir(c);
}

// The delivery and delivery-order printouts: the built-in reports by name and number, each
// filtered on its one row, with the record's customer, the vehicle, driver and route by name.
TEST_F(ServidorRelatorios, DeliveriesAndDeliveryOrdersPrintTheirRowAndItems)
{
    const auto registro = Inserir("Registro", {{"dataCadastro", "2024-06-03T10:00:00.000Z"}, {"descricao", "Venda obra"},
                                               {"empresa_Razao", "Construtora Ipe"}, {"valor", 500}, {"numeroParcela", 1},
                                               {"status", "Ativo"}});
    const auto entrega = Inserir("Entrega", {{"dataCadastro", "2024-06-04T10:00:00.000Z"}, {"descricao", "Primeira carga"},
                                             {"obs", "Portao lateral"}, {"registro_Ref", registro}, {"status", "Ativo"}});
    Inserir("Entrega_item", {{"entrega_Ref", entrega}, {"produto_Ref", 31}, {"produto_Desc", "CIMENTO CP II 50KG"},
                             {"unidade", "SC"}, {"quantidade", 12}, {"status", "Ativo"}});
    Inserir("Entrega_item", {{"entrega_Ref", entrega + 100}, {"produto_Ref", 32}, {"produto_Desc", "AREIA MEDIA"},
                             {"unidade", "M3"}, {"quantidade", 3}, {"status", "Ativo"}});
    const auto rota = Inserir("Rota", {{"descricao", "Zona Norte"}, {"status", "Ativo"}});
    const auto veiculo = Inserir("MDFeVeiculo", {{"descricao", "Caminhao Bau"}, {"placa", "ABC1D23"}, {"status", "Ativo"}});
    const auto motorista = Inserir("MDFeMotorista", {{"nome", "Joao Batista"}, {"status", "Ativo"}});
    const auto ordem = Inserir("OrdemEntrega", {{"dataCadastro", "2024-06-05T07:00:00.000Z"}, {"rota_Ref", rota},
                                                {"veiculo_Ref", veiculo}, {"motorista_Ref", motorista}, {"status", "Ativo"}});
    Inserir("OrdemEntrega_item", {{"ordemEntrega_Ref", ordem}, {"registro_Ref", registro}, {"endereco", "Rua das Flores, 10"},
                                  {"volumes", 12}, {"peso", 600}, {"status", "Ativo"}});
    Inserir("OrdemEntrega_item", {{"ordemEntrega_Ref", ordem + 100}, {"registro_Ref", registro}, {"endereco", "Rua Outra, 99"},
                                  {"volumes", 1}, {"peso", 1}, {"status", "Ativo"}});
    const CasoImpresso casos[] = {
        {"Entrega", 114, "entrega", "E.Referencia = " + std::to_string(entrega), true,
         {"Construtora Ipe", "Primeira carga", "Portao lateral", "CIMENTO CP II 50KG", "12,000"}, {"AREIA MEDIA"}},
        {"OrdemEntrega", 121, "OrdemEntrega", "E.Referencia = " + std::to_string(ordem), true,
         {"Caminhao Bau", "ABC1D23", "Joao Batista", "Zona Norte", "Construtora Ipe", "Rua das Flores, 10", "600,000"},
         {"Rua Outra"}},
    };
    for (const CasoImpresso& c : casos) Conferir(c);
}

// The sale record, the quote and the purchase order read back from their PDFs: every instalment
// of the document whichever row was chosen, the document's total, unit values with their places,
// the company's heading (a long name whole), the customer or supplier with document and address,
// and the observations.
TEST_F(ServidorRelatorios, RecordPrintoutsShowTheWholeDocumentAndItsParties)
{
    const std::string nomeLongo = "Comercio de Tintas e Materiais de Construcao Irmaos Albuquerque Figueiredo e Companhia Ltda";
    const qv::server::Author admin{demo.companyRef, demo.userRef, "admin", demo.userEmail, ""};
    const auto& minhaEmpresa = *qv::server::findTable("MinhaEmpresa");
    const auto empresas = servidor->records().read(demo.companyRef, minhaEmpresa, qv::server::ReadQuery{});
    ASSERT_EQ(empresas.size(), 1u);  // the demo company's own row
    ASSERT_TRUE(servidor->records().update(admin, minhaEmpresa, nlohmann::json::parse(empresas[0]).value("referencia", std::int64_t(0)),
        {{"razaoSocial", nomeLongo}, {"cnpjCpf", "XT.9CD.VWJ/0001-72"}, {"logradouro", "Rua das Acacias"}, {"numero", "45"},
         {"bairro", "Centro"}, {"cidade", "Campinas"}, {"uf", "SP"}, {"telefone", "(19)3333-4444"}}));
    const auto cliente = Inserir("Empresa", {{"razaoSocial", "Dona Zilda"}, {"cnpj", "12.345.678/0001-95"}, {"status", "Ativo"}});
    Inserir("Empresa_Endereco", {{"empresa_Ref", cliente}, {"logradouro", "Avenida Brasil"}, {"numero", "900"},
                                 {"bairro", "Gonzaga"}, {"cidade", "Santos"}, {"estado", "SP"}, {"status", "Ativo"}});
    struct Caso {
        const char* tabela;
        const char* itens;
        const char* ligacao;  // the item's member pointing at the document
        const char* tipo;     // member and value of the document's kind
        const char* valorTipo;
        int numero;
        const char* alias;
        const char* parte;
    } casos[] = {
        {"Orcamento", "Orcamento_item", "orcamento_Ref", "tipoOrcamento", "C", 53, "O", "Cliente:"},
        {"OrdemCompra", "OrdemCompra_item", "ordemCompra_Ref", "tipoOrdemCompra", "D", 113, "O", "Fornecedor:"},
        {"Registro", "Registro_item", "registro_Ref", "tipoRegistro", "V", 28, "R", "Cliente:"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabela);
        std::vector<std::int64_t> parcelas;
        for (int i = 1; i <= 2; ++i)
            parcelas.push_back(Inserir(c.tabela, {{"numeroParcela", i}, {"dataCadastro", "2024-05-02T10:00:00.000Z"},
                                                  {"vencimento", i == 1 ? "2024-06-02T10:00:00.000Z" : "2024-07-02T10:00:00.000Z"},
                                                  {"empresa_Ref", cliente}, {"empresa_Razao", "Dona Zilda"}, {"valor", 50},
                                                  {"valorTotal", 100}, {c.tipo, c.valorTipo}, {"obs", "Entregar pela manha no portao lateral"},
                                                  {"status", "Ativo"}}));
        for (auto p : parcelas)
            servidor->records().update(admin, *qv::server::findTable(c.tabela), p, {{"parcela_Ref", parcelas[0]}});
        Inserir(c.itens, {{c.ligacao, parcelas[0]}, {"produto_Desc", "PINCEL CONICO"}, {"quantidade", 12},
                          {"valorUnitario", 8.3333}, {"valorTotal", 100}, {"status", "Ativo"}});
        TDmGerarRelatorio dm;
        TClassEmitirRelatorio o;
        o.Referencia_Ref = c.numero;
        // The screen asks for the row it shows: here the second instalment.
        Tabela(o, c.tabela, std::string(c.alias) + ".Referencia = " + std::to_string(parcelas[1]));
        ASSERT_EQ(Gerar(dm, o), "ok") << conteudo;
        const std::string pdf = dm.ResgatarRelatorio(c.numero, o.versao);
        ASSERT_FALSE(pdf.empty());
        const auto ps = printtest::palavras(pdf);
        std::string texto;
        for (const auto& w : ps) texto += w.texto + " ";
        for (const std::string& esperado : std::vector<std::string>{"8,3333", "100,00", "Total do documento: 100,00", "CNPJ/CPF: XT.9CD.VWJ/0001-72", "Fone: (19)3333-4444",
              "Rua das Acacias, 45 - Centro - Campinas/SP", std::string(c.parte) + " Dona Zilda", "CNPJ: 12.345.678/0001-95",
              "Avenida Brasil, 900 - Gonzaga - Santos/SP", "Observações Entregar pela manha no portao lateral"})
            EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
        // Both instalments with their due dates, each 50,00.
        int instalments = 0;
        for (const auto& w : ps) instalments += w.texto == "50,00";
        EXPECT_EQ(instalments, 2) << texto;
        EXPECT_NE(texto.find("02/06/2024"), std::string::npos);
        EXPECT_NE(texto.find("02/07/2024"), std::string::npos);
        // The long name whole, inside the heading's frame: its last word above the next line.
        const auto* ultima = printtest::palavra(ps, "Ltda");
        const auto* endereco = printtest::palavra(ps, "Acacias,");
        ASSERT_TRUE(ultima && endereco);
        EXPECT_LE(ultima->y1, endereco->y0 + 0.5);
    }
}

// The thermal quote and order on the 80 mm roll, printed from the row of the last instalment:
// every instalment with its own amount (never the document's total in its place), the document's
// total and its observations at the end, the company's and the customer's long names whole, and
// a unit value with its four places.
TEST_F(ServidorRelatorios, ThermalQuoteAndOrderShowEveryInstalmentAndWholeNames)
{
    const std::string empresaLonga = "Comercio de Tintas e Materiais de Construcao Irmaos Albuquerque Figueiredo Ltda";
    const std::string clienteLongo = "Maria Aparecida dos Santos Figueiredo de Albuquerque Cavalcanti Junqueira";
    const qv::server::Author admin{demo.companyRef, demo.userRef, "admin", demo.userEmail, ""};
    const auto& minhaEmpresa = *qv::server::findTable("MinhaEmpresa");
    const auto empresas = servidor->records().read(demo.companyRef, minhaEmpresa, qv::server::ReadQuery{});
    ASSERT_EQ(empresas.size(), 1u);
    ASSERT_TRUE(servidor->records().update(admin, minhaEmpresa,
                                           nlohmann::json::parse(empresas[0]).value("referencia", std::int64_t(0)),
                                           {{"razaoSocial", empresaLonga}}));
    struct Caso {
        const char* nome;
        int numero;
        const char* tabela;
        const char* itens;
        const char* ligacao;
        const char* data;
        const char* alias;
    } casos[] = {
        {"Orcamento_Termico", 54, "Orcamento", "Orcamento_item", "orcamento_Ref", "dataCadastro", "O"},
        {"Pedido_Termico", 29, "Registro", "Registro_item", "registro_Ref", "data", "R"},
    };
    const char* valores[] = {"1000.01", "1000.01", "1000.00"};
    const char* vencimentos[] = {"2025-01-10T12:00:00.000Z", "2025-02-10T12:00:00.000Z", "2025-03-10T12:00:00.000Z"};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        std::vector<std::int64_t> parcelas;
        for (int i = 0; i < 3; ++i)
            parcelas.push_back(Inserir(c.tabela, {{"numeroParcela", i + 1}, {c.data, "2025-01-02T10:00:00.000Z"},
                                                  {"vencimento", vencimentos[i]}, {"empresa_Razao", clienteLongo},
                                                  {"valor", nlohmann::json::parse(valores[i])},
                                                  {"valorTotal", 3000.02}, {"obs", "Entregar pela manha no portao lateral"},
                                                  {"status", "Ativo"}}));
        for (auto p : parcelas) servidor->records().update(admin, *qv::server::findTable(c.tabela), p, {{"parcela_Ref", parcelas[0]}});
        Inserir(c.itens, {{c.ligacao, parcelas[0]}, {"produto_Desc", "VERNIZ MARITIMO"}, {"unidade", "LT"}, {"quantidade", 1},
                          {"valorUnitario", 12.3456}, {"valorTotal", 12.35}, {"status", "Ativo"}});
        TDmGerarRelatorio dm;
        TClassEmitirRelatorio o;
        o.Referencia_Ref = c.numero;
        Tabela(o, c.tabela, std::string(c.alias) + ".Referencia = " + std::to_string(parcelas[2]));
        ASSERT_EQ(Gerar(dm, o), "ok") << conteudo;
        const std::string pdf = dm.ResgatarRelatorio(c.numero, o.versao);
        ASSERT_FALSE(pdf.empty());
        const auto ps = printtest::palavras(pdf);
        std::string texto;
        for (const auto& w : ps) texto += w.texto + " ";
        for (const std::string& esperado : {std::string("x 12,3456"), empresaLonga, "Cliente: " + clienteLongo})
            EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
        // Each instalment's due date with its own amount on its line.
        const std::pair<const char*, const char*> linhas[] = {
            {"10/01/2025", "1.000,01"}, {"10/02/2025", "1.000,01"}, {"10/03/2025", "1.000,00"}};
        for (const auto& [vencimento, valor] : linhas) {
            const auto* data = printtest::palavra(ps, vencimento);
            ASSERT_TRUE(data) << vencimento << "\n" << texto;
            bool achou = false;
            for (const auto& w : ps) achou = achou || (w.texto == valor && std::abs(w.y0 - data->y0) < 2);
            EXPECT_TRUE(achou) << vencimento << " " << valor << "\n" << texto;
        }
        // The document's total once, on its own line at the end (1.000,01 + 1.000,01 + 1.000,00),
        // then the observations.
        const std::string total = "Total do documento: 3.000,02";
        ASSERT_NE(texto.find(total), std::string::npos) << texto;
        EXPECT_EQ(texto.find("3.000,02"), texto.find(total) + total.size() - 8) << texto;
        EXPECT_EQ(texto.find("3.000,02", texto.find(total) + total.size()), std::string::npos) << texto;
        const std::size_t obs = texto.find("Observações Entregar pela manha no portao lateral");
        EXPECT_NE(obs, std::string::npos) << texto;
        EXPECT_GT(obs, texto.find(total)) << texto;
        // The names' last words above what follows them: nothing drawn over a second line.
        const auto* fimEmpresa = printtest::palavra(ps, "Ltda");
        const auto* fimCliente = printtest::palavra(ps, "Junqueira");
        const auto* item = printtest::palavra(ps, "VERNIZ");
        ASSERT_TRUE(fimEmpresa && fimCliente && item);
        const auto* titulo = printtest::palavra(ps, c.numero == 54 ? "Orçamento" : "Pedido");
        ASSERT_TRUE(titulo);
        EXPECT_LE(fimEmpresa->y1, titulo->y0 + 0.5);
        EXPECT_LE(fimCliente->y1, item->y0 + 0.5);
    }
}

// A prepared report on a machine whose order printer does not exist: it comes out as a PDF,
// opened, and the cause with what to do is said once however many printouts follow; a prepared
// file that cannot be read says why instead of blaming the configuration.
TEST_F(ServidorRelatoriosSemImpressora, APreparedReportComesOutAsAPdfAndTheCauseIsSaidOnce)
{
    TDmGerarRelatorio dm;
    TClassEmitirRelatorio o;
    o.Referencia_Ref = 28;
    o.Fr3 = true;
    Tabela(o, "registro", "R.Referencia = 1");
    ASSERT_EQ(Gerar(dm, o, true), "ok") << conteudo;
    const std::string fp3 = dm.ResgatarRelatorio(7000028, o.versao);
    ASSERT_FALSE(fp3.empty());
    sessao.ImpressoraPedido = "Impressora Que Nao Existe Aqui";
    auto apresentador = std::make_shared<TApresentadorGravador>();
    auto anterior = TExibirMensagem::DefinirApresentador(apresentador);
    std::vector<std::string> abertos;
    TDmGerarRelatorio::DefinirAbrirArquivo([&](const std::string& a) { abertos.push_back(a); });
    for (int vez = 0; vez < 3; ++vez) EXPECT_TRUE(dm.ImprimirRelatorioLocal(fp3, false)) << vez;
    ASSERT_EQ(abertos.size(), 3u);
    const std::string texto = printtest::run("pdftotext -layout " + printtest::quoted(abertos.back()) + " -");
    EXPECT_NE(texto.find("Cliente: Ana O'Brien"), std::string::npos) << texto;
    ASSERT_EQ(apresentador->Mensagens().size(), 1u);
    EXPECT_EQ(apresentador->Mensagens()[0].Texto,
              "Relatório não impresso (Impressora não encontrada: Impressora Que Nao Existe Aqui): ele foi gravado em PDF. "
              "Para imprimir direto, instale uma impressora padrão neste computador ou informe a \"Impressora para Pedido / "
              "Orçamento\" em Configurações.");

    // A prepared file that is no report: its own cause, once.
    const fs::path estragado = fs::path(fp3).parent_path() / "estragado.fp3";
    {
        std::ofstream f(estragado, std::ios::binary);
        f << "isto nao e um relatorio";
    }
    abertos.clear();
    apresentador->Limpar();
    EXPECT_FALSE(dm.ImprimirRelatorioLocal(estragado.string(), false));
    EXPECT_FALSE(dm.ImprimirRelatorioLocal(estragado.string(), true));
    EXPECT_TRUE(abertos.empty());
    ASSERT_EQ(apresentador->Mensagens().size(), 1u);
    EXPECT_EQ(apresentador->Mensagens()[0].Texto.rfind("O relatório estragado.fp3 não pôde ser aberto para impressão: ", 0), 0u)
        << apresentador->Mensagens()[0].Texto;
    EXPECT_EQ(apresentador->Mensagens()[0].Texto.find("Nenhum arquivo configurado"), std::string::npos);
    TDmGerarRelatorio::DefinirAbrirArquivo(nullptr);
    TExibirMensagem::DefinirApresentador(anterior);
}

// A month's sales report reads the month's rows through the records' date index (as the lists
// make it) and prints what reading every row printed: for conditions that require the month,
// for those that do not (an "or", a "not"), and for a shop's own query whose alias has no key
// column.
TEST_F(ServidorRelatorios, AMonthsSalesReportPrintsTheSameThroughTheRecordsDateIndex)
{
    // January's sales scattered among February's (SetUp wrote two of January, one of February
    // and one of March).
    for (int i = 0; i < 12; ++i)
        Inserir("Registro", {{"dataCadastro", (i % 3 == 0 ? "2024-01-1" : "2024-02-1") + std::to_string(i % 10) + "T08:00:00.000Z"},
                             {"descricao", "Venda " + std::to_string(i)}, {"empresa_Razao", "Cliente " + std::to_string(i)},
                             {"tipoRegistro", "C"}, {"valor", 10 + i}, {"parcela_Ref", 0}, {"numeroParcela", 1}, {"status", "Ativo"}});
    const fs::path propria = servidor->filesDir() / "Relatorios" / "Vendas simples";
    std::ofstream(fs::path(propria).replace_extension(".ini"))
        << "[Relatorio]\nReferencia=900\nDescricao=Vendas simples\nSessao=Relatorio\nSubSessao=Vendas\n"
           "TabelasFiltro=registro R\n[Tabelas]\nregistro=R\n[ListaDB]\n"
           "DBRegistro=SELECT R.Descricao, R.Valor FROM (SELECT G._data AS _data, G.Descricao, G.Valor FROM Registro G) R "
           "WHERE <where-registro>\n";
    std::ofstream(fs::path(propria).replace_extension(".fr3")) << "{}";

    TDmGerarRelatorio dm;
    const auto csv = [&](std::int32_t ref, const std::string& filtro) {
        TClassEmitirRelatorio c;
        c.Referencia_Ref = ref;
        c.Csv = true;
        Tabela(c, "registro", filtro);
        if (Gerar(dm, c) != "ok") return "não gerado: " + conteudo;
        std::stringstream s;
        s << std::ifstream(dm.ResgatarRelatorio(ref + 9000000, c.versao)).rdbuf();
        return s.str();
    };
    const std::pair<std::int32_t, const char*> casos[] = {
        {1, "1=1  AND R.Data Between '2024-01-01 00:00:00' AND '2024-01-31 23:59:59'"},
        {1, "1=1  AND R.Data >= '2024-02-01' AND R.Valor > 10"},
        {1, "R.Data >= '2024-01-16'"},   // keys close together: read from the first to the last
        {1, "R.Data Between '2024-01-01' AND '2024-01-31' OR R.Empresa_Razao like '%Carla%'"},
        {1, "NOT (R.Data Between '2024-01-01' AND '2024-01-31')"},
        {900, "1=1  AND R.Data Between '2024-01-01 00:00:00' AND '2024-01-31 23:59:59'"},
    };
    std::vector<std::string> lidas;   // every row read
    for (const auto& [ref, filtro] : casos) lidas.push_back(csv(ref, filtro));
    servidor->records().indexTableExpression(*qv::server::findTable("registro"), qv::server::kPeriodIndex,
                                             qv::server::dateTimeSql("dataCadastro"));
    for (std::size_t i = 0; i < std::size(casos); ++i) EXPECT_EQ(csv(casos[i].first, casos[i].second), lidas[i]) << casos[i].second;

    // What they print: January's six sales, with and without Carla's of February; the others.
    const auto linhas = [](const std::string& s) { return std::count(s.begin(), s.end(), '\n'); };
    EXPECT_EQ(linhas(lidas[0]), 1 + 6) << lidas[0];
    EXPECT_NE(lidas[0].find("Ana O'Brien"), std::string::npos) << lidas[0];
    EXPECT_EQ(lidas[0].find("Carla"), std::string::npos) << lidas[0];
    EXPECT_EQ(linhas(lidas[1]), 1 + 9) << lidas[1];   // Carla's and February's eight (March's is negative)
    EXPECT_EQ(linhas(lidas[2]), 1 + 13) << lidas[2];  // Bruno's and two more of January, and all after
    EXPECT_EQ(linhas(lidas[3]), 1 + 7) << lidas[3];
    EXPECT_EQ(linhas(lidas[4]), 1 + 10) << lidas[4];
    EXPECT_EQ(lidas[5].substr(0, lidas[5].find("\r\n")), "Descricao;Valor") << lidas[5];
    EXPECT_EQ(linhas(lidas[5]), 1 + 6) << lidas[5];
}

// "Vendas por Período" reads each sale's rows once and its customer only where the rows carry no
// name: its lines and its total print what the plain form of its queries (every row joined to its
// customer, grouped as one query) prints, for a day, a month bounded at noon, an open end and a
// customer's name, with and without the records' date index.
TEST_F(ServidorRelatorios, TheSalesReportPrintsWhatItsPlainQueriesPrint)
{
    const auto maria = Inserir("Empresa", {{"razaoSocial", "MARIA DA SILVA"}, {"status", "Ativo"}});
    const auto jose = Inserir("Empresa", {{"razaoSocial", "JOSE PEREIRA"}, {"status", "Ativo"}});
    struct Parcela {
        const char* quando;
        std::int64_t venda;
        const char *tipo, *status;
        std::int64_t cliente;
        const char* nome;   // none: the customer by reference only
        double total;
    };
    const Parcela parcelas[] = {
        {"2024-01-10T09:00:00.000Z", 601, "C", "Ativo", maria, nullptr, 30.10},
        {"2024-01-10T09:00:00.000Z", 601, "C", "Ativo", maria, nullptr, 30.20},
        {"2024-01-10T15:30:00.000Z", 602, "C", "Ativo", jose, "JOSE PEREIRA", 7.77},
        {"2024-01-10T16:00:00.000Z", 603, "C", "Cancelado", maria, "MARIA DA SILVA", 500},
        {"2024-01-10T17:00:00.000Z", 604, "D", "Ativo", jose, "JOSE PEREIRA", 80},
        {"2024-01-01T11:59:59.000Z", 605, "C", "Ativo", jose, "", 1.01},          // an empty name: the customer's
        {"2024-01-01T12:00:00.000Z", 606, "C", "Ativo", maria, "OUTRO NOME", 2.02},
        {"2024-01-31T12:00:00.000Z", 607, "C", "Ativo", 999999, nullptr, 3.03},   // a customer that is not there
        {"2024-01-31T12:00:01.000Z", 608, "C", "Ativo", maria, nullptr, 4.04},
        {"2024-02-15T10:00:00.000Z", 601, "C", "Ativo", maria, nullptr, 30.30},   // a later instalment of January's sale
    };
    for (const Parcela& p : parcelas) {
        nlohmann::json r{{"dataCadastro", p.quando}, {"descricao", "Venda " + std::to_string(p.venda)}, {"tipoRegistro", p.tipo},
                         {"parcela_Ref", p.venda}, {"empresa_Ref", p.cliente}, {"valorTotal", p.total}, {"status", p.status}};
        if (p.nome) r["empresa_Razao"] = p.nome;
        Inserir("Registro", r);
    }
    // The plain form of the two queries.
    const std::string interna =
        "SELECT json_set(G._data, '$.empresa_Razao', COALESCE(NULLIF(G.Empresa_Razao, ''), E.RazaoSocial)) AS _data, "
        "COALESCE(NULLIF(G.Parcela_Ref, 0), G.Referencia) AS Venda, G.Referencia, G.Data, G.Descricao, "
        "COALESCE(NULLIF(G.Empresa_Razao, ''), E.RazaoSocial) AS Empresa_Razao, COALESCE(G.ValorTotal, G.Valor) AS ValorTotal, "
        "G.TipoRegistro, G.Status FROM Registro G LEFT JOIN Empresa E ON E.Referencia = G.Empresa_Ref";
    const std::string vendas = "SELECT MIN(R.Venda) AS Referencia, MIN(R.Data) AS Data, MIN(R.Descricao) AS Descricao, "
                               "MIN(R.Empresa_Razao) AS Empresa_Razao, SUM(R.ValorTotal) AS Valor, 0 AS ST FROM (" + interna +
                               ") R WHERE R.TipoRegistro = 'C' AND COALESCE(R.Status, '') NOT IN ('Excluido', 'Cancelado') "
                               "AND <where-registro> GROUP BY R.Venda";
    // The built-in report's own total, as its definition writes it.
    std::string total;
    {
        std::ifstream f(servidor->filesDir() / "Relatorios" / "Vendas por Periodo.ini");
        for (std::string linha; std::getline(f, linha);)
            if (linha.rfind("DBTotal=", 0) == 0) total = linha.substr(8);
    }
    ASSERT_NE(total.find("<where-registro>"), std::string::npos) << total;
    const auto definir = [&](int ref, const std::string& nome, const std::string& consulta) {
        const fs::path base = servidor->filesDir() / "Relatorios" / nome;
        std::ofstream(fs::path(base).replace_extension(".ini"))
            << "[Relatorio]\nReferencia=" << ref << "\nDescricao=" << nome << "\nSessao=Relatorio\nSubSessao=Vendas\n"
            << "TabelasFiltro=registro R\n[Tabelas]\nregistro=R\n[ListaDB]\nDB=" << consulta << "\n";
        std::ofstream(fs::path(base).replace_extension(".fr3")) << "{}";
    };
    definir(911, "Vendas simples", vendas);
    definir(912, "Total simples",
            "SELECT COUNT(*) AS Quantidade, COALESCE(SUM(R.Valor), 0) AS Total, COALESCE(SUM(R.ST), 0) AS ST FROM (" + vendas + ") R");
    definir(913, "Total do relatorio", total);

    TDmGerarRelatorio dm;
    const auto csv = [&](std::int32_t ref, const std::string& filtro) {
        TClassEmitirRelatorio c;
        c.Referencia_Ref = ref;
        c.Csv = true;
        Tabela(c, "registro", filtro).Ordem = ref == 1 || ref == 911 ? "R.Data" : "";
        if (Gerar(dm, c) != "ok") return "não gerado: " + conteudo;
        std::stringstream s;
        s << std::ifstream(dm.ResgatarRelatorio(ref + 9000000, c.versao)).rdbuf();
        return s.str();
    };
    const char* const filtros[] = {
        "1=1  AND R.Data Between '2024-01-10 00:00:00' AND '2024-01-10 23:59:59'",
        "1=1  AND R.Data Between '2024-01-01 12:00:00' AND '2024-01-31 12:00:00'",
        "1=1  AND R.Data >= '2024-01-10'",
        "1=1  AND R.Empresa_Razao like '%MARIA%'",
    };
    const auto conferir = [&](const char* quando) {
        SCOPED_TRACE(quando);
        for (const char* filtro : filtros) {
            const std::string linhas = csv(1, filtro), soma = csv(913, filtro);
            EXPECT_EQ(linhas, csv(911, filtro)) << filtro;
            EXPECT_EQ(soma, csv(912, filtro)) << filtro;
            EXPECT_EQ(linhas.rfind("não gerado", 0), std::string::npos) << linhas;
            EXPECT_EQ(soma.rfind("não gerado", 0), std::string::npos) << soma;
        }
    };
    conferir("sem o índice das datas");
    servidor->records().indexTableExpression(*qv::server::findTable("registro"), qv::server::kPeriodIndex,
                                             qv::server::dateTimeSql("dataCadastro"));
    conferir("pelo índice das datas");

    // What they print: the day's two sales (the first with its customer's name and its two
    // instalments of the day), and the month bounded at noon from its first moment to its last
    // (the sale of SetUp's January 5th, 601's January instalments, 602, 606 and 607).
    const std::string dia = csv(1, filtros[0]);
    EXPECT_EQ(std::count(dia.begin(), dia.end(), '\n'), 1 + 2) << dia;
    EXPECT_NE(dia.find("601;"), std::string::npos) << dia;
    EXPECT_NE(dia.find(";MARIA DA SILVA;60,3;0\r\n"), std::string::npos) << dia;
    EXPECT_NE(dia.find(";JOSE PEREIRA;7,77;0\r\n"), std::string::npos) << dia;
    const std::string mes = csv(913, filtros[1]);
    EXPECT_NE(mes.find("\r\n5;1307,62;0\r\n"), std::string::npos) << mes;
}
