/*
 * Adds national DPS and IBS/CBS data to what the ABRASF 1 reader takes from a note. The inherited
 * reading runs first, then one helper per child group of "InfNfse" writes into the same NFSe
 * record. That order matters, because some helpers replace general fields such as the service
 * municipality and the calculation base. A missing group is skipped by its helper, but a bad
 * emission date in the DPS group raises and stops the reading.
 */
#include "LeitorSpeedGov.h"

#include "FscDFeException.h"
#include "FscNFSeConversao.h"
#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "text.h"
#include "text_values.h"

namespace nfse {

// Gives callers a single exception type: parser errors are caught and raised again as
// EFscDFeException with the element name added. An empty "DhEmi" yields the message: Data e hora
// vazia no elemento "DhEmi".
TDateTime TNFSeR_SpeedGov::DataHoraPorPosicao(const std::string& t, std::string_view elemento)
{
    try {
        // Thrown inside the try on purpose of control flow: the handler below adds the element
        // name to this message too.
        if (qv::trim(t).empty()) throw qv::TextValueError("Data e hora vazia");
        return qv::positionalIsoDateTime(t);
    } catch (const qv::TextValueError& e) {
        throw dfe::EFscDFeException(std::string(e.what()) + " no elemento \"" + std::string(elemento) + "\"");
    }
}

void TNFSeR_SpeedGov::LerInfNfse(qv::XmlNode no)
{
    TNFSeR_ABRASFv1::LerInfNfse(no);
    // The inherited method is called before this test, so it also receives an empty node; only the
    // extra groups need a real one.
    if (!no) return;
    qv::XmlNode inf = no.child("InfNfse");
    if (!inf) return;
    // A group that is not there arrives as an empty node, which each of the four helpers turns
    // into an immediate return.
    LerDadosDPS(inf.child("DadosDPS"));
    LerDestinatario(inf.child("Destinatario"));
    LerControleIBSCBS(inf.child("ControleIBSCBS"));
    LerTributosIBSCBS(inf.child("IBSCBS"));
}

void TNFSeR_SpeedGov::LerDadosDPS(qv::XmlNode g)
{
    if (!g) return;
    bool ok = false;
    NFSe.tpEmit = StrTotpEmit(ok, Texto(g, "TpEmit"));
    // The one strict field of the group: once "DadosDPS" exists, an empty or invalid date here
    // raises, and neither the rest of this group nor the later groups are read.
    NFSe.DataEmissaoRps = DataHoraPorPosicao(Texto(g, "DhEmi"), "DhEmi");
    NFSe.verAplic = Texto(g, "VerAplic");
    NFSe.cLocEmi = Texto(g, "CLocEmi");
    NFSe.Servico.CodigoMunicipio = Texto(g, "CLocPrestacao");
    NFSe.Servico.CodigoServicoNacional = Texto(g, "CTribNac");
    NFSe.Servico.Valores.tribMun.tribISSQN = StrTotribISSQN(ok, Texto(g, "TribIssqn"));
    NFSe.Servico.Valores.tribMun.tpRetISSQN = StrTotpRetISSQN(ok, Texto(g, "TpRetIssqn"));
    NFSe.OptanteSN = StrToOptanteSN(ok, Texto(g, "OpSimpNac"));
    NFSe.RegimeEspecialTributacao = FpAOwner->StrToRegimeEspecialTributacao(ok, Texto(g, "RegEspTrib"));
    // Depends on OptanteSN having been read just above. For any other option "RegApTribSN" is not
    // looked at and RegimeApuracaoSN keeps its earlier value.
    if (NFSe.OptanteSN == TOptanteSN::osnOptanteMEEPP)
        NFSe.RegimeApuracaoSN = StrToRegimeApuracaoSN(ok, Texto(g, "RegApTribSN"));
    // Series, number and competence replace the values already in the record only when the group
    // really carries them. A blank "nDPS" therefore does not wipe the RPS number, and a date of 0
    // counts as no date.
    if (std::string serie = Texto(g, "serie"); !serie.empty()) NFSe.IdentificacaoRps.Serie = serie;
    if (std::string numero = Texto(g, "nDPS"); !numero.empty()) NFSe.IdentificacaoRps.Numero = numero;
    if (TDateTime competencia = Data(g, "dCompet"); competencia > 0) NFSe.Competencia = competencia;
}

void TNFSeR_SpeedGov::LerDestinatario(qv::XmlNode g)
{
    if (!g) return;
    TDadosdaPessoa& d = NFSe.IBSCBS.dest;
    d.CNPJCPF = Texto(g, "CnpjCpf");
    d.xNome = Texto(g, "Nome");
    d.ender.xLgr = Texto(g, "Logradouro");
    d.ender.nro = Texto(g, "Numero");
    d.ender.xCpl = Texto(g, "Complemento");
    d.ender.xBairro = Texto(g, "Bairro");
    d.ender.DescricaoMunicipio = Texto(g, "Cidade");
    d.ender.UF = Texto(g, "UF");
    d.ender.endNac.CEP = Texto(g, "CEP");
    d.ender.endNac.cMun = Inteiro(g, "CodMunicipio");
    d.ender.endExt.cPais = Inteiro(g, "CodPais");
    d.email = Texto(g, "Email");
    d.fone = Texto(g, "Telefone");
}

void TNFSeR_SpeedGov::LerControleIBSCBS(qv::XmlNode g)
{
    if (!g) return;
    TIBSCBSDPS& d = NFSe.IBSCBS;
    d.finNFSe = StrTofinNFSe(Texto(g, "FinNFSe"));
    d.indFinal = StrToindFinal(Texto(g, "IndFinal"));
    d.tpOper = StrTotpOperGovNFSe(Texto(g, "TpOper"));
    d.tpEnteGov = dfe::DecodificarTpEnteGov(Texto(g, "TpEnteGov"));
    d.indDest = StrToindDest(Texto(g, "IndDest"));
    d.cIndOp = Texto(g, "CIndOp");
    d.valores.trib.gIBSCBS.CST = dfe::DecodificarCSTIBSCBS(Texto(g, "CST"));
    d.valores.trib.gIBSCBS.cClassTrib = Texto(g, "cClassTrib");
}

// The group is split over two targets: nominal rates and tax amounts go to NFSe.IBSCBS.valores,
// while reductions, effective rates and the place of incidence go to NFSe.infNFSe.IBSCBS.
void TNFSeR_SpeedGov::LerTributosIBSCBS(qv::XmlNode g)
{
    if (!g) return;
    auto& v = NFSe.IBSCBS.valores;
    auto& n = NFSe.infNFSe.IBSCBS;
    // Written without a check, so when the group is present this value replaces any calculation
    // base read earlier.
    NFSe.Servico.Valores.BaseCalculo = Decimal(g, "IBSCBSBaseCalculo");
    v.IbsEstadual = Decimal(g, "IBSUFAliquota");
    v.IbsMunicipal = Decimal(g, "IBSMunAliquota");
    v.Cbs = Decimal(g, "CBSAliquota");
    v.ValorIbsEstadual = Decimal(g, "IBSUFValor");
    v.ValorIbsMunicipal = Decimal(g, "IBSMunValor");
    v.ValorCbs = Decimal(g, "CBSValor");
    n.valores.uf.pRedAliqUF = Decimal(g, "IBSUFPercReducao");
    n.valores.mun.pRedAliqMun = Decimal(g, "IBSMunPercReducao");
    n.valores.fed.pRedAliqCBS = Decimal(g, "CBSPercReducao");
    n.valores.uf.pAliqEfetUF = Decimal(g, "IBSUFAliquotaEfetiva");
    n.valores.mun.pAliqEfetMun = Decimal(g, "IBSMunAliquotaEfetiva");
    n.valores.fed.pAliqEfetCBS = Decimal(g, "CBSAliquotaEfetiva");
    NFSe.Servico.Valores.ValorTotalNotaFiscal = Decimal(g, "ValorTotalComTributos");
    n.cLocalidadeIncid = Inteiro(g, "LocalidadeIncidenciaCod");
    n.xLocalidadeIncid = Texto(g, "LocalidadeIncidenciaNome");
}

} // namespace nfse
