/*
 * Reads the two Governa layouts, a flat "Nfse" element and an RPS under "tcInfRps", into the
 * shared NFSe record. IdentificarTipo tells them apart by a marker in the text. For an NFS-e the
 * net value is accumulated while its items are read. For an RPS the fields are read first, then
 * LerItensRps adds up the items and computes the ISS, and LerXmlRps finishes with the withholding
 * and the totals.
 */
#include "LeitorGoverna.h"

#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"

namespace nfse {

TtpXML TNFSeR_Governa::IdentificarTipo(const std::string& arquivo)
{
    // The marker identifies the RPS here, so any text that lacks it is taken for an NFS-e.
    return arquivo.find(TextoIdentificador()) != std::string::npos ? TtpXML::txmlRPS : TtpXML::txmlNFSe;
}

bool TNFSeR_Governa::LerXmlNfse(qv::XmlNode raiz)
{
    qv::XmlNode n = raiz.child("Nfse");
    // A document without "Nfse" still returns true, so the result does not tell the caller whether
    // anything was read.
    if (!n) return true;
    auto& p = NFSe.Prestador;
    auto& t = NFSe.Tomador;
    auto& v = NFSe.Servico.Valores;
    NFSe.Numero = Texto(n, "NumNot");
    NFSe.CodigoVerificacao = Texto(n, "CodVer");
    NFSe.DataEmissao = Data(n, "DtemiNfse", dfe::TFscTipoCampo::tcDat);
    // No separate competence is read, so it follows the issue date and must be set after it.
    NFSe.Competencia = NFSe.DataEmissao;
    NFSe.TipoRecolhimento = Texto(n, "TipRec");
    NFSe.OutrasInformacoes = TextoQuebras(n, "Obs");
    NFSe.IdentificacaoRps.Numero = Texto(n, "NumRps");
    p.RazaoSocial = Texto(n, "RzSocialPr");
    p.IdentificacaoPrestador.CpfCnpj = Texto(n, "CNPJPr");
    p.IdentificacaoPrestador.InscricaoEstadual = Texto(n, "IEPr");
    // The provider's municipal registration comes from "CodCadBic".
    p.IdentificacaoPrestador.InscricaoMunicipal = Texto(n, "CodCadBic");
    p.Endereco.Endereco = Texto(n, "EndLogradouroPr");
    p.Endereco.Numero = Texto(n, "EndNumeroPr");
    p.Endereco.Bairro = Texto(n, "EndBairroPr");
    p.Endereco.Complemento = Texto(n, "EndComplPr");
    p.Endereco.xMunicipio = Texto(n, "EndCidadePr");
    p.Endereco.CEP = Texto(n, "EndCEPPr");
    p.Endereco.UF = Texto(n, "EndUFPr");
    t.RazaoSocial = Texto(n, "NomTmd");
    t.IdentificacaoTomador.CpfCnpj = Texto(n, "NumDocTmd");
    t.IdentificacaoTomador.InscricaoEstadual = Texto(n, "InscricaoEstadual");
    t.Endereco.Endereco = Texto(n, "DesEndTmd");
    t.Endereco.Bairro = Texto(n, "NomBaiTmd");
    t.Endereco.xMunicipio = Texto(n, "NomCidTmd");
    t.Endereco.CEP = Texto(n, "CEPTmd");
    t.Endereco.UF = Texto(n, "CodEstTmd");
    NFSe.Servico.CodigoCnae = Texto(n, "CodAti");
    NFSe.Servico.Discriminacao = TextoQuebras(n, "DesSvc");
    NFSe.Servico.Descricao = TextoQuebras(n, "DescricaoServ");
    v.ValorServicos = Decimal(n, "VlrUnt");
    v.ValorPis = Decimal(n, "VlrPIS");
    v.ValorCofins = Decimal(n, "VlrCofins");
    v.ValorInss = Decimal(n, "VlrINSS");
    v.ValorIr = Decimal(n, "VlrIR");
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
    // The net value of this layout is the sum of its items, nothing deducted.
    v.ValorLiquidoNfse = 0;
    // Items are appended to ItemServico and nothing here empties it, so reading twice into one
    // record would duplicate them. With no items the net value stays 0.
    for (qv::XmlNode i : n.children("ItemNfse")) {
        auto& item = NFSe.Servico.ItemServico.New();
        item.Descricao = TextoQuebras(i, "DesSvc");
        item.Quantidade = Decimal(i, "QdeSvc");
        item.ValorUnitario = Decimal(i, "VlrUnt");
        // The line total is computed, not read: 2 units at 150 give 300, and a further item of 1
        // at 50 brings the net value to 350.
        item.ValorTotal = item.ValorUnitario * item.Quantidade;
        v.ValorLiquidoNfse += item.ValorTotal;
    }
    LerCampoLink();
    return true;
}

bool TNFSeR_Governa::LerXmlRps(qv::XmlNode raiz)
{
    // The "tcRps" wrapper is optional. When it exists, "tcInfRps" is looked for only inside it.
    qv::XmlNode inf;
    if (qv::XmlNode rps = raiz.child("tcRps"))
        inf = rps.child("tcInfRps");
    else
        inf = raiz.child("tcInfRps");
    // As with the NFS-e, a missing group ends the reading with success and an unchanged record.
    if (!inf) return true;
    bool ok = false;
    auto& t = NFSe.Tomador;
    auto& s = NFSe.Servico;
    auto& v = s.Valores;
    NFSe.IdentificacaoRps.Numero = Texto(inf, "tsNumRps");
    NFSe.CodigoVerificacao = Texto(inf, "tsCodVer");
    t.IdentificacaoTomador.CpfCnpj = Texto(inf, "tsNumDocTmd");
    t.IdentificacaoTomador.InscricaoEstadual = Texto(inf, "tsInsEstTmd");
    t.IdentificacaoTomador.InscricaoMunicipal = Texto(inf, "tsInsMunTmd");
    t.RazaoSocial = Texto(inf, "tsNomTmd");
    t.Endereco.Endereco = Texto(inf, "tsDesEndTmd");
    t.Endereco.Bairro = Texto(inf, "tsNomBaiTmd");
    t.Endereco.xMunicipio = Texto(inf, "tsNomCidTmd");
    t.Endereco.UF = Texto(inf, "tsCodEstTmd");
    t.Endereco.CEP = Texto(inf, "tsCEPTmd");
    t.Contato.Email = Texto(inf, "tsEmlTmd");
    s.CodigoTributacaoMunicipio = Texto(inf, "tsCodAti");
    // The rate and the unconditional discount below must be stored before LerItensRps, which uses
    // both for the tax base and the ISS.
    v.Aliquota = Decimal(inf, "tsPerAlq");
    v.ValorRepasse = Decimal(inf, "tsVlrRep");
    v.ValorDeducoes = Decimal(inf, "tsVlrDed");
    v.DescontoIncondicionado = Decimal(inf, "tsVlrDsc");
    v.ValorPis = Decimal(inf, "tsVlrPIS");
    v.ValorCofins = Decimal(inf, "tsVlrCOFINS");
    v.ValorInss = Decimal(inf, "tsVlrINSS");
    v.ValorIr = Decimal(inf, "tsVlrIR");
    v.ValorCsll = Decimal(inf, "tsVlrCSLL");
    v.valorOutrasRetencoes = Decimal(inf, "tsVlrOtrRtn");
    v.DescricaoOutrasRetencoes = Texto(inf, "tsDesOtrRtn");
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    s.UFPrestacao = Texto(inf, "tsEstServ");
    s.CodigoMunicipio = Texto(inf, "tsMunSvc");
    NFSe.RegRec = StrToRegRec(ok, Texto(inf, "tsRegRec"));
    NFSe.FrmRec = StrToFrmRec(ok, Texto(inf, "tsFrmRec"));
    NFSe.DataEmissao = Data(inf, "tsDatEmsRps", dfe::TFscTipoCampo::tcDat);
    NFSe.TipoRecolhimento = Texto(inf, "tsTipRec");
    NFSe.OutrasInformacoes = TextoQuebras(inf, "tsObs");
    // Supplies ValorServicos, BaseCalculo and ValorIss, so every calculation after this line
    // depends on it.
    LerItensRps(inf);
    // Tax withheld at source means that the whole ISS just computed is withheld. For the other
    // forms of collection IssRetido and ValorIssRetido are not touched.
    if (NFSe.FrmRec == TFrmRec::frmRetidoNaFonte) {
        v.IssRetido = TnfseSituacaoTributaria::stRetencao;
        v.ValorIssRetido = v.ValorIss;
    }
    // Replaces the plain sum left by LerItensRps. With services 1000, discount 100, federal taxes
    // 50, other withholdings 10 and withheld ISS 45, the net value is 795; the total below takes
    // off the discount alone and is 900.
    v.ValorLiquidoNfse = v.ValorServicos - v.DescontoIncondicionado - v.RetencoesFederais - v.valorOutrasRetencoes - v.ValorIssRetido;
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoIncondicionado;
    return true;
}

void TNFSeR_Governa::LerItensRps(qv::XmlNode infRps)
{
    qv::XmlNode itens = infRps.child("tcItensRps");
    // Without the group the amounts stay as they were, whereas an empty group sets them to a sum
    // of 0.
    if (!itens) return;
    double soma = 0;
    for (qv::XmlNode i : itens.children("tcItemRps")) {
        auto& item = NFSe.Servico.ItemServico.New();
        item.Descricao = TextoQuebras(i, "tsDesSvc");
        item.ValorUnitario = Decimal(i, "tsVlrUnt");
        // No quantity is read from an RPS item, so it counts as one unit and its total equals the
        // unit price.
        item.Quantidade = 1;
        item.ValorTotal = item.ValorUnitario;
        soma += item.ValorTotal;
    }
    auto& v = NFSe.Servico.Valores;
    v.ValorServicos = soma;
    // Temporary: LerXmlRps computes the net value again once the withholdings are known.
    v.ValorLiquidoNfse = soma;
    // Items of 600 and 400 with a discount of 100 give a base of 900, and at a rate of 5 the ISS
    // is 45. The base must be set before the tax that uses it.
    v.BaseCalculo = soma - v.DescontoIncondicionado;
    v.ValorIss = v.Aliquota / 100 * v.BaseCalculo;
}

} // namespace nfse
