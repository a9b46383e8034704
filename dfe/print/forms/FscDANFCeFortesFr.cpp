/*
 * Builds the DANFCe roll receipt, and the simplified DANFE for model 55, in three layouts: sale,
 * cancelled note and event. A Recibo lays out one document by adding bands to its report from top
 * to bottom. Item and payment rows are filled later by callbacks, when prepare() runs the report.
 * Preparar picks the layout and returns the prepared report. Imprimir then sends it to the
 * printer, to a PDF file or into a caller's string. The public printing methods choose the note or
 * events and end up in Imprimir.
 */
#include "FscDANFCeFortesFr.h"

#include "FscDFeReportFortes.h"
#include "FscNFeDANFeRL.h"
#include "FscNFeFormsUtil.h"
#include "painter_canvas.h"
#include "text_layout.h"

#include <FscDFeUtil.h>
#include <FscNFe.h>
#include <FscNFeNotasFiscais.h>

#include <algorithm>
#include <cmath>

namespace nfe {

using namespace qv::print;
using namespace nfe::forms;

namespace {

// Opaque red for the notice that takes the place of the access key on a note not yet sent.
constexpr Argb kVermelho = 0xFFFF0000u;

// Parts joined by single blanks, each trimmed, empty ones left out.
std::string juntar(std::initializer_list<std::string> partes)
{
    // The blank goes in front of a part, and only when something was already written, so skipped
    // parts leave no double or trailing blank: "Rua A", "" and " 10 " give "Rua A 10".
    std::string r;
    for (const auto& p : partes) {
        const std::string t = qv::trim(p);
        if (t.empty()) continue;
        if (!r.empty()) r += ' ';
        r += t;
    }
    return r;
}

// Money with a sign mask ("-1,50", "+2,00").
std::string comSinal(char sinal, double v) { return std::string(1, sinal) + dinheiro(v); }

// One receipt under construction. The options and the note are held by reference and the callbacks
// capture this object's address, so it must neither move nor die before prepare() has finished.
// Preparar keeps to this by using one local object for both steps.
struct Recibo {
    TFscNFeDANFCeFortes& D;
    const TNFe& N;
    bool resumido;
    // May be null for the sale and cancelled layouts, which do not read it; Preparar refuses the
    // event layout without it.
    const TInfEventoCollectionItem* evento;
    Report R;
    // Printable width in pixels between the side margins, the base of nearly every box below.
    double W = 0;
    // Index of the next item to print. The item callback advances it, so the child band that
    // follows finds its item at fNumItem - 1.
    int fNumItem = 0;
    int fNumPagto = 0;
    // Each layout method sets this before anything else reads it: qr() and qrLateral() take the
    // text from here, and qr() hides its band when it is blank.
    std::string qrCode;
    // Numbers the rulers so that every ruler band gets a name of its own.
    int serial = 0;

    // Sets up the page from the owner's options. The layout itself is added afterwards by one of
    // venda, cancelamento or eventoRecibo.
    Recibo(TFscNFeDANFCeFortes& d, const TNFe& n, bool r, const TInfEventoCollectionItem* e)
        : D(d), N(n), resumido(r), evento(e)
    {
        // The paper is the roll's width in whole millimetres (302 pixels: 80 mm).
        R.page.width = mmToPx(std::round(D.LarguraBobina / (96.0 / 25.4)));
        R.page.marginLeft = mmToPx(D.MargemEsquerda);
        R.page.marginRight = mmToPx(D.MargemDireita);
        R.page.marginTop = mmToPx(D.MargemSuperior);
        R.page.marginBottom = mmToPx(D.MargemInferior);
        // A continuous roll is one page as tall as the receipt; otherwise pages of 400 mm.
        R.page.height = D.FormularioContinuo ? 0 : mmToPx(400);
        // Margins wider than the roll would give a negative width; 10 pixels is the floor.
        W = std::max(10.0, R.page.width - R.page.marginLeft - R.page.marginRight);
        // The row counters restart with the report, so the item and payment callbacks begin again
        // at the first entry whenever the report is run.
        R.beforePrint = [this] {
            fNumItem = 0;
            fNumPagto = 0;
        };
    }

    // ------------------------------------------------------------ building blocks

    Band& banda(const std::string& nome, double h, int linhas = 1)
    {
        // Bands print in the order they are added, so the order of calls in the layout methods is
        // the order on paper. A row count of 0 leaves the band without rows. Bands whose height is
        // calculated by hand switch stretch off again.
        Band& b = R.addBand(BandKind::MasterData, nome, h);
        b.rowCount = linhas;
        b.stretch = true;
        return b;
    }
    ReportObject& texto(Band& b, const std::string& nome, const std::string& t, Rect box, double pt, bool negrito = false,
                        HAlign al = HAlign::Center)
    {
        // Text wraps and grows by default. Callers that position boxes themselves turn stretch off
        // and measure the height with wrappedHeight instead.
        ReportObject& o = b.add(ObjectKind::Text, nome, box);
        o.text = lit(t);
        o.style.font = Font{"Arial", pt, negrito};
        o.style.hAlign = al;
        o.style.wrap = true;
        o.stretch = true;
        return o;
    }
    // A band of one centred line (or wrapped memo); hidden when the text is blank.
    ReportObject& linha(const std::string& nome, const std::string& t, double pt, bool negrito = false,
                        HAlign al = HAlign::Center)
    {
        // The band is named "b" plus the object's name; the findBand calls further down depend on
        // this, for example "blCancelada" for "lCancelada".
        Band& b = banda("b" + nome, fontHeight(Font{"Arial", pt, negrito}) + 1);
        ReportObject& o = texto(b, nome, t, {0, 0, W, b.height}, pt, negrito, al);
        // Visibility is decided from the text given here. A caller that changes the text later
        // must set the band's visibility itself, as venda does for the column legend.
        b.visible = !qv::trim(t).empty();
        return o;
    }
    // A label on the left and a value on the right, on one line.
    Band& par(const std::string& nome, const std::string& rotulo, const std::string& valor, double pt, bool negrito,
              bool visivel = true, const Font* fonte = nullptr)
    {
        // The two boxes overlap on purpose of width: with W = 300 the label covers 0 to 195 and
        // the value 105 to 300, so either may be long as long as the other is short. The label is
        // added first, and totais relies on objects[0] being the label and objects[1] the value.
        Band& b = banda(nome, 12);
        ReportObject& l = texto(b, nome + "_L", rotulo, {0, 0, W * 0.65, 12}, pt, negrito, HAlign::Left);
        ReportObject& v = texto(b, nome + "_V", valor, {W * 0.35, 0, W * 0.65, 12}, pt, negrito, HAlign::Right);
        if (fonte) {
            l.style.font = *fonte;
            v.style.font = *fonte;
        }
        b.visible = visivel;
        return b;
    }
    void regua(double espessura = 1, PenStyle estilo = PenStyle::Solid)
    {
        // The counter is advanced for the band's name and reused for its line. The stroke is
        // centred at 1 + half its thickness, so a 2 pixel rule covers 1 to 3 in a band 5 pixels
        // high.
        Band& b = banda("rlRegua" + std::to_string(++serial), espessura + 3);
        b.stretch = false;
        ReportObject& l = b.add(ObjectKind::Line, "rlRegua" + std::to_string(serial) + "_L", {0, 1 + espessura / 2, W, 0});
        l.pen = Pen{kBlack, espessura, estilo};
    }
    void qr(const std::string& nome, double altura)
    {
        // The square is centred with 2 pixels above and below: 137 pixels on a width of 280 start
        // at x = 71.5. A blank qrCode hides the whole band, so no gap is left.
        Band& b = banda("b" + nome, altura + 4);
        b.stretch = false;
        ReportObject& q = b.add(ObjectKind::QrCode, nome, {(W - altura) / 2, 2, altura, altura});
        q.text = lit(qrCode);
        b.visible = !qv::trim(qrCode).empty();
    }
    void espacoFinal()
    {
        // Blank paper after the last line; a negative setting counts as none.
        Band& b = banda("pGap", std::max(0, D.EspacoFinal));
        b.stretch = false;
    }

