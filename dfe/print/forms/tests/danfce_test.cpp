// The DANFCe roll receipts built in code: sale, cancelled and event receipts, their lines by
// the settings, the event checks, and the PDFs read back with poppler and zbar.
#include "forms_test_support.h"

#include "FscDANFCeFortesFr.h"
#include "paths.h"
#include "text.h"
#include "text_layout.h"

#include <FscNFe.h>
#include <FscNFeNotasFiscais.h>

#include <QBuffer>
#include <QImage>

using namespace nfe;
using namespace qv::print;
namespace fs = std::filesystem;
using formstest::fixture;
using formstest::mensagem;
using Rel = TFscNFeDANFCeFortes::TRelatorio;

namespace {

::testing::Environment* const g_gui = ::testing::AddGlobalTestEnvironment(new printtest::GuiEnvironment);

// The 44 digits carry the note's own data: year and month 2605, model 65, series 001 and number
// 000000042. The file names, the grouped key line and the "Número 000000042 - Série 001" text
// expected below all agree with it.
const std::string kChave = "35260512345678000195650010000000421123456782";

// Loads the fixture anew on each call and returns the note by value, so a test can change its copy
// without affecting another. The load is checked with EXPECT because ASSERT needs a function
// returning void.
TNFe nfce()
{
    TFscNFe nfe;
    EXPECT_TRUE(nfe.NotasFiscais().LoadFromFile(fixture("nfce_sem_protocolo.xml")));
    return nfe.NotasFiscais().Items(0).NFe();
}

// Flattens the pages into one list in page order, keeping the order within a page, which is what
// lets the discount test compare positions.
std::vector<std::string> textos(const PreparedReport& r)
{
    std::vector<std::string> t;
    for (const auto& p : r.pages)
        for (const auto& s : p.texts()) t.push_back(s);
    return t;
}
// Looks for a part of one drawn text. A phrase spread over two texts is not found, while a line
// break inside a single text can be part of the search.
bool tem(const PreparedReport& r, const std::string& s)
{
    for (const auto& t : textos(r))
        if (t.find(s) != std::string::npos) return true;
    return false;
}
// The first page that has the name wins. The pointer goes into the report's own pages, so the
// report must outlive it; nullptr means that nothing was drawn under that name.
const DrawOp* achar(const PreparedReport& r, const std::string& nome)
{
    for (const auto& p : r.pages)
        if (const DrawOp* o = p.find(nome)) return o;
    return nullptr;
}

// Takes the first event of a fixture and ties it to the test note. The correction letter's fixture
// carries the key of a model 55 note, and printing refuses an event whose key is not the note's.
TInfEventoCollectionItem eventoDe(const char* arquivo, TFscTipoEvento tipo)
{
    TEventoNFe ev;
    EXPECT_TRUE(ev.LerXML(fixture(arquivo)));
    // A copy, because the event list it comes from ends with this function.
    TInfEventoCollectionItem e = ev.Evento().Items(0);
    e.InfEvento.chNFe = kChave;
    e.InfEvento.tpEvento = tipo;
    return e;
}

} // namespace

TEST(DANFCe, ASimplifiedNFeWithoutTheReformTotalPaysTheNotesTotal)
{
    // Model 55 printed on the simplified form: with vNFTot stated it is the amount to pay; a note
    // that does not state it (0) pays its vNF, never 0,00.
    for (double vNFTot : {0.0, 21.5}) {
        TNFe n = nfce();
        n.Ide.modelo = 55;
        n.Total.vNFTot = vNFTot;
        TFscNFeDANFCeFortes d;
        PreparedReport r = d.Preparar(n, Rel::rlVenda);
        // Stops the test here when the box is missing, since the next line reads through the
        // pointer.
        ASSERT_NE(achar(r, "rlbTotalAPagar_V"), nullptr);
        EXPECT_EQ(achar(r, "rlbTotalAPagar_V")->text, vNFTot > 0 ? "21,50" : "20,00") << vNFTot;
    }
}

