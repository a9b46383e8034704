/*
 * Checks the spreadsheet reader and writer against each other, against openpyxl and against
 * workbooks put together by hand. The round trip writes one table of values and compares it with
 * what both readers return. The reading tests use a stored file from another program or XML
 * fragments that montarPlanilha zips into a minimal workbook, so that a single detail can be
 * varied or broken. The refusal tests look at the wording of the message as well as the exception
 * type, and the last test checks that a failed or abandoned write leaves the old file as it was.
 */
#include "spreadsheet.h"

#include "atomic_file.h"
#include "zip_write.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using qv::CellKind;
using qv::Sheet;
using qv::SheetCell;
using qv::SpreadsheetError;
using qv::SpreadsheetLimits;
using qv::SpreadsheetWriter;

namespace {

// A temporary folder that lives as long as the object. Each test makes its own, so fixed file
// names such as "montada.xlsx" do not collide between tests.
class PastaTeste {
public:
    PastaTeste()
    {
        std::string modelo = (fs::temp_directory_path() / "planilha_teste_XXXXXX").string();
        if (!::mkdtemp(modelo.data())) throw std::runtime_error("mkdtemp");
        raiz_ = modelo;
    }
    ~PastaTeste()
    {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(raiz_, ec);
    }
    // An empty name gives the folder itself with a trailing separator, which the refusal test uses
    // as a path that is a folder.
    fs::path operator/(const std::string& nome) const { return raiz_ / nome; }

private:
    fs::path raiz_;
};

// No part is declared here, and workbooks built with it are still expected to be read, as in
// FormatosDeDataE1904.
const char* kTipos =
    R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)";
const char* kRelsPacote =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";
// %PR% marks where montarPlanilha puts the workbook properties; with none given, the mark is
// replaced by nothing.
const char* kLivro =
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">%PR%<sheets><sheet name="P" sheetId="1" r:id="rId1"/></sheets></workbook>)";
// The shared strings and styles are named even when montarPlanilha writes no such part, so a
// workbook may point to parts it lacks. FormatosDeDataE1904 has no shared strings and must still
// be read.
const char* kRelsLivro =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)";

// Replaces the first occurrence only and returns the text unchanged when there is none. A caller
// with two marks has to call it twice.
std::string substituir(std::string s, const std::string& de, const std::string& para)
{
    auto p = s.find(de);
    if (p != std::string::npos) s.replace(p, de.size(), para);
    return s;
}