    // ------------------------------------------------------------ shared texts

    std::string enderecoEmitente() const
    {
        // Nothing is written here between street and number, so any separator between them has to
        // come from numeroSeNaoZero. Complement, CEP and phone appear only when filled, while the
        // dashes around district and city are always written.
        const TenderEmit& a = N.Emit.EnderEmit;
        std::string r = qv::trim(a.xLgr) + numeroSeNaoZero(qv::trim(a.nro));
        if (!qv::trim(a.xCpl).empty()) r += " " + qv::trim(a.xCpl);
        r += " - " + qv::trim(a.xBairro) + " - " + qv::trim(a.xMun) + " - " + a.UF;
        if (a.CEP > 0) r += " - CEP: " + cep(a.CEP);
        if (!qv::trim(a.fone).empty()) r += " - Fone: " + fone(a.fone);
        return r;
    }
    bool modelo55() const { return N.Ide.modelo == 55; }
    // With the option on, number 123 prints as "000000123", otherwise as "123".
    std::string numero() const { return D.FormatarNumeroDocumento ? zeros(N.Ide.nNF, 9) : std::to_string(N.Ide.nNF); }
    std::string serie() const { return zeros(N.Ide.serie, 3); }
    std::string urlConsulta() const
    {
        // The address stored in the note wins over the one worked out by the linked component.
        // With neither, the result is empty, and the sale receipt's address line disappears.
        if (!qv::trim(N.infNFeSupl.urlChave).empty()) return N.infNFeSupl.urlChave;
        // The note's own model: a sale receipt printed with the component left on NF-e still
        // names the NFC-e consultation address.
        if (D.FscNFe()) return D.FscNFe()->GetURLConsultaNFCe(N.Ide.cUF, N.Ide.tpAmb, N.infNFe.Versao, N.Ide.modelo);
        return {};
    }
    std::string textoQr() const
    {
        // Same order as the consultation address: the note's own QR text first, then the
        // component's, then nothing.
        if (!qv::trim(N.infNFeSupl.qrCode).empty()) return qv::trim(N.infNFeSupl.qrCode);
        if (D.FscNFe()) return D.FscNFe()->GetURLQRCode(N);
        return {};
    }
    bool homologacao() const { return N.Ide.tpAmb == dfe::TFscTipoAmbiente::taHomologacao; }
    bool contingenciaPendente() const
    {
        // Contingency counts as pending until a protocol number arrives; from then on the notice
        // is no longer printed.
        return N.Ide.tpEmis != dfe::TFscTipoEmissao::teNormal && N.procNFe.nProt.empty();
    }
    std::string consumidor() const
    {
        // A foreign identification takes precedence over CPF or CNPJ. The kind of document is told
        // by its length in characters: 11 is labelled CPF, 14 CNPJ. The stored value is therefore
        // expected as bare characters, without punctuation.
        const TDest& d = N.Dest;
        if (!qv::trim(d.idEstrangeiro).empty()) return "CONSUMIDOR Id. Estrangeiro: " + d.idEstrangeiro;
        const std::string doc = qv::trim(d.CNPJCPF);
        if (doc.empty()) return "CONSUMIDOR NÃO IDENTIFICADO";
        return (doc.size() < 12 ? "CONSUMIDOR CPF: " : "CONSUMIDOR CNPJ: ") + cnpjcpf(doc);
    }
    std::string nomeConsumidor() const
    {
        const TDest& d = N.Dest;
        // Without any identification the name is withheld, so it cannot appear under the line that
        // says the consumer is not identified.
        if (qv::trim(d.idEstrangeiro).empty() && qv::trim(d.CNPJCPF).empty()) return {};
        return qv::trim(d.xNome);
    }
    std::string enderecoConsumidor() const
    {
        const TEnderDest& a = N.Dest.EnderDest;
        return juntar({a.xLgr, a.nro, a.xCpl, a.xBairro, a.xMun});
    }
    std::string via() const
    {
        // The copy label is printed only while the note has no protocol. It starts with a blank
        // because linhasConsumidor appends it straight after the issue date.
        if (!N.procNFe.nProt.empty()) return {};
        return std::string(" Via ") + (D.ViaConsumidor ? "Consumidor" : modelo55() ? "do Estabelecimento" : "Empresa");
    }
    std::string chaveOuAviso(Argb& cor) const
    {
        // The colour is set on both paths, so the caller may read it after the call whatever text
        // comes back. The red notice is for normal emission with status 0; a note issued in
        // contingency shows its key even before it has a status.
        cor = kBlack;
        if (N.Ide.tpEmis == dfe::TFscTipoEmissao::teNormal && N.procNFe.cStat == 0) {
            cor = kVermelho;
            return modelo55() ? "NF-E NÃO ENVIADA PARA SEFAZ" : "NFC-E NÃO ENVIADA PARA SEFAZ";
        }
        return dfe::FormatarChaveAcesso(dfe::FiltrarChaveNumerica(N.infNFe.ID));
    }
    // The owner's line-break mark becomes a carriage return, the same separator rodape puts
    // between its blocks.
    std::string quebras(const std::string& s) const { return qv::replaceAll(s, D.CaractereQuebraDeLinha(), "\r"); }

    // ------------------------------------------------------------ sale receipt