TEST(DANFCe, TotalsChangeAndPayLineFollowTheirRules)
{
    // Change given in the note goes before the component's: 1,50 against 3,25 prints 1,50, 0
    // against 3,25 prints 3,25, and with both at zero there is no change line.
    struct Caso {
        double desconto, frete;
        double trocoNota, trocoComponente;
        bool aPagar;
        const char* troco;  // nullptr: no change line
    } casos[] = {
        // The amount to pay prints also with no discount, freight or expenses.
        {0, 0, 0, 0, true, nullptr},
        {0.5, 0, 0, 0, true, nullptr},
        {0, 2, 0, 0, true, nullptr},
        {0, 0, 0, 3.25, true, "3,25"},
        {0, 0, 1.5, 3.25, true, "1,50"},
    };
    for (const auto& c : casos) {
        TNFe n = nfce();
        n.Total.ICMSTot.vDesc = Currency::fromDouble(c.desconto);
        // The discounts of the items are cleared so that the total's vDesc is the one discount
        // left in the note when the "Descontos R$" line is checked.
        for (int i = 0; i < n.Det.Count(); ++i) n.Det.Items(i).Prod.vDesc = Currency::fromDouble(0);
        // Just the component totals change here. The note's vNF is not recomputed, so the amount
        // to pay stays at 20,00 in all five cases, even with a freight of 2,00.
        n.Total.ICMSTot.vFrete = Currency::fromDouble(c.frete);
        n.pag.vTroco = Currency::fromDouble(c.trocoNota);
        TFscNFeDANFCeFortes d;
        d.vTroco = Currency::fromDouble(c.trocoComponente);
        PreparedReport r = d.Preparar(n, Rel::rlVenda);
        ASSERT_EQ(r.pages.size(), 1u);
        EXPECT_EQ(tem(r, "VALOR A PAGAR R$"), c.aPagar) << c.desconto << " " << c.frete;
        if (c.aPagar) {
            EXPECT_EQ(achar(r, "rlbTotalAPagar_V")->text, "20,00");
        }
        EXPECT_EQ(tem(r, "Descontos R$"), c.desconto > 0);
        // A missing change box is read as an empty text, which matches the nullptr of the table
        // turned into "".
        EXPECT_EQ(achar(r, "rlbTroco_V") ? achar(r, "rlbTroco_V")->text : std::string(), c.troco ? c.troco : "");
        // This counts the item lines, two in the fixture, padded to three digits.
        EXPECT_EQ(achar(r, "lQtdTotalItensVal")->text, "002");
        EXPECT_EQ(achar(r, "lTotal")->text, "20,50");
    }
}

TEST(DANFCe, IssuerRegistrationTitleSizeAndTheNotesModelForTheConsultationAddress)
{
    TNFe n = nfce();
    TFscNFeDANFCeFortes d;
    PreparedReport r = d.Preparar(n, Rel::rlVenda);
    // The tax number, the state registration and the name share one text, in this order.
    EXPECT_EQ(achar(r, "lRazaoSocial")->text, "CNPJ: 12.345.678/0001-95 IE: 123456789012 Loja Exemplo Ltda");
    // The title at 6 points or more, whole (wrapped on the narrow roll, its box grown with it).
    const DrawOp* titulo = achar(r, "lMsgDANFCe");
    EXPECT_GE(titulo->style.font.size, 6);
    // The height is measured again at the box's final width, so a title that wraps into more lines
    // than its box can hold fails here.
    EXPECT_GE(titulo->box.h, wrappedHeight(titulo->text, titulo->style, titulo->box.w));
    EXPECT_LT(achar(r, "lRazaoSocial")->box.y, titulo->box.y);
    // Without urlChave the address follows the note's model, not the component's.
    n.infNFeSupl.urlChave.clear();
    TFscNFe componente;
    // The component is set to the other model on purpose: with the note at 65 and the component at
    // 55, the printed address shows which of the two was followed.
    componente.Configuracoes().Geral().SetModeloDF(TModeloDF::moNFe);
    d.AtribuirFscNFe(&componente);
    PreparedReport s = d.Preparar(n, Rel::rlVenda);
    // Code 35 is São Paulo, the state in the first two digits of the note's key.
    const std::string nfceSP = componente.GetURLConsultaNFCe(35, n.Ide.tpAmb, 4.0, 65);
    ASSERT_FALSE(nfceSP.empty());
    // The two models must give different addresses in this state, otherwise the comparison below
    // would pass whichever model was used.
    EXPECT_NE(nfceSP, componente.GetURLConsultaNFCe(35, n.Ide.tpAmb, 4.0, 55));
    EXPECT_EQ(achar(s, "lURLConsulta")->text, nfceSP);
}

