// The product spreadsheet screen against the stand-in: imports in blocks of 200 accepted rows
// (every row sent once, blank rows passed over), the cell conversions as stored, a refused
// block and an "ERRO" process, an unreadable file, and the export read back.
#include "fixture_produtos.h"

#include <QTest>

#include "atomic_file.h"
#include "exchange_routes.h"
#include "text.h"
#include "uFrmImpPlanilha.h"
#include "limite_espera.h"

namespace {

class ImpPlanilhaTest : public ProdutosTest {
protected:
    void RegistrarRotas(qv::server::Server& s) override
    {
        qv::server::registerProductRoutes(s);
        qv::server::registerExchangeRoutes(s);
    }

    // A sheet with the captions and, per row, the texts of columns 1 to 4 (and more).
    using Linha = std::vector<std::string>;
    std::filesystem::path Planilha(const std::vector<Linha>& linhas, const std::string& nome = "produtos.xlsx")
    {
        const auto arquivo = lugares_.root() / nome;
        qv::SpreadsheetWriter w(arquivo);
        const auto& layout = TfrmImpPlanilha::LayoutProdutos();
        for (std::size_t c = 0; c < layout.size(); ++c) w.writeText(1, static_cast<std::int32_t>(c + 1), layout[c].Titulo);
        for (std::size_t l = 0; l < linhas.size(); ++l)
            for (std::size_t c = 0; c < linhas[l].size(); ++c)
                w.writeText(static_cast<std::int32_t>(l + 2), static_cast<std::int32_t>(c + 1), linhas[l][c]);
        w.save();
        return arquivo;
    }
    std::vector<Linha> Numeradas(int n, int brancaNaLinha = 0)
    {
        std::vector<Linha> out;
        for (int i = 0; i < n; ++i) {
            const int linha = i + 2;
            if (linha == brancaNaLinha) out.push_back({});
            else out.push_back({"Produto " + std::to_string(linha), "UN", "1", "2"});
        }
        return out;
    }
    void Importar(TfrmImpPlanilha& f, const std::filesystem::path& arquivo)
    {
        f.IntervaloEsperaMs = 1;
        f.edtPlanilha->setText(QString::fromStdString(arquivo.string()));
        f.PlanilhaConcluida = false;
        f.btnImportarClick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.PlanilhaConcluida; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    }
    std::vector<nlohmann::json> Produtos()
    {
        std::vector<nlohmann::json> out;
        qv::server::ReadQuery q;
        q.deleted = false;
        for (const std::string& s : servidor_->records().read(demo_.companyRef, *qv::server::findTable("produto"), q))
            out.push_back(nlohmann::json::parse(s));
        return out;
    }
    std::multiset<std::string> Descricoes()
    {
        std::multiset<std::string> out;
        for (const auto& p : Produtos()) out.insert(p.value("descricao", ""));
        return out;
    }
};

} // namespace