    void cabecalhoEmitente(bool nomeFantasia, const std::string& linhaDoc)
    {
        // The header is placed by hand: the boxes are measured now and the band's height follows
        // from them, hence no stretching.
        Band& b = banda("rlbDadosCliche", 10);
        b.stretch = false;
        ReportObject& logo = b.add(ObjectKind::Image, "imgLogo", {0, 0, double(D.TamanhoLogoWidth), double(D.TamanhoLogoHeight)});
        // A logo that could not be loaded is hidden, and the text below is laid out as if there
        // were none.
        const bool temLogo = dfe::TDFeReportFortes::CarregarLogo(logo, D.Logo);
        logo.visible = temLogo;
        double x = 0, y = 0, w = W;
        HAlign al = HAlign::Center;
        // Logo at the side: the text starts 2 pixels to its right and is left-aligned. With W =
        // 280 and a logo 75 wide, x is 77 and 203 pixels remain; the width never falls below 10.
        if (temLogo && D.ImprimeLogoLateral) {
            x = D.TamanhoLogoWidth + 2;
            w = std::max(10.0, W - x);
            al = HAlign::Left;
        } else if (temLogo) {
            // Logo on top: it is centred, at x = 102.5 for the same sizes, and the text begins 2
            // pixels under it.
            logo.box.x = std::max(0.0, (W - D.TamanhoLogoWidth) / 2);
            y = D.TamanhoLogoHeight + 2;
        }
        double yy = y;
        // Places one text at the running position yy. A hidden or empty text returns before yy
        // moves, so leaving out the trade name closes the gap.
        auto put = [&](const std::string& nome, const std::string& t, double pt, bool negrito, bool visivel) {
            ReportObject& o = texto(b, nome, t, {x, yy, w, 10}, pt, negrito, al);
            o.stretch = false;
            o.visible = visivel && !t.empty();
            if (!o.visible) return;
            o.box.h = wrappedHeight(t, o.style, w) + 1;
            yy += o.box.h;
        };
        put("lNomeFantasia", N.Emit.xFant, 9, true, nomeFantasia);
        put("lRazaoSocial", linhaDoc, 7, false, true);
        put("lEndereco", enderecoEmitente(), 7, false, true);
        // A side logo taller than the text sets the height of the band. A logo on top needs no
        // such test, because yy started below it.
        b.height = std::max(yy, temLogo && D.ImprimeLogoLateral ? double(D.TamanhoLogoHeight) : 0.0) + 2;
    }

    void venda()
    {
        R.name = "rlVenda";
        // Must come before the QR bands are added further down, since they copy the text while
        // being built.
        qrCode = textoQr();
        std::string doc = "CNPJ: " + cnpjcpf(N.Emit.CNPJCPF);
        if (!qv::trim(N.Emit.IE).empty()) doc += " IE: " + qv::trim(N.Emit.IE);
        cabecalhoEmitente(D.ImprimeNomeFantasia, doc + " " + N.Emit.xNome);
        // The title at a readable size: shrunk down to 6 points to stay on one line, wrapped
        // beyond that on a narrow roll.
        ReportObject& titulo = linha(
            "lMsgDANFCe", modelo55() ? "DANFE Simplificado Tipo 2" : "DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR ELETRÔNICA",
            8, true);
        dfe::TDFeReportFortes::DiminuirFonteSeNecessario(titulo, 6);
        {
            std::string m;
            if (homologacao()) m = "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO\nSEM VALOR FISCAL";
            // The line break is written only if the test-environment text came first. A
            // contingency note that already has its protocol, outside the test environment, leaves
            // the text empty and the band hidden.
            if (contingenciaPendente()) m += std::string(m.empty() ? "" : "\n") + "EMITIDA EM CONTINGÊNCIA\nPendente de Autorização";
            ReportObject& o = linha("mMsgContingencia", m, 7, true);
            R.findBand("bmMsgContingencia")->visible =
                (N.Ide.tpEmis != dfe::TFscTipoEmissao::teNormal || homologacao()) && !m.empty();
            (void)o;
        }
        {
            const Font f{"Arial", 7, true};
            // The line is created with an empty text, which hides its band, so the band has to be
            // shown again after the real legend is set. The short form has no items and keeps it
            // hidden.
            ReportObject& leg = linha("lTitLegenda", "", 7, true, HAlign::Right);
            leg.text = lit(dfe::TDFeReportFortes::EspacejarTextoGrafico("#|Cód|Descrição|Qtd|Un|Vl Unit.|Vl Total", W - 10, f));
            R.findBand("blTitLegenda")->visible = !resumido;
        }
        itens();
        totais();
        chaveDeAcesso();
        consumidorEDocumento();
        mensagemFiscal();
        // With the QR code at the side, consumidorEDocumento and part of mensagemFiscal print
        // nothing, because qrLateral places those same lines next to the code.
        if (!D.ImprimeQRCodeLateral) qr("imgQRCode", 137);
        else qrLateral();
        rodape();
        espacoFinal();
    }

    // The description cut or padded to N characters (N from 10) until the line reaches the
    // target. The line's width grows with N, so the smallest such N is found by halving.
    std::string ajustarDescricao(const std::string& antes, const std::string& desc, const std::string& depois, double alvo) const
    {
        const Font& f = D.FonteLinhaItem();
        // Cutting and padding count code points, not bytes, so an accented letter is never split.
        // For N = 10, "Café" gets six blanks.
        const std::u32string d = qv::utf8ToCodePoints(desc);
        auto linhaCom = [&](std::size_t n) {
            std::u32string c = d.substr(0, std::min(n, d.size()));
            if (c.size() < n) c.append(n - c.size(), U' ');
            return antes + qv::codePointsToUtf8(c) + depois;
        };
        auto alcanca = [&](std::size_t n) { return textWidth(linhaCom(n), f) >= alvo; };
        std::size_t lo = 10, hi = 10;
        // Upper bound of the search. It ends the doubling when the target cannot be reached, for
        // instance with a font that gives almost no width to blanks.
        const std::size_t limite = d.size() + 400;
        // Doubles N until the line is wide enough, keeping lo just above the last N that failed.
        // If 33 is the answer, 10 and 20 fail and 40 succeeds, which leaves the range 21 to 40.
        while (!alcanca(hi) && hi < limite) {
            lo = hi + 1;
            hi = std::min(limite, hi * 2);
        }
        // Halves the range with hi as the candidate. From 21 to 40 it tries 30 (too short), 35, 33
        // and 32 (too short) and stops at 33. If 10 was enough at once, lo equals hi and the loop
        // is skipped.
        while (lo < hi) {
            const std::size_t m = (lo + hi) / 2;
            if (alcanca(m)) hi = m;
            else lo = m + 1;
        }
        return linhaCom(hi);
    }