TEST(DANFCe, ConsumerAndNumberLines)
{
    // The foreign id goes before the document, as the last case has both. Without an id, 11 digits
    // print as CPF and 14 as CNPJ. With neither, the consumer is not identified and the name line
    // is left out although a name is given.
    struct Caso {
        std::string id, doc, nome;
        const char* consumidor;
        bool linhaNome;
    } casos[] = {
        {"", "", "Fulano", "CONSUMIDOR NÃO IDENTIFICADO", false},
        {"", "12345678909", "Fulano", "CONSUMIDOR CPF: 123.456.789-09", true},
        {"", "98765432000198", "Empresa", "CONSUMIDOR CNPJ: 98.765.432/0001-98", true},
        {"AB123", "12345678909", "John", "CONSUMIDOR Id. Estrangeiro: AB123", true},
    };
    for (const auto& c : casos) {
        TNFe n = nfce();
        n.Dest.idEstrangeiro = c.id;
        n.Dest.CNPJCPF = c.doc;
        n.Dest.xNome = c.nome;
        TFscNFeDANFCeFortes d;
        PreparedReport r = d.Preparar(n, Rel::rlVenda);
        EXPECT_EQ(achar(r, "lConsumidor1")->text, c.consumidor);
        EXPECT_EQ(achar(r, "lConsumidor2") != nullptr, c.linhaNome) << c.consumidor;
    }
    // No protocol, contingency: the copy text ends the number line, and the pending notice.
    TNFe n = nfce();
    // The fixture has no protocol, so an offline emission leaves the note pending. That state
    // gives the two-line notice and the copy text checked below.
    n.Ide.tpEmis = dfe::TFscTipoEmissao::teOffLine;
    TFscNFeDANFCeFortes d;
    PreparedReport r = d.Preparar(n, Rel::rlVenda);
    // Number 42 is padded to nine digits and the series to three. The copy is the company's as
    // long as ViaConsumidor has not been set.
    EXPECT_TRUE(tem(r, "NFC-e nº 000000042 Série 001 10/05/2026 09:05:00 Via Empresa"));
    EXPECT_TRUE(tem(r, "EMITIDA EM CONTINGÊNCIA\nPendente de Autorização"));
    d.ViaConsumidor = true;
    // Turning the number format off affects the number alone: 42 loses its zeros while the series
    // stays 001.
    d.FormatarNumeroDocumento = false;
    EXPECT_TRUE(tem(d.Preparar(n, Rel::rlVenda), "NFC-e nº 42 Série 001 10/05/2026 09:05:00 Via Consumidor"));
    // Normal emission never sent: the key line becomes the red notice.
    n.Ide.tpEmis = dfe::TFscTipoEmissao::teNormal;
    PreparedReport s = d.Preparar(n, Rel::rlVenda);
    EXPECT_EQ(achar(s, "lChaveDeAcesso")->text, "NFC-E NÃO ENVIADA PARA SEFAZ");
    // The colour is ARGB, fully opaque red.
    EXPECT_EQ(achar(s, "lChaveDeAcesso")->style.color, 0xFFFF0000u);
    // Status 100 and a protocol number make the note authorized. The same box then shows the key
    // again, in eleven groups of four digits, instead of the notice.
    n.procNFe.cStat = 100;
    n.procNFe.nProt = "135260000000001";
    PreparedReport a = d.Preparar(n, Rel::rlVenda);
    EXPECT_EQ(achar(a, "lChaveDeAcesso")->text, "3526 0512 3456 7800 0195 6500 1000 0000 4211 2345 6782");
    EXPECT_TRUE(tem(a, "Protocolo de Autorização: 135260000000001"));
    // The blanks around the word match the copy text at the end of the number line, not a longer
    // word or the lower-case "via" of other texts.
    EXPECT_FALSE(tem(a, " Via "));
}

