/*
 * Builds the texts a DANFE prints beside its items and in its additional-data box, and the payment
 * line of a DANFCe. Each builder returns an empty string when its data is absent, so the two
 * collecting methods, ManterinfAdProd for one item and ManterInformacoesDadosAdicionais for the
 * whole note, can simply concatenate the results. The builders therefore bring their own
 * separators or line breaks. The option fields decide what is included, and a few setters keep
 * related options consistent with each other.
 */
#include "FscNFeDANFEClass.h"

#include "datetime.h"
#include "expression.h"
#include "text.h"

#include <FscDFeUtil.h>

namespace nfe {

namespace {

std::string mascara(const char* m, double v) { return qv::print::formatFloatMask(m, v); }
std::string duas(double v) { return mascara(",0.00", v); }
std::string data(TDateTime d) { return qv::formatDateBR(d); }

// The search resumes after the inserted text, so a replacement that contains the searched text,
// such as "\n" turned into "\r\n", is not matched again without end. An empty search text would
// match at every position and never finish, hence the early return.
std::string substituir(std::string s, const std::string& de, const std::string& para)
{
    if (de.empty()) return s;
    for (std::size_t p = 0; (p = s.find(de, p)) != std::string::npos; p += para.size()) s.replace(p, de.size(), para);
    return s;
}

// A code that is not in the table gives an empty text, so the reference line prints "UF: " with
// nothing after it.
std::string siglaUF(int codigo)
{
    for (const auto& uf : dfe::TabelaUF)
        if (uf.Codigo == codigo) return std::string(uf.Sigla);
    return {};
}

} // namespace

// ---------------------------------------------------------------- DANFE

TFscNFeDANFEClass::TFscNFeDANFEClass() = default;

// Leaving ptPersonalizado discards the custom rate, and coming back to it later starts from 0.
void TFscNFeDANFEClass::AtribuirTributosPercentual(TPercentualTributos v)
{
    FTributosPercentual = v;
    if (v != TPercentualTributos::ptPersonalizado) FTributosPercentualPersonalizado = 0;
}

// The kind must be set to ptPersonalizado first: under another kind the value given here is
// dropped and 0 is stored.
void TFscNFeDANFEClass::AtribuirTributosPercentualPersonalizado(double v)
{
    FTributosPercentualPersonalizado = FTributosPercentual == TPercentualTributos::ptPersonalizado ? v : 0;
}

// inItem is the zero-based position in Det, not the item number printed on the note; a position
// out of range gives an empty text. The specific details are appended in a fixed order, and
// normally at most one or two of them apply to an item, since each checks for its own data.
std::string TFscNFeDANFEClass::ManterinfAdProd(const TNFe& ANFe, int inItem) const
{
    if (inItem < 0 || inItem >= ANFe.Det.Count()) return {};
    std::string r = TFscDFeDANFeReport::ManterinfAdProd(ANFe, inItem) + ManterValAprox(ANFe, inItem);
    if (ImprimeDetalhamentoEspecifico)
        r += ManterVeiculos(ANFe, inItem) + ManterMedicamentos(ANFe, inItem) + ManterRastro(ANFe, inItem) +
             ManterArma(ANFe, inItem) + ManterCombustivel(ANFe, inItem);
    return r;
}

// Shows the item's approximate taxes with their share of a base. With taxes of 18 and products of
// 200 the text ends in "18,00 (9,00%)"; under ptValorNF with 25 of freight the base is 225 and the
// share becomes 8,00%.
std::string TFscNFeDANFEClass::ManterValAprox(const TNFe& ANFe, int inItem) const
{
    if (inItem < 0 || inItem >= ANFe.Det.Count()) return {};
    const auto& det = ANFe.Det[inItem];
    const double trib = det.Imposto.vTotTrib.toDouble();
    if (!ExibeTotalTributosItem || trib == 0) return {};
    std::string r = SeparadorDetalhamentos() + "Val Aprox Tributos: " + duas(trib);
    const TProd& p = det.Prod;
    double base = p.vProd.toDouble();
    if (FTributosPercentual == TPercentualTributos::ptValorNF)
        base = (p.vProd + p.vFrete + p.vOutro + p.vSeg + det.Imposto.IPI.vIPI + det.Imposto.ICMS.vICMSST).toDouble();
    // A zero base leaves the percentage out instead of dividing by it; the amount still prints.
    if (base != 0) r += " (" + duas(trib * 100 / base) + "%)";
    return r;
}

// The chassis marks a vehicle item: without it the whole block is skipped, whatever other vehicle
// fields hold.
std::string TFscNFeDANFEClass::ManterVeiculos(const TNFe& ANFe, int inItem) const
{
    if (inItem < 0 || inItem >= ANFe.Det.Count()) return {};
    const TveicProd& v = ANFe.Det[inItem].Prod.veicProd;
    if (v.chassi.empty()) return {};
    const std::string sep = SeparadorDetalhamentos();
    // The order of this table is the printing order. Every text is built before DetVeiculos
    // filters the rows, so the Descrever functions also run for fields that are not selected.
    const std::pair<TDetVeiculo, std::pair<const char*, std::string>> campos[] = {
        {dv_tpOp, {"TIPO DA OPERAÇÃO: ", DescreverTipoOperacao(v.tpOP)}},
        {dv_chassi, {"CHASSI: ", v.chassi}},
        {dv_cCor, {"CÓDIGO DA COR: ", v.cCor}},
        {dv_xCor, {"NOME DA COR: ", v.xCor}},
        {dv_pot, {"POTÊNCIA DO MOTOR: ", v.pot}},
        {dv_cilin, {"CILINDRADAS: ", v.Cilin}},
        {dv_pesoL, {"PESO LÍQUIDO: ", v.pesoL}},
        {dv_pesoB, {"PESO BRUTO: ", v.pesoB}},
        {dv_nSerie, {"NÚMERO DE SÉRIE: ", v.nSerie}},
        {dv_tpComb, {"COMBUSTÍVEL: ", DescreverTipoCombustivel(v.tpComb)}},
        {dv_nMotor, {"NÚMERO DO MOTOR: ", v.nMotor}},
        {dv_CMT, {"CAP. MÁX. TRAÇÃO: ", v.CMT}},
        {dv_dist, {"DISTÂNCIA ENTRE EIXOS: ", v.dist}},
        {dv_anoMod, {"ANO DO MODELO: ", std::to_string(v.anoMod)}},
        {dv_anoFab, {"ANO DE FABRICAÇÃO: ", std::to_string(v.anoFab)}},
        {dv_tpPint, {"TIPO DE PINTURA: ", v.tpPint}},
        {dv_tpVeic, {"TIPO DE VEÍCULO: ", DescreverTipoVeiculo(v.tpVeic)}},
        {dv_espVeic, {"ESPÉCIE DO VEÍCULO: ", DescreverEspecieVeiculo(v.espVeic)}},
        {dv_VIN, {"VIN (CHASSI): ", DescreverCondicaoVIN(v.VIN)}},
        {dv_condVeic, {"CONDIÇÃO DO VEÍCULO: ", DescreverCondicaoVeiculo(v.condVeic)}},
        {dv_cMod, {"CÓDIGO MARCA MODELO: ", v.cMod}},
        {dv_cCorDENATRAN, {"CÓDIGO COR DENATRAN: ", DescreverCorVeiculo(v.cCorDENATRAN)}},
        {dv_lota, {"CAPACIDADE MÁXIMA DE LOTAÇÃO: ", std::to_string(v.lota)}},
        {dv_tpRest, {"RESTRIÇÃO: ", DescreverRestricaoVeiculo(v.tpRest)}},
    };
    std::string r = sep;
    // A selected field prints its label even when its value is empty, unlike the lots in
    // ManterRastro.
    for (const auto& [membro, campo] : campos)
        if (DetVeiculos.contem(membro)) r += campo.first + campo.second + sep;
    return r;
}

// The block opens with a separator to part it from the text before it, and each field closes with
// one. If no field qualifies, the result is that single opening separator.
std::string TFscNFeDANFEClass::ManterMedicamentos(const TNFe& ANFe, int inItem) const
{
    if (inItem < 0 || inItem >= ANFe.Det.Count()) return {};
    const auto& meds = ANFe.Det[inItem].Prod.med;
    if (meds.Count() == 0) return {};
    const std::string sep = SeparadorDetalhamentos();
    std::string r = sep;
    for (int i = 0; i < meds.Count(); ++i) {
        const auto& m = meds[i];
        // Up to layout 3.10 the lot, quantity and dates belong to the medicine group. From 4.00
        // they are carried by the tracking group, which ManterRastro prints, and this group holds
        // the ANVISA registration, printed whatever DetMedicamentos selects. The maximum price
        // below applies to both layouts.
        if (ANFe.infNFe.Versao < 4.0) {
            if (DetMedicamentos.contem(dm_nLote) && !m.nLote.empty()) r += "LOTE: " + m.nLote + sep;
            if (DetMedicamentos.contem(dm_qLote) && m.qLote.raw() != 0) r += "QTD: " + mascara(",0.000", m.qLote.toDouble()) + sep;
            if (DetMedicamentos.contem(dm_dFab) && m.dFab != 0) r += "FAB: " + data(m.dFab) + sep;
            if (DetMedicamentos.contem(dm_dVal) && m.dVal != 0) r += "VAL: " + data(m.dVal) + sep;
        } else {
            r += "Registro ANVISA " + m.cProdANVISA + sep;
        }
        if (DetMedicamentos.contem(dm_vPMC) && m.vPMC.raw() > 0) r += "PMC: R$" + duas(m.vPMC.toDouble()) + sep;
    }
    return r;
}

// An item may list several weapons, and their fields follow one another in the same block. Only
// DetArmamentos filters them: an empty serial number still prints its label.
std::string TFscNFeDANFEClass::ManterArma(const TNFe& ANFe, int inItem) const
{
    if (inItem < 0 || inItem >= ANFe.Det.Count()) return {};
    const auto& armas = ANFe.Det[inItem].Prod.arma;
    if (armas.Count() == 0) return {};
    const std::string sep = SeparadorDetalhamentos();
    std::string r = sep;
    for (int i = 0; i < armas.Count(); ++i) {
        const auto& a = armas[i];
        if (DetArmamentos.contem(da_tpArma)) r += "TIPO DE ARMA: " + DescreverTipoArma(a.tpArma) + sep;
        if (DetArmamentos.contem(da_nSerie)) r += "No. SÉRIE ARMA: " + a.nSerie + sep;
        if (DetArmamentos.contem(da_nCano)) r += "No. SÉRIE CANO: " + a.nCano + sep;
        if (DetArmamentos.contem(da_descr)) r += "DESCRIÇÃO ARMA: " + a.descr + sep;
    }
    return r;
}

// A positive ANP product code marks a fuel item; without one neither the CIDE values nor the pump
// readings are printed.
std::string TFscNFeDANFEClass::ManterCombustivel(const TNFe& ANFe, int inItem) const
{
    if (inItem < 0 || inItem >= ANFe.Det.Count()) return {};
    const TComb& c = ANFe.Det[inItem].Prod.comb;
    if (c.cProdANP <= 0) return {};
    const std::string sep = SeparadorDetalhamentos();
    std::string r = sep;
    if (DetCombustiveis.contem(dc_cProdANP)) r += "CÓD. PRODUTO ANP: " + std::to_string(c.cProdANP) + sep;
    if (DetCombustiveis.contem(dc_CODIF) && !c.CODIF.empty()) r += "AUTORIZAÇÃO/CODIF: " + c.CODIF + sep;
    if (DetCombustiveis.contem(dc_qTemp) && c.qTemp.raw() > 0)
        r += "QTD. FATURADA TEMP. AMBIENTE: " + mascara(",0.0000", c.qTemp.toDouble()) + sep;
    if (DetCombustiveis.contem(dc_UFCons)) r += "UF DE CONSUMO: " + c.UFcons + sep;
    // The three CIDE fields hang on a positive base quantity, so a selected rate or amount stays
    // hidden when the base is zero.
    if (c.CIDE.qBCProd.raw() > 0) {
        if (DetCombustiveis.contem(dc_qBCProd)) r += "BASE DE CÁLCULO CIDE: " + mascara(",0.0000", c.CIDE.qBCProd.toDouble()) + sep;
        if (DetCombustiveis.contem(dc_vAliqProd)) r += "ALÍQUOTA CIDE: " + mascara(",0.0000", c.CIDE.vAliqProd.toDouble()) + sep;
        if (DetCombustiveis.contem(dc_vCIDE)) r += "VALOR CIDE: " + duas(c.CIDE.vCIDE.toDouble()) + sep;
    }
    const Tencerrante& e = c.encerrante;
    // The pump readings do not depend on DetCombustiveis: a positive nozzle number is enough. The
    // pump number is printed only when positive, whereas the tank and both readings always
    // accompany the nozzle.
    if (e.nBico > 0) {
        r += "ENCERRANTE" + sep + "BICO: " + std::to_string(e.nBico) + sep;
        if (e.nBomba > 0) r += "BOMBA: " + std::to_string(e.nBomba) + sep;
        r += "TANQUE: " + std::to_string(e.nTanque) + sep + "NO INÍCIO: " + mascara(",0.000", e.vEncIni.toDouble()) + sep +
             "NO FINAL: " + mascara(",0.000", e.vEncFin.toDouble()) + sep;
    }
    return r;
}

// Prints the lots of any tracked product, not just medicines. An empty selection is tested up
// front, so switching all fields off leaves no stray separator.
std::string TFscNFeDANFEClass::ManterRastro(const TNFe& ANFe, int inItem) const
{
    if (inItem < 0 || inItem >= ANFe.Det.Count()) return {};
    const auto& rastros = ANFe.Det[inItem].Prod.rastro;
    if (DetRastros.vazio() || rastros.Count() == 0) return {};
    const std::string sep = SeparadorDetalhamentos();
    std::string r = sep;
    for (int i = 0; i < rastros.Count(); ++i) {
        const auto& x = rastros[i];
        if (DetRastros.contem(dr_nLote) && !x.nLote.empty()) r += "LOTE: " + x.nLote + sep;
        if (DetRastros.contem(dr_qLote) && x.qLote.raw() != 0) r += "QTD: " + mascara(",0.000", x.qLote.toDouble()) + sep;
        if (DetRastros.contem(dr_dFab) && x.dFab != 0) r += "FAB: " + qv::formatDateTime("dd/mm/yyyy", x.dFab) + sep;
        if (DetRastros.contem(dr_dVal) && x.dVal != 0) r += "VAL: " + qv::formatDateTime("dd/mm/yyyy", x.dVal) + sep;
        if (DetRastros.contem(dr_cAgreg) && !x.cAgreg.empty()) r += "C.AGREGAÇÃO: " + x.cAgreg + sep;
    }
    return r;
}

// The result is money or a percentage depending on ImprimeDescPorPercentual, so a caller has to
// label it by the same option. A discount of 15 on 3 units at 50 gives 15 * 100 / 150 = 10. If the
// discount, price or quantity is not positive, the percentage is 0, which also keeps the division
// away from zero.
double TFscNFeDANFEClass::ManterVDesc(Currency dvDesc, double dVUnCom, double dQCom) const
{
    if (!ImprimeDescPorPercentual) return dvDesc.toDouble();
    if (dvDesc.raw() > 0 && dVUnCom > 0 && dQCom > 0) return dvDesc.toDouble() * 100 / (dVUnCom * dQCom);
    return 0;
}

// Taxes of 30 give 15 against products of 200, or 12 against a note total of 250. The custom kind
// returns its stored rate and ignores all three amounts. A base that is zero or negative gives 0.
double TFscNFeDANFEClass::ManterVTribPerc(double dVTotTrib, double dVProd, double dVNF) const
{
    switch (FTributosPercentual) {
    case TPercentualTributos::ptValorProdutos: return dVProd > 0 ? dVTotTrib * 100 / dVProd : 0;
    case TPercentualTributos::ptValorNF: return dVNF > 0 ? dVTotTrib * 100 / dVNF : 0;
    case TPercentualTributos::ptPersonalizado: return FTributosPercentualPersonalizado;
    }
    return 0;
}

// Under idaiComValor a zero or negative value hides the column; the other two choices ignore the
// value.
bool TFscNFeDANFEClass::ManterColunaDesconto(double valor) const
{
    switch (ImprimeDescAcrescItem) {
    case TImprimeDescAcrescItem::idaiNunca: return false;
    case TImprimeDescAcrescItem::idaiComValor: return valor > 0;
    case TImprimeDescAcrescItem::idaiSempre: return true;
    }
    return true;
}

// The document model sits in the 21st and 22nd digits of an access key, after the state, year and
// month, and issuer's CNPJ; offset 20 is therefore the right start. Keys shorter than 22
// characters, and models other than 59 and 65, get the NFe title.
std::string TFscNFeDANFEClass::TituloChaveReferenciada(const std::string& chave)
{
    const std::string modelo = chave.size() >= 22 ? chave.substr(20, 2) : std::string();
    if (modelo == "59") return "CFe-SAT Ref.:";
    if (modelo == "65") return "NFCe Ref.:";
    return "NFe Ref.:";
}

// Groups references under one title: starting from nothing, adding A and then B gives "NFe
// Ref.:(A), (B)", and a title not yet in the text is added after a comma, as in ", CTe Ref.:(C)".
// A false condition returns the text untouched. Callers have already built valor by then, so that
// expression must cope with an absent reference.
std::string TFscNFeDANFEClass::AdicionarReferencia(bool condicao, const std::string& texto, const std::string& titulo,
                                                   const std::string& valor)
{
    if (!condicao) return texto;
    std::string r;
    if (texto.empty()) r = titulo;
    else if (texto.find(titulo) != std::string::npos) r = texto + ", ";
    else r = texto + ", " + titulo;
    return r + "(" + valor + ")";
}

// Each entry of NFref is tested for every kind of reference, and the kinds it does not hold pass
// through unchanged. The presence test differs by kind: a key, a CNPJ, a known ECF model or a
// positive number.
std::string TFscNFeDANFEClass::ManterDocreferenciados(const TNFe& ANFe) const
{
    const auto& refs = ANFe.Ide.NFref;
    if (!ExibeDadosDocReferenciados || refs.Count() == 0) return {};
    std::string r;
    for (int i = 0; i < refs.Count(); ++i) {
        const auto& x = refs[i];
        r = AdicionarReferencia(!x.refNFe.empty(), r, TituloChaveReferenciada(x.refNFe), dfe::FormatarChaveAcesso(x.refNFe));
        r = AdicionarReferencia(!x.refCTe.empty(), r, "CTe Ref.:", dfe::FormatarChaveAcesso(x.refCTe));
        r = AdicionarReferencia(x.RefECF.modelo != TECFModRef::ECFModRefVazio, r, "ECF Ref.:",
                                "modelo: " + CodificarECFModRef(x.RefECF.modelo) + " ECF: " + x.RefECF.nECF + " COO: " +
                                    x.RefECF.nCOO);
        r = AdicionarReferencia(!x.RefNF.CNPJ.empty(), r, "NF Ref.:",
                                "série: " + std::to_string(x.RefNF.serie) + " número: " + std::to_string(x.RefNF.nNF) +
                                    " emit: " + TFscDFeDANFeReport::FormatarCNPJCPF(x.RefNF.CNPJ) + " modelo: " + std::to_string(x.RefNF.modelo));
        r = AdicionarReferencia(x.RefNFP.nNF > 0, r, "NFP Ref.:",
                                "série: " + std::to_string(x.RefNFP.serie) + " número: " + std::to_string(x.RefNFP.nNF) +
                                    " modelo: " + x.RefNFP.modelo + " emit: " + TFscDFeDANFeReport::FormatarCNPJCPF(x.RefNFP.CNPJCPF) +
                                    " IE: " + x.RefNFP.IE + " UF: " + siglaUF(x.RefNFP.cUF));
    }
    // The closing separator is added only when some reference was printed, so blank entries leave
    // no empty line.
    if (!r.empty()) r += SeparadorDetalhamentos();
    return r;
}

// Normal emission prints nothing. EPEC emission adds the start time and the reason for the
// contingency, each replaced by a space when missing so that its label still prints; the other
// emission types get the general notice alone.
std::string TFscNFeDANFEClass::ManterContingencia(const TNFe& ANFe) const
{
    using dfe::TFscTipoEmissao;
    const std::string brk = CaractereQuebraDeLinha();
    switch (ANFe.Ide.tpEmis) {
    case TFscTipoEmissao::teNormal: return {};
    case TFscTipoEmissao::teDPEC:
        return "DANFE IMPRESSO EM CONTINGÊNCIA - EPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO BRASIL" + brk +
               "DATA/HORA INÍCIO: " + (ANFe.Ide.dhCont == 0 ? std::string(" ") : qv::formatDateTimeBR(ANFe.Ide.dhCont)) +
               brk + "MOTIVO CONTINGÊNCIA: " + (ANFe.Ide.xJust.empty() ? std::string(" ") : ANFe.Ide.xJust) + brk;
    default: return "DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS" + brk;
    }
}

// The protocol is printed here only for notes issued on security paper, teContingencia or teFSDA,
// and only after authorisation (cStat 100). Before the answer arrives there is no protocol to
// show.
std::string TFscNFeDANFEClass::ManterProtocolo(const TNFe& ANFe) const
{
    using dfe::TFscTipoEmissao;
    if ((ANFe.Ide.tpEmis != TFscTipoEmissao::teContingencia && ANFe.Ide.tpEmis != TFscTipoEmissao::teFSDA) ||
        ANFe.procNFe.cStat != 100)
        return {};
    return "PROTOCOLO DE AUTORIZAÇÃO DE USO: " + ANFe.procNFe.nProt + " " +
           qv::formatDateTime("dd/mm/yyyy hh:nn:ss", ANFe.procNFe.dhRecbto) + CaractereQuebraDeLinha();
}

std::string TFscNFeDANFEClass::ManterSuframa(const TNFe& ANFe) const
{
    if (ANFe.Dest.ISUF.empty() || !ExibeDadosInscricaoSuframa) return {};
    return "INSCRIÇÃO SUFRAMA: " + ANFe.Dest.ISUF + CaractereQuebraDeLinha();
}

// The title carries an opening parenthesis that stays open here, so that later payments can join
// the same list; ManterPagamentos closes it after the last one.
std::string TFscNFeDANFEClass::AdicionarPagamento(const std::string& texto, const std::string& titulo, const std::string& valor)
{
    if (texto.empty()) return titulo + valor;
    if (texto.find(titulo) != std::string::npos) return texto + ", " + valor;
    return texto + ", " + titulo + valor;
}

// Two payments give "Pagamento(s): (A R$10,00, B R$5,00)", with A and B standing for their
// descriptions. Other settings of ExibeCampoDePagamento yield nothing in this text.
std::string TFscNFeDANFEClass::ManterPagamentos(const TNFe& ANFe) const
{
    if (ExibeCampoDePagamento != TInformacoesDePagamento::eipAdicionais || ANFe.pag.Count() == 0) return {};
    std::string r;
    for (int i = 0; i < ANFe.pag.Count(); ++i) {
        const auto& p = ANFe.pag[i];
        r = AdicionarPagamento(r, "Pagamento(s): (", DescreverTipoPagamento(p.tPag, p.xPag) + " R$" + duas(p.vPag.toDouble()));
    }
    if (!r.empty()) r += ")" + SeparadorDetalhamentos();
    return r;
}

// The order of this sum is the printing order: protocol first, the issuer's complementary text
// near the end and the contingency notice last.
std::string TFscNFeDANFEClass::ManterInformacoesDadosAdicionais(const TNFe& ANFe) const
{
    std::string r = ManterProtocolo(ANFe) + ManterSuframa(ANFe) + ManterPagamentos(ANFe) + ManterDocreferenciados(ANFe) +
                    ManterInfAdFisco(ANFe) + ManterObsFisco(ANFe) + ManterProcreferenciado(ANFe) + ManterInfContr(ANFe) +
                    ManterInfCompl(ANFe) + ManterContingencia(ANFe);
    // Line breaks are converted once, after joining, so the builders can all use
    // CaractereQuebraDeLinha. The same mark inside the note's own texts is converted too.
    return substituir(r, CaractereQuebraDeLinha(), "\r\n");
}

// ---------------------------------------------------------------- DANFCe

TFscNFeDANFCEClass::TFscNFeDANFCEClass() { SetTipoDANFE(dfe::TFscTipoImpressao::tiNFCe); }

// One line and two lines exclude each other: switching one on switches the other off. Switching
// one off does not select the other, so both may be off.
void TFscNFeDANFCEClass::AtribuirImprimeEmUmaLinha(bool v)
{
    if (v == FImprimeEmUmaLinha) return;
    FImprimeEmUmaLinha = v;
    if (v) FImprimeEmDuasLinhas = false;
}

void TFscNFeDANFCEClass::AtribuirImprimeEmDuasLinhas(bool v)
{
    if (v == FImprimeEmDuasLinhas) return;
    FImprimeEmDuasLinhas = v;
    if (v) FImprimeEmUmaLinha = false;
}

// The kind is described before the try block, so the fallback can use it; an exception raised by
// that first description reaches the caller.
std::string TFscNFeDANFCEClass::ManterDescricaoPagamentos(const TpagCollectionItem& p) const
{
    const std::string tipo = DescreverTipoPagamento(p.tPag, p.xPag);
    try {
        // Comparing as unsigned turns a negative brand into a huge number, so both ends of the
        // range are covered by one test. A brand outside it becomes an empty text instead of being
        // described.
        const std::string bandeira =
            unsigned(p.tBand) <= unsigned(TBandeiraCartao::bcOutros) ? DescreverBandeiraCartao(p.tBand) : std::string();
        const std::string autorizacao = p.cAut.empty() ? std::string() : "- Aut: " + p.cAut;
        std::string r;
        // DescricaoPagamentos chooses the parts, but their order is fixed. A selected brand adds
        // its trailing space even when empty, and the authorisation brings its own leading dash.
        if (DescricaoPagamentos.contem(icaTipo)) r += tipo + " ";
        if (DescricaoPagamentos.contem(icaBandeira)) r += bandeira + " ";
        if (DescricaoPagamentos.contem(icaAutorizacao)) r += autorizacao;
        return r;
    } catch (const std::exception&) {
        return tipo + " ";   // the payment's kind alone when its card details cannot be described
    }
}

} // namespace nfe
