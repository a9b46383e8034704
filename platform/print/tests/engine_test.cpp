/*
 * Checks text templates and the band engine, from table rows to recorded pages. The expression
 * test evaluates templates against Scope, a small stand-alone source of fields and variables. The
 * band tests fill a MemTable, register it with a Report under a name, add bands whose objects hold
 * templates, and call prepare(); they then look up the drawn operations by object name and compare
 * texts, boxes and page counts. Expected positions follow from page size, margins and band
 * heights, so these have to be changed together.
 */
#include "print_test_support.h"

#include "expression.h"
#include "mem_table.h"
#include "painter_canvas.h"
#include "report.h"
#include "text_layout.h"

using namespace qv;
using namespace qv::print;

namespace {

// Answers the lookups of a template from one table, known as "ds", and a map of variables. t is
// not owned and is used without a check, so it must be set before a field is read.
struct Scope : ExpressionScope {
    MemTable* t = nullptr;
    std::map<std::string, Value> vars;
    Value field(const std::string& ds, const std::string& name) const override
    {
        // The "[outro.Campo]" check relies on this exception, as only "ds" exists here.
        if (ds != "ds") throw PrintError("Conjunto de dados desconhecido: " + ds);
        return t->value(t->fieldIndex(name));
    }
    std::optional<Value> variable(const std::string& name) const override
    {
        auto it = vars.find(name);
        // An unknown name is reported as absent, not thrown; turning that into a PrintError is
        // left to the evaluator.
        if (it == vars.end()) return std::nullopt;
        return it->second;
    }
};

// Fields are declared before open(), and each row is written between append() and post(). Rows
// keep the order given, which matters for grouping: rows of one seller have to stand next to each
// other.
void fillSales(MemTable& t, const std::vector<std::tuple<std::string, int, double>>& rows)
{
    t.addField("Vendedor", FieldType::Text, 40);
    t.addField("Pedido", FieldType::Integer);
    t.addField("Valor", FieldType::Money);
    t.open();
    for (auto& [v, p, val] : rows) {
        t.append();
        t.field("Vendedor").setAsString(v);
        t.field("Pedido").setAsInteger(p);
        t.field("Valor").setAsCurrency(Currency::fromDouble(val));
        t.post();
    }
}

// Flattens the pages in drawing order; page boundaries are lost, so it suits checks of sequence
// only.
std::vector<std::string> allTexts(const PreparedReport& r)
{
    std::vector<std::string> out;
    for (auto& p : r.pages)
        for (auto& t : p.texts()) out.push_back(t);
    return out;
}

} // namespace