TEST(DANFCe, ItemLinesInOneTwoOrTheDefaultForm)
{
    TNFe n = nfce();
    // A name too long for one line of the roll, so the forms differ visibly: the fitted ones keep
    // it to the line's width and the default one wraps it.
    n.Det.Items(0).Prod.xProd = "Refrigerante de cola em lata de trezentos e cinquenta mililitros";
    struct Caso {
        int forma;  // 1, 2 or 0
        bool segundaLinha;
    } casos[] = {{1, false}, {2, true}, {0, true}};
    for (const auto& c : casos) {
        TFscNFeDANFCeFortes d;
        // Both settings are given in each case. Form 0 turns both off, which selects the default
        // layout.
        d.AtribuirImprimeEmUmaLinha(c.forma == 1);
        d.AtribuirImprimeEmDuasLinhas(c.forma == 2);
        PreparedReport r = d.Preparar(n, Rel::rlVenda);
        std::vector<const DrawOp*> l1, l2;
        for (const auto& o : r.pages[0].ops) {
            if (o.name == "mLinhaItem") l1.push_back(&o);
            if (o.name == "mLinhaItem2") l2.push_back(&o);
        }
        ASSERT_EQ(l1.size(), 2u) << c.forma;
        EXPECT_EQ(l2.size(), c.segundaLinha ? 2u : 0u);
        // The line starts with the item's position in three digits, then the product code; rfind
        // with position 0 tests for a prefix.
        EXPECT_EQ(l1[0]->text.rfind("001 789 ", 0), 0u) << l1[0]->text;
        EXPECT_EQ(l1[1]->text.rfind("002 790 Salgado", 0), 0u) << l1[1]->text;
        const Font& f = l1[0]->style.font;
        EXPECT_EQ(f.family, "Lucida Console");
        if (c.forma != 0) {
            // Fitted: both lines reach the memo's width less 40 and the short description is padded.
            for (const DrawOp* o : l1) EXPECT_GE(textWidth(o->text, f), o->box.w - 40) << o->text;
            // The upper limit for the padding of the short name: it stops less than one character
            // past the width of 40 below the memo, so the line does not run on.
            EXPECT_LT(textWidth(l1[1]->text, f), l1[1]->box.w - 40 + textWidth("W", f));
        } else {
            EXPECT_NE(l1[0]->text.find("trezentos e cinquenta mililitros"), std::string::npos);  // whole, wrapped
            EXPECT_GT(l1[0]->box.h, l1[1]->box.h);
            // The second line starts exactly where the first ends, so a name wrapped over several
            // lines pushes it down instead of being overprinted.
            EXPECT_DOUBLE_EQ(l2[0]->box.y - l1[0]->box.y, l1[0]->box.h);
        }
        if (c.forma == 1) {
            // In the one-line form the quantity, unit, price and total close the same line: 1 x
            // 7,00 = 7,00.
            EXPECT_NE(l1[1]->text.find(" 1 UN X 7,00 7,00"), std::string::npos) << l1[1]->text;
        } else {
            // "| 1|UN X 7,00|" widened: the marks became runs of blanks.
            EXPECT_EQ(qv::trim(l2[1]->text).rfind("1 ", 0), 0u) << l2[1]->text;
            EXPECT_NE(l2[1]->text.find("UN X 7,00"), std::string::npos);
            EXPECT_EQ(l2[1]->text.find('|'), std::string::npos);
        }
    }
    // Items left out: no legend and no item line.
    TFscNFeDANFCeFortes d;
    // Leaving the items out does not touch the totals, so the item count below still prints.
    d.ImprimeItens = false;
    PreparedReport r = d.Preparar(n, Rel::rlVenda);
    EXPECT_EQ(achar(r, "mLinhaItem"), nullptr);
    EXPECT_EQ(achar(r, "lTitLegenda"), nullptr);
    EXPECT_TRUE(tem(r, "QTD. TOTAL DE ITENS"));
}

TEST(DANFCe, ItemDiscountAndSurchargeLines)
{
    TNFe n = nfce();
    // A reference into the note, so the values set through it are in the note that is printed.
    auto& p = n.Det.Items(1).Prod;
    p.vFrete = Currency::fromDouble(1);
    p.vOutro = Currency::fromDouble(0.5);
    TFscNFeDANFCeFortes d;
    d.ImprimeDescAcrescItem = true;
    PreparedReport r = d.Preparar(n, Rel::rlVenda);
    std::vector<std::string> t = textos(r);
    // The position of the first text equal to s, whole and not in part. A text that is not there
    // gives the size of the list, which is larger than any real position.
    auto pos = [&](const std::string& s) { return std::find(t.begin(), t.end(), s) - t.begin(); };
    // Item 1: discount 0,50 and its net value; item 2: freight (one line, other expenses follow) and surcharge.
    EXPECT_LT(pos("Desconto"), pos("-0,50"));
    // The items add up to 20,50 and the second is 7,00, which leaves 13,50 for the first; less its
    // discount of 0,50 that makes 13,00.
    EXPECT_LT(pos("-0,50"), pos("13,00"));
    EXPECT_LT(pos("Frete"), pos("+1,00"));
    EXPECT_LT(pos("Acréscimo"), pos("+0,50"));
    EXPECT_NE(std::find(t.begin(), t.end(), "8,50"), t.end());  // 7,00 + 1,00 + 0,50
    // The note still has its freight, expenses and discount; the setting alone removes their
    // lines.
    d.ImprimeDescAcrescItem = false;
    EXPECT_FALSE(tem(d.Preparar(n, Rel::rlVenda), "Acréscimo"));
}

