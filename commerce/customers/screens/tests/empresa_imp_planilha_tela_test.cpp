// The company spreadsheet screen against the stand-in: which rows become companies (a name or a
// type in column 21), raw columns kept as written, and the export of named or typed companies.
#include <gtest/gtest.h>

#include <QTest>

#include "customer_routes.h"
#include "exchange_routes.h"
#include "uFrmEmpresa.h"
#include "uFrmEmpresaImpPlanilha.h"
#include "uSeletorTabela.h"
#include "uTesteDadosServidor.h"
#include "limite_espera.h"

namespace {

class EmpresaImpPlanilhaTest : public TesteDadosServidor {
protected:
    // Both route groups are needed: the screen's import and export run against the same server
    // whose records the tests seed and read back.
    void RegistrarRotas(qv::server::Server& s) override
    {
        qv::server::registerCustomerRoutes(s);
        qv::server::registerExchangeRoutes(s);
    }
    // Reads the demo company's rows straight from the server's store, past the screen and its
    // routes, so the assertions see what was really written. Deleted rows are left out.
    std::vector<nlohmann::json> Linhas(const char* tabela)
    {
        qv::server::ReadQuery q;
        q.deleted = false;
        std::vector<nlohmann::json> out;
        for (const std::string& s : servidor_->records().read(demo_.companyRef, *qv::server::findTable(tabela), q))
            out.push_back(nlohmann::json::parse(s));
        return out;
    }
};

} // namespace

TEST_F(EmpresaImpPlanilhaTest, LinhasAceitasECelulasCruas)
{
    const auto arquivo = lugares_.root() / "empresas.xlsx";
    {
        // The writer lives in its own block, so it is saved and destroyed before the screen opens
        // the same file.
        qv::SpreadsheetWriter w(arquivo);
        const auto& layout = TfrmEmpresaImpPlanilha::LayoutEmpresas();
        // Titles come from the screen's own layout, so the sheet follows it when columns change.
        // Layout index 0 is sheet column 1.
        for (std::size_t c = 0; c < layout.size(); ++c) w.writeText(1, static_cast<std::int32_t>(c + 1), layout[c].Titulo);
        // Row 2: a full company with raw columns holding blanks and braces.
        const std::vector<std::pair<int, std::string>> completa = {
            {2, " {Mercado} Bom Preço "}, {4, "12.345.678/0001-95"}, {9, "(11) 3333-0000"}, {10, "Rua A"},
            {11, "10"}, {14, "Campinas"}, {15, "SP"}, {16, "01310-100"}, {18, " 16/12/1980 "},
            {21, "Cliente"}, {23, "  {Boleto}  "}, {24, " 30 dias "}, {25, "\"Atacado\""}, {26, " Rota 1 "}};
        for (const auto& [c, v] : completa) w.writeText(2, c, v);
        // Row 3: only a CNPJ: passed over. Row 4: blank. Row 5: only a type in column 21.
        w.writeText(3, 4, "98.765.432/0001-10");
        // Column 21 alone is enough for a company. Row 4 is never written, so reaching this row
        // also shows that a blank row does not end the import.
        w.writeText(5, 21, "Fornecedor");
        w.save();
    }
    TfrmEmpresaImpPlanilha f;
    // Shortens the screen's waiting interval to keep the test quick.
    f.IntervaloEsperaMs = 1;
    f.edtPlanilha->setText(QString::fromStdString(arquivo.string()));
    f.btnImportarClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.PlanilhaConcluida; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    EXPECT_TRUE(Mostrou("Fim da Importação")) << Mensagens();
    const auto empresas = Linhas("empresa");
    // Four data rows, 2 to 5, give two companies: row 2 by its name and row 5 by its type.
    ASSERT_EQ(empresas.size(), 2u);
    const auto& a = empresas[0];
    EXPECT_EQ(a["razaoSocial"], "Mercado  Bom Preço");   // cleaned
    EXPECT_EQ(a["cnpj"], "12.345.678/0001-95");
    EXPECT_EQ(a["tipo"], "Cliente");
    EXPECT_EQ(a["tipoDocumentoPadrao"], "  {Boleto}  ");  // raw: nothing removed
    EXPECT_EQ(a["prazoVencimentoPadrao"], " 30 dias ");
    EXPECT_EQ(a["descricaoTabelaProduto"], "\"Atacado\"");
    EXPECT_EQ(a["descricaoRota"], " Rota 1 ");
    // Only the first ten characters are compared, so the time part of the stored date does not
    // matter. " 16/12/1980 " is read day first and without its blanks.
    EXPECT_EQ(a["dataNascimento"].get<std::string>().substr(0, 10), "1980-12-16");
    EXPECT_EQ(empresas[1]["tipo"], "Fornecedor");
    EXPECT_EQ(empresas[1].value("razaoSocial", ""), "");
    const auto enderecos = Linhas("empresa_endereco");
    // The row that had only a type gets an address too, hence two addresses for two companies.
    ASSERT_EQ(enderecos.size(), 2u);
    EXPECT_EQ(enderecos[0]["logradouro"], "Rua A");
    EXPECT_EQ(enderecos[0]["telefone"], "(11) 3333-0000");
    // The address must carry the key the server gave its company, not a row number of the sheet.
    EXPECT_EQ(enderecos[0]["empresa_Ref"], a["referencia"]);
}

