// The A4 portrait DANFE built in code: the geometry its rules fix (display lists), the page
// flow, the notices, and the real PDF read back with poppler and zbar.
#include "forms_test_support.h"

#include "FscNFeDANFeRLClass.h"
#include "FscNFeDANFeRLRetrato.h"
#include "painter_canvas.h"
#include "paths.h"
#include "text.h"
#include "text_layout.h"

#include <FscNFe.h>
#include <FscNFeNotasFiscais.h>

#include <QBuffer>
#include <QImage>

#include <fstream>

using namespace nfe;
using namespace qv::print;
namespace fs = std::filesystem;

namespace {

::testing::Environment* const g_gui = ::testing::AddGlobalTestEnvironment(new printtest::GuiEnvironment);

using formstest::fixture;

// The reader's authorised note (two items, two instalments, one volume, test environment).
TNFe notaBase()
{
    // The loading component is local, so the note is returned by value. Each caller owns a copy it
    // may change without touching another test's note. The fixture must hold at least one note,
    // since Items(0) is read even when the load expectation has failed.
    TFscNFe nfe;
    EXPECT_TRUE(nfe.NotasFiscais().LoadFromFile(fixture("nfe_autorizada.xml")));
    return nfe.NotasFiscais().Items(0).NFe();
}

// Builds a new form for each call, so a test can change a setting on d or a field of the note and
// prepare again. Reports prepared earlier keep the values they were laid out with, which lets
// tests compare a before and an after.
PreparedReport preparar(TFscNFeDANFeRL& d, const TNFe& n)
{
    TfrlDANFeRLRetrato f(d, n);
    return f.Preparar();
}

// The object's drawing (its text, not the background a filled text draws first).
const DrawOp& op(const PreparedPage& p, const std::string& nome)
{
    // Remembers the first drawing of that name that is not text and returns it only when no text
    // follows. Frames, lines and bar codes are found this way, while a filled text gives its text
    // and not its background.
    const DrawOp* primeiro = nullptr;
    for (const auto& o : p.ops) {
        if (o.name != nome) continue;
        if (o.kind == DrawOp::Kind::Text) return o;
        if (!primeiro) primeiro = &o;
    }
    // Throws instead of returning null, so every lookup through op also asserts that the object
    // was drawn. Where absence is a valid outcome the tests call p.find first. The reference
    // returned points into p.ops, so the page must outlive it.
    if (!primeiro) throw std::runtime_error("sem operação " + nome);
    return *primeiro;
}

// Ends each text with a line break, so a search for a phrase cannot match across two neighbouring
// texts that only happen to complete each other.
std::string juntar(const PreparedPage& p)
{
    std::string t;
    for (const auto& s : p.texts()) t += s + "\n";
    return t;
}

// Reads in binary mode so the bytes arrive unchanged, line ends included. A file that cannot be
// opened gives an empty string and no error.
std::string lerTexto(const std::string& caminho)
{
    std::ifstream f(caminho, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// The texts drawn over a box (touching its inside), one a line.
std::string textosSobre(const PreparedPage& p, const Rect& b)
{
    // The comparisons are strict: a text whose box only shares an edge with b is not over it.
    // Blank texts are skipped because they leave nothing visible. The test uses the texts' boxes,
    // not their glyphs, and when b belongs to a text, that text is listed too.
    std::string r;
    for (const auto& o : p.ops)
        if (o.kind == DrawOp::Kind::Text && !qv::trim(o.text).empty() && o.box.x < b.right() && o.box.right() > b.x &&
            o.box.y < b.bottom() && o.box.bottom() > b.y)
            r += o.name + ": " + o.text + "\n";
    return r;
}

// A plain substring search: looking for "D6" would also succeed on a page that only shows "D60".
// Choose search texts that cannot be part of another one.
bool contem(const PreparedPage& p, const std::string& s) { return juntar(p).find(s) != std::string::npos; }

// Replaces the note's items by quantos copies of its first item, coded P1, P2 and so on. The note
// must have an item to copy from.
void itens(TNFe& n, int quantos)
{
    // Copied by value before Clear, because the collection that holds the original is emptied on
    // the next line.
    const TDetCollectionItem modelo = n.Det.Items(0);
    n.Det.Clear();
    for (int i = 0; i < quantos; ++i) {
        auto& d = n.Det.New();
        d = modelo;
        d.Prod.cProd = std::string("P").append(std::to_string(i + 1));
        d.Prod.xProd = std::string("Produto ").append(std::to_string(i + 1));
        // Additional text and batch data would add lines to the description. Without them the
        // copies differ only in code and name, so the number of items decides the page flow.
        d.infAdProd.clear();
        d.Prod.rastro.Clear();
    }
}

} // namespace

TEST(DANFeRetrato, TaxRowDividersFollowTheApproximateTaxesCell)
{
    // The divider positions are offsets from the left edge of the tax band. With the approximate
    // taxes cell there are five dividers, without it four at wider steps (141, 285, 429, 573). The
    // last one stays at 573, so the products total does not move. The third case shows that a zero
    // amount drops the cell even under trbNormal.
    struct Caso {
        TpcnTributos imprime;
        double vTotTrib;
        std::vector<double> divisores;
    } casos[] = {
        {TpcnTributos::trbNormal, 10, {112, 228, 344, 460, 573}},
        {TpcnTributos::trbSeparadamente, 10, {141, 285, 429, 573}},
        {TpcnTributos::trbNormal, 0, {141, 285, 429, 573}},
    };
    for (const auto& c : casos) {
        TNFe n = notaBase();
        n.Total.ICMSTot.vTotTrib = Currency::fromDouble(c.vTotTrib);
        TFscNFeDANFeRL d;
        d.ImprimeTributos = c.imprime;
        PreparedReport r = preparar(d, n);
        const PreparedPage& p = r.pages.at(0);
        // Measuring from the band's own left edge keeps the expected numbers independent of the
        // page margins.
        const double x0 = op(p, "rlbImposto_M").box.x;
        for (std::size_t i = 0; i < c.divisores.size(); ++i)
            EXPECT_DOUBLE_EQ(op(p, "rliImposto1_" + std::to_string(i + 1)).box.x - x0, c.divisores[i]) << i;
        // The divider after the last expected one must be missing: rliImposto1_6 in the first
        // case, rliImposto1_5 in the others. Without this check a leftover divider would go
        // unnoticed.
        EXPECT_EQ(p.find(std::string("rliImposto1_").append(std::to_string(c.divisores.size() + 1))), nullptr);
        EXPECT_EQ(p.find("rllTotalTributos") != nullptr, c.divisores.size() == 5);
        // Each value starts 7 right of its divider.
        EXPECT_DOUBLE_EQ(op(p, "rllTotalProdutos").box.x - x0, 573 + 7);
    }
}

TEST(DANFeRetrato, InstalmentFrameAndBandGrowByRowsOfFourUpToSixty)
{
    // The frame is 27 high for one row of four and 13 more for each further row; the band adds 17
    // to the frame. Five instalments need two rows: 27 + 13 = 40 and 40 + 17 = 57. Sixty-one are
    // cut to sixty, which is 15 rows: 27 + 14 * 13 = 209 and 209 + 17 = 226.
    struct Caso {
        int parcelas;
        double moldura, banda;
        const char* ultima;
    } casos[] = {{1, 27, 44, "D1"}, {4, 27, 44, "D4"}, {5, 40, 57, "D5"}, {61, 209, 226, "D60"}};
    for (const auto& c : casos) {
        TNFe n = notaBase();
        n.Cobr.Dup.Clear();
        for (int i = 1; i <= c.parcelas; ++i) {
            // New returns a reference to the element inside the note, so the fields are filled in
            // place and nothing has to be added afterwards.
            auto& dup = n.Cobr.Dup.New();
            dup.nDup = std::string("D").append(std::to_string(i));
            dup.vDup = Currency::fromDouble(10);
            dup.dVenc = qv::encodeDate(2026, 6, 1);
        }
        TFscNFeDANFeRL d;
        PreparedReport r = preparar(d, n);
        const PreparedPage& p = r.pages.at(0);
        EXPECT_DOUBLE_EQ(op(p, "rliFatura").box.h, c.moldura) << c.parcelas;
        // The band's height is taken as the distance from its title to the title of the tax block
        // that follows, so this also proves that the blocks below move down with the frame.
        EXPECT_DOUBLE_EQ(op(p, "rlbImposto_T").box.y - op(p, "rlbFatura_T").box.y, c.banda) << c.parcelas;
        EXPECT_TRUE(contem(p, c.ultima));
        // Matters for the 61 case, where the last instalment is left out. No smaller number
        // contains "D61", so the substring search cannot match by accident.
        EXPECT_FALSE(contem(p, "D61"));
        // Numbered across then down: slot 5 opens the second row at x = 3.
        if (c.parcelas >= 5) {
            // With four slots a row, slot 5 has column (5 - 1) % 4 = 0 and row (5 - 1) / 4 = 1:
            // the x of the first column and one row step of 13 below slot 1.
            EXPECT_DOUBLE_EQ(op(p, "rllFatNum5").box.x - op(p, "rliFatura").box.x, 3);
            EXPECT_DOUBLE_EQ(op(p, "rllFatNum5").box.y - op(p, "rllFatNum1").box.y, 13);
        }
    }
}

TEST(DANFeRetrato, ItemColumnsWithOrWithoutTheDiscountColumn)
{
    // Three columns share the width: 45 + 50 + 52 = 147 beside the discount column and 61 + 61 +
    // 64 = 186 without it. idaiComValor decides by the note's discount total, so 5 shows the
    // column and 0 hides it. idaiSempre ignores a zero amount and idaiNunca ignores a 5.
    struct Caso {
        TImprimeDescAcrescItem regra;
        double desconto;
        double qtd, vun, vtot;
        const char* tituloQtd;
        const char* tituloTotal;
    } casos[] = {
        {TImprimeDescAcrescItem::idaiSempre, 0, 45, 50, 52, "QUANT.", "TOTAL"},
        {TImprimeDescAcrescItem::idaiComValor, 5, 45, 50, 52, "QUANT.", "TOTAL"},
        {TImprimeDescAcrescItem::idaiComValor, 0, 61, 61, 64, "QUANTIDADE", "VALOR TOTAL"},
        {TImprimeDescAcrescItem::idaiNunca, 5, 61, 61, 64, "QUANTIDADE", "VALOR TOTAL"},
    };
    for (const auto& c : casos) {
        TNFe n = notaBase();
        // The discount is set in the note's totals and not in its items, since the totals are what
        // the idaiComValor cases vary.
        n.Total.ICMSTot.vDesc = Currency::fromDouble(c.desconto);
        TFscNFeDANFeRL d;
        d.ImprimeDescAcrescItem = c.regra;
        PreparedReport r = preparar(d, n);
        const PreparedPage& p = r.pages.at(0);
        EXPECT_DOUBLE_EQ(op(p, "txtQuantidade").box.w, c.qtd);
        EXPECT_DOUBLE_EQ(op(p, "txtValorUnitario").box.w, c.vun);
        EXPECT_DOUBLE_EQ(op(p, "txtValorTotal").box.w, c.vtot);
        // The titles follow the column widths: the short words belong to the narrow columns, the
        // full ones to the wide columns.
        EXPECT_EQ(op(p, "rllQuantidadeTitulo").text, c.tituloQtd);
        EXPECT_EQ(op(p, "rllValorTotalTitulo2").text, c.tituloTotal);
        EXPECT_EQ(op(p, "rllValorUnitarioTitulo2").text, "UNITÁRIO");  // 61 is still narrower than 62
        // The quantity width tells the two layouts apart, 45 with the discount column and 61
        // without, so the table needs no extra flag.
        const bool mostra = c.qtd == 45;
        EXPECT_EQ(p.find("txtValorDesconto") != nullptr, mostra);
        if (!mostra) {
            // The total ends exactly at the discount column's right edge.
            const DrawOp& t = op(p, "txtValorTotal");
            // Measured from the item frame's left edge. If the three wide columns did not add up
            // to the space left by the discount column, the total would stop short of 553 or pass
            // it.
            EXPECT_DOUBLE_EQ(t.box.x + t.box.w - op(p, "rliItem").box.x, 553);
        }
    }
}

TEST(DANFeRetrato, StubLineSummaryAndCstTitleFollowTheirSettings)
{
    // The summary line takes 10 units: the line under it moves from 15 to 25 and the date caption
    // from 18 to 28, so the caption stays 3 below the line in both layouts.
    for (bool resumo : {true, false}) {
        TNFe n = notaBase();
        TFscNFeDANFeRL d;
        d.ExibeResumoCanhoto = resumo;
        PreparedReport r = preparar(d, n);
        const PreparedPage& p = r.pages.at(0);
        const double topo = op(p, "rliCanhoto").box.y;
        EXPECT_DOUBLE_EQ(op(p, "rliCanhoto1").box.y - topo, resumo ? 25 : 15);
        EXPECT_DOUBLE_EQ(op(p, "rllDataRecebimento").box.y - topo, resumo ? 28 : 18);
        EXPECT_EQ(p.find("rllResumo") != nullptr, resumo);
        if (resumo) {
            EXPECT_NE(op(p, "rllResumo").text.find("VALOR TOTAL: R$ "), std::string::npos);
        }
        // Checked for both settings: the sentence with the issuer's name does not depend on the
        // summary.
        EXPECT_NE(op(p, "rllRecebemosDe").text.find("RECEBEMOS DE Loja Exemplo Ltda OS PRODUTOS"), std::string::npos);
    }
    // The printed code is a leading 0 followed by the CST or the CSOSN: 0 + 00 gives "000" and 0 +
    // 102 gives "0102". The tax regime and the CSOSN change together between the two cases.
    struct Caso {
        TCRT crt;
        TCSOSNIcms csosn;
        const char* titulo1;
        const char* titulo2;
        const char* codigo;
    } casos[] = {
        {TCRT::crtRegimeNormal, TCSOSNIcms::csosnVazio, "CST", "", "000"},
        {TCRT::crtSimplesNacional, TCSOSNIcms::csosn102, "CSOSN", "/ CST", "0102"},
    };
    for (const auto& c : casos) {
        TNFe n = notaBase();
        itens(n, 1);
        n.Emit.CRT = c.crt;
        // The CST is set in both cases. In the second one the CSOSN must win over it, so the code
        // shown is "0102" and not "000".
        n.Det.Items(0).Imposto.ICMS.CST = TCSTIcms::cst00;
        n.Det.Items(0).Imposto.ICMS.CSOSN = c.csosn;
        TFscNFeDANFeRL d;
        PreparedReport r = preparar(d, n);
        const PreparedPage& p = r.pages.at(0);
        EXPECT_EQ(op(p, "rllCSTTitulo1").text, c.titulo1);
        // An empty second title is not drawn at all. The find comes first because op would throw,
        // and a missing object counts as the empty text of the table.
        EXPECT_EQ(p.find("rllCSTTitulo2") ? op(p, "rllCSTTitulo2").text : "", c.titulo2);
        EXPECT_EQ(op(p, "txtCST").text, c.codigo);
    }
}

TEST(DANFeRetrato, StatusNoticesByProtocolAndEmission)
{
    // One row for each protocol state. faixa is the exact band text, and protocolo tells whether
    // the protocol line is drawn. The first and third rows share the status 100 and differ only in
    // the component's Cancelada flag, which is enough to print the cancelled band. An ambiente of
    // nullptr means the notice is not checked in that row.
    struct Caso {
        int cStat;
        bool cancelada;
        dfe::TFscTipoEmissao tpEmis;
        const char* faixa;      // the status band, "" when hidden
        bool protocolo;
        const char* ambiente;
    } casos[] = {
        {100, false, dfe::TFscTipoEmissao::teNormal, "", true, "AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL"},
        {0, false, dfe::TFscTipoEmissao::teNormal, "NF-E NÃO ENVIADA PARA SEFAZ", false,
         "NF-e NÃO PROTOCOLADA NA SEFAZ - SEM VALOR FISCAL"},
        {100, true, dfe::TFscTipoEmissao::teNormal, "NF-e CANCELADA", true, nullptr},
        {135, false, dfe::TFscTipoEmissao::teNormal, "NF-e CANCELADA", true, nullptr},
        {302, false, dfe::TFscTipoEmissao::teNormal, "NF-e DENEGADA", true, nullptr},
        {539, false, dfe::TFscTipoEmissao::teNormal, "Rejeição qualquer", false, nullptr},
    };
    for (const auto& c : casos) {
        TNFe n = notaBase();
        n.procNFe.cStat = c.cStat;
        // The reason is set in every row but expected only in the row with status 539. The others
        // prove that it does not leak into the band when a fixed notice or no notice applies.
        n.procNFe.xMotivo = "Rejeição qualquer";
        n.Ide.tpEmis = c.tpEmis;
        TFscNFeDANFeRL d;
        d.Cancelada = c.cancelada;
        PreparedReport r = preparar(d, n);
        const PreparedPage& p = r.pages.at(0);
        // The status never lies over the key's bar code: it has its own band.
        EXPECT_EQ(p.find("rllXmotivo"), nullptr) << c.cStat;
        EXPECT_EQ(p.find("rllCanceladaDenegada") ? op(p, "rllCanceladaDenegada").text : "", c.faixa) << c.cStat;
        EXPECT_EQ(p.find("rllDadosVariaveis3") != nullptr, c.protocolo) << c.cStat;
        if (c.ambiente) {
            EXPECT_EQ(op(p, "rllHomologacao").text, c.ambiente);
        }
        // ASSERT ends the test here when the bar code is missing, before the checks below look it
        // up.
        ASSERT_NE(p.find("rliBarCode"), nullptr);
        EXPECT_EQ(op(p, "rliBarCode").text, "35260512345678000195550010000012341123456783");
        // Only text drawings are collected, so the bar code itself is not in the list and an empty
        // result means that no text crosses it.
        EXPECT_EQ(textosSobre(p, op(p, "rliBarCode").box), "") << c.cStat;
    }
    // Normal emission with its protocol: the portal lines and the protocol with its moment.
    TNFe n = notaBase();
    TFscNFeDANFeRL d;
    PreparedReport r = preparar(d, n);
    EXPECT_EQ(op(r.pages[0], "rllDadosVariaveis3_C").text, "PROTOCOLO DE AUTORIZAÇÃO DE USO");
    // rfind with start position 0 is a starts-with test: the line must begin with the protocol
    // number and a blank, and what follows is left open.
    EXPECT_EQ(op(r.pages[0], "rllDadosVariaveis3").text.rfind(n.procNFe.nProt + " ", 0), 0u);
    EXPECT_TRUE(contem(r.pages[0], "Consulta de autenticidade no portal nacional da NF-e"));
    EXPECT_EQ(r.pages[0].find("rllDestFone"), nullptr);  // no phone: nothing, not an empty mask

    // Security-paper contingency: the contingency key's bar code and "DADOS DA NF-E".
    TFscNFe componente;
    TNFe c = notaBase();
    c.Ide.tpEmis = dfe::TFscTipoEmissao::teFSDA;
    // The assigned component holds no notes. The note to draw is still passed on its own to
    // preparar.
    d.AtribuirFscNFe(&componente);
    PreparedReport rc = preparar(d, c);
    EXPECT_EQ(op(rc.pages[0], "rllDadosVariaveis3_C").text, "DADOS DA NF-E");
    ASSERT_NE(rc.pages[0].find("rliBarCodeContingencia"), nullptr);
    // The contingency code has 36 digits, against the 44 of the access key in rliBarCode, so the
    // length is enough to tell that the two were not swapped.
    EXPECT_EQ(op(rc.pages[0], "rliBarCodeContingencia").text.size(), 36u);
    EXPECT_TRUE(contem(rc.pages[0], "DANFE em Contingência - Impresso em decorrência de problemas técnicos"));
    EXPECT_FALSE(contem(rc.pages[0], "Consulta de autenticidade"));
}

TEST(DANFeRetrato, RegisteredCancellationPrintsItsStampWithDateAndProtocol)
{
    // The cancellation comes from the loaded events or from the text the note was read from; the
    // stamp names its protocol and registration moment and covers neither a field nor the bar code.
    const std::string nota = lerTexto(fixture("nfe_autorizada.xml"));
    const std::string evento = lerTexto(fixture("evento_cancelamento.xml"));
    // The case table keeps pointers to this string's characters, so it must stay alive and
    // unchanged until the loop has ended.
    const std::string carimbo = "NF-e CANCELADA - PROTOCOLO 135260000088888 - 10/05/2026 16:00:04";
    // Drops everything up to the end of the XML declaration. A declaration may stand only at the
    // start of a document, so the event could not be nested in the note's file with it. The text
    // passed in must have one.
    auto semDeclaracao = [](std::string x) { return x.substr(x.find("?>") + 2); };
    std::string notaComEvento = nota;
    // Inserted just before the closing tag, which makes the event the last child of nfeProc,
    // beside the note and its protocol.
    notaComEvento.insert(notaComEvento.find("</nfeProc>"), semDeclaracao(evento));
    // Changes only the event's status, so protocol and date are still there to be printed. An
    // empty band then proves that the status decides and not the mere presence of an event.
    std::string eventoRejeitado = qv::replaceAll(evento, "<cStat>135</cStat>", "<cStat>573</cStat>");
    struct Caso {
        const char* nome;
        std::string nota, evento;
        const char* faixa;
    } casos[] = {
        {"evento carregado", nota, evento, carimbo.c_str()},
        {"evento no arquivo da nota", notaComEvento, "", carimbo.c_str()},
        {"evento rejeitado", nota, eventoRejeitado, ""},
        {"sem evento", nota, "", ""},
    };
    // The two stamped cases write a PDF with the same name into this directory, the second over
    // the first. Each is read back before the next one is written.
    auto dir = printtest::tempDir();
    for (const auto& c : casos) {
        TFscNFe nfe;
        ASSERT_TRUE(nfe.NotasFiscais().LoadFromString(c.nota)) << c.nome;
        // Only the first and third cases load the event separately. In the second it must be found
        // in the note's own text.
        if (!c.evento.empty()) nfe.EventoNFe().LerXMLFromString(c.evento);
        TFscNFeDANFeRL d;
        d.AtribuirFscNFe(&nfe);
        PreparedReport r = preparar(d, nfe.NotasFiscais().Items(0).NFe());
        const PreparedPage& p = r.pages.at(0);
        EXPECT_EQ(p.find("rllCanceladaDenegada") ? op(p, "rllCanceladaDenegada").text : "", c.faixa) << c.nome;
        EXPECT_EQ(textosSobre(p, op(p, "rliBarCode").box), "") << c.nome;
        // Without a stamp there is no band to look up, and op would throw, so these cases end
        // here.
        if (std::string(c.faixa).empty()) continue;
        // The band's stamp covers no other text of the page.
        std::string sobre = textosSobre(p, op(p, "rllCanceladaDenegada").box);
        // The stamp overlaps its own box, so exactly one line is expected: itself. A second line
        // would be a text lying under it.
        EXPECT_EQ(sobre, "rllCanceladaDenegada: " + carimbo + "\n") << c.nome;
        // Read back from the PDF: the stamp as text and the key's bar code.
        d.AtribuirPathPDF(dir.string());
        // With nullptr as the note, the notes of the assigned component are printed. The file name
        // is built from the access key followed by "-nfe.pdf".
        d.ImprimirDANFEPDF(nullptr);
        const std::string pdf = (dir / "35260512345678000195550010000012341123456783-nfe.pdf").string();
        EXPECT_NE(printtest::run("pdftotext " + printtest::quoted(pdf) + " -").find(carimbo), std::string::npos);
        const std::string codigos = formstest::codigosDaPagina(pdf, dir);
        EXPECT_NE(codigos.find("CODE-128:35260512345678000195550010000012341123456783"), std::string::npos) << codigos;
    }
}

TEST(DANFeRetrato, ItemRowsNeverRunIntoTheBlocksBelowThem)
{
    // Long item texts (description with its additional text, in the row or in its own line) and
    // the fullest header (60 instalments and 16 payments): no part of an item row reaches the
    // ISSQN and additional-data blocks; every word of the long text is printed.
    std::string longo;
    // The words are numbered so that a lost stretch can be located, and each ends in a blank, so
    // "palavra1 " does not match inside "palavra15 ".
    for (int i = 1; i <= 1500; ++i) longo += "palavra" + std::to_string(i) + " ";
    struct Caso {
        const char* nome;
        int itens, parcelas, pagamentos;
        TinfAdcProd infAd;
    } casos[] = {{"descricao longa", 3, 2, 1, TinfAdcProd::infDescricao},
                 {"informacao separada", 3, 2, 1, TinfAdcProd::infSeparadamente},
                 {"60 parcelas e 16 pagamentos", 4, 60, 16, TinfAdcProd::infDescricao}};
    for (const auto& c : casos) {
        TNFe n = notaBase();
        itens(n, c.itens);
        // The long text goes into the second item, so there is a normal row before it and at least
        // one after it that has to be placed below its end.
        n.Det.Items(1).infAdProd = longo;
        n.Cobr.Dup.Clear();
        for (int i = 1; i <= c.parcelas; ++i) {
            auto& dup = n.Cobr.Dup.New();
            dup.nDup = std::to_string(i);
            dup.vDup = Currency::fromDouble(10);
            dup.dVenc = qv::encodeDate(2026, 6, 1);
        }
        n.pag.Clear();
        // Only the number of payments matters here: sixteen fill the payment block and push the
        // items further down.
        for (int i = 0; i < c.pagamentos; ++i) n.pag.New().vPag = Currency::fromDouble(1);
        TFscNFeDANFeRL d;
        d.ExibeInforAdicProduto = c.infAd;
        PreparedReport r = preparar(d, n);
        std::string impresso;
        for (std::size_t pg = 0; pg < r.pages.size(); ++pg) {
            const PreparedPage& p = r.pages[pg];
            // The first block below the items is the ISSQN block when it is drawn, otherwise the
            // additional data. Pages that have neither give null, and there the paper's height is
            // the limit.
            const DrawOp* rodape = p.find("rlbISSQN_T");
            if (!rodape) rodape = p.find("rlbDadosAdicionais_T");
            for (const auto& o : p.ops) {
                // Selects all that belongs to an item row: cells by the prefix txt, the two text
                // memos, the frames and the column dividers. A new kind of item object with
                // another name must be added here or it goes unchecked.
                const bool item = o.name.rfind("txt", 0) == 0 || o.name == "rlmDescricao" || o.name == "rliItem" ||
                                  o.name == "RLMemoInfAd" || o.name == "rliInfAd" || o.name.rfind("rliItens", 0) == 0;
                if (!item) continue;
                // Gathers the text over all pages, because a long description may continue on the
                // next one. Line breaks become blanks so that a word at the end of a line is still
                // followed by the blank the search expects.
                if (o.name == "rlmDescricao" || o.name == "RLMemoInfAd") impresso += qv::replaceAll(o.text, "\n", " ") + " ";
                // Above the blocks below the items, and always on the paper.
                const double limite = rodape ? rodape->box.y : p.height;
                // The 0.01 absorbs rounding in the sums of positions; a real overlap is far
                // larger.
                EXPECT_LE(o.box.bottom(), limite + 0.01) << c.nome << " page " << pg + 1 << " " << o.name;
            }
        }
        // Samples the start, the middle and the end of the long text, enough to notice a cut at a
        // page change or at the end.
        for (int i : {1, 750, 1500})
            EXPECT_NE(impresso.find("palavra" + std::to_string(i) + " "), std::string::npos) << c.nome << " " << i;
    }
}

TEST(DANFeRetrato, LongValuesAreDrawnSmallerNeverCutOrOverlapped)
{
    // The freight payer and a long instalment number: drawn whole, inside their cells.
    struct Caso {
        TModalidadeFrete frete;
        const char* numero;
    } casos[] = {{TModalidadeFrete::mfContaDestinatario, "001"},
                 {TModalidadeFrete::mfProprioDestinatario, "2026/000123-AB"},
                 {TModalidadeFrete::mfSemFrete, "NF1234-PARC-01"}};
    for (const auto& c : casos) {
        TNFe n = notaBase();
        n.Transp.modFrete = c.frete;
        n.Cobr.Dup.Clear();
        auto& dup = n.Cobr.Dup.New();
        dup.nDup = c.numero;
        dup.vDup = Currency::fromDouble(10);
        dup.dVenc = qv::encodeDate(2026, 6, 1);
        TFscNFeDANFeRL d;
        PreparedReport r = preparar(d, n);
        const PreparedPage& p = r.pages.at(0);
        for (const char* nome : {"rllTransModFrete", "rllFatNum1"}) {
            const DrawOp& o = op(p, nome);
            // Lays the text out again with the style stored in the drawing, which already has the
            // reduced font size, and with the width of its cell. The measured lines are therefore
            // those that get drawn.
            const TextLayout l = layoutText(o.text, o.style, o.box.w);
            for (const auto& linha : l.lines) EXPECT_LE(linha.width, o.box.w + 0.01) << nome << " " << o.text;
            EXPECT_LE(l.height(), o.box.h + 0.01) << nome << " " << o.text;
            // Shrinking has a floor: a text may not be made to fit by going below size 5.
            EXPECT_GE(o.style.font.size, 5) << nome;
        }
        // Rules out the other way to fit, shortening the text: the number must be complete and
        // also end before the date beside it begins.
        EXPECT_EQ(op(p, "rllFatNum1").text, c.numero);
        EXPECT_LE(op(p, "rllFatNum1").box.right(), op(p, "rllFatData1").box.x);
    }
}

TEST(DANFeRetrato, TestEnvironmentNoticeLiesBehindTheComplementaryText)
{
    TNFe n = notaBase();  // test environment
    n.InfAdic.infCpl = "Pedido 55 entregue no endereço do cliente";
    TFscNFeDANFeRL d;
    PreparedReport r = preparar(d, n);
    const PreparedPage& p = r.pages.at(0);
    // Zero stands for not found. The ASSERT_GT checks below therefore demand that both texts
    // exist, and they rely on neither being the first drawing of the page.
    std::size_t aviso = 0, texto = 0;
    for (std::size_t i = 0; i < p.ops.size(); ++i) {
        if (p.ops[i].name == "rllHomologacao") aviso = i;
        if (p.ops[i].name == "rlmDadosAdicionais") texto = i;
    }
    ASSERT_GT(aviso, 0u);
    ASSERT_GT(texto, 0u);
    EXPECT_LT(aviso, texto);  // drawn first, so behind
    const auto c = p.ops[aviso].style.color;
    // Takes the colour apart byte by byte with shifts of 0, 8 and 16. Each of the three channels
    // must be at least 0xC0 (192 of 255), so the notice stays pale enough for the text drawn over
    // it to be read.
    for (int canal : {0, 8, 16}) EXPECT_GE((c >> canal) & 0xFFu, 0xC0u) << std::hex << c;
}

TEST(DANFeRetrato, VolumesAddLinesAndTheFrameGrows)
{
    TNFe n = notaBase();
    TFscNFeDANFeRL d;
    // Prepared before the volumes change, as the reference with a single volume. The later edits
    // to the note do not reach it.
    PreparedReport um = preparar(d, n);
    n.Transp.Vol.Clear();
    for (int i = 0; i < 3; ++i) {
        auto& v = n.Transp.Vol.New();
        v.qVol = i + 1;
        v.esp = std::string("CAIXA").append(std::to_string(i + 1));
        v.pesoB = Currency::fromDouble(1.5);
    }
    PreparedReport tres = preparar(d, n);
    const double alt = 12;  // one line of the value font per further volume
    // Three volumes are two lines more than one, so the frame grows by 2 * 12 = 24.
    EXPECT_DOUBLE_EQ(op(tres.pages[0], "rlbTransp_M").box.h - op(um.pages[0], "rlbTransp_M").box.h, 2 * alt);
    // The first volume's object has no number, so the suffix 2 belongs to the third volume: two
    // lines below the first and with the text CAIXA3.
    EXPECT_DOUBLE_EQ(op(tres.pages[0], "rllTransEspecie2").box.y - op(tres.pages[0], "rllTransEspecie").box.y, 2 * alt);
    EXPECT_EQ(op(tres.pages[0], "rllTransEspecie2").text, "CAIXA3");
    // Weights are printed with three decimals and a decimal comma, so 1.5 becomes "1,500".
    EXPECT_EQ(op(tres.pages[0], "rllTransPesoBruto").text, "1,500");
}

TEST(DANFeRetrato, LaterPagesContinueTheItemsWithoutTheAdditionalData)
{
    TNFe n = notaBase();
    // Enough one-line items to fill more than one page. The exact number of pages is left open, so
    // the total is taken from the report itself.
    itens(n, 120);
    TFscNFeDANFeRL d;
    d.AlternaCoresProdutos = true;
    d.ExibeDadosISSQN = true;
    PreparedReport r = preparar(d, n);
    ASSERT_GE(r.pages.size(), 2u);
    EXPECT_NE(r.pages[0].find("rlbISSQN_T"), nullptr);
    const std::string total = std::string("/").append(std::to_string(r.pages.size()));
    EXPECT_EQ(op(r.pages[0], "rllLastPage").text, total);
    EXPECT_EQ(op(r.pages[1], "rllPageNumber").text, "fl. 2");
    EXPECT_EQ(op(r.pages[0], "rllCabecalhoItensTitulo").text, "DADOS DO PRODUTO / SERVIÇOS");
    EXPECT_EQ(op(r.pages[1], "rllCabecalhoItensTitulo").text, "CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS");
    EXPECT_NE(r.pages[0].find("rlmDadosAdicionais"), nullptr);
    // The stub, the recipient, the taxes, the ISSQN block and the additional data appear once, on
    // page 1. Later pages give that room to the items but repeat the bar code.
    for (const char* ausente : {"rlmDadosAdicionais", "rlbISSQN_T", "rllRecebemosDe", "rlbDestinatario_T", "rlbImposto_T"})
        EXPECT_EQ(r.pages[1].find(ausente), nullptr) << ausente;
    EXPECT_NE(r.pages[1].find("rliBarCode"), nullptr);
    // Every item printed once, in order; the 2nd, 4th ... item shaded.
    int vistos = 0, sombreados = 0;
    for (const auto& p : r.pages)
        for (const auto& o : p.ops) {
            // Counts one txtCodigo drawing for each item. A row lost at the page change would give
            // less than 120, and a repeated one more.
            if (o.name == "txtCodigo") ++vistos;
            if (o.name == "rliFundoItem") ++sombreados;
        }
    EXPECT_EQ(vistos, 120);
    // Half of 120. The count runs over all pages together, so the alternation has to carry on
    // across a page change.
    EXPECT_EQ(sombreados, 60);
    // Items stay above the additional data on page 1.
    double ultimo = 0;
    // Takes the lowest edge over all item frames instead of trusting that the last one drawn is
    // also the lowest.
    for (const auto& o : r.pages[0].ops)
        if (o.name == "rliItem") ultimo = std::max(ultimo, o.box.y + o.box.h);
    EXPECT_LE(ultimo, op(r.pages[0], "rlbDadosAdicionais_T").box.y);
}

TEST(DANFeRetrato, AdditionalInformationOverflowContinuesOnTheNextPage)
{
    TNFe n = notaBase();
    std::string longo;
    for (int i = 0; i < 400; ++i) longo += "palavra" + std::to_string(i) + " ";
    // FIM marks the very end of the text, so finding it on page 2 proves that the continuation is
    // complete.
    n.InfAdic.infCpl = longo + "FIM";
    TFscNFeDANFeRL d;
    PreparedReport r = preparar(d, n);
    ASSERT_EQ(r.pages.size(), 2u);
    const std::string box = op(r.pages[0], "rlmDadosAdicionais").text;
    const std::string cont = op(r.pages[1], "rlmContinuacaoDadosAdicionais").text;
    EXPECT_EQ(r.pages[0].find("rlmContinuacaoDadosAdicionais"), nullptr);
    EXPECT_NE(cont.find("FIM"), std::string::npos);
    // Cut at a blank: the two parts and the blank make the whole text.
    EXPECT_EQ(box + " " + cont, d.ManterInformacoesDadosAdicionais(n));
    EXPECT_EQ(r.pages[1].find("rlmDadosAdicionais"), nullptr);

    // Without items: the item titles on page 1 only (both layout runs).
    TNFe vazia = n;
    // Copied from the note with the long text, so the overflow still forces a second page although
    // there are no items to continue.
    vazia.Det.Clear();
    PreparedReport rv = preparar(d, vazia);
    ASSERT_EQ(rv.pages.size(), 2u);
    EXPECT_NE(rv.pages[0].find("rllCabecalhoItensTitulo"), nullptr);
    EXPECT_EQ(rv.pages[1].find("rllCabecalhoItensTitulo"), nullptr);
    EXPECT_NE(rv.pages[1].find("rlmContinuacaoDadosAdicionais"), nullptr);

    // On the first page when asked (and room is left).
    std::string medio;
    for (int i = 0; i < 150; ++i) medio += "palavra" + std::to_string(i) + " ";
    // A text too long for the box but short enough for its rest to fit on page 1 beside a single
    // item. The next steps need both conditions.
    n.InfAdic.infCpl = medio;
    itens(n, 1);
    PreparedReport r0 = preparar(d, n);
    // By default the rest goes to a second page even though page 1 has room. The same note is then
    // prepared with the setting on and must come down to one page.
    ASSERT_EQ(r0.pages.size(), 2u);
    d.ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = true;
    PreparedReport r1 = preparar(d, n);
    ASSERT_EQ(r1.pages.size(), 1u);
    EXPECT_NE(r1.pages[0].find("rlmContinuacaoDadosAdicionais"), nullptr);

    // Grown box: everything stays in it.
    d.ExpandirDadosAdicionaisAuto = true;
    PreparedReport r2 = preparar(d, n);
    ASSERT_EQ(r2.pages.size(), 1u);
    EXPECT_EQ(r2.pages[0].find("rlmContinuacaoDadosAdicionais"), nullptr);
    // The height shows that the box really grew, so the missing continuation does not come from a
    // text that was cut off.
    EXPECT_GT(op(r2.pages[0], "rlmDadosAdicionais").box.h, 120);
}

TEST(DANFeRetrato, SplittingAtTheLastBlankThatFits)
{
    TextStyle s;
    s.font = Font{"Times New Roman", 8};
    // The height of a single line in this font. The cases give their room as a number of lines
    // times this value and so do not depend on the font's metrics.
    const double alturaLinha = wrappedHeight("X", s, 200);
    // Each case checks one way to split. "curto" fits whole and leaves no rest. The second is just
    // wide enough for "um dois", so "tres" moves on and the blank between them is dropped. The
    // third has room for two lines and cuts at the line break, which is dropped too. The 300
    // letters offer no blank, so nothing is kept and the whole text becomes the rest.
    struct Caso {
        std::string texto;
        double largura;
        int linhas;
        std::string mantido, resto;
    } casos[] = {
        {"curto", 200, 1, "curto", ""},
        {"um dois tres", textWidth("um dois", s.font) + 1, 1, "um dois", "tres"},
        {"linha1\nlinha2\nlinha3", 200, 2, "linha1\nlinha2", "linha3"},
        {std::string(300, 'W'), 100, 2, "", std::string(300, 'W')},
    };
    for (const auto& c : casos) {
        // Called without a form or a note: the split depends only on the text, the width, the
        // height and the style given here.
        auto [m, r] = TfrlDANFeRLRetrato::DividirTexto(c.texto, c.largura, alturaLinha * c.linhas, s);
        EXPECT_EQ(m, c.mantido) << c.texto;
        EXPECT_EQ(r, c.resto) << c.texto;
    }
}

TEST(DANFeRetrato, StubAtTheBottomAndBarLayout)
{
    TNFe n = notaBase();
    TFscNFeDANFeRL d;
    d.PosCanhoto = TPosRecibo::prRodape;
    PreparedReport r = preparar(d, n);
    const PreparedPage& p = r.pages[0];
    // With the stub at the foot, both the additional data and the dividing line must lie above it.
    EXPECT_GT(op(p, "rliCanhoto").box.y, op(p, "rlmDadosAdicionais").box.y);
    EXPECT_GT(op(p, "rliCanhoto").box.y, op(p, "rliDivisao").box.y);
    EXPECT_LT(op(p, "rliBarCode").box.y, 150);  // the issuer band leads the page

    // Back to the top before choosing the bar layout, since d still has the position from the
    // first half of the test.
    d.PosCanhoto = TPosRecibo::prCabecalho;
    d.PosCanhotoLayout = TPosReciboLayout::prlBarra;
    PreparedReport b = preparar(d, n);
    const PreparedPage& pb = b.pages[0];
    // The bar layout replaces the normal stub: its frame is gone and its own objects, those ending
    // in Barra, are drawn in its place.
    EXPECT_EQ(pb.find("rliCanhoto"), nullptr);
    EXPECT_EQ(op(pb, "rliBarCodeBarra").text, op(pb, "rliBarCode").text);
    // The second bar code holds the same key and lines up with the first, with the same left edge
    // and width.
    EXPECT_DOUBLE_EQ(op(pb, "rliBarCodeBarra").box.w, op(pb, "rliBarCode").box.w);
    EXPECT_DOUBLE_EQ(op(pb, "rliBarCodeBarra").box.x, op(pb, "rliBarCode").box.x);
    EXPECT_DOUBLE_EQ(op(pb, "rllNumNFBarra").box.x - op(pb, "rliCanhotoBarraData").box.x, 490);
    EXPECT_NE(op(pb, "rlmRecebemosDeBarra").text.find("RECEBEMOS DE"), std::string::npos);
}

TEST(DANFeRetrato, FontSettingsReachTheBlocksButNotTheItems)
{
    TNFe n = notaBase();
    TFscNFeDANFeRL d;
    PreparedReport r = preparar(d, n);
    // The defaults come first, so that the changes below are measured against known values.
    // Captions (the names ending in _C) and values share the family.
    EXPECT_EQ(op(r.pages[0], "rllDestNome").style.font.family, "Times New Roman");
    EXPECT_FALSE(op(r.pages[0], "rllDestNome").style.font.bold);
    EXPECT_EQ(op(r.pages[0], "rllDestNome_C").style.font.family, "Times New Roman");
    EXPECT_EQ(op(r.pages[0], "rlmDadosAdicionais").style.font.size, 8);
    EXPECT_EQ(op(r.pages[0], "txtCodigo").style.font.family, "Arial");
    EXPECT_EQ(op(r.pages[0], "txtCodigo").style.font.size, 6);

    // Family and weight change for the blocks, and the recipient's name is expected at size 7. The
    // item cells must stay in Arial, because their column widths are fixed.
    d.Fonte().Nome = TNomeFonte::nfCourierNew;
    d.Fonte().Negrito = true;
    PreparedReport c = preparar(d, n);
    EXPECT_EQ(op(c.pages[0], "rllDestNome").style.font.family, "Courier New");
    EXPECT_EQ(op(c.pages[0], "rllDestNome").style.font.size, 7);
    EXPECT_TRUE(op(c.pages[0], "rllDestNome").style.font.bold);
    EXPECT_EQ(op(c.pages[0], "txtCodigo").style.font.family, "Arial");
}

TEST(DANFeRetrato, ComponentChoosesThePortraitAndRefusesTheOthers)
{
    TFscNFeDANFeRL d;
    TNFe n = notaBase();
    // Each case pairs one change to a fresh component with a word that the error message must
    // contain, so a refusal for another reason does not pass.
    struct Caso {
        std::function<void(TFscNFeDANFeRL&)> ajuste;
        const char* trecho;
    } casos[] = {
        {[](TFscNFeDANFeRL& x) { x.SetTipoDANFE(dfe::TFscTipoImpressao::tiPaisagem); }, "paisagem"},
        {[](TFscNFeDANFeRL& x) { x.SetTipoDANFE(dfe::TFscTipoImpressao::tiSimplificado); }, "simplificado"},
        {[](TFscNFeDANFeRL& x) { x.Etiqueta = true; }, "etiqueta"},
        {[](TFscNFeDANFeRL& x) { x.LeiauteDANFE = TLeiauteDANFE::ldReformaTributaria; }, "reforma tributária"},
    };
    for (const auto& c : casos) {
        TFscNFeDANFeRL x;
        c.ajuste(x);
        std::string s;
        try {
            // Reaching the line after this call means that the layout was accepted, which is
            // reported as a failure.
            x.ImprimirDANFEPDF(s, &n);
            ADD_FAILURE() << c.trecho;
        } catch (const EFscNFeException& e) {
            EXPECT_NE(std::string(e.what()).find(c.trecho), std::string::npos) << e.what();
        }
        // The refusal must come before any output: the buffer stays empty, not half filled.
        EXPECT_TRUE(s.empty());
    }
    try {
        d.ImprimirDANFE(nullptr);
        ADD_FAILURE();
    } catch (const EFscNFeException& e) {
        EXPECT_STREQ(e.what(), "Componente FscNFe não atribuído");
    }
    // The cancelled printout leaves Cancelada as it found it, also when it fails.
    TFscNFeDANFeRL paisagem;
    // The landscape layout is refused, which makes it a simple way to have the cancelled printout
    // fail halfway.
    paisagem.SetTipoDANFE(dfe::TFscTipoImpressao::tiPaisagem);
    EXPECT_THROW(paisagem.ImprimirDANFECancelado(&n), EFscNFeException);
    EXPECT_FALSE(paisagem.Cancelada);
    std::vector<PreparedReport> jobs;
    // The handler stores a copy of the report, since the pages are examined after printing has
    // returned.
    setPreviewHandler([&](const PreparedReport& r, const PreviewOptions&) { jobs.push_back(r); });
    d.MostraPreview = true;
    d.ImprimirDANFECancelado(&n);
    // The lambda refers to the local jobs vector, so the handler is removed as soon as the
    // printout is done. Left in place, it would write to a vector that no longer exists in later
    // tests.
    setPreviewHandler({});
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(op(jobs[0].pages[0], "rllCanceladaDenegada").text, "NF-e CANCELADA");
    // The band was printed as cancelled, yet the flag is false again, so the next normal printout
    // of the same component is not stamped.
    EXPECT_FALSE(d.Cancelada);
    try {
        d.ImprimirINUTILIZACAO(nullptr);
        ADD_FAILURE();
    } catch (const EFscNFeException& e) {
        EXPECT_NE(std::string(e.what()).find("inutilização"), std::string::npos);
    }

    // The GTIN column stays off on the portrait layout, the GTIN still goes before the description.
    d.AtribuirExibeEAN(true);
    EXPECT_FALSE(d.ExibeEAN());
    // The code is put before the description with " - " between them. The text "SEM GTIN" counts
    // as no code and leaves the description alone.
    EXPECT_EQ(d.ManterCodigoEANXProd("7891234567895", "", "Caneta"), "7891234567895 - Caneta");
    EXPECT_EQ(d.ManterCodigoEANXProd("SEM GTIN", "", "Caneta"), "Caneta");
}

TEST(DANFeRetrato, SeveralNotesMakeOneJobEachWithItsOwnSheetNumbers)
{
    TFscNFe nfe;
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromFile(fixture("nfe_autorizada.xml")));
    // The first note is copied, given 120 items and put back through the reference, before the
    // other two are loaded.
    TNFe longa = nfe.NotasFiscais().Items(0).NFe();
    itens(longa, 120);
    nfe.NotasFiscais().Items(0).NFe() = longa;
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromFile(fixture("nfe_autorizada.xml")));
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromFile(fixture("nfe_autorizada.xml")));
    // Each LoadFromFile adds to the collection instead of replacing it: one long note and two
    // short ones.
    ASSERT_EQ(nfe.NotasFiscais().Count(), 3);
    TFscNFeDANFeRL d;
    d.AtribuirFscNFe(&nfe);
    std::vector<PreparedReport> jobs;
    setPreviewHandler([&](const PreparedReport& r, const PreviewOptions&) { jobs.push_back(r); });
    d.MostraPreview = true;
    d.ImprimirDANFE(nullptr);
    setPreviewHandler({});
    ASSERT_EQ(jobs.size(), 1u);
    std::vector<std::string> folhas;
    // Joins the two texts of each page, for example "fl. 1" and "/3" into "fl. 1/3".
    for (const auto& p : jobs[0].pages) folhas.push_back(op(p, "rllPageNumber").text + op(p, "rllLastPage").text);
    ASSERT_GE(folhas.size(), 4u);
    // The last two pages belong to the two short notes, one page each, and all the others to the
    // first note. With 5 pages in the job the first note has 3, so its first sheet reads "fl.
    // 1/3".
    const std::string n1 = std::to_string(folhas.size() - 2);
    EXPECT_EQ(folhas.front(), "fl. 1/" + n1);
    EXPECT_EQ(folhas[folhas.size() - 2], "fl. 1/1");
    EXPECT_EQ(folhas.back(), "fl. 1/1");
}