TEST_F(ImpPlanilhaTest, CadaLinhaEnviadaUmaVez)
{
    struct Caso {
        const char* nome;
        int linhas;
        int branca;
        bool fim;   // "Fim da Importação" shown
    };
    const std::vector<Caso> casos = {
        {"só títulos", 0, 0, false},
        {"450 linhas", 450, 0, true},
        {"linha 300 em branco entre 1000", 1000, 300, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        for (const auto& p : Produtos())
            servidor_->records().markDeleted(autor_, *qv::server::findTable("produto"), p.at("referencia").get<std::int64_t>());
        mensagens_->Limpar();
        TfrmImpPlanilha f;
        Importar(f, Planilha(Numeradas(c.linhas, c.branca)));
        std::multiset<std::string> esperadas;
        for (int l = 2; l < c.linhas + 2; ++l)
            if (l != c.branca) esperadas.insert("Produto " + std::to_string(l));
        EXPECT_EQ(Descricoes(), esperadas);
        EXPECT_EQ(Mostrou("Fim da Importação"), c.fim) << Mensagens();
        EXPECT_FALSE(f.ProgressBar1->isVisible());
        EXPECT_TRUE(f.pnlForm->isEnabled());
    }
}

TEST_F(ImpPlanilhaTest, ConversoesGravadas)
{
    // Column 1 empty with a unit and prices: passed over. Decimal comma, NCM with dots, braces,
    // a leading-zero bar code; an amount with letters is refused, naming its row and column.
    std::vector<Linha> linhas = {
        {"  {Cerveja} \"Pilsen\" [lata]  ", "LT", "3,10", "5,50", "2203.00.00", "03.021.00", "7", "0789100000003"},
        {"", "UN", "1", "2"},
        {"Água", "un", "abc", "12,5"},
    };
    linhas[0].resize(37);
    linhas[0][36] = "0,35";   // Peso
    TfrmImpPlanilha f;
    Importar(f, Planilha(linhas));
    const auto produtos = Produtos();
    ASSERT_EQ(produtos.size(), 1u) << Mensagens();
    const auto& a = produtos[0];
    EXPECT_EQ(a["descricao"], "Cerveja   Pilsen   lata");
    EXPECT_EQ(a["unidade"], "LT");
    EXPECT_DOUBLE_EQ(a["custo"].get<double>(), 3.1);
    EXPECT_DOUBLE_EQ(a["venda"].get<double>(), 5.5);
    EXPECT_EQ(a["ncm"], "22030000");
    EXPECT_EQ(a["cest"], "0302100");
    EXPECT_EQ(a["tributacao_Ref"], 7);
    EXPECT_EQ(a["codigoBarras"], "0789100000003");
    EXPECT_DOUBLE_EQ(a["peso"].get<double>(), 0.35);
    EXPECT_TRUE(Mostrou("Linha 4, coluna \"Preço de Custo\": \"abc\" não é um número")) << Mensagens();
    EXPECT_TRUE(Mostrou("Fim da Importação\r1 linha(s) importada(s), 1 recusada(s).")) << Mensagens();
    EXPECT_TRUE(MostrouComo("Fim da Importação", TTipoMensagem::Alerta));   // rows were refused
}

TEST_F(ImpPlanilhaTest, BlocoRecusadoEncerraNomeandoLinhas)
{
    // The second block's send is refused: the import ends, naming the rows not imported; the
    // third block is never sent.
    qv::server::Fault f;
    f.kind = qv::server::Fault::Kind::Answer;
    f.method = "PUT";
    f.pathContains = "ProdutoImportarPlanilha";
    f.status = 400;
    f.body = R"({"error":"base ocupada"})";
    f.skip = 1;
    servidor_->injectFault(f);
    TfrmImpPlanilha tela;
    Importar(tela, Planilha(Numeradas(450, 300)));
    std::multiset<std::string> esperadas;
    for (int l = 2; l <= 201; ++l) esperadas.insert("Produto " + std::to_string(l));
    EXPECT_EQ(Descricoes(), esperadas);
    EXPECT_TRUE(Mostrou("Linhas não importadas: 202 a 299, 301 a 451")) << Mensagens();
    EXPECT_FALSE(Mostrou("Fim da Importação"));
    EXPECT_FALSE(tela.ImportandoPlanilha);
    EXPECT_TRUE(tela.pnlForm->isEnabled());
}

TEST_F(ImpPlanilhaTest, ProcessoComErroSegueParaOProximoBloco)
{
    // Row 5 repeats row 3's bar code: the server refuses the first block with "ERRO ..."; the
    // second block is still imported and ends the import well.
    std::vector<Linha> linhas = Numeradas(250);
    for (auto& l : linhas) l.resize(8);
    linhas[1][7] = "123";
    linhas[3][7] = "123";
    TfrmImpPlanilha f;
    Importar(f, Planilha(linhas));
    std::multiset<std::string> esperadas;
    for (int l = 202; l <= 251; ++l) esperadas.insert("Produto " + std::to_string(l));
    EXPECT_EQ(Descricoes(), esperadas);
    EXPECT_TRUE(Mostrou("ERRO na importação: registro 4 do lote (Produto 5): código de barras 123 já cadastrado"))
        << Mensagens();
    EXPECT_TRUE(Mostrou("Fim da Importação"));
}

TEST_F(ImpPlanilhaTest, ArquivoIlegivelENomeEmBranco)
{
    const auto texto = lugares_.root() / "produtos.csv";
    qv::writeFileAtomically(texto, "Descrição;Unidade\nArroz;UN\n");
    TfrmImpPlanilha f;
    f.edtPlanilha->setText(QString::fromStdString(texto.string()));
    f.btnImportarClick();   // refused at once, nothing started
    EXPECT_FALSE(f.ImportandoPlanilha);
    EXPECT_TRUE(Mostrou("Erro ao ler a planilha: o arquivo " + texto.string() + " não pode ser lido: não é uma planilha .xlsx"))
        << Mensagens();
    mensagens_->Limpar();
    f.edtPlanilha->setText("   ");
    f.btnImportarClick();
    EXPECT_TRUE(Mostrou("Nome da Planilha em branco. Operação abortada."));
    EXPECT_TRUE(Produtos().empty());
}

TEST_F(ImpPlanilhaTest, ExportacaoLidaDeVolta)
{
    Inserir("produto", {{"descricao", "Arroz 5kg"}, {"unidade", "PC"}, {"venda", 27.9}, {"custo", 20},
                        {"codigoBarras", "0789000000011"}, {"ncm", "10063021"}, {"ean", "07890000000123"},
                        {"medicamento", false}, {"status", "Ativo"}});
    Inserir("produto", {{"descricao", "   "}, {"venda", 1}, {"status", "Ativo"}});   // no description: left out
    Inserir("produto", {{"descricao", "Feijão"}, {"venda", 8.5}, {"cest", "0100100"}, {"status", "Ativo"}});
    TfrmImpPlanilha f;
    const auto arquivo = lugares_.root() / "exportada";
    f.EscolherArquivoSalvar = [&] { return QString::fromStdString(arquivo.string()); };
    f.btnExportarClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Mostrou("Fim da Exportação") || Mostrou("Erro"); }, qv::teste::kLimiteEsperaMs));
    ASSERT_TRUE(Mostrou("Fim da Exportação")) << Mensagens();
    EXPECT_TRUE(f.pnlForm->isEnabled());
    const qv::Sheet s = qv::readFirstSheet(arquivo.string() + ".xlsx");
    const auto& layout = TfrmImpPlanilha::LayoutProdutos();
    for (std::size_t c = 0; c < layout.size(); ++c) EXPECT_EQ(s.rawText(1, static_cast<std::int32_t>(c + 1)), layout[c].Titulo);
    EXPECT_EQ(s.lastRow(), 3);
    EXPECT_EQ(s.rawText(2, 1), "Arroz 5kg");
    EXPECT_EQ(s.rawText(2, 2), "PC");
    EXPECT_EQ(s.cell(2, 4).kind, qv::CellKind::Number);
    EXPECT_DOUBLE_EQ(s.cell(2, 4).number, 27.9);
    EXPECT_EQ(s.cell(2, 8).kind, qv::CellKind::Text);
    EXPECT_EQ(s.rawText(2, 8), "0789000000011");
    EXPECT_EQ(s.rawText(2, 16), "07890000000123");
    EXPECT_EQ(s.rawText(2, 28), "N");
    EXPECT_EQ(s.rawText(3, 1), "Feijão");
    EXPECT_EQ(s.rawText(3, 6), "0100100");

    // The exported file is the import's template: read back, it makes the same products.
    for (const auto& p : Produtos())
        servidor_->records().markDeleted(autor_, *qv::server::findTable("produto"), p.at("referencia").get<std::int64_t>());
    mensagens_->Limpar();
    Importar(f, arquivo.string() + ".xlsx");
    EXPECT_EQ(Descricoes(), (std::multiset<std::string>{"Arroz 5kg", "Feijão"}));
    const auto produtos = Produtos();
    ASSERT_EQ(produtos.size(), 2u);
    EXPECT_EQ(produtos[0]["codigoBarras"], "0789000000011");
    EXPECT_DOUBLE_EQ(produtos[0]["venda"].get<double>(), 27.9);
}

