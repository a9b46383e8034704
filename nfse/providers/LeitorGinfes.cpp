/*
 * Extends the ABRASF 1.x reader with the additional Ginfes groups. Each override lets the base
 * class read its part first and then adds to the same NFSe record or replaces fields in it. The
 * additional groups are optional, and an absent one leaves its fields alone.
 */
#include "LeitorGinfes.h"

#include "FscNFSeConversao.h"
#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"

#include <cmath>

namespace nfse {

namespace {

// A number outside an enumeration's range becomes its first ("unknown") value.
template <class E>
E Ordinal(long long n)
{
    // The test precedes the cast so that no value without an enumerator gets into the record. With
    // a Quantidade of 4, 3 passes, while -1 and 4 give the first value. It relies on enumerators
    // numbered from 0 without gaps.
    if (n < 0 || n >= InfoEnumerado<E>::Quantidade) return E{};
    return static_cast<E>(n);
}

} // namespace

void TNFSeR_Ginfes::LerServico(qv::XmlNode no)
{
    if (!no) return;
    TNFSeR_ABRASFv1::LerServico(no);
    qv::XmlNode s = no.child("Servico");
    if (!s) return;
    NFSe.Servico.CodigoNBS = Texto(s, "CodigoNbs");
    LerComercioExterior(s);
}

void TNFSeR_Ginfes::LerComercioExterior(qv::XmlNode servico)
{
    qv::XmlNode c = servico ? servico.child("comExt") : qv::XmlNode();
    if (!c) return;
    TComExterior& d = NFSe.Servico.comExt;
    bool ok = false;
    d.mdPrestacao = Ordinal<TmdPrestacao>(InteiroEstrito(c, "mdPrestacao"));
    d.vincPrest = StrTovincPrest(ok, Texto(c, "vincPrest"));
    d.tpMoeda = InteiroEstrito(c, "tpMoeda");
    d.vServMoeda = Decimal(c, "vServMoeda");
    // Read as a decimal and rounded to the nearest integer, so "2.00" is accepted as 2 before the
    // range check.
    d.mecAFComexP = Ordinal<TmecAFComexP>(std::llround(Decimal(c, "mecAFComexP")));
    d.movTempBens = Ordinal<TMovTempBens>(InteiroEstrito(c, "movTempBens"));
    d.nDI = Texto(c, "nDI");
    d.nRE = Texto(c, "nRE");
    d.mdic = Inteiro(c, "mdic");
    TmecAFComexT t = StrTomecAFComexT(ok, Texto(c, "mecAFComexT"));
    // Stored only if the text was recognised; otherwise the earlier value stays. vincPrest above
    // is stored without that check.
    if (ok) d.mecAFComexT = t;
}

void TNFSeR_Ginfes::LerValores(qv::XmlNode no)
{
    if (!no) return;
    TNFSeR_ABRASFv1::LerValores(no);
    qv::XmlNode v = no.child("Valores");
    if (!v) return;
    LerTrib(v);
    if (qv::XmlNode g = v.child("IBSCBS")) {
        // One XML group feeds two records: the declaration's IBSCBS and the one under infNFSe.
        LerIBSCBS(g, NFSe.IBSCBS);
        LerIBSCBSNFSe(g, NFSe.infNFSe.IBSCBS);
    }
}

void TNFSeR_Ginfes::LerTrib(qv::XmlNode valores)
{
    qv::XmlNode trib = valores ? valores.child("trib") : qv::XmlNode();
    qv::XmlNode tot = trib ? trib.child("totTrib") : qv::XmlNode();
    // "totTrib" is the gate: without it no percentage is read.
    if (!tot) return;
    auto& t = NFSe.Servico.Valores.totTrib;
    t.pTotTribSN = Decimal(tot, "pTotTribSN");
    if (qv::XmlNode p = trib.child("pTotTrib")) {
        t.pTotTribFed = Decimal(p, "pTotTribFed");
        t.pTotTribEst = Decimal(p, "pTotTribEst");
        t.pTotTribMun = Decimal(p, "pTotTribMun");
    }
}

void TNFSeR_Ginfes::LerTomadorServico(qv::XmlNode no)
{
    if (!no) return;
    TNFSeR_ABRASFv1::LerTomadorServico(no);
    // Runs after the base reader, so that a foreign address replaces the address fields it also
    // fills.
    if (qv::XmlNode t = no.child("Tomador")) LerEnderecoExteriorTomador(t);
}

void TNFSeR_Ginfes::LerEnderecoExteriorTomador(qv::XmlNode tomador)
{
    qv::XmlNode e = tomador ? tomador.child("EnderecoExterior") : qv::XmlNode();
    if (!e) return;
    auto& d = NFSe.Tomador.Endereco;
    d.CodigoPais = CodigoISOToCodigoPais(Inteiro(e, "CodigoPais"));
    d.Endereco = Texto(e, "EnderecoCompletoExterior");
    d.CEP = Texto(e, "cEndPost");
    d.xMunicipio = Texto(e, "xCidade");
    // UF receives a state, province or region as free text, such as "Ontario", so it need not be a
    // two-letter code here.
    d.UF = Texto(e, "xEstProvReg");
}

} // namespace nfse
