// The A4 event printout built in code: arrangement by event type, the pieces of the key, the
// matching of events to loaded notes, and the PDF read back with poppler and zbar.
#include "forms_test_support.h"

#include "FscNFeDANFeEventoRL.h"
#include "FscNFeDANFeRLClass.h"
#include "painter_canvas.h"
#include "paths.h"
#include "text_layout.h"

#include <FscNFe.h>
#include <FscNFeNotasFiscais.h>

#include <QImage>

using namespace nfe;
using namespace qv::print;
namespace fs = std::filesystem;

namespace {

::testing::Environment* const g_gui = ::testing::AddGlobalTestEnvironment(new printtest::GuiEnvironment);

using formstest::fixture;
using formstest::mensagem;

// Looks first for something other than a rectangle, because a frame can bear the same name as the
// text in it. If only a rectangle has the name, the second pass finds it, so nullptr means that
// nothing was drawn. The pointer is valid as long as the report.
const DrawOp* achar(const PreparedReport& r, const std::string& nome)
{
    for (const auto& p : r.pages)
        for (const auto& o : p.ops)
            if (o.name == nome && o.kind != DrawOp::Kind::Rect) return &o;
    for (const auto& p : r.pages)
        if (const DrawOp* o = p.find(nome)) return o;
    return nullptr;
}
// The marker keeps a missing field apart from one drawn with an empty text, and shows up in the
// message of a failed comparison.
std::string texto(const PreparedReport& r, const std::string& nome)
{
    const DrawOp* o = achar(r, nome);
    return o ? o->text : std::string("<ausente>");
}

// Returned by value because the event list ends with this function; a test can then change type,
// key or status freely.
TInfEventoCollectionItem cce()
{
    TEventoNFe ev;
    EXPECT_TRUE(ev.LerXML(fixture("evento_cce.xml")));
    return ev.Evento().Items(0);
}

// The note may be nullptr, which prints the event without issuer and recipient. The form is needed
// just for the layout; the report is returned by value.
PreparedReport preparar(TFscNFeDANFeRL& d, const TInfEventoCollectionItem& e, const TNFe* n)
{
    TfrlDANFeEventoRLRetrato f(d, e, n);
    return f.Preparar();
}

} // namespace

TEST(DANFeEvento, SectionsByEventType)
{
    // The flags say which sections each type must show: reason, conditions of use, correction
    // title and correction text.
    struct Caso {
        TFscTipoEvento tipo;
        bool justificativa, condUso, tituloCorrecao, correcao;
        const char* titulo;
    } casos[] = {
        {TFscTipoEvento::teCCe, false, true, true, true, "Carta de Correção"},
        {TFscTipoEvento::teCancelamento, true, false, false, false, "Carta de Correção"},
        {TFscTipoEvento::teManifDestCiencia, true, false, false, false, "Carta de Correção"},
        {TFscTipoEvento::teEPECNFe, false, true, false, false, "EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA - EPEC"},
        {TFscTipoEvento::teInsucessoEntregaNFe, true, false, false, false, "Carta de Correção"},
    };
    for (const auto& c : casos) {
        // Each case starts from the same correction letter and gets all the fields filled below,
        // so the sections that appear are chosen by the event type and not by which fields have
        // content.
        TInfEventoCollectionItem e = cce();
        e.InfEvento.tpEvento = c.tipo;
        e.InfEvento.detEvento.xJust = "Justificativa do evento";
        // The two reasons differ on purpose: the failed delivery prints this one, the cancellation
        // prints xJust.
        e.InfEvento.detEvento.xJustMotivo = "Destinatário ausente";
        e.InfEvento.detEvento.dest.CNPJCPF = "98765432000198";
        e.InfEvento.detEvento.vNF = Currency::fromDouble(1234.5);
        TFscNFeDANFeRL d;
        PreparedReport r = preparar(d, e, nullptr);
        const int t = int(c.tipo);
        EXPECT_EQ(achar(r, "rllJustificativa") != nullptr, c.justificativa) << t;
        EXPECT_EQ(achar(r, "rlmCondUso") != nullptr, c.condUso) << t;
        EXPECT_EQ(achar(r, "rllTituloCorrecao") != nullptr, c.tituloCorrecao) << t;
        EXPECT_EQ(achar(r, "rliCorrecao") != nullptr, c.correcao) << t;
        EXPECT_EQ(texto(r, "rllTituloEvento"), c.titulo) << t;
        EXPECT_EQ(texto(r, "rlbEvento_T"), c.titulo) << t;
        // No note: no issuer and no recipient.
        EXPECT_EQ(achar(r, "rlbEmitente_T"), nullptr);
        EXPECT_EQ(achar(r, "rlbDestinatario_T"), nullptr);
        if (c.tipo == TFscTipoEvento::teEPECNFe) {
            // The EPEC has no conditions of use and puts its description in the same boxes, so
            // they are checked here under the conditions' names.
            EXPECT_EQ(texto(r, "rllTituloCondUso"), "DESCRIÇÃO");
            EXPECT_NE(texto(r, "rlmCondUso").find("Valor da Nota   : 1.234,50"), std::string::npos);
        }
        if (c.tipo == TFscTipoEvento::teInsucessoEntregaNFe) {
            EXPECT_EQ(texto(r, "rlmJustificativa"), "Destinatário ausente");
        }
        if (c.tipo == TFscTipoEvento::teCancelamento) {
            EXPECT_EQ(texto(r, "rlmJustificativa"), "Justificativa do evento");
        }
    }
}

