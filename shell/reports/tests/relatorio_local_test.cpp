/*
 * Exercises the local report service, which prints from a SQLite mirror on this machine instead of
 * asking the server. The first two tests check the pure text steps: queries rewritten for SQLite,
 * arguments split, numbers read and filters put in place of their markers. The fixture tests then
 * run whole reports: an .ini supplies the queries, a .fr3 supplies the layout, and an order held
 * in memory supplies the rows the mirror lacks. The result is a prepared report file that can be
 * turned into a PDF, or an error text naming what failed.
 */
#include "classRegistroCompleto.h"
#include "ini_file.h"
#include "paths.h"
#include "prepared_report.h"
#include "sqlite_db.h"
#include "uConfigG.h"
#include "uDmGerarRelatorio.h"
#include "uFuncoesApoioSistema.h"
#include "uRelatorioLocalService.h"

#include "print_test_support.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <array>
#include <cstdio>
#include <fstream>

namespace fs = std::filesystem;

namespace {

::testing::Environment* const g_gui = ::testing::AddGlobalTestEnvironment(new printtest::GuiEnvironment);

std::string Executar(const std::string& comando) { return printtest::run(comando); }

// The title asks for InscricaoEstadual while the query in kIniPedido returns InscEstadual. The
// order test expects "IE 123.456", so the service has to bring the two names together.
const char* kModeloPedido = R"(<report format="quorvel-report" version="1" name="Pedido">
  <page width="302" height="0" margin-left="4" margin-top="4" margin-right="4" margin-bottom="4"/>
  <band kind="ReportTitle" name="Cab" height="40">
    <text name="Empresa" x="0" y="0" w="290" h="16" bold="true">[DBMEmpresa.Razao]</text>
    <text name="IE" x="0" y="18" w="290" h="16">IE [DBMEmpresa.InscricaoEstadual]</text>
  </band>
  <band kind="MasterData" name="Itens" height="16" dataset="DBItens">
    <text name="Desc" x="0" y="0" w="200" h="16">[DBItens.Produto_Desc]</text>
    <text name="Tot" x="200" y="0" w="90" h="16" align="right" format="#,##0.00">[DBItens.ValorTotal]</text>
  </band>
  <band kind="ReportSummary" name="Resumo" height="32">
    <text name="Total" x="0" y="0" w="290" h="16">Total [FormatFloat('#,##0.00', DBRegistro.Total)] desc [FormatFloat('0.00', DBRegistro.Desconto)]</text>
    <barcode name="Cod" x="0" y="16" w="200" h="16">[DBRegistro.Pedido]</barcode>
  </band>
</report>
)";

// Gives each test its own user folder with a small mirror base and an empty report folder; a test
// then adds the report files it needs.
class RelatorioLocal : public ::testing::Test {
protected:
    void SetUp() override
    {
        pasta_ = TFuncoesApoioSistema::PastaUsuario() / "NFCe" / "Relatorios";
        fs::create_directories(pasta_);
        // The local mirror: the company table under its mirror name.
        base_ = TFuncoesApoioSistema::PastaUsuario() / "DadosLocal_1.db";
        // A local object, so the base is closed again before the test body lets the service open
        // it.
        qv::SqliteDatabase db(base_);
        // The mirror keeps tables under numbered names, and the service maps them to the names the
        // queries use: Empresa is read from TabelaDef_7.
        db.execute("CREATE TABLE TabelaDef_7 (Referencia INTEGER, Razao TEXT, InscEstadual TEXT, Status TEXT)");
        db.execute("INSERT INTO TabelaDef_7 VALUES (1, 'Mercearia Boa Vista', '123.456', 'Ativo')");
        db.execute("CREATE TABLE TabelaDef_81 (Referencia INTEGER, ArqRelatorio TEXT)");
        // The catalogue row behind reference 900. Its path points out of the report folder on
        // purpose, and the failure test expects the folders to be dropped.
        db.execute("INSERT INTO TabelaDef_81 VALUES (900, '../../etc/Pedido')");
    }