TEST(Expression, EvaluatesFieldsLiteralsMasksDatesAndConditions)
{
    MemTable t;
    t.addField("Nome", FieldType::Text, 40);
    t.addField("Valor", FieldType::Money);
    t.addField("Qtd", FieldType::Integer);
    t.addField("Data", FieldType::DateTime);
    t.addField("Cnpj", FieldType::Text, 14);
    t.open();
    t.append();
    // The apostrophe and the accented letter are deliberate: Length must give 7 characters
    // although the UTF-8 text has 8 bytes, and Copy from position 3 must begin at the accented
    // letter.
    t.field("Nome").setAsString("D'Ávila");
    t.field("Valor").setAsCurrency(Currency::fromDouble(1234.5));
    t.field("Qtd").setAsInteger(3);
    t.field("Data").setAsDateTime(encodeDateTime(2024, 1, 31, 14, 5, 9, 0));
    t.field("Cnpj").setAsString("12345678000190");
    t.post();
    Scope s;
    s.t = &t;
    s.vars["PossuiNFe"] = Value::text("S");
    // format applies to the value of a bracketed expression, as "#,##0.00" does to 1234.5, giving
    // "1.234,50". In ",0.00##" two decimals are required and two more optional: 18 gives "18,00"
    // and 1.23456 gives "1,2346". Plus adds numbers but joins when text is involved. A doubled
    // "[[" yields a literal bracket, and a doubled quote collapses only inside a quoted string, so
    // "It''s" outside brackets stays as written.
    struct Case {
        std::string text, format, expected;
    } cases[] = {
        {"Cliente: [ds.Nome]", "", "Cliente: D'Ávila"},
        {"[ds.\"Nome\"]", "", "D'Ávila"},
        {"[FormatFloat('#,##0.00', ds.Valor)]", "", "1.234,50"},
        {"[FormatFloat('R$ #,##0.00', ds.Valor * 1000)]", "", "R$ 1.234.500,00"},
        {"[FormatFloat('0.000', ds.Qtd)]", "", "3,000"},
        {"[FormatFloat('000000', ds.Qtd)]", "", "000003"},
        {"[FormatFloat(',0.00##', 18)]", "", "18,00"},
        {"[FormatFloat(',0.00##', 0.125)]", "", "0,125"},
        {"[FormatFloat(',0.00##', 1.23456)]", "", "1,2346"},
        {"[FormatFloat('0.##', 3)]", "", "3"},
        {"[FormatFloat('#,##0.00', 0 - ds.Valor)]", "", "-1.234,50"},
        {"[ds.Valor]", "#,##0.00", "1.234,50"},
        {"[ds.Valor]", "", "1234,5"},
        {"[ds.Data]", "", "31/01/2024 14:05:09"},
        {"[FormatDateTime('dd/mm/yyyy', ds.Data)]", "", "31/01/2024"},
        {"[ds.Data]", "hh:nn", "14:05"},
        {"[FormatMask('##.###.###/####-##', ds.Cnpj)]", "", "12.345.678/0001-90"},
        {"[IIF(ds.Qtd > 2, 'muitos', 'poucos')]", "", "muitos"},
        {"[IIF(ds.Qtd <= 2 or PossuiNFe = 'N', 'a', 'b')]", "", "b"},
        {"[IIF(not (ds.Valor = 1234.5), 'x', 'y')]", "", "y"},
        {"[ds.Nome + ' - ' + ds.Qtd]", "", "D'Ávila - 3"},
        {"[ds.Qtd + 2]", "", "5"},
        {"[UpperCase(ds.Nome)] [Copy(ds.Nome, 3, 3)] [Length(ds.Nome)]", "", "D'ÁVILA Ávi 7"},
        {"[['x'] [Trim('  a  ')]", "", "['x'] a"},
        {"It''s [  'a''b'  ]", "", "It''s a'b"},
    };
    for (const auto& c : cases) EXPECT_EQ(TextTemplate::parse(c.text).evaluate(s, c.format), c.expected) << c.text;

    // These must fail while parsing, before there is a scope; a call to an unknown function counts
    // as a parse error too.
    for (const char* bad : {"[ds.Nome", "[Shell('rm')]", "[1 +]", "['abc]", "[(1]", "[ds.]"})
        EXPECT_THROW(TextTemplate::parse(bad), PrintError) << bad;
    // parse() is given no scope and cannot know which names exist, so unknown variables and
    // datasets are refused at evaluation.
    EXPECT_THROW(TextTemplate::parse("[Desconhecida]").evaluate(s), PrintError);
    EXPECT_THROW(TextTemplate::parse("[outro.Campo]").evaluate(s), PrintError);
}