TEST_F(EmpresaImpPlanilhaTest, ExportaNomeadasOuComTipo)
{
    const auto comNome = Inserir("empresa", {{"razaoSocial", "Padaria Sol"}, {"cnpj", "01.234.567/0001-89"},
                                             {"dataNascimento", "1990-05-04T00:00:00.000Z"}, {"status", "Ativo"}});
    Inserir("empresa_endereco", {{"empresa_Ref", comNome}, {"tipo", "Principal"}, {"cep", "01310100"},
                                 {"telefone", "011 4000-0000"}, {"numero", "0012"}, {"status", "Ativo"}});
    Inserir("empresa", {{"razaoSocial", " "}, {"tipo", "Fornecedor"}, {"status", "Ativo"}});   // a type only: written
    Inserir("empresa", {{"nomeFantasia", "Sem nome"}, {"status", "Ativo"}});                  // neither: left out
    TfrmEmpresaImpPlanilha f;
    const auto arquivo = lugares_.root() / "empresas_exportadas.xlsx";
    // Stands in for the file dialog, which would otherwise wait for a user.
    f.EscolherArquivoSalvar = [&] { return QString::fromStdString(arquivo.string()); };
    f.btnExportarClick();
    // Waits for either ending, so a failed export stops here at once with its messages instead of
    // running to the time limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Mostrou("Fim da Exportação") || Mostrou("Erro"); }, qv::teste::kLimiteEsperaMs));
    ASSERT_TRUE(Mostrou("Fim da Exportação")) << Mensagens();
    const qv::Sheet s = qv::readFirstSheet(arquivo);
    EXPECT_EQ(s.rawText(1, 21), "Departamento");
    // One title row and two companies. The third company has neither a name nor a type and adds no
    // row, not even an empty one.
    EXPECT_EQ(s.lastRow(), 3);
    EXPECT_EQ(s.rawText(2, 2), "Padaria Sol");
    EXPECT_EQ(s.rawText(2, 4), "01.234.567/0001-89");
    EXPECT_EQ(s.cell(2, 16).kind, qv::CellKind::Text);   // codes stay text: leading zeros kept
    EXPECT_EQ(s.rawText(2, 16), "01310100");
    EXPECT_EQ(s.rawText(2, 9), "011 4000-0000");
    EXPECT_EQ(s.rawText(2, 11), "0012");
    EXPECT_EQ(s.rawText(2, 18), "04/05/1990");
    // The company with a blank name follows directly on row 3, known by its type alone.
    EXPECT_EQ(s.rawText(3, 21), "Fornecedor");
}

TEST_F(EmpresaImpPlanilhaTest, BotaoDaTelaDeEmpresasInstalado)
{
    {
        // The button depends on a hook that RegistrarTelasClientes installs, so the first screen
        // is built and destroyed before that call to show the state without it.
        TfrmEmpresa antes;
        EXPECT_FALSE(antes.btnImportarPlanilha->isVisibleTo(&antes));
    }
    RegistrarTelasClientes();
    TfrmEmpresa tela;
    EXPECT_TRUE(tela.btnImportarPlanilha->isVisibleTo(&tela));
    // Both hooks are shared by the whole test program; they are emptied so that later tests start
    // without them.
    DefinirImportacaoPlanilhaEmpresa({});
    RegistrarSeletorTabela("Empresa", {});
}