TEST(DANFCe, LateralQrAndRollHeight)
{
    TNFe n = nfce();
    // A text stored in the note is encoded as it stands, so no component is needed to build one.
    n.infNFeSupl.qrCode = "https://nfce.exemplo/qr?p=123";
    TFscNFeDANFCeFortes d;
    d.ImprimeQRCodeLateral = true;
    PreparedReport r = d.Preparar(n, Rel::rlVenda);
    // With the QR code at the side, the separate consumer line and the usual QR image are not
    // drawn. The consumer's text moves to the side panel under another name, which is why the last
    // check of this part searches by text.
    EXPECT_EQ(achar(r, "lConsumidor1"), nullptr);
    EXPECT_EQ(achar(r, "imgQRCode"), nullptr);
    const DrawOp* q = achar(r, "imgQRCodeLateral");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->text, n.infNFeSupl.qrCode);
    // The band is at least the QR panel's 120 pixels: the next band starts 120 or more below.
    const DrawOp* depois = achar(r, "lMsgTributos") ? achar(r, "lMsgTributos") : achar(r, "lSistema");
    if (depois) {
        EXPECT_GE(depois->box.y - q->box.y, 120);
    }
    EXPECT_TRUE(tem(r, "CONSUMIDOR NÃO IDENTIFICADO"));

    // A continuous roll is one page as tall as the receipt; otherwise 400 mm pages.
    d.FormularioContinuo = true;
    PreparedReport c = d.Preparar(n, Rel::rlVenda);
    ASSERT_EQ(c.pages.size(), 1u);
    EXPECT_LT(c.pages[0].height, mmToPx(400));
    EXPECT_DOUBLE_EQ(c.pages[0].width, mmToPx(80));
    d.FormularioContinuo = false;
    EXPECT_DOUBLE_EQ(d.Preparar(n, Rel::rlVenda).pages[0].height, mmToPx(400));
    // The final gap lengthens the roll by its pixels.
    d.FormularioContinuo = true;
    d.EspacoFinal = 238;
    // The earlier roll was laid out with the gap left at its default. A gap of 238 adds 200 pixels
    // to it, so the default accounts for the other 38.
    EXPECT_DOUBLE_EQ(d.Preparar(n, Rel::rlVenda).pages[0].height - c.pages[0].height, 200);
}

TEST(DANFCe, SaleReceiptPdfWithQrAndReviewedPicture)
{
    qv::paths::ScopedPlacesOverride lugares;
    auto dir = printtest::tempDir();
    TFscNFe nfe;
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromFile(fixture("nfce_sem_protocolo.xml")));
    TFscNFeDANFCeFortes d;
    d.AtribuirFscNFe(&nfe);
    d.FormularioContinuo = true;
    d.AtribuirPathPDF((dir / "nova" / "pasta").string());  // created when missing
    // No note is passed, so the component's loaded notes are printed, here just one.
    d.ImprimirDANFEPDF(nullptr);
    // The path is known only after printing, when the component has built the name from the note's
    // key.
    const std::string pdf = d.ArquivoPDF();
    ASSERT_TRUE(fs::exists(pdf)) << pdf;
    EXPECT_EQ(fs::path(pdf).filename(), kChave + "-nfe.pdf");
    // The title is looked for in two pieces because it wraps on the narrow roll and reads back
    // from the PDF as separate lines.
    formstest::textosEmOrdem(pdf, {"DOCUMENTO AUXILIAR DA NOTA FISCAL", "ELETRÔNICA", "HOMOLOGAÇÃO",
                                   "Refrigerante", "Salgado", "QTD. TOTAL DE ITENS", "VALOR TOTAL R$", "Descontos R$",
                                   "VALOR A PAGAR R$", "FORMA DE PAGAMENTO", "Consulte pela Chave de Acesso em",
                                   "NFC-E NÃO ENVIADA PARA SEFAZ", "CONSUMIDOR NÃO IDENTIFICADO", "NFC-e nº 000000042"});
    const std::string info = formstest::informacoes(pdf);
    // The blanks are part of the column layout of the pdfinfo output, so they have to match
    // exactly.
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    // 80 mm / 25.4 x 72 gives 226.77 points, shown as 227.
    EXPECT_NE(info.find("Page size:       227 x"), std::string::npos) << info;  // 80 mm wide
    const std::string codigos = formstest::codigosDaPagina(pdf, dir);
    EXPECT_NE(codigos.find("QR-Code:http"), std::string::npos) << codigos;

    std::string bytes;
    // The overload that fills a buffer writes the PDF into bytes; a PDF starts with "%PDF".
    d.ImprimirDANFEPDF(bytes, nullptr);
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);

    PreparedReport r = d.Preparar(nfe.NotasFiscais().Items(0).NFe(), Rel::rlVenda);
    formstest::compararComRevisada(r, 0, "danfce_venda.png");
}