    // A report is a pair of files with the same base name: the .ini lists the data sets and their
    // queries, the .fr3 holds the layout. Existing files are overwritten, which lets a test swap a
    // query halfway.
    void Escrever(const std::string& nome, const std::string& ini, const std::string& fr3 = kModeloPedido)
    {
        std::ofstream(pasta_ / (nome + ".ini")) << ini;
        std::ofstream(pasta_ / (nome + ".fr3")) << fr3;
    }

    // Builds an order in memory with round figures to trace. Two instalments add up to 21.00 with
    // 2.50 of discount, and three items cost 1000.50, 2001.00 and 3001.50. Zero for either count
    // gives an incomplete order.
    static std::unique_ptr<TClassRegistroCompleto> Pedido(int parcelas, int itens)
    {
        auto p = std::make_unique<TClassRegistroCompleto>();
        for (int i = 0; i < parcelas; ++i) {
            auto& r = p->ListaRegistro->Add();
            r.Valor = Currency::fromDouble(10.5);
            r.Desconto = Currency::fromDouble(1.25);
        }
        for (int i = 0; i < itens; ++i) {
            auto& it = p->ListaRegistroItem->Add();
            it.Produto_Desc = "Café torrado " + std::to_string(i + 1);
            it.ValorTotal = Currency::fromDouble(1000.5 * (i + 1));
        }
        return p;
    }

    // As a member it redirects the folders before SetUp runs and until the fixture is destroyed,
    // so the tests leave the real user folder alone.
    qv::paths::ScopedPlacesOverride lugares_;
    fs::path pasta_, base_;
};

// A long query is continued in keys numbered from _02 without a gap. DBRegistro, _02 and _03 are
// joined into one SELECT; _04 is absent, so _05 must be ignored, and its words would break the SQL
// if they were appended.
const char* kIniPedido =
    "[ListaDB]\r\n"
    "DBMEmpresa=SELECT E.Razao, E.InscEstadual FROM <DB>.Empresa E WHERE E.Status = 'Ativo'\r\n"
    "DBRegistro=SELECT SUM(R.Valor) AS Total, \r\n"
    "DBRegistro_02=SUM(R.Desconto) AS Desconto, \r\n"
    "DBRegistro_03=MAX(R.Parcela_Ref) AS Pedido FROM sv_1.Registro R WHERE <where-registro>\r\n"
    "DBRegistro_05=esta chave nao continua nada\r\n"
    "DBItens=SELECT I.Produto_Desc, I.ValorTotal FROM Registro_Item I ORDER BY I.Referencia\r\n";

} // namespace

