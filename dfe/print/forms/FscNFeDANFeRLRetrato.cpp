/*
 * Builds the portrait DANFE, the printed sheet of an NF-e, as a banded report and fills it from
 * one note. The constructor runs in three stages: the montar methods create bands and named
 * objects, ConfigurarFormulario sizes, fills and hides them by name, and ligarEventos installs the
 * hooks that run while pages are prepared. Object names are the link between the stages, so a
 * renamed object has to be renamed wherever it is looked up. Layout choices from the DANFE
 * settings and texts from the note meet in Formulario, which owns the report that RLNFe exposes
 * and Preparar renders.
 */
#include "FscNFeDANFeRLRetrato.h"

#include "FscDFeReportFortes.h"
#include "FscNFeFormsUtil.h"
#include "datetime.h"
#include "number_format.h"
#include "paths.h"
#include "text.h"
#include "text_layout.h"
#include "uFuncoesApoio.h"

#include <FscDFeUtil.h>
#include <FscNFe.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

namespace nfe {

using namespace qv::print;
using namespace nfe::forms;
namespace fs = std::filesystem;

namespace {

constexpr Argb kCinzaClaro = 0xFFDDDDDDu;  // 14540253
constexpr Argb kCinza = 0xFF808080u;
constexpr Argb kVermelho = 0xFFFF0000u;
// Right edge of the frames. The cell tables and divider arrays write the same edge as a plain 740,
// so changing this constant alone would pull the frames away from their last cells.
constexpr double kLarguraMoldura = 740;

// Control tags the font rules select by.
enum Tag { tagOutro = 0, tagRecibo = 1, tagEmitente = 4, tagCaption = 10, tagMemo = 20, tagTitulo = 30,
           // AplicarFontes reads these: tagValor takes the configured size and bold, tagMemo the
           // size for complementary information, tagItem is left as built, and tagOutro, tagValor
           // and tagPortal lose one point under Courier New.
           tagValor = 703, tagPortal = 704, tagItem = 705 };

} // namespace

// Gives back the part of the text that fits the box in the given style, then the remainder.
// DividirDadosAdicionais prints the first in the footer box and the second in the continuation
// band; an empty second part means everything fitted.
std::pair<std::string, std::string> TfrlDANFeRLRetrato::DividirTexto(const std::string& texto, double largura,
                                                                     double altura, const TextStyle& estilo)
{
    return splitToFit(texto, estilo, largura, altura);
}

// Holds the report and everything needed to lay it out. The settings D and the note N are
// references, not copies, and the print hooks read them again during Preparar, so both have to
// outlive the form.
struct TfrlDANFeRLRetrato::Formulario {
    TfrlDANFeRLRetrato& Self;
    TFscNFeDANFeRL& D;
    const TNFe& N;
    Report R;
    // Has to hold its final value before the montar methods run, because they work it into
    // positions and band heights that are not recalculated when it changes later.
    double L = 30;  // height of a field row
    // Index of the next item to print. ItemAntesDeImprimir advances it, so the band for additional
    // product information, which comes after the item, looks at FNumItem - 1.
    int FNumItem = 0;
    // PreencherEmitente replaces the %s with the issuer's name.
    std::string FRecebemoDe = "RECEBEMOS DE %s OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADA AO LADO";
    bool temLogo = false;
    // True when a logo width or height is configured. PreencherEmitente then computes the issuer
    // block around that size instead of using the positions from montarEmitente.
    bool logoFixo = false;
    // False when the discount column is dropped; colunasItens then shares its width among
    // quantity, unit value and total.
    bool colunaDesconto = true;
    std::string restoDadosAdicionais;
    bool continuacao = false;

    // These pointers refer to bands inside R.bands and stay in use while more bands are added, in
    // PosicionarCanhoto too, so that container must keep its elements at fixed addresses.
    Band* rlbReciboHeader = nullptr;
    Band* rlbReciboHeaderBarra = nullptr;
    Band* rlbDivisaoRecibo = nullptr;
    Band* rlbEmitente = nullptr;
    Band* rlbDestinatario = nullptr;
    Band* rlbRetirada = nullptr;
    Band* rlbEntrega = nullptr;
    Band* rlbFaturaReal = nullptr;
    Band* rlbFatura = nullptr;
    Band* rlbPagamentoReal = nullptr;
    Band* rlbImposto = nullptr;
    Band* rlbTransp = nullptr;
    Band* rlbCanceladaDenegada = nullptr;
    Band* rlbAvisoContingencia = nullptr;
    Band* rlbCabecalhoItens = nullptr;
    Band* rlbItens = nullptr;
    Band* RLBandInfAd = nullptr;
    Band* rlbContinuacao = nullptr;
    Band* rlbISSQN = nullptr;
    Band* rlbDadosAdicionais = nullptr;

    Formulario(TfrlDANFeRLRetrato& s, TFscNFeDANFeRL& d, const TNFe& n) : Self(s), D(d), N(n) {}

    // ------------------------------------------------------------ building blocks

    ReportObject& texto(Band& b, const std::string& nome, const std::string& t, Rect box, int tag, double pt,
                        bool negrito = false, HAlign al = HAlign::Left, const char* familia = "Arial")
    {
        ReportObject& o = b.add(ObjectKind::Text, nome, box);
        // Text passes through lit so that it prints as given. Page counters and the item title
        // contain bracketed expressions, and for that reason their callers assign text directly
        // afterwards.
        o.text = lit(t);
        o.tag = tag;
        o.style.font = Font{familia, pt, negrito};
        o.style.hAlign = al;
        // One line is the default; callers that need several lines turn wrapping on through the
        // returned reference.
        o.style.wrap = false;
        return o;
    }
    ReportObject& caption(Band& b, const std::string& nome, const std::string& t, double x, double y, double w)
    {
        return texto(b, nome, t, {x, y, w, 8}, tagCaption, 5);
    }
    ReportObject& valor(Band& b, const std::string& nome, double x, double y, double w, HAlign al = HAlign::Left)
    {
        // Starts empty and is filled later by name through set. Bottom alignment keeps short
        // values on the row's lower edge even after linha makes the box taller.
        ReportObject& o = texto(b, nome, "", {x, y, w, 12}, tagValor, 8, true, al);
        o.style.vAlign = VAlign::Bottom;
        o.style.minSize = 5;  // a long value is drawn smaller rather than cut, then wraps
        o.style.wrap = true;
        return o;
    }
    ReportObject& titulo(Band& b, const std::string& nome, const std::string& t, double y = 0)
    {
        return texto(b, nome, t, {0, y, 400, 11}, tagTitulo, 6, true);
    }
    ReportObject& moldura(Band& b, const std::string& nome, Rect box)
    {
        ReportObject& o = b.add(ObjectKind::Rect, nome, box);
        o.pen = Pen{kBlack, 1};
        return o;
    }
    ReportObject& vlinha(Band& b, const std::string& nome, double x, double y, double h)
    {
        // A vertical line is a box of zero width whose length is box.h. Later steps lengthen
        // dividers by changing that height alone.
        ReportObject& o = b.add(ObjectKind::Line, nome, {x, y, 0, h});
        return o;
    }
    ReportObject& hlinha(Band& b, const std::string& nome, double x, double y, double w)
    {
        // The horizontal counterpart: zero height, with the length in the width.
        return b.add(ObjectKind::Line, nome, {x, y, w, 0});
    }
    void set(const std::string& nome, const std::string& t)
    {
        // An unknown name is skipped silently, so a misspelt one shows up only as an empty field
        // on the page.
        if (ReportObject* o = R.findObject(nome)) o->text = lit(t);
    }
    void mostrar(const std::string& nome, bool v)
    {
        // Changes visibility alone: the object keeps its text and box, and its band keeps its
        // height. Unknown names are skipped as in set.
        if (ReportObject* o = R.findObject(nome)) o->visible = v;
    }
    // Unlike set and mostrar this dereferences the search result directly, so the name must belong
    // to an object that has already been built.
    ReportObject& obj(const std::string& nome) { return *R.findObject(nome); }

    // x0 and x1 are the cell's edges; linha derives the inner margins from them. nome is a bare
    // pointer, so a name built at run time has to stay alive until linha returns.
    struct Celula {
        const char* nome;     // value object; the caption is nome + "_C"
        const char* caption;
        double x0, x1;
        HAlign al = HAlign::Left;
    };
    // One field row: captions 1 below the top, values on the bottom, dividers over the row. A value
    // may take the whole room under its caption, so that a long one wraps onto a second line there.
    void linha(Band& b, const std::string& prefixo, double topo, std::initializer_list<Celula> cels)
    {
        for (const Celula& c : cels) {
            // A cell from 0 to 357 gets a caption at x 3 that is 353 wide and a value at x 3 that
            // is 351 wide.
            caption(b, std::string(c.nome) + "_C", c.caption, c.x0 + 3, topo + 1, c.x1 - c.x0 - 4);
            // Replaces the height of 12 set by valor. With L at 30 the value is 20 high and starts
            // 9 below the row's top, so it ends 1 above the row's lower line.
            valor(b, c.nome, c.x0 + 3, topo + 9, c.x1 - c.x0 - 6, c.al).box.h = L - 10;
            // The divider stands on the cell's left edge; a cell at 0 needs none because the frame
            // is there. PreencherTransporte finds dividers by this prefix and \"_D\" pattern.
            if (c.x0 > 0) vlinha(b, prefixo + "_D" + c.nome, c.x0, topo, L);
        }
    }

    // ------------------------------------------------------------ bands

    void montarRecibo()
    {
        // Both versions of the receipt stub are built here, one plain and one with a bar code.
        // PosicionarCanhoto later hides the one not chosen and may move the other to the foot of
        // the page.
        Band& b = R.addBand(BandKind::PageHeader, "rlbReciboHeader", 57);
        b.firstPageOnly = true;
        rlbReciboHeader = &b;
        // This box of 600 and the number box of 140 beside it add up to the 740 of the other
        // frames.
        moldura(b, "rliCanhoto", {0, 0, 600, 50});
        ReportObject& rec = texto(b, "rllRecebemosDe", FRecebemoDe, {3, 2, 594, 12}, tagRecibo, 6);
        rec.style.wrap = true;
        // resumoCanhoto fills or hides this line. When it is hidden, PosicionarCanhoto moves the
        // rule beneath it up from 25 to 15.
        texto(b, "rllResumo", "", {3, 13, 594, 10}, tagRecibo, 6);
        hlinha(b, "rliCanhoto1", 0, 25, 600);
        vlinha(b, "rliCanhoto2", 130, 25, 25);
        caption(b, "rllDataRecebimento", "DATA DE RECEBIMENTO", 3, 28, 125);
        caption(b, "rllIdentificacao", "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR", 133, 28, 460);
        moldura(b, "rliCanhoto3", {600, 0, 140, 50});
        texto(b, "rllNFe", "NF-e", {600, 3, 140, 16}, tagOutro, 12, true, HAlign::Center);
        texto(b, "rllNumNF0", "", {600, 20, 140, 13}, tagOutro, 9, true, HAlign::Center);
        texto(b, "rllSERIE0", "", {600, 34, 140, 13}, tagOutro, 9, true, HAlign::Center);

        // Texts of this version stay empty here. PosicionarCanhoto copies them, with their style,
        // from the plain stub and the issuer band once those are filled.
        Band& bb = R.addBand(BandKind::PageHeader, "rlbReciboHeaderBarra", 88);
        bb.firstPageOnly = true;
        rlbReciboHeaderBarra = &bb;
        ReportObject& m1 = texto(bb, "rlmRecebemosDeBarra", "", {3, 2, 440, 20}, tagMemo, 6);
        m1.style.wrap = true;
        texto(bb, "rlmResumoBarra", "", {3, 22, 440, 10}, tagMemo, 6);
        texto(bb, "rllNFeBarra", "NF-e", {450, 2, 40, 14}, tagOutro, 10, true);
        texto(bb, "rllNumNFBarra", "", {490, 2, 110, 14}, tagOutro, 10, true);
        texto(bb, "rllSerieBarra", "", {600, 2, 140, 14}, tagOutro, 10);
        moldura(bb, "rliCanhotoBarraData", {0, 26, 130, 36});
        caption(bb, "rllDataRecebimentoBarra", "DATA DE RECEBIMENTO", 3, 28, 125);
        moldura(bb, "rliCanhotoBarraAssinatura", {130, 26, 230, 36});
        caption(bb, "rllIdentificacaoBarra", "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR", 133, 28, 225);
        ReportObject& cb = bb.add(ObjectKind::Barcode, "rliBarCodeBarra", {381, 20, 335, 40});
        cb.barcode = BarcodeType::Code128;

        // Dotted cut line between stub and document, in a band of its own so that it can move to
        // the page foot separately from the stub.
        Band& c = R.addBand(BandKind::PageHeader, "rlbDivisaoRecibo", 16);
        c.firstPageOnly = true;
        rlbDivisaoRecibo = &c;
        ReportObject& l = hlinha(c, "rliDivisao", 0, 8, 742);
        l.pen.style = PenStyle::Dot;
    }