TEST(DANFeRetrato, PdfFilesNamedByKeyWithTextsBarCodeAndReviewedPictures)
{
    qv::paths::ScopedPlacesOverride lugares;
    auto dir = printtest::tempDir();
    TFscNFe nfe;
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromFile(fixture("nfe_autorizada.xml")));
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromFile(fixture("nfe_icms_variantes.xml")));
    TFscNFeDANFeRL d;
    d.AtribuirFscNFe(&nfe);
    d.AtribuirPathPDF((dir / "sub" / "pasta").string());  // created on the way
    d.ImprimirDANFEPDF(nullptr);
    std::vector<std::string> arquivos;
    // ArquivoPDF lists the files with a line break between them and none after the last. The loop
    // takes the part before each break and ends at the part that has none.
    for (std::string lista = d.ArquivoPDF();;) {
        const auto quebra = lista.find("\r\n");
        arquivos.push_back(lista.substr(0, quebra));
        if (quebra == std::string::npos) break;
        lista = lista.substr(quebra + 2);
    }
    // One file for each note. The count is read from the component because the second fixture is
    // not assumed to hold a single note.
    ASSERT_EQ(int(arquivos.size()), nfe.NotasFiscais().Count());
    for (const auto& a : arquivos) EXPECT_TRUE(fs::exists(a)) << a;
    const std::string pdf = arquivos[0];
    EXPECT_EQ(fs::path(pdf).filename(), "35260512345678000195550010000012341123456783-nfe.pdf");
    EXPECT_EQ(d.IndexImpressaoIndividual, 0);

    formstest::textosEmOrdem(pdf, {"RECEBEMOS DE Loja Exemplo Ltda", "DANFE", "CHAVE DE ACESSO",
                                   "3526 0512 3456 7800 0195 5500 1000 0012 3411 2345 6783",
                                   "PROTOCOLO DE AUTORIZAÇÃO DE USO", "DESTINATÁRIO / REMETENTE", "DUPLICATAS",
                                   "CÁLCULO DO IMPOSTO", "VALOR TOTAL DA NOTA", "TRANSPORTADOR / VOLUMES TRANSPORTADOS",
                                   "DADOS DO PRODUTO / SERVIÇOS", "Parafuso sextavado", "DADOS ADICIONAIS",
                                   "AMBIENTE DE HOMOLOGAÇÃO"});
    // The document's title is part of the PDF's information and carries the formatted note number.
    const std::string info = formstest::informacoes(pdf);
    EXPECT_NE(info.find("DANFE - Nota fiscal nº 000.001.234"), std::string::npos) << info;
    const std::string codigos = formstest::codigosDaPagina(pdf, dir);
    EXPECT_NE(codigos.find("CODE-128:35260512345678000195550010000012341123456783"), std::string::npos) << codigos;

    // Buffer: the last note's PDF.
    std::string bytes;
    d.ImprimirDANFEPDF(bytes, nullptr);
    // With a buffer the result is the PDF itself and not a path, so it must begin with the PDF
    // signature.
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);

    // Reviewed pictures of pages 1 and 2 (two pages: many items).
    TNFe n = nfe.NotasFiscais().Items(0).NFe();
    // Seventy items give exactly two pages, the number of reviewed pictures. A change in row
    // height or header size shows up first in the page count below.
    itens(n, 70);
    n.InfAdic.infCpl = "Pedido 55";
    PreparedReport r = preparar(d, n);
    ASSERT_EQ(r.pages.size(), 2u);
    formstest::compararComRevisada(r, 0, "danfe_retrato_p1.png");
    formstest::compararComRevisada(r, 1, "danfe_retrato_p2.png");
}

