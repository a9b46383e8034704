#include "issued_document.h"

#include "FscNFeXmlReader.h"
#include "datetime.h"

#include <utility>

namespace qv::server::taxfiles {
namespace {

std::string day(TDateTime t) { return t == 0 ? std::string() : qv::formatDateTime("yyyy-mm-dd", t); }

std::string digits(int code, std::size_t width = 0)
{
    if (code <= 0)
        return {};
    std::string t = std::to_string(code);
    return t.size() < width ? std::string(width - t.size(), '0') + t : t;
}

// The participant the document names: the recipient of an exit.
Party partyOf(const nfe::TDest& who, const std::string& code)
{
    Party p;
    p.code = code;
    p.name = who.xNome;
    // The reader keeps the CNPJ, or the CPF when there is none, in one member.
    (who.CNPJCPF.size() == 11 ? p.cpf : p.cnpj) = who.CNPJCPF;
    p.ie = who.IE;
    const nfe::TEnderDest& a = who.EnderDest;
    p.street = a.xLgr;
    p.number = a.nro;
    p.complement = a.xCpl;
    p.district = a.xBairro;
    p.cityCode = digits(a.cMun);
    p.uf = a.UF;
    p.cep = digits(a.CEP, 8);
    p.phone = a.fone;
    return p;
}

Item itemOf(const nfe::TDetCollectionItem& det)
{
    Item it;
    const nfe::TProd& prod = det.Prod;
    it.code = prod.cProd;
    it.description = prod.xProd;
    it.ncm = prod.NCM;
    it.ean = prod.cEAN;
    it.unit = prod.uCom;
    it.cfop = prod.CFOP;
    it.quantity = prod.qCom;
    it.vProd = prod.vProd;
    it.vDesc = prod.vDesc;
    it.vFrete = prod.vFrete;
    it.vSeg = prod.vSeg;
    it.vOutro = prod.vOutro;
    const nfe::TICMS& icms = det.Imposto.ICMS;
    const std::string cst = nfe::CodificarCSTIcms(icms.CST);
    const std::string situation = cst.empty() ? nfe::CodificarCSOSNIcms(icms.CSOSN) : cst;
    // An item without the ICMS group states no origin either.
    it.cst = icmsSituation((situation.empty() ? std::string() : nfe::CodificarOrigemMercadoria(icms.orig)) + situation);
    it.vBC = icms.vBC;
    it.pICMS = icms.pICMS;
    it.vICMS = icms.vICMS;
    it.vFCP = icms.vFCP;
    it.vBCST = icms.vBCST;
    it.pST = icms.pICMSST;
    it.vST = icms.vICMSST;
    it.vFCPST = icms.vFCPST;
    if (situation == "20" || situation == "70") {
        // What the reduction of the base left untaxed: the base the item would have had less
        // the base it has.
        const Currency full = it.vProd + it.vFrete + it.vSeg + it.vOutro - it.vDesc;
        if (full > it.vBC)
            it.vRedBC = full - it.vBC;
    }
    // IPI, PIS and COFINS only where the item has the group: a situation the item does not
    // state is left empty in the files.
    if (const nfe::TIPI& ipi = det.Imposto.IPI; ipi.Informado) {
        it.cstIpi = nfe::CodificarCstIpi(ipi.CST);
        it.vBCIPI = ipi.vBC;
        it.pIPI = ipi.pIPI;
        it.vIPI = ipi.vIPI;
    }
    if (const nfe::TPIS& pis = det.Imposto.PIS; pis.Informado) {
        it.cstPis = nfe::CodificarCSTPis(pis.CST);
        it.vBCPis = pis.vBC;
        it.pPis = pis.pPIS;
        it.vPis = pis.vPIS;
    }
    if (const nfe::TCOFINS& cofins = det.Imposto.COFINS; cofins.Informado) {
        it.cstCofins = nfe::CodificarCSTCofins(cofins.CST);
        it.vBCCofins = cofins.vBC;
        it.pCofins = cofins.pCOFINS;
        it.vCofins = cofins.vCOFINS;
    }
    return it;
}

// The payment indicator the analytic file asks for, from the document: a payment "without
// payment" (tPag 90) is "other"; a bill of more than one duplicate, or of one due after the day
// of issue, is "in instalments"; any other is "cash".
std::string paymentIndicator(const nfe::TNFe& n)
{
    bool withoutPayment = n.pag.Count() > 0;
    for (const nfe::TpagCollectionItem& p : n.pag) {
        if (p.indPag == nfe::TIndicadorPagamento::ipPrazo)
            return "1";
        if (p.tPag != nfe::TTipoPagamento::fpSemPagamento)
            withoutPayment = false;
    }
    const auto& dups = n.Cobr.Dup;
    if (dups.Count() > 1 || (dups.Count() == 1 && qv::dateOf(dups[0].dVenc) > qv::dateOf(n.Ide.dEmi)))
        return "1";
    return withoutPayment ? "2" : "0";
}

Refusal notAnNFe(const StoredNote& note)
{
    return Refusal(note.named + " tem um XML guardado que não é de NF-e: consulte-a no servidor antes de gerar o arquivo.");
}

// The document read whole by the NF-e reader; its refusals said in the files' words.
nfe::TNFe read(std::string xml, const StoredNote& note)
{
    try {
        // An amount the files declare is never read as zero.
        nfe::TNFe n = nfe::TNFeXmlReader::LerDocumento(std::move(xml), true);
        if (n.infNFe.ID.empty())   // an authorisation record without the document
            throw notAnNFe(note);
        return n;
    } catch (const Refusal&) {
        throw;
    } catch (const nfe::ENFeValorInvalido& e) {
        throw Refusal("Um XML guardado tem em <" + e.Elemento + "> o valor \"" + e.Texto +
                      "\", que não é um número: consulte a nota no servidor antes de gerar o arquivo.");
    } catch (const nfe::ENFeSemInfNFe&) {
        throw notAnNFe(note);
    } catch (const std::exception& e) {
        throw Refusal(note.named + " tem um XML guardado que não se lê (" + e.what() +
                      "): consulte-a no servidor antes de gerar o arquivo.");
    }
}

} // namespace

Document issuedDocument(std::string xml, const StoredNote& note)
{
    const nfe::TNFe n = read(std::move(xml), note);
    const nfe::TIde& ide = n.Ide;
    Document d;
    d.model = ide.modelo;
    d.series = std::to_string(ide.serie);
    d.number = ide.nNF;
    d.exit = ide.tpNF != nfe::TTipoNFe::tnEntrada;
    d.complement = ide.finNFe == nfe::TFinalidadeNFe::fnComplementar;
    d.issued = day(ide.dEmi);
    if (d.issued.size() != 10 || n.Det.Count() == 0)
        throw Refusal(note.named + " tem um XML guardado sem a data de emissão ou sem os itens: consulte-a no servidor "
                                   "antes de gerar o arquivo.");
    const std::string moved = day(ide.dSaiEnt);
    d.movement = moved.empty() ? d.issued : moved;
    d.freightIndicator = nfe::CodificarModalidadeFrete(n.Transp.modFrete);
    d.paymentIndicator = paymentIndicator(n);
    // The NFC-e names no participant in the files, even with the buyer's CPF on it.
    if (d.model != 65 && n.Dest.Informado) {
        if (note.partyCode <= 0 && note.needsPartyCode)
            throw Refusal(note.named + " tem destinatário sem código de cadastro: vincule o cliente cadastrado à nota "
                                       "(ou cadastre-o) antes de gerar o arquivo.");
        d.hasParty = true;
        d.party = partyOf(n.Dest, std::to_string(note.partyCode));
        // In homologation the authority asks for its test text in place of the recipient's name:
        // the file names the participant as the invoice does.
        if (ide.tpAmb == nfe::TFscTipoAmbiente::taHomologacao && !note.partyName.empty())
            d.party.name = note.partyName;
    }
    const nfe::TICMSTot& t = n.Total.ICMSTot;
    d.vNF = t.vNF;
    addAmounts(d, t);
    d.vFCPUFDest = t.vFCPUFDest;
    d.vICMSUFDest = t.vICMSUFDest;
    d.vICMSUFRemet = t.vICMSUFRemet;
    int number = 0;
    for (const nfe::TDetCollectionItem& det : n.Det) {
        d.items.push_back(itemOf(det));
        d.items.back().number = ++number;
    }
    return d;
}

} // namespace qv::server::taxfiles