    void montarEmitente()
    {
        // Not marked firstPageOnly, so the issuer header repeats on later pages, and its print
        // hook doubles as the start-of-page hook. The height given here is provisional and is
        // computed at the end of the method.
        Band& b = R.addBand(BandKind::PageHeader, "rlbEmitente", 188);
        rlbEmitente = &b;
        // Background picture: drawn first, behind everything (placed by the page, below).
        ReportObject& md = b.add(ObjectKind::Image, "rliMarcaDagua1", {(742 - 327) / 2.0, 0, 327, 234});
        // Hidden until ConfigurarFormulario has loaded a picture. posicaoMarcaDagua uses the same
        // height of 234 to centre it, so the two numbers must change together.
        md.visible = false;
        moldura(b, "rliEmitente", {0, 0, 262, 117});
        caption(b, "rllIdentificacaoEmitente", "IDENTIFICAÇÃO DO EMITENTE", 3, 1, 250);
        // The logo ends at x 84 and the address starts at 88. ConfigurarFormulario gives the
        // address the name's x and width when there is no logo.
        ReportObject& logo = b.add(ObjectKind::Image, "rliLogo", {4, 42, 80, 60});
        logo.keepAspect = true;
        ReportObject& nome = texto(b, "rlmEmitente", "", {4, 14, 254, 28}, tagEmitente, 8, true, HAlign::Center);
        nome.style.wrap = true;
        ReportObject& end = texto(b, "rlmEndereco", "", {88, 42, 170, 60}, tagOutro, 7, false, HAlign::Center);
        end.style.wrap = true;

        moldura(b, "rliTipoEntrada", {262, 0, 95, 117});
        texto(b, "rllDANFE", "DANFE", {262, 3, 95, 16}, tagOutro, 12, true, HAlign::Center);
        texto(b, "rllDocumento1", "DOCUMENTO AUXILIAR", {262, 20, 95, 8}, tagOutro, 6, false, HAlign::Center);
        texto(b, "rllDocumento2", "DA NOTA FISCAL", {262, 28, 95, 8}, tagOutro, 6, false, HAlign::Center);
        texto(b, "rllDocumento3", "ELETRÔNICA", {262, 36, 95, 8}, tagOutro, 6, false, HAlign::Center);
        texto(b, "rllEntrada", "0 - ENTRADA", {268, 48, 60, 8}, tagOutro, 6);
        texto(b, "rllSaida", "1 - SAÍDA", {268, 57, 60, 8}, tagOutro, 6);
        // Frame for the single digit that PreencherCabecalho prints: 1 for an outgoing note, 0
        // otherwise.
        moldura(b, "rliEntradaSaida", {330, 48, 18, 18});
        texto(b, "rllEntradaSaida", "", {330, 50, 18, 14}, tagValor, 10, true, HAlign::Center);
        texto(b, "rllNumNF1", "", {262, 72, 95, 12}, tagOutro, 8, true, HAlign::Center);
        texto(b, "rllSERIE1", "", {262, 85, 95, 12}, tagOutro, 8, true, HAlign::Center);
        texto(b, "rllPageNumber", "", {262, 98, 47, 12}, tagOutro, 8, true, HAlign::Right).text = "fl. [Page]";
        // The page number is right-aligned up to x 309 and the total starts there left-aligned, so
        // the two objects read as one text such as fl. 1/3.
        texto(b, "rllLastPage", "", {309, 98, 48, 12}, tagOutro, 8, true).text = "/[TotalPages]";

        moldura(b, "rliChave", {357, 0, 383, 117});
        // The status label of the bar-code area stays hidden: a status is printed in its own band
        // below the header, where it covers neither a field nor the bar code.
        texto(b, "rllXmotivo", "", {357, 4, 383, 40}, tagOutro, 14, true, HAlign::Center).style.color = kVermelho;
        // The bar codes' area is 367 wide; the bars take its middle 335 so that readers find
        // the quiet zone they need on both sides.
        ReportObject& bc = b.add(ObjectKind::Barcode, "rliBarCode", {381, 4, 335, 40});
        bc.barcode = BarcodeType::Code128;
        caption(b, "rllChaveAcesso_C", "CHAVE DE ACESSO", 360, 47, 200);
        // PreencherCabecalho fills in the access key and lowers the font size if the formatted key
        // is too wide for the frame.
        texto(b, "rllChave", "", {360, 56, 377, 14}, tagValor, 8, true, HAlign::Center);
        // The three portal lines share their area with the contingency bar code below.
        // PreencherCabecalho hides them first and brings them back only for emission types that do
        // not print that second bar code.
        texto(b, "rllDadosVariaveis1a", "Consulta de autenticidade no portal nacional da NF-e", {357, 74, 383, 10},
              tagPortal, 7, false, HAlign::Center);
        texto(b, "rllDadosVariaveis1b", "", {357, 85, 383, 10}, tagPortal, 7, false, HAlign::Center);
        texto(b, "rllDadosVariaveis1c", "ou no site da Sefaz Autorizadora", {357, 96, 383, 10}, tagPortal, 7, false,
              HAlign::Center);
        ReportObject& bcc = b.add(ObjectKind::Barcode, "rliBarCodeContingencia", {381, 73, 335, 40});
        bcc.barcode = BarcodeType::Code128;
        bcc.visible = false;

        // One frame encloses both field rows, hence twice L; the line between the rows is drawn
        // separately.
        moldura(b, "rliEmitenteInferior", {0, 117, kLarguraMoldura, 2 * L});
        // Both the caption and the content of rllDadosVariaveis3 depend on the emission type: an
        // authorisation protocol, an EPEC registration or a contingency key.
        linha(b, "rlbEmitente", 117, {{"rllNatOperacao", "NATUREZA DE OPERAÇÃO", 0, 357},
                                      {"rllDadosVariaveis3", "PROTOCOLO DE AUTORIZAÇÃO DE USO", 357, 740}});
        hlinha(b, "rliEmitenteLinha", 0, 117 + L, kLarguraMoldura);
        linha(b, "rlbEmitente", 117 + L, {{"rllInscricaoEstadual", "INSCRIÇÃO ESTADUAL", 0, 247},
                                          {"rllInscrEstSubst", "INSCRIÇÃO ESTADUAL DO SUBST. TRIB.", 247, 494},
                                          {"rllCNPJ", "CNPJ / CPF", 494, 740}});
        // Header block, two field rows and a gap of 2. With L at 30 that makes 179.
        b.height = 117 + 2 * L + 2;
    }

    // Creates a first-page band with a title, a frame and the lines between its field rows. The
    // parts are named after the band with _T, _M and _L1 onwards, and PreencherTransporte relies
    // on the _M name to enlarge the frame. Three rows at L 30 give a height of 12 + 90 + 2 = 104.
    Band& bandaTitulo(const std::string& nome, const std::string& t, int linhas)
    {
        Band& b = R.addBand(BandKind::ColumnHeader, nome, 0);
        b.firstPageOnly = true;
        titulo(b, nome + "_T", t);
        moldura(b, nome + "_M", {0, 12, kLarguraMoldura, linhas * L});
        // Starts at 1 because the frame already draws the upper edge of row 0.
        for (int i = 1; i < linhas; ++i) hlinha(b, nome + "_L" + std::to_string(i), 0, 12 + i * L, kLarguraMoldura);
        b.height = 12 + linhas * L + 2;
        return b;
    }

