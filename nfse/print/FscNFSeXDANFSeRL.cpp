/*
 * Draws the DANFSe with bands built in code and writes it as a PDF. ImprimirDANFSePDF fills in the
 * party data, takes the line break token and the detail setting, works out the file name and calls
 * SalvarPDF, which makes the folder, has Formulario lay out the bands and passes the prepared
 * report to the PDF writer. The token lives in a file-wide variable that band 14 reads, so it must
 * be set before a report is prepared. Cells sit at fixed pixel positions inside each band; only
 * memos that stretch make a band taller.
 */
#include "FscNFSeXDANFSeRL.h"

#include "FscDFeConversao.h"
#include "FscDFeUtil.h"
#include "FscNFSeConversao.h"
#include "FscNFSeXDANFSeFormatos.h"
#include "FscNFSeXNotasFiscais.h"
#include "painter_canvas.h"
#include "paths.h"
#include "report.h"
#include "text_layout.h"
#include "text.h"

// The document model has a field named like a Qt keyword macro.
#ifdef emit
#undef emit
#endif

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace nfse {

namespace fs = std::filesystem;
using namespace qv::print;
namespace fmt = danfse;

namespace {

// The text that marks a line break inside document texts. One value serves the whole process and
// stays until the next QuebradeLinha call; empty means that no text is searched for a token.
std::string g_quebraDeLinha;

// A logo file larger than this is not read (a company logo is a few hundred kilobytes).
constexpr std::uintmax_t kMaxLogo = 8u * 1024 * 1024;

// Texts of the document are literal in the band engine: a bracket does not open an expression.
std::string lit(const std::string& s) { return qv::replaceAll(s, "[", "[["); }

// Sizes come in pixels at 96 per inch and are turned into points: 12 pixels give 9 points, 9
// pixels give 6.75.
Font fonte(double px, bool negrito) { return Font{"Arial", px * 0.75, negrito}; }

// Builds one report and is then dropped: a second preparar call on the same object would append
// every band again. It keeps references to the component and the document, so both must outlive
// it, and the document is not const because band 7 writes to it.
class Formulario {
public:
    Formulario(TFscNFSeXDANFSeRL& d, TNFSe& n, bool detalhar) : D(d), N(n), Inf(n.infNFSe), Detalhar(detalhar)
    {
        R.page = {mmToPx(210), mmToPx(297), mmToPx(D.MargemEsquerda), mmToPx(D.MargemSuperior),
                  mmToPx(D.MargemDireita), mmToPx(D.MargemInferior)};
        // The width between the margins. Frames and centred notices follow it, but the cells have
        // fixed positions reaching x = 750, so wider margins narrow the frame without moving the
        // cells.
        W = R.page.width - R.page.marginLeft - R.page.marginRight;
    }

    PreparedReport preparar()
    {
        R.name = "NFS-e: " + N.Numero;
        R.info.title = "NFSe - " + N.Numero;
        R.info.creator = D.Sistema;
        R.info.keywords = "Número:" + N.Numero + "; Data de emissão: " + fmt::Data(N.DataEmissao) +
                          "; Tomador: " + N.Tomador.RazaoSocial + "; CNPJ: " + N.Tomador.IdentificacaoTomador.CpfCnpj +
                          "; Valor total: " + fmt::Valor(N.Servico.Valores.ValorServicos);
        // Bands are appended in the order of these calls, which is the order of the printed form.
        // The frames depend on it too: from band 3 on, most bands leave their top line to the band
        // before them.
        banda01();
        banda02();
        banda03();
        banda04();
        banda05();
        banda06();
        banda07();
        banda08e09();
        banda10();
        banda11();
        banda12();
        banda13();
        banda14();
        banda15();
        canhoto();
        return R.prepare();
    }

private:
    TFscNFSeXDANFSeRL& D;
    TNFSe& N;
    // A part of N, not a copy: the data of the issued note, as opposed to what was declared for
    // the service.
    TinfNFSe& Inf;
    // Chooses where the service is described: false prints one description inside band 7, true
    // leaves it out there and prints the item table of bands 8 and 9.
    bool Detalhar;
    Report R;
    double W = 0;

    // A band in print order; framed on every side but the top when `semTopo`.
    Band& banda(BandKind tipo, const std::string& nome, double altura, bool moldura = true, bool semTopo = false)
    {
        // Callers finish with the returned band before they add the next one; keep it so, as
        // nothing here shows that the reference survives another addBand.
        Band& b = R.addBand(tipo, nome, altura);
        if (moldura) {
            // The frame is a text object without text, added before the cells and as wide as the
            // printable area.
            ReportObject& m = b.add(ObjectKind::Text, nome + "_Moldura", {0, 0, W, altura});
            // Without its top line a band relies on the bottom line of the band above, so the
            // shared edge is drawn once.
            m.frame = semTopo ? (FrameLeft | FrameRight | FrameBottom) : FrameAll;
            // Lets the frame grow with the band when a memo stretches it; otherwise long text
            // would run past the bottom line.
            m.stretchToBand = true;
        }
        return b;
    }

    // One line of text in a box 4 pixels taller than the font. The text goes in as given, so the
    // engine evaluates brackets in it: callers must pass document texts through lit first, while
    // the page number cells rely on the evaluation.
    ReportObject& texto(Band& b, const std::string& nome, const std::string& t, double x, double y, double w,
                        double px, bool negrito, HAlign alinhamento = HAlign::Left)
    {
        ReportObject& o = b.add(ObjectKind::Text, nome, {x, y, w, px + 4});
        o.text = t;
        o.style.font = fonte(px, negrito);
        o.style.hAlign = alinhamento;
        o.style.wrap = false;
        return o;
    }
    // A caption (bold 9) and the value below it (regular 9, 12 pixels lower).
    void campo(Band& b, const std::string& nome, const std::string& rotulo, double x, double y, double w,
               const std::string& valor, double pxRotulo = 9)
    {
        texto(b, nome + "_Rotulo", rotulo, x, y, w, pxRotulo, true);
        // The distance grows with the caption: at y 2 a 9-pixel caption puts the value at 14, an
        // 11-pixel one at 16. Brackets are escaped here, so callers pass the plain text.
        texto(b, nome, lit(valor), x, y + 12 + (pxRotulo - 9), w, 9, false);
    }
    // A text that may grow, taking its band along. It escapes brackets itself, so text already
    // passed through lit would show them doubled. Wrapping is left to the caller, which sets it on
    // the returned object.
    ReportObject& memo(Band& b, const std::string& nome, const std::string& t, double x, double y, double w, double px)
    {
        ReportObject& o = b.add(ObjectKind::Text, nome, {x, y, w, px + 4});
        o.text = lit(t);
        o.style.font = fonte(px, false);
        o.stretch = true;
        b.stretch = true;
        return o;
    }

    // LogoNFSe holds either a file path or the picture bytes themselves. The result is the
    // undecoded picture, or empty when there is none that can be used.
    std::string logo() const
    {
        if (D.LogoNFSe.empty()) return {};
        // Taken as picture bytes unless the test below finds a file of that name. A path that
        // names no file therefore ends up in the decoder as text, is refused there and leaves the
        // area empty.
        std::string bytes = D.LogoNFSe;
        std::error_code ec;
        const fs::path p = qv::paths::fromText(D.LogoNFSe);
        // The length test comes first so that the bytes of a real picture are not looked up as a
        // path. The error code form makes a failed lookup count as no file instead of throwing.
        if (D.LogoNFSe.size() < 4096 && fs::is_regular_file(p, ec)) {
            // Checked before reading, so an oversized file is never loaded into memory. A size
            // that can't be read also gives no logo.
            if (fs::file_size(p, ec) > kMaxLogo || ec) return {};
            std::ifstream f(p, std::ios::binary);
            std::ostringstream ss;
            ss << f.rdbuf();
            bytes = ss.str();
        }
        // Covers pictures handed over as bytes, which skipped the file size test, and a file that
        // grew since it was measured.
        if (bytes.size() > kMaxLogo) return {};
        // An unreadable picture leaves the area empty.
        try {
            // Decoded only to prove that the picture can be read; the original bytes are what goes
            // into the image object.
            return decodeImage(bytes).isNull() ? std::string() : bytes;
        } catch (const PrintError&) {
            return {};   // said above: the logo's area stays empty, the DANFSe is drawn whole
        }
    }

    // Reads the environment from the document. The large stamp in band 14 reads the component's
    // own Producao instead, so the two can differ.
    bool homologacao() const { return N.Producao == TnfseSimNao::snNao; }

    void banda01()
    {
        Band& b = banda(BandKind::PageHeader, "rlbBanda01_Logos", 69);
        ReportObject& img = b.add(ObjectKind::Image, "rliLogoNFSe", {2, 2, 251, 63});
        img.imageData = logo();
        texto(b, "rllTitulo", "DANFSe v2.0", 253, 3, 272, 12, true, HAlign::Center);
        texto(b, "rllSubtitulo", "Documento Auxiliar da NFS-e", 253, 18, 272, 12, true, HAlign::Center);
        // The object is added in both environments and only its visibility changes.
        texto(b, "rllHomologacao", "NFS-e emitida em Homologação", 253, 34, 272, 12, true, HAlign::Center).visible =
            homologacao();
        ReportObject& m = memo(b, "rlmPrefeitura",
                               "Município: " + fmt::MunicipioUF(Inf.xLocEmi, Inf.UFLocEmi) + "\nAmbiente Gerador: " +
                                   ambGerDescricao(Inf.ambGer) + "\nTipo Ambiente: " +
                                   (homologacao() ? "Homologação" : "Produção"),
                               540, 4, 204, 11);
        m.style.wrap = true;
        // Undoes what memo switched on, so the header keeps its fixed 69 pixels. The box set below
        // ends at 4 + 48 = 52, just above the page number line at 54. These lines must stay after
        // the memo call.
        b.stretch = false;
        m.stretch = false;
        m.box.h = 48;
        texto(b, "rllPaginaRotulo", "Página:", 540, 54, 45, 11, true);
        // Passed without lit on purpose: the engine replaces [Page] and, below, [TotalPages].
        // Escaped, they would print as literal text.
        texto(b, "rllPagina", "[Page]", 585, 54, 70, 11, false, HAlign::Right);
        texto(b, "rllPaginaBarra", "/", 659, 54, 10, 11, false);
        texto(b, "rllPaginaTotal", "[TotalPages]", 669, 54, 70, 11, false);
    }

    void banda02()
    {
        Band& b = banda(BandKind::PageHeader, "rlbBanda02_Ide_NFSe", 120);
        // Like campo, but with the value in 11 pixels instead of 9.
        auto c = [&](const std::string& nome, const std::string& rotulo, double x, double y, double w, const std::string& v) {
            texto(b, nome + "_Rotulo", rotulo, x, y, w, 9, true);
            texto(b, nome, lit(v), x, y + 12, w, 11, false);
        };
        // The access key is printed only when it has exactly 50 characters, counted as code
        // points. With any other length, empty included, the verification code takes its place
        // under the same caption.
        c("rllChaveAcesso", "CHAVE DE ACESSO DA NFS-E", 4, 4, 506,
          qv::utf8ToCodePoints(N.ChaveAcesso).size() == 50 ? N.ChaveAcesso : N.CodigoVerificacao);
        c("rllNumNF0", "NÚMERO DA NFS-E", 4, 35, 185, N.Numero);
        // A competence date that is not set prints blank rather than as the zero date.
        c("rllCompetencia", "COMPETÊNCIA DA NFS-E", 195, 35, 130, N.Competencia > 0 ? fmt::Data(N.Competencia) : "");
        c("rllEmissaoNFSe", "DATA E HORA DA EMISSÃO DA NFS-E", 328, 35, 200, fmt::DataHora(N.DataEmissao));
        c("rllNumeroDPS", "NÚMERO DA DPS", 4, 62, 185, N.IdentificacaoRps.Numero);
        c("rllSerieDPS", "SÉRIE DA DPS", 195, 62, 130, N.IdentificacaoRps.Serie);
        c("rllEmissaoDPS", "DATA E HORA DA EMISSÃO DA DPS", 328, 62, 200, fmt::DataHora(N.DataEmissaoRps));
        // Any value other than provider or taker prints as intermediary.
        c("rllEmitente", "EMITENTE DA NFS-E", 4, 92, 185,
          N.tpEmit == TtpEmit::tePrestador  ? "Prestador do Serviço"
          : N.tpEmit == TtpEmit::teTomador ? "Tomador do Serviço"
                                           : "Intermediário do Serviço");
        c("rllSituacao", "SITUAÇÃO DA NFS-E", 195, 92, 130, cStatNFSeDescricao(Inf.cStat));
        c("rllFinalidade", "FINALIDADE", 329, 92, 200, finNFSeDescricao(N.IBSCBS.finNFSe));
        // The code carries the document's link, escaped because the QR text passes through the
        // band engine like any other text.
        ReportObject& qr = b.add(ObjectKind::QrCode, "imgQRCode", {607, 5, 80, 80});
        qr.text = lit(N.Link);
        qr.qrLevel = QrLevel::L;
        ReportObject& aviso = b.add(ObjectKind::Text, "rlmAviso", {540, 88, 210, 30});
        aviso.text = "A autenticidade desta NFS-e pode ser verificada\npela leitura deste código QR ou pela consulta "
                     "da\nchave de acesso no portal nacional da NFS-e";
        aviso.style.font = fonte(8, false);
        aviso.style.hAlign = HAlign::Center;
        // The lines are broken by hand in the text above, so wrapping is off to keep those breaks.
        aviso.style.wrap = false;
    }

    // The party bands 3, 4 and 6 share their cells.
    void pessoa(Band& b, const std::string& p, double y1, double y2, double y3, const TIdentificacao& id,
                const std::string& nome, const TEndereco& e, const std::string& codigoMunicipio, const TContato& c,
                double yIM = -1)
    {
        // The part given in p goes into each object name, which keeps the names of the bands
        // apart: "Toma" gives rllTomaCNPJ. The document number has a fixed place beside the band
        // title in all three bands; the y values move only the other cells.
        texto(b, "rll" + p + "CNPJ_Rotulo", "CNPJ / CPF / NIF", 264, 2, 140, 11, true);
        texto(b, "rll" + p + "CNPJ", lit(fmt::NifOuDocumento(id.Nif, id.CpfCnpj)), 264, 16, 140, 9, false);
        // y1 places just this cell and the telephone, and yIM replaces it when it is not negative.
        // Band 6 passes 6 for both, so its result is the same either way.
        campo(b, "rll" + p + "InscMunicipal", "Inscrição Municipal", 408, yIM < 0 ? y1 : yIM, 195, id.InscricaoMunicipal);
        campo(b, "rll" + p + "Telefone", "Telefone", 607, yIM < 0 ? y1 : yIM, 140, dfe::FormatarFone(c.Telefone));
        campo(b, "rll" + p + "Nome", "Nome / Nome Empresarial", 4, y2, 400, fmt::Encurtar(nome, 65));
        campo(b, "rll" + p + "Municipio", "Município / Sigla UF", 408, y2, 195, fmt::MunicipioUF(e.xMunicipio, e.UF));
        campo(b, "rll" + p + "CEP", "Código IBGE / CEP", 607, y2, 140, fmt::Juntar({codigoMunicipio, fmt::Cep(e.CEP)}, " / "));
        campo(b, "rll" + p + "Endereco", "Endereço", 4, y3, 400,
              fmt::LinhaEndereco(e.Endereco, e.Numero, e.Complemento, e.Bairro));
        campo(b, "rll" + p + "Email", "E-mail", 408, y3, 340, c.Email);
    }

    void banda03()
    {
        Band& b = banda(BandKind::MasterData, "rlbBanda03_Emitente", 110, true, true);
        texto(b, "rllEmitenteTitulo", "PRESTADOR / FORNECEDOR", 4, 2, 250, 11, true);
        const TDadosPessoa& e = Inf.emit;
        // The issuer's data comes from the issued note, but the municipality code is taken from
        // the provider of the document. The last row set below ends at 83 + 12 + 13 = 108, inside
        // the band's 110 pixels.
        pessoa(b, "Emitente", 0, 31, 58, e.Identificacao, e.RazaoSocial, e.Endereco, N.Prestador.Endereco.CodigoMunicipio,
               e.Contato);
        // Only "not opting" and MEI are tested; every other value prints as EPP.
        campo(b, "rllEmitenteSimplesNacional", "Simples Nacional na Data de Competência", 4, 83, 400,
              N.OptanteSN == TOptanteSN::osnNaoOptante   ? "Não Optante"
              : N.OptanteSN == TOptanteSN::osnOptanteMEI ? "Optante - Microempreendedor Individual (MEI)"
                                                         : "Optante - MicroEmpresa EPP");
        std::string regime = "-";
        // The assessment regime applies to ME/EPP alone; for MEI and for those not opting the cell
        // keeps the dash.
        if (N.OptanteSN == TOptanteSN::osnOptanteMEEPP)
            regime = N.RegimeApuracaoSN == TRegimeApuracaoSN::raFederaisMunicipalpeloSN ? "Federais e Municipal pelo SN"
                     : N.RegimeApuracaoSN == TRegimeApuracaoSN::raFederaisSN        ? "Federais pelo SN"
                                                                                    : "Federais e Municipal fora SN";
        campo(b, "rllEmitenteRegimeApuracao", "Regime de Apuração Tributária pelo SN", 408, 83, 340, regime);
    }

    void banda04()
    {
        Band& b = banda(BandKind::MasterData, "rlbBanda04_Tomador", 84, true, true);
        texto(b, "rllTomaTitulo", "TOMADOR / ADQUIRENTE", 4, 2, 250, 11, true);
        const TDadosTomador& t = N.Tomador;
        // Unlike bands 5 and 6 there is no notice for an absent party: the cells are always laid
        // out. The third row at 56 ends at 56 + 12 + 13 = 81, so 84 pixels hold it; moving the row
        // down needs a taller band.
        pessoa(b, "Toma", 2, 30, 56, t.IdentificacaoTomador, t.RazaoSocial, t.Endereco, t.Endereco.CodigoMunicipio,
               t.Contato);
    }

    // Bands 5 and 6: 20 pixels high with only the notice when the party is absent.
    void semParte(Band& b, const std::string& nome, const std::string& aviso, double largura)
    {
        // Centred on the printable width: with W at 750, a notice of 376 starts at x = 187.
        texto(b, nome, aviso, (W - largura) / 2, 2, largura, 13, true, HAlign::Center);
    }

    void banda05()
    {
        const TDadosdaPessoa& d = N.IBSCBS.dest;
        // The name alone decides: a recipient that has a document number but no name counts as
        // absent.
        const bool ha = !d.xNome.empty();
        // The height must be chosen before the band is made, because the frame takes it on
        // creation.
        Band& b = banda(BandKind::MasterData, "rlbBanda05_Destinatario", ha ? 102 : 20, true, true);
        if (!ha) {
            semParte(b, "rllDestAviso", "DESTINATÁRIO DO SERVIÇO NÃO IDENTIFICADO NA NFS-e", 376);
            return;
        }
        texto(b, "rllDestTitulo", "DESTINATÁRIO DA OPERAÇÃO", 4, 2, 250, 11, true);
        texto(b, "rllDestCNPJ_Rotulo", "CNPJ / CPF / NIF", 264, 2, 140, 11, true);
        texto(b, "rllDestCNPJ", lit(fmt::NifOuDocumento(d.NIF, d.CNPJCPF)), 264, 16, 140, 9, false);
        campo(b, "rllDestInscMunicipal", "Inscrição Municipal", 408, 2, 195, d.IM);
        campo(b, "rllDestTelefone", "Telefone", 607, 2, 140, dfe::FormatarFone(d.fone));
        campo(b, "rllDestNome", "Nome / Nome Empresarial", 4, 29, 400, fmt::Encurtar(d.xNome, 65));
        campo(b, "rllDestMunicipio", "Município / Sigla UF", 408, 29, 195, fmt::MunicipioUF(d.ender.DescricaoMunicipio, d.ender.endNac.UF));
        // A municipality code of zero is passed as empty text, so that "0" is not printed as a
        // code.
        campo(b, "rllDestCEP", "Código IBGE / CEP", 607, 29, 140,
              fmt::Juntar({d.ender.endNac.cMun > 0 ? std::to_string(d.ender.endNac.cMun) : std::string(), fmt::Cep(d.ender.endNac.CEP)}, " / "));
        campo(b, "rllDestEndereco", "Endereço", 4, 56, 400,
              fmt::LinhaEndereco(d.ender.xLgr, d.ender.nro, d.ender.xCpl, d.ender.xBairro));
        campo(b, "rllDestEmail", "E-mail", 409, 56, 340, d.email);
    }

    void banda06()
    {
        const TDadosIntermediario& t = N.Intermediario;
        // As in band 5, an empty name means that there is no intermediary, whatever else is filled
        // in.
        const bool ha = !t.RazaoSocial.empty();
        Band& b = banda(BandKind::MasterData, "rlbBanda06_Intermediario", ha ? 120 : 20, true, true);
        if (!ha) {
            semParte(b, "rllInterAviso", "INTERMEDIÁRIO DO SERVIÇO NÃO IDENTIFICADO NA NFS-e", 382);
            return;
        }
        texto(b, "rllInterTitulo", "INTERMEDIÁRIO DA OPERAÇÃO", 4, 2, 250, 11, true);
        pessoa(b, "Inter", 6, 31, 58, t.Identificacao, t.RazaoSocial, t.Endereco, t.Endereco.CodigoMunicipio, t.Contato, 6);
    }

    void banda07()
    {
        TDadosServico& s = N.Servico;
        // This writes to the caller's document: a country code of 0 becomes 1058 and stays so
        // after the print. The location cell below depends on it for the country sign.
        if (s.CodigoPais == 0) s.CodigoPais = 1058;
        Band& b = banda(BandKind::MasterData, "rlbBanda07_ServicoPrestado", Detalhar ? 76 : 84, true, true);
        texto(b, "rllServicoTitulo", "SERVIÇO PRESTADO", 4, 2, 160, 12, true);
        const std::string& c = s.ItemListaServico;
        // Splits the code into pairs: "010701" gives "01.07.01" and "0107" gives "01.07.". The
        // size tests matter because substr throws when it starts beyond the end of the text; the
        // first call starts at 0 and works on an empty code too.
        std::string codigo = c.substr(0, 2) + "." + (c.size() > 2 ? c.substr(2, 2) : "") + "." + (c.size() > 4 ? c.substr(4, 2) : "");
        // The municipal code follows after a slash, as in "01.07.01/123".
        if (!s.CodigoTributacaoMunicipio.empty()) codigo += "/" + s.CodigoTributacaoMunicipio;
        campo(b, "rllCodigoTrib", "Código de Tributação Nacional / Municípal", 170, 2, 235, codigo);
        campo(b, "rllCodigoNBS", "Código NBS", 408, 3, 128, s.CodigoNBS);
        campo(b, "rllLocalPrestacao", "Local da Prestação / Sigla UF / País", 539, 2, 210,
              fmt::Juntar({s.MunicipioPrestacaoServico, CodigoPaisToSiglaISO(s.CodigoPais)}, " / "));
        // The municipal text of the service code wins; the national one is used only when that is
        // empty.
        ReportObject& m = memo(b, "rlmCodTribNac", Inf.xTribMun.empty() ? Inf.xTribNac : Inf.xTribMun, 4, 29, 733, 9);
        m.style.wrap = true;
        // The description follows the code memo when that grows past its caption.
        const double alturaCod = wrappedHeight(m.text, m.style, m.box.w) + 2;
        // Positions are fixed when the report is built, before any memo stretches, so the growth
        // has to be measured here, after wrapping is set. The code memo starts at 29 and the next
        // caption at 56. A wrapped height of 45 gives 29 + 47 - 56 = 20, moving the caption to 76
        // and the text to 89; a short text gives a negative number, held at 0.
        const double desloca = std::max(0.0, m.box.y + alturaCod - 56);
        if (!Detalhar) {
            texto(b, "rlmDescServico_Rotulo", "Descrição do Serviço", 4, 56 + desloca, 200, 9, true);
            ReportObject& d = memo(b, "rlmDescServico", qv::replaceAll(s.Discriminacao, "\r\n", "\n"), 4, 69 + desloca, 733, 9);
            d.style.wrap = true;
        }
    }

    void banda08e09()
    {
        // Without detail neither the heading nor the rows are added; band 7 has then already
        // printed the description.
        if (!Detalhar) return;
        Band& c = banda(BandKind::MasterData, "rlbBanda08_ItensDetalhado", 20, true, true);
        texto(c, "rllItemDescricao", "Descrição", 4, 3, 370, 11, false);
        texto(c, "rllItemUnitario", "Valor Unitário", 384, 3, 75, 11, false);
        texto(c, "rllItemQtde", "Qtde", 440, 3, 60, 11, false, HAlign::Right);
        texto(c, "rllItemTotal", "Valor do Serviço", 504, 3, 85, 11, false);
        texto(c, "rllItemBase", "Base Cálc. (%)", 590, 3, 78, 11, false);
        texto(c, "rllItemISS", "Valor ISS", 670, 3, 75, 11, false, HAlign::Right);
        TItemServicoCollection& itens = N.Servico.ItemServico;
        for (int n = 0; n < itens.Count(); ++n) {
            const TItemServicoCollectionItem& it = itens.GetItem(n);
            // Each item gets a band of its own, so object names repeat from row to row and do not
            // identify a single item.
            Band& b = banda(BandKind::MasterData, "rlbBanda09_SubItens", 19, true, true);
            // The only cell that grows. A long description makes the whole row taller and the
            // frame follows, while the amounts stay on the first line.
            ReportObject& d = memo(b, "rlmServicoDescricao", it.Descricao, 4, 2, 373, 9);
            d.style.wrap = true;
            texto(b, "txtServicoUnitario", fmt::Valor(it.ValorUnitario), 384, 2, 70, 9, false, HAlign::Right);
            texto(b, "txtServicoQtde", fmt::Valor(it.Quantidade), 455, 2, 45, 9, false, HAlign::Center);
            texto(b, "txtServicoTotal", fmt::Valor(it.ValorTotal), 504, 2, 80, 9, false, HAlign::Right);
            texto(b, "txtBaseCalculo", fmt::Valor(it.BaseCalculo), 590, 2, 75, 9, false, HAlign::Right);
            texto(b, "txtISS", fmt::Valor(it.ValorISS), 670, 2, 75, 9, false, HAlign::Right);
        }
    }

    void banda10()
    {
        const TValores& v = N.Servico.Valores;
        const TtribMun& m = v.tribMun;
        // The calculated figures (base, rate, ISS, benefit amount) come from the issued note;
        // deductions, discounts and the tax choices come from the declared service values.
        const TValoresNfse& n = Inf.valores;
        Band& b = banda(BandKind::MasterData, "rlbBanda10_TributacaoMunicipal", 115, true, true);
        texto(b, "rllTribMunTitulo", "TRIBUTAÇÃO MUNICIPAL (ISSQN)", 4, 2, 198, 12, true);
        // Values other than the three tested print as "Não Incidência".
        campo(b, "rllTribISSQN", "Tipo de Tributação do ISSQN", 204, 2, 158,
              m.tribISSQN == TtribISSQN::tiOperacaoTributavel ? "Operação Tributável"
              : m.tribISSQN == TtribISSQN::tiImunidade       ? "Imunidade"
              : m.tribISSQN == TtribISSQN::tiExportacao      ? "Exportação"
                                                             : "Não Incidência");
        std::string incid = "Nenhum";
        // The place name decides whether there is an incidence at all: without it the cell says
        // "Nenhum", even if a state or country is filled in. The country is added only for a code
        // above zero.
        if (!Inf.xLocIncid.empty()) {
            incid = fmt::Juntar({Inf.xLocIncid, Inf.UFLocIncid,
                                 m.cPaisResult > 0 ? CodigoPaisToSiglaISO(m.cPaisResult) : std::string()}, " / ");
        }
        campo(b, "rllMunicipioIncidencia", "Município / Sigla UF / Pais de Incidência do ISSQN", 365, 2, 380, incid);
        std::string regime = "Nenhum";
        // Values not listed keep "Nenhum".
        switch (N.RegimeEspecialTributacao) {
        case TnfseRegimeEspecialTributacao::retMicroempresaMunicipal: regime = "Microempresa Municipal"; break;
        case TnfseRegimeEspecialTributacao::retEstimativa: regime = "Estimativa"; break;
        case TnfseRegimeEspecialTributacao::retSociedadeProfissionais: regime = "Sociedade Profissionais"; break;
        case TnfseRegimeEspecialTributacao::retCooperativa: regime = "Cooperativa"; break;
        case TnfseRegimeEspecialTributacao::retOutros: regime = "Outros"; break;
        case TnfseRegimeEspecialTributacao::retISSQNAutonomos: regime = "Autonomos"; break;
        case TnfseRegimeEspecialTributacao::retNotarioRegistrador: regime = "Notario Registrador"; break;
        default: break;
        }
        campo(b, "rllRegimeEspecial", "Regime Especial de Tributação", 4, 29, 198, regime);
        std::string imun = "-";
        switch (m.tpImunidade) {
        case TtpImunidade::timImunidade: imun = "Imunidade"; break;
        case TtpImunidade::timPatrimonio: imun = "Patrimonio"; break;
        case TtpImunidade::timTemplos: imun = "Templos"; break;
        case TtpImunidade::timPatrimonioPartidos: imun = "Patrimonio Partidos"; break;
        case TtpImunidade::timLivros: imun = "Livros"; break;
        case TtpImunidade::timFonogramas: imun = "Fonogramas"; break;
        default: break;
        }
        campo(b, "rllTipoImunidade", "Tipo de Imunidade do ISSQN", 204, 29, 158, imun);
        campo(b, "rllSuspensao", "Suspensão da Exigibilidade do ISSQN", 365, 29, 205,
              m.tpSusp == TtpSusp::tsDecisaoJudicial ? "Decisão Judicial"
              : m.tpSusp == TtpSusp::tsProcessoAdm   ? "Processo Administrativo"
                                                     : "Não");
        campo(b, "rllNumeroProcesso", "Núm. do Processo Suspensão", 573, 29, 175, m.nProcesso.empty() ? "-" : m.nProcesso);
        std::string t = qv::trim(n.tpBM);
        // The benefit type given by the issued note comes first; the declared one is used only
        // when that is blank. Both are compared as the texts "1" to "4", and anything else prints
        // a dash.
        if (t.empty()) t = tpBMToStr(m.tpBM);
        // The reduction is printed with its percentage or amount when the note gives it.
        std::string beneficio = t == "1"   ? "Isenção"
                                : t == "2" ? "Redução da BC (em porcentagem)"
                                : t == "3" ? "Redução da BC (em valor)"
                                : t == "4" ? "Alíquota Diferenciada"
                                           : "-";
        // Only a figure above zero replaces the general wording: type "2" with a percentage of 0
        // still reads "Redução da BC (em porcentagem)".
        if (t == "2" && m.pRedBCBM > 0) beneficio = "Redução da BC em " + fmt::Valor(m.pRedBCBM) + " %";
        if (t == "3" && m.vRedBCBM > 0) beneficio = "Redução da BC em R$ " + fmt::Valor(m.vRedBCBM);
        campo(b, "rllBeneficioMunic", "Beneficio Municipal", 4, 57, 198, beneficio);
        campo(b, "rllCalculoBM", "Cálculo do BM", 204, 57, 158, fmt::CelulaMoeda(n.vCalcBM));
        // The deduction documents take precedence over the single declared total: documents of 100
        // and 50 print 150 even when ValorDeducoes is 200. With no documents, or a sum of zero,
        // the 200 is printed.
        double dedRed = 0;
        for (int i = 0; i < v.DocDeducao.Count(); ++i) dedRed += v.DocDeducao.Items(i).vDeducaoReducao;
        campo(b, "rllValorTotalDedRed", "Total Deduções/Reduções", 365, 57, 205,
              fmt::CelulaMoeda(dedRed == 0 ? v.ValorDeducoes : dedRed));
        campo(b, "rllValorDescIncond", "Desconto Incondicionando", 573, 57, 175, fmt::CelulaMoeda(v.DescontoIncondicionado));
        campo(b, "rllValorBCISSQN", "BC ISSQN", 4, 85, 198, fmt::CelulaMoeda(n.BaseCalculo));
        campo(b, "rllAliquotaAplicada", "Alíquota Aplicada", 204, 85, 158, fmt::CelulaPercentual(n.Aliquota));
        campo(b, "rllRetencaoISSQN", "Retenção do ISSQN", 365, 85, 205,
              m.tpRetISSQN == TtpRetISSQN::trRetidoPeloTomador         ? "Retido Pelo Tomador"
              : m.tpRetISSQN == TtpRetISSQN::trRetidoPeloIntermediario ? "Retido Pelo Intermediário"
                                                                       : "Não Retido");
        campo(b, "rllValorISSQNApurado", "ISSQN Apurado", 573, 85, 175, fmt::CelulaMoeda(n.ValorIss));
    }

    void banda11()
    {
        const TtribFed& f = N.Servico.Valores.tribFed;
        // When PIS and COFINS are withheld they move into the withheld contributions cell and
        // their own cells show a dash, so no amount appears twice. With CSLL 10, PIS 6.50 and
        // COFINS 30, that cell shows 46.50 if withheld and 10 otherwise.
        const bool retido = f.tpRetPisCofins == TtpRetPisCofins::trpcRetido;
        Band& b = banda(BandKind::MasterData, "rlbBanda11_TributacaoFederal", 60, true, true);
        texto(b, "rllTribFedTitulo", "TRIBUTAÇÃO FEDERAL (EXCETO CBS)", 4, 2, 230, 12, true);
        campo(b, "rllValorIRRF", "IRRF", 238, 5, 135, fmt::CelulaMoeda(f.vRetIRRF));
        campo(b, "rllValorCP", "Contribuição Previdenciária-Retida", 377, 5, 195, fmt::CelulaMoeda(f.vRetCP));
        campo(b, "rllValorCSLL", "Contribuições Sociais-Retidas", 574, 3, 175,
              fmt::CelulaMoeda(f.vRetCSLL + (retido ? f.vPis + f.vCofins : 0)));
        campo(b, "rllValorPIS", "PIS - Débito Apuração Própria", 4, 31, 230, retido ? "-" : fmt::CelulaMoeda(f.vPis));
        campo(b, "rllValorCOFINS", "COFINS-Débito Apuração Própria", 238, 31, 185,
              retido ? "-" : fmt::CelulaMoeda(f.vCofins));
        campo(b, "rllDescCSLL", "Descrição Contrib. Sociais-Retidas", 426, 31, 320, tpRetPisCofinsDescricao(f.tpRetPisCofins));
    }

    void banda12()
    {
        // The cells arrive as finished texts, so this band only places them. Band 13 takes its
        // IBS/CBS total from the same function, which keeps the two bands in agreement.
        const fmt::TCelulasIBSCBS c = fmt::CelulasIBSCBS(N);
        Band& b = banda(BandKind::MasterData, "rlbBanda12_TributacaoFederalIBSCBS", 112, true, true);
        texto(b, "rllIBSCBSTitulo", "TRIBUTAÇÃO IBS / CBS", 4, 2, 180, 12, true);
        campo(b, "rllCST", "CST / cClassTrib", 186, 3, 104, c.CST);
        campo(b, "rllcIndOp", "Indicador de Operação / Código IBGE Incidência / Município Incidência / Sigla UF", 292, 2,
              455, c.cIndOp);
        campo(b, "rllExcRedBC", "Exclusões e Reduções da BC", 4, 29, 180, c.ExcRedBC);
        campo(b, "rllValorBC", "BC após Exclusões e Reduções", 186, 29, 186, c.ValorBC);
        campo(b, "rllRedAliquota", "Red. Alíquota IBS / Red. Alíquota CBS", 374, 29, 204, c.RedAliquota);
        campo(b, "rllAliquotaIBS", "Alíq. - IBS UF / IBS Mun", 580, 29, 168, c.AliquotaIBS);
        campo(b, "rllAliqEfetIBSMun", "Alíq. Efetiva Municípal - IBS", 4, 56, 180, c.AliqEfetIBSMun);
        campo(b, "rllValorApurIBSMun", "Valor Apurado Municipal - IBS", 186, 56, 186, c.ValorApurIBSMun);
        campo(b, "rllAliqEfetIBSUF", "Alíq. Efetiva Estadual - IBS", 374, 56, 204, c.AliqEfetIBSUF);
        campo(b, "rllValorApurIBSUF", "Valor Apurado Estadual - IBS", 580, 56, 168, c.ValorApurIBSUF);
        campo(b, "rllValorApurIBS", "Valor Total Apurado - IBS", 4, 83, 180, c.ValorApurIBS);
        campo(b, "rllAliquotaCBS", "Alíquota - CBS", 186, 83, 186, c.AliquotaCBS);
        campo(b, "rllAliqEfetCBS", "Alíq. Efetiva - CBS", 374, 83, 204, c.AliqEfetCBS);
        campo(b, "rllValorApurCBS", "Valor Total Apurado - CBS", 580, 83, 168, c.ValorApurCBS);
    }

    void banda13()
    {
        const TValores& v = N.Servico.Valores;
        const TtotCIBS& t = Inf.IBSCBS.totCIBS;
        Band& b = banda(BandKind::MasterData, "rlbBanda13_ValorTotaNFSe", 63, true, true);
        texto(b, "rllTotalTitulo", "VALOR TOTAL DA NFS-E", 4, 2, 220, 12, true);
        campo(b, "rllValorTotalServico", "Valor da Operação / Serviço", 227, 2, 162, fmt::CelulaMoeda(v.ValorServicos));
        campo(b, "rllValorTotalDescIncond", "Desconto Incondicionado", 392, 3, 162, fmt::CelulaMoeda(v.DescontoIncondicionado));
        campo(b, "rllValorTotalDescCond", "Desconto Condicionado", 557, 3, 190, fmt::CelulaMoeda(v.DescontoCondicionado));
        campo(b, "rllValorTotalISSQNRetido", "Total das Retenções (ISSQN / Federais)", 4, 31, 220,
              fmt::CelulaMoeda(Inf.valores.vTotalRet));
        campo(b, "rllValorTotalLiq", "Valor Líquido da NFS-e", 227, 31, 162, fmt::CelulaMoeda(Inf.valores.ValorLiquidoNfse));
        // Worked out again from the document rather than kept from band 12, so the bands do not
        // depend on each other.
        campo(b, "rllValorTotalIBSCBS", "Total do IBS/CBS", 392, 31, 162, fmt::CelulasIBSCBS(N).TotalIBSCBS);
        // A total of zero counts as not given and falls back to the net value among the declared
        // service values, not to the net value of the issued note printed two cells earlier.
        campo(b, "rllValorLiqIBSCBS", "Valor Líquido da NFS-e + IBS/CBS", 557, 31, 190,
              "R$ " + fmt::Valor(t.vTotNF != 0 ? t.vTotNF : v.ValorLiquidoNfse));
    }

    // An approximate tax the note does not give prints nothing (not "R$ 0,00").
    std::string aproximado(double valor, double percentual) const
    {
        // An amount wins over a percentage, so the percentage shows only when the amount is zero
        // or negative.
        if (valor > 0) return "R$ " + fmt::Valor(valor);
        if (percentual > 0) return fmt::Valor(percentual) + " %";
        return {};
    }

    void banda14()
    {
        const std::string q = g_quebraDeLinha;
        const std::string nl = "\n";
        // The test for an empty token leaves the text untouched when none is configured.
        auto comQuebra = [&](const std::string& s) { return q.empty() ? s : qv::replaceAll(s, q, nl); };
        std::vector<std::string> linhas;
        if (!N.Servico.CodigoNBS.empty()) linhas.push_back("NBS: " + N.Servico.CodigoNBS);
        const TDadosimovel& im = N.IBSCBS.imovel;
        // One filled field is enough for the line, and both captions are printed. The token itself
        // serves as glue and is then replaced: with "|" as token, "Cod. CIB: 12|Insc. Imob.: 34"
        // becomes two printed lines.
        if (!im.cCIB.empty() || !im.inscImobFisc.empty())
            linhas.push_back(comQuebra("Cod. CIB: " + im.cCIB + q + "Insc. Imob.: " + im.inscImobFisc));
        const TDadosConstrucaoCivil& cc = N.ConstrucaoCivil;
        if (!cc.CodigoObra.empty() || !cc.inscImobFisc.empty())
            linhas.push_back(comQuebra("Cod. Obra: " + cc.CodigoObra + q + "Insc. Imob.: " + cc.inscImobFisc));
        if (!N.Servico.Evento.idAtvEvt.empty()) linhas.push_back("Cod. Evt.: " + N.Servico.Evento.idAtvEvt);
        std::string inf;
        // The component's text comes first, then the two of the document. Empty ones are skipped,
        // so no break is left at the start or between missing texts.
        for (const std::string* s : {&D.OutrasInformacaoesImp, &N.OutrasInformacoes, &N.InformacoesComplementares}) {
            if (s->empty()) continue;
            if (!inf.empty()) inf += q;
            inf += *s;
        }
        if (!inf.empty()) linhas.push_back(comQuebra("Inf. Compl.: " + inf));
        const TtotTrib& a = N.Servico.Valores.totTrib;
        {
            std::string tributos;
            // Each level is left out when neither its amount nor its percentage is given, and the
            // line with the legal reference appears only if at least one level remains.
            for (const auto& [nome, valor] : {std::pair{"Federais: ", aproximado(a.vTotTribFed, a.pTotTribFed)},
                                              std::pair{"Estaduais: ", aproximado(a.vTotTribEst, a.pTotTribEst)},
                                              std::pair{"Municipais: ", aproximado(a.vTotTribMun, a.pTotTribMun)}})
                if (!valor.empty()) tributos += std::string(tributos.empty() ? "" : " ") + nome + valor;
            if (!tributos.empty())
                linhas.push_back("Totais Aproximados dos Tributos cfe. Lei n. 12.741/2012: " + tributos);
        }
        std::string texto_;
        // Joins the lines with one break between them and none at the start. Windows line ends are
        // reduced only here, after the token was replaced, so a token that contains them is still
        // found.
        for (const auto& l : linhas) {
            if (!texto_.empty()) texto_.push_back('\n');
            texto_.append(qv::replaceAll(l, "\r\n", "\n"));
        }

        Band& b = banda(BandKind::MasterData, "rlbBanda14_InformacoesComplementares", 59, true, true);
        texto(b, "rllInfComplTitulo", "INFORMAÇÕES COMPLEMENTARES", 4, 2, 300, 13, true);
        ReportObject& m = memo(b, "rlmDadosAdicionais", texto_, 5, 21, 662, 9);
        m.style.wrap = true;
        std::string selo;
        // The three tests run from weakest to strongest and each overwrites the one before: a
        // cancelled note in the test environment reads "NFS-e CANCELADA". Reordering them would
        // change which stamp wins.
        if (D.Producao == TnfseSimNao::snNao) selo = "AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL";
        // Any one of four marks is enough: the component's flag, a cancellation date, the note's
        // status or the RPS status.
        if (D.Cancelada || N.NfseCancelamento.DataHora != 0 || N.SituacaoNfse == TStatusNFSe::snCancelado ||
            N.StatusRps == TStatusRPS::srCancelado)
            selo = "NFS-e CANCELADA";
        if (!N.subst.chSubstda.empty()) selo = "NFS-e SUBSTITUÍDA";
        // Added after the memo and placed over the same area, so the stamp shares the space with
        // the additional information. It stays in the band without text but hidden when nothing
        // applies.
        ReportObject& s = texto(b, "rllMsgTeste", selo, 24, 24, 724, 27, true, HAlign::Center);
        s.box.h = 31;
        s.visible = !selo.empty();
    }

    void banda15()
    {
        // The object name carries 16 although this is the fifteenth step. The band has no frame
        // and takes its 18 pixels even when neither user nor system is set.
        Band& b = banda(BandKind::MasterData, "rlbBanda16_Sistema", 18, false);
        if (!D.Usuario.empty())
            texto(b, "rllDataHoraImpressao",
                  lit("DATA / HORA DA IMPRESSÃO: " + fmt::DataHora(qv::now()) + " - " + D.Usuario), 2, 3, 350, 8, false);
        if (!D.Sistema.empty()) texto(b, "rllSistema", lit(D.Sistema), 356, 2, 392, 8, false, HAlign::Right);
    }

    void canhoto()
    {
        if (!D.ImprimeCanhoto) return;
        // Framed on all sides, unlike the bands before it: the frameless band above offers no
        // bottom line to share.
        Band& b = banda(BandKind::MasterData, "rlbCanhoto", 55);
        texto(b, "rllCanhotoData", "DATA", 5, 14, 140, 12, false);
        texto(b, "rllCanhotoDataLinha", "_______ / _______ / __________", 4, 38, 145, 12, false);
        texto(b, "rllCanhotoRecebedor", "Identificação e Assinatura do Recebedor", 151, 14, 250, 12, false);
        // A height of 0 makes it horizontal, from x 150 to 398, as the line to sign on.
        b.add(ObjectKind::Line, "rllCanhotoLinha", {150, 48, 248, 0});
        texto(b, "rllCanhotoNumero", "N. NFS-e / Chave NFS-e", 403, 13, 150, 12, false);
        texto(b, "rllNumNFSe", lit(N.Numero), 558, 14, 190, 11, false);
        // The caption names a key, and the value printed is the verification code, with no test of
        // its length as in band 2.
        texto(b, "rllNumChave", lit(N.CodigoVerificacao), 402, 33, 345, 11, false);
    }
};

} // namespace

// Applies to every report prepared afterwards, whichever component asks for it, and not to one
// already prepared.
void TfrlXDANFSeRLPadraoNacional::QuebradeLinha(const std::string& token) { g_quebraDeLinha = token; }
const std::string& TfrlXDANFSeRLPadraoNacional::QuebradeLinha() { return g_quebraDeLinha; }

// Uses the token as last set, so a caller that comes here directly must set it first. The builder
// lives only for this call, and the document may come back with its country code filled in by band
// 7.
PreparedReport TfrlXDANFSeRLPadraoNacional::Preparar(TFscNFSeXDANFSeRL& danfse, TNFSe& NFSe, bool detalhar)
{
    return Formulario(danfse, NFSe, detalhar).preparar();
}

void TfrlXDANFSeRLPadraoNacional::SalvarPDF(TFscNFSeXDANFSeRL& danfse, TNFSe& NFSe, const std::string& arquivo,
                                              bool detalhar)
{
    // Refused before anything is laid out or any folder is made.
    if (qv::trim(arquivo).empty()) throw EFscNFSeException("Erro ao gerar PDF. Arquivo não informado");
    const fs::path p = qv::paths::fromText(arquivo);
    std::error_code ec;
    // A bare file name has no folder to create and is written relative to the current directory.
    if (p.has_parent_path()) {
        fs::create_directories(p.parent_path(), ec);
        // create_directories also returns false when the folder already exists, so its result says
        // nothing; the error code and the folder test decide instead.
        if (ec || !fs::is_directory(p.parent_path()))
            throw EFscNFSeException("Erro ao gerar PDF. Diretório: " + p.parent_path().string() + " não pode ser criado");
    }
    // The report is prepared in full before writePdf starts, so a failure during layout does not
    // touch an existing file.
    writePdf(Preparar(danfse, NFSe, detalhar), p);
}

// Takes the two base classes separately because the note's number comes from one and the name and
// folder settings from the other; a component that has both passes itself twice.
std::string NomeArquivoPDFDANFSe(TFscNFSeXDANFSeClass& danfse, dfe::TFscDFeReport& relatorio, const TNFSe& NFSe)
{
    std::string nome = qv::trim(relatorio.NomeDocumento());
    if (nome.empty()) {
        // The link to the main component is needed only for the number, so a report with a
        // document name set gets past this point without it.
        if (!danfse.FscNFSe()) throw EFscNFSeException("Componente FscNFSe não associado.");
        nome = danfse.FscNFSe()->GetNumID(&NFSe) + "-nfse.pdf";
    }
    const fs::path n = qv::paths::fromText(nome);
    // A folder inside the name replaces the configured PDF folder altogether; the two are not
    // joined.
    fs::path r = n.has_parent_path() ? n.parent_path() : fs::path(dfe::TFscDFeReport::ComSeparador(relatorio.ObterPathPDF()));
    // ".pdf" is added only when the name has no extension: "nota" becomes "nota.pdf", while
    // "nota.v2" stays as it is because ".v2" counts as one.
    r /= n.stem().string() + (n.has_extension() ? n.extension().string() : std::string(".pdf"));
    return r.string();
}

std::string TFscNFSeXDANFSeRL::NomeArquivoPDF(const TNFSe& NFSe) { return NomeArquivoPDFDANFSe(*this, *this, NFSe); }

void TFscNFSeXDANFSeRL::ImprimirDANFSePDF(TNFSe& NFSe)
{
    // Cleared first so that a print that fails does not leave the path of an earlier PDF behind.
    DefinirArquivoPDF({});
    SetDadosPrestador();
    TFscNFSeX& c = *FscNFSe();
    Provedor = c.Configuracoes().Geral().Provedor;
    bool detalhar = DetalharServico;
    // The provider's settings override the component's DetalharServico. Without a provider the
    // component's value holds and the token remains whatever an earlier print set.
    if (c.Provider()) {
        TfrlXDANFSeRLPadraoNacional::QuebradeLinha(c.Provider()->ConfigGeral().QuebradeLinha);
        detalhar = c.Provider()->ConfigGeral().DetalharServico;
    }
    // Always index 0, whichever document was passed in.
    SetDadosTomador(0);
    // Worked out once, so the path reported at the end is the one that was written.
    const std::string arquivo = NomeArquivoPDF(NFSe);
    TfrlXDANFSeRLPadraoNacional::SalvarPDF(*this, NFSe, arquivo, detalhar);
    // Reached only when SalvarPDF returned without throwing, so a path here means that the PDF was
    // written.
    DefinirArquivoPDF(arquivo);
}

} // namespace nfse
