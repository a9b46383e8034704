/*
 * Prints a fiscal event (correction letter, cancellation, EPEC and others) on an A4 portrait page,
 * to the printer, a PDF file or a PDF in memory. Each static entry point builds a
 * TfrlDANFeEventoRLRetrato, whose constructor does all the filling, and then sends the result of
 * Preparar to its target. The inner Formulario works in three ordered steps: montar creates bands
 * and objects, arranjar applies fonts and hides sections by event type, and preencher writes the
 * texts and corrects heights. The steps share the report and find its objects by name, so a name
 * changed in montar must change in preencher too. The note is optional: without it the issuer and
 * recipient sections are hidden.
 */
#include "FscNFeDANFeEventoRL.h"

#include "FscDFeReportFortes.h"
#include "FscNFeDANFeRL.h"
#include "FscNFeFormsUtil.h"
#include "painter_canvas.h"
#include "paths.h"
#include "text_layout.h"

#include <FscDFeUtil.h>
#include <FscNFe.h>

#include <algorithm>
#include <filesystem>

namespace nfe {

using namespace qv::print;
using namespace nfe::forms;
namespace fs = std::filesystem;

namespace {

// Width of the sections in pixels. The 794 px page less two margins of 7 mm (about 26 px each)
// leaves some 741.
constexpr double kLargura = 740;
// Roles given to the texts. arranjar reads only tagValor, to let the configured bold setting
// decide for values while captions and titles keep their own weight.
enum Tag { tagCaption = 10, tagSecao = 30, tagCabecalho = 40, tagValor = 70 };

// A piece of the key, counted from 1; shorter or empty for a short key.
std::string pedaco(const std::string& chave, std::size_t de, std::size_t ate)
{
    // Without this test substr would throw for a start beyond the end. A key that ends inside the
    // piece gives the part it has.
    if (chave.size() < de) return {};
    return chave.substr(de - 1, ate - de + 1);
}

bool correcao(TFscTipoEvento t) { return t == TFscTipoEvento::teCCe; }
// The types that print with the justification section and without the conditions and correction
// ones. Not all of them bring a text: preencher fills it for teCancelamento,
// teManifDestOperNaoRealizada and teCancSubst, and leaves it empty for the other three.
bool grupoCancelamento(TFscTipoEvento t)
{
    switch (t) {
    case TFscTipoEvento::teCancelamento:
    case TFscTipoEvento::teManifDestConfirmacao:
    case TFscTipoEvento::teManifDestCiencia:
    case TFscTipoEvento::teManifDestDesconhecimento:
    case TFscTipoEvento::teManifDestOperNaoRealizada:
    case TFscTipoEvento::teCancSubst: return true;
    default: return false;
    }
}
bool epec(TFscTipoEvento t) { return t == TFscTipoEvento::teEPECNFe; }

} // namespace

TfrlDANFeEventoRL::TfrlDANFeEventoRL(TFscNFeDANFeRL& ADANFe, const TInfEventoCollectionItem& AEvento, const TNFe* ANFe)
    : fpNFe(ANFe), fpDANFe(ADANFe), fpEventoNFe(AEvento)
{
}

TfrlDANFeEventoRL::~TfrlDANFeEventoRL() = default;

void TfrlDANFeEventoRL::Imprimir(TFscNFeDANFeRL& d, const TInfEventoCollectionItem& e, const TNFe* n)
{
    TfrlDANFeEventoRLRetrato f(d, e, n);
    PreparedReport r = f.Preparar();
    ImprimirPreparado(d, r, n ? dfe::FiltrarChaveNumerica(n->infNFe.ID) : std::string("Evento"));
}

std::string TfrlDANFeEventoRL::SalvarPDF(TFscNFeDANFeRL& d, const TInfEventoCollectionItem& e, const TNFe* n,
                                         const std::string& arquivo)
{
    // Resolved before the layout, so an empty name or a folder that cannot be created throws
    // before any drawing work. The caller gets back this full target, which may differ from the
    // name passed in.
    const auto destino = dfe::TDFeReportFortes::AjustarFiltroPDF(d, arquivo);
    TfrlDANFeEventoRLRetrato f(d, e, n);
    PreparedReport r = f.Preparar();
    if (n) r.info = TfrlDANFeRL::InformacoesPDF(d, *n, "Evento - Nota fiscal nº ");
    writePdf(r, destino);
    return destino.string();
}

void TfrlDANFeEventoRL::SalvarPDF(TFscNFeDANFeRL& d, const TInfEventoCollectionItem& e, const TNFe* n, std::string& AStream)
{
    TfrlDANFeEventoRLRetrato f(d, e, n);
    PreparedReport r = f.Preparar();
    // The document information describes the note, so without one it is left as the report
    // prepared it.
    if (n) r.info = TfrlDANFeRL::InformacoesPDF(d, *n, "Evento - Nota fiscal nº ");
    AStream = pdfBytes(r);
}

// The report under construction and what it is built from. D and E are references and N a plain
// pointer, so the component, the event and the note must outlive this object. The band pointers
// point into R and are stored while later bands are still being added, so they depend on R keeping
// its bands at fixed addresses.
struct TfrlDANFeEventoRLRetrato::Formulario {
    TFscNFeDANFeRL& D;
    const TInfEventoCollectionItem& E;
    const TNFe* N;
    Report R;
    Band* rlbCabecalho = nullptr;
    Band* rlbNFe = nullptr;
    Band* rlbEvento = nullptr;
    Band* rlbJustificativa = nullptr;
    Band* rlbEmitente = nullptr;
    Band* rlbDestinatario = nullptr;
    Band* rlbCondUso = nullptr;
    Band* rlbCorrecao = nullptr;
    Band* rlbUsuario = nullptr;