TEST(DANFeRetrato, AnIdThatIsNoKeyNamesNoFile)
{
    qv::paths::ScopedPlacesOverride lugares;
    auto dir = printtest::tempDir();
    TNFe n = notaBase();
    // Starts like a normal ID, but what follows is a path and not a key. Used as a file name it
    // would point outside the chosen folder.
    n.infNFe.ID = "NFe../../etc/passwd";
    TFscNFeDANFeRL d;
    d.AtribuirPathPDF(dir.string());
    EXPECT_THROW(d.ImprimirDANFEPDF(&n), EFscNFeException);
    // The refusal must come before any effect: no file is listed and the folder stays empty.
    EXPECT_TRUE(d.ArquivoPDF().empty());
    EXPECT_TRUE(fs::is_empty(dir));
}

namespace {

// Makes a plain grey picture in memory and returns it as PNG bytes, so the tests need no picture
// files. QBuffer writes into bytes and has to be open before the save. toStdString keeps the
// length, zero bytes included.
std::string imagemPng(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes.toStdString();
}

} // namespace

TEST(DANFeRetrato, LogoBackgroundPictureAndAddressNumber)
{
    auto dir = printtest::tempDir();
    TNFe n = notaBase();
    // A number of "0" stands for no number and is left out: the recipient's address is only "Av
    // B". In the issuer's address its place stays empty, hence the two blanks in "Rua A  -
    // Centro".
    n.Dest.EnderDest.nro = "0";
    n.Emit.EnderEmit.nro = "0";
    TFscNFeDANFeRL d;
    PreparedReport sem = preparar(d, n);
    EXPECT_EQ(op(sem.pages[0], "rllDestEndereco").text, "Av B");
    EXPECT_EQ(op(sem.pages[0], "rlmEndereco").text.rfind("Rua A  - Centro", 0), 0u);
    // No logo: the address takes the name's left edge and width.
    EXPECT_EQ(sem.pages[0].find("rliLogo"), nullptr);
    EXPECT_DOUBLE_EQ(op(sem.pages[0], "rlmEndereco").box.x, op(sem.pages[0], "rlmEmitente").box.x);
    EXPECT_DOUBLE_EQ(op(sem.pages[0], "rlmEndereco").box.w, op(sem.pages[0], "rlmEmitente").box.w);
    EXPECT_EQ(sem.pages[0].find("rliMarcaDagua1"), nullptr);

    d.Logo = imagemPng(40, 20);  // the setting's own bytes
    const fs::path marca = dir / "marca.png";
    {
        // The inner block closes the stream, so the picture is completely on disk before the
        // report reads it.
        std::ofstream f(marca, std::ios::binary);
        f << imagemPng(30, 30);
    }
    // This setting is given the path of a picture, while Logo above is given the picture's bytes.
    d.MarcadAgua = marca.string();
    itens(n, 120);
    PreparedReport com = preparar(d, n);
    ASSERT_GE(com.pages.size(), 2u);
    const DrawOp& logo = op(com.pages[0], "rliLogo");
    EXPECT_GT(op(com.pages[0], "rlmEndereco").box.x, logo.box.x + logo.box.w - 1);
    // The background picture: between the item titles and the additional data on page 1, at 300 after.
    const DrawOp& m1 = op(com.pages[0], "rliMarcaDagua1");
    const double itensTopo = op(com.pages[0], "rllCabecalhoItensTitulo").box.y;
    const double dadosTopo = op(com.pages[0], "rlbDadosAdicionais_T").box.y;
    // The picture's top lies 117 above the middle of the item area. With item titles at 400 and
    // additional data at 900 the middle is 650 and the top 533. A difference of 1 is allowed for
    // rounding.
    EXPECT_NEAR(m1.box.y, std::floor((itensTopo + dadosTopo) / 2) - 117, 1);
    EXPECT_DOUBLE_EQ(op(com.pages[1], "rliMarcaDagua1").box.y, 300);
    EXPECT_EQ(m1.kind, DrawOp::Kind::Image);

    // Logo above the name when asked.
    d.LogoemCima = true;
    PreparedReport cima = preparar(d, n);
    const double x0 = op(cima.pages[0], "rliEmitente").box.x, y0 = op(cima.pages[0], "rliEmitente").box.y;
    const DrawOp& l = op(cima.pages[0], "rliLogo");
    // Positions inside the issuer frame: the logo 4 from the left and 16 from the top, the name at
    // 58 and so below the logo's top.
    EXPECT_DOUBLE_EQ(l.box.x - x0, 4);
    EXPECT_DOUBLE_EQ(l.box.y - y0, 16);
    EXPECT_DOUBLE_EQ(op(cima.pages[0], "rlmEmitente").box.y - y0, 58);
}