TEST_F(ImpPlanilhaTest, TelaNaoFechaNoMeioDaImportacao)
{
    // The poll far away: the first block is sent and the screen waits for its process.
    TfrmImpPlanilha f;
    f.IntervaloEsperaMs = 3600 * 1000;
    f.edtPlanilha->setText(QString::fromStdString(Planilha(Numeradas(250)).string()));
    f.btnImportarClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.ImportandoPlanilha; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    // the block's process is first looked at the next turn of the event loop (a block often ends
    // with its answer: a fixed first wait would add itself to every block)
    EXPECT_TRUE(f.TimerEsperaProcesso->isActive());
    EXPECT_EQ(f.TimerEsperaProcesso->interval(), 0);
    EXPECT_FALSE(f.close());
    EXPECT_FALSE(f.pnlForm->isEnabled());
    // The poll comes: the block ended well, the next one is sent, and so on to the end.
    f.IntervaloEsperaMs = 1;
    f.TimerEsperaProcessoTimer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.PlanilhaConcluida; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    std::multiset<std::string> esperadas;
    for (int l = 2; l <= 251; ++l) esperadas.insert("Produto " + std::to_string(l));
    EXPECT_EQ(Descricoes(), esperadas);
    EXPECT_TRUE(Mostrou("Fim da Importação"));
    EXPECT_TRUE(MostrouComo("Fim da Importação", TTipoMensagem::Informacao));   // every row in
    EXPECT_TRUE(f.close());
}

