/*
 * Extends the ABRAS v1 reader with the fields this provider adds. The overriding methods for the
 * RPS, service, values and construction work run the base version first and then add their own
 * fields to the same NFSe object. The IBS/CBS group is read by a tree of small methods, one per
 * nested element, each given the XML node and the structure to fill. These methods accept an empty
 * node and return without changes, so callers pass optional children without checking them.
 */
#include "LeitorISSFortaleza.h"

#include "FscDFeException.h"
#include "FscNFSeConversao.h"
#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "number_format.h"

#include <optional>

namespace nfse {

namespace {

// The first child of that name written without a namespace prefix.
qv::XmlNode filhoSemPrefixo(qv::XmlNode no, std::string_view nome)
{
    if (!no) return {};
    // The prefix test makes "CNPJ" match and "ns2:CNPJ" not. A default namespace leaves the prefix
    // empty, so an element under one still matches.
    for (qv::XmlNode e : no.elements())
        if (e.localName() == nome && e.prefix().empty()) return e;
    return {};
}

// "CNPJ", or "CPF" when that is empty, both written without a prefix.
std::string CnpjOuCpf(qv::XmlNode no)
{
    qv::XmlNode cnpj = filhoSemPrefixo(no, "CNPJ");
    std::string r = cnpj ? cnpj.trimmedText() : std::string();
    // The test is on the trimmed text, so a CNPJ element that is present but blank also falls
    // through to the CPF. With neither filled the result is an empty string.
    if (r.empty())
        if (qv::XmlNode cpf = filhoSemPrefixo(no, "CPF")) r = cpf.trimmedText();
    return r;
}

} // namespace

bool TNFSeR_ISSFortaleza::LerXmlRps(qv::XmlNode raiz)
{
    // The base result is what the caller gets; a missing IBS/CBS group does not change it. The
    // group is looked up in "InfRps", a direct child of the given node.
    const bool r = TNFSeR_ABRASFv1::LerXmlRps(raiz);
    if (raiz)
        if (qv::XmlNode inf = raiz.child("InfRps")) LerIbsCbs(inf);
    return r;
}

void TNFSeR_ISSFortaleza::LerIbsCbs(qv::XmlNode infRps)
{
    qv::XmlNode g = infRps.child("IbsCbs");
    if (!g) return;
    TIBSCBSDPS& d = NFSe.IBSCBS;
    d.finNFSe = StrTofinNFSe(Texto(g, "CodigoIndicadorFinalidadeNFSe"));
    d.indFinal = StrToindFinal(Texto(g, "CodigoIndicadorOperacaoUsoConsumoPessoal"));
    d.cIndOp = Texto(g, "CodigoIndicadorOperacao");
    d.tpOper = StrTotpOperGovNFSe(Texto(g, "TipoOp"));
    d.tpEnteGov = dfe::DecodificarTpEnteGov(Texto(g, "TipoEnteGovernamental"));
    d.indDest = StrToindDest(Texto(g, "IndDest"));
    // The group may hold several referenced keys, and each one is read in document order. Both the
    // group and its keys must be written without a prefix; one with a prefix is passed over.
    if (qv::XmlNode refs = filhoSemPrefixo(g, "GrupoNFSeReferenciada"))
        for (qv::XmlNode r : refs.elements())
            if (r.localName() == "ChaveNFSeReferenciada" && r.prefix().empty()) LerRefNFSe(r);
    // The recipient, property and value groups are optional: when one is missing its method gets
    // an empty node and the matching part of IBSCBS keeps its values.
    LerDest(g.child("Destinatario"), d.dest);
    LerImovel(g.child("Imovel"), d.imovel);
    LerValoresIBSCBS(g.child("Valores"), d.valores);
}

void TNFSeR_ISSFortaleza::LerDest(qv::XmlNode no, TDadosdaPessoa& d)
{
    if (!no) return;
    bool ok = false;
    // One field holds either document, with the CNPJ taking precedence when both are filled.
    d.CNPJCPF = CnpjOuCpf(no);
    d.NIF = Texto(no, "Nif");
    d.cNaoNIF = StrToNaoNIF(ok, Texto(no, "NaoNif"));
    d.xNome = Texto(no, "Nome");
    LerEnd(no.child("Endereco"), d.ender);
    // The contact has no structure of its own: telephone and e-mail go into the same person record
    // as the name.
    LerContatoDestinatario(no.child("Contato"), d);
}

void TNFSeR_ISSFortaleza::LerContatoDestinatario(qv::XmlNode no, TDadosdaPessoa& d)
{
    if (!no) return;
    d.fone = Texto(no, "Telefone");
    d.email = Texto(no, "Email");
}

// One of three address readers with the same element names but different targets. This one stores
// the city as a number in the national part of the address, while LerEndereco keeps it as text.
void TNFSeR_ISSFortaleza::LerEnd(qv::XmlNode no, Tender& d)
{
    if (!no) return;
    d.xLgr = Texto(no, "Endereco");
    d.nro = Texto(no, "Numero");
    d.xCpl = Texto(no, "Complemento");
    d.xBairro = Texto(no, "Bairro");
    d.endNac.cMun = Inteiro(no, "CodigoMunicipio");
    d.endNac.UF = Texto(no, "Uf");
    d.endNac.CEP = Texto(no, "Cep");
}

void TNFSeR_ISSFortaleza::LerImovel(qv::XmlNode no, TDadosimovel& d)
{
    if (!no) return;
    d.inscImobFisc = Texto(no, "InscImobFisc");
    d.cCIB = Texto(no, "CodigoCIB");
    LerEndImovel(no.child("Endereco"), d.ender);
}

void TNFSeR_ISSFortaleza::LerEndImovel(qv::XmlNode no, TenderImovel& d)
{
    if (!no) return;
    d.xLgr = Texto(no, "Endereco");
    d.nro = Texto(no, "Numero");
    d.xCpl = Texto(no, "Complemento");
    d.xBairro = Texto(no, "Bairro");
    // The property's city code is read with the strict integer reader, unlike the one in LerEnd.
    d.CodigoMunicipio = InteiroEstrito(no, "CodigoMunicipio");
    d.UF = Texto(no, "Uf");
    d.CEP = Texto(no, "Cep");
}

void TNFSeR_ISSFortaleza::LerValoresIBSCBS(qv::XmlNode no, Tvalorestrib& d)
{
    if (!no) return;
    LerReeRepRes(no.child("GrupoReeRepRes"), d.gReeRepRes);
    LerTribIBSCBS(no.child("TributosIbsCbs"), d.trib);
}

void TNFSeR_ISSFortaleza::LerReeRepRes(qv::XmlNode no, TgReeRepRes& d)
{
    if (!no) return;
    // Each "Documentos" element adds one entry. The list is not cleared first, so entries already
    // present stay ahead of the new ones.
    for (qv::XmlNode doc : no.children("Documentos")) {
        auto& item = d.documentos.New();
        // The entry has separate places for a national electronic document, another fiscal
        // document and a non-fiscal one. Whichever groups are present get filled; nothing here
        // requires exactly one.
        LerDFeNacional(doc.child("DocumentosFiscaisEletronicos"), item.dFeNacional);
        LerDocFiscalOutro(doc.child("DocumentosFiscaisOutro"), item.docFiscalOutro);
        LerDocOutro(doc.child("DocumentosOutro"), item.docOutro);
        LerFornec(doc.child("Fornecedor"), item.fornec);
        item.dtEmiDoc = Data(doc, "DataEmissaoDocumento");
        item.dtCompDoc = Data(doc, "DataCompetenciaDocumento");
        item.tpReeRepRes = StrTotpReeRepRes(Texto(doc, "TipoReeRepRes"));
        item.xTpReeRepRes = Texto(doc, "DescTipoReeRepRes");
        item.vlrReeRepRes = Decimal(doc, "ValorReeRepRes");
    }
}

void TNFSeR_ISSFortaleza::LerDFeNacional(qv::XmlNode no, TdFeNacional& d)
{
    if (!no) return;
    d.tipoChaveDFe = StrTotipoChaveDFe(Texto(no, "TipoChaveDFe"));
    d.xtipoChaveDFe = Texto(no, "DescTipoChaveDFe");
    d.ChaveDFe = Texto(no, "ChaveDFe");
}

void TNFSeR_ISSFortaleza::LerDocFiscalOutro(qv::XmlNode no, TdocFiscalOutro& d)
{
    if (!no) return;
    d.cMunDocFiscal = Inteiro(no, "CodigoMunicipioDocFiscal");
    d.nDocFiscal = Texto(no, "NumeroDocumentoFiscal");
    d.xDocFiscal = Texto(no, "DescTipoChaveDFe");
}

void TNFSeR_ISSFortaleza::LerDocOutro(qv::XmlNode no, TdocOutro& d)
{
    if (!no) return;
    d.nDoc = Texto(no, "NumeroDocumentoOutro");
    d.xDoc = Texto(no, "DescDocumentoOutro");
}

void TNFSeR_ISSFortaleza::LerFornec(qv::XmlNode no, Tfornec& d)
{
    if (!no) return;
    bool ok = false;
    // The supplier is identified like the recipient in LerDest, but has no address or contact.
    d.CNPJCPF = CnpjOuCpf(no);
    d.NIF = Texto(no, "Nif");
    d.cNaoNIF = StrToNaoNIF(ok, Texto(no, "NaoNif"));
    d.xNome = Texto(no, "Nome");
}

void TNFSeR_ISSFortaleza::LerTribIBSCBS(qv::XmlNode no, Ttrib& d)
{
    if (!no) return;
    LerGrupoIBSCBS(no.child("GrupoIbsCbs"), d.gIBSCBS);
}

void TNFSeR_ISSFortaleza::LerGrupoIBSCBS(qv::XmlNode no, TgIBSCBS& d)
{
    if (!no) return;
    d.CST = dfe::DecodificarCSTIBSCBS(Texto(no, "CST"));
    d.cClassTrib = Texto(no, "CodigoClassTrib");
    d.cCredPres = dfe::DecodificarCCredPres(Texto(no, "CodigoCreditoPresumido"));
    // Regular taxation and deferral are nested inside this group, so they are read only when the
    // group itself exists.
    LerGrupoTribRegular(no.child("GrupoInfoTributacaoRegular"), d.gTribRegular);
    LerGrupoDif(no.child("GrupoDiferimento"), d.gDif);
}

void TNFSeR_ISSFortaleza::LerGrupoTribRegular(qv::XmlNode no, TgTribRegular& d)
{
    if (!no) return;
    d.CSTReg = dfe::DecodificarCSTIBSCBS(Texto(no, "CodigoSitTribReg"));
    d.cClassTribReg = Texto(no, "CodigoClassTribReg");
}

void TNFSeR_ISSFortaleza::LerGrupoDif(qv::XmlNode no, TgDif& d)
{
    if (!no) return;
    // The three deferral percentages, state IBS, municipal IBS and CBS, are stored as read, with
    // no scaling here.
    d.pDifUF = Decimal(no, "PercentualDiferimentoIbsUf");
    d.pDifMun = Decimal(no, "PercentualDiferimentoIbsMun");
    d.pDifCBS = Decimal(no, "PercentualDiferimentoCbs");
}

void TNFSeR_ISSFortaleza::LerServico(qv::XmlNode no)
{
    TNFSeR_ABRASFv1::LerServico(no);
    // The base method and this one both receive the parent node, so the "Servico" child has to be
    // looked up again for the added fields.
    qv::XmlNode s = no ? no.child("Servico") : qv::XmlNode();
    if (!s) return;
    bool ok = false;
    NFSe.Servico.CodigoNBS = Texto(s, "CodigoNbs");
    // These two fields share the tribFed record with the PIS/COFINS base, which LerValores fills
    // from a different element; neither method resets the other's part.
    NFSe.Servico.Valores.tribFed.tpRetPisCofins = StrTotpRetPisCofins(ok, Texto(s, "TipoRetencaoPisCofins"));
    NFSe.Servico.Valores.tribFed.CST = StrToCST(ok, Texto(s, "TipoCstPisCofins"));
}

void TNFSeR_ISSFortaleza::LerValores(qv::XmlNode no)
{
    TNFSeR_ABRASFv1::LerValores(no);
    qv::XmlNode v = no ? no.child("Valores") : qv::XmlNode();
    // Assigned only when "Valores" exists, so a missing group does not overwrite the base already
    // held.
    if (v) NFSe.Servico.Valores.tribFed.vBCPisCofins = Decimal(v, "BaseCalculoPisCofins");
}

void TNFSeR_ISSFortaleza::LerConstrucaoCivil(qv::XmlNode no)
{
    TNFSeR_ABRASFv1::LerConstrucaoCivil(no);
    qv::XmlNode c = no ? no.child("ConstrucaoCivil") : qv::XmlNode();
    // Adds the address of the works to what the base method read. Without an "Endereco" child the
    // address stays as it was.
    if (c) LerEndereco(c.child("Endereco"), NFSe.ConstrucaoCivil.Endereco);
}

void TNFSeR_ISSFortaleza::LerEventos(qv::XmlNode no)
{
    qv::XmlNode e = no ? no.child("Eventos") : qv::XmlNode();
    // Without an "Eventos" group the event record of the service is left alone.
    if (!e) return;
    auto& d = NFSe.Servico.Evento;
    d.xNome = Texto(e, "NomeEvento");
    d.dtIni = Data(e, "DataInicioEvento");
    d.dtFim = Data(e, "DataFimEvento");
    d.idAtvEvt = Texto(e, "IdentificacaoEvento");
    LerEndereco(e.child("Endereco"), d.Endereco);
}

// Shared by the construction work and the event. The city code stays text here, so any leading
// zeros are kept.
void TNFSeR_ISSFortaleza::LerEndereco(qv::XmlNode no, TEndereco& d)
{
    if (!no) return;
    d.Endereco = Texto(no, "Endereco");
    d.Numero = Texto(no, "Numero");
    d.Complemento = Texto(no, "Complemento");
    d.Bairro = Texto(no, "Bairro");
    d.CodigoMunicipio = Texto(no, "CodigoMunicipio");
    d.UF = Texto(no, "Uf");
    d.CEP = Texto(no, "Cep");
}

} // namespace nfse
