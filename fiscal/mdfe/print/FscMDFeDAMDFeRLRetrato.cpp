/*
 * Lays one manifest out as a banded report and returns its prepared pages. Preparar adds the bands
 * from top to bottom and writes nearly all texts straight into them, so only the sheet number and
 * the rows of the document relation wait for the engine's run. The helpers place texts and
 * captioned boxes by rectangles relative to their band, and the usable width W sets the columns.
 * The relation's lines are collected beforehand; a hook then hands them out one per row, with
 * FNumItem as the shared position.
 */
#include "FscMDFeDAMDFeRLRetrato.h"

#include "FscDFeReportFortes.h"
#include "FscMDFeDAMDFeTextos.h"
#include "datetime.h"
#include "number_format.h"
#include "report.h"
#include "text_layout.h"
#include "text.h"

#include <FscDFeUtil.h>

#include <memory>
#include <vector>

namespace mdfe {

using namespace qv::print;
using namespace mdfe::damdfe;

namespace {

constexpr Argb kAzulClaro = 0xFFDDEBF7u;
constexpr Argb kCinza = 0xFFE5E5E5u;
constexpr Argb kBrancoCinza = 0xFFF0F0F0u;

// Texts of a document are literal in the band engine: a bracket does not open an expression.
std::string lit(const std::string& s) { return qv::replaceAll(s, "[", "[["); }

// The text is escaped here, so a caller that wants an engine expression must set it on the object
// afterwards. Preparar holds on to returned references while it adds more objects, and so relies
// on add leaving earlier objects in place.
ReportObject& Texto(Band& b, const std::string& nome, const std::string& t, Rect r, double pt, bool negrito = false,
                    HAlign h = HAlign::Left, const char* familia = "Arial")
{
    ReportObject& o = b.add(ObjectKind::Text, nome, r);
    o.text = lit(t);
    o.style.font.family = familia;
    o.style.font.size = pt;
    o.style.font.bold = negrito;
    o.style.hAlign = h;
    return o;
}

// A small caption over a bold value, in a box of the given colour.
void Caixa(Band& b, const std::string& nome, const std::string& titulo, const std::string& valor, Rect r, Argb cor)
{
    ReportObject& f = b.add(ObjectKind::Rect, nome + "Caixa", r);
    f.fill = cor;
    f.pen.width = 0.5;
    Texto(b, nome + "Titulo", titulo, {r.x + 2, r.y + 1, r.w - 4, 11}, 6);
    // The value takes the bare name, so find(nome) reaches it and not the frame or the caption. It
    // gets the height left under the caption: 27 of a box 40 high.
    Texto(b, nome, valor, {r.x + 2, r.y + 12, r.w - 4, r.h - 13}, 8, true, HAlign::Center);
}

std::string Juntar(const std::vector<std::string>& linhas)
{
    std::string t;
    for (const std::string& l : linhas) t += (t.empty() ? "" : "\n") + l;
    return t;
}

const char* TituloModal(TModalMDFe m)
{
    switch (m) {
    case TModalMDFe::moRodoviario: return "MODAL RODOVIÁRIO DE CARGA";
    case TModalMDFe::moAereo: return "MODAL AÉREO DE CARGA";
    case TModalMDFe::moAquaviario: return "MODAL AQUAVIÁRIO DE CARGA";
    case TModalMDFe::moFerroviario: return "MODAL FERROVIÁRIO DE CARGA";
    }
    return "";
}

// A zero date counts as not set and prints as empty text.
std::string Momento(TDateTime t) { return t == 0 ? std::string() : qv::formatDateTime("dd/mm/yyyy hh:nn:ss", t); }

} // namespace

const char* TfrlDAMDFeRLRetrato::EnderecoConsulta() { return "https://dfe-portal.svrs.rs.gov.br/MDFE/Consulta"; }

PreparedReport TfrlDAMDFeRLRetrato::Preparar()
{
    const TMDFe& M = fpMDFe;
    TFscMDFeDAMDFeRL& D = fpDAMDFe;
    Report R;
    R.name = "Manifesto - Retrato";
    // This title lasts only until the functions of TfrlDAMDFeRL replace the information with that
    // of ConfigurarDadosPDF.
    R.info.title = "Manifesto Eletrônico de Documentos Fiscais - MDF-e";
    R.page.marginLeft = mmToPx(D.MargemEsquerda);
    R.page.marginRight = mmToPx(D.MargemDireita);
    R.page.marginTop = mmToPx(D.MargemSuperior);
    R.page.marginBottom = mmToPx(D.MargemInferior);
    // Blocks on the right are measured back from W, so wider margins move them left and narrow the
    // centre title, which gets W - 586 (420 on its left, 166 for the QR code).
    const double W = R.page.width - R.page.marginLeft - R.page.marginRight;

    // 1. Manifest data, every page.
    Band& b1 = R.addBand(BandKind::PageHeader, "rlb_1_DadosManifesto", 187);
    ReportObject& logo = b1.add(ObjectKind::Image, "rliLogo", {0, 0, 121, 87});
    // An empty Logo is never loaded, and a logo that fails to load counts as none. The flag also
    // decides where the issuer's text starts, so a missing image leaves no gap.
    const bool temLogo = !D.Logo.empty() && dfe::TDFeReportFortes::CarregarLogo(logo, D.Logo);
    logo.visible = temLogo;
    std::vector<std::string> dados;
    {
        const TenderEmit& e = M.emit.enderEmit;
        std::string l1 = e.xLgr;
        if (!e.xBairro.empty()) l1 += ", " + e.xBairro;
        if (e.nro != "0") l1 += ", " + e.nro;
        dados.push_back(l1);
        if (!e.xCpl.empty()) dados.push_back(e.xCpl);
        dados.push_back(e.xMun + " - " + e.UF + "   CEP: " + FormatarCEP(e.CEP));
        const std::string doc = M.emit.CNPJCPF;
        // Fewer than 12 characters is taken as a CPF (11 digits), anything longer as a CNPJ (14).
        // The label and the mask both follow this one test.
        const bool cpf = doc.size() < 12;
        dados.push_back(std::string(cpf ? "CPF: " : "CNPJ: ") + (cpf ? FormatarCPF(doc) : FormatarCNPJ(doc)) +
                        "   IE: " + M.emit.IE);
        dados.push_back("TEL.: " + FormatarFone(e.fone));
        dados.push_back(D.Site + "  " + D.Email);
    }
    // The issuer's box ends at 415 in both cases, just before the title at 420: with a logo it
    // starts at 125 and is 290 wide, without one it starts at 0 and is 415 wide.
    const double xEmit = temLogo ? 125 : 0;
    ReportObject& emitente = Texto(b1, "rlmEmitente", M.emit.xNome, {xEmit, 0, 290 - xEmit + 125, 34}, 10, true);
    ReportObject& dadosEmit = Texto(b1, "rlmDadosEmitente", Juntar(dados), {xEmit, 34, 290 - xEmit + 125, 90}, 6);
    // Only a loaded logo may take over the issuer's area. Without the temLogo test a failed load
    // would hide the name and address and put nothing in their place.
    if (D.ExpandeLogoMarca && temLogo) {
        logo.box = {2, 3, 317, 163};
        dfe::TDFeReportFortes::AjustarLogo(logo, D.ExpandeLogoMarcaConfig());
        emitente.visible = false;
        dadosEmit.visible = false;
    }
    Texto(b1, "rllTituloDAMDFE", "DAMDFE", {420, 0, W - 420 - 166, 22}, 12, true, HAlign::Center);
    Texto(b1, "rllDescricaoDAMDFE", "Documento Auxiliar de Manifesto Eletrônico de Documentos Fiscais",
          {420, 24, W - 420 - 166, 60}, 9, false, HAlign::Center);
    // Trimmed first, so that a code made of blanks hides the QR object instead of encoding the
    // blanks.
    const std::string qr = qv::trim(M.infMDFeSupl.qrCodMDFe);
    ReportObject& q = b1.add(ObjectKind::QrCode, "imgQRCode", {W - 162, 0, 162, 136});
    q.text = lit(qr);
    q.visible = !qr.empty();
    {
        const double y = 140, h = 40;
        // These are relative widths that add up to 600; escala stretches them to fill W exactly.
        // With W = 720 the scale is 1.2, so the first box is 72 wide and the third starts at 144.
        // The sum is written out again in escala, so a changed width must be changed there too.
        const double w[] = {60, 60, 110, 60, 170, 70, 70};
        double x = 0;
        const double escala = W / (60 + 60 + 110 + 60 + 170 + 70 + 70);
        // Each call moves x on by the width it hands out, so the boxes must be asked for once
        // each, from 0 to 6 in order.
        auto proxima = [&](int i) {
            Rect r{x, y, w[i] * escala, h};
            x += w[i] * escala;
            return r;
        };
        Caixa(b1, "rllModelo", "MODELO", M.Ide.modelo, proxima(0), kAzulClaro);
        std::string serie = std::to_string(M.Ide.serie);
        // Fills the series to three digits: 1 prints as "001", while 1000 stays as it is.
        if (serie.size() < 3) serie.insert(0, 3 - serie.size(), '0');
        Caixa(b1, "rllSerie", "SÉRIE", serie, proxima(1), kAzulClaro);
        Caixa(b1, "rllNumMDFe", "NÚMERO", dfe::FormatarNumeroDFe(std::to_string(M.Ide.nMDF)), proxima(2), kAzulClaro);
        Rect rf = proxima(3);
        Caixa(b1, "rllPagina", "FOLHA", "", rf, kAzulClaro);
        // Set directly on the object because Texto would double the bracket and print the
        // expression as plain text. The engine fills in both numbers when it lays out the pages.
        b1.find("rllPagina")->text = "[Page]/[TotalPages]";
        Caixa(b1, "rllEmissao", "DATA E HORA DE EMISSÃO", Momento(M.Ide.dhEmi), proxima(4), kAzulClaro);
        Caixa(b1, "rllUFCarrega", "UF Carrega", M.Ide.UFIni, proxima(5), kAzulClaro);
        Caixa(b1, "rllUFDescarrega", "UF Descar.", M.Ide.UFFim, proxima(6), kAzulClaro);
    }

    // 2. Modal and authorisation, first page.
    Band& b2 = R.addBand(BandKind::PageHeader, "rlb_2", 128);
    b2.firstPageOnly = true;
    const double xd = W - 405;
    Texto(b2, "rllModal", TituloModal(M.Ide.modal), {0, 2, xd - 8, 16}, 10, true, HAlign::Center);
    {
        // One box serves two counts: if the manifest lists any MDF-e, their number and label
        // replace those of the NF-e.
        const bool mdfes = M.tot.qMDFe > 0;
        Caixa(b2, "rllqCTe", "QTDE CT-e", std::to_string(M.tot.qCTe), {0, 20, 80, 34}, kCinza);
        Caixa(b2, "rllqNFeMDFe", mdfes ? "QTDE MDF-e" : "QTDE NF-e", std::to_string(mdfes ? M.tot.qMDFe : M.tot.qNFe),
              {80, 20, 80, 34}, kCinza);
        // The unit changes only the caption. The quantity prints as stored, with four decimals and
        // no conversion between kilograms and tons.
        Caixa(b2, "rllPesoTotal", M.tot.cUnid == dfe::TUnidMed::uTON ? "PESO TOTAL (Ton)" : "PESO TOTAL (Kg)",
              qv::formatNumber(M.tot.qCarga, 4), {160, 20, 120, 34}, kCinza);
    }
    Texto(b2, "rllTituloProtocolo", "Protocolo de autorização de uso", {0, 60, 330, 12}, 7);
    // The black panel is added before the protocol text so that it lies behind it. It stays hidden
    // unless the contingency notice needs it.
    ReportObject& painel = b2.add(ObjectKind::Rect, "rlpnlContingencia", {0, 74, 330, 40});
    painel.fill = kBlack;
    painel.visible = false;
    ReportObject& prot = Texto(b2, "rllProtocolo", "", {2, 76, 326, 36}, 8, true);
    {
        auto protocolo = [&] {
            std::string t = M.procMDFe.nProt;
            if (M.procMDFe.dhRecbto != 0) t += "   " + qv::formatDateTime("dd/mm/yyyy hh:nn:ss", M.procMDFe.dhRecbto);
            return t;
        };
        // The emission type is tested first. Outside normal emission the manifest's own protocol
        // is shown if it has one; otherwise the panel turns on and the text turns light, since
        // dark text would vanish on black. In normal emission a Protocolo set on the component
        // takes precedence over the manifest's, so that option has no effect on a contingency
        // manifest.
        if (M.Ide.tpEmis != dfe::TFscTipoEmissao::teNormal) {
            if (!M.procMDFe.nProt.empty()) {
                prot.text = lit(protocolo());
            } else {
                painel.visible = true;
                prot.style.color = kBrancoCinza;
                prot.text = lit("EMISSÃO EM CONTINGÊNCIA. Obrigatória a autorização em 168 horas após esta Emissão (" +
                                qv::formatDateTime("dd/mm/yyyy hh:nn", M.Ide.dhEmi) + ")");
            }
        } else if (!D.Protocolo.empty()) {
            prot.text = lit(D.Protocolo);
        } else {
            prot.text = lit(protocolo());
        }
    }
    Texto(b2, "rllControleFisco", "Controle do Fisco", {xd, 2, 200, 12}, 7);
    // The Id is "MDFe" followed by the 44 digits of the key, so the key starts at index 4. The
    // length test matters because substr throws when the start lies past the end; a short Id gives
    // an empty key and hides the barcode.
    const std::string chave = M.infMDFe.Id.size() > 4 ? M.infMDFe.Id.substr(4, 44) : std::string();
    ReportObject& barras = b2.add(ObjectKind::Barcode, "rliBarCode", {xd, 16, 399, 54});
    barras.barcode = BarcodeType::Code128;
    barras.text = lit(chave);
    barras.visible = !chave.empty();
    Texto(b2, "rllTituloChave", "Chave de acesso", {xd, 72, 399, 11}, 7);
    Texto(b2, "rllChave", dfe::FormatarChaveAcesso(chave), {xd, 84, 399, 14}, 9, true, HAlign::Center);
    Texto(b2, "rllConsulte", std::string("Consulte em: ") + EnderecoConsulta(), {xd, 102, 399, 22}, 7);

    // 3. Road modal.
    if (M.Ide.modal == TModalMDFe::moRodoviario) {
        Band& b = R.addBand(BandKind::PageHeader, "rlb_2_Rodo", 208);
        b.firstPageOnly = true;
        const Trodo& r = M.rodo;
        std::vector<std::string> placas, rntrc, cpfs, nomes, resp, forn, comp, seguradoras, apolices;
        auto rntrcDe = [&](const Tprop& p) {
            // The vehicle owner's RNTRC comes first. When it is empty the issuer's is used, and
            // the layout version tells where that is: version 1.0 reads it from the road data
            // itself, 3.0 from infANTT.
            if (!p.RNTRC.empty()) return p.RNTRC;
            return M.infMDFe.versao < 3 ? r.RNTRC : r.infANTT.RNTRC;
        };
        // The tractor leads and the trailers follow. Plates and RNTRC are added in pairs, because
        // the two columns are separate texts matched only by line order.
        placas.push_back(FormatarPlaca(r.veicTracao.placa) + " - " + r.veicTracao.UF);
        rntrc.push_back(rntrcDe(r.veicTracao.prop));
        for (int i = 0; i < r.veicReboque.Count(); ++i) {
            const auto& v = r.veicReboque.Items(i);
            placas.push_back(FormatarPlaca(v.placa) + " - " + v.UF);
            rntrc.push_back(rntrcDe(v.prop));
        }
        for (int i = 0; i < r.veicTracao.condutor.Count(); ++i) {
            cpfs.push_back(FormatarCPF(r.veicTracao.condutor.Items(i).CPF));
            nomes.push_back(r.veicTracao.condutor.Items(i).xNome);
        }
        // The vouchers come from one place or the other and are never merged: infANTT is read only
        // when the road data's own list is empty.
        const auto& disp = r.valePed.disp.Count() > 0 ? r.valePed.disp : r.infANTT.valePed.disp;
        for (int i = 0; i < disp.Count(); ++i) {
            resp.push_back(FormatarCNPJ(disp.Items(i).CNPJPg));
            forn.push_back(FormatarCNPJ(disp.Items(i).CNPJForn));
            comp.push_back(disp.Items(i).nCompra);
        }
        std::string responsavel;
        // Only the first policy names the responsible party in the heading. The count is tested
        // because Items(0) needs an entry.
        if (M.seg.Count() > 0) responsavel = DescreverRspSegMDFe(M.seg.Items(0).respSeg);
        for (int i = 0; i < M.seg.Count(); ++i) {
            seguradoras.push_back(M.seg.Items(i).xSeg);
            apolices.push_back(M.seg.Items(i).nApol);
        }
        auto memo = [&](const std::string& nome, const std::vector<std::string>& linhas, Rect rr) {
            // At most four lines reach a box, so a fifth vehicle, driver or voucher is not
            // printed. The min keeps the range valid for shorter lists.
            std::vector<std::string> quatro(linhas.begin(), linhas.begin() + std::min<std::size_t>(4, linhas.size()));
            Texto(b, nome, Juntar(quatro), rr, 7);
        };
        const double meio = W / 2;
        Texto(b, "rllVeiculo", "Veículo", {0, 2, meio, 12}, 8, true);
        Texto(b, "rllPlaca", "Placa", {0, 16, 120, 11}, 7, true);
        Texto(b, "rllRNTRC", "RNTRC", {125, 16, 120, 11}, 7, true);
        memo("rlmPlaca", placas, {0, 28, 120, 44});
        memo("rlmRNTRC", rntrc, {125, 28, 120, 44});
        Texto(b, "rllCondutor", "Condutor", {meio, 2, meio, 12}, 8, true);
        Texto(b, "rllCPF", "CPF", {meio, 16, 100, 11}, 7, true);
        Texto(b, "rllNome", "Nome", {meio + 105, 16, meio - 105, 11}, 7, true);
        memo("rlmCPF", cpfs, {meio, 28, 100, 44});
        memo("rlmCondutor", nomes, {meio + 105, 28, meio - 105, 44});
        Texto(b, "rllValePedagio", "Vale Pedágio", {0, 78, W, 12}, 8, true);
        Texto(b, "rllRespCNPJ", "Responsável CNPJ", {0, 92, 130, 11}, 7, true);
        Texto(b, "rllFornCNPJ", "Fornecedor CNPJ", {135, 92, 130, 11}, 7, true);
        Texto(b, "rllNumComprovante", "N. Comprovante", {270, 92, 150, 11}, 7, true);
        memo("rlmRespCNPJ", resp, {0, 104, 130, 44});
        memo("rlmFornCNPJ", forn, {135, 104, 130, 44});
        memo("rlmNumComprovante", comp, {270, 104, 150, 44});
        Texto(b, "rllRespSeguro", "Responsável pelo Seguro - " + responsavel, {0, 152, W, 12}, 8, true);
        Texto(b, "rllNomeSeguradora", "Nome da Seguradora", {0, 166, 250, 11}, 7, true);
        Texto(b, "rllNumApolice", "Número da Apólice", {255, 166, 200, 11}, 7, true);
        memo("rlmRespSeguradora", seguradoras, {0, 178, 250, 30});
        memo("rlmRespApolice", apolices, {255, 178, 200, 30});
    }
    // 5. Waterway modal (air and rail print nothing of their own).
    if (M.Ide.modal == TModalMDFe::moAquaviario) {
        Band& b = R.addBand(BandKind::PageHeader, "rlb_4_Aquav", 121);
        b.firstPageOnly = true;
        const Taquav& a = M.aquav;
        Texto(b, "rllTituloCodEmbar", "Código da Embarcação", {0, 2, 150, 11}, 7, true);
        Texto(b, "rllCodEmbar", a.cEmbar, {0, 14, 150, 14}, 8);
        Texto(b, "rllTituloNomeEmbar", "Nome da Embarcação", {155, 2, 300, 11}, 7, true);
        Texto(b, "rllNomeEmbar", a.xEmbar, {155, 14, 300, 14}, 8);
        // Codes and names of the terminals are collected side by side and matched by line order.
        // Unlike in the road band, these lists are not cut to four lines.
        std::vector<std::string> cc, nc, cd, nd;
        for (int i = 0; i < a.infTermCarreg.Count(); ++i) {
            cc.push_back(a.infTermCarreg.Items(i).cTermCarreg);
            nc.push_back(a.infTermCarreg.Items(i).xTermCarreg);
        }
        for (int i = 0; i < a.infTermDescarreg.Count(); ++i) {
            cd.push_back(a.infTermDescarreg.Items(i).cTermDescarreg);
            nd.push_back(a.infTermDescarreg.Items(i).xTermDescarreg);
        }
        const double meio = W / 2;
        Texto(b, "rllCodCarregTitulo", "Código", {0, 34, 70, 11}, 7, true);
        Texto(b, "rllNomeCarregTitulo", "Nome do Terminal de Carregamento", {75, 34, meio - 80, 11}, 7, true);
        Texto(b, "rlmCodCarreg", Juntar(cc), {0, 46, 70, 74}, 7);
        Texto(b, "rlmNomeCarreg", Juntar(nc), {75, 46, meio - 80, 74}, 7);
        Texto(b, "rllCodDescarregTitulo", "Código", {meio, 34, 70, 11}, 7, true);
        Texto(b, "rllNomeDescarregTitulo", "Nome do Terminal de Descarregamento", {meio + 75, 34, meio - 75, 11}, 7, true);
        Texto(b, "rlmCodDescarreg", Juntar(cd), {meio, 46, 70, 74}, 7);
        Texto(b, "rlmNomeDescarreg", Juntar(nd), {meio + 75, 46, meio - 75, 74}, 7);
    }

    // 7-8. Relation of documents.
    if (D.ImprimeRelacaoDFe) {
        Band& t = R.addBand(BandKind::PageHeader, "rlb_7_Documentos_Titulos", 46);
        // The titles belong to the first page only; on later pages the relation goes on without
        // them.
        t.firstPageOnly = true;
        Texto(t, "rllTituloDocumentos", "Relação dos Documentos Fiscais Eletrônicos", {0, 4, W, 14}, 9, true, HAlign::Center);
        const double meio = W / 2;
        for (int lado = 0; lado < 2; ++lado) {
            const double x = lado * meio;
            Texto(t, "rllTpDoc" + std::to_string(lado + 1), lado == 0 ? "Tp. Doc." : "Tp Doc.", {x, 26, 60, 12}, 7, true);
            Texto(t, "rllCnpjEmit" + std::to_string(lado + 1), "CNPJ/CPF Emitente", {x + 62, 26, 120, 12}, 7, true);
            Texto(t, "rllSerieNro" + std::to_string(lado + 1), "Série/Nro. Documento", {x + 184, 26, 150, 12}, 7, true);
        }
        // One row per printed line of the relation (the municipality line of a group when shown,
        // then the group's lines), so that a long relation flows over as many pages as it needs.
        auto linhas = std::make_shared<std::vector<std::pair<std::string, bool>>>();
        for (int i = 0; i < M.infDoc.infMunDescarga.Count(); ++i) {
            const auto& g = M.infDoc.infMunDescarga.Items(i);
            // The flag marks a municipality line, which the row hook prints in another font than
            // the document lines.
            if (D.ExibirMunicipioDescarregamento) linhas->push_back({"Município de Descarregamento: " + g.xMunDescarga + " ", true});
            for (std::string& l : LinhasDocumentos(g, M.emit.CNPJCPF)) linhas->push_back({std::move(l), false});
        }
        Band& itens = R.addBand(BandKind::MasterData, "rlbItens", 10);
        // The row count must equal the number of lines, since the hook uses up one line per row.
        itens.rowCount = static_cast<int>(linhas->size());
        ReportObject& memo = Texto(itens, "rlmChave1", "", {0, 0, W, 10}, 6, false, HAlign::Left, "Courier New");
        // The lines are laid out with spaces in a fixed-width font and the row is only 10 high, so
        // a wrapped line would break the columns and leave the row.
        memo.style.wrap = false;
        // The counter lives in the form, not in the report. Without this reset a second Preparar
        // on the same form would start at the end of the list and leave its rows blank.
        R.beforePrint = [this] { FNumItem = 0; };
        // The hook shares ownership of the list, so the lines live as long as the band does. The
        // captured this is valid because prepare runs before Preparar returns and the report is
        // local to it.
        itens.beforePrint = [this, linhas](Band& b) {
            if (FNumItem >= static_cast<int>(linhas->size())) return;
            const auto& [texto, municipio] = (*linhas)[static_cast<std::size_t>(FNumItem++)];
            ReportObject* o = b.find("rlmChave1");
            o->text = lit(texto);
            // The same object serves every row, so font and weight are set each time; otherwise
            // the bold of a municipality line would carry over to the documents below it.
            o->style.font.family = municipio ? "Arial" : "Courier New";
            o->style.font.bold = municipio;
        };
    }

    // 9. Observations and stamps, the first page's footer.
    Band& b6 = R.addBand(BandKind::PageFooter, "rlb_6_Observacao", 152);
    b6.firstPageOnly = true;
    Texto(b6, "rllTituloObservacao", "Observação", {0, 0, W, 12}, 7, true);
    // Created empty because the split below needs its finished style and box to measure how much
    // text fits.
    ReportObject& obs = Texto(b6, "rlmObservacao", "", {0, 13, W, 60}, 7);
    // What does not fit in the first page's box goes on after everything else, on a page of its own.
    const auto [inicio, resto] =
        splitToFit(TextoObservacao(M.infAdic.infCpl, D.CaractereQuebraDeLinha()), obs.style, obs.box.w, obs.box.h);
    // Escaped only after the split: doubled brackets would distort the measuring and could be cut
    // in two.
    obs.text = lit(inicio);
    const TMensagensDAMDFE msgs = MensagensDAMDFE(M, D.Cancelada, D.Encerrado);
    ReportObject& m1 = Texto(b6, "rllMsg1", msgs.Msg1, {0, 74, W, 30}, 20, true, HAlign::Center);
    m1.visible = !msgs.Msg1.empty();
    ReportObject& m2 = Texto(b6, "rllMsg2", msgs.Msg2, {0, 104, W, 30}, 20, true, HAlign::Center);
    m2.visible = !msgs.Msg2.empty();
    // This is the moment of layout, so a PDF carries the time it was generated and not that of a
    // later printing.
    std::string impressao = "DATA / HORA DA IMPRESSÃO: " + qv::formatDateTime("dd/mm/yyyy hh:nn:ss", qv::now());
    if (!D.Usuario.empty()) impressao += " - " + D.Usuario;
    Texto(b6, "rllDataHoraImpressao", impressao, {0, 138, W / 2, 12}, 6);
    Texto(b6, "rllSistema", D.Sistema, {W / 2, 138, W / 2, 12}, 6, false, HAlign::Right);

    if (!resto.empty()) {
        Band& c = R.addBand(BandKind::ReportSummary, "rlbObservacaoContinuacao", 26);
        // The band is only 26 high at first; both it and its text must stretch for a long
        // remainder to be shown whole.
        c.stretch = true;
        c.startNewPage = true;
        Texto(c, "rllTituloObservacaoContinuacao", "Observação (continuação)", {0, 0, W, 12}, 7, true);
        Texto(c, "rlmObservacaoContinuacao", resto, {0, 13, W, 12}, 7).stretch = true;
    }

    // The hooks run inside this call, so bands, rows and hooks must all be in place by now.
    return R.prepare();
}

} // namespace mdfe
