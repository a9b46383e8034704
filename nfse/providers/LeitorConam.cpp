/*
 * Fills the note from one flat record of short-named elements, then adds the federal taxes from a
 * nested list. LerXmlNfse picks the record, copies identification, dates, parties and amounts into
 * the shared NFSe object, and hands the same record to LerReg30. Amounts are derived from one
 * another along the way, so the withheld ISS has to be read before the net value and the service
 * value. A missing root or record still returns true, with little more than the normal status set.
 */
#include "LeitorConam.h"

#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "text.h"
#include "text_values.h"

namespace nfse {

namespace {

// A date in the regional (Brazilian) short form; an unreadable text raises naming the element.
TDateTime dataRegional(const std::string& texto, std::string_view elemento)
{
    // The text is trimmed for parsing, but the error quotes it as received, cut to its first 60
    // bytes so that a long value cannot flood the message. Callers test for an empty text first,
    // because an absent date is acceptable and an unreadable one is not.
    auto d = qv::parseDateBR(qv::trim(texto));
    if (!d) throw dfe::EFscDFeException("Data inválida no elemento \"" + std::string(elemento) + "\": \"" + texto.substr(0, 60) + "\"");
    return *d;
}

} // namespace

bool TNFSeR_Conam::LerXmlNfse(qv::XmlNode raiz)
{
    // Set before the early returns, so even a document without a record leaves with a defined
    // status; "SitNf" can change it further down.
    NFSe.SituacaoNfse = TStatusNFSe::snNormal;
    if (!raiz) return true;
    qv::XmlNode r = raiz.child("Reg20Item");
    if (!r) r = raiz.child("CompNfse");
    if (!r) return true;
    auto& s = NFSe.Servico;
    auto& v = s.Valores;
    NFSe.Numero = Texto(r, "NumNf");
    NFSe.SeriePrestacao = Texto(r, "SerNf");
    if (Texto(r, "SitNf") == "2") NFSe.SituacaoNfse = TStatusNFSe::snCancelado;
    NFSe.MotivoCancelamento = Texto(r, "MotivoCncNf");
    // The name of the element that supplied the date is kept beside its text, so that an error
    // names "DtEmiNf" when the fallback was used.
    const char* elementoEmissao = "DtEmi";
    std::string emissao = Texto(r, "DtEmi");
    if (emissao.empty()) {
        elementoEmissao = "DtEmiNf";
        emissao = Texto(r, "DtEmiNf");
    }
    if (!emissao.empty()) NFSe.DataEmissao = NFSe.Competencia = dataRegional(emissao, elementoEmissao);
    // A note without an RPS date keeps 0 there (refusing it would lose the note).
    const std::string emissaoRps = Texto(r, "DtEmiRps");
    NFSe.DataEmissaoRps = emissaoRps.empty() ? 0 : dataRegional(emissaoRps, "DtEmiRps");
    // Unlike the issue dates, an unreadable or absent generation time raises nothing: the current
    // time takes its place.
    auto geracao = qv::parseDateBR(qv::trim(Texto(r, "DtHrGerNf")));
    NFSe.dhRecebimento = geracao ? *geracao : qv::now();
    NFSe.IdentificacaoRps.Numero = Texto(r, "NumRps");
    NFSe.IdentificacaoRps.Serie = Texto(r, "SerRps");
    // The identifier joins the digits of the RPS number to the unaltered series: number "12-3"
    // with series "A" gives "123A".
    NFSe.InfID.ID = qv::digitsOnly(NFSe.IdentificacaoRps.Numero) + NFSe.IdentificacaoRps.Serie;
    NFSe.CodigoVerificacao = Texto(r, "CodVernf");
    NFSe.OptanteSimplesNacional = Texto(r, "TipoTribPre") == "SN" ? TnfseSimNao::snSim : TnfseSimNao::snNao;
    const std::string adesao = Texto(r, "DtAdeSN");
    // A date mask left blank, "/  /", counts as no date, like an empty text; other unreadable text
    // raises.
    if (!adesao.empty() && adesao != "/  /") NFSe.DataOptanteSimplesNacional = dataRegional(adesao, "DtAdeSN");
    auto& p = NFSe.Prestador;
    p.RazaoSocial = Texto(r, "RazSocPre");
    p.IdentificacaoPrestador.CpfCnpj = Texto(r, "CpfCnpjPre");
    p.IdentificacaoPrestador.InscricaoEstadual = Texto(r, "IEPr");
    p.IdentificacaoPrestador.InscricaoMunicipal = Texto(r, "CodCadBic");
    p.Endereco.Endereco = Texto(r, "LogPre");
    p.Endereco.Numero = Texto(r, "NumEndPre");
    p.Endereco.Bairro = Texto(r, "BairroPre");
    p.Endereco.Complemento = Texto(r, "ComplEndPre");
    p.Endereco.xMunicipio = Texto(r, "MunPre");
    p.Endereco.CEP = Texto(r, "CepPre");
    p.Endereco.UF = Texto(r, "SiglaUFPre");
    s.Discriminacao = TextoQuebras(r, "DiscrSrv");
    s.ItemListaServico = Texto(r, "CodSrv");
    s.xItemListaServico = ObterDescricaoServico(s.ItemListaServico);
    v.ValorIssRetido = Decimal(r, "VlIssRet");
    auto& n = NFSe.ValoresNfse;
    n.ValorLiquidoNfse = Decimal(r, "VlNFS");
    // The withheld ISS comes off the note value, and the result also becomes ValorServicos below:
    // "VlNFS" 1000 with "VlIssRet" 50 gives 950 in both. This relies on ValorIssRetido having been
    // read just before.
    if (v.ValorIssRetido > 0) n.ValorLiquidoNfse -= v.ValorIssRetido;
    n.BaseCalculo = Decimal(r, "VlBasCalc");
    n.Aliquota = Decimal(r, "AlqIss");
    n.ValorIss = Decimal(r, "VlIss");
    v.ValorServicos = n.ValorLiquidoNfse;
    v.BaseCalculo = n.BaseCalculo;
    v.Aliquota = n.Aliquota;
    // A positive withheld amount is what marks the ISS as withheld. The service's own ValorIss is
    // then zero, while ValoresNfse keeps "VlIss" as sent.
    if (v.ValorIssRetido > 0) {
        v.IssRetido = TnfseSituacaoTributaria::stRetencao;
        v.ValorIss = 0;
    } else {
        v.IssRetido = TnfseSituacaoTributaria::stNormal;
        v.ValorIss = Decimal(r, "VlIss");
    }
    v.ValorDeducoes = Decimal(r, "VlDed");
    v.JustificativaDeducao = Texto(r, "DiscrDed");
    auto& t = NFSe.Tomador;
    t.RazaoSocial = Texto(r, "RazSocTom");
    t.IdentificacaoTomador.CpfCnpj = Texto(r, "CpfCnpjTom");
    t.Endereco.Endereco = Texto(r, "LogTom");
    t.Endereco.Numero = Texto(r, "NumEndTom");
    t.Endereco.Complemento = Texto(r, "ComplEndTom");
    t.Endereco.Bairro = Texto(r, "BairroTom");
    t.Endereco.xMunicipio = Texto(r, "MunTom");
    t.Endereco.UF = Texto(r, "SiglaUFTom");
    t.Endereco.CEP = Texto(r, "CepTom");
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
    LerReg30(r);
    LerCampoLink();
    return true;
}

// Stores rate and amount of each federal tax by its abbreviation. Without a "Reg30" group the tax
// fields and their total stay as they were.
void TNFSeR_Conam::LerReg30(qv::XmlNode registro)
{
    qv::XmlNode g = registro.child("Reg30");
    if (!g) return;
    auto& v = NFSe.Servico.Valores;
    // The table holds references into Valores, so assigning through a row writes straight to the
    // note. Supporting another tax takes a row here and a term in the total below.
    struct Tributo {
        const char* sigla;
        double& aliquota;
        double& valor;
    } tributos[] = {{"IR", v.AliquotaIr, v.ValorIr},
                    {"PIS", v.AliquotaPis, v.ValorPis},
                    {"COFINS", v.AliquotaCofins, v.ValorCofins},
                    {"CSLL", v.AliquotaCsll, v.ValorCsll},
                    {"INSS", v.AliquotaInss, v.ValorInss}};
    for (qv::XmlNode item : g.children("Reg30Item")) {
        const std::string sigla = Texto(item, "TributoSigla");
        for (auto& t : tributos)
            if (sigla == t.sigla) {
                t.aliquota = Decimal(item, "TributoAliquota");
                t.valor = Decimal(item, "TributoValor");
            }
        // The total is recomputed from the five fields after each item instead of being
        // accumulated, so a repeated abbreviation replaces its amount and is not counted twice.
        // PIS 6.50 followed by COFINS 30.00 gives 6.50, then 36.50. An unknown abbreviation
        // changes nothing.
        v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    }
}

} // namespace nfse