TEST_F(ImpPlanilhaTest, ProcessoQueNaoTerminaTemLimite)
{
    // The server's process stays at 50 %: after the last allowed poll the import stops, naming
    // the rows of that block and the ones never sent.
    Responder("Processo", R"([{"referencia":1,"descricao":"x","conteudo":"","percentual":50}])", 0);
    TfrmImpPlanilha f;
    f.MaximoConsultas = 3;
    Importar(f, Planilha(Numeradas(250)));
    EXPECT_TRUE(Mostrou("não terminou no tempo esperado")) << Mensagens();
    EXPECT_TRUE(Mostrou("Linhas não importadas: 2 a 251")) << Mensagens();
    EXPECT_FALSE(Mostrou("Fim da Importação"));
    EXPECT_TRUE(f.pnlForm->isEnabled());
}

TEST_F(ImpPlanilhaTest, RespostasDoProcesso)
{
    struct Caso {
        const char* nome;
        const char* resposta;   // the first poll's answer; the later ones are the server's own
        int consultas;          // polls allowed per block
        const char* mensagem;   // shown
        bool fim;               // "Fim da Importação" shown
    };
    const std::vector<Caso> casos = {
        // "erro" in lower case is still an error: shown, and the import goes on to the end.
        {"erro minúsculo", R"([{"referencia":1,"conteudo":"falha: erro ao gravar","percentual":100}])", 720,
         "falha: erro ao gravar", true},
        // 100 with an empty content is not the end: the screen polls again (here past its limit).
        {"100 sem conteúdo", R"([{"referencia":1,"conteudo":"","percentual":100}])", 1, "não terminou no tempo esperado", false},
        {"99 com conteúdo", R"([{"referencia":1,"conteudo":"quase","percentual":99}])", 1, "não terminou no tempo esperado", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens_->Limpar();
        Responder("Processo", c.resposta, 1);
        TfrmImpPlanilha f;
        f.MaximoConsultas = c.consultas;
        Importar(f, Planilha(Numeradas(250), std::string(c.nome) + ".xlsx"));
        EXPECT_TRUE(Mostrou(c.mensagem)) << Mensagens();
        EXPECT_EQ(Mostrou("Fim da Importação"), c.fim) << Mensagens();
    }
}

// Export, change a price in the file, import it again: the products are updated, none doubled
// and no bar code refused; a new row with another product's bar code is still refused.
TEST_F(ImpPlanilhaTest, ExportarEditarImportarAtualiza)
{
    Inserir("produto", {{"descricao", "Arroz 5kg"}, {"unidade", "PC"}, {"venda", 27.9}, {"custo", 20},
                        {"codigoBarras", "7891000315507"}, {"status", "Ativo"}});
    Inserir("produto", {{"descricao", "Feijão"}, {"venda", 8.5}, {"custo", 6}, {"codigoBarras", "96385074"}, {"status", "Ativo"}});
    TfrmImpPlanilha f;
    const auto exportada = lugares_.root() / "exportada";
    f.EscolherArquivoSalvar = [&] { return QString::fromStdString(exportada.string()); };
    f.btnExportarClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Mostrou("Fim da Exportação") || Mostrou("Erro"); }, qv::teste::kLimiteEsperaMs));
    ASSERT_TRUE(Mostrou("Fim da Exportação")) << Mensagens();
    const qv::Sheet s = qv::readFirstSheet(exportada.string() + ".xlsx");
    ASSERT_EQ(s.lastRow(), 3);
    // the shop edits the sale price of "Feijão" and adds a row that takes "Arroz"'s bar code
    std::vector<Linha> linhas;
    for (std::int32_t l = 2; l <= s.lastRow(); ++l) {
        Linha linha;
        for (std::int32_t c = 1; c <= s.lastColumn(); ++c) linha.push_back(s.rawText(l, c));
        if (linha[0] == "Feijão") linha[3] = "9,75";
        linhas.push_back(linha);
    }
    mensagens_->Limpar();
    Importar(f, Planilha(linhas, "editada.xlsx"));
    EXPECT_FALSE(Mostrou("já cadastrado")) << Mensagens();
    EXPECT_EQ(Descricoes(), (std::multiset<std::string>{"Arroz 5kg", "Feijão"}));
    for (const auto& p : Produtos()) {
        if (p["descricao"] == "Feijão") {
            EXPECT_DOUBLE_EQ(p["venda"].get<double>(), 9.75);
        }
    }

    linhas.push_back({"Arroz Outro", "UN", "1", "2", "", "", "", "7891000315507"});
    mensagens_->Limpar();
    Importar(f, Planilha(linhas, "com_repetido.xlsx"));
    EXPECT_TRUE(Mostrou("código de barras 7891000315507 já cadastrado no produto")) << Mensagens();
    EXPECT_EQ(Descricoes(), (std::multiset<std::string>{"Arroz 5kg", "Feijão"}));
}