TEST(BandEngine, MasterDetailGroupsSummaryAndTotalPages)
{
    MemTable sales, items;
    fillSales(sales, {{"Ana", 1, 10}, {"Ana", 2, 20}, {"Bia", 3, 30}});
    items.addField("Pedido", FieldType::Integer);
    items.addField("Produto", FieldType::Text, 20);
    items.open();
    // The two items of order 1 are kept apart by one of order 3, so the detail band has to pick
    // rows by matching field values; reading a consecutive run would miss the second.
    for (auto [p, d] : std::vector<std::pair<int, std::string>>{{1, "Café"}, {3, "Leite"}, {1, "Pão"}}) {
        items.append();
        items.field("Pedido").setAsInteger(p);
        items.field("Produto").setAsString(d);
        items.post();
    }
    Report r;
    r.page = {400, 1000, 10, 10, 10, 10};
    // The report is given the address of the table, which has to stay alive until prepare() has
    // finished.
    r.setDataset("Vendas", &sales);
    r.setDataset("Itens", &items);
    r.addBand(BandKind::ReportTitle, "Titulo", 20).add(ObjectKind::Text, "T", {0, 0, 300, 20}).text = "Vendas";
    r.addBand(BandKind::PageHeader, "Cab", 20).add(ObjectKind::Text, "Fl", {0, 0, 300, 20}).text = "fl. [Page]/[TotalPages]";
    auto& gh = r.addBand(BandKind::GroupHeader, "Grupo", 20);
    // The condition is a bare expression without brackets. When its value changes from one master
    // row to the next, the group footer closes the old group and a new header opens.
    gh.condition = "Vendas.Vendedor";
    gh.add(ObjectKind::Text, "G", {0, 0, 300, 20}).text = "Vendedor [Vendas.Vendedor]";
    auto& m = r.addBand(BandKind::MasterData, "Mestre", 20);
    m.dataset = "Vendas";
    m.add(ObjectKind::Text, "M", {0, 0, 300, 20}).text = "[Line]. Pedido [Vendas.Pedido]";
    auto& d = r.addBand(BandKind::DetailData, "Detalhe", 20);
    d.dataset = "Itens";
    // For each master row the detail band prints the items whose detailField equals the master's
    // masterField; order 2 has none and prints no detail.
    d.masterField = "Pedido";
    d.detailField = "Pedido";
    d.add(ObjectKind::Text, "D", {0, 0, 300, 20}).text = "- [Itens.Produto]";
    r.addBand(BandKind::GroupFooter, "Rodape", 20).add(ObjectKind::Text, "GF", {0, 0, 300, 20}).text = "fim";
    r.addBand(BandKind::ReportSummary, "Resumo", 20).add(ObjectKind::Text, "S", {0, 0, 300, 20}).text = "total";

    PreparedReport p = r.prepare();
    ASSERT_EQ(p.pages.size(), 1u);
    // On the first page the title comes before the page header. [Line] runs on across groups, so
    // the second group starts at 3. The page header already shows the total, though it is drawn
    // before the rest of the page.
    EXPECT_EQ(allTexts(p), (std::vector<std::string>{"Vendas", "fl. 1/1", "Vendedor Ana", "1. Pedido 1", "- Café", "- Pão",
                                                     "2. Pedido 2", "fim", "Vendedor Bia", "3. Pedido 3", "- Leite",
                                                     "fim", "total"}));
    // Bands stack from the top margin.
    EXPECT_DOUBLE_EQ(p.pages[0].find("T")->box.y, 10);
    EXPECT_DOUBLE_EQ(p.pages[0].find("Fl")->box.y, 30);
    EXPECT_DOUBLE_EQ(p.pages[0].find("G")->box.y, 50);

    // A short page: page header and footer on every page, "fl. n/m" right on each.
    r.page.height = 140;
    // The footer is added after the summary, yet must print at the foot of each page: its kind
    // decides its place, not the order of adding. The same report is prepared a second time, with
    // numbering starting again at 1.
    r.addBand(BandKind::PageFooter, "Rod", 20).add(ObjectKind::Text, "PF", {0, 0, 300, 20}).text = "rodapé [Page]";
    p = r.prepare();
    ASSERT_GT(p.pages.size(), 2u);
    const std::string total = std::to_string(p.pages.size());
    for (std::size_t i = 0; i < p.pages.size(); ++i) {
        auto texts = p.pages[i].texts();
        // On the first page the title is text 0 and pushes the header to 1; later pages start with
        // the header.
        EXPECT_EQ(texts[i == 0 ? 1 : 0], "fl. " + std::to_string(i + 1) + "/" + total);
        EXPECT_EQ(texts.back(), "rodapé " + std::to_string(i + 1));
        // Page height 140 less the bottom margin of 10 and the footer's 20 puts the footer at 110,
        // whatever room the rows left free.
        EXPECT_DOUBLE_EQ(p.pages[i].find("PF")->box.y, 140 - 10 - 20);
        for (auto& op : p.pages[i].ops) EXPECT_LE(op.box.bottom(), 130.0 + 1e-9) << op.text;
    }
}