// A workbook of one sheet from the given sheet data, shared strings and styles.
std::string montarPlanilha(const PastaTeste& pasta, const std::string& linhas, const std::string& textos = {},
                           const std::string& estilos = {}, const std::string& livroPr = {},
                           const std::string& folhaInteira = {})
{
    // A non-empty folhaInteira is the complete sheet XML and makes linhas unused; the case with a
    // DOCTYPE needs that, because the declaration has to stand before the root element.
    std::vector<qv::ZipItem> itens = {
        {"[Content_Types].xml", kTipos, {}, 0},
        {"_rels/.rels", kRelsPacote, {}, 0},
        {"xl/workbook.xml", substituir(kLivro, "%PR%", livroPr), {}, 0},
        {"xl/_rels/workbook.xml.rels", kRelsLivro, {}, 0},
        {"xl/worksheets/sheet1.xml",
         folhaInteira.empty() ? R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
                                    linhas + "</sheetData></worksheet>"
                              : folhaInteira,
         {}, 0},
    };
    // The optional parts are left out of the zip when no content is given, instead of being
    // written with an empty root.
    if (!textos.empty())
        itens.push_back({"xl/sharedStrings.xml",
                         R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" + textos + "</sst>", {}, 0});
    if (!estilos.empty())
        itens.push_back({"xl/styles.xml",
                         R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" + estilos + "</styleSheet>",
                         {}, 0});
    // Every call in the same folder uses this one name. Callers get the bytes, so a workbook built
    // earlier keeps its content when the next one is built.
    const fs::path arquivo = pasta / "montada.xlsx";
    qv::writeZip(arquivo, itens);
    return qv::readWholeFile(arquivo);
}

// Runs a program and returns its standard output; fails the test when it does not end with 0.
std::string executar(const std::vector<std::string>& argumentos)
{
    // canal[0] is the reading end and canal[1] the writing end; the child puts the writing end in
    // place of its standard output.
    int canal[2];
    if (::pipe(canal) != 0) throw std::runtime_error("pipe");
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(canal[1], 1);
        ::close(canal[0]);
        ::close(canal[1]);
        // The pointers borrow the strings of argumentos, which the child has in its own copy of
        // the memory. execv wants a null pointer after the last one. It returns only on failure,
        // and the child then ends with 127 without running the parent's cleanup.
        std::vector<char*> argv;
        for (const auto& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(canal[1]);
    std::string saida;
    char buf[4096];
    // The output is drained before waitpid: a child that fills the pipe would block while writing,
    // and the parent would wait for it for ever. The loop ends when read returns 0, which needs
    // the parent's own writing end to be closed already.
    for (ssize_t n; (n = ::read(canal[0], buf, sizeof buf)) > 0;) saida.append(buf, static_cast<std::size_t>(n));
    ::close(canal[0]);
    int estado = 0;
    ::waitpid(pid, &estado, 0);
    // This records a failure without stopping, so the caller still receives whatever was printed.
    // An exit code of 127 usually means that the program could not be started.
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "program failed: " << argumentos[0] << " " << saida;
    return saida;
}

// Every non-empty cell of the first sheet as openpyxl (Debian's python3-openpyxl) reads it.
nlohmann::json lerComOpenpyxl(const fs::path& arquivo)
{
    // Prints a JSON list of [row, column, type, value], row by row and from left to right within a
    // row. The round trip test relies on that order.
    const std::string script =
        "import sys, json, openpyxl\n"
        "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
        "out = []\n"
        "for row in ws.iter_rows():\n"
        "    for c in row:\n"
        "        if c.value is not None:\n"
        "            out.append([c.row, c.column, c.data_type, c.value])\n"
        "print(json.dumps(out))\n";
    // With -c, Python puts "-c" in sys.argv[0], so the file is sys.argv[1]. Output that is not
    // JSON makes parse throw, which fails the test.
    return nlohmann::json::parse(executar({"/usr/bin/python3", "-c", script, arquivo.string()}));
}

// One cell of the round trip. For a number, valor is written and texto is only compared: 12.5 must
// come back as "12,5", with a decimal comma.
struct Valor {
    std::int32_t linha, coluna;
    bool numero;
    std::string texto;   // text written, or the number's raw text read back
    double valor;
};

// Codes keep their leading zeros as text; amounts stay numbers; accents, line breaks and
// markup characters survive; a gap stays a gap.
const std::vector<Valor> kValores = {
    {1, 1, false, "Descrição", 0},
    {1, 2, false, "Preço de Venda", 0},
    {2, 1, false, "Pão de açúcar & \"cia\" <1>", 0},
    {2, 2, true, "12,5", 12.5},
    {2, 3, false, "07891234567890", 0},
    {2, 4, false, "01.234-567", 0},
    {2, 6, true, "-0,25", -0.25},
    {3, 1, false, "linha 1\nlinha 2", 0},
    {3, 2, true, "7891234567890", 7891234567890.0},
    {3, 3, false, "  com brancos  ", 0},
    {5, 37, true, "1234567,891", 1234567.891},
};

} // namespace

TEST(Planilha, GravadaELidaDeVoltaPorNossoLeitorEPeloOpenpyxl)
{
    PastaTeste pasta;
    const fs::path arquivo = pasta / "saida.xlsx";
    {
        // The inner block destroys the writer, and with it the temporary folder, before the saved
        // file is read.
        SpreadsheetWriter w(arquivo);
        for (const Valor& v : kValores) {
            if (v.numero) w.writeNumber(v.linha, v.coluna, v.valor);
            else w.writeText(v.linha, v.coluna, v.texto);
        }
        w.writeText(4, 1, "");   // an empty text leaves the cell empty
        w.fitColumns();
        w.save();
    }
    const Sheet folha = qv::readFirstSheet(arquivo);
    // Row 5 and column 37 both come from the last entry of kValores, a single cell far from the
    // others.
    EXPECT_EQ(folha.lastRow(), 5);
    EXPECT_EQ(folha.lastColumn(), 37);
    for (const Valor& v : kValores) {
        const SheetCell& c = folha.cell(v.linha, v.coluna);
        SCOPED_TRACE(v.texto);
        EXPECT_EQ(c.kind, v.numero ? CellKind::Number : CellKind::Text);
        EXPECT_EQ(c.rawText(), v.texto);
        if (v.numero) {
            EXPECT_DOUBLE_EQ(c.number, v.valor);
        }
    }
    // Row 2 has values in columns 4 and 6, so column 5 is a gap inside a row; row 4 received only
    // the empty text.
    EXPECT_TRUE(folha.cell(2, 5).isEmpty());
    EXPECT_TRUE(folha.cell(4, 1).isEmpty());

    const nlohmann::json lidas = lerComOpenpyxl(arquivo);
    // An assertion that stops the test, because the loop below indexes lidas by the positions of
    // kValores. The count also shows that the empty text of row 4 produced no value.
    ASSERT_EQ(lidas.size(), kValores.size()) << lidas.dump();
    // The entries can be paired by index because kValores is sorted by row and then by column, as
    // the script prints them. A new entry has to keep that order.
    for (std::size_t i = 0; i < kValores.size(); ++i) {
        const Valor& v = kValores[i];
        const auto& l = lidas[i];
        SCOPED_TRACE(v.texto);
        EXPECT_EQ(l[0], v.linha);
        EXPECT_EQ(l[1], v.coluna);
        // openpyxl marks numbers with "n" and strings with "s", so a code such as "07891234567890"
        // turned into a number would be noticed here.
        EXPECT_EQ(l[2], v.numero ? "n" : "s");
        if (v.numero) {
            EXPECT_DOUBLE_EQ(l[3].get<double>(), v.valor);
        } else {
            EXPECT_EQ(l[3].get<std::string>(), v.texto);
        }
    }
}

TEST(Planilha, ArquivoFeitoPorOutroPrograma)
{
    const Sheet f = qv::readFirstSheet(fs::path(QUORVEL_TEST_DATA) / "dados" / "outro_programa.xlsx");
    EXPECT_EQ(f.name, "Produtos");   // the first sheet of the workbook, not the first file
    EXPECT_EQ(f.lastRow(), 9);       // styled blanks after the data do not count
    EXPECT_EQ(f.lastColumn(), 27);
    struct Caso {
        std::int32_t linha, coluna;
        CellKind tipo;
        std::string texto;
    };
    // The expected cells of the stored file, one per reading rule. Row 5 does not exist in it and
    // row 10 lies past lastRow, and both must read as empty cells rather than fail.
    const std::vector<Caso> casos = {
        {1, 1, CellKind::Text, "Descrição"},
        {1, 2, CellKind::Text, "Café Torrado"},           // rich-text runs joined
        {1, 3, CellKind::Text, "漢字"},                    // phonetic guide left out
        {2, 1, CellKind::Text, "  espaço  "},
        {2, 2, CellKind::Number, "12,5"},
        {2, 3, CellKind::Number, "25"},                    // a formula's cached number
        {2, 4, CellKind::Empty, ""},                       // a gap in the row
        {2, 5, CellKind::Text, "0012"},
        {3, 1, CellKind::Text, "Pão de queijo"},           // inline rich text
        {3, 2, CellKind::Number, "16/12/2026"},            // built-in date format
        {3, 3, CellKind::Number, "16/12/2026"},            // custom date format, time dropped
        {3, 4, CellKind::Number, "10,5"},                  // quoted letters are no date
        {4, 1, CellKind::Text, "abc"},                     // a formula's cached text, row without reference
        {4, 2, CellKind::Boolean, "VERDADEIRO"},
        {4, 3, CellKind::Error, "#DIV/0!"},
        {4, 4, CellKind::Number, "1234,5"},
        {4, 5, CellKind::Empty, ""},                       // a formula never calculated
        {5, 1, CellKind::Empty, ""},                       // a missing row
        {6, 1, CellKind::Number, "-0,25"},
        {6, 27, CellKind::Number, "7"},
        {9, 2, CellKind::Text, "último"},
        {10, 1, CellKind::Empty, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.linha) + "," + std::to_string(c.coluna));
        EXPECT_EQ(f.cell(c.linha, c.coluna).kind, c.tipo);
        EXPECT_EQ(f.rawText(c.linha, c.coluna), c.texto);
    }
    EXPECT_TRUE(f.cell(3, 2).date);
    // The number keeps the half day, 46372 being 16/12/2026 and .5 noon, although the text of the
    // same cell shows only the date.
    EXPECT_DOUBLE_EQ(f.cell(3, 3).number, 46372.5);
    EXPECT_FALSE(f.cell(3, 4).date);
    // Row 5 is missing, so its columns count as empty. Row 6 holds -0,25 in column 1, and one
    // filled column is enough for false.
    EXPECT_TRUE(f.emptyColumns(5, {1, 2, 3, 4}));
    EXPECT_FALSE(f.emptyColumns(6, {1, 2}));
}

TEST(Planilha, FormatosDeDataE1904)
{
    PastaTeste pasta;
    struct Caso {
        std::string codigo;
        bool data;
    };
    // Date letters count only outside quotes, escapes and colour brackets: the d of "dia", of \d
    // and of [Red] makes no date. In "0;dd/mm" the letters stand in the second section, and the
    // format is still a number. Elapsed hours, [h], and a locale prefix, [$-416], do not prevent a
    // date.
    const std::vector<Caso> casos = {
        {"yyyy-mm-dd", true}, {"[h]:mm", true},       {"hh:mm:ss", true},     {"0.00", false},
        {"\"dia\"0", false},  {"[Red]0.00", false},   {"0\\d", false},        {"General", false},
        {"#,##0;[Red]-#,##0", false}, {"0;dd/mm", false}, {"[$-416]dd/mm/yyyy", true},
    };
    std::string formatos, xfs, celulas;
    for (std::size_t i = 0; i < casos.size(); ++i) {
        // Custom number formats start at 164, so ids from 200 cannot be mistaken for built-in
        // ones.
        const std::string id = std::to_string(200 + i);
        std::string codigo = casos[i].codigo;
        // The code goes into an XML attribute, so its quotes are escaped. Each call handles one
        // quote, and no code here has more than two: "dia"0 first loses the opening quote and then
        // the closing one.
        codigo = substituir(codigo, "\"", "&quot;");
        codigo = substituir(codigo, "\"", "&quot;");
        formatos += "<numFmt numFmtId=\"" + id + "\" formatCode=\"" + codigo + "\"/>";
        xfs += "<xf numFmtId=\"" + id + "\"/>";
        // The style index i picks the i-th xf, which points to format 200 + i. The cells carry no
        // reference, so their order alone puts case i in column i + 1.
        celulas += "<c s=\"" + std::to_string(i) + "\"><v>44910</v></c>";
    }
    const std::string estilos = "<numFmts>" + formatos + "</numFmts><cellXfs>" + xfs + "</cellXfs>";
    // The 1904 system starts 1462 days later than the 1900 one, so 44910 here is the same day as
    // 46372 there.
    const Sheet f = qv::readFirstSheetFromBytes(
        montarPlanilha(pasta, "<row>" + celulas + "</row>", {}, estilos, "<workbookPr date1904=\"1\"/>"), "f.xlsx");
    for (std::size_t i = 0; i < casos.size(); ++i) {
        SCOPED_TRACE(casos[i].codigo);
        const auto col = static_cast<std::int32_t>(i + 1);
        EXPECT_EQ(f.cell(1, col).date, casos[i].data);
        // Serial 44910 in the 1904 system is 16/12/2026.
        EXPECT_EQ(f.rawText(1, col), casos[i].data ? "16/12/2026" : "44910");
    }
}

TEST(Planilha, ArquivosRecusadosDizemArquivoEMotivo)
{
    PastaTeste pasta;
    // A readable workbook with one cell. Cases reuse it cut in half or under limits that are too
    // small, so only that change can cause the refusal.
    const std::string valida = montarPlanilha(pasta, R"(<row r="1"><c r="A1"><v>1</v></c></row>)");
    std::string compostoCifrado("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    compostoCifrado += std::string(200, '\0');
    // Each letter is followed by a zero byte, which spells the name in UTF-16 little-endian. The
    // braces matter: they build a string of two characters. This name is what sets the password
    // case apart from the old .xls case, as both begin with the same eight bytes.
    for (char c : std::string("EncryptionInfo")) compostoCifrado += std::string{c, '\0'};
    const std::string compostoXls = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(512, '\0');
    qv::writeZip(pasta / "ods.zip", {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", {}, 0},
                                     {"content.xml", "<office:document-content/>", {}, 0}});
    qv::writeZip(pasta / "sem_livro.zip", {{"leia.txt", "nada", {}, 0}});
    // 3 * 1048576 = 3145728 spaces: above the 1 MB part limit, and exactly at the 3 MB file limit
    // until the case "grande" adds one more byte.
    const std::string grande(3u << 20, ' ');

    SpreadsheetLimits pequenos;
    pequenos.maxPartBytes = 1u << 20;
    SpreadsheetLimits poucasLinhas;
    poucasLinhas.maxRows = 3;
    SpreadsheetLimits poucoTotal;
    // The parts of valida add up to more than 700 bytes.
    poucoTotal.maxTotalBytes = 700;
    SpreadsheetLimits tresMega;
    tresMega.maxFileBytes = 3u << 20;

    struct Caso {
        std::string nome;
        std::string bytes;
        SpreadsheetLimits limites;
        std::string motivo;
    };
    // Each case breaks one rule, and motivo is the fragment that must appear in the message. Row 4
    // exceeds a limit of 3 rows, shared string 5 is asked of a table with one entry, "1,5" has a
    // decimal comma where the file format wants a point, and A3 stands inside row 2.
    const std::vector<Caso> casos = {
        {"texto", "Descrição;Preço\n", {}, "não é uma planilha .xlsx"},
        {"vazio", "", {}, "o arquivo está vazio"},
        {"cifrada", compostoCifrado, {}, "protegida por senha"},
        {"antiga", compostoXls, {}, "formato antigo .xls"},
        {"ods", qv::readWholeFile(pasta / "ods.zip"), {}, "planilha OpenDocument (.ods)"},
        {"sem livro", qv::readWholeFile(pasta / "sem_livro.zip"), {}, "não contém uma pasta de trabalho"},
        {"cortada", valida.substr(0, valida.size() / 2), {}, "não é uma planilha .xlsx"},
        {"entidade",
         montarPlanilha(pasta, {}, {}, {}, {},
                        R"(<?xml version="1.0"?><!DOCTYPE w [<!ENTITY a "aaaaaaaaaa">]><worksheet><sheetData><row><c t="inlineStr"><is><t>&a;</t></is></c></row></sheetData></worksheet>)"),
         {}, "declara entidades"},
        {"inflada", montarPlanilha(pasta, "<row><c t=\"inlineStr\"><is><t>" + grande + "</t></is></c></row>"), pequenos,
         "descompactada passa dos 1 MB permitidos"},
        {"total", valida, poucoTotal, "bytes permitidos"},
        {"linhas", montarPlanilha(pasta, R"(<row r="4"><c><v>1</v></c></row>)"), poucasLinhas, "mais que as 3 linhas permitidas"},
        {"texto compartilhado", montarPlanilha(pasta, R"(<row><c t="s"><v>5</v></c></row>)", "<si><t>a</t></si>"), {},
         "texto compartilhado da linha 1, coluna 1 não existe"},
        {"número", montarPlanilha(pasta, R"(<row><c><v>1,5</v></c></row>)"), {}, "número da linha 1, coluna 1 não é válido"},
        {"referência", montarPlanilha(pasta, R"(<row r="2"><c r="A3"><v>1</v></c></row>)"), {}, "referência de célula \"A3\""},
        {"malformada", montarPlanilha(pasta, "<row><c><v>1</v></row>"), {}, "não é válida"},
        // Sizes as the shop reads them: in MB, never a count of bytes.
        {"grande", grande + "x", tresMega, "ele tem mais que os 3 MB permitidos para uma planilha"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The name serves only for the message, since the content comes from c.bytes.
        const std::string nome = "/pasta/" + c.nome + ".xlsx";
        try {
            qv::readFirstSheetFromBytes(c.bytes, nome, c.limites);
            // Reached only when nothing was thrown. The try block is used instead of EXPECT_THROW
            // because the message has to be examined too.
            ADD_FAILURE() << "accepted";
        } catch (const SpreadsheetError& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find("o arquivo " + nome + " não pode ser lido: "), std::string::npos) << m;
            EXPECT_NE(m.find(c.motivo), std::string::npos) << m;
            // Fragments of English messages from lower layers, which must not reach the user.
            for (const char* ingles : {"the file", "malformed", "Extra content", "not accepted"})
                EXPECT_EQ(m.find(ingles), std::string::npos) << m;
        }
    }
    // The same through a path: a missing file, a device that never ends, a folder, and one over
    // the file limit.
    struct CasoCaminho {
        fs::path caminho;
        const char* motivo;
    };
    const CasoCaminho caminhos[] = {
        {pasta / "nao_existe.xlsx", "não pode ser lido: ele não existe"},
        {"/dev/zero", "não pode ser lido: não é um arquivo comum"},
        {pasta / "", "não pode ser lido: é uma pasta"},
    };
    for (const CasoCaminho& c : caminhos) {
        try {
            qv::readFirstSheet(c.caminho);
            ADD_FAILURE() << c.caminho << " accepted";
        } catch (const SpreadsheetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.motivo), std::string::npos) << e.what();
        }
    }
    qv::writeFileAtomically(pasta / "grande.xlsx", valida);
    SpreadsheetLimits arquivoPequeno;
    arquivoPequeno.maxFileBytes = 100;
    try {
        qv::readFirstSheet(pasta / "grande.xlsx", arquivoPequeno);
        ADD_FAILURE() << "accepted";
    } catch (const SpreadsheetError& e) {
        // A limit below one megabyte is given in bytes; the case "grande" above expects MB.
        EXPECT_NE(std::string(e.what()).find("grande.xlsx não pode ser lido: ele tem mais que os 100 bytes"), std::string::npos);
    }
}

