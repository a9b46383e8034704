/*
 * Fills a TNFe model from the XML text of an NF-e, alone or inside a processed-document wrapper.
 * The public entries check and parse the text, then Ler takes the protocol, the document's Id and
 * layout version, and hands each group of infNFe to its own reader. The version is kept in FVersao
 * and decides later which tags are looked for, so it has to be set before the groups are read. The
 * identification group must likewise come before the items, because the IPI default depends on the
 * operation type stored there. Optional groups reach their readers as empty nodes, which leave the
 * model's values in place. Failures travel as exceptions, and only LerTexto turns them into a
 * return value.
 */
#include "FscNFeXmlReader.h"

#include <memory>

namespace nfe {

namespace {

using qv::XmlNode;

// Values of a child by its name, from the element itself or from its children gathered once
// (qv::XmlChildren) where a group asks for many of them.
template <class N> std::string T(const N& n, std::string_view k) { return n.readText(k); }
// This and the next three helpers pass the child node itself, found or not, to the base reader's
// converters. What a missing or malformed value becomes is therefore settled there, and not by the
// RecusarValorInvalido test that C makes.
template <class N> int I(const N& n, std::string_view k) { return TFscXmlReader::ObterInteiro(n.child(k)); }
template <class N> double D(const N& n, std::string_view k) { return TFscXmlReader::ObterDecimal(n.child(k)); }
template <class N> TDateTime Dt(const N& n, std::string_view k) { return TFscXmlReader::ObterData(n.child(k)); }
template <class N> TDateTime DH(const N& n, std::string_view k) { return TFscXmlReader::ObterDataHora(n.child(k)); }
// Runs the text through decodeReferences after it has been read, so that a reference still present
// in a name, such as &amp;, becomes its character. It is meant for party names; other texts go
// through T unchanged.
inline std::string Nome(XmlNode n, std::string_view k) { return qv::xmlvalue::decodeReferences(n.readText(k)); }


} // namespace

// Reads a money, quantity or rate child. A missing child gives a default Currency, and convertible
// text gives its value. Text that does not convert depends on RecusarValorInvalido: when off,
// "abc" in vProd becomes a default Currency; when on, it throws ENFeValorInvalido with the tag,
// the text and the element's path.
template <class N>
Currency TNFeXmlReader::C(const N& n, std::string_view k) const
{
    const XmlNode el = n.child(k);
    if (!el) return Currency();
    if (const auto v = el.withText(qv::xmlvalue::toCurrency)) return *v;
    if (!RecusarValorInvalido) return Currency();
    std::string texto = el.trimmedText();
    // Even with refusal on, a child that is present but blank counts as not informed: only text
    // with something in it can be refused.
    if (texto.empty()) return Currency();
    throw ENFeValorInvalido(std::string(k), std::move(texto), dfe::CaminhoElemento(n, k));
}

// Needs both a destination and a text; lacking either it throws instead of returning false. The
// only value it returns is true, so callers detect failure by catching exceptions.
bool TNFeXmlReader::LerXml()
{
    if (!FNFe) throw ENFeXmlReader("Destino não informado, informe a classe [TNFe] de destino.");
    if (Arquivo.empty()) throw ENFeXmlReader("Arquivo xml da Nfe não carregado.");
    // Parsing comes before the model is copied, so a text that does not parse costs no copy.
    CarregarDocumento();
    // Read into a copy so that a failure leaves the model as it was.
    auto copia = std::make_unique<TNFe>(*FNFe);
    // The copy starts from the destination's current contents, so a group absent from the XML
    // keeps the values it had there before the read.
    Ler(*copia);
    *FNFe = std::move(*copia);
    return true;
}

// Wraps LerXml for callers that do not want exceptions. On failure erro receives the message and
// destino stays as it was, since LerXml assigns the model only after a complete read. On success
// erro is not touched, so test the return value and not the string.
bool TNFeXmlReader::LerTexto(const std::string& xml, TNFe& destino, std::string& erro)
{
    try {
        TNFeXmlReader leitor(&destino);
        leitor.Arquivo = xml;
        return leitor.LerXml();
    } catch (const std::exception& e) {
        erro = e.what();
        return false;
    }
}

// Reads into a fresh local model and returns it. No protective copy is needed here: when something
// throws, the half-filled local is discarded and the exception reaches the caller. With
// recusarValorInvalido set, amounts that C cannot convert stop the read instead of becoming
// default values.
TNFe TNFeXmlReader::LerDocumento(std::string xml, bool recusarValorInvalido)
{
    TNFe nfe;
    TNFeXmlReader leitor(&nfe);
    leitor.RecusarValorInvalido = recusarValorInvalido;
    leitor.Arquivo = std::move(xml);
    // The test looks at Arquivo and not at the parameter, whose contents were moved away on the
    // line before.
    if (leitor.Arquivo.empty()) throw ENFeXmlReader("Arquivo xml da Nfe não carregado.");
    leitor.CarregarDocumento();
    leitor.Ler(nfe);
    return nfe;
}

// Walks the parsed document, so CarregarDocumento must have run first. It writes straight into nfe
// as it goes and may throw midway; keeping a caller's model intact is the job of LerXml and
// LerDocumento.
void TNFeXmlReader::Ler(TNFe& nfe)
{
    XmlNode root = FDocument.root();
    XmlNode docNFe = root;
    // Both wrapper names are accepted, with the protocol and the NF-e as siblings below them. With
    // another root name the root itself is taken as the NF-e, and the search for infNFe below
    // decides whether that holds.
    if (root.localName() == "nfeProc" || root.localName() == "procNFe") {
        Ler_protNFe(root.child("protNFe"), nfe);
        docNFe = root.child("NFe");
    }
    // A wrapper without an NFe child ends here without an error: the protocol may have been filled
    // while the rest of the model stays as it was.
    if (!docNFe) return;

    XmlNode inf = docNFe.child("infNFe");
    // This case has an exception type of its own, so a caller can tell a document without infNFe
    // from the other read errors.
    if (!inf) throw ENFeSemInfNFe();
    if (!inf.hasAttribute("Id")) throw ENFeXmlReader("Não encontrei o atributo: Id");
    std::string id = qv::xmlvalue::trim(inf.attribute("Id"));
    if (!inf.hasAttribute("versao")) throw ENFeXmlReader("Não encontrei o atributo: versao");
    std::string versao = qv::xmlvalue::trim(inf.attribute("versao"));
    // The version is converted before anything is stored, so a bad versao throws with its text and
    // path while infNFe in the model is still unchanged.
    auto numero = qv::xmlvalue::toDouble(versao);
    if (!numero) throw dfe::NumeroInvalido(versao, "numérico", dfe::CaminhoElemento(inf, "versao"), true);
    nfe.infNFe.ID = id;
    nfe.infNFe.Versao = *numero;
    // The group readers compare this number. For example "2.00" takes the branches below 3, "3.10"
    // those from 3 up but below 4, and "4.00" those from 4 up. Setting it after Ler_infNFe would
    // select tags by a stale version.
    FVersao = *numero;

    Ler_infNFe(inf, nfe);
    // These three groups are siblings of infNFe, not children, so they are looked up on the NFe
    // element.
    Ler_infNFeSupl(docNFe.child("infNFeSupl"), nfe);
    Ler_infPAA(docNFe.child("infPAA"), nfe);
    LerSignature(docNFe.child("Signature"), nfe.signature);
}

// Reads the authority's protocol into procNFe. A missing protNFe or infProt is accepted and
// changes nothing, which is the normal state of a document not yet authorised.
void TNFeXmlReader::Ler_protNFe(XmlNode n, TNFe& nfe)
{
    if (!n) return;
    XmlNode p = n.child("infProt");
    if (!p) return;
    // Once infProt exists, tpAmb is mandatory: without it the whole read stops before procNFe is
    // touched.
    if (!p.child("tpAmb")) throw ENFeXmlReader("A tag <tpAmb> está ausente no grupo <infProt> do XML carregado.");
    TProcDFe& r = nfe.procNFe;
    r.Id = qv::xmlvalue::trim(p.attribute("Id"));
    LerInfProt(p, r, "chNFe");
}

// Hands each child group of infNFe to its reader. Most calls could change places, but ide must
// stay ahead of det, since Ler_imposto consults Ide.tpNF to choose a default IPI code.
void TNFeXmlReader::Ler_infNFe(XmlNode n, TNFe& nfe)
{
    Ler_ide(n.child("ide"), nfe);
    Ler_emit(n.child("emit"), nfe);
    Ler_avulsa(n.child("avulsa"), nfe);
    Ler_dest(n.child("dest"), nfe);
    Ler_local(n.child("retirada"), nfe.Retirada);
    Ler_local(n.child("entrega"), nfe.Entrega);
    // Each autXML element yields one entry holding whichever identifier ObterCNPJCPF finds in it.
    for (XmlNode a : n.children("autXML")) nfe.autXML.New().CNPJCPF = ObterCNPJCPF(a);
    // Items are visited in document order by stepping from one det sibling to the next. That order
    // matters because Ler_det numbers the items by position.
    for (XmlNode d = n.child("det"); d; d = d.nextElement("det")) Ler_det(d, nfe);
    Ler_total(n.child("total"), nfe);
    Ler_transp(n.child("transp"), nfe);
    // The whole infNFe node is passed because cobr and pag are separate children of it, and pag
    // may repeat.
    Ler_cobrPag(n, nfe);
    Ler_infIntermed(n.child("infIntermed"), nfe);
    Ler_pgtoVinc(n.child("gPgtoVinc"), nfe.pgtoVinc);
    Ler_infAdic(n.child("infAdic"), nfe);
    Ler_exporta(n.child("exporta"), nfe);
    Ler_compra(n.child("compra"), nfe);
    Ler_cana(n.child("cana"), nfe);
    Ler_infRespTec(n.child("infRespTec"), nfe);
    Ler_agropecuario(n.child("agropecuario"), nfe);
}

// Reads the identification group, whose tags vary with the layout. Fields skipped for an older
// version keep the model's values and are not reset.
void TNFeXmlReader::Ler_ide(XmlNode no, TNFe& nfe)
{
    if (!no) return;
    // The children are gathered once because dozens of lookups by name follow; searching the
    // element afresh for each would repeat the same walk.
    const qv::XmlChildren n(no);
    TIde& ide = nfe.Ide;
    ide.cUF = I(n, "cUF");
    ide.cNF = I(n, "cNF");
    // A numeric code that reads as 0 is stored as -2, so 0 does not remain in cNF after a read:
    // "00000000" gives -2, while "00000012" gives 12.
    if (ide.cNF == 0) ide.cNF = -2;
    ide.natOp = T(n, "natOp");
    ide.indPag = DFE_CODIGO(n, "indPag", DecodificarIndicadorPagamento);
    ide.modelo = I(n, "mod");
    ide.serie = I(n, "serie");
    ide.nNF = I(n, "nNF");
    // Below version 3 issue and departure are plain dates and the departure time is a separate
    // tag. From 3 on each is one date-time under another name, so hSaiEnt is not filled and the
    // time is inside dSaiEnt.
    if (FVersao < 3) {
        ide.dEmi = Dt(n, "dEmi");
        ide.dSaiEnt = Dt(n, "dSaiEnt");
        ide.hSaiEnt = TFscXmlReader::ObterHora(n.child("hSaiEnt"));
    } else {
        ide.dEmi = DH(n, "dhEmi");
        ide.dSaiEnt = DH(n, "dhSaiEnt");
    }
    ide.dPrevEntrega = Dt(n, "dPrevEntrega");
    ide.tpNF = DFE_CODIGO(n, "tpNF", DecodificarTipoNFe);
    // The destination of the operation is looked for only from version 3; for older documents the
    // model's value stands.
    if (FVersao >= 3) ide.idDest = DFE_CODIGO(n, "idDest", DecodificarDestinoOperacao);
    ide.cMunFG = I(n, "cMunFG");
    ide.cMunFGIBS = I(n, "cMunFGIBS");
    ide.tpImp = DFE_CODIGO(n, "tpImp", DecodificarTipoImpressao);
    ide.tpEmis = DFE_CODIGO(n, "tpEmis", DecodificarTipoEmissao);
    ide.cDV = I(n, "cDV");
    ide.tpAmb = DFE_CODIGO(n, "tpAmb", DecodificarTipoAmbiente);
    ide.finNFe = DFE_CODIGO(n, "finNFe", DecodificarFinalidadeNFe);
    // The debit and credit note types belong to version 4 and later; tpNFDebito and tpNFCredito
    // are left alone for earlier documents.
    if (FVersao >= 4) {
        ide.tpNFDebito = DFE_CODIGO(n, "tpNFDebito", DecodificarTpNFDebito);
        ide.tpNFCredito = DFE_CODIGO(n, "tpNFCredito", DecodificarTpNFCredito);
    }
    if (FVersao >= 3) {
        ide.indFinal = DFE_CODIGO(n, "indFinal", DecodificarConsumidorFinal);
        ide.indPres = DFE_CODIGO(n, "indPres", DecodificarPresencaComprador);
    }
    if (FVersao >= 4) ide.indIntermed = DFE_CODIGO(n, "indIntermed", DecodificarIndIntermed);
    ide.procEmi = DFE_CODIGO(n, "procEmi", DecodificarProcessoEmissao);
    ide.verProc = T(n, "verProc");
    ide.dhCont = DH(n, "dhCont");
    ide.xJust = T(n, "xJust");
    ide.cIndOp = T(n, "cIndOp");
    // NFref may repeat, and every occurrence becomes an entry of its own in the reference list.
    for (XmlNode r : n.children("NFref")) Ler_NFref(r, nfe);
    Ler_gCompraGov(n.child("gCompraGov"), ide.gCompraGov);
    Ler_gPagAntecipado(n.child("gPagAntecipado"), ide.gPagAntecipado);
}

// Adds one entry per NFref whichever kind of reference it carries. The kinds are tested
// independently, and the parts for those not present keep the defaults of the new entry.
void TNFeXmlReader::Ler_NFref(XmlNode n, TNFe& nfe)
{
    TNFrefCollectionItem& r = nfe.Ide.NFref.New();
    r.refNFe = T(n, "refNFe");
    r.refNFeSig = T(n, "refNFeSig");
    if (XmlNode nf = n.child("refNF")) {
        r.RefNF.cUF = I(nf, "cUF");
        r.RefNF.AAMM = T(nf, "AAMM");
        r.RefNF.CNPJ = T(nf, "CNPJ");
        r.RefNF.modelo = I(nf, "mod");
        r.RefNF.serie = I(nf, "serie");
        r.RefNF.nNF = I(nf, "nNF");
    }
    if (XmlNode p = n.child("refNFP")) {
        r.RefNFP.cUF = I(p, "cUF");
        r.RefNFP.AAMM = T(p, "AAMM");
        r.RefNFP.CNPJCPF = ObterCNPJCPF(p);
        r.RefNFP.IE = T(p, "IE");
        // The model code passes through an integer, which drops leading zeros: "04" is stored as
        // the text "4".
        r.RefNFP.modelo = std::to_string(I(p, "mod"));
        r.RefNFP.serie = I(p, "serie");
        r.RefNFP.nNF = I(p, "nNF");
    }
    r.refCTe = T(n, "refCTe");
    if (XmlNode e = n.child("refECF")) {
        r.RefECF.modelo = DFE_CODIGO(e, "mod", DecodificarECFModRef);
        r.RefECF.nECF = T(e, "nECF");
        r.RefECF.nCOO = T(e, "nCOO");
    }
}

// Reads the issuer. CNPJ and CPF share the single field CNPJCPF, here and for the other parties
// that use ObterCNPJCPF.
void TNFeXmlReader::Ler_emit(XmlNode n, TNFe& nfe)
{
    if (!n) return;
    TEmit& e = nfe.Emit;
    e.CNPJCPF = ObterCNPJCPF(n);
    e.xNome = T(n, "xNome");
    e.xFant = T(n, "xFant");
    e.IE = T(n, "IE");
    e.IEST = T(n, "IEST");
    e.IM = T(n, "IM");
    e.CNAE = T(n, "CNAE");
    e.CRT = DFE_CODIGO(n, "CRT", DecodificarCRT);
    e.tpRegimeIBSCBS = DFE_CODIGO(n, "tpRegimeIBSCBS", DecodificarTpRegimeIBSCBS);
    e.ISUFEmit = T(n, "ISUFEmit");
    Ler_endereco(n.child("enderEmit"), e.EnderEmit);
}

// Reads the address of the issuer or the recipient. An absent address returns before the country
// defaults, so they apply only to an address that exists.
void TNFeXmlReader::Ler_endereco(XmlNode n, TEndereco& e)
{
    if (!n) return;
    e.xLgr = T(n, "xLgr");
    e.nro = T(n, "nro");
    e.xCpl = T(n, "xCpl");
    e.xBairro = T(n, "xBairro");
    e.cMun = I(n, "cMun");
    e.xMun = T(n, "xMun");
    e.UF = T(n, "UF");
    e.CEP = I(n, "CEP");
    e.cPais = I(n, "cPais");
    // Country code and country name are completed independently. An address with neither ends as
    // 1058 and "BRASIL"; one with only a foreign code keeps that code but still gets the name
    // "BRASIL".
    if (e.cPais == 0) e.cPais = 1058;
    e.xPais = T(n, "xPais");
    if (e.xPais.empty()) e.xPais = "BRASIL";
    e.fone = T(n, "fone");
}

void TNFeXmlReader::Ler_avulsa(XmlNode n, TNFe& nfe)
{
    if (!n) return;
    TAvulsa& a = nfe.Avulsa;
    a.CNPJ = T(n, "CNPJ");
    a.xOrgao = T(n, "xOrgao");
    a.matr = T(n, "matr");
    a.xAgente = T(n, "xAgente");
    a.fone = T(n, "fone");
    a.UF = T(n, "UF");
    a.nDAR = T(n, "nDAR");
    a.dEmi = Dt(n, "dEmi");
    a.vDAR = C(n, "vDAR");
    a.repEmi = T(n, "repEmi");
    a.dPag = Dt(n, "dPag");
}

// Reads the recipient. Unlike other optional groups, its absence has an effect, because the state
// registration indicator must still say something about the buyer.
void TNFeXmlReader::Ler_dest(XmlNode n, TNFe& nfe)
{
    TDest& d = nfe.Dest;
    if (!n) {
        // Without a recipient the buyer is taken as not being an ICMS contributor. Informado is
        // not set on this path, which lets later code tell an absent dest from an empty one.
        d.indIEDest = TindIEDest::inNaoContribuinte;
        return;
    }
    d.Informado = true;
    d.CNPJCPF = ObterCNPJCPF(n);
    if (FVersao >= 3) d.idEstrangeiro = T(n, "idEstrangeiro");
    d.xNome = Nome(n, "xNome");
    // Below version 3 the tag is not looked for, so indIEDest keeps the model's value;
    // idEstrangeiro and IM follow the same rule.
    if (FVersao >= 3) d.indIEDest = DFE_CODIGO(n, "indIEDest", DecodificarIndIEDest);
    d.IE = T(n, "IE");
    d.ISUF = T(n, "ISUF");
    if (FVersao >= 3) d.IM = T(n, "IM");
    d.Email = T(n, "email");
    Ler_endereco(n.child("enderDest"), d.EnderDest);
}

// Shared by the pickup and delivery places. The country is stored as read, without the defaults
// that Ler_endereco applies.
void TNFeXmlReader::Ler_local(XmlNode n, TLocal& l)
{
    if (!n) return;
    l.CNPJCPF = ObterCNPJCPF(n);
    l.xNome = Nome(n, "xNome");
    l.xLgr = T(n, "xLgr");
    l.nro = T(n, "nro");
    l.xCpl = T(n, "xCpl");
    l.xBairro = T(n, "xBairro");
    l.cMun = I(n, "cMun");
    l.xMun = T(n, "xMun");
    l.UF = T(n, "UF");
    l.CEP = I(n, "CEP");
    l.cPais = I(n, "cPais");
    l.xPais = T(n, "xPais");
    l.fone = T(n, "fone");
    l.Email = T(n, "email");
    l.IE = T(n, "IE");
}

// --------------------------------------------------------------------------------- items

void TNFeXmlReader::Ler_det(XmlNode n, TNFe& nfe)
{
    TDetCollectionItem& item = nfe.Det.New();
    // The number is the item's position after the append, not the nItem attribute of the XML: the
    // first det gets 1 and the third gets 3, whatever the attributes say.
    item.Prod.nItem = nfe.Det.Count();
    item.infAdProd = T(n, "infAdProd");
    Ler_prod(n.child("prod"), nfe, item.Prod);
    Ler_imposto(n.child("imposto"), nfe, item.Imposto);
    // impostoDevol holds the returned percentage directly but the returned IPI amount one level
    // deeper, inside its own IPI element, which may be absent while pDevol is present.
    if (XmlNode dev = n.child("impostoDevol")) {
        item.pDevol = C(dev, "pDevol");
        if (XmlNode ipi = dev.child("IPI")) item.vIPIDevol = C(ipi, "vIPIDevol");
    }
    Ler_obsItem(n.child("obsItem"), item);
    item.vItem = C(n, "vItem");
    Ler_DFeReferenciado(n.child("DFeReferenciado"), item.DFeReferenciado);
}

// Reads the product data of an item, then its repeating and specialised groups. Plain values use
// the children gathered once in n, which also serves the repeated groups.
void TNFeXmlReader::Ler_prod(XmlNode no, TNFe&, TProd& p)
{
    if (!no) return;
    const qv::XmlChildren n(no);
    p.cProd = T(n, "cProd");
    p.cEAN = T(n, "cEAN");
    p.cBarra = T(n, "cBarra");
    p.xProd = T(n, "xProd");
    p.NCM = T(n, "NCM");
    p.CEST = T(n, "CEST");
    // These tags are looked for only from version 4. In older documents the fields and the
    // presumed credit list stay as the new item had them.
    if (FVersao >= 4) {
        p.indEscala = DFE_CODIGO(n, "indEscala", DecodificarIndEscala);
        p.CNPJFab = T(n, "CNPJFab");
        p.cBenef = T(n, "cBenef");
        for (XmlNode g : n.children("gCred")) {
            auto& c = p.CredPresumido.New();
            c.cCredPresumido = T(g, "cCredPresumido");
            c.pCredPresumido = D(g, "pCredPresumido");
            c.vCredPresumido = D(g, "vCredPresumido");
        }
    }
    p.tpCredPresIBSZFM = DFE_CODIGO(n, "tpCredPresIBSZFM", DecodificarTpCredPresIBSZFM);
    p.EXTIPI = T(n, "EXTIPI");
    p.CFOP = T(n, "CFOP");
    p.uCom = T(n, "uCom");
    p.qCom = C(n, "qCom");
    // Unit prices are read with D into a double, whereas quantities and line totals use C. The
    // refusal of invalid amounts that C applies therefore does not come into play for vUnCom,
    // vUnComLiq and vUnTrib.
    p.vUnCom = D(n, "vUnCom");
    p.vProd = C(n, "vProd");
    p.vUnComLiq = D(n, "vUnComLiq");
    p.vProdLiq = C(n, "vProdLiq");
    p.cEANTrib = T(n, "cEANTrib");
    p.cBarraTrib = T(n, "cBarraTrib");
    p.uTrib = T(n, "uTrib");
    p.qTrib = C(n, "qTrib");
    p.vUnTrib = D(n, "vUnTrib");
    p.vFrete = C(n, "vFrete");
    p.vSeg = C(n, "vSeg");
    p.vDesc = C(n, "vDesc");
    p.vOutro = C(n, "vOutro");
    p.IndTot = DFE_CODIGO(n, "indTot", DecodificarIndicadorTotal);
    p.xPed = T(n, "xPed");
    p.nItemPed = T(n, "nItemPed");
    p.nRECOPI = T(n, "nRECOPI");
    p.nFCI = T(n, "nFCI");
    p.indBemMovelUsado = DFE_CODIGO(n, "indBemMovelUsado", DecodificarIndicadorEx);
    p.cAtivSN = DFE_CODIGO(n, "cAtivSN", DecodificarCAtivSN);

    for (XmlNode v : n.children("NVE")) p.NVE.New().NVE = v.trimmedText();
    // The list is emptied before it is filled, as are the export, batch, medicine and weapon lists
    // below, so a product that already had entries ends with just those of this XML.
    p.DI.Clear();
    for (XmlNode d : n.children("DI")) Ler_DI(d, p);
    p.detExport.Clear();
    for (XmlNode d : n.children("detExport")) Ler_detExport(d, p);
    p.rastro.Clear();
    for (XmlNode r : n.children("rastro")) Ler_rastro(r, p);
    Ler_veicProd(n.child("veicProd"), p);
    p.med.Clear();
    for (XmlNode m : n.children("med")) Ler_med(m, p);
    p.arma.Clear();
    for (XmlNode a : n.children("arma")) Ler_arma(a, p);
    Ler_comb(n.child("comb"), p);
}

// Reads one import declaration with its additions. The importer identifier goes through
// ObterCNPJCPF although the field is named CNPJ.
void TNFeXmlReader::Ler_DI(XmlNode n, TProd& p)
{
    TDICollectionItem& d = p.DI.New();
    d.nDi = T(n, "nDI");
    d.dDi = Dt(n, "dDI");
    d.xLocDesemb = T(n, "xLocDesemb");
    d.UFDesemb = T(n, "UFDesemb");
    d.dDesemb = Dt(n, "dDesemb");
    // Going through an integer normalises the code before decoding: "01" and "1" both reach the
    // decoder as "1". The intermediation type below is treated the same way.
    d.tpViaTransp = DecodificarTipoViaTransp(std::to_string(I(n, "tpViaTransp")));
    d.vAFRMM = C(n, "vAFRMM");
    d.tpIntermedio = DecodificarTipoIntermedio(std::to_string(I(n, "tpIntermedio")));
    d.CNPJ = ObterCNPJCPF(n);
    d.UFTerceiro = T(n, "UFTerceiro");
    d.cExportador = T(n, "cExportador");
    d.adi.Clear();
    for (XmlNode a : n.children("adi")) {
        auto& ad = d.adi.New();
        ad.nAdicao = I(a, "nAdicao");
        // The tag is nSeqAdic while the field is nSeqAdi; a lookup by the field's name would find
        // nothing.
        ad.nSeqAdi = I(a, "nSeqAdic");
        ad.cFabricante = T(a, "cFabricante");
        ad.vDescDI = C(a, "vDescDI");
        ad.nDraw = T(a, "nDraw");
    }
}

// An export detail may carry only the drawback number. The indirect export data sits in its own
// exportInd child and is filled only when that exists.
void TNFeXmlReader::Ler_detExport(XmlNode n, TProd& p)
{
    auto& d = p.detExport.New();
    d.nDraw = T(n, "nDraw");
    if (XmlNode e = n.child("exportInd")) {
        d.nRE = T(e, "nRE");
        d.chNFe = T(e, "chNFe");
        d.qExport = C(e, "qExport");
    }
}

void TNFeXmlReader::Ler_rastro(XmlNode n, TProd& p)
{
    auto& r = p.rastro.New();
    r.nLote = T(n, "nLote");
    r.qLote = C(n, "qLote");
    r.dFab = Dt(n, "dFab");
    r.dVal = Dt(n, "dVal");
    r.cAgreg = T(n, "cAgreg");
}

// Reads the data of a vehicle sold as the item. XML names are case-sensitive, so the tags tpOp and
// cilin must stay as written even though the fields are spelled tpOP and Cilin.
void TNFeXmlReader::Ler_veicProd(XmlNode n, TProd& p)
{
    if (!n) return;
    TveicProd& v = p.veicProd;
    v.tpOP = DFE_CODIGO(n, "tpOp", DecodificarTipoOperacao);
    v.chassi = T(n, "chassi");
    v.cCor = T(n, "cCor");
    v.xCor = T(n, "xCor");
    v.pot = T(n, "pot");
    v.Cilin = T(n, "cilin");
    v.pesoL = T(n, "pesoL");
    v.pesoB = T(n, "pesoB");
    v.nSerie = T(n, "nSerie");
    v.tpComb = T(n, "tpComb");
    v.nMotor = T(n, "nMotor");
    v.CMT = T(n, "CMT");
    v.dist = T(n, "dist");
    v.anoMod = I(n, "anoMod");
    v.anoFab = I(n, "anoFab");
    v.tpPint = T(n, "tpPint");
    v.tpVeic = I(n, "tpVeic");
    v.espVeic = I(n, "espVeic");
    v.VIN = T(n, "VIN");
    v.condVeic = DFE_CODIGO(n, "condVeic", DecodificarCondicaoVeiculo);
    v.cMod = T(n, "cMod");
    v.cCorDENATRAN = T(n, "cCorDENATRAN");
    v.lota = I(n, "lota");
    v.tpRest = I(n, "tpRest");
}

void TNFeXmlReader::Ler_med(XmlNode n, TProd& p)
{
    auto& m = p.med.New();
    m.cProdANVISA = T(n, "cProdANVISA");
    m.xMotivoIsencao = T(n, "xMotivoIsencao");
    m.nLote = T(n, "nLote");
    m.qLote = C(n, "qLote");
    m.dFab = Dt(n, "dFab");
    m.dVal = Dt(n, "dVal");
    m.vPMC = C(n, "vPMC");
}

// Called once per arma element; each call appends one weapon with its own serial and barrel
// numbers.
void TNFeXmlReader::Ler_arma(XmlNode n, TProd& p)
{
    auto& a = p.arma.New();
    a.tpArma = DFE_CODIGO(n, "tpArma", DecodificarTipoArma);
    a.nSerie = T(n, "nSerie");
    a.nCano = T(n, "nCano");
    a.descr = T(n, "descr");
}

// Reads the fuel data. Its subgroups are optional and independent of each other, so an absent one
// leaves its part of the record as it was.
void TNFeXmlReader::Ler_comb(XmlNode n, TProd& p)
{
    if (!n) return;
    TComb& c = p.comb;
    c.cProdANP = I(n, "cProdANP");
    c.pMixGN = C(n, "qMixGN");
    c.descANP = T(n, "descANP");
    c.pGLP = C(n, "pGLP");
    c.pGNn = C(n, "pGNn");
    c.pGNi = C(n, "pGNi");
    c.vPart = C(n, "vPart");
    c.CODIF = T(n, "CODIF");
    c.qTemp = C(n, "qTemp");
    c.UFcons = T(n, "UFCons");
    c.ICMSCons.UFcons = T(n, "UFcons");
    if (XmlNode cide = n.child("CIDE")) {
        c.CIDE.qBCProd = C(cide, "qBCProd");
        c.CIDE.vAliqProd = C(cide, "vAliqProd");
        c.CIDE.vCIDE = C(cide, "vCIDE");
    }
    if (XmlNode e = n.child("encerrante")) {
        c.encerrante.nBico = I(e, "nBico");
        c.encerrante.nBomba = I(e, "nBomba");
        c.encerrante.nTanque = I(e, "nTanque");
        c.encerrante.vEncIni = C(e, "vEncIni");
        c.encerrante.vEncFin = C(e, "vEncFin");
    }
    c.pBio = C(n, "pBio");
    // A blend may list several origins; each origComb adds one entry with its import indicator,
    // state code and share.
    for (XmlNode o : n.children("origComb")) {
        auto& oc = c.origComb.New();
        oc.indImport = DFE_CODIGO(o, "indImport", DecodificarIndImport);
        oc.cUFOrig = I(o, "cUFOrig");
        oc.pOrig = C(o, "pOrig");
    }
    if (XmlNode g = n.child("ICMSComb")) {
        c.ICMS.vBCICMS = C(g, "vBCICMS");
        c.ICMS.vICMS = C(g, "vICMS");
        c.ICMS.vBCICMSST = C(g, "vBCICMSST");
        c.ICMS.vICMSST = C(g, "vICMSST");
    }
    if (XmlNode g = n.child("ICMSInter")) {
        c.ICMSInter.vBCICMSSTDest = C(g, "vBCICMSSTDest");
        c.ICMSInter.vICMSSTDest = C(g, "vICMSSTDest");
    }
    // When this group exists, its UFCons replaces the value that ICMSCons.UFcons received from the
    // comb element above, so it has to be read after that line.
    if (XmlNode g = n.child("ICMSCons")) {
        c.ICMSCons.vBCICMSSTCons = C(g, "vBCICMSSTCons");
        c.ICMSCons.vICMSSTCons = C(g, "vICMSSTCons");
        c.ICMSCons.UFcons = T(g, "UFCons");
    }
}

// Reads the item's two optional notes, one for the taxpayer and one for the tax authority, with
// the same lambda.
void TNFeXmlReader::Ler_obsItem(XmlNode n, TDetCollectionItem& item)
{
    if (!n) return;
    auto ler = [](XmlNode o, TobsItem& obs) {
        if (!o) return;
        // The attribute is tested first so that a note without xCampo keeps the field's value
        // instead of getting an empty one.
        if (o.hasAttribute("xCampo")) obs.xCampo = qv::xmlvalue::trim(o.attribute("xCampo"));
        obs.xTexto = T(o, "xTexto");
    };
    ler(n.child("obsCont"), item.obsCont);
    ler(n.child("obsFisco"), item.obsFisco);
}

// --------------------------------------------------------------------------------- taxes

void TNFeXmlReader::Ler_imposto(XmlNode no, TNFe& nfe, TImposto& imp)
{
    if (!no) return;
    const qv::XmlChildren n(no);
    imp.vTotTrib = C(n, "vTotTrib");
    if (XmlNode grupo = n.child("ICMS")) {
        const qv::XmlChildren icms(grupo);
        static constexpr std::string_view kVariantes[] = {
            "ICMS00", "ICMS02", "ICMS10", "ICMS15", "ICMS20", "ICMS30", "ICMS40", "ICMS51", "ICMS53", "ICMS60",
            "ICMS61", "ICMS70", "ICMS90", "ICMSSN101", "ICMSSN102", "ICMSSN201", "ICMSSN202", "ICMSSN500",
            "ICMSSN900", "ICMSPart", "ICMSST", "ICMSPrevistoPagtoAntecip"};
        // Each variant present is read into the same record. Ler_ICMS assigns nearly all of its
        // fields on every call, so if two variants occurred, the one later in this list would
        // prevail, whatever their order in the XML.
        for (std::string_view v : kVariantes)
            if (XmlNode g = icms.child(v)) Ler_ICMS(g, imp.ICMS);
        // Some variants reuse the plain CST codes, so the element name is needed to tell them
        // apart. This must follow the loop, because cst refers to the value that Ler_ICMS has just
        // stored. For example CST 10 inside ICMSPart becomes cstPart10, while the same code inside
        // ICMS10 stays cst10.
        TCSTIcms& cst = imp.ICMS.CST;
        if (icms.child("ICMSPart")) {
            if (cst == TCSTIcms::cst10) cst = TCSTIcms::cstPart10;
            else if (cst == TCSTIcms::cst90) cst = TCSTIcms::cstPart90;
        } else if (icms.child("ICMSPrevistoPagtoAntecip")) {
            // This variant gets its own value whatever CST was read, unlike the two others, which
            // translate only specific codes.
            cst = TCSTIcms::cstICMSPrevisto;
        } else if (icms.child("ICMSST")) {
            // Only codes 41 and 60 have a counterpart for ICMSST; another code read from that
            // element is kept unchanged.
            if (cst == TCSTIcms::cst41) cst = TCSTIcms::cstRep41;
            else if (cst == TCSTIcms::cst60) cst = TCSTIcms::cstRep60;
        }
    }
    if (XmlNode g = n.child("ICMSUFDest")) {
        auto& u = imp.ICMSUFDest;
        u.vBCUFDest = C(g, "vBCUFDest");
        u.vBCFCPUFDest = C(g, "vBCFCPUFDest");
        u.pFCPUFDest = C(g, "pFCPUFDest");
        u.pICMSUFDest = C(g, "pICMSUFDest");
        u.pICMSInter = C(g, "pICMSInter");
        u.pICMSInterPart = C(g, "pICMSInterPart");
        u.vFCPUFDest = C(g, "vFCPUFDest");
        u.vICMSUFDest = C(g, "vICMSUFDest");
        u.vICMSUFRemet = C(g, "vICMSUFRemet");
    }
    if (XmlNode g = n.child("IPI")) {
        auto& ipi = imp.IPI;
        ipi.Informado = true;
        ipi.clEnq = T(g, "clEnq");
        ipi.CNPJProd = T(g, "CNPJProd");
        ipi.cSelo = T(g, "cSelo");
        ipi.qSelo = I(g, "qSelo");
        ipi.cEnq = T(g, "cEnq");
        // Gives a default in case the group has neither IPITrib nor IPINT: ipi53 for an incoming
        // document, ipi03 otherwise. A CST found in either child below replaces it, so this line
        // must come first.
        ipi.CST = nfe.Ide.tpNF == TTipoNFe::tnEntrada ? TCstIpi::ipi53 : TCstIpi::ipi03;
        if (XmlNode t = g.child("IPITrib")) {
            ipi.CST = DFE_CODIGO(t, "CST", DecodificarCstIpi);
            ipi.vBC = C(t, "vBC");
            ipi.qUnid = C(t, "qUnid");
            ipi.vUnid = C(t, "vUnid");
            ipi.pIPI = C(t, "pIPI");
            ipi.vIPI = C(t, "vIPI");
        }
        if (XmlNode t = g.child("IPINT")) ipi.CST = DFE_CODIGO(t, "CST", DecodificarCstIpi);
    }
    if (XmlNode g = n.child("II")) {
        imp.II.vBc = C(g, "vBC");
        imp.II.vDespAdu = C(g, "vDespAdu");
        imp.II.vII = C(g, "vII");
        imp.II.vIOF = C(g, "vIOF");
    }
    // The variants of PIS share one record. PISAliq fills base and rate, PISQtde fills quantity
    // and value per unit, PISNT fills only the code, and PISOutr may use either way of
    // calculating. Fields foreign to the variant keep their earlier values.
    if (XmlNode g = n.child("PIS")) {
        auto& pis = imp.PIS;
        pis.Informado = true;
        if (XmlNode v = g.child("PISAliq")) {
            pis.CST = DFE_CODIGO(v, "CST", DecodificarCSTPis);
            pis.vBC = C(v, "vBC");
            pis.pPIS = C(v, "pPIS");
            pis.vPIS = C(v, "vPIS");
        }
        if (XmlNode v = g.child("PISQtde")) {
            pis.CST = DFE_CODIGO(v, "CST", DecodificarCSTPis);
            pis.qBCProd = C(v, "qBCProd");
            pis.vAliqProd = C(v, "vAliqProd");
            pis.vPIS = C(v, "vPIS");
        }
        if (XmlNode v = g.child("PISNT")) pis.CST = DFE_CODIGO(v, "CST", DecodificarCSTPis);
        if (XmlNode v = g.child("PISOutr")) {
            pis.CST = DFE_CODIGO(v, "CST", DecodificarCSTPis);
            pis.vBC = C(v, "vBC");
            pis.pPIS = C(v, "pPIS");
            pis.qBCProd = C(v, "qBCProd");
            pis.vAliqProd = C(v, "vAliqProd");
            pis.vPIS = C(v, "vPIS");
        }
    }
    // The substitution group has no variants: percentage and quantity fields are read side by
    // side, and the indicator tells whether the amount counts in the total. It carries no CST.
    if (XmlNode g = n.child("PISST")) {
        auto& s = imp.PISST;
        s.vBc = C(g, "vBC");
        s.pPis = C(g, "pPIS");
        s.qBCProd = C(g, "qBCProd");
        s.vAliqProd = C(g, "vAliqProd");
        s.vPIS = C(g, "vPIS");
        s.indSomaPISST = DFE_CODIGO(g, "indSomaPISST", DecodificarIndSomaPISST);
    }
    // Follows the same scheme as PIS, with the variant recognised by its element name. Informado
    // is set as soon as the COFINS element exists, even if no known variant is inside.
    if (XmlNode g = n.child("COFINS")) {
        auto& c = imp.COFINS;
        c.Informado = true;
        if (XmlNode v = g.child("COFINSAliq")) {
            c.CST = DFE_CODIGO(v, "CST", DecodificarCSTCofins);
            c.vBC = C(v, "vBC");
            c.pCOFINS = C(v, "pCOFINS");
            c.vCOFINS = C(v, "vCOFINS");
        }
        if (XmlNode v = g.child("COFINSQtde")) {
            c.CST = DFE_CODIGO(v, "CST", DecodificarCSTCofins);
            c.qBCProd = C(v, "qBCProd");
            c.vAliqProd = C(v, "vAliqProd");
            c.vCOFINS = C(v, "vCOFINS");
        }
        if (XmlNode v = g.child("COFINSNT")) c.CST = DFE_CODIGO(v, "CST", DecodificarCSTCofins);
        if (XmlNode v = g.child("COFINSOutr")) {
            c.CST = DFE_CODIGO(v, "CST", DecodificarCSTCofins);
            c.vBC = C(v, "vBC");
            c.pCOFINS = C(v, "pCOFINS");
            c.qBCProd = C(v, "qBCProd");
            c.vAliqProd = C(v, "vAliqProd");
            c.vCOFINS = C(v, "vCOFINS");
        }
    }
    if (XmlNode g = n.child("COFINSST")) {
        auto& s = imp.COFINSST;
        s.vBC = C(g, "vBC");
        s.pCOFINS = C(g, "pCOFINS");
        s.qBCProd = C(g, "qBCProd");
        s.vAliqProd = C(g, "vAliqProd");
        s.vCOFINS = C(g, "vCOFINS");
        s.indSomaCOFINSST = DFE_CODIGO(g, "indSomaCOFINSST", DecodificarIndSomaCOFINSST);
    }
    // Service tax has two municipality codes that must not be confused: cMunFG and cMun come from
    // separate tags and go to separate fields.
    if (XmlNode g = n.child("ISSQN")) {
        auto& s = imp.ISSQN;
        s.vBC = C(g, "vBC");
        s.vAliq = C(g, "vAliq");
        s.vISSQN = C(g, "vISSQN");
        s.cMunFG = I(g, "cMunFG");
        s.cListServ = T(g, "cListServ");
        s.cSitTrib = DFE_CODIGO(g, "cSitTrib", DecodificarISSQNcSitTrib);
        s.vDeducao = C(g, "vDeducao");
        s.vOutro = C(g, "vOutro");
        s.vDescIncond = C(g, "vDescIncond");
        s.vDescCond = C(g, "vDescCond");
        s.vISSRet = C(g, "vISSRet");
        s.indISS = DFE_CODIGO(g, "indISS", DecodificarIndISS);
        s.cServico = T(g, "cServico");
        s.cMun = I(g, "cMun");
        s.cPais = I(g, "cPais");
        s.nProcesso = T(g, "nProcesso");
        s.indIncentivo = DFE_CODIGO(g, "indIncentivo", DecodificarIndIncentivo);
    }
    // The element is named IS but the field ISel. This call and the next receive the node whether
    // or not it was found.
    Ler_ISel(n.child("IS"), imp.ISel);
    Ler_IBSCBS(n.child("IBSCBS"), imp.IBSCBS);
}

// One reader serves all the ICMS variants by asking for the union of their tags. A variant carries
// only some of them, and amounts it lacks come back from C as a default Currency. A tag added to
// any variant therefore needs just one line here.
void TNFeXmlReader::Ler_ICMS(XmlNode no, TICMS& i)
{
    const qv::XmlChildren n(no);
    i.orig = DFE_CODIGO(n, "orig", DecodificarOrigemMercadoria);
    i.CST = DFE_CODIGO(n, "CST", DecodificarCSTIcms);
    // Variants of the normal regime carry CST and those of Simples Nacional carry CSOSN, so as a
    // rule only one of these two tags is present.
    i.CSOSN = DFE_CODIGO(n, "CSOSN", DecodificarCSOSNIcms);
    i.modBC = DFE_CODIGO(n, "modBC", DecodificarDeterminacaoBaseIcms);
    i.pRedBC = C(n, "pRedBC");
    i.vBC = C(n, "vBC");
    i.pICMS = C(n, "pICMS");
    i.vICMSOp = C(n, "vICMSOp");
    i.pDif = C(n, "pDif");
    i.vICMSDif = C(n, "vICMSDif");
    i.vICMS = C(n, "vICMS");
    i.vBCFCP = C(n, "vBCFCP");
    i.pFCP = C(n, "pFCP");
    i.vFCP = C(n, "vFCP");
    i.modBCST = DFE_CODIGO(n, "modBCST", DecodificarDeterminacaoBaseIcmsST);
    i.pMVAST = C(n, "pMVAST");
    i.pRedBCST = C(n, "pRedBCST");
    i.vBCST = C(n, "vBCST");
    i.pICMSST = C(n, "pICMSST");
    i.vICMSST = C(n, "vICMSST");
    i.vBCFCPST = C(n, "vBCFCPST");
    i.pFCPST = C(n, "pFCPST");
    i.vFCPST = C(n, "vFCPST");
    i.UFST = T(n, "UFST");
    i.pBCOp = C(n, "pBCOp");
    i.vBCSTRet = C(n, "vBCSTRet");
    i.vICMSSTRet = C(n, "vICMSSTRet");
    i.vICMSDeson = C(n, "vICMSDeson");
    i.vBCFCPSTRet = C(n, "vBCFCPSTRet");
    i.pFCPSTRet = C(n, "pFCPSTRet");
    i.vFCPSTRet = C(n, "vFCPSTRet");
    i.pST = C(n, "pST");
    i.motDesICMS = DFE_CODIGO(n, "motDesICMS", DecodificarMotivoDesoneracaoICMS);
    i.pCredSN = C(n, "pCredSN");
    i.vCredICMSSN = C(n, "vCredICMSSN");
    i.vBCSTDest = C(n, "vBCSTDest");
    i.vICMSSTDest = C(n, "vICMSSTDest");
    i.pRedBCEfet = C(n, "pRedBCEfet");
    i.vBCEfet = C(n, "vBCEfet");
    i.pICMSEfet = C(n, "pICMSEfet");
    i.vICMSEfet = C(n, "vICMSEfet");
    i.vICMSSubstituto = C(n, "vICMSSubstituto");
    i.vICMSSTDeson = C(n, "vICMSSTDeson");
    // Shares the decoder of motDesICMS, since both tags use the same kind of reason code; a new
    // reason added there serves both.
    i.motDesICMSST = DFE_CODIGO(n, "motDesICMSST", DecodificarMotivoDesoneracaoICMS);
    i.pFCPDif = C(n, "pFCPDif");
    i.vFCPDif = C(n, "vFCPDif");
    i.vFCPEfet = C(n, "vFCPEfet");
    i.adRemICMS = C(n, "adRemICMS");
    i.vICMSMono = C(n, "vICMSMono");
    i.adRemICMSReten = C(n, "adRemICMSReten");
    i.vICMSMonoReten = C(n, "vICMSMonoReten");
    i.vICMSMonoDif = C(n, "vICMSMonoDif");
    i.adRemICMSRet = C(n, "adRemICMSRet");
    i.vICMSMonoRet = C(n, "vICMSMonoRet");
    i.qBCMono = C(n, "qBCMono");
    i.qBCMonoReten = C(n, "qBCMonoReten");
    i.pRedAdRem = C(n, "pRedAdRem");
    // The reason is decoded only when a reduction was read. With pRedAdRem absent or zero,
    // motRedAdRem keeps the value it had.
    if (i.pRedAdRem != Currency()) i.motRedAdRem = DFE_CODIGO(n, "motRedAdRem", DecodificarMotRedAdRem);
    i.qBCMonoRet = C(n, "qBCMonoRet");
    i.vICMSMonoOp = C(n, "vICMSMonoOp");
    i.qBCMonoDif = C(n, "qBCMonoDif");
    i.adRemICMSDif = C(n, "adRemICMSDif");
    std::string deduz = T(n, "indDeduzDeson");
    // Three outcomes are kept apart: "1" is yes, "0" is no, and an absent tag or other text is
    // tieNenhum, so "not informed" does not turn into "no".
    i.indDeduzDeson = deduz == "1" ? TIndicadorEx::tieSim : deduz == "0" ? TIndicadorEx::tieNao : TIndicadorEx::tieNenhum;
    i.cBenefRBC = T(n, "cBenefRBC");
    i.vICMSPrevisto = C(n, "vICMSPrevisto");
}

// ------------------------------------------------------------- totals and closing groups

void TNFeXmlReader::Ler_total(XmlNode n, TNFe& nfe)
{
    if (!n) return;
    TTotal& t = nfe.Total;
    if (XmlNode grupo = n.child("ICMSTot")) {
        const qv::XmlChildren g(grupo);
        auto& i = t.ICMSTot;
        i.vBC = C(g, "vBC");
        i.vICMS = C(g, "vICMS");
        i.vICMSDeson = C(g, "vICMSDeson");
        i.vFCPUFDest = C(g, "vFCPUFDest");
        i.vICMSUFDest = C(g, "vICMSUFDest");
        i.vICMSUFRemet = C(g, "vICMSUFRemet");
        i.vFCP = C(g, "vFCP");
        i.vBCST = C(g, "vBCST");
        i.vST = C(g, "vST");
        i.vFCPST = C(g, "vFCPST");
        i.vFCPSTRet = C(g, "vFCPSTRet");
        i.qBCMono = C(g, "qBCMono");
        i.vICMSMono = C(g, "vICMSMono");
        i.qBCMonoReten = C(g, "qBCMonoReten");
        i.vICMSMonoReten = C(g, "vICMSMonoReten");
        i.qBCMonoRet = C(g, "qBCMonoRet");
        i.vICMSMonoRet = C(g, "vICMSMonoRet");
        i.vProd = C(g, "vProd");
        i.vFrete = C(g, "vFrete");
        i.vSeg = C(g, "vSeg");
        i.vDesc = C(g, "vDesc");
        i.vII = C(g, "vII");
        i.vIPI = C(g, "vIPI");
        i.vIPIDevol = C(g, "vIPIDevol");
        i.vPIS = C(g, "vPIS");
        i.vCOFINS = C(g, "vCOFINS");
        i.vOutro = C(g, "vOutro");
        i.vNF = C(g, "vNF");
        i.vTotTrib = C(g, "vTotTrib");
    }
    if (XmlNode g = n.child("ISSQNtot")) {
        auto& s = t.ISSQNtot;
        s.vServ = C(g, "vServ");
        s.vBC = C(g, "vBC");
        s.vISS = C(g, "vISS");
        s.vPIS = C(g, "vPIS");
        s.vCOFINS = C(g, "vCOFINS");
        // The remaining service totals are read only from version 3 on, though the five above are
        // read for every version.
        if (FVersao >= 3) {
            s.dCompet = Dt(g, "dCompet");
            s.vDeducao = C(g, "vDeducao");
            s.vOutro = C(g, "vOutro");
            s.vDescIncond = C(g, "vDescIncond");
            s.vDescCond = C(g, "vDescCond");
            s.vISSRet = C(g, "vISSRet");
            std::string reg = T(g, "cRegTrib");
            // An absent tax regime is decoded as "0", so the decoder is not given an empty string.
            s.cRegTrib = DecodificarRegTribISSQN(reg.empty() ? "0" : reg);
        }
    }
    if (XmlNode g = n.child("retTrib")) {
        auto& r = t.retTrib;
        r.vRetPIS = C(g, "vRetPIS");
        r.vRetCOFINS = C(g, "vRetCOFINS");
        r.vRetCSLL = C(g, "vRetCSLL");
        r.vBCIRRF = C(g, "vBCIRRF");
        r.vIRRF = C(g, "vIRRF");
        r.vBCRetPrev = C(g, "vBCRetPrev");
        r.vRetPrev = C(g, "vRetPrev");
    }
    Ler_ISTot(n.child("ISTot"), t.ISTot);
    Ler_IBSCBSTot(n.child("IBSCBSTot"), t.IBSCBSTot);
    // These two totals are direct children of total, not of ICMSTot, and are read as double
    // through D.
    t.vProdLiqTot = D(n, "vProdLiqTot");
    t.vNFTot = D(n, "vNFTot");
}

// Reads the freight data. Carrier, withheld tax and vehicle are optional single groups, while
// trailers and volumes are lists emptied and filled again.
void TNFeXmlReader::Ler_transp(XmlNode n, TNFe& nfe)
{
    if (!n) return;
    TTransp& t = nfe.Transp;
    t.modFrete = DFE_CODIGO(n, "modFrete", DecodificarModalidadeFrete);
    t.vagao = T(n, "vagao");
    t.balsa = T(n, "balsa");
    if (XmlNode g = n.child("transporta")) {
        t.Transporta.CNPJCPF = ObterCNPJCPF(g);
        t.Transporta.xNome = Nome(g, "xNome");
        t.Transporta.IE = T(g, "IE");
        t.Transporta.xEnder = T(g, "xEnder");
        t.Transporta.xMun = T(g, "xMun");
        t.Transporta.UF = T(g, "UF");
    }
    if (XmlNode g = n.child("retTransp")) {
        t.retTransp.vServ = C(g, "vServ");
        t.retTransp.vBCRet = C(g, "vBCRet");
        t.retTransp.pICMSRet = C(g, "pICMSRet");
        t.retTransp.vICMSRet = C(g, "vICMSRet");
        t.retTransp.CFOP = T(g, "CFOP");
        t.retTransp.cMunFG = I(g, "cMunFG");
    }
    if (XmlNode g = n.child("veicTransp")) {
        t.veicTransp.placa = T(g, "placa");
        t.veicTransp.UF = T(g, "UF");
        t.veicTransp.RNTC = T(g, "RNTC");
    }
    t.Reboque.Clear();
    for (XmlNode r : n.children("reboque")) {
        auto& rb = t.Reboque.New();
        rb.placa = T(r, "placa");
        rb.UF = T(r, "UF");
        rb.RNTC = T(r, "RNTC");
    }
    t.Vol.Clear();
    for (XmlNode v : n.children("vol")) Ler_vol(v, t);
}

void TNFeXmlReader::Ler_vol(XmlNode n, TTransp& t)
{
    auto& v = t.Vol.New();
    v.qVol = I(n, "qVol");
    v.esp = T(n, "esp");
    v.marca = T(n, "marca");
    v.nVol = T(n, "nVol");
    v.pesoL = C(n, "pesoL");
    v.pesoB = C(n, "pesoB");
    v.Lacres.Clear();
    // Each lacres element stands for one seal, so it adds one entry, even if its nLacre is empty.
    for (XmlNode l : n.children("lacres")) v.Lacres.New().nLacre = T(l, "nLacre");
}

// Reads billing and payments from the infNFe node. The bill and its instalments have the same tags
// in all versions; the layout of the payments depends on FVersao.
void TNFeXmlReader::Ler_cobrPag(XmlNode inf, TNFe& nfe)
{
    if (XmlNode cobr = inf.child("cobr")) {
        if (XmlNode fat = cobr.child("fat")) {
            nfe.Cobr.Fat.nFat = T(fat, "nFat");
            nfe.Cobr.Fat.vOrig = C(fat, "vOrig");
            nfe.Cobr.Fat.vDesc = C(fat, "vDesc");
            nfe.Cobr.Fat.vLiq = C(fat, "vLiq");
        }
        // The instalments are replaced only when cobr exists; without it the model's list is left
        // alone.
        nfe.Cobr.Dup.Clear();
        for (XmlNode d : cobr.children("dup")) {
            auto& dup = nfe.Cobr.Dup.New();
            dup.nDup = T(d, "nDup");
            dup.dVenc = Dt(d, "dVenc");
            dup.vDup = C(d, "vDup");
        }
    }
    // Payment groups are handled from version 3 on. For older documents the function leaves before
    // the Clear, so nfe.pag is not touched.
    if (FVersao < 3) return;
    nfe.pag.Clear();
    std::vector<XmlNode> pagamentos;
    // In version 3 each repeated pag is itself a payment; from version 4 a single pag holds the
    // change and repeated detPag children. Two payments are thus two pag elements in "3.10" but
    // one pag with two detPag in "4.00". Gathering the nodes first lets one loop read both
    // layouts.
    if (FVersao < 4) {
        pagamentos = inf.children("pag");
    } else if (XmlNode pag = inf.child("pag")) {
        // The change is set after nfe.pag.Clear(), so that emptying the payments cannot undo it.
        nfe.pag.vTroco = C(pag, "vTroco");
        pagamentos = pag.children("detPag");
    }
    for (XmlNode p : pagamentos) {
        auto& item = nfe.pag.New();
        item.indPag = DFE_CODIGO(p, "indPag", DecodificarIndicadorPagamento);
        item.tPag = DFE_CODIGO(p, "tPag", DecodificarTipoPagamento);
        item.xPag = T(p, "xPag");
        item.vPag = C(p, "vPag");
        item.dPag = Dt(p, "dPag");
        item.CNPJPag = T(p, "CNPJPag");
        item.UFPag = T(p, "UFPag");
        // Card data exists only for some means of payment; without the group, the card fields keep
        // the defaults of the new entry.
        if (XmlNode card = p.child("card")) {
            item.tpIntegra = DFE_CODIGO(card, "tpIntegra", DecodificarTpIntegra);
            item.CNPJ = T(card, "CNPJ");
            item.tBand = DFE_CODIGO(card, "tBand", DecodificarBandeiraCartao);
            item.cAut = T(card, "cAut");
            item.CNPJReceb = T(card, "CNPJReceb");
            item.idTermPag = T(card, "idTermPag");
        }
    }
}

void TNFeXmlReader::Ler_infIntermed(XmlNode n, TNFe& nfe)
{
    if (!n) return;
    nfe.infIntermed.CNPJ = T(n, "CNPJ");
    nfe.infIntermed.idCadIntTran = T(n, "idCadIntTran");
}

// Reads the additional information. The three lists are emptied only when infAdic exists, and each
// element then adds one entry, even if its text is empty.
void TNFeXmlReader::Ler_infAdic(XmlNode n, TNFe& nfe)
{
    if (!n) return;
    TInfAdic& a = nfe.InfAdic;
    a.infAdFisco = T(n, "infAdFisco");
    a.infCpl = T(n, "infCpl");
    a.obsCont.Clear();
    for (XmlNode o : n.children("obsCont")) {
        auto& i = a.obsCont.New();
        // A note may come without its xCampo attribute; the entry is kept with its text and the
        // default field name.
        if (o.hasAttribute("xCampo")) i.xCampo = qv::xmlvalue::trim(o.attribute("xCampo"));
        i.xTexto = T(o, "xTexto");
    }
    a.obsFisco.Clear();
    for (XmlNode o : n.children("obsFisco")) {
        auto& i = a.obsFisco.New();
        if (o.hasAttribute("xCampo")) i.xCampo = qv::xmlvalue::trim(o.attribute("xCampo"));
        i.xTexto = T(o, "xTexto");
    }
    a.procRef.Clear();
    for (XmlNode p : n.children("procRef")) {
        auto& i = a.procRef.New();
        i.nProc = T(p, "nProc");
        i.indProc = DFE_CODIGO(p, "indProc", DecodificarIndicadorProcesso);
        i.tpAto = DFE_CODIGO(p, "tpAto", DecodificarTpAto);
    }
}

void TNFeXmlReader::Ler_exporta(XmlNode n, TNFe& nfe)
{
    if (!n) return;
    // The tag is spelled UFEmbarq and the field UFembarq; the tag's spelling is the one that has
    // to match the XML.
    nfe.exporta.UFembarq = T(n, "UFEmbarq");
    nfe.exporta.xLocEmbarq = T(n, "xLocEmbarq");
    nfe.exporta.UFSaidaPais = T(n, "UFSaidaPais");
    nfe.exporta.xLocExporta = T(n, "xLocExporta");
    nfe.exporta.xLocDespacho = T(n, "xLocDespacho");
}

void TNFeXmlReader::Ler_compra(XmlNode n, TNFe& nfe)
{
    if (!n) return;
    nfe.compra.xNEmp = T(n, "xNEmp");
    nfe.compra.xPed = T(n, "xPed");
    nfe.compra.xCont = T(n, "xCont");
}

// Reads the sugar cane supply data. Quantities totalled over the month and harvest are doubles,
// while the money values go through C.
void TNFeXmlReader::Ler_cana(XmlNode n, TNFe& nfe)
{
    if (!n) return;
    Tcana& c = nfe.cana;
    c.safra = T(n, "safra");
    c.ref = T(n, "ref");
    c.qTotMes = D(n, "qTotMes");
    c.qTotAnt = D(n, "qTotAnt");
    c.qTotGer = D(n, "qTotGer");
    c.vFor = C(n, "vFor");
    c.vTotDed = C(n, "vTotDed");
    c.vLiqFor = C(n, "vLiqFor");
    c.fordia.Clear();
    for (XmlNode f : n.children("forDia")) {
        std::string dia = qv::xmlvalue::trim(f.attribute("dia"));
        // The day is an attribute, so it is checked here by hand. The nine-digit limit keeps
        // std::stoi in range (999999999 fits a 32-bit int), and the digit test rejects texts such
        // as "5a", which stoi alone would read as 5.
        bool valido = !dia.empty() && dia.size() <= 9;
        for (char ch : dia) valido = valido && ch >= '0' && ch <= '9';
        // A missing or malformed day stops the read whatever RecusarValorInvalido says, and does
        // so before an entry is added.
        if (!valido) throw dfe::NumeroInvalido(dia, "inteiro", dfe::CaminhoElemento(f, "dia"), true);
        auto& item = c.fordia.New();
        item.dia = std::stoi(dia);
        item.qtde = C(f, "qtde");
    }
    c.deduc.Clear();
    for (XmlNode d : n.children("deduc")) {
        auto& item = c.deduc.New();
        item.xDed = T(d, "xDed");
        item.vDed = C(d, "vDed");
    }
}

void TNFeXmlReader::Ler_infRespTec(XmlNode n, TNFe& nfe)
{
    if (!n) return;
    auto& r = nfe.infRespTec;
    r.CNPJ = T(n, "CNPJ");
    r.xContato = T(n, "xContato");
    r.email = T(n, "email");
    r.fone = T(n, "fone");
    r.idCSRT = I(n, "idCSRT");
    r.hashCSRT = T(n, "hashCSRT");
}

// Reads the agricultural data: pesticide prescriptions may repeat and each adds an entry, while
// the transit guide is a single optional group.
void TNFeXmlReader::Ler_agropecuario(XmlNode n, TNFe& nfe)
{
    if (!n) return;
    for (XmlNode d : n.children("defensivo")) {
        auto& item = nfe.agropecuario.defensivo.New();
        item.nReceituario = T(d, "nReceituario");
        item.CPFRespTec = T(d, "CPFRespTec");
    }
    if (XmlNode g = n.child("guiaTransito")) {
        auto& gt = nfe.agropecuario.guiaTransito;
        gt.UFGuia = T(g, "UFGuia");
        gt.tpGuia = DFE_CODIGO(g, "tpGuia", DecodificarTpGuia);
        gt.serieGuia = T(g, "serieGuia");
        gt.nGuia = T(g, "nGuia");
    }
}

// Reads the supplementary data, chiefly the QR code text, stored without CDATA markers.
void TNFeXmlReader::Ler_infNFeSupl(XmlNode n, TNFe& nfe)
{
    if (!n) return;
    std::string qr = T(n, "qrCode");
    // Removes markers that reached the value as literal text, for example because they were
    // escaped in the XML. The erased lengths, 9 and 3, are those of the markers, so
    // "<![CDATA[abc]]>" becomes "abc". Only the first occurrence of each is removed, and a text
    // without them stays unchanged.
    if (auto p = qr.find("<![CDATA["); p != std::string::npos) qr.erase(p, 9);
    if (auto p = qr.find("]]>"); p != std::string::npos) qr.erase(p, 3);
    nfe.infNFeSupl.qrCode = qr;
    nfe.infNFeSupl.urlChave = T(n, "urlChave");
}

// Reads the provider's identification and signature as text; nothing is decoded or verified here.
// The key parts are taken only when RSAKeyValue is a direct child of PAASignature.
void TNFeXmlReader::Ler_infPAA(XmlNode n, TNFe& nfe)
{
    if (!n) return;
    nfe.infPAA.CNPJPAA = T(n, "CNPJPAA");
    if (XmlNode s = n.child("PAASignature")) {
        nfe.infPAA.SignatureValue = T(s, "SignatureValue");
        if (XmlNode k = s.child("RSAKeyValue")) {
            nfe.infPAA.Modulus = T(k, "Modulus");
            nfe.infPAA.Exponent = T(k, "Exponent");
        }
    }
}

} // namespace nfe