TEST(DANFCe, CancelledAndEventReceiptsWithTheirChecksAndReviewedPictures)
{
    qv::paths::ScopedPlacesOverride lugares;
    auto dir = printtest::tempDir();
    TFscNFe nfe;
    TFscNFeDANFCeFortes d;
    d.FormularioContinuo = true;
    // A folder of its own for the printed files, apart from the one handed to the barcode reader,
    // so that the emptiness check further down sees printed receipts and nothing else.
    const fs::path pdfs = dir / "pdf";
    d.AtribuirPathPDF(pdfs.string());
    // The checks run in a fixed order: component, note, event. Each call supplies what the one
    // before lacked, and so reaches the next message.
    EXPECT_EQ(mensagem([&] { d.ImprimirEVENTOPDF(nullptr); }), "Componente FscNFe não atribuído");
    d.AtribuirFscNFe(&nfe);
    EXPECT_EQ(mensagem([&] { d.ImprimirEVENTOPDF(nullptr); }), "Nenhuma nota fiscal atribuída para o impresso");
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromFile(fixture("nfce_sem_protocolo.xml")));
    EXPECT_EQ(mensagem([&] { d.ImprimirEVENTOPDF(nullptr); }), "Nenhum evento carregado para ser impresso");

    // The sale receipt first: the cancelled receipt of the same note replaces its PDF.
    d.ImprimirDANFEPDF(nullptr);
    // Kept now, because the next printing replaces what ArquivoPDF returns.
    const std::string venda = d.ArquivoPDF();
    auto& lista = nfe.EventoNFe().Evento();
    lista.New() = eventoDe("evento_cancelamento.xml", TFscTipoEvento::teCancelamento);
    lista.New() = eventoDe("evento_cce.xml", TFscTipoEvento::teCCe);
    // With this set, the cancellation in the list turns into the cancelled receipt, written over
    // the sale's file, while the correction letter gets an event receipt of its own.
    d.Cancelada = true;
    d.ImprimirEVENTOPDF(nullptr);
    const std::string evento = d.ArquivoPDF();
    // 110110 is the code of the correction letter, the last event in the list. The code goes in
    // front of the key, so the event's file does not collide with the sale's.
    EXPECT_EQ(fs::path(evento).filename(), "110110" + kChave + "-nfe.pdf");
    // The path has not changed since the sale was printed, but the file now holds the cancelled
    // receipt.
    formstest::textosEmOrdem(venda, {"Loja Exemplo Ltda", "DOCUMENTO CANCELADO", "CONSUMIDOR",
                                     "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL", "Número 000000042 - Série 001",
                                     "CHAVE DE ACESSO", "NFC-E NÃO ENVIADA PARA SEFAZ", "NFC-e CANCELADA",
                                     "Consulta via leitor de QR Code"});
    formstest::textosEmOrdem(evento, {"DOCUMENTO AUXILIAR DE EVENTO DA NFC-E", "MODELO: 65 SÉRIE: 1 NÚMERO: 42",
                                      "CHAVE DE ACESSO", "3526 0512 3456 7800 0195 6500 1000 0000 4211 2345 6782",
                                      "CONSULTAR VIA LEITOR DE QR CODE", "CARTA DE CORREÇÃO", "TIPO DO EVENTO",
                                      "110110", "AMBIENTE", "2 - HOMOLOGAÇÃO", "ÓRGÃO: SP", "SEQUENCIAL ANO", "0000000001",
                                      "NÚMERO DO PROTOCOLO", "135260000099999", "SITUAÇÃO DO EVENTO", "135 -"});
    const std::string codigos = formstest::codigosDaPagina(evento, dir);
    EXPECT_NE(codigos.find("QR-Code:http"), std::string::npos) << codigos;

    // An event of another note stops everything before it prints.
    lista.Items(1).InfEvento.chNFe = "35260512345678000195650010000000991123456789";
    // Both files must go first, or the folder would not be empty whatever the refused call did.
    fs::remove(evento);
    fs::remove(venda);
    EXPECT_EQ(mensagem([&] { d.ImprimirEVENTOPDF(nullptr); }), "Evento não pertence à NFC-e atribuída");
    EXPECT_TRUE(fs::is_empty(pdfs));

    // Without a QR text (none stored, no component to compute it): no QR band on the event receipt.
    TFscNFeDANFCeFortes solto;
    TInfEventoCollectionItem cce = eventoDe("evento_cce.xml", TFscTipoEvento::teCCe);
    TNFe semTexto = nfe.NotasFiscais().Items(0).NFe();
    semTexto.infNFeSupl.qrCode.clear();
    PreparedReport semQr = solto.Preparar(semTexto, Rel::rlEvento, false, &cce);
    EXPECT_EQ(achar(semQr, "imgQRCodeEvento"), nullptr);
    EXPECT_EQ(achar(semQr, "lTitQRCodeEvento"), nullptr);

    // Reviewed pictures of the cancelled and event receipts.
    solto.Cancelada = true;
    solto.FormularioContinuo = true;
    TNFe n = nfe.NotasFiscais().Items(0).NFe();
    // A fixed text keeps the QR code the same from run to run, which the comparison with a stored
    // picture needs.
    n.infNFeSupl.qrCode = "https://nfce.exemplo/qr?p=" + kChave;
    formstest::compararComRevisada(solto.Preparar(n, Rel::rlCancelamento, true), 0, "danfce_cancelada.png");
    formstest::compararComRevisada(solto.Preparar(n, Rel::rlEvento, false, &cce), 0, "danfce_evento.png");
}