TEST(AdaptarSQL, RewritesTheServersDialectForSQLite)
{
    // The base path does not exist, and need not: this test uses the object just for its table
    // name map.
    TRelatorioLocalService s(1, "/nonexistent.db");
    // Some inputs must come back unchanged: MYSUM( is another function, "sum (" has a space before
    // the bracket, and IF with two arguments has no CASE equivalent here. The item join falls back
    // when Parcela_Ref is zero or null: a row with Parcela_Ref 0 and Referencia 12 finds the items
    // whose Registro_Ref is 12. An empty Status counts as 'Ativo'.
    struct Caso {
        std::string de, para;
    } casos[] = {
        {"select SUM(x.Valor) from t", "select CAST(COALESCE(SUM(x.Valor), 0.0) AS REAL) from t"},
        {"select CONCAT(a, b) from t", "select (COALESCE(CAST(a AS TEXT), '') || COALESCE(CAST(b AS TEXT), '')) from t"},
        {"select IF(a>0, 1, 0)", "select (CASE WHEN a>0 THEN 1 ELSE 0 END)"},
        {"select DATEDIFF(d1, d2)", "select CAST((julianday(d1) - julianday(d2)) AS INTEGER)"},
        {"select MYSUM(x), sum (x)", "select MYSUM(x), sum (x)"},
        {"select CONCAT('a,b', f(c, d))", "select (COALESCE(CAST('a,b' AS TEXT), '') || COALESCE(CAST(f(c, d) AS TEXT), ''))"},
        {"select IF(a, b)", "select IF(a, b)"},
        {"select `x` from <DB>.TabelaDef_18 R, sv_1.Cpr C, solvanta.Produto P", "select x from Registro R, Cpr C, Produto P"},
        {"select * from REGISTRO", "select * from Registro"},
        {"where I.Registro_Ref = R.Parcela_Ref", "where I.REGISTRO_REF=COALESCE(NULLIF(R.PARCELA_REF,0),R.REFERENCIA)"},
        {"JOIN Produto P ON P.Referencia = I.Produto_Ref", "LEFT JOIN Produto P ON P.REFERENCIA=I.PRODUTO_REF"},
        {"select P.Descricao, P.Unidade, x", "select COALESCE(P.DESCRICAO,I.PRODUTO_DESC), COALESCE(P.UNIDADE,I.UNIDADE) AS UNIDADE, x"},
        {"where E.Status = 'Ativo'", "where COALESCE(NULLIF(E.STATUS,''),'Ativo')='Ativo'"},
        {"GROUP_CONCAT(x.nome SEPARATOR ', ')", "GROUP_CONCAT(x.nome, ', ')"},
        {"CONVERT(x.num, CHAR)", "CAST(x.num AS TEXT)"},
        {"NOW()", "CURRENT_TIMESTAMP"},
        {"LEFT JOIN Empresa_Endereco EE ON EE.Empresa_Ref = E.Referencia AND EE.Status = 'Ativo'",
         "LEFT JOIN Empresa_Endereco EE ON EE.REFERENCIA=(SELECT EELOCAL.Referencia FROM Empresa_Endereco EELOCAL WHERE "
         "EELOCAL.EMPRESA_REF=E.REFERENCIA AND COALESCE(NULLIF(EELOCAL.STATUS,''),'Ativo')='Ativo' ORDER BY CASE WHEN EELOCAL.TIPO='Principal' THEN 0 "
         "ELSE 1 END, EELOCAL.REFERENCIA LIMIT 1)"},
    };
    for (const auto& c : casos) EXPECT_EQ(TRelatorioLocalService::AdaptarSQL(c.de, 1, s.Mapa()), c.para) << c.de;
    // A very long query does not overflow anything.
    std::string longa = "select ";
    // Finding the last call, v19999, in its rewritten form shows that the work reached the end of
    // the text and did not stop at some length.
    for (int i = 0; i < 20000; ++i) longa += "SUM(x.v" + std::to_string(i) + "), ";
    longa += "1";
    EXPECT_NE(TRelatorioLocalService::AdaptarSQL(longa, 1, s.Mapa()).find("CAST(COALESCE(SUM(x.v19999), 0.0) AS REAL)"),
              std::string::npos);

    // Commas split only outside quotes and brackets, and the blanks around an argument are
    // trimmed, so the four arguments survive with 'b,c' and f(d, e) whole.
    EXPECT_EQ(TRelatorioLocalService::SepararArgumentos("a, 'b,c', f(d, e) ,g"),
              (std::vector<std::string>{"a", "'b,c'", "f(d, e)", "g"}));
    // A built-in report answers to its short number and to the long form, so 28 and 7000028 give
    // the same name. A number without a local report gives an empty string.
    EXPECT_EQ(TRelatorioLocalService::NomeRelatorioPadrao(28), "Pedido");
    EXPECT_EQ(TRelatorioLocalService::NomeRelatorioPadrao(7000028), "Pedido");
    EXPECT_EQ(TRelatorioLocalService::NomeRelatorioPadrao(7000104), "Fiado");
    EXPECT_EQ(TRelatorioLocalService::NomeRelatorioPadrao(30), "");
    // When a text has both separators, the later one is the decimal: "1.234,50" and "1,234.50" are
    // both 1234.5. A single separator is taken as the decimal too. Null, blank or non-numeric
    // values count as 0 and raise nothing.
    struct Num {
        qv::Value v;
        double d;
    } nums[] = {{qv::Value::text("1.234,50"), 1234.5}, {qv::Value::text("1,234.50"), 1234.5},
                {qv::Value::text("12,5"), 12.5},      {qv::Value::text("12.5"), 12.5},
                {qv::Value::text("abc"), 0},          {qv::Value(), 0},
                {qv::Value::integer(7), 7},           {qv::Value::text(" "), 0}};
    for (const auto& n : nums) EXPECT_DOUBLE_EQ(TRelatorioLocalService::ValorNumerico(n.v), n.d) << n.v.asString();
}