    void montarPartes()
    {
        // Bands are created in the order in which they stack on the page, and posicaoMarcaDagua
        // adds up heights in that same order. Inserting a band elsewhere shifts both.
        Band& d = bandaTitulo("rlbDestinatario", "DESTINATÁRIO / REMETENTE", 3);
        rlbDestinatario = &d;
        linha(d, "d", 12, {{"rllDestNome", "NOME / RAZÃO SOCIAL", 0, 440},
                           {"rllDestCNPJ", "CNPJ / CPF", 440, 620, HAlign::Center},
                           {"rllEmissao", "DATA DA EMISSÃO", 620, 740, HAlign::Center}});
        linha(d, "d", 12 + L, {{"rllDestEndereco", "ENDEREÇO", 0, 350},
                               {"rllDestBairro", "BAIRRO / DISTRITO", 350, 530},
                               {"rllDestCEP", "CEP", 530, 620, HAlign::Center},
                               {"rllSaida2", "DATA SAÍDA / ENTRADA", 620, 740, HAlign::Center}});
        linha(d, "d", 12 + 2 * L, {{"rllDestCidade", "MUNICÍPIO", 0, 300},
                                   {"rllDestFone", "FONE / FAX", 300, 440, HAlign::Center},
                                   {"rllDestUF", "UF", 440, 480, HAlign::Center},
                                   {"rllDestIE", "INSCRIÇÃO ESTADUAL", 480, 620, HAlign::Center},
                                   {"rllHoraSaida", "HORA DA SAÍDA", 620, 740, HAlign::Center}});

        // Pickup and delivery places share one layout. Their object names differ only in the word
        // after rll, and PreencherLocal rebuilds the same names from the word it is given.
        for (const char* qual : {"Retirada", "Entrega"}) {
            const std::string q = qual;
            Band& b = bandaTitulo("rlb" + q, q == "Retirada" ? "INFORMAÇÕES DO LOCAL DE RETIRADA"
                                                              : "INFORMAÇÕES DO LOCAL DE ENTREGA", 3);
            (q == "Retirada" ? rlbRetirada : rlbEntrega) = &b;
            const std::string p = "rll" + q;
            auto n = [&](const char* s) { return (p + s); };
            // Kept in named strings because Celula stores only c_str() pointers, which would
            // dangle if they came from temporaries that ended before linha ran.
            const std::string nNome = n("Nome"), nCNPJ = n("CNPJ"), nIE = n("IE"), nEnd = n("Endereco"),
                              nBairro = n("Bairro"), nCEP = n("CEP"), nCidade = n("Cidade"), nUF = n("UF"),
                              nFone = n("Fone");
            linha(b, p, 12, {{nNome.c_str(), "NOME / RAZÃO SOCIAL", 0, 440},
                             {nCNPJ.c_str(), "CNPJ / CPF", 440, 600, HAlign::Center},
                             {nIE.c_str(), "INSCRIÇÃO ESTADUAL", 600, 740, HAlign::Center}});
            linha(b, p, 12 + L, {{nEnd.c_str(), "ENDEREÇO", 0, 400},
                                 {nBairro.c_str(), "BAIRRO / DISTRITO", 400, 620},
                                 {nCEP.c_str(), "CEP", 620, 740, HAlign::Center}});
            linha(b, p, 12 + 2 * L, {{nCidade.c_str(), "MUNICÍPIO", 0, 440},
                                     {nUF.c_str(), "UF", 440, 500, HAlign::Center},
                                     {nFone.c_str(), "TELEFONE / FAX", 500, 740, HAlign::Center}});
        }

        Band& f = bandaTitulo("rlbFaturaReal", "FATURA", 1);
        rlbFaturaReal = &f;
        // PreencherFatura repeats these cell edges, each plus 3, when it places the captions, so a
        // moved edge has to be changed there as well.
        linha(f, "f", 12, {{"rllFaturaTipo", "PAGAMENTO", 0, 261},
                           {"rllFaturaNumero", "NÚMERO", 261, 436},
                           {"rllFaturaVOrig", "VALOR ORIGINAL", 436, 538, HAlign::Right},
                           {"rllFaturaVDesc", "VALOR DESCONTO", 538, 649, HAlign::Right},
                           {"rllFaturaVLiq", "VALOR LÍQUIDO", 649, 740, HAlign::Right}});

        // Tall enough for the 60 instalment cells built below: 15 rows of 13 starting at 26 end at
        // 221. PreencherDuplicatas shrinks the band to the rows in use.
        Band& du = R.addBand(BandKind::ColumnHeader, "rlbFatura", 230);
        du.firstPageOnly = true;
        rlbFatura = &du;
        titulo(du, "rlbFatura_T", "DUPLICATAS");
        moldura(du, "rliFatura", {0, 14, kLarguraMoldura, 27});
        du.add(ObjectKind::Rect, "rliFaturaTitulo", {0, 14, kLarguraMoldura, 12}).fill = kCinzaClaro;
        // Four groups of 185 fill the width of 740. Each holds number, due date and value, with
        // the titles at the same offsets as the cells below.
        for (int g = 0; g < 4; ++g) {
            const double x = 3 + 185 * g;
            caption(du, "rllFatNumTitulo" + std::to_string(g + 1), "Nº DUPLICATA", x, 17, 60);
            caption(du, "rllFatDataTitulo" + std::to_string(g + 1), "VENC.", x + 62, 17, 55);
            ReportObject& v = caption(du, "rllFatValorTitulo" + std::to_string(g + 1), "VALOR", x + 118, 17, 62);
            v.style.hAlign = HAlign::Right;
            if (g > 0) vlinha(du, "rliFatura" + std::to_string(g), 185.0 * g, 14, 27);
        }
        for (int n = 1; n <= 60; ++n) {
            // Cells run left to right, then down. Instalment 6 falls in column 1, row 1, so it
            // sits at x 188, y 39. Names count from 1 here.
            const int col = (n - 1) % 4, row = (n - 1) / 4;
            const double x = 3 + 185 * col, y = 26 + 13 * row;
            // A long instalment number is drawn smaller, never into its due date.
            texto(du, "rllFatNum" + std::to_string(n), "", {x, y, 60, 12}, tagValor, 8).style.minSize = 5;
            texto(du, "rllFatData" + std::to_string(n), "", {x + 62, y, 55, 12}, tagValor, 8);
            texto(du, "rllFatValor" + std::to_string(n), "", {x + 118, y, 62, 12}, tagValor, 8, false, HAlign::Right);
        }

        // Room for four rows of four payments; PreencherPagamentos trims the height to the rows in
        // use.
        Band& pg = R.addBand(BandKind::ColumnHeader, "rlbPagamentoReal", 88);
        pg.firstPageOnly = true;
        rlbPagamentoReal = &pg;
        titulo(pg, "rlbPagamentoReal_T", "PAGAMENTO");
        moldura(pg, "rliPagamento", {0, 14, kLarguraMoldura, 27});
        pg.add(ObjectKind::Rect, "rliPagamentoTitulo", {0, 14, kLarguraMoldura, 12}).fill = kCinzaClaro;
        for (int g = 0; g < 4; ++g) {
            const double x = 3 + 185 * g;
            caption(pg, "RLPagDescricaoTitulo" + std::to_string(g), "DESCRIÇÃO", x, 17, 120);
            caption(pg, "RLPagValorTitulo" + std::to_string(g), "VALOR", x + 122, 17, 58).style.hAlign = HAlign::Right;
            if (g > 0) vlinha(pg, "rliPagamento" + std::to_string(g), 185.0 * g, 14, 27);
        }
        // Same grid as the instalments, but names and index count from 0: payment 5 lands in
        // column 1, row 1, at x 188, y 39.
        for (int n = 0; n < 16; ++n) {
            const int col = n % 4, row = n / 4;
            const double x = 3 + 185 * col, y = 26 + 13 * row;
            texto(pg, "RLPagDescricao" + std::to_string(n), "", {x, y, 120, 12}, tagValor, 8);
            texto(pg, "RLPagValor" + std::to_string(n), "", {x + 122, y, 58, 12}, tagValor, 8, false, HAlign::Right);
        }

        Band& im = bandaTitulo("rlbImposto", "CÁLCULO DO IMPOSTO", 2);
        rlbImposto = &im;
        // Cells placed by the tax rules (with or without the approximate taxes).
        const char* linha1[] = {"rllBaseICMS", "rllValorICMS", "rllBaseICMSST", "rllValorICMSST", "rllTotalTributos",
                                "rllTotalProdutos"};
        const char* cap1[] = {"BASE DE CÁLCULO DO ICMS", "VALOR DO ICMS", "BASE CÁLC. ICMS SUBST.", "VALOR DO ICMS SUBST.",
                              "VALOR APROX. DOS TRIBUTOS", "VALOR TOTAL DOS PRODUTOS"};
        const char* linha2[] = {"rllValorFrete", "rllValorSeguro", "rllDescontos", "rllAcessorias", "rllValorIPI",
                                "rllTotalNota"};
        const char* cap2[] = {"VALOR DO FRETE", "VALOR DO SEGURO", "DESCONTO", "OUTRAS DESP. ACESS.", "VALOR DO IPI",
                              "VALOR TOTAL DA NOTA"};
        // Cell edges of the second row, which stay fixed. The first row is built at x 0 and gets
        // its edges in PreencherImpostos, since its number of cells varies.
        const double div2[] = {0, 112, 228, 344, 460, 573, 740};
        // Both grey backgrounds are added before the captions and values so that they lie behind
        // them. They start 1 inside the divider at 573 and end 1 before the frame at 740.
        im.add(ObjectKind::Rect, "rliTotalProdutosFundo", {574, 13, 165, L - 1}).fill = kCinzaClaro;
        im.add(ObjectKind::Rect, "rliTotalNotaFundo", {574, 13 + L, 165, L - 1}).fill = kCinzaClaro;
        for (int i = 0; i < 6; ++i) {
            caption(im, std::string(linha1[i]) + "_C", cap1[i], 0, 13, 100);
            valor(im, linha1[i], 0, 12 + L - 13, 100, HAlign::Right);
            if (i > 0) vlinha(im, "rliImposto1_" + std::to_string(i), 0, 12, L);
            caption(im, std::string(linha2[i]) + "_C", cap2[i], div2[i] + 3, 13 + L, div2[i + 1] - div2[i] - 4);
            // For the last cell, from 573 to 740, the value starts at 580 and is 157 wide, so
            // right-aligned amounts end 3 before the frame.
            valor(im, linha2[i], div2[i] + 7, 12 + 2 * L - 13, div2[i + 1] - div2[i] - 10, HAlign::Right);
            if (i > 0) vlinha(im, "rliImposto2_" + std::to_string(i), div2[i], 12 + L, L);
        }

        Band& t = bandaTitulo("rlbTransp", "TRANSPORTADOR / VOLUMES TRANSPORTADOS", 3);
        rlbTransp = &t;
        linha(t, "t", 12, {{"rllTransNome", "RAZÃO SOCIAL", 0, 250},
                           {"rllTransModFrete", "FRETE POR CONTA", 250, 340},
                           {"rllTransCodigoANTT", "CÓDIGO ANTT", 340, 430, HAlign::Center},
                           {"rllTransPlaca", "PLACA DO VEÍCULO", 430, 520, HAlign::Center},
                           {"rllTransUFPlaca", "UF", 520, 550, HAlign::Center},
                           {"rllTransCNPJ", "CNPJ / CPF", 550, 740, HAlign::Center}});
        linha(t, "t", 12 + L, {{"rllTransEndereco", "ENDEREÇO", 0, 340},
                               {"rllTransCidade", "MUNICÍPIO", 340, 520},
                               {"rllTransUF", "UF", 520, 550, HAlign::Center},
                               {"rllTransIE", "INSCRIÇÃO ESTADUAL", 550, 740, HAlign::Center}});
        // The prefix tv sets the volume row's dividers apart from those of the rows above.
        // PreencherTransporte lengthens only these when a note has several volumes.
        linha(t, "tv", 12 + 2 * L, {{"rllTransQTDE", "QUANTIDADE", 0, 80, HAlign::Right},
                                    {"rllTransEspecie", "ESPÉCIE", 80, 200},
                                    {"rllTransMarca", "MARCA", 200, 330},
                                    {"rllTransNumeracao", "NUMERAÇÃO", 330, 460},
                                    {"rllTransPesoBruto", "PESO BRUTO (Kg)", 460, 600, HAlign::Right},
                                    {"rllTransPesoLiq", "PESO LÍQUIDO (Kg)", 600, 740, HAlign::Right}});
    }

    void montarAvisos()
    {
        // Neither notice band is marked firstPageOnly, so a cancelled, denied or contingency note
        // is not labelled on page 1 alone.
        Band& c = R.addBand(BandKind::ColumnHeader, "rlbCanceladaDenegada", 30);
        rlbCanceladaDenegada = &c;
        ReportObject& t = texto(c, "rllCanceladaDenegada", "", {0, 4, kLarguraMoldura, 22}, tagOutro, 12, true, HAlign::Center);
        t.fill = kCinza;
        t.style.color = kWhite;
        t.style.vAlign = VAlign::Center;

        Band& a = R.addBand(BandKind::ColumnHeader, "rlbAvisoContingencia", 36);
        rlbAvisoContingencia = &a;
        ReportObject& av = texto(a, "rllAvisoContingencia", "", {0, 2, kLarguraMoldura, 17}, tagOutro, 12, true, HAlign::Center);
        av.fill = kCinza;
        av.style.color = kWhite;
        av.style.vAlign = VAlign::Center;
        // Second line of the contingency notice, for the time and the reason; it stays empty
        // unless the note carries both.
        texto(a, "rllContingencia", "", {0, 21, kLarguraMoldura, 12}, tagOutro, 7, false, HAlign::Center);
    }

    // Item column dividers: x of the left edge of each column after the code.
    struct Colunas {
        // montarItens replaces desc using the configured code width, and colunasItens changes the
        // fields from quantity to total when the discount column is dropped. The remaining edges
        // keep these values.
        double desc = 56, ncm = 240, cst = 282, cfop = 307, un = 330, qtd = 358, vun = 404, vtot = 455, vdesc = 508,
               bc = 555, vicms = 609, vipi = 650, aicms = 690, aipi = 715, fim = 740;
        // Text boxes of the three columns that can widen. They are stored apart from the dividers
        // because colunasItens recomputes position and width separately.
        double xQtd = 359, wQtd = 45, xVun = 405, wVun = 50, xVtot = 455, wVtot = 52;
    } col;