    Formulario(TFscNFeDANFeRL& d, const TInfEventoCollectionItem& e, const TNFe* n) : D(d), E(e), N(n) {}

    ReportObject& texto(Band& b, const std::string& nome, const std::string& t, Rect box, int tag, double pt,
                        bool negrito = false, HAlign al = HAlign::Left)
    {
        ReportObject& o = b.add(ObjectKind::Text, nome, box);
        o.text = lit(t);
        o.tag = tag;
        o.style.font = Font{"Arial", pt, negrito};
        o.style.hAlign = al;
        o.style.wrap = false;
        return o;
    }
    // The lookup result is used without a test, so the name must be one that montar has added.
    ReportObject& obj(const std::string& nome) { return *R.findObject(nome); }
    void set(const std::string& nome, const std::string& t) { obj(nome).text = lit(t); }

    // Adds a titled section: 12 px for the title, 30 px for each row and a gap of 4, so 3 rows
    // make 106 px. The frame and the lines between rows are drawn here; linha fills the rows with
    // cells.
    Band& banda(BandKind k, const std::string& nome, const std::string& titulo, int linhas)
    {
        Band& b = R.addBand(k, nome, 12 + 30.0 * linhas + 4);
        // One row makes the section print once, as no data set drives it.
        if (k == BandKind::MasterData) b.rowCount = 1;
        texto(b, nome + "_T", titulo, {0, 0, 500, 11}, tagSecao, 6, true);
        if (linhas > 0) {
            b.add(ObjectKind::Rect, nome + "_M", {0, 12, kLargura, 30.0 * linhas});
            for (int i = 1; i < linhas; ++i) b.add(ObjectKind::Line, nome + "_L" + std::to_string(i), {0, 12 + 30.0 * i, kLargura, 0});
        }
        return b;
    }
    struct Celula {
        std::string nome, caption;
        double x0, x1;
    };
    // Places one row of cells, row 0 starting at 12 px and row 1 at 42, below the title. The value
    // object takes the cell's own name, which set() uses later; the caption adds "_C" and the
    // divider "_D".
    void linha(Band& b, int linha, std::initializer_list<Celula> cels)
    {
        const double topo = 12 + 30.0 * linha;
        for (const Celula& c : cels) {
            texto(b, c.nome + "_C", c.caption, {c.x0 + 3, topo + 1, c.x1 - c.x0 - 4, 8}, tagCaption, 6);
            ReportObject& v = texto(b, c.nome, "", {c.x0 + 3, topo + 12, c.x1 - c.x0 - 6, 15}, tagValor, 9, true);
            v.style.vAlign = VAlign::Bottom;
            v.style.minSize = 6;   // a long value is drawn smaller rather than cut at the cell's edge
            // The first cell needs no divider, since the section's frame already draws the left
            // edge.
            if (c.x0 > 0) b.add(ObjectKind::Line, c.nome + "_D", {c.x0, topo, 0, 30});
        }
    }
    // The same three rows serve the issuer and the recipient. The prefix plus "Nome", "CNPJ" and
    // so on forms the object names, and the `parte` lambda in preencher rebuilds them, so the two
    // lists must match.
    void partes(Band& b, const std::string& p)
    {
        linha(b, 0, {{p + "Nome", "NOME / RAZÃO SOCIAL", 0, 500}, {p + "CNPJ", "CNPJ / CPF", 500, 740}});
        linha(b, 1, {{p + "Endereco", "ENDEREÇO", 0, 400}, {p + "Bairro", "BAIRRO / DISTRITO", 400, 620},
                     {p + "CEP", "CEP", 620, 740}});
        linha(b, 2, {{p + "Municipio", "MUNICÍPIO", 0, 360}, {p + "Fone", "FONE / FAX", 360, 560},
                     {p + "UF", "UF", 560, 610}, {p + "IE", "INSCRIÇÃO ESTADUAL", 610, 740}});
    }
    // A text that grows with its content. The band must stretch as well, or it would not make room
    // for the extra lines.
    ReportObject& memo(Band& b, const std::string& nome, Rect box)
    {
        ReportObject& m = texto(b, nome, "", box, tagValor, 9, true);
        m.style.wrap = true;
        m.stretch = true;
        b.stretch = true;
        return m;
    }