TEST(DANFeEvento, KeyPiecesConditionsAndStatusLines)
{
    TInfEventoCollectionItem e = cce();
    TFscNFeDANFeRL d;
    PreparedReport r = preparar(d, e, nullptr);
    // These pieces are cut from the key by position: after the state (35), 2605 and the 14-digit
    // CNPJ come model 55, series 001 and number 000001234. The number is printed in groups of
    // three and 2605 turned round into 05/26.
    EXPECT_EQ(texto(r, "rllModelo"), "55");
    EXPECT_EQ(texto(r, "rllSerie"), "001");
    EXPECT_EQ(texto(r, "rllNumNFe"), "000.001.234");
    EXPECT_EQ(texto(r, "rllEmissao"), "05/26");
    EXPECT_EQ(texto(r, "rllChave"), "3526 0512 3456 7800 0195 5500 1000 0012 3411 2345 6783");
    // The barcode holds the 44 digits without the blanks of the printed key.
    EXPECT_EQ(texto(r, "rliBarCode"), "35260512345678000195550010000012341123456783");
    EXPECT_EQ(texto(r, "rllStatus"), "135 - Evento registrado e vinculado a NF-e");
    EXPECT_EQ(texto(r, "rllTipoAmbiente"), "HOMOLOGAÇÃO - SEM VALOR FISCAL");
    // The test environment's text is drawn whole inside its cell, not cut at the edge.
    for (const char* nome : {"rllTipoAmbiente", "rllDescricaoEvento", "rllEmissaoEvento", "rllStatus"}) {
        const DrawOp* o = achar(r, nome);
        ASSERT_NE(o, nullptr) << nome;
        TextStyle umaLinha = o->style;
        // With wrapping off, the width measured is that of the whole line; a wrapped layout would
        // fit the box by definition. The small tolerance on the comparison absorbs floating-point
        // rounding.
        umaLinha.wrap = false;
        for (const auto& l : layoutText(o->text, umaLinha, 0).lines)
            EXPECT_LE(l.width, o->box.w + 1e-6) << nome << ": \"" << o->text << "\" em " << o->style.font.size << " pt";
    }
    EXPECT_EQ(texto(r, "rllTipoEvento"), "110110");
    // The numbered conditions start on their own lines.
    const std::string cond = texto(r, "rlmCondUso");
    EXPECT_NE(cond.find("com:\nI - as variáveis"), std::string::npos) << cond;
    EXPECT_NE(cond.find("prestação; II - a correção"), std::string::npos) << cond;  // only after a colon
    EXPECT_EQ(texto(r, "rlmCorrecao"), "Onde se le Rua A, leia-se Rua A-1");

    // No status code, no registration moment: those lines are left out.
    e.RetInfEvento.cStat = 0;
    e.RetInfEvento.dhRegEvento = 0;
    PreparedReport s = preparar(d, e, nullptr);
    EXPECT_EQ(achar(s, "rllStatus"), nullptr);
    EXPECT_EQ(achar(s, "rllDataHoraRegistro"), nullptr);

    // A short key gives short pieces and no error.
    e.InfEvento.chNFe = "3526051234";
    PreparedReport k = preparar(d, e, nullptr);
    EXPECT_EQ(achar(k, "rllModelo"), nullptr);  // empty: nothing drawn
    EXPECT_EQ(texto(k, "rllEmissao"), "05/26");

    // Courier New one point smaller everywhere in the bands.
    d.Fonte().Nome = TNomeFonte::nfCourierNew;
    // A fresh event, since e now has the short key and no status. The sizes 8 and 11 come from 9
    // and 12 in the default font.
    PreparedReport c = preparar(d, cce(), nullptr);
    EXPECT_EQ(achar(c, "rllModelo")->style.font.family, "Courier New");
    EXPECT_EQ(achar(c, "rllModelo")->style.font.size, 8);
    EXPECT_EQ(achar(c, "rllTituloEvento")->style.font.size, 11);
}