TEST(DANFCe, LogoBesideOrAboveTheIssuer)
{
    // The picture is 60 x 40, different from the 77 x 50 box checked below, so the box size does
    // not come from the picture.
    QImage img(60, 40, QImage::Format_RGB32);
    img.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    TNFe n = nfce();
    TFscNFeDANFCeFortes d;
    // The property takes the bytes of an image as well as a file path; the last part of this test
    // gives it a path.
    d.Logo = bytes.toStdString();
    d.ImprimeNomeFantasia = true;
    n.Emit.xFant = "Loja Exemplo";
    struct Caso {
        bool lateral;
        HAlign alinhamento;
    } casos[] = {{true, HAlign::Left}, {false, HAlign::Center}};
    for (const auto& c : casos) {
        d.ImprimeLogoLateral = c.lateral;
        PreparedReport r = d.Preparar(n, Rel::rlVenda);
        const DrawOp* logo = achar(r, "imgLogo");
        ASSERT_NE(logo, nullptr);
        EXPECT_DOUBLE_EQ(logo->box.w, 77);
        EXPECT_DOUBLE_EQ(logo->box.h, 50);
        const DrawOp* nome = achar(r, "lNomeFantasia");
        ASSERT_NE(nome, nullptr);
        EXPECT_EQ(nome->style.hAlign, c.alinhamento);
        if (c.lateral) {
            EXPECT_GE(nome->box.x, logo->box.x + 77);  // beside
            EXPECT_DOUBLE_EQ(nome->box.y, logo->box.y);
        } else {
            EXPECT_GE(nome->box.y, logo->box.y + 50);  // below
        }
        EXPECT_EQ(achar(r, "lRazaoSocial")->text, "CNPJ: 12.345.678/0001-95 IE: 123456789012 Loja Exemplo Ltda");
    }
    // A path that leads to no file leaves the logo out and the receipt still prints without an
    // error.
    d.Logo = "nao/existe.bmp";
    EXPECT_EQ(achar(d.Preparar(n, Rel::rlVenda), "imgLogo"), nullptr);
}
