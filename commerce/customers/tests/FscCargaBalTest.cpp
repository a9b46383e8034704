// The generation frame: checks, file names and order, progress, refusals, atomic replacement.
#include "FscCargaBal.h"
#include "FscCargaBalTestUtil.h"

#include <gtest/gtest.h>

using M = TFscCargaBalModelo;
using V = TFscCargaBalTipoVenda;

namespace {

// Gives an item that passes the checks, given a positive code; each test then changes only what it
// studies, through the reference to the element in the list.
TFscCargaBalItem& Item(TFscCargaBal& bal, int codigo, const std::string& descricao, const char* preco = "10")
{
    auto& it = bal.Produtos.New();
    it.Codigo = codigo;
    it.Descricao = descricao;
    it.ValorVenda = Currency::parse(preco);
    return it;
}

// Turns a refusal into its text so that tests can compare it; an empty result means generation
// finished. Only EFscCargaBal is caught, so a file error still leaves the function and fails the
// test.
std::string Mensagem(TFscCargaBal& bal, const std::string& pasta)
{
    try {
        bal.GerarArquivos(pasta);
    } catch (const EFscCargaBal& e) {
        return e.what();
    }
    return "";
}

} // namespace

// Each call mends the previous problem and meets the next check, which fixes the order: folder
// given, folder present, items present, model valid. The first three calls run with the default
// model, Filizola.
TEST(FscCargaBal, BadInputIsRefusedBeforeAnyFileIsTouched)
{
    PastaTemporaria pasta;
    TFscCargaBal bal;
    EXPECT_EQ(Mensagem(bal, "   "), "Informe o diretório onde serão gerados os arquivos de carga!");
    EXPECT_EQ(Mensagem(bal, pasta.str() + "/nao_existe"), "Diretorio informado não existe!");
    EXPECT_EQ(Mensagem(bal, pasta.str()), "Não foram informados os produtos para a geração!");

    Item(bal, 1, "A");
    bal.Modelo = static_cast<M>(-1); // a screen with no model chosen
    EXPECT_EQ(Mensagem(bal, pasta.str()), "Informe o modelo da balança!");
    // There are eleven models, numbered from 0, so 11 is the first value past the end; together
    // with -1 it tests both bounds.
    bal.Modelo = static_cast<M>(11);
    EXPECT_EQ(Mensagem(bal, pasta.str()), "Informe o modelo da balança!");
    EXPECT_TRUE(std::filesystem::is_empty(pasta.caminho));
}

TEST(FscCargaBal, ModelNames)
{
    EXPECT_EQ(TFscCargaBal::ModeloStr(M::modFilizola), "Filizola");
    EXPECT_EQ(TFscCargaBal::ModeloStr(M::modUranoS), "Urano (S)");
    EXPECT_EQ(TFscCargaBal::ModeloStr(M::modTriunfoRdc429), "Triunfo MGV5 Ver2 RDC429");
    EXPECT_EQ(TFscCargaBal::ModeloStr(M::modToledoMGV5Ver1), "Toledo MGV5 Ver1");
    TFscCargaBal bal;
    EXPECT_EQ(bal.ModeloStr(), "Filizola");
}

TEST(FscCargaBal, ListsOwnTheirElementsAndCheckIndexes)
{
    TFscCargaBalItens itens;
    // A new element does not start with everything zero or empty: the batch is the text "0" and
    // the keyboard and page start at 1, so an item nobody fills in still has these values.
    auto& a = itens.New();
    EXPECT_EQ(a.Lote, "0");
    EXPECT_EQ(a.ImpValidade, 1);
    EXPECT_EQ(a.Teclado.Codigo_Teclado, 1);
    EXPECT_EQ(a.Teclado.Pagina_Teclado, 1);
    TFscCargaBalItem outro;
    outro.Codigo = 9;
    itens.SetItems(0, outro);
    EXPECT_EQ(itens.Items(0).Codigo, 9);
    EXPECT_THROW(itens.Items(1), std::out_of_range);
    // A negative index must be refused as well, not turned into a huge unsigned one.
    EXPECT_THROW(itens.Items(-1), std::out_of_range);
    itens.Clear();
    EXPECT_EQ(itens.Count(), 0);

    TFscCargaBalNutricional n;
    n.Codigo = 3;
    n.Qtd = 2;
    n.Sodio = Currency(5);
    n.MedCaseira = TFscCargaBalNutriMedCaseira::tpLata;
    n.Descricao = "mantida";
    // Limpar puts numbers at zero and the household measure back at tpColherSopa but leaves the
    // description, so it does not equal a newly built object.
    n.Limpar();
    EXPECT_EQ(n.Codigo, 0);
    EXPECT_EQ(n.Qtd, 0);
    EXPECT_EQ(n.Sodio, Currency());
    EXPECT_EQ(n.MedCaseira, TFscCargaBalNutriMedCaseira::tpColherSopa);
    EXPECT_EQ(n.Descricao, "mantida");
}