TEST(BandEngine, VisibilityCallbacksChildStretchAndNewPage)
{
    MemTable t;
    fillSales(t, {{"Ana", 1, 10}, {"Bia", 2, 5}, {"Caio", 3, 0}});
    Report r;
    r.page = {300, 600, 0, 0, 0, 0};
    r.setDataset("V", &t);
    r.setVariable("PossuiNFe", Value::text("N"));
    auto& title = r.addBand(BandKind::ReportTitle, "Titulo", 10);
    title.visibleWhen = "PossuiNFe = 'S'";
    title.add(ObjectKind::Text, "T", {0, 0, 100, 10}).text = "NF-e";
    auto& m = r.addBand(BandKind::MasterData, "Mestre", 20);
    m.dataset = "V";
    m.stretch = true;
    // The child is linked by name, so it can be set before the band "Filho" is added.
    m.child = "Filho";
    auto& memo = m.add(ObjectKind::Text, "Memo", {0, 0, 40, 20});
    memo.text = "[V.Vendedor] com um texto longo que quebra em várias linhas";
    memo.stretch = true;
    auto& frame = m.add(ObjectKind::Line, "Divisor", {200, 0, 0, 5});
    frame.stretchToBand = true;
    auto& valor = m.add(ObjectKind::Text, "Valor", {100, 0, 80, 20});
    valor.text = "[V.Valor]";
    valor.format = "#,##0.00";
    // The third row has the value 0, so its cell prints nothing at all instead of "0,00".
    valor.hideZero = true;
    int calls = 0;
    // Runs before each row prints, with the table standing on that row. It assigns bold for each
    // row, true or false, so the result does not depend on what the previous row left behind.
    m.beforePrint = [&](Band& b) {
        ++calls;
        b.find("Valor")->style.font.bold = t.field("Pedido").asInteger() == 2;
    };
    auto& child = r.addBand(BandKind::Child, "Filho", 10);
    child.add(ObjectKind::Text, "C", {0, 0, 100, 10}).text = "filho [V.Pedido]";
    auto& s = r.addBand(BandKind::ReportSummary, "Resumo", 10);
    s.startNewPage = true;
    s.add(ObjectKind::Text, "S", {0, 0, 100, 10}).text = "resumo";

    PreparedReport p = r.prepare();
    ASSERT_EQ(p.pages.size(), 2u);
    // Three rows, three calls: the callback must not run again for measuring or for a second pass.
    EXPECT_EQ(calls, 3);
    auto texts = p.pages[0].texts();
    // Three memos, two values and three child texts make eight.
    ASSERT_EQ(texts.size(), 8u);  // title hidden, third value hidden as zero
    EXPECT_EQ(texts[1], "10,00");
    EXPECT_EQ(texts[2], "filho 1");
    EXPECT_EQ(p.pages[1].texts(), std::vector<std::string>{"resumo"});
    // The memo grew, the band grew with it, the child follows, the divider reaches the bottom.
    const DrawOp* memoOp = p.pages[0].find("Memo");
    // A default style matches the memo's, since the test never changed it, so the height can be
    // worked out again here.
    TextStyle st;
    double need = wrappedHeight(memoOp->text, st, 40);
    // Guards the checks below: if the text fitted the designed 20, they would say nothing about
    // growth.
    EXPECT_GT(need, 20);
    // A stretched text box is its text height plus 2. find() gives the first row's memo, which
    // starts at 0 because the margins are zero and the hidden title takes no room; the child and
    // the divider are therefore measured against the same sum.
    EXPECT_DOUBLE_EQ(memoOp->box.h, need + 2);
    const DrawOp* childOp = p.pages[0].find("C");
    EXPECT_DOUBLE_EQ(childOp->box.y, need + 2);
    const DrawOp* divider = p.pages[0].find("Divisor");
    EXPECT_DOUBLE_EQ(divider->box.bottom(), need + 2);
    // The callback's change reached the second row only.
    int bold = 0;
    for (auto& op : p.pages[0].ops) bold += op.name == "Valor" && op.style.font.bold;
    EXPECT_EQ(bold, 1);

    // Turning the variable on shows the title.
    r.setVariable("PossuiNFe", Value::text("S"));
    EXPECT_EQ(r.prepare().pages[0].texts().front(), "NF-e");
}