    void itens()
    {
        const Font& fi = D.FonteLinhaItem();
        // One band serves all items: its texts are placeholders that the callback rewrites for
        // each row. The short form has zero rows, so neither items nor their value lines are
        // printed.
        Band& it = banda("rlbDetItem", 12, resumido ? 0 : N.Det.Count());
        ReportObject& m1 = texto(it, "mLinhaItem", "", {0, 0, W, 10}, 7, false, HAlign::Left);
        m1.style.font = fi;
        m1.stretch = false;  // sized with the text before each item
        // The second line leaves its last 44 pixels to the item total, which sits in a box of its
        // own.
        ReportObject& m2 = texto(it, "mLinhaItem2", "", {0, 10, W - 44, 10}, 7, false, HAlign::Left);
        m2.style.font = fi;
        m2.style.wrap = false;
        ReportObject& tot = texto(it, "lTotalItem", "", {W - 44, 10, 44, 10}, 7, false, HAlign::Right);
        tot.style.font = fi;
        tot.style.wrap = false;
        const bool umaLinha = D.ImprimeEmUmaLinha();
        m2.visible = !umaLinha;
        tot.visible = !umaLinha;
        // The texts are found by name in the band received, so the names given above and those
        // looked up here must stay the same.
        it.beforePrint = [this, umaLinha](Band& b) {
            // The counter moves on even before the range check; the child band's callback depends
            // on this step having run first.
            const int i = fNumItem++;
            if (i >= N.Det.Count()) return;
            const TProd& p = N.Det.Items(i).Prod;
            const std::string num = zeros(i + 1, 3);
            const std::string codigo = D.ManterCodigo(p.cEAN, p.cProd);
            const std::string qtd = D.FormatarQuantidade(p.qCom.toDouble());
            const std::string un = qv::trim(p.uCom);
            const std::string vun = D.FormatarValorUnitario(p.vUnCom);
            const std::string total = dinheiro(p.vProd);
            ReportObject& a = *b.find("mLinhaItem");
            ReportObject& c = *b.find("mLinhaItem2");
            ReportObject& t = *b.find("lTotalItem");
            // The target keeps 40 pixels free at the right, room for the last character that
            // carries the line past the target. On a paper too narrow for that, the first line
            // stays empty.
            const double alvo = a.box.w - 40;
            std::string l1;
            if (umaLinha) {
                // Padding the description pushes quantity, price and total towards the right edge,
                // so the totals of successive items end at about the same place.
                l1 = alvo <= 0 ? std::string()
                               : ajustarDescricao(num + " " + codigo + " ", qv::trim(p.xProd),
                                                  " " + qtd + " " + un + " X " + vun + " " + total, alvo);
            } else if (D.ImprimeEmDuasLinhas()) {
                l1 = alvo <= 0 ? std::string() : ajustarDescricao(num + " " + codigo + " ", qv::trim(p.xProd), "", alvo);
            } else {
                // The full layout prints the whole description over as many lines as it needs and
                // is the one that adds the item's additional information.
                l1 = num + " " + codigo + " " + qv::trim(p.xProd);
                const std::string ad = D.ManterinfAdProd(N, i);
                if (!qv::trim(ad).empty()) l1 += " " + ad;
            }
            a.text = lit(l1);
            // Must be set before the height is measured below, because the measurement uses this
            // style. The fitted layouts stay on one line.
            a.style.wrap = !umaLinha && !D.ImprimeEmDuasLinhas();
            const double h1 = l1.empty() ? 10 : wrappedHeight(l1, a.style, a.box.w) + 1;
            a.box.h = h1;
            if (!umaLinha) {
                c.text = lit(dfe::TDFeReportFortes::EspacejarTextoGrafico("| " + qtd + "|" + un + " X " + vun + "|",
                                                                           c.box.w - 10, c.style.font));
                t.text = lit(total);
                // The second line moves below however many lines the first one took: with h1 = 31
                // it starts at 31 and the band becomes 42 high.
                c.box.y = t.box.y = h1;
            }
            b.height = umaLinha ? h1 : h1 + 11;
        };
        // The callback works out the exact height for each row, so the band must not adjust it
        // again.
        it.stretch = false;

        // Discount, freight and surcharge lines of the item: one band under the item line with
        // three sections, each shown by its rule (one or two lines).
        Band& v = R.addBand(BandKind::Child, "rlbValoresItem", 0);
        // Objects are added four to a section in the order label, value, label, value. The
        // callback reaches them by position, section s owning s * 4 to s * 4 + 3, so this order
        // must not change.
        const char* secoes[] = {"rlbDescItem", "rlbFreteItem", "rlbOutroItem"};
        for (const char* nome : secoes)
            for (int l = 0; l < 2; ++l) {
                ReportObject& r = texto(v, std::string(nome) + "_L" + std::to_string(l), "", {0, 0, W * 0.6, 12}, 7, false,
                                        HAlign::Left);
                ReportObject& x = texto(v, std::string(nome) + "_V" + std::to_string(l), "", {W * 0.4, 0, W * 0.6, 12}, 7,
                                        false, HAlign::Right);
                // The freight section keeps the form's font.
                if (std::string(nome) != "rlbFreteItem") r.style.font = x.style.font = fi;
                r.stretch = x.stretch = false;
            }
        // The link goes by name and ties the value lines to each item row.
        it.child = "rlbValoresItem";
        v.beforePrint = [this](Band& b) {
            // The item callback has already advanced the counter, so the current item is one
            // behind it.
            const int i = fNumItem - 1;
            b.visible = D.ImprimeDescAcrescItem && i >= 0 && i < N.Det.Count();
            if (!b.visible) return;
            const TProd& p = N.Det.Items(i).Prod;
            double y = 0;
            auto secao = [&](int s, bool mostrar, const std::string& r0, const std::string& v0, const std::string& r1,
                             const std::string& v1) {
                // All four texts are hidden first, because the same objects served the previous
                // item and would still show its values.
                for (int k = 0; k < 4; ++k) b.objects[std::size_t(s * 4 + k)].visible = false;
                if (!mostrar) return;
                const std::string textos[] = {r0, v0, r1, v1};
                for (int k = 0; k < 4; ++k) {
                    ReportObject& o = b.objects[std::size_t(s * 4 + k)];
                    o.text = lit(textos[k]);
                    o.visible = !textos[k].empty();
                    o.box.y = y + (k >= 2 ? 12 : 0);
                }
                // A section without a second label takes one line of 12 pixels, otherwise two. An
                // item with only a discount needs 24; one with discount, freight and surcharge
                // needs 12 + 12 + 24 = 48.
                y += r1.empty() ? 12 : 24;
            };
            const double d = D.CalcularValorDescontoItem(N, i);
            const double frete = p.vFrete.toDouble(), outros = p.vSeg.toDouble() + p.vOutro.toDouble();
            const bool acrescimos = frete + outros > 0;
            // The net value is printed once per item, under the last section shown: here only when
            // neither freight nor surcharge follows.
            secao(0, d > 0, "Desconto", comSinal('-', d), acrescimos ? "" : "Valor Líquido",
                  acrescimos ? "" : dinheiro(D.CalcularValorLiquidoItem(N, i, {TValorLiquido::TVLDesconto})));
            // Takes over the net value when there is freight but no surcharge. The set passed
            // names the parts to be counted, so it includes the discount as well.
            secao(1, frete > 0, "Frete", comSinal('+', frete), outros > 0 ? "" : "Valor Líquido",
                  outros > 0 ? "" : dinheiro(D.CalcularValorLiquidoItem(N, i, {TValorLiquido::TVLFrete, TValorLiquido::TVLDesconto})));
            secao(2, outros > 0, "Acréscimo", comSinal('+', outros), "Valor Líquido",
                  dinheiro(D.CalcularValorLiquidoItem(N, i, {TValorLiquido::TVLFrete, TValorLiquido::TVLDesconto,
                                                             TValorLiquido::TVLOutros, TValorLiquido::TVLSeguros})));
            // The band is exactly as tall as its sections, and an item without discount, freight
            // or surcharge gets no band at all.
            b.height = y;
            b.visible = y > 0;
        };
        Band& gap = banda("rlbGap", 2);
        gap.stretch = false;
        // The gap separates items from totals, so it goes away when no items are printed.
        gap.visible = !resumido && N.Det.Count() > 0;
    }

