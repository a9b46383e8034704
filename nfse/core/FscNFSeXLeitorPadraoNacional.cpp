/*
 * Turns the XML text of a national-layout NFS-e or DPS into the fields of NFSe. LerXml cleans and
 * parses the text, then the root element picks LerXmlNfse or LerXmlRps; both end in LerInfDPS,
 * since a note carries its DPS inside. Each group reader takes its element and writes straight
 * into the shared NFSe, so order counts: the note's header, issuer and values are stored first,
 * and the DPS readers look back at them for fallbacks. LerInfNfse then completes amounts that are
 * still zero. Conversion flags named ok are not examined here, so a converted code is stored as
 * its converter returns it.
 */
#include "FscNFSeXLeitorPadraoNacional.h"

#include "FscDFeException.h"
#include "FscDFeUtil.h"
#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "text.h"

#include <span>

namespace nfse {

// Hands the reader out through its base type, so the caller can hold it without knowing the
// concrete class. The provider pointer is taken by value and moved on, which passes the shared
// ownership along without another count.
std::unique_ptr<TNFSeRClass> CriarLeitorPadraoNacional(std::shared_ptr<IFscNFSeXProvider> provedor, TNFSe& nfse)
{
    return std::make_unique<TNFSeR_PadraoNacional>(std::move(provedor), nfse);
}

namespace {

// Rebuilds the text only when it holds `de`.
void trocarTodos(std::string& s, std::string_view de, std::string_view para)
{
    if (s.find(de) != std::string::npos) s = qv::replaceAll(s, de, para);
}

// LerXml removes these before parsing because they would otherwise reach the parser as elements.
// With them replaced, "a<br>b" is read as the plain text "a;b".
constexpr std::string_view kQuebrasBr[] = {"<br >", "<br>", "</br>"};
// The comparison is case-sensitive, which is why the hexadecimal reference is listed with both "D"
// and "d". A new form must start with "&", because temFormaDeLimpeza searches this list by that
// character.
constexpr std::string_view kReferenciasSobrando[] = {"&#xD;", "&#xd;", "&#13;", "&amp;lt;", "&amp;gt;"};

// True when the text holds a "<br>" form or a leftover reference, looked for in one pass: most
// documents hold none, and then no replacement can change them.
bool temFormaDeLimpeza(std::string_view t)
{
    // Jumps from one opening character to the next and tests the second character before the full
    // comparison, which discards most tags cheaply. Reading f[1] requires forms of at least two
    // characters, and the size check keeps an opening character at the very end of the text from
    // reading past it.
    auto alguma = [t](char inicial, std::span<const std::string_view> formas) {
        for (std::size_t i = t.find(inicial); i != std::string_view::npos; i = t.find(inicial, i + 1))
            for (std::string_view f : formas)
                if (i + 1 < t.size() && t[i + 1] == f[1] && t.substr(i).starts_with(f)) return true;
        return false;
    };
    return alguma('<', kQuebrasBr) || alguma('&', kReferenciasSobrando);
}

// The clean-ups of the text before parsing: line breaks and tabs out (a blank inside a tag),
// "<br>" forms to ";", leftover references out, and the usual namespace prefixes out of every tag.
std::string limparTexto(const std::string& texto)
{
    std::string r = TNFSeRClass::RemoverQuebrasDeLinha(texto);
    if (temFormaDeLimpeza(r)) {
        // One form after the other, each on what the one before left.
        for (std::string_view br : kQuebrasBr) trocarTodos(r, br, ";");
        for (std::string_view ref : kReferenciasSobrando) trocarTodos(r, ref, "");
    }
    // Matched with the colon and in lower case. A prefix outside this list stays in the tag name,
    // and the child lookups of the readers use names without a prefix.
    static constexpr std::string_view prefixos[] = {"ns1:", "ns2:", "ns3:", "ns4:", "ns5:", "tc:", "ii:", "p1:",
                                                    "nfse:", "m:", "s01:"};
    std::string s;
    // Stripping can only shorten the text, so this one reservation is enough.
    s.reserve(r.size());
    // The view points into r, so r must stay unchanged until the loop ends.
    std::string_view v(r);
    for (std::size_t i = 0; i < v.size();) {
        std::size_t lt = v.find('<', i);
        if (lt == std::string_view::npos) {
            s.append(v.substr(i));
            break;
        }
        // Copies up to and including the "<", then the "/" of a closing tag, so that i stands on
        // the first character of the name. "</ns2:infNFSe>" thus becomes "</infNFSe>", matching
        // its opening tag stripped the same way. Attributes, including xmlns declarations, are
        // copied as they are.
        s.append(v.substr(i, lt + 1 - i));
        i = lt + 1;
        if (i < v.size() && v[i] == '/') s += v[i++];
        // At most one prefix is dropped per tag, the first that matches. The rest of the name is
        // not copied here: the next round copies it together with the text up to the following
        // "<".
        for (std::string_view p : prefixos) {
            if (v.substr(i, p.size()) == p) {
                i += p.size();
                break;
            }
        }
    }
    return s;
}


} // namespace

// ------------------------------------------------------------------ entry

bool TNFSeR_PadraoNacional::LerXml()
{
    FpQuebradeLinha = FpAOwner->ConfigGeral().QuebradeLinha;
    if (Arquivo.empty()) throw dfe::EFscDFeException("Arquivo xml não carregado.");
    // The clean-ups run only on a text within the XML layer's size limit.
    if (Arquivo.size() > Limites.maxBytes)
        throw dfe::EFscDFeException("Arquivo xml maior que o limite de " + std::to_string(Limites.maxBytes) + " bytes.");
    CarregarIniParamsTab(true);
    const TConfigWebServices& w = FpAOwner->ConfigWebServices();
    bool ok = false;
    // The layout version comes from the web service settings of the configured environment, not
    // from the document. It must be set before the groups are read, because LerInfDPS decides by
    // it where finNFSe is found.
    FpVersaoNT = StrToVersaoNTPadraoNacional(
        ok, FpAOwner->ConfigGeral().Ambiente == dfe::TFscTipoAmbiente::taProducao ? w.Producao.VersaoNT : w.Homologacao.VersaoNT);

    // The cleaned text stays in Arquivo because LerInfNfse searches it again for the cancellation
    // event. Prefixes have to be gone before parsing, since groups are looked up by their bare
    // names.
    Arquivo = limparTexto(NormatizarXml(std::move(Arquivo)));
    CarregarDocumentoNFSe();
    qv::XmlNode raiz = FDocument.root();
    if (!raiz) throw dfe::EFscDFeException("Arquivo xml vazio.");
    // The kind comes from the root element: a DPS is an RPS whatever its texts say; a note, or an
    // answer that wraps one, is an NFS-e.
    tpXML = qv::toLowerAscii(std::string(raiz.localName())) == "dps" ? TtpXML::txmlRPS : TtpXML::txmlNFSe;
    // Stored on the note too, so the kind remains known after the reader is gone.
    NFSe.tpXML = tpXML;
    if (tpXML == TtpXML::txmlNFSe) LerXmlNfse(raiz);
    else LerXmlRps(raiz);
    // Placed after both branches because the group readers return silently when their main element
    // is missing, and LerXmlNfse and LerXmlRps return true even then.
    ExigirNotaLida(raiz);
    // Needs the description that LerCodigoServico stored, so it cannot run before the service
    // group has been read.
    LerDiscriminacao(NFSe.Servico.Discriminacao);
    // Drops the parsed tree once its contents have been copied into NFSe; reading from the tree
    // has to happen before this point.
    FDocument = qv::XmlDocument();
    return true;
}

// The link field is read second, when LerInfNfse has already filled the number and the access key.
bool TNFSeR_PadraoNacional::LerXmlNfse(qv::XmlNode raiz)
{
    LerInfNfse(raiz);
    LerCampoLink();
    return true;
}

// Here the root is the DPS itself. The same LerInfDPS also serves a DPS embedded in a note, which
// arrives through LerDPS.
bool TNFSeR_PadraoNacional::LerXmlRps(qv::XmlNode raiz)
{
    LerInfDPS(raiz);
    return true;
}

// ------------------------------------------------------------------ NFS-e side

void TNFSeR_PadraoNacional::LerInfNfse(qv::XmlNode raiz)
{
    bool cancelada = false;
    qv::XmlNode no = raiz.child("Nfse");
    if (!no) no = raiz.child("NFSe");
    if (!no) {
        if (qv::XmlNode comp = raiz.child("CompNfse")) no = comp.child("NFSe");
        // The event is searched in the whole text rather than in the tree, so its depth in the
        // answer does not matter. Prefixes are already stripped, which lets "<ns2:e101101>" match
        // as well.
        cancelada = Arquivo.find("<e101101>") != std::string::npos;
    } else {
        no = raiz.child("NFSe");
    }
    // When no wrapped note was found the root is taken as the note, which covers a document whose
    // root is NFSe with infNFSe directly below it.
    qv::XmlNode inf = (no ? no : raiz).child("infNFSe");
    if (!inf) return;

    TinfNFSe& i = NFSe.infNFSe;
    // Set after the infNFSe check, so an answer without a note does not change the status.
    if (cancelada) NFSe.SituacaoNfse = TStatusNFSe::snCancelado;
    // Both spellings of the attribute are accepted, "Id" first.
    std::string id = inf.attribute("Id");
    if (id.empty()) id = inf.attribute("id");
    i.ID = dfe::FiltrarChaveNumerica(id);
    i.xLocEmi = Texto(inf, "xLocEmi");
    i.xLocPrestacao = Texto(inf, "xLocPrestacao");
    i.nNFSe = Texto(inf, "nNFSe");
    i.cLocIncid = Inteiro(inf, "cLocIncid");
    i.xLocIncid = Texto(inf, "xLocIncid");
    i.xTribNac = Texto(inf, "xTribNac");
    i.xTribMun = Texto(inf, "xTribMun");
    i.xNBS = Texto(inf, "xNBS");
    i.verAplic = Texto(inf, "verAplic");
    bool ok = false;
    i.ambGer = StrToambGer(ok, Texto(inf, "ambGer"));
    i.tpEmis = StrTotpEmis(ok, Texto(inf, "tpEmis"));
    i.procEmi = StrToprocEmi(ok, Texto(inf, "procEmi"));
    i.cStat = Inteiro(inf, "cStat");
    i.dhProc = Data(inf, "dhProc", dfe::TFscTipoCampo::tcDatHor);
    i.nDFSe = Texto(inf, "nDFSe");
    // The place of incidence is copied to the service as well, so code that looks at the service
    // alone finds it.
    NFSe.Servico.MunicipioIncidencia = i.cLocIncid;
    NFSe.Servico.xMunicipioIncidencia = i.xLocIncid;
    // The processing time of the note becomes its issue date. The DPS has its own dhEmi, which
    // LerInfDPS keeps apart in DataEmissaoRps.
    NFSe.DataEmissao = i.dhProc;
    // The header carries the code and name of the municipality but no state, so the state is
    // looked up by the code.
    if (i.UFLocIncid.empty()) {
        std::string uf, nome;
        ObterNomeMunicipio(i.cLocIncid, uf, nome);
        i.UFLocIncid = uf;
    }
    // This order is required. The issuer fills Prestador before the DPS adds what is blank, and
    // the note's values must be known when the DPS readers use vCalcDR as the deduction and vISSQN
    // as the withheld ISS.
    LerEmitente(inf.child("emit"));
    LerValoresNFSe(inf.child("valores"));
    LerDPS(inf.child("DPS"));

    // Completion after the DPS, in exact amounts.
    TValores& v = NFSe.Servico.Valores;
    // With no calculated deduction, an adjustment from the DPS stands in for it. For vCalcDR 0 and
    // vAjusteBCISSQN 150.00, both vCalcDR and ValorDeducoes become 150.00, replacing a deduction
    // read from vDR.
    if (i.valores.vCalcDR == 0 && v.vAjusteBCISSQN > 0) {
        i.valores.vCalcDR = v.vAjusteBCISSQN;
        v.ValorDeducoes = v.vAjusteBCISSQN;
    }
    NFSe.Numero = i.nNFSe;
    NFSe.CodigoVerificacao = i.ID;
    // The national access key is the Id's 50 digits; the consultation link and the QR code use it.
    if (NFSe.ChaveAcesso.empty()) NFSe.ChaveAcesso = i.ID;
    if (v.BaseCalculo == 0) v.BaseCalculo = i.valores.BaseCalculo;
    // Runs when the note gave no vTotalRet or gave zero. INSS and IR are always in the sum, and
    // tpRetPisCofins decides which contributions join. With INSS 110.00, IR 15.00, PIS 6.50,
    // COFINS 30.00 and CSLL 10.00, PIS and COFINS withheld give 161.50, while none withheld gives
    // 125.00.
    if (v.RetencoesFederais == 0) {
        Currency r = Moeda(v.ValorInss) + Moeda(v.ValorIr);
        const Currency pis = Moeda(v.ValorPis), cofins = Moeda(v.ValorCofins), csll = Moeda(v.ValorCsll);
        switch (v.tribFed.tpRetPisCofins) {
        case TtpRetPisCofins::trpiscofinscsllNaoRetido: break;
        case TtpRetPisCofins::trpiscofinsRetidocsllNaoRetido: r += pis + cofins; break;
        case TtpRetPisCofins::trPisRetidoCofinsCsllNaoRetido: r += pis; break;
        case TtpRetPisCofins::trCofinsRetidoPisCsllNaoRetido: r += cofins; break;
        case TtpRetPisCofins::trCofinsCsllRetidoPisNaoRetido: r += cofins + csll; break;
        case TtpRetPisCofins::trCsllRetidoPisCofinsNaoRetido: r += csll; break;
        case TtpRetPisCofins::trPisCsllRetidoCofinsNaoRetido: r += pis + csll; break;
        // A code not listed above counts the three contributions as withheld; in the same example
        // the sum is 171.50.
        default: r += pis + cofins + csll; break;
        }
        v.RetencoesFederais = r.toDouble();
    }
    // Used when vLiq is missing or zero. Services of 1000.00 with 161.50 of federal withholdings,
    // 50.00 of withheld ISS and 20.00 of discounts leave 768.50. The sums go through Currency so
    // that cents do not drift as they could in double.
    if (v.ValorLiquidoNfse == 0)
        v.ValorLiquidoNfse = (Moeda(v.ValorServicos) - Moeda(v.RetencoesFederais) - Moeda(v.OutrasRetencoes) -
                              Moeda(v.ValorIssRetido) - Moeda(v.DescontoIncondicionado) - Moeda(v.DescontoCondicionado))
                                 .toDouble();
    // The invoice total takes off the discounts but not the withholdings: 1000.00 less 20.00 of
    // discounts gives 980.00.
    if (v.ValorTotalNotaFiscal == 0)
        v.ValorTotalNotaFiscal =
            (Moeda(v.ValorServicos) - Moeda(v.DescontoCondicionado) - Moeda(v.DescontoIncondicionado)).toDouble();
    v.RetencoesFederais = (Moeda(v.RetencoesFederais) - Moeda(v.ValorIssRetido)).toDouble();

    LerIBSCBSNFSe(inf.child("IBSCBS"), i.IBSCBS);
    // Without a locality of its own, the IBS/CBS group takes the place of ISS incidence. Code,
    // name and state are replaced together so that they keep describing the same municipality.
    if (i.IBSCBS.cLocalidadeIncid == 0) {
        i.IBSCBS.cLocalidadeIncid = i.cLocIncid;
        i.IBSCBS.xLocalidadeIncid = i.xLocIncid;
        i.IBSCBS.UFLocalidadeIncid = i.UFLocIncid;
    }
    // The header names the issuing municipality without its state, so the state is borrowed from a
    // party located in a municipality of the same name. There is no break, so the last match in
    // this order stands. Pointers avoid copying four addresses.
    for (const TEndereco* e : {&NFSe.Emitente.Endereco, &NFSe.Prestador.Endereco, &NFSe.Tomador.Endereco,
                               &NFSe.Intermediario.Endereco})
        if (i.xLocEmi == e->xMunicipio) i.UFLocEmi = e->UF;
    if (i.UFLocEmi.empty()) {
        std::string uf, nome;
        const std::string& c = NFSe.cLocEmi;
        // Limits the conversion to what std::stoi can take: digits alone, and at most nine of
        // them, since 999999999 still fits an int of 32 bits. Anything else is looked up as code 0
        // instead of raising an exception.
        bool numerico = !c.empty() && c.find_first_not_of("0123456789") == std::string::npos && c.size() < 10;
        ObterNomeMunicipio(numerico ? std::stoi(c) : 0, uf, nome);
        i.UFLocEmi = uf;
    }
}

// Stores the issuer twice, in infNFSe.emit and as the service provider. The provider fields are
// overwritten without a test, so this has to come before LerPrestador, which fills blanks only.
void TNFSeR_PadraoNacional::LerEmitente(qv::XmlNode no)
{
    if (!no) return;
    TDadosPessoa& e = NFSe.infNFSe.emit;
    e.Identificacao.CpfCnpj = ObterCNPJCPF(no);
    e.Identificacao.InscricaoMunicipal = Texto(no, "IM");
    e.RazaoSocial = Texto(no, "xNome");
    e.NomeFantasia = Texto(no, "xFant");
    // Must precede the copy below, which takes the address from emit.
    LerEnderecoEmitente(no.child("enderNac"));
    e.Contato.Telefone = Texto(no, "fone");
    e.Contato.Email = Texto(no, "email");

    TDadosPrestador& p = NFSe.Prestador;
    p.IdentificacaoPrestador.CpfCnpj = e.Identificacao.CpfCnpj;
    p.IdentificacaoPrestador.InscricaoMunicipal = e.Identificacao.InscricaoMunicipal;
    p.RazaoSocial = e.RazaoSocial;
    p.NomeFantasia = e.NomeFantasia;
    p.Endereco.Endereco = e.Endereco.Endereco;
    p.Endereco.Numero = e.Endereco.Numero;
    p.Endereco.Complemento = e.Endereco.Complemento;
    p.Endereco.Bairro = e.Endereco.Bairro;
    p.Endereco.UF = e.Endereco.UF;
    p.Endereco.CEP = e.Endereco.CEP;
    p.Endereco.CodigoMunicipio = e.Endereco.CodigoMunicipio;
    p.Endereco.xMunicipio = e.Endereco.xMunicipio;
    p.Contato.Telefone = e.Contato.Telefone;
    p.Contato.Email = e.Contato.Email;
}

void TNFSeR_PadraoNacional::LerEnderecoEmitente(qv::XmlNode no)
{
    if (!no) return;
    TEndereco& d = NFSe.infNFSe.emit.Endereco;
    d.Endereco = Texto(no, "xLgr");
    d.Numero = Texto(no, "nro");
    d.Complemento = Texto(no, "xCpl");
    d.Bairro = Texto(no, "xBairro");
    d.CodigoMunicipio = Texto(no, "cMun");
    d.UF = Texto(no, "UF");
    d.CEP = Texto(no, "CEP");
    // The element gives a municipality code but no name, so the name comes from the lookup. A
    // state written in the XML is kept, and the looked-up one serves when it is missing.
    std::string uf, nome;
    ObterNomeMunicipio(qv::xmlvalue::digitsToInt(d.CodigoMunicipio), uf, nome);
    d.xMunicipio = nome;
    if (d.UF.empty()) d.UF = uf;
}

void TNFSeR_PadraoNacional::LerValoresNFSe(qv::XmlNode no)
{
    if (no) {
        TValoresNfse& d = NFSe.infNFSe.valores;
        d.vCalcDR = Decimal(no, "vCalcDR");
        // The calculated deduction may come under either of two tag names; the second is tried
        // when the first is missing or zero.
        if (d.vCalcDR == 0) d.vCalcDR = Decimal(no, "vCalcAjusteBCISSQN");
        d.tpBM = Texto(no, "tpBM");
        d.vCalcBM = Decimal(no, "vCalcBM");
        d.BaseCalculo = Decimal(no, "vBC");
        d.Aliquota = Decimal(no, "pAliqAplic");
        d.ValorIss = Decimal(no, "vISSQN");
        d.vTotalRet = Decimal(no, "vTotalRet");
        d.ValorLiquidoNfse = Decimal(no, "vLiq");
        NFSe.OutrasInformacoes = QuebrasParaCRLF(Texto(no, "xOutInf"));
        // The service receives the note's amounts as starting values. LerTributacaoMunicipal later
        // settles the withheld ISS, which is set here to the full ISS until the DPS tells whether
        // it was withheld.
        TValores& v = NFSe.Servico.Valores;
        v.BaseCalculo = d.BaseCalculo;
        v.Aliquota = d.Aliquota;
        v.ValorIss = d.ValorIss;
        v.ValorIssRetido = d.ValorIss;
        v.RetencoesFederais = d.vTotalRet;
        v.ValorLiquidoNfse = d.ValorLiquidoNfse;
    }
    // The additional information may stand inside valores or beside it, and the parent of valores
    // is searched when the inner one is empty. LerSubstituicao and LerInformacoesComplementares
    // append to this text later, so the assignment has to be made before the DPS is read.
    if (NFSe.OutrasInformacoes.empty()) {
        qv::XmlNode inf = no ? no.parent() : qv::XmlNode();
        if (inf) NFSe.OutrasInformacoes = QuebrasParaCRLF(Texto(inf, "xOutInf"));
    }
}

void TNFSeR_PadraoNacional::LerDPS(qv::XmlNode no)
{
    if (no) LerInfDPS(no);
}

// ------------------------------------------------------------------ DPS side

void TNFSeR_PadraoNacional::LerInfDPS(qv::XmlNode no)
{
    qv::XmlNode inf = no ? no.child("infDPS") : qv::XmlNode();
    if (!inf) return;
    std::string id = inf.attribute("Id");
    if (id.empty()) id = inf.attribute("id");
    NFSe.InfID.ID = dfe::FiltrarChaveNumerica(id);
    NFSe.DataEmissaoRps = Data(inf, "dhEmi", dfe::TFscTipoCampo::tcDatHor);
    NFSe.verAplic = Texto(inf, "verAplic");
    NFSe.IdentificacaoRps.Serie = Texto(inf, "serie");
    NFSe.IdentificacaoRps.Numero = Texto(inf, "nDPS");
    NFSe.Competencia = Data(inf, "dCompet");
    bool ok = false;
    NFSe.tpEmit = StrTotpEmit(ok, Texto(inf, "tpEmit"));
    NFSe.cMotivoEmisTI = StrTocMotivoEmisTI(Texto(inf, "cMotivoEmisTI"));
    NFSe.cLocEmi = Texto(inf, "cLocEmi");
    NFSe.chNFSeRej = Texto(inf, "chNFSeRej");
    NFSe.Producao = FpAOwner->StrToSimNao(ok, Texto(inf, "tpAmb"));
    LerSubstituicao(inf.child("subst"));
    LerPrestador(inf.child("prest"));
    LerTomador(inf.child("toma"));
    LerIntermediario(inf.child("interm"));
    LerServico(inf.child("serv"));
    // Has to follow the note's own values when there is a note, because the deduction and ISS
    // readers below it fall back on them.
    LerValores(inf.child("valores"));
    LerIBSCBS(inf.child("IBSCBS"), NFSe.IBSCBS);
    // In this version finNFSe stands directly under infDPS, not in the IBSCBS group. It is read
    // after LerIBSCBS so that it replaces whatever that call stored, and a missing tag means a
    // regular note.
    if (FpVersaoNT == TVersaoNTPadraoNacional::ntPN009v101) {
        std::string fin = Texto(inf, "finNFSe");
        NFSe.IBSCBS.finNFSe = fin.empty() ? TfinNFSe::fnfsRegular : StrTofinNFSe(fin);
    }
}

void TNFSeR_PadraoNacional::LerSubstituicao(qv::XmlNode no)
{
    if (!no) return;
    bool ok = false;
    NFSe.subst.chSubstda = Texto(no, "chSubstda");
    NFSe.subst.cMotivo = StrTocMotivo(ok, Texto(no, "cMotivo"));
    NFSe.subst.xMotivo = Texto(no, "xMotivo");
    // Takes 13 characters after the first 23 of the replaced note's key: in a 50-character key
    // these are the 24th to the 36th. A key of 23 characters or fewer leaves the number empty.
    NFSe.NfseSubstituida = NFSe.subst.chSubstda.size() > 23 ? NFSe.subst.chSubstda.substr(23, 13) : std::string();
    // Appended, so the text already taken from xOutInf is kept.
    NFSe.OutrasInformacoes += "\r\nChave da NFSe Substituida: " + NFSe.subst.chSubstda;
}

// Shared by provider, customer, intermediary and the suppliers in document lists. With soVazios
// true, most fields change only while empty, which protects data from an earlier source. With
// false, the element decides and a missing tag empties the field.
void TNFSeR_PadraoNacional::LerParte(qv::XmlNode no, TIdentificacao& id, std::string& razao, TEndereco& ender,
                                     TContato& contato, bool soVazios)
{
    auto por = [soVazios](std::string& campo, std::string valor) {
        if (!soVazios || campo.empty()) campo = std::move(valor);
    };
    por(id.CpfCnpj, ObterCNPJCPF(no));
    // The identifications are tried in turn: NIF when there is no CPF or CNPJ, and the reason for
    // lacking a NIF when that is empty. A party identified by CNPJ therefore also passes through
    // the second test.
    if (id.CpfCnpj.empty()) id.Nif = Texto(no, "NIF");
    if (id.Nif.empty()) {
        bool ok = false;
        id.cNaoNIF = StrToNaoNIF(ok, Texto(no, "cNaoNIF"));
    }
    // Written in both modes, because LerEmitente does not supply this field.
    id.CAEPF = Texto(no, "CAEPF");
    por(id.InscricaoMunicipal, Texto(no, "IM"));
    por(razao, Texto(no, "xNome"));
    LerEnderecoParte(no.child("end"), ender, soVazios);
    por(contato.Telefone, Texto(no, "fone"));
    por(contato.Email, Texto(no, "email"));
}

void TNFSeR_PadraoNacional::LerEnderecoParte(qv::XmlNode end, TEndereco& d, bool soVazios)
{
    if (!end) return;
    auto por = [soVazios](std::string& campo, std::string valor) {
        if (!soVazios || campo.empty()) campo = std::move(valor);
    };
    if (qv::XmlNode n = end.child("endNac")) {
        por(d.CodigoMunicipio, Texto(n, "cMun"));
        por(d.CEP, Texto(n, "CEP"));
        std::string uf, nome;
        // The lookup uses the code that survived the line above, which in fill-only mode may be
        // the earlier one. The name is replaced to agree with that code, while a known state is
        // kept.
        ObterNomeMunicipio(qv::xmlvalue::digitsToInt(d.CodigoMunicipio), uf, nome);
        d.xMunicipio = nome;
        if (d.UF.empty()) d.UF = uf;
    }
    if (qv::XmlNode e = end.child("endExt")) {
        // Zero stands for a country not yet known, as empty text does for the other fields.
        if (!soVazios || d.CodigoPais == 0) d.CodigoPais = SiglaISOToCodigoPais(Texto(e, "cPais"));
        por(d.CEP, Texto(e, "cEndPost"));
        por(d.xMunicipio, Texto(e, "xCidade"));
        por(d.UF, Texto(e, "xEstProvReg"));
    }
    // Street, number, complement and district sit directly under "end", so national and foreign
    // addresses share these lines.
    por(d.Endereco, Texto(end, "xLgr"));
    por(d.Numero, Texto(end, "nro"));
    por(d.Complemento, Texto(end, "xCpl"));
    por(d.Bairro, Texto(end, "xBairro"));
}

void TNFSeR_PadraoNacional::LerPrestador(qv::XmlNode no)
{
    if (!no) return;
    TDadosPrestador& p = NFSe.Prestador;
    // Fills blanks only, because in a note LerEmitente has already supplied the provider. If emit
    // gave a municipal registration "123" and prest says "999", "123" stays. In a standalone DPS
    // there is no emit, and the data comes from here.
    LerParte(no, p.IdentificacaoPrestador, p.RazaoSocial, p.Endereco, p.Contato, true);
    LerRegimeTributacao(no.child("regTrib"));
}

void TNFSeR_PadraoNacional::LerRegimeTributacao(qv::XmlNode no)
{
    if (!no) return;
    bool ok = false;
    NFSe.OptanteSN = StrToOptanteSN(ok, Texto(no, "opSimpNac"));
    NFSe.RegimeApuracaoSN = StrToRegimeApuracaoSN(ok, Texto(no, "regApTribSN"));
    NFSe.RegimeEspecialTributacao = FpAOwner->StrToRegimeEspecialTributacao(ok, Texto(no, "regEspTrib"));
}

void TNFSeR_PadraoNacional::LerTomador(qv::XmlNode no)
{
    if (!no) return;
    TDadosTomador& t = NFSe.Tomador;
    // The customer has no earlier source, so the element's values are taken as they come.
    LerParte(no, t.IdentificacaoTomador, t.RazaoSocial, t.Endereco, t.Contato, false);
}

void TNFSeR_PadraoNacional::LerIntermediario(qv::XmlNode no)
{
    if (!no) return;
    TDadosIntermediario& i = NFSe.Intermediario;
    LerParte(no, i.Identificacao, i.RazaoSocial, i.Endereco, i.Contato, false);
}

void TNFSeR_PadraoNacional::LerServico(qv::XmlNode no)
{
    if (!no) return;
    LerLocalPrestacao(no.child("locPrest"));
    LerCodigoServico(no.child("cServ"));
    LerComercioExterior(no.child("comExt"));
    LerLocacaoSubLocacao(no.child("lsadppu"));
    LerObra(no.child("obra"));
    LerAtividadeEvento(no.child("atvEvento"));
    LerExploracaoRodoviaria(no.child("explRod"));
    LerInformacoesComplementares(no.child("infoCompl"));
}

void TNFSeR_PadraoNacional::LerLocalPrestacao(qv::XmlNode no)
{
    if (!no) return;
    TDadosServico& s = NFSe.Servico;
    s.CodigoMunicipio = Texto(no, "cLocPrestacao");
    s.CodigoPais = SiglaISOToCodigoPais(Texto(no, "cPaisPrestacao"));
    // The code is kept as text on the service and turned into a number just for this lookup.
    s.MunicipioPrestacaoServico = NomeUFMunicipio(qv::xmlvalue::digitsToInt(s.CodigoMunicipio));
}

void TNFSeR_PadraoNacional::LerCodigoServico(qv::XmlNode no)
{
    if (!no) return;
    TDadosServico& s = NFSe.Servico;
    s.ItemListaServico = Texto(no, "cTribNac");
    // The description printed in the note is preferred, and the code's own description is looked
    // up when there is none, as in a standalone DPS. This relies on LerInfNfse having read
    // xTribNac before the DPS.
    s.xItemListaServico =
        NFSe.infNFSe.xTribNac.empty() ? ObterDescricaoServico(s.ItemListaServico) : NFSe.infNFSe.xTribNac;
    s.CodigoTributacaoMunicipio = Texto(no, "cTribMun");
    s.Discriminacao = QuebrasParaCRLF(Texto(no, "xDescServ"));
    s.CodigoNBS = Texto(no, "cNBS");
    s.CodigoInterContr = Texto(no, "cIntContrib");
}

void TNFSeR_PadraoNacional::LerComercioExterior(qv::XmlNode no)
{
    if (!no) return;
    TComExterior& c = NFSe.Servico.comExt;
    bool ok = false;
    c.mdPrestacao = StrTomdPrestacao(ok, Texto(no, "mdPrestacao"));
    c.vincPrest = StrTovincPrest(ok, Texto(no, "vincPrest"));
    c.tpMoeda = Inteiro(no, "tpMoeda");
    c.vServMoeda = Decimal(no, "vServMoeda");
    c.mecAFComexP = StrTomecAFComexP(ok, Texto(no, "mecAFComexP"));
    c.mecAFComexT = StrTomecAFComexT(ok, Texto(no, "mecAFComexT"));
    c.movTempBens = StrToMovTempBens(ok, Texto(no, "movTempBens"));
    c.nDI = Texto(no, "nDI");
    c.nRE = Texto(no, "nRE");
    c.mdic = Inteiro(no, "mdic");
}

void TNFSeR_PadraoNacional::LerLocacaoSubLocacao(qv::XmlNode no)
{
    if (!no) return;
    TLocacao& l = NFSe.Servico.Locacao;
    bool ok = false;
    l.categ = StrTocateg(ok, Texto(no, "categ"));
    l.objeto = StrToobjeto(ok, Texto(no, "objeto"));
    l.extensao = Texto(no, "extensao");
    l.nPostes = Inteiro(no, "nPostes");
}

void TNFSeR_PadraoNacional::LerObra(qv::XmlNode no)
{
    if (!no) return;
    NFSe.ConstrucaoCivil.CodigoObra = Texto(no, "cObra");
    NFSe.ConstrucaoCivil.inscImobFisc = Texto(no, "inscImobFisc");
    LerEnderecoObra(no);
}

namespace {

// The "end" of a construction site or an event place: CEP, the foreign part (through the given
// virtual operation), street, number, complement and district.
template <class LerExterior>
void lerEnderecoLocal(qv::XmlNode end, TEndereco& d, LerExterior lerExterior)
{
    d.CEP = TNFSeRClass::Texto(end, "CEP");
    // Comes after the CEP on purpose: when endExt exists, its postal code replaces the one just
    // read, and otherwise the national CEP stays.
    lerExterior(end);
    d.Endereco = TNFSeRClass::Texto(end, "xLgr");
    d.Numero = TNFSeRClass::Texto(end, "nro");
    d.Complemento = TNFSeRClass::Texto(end, "xCpl");
    d.Bairro = TNFSeRClass::Texto(end, "xBairro");
}

// Takes the "end" element, not "endExt", and returns before writing anything when the address has
// no foreign part.
void lerEnderecoExterior(qv::XmlNode end, TEndereco& d)
{
    qv::XmlNode e = end.child("endExt");
    if (!e) return;
    d.CEP = TNFSeRClass::Texto(e, "cEndPost");
    d.xMunicipio = TNFSeRClass::Texto(e, "xCidade");
    d.UF = TNFSeRClass::Texto(e, "xEstProvReg");
}

} // namespace

void TNFSeR_PadraoNacional::LerEnderecoObra(qv::XmlNode no)
{
    // Calls the member function through a lambda rather than the helper directly, so a derived
    // reader can replace the foreign part alone and keep the rest.
    if (qv::XmlNode end = no.child("end"))
        lerEnderecoLocal(end, NFSe.ConstrucaoCivil.Endereco, [this](qv::XmlNode e) { LerEnderecoExteriorObra(e); });
}

void TNFSeR_PadraoNacional::LerEnderecoExteriorObra(qv::XmlNode no) { lerEnderecoExterior(no, NFSe.ConstrucaoCivil.Endereco); }

void TNFSeR_PadraoNacional::LerAtividadeEvento(qv::XmlNode no)
{
    if (!no) return;
    TEvento& e = NFSe.Servico.Evento;
    e.xNome = Texto(no, "xNome");
    e.dtIni = Data(no, "dtIni");
    e.dtFim = Data(no, "dtFim");
    e.idAtvEvt = Texto(no, "idAtvEvt");
    // Receives the event element itself; the "end" below it is searched there, and a missing one
    // leaves the address untouched.
    LerEnderecoEvento(no);
}

void TNFSeR_PadraoNacional::LerEnderecoEvento(qv::XmlNode no)
{
    if (qv::XmlNode end = no.child("end"))
        lerEnderecoLocal(end, NFSe.Servico.Evento.Endereco, [this](qv::XmlNode e) { LerEnderecoExteriorEvento(e); });
}

void TNFSeR_PadraoNacional::LerEnderecoExteriorEvento(qv::XmlNode no) { lerEnderecoExterior(no, NFSe.Servico.Evento.Endereco); }

void TNFSeR_PadraoNacional::LerExploracaoRodoviaria(qv::XmlNode no)
{
    if (!no) return;
    TExplRod& r = NFSe.Servico.ExplRod;
    bool ok = false;
    r.categVeic = StrTocategVeic(ok, Texto(no, "categVeic"));
    r.nEixos = Inteiro(no, "nEixos");
    r.rodagem = StrTorodagem(ok, Texto(no, "rodagem"));
    r.sentido = Texto(no, "sentido");
    r.placa = Texto(no, "placa");
    r.codAcessoPed = Texto(no, "codAcessoPed");
    r.codContrato = Texto(no, "codContrato");
}

void TNFSeR_PadraoNacional::LerInformacoesComplementares(qv::XmlNode no)
{
    if (!no) return;
    TinfoCompl& c = NFSe.Servico.infoCompl;
    c.idDocTec = Texto(no, "idDocTec");
    c.docRef = Texto(no, "docRef");
    c.xPed = Texto(no, "xPed");
    // One list entry is added per xItemPed, in document order, including entries whose text is
    // empty.
    if (qv::XmlNode g = no.child("gItemPed"))
        for (qv::XmlNode x : g.children("xItemPed")) c.gItemPed.New().xItemPed = x.trimmedText();
    c.xInfComp = QuebrasParaCRLF(Texto(no, "xInfComp"));
    // Joined to what xOutInf and a replacement notice have already put there, so this reader must
    // not run before them.
    NFSe.OutrasInformacoes += "\r\n" + c.xInfComp;
}

void TNFSeR_PadraoNacional::LerValores(qv::XmlNode no)
{
    if (!no) return;
    TValores& v = NFSe.Servico.Valores;
    if (qv::XmlNode s = no.child("vServPrest")) {
        v.ValorRecebido = Decimal(s, "vReceb");
        v.ValorServicos = Decimal(s, "vServ");
    }
    if (qv::XmlNode d = no.child("vDescCondIncond")) {
        v.DescontoIncondicionado = Decimal(d, "vDescIncond");
        v.DescontoCondicionado = Decimal(d, "vDescCond");
    }
    // Deductions come before the base adjustment, because LerAjusteBC tests whether a deduction
    // has already been found.
    LerDeducaoReducao(no.child("vDedRed"));
    LerAjusteBC(no.child("vAjusteBC"));
    LerTributacao(no.child("trib"));
}

void TNFSeR_PadraoNacional::LerDeducaoReducao(qv::XmlNode no)
{
    if (!no) return;
    TValores& v = NFSe.Servico.Valores;
    v.AliquotaDeducoes = Decimal(no, "pDR");
    v.ValorDeducoes = Decimal(no, "vDR");
    // A deduction given as a percentage alone has no amount, so the one calculated in the note is
    // used: vDR 0 with vCalcDR 200.00 gives 200.00. In a standalone DPS there is no calculated
    // amount and zero stays.
    if (v.ValorDeducoes == 0 && NFSe.infNFSe.valores.vCalcDR > 0) v.ValorDeducoes = NFSe.infNFSe.valores.vCalcDR;
    LerDocDeducao(no);
}

void TNFSeR_PadraoNacional::LerDocDeducao(qv::XmlNode no)
{
    qv::XmlNode docs = no.child("documentos");
    if (!docs) return;
    // Appends one entry per docDedRed. The entries are new, so the supplier is read without the
    // fill-only mode.
    for (qv::XmlNode d : docs.children("docDedRed")) {
        auto& item = NFSe.Servico.Valores.DocDeducao.New();
        item.chNFSe = Texto(d, "chNFSe");
        item.chNFe = Texto(d, "chNFe");
        if (qv::XmlNode m = d.child("NFSeMun")) {
            item.NFSeMun.cMunNFSeMun = Texto(m, "cMunNFSeMun");
            item.NFSeMun.nNFSeMun = Texto(m, "nNFSeMun");
            item.NFSeMun.cVerifNFSeMun = Texto(m, "cVerifNFSeMun");
        }
        if (qv::XmlNode n = d.child("NFNFS")) {
            item.NFNFS.nNFS = Texto(n, "nNFS");
            item.NFNFS.modNFS = Texto(n, "modNFS");
            item.NFNFS.serieNFS = Texto(n, "serieNFS");
        }
        item.nDocFisc = Texto(d, "nDocFisc");
        item.nDoc = Texto(d, "nDoc");
        bool ok = false;
        item.tpDedRed = FpAOwner->StrTotpDedRed(ok, Texto(d, "tpDedRed"));
        item.xDescOutDed = Texto(d, "xDescOutDed");
        item.dtEmiDoc = Data(d, "dtEmiDoc");
        item.vDedutivelRedutivel = Decimal(d, "vDedutivelRedutivel");
        item.vDeducaoReducao = Decimal(d, "vDeducaoReducao");
        if (qv::XmlNode f = d.child("fornec"))
            LerParte(f, item.fornec.Identificacao, item.fornec.RazaoSocial, item.fornec.Endereco, item.fornec.Contato, false);
    }
}

void TNFSeR_PadraoNacional::LerAjusteBC(qv::XmlNode no)
{
    if (!no) return;
    TValores& v = NFSe.Servico.Valores;
    v.pAjusteBCISSQN = Decimal(no, "pAjusteBCISSQN");
    v.vAjusteBCISSQN = Decimal(no, "vAjusteBCISSQN");
    // Repeats the fallback for documents that have an adjustment but no deduction group. A
    // deduction already found is not touched.
    if (v.ValorDeducoes == 0 && NFSe.infNFSe.valores.vCalcDR > 0) v.ValorDeducoes = NFSe.infNFSe.valores.vCalcDR;
    LerDocAjusteBC(no);
}

// Appends one entry per docAjusteBC and leaves the list as it is when there is no "documentos"
// element.
void TNFSeR_PadraoNacional::LerDocAjusteBC(qv::XmlNode no)
{
    qv::XmlNode docs = no.child("documentos");
    if (!docs) return;
    for (qv::XmlNode d : docs.children("docAjusteBC")) {
        auto& item = NFSe.Servico.Valores.docAjusteBC.New();
        item.tpAjusteBC = StrTotpAjusteBC(Texto(d, "tpAjusteBC"));
        item.xTpAjusteBC = Texto(d, "xTpAjusteBC");
        item.vTotDoc = Decimal(d, "vTotDoc");
        item.vAjusteAplic = Decimal(d, "vAjusteAplic");
        item.dtEmiDoc = Data(d, "dtEmiDoc");
        item.dtCompDoc = Data(d, "dtCompDoc");
        LerDFeNacional(d.child("dFeNacional"), item.dFeNacional);
        LerDocFiscalOutro(d.child("docFiscalOutro"), item.docFiscalOutro);
        LerDocOutro(d.child("docOutro"), item.docOutro);
        if (qv::XmlNode f = d.child("fornec"))
            LerParte(f, item.fornec.Identificacao, item.fornec.RazaoSocial, item.fornec.Endereco, item.fornec.Contato, false);
    }
}

void TNFSeR_PadraoNacional::LerTributacao(qv::XmlNode no)
{
    if (!no) return;
    LerTributacaoMunicipal(no.child("tribMun"));
    LerTributacaoFederal(no.child("tribFed"));
    LerTotalTributos(no.child("totTrib"));
}

void TNFSeR_PadraoNacional::LerTributacaoMunicipal(qv::XmlNode no)
{
    if (!no) return;
    TtribMun& t = NFSe.Servico.Valores.tribMun;
    bool ok = false;
    t.tribISSQN = StrTotribISSQN(ok, Texto(no, "tribISSQN"));
    t.cPaisResult = SiglaISOToCodigoPais(Texto(no, "cPaisResult"));
    if (qv::XmlNode bm = no.child("BM")) {
        t.nBM = Texto(bm, "nBM");
        t.vRedBCBM = Decimal(bm, "vRedBCBM");
        t.pRedBCBM = Decimal(bm, "pRedBCBM");
    }
    // Suspension details exist only inside exigSusp; without that group tpSusp and nProcesso keep
    // their earlier values.
    if (qv::XmlNode s = no.child("exigSusp")) {
        t.tpSusp = StrTotpSusp(ok, Texto(s, "tpSusp"));
        t.nProcesso = Texto(s, "nProcesso");
    }
    t.tpImunidade = StrTotpImunidade(ok, Texto(no, "tpImunidade"));
    t.tpRetISSQN = StrTotpRetISSQN(ok, Texto(no, "tpRetISSQN"));
    t.pAliq = Decimal(no, "pAliq");
    TValores& v = NFSe.Servico.Valores;
    // Any code other than trNaoRetido counts as withheld. The amount is the ISS of the note, since
    // this group carries none: with vISSQN 50.00 the withheld ISS is 50.00, or 0 when not
    // withheld. This replaces the provisional amount from LerValoresNFSe.
    if (t.tpRetISSQN != TtpRetISSQN::trNaoRetido) {
        v.IssRetido = TnfseSituacaoTributaria::stRetencao;
        v.ValorIssRetido = NFSe.infNFSe.valores.ValorIss;
    } else {
        v.IssRetido = TnfseSituacaoTributaria::stNormal;
        v.ValorIssRetido = 0;
    }
}

void TNFSeR_PadraoNacional::LerTributacaoFederal(qv::XmlNode no)
{
    if (!no) return;
    TtribFed& f = NFSe.Servico.Valores.tribFed;
    TValores& v = NFSe.Servico.Valores;
    // When the group is missing, the PIS and COFINS amounts and the code for their withholding
    // stay unchanged.
    if (qv::XmlNode p = no.child("piscofins")) {
        bool ok = false;
        f.CST = StrToCST(ok, Texto(p, "CST"));
        f.vBCPisCofins = Decimal(p, "vBCPisCofins");
        f.pAliqPis = Decimal(p, "pAliqPis");
        f.pAliqCofins = Decimal(p, "pAliqCofins");
        f.vPis = Decimal(p, "vPis");
        f.vCofins = Decimal(p, "vCofins");
        f.tpRetPisCofins = StrTotpRetPisCofins(ok, Texto(p, "tpRetPisCofins"));
        v.ValorPis = f.vPis;
        v.ValorCofins = f.vCofins;
    }
    f.vRetCP = Decimal(no, "vRetCP");
    f.vRetIRRF = Decimal(no, "vRetIRRF");
    f.vRetCSLL = Decimal(no, "vRetCSLL");
    // These copies feed the sum of federal withholdings in LerInfNfse. CP goes to the INSS field
    // and IRRF to the income tax field; they are read outside piscofins and so do not depend on
    // it.
    v.ValorIr = f.vRetIRRF;
    v.ValorCsll = f.vRetCSLL;
    v.ValorInss = f.vRetCP;
}

void TNFSeR_PadraoNacional::LerTotalTributos(qv::XmlNode no)
{
    if (!no) return;
    TtotTrib& t = NFSe.Servico.Valores.totTrib;
    if (qv::XmlNode v = no.child("vTotTrib")) {
        t.vTotTribFed = Decimal(v, "vTotTribFed");
        t.vTotTribEst = Decimal(v, "vTotTribEst");
        t.vTotTribMun = Decimal(v, "vTotTribMun");
    }
    if (qv::XmlNode p = no.child("pTotTrib")) {
        t.pTotTribFed = Decimal(p, "pTotTribFed");
        t.pTotTribEst = Decimal(p, "pTotTribEst");
        t.pTotTribMun = Decimal(p, "pTotTribMun");
    }
    std::string ind = Texto(no, "indTotTrib");
    bool ok = false;
    // A missing indicator is converted as if it were "1", so the field gets a defined value
    // instead of the conversion of an empty text.
    t.indTotTrib = StrToindTotTrib(ok, ind.empty() ? "1" : ind);
    t.pTotTribSN = Decimal(no, "pTotTribSN");
}

// ------------------------------------------------------------------ IBS/CBS replacements

void TNFSeR_PadraoNacional::LerIBSCBS(qv::XmlNode no, TIBSCBSDPS& d)
{
    // The common reader fills the group first, and the movable goods of this layout are then added
    // to the same object.
    TNFSeRClass::LerIBSCBS(no, d);
    if (!no) return;
    for (qv::XmlNode b : no.children("bensMoveis")) {
        auto& item = d.bensMoveis.New();
        item.cNCMBemMovel = Texto(b, "cNCMBemMovel");
        item.xNCMBemMovel = Texto(b, "xNCMBemMovel");
        item.qtdNCMBemMovel = Inteiro(b, "qtdNCMBemMovel");
    }
}

void TNFSeR_PadraoNacional::LerImovel(qv::XmlNode no, TDadosimovel& d)
{
    if (!no) return;
    // Tells two layouts apart by their children. If none of these three is present the common
    // reader does the whole job; otherwise the fields below are read and the common reader is not
    // called, so the two never mix.
    if (!no.child("cMun") && !no.child("gLocacao") && !no.child("gUnidImob")) {
        TNFSeRClass::LerImovel(no, d);
        return;
    }
    d.cMun = Inteiro(no, "cMun");
    if (qv::XmlNode l = no.child("gLocacao")) {
        d.gLocacao.pCopropriedade = Decimal(l, "pCopropriedade");
        d.gLocacao.vTotOper = Decimal(l, "vTotOper");
        d.gLocacao.vDescIncondTot = Decimal(l, "vDescIncondTot");
        d.gLocacao.vDescCondTot = Decimal(l, "vDescCondTot");
        d.gLocacao.dVencOrig = Data(l, "dVencOrig");
    }
    for (qv::XmlNode u : no.children("gUnidImob")) {
        auto& item = d.gUnidImob.New();
        item.inscImobFisc = Texto(u, "inscImobFisc");
        item.cCIB = Texto(u, "cCIB");
        LerEndImovel(u.child("end"), item.ender);
        // The adjustments belong to their property unit, so they are added to that unit's entry
        // and not to a common list.
        for (qv::XmlNode a : u.children("gAjusteBCLocImoveis")) {
            auto& ajuste = item.gAjusteBCLocImoveis.New();
            ajuste.tpAjusteBCLocImoveis = StrTotpAjusteBCLocImoveis(Texto(a, "tpAjusteBCLocImoveis"));
            ajuste.xTpAjusteBCLocImoveis = Texto(a, "xTpAjusteBCLocImoveis");
            ajuste.vAjusteBCLocImoveis = Decimal(a, "vAjusteBCLocImoveis");
        }
    }
}

void TNFSeR_PadraoNacional::LerTribIBSCBS(qv::XmlNode no, Ttrib& d)
{
    // The common reader goes first because the values below must win. They apply when CST stands
    // directly under this element; without it, what the common reader stored remains.
    TNFSeRClass::LerTribIBSCBS(no, d);
    if (!no || !no.child("CST")) return;
    d.gIBSCBS.CST = dfe::DecodificarCSTIBSCBS(Texto(no, "CST"));
    d.gIBSCBS.cClassTrib = Texto(no, "cClassTrib");
}

} // namespace nfse