// The position counts items already finished, so the second product is announced with 1 of 3 and
// only the closing message reaches 3 of 3.
TEST(FscCargaBal, ProgressReportsStartEachItemAndEnd)
{
    PastaTemporaria pasta;
    TFscCargaBal bal;
    bal.Modelo = M::modToledo;
    Item(bal, 1, "ARROZ");
    Item(bal, 22, "FEIJÃO");
    Item(bal, 333, "SAL");
    std::vector<std::tuple<std::string, int, int>> vistos;
    // The callback holds vistos by reference, so the vector has to outlive the GerarArquivos call.
    bal.OnProgresso = [&](const std::string& m, int a, int t) { vistos.emplace_back(m, a, t); };
    bal.GerarArquivos(pasta.str());
    const std::vector<std::tuple<std::string, int, int>> esperado = {
        {"Iniciando a geração dos arquivos", 0, 3}, {"Gerando produto 000001 ARROZ", 0, 3},
        {"Gerando produto 000022 FEIJÃO", 1, 3},      {"Gerando produto 000333 SAL", 2, 3},
        {"Terminado", 3, 3},
    };
    EXPECT_EQ(vistos, esperado);
}

// With one item and one operator the total is 1, not 2, and the operator is announced at position
// 0 like the item before it.
TEST(FscCargaBal, OperatorProgressFollowsTheItems)
{
    PastaTemporaria pasta;
    TFscCargaBal bal;
    bal.Modelo = M::modToledoMGV6;
    Item(bal, 1, "ARROZ");
    auto& o = bal.Operadores.New();
    o.Codigo = "7";
    o.Nome = "ANA";
    std::vector<std::string> vistos;
    bal.OnProgresso = [&](const std::string& m, int a, int t) {
        vistos.push_back(m + "|" + std::to_string(a) + "/" + std::to_string(t));
    };
    bal.GerarArquivos(pasta.str());
    EXPECT_EQ(vistos, (std::vector<std::string>{"Iniciando a geração dos arquivos|0/1",
                                                "Gerando produto 000001 ARROZ|0/1", "Gerando operador 7 ANA|0/1",
                                                "Terminado|1/1"}));
}