    void montar()
    {
        // A4 at 96 dots per inch. These margins are provisional: arranjar replaces them with the
        // component's.
        R.page = {794, 1123, mmToPx(7), mmToPx(7), mmToPx(7), mmToPx(7)};
        R.name = "Danfe Retrato ";

        Band& c = R.addBand(BandKind::PageHeader, "rlbCabecalho", 80);
        rlbCabecalho = &c;
        // Hidden until preencher has loaded a picture. At 234 px it is much taller than its 80 px
        // band and reaches over the sections below; preencher also sets its vertical position.
        ReportObject& md = c.add(ObjectKind::Image, "rliMarcaDagua1", {(742 - 327) / 2.0, 0, 327, 234});
        md.visible = false;
        c.add(ObjectKind::Rect, "rliCabecalho", {0, 0, kLargura, 74});
        c.add(ObjectKind::Image, "rliLogo", {4, 4, 100, 66});
        texto(c, "rllTituloEvento", "", {8, 8, 730, 20}, tagCabecalho, 12, true, HAlign::Center);
        texto(c, "rllLinha2", "Não possui valor fiscal. Simples representação do evento indicado abaixo.", {8, 32, 730, 15},
              tagCabecalho, 10, false, HAlign::Center);
        texto(c, "rllLinha3", "CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA.", {8, 50, 730, 15}, tagCabecalho, 10,
              false, HAlign::Center);

        Band& nf = banda(BandKind::MasterData, "rlbNFe", "NOTA FISCAL ELETRÔNICA", 2);
        rlbNFe = &nf;
        linha(nf, 0, {{"rllModelo", "MODELO", 0, 60}, {"rllSerie", "SÉRIE", 60, 120}, {"rllNumNFe", "NÚMERO", 120, 260},
                      {"rllEmissao", "MÊS / ANO DA EMISSÃO", 260, 380}, {"rllChave", "CHAVE DE ACESSO", 380, 740}});
        // Sits in the second row (42 to 72 px), under the access key's column, which is why that
        // row has no cells.
        ReportObject& bc = nf.add(ObjectKind::Barcode, "rliBarCode", {392, 45, 335, 24});
        bc.barcode = BarcodeType::Code128;

        Band& ev = banda(BandKind::MasterData, "rlbEvento", "", 3);
        rlbEvento = &ev;
        linha(ev, 0, {{"rllOrgao", "ORGAO", 0, 80}, {"rllTipoAmbiente", "AMBIENTE", 80, 300},
                      {"rllEmissaoEvento", "DATA / HORA DO EVENTO", 300, 460}, {"rllTipoEvento", "EVENTO", 460, 560},
                      {"rllDescricaoEvento", "DESCRIÇÃO DO EVENTO", 560, 740}});
        linha(ev, 1, {{"rllSequencia", "SEQUÊNCIA DO EVENTO", 0, 120}, {"rllVersaoEvento", "VERSÃO DO EVENTO", 120, 240},
                      {"rllStatus", "STATUS", 240, 740}});
        linha(ev, 2, {{"rllProtocolo", "PROTOCOLO", 0, 300}, {"rllDataHoraRegistro", "DATA / HORA DO REGISTRO", 300, 740}});

        Band& j = R.addBand(BandKind::MasterData, "rlbJustificativa", 40);
        rlbJustificativa = &j;
        texto(j, "rllJustificativa", "JUSTIFICATIVA", {0, 0, 300, 11}, tagSecao, 6, true);
        // An empty text object serves as the frame because it can follow the band's height when
        // the memo inside makes it grow.
        ReportObject& fj = j.add(ObjectKind::Text, "rliJustificativa", {0, 12, kLargura, 26});
        fj.frame = FrameAll;
        fj.stretchToBand = true;
        memo(j, "rlmJustificativa", {4, 14, 732, 20});

        Band& em = banda(BandKind::MasterData, "rlbEmitente", "EMITENTE", 3);
        rlbEmitente = &em;
        partes(em, "rllRazaoEmitente");
        Band& de = banda(BandKind::MasterData, "rlbDestinatario", "DESTINATÁRIO / REMETENTE", 3);
        rlbDestinatario = &de;
        partes(de, "rllRazaoDestinatario");

        // This band does not stretch by itself: the "CORREÇÃO" title stands below the text, so
        // preencher measures the text and moves everything under it.
        Band& cu = R.addBand(BandKind::MasterData, "rlbCondUso", 60);
        rlbCondUso = &cu;
        texto(cu, "rllTituloCondUso", "CONDIÇÕES DE USO", {0, 0, 400, 11}, tagSecao, 6, true);
        cu.add(ObjectKind::Rect, "rliCondUso", {0, 12, kLargura, 34});
        ReportObject& mc = texto(cu, "rlmCondUso", "", {4, 14, 732, 30}, tagValor, 9, true);
        mc.style.wrap = true;
        texto(cu, "rllTituloCorrecao", "CORREÇÃO", {0, 48, 300, 11}, tagSecao, 6, true);

        // As the report summary it comes after the last section, right below the "CORREÇÃO" title
        // that closes rlbCondUso.
        Band& co = R.addBand(BandKind::ReportSummary, "rlbCorrecao", 30);
        rlbCorrecao = &co;
        ReportObject& fc = co.add(ObjectKind::Text, "rliCorrecao", {0, 0, kLargura, 30});
        fc.frame = FrameAll;
        fc.stretchToBand = true;
        memo(co, "rlmCorrecao", {4, 2, 732, 26});

        Band& u = R.addBand(BandKind::PageFooter, "rlbUsuario", 14);
        rlbUsuario = &u;
        texto(u, "rllUsuario", "", {0, 2, 420, 10}, tagCaption, 6);
        texto(u, "rllSistema", "", {420, 2, 322, 10}, tagCaption, 5, false, HAlign::Right);
    }