    void totais()
    {
        const TICMSTot& t = N.Total.ICMSTot;
        Band& tot = banda("rlbTotal", 24);
        texto(tot, "lQtdItens", "QTD. TOTAL DE ITENS", {0, 0, W * 0.6, 12}, 7, true, HAlign::Left);
        // This is the number of item rows, not the sum of their quantities: 12 rows print as
        // "012".
        texto(tot, "lQtdTotalItensVal", zeros(N.Det.Count(), 3), {W * 0.4, 0, W * 0.6, 12}, 7, true, HAlign::Right);
        texto(tot, "lTitTotal", "VALOR TOTAL R$", {0, 12, W * 0.6, 12}, 7, true, HAlign::Left);
        // Goods plus services before any adjustment; discount, freight and surcharges follow on
        // lines of their own, which appear only when above zero.
        texto(tot, "lTotal", dinheiro(t.vProd.toDouble() + N.Total.ISSQNtot.vServ.toDouble()), {W * 0.4, 12, W * 0.6, 12}, 7,
              true, HAlign::Right);
        const double desconto = D.CalcularValorDescontoTotal(N);
        const double acrescimo = t.vSeg.toDouble() + t.vOutro.toDouble();
        par("rlbTotalDesconto", "Descontos R$", comSinal('-', desconto), 7, false, desconto > 0);
        par("rlbTotalFrete", "Frete R$", comSinal('+', t.vFrete.toDouble()), 7, false, t.vFrete.toDouble() > 0);
        par("rlbTotalAcrescimo", "Acréscimos R$", comSinal('+', acrescimo), 7, false, acrescimo > 0);
        // CBS and IBS are printed for model 55 even when zero, whereas IS needs a value above
        // zero.
        par("rlbTotalCBS", "(+) CBS R$", dinheiro(N.Total.IBSCBSTot.gCBS.vCBS), 7, false, modelo55());
        par("rlbTotalIBS", "(+) IBS R$", dinheiro(N.Total.IBSCBSTot.gIBS.vIBS), 7, false, modelo55());
        par("rlbTotalIS", "(+) IS R$", dinheiro(N.Total.ISTot.vIS), 7, false, modelo55() && N.Total.ISTot.vIS > 0);
        // The amount to pay is always printed, also when it equals the total. An NF-e states the
        // total with IBS, CBS and IS (vNFTot) only where the layout asks for it; without it the
        // amount to pay is the note's total.
        const double aPagar = modelo55() && N.Total.vNFTot > 0 ? N.Total.vNFTot : t.vNF.toDouble();
        par("rlbTotalAPagar", "VALOR A PAGAR R$", dinheiro(aPagar), 7, true, true);
        par("rlbPagamentoTitulo", "FORMA DE PAGAMENTO", "Valor Pago", 7, true);
        Band& pg = par("rlbPagamento", "", "", 7, false);
        // One row per payment. The band is built with empty texts, and the callback fills them
        // through fNumPagto as the rows are printed.
        pg.rowCount = N.pag.Count();
        pg.beforePrint = [this](Band& b) {
            const int i = fNumPagto++;
            if (i >= N.pag.Count()) return;
            b.objects[0].text = lit(D.ManterDescricaoPagamentos(N.pag.Items(i)));
            b.objects[1].text = lit(dinheiro(N.pag.Items(i).vPag));
        };
        Currency troco = N.pag.vTroco;
        // The change stored in the note comes first; the owner's value is used only when that is
        // exactly zero. If both are zero the line is hidden.
        if (troco.raw() == 0) troco = D.vTroco;
        par("rlbTroco", "Troco R$", dinheiro(troco), 7, false, troco.toDouble() > 0);
    }

    void chaveDeAcesso()
    {
        linha("lTitConsulteChave", "Consulte pela Chave de Acesso em", 7, true);
        ReportObject& url = linha("lURLConsulta", urlConsulta(), 10);
        // The address has to stay on one line, so the font is shrunk, down to 5 points, instead of
        // wrapping.
        url.style.wrap = false;
        url.stretch = false;
        dfe::TDFeReportFortes::DiminuirFonteSeNecessario(url, 5);
        // The band was sized for 10 points; it and the box are cut to the final font so that a
        // shrunken address leaves no empty space.
        R.findBand("blURLConsulta")->height = fontHeight(url.style.font) + 1;
        url.box.h = R.findBand("blURLConsulta")->height;
        Argb cor;
        // chaveOuAviso fills the colour while the argument is evaluated, so it is ready when the
        // next statement applies it.
        ReportObject& k = linha("lChaveDeAcesso", chaveOuAviso(cor), 7);
        k.style.color = cor;
    }

    // Consumer, number, protocol and contingency lines: below the QR code, or beside it.
    std::vector<std::pair<std::string, bool>> linhasConsumidor(bool lateral) const
    {
        // Pairs of text and bold flag. Blank texts may be in the list: linha hides their band and
        // qrLateral skips them.
        std::vector<std::pair<std::string, bool>> l;
        l.push_back({consumidor(), true});
        l.push_back({nomeConsumidor(), lateral});
        l.push_back({enderecoConsumidor(), false});
        const std::string data = dataHora(N.Ide.dEmi);
        const std::string prefixo = modelo55() ? "NF-e nº " : "NFC-e nº ";
        // The column beside the code is narrow, so number, series, date and copy get separate
        // lines there; below the code they share one.
        if (lateral) {
            l.push_back({prefixo + numero() + " ", true});
            l.push_back({"Série " + serie() + " ", true});
            l.push_back({data, true});
            l.push_back({via(), true});
        } else {
            l.push_back({prefixo + numero() + " Série " + serie() + " " + data + via(), true});
        }
        if (!N.procNFe.nProt.empty()) {
            l.push_back({"Protocolo de Autorização: " + N.procNFe.nProt, lateral});
            if (N.procNFe.dhRecbto != 0) l.push_back({"Data de Autorização " + dataHora(N.procNFe.dhRecbto), lateral});
        }
        if (contingenciaPendente()) l.push_back({"EMITIDA EM CONTINGÊNCIA\nPendente de Autorização", true});
        return l;
    }

    void consumidorEDocumento()
    {
        if (D.ImprimeQRCodeLateral) return;
        int i = 0;
        for (const auto& [t, negrito] : linhasConsumidor(false)) linha("lConsumidor" + std::to_string(++i), t, 7, negrito);
    }

    std::string mensagemFiscalTexto() const
    {
        std::string m;
        if (homologacao()) m = "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO\nSEM VALOR FISCAL";
        // The authority's message follows the test-environment notice on a new line, or stands
        // alone without a leading break.
        if (!qv::trim(N.procNFe.xMsg).empty()) m += (m.empty() ? "" : "\n") + N.procNFe.xMsg;
        return m;
    }

    void mensagemFiscal()
    {
        ReportObject& c = linha("lCancelada", modelo55() ? "NF-e CANCELADA" : "NFC-e CANCELADA", 7, true);
        // The text is never blank, so linha alone would always show it; the note's cancelled state
        // decides instead.
        R.findBand("blCancelada")->visible = D.NotaCancelada(N);
        (void)c;
        if (!D.ImprimeQRCodeLateral) linha("mMsgFiscal", mensagemFiscalTexto(), 7);
    }

    void qrLateral()
    {
        Band& b = banda("rlbQRLateral", 120);
        b.stretch = false;
        b.visible = true;
        ReportObject& q = b.add(ObjectKind::QrCode, "imgQRCodeLateral", {12, 2, 120, 120});
        q.text = lit(qrCode);
        // The code covers x = 12 to 132 and the text starts at 144, leaving 12 pixels between
        // them. With W = 280 the column is 136 wide.
        const double x = 144, w = std::max(10.0, W - x);
        double y = 0;
        int i = 0;
        auto put = [&](const std::string& t, bool negrito) {
            if (qv::trim(t).empty()) return;
            ReportObject& o = texto(b, "lLateral" + std::to_string(++i), t, {x, y, w, 8}, 6, negrito);
            o.stretch = false;
            // Each text is measured at the column's width, and the next one starts right below it.
            o.box.h = wrappedHeight(t, o.style, w) + 1;
            y += o.box.h;
        };
        for (const auto& [t, negrito] : linhasConsumidor(true)) put(t, negrito);
        put(mensagemFiscalTexto(), false);
        // Text shorter than the code must not cut it off, so the band is at least 124 high, while
        // the code ends at 122.
        b.height = std::max(y, 120.0) + 4;
    }