// The item has a recipe, department, tare and key but no nutrition data, so the MGV6 run must list
// five files and no INFNUTRI.TXT.
TEST(FscCargaBal, OnlyKindsWithLinesAreWrittenInSavingOrder)
{
    PastaTemporaria pasta;
    TFscCargaBal bal;
    auto& a = Item(bal, 1, "A");
    a.InformacaoExtra.Receita = "Ingredientes: farinha";
    a.Setor.Codigo = 1;
    a.Setor.Descricao = "PADARIA";
    a.Tara.Codigo = 1;
    a.Teclado.Tecla = 3;

    // Toledo writes its items file alone, whatever the items hold.
    bal.Modelo = M::modToledo;
    bal.GerarArquivos(pasta.str());
    EXPECT_EQ(NomesGerados(bal), std::vector<std::string>{"TXITENS.TXT"});

    // The folder gets its separator; paths are listed in the order written.
    bal.Modelo = M::modToledoMGV6;
    bal.GerarArquivos(pasta.str());
    // TXITENS.TXT from the earlier run is absent, so the list starts again with each generation
    // even when the same object and folder are reused.
    EXPECT_EQ(NomesGerados(bal),
              (std::vector<std::string>{"ITENSMGV.TXT", "DEPTO.TXT", "TXINFO.TXT", "TARA.TXT", "TXTECLAS.TXT"}));
    EXPECT_EQ(bal.ArquivosGerados()[0], pasta.str() + "/ITENSMGV.TXT");
    bal.GerarArquivos(pasta.str() + "/");
    // A folder that already ends in a separator does not get a second one.
    EXPECT_EQ(bal.ArquivosGerados()[0], pasta.str() + "/ITENSMGV.TXT");

    // No temporary file is left beside the load files.
    for (const auto& e : std::filesystem::directory_iterator(pasta.caminho))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST(FscCargaBal, ExistingFilesAreReplacedWhole)
{
    PastaTemporaria pasta;
    {
        // The inner block closes the stream, so the old content is on disk before generation
        // starts.
        std::ofstream old(pasta.caminho / "TXITENS.TXT", std::ios::binary);
        old << std::string(5000, 'X');
    }
    TFscCargaBal bal;
    bal.Modelo = M::modToledo;
    Item(bal, 1, "A");
    bal.GerarArquivos(pasta.str());
    // The old file is longer than the new one, so leftover bytes would show in the size: 320
    // characters plus CR and LF make 322.
    EXPECT_EQ(LerArquivo(pasta.caminho / "TXITENS.TXT").size(), 322u);
}

// Each case takes a valid item, spoils one field for one model and names a fragment the message
// must contain, so the refusal is tied to the right check.
TEST(FscCargaBal, ItemsThatCannotBeLoadedAreRefusedAndNothingIsWritten)
{
    struct Caso {
        M modelo;
        std::function<void(TFscCargaBalItem&)> preparar;
        std::string trecho;
    } casos[] = {
        // A price too wide would otherwise be cut to its leftmost digits: 12,345.67 -> 1,234.56.
        {M::modToledoMGV6, [](auto& i) { i.ValorVenda = Currency::parse("12345.67"); }, "Valor de venda"},
        {M::modFilizola, [](auto& i) { i.ValorVenda = Currency::parse("123456.78"); }, "Valor de venda"},
        {M::modUrano, [](auto& i) { i.ValorVenda = Currency::parse("1000000"); }, "Valor de venda"},
        {M::modUranoURF32, [](auto& i) { i.ValorVenda = Currency::parse("1000000"); }, "Valor de venda"},
        {M::modRamuza, [](auto& i) { i.Tara.Valor = Currency(10); }, "Tara"},
        {M::modToledoMGV6, [](auto& i) { i.Codigo = 1234567; }, "Código"},
        {M::modUrano, [](auto& i) { i.Codigo = 123456; }, "Código"},
        {M::modToledoMGV6, [](auto& i) { i.Setor.Codigo = 100; }, "Setor"},
        // A bar code that did not fit the scale code arrives as 0.
        {M::modToledoMGV6, [](auto& i) { i.Codigo = 0; }, "maior que zero"},
        {M::modFilizola, [](auto& i) { i.Codigo = -3; }, "maior que zero"},
        // The EAN-13 sale types have no code in these layouts.
        {M::modFilizola, [](auto& i) { i.Tipo = V::tpvEAN13; }, "EAN-13"},
        {M::modUranoS, [](auto& i) { i.Tipo = V::tpvEAN13Und; }, "EAN-13"},
        {M::modUranoURF32, [](auto& i) { i.Tipo = V::tpvEAN13; }, "EAN-13"},
        {M::modRamuza, [](auto& i) { i.Tipo = V::tpvEAN13Und; }, "EAN-13"},
    };
    for (const auto& c : casos) {
        // Folder and generator are new for each case, so a file or list entry can only come from
        // the case being run.
        PastaTemporaria pasta;
        TFscCargaBal bal;
        bal.Modelo = c.modelo;
        // The good item comes first, so an empty folder at the end shows that the whole list is
        // checked before the first file is written.
        Item(bal, 1, "BOM");
        auto& ruim = Item(bal, 2, "RUIM");
        c.preparar(ruim);
        const std::string m = Mensagem(bal, pasta.str());
        SCOPED_TRACE(bal.ModeloStr() + ": " + m);
        // The message has to name the item by its description, so the user can find it in a long
        // list.
        EXPECT_NE(m.find("RUIM"), std::string::npos);
        EXPECT_NE(m.find(c.trecho), std::string::npos);
        EXPECT_TRUE(bal.ArquivosGerados().empty());
        EXPECT_TRUE(std::filesystem::is_empty(pasta.caminho));
    }
}

TEST(FscCargaBal, OperatorsWhoseCodeOrPasswordWouldBeCutAreRefusedWithoutShowingThePassword)
{
    PastaTemporaria pasta;
    TFscCargaBal bal;
    bal.Modelo = M::modToledoMGV7;
    Item(bal, 1, "A");
    auto& o = bal.Operadores.New();
    o.Codigo = "5";
    o.Nome = "ANA";
    // The record has four places for the password, so six digits would lose two.
    o.Senha = "987654";
    const std::string m = Mensagem(bal, pasta.str());
    EXPECT_NE(m.find("Operador 5 ANA"), std::string::npos) << m;
    EXPECT_NE(m.find("Senha"), std::string::npos) << m;
    // The message may name the field but must not repeat its value.
    EXPECT_EQ(m.find("987654"), std::string::npos) << m;
    // The password is made valid first so that the next refusal can only concern the code, where
    // 1000 needs one digit more than the three available.
    o.Senha = "9876";
    o.Codigo = "1000";
    EXPECT_NE(Mensagem(bal, pasta.str()).find("Código"), std::string::npos);
}

TEST(FscCargaBal, FileErrorsPropagateAndKeepTheFilesAlreadySaved)
{
    PastaTemporaria pasta;
    // A folder in the place of the second file makes its rename fail.
    std::filesystem::create_directory(pasta.caminho / "DEPTO.TXT");
    // The entry inside keeps the folder from being empty, so neither a plain remove nor a rename
    // can put a file in its place.
    std::filesystem::create_directory(pasta.caminho / "DEPTO.TXT" / "x");
    TFscCargaBal bal;
    bal.Modelo = M::modToledoMGV5;
    auto& a = Item(bal, 1, "A");
    a.Setor.Codigo = 1;
    a.Tara.Codigo = 1;
    // std::filesystem::filesystem_error derives from std::system_error, so the check accepts
    // errors from the filesystem library too.
    EXPECT_THROW(bal.GerarArquivos(pasta.str()), std::system_error);
    // Files are replaced one by one and not as a set: the first stays and is listed, the second
    // fails, and TARA.TXT, which comes later, is never reached.
    EXPECT_EQ(NomesGerados(bal), std::vector<std::string>{"ITENSMGV.TXT"});
    EXPECT_FALSE(std::filesystem::exists(pasta.caminho / "TARA.TXT"));
    // The failed file's temporary copy must be gone too, so an error leaves no stray files in the
    // load folder.
    for (const auto& e : std::filesystem::directory_iterator(pasta.caminho))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}
