// The spreadsheet exchange's shared rules: the cleaning of texts, the cell conversions, the
// blocks of accepted rows and the export under the caption row.
#include "uPlanilhaLayout.h"

#include "text.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

namespace {

qv::SheetCell Texto(const std::string& t)
{
    qv::SheetCell c;
    c.kind = qv::CellKind::Text;
    c.text = t;
    return c;
}

qv::SheetCell Numero(double v, bool data = false)
{
    qv::SheetCell c;
    c.kind = qv::CellKind::Number;
    c.number = v;
    c.date = data;
    return c;
}

class Pasta {
public:
    Pasta()
    {
        std::string modelo = (std::filesystem::temp_directory_path() / "planilha_layout_XXXXXX").string();
        if (!::mkdtemp(modelo.data())) throw std::runtime_error("mkdtemp");
        raiz_ = modelo;
    }
    ~Pasta()
    {
        std::error_code ec;
        std::filesystem::remove_all(raiz_, ec);
    }
    std::filesystem::path operator/(const std::string& n) const { return raiz_ / n; }

private:
    std::filesystem::path raiz_;
};

} // namespace

TEST(PlanilhaLayout, LimpezaDeTexto)
{
    const std::vector<std::pair<std::string, std::string>> casos = {
        {"  Café {forte} [moído]  ", "Café  forte   moído"},
        {"a\\b\"c'd", "a b c d"},
        {"linha\r\nseguinte", "linha \nseguinte"},      // CR becomes a blank, the line feed stays
        {"\t {x} \t", "x"},                              // trimmed again after the replacements
        {"dois  brancos", "dois  brancos"},
        {"", ""},
    };
    for (const auto& [entrada, esperado] : casos) EXPECT_EQ(LimparTextoPlanilha(entrada), esperado) << entrada;
}

TEST(PlanilhaLayout, ConversoesDeCelula)
{
    using C = TConversaoPlanilha;
    struct Caso {
        qv::SheetCell celula;
        C conversao;
        nlohmann::json esperado;
    };
    const std::vector<Caso> casos = {
        {Numero(12.5), C::Float, 12.5},                     // a number cell is taken directly
        {Texto("12,50"), C::Float, 12.5},                   // decimal comma through the shared reader
        {Texto("12.5"), C::Float, 125.0},                   // a text "12.5": the point is a thousands mark
        {Texto("1.234,56"), C::Float, 1234.56},
        {Texto("abc"), C::Float, 0.0},                      // letters give 0
        {qv::SheetCell{}, C::Float, 0.0},
        {Numero(7), C::Inteiro, 7},
        {Texto(" 42 "), C::Inteiro, 42},
        {qv::SheetCell{}, C::Inteiro, 0},
        {Texto("1234.56.78"), C::SoDigitos, "12345678"},    // NCM with dots keeps its digits
        {Numero(22030000), C::SoDigitos, "22030000"},
        {Texto(" {Cerveja} \"pilsen\" "), C::TextoLimpo, "Cerveja   pilsen"},
        {Numero(7891234567890), C::TextoLimpo, "7891234567890"},
        {Texto("10,123456"), C::Money, 10.1235},            // four decimals
        {Numero(3.14159), C::Money, 3.1416},
        {Texto("  {raw}  "), C::TextoCru, "  {raw}  "},     // nothing removed
        {Numero(46372, true), C::TextoCru, "16/12/2026"},   // a date cell as dd/mm/yyyy
        {Numero(0.5), C::TextoCru, "0,5"},
    };
    for (const Caso& c : casos) {
        const nlohmann::json v = ValorCelulaPlanilha(c.celula, c.conversao);
        if (c.esperado.is_number_float()) {
            ASSERT_TRUE(v.is_number()) << c.esperado;
            EXPECT_DOUBLE_EQ(v.get<double>(), c.esperado.get<double>());
        } else {
            EXPECT_EQ(v, c.esperado);
        }
    }
}