// Every row is checked before anything is sent: each bad value is refused naming its row and
// column, the good rows are imported, and the end says how many of each.
TEST_F(ImpPlanilhaTest, LinhasConferidasAntesDoEnvio)
{
    struct Caso {
        int coluna;              // 1-based column of the layout
        const char* valor;
        const char* mensagem;    // "" is accepted
    };
    const Caso casos[] = {
        {3, "-5", "coluna \"Preço de Custo\": valor negativo (-5)"},
        {4, "abc", "coluna \"Preço de Venda\": \"abc\" não é um número"},
        {5, "1234", "coluna \"Ncm\": \"1234\" não tem os 8 dígitos de um NCM"},
        {8, "7891000315508", "coluna \"Codigo de Barras\": \"7891000315508\" tem o dígito verificador errado"},
        {28, "Sim", "coluna \"Medicamento\": \"Sim\" deve ser S ou N"},
        {4, "1.234,56", ""},
        {5, "2203.00.00", ""},
        {8, "7891000315507", ""},
        {28, "s", ""},
    };
    std::vector<Linha> linhas;
    for (const Caso& c : casos) {
        Linha l = {std::string("Produto ") + c.valor, "UN", "1", "2"};
        l.resize(28);
        l[static_cast<std::size_t>(c.coluna - 1)] = c.valor;
        linhas.push_back(l);
    }
    TfrmImpPlanilha f;
    Importar(f, Planilha(linhas));
    std::multiset<std::string> esperadas;
    int recusadas = 0;
    for (std::size_t i = 0; i < std::size(casos); ++i) {
        const Caso& c = casos[i];
        if (*c.mensagem) {
            ++recusadas;
            EXPECT_TRUE(Mostrou("Linha " + std::to_string(i + 2) + ", " + c.mensagem)) << Mensagens();
        } else {
            esperadas.insert(std::string("Produto ") + c.valor);
        }
    }
    EXPECT_EQ(Descricoes(), esperadas);
    EXPECT_TRUE(Mostrou("Fim da Importação\r" + std::to_string(esperadas.size()) + " linha(s) importada(s), " +
                        std::to_string(recusadas) + " recusada(s).")) << Mensagens();
    for (const auto& p : Produtos()) {
        if (p["descricao"] == "Produto 1.234,56") {
            EXPECT_DOUBLE_EQ(p["venda"].get<double>(), 1234.56);
        }
    }
}
