/*
 * Reads an MDF-e document into the object FMDFe points to. TMDFeXmlReader::LerXml checks its
 * preconditions, loads the document, unwraps an optional envelope and passes the groups of infMDFe
 * to their own methods. Order matters twice: the version is stored before LerIde, which tests it,
 * and LerIde sets the modal by which LerInfModal chooses the transport group. Group methods that
 * find no element return at once and leave their target as it was, while repeated elements are
 * read into lists cleared first. LerDataHoraMDFe and LerInfPag also serve the event reader.
 */
#include "FscMDFeXmlReader.h"
#include "text.h"

#include <charconv>

namespace mdfe {

namespace {

using Node = qv::XmlNode;
namespace xv = qv::xmlvalue;

std::string Txt(Node pai, std::string_view nome) { return pai.readText(nome); }
int Int(Node pai, std::string_view nome) { return xv::digitsToInt(pai.readText(nome)); }
// A text that does not parse becomes 0.0 without an error. Where that must not pass, as for versao
// in LerXml, the caller parses the text itself.
double Dec(Node pai, std::string_view nome) { return xv::toDouble(pai.readText(nome)).value_or(0.0); }
TDateTime Data(Node pai, std::string_view nome)
{
    return dfe::TFscXmlReader::Momento(pai.child(nome), &LerDataHoraMDFe, "uma data válida");
}
std::string CNPJCPF(Node pai) { return dfe::TFscXmlReader::ObterCNPJCPF(pai); }

// Drops the decoder's ok on purpose of leniency: an unknown or missing code silently becomes the
// table's first value. A modal of "9", for example, reads as moRodoviario. The shared codes go
// through DFE_CODIGO instead.
template <class E>
E Tabela(E (*decodificar)(bool&, std::string_view), const std::string& texto)
{
    bool ok = false;
    return decodificar(ok, texto);
}

// Strict whole-number parse: the digits must use up the entire text. "007" gives 7, while "",
// "12a", "+5" and a number too large for int fail. After "12a" v already holds 12, so callers must
// not use v when the result is false.
bool Numero(std::string_view s, int& v)
{
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The element name is a parameter because seals appear under different names, such as lacRodo,
// lacUnidCarga and lacres, with the same nLacre child.
void LerLacres(Node pai, std::string_view nome, TlacresCollection& lista)
{
    lista.Clear();
    for (Node l : pai.children(nome)) lista.New().nLacre = Txt(l, "nLacre");
}

void LerProp(Node p, Tprop& prop)
{
    prop.CNPJCPF = CNPJCPF(p);
    prop.RNTRC = Txt(p, "RNTRC");
    prop.xNome = Txt(p, "xNome");
    prop.IE = Txt(p, "IE");
    prop.UF = Txt(p, "UF");
    prop.tpProp = DFE_CODIGO(p, "tpProp", dfe::DecodificarTpProp);
}

// Rebuilds a two-level list: transport units with their seals, and inside each one its cargo units
// with seals of their own. qtdRat exists on both levels and is read separately for each. The five
// document kinds in LerInfDoc share this method.
void LerUnidades(Node docEl, TinfUnidTranspCTeCollection& lista)
{
    lista.Clear();
    for (Node ut : docEl.children("infUnidTransp")) {
        auto& u = lista.New();
        u.tpUnidTransp = DFE_CODIGO(ut, "tpUnidTransp", dfe::DecodificarUnidTransp);
        u.idUnidTransp = Txt(ut, "idUnidTransp");
        LerLacres(ut, "lacUnidTransp", u.lacUnidTransp);
        u.infUnidCarga.Clear();
        for (Node uc : ut.children("infUnidCarga")) {
            auto& c = u.infUnidCarga.New();
            c.tpUnidCarga = DFE_CODIGO(uc, "tpUnidCarga", dfe::DecodificarUnidCarga);
            c.idUnidCarga = Txt(uc, "idUnidCarga");
            LerLacres(uc, "lacUnidCarga", c.lacUnidCarga);
            c.qtdRat = Dec(uc, "qtdRat");
        }
        u.qtdRat = Dec(ut, "qtdRat");
    }
}

// Used for the document kinds that can list dangerous goods: infCTe, infNFe and infMDFeTransp. The
// quantities stay as text, so their original notation is kept.
void LerPeri(Node docEl, TPeriCTeCollection& lista)
{
    lista.Clear();
    for (Node p : docEl.children("peri")) {
        auto& item = lista.New();
        item.nONU = Txt(p, "nONU");
        item.xNomeAE = Txt(p, "xNomeAE");
        item.xClaRisco = Txt(p, "xClaRisco");
        item.grEmb = Txt(p, "grEmb");
        item.qTotProd = Txt(p, "qTotProd");
        item.qVolTipo = Txt(p, "qVolTipo");
    }
}

} // namespace

// Takes year-first or day-first dates with '-' or '/', and an optional time.
// "2024-05-10T08:30:00-03:00" splits into "2024-05-10" and "08:30:00": the offset is cut off, not
// applied, so the result is the local time as written. An empty text gives 0 and a malformed one
// throws XmlValueError.
TDateTime LerDataHoraMDFe(std::string_view bruto)
{
    std::string t = xv::trim(bruto);
    if (t.empty()) return 0;
    // t is changed below, so the text as received is kept for the error message.
    const std::string original = t;
    auto invalida = [&]() { return qv::XmlValueError("'" + original + "' não é uma data válida"); };
    t = qv::toUpperAscii(t);
    std::erase(t, 'Z');
    // Either 'T' or a blank separates date and time, and the upper-casing above lets a small 't'
    // count too. Without a separator the whole text is the date and hora stays empty. Both views
    // point into t, which must not change from here on.
    size_t sep = t.find_first_of("T ");
    std::string_view data = std::string_view(t).substr(0, sep);
    std::string_view hora = sep == std::string::npos ? std::string_view() : std::string_view(t).substr(sep + 1);
    data = data.substr(0, 10);

    int y = 0, m = 0, d = 0;
    // Tests the bounds before cutting the piece out, then demands that the piece is a number
    // throughout.
    auto parte = [&](size_t pos, size_t n, int& v) { return pos + n <= data.size() && Numero(data.substr(pos, n), v); };
    bool ok = false;
    // The length test comes first so that the indexed characters exist. Both separators must be
    // the same: "2024-05/10" matches neither layout and is refused.
    if (data.size() == 10 && (data[4] == '-' || data[4] == '/') && data[7] == data[4])
        ok = parte(0, 4, y) && parte(5, 2, m) && parte(8, 2, d);
    else if (data.size() == 10 && (data[2] == '-' || data[2] == '/') && data[5] == data[2])
        ok = parte(0, 2, d) && parte(3, 2, m) && parte(6, 4, y);
    if (!ok) throw invalida();
    // A zero year, as in "0000-00-00", means no date. It has to be caught before the calendar
    // check below.
    if (y == 0) return 0;
    auto dia = qv::tryEncodeDate(y, m, d);
    if (!dia) throw invalida();

    // Cuts the offset first and the fraction next: "08:30:00.250-03:00" becomes "08:30:00". If
    // nothing is left, the date alone is the result.
    hora = hora.substr(0, hora.find_first_of("-+ "));
    hora = hora.substr(0, hora.find('.'));
    if (hora.empty()) return *dia;
    int hh = 0, mm = 0, ss = 0;
    // "08:30" is enough, but anything longer must be exactly "08:30:15" in form; "08:30:5" is
    // refused. The length is tested before hora[2] is looked at.
    bool horaOk = hora.size() >= 5 && hora[2] == ':' && Numero(hora.substr(0, 2), hh) && Numero(hora.substr(3, 2), mm);
    if (horaOk && hora.size() > 5)
        horaOk = hora.size() == 8 && hora[5] == ':' && Numero(hora.substr(6, 2), ss);
    // The cut above leaves no minus sign in the text, so the parts cannot be negative and only
    // their upper limits need a test. A seconds value of 60 is refused.
    if (!horaOk || hh > 23 || mm > 59 || ss > 59) throw invalida();
    return *dia + qv::encodeTime(hh, mm, ss);
}

// Appends to pag.Comp and pag.infPrazo without clearing them, so pag must be a new item, as both
// callers pass. prazosSoAPrazo is true for events and false for the MDF-e itself.
void LerInfPag(Node el, TinfPagCollectionItem& pag, bool prazosSoAPrazo)
{
    pag.xNome = Txt(el, "xNome");
    pag.CNPJCPF = CNPJCPF(el);
    pag.idEstrangeiro = Txt(el, "idEstrangeiro");
    pag.vContrato = Dec(el, "vContrato");
    // A missing indPag reads as ipVista, the first value. For an event this also means that its
    // infPrazo entries are skipped below.
    pag.indPag = Tabela(DecodificarIndPag, Txt(el, "indPag"));
    pag.vAdiant = Dec(el, "vAdiant");
    // The shared decoder throws on a code it does not know, so it is called only when there is a
    // text; otherwise the default stays.
    if (!Txt(el, "indAntecipaAdiant").empty()) pag.indAntecipaAdiant = DFE_CODIGO(el, "indAntecipaAdiant", dfe::DecodificarIndicador);
    pag.tpAntecip = Tabela(DecodificarTpAntecip, Txt(el, "tpAntecip"));
    // The empty text is a code of this table, so a missing element gives tiNao and not the first
    // value.
    if (!prazosSoAPrazo) pag.indAltoDesemp = Tabela(DecodificarIndAltoDesemp, Txt(el, "indAltoDesemp"));
    for (Node c : el.children("Comp")) {
        auto& comp = pag.Comp.New();
        comp.tpComp = Tabela(DecodificarComp, Txt(c, "tpComp"));
        comp.vComp = Dec(c, "vComp");
        comp.xComp = Txt(c, "xComp");
    }
    if (!prazosSoAPrazo || pag.indPag == TIndPag::ipPrazo) {
        for (Node p : el.children("infPrazo")) {
            auto& prazo = pag.infPrazo.New();
            prazo.nParcela = Int(p, "nParcela");
            prazo.dVenc = Data(p, "dVenc");
            prazo.vParcela = Dec(p, "vParcela");
        }
    }
    if (Node b = el.child("infBanc")) {
        pag.infBanc.codBanco = Txt(b, "codBanco");
        pag.infBanc.codAgencia = Txt(b, "codAgencia");
        pag.infBanc.CNPJIPEF = Txt(b, "CNPJIPEF");
        pag.infBanc.PIX = Txt(b, "PIX");
    }
}

// Returns true when the read ends and reports failures by throwing. What was stored before an
// exception stays in FMDFe.
bool TMDFeXmlReader::LerXml()
{
    if (!FMDFe) throw EFscMDFeException("Destino não informado, informe a classe [TMDFe] de destino.");
    if (Arquivo.empty()) throw EFscMDFeException("Arquivo xml da MDFe não carregado.");

    // Drops the previous document first, so nodes of an earlier load cannot be read by mistake.
    FDocument = qv::XmlDocument();
    CarregarDocumento();
    Node root = FDocument.root();
    Node doc = root;
    if (root.localName() == "MDFeProc" || root.localName() == "mdfeProc") {
        // The protocol is read before the body is looked for, so an envelope without an MDFe
        // element still delivers its protocol and counts as read.
        if (Node infProt = root.child("protMDFe").child("infProt")) LerProtocolo(infProt);
        doc = root.child("MDFe");
    }
    if (!doc) return true;

    Node inf = doc.child("infMDFe");
    // A root that is not an envelope is taken as the document without a test of its name; a
    // foreign text is caught here, by its lack of infMDFe.
    if (!inf) throw EFscMDFeException("Arquivo xml incorreto.");
    if (!inf.hasAttribute("Id")) throw EFscMDFeException("Não encontrei o atributo: Id");
    FMDFe->infMDFe.Id = inf.attribute("Id");
    if (!inf.hasAttribute("versao")) throw EFscMDFeException("Não encontrei o atributo: versao");
    std::string versao = inf.attribute("versao");
    auto numero = xv::toDouble(xv::trim(versao));
    // Unlike the lenient Dec, a version that is no number ends the read, because LerIde decides by
    // its value which fields exist.
    if (!numero) throw dfe::NumeroInvalido(versao, "numérico", dfe::CaminhoElemento(inf, "versao"), true);
    FMDFe->infMDFe.versao = *numero;

    LerIde(inf.child("ide"));
    LerEmit(inf.child("emit"));
    LerInfModal(inf.child("infModal"));
    LerInfDoc(inf.child("infDoc"));
    LerSeg(inf);
    LerProdPred(inf.child("prodPred"));
    LerTot(inf.child("tot"));
    LerLacres(inf, "lacres", FMDFe->lacres);
    FMDFe->autXML.Clear();
    for (Node a : inf.children("autXML")) FMDFe->autXML.New().CNPJCPF = CNPJCPF(a);
    if (Node a = inf.child("infAdic")) {
        FMDFe->infAdic.infAdFisco = Txt(a, "infAdFisco");
        FMDFe->infAdic.infCpl = Txt(a, "infCpl");
    }
    if (Node r = inf.child("infRespTec")) {
        TinfRespTec& t = FMDFe->infRespTec;
        t.CNPJ = Txt(r, "CNPJ");
        t.xContato = Txt(r, "xContato");
        t.email = Txt(r, "email");
        t.fone = Txt(r, "fone");
        t.idCSRT = Int(r, "idCSRT");
        t.hashCSRT = Txt(r, "hashCSRT");
    }

    // infMDFeSupl and Signature are siblings of infMDFe, so they are looked up in doc and not in
    // inf.
    if (Node s = doc.child("infMDFeSupl")) {
        std::string qr = Txt(s, "qrCodMDFe");
        // Removes CDATA markers that are part of the text itself. The lengths 9 and 3 are those of
        // the two markers, and only the first occurrence of each is taken out.
        if (auto p = qr.find("<![CDATA["); p != std::string::npos) qr.erase(p, 9);
        if (auto p = qr.find("]]>"); p != std::string::npos) qr.erase(p, 3);
        FMDFe->infMDFeSupl.qrCodMDFe = qr;
    }
    if (Node sig = doc.child("Signature")) LerSignature(sig, FMDFe->signature);
    return true;
}

void TMDFeXmlReader::LerProtocolo(Node el)
{
    // The shared reader needs the name of the key element and the date parser, as these are what
    // differ for this document type.
    LerInfProt(el, FMDFe->procMDFe, "chMDFe", &LerDataHoraMDFe);
}

// Must run after infMDFe.versao is set and before LerInfModal, which relies on ide.modal.
void TMDFeXmlReader::LerIde(Node el)
{
    if (!el) return;
    TIde& ide = FMDFe->Ide;
    ide.cUF = Int(el, "cUF");
    ide.tpAmb = DFE_CODIGO(el, "tpAmb", dfe::DecodificarTipoAmbiente);
    ide.tpEmit = Tabela(DecodificarTpEmitente, Txt(el, "tpEmit"));
    ide.tpTransp = Tabela(DecodificarTransportador, Txt(el, "tpTransp"));
    // Goes through an integer, so the stored text is the plain number without leading zeros.
    ide.modelo = std::to_string(Int(el, "mod"));
    ide.serie = Int(el, "serie");
    ide.nMDF = Int(el, "nMDF");
    ide.cMDF = Int(el, "cMDF");
    ide.cDV = Int(el, "cDV");
    ide.modal = Tabela(DecodificarModal, Txt(el, "modal"));
    ide.dhEmi = Data(el, "dhEmi");
    ide.tpEmis = DFE_CODIGO(el, "tpEmis", dfe::DecodificarTipoEmissao);
    ide.procEmi = DFE_CODIGO(el, "procEmi", dfe::DecodificarProcessoEmissao);
    ide.verProc = Txt(el, "verProc");
    ide.UFIni = Txt(el, "UFIni");
    ide.UFFim = Txt(el, "UFFim");
    ide.dhIniViagem = Data(el, "dhIniViagem");
    // Both flags are read from version 3.00 on; for an older document they keep the values they
    // had. Any text other than "1" counts as tiNao.
    if (FMDFe->infMDFe.versao >= 3.0) {
        ide.indCanalVerde = Txt(el, "indCanalVerde") == "1" ? TIndicador::tiSim : TIndicador::tiNao;
        ide.indCarregaPosterior = Txt(el, "indCarregaPosterior") == "1" ? TIndicador::tiSim : TIndicador::tiNao;
    }
    ide.infMunCarrega.Clear();
    for (Node m : el.children("infMunCarrega")) {
        auto& item = ide.infMunCarrega.New();
        item.cMunCarrega = Int(m, "cMunCarrega");
        item.xMunCarrega = Txt(m, "xMunCarrega");
    }
    ide.infPercurso.Clear();
    for (Node p : el.children("infPercurso")) ide.infPercurso.New().UFPer = Txt(p, "UFPer");
}

void TMDFeXmlReader::LerEmit(Node el)
{
    if (!el) return;
    Temit& e = FMDFe->emit;
    e.CNPJCPF = CNPJCPF(el);
    e.IE = Txt(el, "IE");
    e.xNome = Txt(el, "xNome");
    e.xFant = Txt(el, "xFant");
    if (Node end = el.child("enderEmit")) {
        TenderEmit& d = e.enderEmit;
        d.xLgr = Txt(end, "xLgr");
        d.nro = Txt(end, "nro");
        d.xCpl = Txt(end, "xCpl");
        d.xBairro = Txt(end, "xBairro");
        d.cMun = Int(end, "cMun");
        d.xMun = Txt(end, "xMun");
        d.CEP = Int(end, "CEP");
        d.UF = Txt(end, "UF");
        d.fone = Txt(end, "fone");
        d.email = Txt(end, "email");
    }
}

void TMDFeXmlReader::LerInfModal(Node el)
{
    if (!el) return;
    // An unknown modal code was already turned into moRodoviario by Tabela, so such a document is
    // searched for a rodo group.
    switch (FMDFe->Ide.modal) {
    case TModalMDFe::moRodoviario: LerRodo(el.child("rodo")); break;
    case TModalMDFe::moAereo: LerAereo(el.child("aereo")); break;
    case TModalMDFe::moAquaviario: LerAquav(el.child("aquav")); break;
    case TModalMDFe::moFerroviario: LerFerrov(el.child("ferrov")); break;
    }
}

// Fills the vehicle in place. The drivers are rebuilt on each call, but prop keeps its earlier
// content when the element has none.
void TMDFeXmlReader::LerVeiculo(Node el, TveicTracao& v)
{
    v.cInt = Txt(el, "cInt");
    v.placa = Txt(el, "placa");
    v.RENAVAM = Txt(el, "RENAVAM");
    v.tara = Int(el, "tara");
    v.capKG = Int(el, "capKG");
    v.capM3 = Int(el, "capM3");
    if (Node p = el.child("prop")) LerProp(p, v.prop);
    v.condutor.Clear();
    for (Node c : el.children("condutor")) {
        auto& item = v.condutor.New();
        item.xNome = Txt(c, "xNome");
        item.CPF = Txt(c, "CPF");
    }
    v.tpRod = DFE_CODIGO(el, "tpRod", dfe::DecodificarTipoRodado);
    v.tpCar = DFE_CODIGO(el, "tpCar", dfe::DecodificarTipoCarroceria);
    v.UF = Txt(el, "UF");
}

void TMDFeXmlReader::LerRodo(Node el)
{
    if (!el) return;
    Trodo& r = FMDFe->rodo;
    r.RNTRC = Txt(el, "RNTRC");
    r.CIOT = Txt(el, "CIOT");
    LerInfANTT(el.child("infANTT"));
    if (Node v = el.child("veicTracao")) LerVeiculo(v, r.veicTracao);
    // Both element names feed the same target. If a document has the two, veicPrincipal is read
    // last and its fields replace those of veicTracao.
    if (Node v = el.child("veicPrincipal")) LerVeiculo(v, r.veicTracao);
    r.veicReboque.Clear();
    // Trailers carry the fields of LerVeiculo except the drivers and tpRod.
    for (Node v : el.children("veicReboque")) {
        auto& item = r.veicReboque.New();
        item.cInt = Txt(v, "cInt");
        item.placa = Txt(v, "placa");
        item.RENAVAM = Txt(v, "RENAVAM");
        item.tara = Int(v, "tara");
        item.capKG = Int(v, "capKG");
        item.capM3 = Int(v, "capM3");
        if (Node p = v.child("prop")) LerProp(p, item.prop);
        item.tpCar = DFE_CODIGO(v, "tpCar", dfe::DecodificarTipoCarroceria);
        item.UF = Txt(v, "UF");
    }
    // This valePed stands directly under rodo and has its own target; the one inside infANTT is
    // read by LerInfANTT into infANTT.valePed.
    if (Node vp = el.child("valePed")) {
        r.valePed.disp.Clear();
        for (Node d : vp.children("disp")) {
            auto& item = r.valePed.disp.New();
            item.CNPJForn = Txt(d, "CNPJForn");
            item.CNPJPg = Txt(d, "CNPJPg");
            item.nCompra = Txt(d, "nCompra");
        }
    }
    r.codAgPorto = Txt(el, "codAgPorto");
    LerLacres(el, "lacRodo", r.lacRodo);
}

void TMDFeXmlReader::LerInfANTT(Node el)
{
    if (!el) return;
    TinfANTT& a = FMDFe->rodo.infANTT;
    a.RNTRC = Txt(el, "RNTRC");
    a.infCIOT.Clear();
    for (Node c : el.children("infCIOT")) {
        auto& item = a.infCIOT.New();
        item.CIOT = Txt(c, "CIOT");
        item.CNPJCPF = CNPJCPF(c);
    }
    if (Node vp = el.child("valePed")) {
        a.valePed.disp.Clear();
        for (Node d : vp.children("disp")) {
            auto& item = a.valePed.disp.New();
            item.CNPJForn = Txt(d, "CNPJForn");
            item.CNPJPg = Txt(d, "CNPJPg");
            // One field holds the payer's number whichever kind it is: when CNPJPg is empty, the
            // text of CPFPg takes its place.
            if (item.CNPJPg.empty()) item.CNPJPg = Txt(d, "CPFPg");
            item.nCompra = Txt(d, "nCompra");
            item.vValePed = Dec(d, "vValePed");
            item.tpValePed = Tabela(DecodificarTpValePed, Txt(d, "tpValePed"));
        }
        // Belongs to the valePed group as a whole, so it is read from vp and not from a disp
        // entry. A missing element gives tcNenhum.
        a.valePed.categCombVeic = Tabela(DecodificarCategCombVeic, Txt(vp, "categCombVeic"));
    }
    a.infContratante.Clear();
    for (Node c : el.children("infContratante")) {
        auto& item = a.infContratante.New();
        item.xNome = Txt(c, "xNome");
        item.CNPJCPF = CNPJCPF(c);
        item.idEstrangeiro = Txt(c, "idEstrangeiro");
        if (Node k = c.child("infContrato")) {
            item.infContrato.NroContrato = Txt(k, "NroContrato");
            item.infContrato.vContratoGlobal = Dec(k, "vContratoGlobal");
        }
    }
    a.infPag.Clear();
    // With false, the infPrazo entries are read whatever indPag says, and indAltoDesemp is read
    // too.
    for (Node p : el.children("infPag")) LerInfPag(p, a.infPag.New(), false);
}

void TMDFeXmlReader::LerAereo(Node el)
{
    if (!el) return;
    Taereo& a = FMDFe->aereo;
    a.nac = Txt(el, "nac");
    a.matr = Txt(el, "matr");
    a.nVoo = Txt(el, "nVoo");
    a.cAerEmb = Txt(el, "cAerEmb");
    a.cAerDes = Txt(el, "cAerDes");
    a.dVoo = Data(el, "dVoo");
}

void TMDFeXmlReader::LerAquav(Node el)
{
    if (!el) return;
    Taquav& a = FMDFe->aquav;
    a.irin = Txt(el, "irin");
    a.tpEmb = Txt(el, "tpEmb");
    a.cEmbar = Txt(el, "cEmbar");
    a.xEmbar = Txt(el, "xEmbar");
    // The voyage number may come under either name; nViag wins and nViagem is used only when the
    // first is empty.
    a.nViagem = Txt(el, "nViag");
    if (a.nViagem.empty()) a.nViagem = Txt(el, "nViagem");
    a.cPrtEmb = Txt(el, "cPrtEmb");
    a.cPrtDest = Txt(el, "cPrtDest");
    a.prtTrans = Txt(el, "prtTrans");
    // tpNav is decoded only when it has a text, so a document without it keeps the default instead
    // of handing an empty code to the decoder.
    if (!Txt(el, "tpNav").empty()) a.tpNav = DFE_CODIGO(el, "tpNav", dfe::DecodificarTipoNavegacao);
    a.CNPJAgeNav = Txt(el, "CNPJAgeNav");
    a.MMSI = Txt(el, "MMSI");
    a.infTermCarreg.Clear();
    for (Node t : el.children("infTermCarreg")) {
        auto& item = a.infTermCarreg.New();
        item.cTermCarreg = Txt(t, "cTermCarreg");
        item.xTermCarreg = Txt(t, "xTermCarreg");
    }
    a.infTermDescarreg.Clear();
    for (Node t : el.children("infTermDescarreg")) {
        auto& item = a.infTermDescarreg.New();
        item.cTermDescarreg = Txt(t, "cTermDescarreg");
        item.xTermDescarreg = Txt(t, "xTermDescarreg");
    }
    a.infEmbComb.Clear();
    for (Node t : el.children("infEmbComb")) {
        auto& item = a.infEmbComb.New();
        item.cEmbComb = Txt(t, "cEmbComb");
        item.xBalsa = Txt(t, "xBalsa");
    }
    a.infUnidCargaVazia.Clear();
    for (Node t : el.children("infUnidCargaVazia")) {
        auto& item = a.infUnidCargaVazia.New();
        item.idUnidCargaVazia = Txt(t, "idUnidCargaVazia");
        item.tpUnidCargaVazia = DFE_CODIGO(t, "tpUnidCargaVazia", dfe::DecodificarUnidCarga);
    }
    a.infUnidTranspVazia.Clear();
    for (Node t : el.children("infUnidTranspVazia")) {
        auto& item = a.infUnidTranspVazia.New();
        item.idUnidTranspVazia = Txt(t, "idUnidTranspVazia");
        item.tpUnidTranspVazia = DFE_CODIGO(t, "tpUnidTranspVazia", dfe::DecodificarUnidTransp);
    }
}

void TMDFeXmlReader::LerFerrov(Node el)
{
    if (!el) return;
    Tferrov& f = FMDFe->ferrov;
    Node trem = el.child("trem");
    f.xPref = Txt(trem, "xPref");
    f.dhTrem = Data(trem, "dhTrem");
    f.xOri = Txt(trem, "xOri");
    f.xDest = Txt(trem, "xDest");
    f.qVag = Int(trem, "qVag");
    // The wagons are siblings of trem, so they are taken from el.
    f.vag.Clear();
    for (Node v : el.children("vag")) {
        auto& item = f.vag.New();
        item.pesoBC = Dec(v, "pesoBC");
        item.pesoR = Dec(v, "pesoR");
        item.tpVag = Txt(v, "tpVag");
        item.serie = Txt(v, "serie");
        item.nVag = Int(v, "nVag");
        item.nSeq = Int(v, "nSeq");
        item.TU = Dec(v, "TU");
    }
}

// Builds one entry for each unloading municipality and sorts its documents into five lists by
// element name. Clearing the outer list is enough, since each new municipality starts with empty
// document lists.
void TMDFeXmlReader::LerInfDoc(Node el)
{
    if (!el) return;
    auto& municipios = FMDFe->infDoc.infMunDescarga;
    municipios.Clear();
    for (Node m : el.children("infMunDescarga")) {
        auto& mun = municipios.New();
        mun.cMunDescarga = Int(m, "cMunDescarga");
        mun.xMunDescarga = Txt(m, "xMunDescarga");
        for (Node d : m.children("infCTe")) {
            auto& item = mun.infCTe.New();
            item.chCTe = Txt(d, "chCTe");
            item.SegCodBarra = Txt(d, "SegCodBarra");
            item.indReentrega = Txt(d, "indReentrega");
            LerUnidades(d, item.infUnidTransp);
            LerPeri(d, item.peri);
            if (Node p = d.child("infEntregaParcial")) {
                item.infEntregaParcial.qtdTotal = Dec(p, "qtdTotal");
                item.infEntregaParcial.qtdParcial = Dec(p, "qtdParcial");
            }
            item.indPrestacaoParcial = DFE_CODIGO(d, "indPrestacaoParcial", dfe::DecodificarIndicadorEx);
            item.infNFePrestParcial.Clear();
            for (Node p : d.children("infNFePrestParcial")) item.infNFePrestParcial.New().chNFe = Txt(p, "chNFe");
        }
        for (Node d : m.children("infCT")) {
            auto& item = mun.infCT.New();
            item.nCT = Txt(d, "nCT");
            item.serie = Int(d, "serie");
            item.subser = Int(d, "subser");
            item.dEmi = Data(d, "dEmi");
            item.vCarga = Dec(d, "vCarga");
            LerUnidades(d, item.infUnidTransp);
        }
        for (Node d : m.children("infNFe")) {
            auto& item = mun.infNFe.New();
            item.chNFe = Txt(d, "chNFe");
            item.SegCodBarra = Txt(d, "SegCodBarra");
            item.indReentrega = Txt(d, "indReentrega");
            LerUnidades(d, item.infUnidTransp);
            LerPeri(d, item.peri);
        }
        for (Node d : m.children("infNF")) {
            auto& item = mun.infNF.New();
            item.CNPJ = Txt(d, "CNPJ");
            item.UF = Txt(d, "UF");
            std::string nNF = Txt(d, "nNF");
            // Stricter than the other numbers here: an empty nNF or one such as "12A" ends the
            // read with an error that names the element's path, where Int would report nothing.
            if (!Numero(nNF, item.nNF)) throw dfe::NumeroInvalido(nNF, "inteiro", dfe::CaminhoElemento(d, "nNF"));
            item.serie = Int(d, "serie");
            item.dEmi = Data(d, "dEmi");
            item.vNF = Dec(d, "vNF");
            item.PIN = Int(d, "PIN");
            LerUnidades(d, item.infUnidTransp);
        }
        for (Node d : m.children("infMDFeTransp")) {
            auto& item = mun.infMDFeTransp.New();
            item.chMDFe = Txt(d, "chMDFe");
            item.indReentrega = Txt(d, "indReentrega");
            LerUnidades(d, item.infUnidTransp);
            LerPeri(d, item.peri);
        }
    }
}

// Takes infMDFe itself, not a group, because seg repeats directly below it. The list is therefore
// cleared even when the document has no seg at all.
void TMDFeXmlReader::LerSeg(Node inf)
{
    FMDFe->seg.Clear();
    for (Node s : inf.children("seg")) {
        auto& item = FMDFe->seg.New();
        if (Node r = s.child("infResp")) {
            item.respSeg = Tabela(DecodificarRspSeg, Txt(r, "respSeg"));
            item.CNPJCPF = CNPJCPF(r);
        }
        if (Node i = s.child("infSeg")) {
            item.xSeg = Txt(i, "xSeg");
            item.CNPJ = Txt(i, "CNPJ");
        }
        item.nApol = Txt(s, "nApol");
        // Each nAver is a bare element whose own text is the value, so it is read with text() and
        // not through a child name.
        for (Node a : s.children("nAver")) item.aver.New().nAver = a.text();
    }
}

void TMDFeXmlReader::LerProdPred(Node el)
{
    if (!el) return;
    TprodPred& p = FMDFe->prodPred;
    // A missing or unknown tpCarga gives tcGranelSolido, the first value of its table.
    p.tpCarga = Tabela(DecodificarCarga, Txt(el, "tpCarga"));
    p.xProd = Txt(el, "xProd");
    p.cEAN = Txt(el, "cEAN");
    p.NCM = Txt(el, "NCM");
    // The two places are independent: either may be missing, and its target then keeps what it
    // had. A coordinate that does not parse becomes 0.0.
    if (Node lot = el.child("infLotacao")) {
        if (Node c = lot.child("infLocalCarrega")) {
            p.infLocalCarrega.CEP = Int(c, "CEP");
            p.infLocalCarrega.latitude = Dec(c, "latitude");
            p.infLocalCarrega.longitude = Dec(c, "longitude");
        }
        if (Node d = lot.child("infLocalDescarrega")) {
            p.infLocalDescarrega.CEP = Int(d, "CEP");
            p.infLocalDescarrega.latitude = Dec(d, "latitude");
            p.infLocalDescarrega.longitude = Dec(d, "longitude");
        }
    }
}

// The totals are taken as the document states them and are not compared with the documents
// LerInfDoc has read.
void TMDFeXmlReader::LerTot(Node el)
{
    if (!el) return;
    Ttot& t = FMDFe->tot;
    t.qCTe = Int(el, "qCTe");
    t.qCT = Int(el, "qCT");
    t.qNFe = Int(el, "qNFe");
    t.qNF = Int(el, "qNF");
    t.qMDFe = Int(el, "qMDFe");
    t.vCarga = Dec(el, "vCarga");
    t.cUnid = DFE_CODIGO(el, "cUnid", dfe::DecodificarUnidMed);
    t.qCarga = Dec(el, "qCarga");
}

} // namespace mdfe
