/*
 * Copies a GeisWeb document into the shared NFSe record, one group of the XML at a time.
 * LerXmlNfse and LerXmlRps read their own identification and dates, then both pass through
 * LerComum for the groups they have in common. An absent group makes its reader return early, so
 * the record keeps what it held. Later steps use amounts stored by earlier ones, so the order of
 * calls inside LerComum matters.
 */
#include "LeitorGeisWeb.h"

#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "text.h"
#include "text_values.h"

namespace nfse {

bool TNFSeR_GeisWeb::LerXmlNfse(qv::XmlNode raiz)
{
    bool ok = false;
    LerIdentificacaoNfse(raiz);
    // Comes second on purpose: both readers set IdentificacaoRps.Numero, and when an
    // "IdentificacaoRps" group exists its number replaces the one taken from "IdentificacaoNfse".
    LerIdentificacaoRps(raiz);
    NFSe.DataEmissao = Data(raiz, "DataEmissao", dfe::TFscTipoCampo::tcDatVcto);
    NFSe.dhRecebimento = Data(raiz, "DataLancamento", dfe::TFscTipoCampo::tcDatVcto);
    NFSe.Competencia = Data(raiz, "Competencia", dfe::TFscTipoCampo::tcDatVcto);
    // The ok flag is not checked, so whatever the conversion returns for an unknown text is
    // stored.
    NFSe.RegimeEspecialTributacao = FpAOwner->StrToRegimeEspecialTributacao(ok, Texto(raiz, "Regime"));
    LerComum(raiz);
    // Turns an ampersand that is still escaped in the text back into a plain one, so that the
    // query parameters of the link are separated correctly.
    NFSe.Link = qv::replaceAll(Texto(raiz, "LinkConsulta"), "&amp;", "&");
    return true;
}

bool TNFSeR_GeisWeb::LerXmlRps(qv::XmlNode raiz)
{
    NFSe.DataEmissao = Data(raiz, "DataEmissao", dfe::TFscTipoCampo::tcDatVcto);
    LerIdentificacaoRps(raiz);
    LerComum(raiz);
    return true;
}

// LerServico stores the service value and the withheld ISS, and LerOutrosImpostos stores the INSS.
// Both must run before the subtraction below, or it would work with old amounts.
void TNFSeR_GeisWeb::LerComum(qv::XmlNode raiz)
{
    LerServico(raiz);
    LerPrestadorServico(raiz);
    LerTomadorServico(raiz);
    LerOrgaoGerador(raiz);
    LerOutrosImpostos(raiz);
    // The net value needs the INSS of "OutrosImpostos"; only with a "Valores" group.
    qv::XmlNode servico = raiz.child("Servico");
    if (servico && servico.child("Valores")) {
        auto& v = NFSe.Servico.Valores;
        // With services 1000, INSS 110 and withheld ISS 50 the net value is 840. PIS, COFINS, CSLL
        // and IR are not subtracted here; they only enter RetencoesFederais.
        v.ValorLiquidoNfse = v.ValorServicos - v.ValorInss - v.ValorIssRetido;
    }
    NFSe.Servico.CodigoNCM = Texto(raiz, "NCM");
    NFSe.Servico.CodigoNBS = Texto(raiz, "NBS");
    LerIBSCBS(raiz, NFSe.IBSCBS);
}

void TNFSeR_GeisWeb::LerIBSCBS(qv::XmlNode no, TIBSCBSDPS& destino)
{
    // The destination is a parameter, so the caller chooses the record to fill; without the group
    // it stays untouched.
    if (qv::XmlNode g = no.child("IBSCBS")) LerValoresIBSCBS(g.child("valores"), destino.valores);
}

void TNFSeR_GeisWeb::LerIdentificacaoNfse(qv::XmlNode no)
{
    qv::XmlNode g = no.child("IdentificacaoNfse");
    if (!g) return;
    NFSe.Numero = Texto(g, "Numero");
    // The number may come under either name; "NumeroNfse" is consulted only when "Numero" gave
    // nothing.
    if (NFSe.Numero.empty()) NFSe.Numero = Texto(g, "NumeroNfse");
    NFSe.CodigoVerificacao = Texto(g, "CodigoVerificacao");
    NFSe.IdentificacaoRps.Numero = Texto(g, "NumeroRps");
}

void TNFSeR_GeisWeb::LerIdentificacaoRps(qv::XmlNode no)
{
    if (qv::XmlNode g = no.child("IdentificacaoRps")) NFSe.IdentificacaoRps.Numero = Texto(g, "NumeroRps");
}

void TNFSeR_GeisWeb::LerServico(qv::XmlNode no)
{
    qv::XmlNode g = no.child("Servico");
    if (!g) return;
    bool ok = false;
    auto& s = NFSe.Servico;
    if (qv::XmlNode val = g.child("Valores")) {
        auto& v = s.Valores;
        v.ValorServicos = Decimal(val, "ValorServicos");
        v.BaseCalculo = Decimal(val, "BaseCalculo");
        v.Aliquota = Decimal(val, "Aliquota");
        v.ValorIss = Decimal(val, "IssDevido");
        v.ValorIssRetido = Decimal(val, "IssRetido");
        // The discounts are not read from this layout, so they count with the value already in the
        // record; while they are zero the total equals ValorServicos.
        v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
    }
    s.ItemListaServico = Texto(g, "CodigoServico");
    s.xItemListaServico = ObterDescricaoServico(s.ItemListaServico);
    s.Discriminacao = TextoQuebras(g, "Discriminacao");
    s.CodigoMunicipio = Texto(g, "MunicipioPrestacaoServico");
    // The layout has a single service code, so the municipal taxation code and its description
    // repeat the list item's. Both copies must follow the assignments above.
    s.CodigoTributacaoMunicipio = s.ItemListaServico;
    s.xCodigoTributacaoMunicipio = s.xItemListaServico;
    s.TipoLancamento = StrToTipoLancamento(ok, Texto(g, "TipoLancamento"));
    // The status of the whole note is derived from the entry type of the service: tlCancelado
    // gives snCancelado and every other type gives snNormal. Without a "Servico" group the status
    // is not set at all.
    NFSe.SituacaoNfse = s.TipoLancamento == TTipoLancamento::tlCancelado ? TStatusNFSe::snCancelado : TStatusNFSe::snNormal;
}

void TNFSeR_GeisWeb::LerEndereco(qv::XmlNode no, TEndereco& e, bool tomador)
{
    qv::XmlNode g = no.child("Endereco");
    if (!g) return;
    e.Endereco = Texto(g, "Rua");
    e.Numero = Texto(g, "Numero");
    e.Bairro = Texto(g, "Bairro");
    // "Cidade" is treated as a municipality code for the taker and as a city name for the
    // provider, hence the flag. Keeping the digits alone turns "35.50308" into "3550308".
    if (tomador) e.CodigoMunicipio = qv::digitsOnly(Texto(g, "Cidade"));
    else e.xMunicipio = Texto(g, "Cidade");
    e.UF = Texto(g, "Estado");
    e.CEP = Texto(g, "Cep");
}

void TNFSeR_GeisWeb::LerPrestadorServico(qv::XmlNode no)
{
    qv::XmlNode g = no.child("PrestadorServico");
    if (!g) return;
    auto& p = NFSe.Prestador;
    if (qv::XmlNode id = g.child("IdentificacaoPrestador")) {
        p.IdentificacaoPrestador.CpfCnpj = Texto(id, "CnpjCpf");
        p.IdentificacaoPrestador.InscricaoMunicipal = Texto(id, "InscricaoMunicipal");
    }
    p.RazaoSocial = Texto(g, "RazaoSocial");
    LerEndereco(g, p.Endereco, false);
    if (qv::XmlNode c = g.child("Contato")) {
        p.Contato.Telefone = Texto(c, "Telefone");
        p.Contato.Email = Texto(c, "Email");
    }
}

void TNFSeR_GeisWeb::LerTomadorServico(qv::XmlNode no)
{
    qv::XmlNode g = no.child("TomadorServico");
    if (!g) return;
    auto& t = NFSe.Tomador;
    if (qv::XmlNode id = g.child("IdentificacaoTomador")) t.IdentificacaoTomador.CpfCnpj = Texto(id, "CnpjCpf");
    t.RazaoSocial = Texto(g, "RazaoSocial");
    LerEndereco(g, t.Endereco, true);
}

void TNFSeR_GeisWeb::LerOrgaoGerador(qv::XmlNode no)
{
    qv::XmlNode g = no.child("OrgaoGerador");
    if (!g) return;
    NFSe.OrgaoGerador.CodigoMunicipio = Texto(g, "CodigoMunicipio");
    NFSe.OrgaoGerador.Uf = Texto(g, "Uf");
}

void TNFSeR_GeisWeb::LerOutrosImpostos(qv::XmlNode no)
{
    qv::XmlNode g = no.child("OutrosImpostos");
    if (!g) return;
    auto& v = NFSe.Servico.Valores;
    v.ValorPis = Decimal(g, "Pis");
    v.ValorCofins = Decimal(g, "Cofins");
    v.ValorCsll = Decimal(g, "Csll");
    v.ValorIr = Decimal(g, "Irrf");
    v.ValorInss = Decimal(g, "Inss");
    // Must follow the five reads above. For example, PIS 6.50, COFINS 30, INSS 110, IR 15 and CSLL
    // 10 give 171.50.
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
}

} // namespace nfse