    // Must run after montar, which creates the objects, and before preencher, which measures text
    // in the final font and may change the visibility chosen here.
    void arranjar()
    {
        dfe::TDFeReportFortes::AjustarMargem(R, D);
        const TFonte& f = D.Fonte();
        const std::string familia = TFonte::Familia(f.Nome);
        for (auto& b : R.bands)
            for (auto& o : b.objects) {
                if (o.kind != ObjectKind::Text) continue;
                o.style.font.family = familia;
                // Every text drops one point in Courier New, values from 9 to 8 and captions from
                // 6 to 5.
                if (f.Nome == TNomeFonte::nfCourierNew) o.style.font.size -= 1;
                if (o.tag == tagValor) o.style.font.bold = f.Negrito;
            }
        rlbEmitente->visible = N != nullptr;
        rlbDestinatario->visible = N != nullptr;
        const TFscTipoEvento t = E.InfEvento.tpEvento;
        // Event types outside the three groups leave this chain with the bands as montar made
        // them; preencher then hides further sections for some of those types.
        if (correcao(t)) {
            rlbJustificativa->visible = false;
        } else if (grupoCancelamento(t)) {
            rlbJustificativa->visible = true;
            rlbCondUso->visible = false;
            rlbCorrecao->visible = false;
        } else if (epec(t)) {
            rlbJustificativa->visible = false;
            obj("rllTituloCorrecao").visible = false;
            rlbCorrecao->visible = false;
        }
    }