TEST(AdaptarSQL, FiltersJoinTheirPlaceholdersAndUnsafeOnesAreRefused)
{
    TClassEmitirRelatorio o;
    auto& t = o.ListaClassEmitirRelatorioTabela->Add();
    // The table name is matched to its marker without regard to case or outer blanks, so "
    // Registro " fills <WHERE-registro>. The order column becomes an "order by" at the end of the
    // query.
    t.Tabela = " Registro ";
    t.Filtro = "1=1  AND R.Nome like '%O''Brien%'";
    t.Ordem = "R.Data";
    EXPECT_EQ(TRelatorioLocalService::AplicarFiltros("select * from Registro R where <WHERE-registro>", o),
              "select * from Registro R where 1=1  AND R.Nome like '%O''Brien%' order by R.Data");
    // Each of these texts could end the condition or hide what follows it, so the filter is
    // rejected with an exception and no query comes back.
    for (const char* f : {"1=1; delete from x", "1=1 -- x", "1=1 /* x */"}) {
        t.Filtro = f;
        EXPECT_THROW(TRelatorioLocalService::AplicarFiltros("select 1 <where-registro>", o), std::runtime_error) << f;
    }
    // The filter is made valid again, so the exception below can come only from the order column.
    t.Filtro = "1=1";
    t.Ordem = "R.Data; drop table x";
    EXPECT_THROW(TRelatorioLocalService::AplicarFiltros("select 1 <where-registro>", o), std::runtime_error);
}

TEST_F(RelatorioLocal, AnOrderPrintsFromItsOwnTemporaryTablesToAPreparedReportAndAPdf)
{
    Escrever("Pedido", kIniPedido);
    auto pedido = Pedido(2, 3);
    TClassEmitirRelatorio o;
    o.Referencia_Ref = 7000028;
    o.versao = "5_9";
    auto& t = o.ListaClassEmitirRelatorioTabela->Add();
    t.Tabela = "registro";
    // The instalments built by Pedido() carry no Parcela_Ref. The filter matches because the
    // service stores the number passed to GerarPedido, 77, with the rows.
    t.Filtro = "R.Parcela_Ref = 77";
    std::string arquivo, erro;
    // Given just the number 1, the service finds DadosLocal_1.db in the user folder, the base
    // SetUp made.
    TRelatorioLocalService s(1);
    ASSERT_TRUE(s.GerarPedido(o, pedido.get(), 77, arquivo, erro)) << erro;
    // The file name is the report name followed by versao: "Pedido" and "5_9".
    EXPECT_EQ(fs::path(arquivo).filename(), "Pedido5_9.fp3");
    EXPECT_EQ(fs::path(arquivo).parent_path().filename(), "RelatoriosTVVenda");
    auto r = qv::print::PreparedReport::load(arquivo);
    ASSERT_EQ(r.pages.size(), 1u);
    auto textos = r.pages[0].texts();
    // Proves the whole path at once: the company comes from the mirror, the items from the order
    // in their original sequence, and the totals from the SUMs over both instalments, printed with
    // a decimal comma.
    EXPECT_EQ(textos, (std::vector<std::string>{"Mercearia Boa Vista", "IE 123.456", "Café torrado 1", "1.000,50",
                                                "Café torrado 2", "2.001,00", "Café torrado 3", "3.001,50",
                                                "Total 21,00 desc 2,50"}));
    ASSERT_NE(r.pages[0].find("Cod"), nullptr);
    // The barcode is drawn but is not among the texts above, so it is looked up by object name.
    // Its 77 comes through MAX(R.Parcela_Ref).
    EXPECT_EQ(r.pages[0].find("Cod")->text, "77");
    // The user's base was only read.
    qv::SqliteDatabase db(base_, qv::SqliteDatabase::Mode::ReadOnly);
    EXPECT_FALSE(db.tableExists("Registro"));

    // Printed as PDF beside it and opened through the opener.
    std::string aberto;
    TDmGerarRelatorio::DefinirAbrirArquivo([&](const std::string& a) { aberto = a; });
    TDmGerarRelatorio dm;
    EXPECT_TRUE(dm.ImprimirRelatorioLocal(arquivo, true));
    EXPECT_EQ(aberto, NomePdfDoRelatorio(arquivo));
    EXPECT_EQ(fs::path(aberto).filename(), "Pedido5_9.pdf");
    // The text is extracted by the external pdftotext tool, which must be installed; this checks
    // the finished PDF and not just the prepared report.
    std::string texto = Executar("pdftotext -layout '" + aberto + "' -");
    EXPECT_NE(texto.find("Café torrado 3"), std::string::npos) << texto;
    EXPECT_NE(texto.find("Total 21,00"), std::string::npos) << texto;
    TDmGerarRelatorio::DefinirAbrirArquivo(nullptr);
}