// The long row has to be split between pages when it exceeds the room left. On page 1 rows must
// end by 650, which is 800 less the margin of 20 and the footers of 30 and 100; on later pages by
// 750. With a header of 560 below the top margin of 20, page 1 has only 70 left for rows.
TEST(BandEngine, RowsNeverCrossTheFootersAndLongRowsGoOnAcrossPages)
{
    // A page with a first-page header of varying height, a footer on every page and a
    // first-page-only footer; one row whose text is longer than a page's room.
    struct Caso {
        const char* nome;
        double cabecalho;    // first-page header height
        int linhas;          // lines of the long row
    } casos[] = {{"cabe no resto", 100, 8}, {"maior que a pagina", 100, 120},
                 {"cabecalho ocupa a pagina", 560, 10}, {"cabecalho e linha longa", 560, 120}};
    for (const auto& c : casos) {
        MemTable t;
        t.addField("Texto", FieldType::Text, 10000);
        t.open();
        std::string longo;
        for (int i = 1; i <= c.linhas; ++i) {
            if (i > 1) longo += '\n';
            longo += "linha " + std::to_string(i);
        }
        // The short rows around the long one show that nothing is lost where it starts and that
        // printing goes on properly after it ends.
        for (const std::string& v : {std::string("curta"), longo, std::string("depois")}) {
            t.append();
            t.field("Texto").setAsString(v);
            t.post();
        }
        Report r;
        r.page = {300, 800, 20, 20, 20, 20};
        r.setDataset("T", &t);
        auto& cab = r.addBand(BandKind::PageHeader, "Cabecalho", c.cabecalho);
        cab.firstPageOnly = true;
        cab.add(ObjectKind::Text, "Cab", {0, 0, 200, 10}).text = "cabeçalho";
        auto& m = r.addBand(BandKind::MasterData, "Itens", 12);
        m.dataset = "T";
        m.stretch = true;
        auto& memo = m.add(ObjectKind::Text, "Memo", {0, 0, 200, 12});
        memo.text = "[T.Texto]";
        memo.stretch = true;
        memo.style.wrap = true;
        // This cell does not stretch, so it belongs to the first piece of a split row and must not
        // come back on the continuation pages.
        auto& cod = m.add(ObjectKind::Text, "Cod", {210, 0, 50, 12});
        cod.text = "[Line]";
        auto& div = m.add(ObjectKind::Line, "Div", {205, 0, 0, 12});
        div.stretchToBand = true;
        auto& rod = r.addBand(BandKind::PageFooter, "Rodape", 30);
        rod.add(ObjectKind::Text, "Rod", {0, 0, 200, 10}).text = "rodapé";
        auto& adic = r.addBand(BandKind::PageFooter, "Adicionais", 100);
        // Both footers share the first page, so its room for rows is 100 smaller than on the pages
        // after it.
        adic.firstPageOnly = true;
        adic.add(ObjectKind::Text, "Adic", {0, 0, 200, 10}).text = "dados adicionais";

        PreparedReport p = r.prepare();
        std::vector<std::string> linhas;
        for (std::size_t pg = 0; pg < p.pages.size(); ++pg) {
            // Nothing of a row reaches into the footers of its page.
            const double rodape = 800 - 20 - 30 - (pg == 0 ? 100 : 0);
            for (const auto& op : p.pages[pg].ops) {
                if (op.name != "Memo" && op.name != "Cod" && op.name != "Div") continue;
                EXPECT_LE(op.box.y + op.box.h, rodape + 0.01)
                    << c.nome << " page " << pg + 1 << " " << op.name << " " << op.text;
                // The pieces of the memo are collected page by page and split at their line
                // breaks; width 0 has to leave "linha 1" whole for the comparison below.
                if (op.name == "Memo")
                    for (const auto& l : layoutText(op.text, TextStyle{}, 0).lines) linhas.push_back(l.text);
            }
        }
        // Every line printed once, in order; the row's other cells once.
        std::vector<std::string> esperado{"curta"};
        for (int i = 1; i <= c.linhas; ++i) esperado.push_back("linha " + std::to_string(i));
        esperado.push_back("depois");
        EXPECT_EQ(linhas, esperado) << c.nome;
        int cods = 0;
        // The long row is the second one, so its [Line] cell reads "2" and must appear exactly
        // once in the report.
        for (const auto& pg : p.pages)
            for (const auto& op : pg.ops) cods += op.name == "Cod" && op.text == "2";
        EXPECT_EQ(cods, 1) << c.nome;
    }
}