TEST(PlanilhaLayout, LotesLevamCadaLinhaAceitaUmaVez)
{
    struct Caso {
        const char* nome;
        std::int32_t ultima;                 // rows 2..ultima have a description
        std::vector<std::int32_t> brancas;   // rows left blank in between
        std::vector<std::int32_t> semChave;  // rows with a price but no description
        std::vector<std::size_t> lotes;      // sizes of the blocks
    };
    const std::vector<Caso> casos = {
        {"só títulos", 1, {}, {}, {}},
        {"450 linhas", 451, {}, {}, {200, 200, 50}},
        // The blank row ends nothing: rows 301 to 401 are read too.
        {"linha 300 em branco entre 1000", 1001, {300}, {}, {200, 200, 200, 200, 199}},
        {"sem descrição passa adiante", 205, {}, {3, 4}, {200, 2}},
        {"exatamente 200", 201, {}, {}, {200}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        qv::Sheet f;
        f.set(1, 1, Texto("Descrição"));
        for (std::int32_t l = 2; l <= c.ultima; ++l) {
            if (std::count(c.brancas.begin(), c.brancas.end(), l)) continue;
            if (!std::count(c.semChave.begin(), c.semChave.end(), l)) f.set(l, 1, Texto(std::to_string(l) + "P"));
            f.set(l, 4, Numero(1));
        }
        TLotesPlanilha lotes(f, [](const qv::Sheet& s, std::int32_t l) { return !s.rawText(l, 1).empty(); });
        std::vector<std::size_t> tamanhos;
        std::vector<std::int32_t> todas;
        for (auto lote = lotes.ProximoLote(); !lote.empty(); lote = lotes.ProximoLote()) {
            tamanhos.push_back(lote.size());
            todas.insert(todas.end(), lote.begin(), lote.end());
        }
        EXPECT_EQ(tamanhos, c.lotes);
        std::vector<std::int32_t> esperadas;
        for (std::int32_t l = 2; l <= c.ultima; ++l)
            if (!std::count(c.brancas.begin(), c.brancas.end(), l) && !std::count(c.semChave.begin(), c.semChave.end(), l))
                esperadas.push_back(l);
        EXPECT_EQ(todas, esperadas);
        EXPECT_TRUE(lotes.ProximoLote().empty());
    }
}

TEST(PlanilhaLayout, DescricaoDeLinhas)
{
    EXPECT_EQ(DescreverLinhas({}), "");
    EXPECT_EQ(DescreverLinhas({5}), "5");
    EXPECT_EQ(DescreverLinhas({2, 3, 4, 7, 9, 10}), "2 a 4, 7, 9 a 10");
}

TEST(PlanilhaLayout, ExportacaoPulaLinhasECodigosFicamTexto)
{
    using C = TConversaoPlanilha;
    const TLayoutPlanilha layout = {
        {"Descrição", "Descricao", "Descricao", C::TextoLimpo},
        {"Preço", "Venda", "Venda", C::Float},
        {"Código EAN", "CodigoEAN", "CodigoEAN", C::TextoLimpo},
        {"Ref", "Ref", "Ref", C::Inteiro},
    };
    qv::MemTable t;
    t.addField("descricao", qv::FieldType::Text);
    t.addField("venda", qv::FieldType::Double);
    t.addField("codigoean", qv::FieldType::Text);
    t.addField("ref", qv::FieldType::Text);
    t.open();
    auto linha = [&](const char* d, double v, const char* ean, const char* ref) {
        t.append();
        t.field("descricao").setValue(qv::Value::text(d));
        t.field("venda").setValue(qv::Value::number(v));
        t.field("codigoean").setValue(qv::Value::text(ean));
        t.field("ref").setValue(qv::Value::text(ref));
        t.post();
    };
    linha("Arroz", 12.5, "07891234567890", "7");
    linha("   ", 1, "1", "1");                      // no description: not written
    linha("Feijão", 8.75, "00012", "1.234");
    Pasta pasta;
    const auto arquivo = pasta / "produtos.xlsx";
    GravarPlanilhaLayout(t, layout, [](qv::MemTable& l) { return !qv::trim(l.field("Descricao").asString()).empty(); },
                         arquivo);
    const qv::Sheet f = qv::readFirstSheet(arquivo);
    EXPECT_EQ(f.rawText(1, 1), "Descrição");
    EXPECT_EQ(f.rawText(1, 3), "Código EAN");
    EXPECT_EQ(f.lastRow(), 3);                       // no gap where the skipped row was
    EXPECT_EQ(f.rawText(2, 1), "Arroz");
    EXPECT_EQ(f.cell(2, 2).kind, qv::CellKind::Number);
    EXPECT_DOUBLE_EQ(f.cell(2, 2).number, 12.5);
    EXPECT_EQ(f.cell(2, 3).kind, qv::CellKind::Text);
    EXPECT_EQ(f.rawText(2, 3), "07891234567890");
    EXPECT_EQ(f.rawText(3, 1), "Feijão");
    EXPECT_EQ(f.rawText(3, 3), "00012");
    EXPECT_DOUBLE_EQ(f.cell(3, 4).number, 1234);      // a number column given as text

    // An answer without a layout column is refused naming it; no answer rows: captions only.
    qv::MemTable falta;
    falta.addField("descricao", qv::FieldType::Text);
    falta.open();
    falta.append();
    falta.field("descricao").setValue(qv::Value::text("x"));
    falta.post();
    try {
        GravarPlanilhaLayout(falta, layout, {}, pasta / "falta.xlsx");
        ADD_FAILURE() << "written";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Venda"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(pasta / "falta.xlsx"));
    qv::MemTable vazia;
    GravarPlanilhaLayout(vazia, layout, {}, pasta / "vazia.xlsx");
    const qv::Sheet v = qv::readFirstSheet(pasta / "vazia.xlsx");
    EXPECT_EQ(v.lastRow(), 1);
    EXPECT_EQ(v.rawText(1, 4), "Ref");
}