TEST(DANFeEvento, EventsMatchTheirLoadedNotesOneJobOrFileEach)
{
    qv::paths::ScopedPlacesOverride lugares;
    auto dir = printtest::tempDir();
    TFscNFe nfe;
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromFile(fixture("nfe_autorizada.xml")));
    ASSERT_TRUE(nfe.EventoNFe().LerXML(fixture("evento_cce.xml")));
    // The second load adds to the list instead of replacing it, which gives two events to work
    // with.
    ASSERT_TRUE(nfe.EventoNFe().LerXML(fixture("evento_cce.xml")));
    auto& outro = nfe.EventoNFe().Evento().Items(1).InfEvento;
    // Note number 9999, which is not loaded. The id below is built the same way as a real one:
    // "ID", type 110110, this key and the sequence 01.
    outro.chNFe = "35260512345678000195550010000099991123456780";
    outro.id = "ID1101103526051234567800019555001000009999112345678001";
    TFscNFeDANFeRL d;
    d.AtribuirFscNFe(&nfe);
    std::vector<PreparedReport> jobs;
    // The handler takes the place of the preview window and keeps each report. It refers to the
    // local jobs, so it is removed right after the printing.
    setPreviewHandler([&](const PreparedReport& r, const PreviewOptions&) { jobs.push_back(r); });
    d.MostraPreview = true;
    d.ImprimirEVENTO(nullptr);
    setPreviewHandler({});
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(texto(jobs[0], "rllRazaoEmitenteNome"), "Loja Exemplo Ltda");
    // The second event finds no note with its key and prints all the same, without the issuer.
    EXPECT_EQ(achar(jobs[1], "rllRazaoEmitenteNome"), nullptr);

    d.AtribuirPathPDF(dir.string());
    d.ImprimirEVENTOPDF(nullptr);
    const std::string lista = d.ArquivoPDF();
    // With several events the paths come back in one string, separated by a carriage return and
    // line feed; q + 2 below skips both characters.
    const auto q = lista.find("\r\n");
    ASSERT_NE(q, std::string::npos) << lista;
    const std::string pdf = lista.substr(0, q);
    // The file name is the event's id without "ID", followed by a fixed suffix.
    EXPECT_EQ(fs::path(pdf).filename(), "1101103526051234567800019555001000001234112345678301-procEventoNFe.pdf");
    EXPECT_EQ(fs::path(lista.substr(q + 2)).filename(),
              "1101103526051234567800019555001000009999112345678001-procEventoNFe.pdf");
    formstest::textosEmOrdem(pdf, {"Carta de Correção", "Não possui valor fiscal", "NOTA FISCAL ELETRÔNICA",
                                   "3526 0512 3456 7800 0195 5500 1000 0012 3411 2345 6783", "DATA / HORA DO EVENTO",
                                   "EMITENTE", "Loja Exemplo Ltda", "DESTINATÁRIO / REMETENTE", "CONDIÇÕES DE USO",
                                   "CORREÇÃO", "Onde se le Rua A, leia-se Rua A-1"});
    const std::string info = formstest::informacoes(pdf);
    EXPECT_NE(info.find("Evento - Nota fiscal nº 000.001.234"), std::string::npos) << info;
    const std::string codigos = formstest::codigosDaPagina(pdf, dir);
    EXPECT_NE(codigos.find("CODE-128:35260512345678000195550010000012341123456783"), std::string::npos) << codigos;

    // Into a buffer with the given note: its event only, one PDF.
    std::string bytes;
    // The second event belongs to another key and is left out; the search from position 1 below
    // would find the header of a second PDF.
    d.ImprimirEVENTOPDF(bytes, &nfe.NotasFiscais().Items(0).NFe());
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
    EXPECT_EQ(bytes.find("%PDF", 1), std::string::npos);

    // Plain number in the title when numbers are not grouped.
    d.FormatarNumeroDocumento = false;
    d.ImprimirEVENTOPDF(nullptr);
    // Two files were written again, so the first path is cut from the list before its title is
    // read.
    const std::string info2 = formstest::informacoes(d.ArquivoPDF().substr(0, d.ArquivoPDF().find("\r\n")));
    EXPECT_NE(info2.find("Evento - Nota fiscal nº 1234"), std::string::npos) << info2;
}