    void rodape()
    {
        std::string obs;
        // Adds a block with a carriage return in front of every one but the first; empty blocks
        // leave no blank line.
        auto mais = [&](const std::string& s) {
            if (s.empty()) return;
            if (!obs.empty()) obs += "\r";
            obs += s;
        };
        if (D.ImprimeInfContr)
            for (int i = 0; i < N.InfAdic.obsCont.Count(); ++i)
                mais(quebras(D.TextoObservacao(N.InfAdic.obsCont.Items(i).xCampo, N.InfAdic.obsCont.Items(i).xTexto)));
        if (!N.InfAdic.infCpl.empty()) mais(quebras(N.InfAdic.infCpl));
        const TEntrega& e = N.Entrega;
        // The delivery block is printed only when a street is given. An empty name is dropped, and
        // juntar leaves out the missing address parts.
        if (!qv::trim(e.xLgr).empty()) {
            mais("INFORMAÇÕES SOBRE A ENTREGA");
            mais(qv::trim(e.xNome));
            mais(juntar({e.xLgr, e.nro, e.xCpl, e.xBairro, e.xMun, e.UF}));
        }
        linha("mObsItem", obs, 7);

        std::string trib;
        // The split by level needs both the option and owner values above zero: 1,50 federal, 3,00
        // state and 0,50 municipal give a total of 5,00. Without such values this option falls
        // back to the note's own tax total below, and trbNenhum prints neither.
        if (D.ImprimeTributos == TpcnTributos::trbSeparadamente &&
            D.vTribFed.toDouble() + D.vTribEst.toDouble() + D.vTribMun.toDouble() > 0) {
            const double soma = D.vTribFed.toDouble() + D.vTribEst.toDouble() + D.vTribMun.toDouble();
            trib = "Tributos Incidentes Lei Federal 12.741/12 - Total R$ " + dinheiro(soma) + " Federal R$ " +
                   dinheiro(D.vTribFed) + " Estadual R$ " + dinheiro(D.vTribEst) + " Municipal R$ " + dinheiro(D.vTribMun);
        } else if (D.ImprimeTributos != TpcnTributos::trbNenhum && N.Total.ICMSTot.vTotTrib.toDouble() > 0) {
            trib = "Tributos Totais Incidentes(Lei Federal 12.741/12): R$ " + dinheiro(N.Total.ICMSTot.vTotTrib);
        }
        linha("lMsgTributos", trib, 7);
        sistema("lSistema");
    }

    void sistema(const std::string& nome)
    {
        ReportObject& s = linha(nome, D.Sistema.empty() ? std::string() : D.Sistema + "        ", 6, true, HAlign::Right);
        // Italic is set afterwards because texto builds the font from scratch with size and weight
        // only. An empty Sistema leaves the line hidden.
        s.style.font.italic = true;
    }

    // ------------------------------------------------------------ cancelled receipt

    void cancelamento()
    {
        // Layout for a cancelled note. It uses its own object names, and the items, totals and
        // payments of the sale receipt do not appear.
        R.name = "rlCancelamento";
        qrCode = textoQr();
        const TEmit& e = N.Emit;
        linha("lNomeFantasiaCanc", e.xFant, 11, true);
        linha("lRazaoSocialCanc", e.xNome, 7);
        std::string doc = "CNPJ:" + cnpjcpf(e.CNPJCPF);
        if (!e.IE.empty()) doc += " IE:" + e.IE;
        if (!e.IM.empty()) doc += " IM:" + e.IM;
        linha("lEmitCNPJ_IE_IM_Camc", doc, 7);
        linha("lEnderecoCanc", enderecoEmitente(), 7);
        regua(2);
        linha("lTitulo1Canc", "DANFE NFC-e - Documento Auxiliar", 8, true);
        linha("lTitulo2Canc", "da Nota Fiscal Eletrônica para Consumidor Final", 8, true);
        linha("lTitulo3Canc", "DOCUMENTO CANCELADO", 8, true);
        // The one place where the short form changes this layout.
        if (!resumido) regua(2);
        if (!N.InfAdic.infCpl.empty()) {
            linha("lTitMensagemContribuinteCanc", "AREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE", 6, true);
            regua();
            linha("mMensagemContribuinteCanc", quebras(N.InfAdic.infCpl), 7);
        }
        regua();
        linha("lTitConsumidorCanc", "CONSUMIDOR", 7, true);
        {
            const TDest& d = N.Dest;
            std::string c;
            const std::string doc = qv::trim(d.CNPJCPF);
            // Same precedence as consumidor(), but here the name is part of the text: after the
            // foreign identification on the same line, or below the CPF or CNPJ.
            if (qv::trim(d.idEstrangeiro).empty() && doc.empty()) c = "CONSUMIDOR NÃO IDENTIFICADO";
            else if (!qv::trim(d.idEstrangeiro).empty()) c = "CONSUMIDOR ID Estrangeiro: " + d.idEstrangeiro + " " + d.xNome;
            else c = (doc.size() < 12 ? "CONSUMIDOR CPF: " : "CONSUMIDOR CNPJ: ") + cnpjcpf(doc) + "\n" + d.xNome;
            linha("mConsumidorCanc", c, 7);
            linha("lEnderecoConsumidorCanc", enderecoConsumidor(), 7);
        }
        regua();
        // The test environment takes precedence over contingency. In a normal production note the
        // text is blank and the line hidden.
        linha("lTitMsgFiscalCanc", homologacao() ? "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"
                                   : N.Ide.tpEmis != dfe::TFscTipoEmissao::teNormal ? "EMITIDA EM CONTINGÊNCIA"
                                                                                    : "",
              6, true);
        linha("lNumeroSerieCanc", "Número " + numero() + " - Série " + serie(), 7);
        linha("lEmissaoViaCanc",
              "Emissão " + dataHora(N.Ide.dEmi) + " - Via " + (D.ViaConsumidor ? "Consumidor" : "Estabelecimento"), 7);
        regua();
        ReportObject& url = linha("lURLConsultaCanc", "Consulte pela Chave de Acesso em " + urlConsulta(), 7);
        // As on the sale receipt, the address shrinks to fit instead of wrapping, here from 7
        // points.
        url.style.wrap = false;
        url.stretch = false;
        dfe::TDFeReportFortes::DiminuirFonteSeNecessario(url, 5);
        linha("lTitChaveAcessoCanc", "CHAVE DE ACESSO", 7);
        {
            // Only the status counts here, unlike chaveOuAviso: a contingency note without a
            // status shows the red notice instead of its key.
            const bool naoEnviada = N.procNFe.cStat == 0;
            ReportObject& k = linha("lChaveAcessoCanc",
                                    naoEnviada ? "NFC-E NÃO ENVIADA PARA SEFAZ"
                                               : dfe::FormatarChaveAcesso(dfe::FiltrarChaveNumerica(N.infNFe.ID)),
                                    7);
            if (naoEnviada) k.style.color = kVermelho;
        }
        linha("lCanceladaCanc", D.NotaCancelada(N) ? "NFC-e CANCELADA" : "", 7, true);
        linha("lMensagemFiscalCanc", N.procNFe.xMsg, 7);
        regua();
        linha("lTitConsultaQRCodeCanc", "Consulta via leitor de QR Code", 7);
        qr("imgQRCodeCanc", 137);
        // The date is left out while none was received, so a zero is never formatted as a date.
        linha("lProtocoloCanc",
              "Protocolo de Autorização: " + N.procNFe.nProt + " " + (N.procNFe.dhRecbto == 0 ? "" : dataHora(N.procNFe.dhRecbto)),
              6, true);
        sistema("lSistemaCanc");
        espacoFinal();
    }