    void montarItens()
    {
        const double larg = D.LarguraCodProd;
        // A wider code column takes its room from the description, whose right edge at ncm does
        // not move. A code width of 110 puts the divider at 112 and leaves 128 for the description
        // column.
        col.desc = larg + 2;
        Band& h = R.addBand(BandKind::ColumnHeader, "rlbCabecalhoItens", 31);
        // Repeats on later pages; the issuer band's hook decides for each page whether it is
        // shown.
        rlbCabecalhoItens = &h;
        // Later pages carry the continuation title.
        titulo(h, "rllCabecalhoItensTitulo", "").text =
            "[IIF(Page > 1, 'CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS', 'DADOS DO PRODUTO / SERVIÇOS')]";
        h.add(ObjectKind::Rect, "rliCabecalhoItensFundo", {0, 12, kLarguraMoldura, 19}).fill = kCinzaClaro;
        moldura(h, "rliCabecalhoItens", {0, 12, kLarguraMoldura, 19});
        auto t = [&](const char* nome, const std::string& s, double x, double y, double w, HAlign al = HAlign::Center) {
            ReportObject& o = texto(h, nome, s, {x, y, w, 7}, tagItem, 5, false, al);
            return &o;
        };
        // Titles: upper line at 14, lower at 21 (single-line titles at 18).
        ReportObject* codigo = t("rllCodigoTitulo", "CÓDIGO DO PROD. / SERV.", 1, 14, larg);
        codigo->style.wrap = true;
        codigo->box.h = 14;
        ReportObject* desc = t("rllDescricaoTitulo", "DESCRIÇÃO DO PRODUTO / SERVIÇO", col.desc + 2, 18, col.ncm - col.desc - 3);
        desc->style.wrap = true;
        t("rllNCMTitulo", "NCM / SH", col.ncm + 1, 18, col.cst - col.ncm - 2);
        t("rllCSTTitulo1", "CST", col.cst + 1, 14, col.cfop - col.cst - 2);
        t("rllCSTTitulo2", "", col.cst + 1, 21, col.cfop - col.cst - 2);
        t("rllCFOPTitulo", "CFOP", col.cfop + 1, 18, col.un - col.cfop - 2);
        t("rllUnidadeTitulo", "UNID.", col.un + 1, 18, col.qtd - col.un - 2);
        t("rllQuantidadeTitulo", "QUANT.", col.xQtd, 18, col.wQtd);
        t("rllValorUnitarioTitulo1", "VALOR", col.xVun, 14, col.wVun);
        t("rllValorUnitarioTitulo2", "UNITÁRIO", col.xVun, 21, col.wVun);
        t("rllValorTotalTitulo1", "VALOR", col.xVtot, 14, col.wVtot);
        t("rllValorTotalTitulo2", "TOTAL", col.xVtot, 21, col.wVtot);
        t("rllDescontoTitulo1", "VALOR", col.vdesc + 1, 14, col.bc - col.vdesc - 2);
        t("rllDescontoTitulo2", "DESCONTO", col.vdesc + 1, 21, col.bc - col.vdesc - 2);
        t("rllBaseICMSTitulo1", "BASE", col.bc + 1, 14, col.vicms - col.bc - 2);
        t("rllBaseICMSTitulo2", "CÁLC. ICMS", col.bc + 1, 21, col.vicms - col.bc - 2);
        t("rllValorICMSTitulo1", "VALOR", col.vicms + 1, 14, col.vipi - col.vicms - 2);
        t("rllValorICMSTitulo2", "I.C.M.S.", col.vicms + 1, 21, col.vipi - col.vicms - 2);
        t("rllValorIPITitulo1", "VALOR", col.vipi + 1, 14, col.aicms - col.vipi - 2);
        t("rllValorIPITitulo2", "I.P.I.", col.vipi + 1, 21, col.aicms - col.vipi - 2);
        t("rllAliqICMSTitulo1", "ALÍQUOTAS", col.aicms + 1, 14, col.fim - col.aicms - 2);
        t("rllAliqICMSTitulo2", "ICMS", col.aicms + 1, 21, col.aipi - col.aicms - 2);
        t("rllAliqIPITitulo2", "IPI", col.aipi + 1, 21, col.fim - col.aipi - 2);

        Band& it = R.addBand(BandKind::MasterData, "rlbItens", 12);
        rlbItens = &it;
        // The row grows with its tallest cell; whatever is marked stretchToBand then follows the
        // new height.
        it.stretch = true;
        // Added first so that the highlight lies behind the row's text and lines.
        // ItemAntesDeImprimir sets its colour and visibility for each item.
        ReportObject& fundo = it.add(ObjectKind::Rect, "rliFundoItem", {0, 0, kLarguraMoldura, 12});
        fundo.stretchToBand = true;
        fundo.pen.width = 0;
        fundo.visible = false;
        ReportObject& moldura = it.add(ObjectKind::Text, "rliItem", {0, 0, kLarguraMoldura, 12});
        // There is no top side, because the row above, or the title frame, already draws a line
        // there.
        moldura.frame = FrameLeft | FrameRight | FrameBottom;
        moldura.stretchToBand = true;
        // cresce marks the cells that may wrap and push the row taller, such as code, description,
        // quantity and unit value, which can hold two lines. The others stay on one line.
        auto cel = [&](const char* nome, double x, double w, HAlign al, bool cresce) {
            ReportObject& o = texto(it, nome, "", {x, 1, w, 10}, tagItem, 6, false, al);
            if (cresce) {
                o.stretch = true;
                o.style.wrap = true;
            }
            return &o;
        };
        cel("txtCodigo", 1, larg, HAlign::Left, true);
        cel("rlmDescricao", col.desc + 2, col.ncm - col.desc - 24, HAlign::Left, true);
        cel("txtNCM", col.ncm + 2, col.cst - col.ncm - 4, HAlign::Center, false);
        cel("txtCST", col.cst + 2, col.cfop - col.cst - 4, HAlign::Center, false);
        cel("txtCFOP", col.cfop + 1, col.un - col.cfop - 2, HAlign::Left, false);
        cel("txtUnidade", col.un + 1, col.qtd - col.un - 2, HAlign::Left, true);
        cel("txtQuantidade", col.xQtd, col.wQtd, HAlign::Right, true);
        cel("txtValorUnitario", col.xVun, col.wVun, HAlign::Right, true);
        cel("txtValorTotal", col.xVtot, col.wVtot, HAlign::Right, false);
        cel("txtValorDesconto", col.vdesc + 1, col.bc - col.vdesc - 3, HAlign::Right, false);
        cel("txtBaseICMS", col.bc + 1, col.vicms - col.bc - 3, HAlign::Right, false);
        cel("txtValorICMS", col.vicms + 1, col.vipi - col.vicms - 3, HAlign::Right, false);
        cel("txtValorIPI", col.vipi + 1, col.aicms - col.vipi - 3, HAlign::Right, false);
        cel("txtAliqICMS", col.aicms + 1, col.aipi - col.aicms - 3, HAlign::Right, false);
        cel("txtAliqIPI", col.aipi + 1, col.fim - col.aipi - 3, HAlign::Right, false);
        // The positions are copied when this table is built, so it has to come after col.desc is
        // set. Later changes to col do not reach the lines; colunasItens moves the affected ones
        // itself.
        const std::pair<const char*, double> divs[] = {
            {"rliItensDesc", col.desc}, {"rliItensNCM", col.ncm}, {"rliItensCST", col.cst}, {"rliItensCFOP", col.cfop},
            {"rliItensUn", col.un}, {"rliItensQtd", col.qtd}, {"rliItensVun", col.vun}, {"rliItensVtot", col.vtot},
            {"rliItensDesconto", col.vdesc}, {"rliItensBC", col.bc}, {"rliItensVICMS", col.vicms},
            {"rliItensVIPI", col.vipi}, {"rliItensAICMS", col.aicms}, {"rliItensAIPI", col.aipi}};
        for (const auto& [nome, x] : divs) {
            // Each divider exists twice: the name ending in T belongs to the title band, the plain
            // name to the item row. Both have to be moved or hidden together.
            vlinha(h, std::string(nome) + "T", x, 12, 19);
            // Stretching keeps the column lines unbroken down to the bottom of a row that has
            // wrapped text.
            vlinha(it, nome, x, 0, 12).stretchToBand = true;
        }

        Band& ia = R.addBand(BandKind::Child, "RLBandInfAd", 14);
        RLBandInfAd = &ia;
        ia.stretch = true;
        ReportObject& fr = ia.add(ObjectKind::Text, "rliInfAd", {0, 0, kLarguraMoldura, 14});
        fr.frame = FrameLeft | FrameRight | FrameBottom;
        fr.stretchToBand = true;
        // Starts at the description column, so the additional information lines up under the
        // product's description.
        ReportObject& m = texto(ia, "RLMemoInfAd", "", {col.desc + 2, 1, 655, 12}, tagItem, 6);
        m.stretch = true;
        m.style.wrap = true;
        // Links the bands by name: the additional information prints as the child of its item,
        // after the item's own hook has run.
        it.child = "RLBandInfAd";

        // An empty mark after the items: the page then counts as used, so the continuation's
        // new page is taken also for a note without items.
        R.addBand(BandKind::MasterData, "rlbFimItens", 0).rowCount = 1;
    }

    void montarRodape()
    {
        // Prints after the items. DividirDadosAdicionais shows it only when the complementary text
        // did not fit its box in the footer.
        Band& c = R.addBand(BandKind::ReportSummary, "rlbContinuacaoInformacoesComplementares", 41);
        rlbContinuacao = &c;
        c.stretch = true;
        titulo(c, "rllContinuacao", "CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES", 4);
        ReportObject& fr = c.add(ObjectKind::Text, "rliContinuacao", {0, 16, kLarguraMoldura, 25});
        fr.frame = FrameAll;
        fr.stretchToBand = true;
        ReportObject& m = texto(c, "rlmContinuacaoDadosAdicionais", "", {4, 18, 673, 21}, tagMemo, 7, false,
                                HAlign::Left, "Times New Roman");
        m.stretch = true;
        m.style.wrap = true;

        // Added before the additional data, so the ISSQN block comes first among the footer bands.
        // posicaoMarcaDagua depends on that order.
        Band& is = R.addBand(BandKind::PageFooter, "rlbISSQN", 12 + L + 2);
        is.firstPageOnly = true;
        rlbISSQN = &is;
        titulo(is, "rlbISSQN_T", "CÁLCULO DO ISSQN");
        moldura(is, "rliISSQN", {0, 12, kLarguraMoldura, L});
        linha(is, "i", 12, {{"rllISSQNInscricao", "INSCRIÇÃO MUNICIPAL", 0, 185},
                            {"rllISSQNValorServicos", "VALOR TOTAL DOS SERVIÇOS", 185, 370, HAlign::Right},
                            {"rllISSQNBaseCalculo", "BASE DE CÁLCULO DO ISSQN", 370, 555, HAlign::Right},
                            {"rllISSQNValorISSQN", "VALOR DO ISSQN", 555, 740, HAlign::Right}});

        // The frame ends at 148 and the user and system line sits at 152. expandirDadosAdicionais
        // recomputes all of these when the box may grow.
        Band& a = R.addBand(BandKind::PageFooter, "rlbDadosAdicionais", 169);
        a.firstPageOnly = true;
        rlbDadosAdicionais = &a;
        titulo(a, "rlbDadosAdicionais_T", "DADOS ADICIONAIS");
        moldura(a, "rliDadosAdicionais", {0, 12, kLarguraMoldura, 136});
        caption(a, "rllInformacoesComplementares", "INFORMAÇÕES COMPLEMENTARES", 3, 13, 300);
        // The environment notice lies behind the complementary text, light enough to read it through.
        ReportObject& h = texto(a, "rllHomologacao", "", {0, 60, kLarguraMoldura, 24}, tagOutro, 14, true, HAlign::Center);
        h.style.color = 0xFFD3D3D3u;
        // This box and its font decide how much text stays on page 1; the rest goes to the
        // continuation band.
        ReportObject& da = texto(a, "rlmDadosAdicionais", "", {4, 22, 458, 120}, tagMemo, 7, false, HAlign::Left,
                                 "Times New Roman");
        da.style.wrap = true;
        vlinha(a, "rliDadosAdicionaisDivisor", 466, 12, 136);
        caption(a, "rllReservadoFisco", "RESERVADO AO FISCO", 469, 13, 200);
        ReportObject& f = texto(a, "rlmDadosFisco", "", {472, 22, 261, 120}, tagMemo, 7, false, HAlign::Left,
                                "Times New Roman");
        f.style.wrap = true;
        texto(a, "rllUsuario", "", {0, 152, 370, 10}, tagOutro, 6);
        texto(a, "rllSistema", "", {370, 152, 370, 10}, tagOutro, 6, false, HAlign::Right);
    }

    // ------------------------------------------------------------ set-up

    void ConfigurarFormulario()
    {
        // The order below matters. Fonts come before the steps that measure text, the issuer and
        // header data before PosicionarCanhoto copies them into the stub, and the split of the
        // additional data before its optional expansion.
        TDFeReportFortes::AjustarMargem(R, D);
        // Starts hidden; avisos turns it on when the note's status calls for a notice.
        rlbCanceladaDenegada->visible = false;
        // A configured spacing takes effect from 13 upwards. A value of 20 gives rows 20 high with
        // cells of 18, while 5 leaves the row at 12.
        rlbItens->height = D.EspacoEntreProdutos >= 13 ? D.EspacoEntreProdutos : 12;
        for (auto& o : rlbItens->objects) {
            // Text stays 2 shorter than the row; frame, background and dividers take the full
            // height.
            if (o.kind == ObjectKind::Text && o.tag == tagItem) o.box.h = rlbItens->height - 2;
            else if (o.kind == ObjectKind::Line || o.name == "rliItem" || o.name == "rliFundoItem") o.box.h = rlbItens->height;
        }

        // One configured dimension is enough to switch to the fixed layout.
        logoFixo = D.TamanhoLogoHeight > 0 || D.TamanhoLogoWidth > 0;
        temLogo = TDFeReportFortes::CarregarLogo(obj("rliLogo"), D.Logo);
        // Without a picture the address takes over the logo's space by using the name's left edge
        // and width.
        if (!temLogo) {
            obj("rliLogo").visible = false;
            obj("rlmEndereco").box.x = obj("rlmEmitente").box.x;
            obj("rlmEndereco").box.w = obj("rlmEmitente").box.w;
        }
        if (!qv::trim(D.MarcadAgua).empty()) {
            // The error_code overload makes a file that cannot be examined count as not a regular
            // file instead of throwing, and the DANFE then prints without the background picture.
            std::error_code ec;
            if (fs::is_regular_file(qv::paths::fromText(qv::trim(D.MarcadAgua)), ec))
                obj("rliMarcaDagua1").visible = TDFeReportFortes::CarregarLogo(obj("rliMarcaDagua1"), D.MarcadAgua);
        }
        // Has to run before PosicionarCanhoto, which copies this line's text and style into the
        // stub with the bar code.
        resumoCanhoto();

        set("rllSistema", D.Sistema);
        mostrar("rllSistema", !D.Sistema.empty());
        set("rllUsuario", "DATA / HORA DA IMPRESSÃO: " + dataHora(qv::now()) + " - " + D.Usuario);
        // The print date is part of the same text, so it disappears along with a blank user name.
        mostrar("rllUsuario", !D.Usuario.empty());

        avisos();
        colunasItens();

        // Objects are hidden but their bands remain at full height, so the fields that still print
        // keep their place on the form.
        if (D.FormularioContinuo) {
            for (const char* n : {"rllRecebemosDe", "rllResumo", "rliCanhoto", "rliCanhoto1", "rliCanhoto2", "rliCanhoto3",
                                  "rllDataRecebimento", "rllIdentificacao", "rllNFe", "rliDivisao", "rllDANFE",
                                  "rllDocumento1", "rllDocumento2", "rllDocumento3", "rllEntrada", "rllSaida",
                                  "rliEntradaSaida", "rliEmitente", "rllIdentificacaoEmitente", "rliLogo", "rlmEmitente",
                                  "rlmEndereco", "rliChave", "rllChaveAcesso_C", "rllDadosVariaveis1a",
                                  "rllDadosVariaveis1b", "rllDadosVariaveis1c"})
                mostrar(n, false);
        }
        // An expanded logo takes the place of the issuer's name and address inside the 262 by 117
        // block. A fixed logo size rules this out.
        if (!logoFixo && D.ExpandeLogoMarca) {
            mostrar("rlmEmitente", false);
            mostrar("rlmEndereco", false);
            obj("rliLogo").box = {2, 14, 257, 96};
            TDFeReportFortes::AjustarLogo(obj("rliLogo"), D.ExpandeLogoMarcaConfig());
        }

        AplicarFontes();
        CarregarDadosAdicionais();
        PreencherCabecalho();
        PreencherEmitente();
        PreencherDestinatario();
        PreencherImpostos();
        PreencherISSQN();
        PreencherTransporte();
        PreencherLocal(N.Entrega, "Entrega", *rlbEntrega);
        PreencherLocal(N.Retirada, "Retirada", *rlbRetirada);
        PreencherFatura();
        PreencherDuplicatas();
        PreencherPagamentos();
        AjustarCabecalhoCST();
        DividirDadosAdicionais();
        PosicionarCanhoto();

        // Publishes the number of items on the owning form.
        Self.fpQuantItens = N.Det.Count();
        if (D.ExpandirDadosAdicionaisAuto) expandirDadosAdicionais();
        // Logo above the name, when no size is fixed.
        if (!logoFixo && D.LogoemCima) {
            // Comes after PreencherEmitente on purpose: these boxes replace the address position
            // calculated there.
            obj("rliLogo").box = {4, 16, 252, 41};
            obj("rlmEmitente").box = {8, 58, 255, 28};
            obj("rlmEndereco").box = {8, 80, 255, 25};
        }
        // The report title is the access key reduced to its digits.
        R.info.title = dfe::FiltrarChaveNumerica(N.infNFe.ID);
    }