    void preencher()
    {
        const TInfEvento& ie = E.InfEvento;
        const TRetInfEvento& ret = E.RetInfEvento;
        const TDetEvento& det = ie.detEvento;
        const TFscTipoEvento t = ie.tpEvento;
        // With a logo the three header lines give up 80 px on the left and keep their right edge:
        // 8 + 730 and 88 + 650 both end at 738.
        if (dfe::TDFeReportFortes::CarregarLogo(obj("rliLogo"), D.Logo)) {
            for (const char* n : {"rllTituloEvento", "rllLinha2", "rllLinha3"}) {
                obj(n).box.x = 88;
                obj(n).box.w = 650;
            }
        } else {
            obj("rliLogo").visible = false;
        }
        if (!qv::trim(D.MarcadAgua).empty()) {
            std::error_code ec;
            // Unlike the logo, the background must be an existing file; picture bytes given as
            // text are not accepted here.
            if (fs::is_regular_file(qv::paths::fromText(qv::trim(D.MarcadAgua)), ec))
                obj("rliMarcaDagua1").visible = dfe::TDFeReportFortes::CarregarLogo(obj("rliMarcaDagua1"), D.MarcadAgua);
        }
        // This section is filled from the event's key alone, so it prints without the note too.
        // Positions counted from 1: year 3-4, month 5-6, model 21-22, series 23-25, number 26-34.
        const std::string chave = dfe::FiltrarChaveNumerica(ie.chNFe);
        set("rllModelo", pedaco(chave, 21, 22));
        set("rllSerie", pedaco(chave, 23, 25));
        {
            // The nine digits are grouped in threes with their leading zeros kept: "000001234"
            // prints as "000.001.234".
            std::string numero = pedaco(chave, 26, 28);
            const std::string b = pedaco(chave, 29, 31), c = pedaco(chave, 32, 34);
            if (!b.empty()) numero += "." + b;
            if (!c.empty()) numero += "." + c;
            set("rllNumNFe", numero);
        }
        // Key digits "2405" print as "05/24".
        const std::string mes = pedaco(chave, 5, 6), ano = pedaco(chave, 3, 4);
        set("rllEmissao", mes.empty() && ano.empty() ? std::string() : mes + "/" + ano);
        set("rllChave", dfe::FormatarChaveAcesso(chave));
        obj("rliBarCode").text = lit(chave);

        set("rllOrgao", std::to_string(ie.cOrgao()));
        set("rllTipoAmbiente", ie.tpAmb == dfe::TFscTipoAmbiente::taProducao ? "PRODUÇÃO" : "HOMOLOGAÇÃO - SEM VALOR FISCAL");
        set("rllEmissaoEvento", dataHora(ie.dhEvento));
        set("rllTipoEvento", ie.TipoEvento());
        set("rllDescricaoEvento", ie.DescEvento());
        set("rllSequencia", std::to_string(ie.nSeqEvento));
        set("rllVersaoEvento", ie.versaoEvento);
        // A status of 0 is hidden, otherwise the line would read "0 - ".
        obj("rllStatus").visible = ret.cStat != 0;
        set("rllStatus", std::to_string(ret.cStat) + " - " + ret.xMotivo);
        set("rllProtocolo", ret.nProt);
        obj("rllDataHoraRegistro").visible = ret.dhRegEvento >= 2;  // from 1 January 1900 on
        set("rllDataHoraRegistro", dataHora(ret.dhRegEvento));

        if (N) {
            // Within this lambda `ie` is the state registration text and hides the event reference
            // of the same name.
            auto parte = [&](const std::string& p, const std::string& nome, const std::string& doc, const TEndereco& a,
                             const std::string& ie) {
                set(p + "Nome", nome);
                set(p + "CNPJ", cnpjcpf(doc));
                set(p + "Endereco", a.xLgr + ", " + a.nro + (a.xCpl.empty() ? "" : " " + a.xCpl));
                set(p + "Bairro", a.xBairro);
                set(p + "CEP", cep(a.CEP));
                set(p + "Municipio", a.xMun);
                set(p + "Fone", fone(a.fone));
                set(p + "UF", a.UF);
                set(p + "IE", ie);
            };
            parte("rllRazaoEmitente", N->Emit.xNome, N->Emit.CNPJCPF, N->Emit.EnderEmit, N->Emit.IE);
            parte("rllRazaoDestinatario", N->Dest.xNome, N->Dest.CNPJCPF, N->Dest.EnderDest, N->Dest.IE);
        }

        std::string titulo = det.descEvento;
        const std::string quebra = D.CaractereQuebraDeLinha();
        auto linhas = [&](const std::string& s) { return qv::replaceAll(s, quebra, "\n"); };
        std::string condUso, correcaoTexto, justificativa;
        // Hides the objects inside rlbCondUso but not the band, which therefore still takes up its
        // height on the page.
        auto esconderSecoes = [&] {
            for (const char* n : {"rliCondUso", "rllTituloCondUso", "rlmCondUso", "rllTituloCorrecao"}) obj(n).visible = false;
            rlbCorrecao->visible = false;
        };
        // Picks the texts for each event type. They are collected in local variables and written
        // after the switch, so a type that sets none prints empty memos where its sections are
        // visible.
        switch (t) {
        case TFscTipoEvento::teCCe:
            set("rllTituloCondUso", "CONDIÇÕES DE USO");
            // Starts the numbered conditions on a line of their own: "com: I - " becomes "com:"
            // followed by a line beginning with "I - ".
            condUso = qv::replaceAll(linhas(det.xCondUso()), ": I", ":\nI");
            correcaoTexto = linhas(det.xCorrecao);
            break;
        case TFscTipoEvento::teCancelamento:
        case TFscTipoEvento::teManifDestOperNaoRealizada: justificativa = det.xJust; break;
        case TFscTipoEvento::teEPECNFe:
            titulo = "EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA - EPEC";
            set("rllTituloCondUso", "DESCRIÇÃO");
            // The labels are padded to 16 characters so that the colons line up in a fixed-pitch
            // font.
            condUso = "Destinatário    : " + det.dest.CNPJCPF + "\nValor da Nota   : " + dinheiro(det.vNF) +
                      "\nValor do ICMS   : " + dinheiro(det.vICMS) + "\nValor do ICMS ST: " + dinheiro(det.vST);
            break;
        case TFscTipoEvento::teCanPedProrrog1:
        case TFscTipoEvento::teCanPedProrrog2:
            set("rllTituloCondUso", "Identificação do Pedido Cancelado");
            condUso = det.idPedidoCancelado;
            break;
        // The justification is followed by the referenced note's key on the next line.
        case TFscTipoEvento::teCancSubst: justificativa = det.xJust + "\n" + det.chNFeRef; break;
        case TFscTipoEvento::teComprEntregaNFe:
            set("rllTituloCondUso", "DESCRIÇÃO");
            condUso = "Destinatário: " + det.xNome + "\nData/Hora   : " + qv::formatDateTime("yyyy-mm-ddThh:nn:ss", det.dhEntrega) +
                      "\nNum. Doc.   : " + det.nDoc;
            break;
        case TFscTipoEvento::teAtorInteressadoNFe:
            set("rllTituloCondUso", "ATOR");
            // One line for each authorised party, the break going before each entry except the
            // first.
            for (int i = 0; i < det.autXML.Count(); ++i)
                condUso += (i ? "\n" : "") + std::string("CNPJ/CPF: ") + det.autXML.Items(i).CNPJCPF;
            break;
        case TFscTipoEvento::teInsucessoEntregaNFe:
        case TFscTipoEvento::teCancInsucessoEntregaNFe:
            justificativa = det.xJustMotivo;
            rlbJustificativa->visible = true;
            esconderSecoes();
            break;
        case TFscTipoEvento::teConcFinanceira:
        case TFscTipoEvento::teCancConcFinanceira: esconderSecoes(); break;
        default: break;
        }
        set("rllTituloEvento", titulo);
        set("rlbEvento_T", titulo);
        set("rlmJustificativa", justificativa);
        set("rlmCorrecao", correcaoTexto);
        // The conditions' frame and the "CORREÇÃO" title below it follow the text's height.
        ReportObject& mc = obj("rlmCondUso");
        mc.text = lit(condUso);
        // Measured with the font arranjar has set. A text 80 px high gives h = 82: the frame is 86
        // high and ends at 98, the title goes to 100 and the band becomes 112. The minimum of 30
        // gives back the figures used in montar: 34, 48 and 60.
        const double h = std::max(30.0, wrappedHeight(condUso, mc.style, mc.box.w) + 2);
        mc.box.h = h;
        obj("rliCondUso").box.h = h + 4;
        obj("rllTituloCorrecao").box.y = 12 + h + 6;
        // Without the correction title the band ends 4 px below the frame.
        rlbCondUso->height = obj("rllTituloCorrecao").visible ? 12 + h + 18 : 12 + h + 8;

        set("rllSistema", D.Sistema);
        obj("rllSistema").visible = !D.Sistema.empty();
        set("rllUsuario", "DATA / HORA DA IMPRESSÃO: " + dataHora(qv::now()) + " - " + D.Usuario);
        // The print date shares this text with the user name, so an empty user hides both.
        obj("rllUsuario").visible = !D.Usuario.empty();

        // Background picture: centred on the part of the page above the end of the sections.
        double fim = 0;
        // Adds up the visible bands down to the last section of this event type; it has to follow
        // the height correction of rlbCondUso above. A cancellation with its note gives 80 + 76 +
        // 106 + 40 + 106 + 106 = 514, so the picture starts at 257 - 117 = 140. Growth of the
        // stretching memos is not counted, as it happens only when the report is prepared.
        for (const auto& b : R.bands) {
            // A hidden band is skipped before the stop test, so without the note a cancellation
            // runs through all bands and gives 302.
            if (!b.visible || b.kind == BandKind::PageFooter) continue;
            fim += b.height;
            if (&b == (correcao(t) || epec(t) ? rlbCondUso : rlbDestinatario)) break;
        }
        // Other event types keep the picture at the top of the header. The lower bound of 0 stops
        // a short page from pushing it above the band.
        if (correcao(t) || epec(t) || grupoCancelamento(t))
            obj("rliMarcaDagua1").box.y = std::max(0.0, std::floor(fim / 2 - 234 / 2.0));
    }
};

TfrlDANFeEventoRLRetrato::TfrlDANFeEventoRLRetrato(TFscNFeDANFeRL& ADANFe, const TInfEventoCollectionItem& AEvento,
                                                   const TNFe* ANFe)
    : TfrlDANFeEventoRL(ADANFe, AEvento, ANFe), F(std::make_unique<Formulario>(ADANFe, AEvento, ANFe))
{
    // The order is fixed: each step relies on what the one before it has put in the report.
    F->montar();
    F->arranjar();
    F->preencher();
    if (ANFe) F->R.info.title = dfe::FiltrarChaveNumerica(ANFe->infNFe.ID);
}

// Defined here, where Formulario is a complete type, because the unique_ptr needs that to delete
// it.
TfrlDANFeEventoRLRetrato::~TfrlDANFeEventoRLRetrato() = default;

// Gives access to the live, already filled report, so changes made through it before Preparar
// reach the output.
Report& TfrlDANFeEventoRLRetrato::RLEvento() { return F->R; }

PreparedReport TfrlDANFeEventoRLRetrato::Preparar() { return F->R.prepare(); }

} // namespace nfe