TEST(BandEngine, BottomRulesFollowTheStretchingBand)
{
    // A row's bottom rule (stretching with the band) stays under the row's wrapped text; a rule
    // that does not stretch stays where it is.
    for (const std::string texto : {"curto", "um texto bem mais longo que quebra em muitas linhas dentro da coluna"}) {
        Report r;
        r.page = {400, 400, 0, 0, 0, 0};
        auto& b = r.addBand(BandKind::ReportTitle, "Linha", 12);
        b.stretch = true;
        // The text box runs from 1 to 12, so with the short text its bottom just meets the rule at
        // 12; the long text grows past that and has to push the rule down.
        auto& m = b.add(ObjectKind::Text, "Desc", {0, 1, 60, 11});
        m.text = texto;
        m.stretch = true;
        auto& base = b.add(ObjectKind::Line, "Base", {0, 12, 200, 0});
        base.stretchToBand = true;
        // This rule is marked to stretch as well, but it lies on the band's top edge and must stay
        // at 0 when the band grows.
        b.add(ObjectKind::Line, "Topo", {0, 0, 200, 0}).stretchToBand = true;
        const PreparedReport p = r.prepare();
        const DrawOp* d = p.pages[0].find("Desc");
        EXPECT_GE(p.pages[0].find("Base")->box.y + 0.01, d->box.bottom()) << texto;
        EXPECT_EQ(p.pages[0].find("Topo")->box.y, 0) << texto;
    }
}