    void resumoCanhoto()
    {
        ReportObject& r = obj("rllResumo");
        if (D.ExibeResumoCanhoto) {
            // A configured text replaces the standard summary of issue date, recipient and total.
            const std::string t = !D.TextoResumoCanhoto.empty()
                                      ? D.TextoResumoCanhoto
                                      : "EMISSÃO: " + data(N.Ide.dEmi) + "  -  " + "DEST. / REM.: " + N.Dest.xNome +
                                            "  -  " + "VALOR TOTAL: R$ " + dinheiro(N.Total.ICMSTot.vNF);
            r.text = lit(t);
        } else {
            // PosicionarCanhoto tests the same setting and closes the gap that this line leaves.
            r.visible = false;
        }
    }

    // Picks the status notice; the first match wins: a registered cancellation, then the Cancelada
    // setting, then the status code of the authorisation reply. Codes 100 and 150 print no notice.
    void avisos()
    {
        using dfe::TFscTipoEmissao;
        if (N.Ide.tpAmb == dfe::TFscTipoAmbiente::taHomologacao)
            set("rllHomologacao", "AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL");
        // Texts alone would not show, since the band is hidden by default; this turns it on as
        // well.
        auto cancelada = [&](const std::string& t) {
            rlbCanceladaDenegada->visible = true;
            set("rllCanceladaDenegada", t);
        };
        mostrar("rllXmotivo", false);
        const int cStat = N.procNFe.cStat;
        const TFscDFeDANFeReport::TCancelamento canc = D.CancelamentoRegistrado(N);
        if (canc.Registrado) {
            std::string t = "NF-e CANCELADA";
            // Protocol and time are each added only if known; a time of 0 counts as unknown.
            if (!canc.nProt.empty()) t += " - PROTOCOLO " + canc.nProt;
            if (canc.dhRegEvento != 0) t += " - " + qv::formatDateTime("dd/mm/yyyy hh:nn:ss", canc.dhRegEvento);
            cancelada(t);
        } else if (D.Cancelada) {
            cancelada("NF-e CANCELADA");
        } else if (cStat <= 0) {
            // No reply from SEFAZ yet. Only normal and SCAN emission get this notice; contingency
            // types are handled in PreencherCabecalho. The text for rllHomologacao set here takes
            // the place of the test environment text set above.
            if (N.Ide.tpEmis == TFscTipoEmissao::teNormal || N.Ide.tpEmis == TFscTipoEmissao::teSCAN) {
                cancelada("NF-E NÃO ENVIADA PARA SEFAZ");
                mostrar("rllDadosVariaveis3_C", false);
                mostrar("rllDadosVariaveis3", false);
                set("rllHomologacao", "NF-e NÃO PROTOCOLADA NA SEFAZ - SEM VALOR FISCAL");
            }
        } else if (cStat == 100 || cStat == 150) {
        } else if (cStat == 101 || cStat == 135 || cStat == 151 || cStat == 155) {
            // These codes stand for a cancelled note even when no cancellation event was found
            // above.
            cancelada("NF-e CANCELADA");
        } else if (cStat == 110 || cStat == 205 || cStat == 301 || cStat == 302) {
            cancelada("NF-e DENEGADA");
        } else {
            // For other codes SEFAZ's own reason text becomes the notice, and the protocol field
            // is hidden.
            cancelada(N.procNFe.xMotivo);
            mostrar("rllDadosVariaveis3_C", false);
            mostrar("rllDadosVariaveis3", false);
        }
    }

    void colunasItens()
    {
        // The settings object decides from the note's total discount whether the column stays.
        colunaDesconto = D.ManterColunaDesconto(N.Total.ICMSTot.vDesc.toDouble());
        const double larg = D.LarguraCodProd;
        ReportObject& codT = obj("rllCodigoTitulo");
        codT.box.w = larg;
        // Up to a width of 90 the title gets a two-line box starting at 14; a wider column takes a
        // single line at 18. The longer wording is used from 114.
        if (larg <= 90) codT.box = {1, 14, larg, 14};
        else codT.box = {1, 18, larg, 7};
        codT.text = larg < 114 ? "CÓDIGO DO PROD. / SERV." : "CÓDIGO DO PRODUTO / SERVIÇO";
        ReportObject& descT = obj("rllDescricaoTitulo");
        descT.box.x = col.desc + 2;
        descT.box.w = col.ncm - col.desc - 3;
        // With a code width of 110 the title has 240 - 112 - 3 = 125 and gets two lines; with 54
        // it has 181 and stays on one.
        if (descT.box.w <= 128) descT.box = {descT.box.x, 14, descT.box.w, 14};
        else descT.box = {descT.box.x, 18, descT.box.w, 7};
        descT.text = descT.box.w < 73 ? "DESCR. PROD. / SERV." : "DESCRIÇÃO DO PRODUTO / SERVIÇO";

        if (!colunaDesconto) {
            const double esquerda = col.xQtd, direita = col.bc - 2;  // the discount column's right edge
            // Shares the space among three columns, keeping 4 between one text box and the next.
            // From 359 to 553 this gives round(182 / 3) = 61: the unit value then starts at 424,
            // the total at 489, and the total takes the remaining 64.
            const double w = std::round((direita - esquerda - 12) / 3.0);
            col.wQtd = w;
            col.qtd = col.qtd;  // quantity's left divider stays
            // Each divider sits 2 after the column on its left and 2 before the next one.
            col.vun = esquerda + w + 2;
            col.xVun = esquerda + w + 4;
            col.wVun = w;
            col.vtot = col.xVun + w + 2;
            col.xVtot = col.xVun + w + 4;
            col.wVtot = direita - col.xVtot;
            for (const char* n : {"rllDescontoTitulo1", "rllDescontoTitulo2", "txtValorDesconto", "rliItensDesconto",
                                  "rliItensDescontoT"})
                mostrar(n, false);
        }
        // Titles and item cells get the same position and width, so they stay aligned whether or
        // not the discount column was removed.
        auto pos = [&](const char* n, double x, double w) {
            ReportObject& o = obj(n);
            o.box.x = x;
            o.box.w = w;
        };
        pos("rllQuantidadeTitulo", col.xQtd, col.wQtd);
        pos("txtQuantidade", col.xQtd, col.wQtd);
        pos("rllValorUnitarioTitulo1", col.xVun, col.wVun);
        pos("rllValorUnitarioTitulo2", col.xVun, col.wVun);
        pos("txtValorUnitario", col.xVun, col.wVun);
        pos("rllValorTotalTitulo1", col.xVtot, col.wVtot);
        pos("rllValorTotalTitulo2", col.xVtot, col.wVtot);
        pos("txtValorTotal", col.xVtot, col.wVtot);
        // The line in the row and its twin in the title band move together.
        obj("rliItensVun").box.x = obj("rliItensVunT").box.x = col.vun;
        obj("rliItensVtot").box.x = obj("rliItensVtotT").box.x = col.vtot;
        obj("rllQuantidadeTitulo").text = col.wQtd < 48 ? "QUANT." : "QUANTIDADE";
        // Below 62 the title stays on two lines. At 62 or more the lower label carries the whole
        // title, is centred at 18, and the upper one is hidden. The total uses the same scheme
        // with a limit of 53, so its width of 64 without the discount column gives one line.
        if (col.wVun < 62) {
            obj("rllValorUnitarioTitulo2").box.y = 21;
        } else {
            obj("rllValorUnitarioTitulo2").box.y = 18;
            obj("rllValorUnitarioTitulo2").text = "VALOR UNITÁRIO";
            mostrar("rllValorUnitarioTitulo1", false);
        }
        if (col.wVtot < 53) {
            obj("rllValorTotalTitulo2").box.y = 21;
        } else {
            obj("rllValorTotalTitulo2").box.y = 18;
            obj("rllValorTotalTitulo2").text = "VALOR TOTAL";
            mostrar("rllValorTotalTitulo1", false);
        }
    }

    void AplicarFontes()
    {
        const TFonte& f = D.Fonte();
        // Set outside the loop because tagEmitente has no size rule there; the loop changes only
        // its family.
        obj("rlmEmitente").style.font.size = f.TamanhoFonteRazaoSocial;
        const bool courier = f.Nome == TNomeFonte::nfCourierNew;
        const std::string familia = TFonte::Familia(f.Nome);
        for (auto& b : R.bands) {
            // Item rows and their additional information keep the small fonts their column widths
            // were planned for. The tagItem test below does the same for the column titles.
            if (&b == rlbItens || &b == RLBandInfAd) continue;
            for (auto& o : b.objects) {
                if (o.kind != ObjectKind::Text) continue;
                if (o.tag == tagItem) continue;
                // The configured size and bold replace what valor set, so its 8 points only hold
                // until this loop runs.
                if (o.tag == tagValor) {
                    o.style.font.bold = f.Negrito;
                    o.style.font.italic = false;
                    o.style.font.size = f.TamanhoFonteDemaisCampos;
                }
                if (o.tag == tagMemo) o.style.font.size = f.TamanhoFonteInformacoesComplementares;
                // Courier New replaces the family of the memo texts too, while other choices leave
                // them in Times New Roman. Its wide characters are the reason for taking one point
                // off most labels and values: a configured 8 prints as 7.
                if (courier) {
                    o.style.font.family = familia;
                    if (o.tag == tagOutro || o.tag == tagValor || o.tag == tagPortal) o.style.font.size -= 1;
                } else if (o.tag != tagMemo) {
                    o.style.font.family = familia;
                }
            }
        }
        if (courier) {
            for (const char* n : {"rllNumNF1"}) {
                // A further reduction on top of the loop's: this number goes from 8 to 7 and then
                // to 4 points, and moves down 1 to stay level with its line.
                obj(n).style.font.size -= 3;
                obj(n).box.y += 1;
            }
            obj("rllChave").style.font.size -= 1;
        }
        // Set after the loop, so the address size is not reduced under Courier New. A size of 0
        // means the default of 7.
        obj("rlmEndereco").style.font.size = f.TamanhoFonteEndereco > 0 ? f.TamanhoFonteEndereco : 7;
    }

    // Puts the full text in the box for the moment; DividirDadosAdicionais later replaces it with
    // what is to be printed there.
    void CarregarDadosAdicionais()
    {
        set("rlmDadosAdicionais", D.ManterInformacoesDadosAdicionais(N));
    }

    // Asks the settings object for the text on each call, so splitting and measuring work from the
    // same source rather than from what the box holds.
    std::string dadosAdicionais() const { return D.ManterInformacoesDadosAdicionais(N); }