TEST(DANFeRetrato, ItemLineGrowsWithItsCellsAndTheUnitRule)
{
    // The commercial values come from the fixture (UN, 10) and the taxable ones are set below
    // (quantity 1). iuComercialETributavel prints both on two lines only when the units differ. In
    // the third case both are UN, so the commercial line stands alone although the quantities are
    // not the same.
    struct Caso {
        TImprimirUnidQtdeValor regra;
        const char* uTrib;
        const char* unidade;
        const char* quantidade;
    } casos[] = {
        {TImprimirUnidQtdeValor::iuComercial, "CX", "UN", "10,00"},
        {TImprimirUnidQtdeValor::iuTributavel, "CX", "CX", "1,00"},
        {TImprimirUnidQtdeValor::iuComercialETributavel, "UN", "UN", "10,00"},
        {TImprimirUnidQtdeValor::iuComercialETributavel, "CX", "UN\nCX", "10,00\n1,00"},
    };
    for (const auto& c : casos) {
        TNFe n = notaBase();
        itens(n, 1);
        auto& p = n.Det.Items(0).Prod;
        p.uTrib = c.uTrib;
        p.qTrib = Currency::fromDouble(1);
        p.vUnTrib = 12.35;
        TFscNFeDANFeRL d;
        d.ImprimeValor = c.regra;
        PreparedReport r = preparar(d, n);
        const PreparedPage& pg = r.pages[0];
        std::string un = op(pg, "txtUnidade").text, q = op(pg, "txtQuantidade").text;
        // Brings the line breaks to one form. The pair has to be replaced before the single
        // return, otherwise each pair would become two breaks.
        for (std::string* s : {&un, &q}) *s = qv::replaceAll(qv::replaceAll(*s, "\r\n", "\n"), "\r", "\n");
        EXPECT_EQ(un, c.unidade);
        EXPECT_EQ(q, c.quantidade);
    }
    // A description of three lines makes the line three text lines high, the dividers with it.
    TNFe n = notaBase();
    itens(n, 2);
    n.Det.Items(0).Prod.xProd = "Parafuso sextavado de aço inoxidável com rosca métrica fina, arruela de pressão e porca "
                                "autotravante, embalagem com cem unidades";
    TFscNFeDANFeRL d;
    PreparedReport r = preparar(d, n);
    // These pointers refer to drawings inside r, so the report must stay alive and unchanged while
    // they are used.
    std::vector<const DrawOp*> molduras, divisores;
    // The frame's left side (a vertical line at the band's left edge) and the NCM divider.
    const double esquerda = op(r.pages[0], "rlbImposto_M").box.x;
    for (const auto& o : r.pages[0].ops) {
        // An item's frame is drawn as several lines of the same name. Width 0 and the band's left
        // edge pick the left side, one for each item, whose height is the height of the row.
        if (o.name == "rliItem" && o.box.w == 0 && o.box.x == esquerda) molduras.push_back(&o);
        if (o.name == "rliItensNCM") divisores.push_back(&o);
    }
    ASSERT_EQ(molduras.size(), 2u);
    const TextStyle estilo = op(r.pages[0], "rlmDescricao").style;
    // Lays the description out again in its own width and style, to make sure that the text really
    // needs three lines before the heights are compared.
    const double linhas = layoutText(op(r.pages[0], "rlmDescricao").text, estilo, op(r.pages[0], "rlmDescricao").box.w).lines.size();
    EXPECT_GE(linhas, 3);
    // The one-line row is 12 high, so the first row must exceed 2.5 * 12 = 30. Two lines would not
    // reach that.
    EXPECT_GT(molduras[0]->box.h, 2.5 * molduras[1]->box.h);
    EXPECT_DOUBLE_EQ(divisores[0]->box.h, molduras[0]->box.h);
    EXPECT_DOUBLE_EQ(molduras[1]->box.h, 12);
}

