#include "FscCTeXmlReader.h"

#include <charconv>

namespace cte {

namespace {

using Node = qv::XmlNode;
namespace xv = qv::xmlvalue;

std::string Txt(Node pai, std::string_view nome) { return pai.readText(nome); }
int Int(Node pai, std::string_view nome) { return xv::digitsToInt(pai.readText(nome)); }
Currency Moeda(Node pai, std::string_view nome) { return xv::toCurrency(pai.readText(nome)).value_or(Currency()); }
double Dec(Node pai, std::string_view nome) { return xv::toDouble(pai.readText(nome)).value_or(0.0); }
TDateTime DataHora(Node pai, std::string_view nome) { return dfe::TFscXmlReader::ObterDataHora(pai.child(nome)); }
TDateTime Hora(Node pai, std::string_view nome) { return dfe::TFscXmlReader::ObterHora(pai.child(nome)); }
std::string CNPJCPF(Node pai) { return dfe::TFscXmlReader::ObterCNPJCPF(pai); }

// A whole number written as such (optional sign, digits); anything else is a conversion error.
int InteiroInteiro(Node pai, std::string_view nome)
{
    const std::string texto = Txt(pai, nome);
    int v = 0;
    const char* b = texto.data();
    const char* e = b + texto.size();
    if (b != e && *b == '+') ++b;
    auto r = std::from_chars(b, e, v);
    if (texto.empty() || r.ec != std::errc() || r.ptr != e)
        throw dfe::NumeroInvalido(texto, "inteiro", dfe::CaminhoElemento(pai, nome));
    return v;
}

template <class E>
E Tabela(E (*decodificar)(bool&, std::string_view), const std::string& texto)
{
    bool ok = false;
    return decodificar(ok, texto);
}

void LerEnderEmit(Node el, TEnderEmit& e)
{
    if (!el) return;
    e.xLgr = Txt(el, "xLgr");
    e.nro = Txt(el, "nro");
    e.xCpl = Txt(el, "xCpl");
    e.xBairro = Txt(el, "xBairro");
    e.cMun = Int(el, "cMun");
    e.xMun = Txt(el, "xMun");
    e.CEP = Int(el, "CEP");
    e.UF = Txt(el, "UF");
    e.fone = Txt(el, "fone");
}

void LerEndereco(Node el, TEndereco& e)
{
    if (!el) return;
    e.xLgr = Txt(el, "xLgr");
    e.nro = Txt(el, "nro");
    e.xCpl = Txt(el, "xCpl");
    e.xBairro = Txt(el, "xBairro");
    e.cMun = Int(el, "cMun");
    e.xMun = Txt(el, "xMun");
    e.CEP = Int(el, "CEP");
    e.UF = Txt(el, "UF");
    e.cPais = Int(el, "cPais");
    e.xPais = Txt(el, "xPais");
}

void LerLacres(Node pai, std::string_view nome, TLacreCollection& lista)
{
    for (Node l : pai.children(nome)) lista.New().nLacre = Txt(l, "nLacre");
}

void LerUnidCarga(Node el, TinfUnidCargaCollectionItem& u)
{
    u.tpUnidCarga = DFE_CODIGO(el, "tpUnidCarga", dfe::DecodificarUnidCarga);
    u.idUnidCarga = Txt(el, "idUnidCarga");
    u.qtdRat = Dec(el, "qtdRat");
    LerLacres(el, "lacUnidCarga", u.lacUnidCarga);
}

} // namespace

bool TCTeXmlReader::LerXml()
{
    if (!FCTe) throw EFscCTeException("Destino não informado, informe a classe [TCTe] de destino.");
    if (Arquivo.empty()) throw EFscCTeException("Arquivo Xml do CTe não carregado.");

    FDocument = qv::XmlDocument();
    CarregarDocumento();

    Node root = FDocument.root();
    std::string_view nomeRaiz = root.localName();
    Node doc;
    static constexpr std::pair<std::string_view, std::string_view> kEnvelopes[] = {
        {"cteProc", "CTe"}, {"cteOSProc", "CTeOS"}, {"cteSimpProc", "CTeSimp"}, {"GTVeProc", "GTVe"}};
    bool envelope = false;
    for (auto [raiz, documento] : kEnvelopes) {
        if (nomeRaiz == raiz) {
            envelope = true;
            Node prot = root.child("protCTe");
            if (Node infProt = prot.child("infProt")) LerProtocolo(infProt);
            doc = root.child(documento);
            break;
        }
    }
    if (!envelope) doc = root;

    Node infCte = doc.child("infCte");
    if (!doc || !infCte) throw EFscCTeException("Arquivo Xml incorreto.");

    if (!infCte.hasAttribute("Id")) throw EFscCTeException("Não encontrei o atributo: Id.");
    FCTe->infCTe.Id = infCte.attribute("Id");
    if (!infCte.hasAttribute("versao")) throw EFscCTeException("Não encontrei o atributo: versão.");
    std::string versao = infCte.attribute("versao");
    auto numero = xv::toDouble(xv::trim(versao));
    if (!numero) throw dfe::NumeroInvalido(versao, "numérico", dfe::CaminhoElemento(infCte, "versao"), true);
    FCTe->infCTe.versao = *numero;

    LerInfCte(infCte);

    if (Node supl = doc.child("infCTeSupl")) LerInfCTeSupl(supl);
    if (Node sig = doc.child("Signature")) LerSignature(sig, FCTe->signature);
    return true;
}

void TCTeXmlReader::LerProtocolo(Node el)
{
    LerInfProt(el, FCTe->procCTe, "chCTe");
}

void TCTeXmlReader::LerInfCte(Node infCte)
{
    LerIde(infCte.child("ide"));

    enum class Tipo { CTe, CTeOS, Simp, GTVe } tipo;
    const TIde& ide = FCTe->ide;
    if (ide.tpCTe == TTipoCTe::tcGTVe)
        tipo = Tipo::GTVe;
    else if (ide.tpCTe == TTipoCTe::tcCTeSimp || ide.tpCTe == TTipoCTe::tcSubstCTeSimpl)
        tipo = Tipo::Simp;
    else
        tipo = ide.modelo == 57 ? Tipo::CTe : Tipo::CTeOS;

    LerCompl(infCte.child("compl"));
    LerEmit(infCte.child("emit"));
    switch (tipo) {
    case Tipo::CTe:
        LerRem(infCte.child("rem"));
        LerExped(infCte.child("exped"));
        LerReceb(infCte.child("receb"));
        LerDest(infCte.child("dest"));
        LerVPrest(infCte.child("vPrest"));
        LerImp(infCte.child("imp"));
        Ler_pgtoVinc(infCte.child("pgtoVinc"), FCTe->pgtoVinc);
        LerInfCTeNorm(infCte.child("infCTeNorm"));
        LerInfCteComp(infCte);
        LerInfCteAnu(infCte.child("infCteAnu"));
        break;
    case Tipo::CTeOS:
        LerToma(infCte.child("toma"));
        LerVPrest(infCte.child("vPrest"));
        LerImp(infCte.child("imp"));
        Ler_pgtoVinc(infCte.child("pgtoVinc"), FCTe->pgtoVinc);
        LerInfCTeNorm(infCte.child("infCTeNorm"));
        LerInfCteComp(infCte);
        break;
    case Tipo::Simp:
        LerToma(infCte.child("toma"));
        LerInfCarga(infCte.child("infCarga"), FCTe->infCarga);
        LerDet(infCte);
        if (Node modal = infCte.child("infModal")) {
            if (Node n = modal.child("rodo")) LerRodo(n, FCTe->infModal.rodo);
            if (Node n = modal.child("aereo")) LerAereo(n, FCTe->infModal.aereo);
            if (Node n = modal.child("aquav")) LerAquav(n, FCTe->infModal.aquav);
        }
        LerCobr(infCte.child("cobr"));
        LerInfCteSub(infCte.child("infCteSub"), FCTe->infCteSub);
        LerImp(infCte.child("imp"));
        Ler_pgtoVinc(infCte.child("pgtoVinc"), FCTe->pgtoVinc);
        LerTotal(infCte.child("total"));
        break;
    case Tipo::GTVe:
        LerRem(infCte.child("rem"));
        LerDest(infCte.child("dest"));
        LerEnderEmit(infCte.child("origem"), FCTe->origem);
        LerEnderEmit(infCte.child("destino"), FCTe->destino);
        LerDetGTV(infCte.child("detGTV"));
        break;
    }
    LerAutXML(infCte);
    LerInfRespTec(infCte.child("infRespTec"));
}

void TCTeXmlReader::LerIde(Node el)
{
    if (!el) return;
    TIde& ide = FCTe->ide;
    ide.cUF = Int(el, "cUF");
    ide.cCT = Int(el, "cCT");
    ide.CFOP = InteiroInteiro(el, "CFOP");
    ide.natOp = Txt(el, "natOp");
    ide.modelo = InteiroInteiro(el, "mod");
    ide.serie = InteiroInteiro(el, "serie");
    ide.nCT = Int(el, "nCT");
    ide.dhEmi = DataHora(el, "dhEmi");
    ide.tpImp = DFE_CODIGO(el, "tpImp", dfe::DecodificarTipoImpressao);
    ide.tpEmis = DFE_CODIGO(el, "tpEmis", dfe::DecodificarTipoEmissao);
    ide.cDV = Int(el, "cDV");
    ide.tpAmb = DFE_CODIGO(el, "tpAmb", dfe::DecodificarTipoAmbiente);
    ide.tpCTe = Tabela(DecodificarTipoCTe, Txt(el, "tpCTe"));
    if (!Txt(el, "procEmi").empty()) ide.procEmi = DFE_CODIGO(el, "procEmi", dfe::DecodificarProcessoEmissao);
    ide.verProc = Txt(el, "verProc");
    ide.indGlobalizado = Txt(el, "indGlobalizado") == "1" ? TIndicador::tiSim : TIndicador::tiNao;
    ide.refCTe = Txt(el, "refCTE");
    ide.cMunEnv = Int(el, "cMunEnv");
    ide.xMunEnv = Txt(el, "xMunEnv");
    ide.UFEnv = Txt(el, "UFEnv");
    ide.modal = DFE_CODIGO(el, "modal", dfe::DecodificarModal);
    ide.tpServ = Tabela(DecodificarTipoServico, Txt(el, "tpServ"));
    ide.cMunIni = Int(el, "cMunIni");
    ide.xMunIni = Txt(el, "xMunIni");
    ide.UFIni = Txt(el, "UFIni");
    ide.cMunFim = Int(el, "cMunFim");
    ide.xMunFim = Txt(el, "xMunFim");
    ide.UFFim = Txt(el, "UFFim");
    if (std::string t = Txt(el, "retira"); !t.empty()) ide.retira = Tabela(DecodificarRetira, t);
    ide.xDetRetira = Txt(el, "xDetRetira");
    ide.dhCont = DataHora(el, "dhCont");
    ide.xJust = Txt(el, "xJust");
    if (!Txt(el, "indIEToma").empty()) ide.indIEToma = DFE_CODIGO(el, "indIEToma", dfe::DecodificarIndIEDest);
    ide.dhSaidaOrig = DataHora(el, "dhSaidaOrig");
    ide.dhChegadaDest = DataHora(el, "dhChegadaDest");
    ide.tpPagAnt = DFE_CODIGO(el, "tpPagAnt", dfe::DecodificarTpPagAnt);
    Ler_gCompraGovReduzido(el.child("gCompraGov"), ide.gCompraGov);
    Ler_gPagAntecipadoIde(el.child("gPagAntecipado"), ide.gPagAntecipado);

    ide.infPercurso.Clear();
    for (Node p : el.children("infPercurso")) ide.infPercurso.New().UFPer = Txt(p, "UFPer");

    Node t3 = el.child("toma03");
    if (!t3) t3 = el.child("toma3");
    if (!t3) t3 = el.child("toma");
    if (t3) ide.toma03.Toma = Tabela(DecodificarTomador, Txt(t3, "toma"));

    Node t4 = el.child("toma4");
    if (!t4) t4 = el.child("tomaTerceiro");
    if (t4) {
        ide.toma4.toma = Tabela(DecodificarTomador, Txt(t4, "toma"));
        ide.toma03.Toma = ide.toma4.toma;
        ide.toma4.CNPJCPF = CNPJCPF(t4);
        ide.toma4.IE = Txt(t4, "IE");
        ide.toma4.xNome = Txt(t4, "xNome");
        ide.toma4.xFant = Txt(t4, "xFant");
        ide.toma4.fone = Txt(t4, "fone");
        ide.toma4.email = Txt(t4, "email");
        LerEndereco(t4.child("enderToma"), ide.toma4.enderToma);
    }

    if (Node mj = el.child("gMultaJuros")) ide.gMultaJuros.chCTeRef = Txt(mj, "chCTeRef");
}

void TCTeXmlReader::LerCompl(Node el)
{
    if (!el) return;
    TCompl& c = FCTe->Compl;
    c.xCaracAd = Txt(el, "xCaracAd");
    c.xCaracSer = Txt(el, "xCaracSer");
    c.xEmi = Txt(el, "xEmi");
    c.origCalc = Txt(el, "origCalc");
    c.destCalc = Txt(el, "destCalc");
    c.xObs = Txt(el, "xObs");
    if (Node f = el.child("fluxo")) {
        c.fluxo.xOrig = Txt(f, "xOrig");
        c.fluxo.xDest = Txt(f, "xDest");
        c.fluxo.xRota = Txt(f, "xRota");
        for (Node p : f.children("pass")) c.fluxo.pass.New().xPass = Txt(p, "xPass");
    }
    if (Node e = el.child("Entrega")) {
        TEntrega& en = c.Entrega;
        en.TipoData = TTipoDataPeriodo::tdNaoInformado;
        en.TipoHora = TTipoHorarioIntervalo::thNaoInformado;
        if (Node n = e.child("semData")) {
            en.TipoData = TTipoDataPeriodo::tdSemData;
            en.semData.tpPer = Tabela(DecodificarTipoDataPeriodo, Txt(n, "tpPeriodo"));
        }
        if (Node n = e.child("comData")) {
            en.TipoData = TTipoDataPeriodo::tdNaData;
            en.comData.tpPer = Tabela(DecodificarTipoDataPeriodo, Txt(n, "tpPer"));
            en.comData.dProg = DataHora(n, "dProg");
        }
        if (Node n = e.child("noPeriodo")) {
            en.TipoData = TTipoDataPeriodo::tdNoPeriodo;
            en.noPeriodo.tpPer = Tabela(DecodificarTipoDataPeriodo, Txt(n, "tpPer"));
            en.noPeriodo.dIni = DataHora(n, "dIni");
            en.noPeriodo.dFim = DataHora(n, "dFim");
        }
        if (Node n = e.child("semHora")) {
            en.TipoHora = TTipoHorarioIntervalo::thSemHorario;
            en.semHora.tpHor = Tabela(DecodificarTipoHorarioIntervalo, Txt(n, "tpHor"));
        }
        if (Node n = e.child("comHora")) {
            en.TipoHora = TTipoHorarioIntervalo::thNoHorario;
            en.comHora.tpHor = Tabela(DecodificarTipoHorarioIntervalo, Txt(n, "tpHor"));
            en.comHora.hProg = Hora(n, "hProg");
        }
        if (Node n = e.child("noInter")) {
            en.TipoHora = TTipoHorarioIntervalo::thNoIntervalo;
            en.noInter.tpHor = Tabela(DecodificarTipoHorarioIntervalo, Txt(n, "tpHor"));
            en.noInter.hIni = Hora(n, "hIni");
            en.noInter.hFim = Hora(n, "hFim");
        }
    }
    for (Node o : el.children("ObsCont")) {
        auto& item = c.ObsCont.New();
        item.xCampo = o.attribute("xCampo");
        item.xTexto = Txt(o, "xTexto");
    }
    for (Node o : el.children("ObsFisco")) {
        auto& item = c.ObsFisco.New();
        item.xCampo = o.attribute("xCampo");
        item.xTexto = Txt(o, "xTexto");
    }
}

void TCTeXmlReader::LerEmit(Node el)
{
    if (!el) return;
    TEmit& e = FCTe->emit;
    e.CNPJ = CNPJCPF(el);
    e.IE = Txt(el, "IE");
    e.IEST = Txt(el, "IEST");
    e.xNome = Txt(el, "xNome");
    e.xFant = Txt(el, "xFant");
    e.CRT = Tabela(DecodificarCRT, Txt(el, "CRT"));
    e.ISUFEmit = Txt(el, "ISUFEmit");
    LerEnderEmit(el.child("enderEmit"), e.enderEmit);
    e.tpRegimeIBSCBS = DFE_CODIGO(el, "tpRegimeIBSCBS", dfe::DecodificarTpRegimeIBSCBS);
}

void TCTeXmlReader::LerRem(Node el)
{
    if (!el) return;
    TRem& r = FCTe->rem;
    r.CNPJCPF = CNPJCPF(el);
    r.IE = Txt(el, "IE");
    r.xNome = Txt(el, "xNome");
    r.xFant = Txt(el, "xFant");
    r.fone = Txt(el, "fone");
    r.email = Txt(el, "email");
    LerEndereco(el.child("enderReme"), r.enderReme);
}

void TCTeXmlReader::LerExped(Node el)
{
    if (!el) return;
    TExped& r = FCTe->exped;
    r.CNPJCPF = CNPJCPF(el);
    r.IE = Txt(el, "IE");
    r.xNome = Txt(el, "xNome");
    r.fone = Txt(el, "fone");
    r.email = Txt(el, "email");
    LerEndereco(el.child("enderExped"), r.enderExped);
}

void TCTeXmlReader::LerReceb(Node el)
{
    if (!el) return;
    TReceb& r = FCTe->receb;
    r.CNPJCPF = CNPJCPF(el);
    r.IE = Txt(el, "IE");
    r.xNome = Txt(el, "xNome");
    r.fone = Txt(el, "fone");
    r.email = Txt(el, "email");
    LerEndereco(el.child("enderReceb"), r.enderReceb);
}

void TCTeXmlReader::LerDest(Node el)
{
    if (!el) return;
    TDest& r = FCTe->dest;
    r.CNPJCPF = CNPJCPF(el);
    r.IE = Txt(el, "IE");
    r.xNome = Txt(el, "xNome");
    r.fone = Txt(el, "fone");
    r.ISUF = Txt(el, "ISUF");
    r.email = Txt(el, "email");
    LerEndereco(el.child("enderDest"), r.enderDest);
}

void TCTeXmlReader::LerToma(Node el)
{
    if (!el) return;
    TToma& r = FCTe->toma;
    r.CNPJCPF = CNPJCPF(el);
    r.IE = Txt(el, "IE");
    r.xNome = Txt(el, "xNome");
    r.xFant = Txt(el, "xFant");
    r.fone = Txt(el, "fone");
    r.email = Txt(el, "email");
    if (std::string t = Txt(el, "toma"); !t.empty()) r.Toma = Tabela(DecodificarTomador, t);
    if (!Txt(el, "indIEToma").empty()) r.indIEToma = DFE_CODIGO(el, "indIEToma", dfe::DecodificarIndIEDest);
    LerEndereco(el.child("enderToma"), r.enderToma);
}

void TCTeXmlReader::LerVPrest(Node el)
{
    if (!el) return;
    TVPrest& v = FCTe->vPrest;
    v.vTPrest = Moeda(el, "vTPrest");
    v.vTPrestLiq = Moeda(el, "vTPrestLiq");
    v.vRec = Moeda(el, "vRec");
    v.Comp.Clear();
    for (Node c : el.children("Comp")) {
        auto& item = v.Comp.New();
        item.xNome = Txt(c, "xNome");
        item.vComp = Moeda(c, "vComp");
    }
}

void TCTeXmlReader::LerImp(Node el)
{
    if (!el) return;
    TImp& imp = FCTe->imp;
    imp.vTotTrib = Moeda(el, "vTotTrib");
    imp.infAdFisco = Txt(el, "infAdFisco");
    if (Node icms = el.child("ICMS")) {
        TICMS& i = imp.ICMS;
        auto cst = [](Node g) { return DFE_CODIGO(g, "CST", dfe::DecodificarCSTIcms); };
        if (Node g = icms.child("ICMS00")) {
            i.SituTrib = TCSTIcms::cst00;
            i.ICMS00.CST = cst(g);
            i.ICMS00.vBC = Moeda(g, "vBC");
            i.ICMS00.pICMS = Moeda(g, "pICMS");
            i.ICMS00.vICMS = Moeda(g, "vICMS");
        }
        if (Node g = icms.child("ICMS20")) {
            i.SituTrib = TCSTIcms::cst20;
            i.ICMS20.CST = cst(g);
            i.ICMS20.pRedBC = Moeda(g, "pRedBC");
            i.ICMS20.vBC = Moeda(g, "vBC");
            i.ICMS20.pICMS = Moeda(g, "pICMS");
            i.ICMS20.vICMS = Moeda(g, "vICMS");
        }
        if (Node g = icms.child("ICMS45")) {
            i.ICMS45.CST = cst(g);
            if (i.ICMS45.CST == TCSTIcms::cst40 || i.ICMS45.CST == TCSTIcms::cst41 || i.ICMS45.CST == TCSTIcms::cst51)
                i.SituTrib = i.ICMS45.CST;
        }
        if (Node g = icms.child("ICMS60")) {
            i.SituTrib = TCSTIcms::cst60;
            i.ICMS60.CST = cst(g);
            i.ICMS60.vBCSTRet = Moeda(g, "vBCSTRet");
            i.ICMS60.vICMSSTRet = Moeda(g, "vICMSSTRet");
            i.ICMS60.pICMSSTRet = Moeda(g, "pICMSSTRet");
            i.ICMS60.vCred = Moeda(g, "vCred");
        }
        if (Node g = icms.child("ICMS90")) {
            i.SituTrib = TCSTIcms::cst90;
            i.ICMS90.CST = cst(g);
            i.ICMS90.pRedBC = Moeda(g, "pRedBC");
            i.ICMS90.vBC = Moeda(g, "vBC");
            i.ICMS90.pICMS = Moeda(g, "pICMS");
            i.ICMS90.vICMS = Moeda(g, "vICMS");
            i.ICMS90.vCred = Moeda(g, "vCred");
        }
        if (Node g = icms.child("ICMSOutraUF")) {
            i.SituTrib = TCSTIcms::cstICMSOutraUF;
            i.ICMSOutraUF.CST = cst(g);
            i.ICMSOutraUF.pRedBCOutraUF = Moeda(g, "pRedBCOutraUF");
            i.ICMSOutraUF.vBCOutraUF = Moeda(g, "vBCOutraUF");
            i.ICMSOutraUF.pICMSOutraUF = Moeda(g, "pICMSOutraUF");
            i.ICMSOutraUF.vICMSOutraUF = Moeda(g, "vICMSOutraUF");
        }
        if (Node g = icms.child("ICMSSN")) {
            i.SituTrib = TCSTIcms::cstICMSSN;
            i.ICMSSN.CST = cst(g);
            i.ICMSSN.indSN = Int(g, "indSN");
        }
        if (Node g = icms.child("gICMSPrevistoPagtoAntecip")) {
            i.SituTrib = TCSTIcms::cstICMSPrevisto;
            i.gICMSPrevistoPagtoAntecip.vICMSPrevisto = Dec(g, "vICMSPrevisto");
        }
    }
    if (Node g = el.child("ICMSUFFim")) {
        TICMSUFFim& f = imp.ICMSUFFim;
        f.vBCUFFim = Moeda(g, "vBCUFFim");
        f.pFCPUFFim = Moeda(g, "pFCPUFFim");
        f.pICMSUFFim = Moeda(g, "pICMSUFFim");
        f.pICMSInter = Moeda(g, "pICMSInter");
        f.pICMSInterPart = Moeda(g, "pICMSInterPart");
        f.vFCPUFFim = Moeda(g, "vFCPUFFim");
        f.vICMSUFFim = Moeda(g, "vICMSUFFim");
        f.vICMSUFIni = Moeda(g, "vICMSUFIni");
    }
    if (Node g = el.child("infTribFed")) {
        TinfTribFed& f = imp.infTribFed;
        f.vPIS = Moeda(g, "vPIS");
        f.vCOFINS = Moeda(g, "vCOFINS");
        f.vIR = Moeda(g, "vIR");
        f.vINSS = Moeda(g, "vINSS");
        f.vCSLL = Moeda(g, "vCSLL");
    }
    Ler_IBSCBS(el.child("IBSCBS"), imp.IBSCBS);
    imp.vTotDFe = Dec(el, "vTotDFe");
}

void TCTeXmlReader::LerInfCteComp(Node infCte)
{
    if (FCTe->infCTe.versao <= 3) {
        if (Node c = infCte.child("infCteComp")) FCTe->infCteComp.chave = Txt(c, "chCTe");
        return;
    }
    FCTe->infCteComp10.Clear();
    for (Node c : infCte.children("infCteComp")) FCTe->infCteComp10.New().chCTe = Txt(c, "chCTe");
}

void TCTeXmlReader::LerInfCteAnu(Node el)
{
    if (!el) return;
    FCTe->infCteAnu.chCTe = Txt(el, "chCte");
    FCTe->infCteAnu.dEmi = DataHora(el, "dEmi");
}

void TCTeXmlReader::LerAutXML(Node infCte)
{
    FCTe->autXML.Clear();
    for (Node a : infCte.children("autXML")) FCTe->autXML.New().CNPJCPF = CNPJCPF(a);
}

void TCTeXmlReader::LerInfRespTec(Node el)
{
    if (!el) return;
    TinfRespTec& r = FCTe->infRespTec;
    r.CNPJ = Txt(el, "CNPJ");
    r.xContato = Txt(el, "xContato");
    r.email = Txt(el, "email");
    r.fone = Txt(el, "fone");
    r.idCSRT = Int(el, "idCSRT");
    r.hashCSRT = Txt(el, "hashCSRT");
}

void TCTeXmlReader::LerDetGTV(Node el)
{
    if (!el) return;
    TdetGTV& d = FCTe->detGTV;
    d.qCarga = Dec(el, "qCarga");
    d.infEspecie.Clear();
    for (Node e : el.children("infEspecie")) {
        auto& item = d.infEspecie.New();
        item.tpEspecie = Tabela(DecodificarEspecie, Txt(e, "tpEspecie"));
        item.vEspecie = Dec(e, "vEspecie");
        item.tpNumerario = Tabela(DecodificarTpNumerario, Txt(e, "tpNumerario"));
        item.xMoedaEstr = Txt(e, "xMoedaEstr");
    }
    d.infVeiculo.Clear();
    for (Node v : el.children("infVeiculo")) {
        auto& item = d.infVeiculo.New();
        item.placa = Txt(v, "placa");
        item.UF = Txt(v, "UF");
        item.RNTRC = Txt(v, "RNTRC");
    }
}

void TCTeXmlReader::LerInfCTeSupl(Node el)
{
    std::string qr = Txt(el, "qrCodCTe");
    if (auto p = qr.find("<![CDATA["); p != std::string::npos) qr.erase(p, 9);
    if (auto p = qr.find("]]>"); p != std::string::npos) qr.erase(p, 3);
    FCTe->infCTeSupl.qrCodCTe = qr;
}

// ------------------------------------------------------------------------ content groups

void TCTeXmlReader::LerInfCTeNorm(Node el)
{
    if (!el) return;
    TInfCTeNorm& n = FCTe->infCTeNorm;
    n.refCTeCanc = Txt(el, "refCTeCanc");
    if (Node s = el.child("infServico")) {
        n.infServico.xDescServ = Txt(s, "xDescServ");
        if (Node q = s.child("infQ")) n.infServico.qCarga = Moeda(q, "qCarga");
    }
    n.infDocRef.Clear();
    for (Node r : el.children("infDocRef")) {
        auto& item = n.infDocRef.New();
        item.nDoc = Txt(r, "nDoc");
        item.serie = Txt(r, "serie");
        item.subserie = Txt(r, "subserie");
        item.dEmi = DataHora(r, "dEmi");
        item.vDoc = Moeda(r, "vDoc");
        item.chBPe = Txt(r, "chBPe");
    }
    LerInfCarga(el.child("infCarga"), n.infCarga);
    LerInfDoc(el.child("infDoc"));
    LerDocAnt(el.child("docAnt"));
    for (Node s : el.children("seg")) {
        auto& item = n.seg.New();
        item.respSeg = Tabela(DecodificarRspSeg, Txt(s, "respSeg"));
        item.xSeg = Txt(s, "xSeg");
        item.nApol = Txt(s, "nApol");
        item.nAver = Txt(s, "nAver");
        item.vCarga = Moeda(s, "vCarga");
    }
    if (Node m = el.child("infModal")) {
        if (Node g = m.child("rodo")) LerRodo(g, n.rodo);
        if (Node g = m.child("rodoOS")) LerRodoOS(g);
        if (Node g = m.child("aereo")) LerAereo(g, n.aereo);
        if (Node g = m.child("aquav")) LerAquav(g, n.aquav);
        if (Node g = m.child("ferrov")) LerFerrov(g);
        if (Node g = m.child("duto")) LerDuto(g);
        if (Node g = m.child("multimodal")) LerMultimodal(g);
    }
    n.veicNovos.Clear();
    for (Node v : el.children("veicNovos")) {
        auto& item = n.veicNovos.New();
        item.chassi = Txt(v, "chassi");
        item.cCor = Txt(v, "cCor");
        item.xCor = Txt(v, "xCor");
        item.cMod = Txt(v, "cMod");
        item.vUnit = Moeda(v, "vUnit");
        item.vFrete = Moeda(v, "vFrete");
    }
    LerCobr(el.child("cobr"));
    for (Node g : el.children("infGTVe")) {
        auto& item = n.infGTVe.New();
        item.chCTe = Txt(g, "chCTe");
        for (Node c : g.children("Comp")) {
            auto& comp = item.Comp.New();
            comp.tpComp = Tabela(DecodificarTpComp, Txt(c, "tpComp"));
            comp.vComp = Moeda(c, "vComp");
            comp.xComp = Txt(c, "xComp");
        }
    }
    LerInfCteSub(el.child("infCteSub"), n.infCteSub);
    if (Node g = el.child("infGlobalizado")) n.infGlobalizado.xObs = Txt(g, "xObs");
    if (Node g = el.child("infServVinc")) {
        n.infServVinc.infCTeMultimodal.Clear();
        for (Node m : g.children("infCTeMultimodal"))
            n.infServVinc.infCTeMultimodal.New().chCTeMultimodal = Txt(m, "chCTeMultimodal");
    }
}

void TCTeXmlReader::LerInfDoc(Node el)
{
    if (!el) return;
    TInfDoc& d = FCTe->infCTeNorm.infDoc;
    d.infNF.Clear();
    for (Node nf : el.children("infNF")) {
        auto& item = d.infNF.New();
        item.nRoma = Txt(nf, "nRoma");
        item.nPed = Txt(nf, "nPed");
        item.modelo = DFE_CODIGO(nf, "mod", DecodificarModeloNF);
        item.serie = Txt(nf, "serie");
        item.nDoc = Txt(nf, "nDoc");
        item.dEmi = DataHora(nf, "dEmi");
        item.vBC = Moeda(nf, "vBC");
        item.vICMS = Moeda(nf, "vICMS");
        item.vBCST = Moeda(nf, "vBCST");
        item.vST = Moeda(nf, "vST");
        item.vProd = Moeda(nf, "vProd");
        item.vNF = Moeda(nf, "vNF");
        item.nCFOP = Int(nf, "nCFOP");
        item.nPeso = Moeda(nf, "nPeso");
        item.PIN = Txt(nf, "PIN");
        item.dPrev = DataHora(nf, "dPrev");
        LerUnidades(nf, item);
    }
    LerInfNFe(el, d.infNFe);
    d.infOutros.Clear();
    for (Node o : el.children("infOutros")) {
        auto& item = d.infOutros.New();
        item.tpDoc = Tabela(DecodificarTipoDocumento, Txt(o, "tpDoc"));
        item.descOutros = Txt(o, "descOutros");
        item.nDoc = Txt(o, "nDoc");
        item.dEmi = DataHora(o, "dEmi");
        item.vDocFisc = Moeda(o, "vDocFisc");
        item.dPrev = DataHora(o, "dPrev");
        LerUnidades(o, item);
    }
    d.infDCe.Clear();
    for (Node c : el.children("infDCe")) d.infDCe.New().chave = Txt(c, "chave");
}

template <class Doc>
void TCTeXmlReader::LerUnidades(Node docEl, Doc& doc)
{
    for (Node ut : docEl.children("infUnidTransp")) {
        auto& u = doc.infUnidTransp.New();
        u.tpUnidTransp = DFE_CODIGO(ut, "tpUnidTransp", dfe::DecodificarUnidTransp);
        u.idUnidTransp = Txt(ut, "idUnidTransp");
        u.qtdRat = Dec(ut, "qtdRat");
        LerLacres(ut, "lacUnidTransp", u.lacUnidTransp);
        for (Node uc : ut.children("infUnidCarga")) LerUnidCarga(uc, u.infUnidCarga.New());
    }
    for (Node uc : docEl.children("infUnidCarga")) LerUnidCarga(uc, doc.infUnidCarga.New());
}

void TCTeXmlReader::LerInfNFe(Node pai, TInfNFeCollection& lista)
{
    lista.Clear();
    for (Node nfe : pai.children("infNFe")) {
        auto& item = lista.New();
        item.chave = Txt(nfe, "chave");
        if (item.chave.empty()) item.chave = Txt(nfe, "chNFe");
        item.PIN = Txt(nfe, "PIN");
        item.dPrev = DataHora(nfe, "dPrev");
        LerUnidades(nfe, item);
    }
}

void TCTeXmlReader::LerDocAnt(Node el)
{
    if (!el) return;
    auto& lista = FCTe->infCTeNorm.docAnt.emiDocAnt;
    lista.Clear();
    for (Node e : el.children("emiDocAnt")) {
        auto& emi = lista.New();
        emi.CNPJCPF = CNPJCPF(e);
        emi.IE = Txt(e, "IE");
        emi.UF = Txt(e, "UF");
        emi.xNome = Txt(e, "xNome");
        for (Node id : e.children("idDocAnt")) {
            auto& doc = emi.idDocAnt.New();
            for (Node p : id.children("idDocAntPap")) {
                auto& pap = doc.idDocAntPap.New();
                pap.tpDoc = Tabela(DecodificarTipoDocumentoAnterior, Txt(p, "tpDoc"));
                pap.serie = Txt(p, "serie");
                pap.subser = Txt(p, "subser");
                pap.nDoc = Txt(p, "nDoc");
                pap.dEmi = DataHora(p, "dEmi");
            }
            for (Node ele : id.children("idDocAntEle")) doc.idDocAntEle.New().chCTe = Txt(ele, "chCTe");
        }
    }
}

void TCTeXmlReader::LerRodo(Node el, TRodo& rodo)
{
    rodo.RNTRC = Txt(el, "RNTRC");
    rodo.dPrev = DataHora(el, "dPrev");
    rodo.lota = Tabela(DecodificarLotacao, Txt(el, "lota"));
    rodo.CIOT = Txt(el, "CIOT");
    rodo.occ.Clear();
    for (Node o : el.children("occ")) {
        auto& item = rodo.occ.New();
        item.serie = Txt(o, "serie");
        item.nOcc = Int(o, "nOcc");
        item.dEmi = DataHora(o, "dEmi");
        if (Node e = o.child("emiOcc")) {
            item.emiOcc.CNPJ = Txt(e, "CNPJ");
            item.emiOcc.cInt = Txt(e, "cInt");
            item.emiOcc.IE = Txt(e, "IE");
            item.emiOcc.UF = Txt(e, "UF");
            item.emiOcc.fone = Txt(e, "fone");
        }
    }
    rodo.valePed.Clear();
    for (Node v : el.children("valePed")) {
        auto& item = rodo.valePed.New();
        item.CNPJForn = Txt(v, "CNPJForn");
        item.nCompra = Txt(v, "nCompra");
        item.CNPJPg = Txt(v, "CNPJPg");
        item.vValePed = Moeda(v, "vValePed");
    }
    rodo.veic.Clear();
    for (Node v : el.children("veic")) {
        auto& item = rodo.veic.New();
        item.cInt = std::to_string(Int(v, "cInt"));
        item.RENAVAM = Txt(v, "RENAVAM");
        item.placa = Txt(v, "placa");
        item.tara = Int(v, "tara");
        item.capKG = Int(v, "capKG");
        item.capM3 = Int(v, "capM3");
        item.tpProp = Tabela(DecodificarTipoPropriedade, Txt(v, "tpProp"));
        item.tpVeic = Tabela(DecodificarTipoVeiculo, Txt(v, "tpVeic"));
        item.tpRod = DFE_CODIGO(v, "tpRod", dfe::DecodificarTipoRodado);
        item.tpCar = DFE_CODIGO(v, "tpCar", dfe::DecodificarTipoCarroceria);
        item.UF = Txt(v, "UF");
        if (Node p = v.child("prop")) {
            item.Prop.CNPJCPF = CNPJCPF(p);
            item.Prop.RNTRC = Txt(p, "RNTRC");
            item.Prop.xNome = Txt(p, "xNome");
            item.Prop.IE = Txt(p, "IE");
            item.Prop.UF = Txt(p, "UF");
            item.Prop.tpProp = DFE_CODIGO(p, "tpProp", dfe::DecodificarTpProp);
        }
    }
    rodo.lacRodo.Clear();
    LerLacres(el, "lacRodo", rodo.lacRodo);
    rodo.moto.Clear();
    for (Node m : el.children("moto")) {
        auto& item = rodo.moto.New();
        item.xNome = Txt(m, "xNome");
        item.CPF = Txt(m, "CPF");
    }
}

void TCTeXmlReader::LerRodoOS(Node el)
{
    TRodoOS& r = FCTe->infCTeNorm.rodoOS;
    r.TAF = Txt(el, "TAF");
    r.NroRegEstadual = Txt(el, "NroRegEstadual");
    if (Node v = el.child("veic")) {
        r.veic.placa = Txt(v, "placa");
        r.veic.RENAVAM = Txt(v, "RENAVAM");
        r.veic.UF = Txt(v, "UF");
        if (Node p = v.child("prop")) {
            TPropOS& prop = r.veic.prop;
            prop.CNPJCPF = CNPJCPF(p);
            prop.TAF = Txt(p, "TAF");
            prop.NroRegEstadual = Txt(p, "NroRegEstadual");
            prop.xNome = Txt(p, "xNome");
            prop.IE = Txt(p, "IE");
            prop.UF = Txt(p, "UF");
            prop.tpProp = DFE_CODIGO(p, "tpProp", dfe::DecodificarTpProp);
        }
    }
    if (Node f = el.child("infFretamento")) {
        r.infFretamento.tpFretamento = Tabela(DecodificarTpFretamento, Txt(f, "tpFretamento"));
        r.infFretamento.dhViagem = DataHora(f, "dhViagem");
    }
}

void TCTeXmlReader::LerAereo(Node el, TAereo& a)
{
    a.nMinu = Int(el, "nMinu");
    a.nOCA = Txt(el, "nOCA");
    a.dPrevAereo = DataHora(el, "dPrevAereo");
    a.xLAgEmi = Txt(el, "xLAgEmi");
    a.IdT = Txt(el, "IdT");
    if (Node t = el.child("tarifa")) {
        a.tarifa.CL = Txt(t, "CL");
        a.tarifa.cTar = Txt(t, "cTar");
        a.tarifa.vTar = Moeda(t, "vTar");
    }
    if (Node n = el.child("natCarga")) {
        a.natCarga.xDime = Txt(n, "xDime");
        a.natCarga.cIMP = Txt(n, "cIMP");
        a.natCarga.cinfManu.Clear();
        for (Node c : n.children("cInfManu"))
            a.natCarga.cinfManu.New().nInfManu = Tabela(DecodificarInfManu, c.trimmedText());
    }
    a.peri.Clear();
    for (Node p : el.children("peri")) {
        auto& item = a.peri.New();
        item.nONU = Txt(p, "nONU");
        item.qTotEmb = Txt(p, "qTotEmb");
        if (Node t = p.child("infTotAP")) {
            item.qTotProd = Txt(t, "qTotProd");
            item.uniAP = Tabela(DecodificarUniMed, Txt(t, "uniAP"));
        }
    }
}

void TCTeXmlReader::LerAquav(Node el, TAquav& a)
{
    a.vPrest = Moeda(el, "vPrest");
    a.vAFRMM = Moeda(el, "vAFRMM");
    a.nBooking = Txt(el, "nBooking");
    a.nCtrl = Txt(el, "nCtrl");
    a.xNavio = Txt(el, "xNavio");
    a.nViag = Txt(el, "nViag");
    a.direc = Tabela(DecodificarDirecao, Txt(el, "direc"));
    a.prtEmb = Txt(el, "prtEmb");
    a.prtTrans = Txt(el, "prtTrans");
    a.prtDest = Txt(el, "prtDest");
    if (!Txt(el, "tpNav").empty()) a.tpNav = DFE_CODIGO(el, "tpNav", dfe::DecodificarTipoNavegacao);
    a.irin = Txt(el, "irin");
    a.balsa.Clear();
    for (Node b : el.children("balsa")) a.balsa.New().xBalsa = Txt(b, "xBalsa");
    a.detCont.Clear();
    for (Node d : el.children("detCont")) {
        auto& item = a.detCont.New();
        item.nCont = Txt(d, "nCont");
        LerLacres(d, "lacre", item.Lacre);
        if (Node doc = d.child("infDoc")) {
            for (Node nf : doc.children("infNF")) {
                auto& x = item.infDoc.infNF.New();
                x.serie = Txt(nf, "serie");
                x.nDoc = Txt(nf, "nDoc");
                x.unidRat = Dec(nf, "unidRat");
            }
            for (Node nfe : doc.children("infNFe")) {
                auto& x = item.infDoc.infNFe.New();
                x.chave = Txt(nfe, "chave");
                x.unidRat = Dec(nfe, "unidRat");
            }
        }
    }
}

void TCTeXmlReader::LerFerrov(Node el)
{
    TFerrov& f = FCTe->infCTeNorm.ferrov;
    f.tpTraf = Tabela(DecodificarTipoTrafego, Txt(el, "tpTraf"));
    f.fluxo = Txt(el, "fluxo");
    f.idTrem = Txt(el, "idTrem");
    f.vFrete = Moeda(el, "vFrete");
    if (Node t = el.child("trafMut")) {
        f.trafMut.respFat = Tabela(DecodificarTrafegoMutuo, Txt(t, "respFat"));
        f.trafMut.ferrEmi = Tabela(DecodificarTrafegoMutuo, Txt(t, "ferrEmi"));
        f.trafMut.vFrete = Moeda(t, "vFrete");
        f.trafMut.chCTeFerroOrigem = Txt(t, "chCTeFerroOrigem");
        f.ferroEnv.Clear();
        for (Node e : t.children("ferroEnv")) {
            auto& item = f.ferroEnv.New();
            item.CNPJ = Txt(e, "CNPJ");
            item.cInt = Txt(e, "cInt");
            item.IE = Txt(e, "IE");
            item.xNome = Txt(e, "xNome");
            if (Node end = e.child("enderFerro")) {
                item.enderFerro.xLgr = Txt(end, "xLgr");
                item.enderFerro.nro = Txt(end, "nro");
                item.enderFerro.xCpl = Txt(end, "xCpl");
                item.enderFerro.xBairro = Txt(end, "xBairro");
                item.enderFerro.cMun = Int(end, "cMun");
                item.enderFerro.xMun = Txt(end, "xMun");
                item.enderFerro.CEP = Int(end, "CEP");
                item.enderFerro.UF = Txt(end, "UF");
            }
        }
    }
}

void TCTeXmlReader::LerDuto(Node el)
{
    TDuto& d = FCTe->infCTeNorm.duto;
    d.vTar = Moeda(el, "vTar");
    d.dIni = DataHora(el, "dIni");
    d.dFim = DataHora(el, "dFim");
    d.classDuto = DFE_CODIGO(el, "classDuto", DecodificarClassDuto);
    d.tpContratacao = DFE_CODIGO(el, "tpContratacao", DecodificarTpContratacao);
    d.codPontoEntrada = Txt(el, "codPontoEntrada");
    d.codPontoSaida = Txt(el, "codPontoSaida");
    d.nContrato = Txt(el, "nContrato");
}

void TCTeXmlReader::LerMultimodal(Node el)
{
    TMultimodal& m = FCTe->infCTeNorm.multimodal;
    m.COTM = Txt(el, "COTM");
    m.indNegociavel = Tabela(DecodificarIndNegociavel, Txt(el, "indNegociavel"));
    if (Node s = el.child("seg")) {
        m.nApol = Txt(s, "nApol");
        m.nAver = Txt(s, "nAver");
        if (Node i = s.child("infSeg")) {
            m.xSeg = Txt(i, "xSeg");
            m.CNPJ = Txt(i, "CNPJ");
        }
    }
}

void TCTeXmlReader::LerInfCarga(Node el, TInfCarga& c)
{
    if (!el) return;
    c.vCarga = Moeda(el, "vCarga");
    c.proPred = Txt(el, "proPred");
    c.xOutCat = Txt(el, "xOutCat");
    c.vCargaAverb = Moeda(el, "vCargaAverb");
    c.infQ.Clear();
    for (Node q : el.children("infQ")) {
        auto& item = c.infQ.New();
        // The unit code is taken as the ordinal of the unit (the layout's codes are 00 to 05).
        item.cUnid = TUnidMed(InteiroInteiro(q, "cUnid"));
        item.tpMed = Txt(q, "tpMed");
        item.qCarga = Moeda(q, "qCarga");
    }
}

void TCTeXmlReader::LerCobr(Node el)
{
    if (!el) return;
    TCobr& c = FCTe->infCTeNorm.cobr;
    if (Node f = el.child("fat")) {
        c.fat.nFat = Txt(f, "nFat");
        c.fat.vOrig = Moeda(f, "vOrig");
        c.fat.vDesc = Moeda(f, "vDesc");
        c.fat.vLiq = Moeda(f, "vLiq");
    }
    c.dup.Clear();
    for (Node d : el.children("dup")) {
        auto& item = c.dup.New();
        item.nDup = Txt(d, "nDup");
        item.dVenc = DataHora(d, "dVenc");
        item.vDup = Moeda(d, "vDup");
    }
}

void TCTeXmlReader::LerInfCteSub(Node el, TInfCteSub& s)
{
    if (!el) return;
    s.chCte = Txt(el, "chCte");
    s.refCteAnu = Txt(el, "refCteAnu");
    if (!Txt(el, "indAlteraToma").empty()) s.indAlteraToma = DFE_CODIGO(el, "indAlteraToma", dfe::DecodificarIndicador);
    if (Node t = el.child("tomaICMS")) {
        s.tomaICMS.refNFe = Txt(t, "refNFe");
        s.tomaICMS.refCte = Txt(t, "refCte");
        if (Node r = t.child("refNF")) {
            TRefNF& nf = s.tomaICMS.refNF;
            nf.CNPJCPF = CNPJCPF(r);
            nf.modelo = Txt(r, "mod");
            nf.serie = Txt(r, "serie");
            nf.subserie = Int(r, "subserie");
            nf.nro = Int(r, "nro");
            nf.valor = Moeda(r, "valor");
            nf.dEmi = DataHora(r, "dEmi");
        }
    }
    if (Node t = el.child("tomaNaoICMS")) s.tomaNaoICMS.refCteAnu = Txt(t, "refCteAnu");
}

void TCTeXmlReader::LerDet(Node infCte)
{
    auto& lista = FCTe->det;
    lista.Clear();
    for (Node d : infCte.children("det")) {
        auto& item = lista.New();
        item.cMunIni = Int(d, "cMunIni");
        item.xMunIni = Txt(d, "xMunIni");
        item.cMunFim = Int(d, "cMunFim");
        item.xMunFim = Txt(d, "xMunFim");
        item.vPrest = Moeda(d, "vPrest");
        item.vPrestLiq = Moeda(d, "vPrestLiq");
        item.vRec = Moeda(d, "vRec");
        for (Node c : d.children("Comp")) {
            auto& comp = item.Comp.New();
            comp.xNome = Txt(c, "xNome");
            comp.vComp = Moeda(c, "vComp");
        }
        Ler_IBSCBS(d.child("IBSCBS"), item.IBSCBS);
        LerInfNFe(d, item.infNFe);
        for (Node a : d.children("infDocAnt")) {
            auto& ant = item.infdocAnt.New();
            ant.chCTe = Txt(a, "chCTe");
            ant.tpPrest = Tabela(DecodificarTpPrest, Txt(a, "tpPrest"));
            for (Node p : a.children("infNFeTranspParcial")) ant.infNFeTranspParcial.New().chNFe = Txt(p, "chNFe");
        }
    }
}

void TCTeXmlReader::LerTotal(Node el)
{
    if (!el) return;
    Ttotal& t = FCTe->total;
    t.vTPrest = Moeda(el, "vTPrest");
    t.vTPrestLiq = Moeda(el, "vTPrestLiq");
    t.vTRec = Moeda(el, "vTRec");
    Ler_IBSCBSTot(el.child("IBSCBSTot"), t.IBSCBSTot);
    if (FCTe->ide.tpCTe == TTipoCTe::tcCTeSimp) FCTe->imp.vTotDFe = Dec(el, "vTotDFe");
}

} // namespace cte
