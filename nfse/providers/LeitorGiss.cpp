/*
 * Adds the Giss groups to the ABRASF 2.x reader. LerValores runs the base version first, then
 * LerTrib walks the taxation group and also carries some of its amounts into the general fields of
 * Valores. LerXmlNfse controls the reading of the note, its cancellation and its substitution. All
 * readers write to the one NFSe record, so a later step can replace what an earlier one stored.
 */
#include "LeitorGiss.h"

#include "FscNFSeConversao.h"
#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"

namespace nfse {

int TNFSeR_Giss204::LerCodigoPaisServico(qv::XmlNode no)
{
    // A null node is converted as code 0 instead of being read.
    return CodigoISOToCodigoPais(no ? Inteiro(no, "CodigoPais") : 0);
}

int TNFSeR_Giss204::LerCodigoPaisTomador(qv::XmlNode no)
{
    return CodigoISOToCodigoPais(no ? Inteiro(no, "CodigoPais") : 0);
}

void TNFSeR_Giss204::LerValores(qv::XmlNode no)
{
    // Called before the null test, so the base class receives the node even when it is null. It
    // must come first, because the tax readers below replace some general fields.
    TNFSeR_ABRASFv2::LerValores(no);
    qv::XmlNode v = no ? no.child("Valores") : qv::XmlNode();
    if (!v) return;
    LerTrib(v);
    if (qv::XmlNode g = v.child("IBSCBS")) LerIBSCBS(g, NFSe.IBSCBS);
}

void TNFSeR_Giss204::LerTrib(qv::XmlNode valores)
{
    qv::XmlNode trib = valores.child("trib");
    if (!trib) return;
    LerTribMun(trib);
    LerTribFed(trib);
    LerTotTrib(trib);
}

void TNFSeR_Giss204::LerTribMun(qv::XmlNode trib)
{
    qv::XmlNode m = trib.child("tribMun");
    if (!m) return;
    bool ok = false;
    auto& d = NFSe.Servico.Valores.tribMun;
    d.tribISSQN = StrTotribISSQN(ok, Texto(m, "tribISSQN"));
    // This country comes as an ISO letter code, unlike the numeric "CodigoPais" of the addresses,
    // and so needs the other conversion.
    d.cPaisResult = SiglaISOToCodigoPais(Texto(m, "cPaisResult"));
    LerBM(m);
    LerExigSusp(m);
    d.tpImunidade = StrTotpImunidade(ok, Texto(m, "tpImunidade"));
    d.tpRetISSQN = StrTotpRetISSQN(ok, Texto(m, "tpRetISSQN"));
    d.pAliq = Decimal(m, "pAliq");
    TValores& v = NFSe.Servico.Valores;
    // Every type other than trNaoRetido counts as withheld. The choice overrides the IssRetido and
    // ValorIssRetido already in the record.
    if (d.tpRetISSQN == TtpRetISSQN::trNaoRetido) {
        v.IssRetido = TnfseSituacaoTributaria::stNormal;
        v.ValorIssRetido = 0;
    } else {
        v.IssRetido = TnfseSituacaoTributaria::stRetencao;
        // Takes the ISS amount that infNFSe holds at this moment, so that amount must be read
        // before "tribMun". If it is 50, the withheld ISS becomes 50.
        v.ValorIssRetido = NFSe.infNFSe.valores.ValorIss;
    }
}

void TNFSeR_Giss204::LerBM(qv::XmlNode tribMun)
{
    qv::XmlNode bm = tribMun.child("BM");
    if (!bm) return;
    auto& d = NFSe.Servico.Valores.tribMun;
    d.nBM = Texto(bm, "nBM");
    d.vRedBCBM = Decimal(bm, "vRedBCBM");
    d.pRedBCBM = Decimal(bm, "pRedBCBM");
}

void TNFSeR_Giss204::LerExigSusp(qv::XmlNode tribMun)
{
    qv::XmlNode e = tribMun.child("exigSusp");
    if (!e) return;
    bool ok = false;
    auto& d = NFSe.Servico.Valores.tribMun;
    d.tpSusp = StrTotpSusp(ok, Texto(e, "tpSusp"));
    d.nProcesso = Texto(e, "nProcesso");
}

void TNFSeR_Giss204::LerTribFed(qv::XmlNode trib)
{
    qv::XmlNode f = trib.child("tribFed");
    if (!f) return;
    auto& d = NFSe.Servico.Valores.tribFed;
    LerPisCofins(f);
    d.vRetCP = Decimal(f, "vRetCP");
    d.vRetIRRF = Decimal(f, "vRetIRRF");
    d.vRetCSLL = Decimal(f, "vRetCSLL");
    TValores& v = NFSe.Servico.Valores;
    // Only a positive amount replaces the general field: a vRetIRRF of 15 becomes ValorIr, while 0
    // keeps the value already there. The same holds for the next two, where vRetCP feeds
    // ValorInss.
    if (d.vRetIRRF > 0) v.ValorIr = d.vRetIRRF;
    if (d.vRetCSLL > 0) v.ValorCsll = d.vRetCSLL;
    if (d.vRetCP > 0) v.ValorInss = d.vRetCP;
}

void TNFSeR_Giss204::LerPisCofins(qv::XmlNode tribFed)
{
    qv::XmlNode p = tribFed.child("piscofins");
    if (!p) return;
    bool ok = false;
    auto& d = NFSe.Servico.Valores.tribFed;
    d.CST = StrToCST(ok, Texto(p, "CST"));
    d.vBCPisCofins = Decimal(p, "vBCPisCofins");
    d.pAliqPis = Decimal(p, "pAliqPis");
    d.pAliqCofins = Decimal(p, "pAliqCofins");
    d.vPis = Decimal(p, "vPis");
    d.vCofins = Decimal(p, "vCofins");
    d.tpRetPisCofins = StrTotpRetPisCofins(ok, Texto(p, "tpRetPisCofins"));
    // Unlike the withheld amounts in LerTribFed, these two are copied without a test, so a zero in
    // the group also replaces the earlier value.
    NFSe.Servico.Valores.ValorPis = d.vPis;
    NFSe.Servico.Valores.ValorCofins = d.vCofins;
}

void TNFSeR_Giss204::LerTotTrib(qv::XmlNode trib)
{
    qv::XmlNode t = trib.child("totTrib");
    if (!t) return;
    LerVTotTrib(t);
    LerPTotTrib(t);
    bool ok = false;
    const std::string lido = Texto(t, "indTotTrib");
    // An absent or empty "indTotTrib" is converted as if it were "1".
    const std::string ind = lido.empty() ? std::string("1") : lido;
    auto& d = NFSe.Servico.Valores.totTrib;
    d.indTotTrib = StrToindTotTrib(ok, ind);
    d.pTotTribSN = Decimal(t, "pTotTribSN");
}

void TNFSeR_Giss204::LerVTotTrib(qv::XmlNode totTrib)
{
    qv::XmlNode v = totTrib.child("vTotTrib");
    if (!v) return;
    auto& d = NFSe.Servico.Valores.totTrib;
    d.vTotTribFed = Decimal(v, "vTotTribFed");
    d.vTotTribEst = Decimal(v, "vTotTribEst");
    d.vTotTribMun = Decimal(v, "vTotTribMun");
}

void TNFSeR_Giss204::LerPTotTrib(qv::XmlNode totTrib)
{
    qv::XmlNode p = totTrib.child("pTotTrib");
    if (!p) return;
    auto& d = NFSe.Servico.Valores.totTrib;
    d.pTotTribFed = Decimal(p, "pTotTribFed");
    d.pTotTribEst = Decimal(p, "pTotTribEst");
    d.pTotTribMun = Decimal(p, "pTotTribMun");
}

bool TNFSeR_Giss204::LerXmlNfse(qv::XmlNode raiz)
{
    // A null root counts as success and leaves the record unchanged.
    if (!raiz) return true;
    qv::XmlNode nfse = raiz.child("Nfse");
    // Accepts both shapes: a root that wraps an "Nfse" element and a root that is already that
    // element.
    LerInfNfse(nfse ? nfse : raiz);
    // Cancellation and substitution are searched from the root, since they are not inside the
    // "Nfse" element.
    LerNfseCancelamento(raiz);
    LerNfseSubstituicao(raiz);
    std::string chave = Texto(raiz, "ChaveNotaNacional");
    // Comes after LerInfNfse so that the national key, when present, takes the place of the
    // verification code.
    if (!chave.empty()) NFSe.CodigoVerificacao = chave;
    LerCampoLink();
    return true;
}

} // namespace nfse