    // Decides where the complementary text goes. With automatic expansion the box takes all of it
    // and grows afterwards; otherwise the overflow moves to the continuation band.
    void DividirDadosAdicionais()
    {
        const std::string texto = dadosAdicionais();
        ReportObject& box = obj("rlmDadosAdicionais");
        rlbContinuacao->visible = false;
        if (D.ExpandirDadosAdicionaisAuto) {
            box.text = lit(texto);
        } else {
            // Measures with the box's current size and font, so this has to come after
            // AplicarFontes; a later change of font would make the split wrong.
            auto [mantido, resto] = DividirTexto(texto, box.box.w, box.box.h, box.style);
            box.text = lit(mantido);
            if (!resto.empty()) {
                rlbContinuacao->visible = true;
                obj("rlmContinuacaoDadosAdicionais").text = lit(resto);
                restoDadosAdicionais = resto;
            }
        }
        set("rlmDadosFisco", N.procNFe.xMsg);
    }

    void expandirDadosAdicionais()
    {
        ReportObject& m = obj("rlmDadosAdicionais");
        // The box never shrinks below its present height and stops at 700. If the text needs 298,
        // the box becomes 300 high and ends at 322.
        const double h = std::min(700.0, std::max(m.box.h, wrappedHeight(dadosAdicionais(), m.style, m.box.w) + 2));
        m.box.h = h;
        ReportObject& fr = obj("rliDadosAdicionais");
        // Leaves 10 below the text. For a text ending at 322 the frame becomes 320 high and ends
        // at 332, the user line moves to 336 and the band grows to 353.
        fr.box.h = std::max(fr.box.h, m.box.bottom() + 10 - fr.box.y);
        obj("rliDadosAdicionaisDivisor").box.h = fr.box.h;
        obj("rlmDadosFisco").box.h = h;
        obj("rllUsuario").box.y = fr.box.bottom() + 4;
        obj("rllSistema").box.y = fr.box.bottom() + 4;
        rlbDadosAdicionais->height = std::max(rlbDadosAdicionais->height, fr.box.bottom() + 21);
    }

    void PreencherCabecalho()
    {
        using dfe::TFscTipoEmissao;
        const std::string chave = dfe::FiltrarChaveNumerica(N.infNFe.ID);
        ReportObject& k = obj("rllChave");
        // Shown in formatted form, while the bar code below takes the bare digits. The loop then
        // drops the font a point at a time until the text plus 13 of margin fits the 383 of the
        // key frame, stopping at 1 point.
        k.text = lit(dfe::FormatarChaveAcesso(chave));
        while (k.style.font.size > 1 && 3 + textWidth(k.text, k.style.font) + 10 > 383) k.style.font.size -= 1;
        obj("rliBarCode").text = lit(chave);

        const std::string numero = "Nº " + (D.FormatarNumeroDocumento ? dfe::FormatarNumeroDFe(std::to_string(N.Ide.nNF))
                                                                        : std::to_string(N.Ide.nNF));
        const std::string serie = zeros(N.Ide.serie, 3);
        // The same number goes to both stub versions and the issuer block; the unused stub is
        // simply hidden later.
        for (const char* n : {"rllNumNF0", "rllNumNF1", "rllNumNFBarra"}) set(n, numero);
        for (const char* n : {"rllSERIE0", "rllSERIE1", "rllSerieBarra"}) set(n, std::string("SÉRIE ") + serie);
        set("rllNatOperacao", N.Ide.natOp);
        set("rllEntradaSaida", N.Ide.tpNF == dfe::TTipoNFe::tnSaida ? "1" : "0");
        set("rllEmissao", data(N.Ide.dEmi));
        set("rllSaida2", data(N.Ide.dSaiEnt));
        // Version 2.0 keeps the exit time in a field of its own. In the others it is the fraction
        // of the exit date: a value ending in .5 prints 12:00:00, and a whole number means that no
        // time was given, so the field stays blank.
        if (N.infNFe.Versao == 2.0) set("rllHoraSaida", N.Ide.hSaiEnt == 0 ? "" : qv::formatDateTime("hh:nn:ss", N.Ide.hSaiEnt));
        else
            set("rllHoraSaida", N.Ide.dSaiEnt == std::floor(N.Ide.dSaiEnt) ? "" : qv::formatDateTime("hh:nn:ss", N.Ide.dSaiEnt));

        ReportObject& capProt = obj("rllDadosVariaveis3_C");
        capProt.text = "PROTOCOLO DE AUTORIZAÇÃO DE USO";
        const TFscTipoEmissao tp = N.Ide.tpEmis;
        obj("rliBarCodeContingencia").visible = tp == TFscTipoEmissao::teContingencia || tp == TFscTipoEmissao::teFSDA;
        // First choice for the contingency types; the teDPEC case below refines it.
        rlbAvisoContingencia->visible = tp != TFscTipoEmissao::teNormal;
        set("rllAvisoContingencia", "DANFE em Contingência - Impresso em decorrência de problemas técnicos");
        set("rllDadosVariaveis1b", D.EnderecoPortal);
        // Hidden for all types first, so each case only has to bring back the lines it wants.
        for (const char* n : {"rllDadosVariaveis1a", "rllDadosVariaveis1b", "rllDadosVariaveis1c"}) mostrar(n, false);
        // A receipt time of 0 means no reply was received and is left out.
        const std::string protocolo = N.procNFe.nProt + " " + (N.procNFe.dhRecbto == 0 ? "" : dataHora(N.procNFe.dhRecbto));
        switch (tp) {
        case TFscTipoEmissao::teContingencia:
        case TFscTipoEmissao::teFSDA: {
            // These two types print the contingency key instead of a protocol, once as a bar code
            // and once as text. It stays empty when no FscNFe component is attached to supply it.
            capProt.text = "DADOS DA NF-E";
            std::string ch;
            if (D.FscNFe()) ch = D.FscNFe()->GerarChaveContingencia(N);
            obj("rliBarCodeContingencia").text = lit(ch);
            set("rllDadosVariaveis3", dfe::FormatarChaveAcesso(ch));
            break;
        }
        case TFscTipoEmissao::teDPEC:
            mostrar("rllDadosVariaveis1a", true);
            mostrar("rllDadosVariaveis1b", true);
            // The EPEC notice is needed only until the note has its own protocol; after that the
            // field shows the protocol as in normal emission.
            rlbAvisoContingencia->visible = N.procNFe.nProt.empty();
            if (rlbAvisoContingencia->visible) {
                set("rllAvisoContingencia",
                    "DANFE impresso em contingência - EPEC regularmente recebida pela Receita Federal do Brasil");
                capProt.text = "NÚMERO DE REGISTRO DO EPEC";
                if (!D.Protocolo.empty()) set("rllDadosVariaveis3", D.Protocolo);
            } else {
                set("rllDadosVariaveis3", protocolo);
            }
            break;
        // The protocol field stays empty and the portal lines stay hidden; the general contingency
        // notice remains.
        case TFscTipoEmissao::teOffLine: break;
        default:
            // The portal lines make sense only once SEFAZ has answered. A protocol given in the
            // settings takes precedence over the one in the note.
            if (N.procNFe.cStat > 0)
                for (const char* n : {"rllDadosVariaveis1a", "rllDadosVariaveis1b", "rllDadosVariaveis1c"}) mostrar(n, true);
            set("rllDadosVariaveis3", !D.Protocolo.empty() ? D.Protocolo : protocolo);
            break;
        }
        // The time and the reason are printed together or not at all.
        if (N.Ide.dhCont > 0 && !N.Ide.xJust.empty())
            set("rllContingencia", "Data / Hora da entrada em contingência: " + dataHora(N.Ide.dhCont) +
                                       " Motivo contingência: " + N.Ide.xJust);
    }

    void PreencherEmitente()
    {
        const TEmit& e = N.Emit;
        const TenderEmit& a = e.EnderEmit;
        set("rllRecebemosDe", qv::replaceAll(FRecebemoDe, "%s", e.xNome));
        set("rllInscricaoEstadual", e.IE);
        set("rllInscrEstSubst", e.IEST);
        ReportObject& nome = obj("rlmEmitente");
        ReportObject& end = obj("rlmEndereco");
        // Without a fixed size the block keeps the planned positions and the address may use
        // several lines. With one, the boxes are calculated from the logo's dimensions in the
        // other branch.
        if (!logoFixo) {
            set("rllCNPJ", cnpjcpf(e.CNPJCPF));
            nome.text = lit(D.ManterNomeImpresso(e.xNome, e.xFant));
            std::string l = qv::trim(a.xLgr) + numeroSeNaoZero(a.nro) + " " +
                            (qv::trim(a.xCpl).empty() ? std::string() : qv::trim(a.xCpl)) + " - " + qv::trim(a.xBairro) +
                            " - CEP:" + cep(a.CEP) + " - " + a.xMun + " - " + a.UF;
            // Telephone, site and e-mail each get their own line, and only if present, so no empty
            // lines use up the address box.
            if (!qv::trim(a.fone).empty()) l += "\nTEL: " + fone(a.fone);
            if (!D.Site.empty()) l += "\n" + D.Site;
            if (!D.Email.empty()) l += "\n" + D.Email;
            end.text = lit(l);
            end.box.y = nome.box.bottom();
            // Ends the address 15 above the lower edge of the block. With the name ending at 42
            // that leaves a height of 60.
            end.box.h = 117 - end.box.y - 15;
        } else {
            std::string digits = dfe::FiltrarChaveNumerica(e.CNPJCPF);
            set("rllCNPJ", cnpjcpf(digits.size() < 14 ? std::string(14 - digits.size(), '0') + digits : digits));
            nome.text = lit(qv::trim(e.xNome));
            end.text = lit(a.xLgr + numeroSeNaoZero(a.nro) + " " + a.xCpl + " - " + a.xBairro + " - " + a.xMun + " - " +
                           a.UF + " - " + cep(a.CEP) + " - " + fone(a.fone) + " " + D.Site + " " + D.Email);
            end.stretch = false;
            ReportObject& logo = obj("rliLogo");
            // Uses the configured size as it is; the position is adjusted in the two layouts
            // below.
            logo.box = {4, 3, double(D.TamanhoLogoWidth), double(D.TamanhoLogoHeight)};
            if (D.LogoemCima) {
                // Centres the logo over the issuer block: a logo 100 wide starts at 81. Name and
                // address follow underneath, so a taller logo pushes both down.
                logo.box.x = (262 - logo.box.w) / 2;
                logo.box.y += D.RecuoLogo;
                nome.box = {4, logo.box.bottom() + 3, 254, 14};
                // The lower bound of 10 keeps the height positive when a tall logo uses up the
                // block.
                end.box = {4, nome.box.bottom() + 5, 254, std::max(10.0, 117 - nome.box.bottom() - 8)};
                end.style.hAlign = HAlign::Center;
            } else {
                // Here the name runs across the top with the logo below it on the left and the
                // address on the right.
                nome.box = {4, 12, 254, 14};
                logo.box.y = nome.box.bottom() + 5 + D.RecuoLogo;
                nome.box.y += D.RecuoEmpresa;
                end.box.x = logo.box.right() + 5;
                end.box.y = nome.box.bottom() + 5;
                // A logo 80 wide puts the address at x 89 and leaves 169. The minimum of 10
                // applies when the logo takes nearly the whole width.
                end.box.w = std::max(10.0, 262 - 4 - end.box.x);
                end.box.h = std::max(10.0, 117 - end.box.y - 2);
                if (D.TamanhoLogoWidth == 0) end.box.y = nome.box.bottom() + 5;
            }
            if (D.RecuoEmpresa != 0) nome.box.y += D.RecuoEmpresa;
            if (D.RecuoEndereco != 0) end.box.y += D.RecuoEndereco;
        }
    }

    void PreencherDestinatario()
    {
        // For a recipient abroad the foreign identification, if filled in, is printed in place of
        // the CNPJ or CPF.
        const TDest& d = N.Dest;
        set("rllDestCNPJ", !d.idEstrangeiro.empty() ? d.idEstrangeiro : cnpjcpf(d.CNPJCPF));
        set("rllDestIE", d.IE);
        set("rllDestNome", d.xNome);
        const TEnderDest& a = d.EnderDest;
        set("rllDestEndereco", a.xLgr + numeroSeNaoZero(a.nro) + (a.xCpl.empty() ? "" : " " + a.xCpl));
        set("rllDestBairro", a.xBairro);
        set("rllDestCidade", a.xMun);
        set("rllDestUF", a.UF);
        set("rllDestCEP", cep(a.CEP));
        set("rllDestFone", fone(a.fone));
    }