TEST(Planilha, TextoCruDeNumerosDatasEBooleanos)
{
    // Builds the cell directly, so only the formatting is tested and no file is involved.
    auto numero = [](double v, bool data = false) {
        SheetCell c;
        c.kind = CellKind::Number;
        c.number = v;
        c.date = data;
        return c.rawText();
    };
    EXPECT_EQ(numero(12.5), "12,5");
    EXPECT_EQ(numero(125), "125");
    // The sum is 0.30000000000000004 as a double, so the text has to be rounded to fewer digits.
    EXPECT_EQ(numero(0.1 + 0.2), "0,3");
    EXPECT_EQ(numero(-3), "-3");
    EXPECT_EQ(numero(46372, true), "16/12/2026");
    EXPECT_EQ(numero(0.5, true), "0,5");   // a time alone is no date
    SheetCell b;
    b.kind = CellKind::Boolean;
    EXPECT_EQ(b.rawText(), "FALSO");
}

TEST(Planilha, GravacaoQueFalhaNaoTocaODestino)
{
    PastaTeste pasta;
    // A folder that does not exist.
    {
        // The constructor succeeds although the destination folder is missing, because the
        // workbook is built elsewhere. The error appears in save.
        SpreadsheetWriter w(pasta / "nao" / "existe.xlsx");
        w.writeText(1, 1, "a");
        try {
            w.save();
            ADD_FAILURE() << "saved";
        } catch (const SpreadsheetError& e) {
            EXPECT_NE(std::string(e.what()).find("existe.xlsx não pode ser gravado"), std::string::npos) << e.what();
        }
    }
    // A text longer than a cell holds, and a cell outside the sheet: refused, the old file stays.
    const fs::path alvo = pasta / "antiga.xlsx";
    qv::writeFileAtomically(alvo, "conteúdo anterior");
    {
        SpreadsheetWriter w(alvo);
        // The three refusals sit just past a limit: 32768 characters against 32767, row 0 against
        // 1, and column 16385 against 16384. The write after them shows that the longest allowed
        // text is accepted and that the writer remains usable.
        EXPECT_THROW(w.writeText(1, 1, std::string(32768, 'x')), SpreadsheetError);
        EXPECT_THROW(w.writeText(0, 1, "x"), SpreadsheetError);
        EXPECT_THROW(w.writeNumber(1, 16385, 1), SpreadsheetError);
        w.writeText(1, 1, std::string(32767, 'x'));
    }   // never saved
    EXPECT_EQ(qv::readWholeFile(alvo), "conteúdo anterior");
    // Text that is not UTF-8 is taken as Windows-1252; stray control characters are dropped.
    {
        SpreadsheetWriter w(alvo);
        // The byte E7 followed by "o" is not valid UTF-8, so the text is converted and E7 becomes
        // "ç". The last two bytes are control characters and disappear, which leaves "Preço".
        w.writeText(1, 1, std::string("Pre\xe7o\x01\x1f", 7));
        w.save();
    }
    EXPECT_EQ(qv::readFirstSheet(alvo).rawText(1, 1), "Preço");
}