TEST(DANFeEvento, BadRequestsAreRefusedBeforeAnythingIsWritten)
{
    qv::paths::ScopedPlacesOverride lugares;
    auto dir = printtest::tempDir();
    TFscNFe nfe;
    TFscNFeDANFeRL d;
    d.AtribuirPathPDF(dir.string());
    std::string bytes;
    // Each call gets one step further than the one before: first no component, then no event, then
    // no note for the buffer.
    EXPECT_EQ(mensagem([&] { d.ImprimirEVENTOPDF(nullptr); }), "Componente FscNFe não atribuído");
    d.AtribuirFscNFe(&nfe);
    EXPECT_EQ(mensagem([&] { d.ImprimirEVENTOPDF(nullptr); }), "Nenhum evento carregado para ser impresso");
    ASSERT_TRUE(nfe.EventoNFe().LerXML(fixture("evento_cce.xml")));
    EXPECT_EQ(mensagem([&] { d.ImprimirEVENTOPDF(bytes, nullptr); }), "Nenhuma nota fiscal carregada para o PDF do evento");
    EXPECT_TRUE(bytes.empty());
    // The id becomes the file name, so one with path characters is refused before a file is made.
    // No note is loaded at this point, which shows that printing to files does not require one.
    nfe.EventoNFe().Evento().Items(0).InfEvento.id = "ID../../x";
    EXPECT_NE(mensagem([&] { d.ImprimirEVENTOPDF(nullptr); }).find("Identificação do evento inválida"), std::string::npos);
    // Covers all the refused calls above, since they share this folder.
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST(DANFeEvento, CorrectionLetterMatchesItsReviewedPicture)
{
    TFscNFe nfe;
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromFile(fixture("nfe_autorizada.xml")));
    TFscNFeDANFeRL d;
    // The report is built from the note held by nfe, whose key matches the event's, so the picture
    // includes issuer and recipient.
    PreparedReport r = preparar(d, cce(), &nfe.NotasFiscais().Items(0).NFe());
    ASSERT_EQ(r.pages.size(), 1u);
    formstest::compararComRevisada(r, 0, "evento_cce_p1.png");
}