    void PreencherLocal(const TLocal& l, const std::string& q, Band& b)
    {
        // The street decides: without it the place counts as not given and the whole band is
        // dropped, even if other fields hold data.
        b.visible = !l.xLgr.empty();
        if (!b.visible) return;
        const std::string p = "rll" + q;
        set(p + "Nome", l.xNome);
        set(p + "CNPJ", cnpjcpf(l.CNPJCPF));
        set(p + "IE", l.IE);
        set(p + "Endereco", l.xLgr + numeroSeNaoZero(l.nro) + (l.xCpl.empty() ? "" : " - " + l.xCpl));
        set(p + "Bairro", l.xBairro);
        set(p + "CEP", cep(l.CEP));
        set(p + "Cidade", l.xMun);
        set(p + "UF", l.UF);
        set(p + "Fone", fone(l.fone));
    }

    void PreencherImpostos()
    {
        const TICMSTot& t = N.Total.ICMSTot;
        set("rllBaseICMS", dinheiro(t.vBC));
        set("rllValorICMS", dinheiro(t.vICMS));
        set("rllBaseICMSST", dinheiro(t.vBCST));
        set("rllValorICMSST", dinheiro(t.vST));
        set("rllTotalProdutos", dinheiro(t.vProd));
        set("rllValorFrete", dinheiro(t.vFrete));
        set("rllValorSeguro", dinheiro(t.vSeg));
        set("rllDescontos", dinheiro(t.vDesc));
        set("rllAcessorias", dinheiro(t.vOutro));
        set("rllValorIPI", dinheiro(t.vIPI));
        set("rllTotalNota", dinheiro(t.vNF));
        // Both conditions are needed: an amount above zero and the setting that asks for the
        // normal presentation. Otherwise the remaining five cells share the row.
        const bool tributos = t.vTotTrib.toDouble() > 0 && D.ImprimeTributos == TpcnTributos::trbNormal;
        std::vector<double> divs;
        std::vector<const char*> cels = {"rllBaseICMS", "rllValorICMS", "rllBaseICMSST", "rllValorICMSST"};
        if (tributos) {
            set("rllTotalTributos", dinheiro(t.vTotTrib));
            // One more edge than there are cells. These are also the edges of the second row, so
            // both rows line up when the approximate taxes are shown.
            divs = {0, 112, 228, 344, 460, 573, 740};
            cels.push_back("rllTotalTributos");
        } else {
            divs = {0, 141, 285, 429, 573, 740};
            mostrar("rllTotalTributos", false);
            mostrar("rllTotalTributos_C", false);
        }
        cels.push_back("rllTotalProdutos");
        // Cell i lies between edges i and i + 1, so cels and divs have to match. Without the
        // taxes, cell 1 runs from 141 to 285: the caption starts at 144 and is 140 wide, the value
        // at 148 with 134.
        for (std::size_t i = 0; i < cels.size(); ++i) {
            ReportObject& c = obj(std::string(cels[i]) + "_C");
            c.box.x = divs[i] + 3;
            c.box.w = divs[i + 1] - divs[i] - 4;
            ReportObject& v = obj(cels[i]);
            v.box.x = divs[i] + 7;
            v.box.w = divs[i + 1] - divs[i] - 10;
        }
        for (int i = 1; i <= 5; ++i) {
            ReportObject& d = obj("rliImposto1_" + std::to_string(i));
            // Only inner edges need a line. Six edges use dividers 1 to 4 and hide the fifth;
            // seven use all five.
            if (i < int(divs.size()) - 1) d.box.x = divs[std::size_t(i)];
            else d.visible = false;
        }
    }

    void PreencherISSQN()
    {
        const TISSQNtot& s = N.Total.ISSQNtot;
        // Shown on request, or when the service totals add up to more than zero and the issuer has
        // a municipal registration.
        rlbISSQN->visible = D.ExibeDadosISSQN ||
                            ((s.vServ.toDouble() + s.vBC.toDouble() + s.vISS.toDouble()) > 0 && !N.Emit.IM.empty());
        if (!rlbISSQN->visible) return;
        set("rllISSQNInscricao", N.Emit.IM);
        set("rllISSQNValorServicos", dinheiro(s.vServ));
        set("rllISSQNBaseCalculo", dinheiro(s.vBC));
        set("rllISSQNValorISSQN", dinheiro(s.vISS));
    }

    void PreencherTransporte()
    {
        const TTransp& t = N.Transp;
        bool ok = true;
        // If the note's version number cannot be converted, ok turns false and the freight
        // description falls back to version 4.00.
        const TVersaoDF versao = ConverterNumeroEmVersaoDF(ok, N.infNFe.Versao);
        set("rllTransModFrete", DescreverModalidadeFrete(t.modFrete, ok ? versao : TVersaoDF::ve400));
        set("rllTransCNPJ", cnpjcpf(t.Transporta.CNPJCPF));
        set("rllTransNome", t.Transporta.xNome);
        set("rllTransIE", t.Transporta.IE);
        set("rllTransEndereco", t.Transporta.xEnder);
        set("rllTransCidade", t.Transporta.xMun);
        set("rllTransUF", t.Transporta.UF);
        set("rllTransCodigoANTT", t.veicTransp.RNTC);
        set("rllTransPlaca", t.veicTransp.placa);
        set("rllTransUFPlaca", t.veicTransp.UF);
        const char* nomes[] = {"rllTransQTDE", "rllTransEspecie", "rllTransMarca", "rllTransNumeracao", "rllTransPesoBruto",
                               "rllTransPesoLiq"};
        auto valores = [&](const TVolCollectionItem& v) {
            // Zero quantities and weights print as blanks, not as 0; weights use three decimals.
            return std::array<std::string, 6>{v.qVol > 0 ? std::to_string(v.qVol) : std::string(), v.esp, v.marca, v.nVol,
                                              v.pesoB.toDouble() > 0 ? qv::formatNumber(v.pesoB.toDouble(), 3) : std::string(),
                                              v.pesoL.toDouble() > 0 ? qv::formatNumber(v.pesoL.toDouble(), 3) : std::string()};
        };
        // The row then keeps its empty fields and its normal height.
        if (t.Vol.Count() == 0) return;
        auto v0 = valores(t.Vol.Items(0));
        for (int i = 0; i < 6; ++i) set(nomes[i], v0[std::size_t(i)]);
        const double alt = 12;  // one text line of the value font per further volume
        for (int k = 1; k < t.Vol.Count(); ++k) {
            auto vk = valores(t.Vol.Items(k));
            for (int i = 0; i < 6; ++i) {
                // A copy rather than a reference, because adding to the band may move its existing
                // objects. It carries the font that AplicarFontes has already set, which the added
                // objects would otherwise miss.
                ReportObject modelo = obj(nomes[i]);
                ReportObject& n = rlbTransp->add(ObjectKind::Text, std::string(nomes[i]) + std::to_string(k), modelo.box);
                n.tag = modelo.tag;
                n.style = modelo.style;
                n.box.y += alt * k;
                n.text = lit(vk[std::size_t(i)]);
            }
        }
        // Three volumes add 24. The frame, the dividers of the volume row and the band all grow by
        // the same amount, which keeps the following band clear of the added lines.
        const double extra = alt * (t.Vol.Count() - 1);
        obj("rlbTransp_M").box.h += extra;
        for (auto& o : rlbTransp->objects)
            if (o.kind == ObjectKind::Line && o.name.rfind("tv_D", 0) == 0) o.box.h += extra;
        rlbTransp->height += extra;
    }

    void PreencherFatura()
    {
        rlbFaturaReal->visible = D.ExibeCampoFatura;
        if (!rlbFaturaReal->visible) return;
        const TFat& f = N.Cobr.Fat;
        // Older layouts state at sight or instalments on the note itself, and the invoice band
        // shows that even without an invoice number. From 4.0 on the band depends on that number
        // alone.
        if (N.infNFe.Versao < 4.0) {
            switch (N.Ide.indPag) {
            case TIndicadorPagamento::ipVista: set("rllFaturaTipo", "PAGAMENTO A VISTA"); break;
            case TIndicadorPagamento::ipPrazo: set("rllFaturaTipo", "PAGAMENTO A PRAZO"); break;
            default:
                set("rllFaturaTipo", "OUTROS");
                // Neither at sight nor in instalments: only an invoice number justifies the band.
                rlbFaturaReal->visible = !f.nFat.empty();
                break;
            }
        } else {
            set("rllFaturaTipo_C", "");
            set("rllFaturaTipo", "DADOS DA FATURA");
            rlbFaturaReal->visible = !f.nFat.empty();
        }
        const char* caps[] = {"rllFaturaNumero_C", "rllFaturaVOrig_C", "rllFaturaVDesc_C", "rllFaturaVLiq_C"};
        if (!f.nFat.empty()) {
            // Cell edges from montarPartes plus the usual 3.
            const double xs[] = {264, 439, 541, 652};
            for (int i = 0; i < 4; ++i) obj(caps[i]).box.x = xs[i];
            set("rllFaturaNumero", f.nFat);
            set("rllFaturaVOrig", dinheiro(f.vOrig));
            set("rllFaturaVDesc", dinheiro(f.vDesc));
            set("rllFaturaVLiq", dinheiro(f.vLiq));
        } else {
            // Without an invoice the captions are cleared as well, so only the type of payment
            // remains in the row.
            for (const char* c : caps) set(c, "");
            for (const char* c : {"rllFaturaNumero", "rllFaturaVOrig", "rllFaturaVDesc", "rllFaturaVLiq"}) set(c, "");
        }
    }

    // Height of a table with four entries per row: 27 covers the titles and the first row, and
    // each further row adds 13. Five entries make two rows and 40; zero entries still give one
    // row.
    static double alturaQuadro(int preenchidos)
    {
        const int linhas = std::max(1, (preenchidos + 3) / 4);
        return 27 + 13 * (linhas - 1);
    }

    void PreencherDuplicatas()
    {
        rlbFatura->visible = N.Cobr.Dup.Count() > 0 && D.ExibeCampoDuplicata;
        if (!rlbFatura->visible) return;
        // Only 60 cells exist; further instalments are not printed here.
        const int n = std::min(N.Cobr.Dup.Count(), 60);
        for (int i = 0; i < n; ++i) {
            const auto& d = N.Cobr.Dup.Items(i);
            const std::string s = std::to_string(i + 1);
            set("rllFatNum" + s, d.nDup);
            set("rllFatData" + s, data(d.dVenc));
            set("rllFatValor" + s, dinheiro(d.vDup));
        }
        const double h = alturaQuadro(n);
        obj("rliFatura").box.h = h;
        // The inner dividers start at the same y as the frame, so the same height brings them to
        // its lower edge.
        for (int g = 1; g < 4; ++g) obj("rliFatura" + std::to_string(g)).box.h = h;
        // The frame starts at 14, so 17 leaves a gap of 3 below it. Five instalments give a band
        // of 57.
        rlbFatura->height = h + 17;
    }

    void PreencherPagamentos()
    {
        // The table needs both the setting that asks for it and at least one payment.
        rlbPagamentoReal->visible = D.ExibeCampoDePagamento == TInformacoesDePagamento::eipQuadro && N.pag.Count() > 0;
        if (!rlbPagamentoReal->visible) return;
        // montarPartes built 16 cells, numbered from 0, which is why the names below use i without
        // adding 1.
        const int n = std::min(N.pag.Count(), 16);
        for (int i = 0; i < n; ++i) {
            const auto& p = N.pag.Items(i);
            set("RLPagDescricao" + std::to_string(i), DescreverTipoPagamento(p.tPag, p.xPag));
            set("RLPagValor" + std::to_string(i), dinheiro(p.vPag));
        }
        const double h = alturaQuadro(n);
        obj("rliPagamento").box.h = h;
        for (int g = 1; g < 4; ++g) obj("rliPagamento" + std::to_string(g)).box.h = h;
        rlbPagamentoReal->height = h + 17;
    }

    void AjustarCabecalhoCST()
    {
        // Issuers under Simples Nacional or MEI get the CSOSN title. ItemAntesDeImprimir passes
        // the same CRT to ManterCst, so title and column content follow one setting.
        const TCRT crt = N.Emit.CRT;
        if (crt == TCRT::crtSimplesNacional || crt == TCRT::crtMEI) {
            set("rllCSTTitulo1", "CSOSN");
            set("rllCSTTitulo2", "/ CST");
        } else {
            set("rllCSTTitulo1", "CST");
            set("rllCSTTitulo2", "");
        }
        set("rllDescontoTitulo1", "DESCONTO");
        set("rllDescontoTitulo2", "");
    }