TEST(BandEngine, TextsShrinkToTheirMinimumSizeBeforeTheyWrap)
{
    // A value too wide for its cell is drawn smaller (never below the minimum) rather than cut;
    // beyond the minimum it wraps.
    struct Caso {
        const char* texto;
        bool menor;      // drawn smaller than its 8 points
        bool umaLinha;   // still on one line
    } casos[] = {{"0 - EMITENTE", false, true}, {"1 - DESTINATÁRIO", true, true},
                 {"9 - SEM OCORRÊNCIA DE TRANSPORTE E MAIS UM TEXTO", true, false}};
    for (const auto& c : casos) {
        Report r;
        r.page = {400, 400, 0, 0, 0, 0};
        auto& b = r.addBand(BandKind::ReportTitle, "B", 30);
        // The cell is 90 wide and 30 high, so the longest text, once shrunk to 5 points, has to
        // wrap within that height.
        auto& o = b.add(ObjectKind::Text, "Frete", {0, 0, 90, 30});
        o.text = c.texto;
        o.style.font.size = 8;
        o.style.font.bold = true;
        o.style.minSize = 5;
        const PreparedReport p = r.prepare();
        const DrawOp* op = p.pages[0].find("Frete");
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->text, c.texto);
        // A text that already fits keeps its 8 points; shrinking is only for one that is too wide.
        EXPECT_EQ(op->style.font.size < 8, c.menor) << c.texto;
        EXPECT_GE(op->style.font.size, 5) << c.texto;
        // Laying the text out again with the recorded style and box shows what is really drawn, as
        // the size in the operation may differ from the one set above.
        EXPECT_EQ(layoutText(op->text, op->style, op->box.w).lines.size() == 1, c.umaLinha) << c.texto;
        if (!c.umaLinha) {
            EXPECT_EQ(op->style.font.size, 5) << c.texto;
        }
        // What is drawn is whole: one line that fits, or wrapped lines that each fit.
        for (const auto& l : layoutText(op->text, op->style, op->box.w).lines) EXPECT_LE(l.width, op->box.w) << c.texto;
        EXPECT_LE(wrappedHeight(op->text, op->style, op->box.w), op->box.h) << c.texto;
    }
}

TEST(BandEngine, EndlessRollIsOnePageAsTallAsItsContent)
{
    MemTable t;
    std::vector<std::tuple<std::string, int, double>> rows;
    for (int i = 1; i <= 50; ++i) rows.emplace_back("X", i, i);
    fillSales(t, rows);
    Report r;
    // A height of 0 asks for an endless page, whose height is settled by its content.
    r.page = {mmToPx(80), 0, 5, 5, 5, 5};
    r.setDataset("V", &t);
    auto& m = r.addBand(BandKind::MasterData, "M", 15);
    m.dataset = "V";
    m.add(ObjectKind::Text, "P", {0, 0, 100, 15}).text = "[V.Pedido]";
    r.addBand(BandKind::PageFooter, "F", 10).add(ObjectKind::Text, "Fim", {0, 0, 100, 10}).text = "fim";
    auto p = r.prepare();
    ASSERT_EQ(p.pages.size(), 1u);
    // Top margin 5, fifty rows of 15, the footer of 10 and bottom margin 5 make 770; the footer
    // follows the last row directly.
    EXPECT_DOUBLE_EQ(p.pages[0].height, 5 + 50 * 15 + 10 + 5);
    EXPECT_EQ(p.pages[0].texts().back(), "fim");
    // And it goes to PDF as one tall page.
    auto dir = printtest::tempDir();
    writePdf(p, dir / "rolo.pdf");
    std::string info = printtest::run("pdfinfo " + printtest::quoted(dir / "rolo.pdf"));
    EXPECT_NE(info.find("Pages:"), std::string::npos);
    EXPECT_NE(info.find(" 1\n"), std::string::npos) << info;
}

TEST(BandEngine, UnknownDatasetsAndFieldsNameTheBandAndObject)
{
    Report r;
    auto& m = r.addBand(BandKind::MasterData, "Mestre", 20);
    m.dataset = "Nada";
    EXPECT_THROW(r.prepare(), PrintError);
    // Clearing the dataset name gets the second prepare() past the first error, so that it reaches
    // the object's text.
    m.dataset.clear();
    // No dataset called X is registered. The message has to name both object and band, so that the
    // mistake can be found in a large report.
    m.add(ObjectKind::Text, "Memo7", {0, 0, 10, 10}).text = "[X.Y]";
    try {
        r.prepare();
        FAIL();
    } catch (const PrintError& e) {
        std::string w = e.what();
        EXPECT_NE(w.find("Memo7"), std::string::npos) << w;
        EXPECT_NE(w.find("Mestre"), std::string::npos) << w;
    }
}