    // ------------------------------------------------------------ event receipt

    void eventoRecibo()
    {
        R.name = "rlEvento";
        qrCode = textoQr();
        // Two sources: the event as requested, and the authority's answer. Preparar has made sure
        // the event is not null.
        const TInfEvento& ie = evento->InfEvento;
        const TRetInfEvento& ret = evento->RetInfEvento;
        linha("lTituloEvento", "DOCUMENTO AUXILIAR DE EVENTO DA NFC-E", 8, true);
        linha("lMsgEvento1", "Não possui valor fiscal, simples representação do fato indicado abaixo.", 6);
        linha("lMsgEvento2", "CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA.", 6);
        regua();
        linha("lModeloSerieNumero", "MODELO: " + std::to_string(N.Ide.modelo) + " SÉRIE: " + std::to_string(N.Ide.serie) +
                                        " NÚMERO: " + std::to_string(N.Ide.nNF),
              7);
        linha("lTitChaveEvento", "CHAVE DE ACESSO", 7, true);
        linha("lChaveEvento", dfe::FormatarChaveAcesso(dfe::FiltrarChaveNumerica(N.infNFe.ID)), 7);
        // Rule, title and code come together, so an absent QR text leaves no heading without a
        // code.
        if (!qv::trim(qrCode).empty()) {
            regua();
            linha("lTitQRCodeEvento", "CONSULTAR VIA LEITOR DE QR CODE", 7, true);
            qr("imgQRCodeEvento", 137);
        }
        regua();
        linha("lDescricaoEvento", TInfEvento::DescricaoTipoEvento(ie.tpEvento), 8, true);
        regua(1, PenStyle::Dot);
        // A bold title with its value below. The value starts at 10 and may wrap, so the band, 12
        // pixels at first, depends on stretching to hold it.
        auto campo = [&](const std::string& nome, const std::string& titulo, const std::string& valor) {
            Band& b = banda(nome, 12);
            ReportObject& t = texto(b, nome + "_T", titulo, {0, 0, W, 10}, 7, true, HAlign::Left);
            t.stretch = false;
            ReportObject& v = texto(b, nome + "_V", valor, {0, 10, W, 10}, 7, false, HAlign::Left);
            (void)v;
        };
        campo("rlbTipoEvento", "TIPO DO EVENTO", ie.TipoEvento() + " - " + TInfEvento::DescricaoTipoEvento(ie.tpEvento));
        campo("rlbDataHoraPedido", "DATA/HORA PEDIDO", dataHora(ie.dhEvento));
        {
            const int org = ie.cOrgao();
            // Codes 90 and 91 are shown as DF without consulting CUFtoUF; the same rule is
            // repeated for the receiving body below.
            const std::string uf = org == 90 || org == 91 ? "DF" : CUFtoUF(org);
            const bool prod = ie.tpAmb == dfe::TFscTipoAmbiente::taProducao;
            campo("rlbAmbiente", "AMBIENTE", std::string(prod ? "1" : "2") + " - " + (prod ? "PRODUÇÃO" : "HOMOLOGAÇÃO") +
                                                 "    ÓRGÃO: " + uf);
        }
        campo("rlbAutor", "AUTOR", cnpjcpf(ie.CNPJ));
        // Padded to ten digits: sequence 1 prints as "0000000001".
        campo("rlbSequencial", "SEQUENCIAL ANO", zeros(ie.nSeqEvento, 10));
        {
            Band& b = banda("rlbProtocoloEvento", 34);
            // The frame runs from 1 to 33 inside the 34 pixel band. Title and number are inset by
            // 2 and do not grow, so they cannot push through the frame.
            b.add(ObjectKind::Rect, "rliProtocoloEvento", {0, 1, W, 32});
            ReportObject& t = texto(b, "lTitProtocoloEvento", "NÚMERO DO PROTOCOLO", {2, 3, W - 4, 10}, 7, true);
            t.stretch = false;
            ReportObject& p = texto(b, "lProtocoloEvento", ret.nProt, {2, 15, W - 4, 14}, 9, true);
            p.stretch = false;
        }
        // Without a registration date the title is still printed, with an empty value.
        campo("rlbDataHoraRegistro", "DATA/HORA DO REGISTRO", ret.dhRegEvento == 0 ? "" : dataHora(ret.dhRegEvento));
        {
            const int org = ret.cOrgao;
            std::string uf = org == 90 || org == 91 ? "DF" : CUFtoUF(org);
            // The version of the answering application follows the state in parentheses when it
            // was given.
            if (!ret.verAplic.empty()) uf += " (" + ret.verAplic + ")";
            campo("rlbOrgaoRecepcao", "ÓRGÃO RECEPÇÃO", uf);
        }
        campo("rlbSituacao", "SITUAÇÃO DO EVENTO", std::to_string(ret.cStat) + " - " + ret.xMotivo);
        regua();
        sistema("lSistemaEvento");
        espacoFinal();
    }
};

} // namespace

TFscNFeDANFCeFortes::TFscNFeDANFCeFortes() = default;
TFscNFeDANFCeFortes::~TFscNFeDANFCeFortes() = default;

PreparedReport TFscNFeDANFCeFortes::Preparar(const TNFe& NFe, TRelatorio relatorio, bool resumido,
                                             const TInfEventoCollectionItem* evento)
{
    // Turning item printing off has the same effect as asking for the short form.
    Recibo r(*this, NFe, resumido || !ImprimeItens, evento);
    switch (relatorio) {
    case TRelatorio::rlVenda: r.venda(); break;
    case TRelatorio::rlCancelamento: r.cancelamento(); break;
    case TRelatorio::rlEvento:
        // Only the event layout reads the event, so a null pointer is accepted for the other two.
        if (!evento) throw dfe::EFscException("Informações do evento não atribuídas");
        r.eventoRecibo();
        break;
    }
    // The item and payment callbacks run inside this call, while the receipt, the note and the
    // options are still alive.
    return r.R.prepare();
}

const TNFe& TFscNFeDANFCeFortes::SelecionarDocumento(const TNFe* NFe)
{
    // An explicit note wins; otherwise the first note of the linked component is used. The result
    // is a reference, so its owner must keep the note alive while it prints.
    if (NFe) return *NFe;
    if (!FscNFe()) throw dfe::EFscException("Componente FscNFe não atribuído");
    if (FscNFe()->NotasFiscais().Count() == 0) throw dfe::EFscException("Nenhuma nota fiscal atribuída para o impresso");
    return FscNFe()->NotasFiscais().Items(0).NFe();
}

void TFscNFeDANFCeFortes::Imprimir(const TNFe& NFe, TRelatorio relatorio, bool resumido, bool pdf, std::string* AStream,
                                   const TInfEventoCollectionItem* evento)
{
    // Keeps the note's address, not a copy, and it is not reset at the end of this method.
    FFpNFe = &NFe;
    const std::string chave = dfe::FiltrarChaveNumerica(NFe.infNFe.ID);
    std::string titulo = NomeDocumento();
    // A document name set by the owner is used as it is; otherwise the title is the key's digits
    // plus a suffix for the layout.
    if (qv::trim(titulo).empty())
        titulo = chave + (relatorio == TRelatorio::rlVenda          ? "-nfe.xml"
                          : relatorio == TRelatorio::rlCancelamento ? "-cancelado-nfe.xml"
                                                                    : "-evento-nfe.xml");
    // Printing ends here and leaves the recorded PDF path untouched.
    if (!pdf) {
        ImprimirPreparado(*this, Preparar(NFe, relatorio, resumido, evento), titulo);
        return;
    }
    // The PDF's name is checked before anything is laid out: a note's Id names no file unless
    // it is a 44-digit key.
    std::string destino;
    // A file name is needed only when writing to disk. Output to a string skips this step, so it
    // does not depend on the note's Id making a usable name.
    if (!AStream) {
        std::string nomePadrao = ChaveParaNomePDF(NFe.infNFe.ID) + "-nfe.pdf";
        // In the event layout the event's type code goes in front of the default name.
        if (relatorio == TRelatorio::rlEvento) nomePadrao = evento->InfEvento.TipoEvento() + nomePadrao;
        const std::string nome = qv::trim(NomeDocumento()).empty() ? nomePadrao : NomeDocumento();
        destino = dfe::TDFeReportFortes::AjustarFiltroPDF(*this, ComSeparador(ObterPathPDF()) + nome).string();
    }
    PreparedReport r = Preparar(NFe, relatorio, resumido, evento);
    // Title, author and creator are set after preparing and before writing, so that they end up in
    // the PDF.
    r.info.title = titulo;
    r.info.author = r.info.creator = Sistema;
    if (AStream) {
        *AStream = pdfBytes(r);
        return;
    }
    writePdf(r, destino);
    // Recorded only after writePdf has returned, so the path refers to a file that was written.
    DefinirArquivoPDF(destino);
}

void TFscNFeDANFCeFortes::ImprimirDANFE(const TNFe* NFe) { Imprimir(SelecionarDocumento(NFe), TRelatorio::rlVenda, false, false, nullptr); }

void TFscNFeDANFCeFortes::ImprimirDANFECancelado(const TNFe* NFe)
{
    Imprimir(SelecionarDocumento(NFe), TRelatorio::rlCancelamento, true, false, nullptr);
}

void TFscNFeDANFCeFortes::ImprimirDANFEResumido(const TNFe* NFe)
{
    Imprimir(SelecionarDocumento(NFe), TRelatorio::rlVenda, true, false, nullptr);
}

void TFscNFeDANFCeFortes::ImprimirDANFEPDF(const TNFe* NFe)
{
    // The old path is cleared first, so a run that fails does not leave the previous file's name
    // behind.
    DefinirArquivoPDF({});
    if (NFe) {
        Imprimir(*NFe, TRelatorio::rlVenda, false, true, nullptr);
        return;
    }
    if (!FscNFe()) throw dfe::EFscException("Componente FscNFe não atribuído");
    // Puts the index back to 0 when the method ends, also when one of the notes throws halfway
    // through the list.
    struct Restaura {
        TFscNFeDANFCeFortes& d;
        ~Restaura() { d.IndexImpressaoIndividual = 0; }
    } restaura{*this};
    const auto& notas = FscNFe()->NotasFiscais();
    // Without an explicit note, every loaded note gets its own PDF, and the recorded path ends up
    // as that of the last one. An empty list writes nothing and raises no error, unlike
    // SelecionarDocumento.
    for (int i = 0; i < notas.Count(); ++i) {
        IndexImpressaoIndividual = i;
        Imprimir(notas.Items(i).NFe(), TRelatorio::rlVenda, false, true, nullptr);
    }
}

void TFscNFeDANFCeFortes::ImprimirDANFEPDF(std::string& AStream, const TNFe* NFe)
{
    // The string receives the bytes of one note, so here a missing note means the first one and
    // not the whole list.
    Imprimir(SelecionarDocumento(NFe), TRelatorio::rlVenda, false, true, &AStream);
}

void TFscNFeDANFCeFortes::ImprimirDANFEResumidoPDF(const TNFe* NFe)
{
    Imprimir(SelecionarDocumento(NFe), TRelatorio::rlVenda, true, true, nullptr);
}

void TFscNFeDANFCeFortes::ImprimirDANFEResumidoPDF(std::string& AStream, const TNFe* NFe)
{
    Imprimir(SelecionarDocumento(NFe), TRelatorio::rlVenda, true, true, &AStream);
}

void TFscNFeDANFCeFortes::ImprimirEventos(const TNFe* NFe, bool pdf, std::string* AStream)
{
    const TNFe& nota = SelecionarDocumento(NFe);
    // Needed even when the caller passed the note, because the events come from the component.
    if (!FscNFe()) throw dfe::EFscException("Componente FscNFe não atribuído");
    const auto& eventos = FscNFe()->EventoNFe().Evento();
    if (eventos.Count() == 0) throw dfe::EFscException("Nenhum evento carregado para ser impresso");
    // Every event is checked against the note before anything prints.
    const std::string chave = dfe::FiltrarChaveNumerica(nota.infNFe.ID);
    // A string holds a single PDF, so only the first event is checked and laid out in that case.
    const int quantos = AStream ? 1 : eventos.Count();
    // Compares the keys by their digits, in a pass of its own: a foreign event further down the
    // list stops the run before the first one is printed.
    for (int i = 0; i < quantos; ++i)
        if (dfe::FiltrarChaveNumerica(eventos.Items(i).InfEvento.chNFe) != chave)
            throw dfe::EFscException("Evento não pertence à NFC-e atribuída");
    for (int i = 0; i < quantos; ++i) {
        FpInfEvento = &eventos.Items(i);
        // A cancellation event is printed as the cancelled receipt; other types use the event
        // layout.
        const bool cancelamento = eventos.Items(i).InfEvento.tpEvento == TFscTipoEvento::teCancelamento;
        Imprimir(nota, cancelamento ? TRelatorio::rlCancelamento : TRelatorio::rlEvento, false, pdf, AStream,
                 &eventos.Items(i));
    }
}

void TFscNFeDANFCeFortes::ImprimirEVENTO(const TNFe* NFe) { ImprimirEventos(NFe, false, nullptr); }
void TFscNFeDANFCeFortes::ImprimirEVENTOPDF(const TNFe* NFe) { ImprimirEventos(NFe, true, nullptr); }
void TFscNFeDANFCeFortes::ImprimirEVENTOPDF(std::string& AStream, const TNFe* NFe) { ImprimirEventos(NFe, true, &AStream); }

} // namespace nfe