    void PosicionarCanhoto()
    {
        const bool resumo = D.ExibeResumoCanhoto;
        // Without the summary the rule moves up by its 10, and the vertical line grows from 25 to
        // 35 to reach the frame's bottom.
        const double y = resumo ? 25 : 15;
        obj("rliCanhoto1").box.y = y;
        ReportObject& d2 = obj("rliCanhoto2");
        d2.box.y = y;
        d2.box.h = obj("rliCanhoto").box.bottom() - y;
        obj("rllDataRecebimento").box.y = y + 3;
        obj("rllIdentificacao").box.y = y + 3;

        Band* usado = nullptr;
        // Of the two stubs one is hidden here, and usado remembers the other for the possible move
        // to the foot.
        if (D.PosCanhotoLayout == TPosReciboLayout::prlPadrao) {
            rlbReciboHeaderBarra->visible = false;
            usado = rlbReciboHeader;
        } else {
            rlbReciboHeader->visible = false;
            usado = rlbReciboHeaderBarra;
            Band& b = *rlbReciboHeaderBarra;
            b.height = resumo ? 85 : 65;
            ReportObject& m1 = obj("rlmRecebemosDeBarra");
            // Copies finished text, so resumoCanhoto, AplicarFontes and PreencherEmitente must
            // already have run.
            m1.text = obj("rllRecebemosDe").text;
            m1.style = obj("rllRecebemosDe").style;
            m1.style.wrap = true;
            ReportObject& m2 = obj("rlmResumoBarra");
            m2.text = obj("rllResumo").text;
            m2.style = obj("rllResumo").style;
            m2.visible = resumo;
            const double desloc = resumo ? 20 : 0;
            for (const char* n : {"rliCanhotoBarraData", "rllDataRecebimentoBarra", "rliCanhotoBarraAssinatura",
                                  "rllIdentificacaoBarra"})
                obj(n).box.y += desloc - (resumo ? 0 : 0);
            ReportObject& cb = obj("rliBarCodeBarra");
            cb.text = obj("rliBarCode").text;
            // The bar code is 40 high: with the summary it spans 40 to 80 in a band of 85, without
            // it 20 to 60 in a band of 65. Its text is the same key as in the issuer band, so
            // PreencherCabecalho has to come first.
            cb.box = {obj("rliBarCode").box.x, 20 + desloc, obj("rliBarCode").box.w, obj("rliBarCode").box.h};
            obj("rllNFeBarra").box.x = 450;
            obj("rllNumNFBarra").box.x = 490;
            obj("rllSerieBarra").box.x = 600;
        }
        if (D.PosCanhoto == TPosRecibo::prRodape) {
            // Cut line above the stub, both at the bottom of page 1 after the additional data.
            Band corte = std::move(*rlbDivisaoRecibo);
            // Moving takes the objects along with their final positions and texts. This is why it
            // is the last step of the method.
            Band canhoto = std::move(*usado);
            // The old bands stay in the list because the class still points at them. Hiding them
            // drops their height from the page header, and clearing them leaves each object name
            // with a single owner.
            rlbDivisaoRecibo->visible = false;
            rlbDivisaoRecibo->objects.clear();
            usado->visible = false;
            usado->objects.clear();
            // The first-page mark moves along with the band, so the stub still prints on page 1
            // only.
            corte.kind = BandKind::PageFooter;
            canhoto.kind = BandKind::PageFooter;
            corte.name += "Rodape";
            canhoto.name += "Rodape";
            // Appended after the additional data band, with the cut line before the stub; that
            // puts them in this order at the end of the footers.
            R.bands.push_back(std::move(corte));
            R.bands.push_back(std::move(canhoto));
        }
    }

    // ------------------------------------------------------------ printing

    void ligarEventos()
    {
        // Starts the item count again, so the same form can be prepared more than once. The hooks
        // capture this, so Formulario must not change its address; it is held through a
        // unique_ptr.
        R.beforePrint = [this] {
            FNumItem = 0;
            continuacao = false;
        };
        rlbItens->dataset.clear();
        // One row per item; the hook takes its data from the note by index and not from a dataset.
        rlbItens->rowCount = N.Det.Count();
        rlbItens->beforePrint = [this](Band& b) { ItemAntesDeImprimir(b); };
        RLBandInfAd->beforePrint = [this](Band& b) {
            // The item's own hook has already advanced the counter, hence minus 1.
            const std::string t = textoInfAdProduto(FNumItem - 1);
            // Needs a text and the setting that asks for it separately; otherwise no band follows
            // the item.
            b.visible = !t.empty() && D.ExibeInforAdicProduto == TinfAdcProd::infSeparadamente;
            b.find("RLMemoInfAd")->text = lit(t);
        };
        rlbEmitente->beforePrint = [this](Band& b) {
            ReportObject& md = *b.find("rliMarcaDagua1");
            // Item titles on page 1 always, on later pages only when there are items.
            rlbCabecalhoItens->visible = R.currentPage() == 1 || N.Det.Count() > 0;
            if (R.currentPage() > 1) {
                // Object positions are relative to the band, so the top margin and the header
                // bands above are taken off the wanted page position of 300. With a margin of 20
                // and nothing above, the picture lies at 280 within the band.
                md.box.y = 300 - R.page.marginTop - alturaTopoPagina(false);
            } else {
                // Page 1 also has the receipt and first-page bands, so the middle of the item area
                // is worked out instead of fixed.
                md.box.y = posicaoMarcaDagua() - R.page.marginTop - alturaTopoPagina(true);
            }
        };
        rlbContinuacao->beforePrint = [this](Band& b) {
            // A continuation that would begin on page 1 goes to a new page unless the setting
            // allows it there; on later pages it follows the items directly.
            b.startNewPage = R.currentPage() == 1 && !D.ImprimeContinuacaoDadosAdicionaisPrimeiraPagina;
        };
    }

    // Height of the page-header bands printed above the issuer band.
    double alturaTopoPagina(bool primeira) const
    {
        double h = 0;
        for (const auto& b : R.bands) {
            // Stops at the issuer band, so only what lies above it counts. Bands hidden by
            // PosicionarCanhoto do not.
            if (&b == rlbEmitente) break;
            if (b.kind != BandKind::PageHeader || !b.visible) continue;
            // Later pages lack the bands limited to page 1, so their heights must not be added
            // there.
            if (!primeira && b.firstPageOnly) continue;
            h += b.height;
        }
        return h;
    }

    // Page 1: halfway between the item header's top and the additional data's top, less half
    // the picture's height.
    double posicaoMarcaDagua() const
    {
        // Adds up the visible bands before the item header to find where the items begin, measured
        // from the top of the page.
        double topoItens = R.page.marginTop;
        for (const auto& b : R.bands) {
            if (&b == rlbCabecalhoItens) break;
            if ((b.kind == BandKind::PageHeader || b.kind == BandKind::ColumnHeader) && b.visible) topoItens += b.height;
        }
        double rodape = 0;
        for (const auto& b : R.bands)
            if (b.kind == BandKind::PageFooter && b.visible) rodape += b.height;
        double topoDados = R.page.height - R.page.marginBottom - rodape;
        // The footer sum includes the ISSQN band, which comes first among the footers; adding its
        // height back gives the top of the additional data.
        if (rlbISSQN->visible) topoDados += rlbISSQN->height;
        // With items starting at 600 and the additional data at 934, the middle is 767 and the
        // picture starts at 650.
        return std::floor((topoItens + topoDados) / 2) - std::floor(234 / 2.0);
    }

    std::string textoInfAdProduto(int i) const
    {
        // An index outside the list, such as -1 while no item has been counted, gives an empty
        // text, which keeps the band hidden.
        if (i < 0 || i >= N.Det.Count()) return {};
        return qv::replaceAll(qv::trim(N.Det.Items(i).infAdProd), D.CaractereQuebraDeLinha(), "\n");
    }

    void ItemAntesDeImprimir(Band& b)
    {
        // Takes the current index and advances the counter at once, so that the child band's
        // FNumItem - 1 means this item.
        const int i = FNumItem++;
        if (i >= N.Det.Count()) return;
        const TDetCollectionItem& det = N.Det.Items(i);
        const TProd& p = det.Prod;
        auto put = [&](const char* n, const std::string& t) { b.find(n)->text = lit(t); };
        put("txtCodigo", D.ManterCodigo(p.cEAN, p.cProd));
        put("rlmDescricao", D.ManterXProd(N, i));
        put("txtNCM", p.NCM);
        put("txtCFOP", p.CFOP);
        // Service items carry no ICMS code, so the field is emptied. It cannot merely be skipped,
        // since the row object still holds the previous item's text. Goods get the origin code
        // followed by CST or CSOSN.
        if (!det.Imposto.ISSQN.cListServ.empty()) put("txtCST", "");
        else
            put("txtCST", dfe::CodificarOrigemMercadoria(det.Imposto.ICMS.orig) +
                              D.ManterCst(N.Emit.CRT, det.Imposto.ICMS.CSOSN, det.Imposto.ICMS.CST));
        // Chooses whether unit, quantity and unit value come from the commercial fields, the
        // taxable ones or both.
        switch (D.ImprimeValor) {
        case TImprimirUnidQtdeValor::iuTributavel:
            put("txtUnidade", p.uTrib);
            put("txtQuantidade", D.FormatarQuantidade(p.qTrib.toDouble(), true));
            put("txtValorUnitario", D.FormatarValorUnitario(p.vUnTrib));
            break;
        case TImprimirUnidQtdeValor::iuComercialETributavel:
            // Both sets are printed only if the units differ; equal units fall through to the
            // commercial case, which avoids printing the same figures twice.
            if (p.uCom != p.uTrib) {
                put("txtUnidade", D.ManterUnidades(p.uCom, p.uTrib));
                put("txtQuantidade", D.ManterQuantidades(p.qCom.toDouble(), p.qTrib.toDouble()));
                put("txtValorUnitario", D.ManterValoresUnitarios(p.vUnCom, p.vUnTrib));
                break;
            }
            [[fallthrough]];
        case TImprimirUnidQtdeValor::iuComercial:
            put("txtUnidade", p.uCom);
            put("txtQuantidade", D.FormatarQuantidade(p.qCom.toDouble(), true));
            put("txtValorUnitario", D.FormatarValorUnitario(p.vUnCom));
            break;
        }
        put("txtValorTotal", dinheiro(p.vProd));
        put("txtValorDesconto", dinheiro(p.vDesc));
        put("txtBaseICMS", dinheiro(det.Imposto.ICMS.vBC));
        put("txtValorICMS", dinheiro(det.Imposto.ICMS.vICMS));
        put("txtValorIPI", dinheiro(det.Imposto.IPI.vIPI));
        put("txtAliqICMS", dinheiro(det.Imposto.ICMS.pICMS));
        put("txtAliqIPI", dinheiro(det.Imposto.IPI.pIPI));
        ReportObject& fundo = *b.find("rliFundoItem");
        // Read for each row, so a colour changed on the form before Preparar still takes effect.
        fundo.fill = Self.fpCorDestaqueProdutos;
        // Indices count from 0, so the second, fourth and sixth items are highlighted. The
        // assignment runs for the others too, because the rows share this object.
        fundo.visible = D.AlternaCoresProdutos && i % 2 == 1;
    }
};

TfrlDANFeRLRetrato::TfrlDANFeRLRetrato(TFscNFeDANFeRL& ADANFe, const TNFe& ANFe)
    : TfrlDANFeRL(ADANFe, ANFe), F(std::make_unique<Formulario>(*this, ADANFe, ANFe))
{
    // Comes before the montar calls, which use L for positions. Zero or a negative setting gives
    // the standard height of 30.
    F->L = ADANFe.AltLinhaComun > 0 ? ADANFe.AltLinhaComun : 30;
    // An A4 page at 96 units per inch, with the four margins at zero until AjustarMargem sets
    // them.
    F->R.page = {794, 1123, 0, 0, 0, 0};
    F->R.name = "DANFe";
    F->montarRecibo();
    F->montarEmitente();
    F->montarPartes();
    F->montarAvisos();
    F->montarItens();
    F->montarRodape();
    // Needs every band and object in place, because obj does not tolerate a missing name.
    F->ConfigurarFormulario();
    F->ligarEventos();
}

// Defined here, where Formulario is a complete type, as the unique_ptr needs that to destroy it.
TfrlDANFeRLRetrato::~TfrlDANFeRLRetrato() = default;

// Hands out the form's own report, not a copy, so changes made through it affect the next
// Preparar. The reference ends with the form.
Report& TfrlDANFeRLRetrato::RLNFe() { return F->R; }

// Renders the pages; the hooks from ligarEventos run in this call and read the note and the
// settings as they are at that moment.
PreparedReport TfrlDANFeRLRetrato::Preparar() { return F->R.prepare(); }

} // namespace nfe