TEST(DANFeRetrato, ALongRecipientAddressKeepsItsStartInsideItsCell)
{
    // Read back from the PDF: the street and number lead the first visible line, under the caption
    // and above the next row; as much of the rest follows as fits in two lines.
    const std::string rua60 = "Avenida Governador Valadares Moreira da Silva Albuquerque Ne";  // 60
    const std::string cpl60 = "Bloco B Apartamento 1203 Conjunto Residencial Jardim Primave";  // 60
    std::string cpl600;
    while (cpl600.size() < 560) cpl600 += "Complemento muito longo " + std::to_string(cpl600.size()) + " ";
    // The first case is expected to show its last word, so nothing of it may be lost. The second
    // cannot fit in two lines, so only its beginning is checked and ultimaVisivel is nullptr.
    struct Caso {
        const char* nome;
        std::string rua, numero, complemento;
        const char* ultimaVisivel;  // a word of the end that must show, or nullptr
    } casos[] = {
        {"no limite do leiaute", rua60, "1234", cpl60, "Primave"},
        {"600 caracteres", "Alameda Doutor Zuquim", "1234", cpl600, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TNFe n = notaBase();
        n.Dest.EnderDest.xLgr = c.rua;
        n.Dest.EnderDest.nro = c.numero;
        n.Dest.EnderDest.xCpl = c.complemento;
        n.Dest.CNPJCPF = "XT9CDVWJ000172";  // an alphanumeric CNPJ, masked with its letters
        TFscNFeDANFeRL d;
        const auto dir = printtest::tempDir();
        writePdf(preparar(d, n), dir / "danfe.pdf");
        const auto ps = printtest::palavras(dir / "danfe.pdf");
        const auto* legenda = printtest::palavra(ps, "ENDEREÇO", 1);
        const auto* abaixo = printtest::palavra(ps, "MUNICÍPIO", 1);
        // Only the first word of the street is looked up, because the PDF is read back word by
        // word.
        const std::string primeira = c.rua.substr(0, c.rua.find(' '));
        const auto* inicio = printtest::palavra(ps, primeira, 1);
        const auto* numero = printtest::palavra(ps, c.numero, 1);
        // A word that was not found is a null pointer, so the test stops here before the positions
        // are read.
        ASSERT_TRUE(legenda && abaixo && inicio && numero);
        for (const auto* w : {inicio, numero}) {
            // The y values grow downwards. The top of the word may not lie above the bottom of the
            // caption, with 0.5 allowed for rounding, and its bottom may not pass the top of the
            // next row's caption.
            EXPECT_GE(w->y0, legenda->y1 - 0.5) << w->texto << " cut at its top";
            EXPECT_LE(w->y1, abaixo->y0) << w->texto;
        }
        EXPECT_NEAR(inicio->x0, legenda->x0, 2);  // the start of the line, at the cell's left
        EXPECT_NE(printtest::palavra(ps, "XT.9CD.VWJ/0001-72", 1), nullptr);
        if (c.ultimaVisivel) {
            const auto* fim = printtest::palavra(ps, c.ultimaVisivel, 1);
            ASSERT_NE(fim, nullptr);
            // Being lower than the first word shows that the address wrapped to a second line and
            // was not squeezed into one.
            EXPECT_GT(fim->y0, inicio->y0);  // on the second line
            EXPECT_LE(fim->y1, abaixo->y0);
        }
    }
}