// Two kinds of failure are kept apart. What can go wrong with files, queries or content returns
// false and fills erro; a call with a null order or a zero order number throws.
TEST_F(RelatorioLocal, FailuresComeBackAsTextsAndNothingIsWritten)
{
    TClassEmitirRelatorio o;
    o.Referencia_Ref = 28;
    std::string arquivo, erro;
    {
        TRelatorioLocalService s(1);
        EXPECT_FALSE(s.Gerar(o, arquivo, erro));
        EXPECT_EQ(erro, "Arquivos do relatorio local nao encontrados para: Pedido");
        EXPECT_TRUE(arquivo.empty());
    }
    Escrever("Pedido", kIniPedido);
    {
        TRelatorioLocalService s(1);
        // One instalment but no items: the order exists, yet there is nothing to list.
        auto semItens = Pedido(1, 0);
        EXPECT_FALSE(s.GerarPedido(o, semItens.get(), 5, arquivo, erro));
        EXPECT_EQ(erro, "Pedido local sem itens ou parcelas.");
        EXPECT_THROW(s.GerarPedido(o, nullptr, 5, arquivo, erro), std::runtime_error);
        auto p = Pedido(1, 1);
        EXPECT_THROW(s.GerarPedido(o, p.get(), 0, arquivo, erro), std::runtime_error);
    }
    {
        // A catalogue file name with folders is cut to its bare name; reference 900 then looks
        // for "Pedido" in the report folders only.
        TRelatorioLocalService s(1);
        o.Referencia_Ref = 900;
        // The query for DBRegistro holds <where-registro>, so the request needs an entry for that
        // table to supply its condition.
        auto& t = o.ListaClassEmitirRelatorioTabela->Add();
        t.Tabela = "registro";
        t.Filtro = "1=1";
        auto p = Pedido(1, 1);
        EXPECT_TRUE(s.GerarPedido(o, p.get(), 3, arquivo, erro)) << erro;
    }
    {
        // A query that writes, or a table the base lacks, names the data set and the query.
        Escrever("Sangria", "[ListaDB]\r\nDBX=DELETE FROM Empresa\r\n");
        TRelatorioLocalService s(1);
        o.Referencia_Ref = 42;
        EXPECT_FALSE(s.Gerar(o, arquivo, erro));
        // A search from position 0 that returns 0 means the message starts with this text; the
        // rest is left open.
        EXPECT_EQ(erro.rfind("Erro ao abrir dataset local DBX: ", 0), 0u) << erro;
        Escrever("Sangria", "[ListaDB]\r\nDBX=SELECT * FROM Comanda\r\n");
        // A new service object is used for the rewritten .ini, so nothing read for the previous
        // query can influence this run.
        TRelatorioLocalService s2(1);
        EXPECT_FALSE(s2.Gerar(o, arquivo, erro));
        EXPECT_NE(erro.find("SELECT * FROM Comanda"), std::string::npos) << erro;
    }
    {
        // A template in another format is refused naming the file.
        Escrever("Suprimento", "[ListaDB]\r\n", "<TfrxReport/>");
        TRelatorioLocalService s(1);
        o.Referencia_Ref = 43;
        EXPECT_FALSE(s.Gerar(o, arquivo, erro));
        EXPECT_NE(erro.find("Suprimento.fr3"), std::string::npos) << erro;
    }
}
