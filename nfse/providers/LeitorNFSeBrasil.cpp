/*
 * Reads the NFSeBrasil document into the shared NFSe object, replacing the parts of the ABRASF 1.x
 * reading where this layout differs. NormatizarXml prepares the raw text for parsing; LerXmlNfse
 * then finds the container and passes it to LerInfNfse, which walks the header and calls the
 * readers of service, provider and customer. Amounts of the "Valores" block go through LerValor
 * because of their thousands separators. A missing block is skipped without error, but an invalid
 * competence throws and ends the read halfway, with the earlier fields already filled.
 */
#include "LeitorNFSeBrasil.h"

#include "FscDFeException.h"
#include "FscDFeXmlTexto.h"
#include "FscNFSeConversao.h"
#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "datetime.h"
#include "number_format.h"

#include <cmath>
#include <optional>

namespace nfse {

// Traced on "1.234.567,89": the dots go first, giving "1234567,89", then the last comma becomes
// the point, giving "1234567.89". A text without a comma is a whole number here, so "1.500" is
// 1500 and a dot is not accepted as the decimal sign.
double TNFSeR_NFSeBrasil::LerValor(std::string texto)
{
    std::string t;
    t.reserve(texto.size());
    for (char c : texto)
        if (c != '.') t += c;
    // Without a comma this is npos, which no index in the loop equals, so no decimal point is
    // written.
    const std::size_t ultima = t.rfind(',');
    std::string r;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] != ',') r += t[i];
        else if (i == ultima) r += '.';
    }
    qv::NumberFormat formato = qv::formatBR();
    formato.decimalSeparator = '.';
    formato.thousandSeparator = ',';   // none is left: "," were dropped or made the separator
    const std::optional<long double> v = qv::parseNumber(r, formato);
    return v ? static_cast<double>(*v) : 0.0;
}

std::string TNFSeR_NFSeBrasil::NormatizarXml(std::string xml)
{
    // The order counts: the byte order mark goes before the test for a declaration, and the old
    // declaration goes before the new one is added, so that the result does not carry two. The
    // view is taken from xml, which must stay unchanged until corpo holds its own copy.
    std::string_view texto = dfe::SemBOM(xml);
    const std::string corpo = dfe::TemInstrucao(texto) ? dfe::RemoverPrimeiraInstrucao(texto) : std::string(texto);
    return dfe::ComDeclaracaoUTF8(dfe::ParaUtf8(corpo));
}

bool TNFSeR_NFSeBrasil::LerXmlNfse(qv::XmlNode raiz)
{
    if (!raiz) return true;
    qv::XmlNode conteiner = raiz.child("CompNfse");
    // Without "CompNfse" the root itself is taken as the container, so a document that starts one
    // level lower is read too.
    if (!conteiner) conteiner = raiz;
    LerInfNfse(conteiner.child("Nfse"));
    LerNfseCancelamento(conteiner);
    LerNfseSubstituicao(conteiner);
    LerCampoLink();
    return true;
}

void TNFSeR_NFSeBrasil::LerInfNfse(qv::XmlNode no)
{
    qv::XmlNode inf = no ? no.child("InfNfse") : qv::XmlNode();
    if (!inf) return;
    bool ok = false;
    NFSe.Numero = Texto(inf, "Numero");
    NFSe.CodigoVerificacao = Texto(inf, "CodigoVerificacao");
    NFSe.DataEmissao = Data(inf, "DataEmissao", dfe::TFscTipoCampo::tcDatVcto);
    NFSe.NfseSubstituida = Texto(inf, "NfseSubstituida");
    LerIdentificacaoRpsProprio(inf);
    NFSe.DataEmissaoRps = Data(inf, "DataEmissaoRps", dfe::TFscTipoCampo::tcDatVcto);
    NFSe.NaturezaOperacao = StrToNaturezaOperacao(Texto(inf, "NaturezaOperacao"));
    NFSe.RegimeEspecialTributacao = FpAOwner->StrToRegimeEspecialTributacao(ok, Texto(inf, "RegimeEspecialTributacao"));
    NFSe.OptanteSimplesNacional = FpAOwner->StrToSimNao(ok, Texto(inf, "OptanteSimplesNacional"));
    NFSe.IncentivadorCultural = FpAOwner->StrToSimNao(ok, Texto(inf, "IncentivadorCultural"));
    // Year and month ("YYYYMM"); anything that does not make a valid month stops the read.
    const std::string competencia = Texto(inf, "Competencia");
    // "202403" gives year 2024 and month 3, stored as 1 March 2024; characters after the sixth are
    // ignored. The length test keeps substr from throwing on a text shorter than four characters.
    // An empty text or a bare "2024" gives month 0 and so fails the check below.
    const int ano = qv::parseInt32(competencia.substr(0, 4)).value_or(0);
    const int mes = qv::parseInt32(competencia.size() > 4 ? competencia.substr(4, 2) : std::string()).value_or(0);
    if (!qv::isValidDate(ano, mes, 1))
        throw dfe::EFscDFeException("Competência inválida no elemento \"Competencia\": \"" + competencia.substr(0, 40) + "\"");
    NFSe.Competencia = qv::encodeDate(ano, mes, 1);
    NFSe.OutrasInformacoes = QuebrasParaCRLF(Texto(inf, "OutrasInformacoes"));
    LerServico(inf);
    NFSe.ValorCredito = Decimal(inf, "ValorCredito");
    LerPrestadorServicoProprio(inf);
    LerTomadorServico(inf);
    LerIntermediarioServico(inf);
    LerOrgaoGerador(inf);
    LerConstrucaoCivil(inf);
}

// The layout brings a bare RPS number, so series "1" and type trRPS are fixed here and do not
// depend on the document.
void TNFSeR_NFSeBrasil::LerIdentificacaoRpsProprio(qv::XmlNode infNfse)
{
    NFSe.IdentificacaoRps.Numero = Texto(infNfse, "NumeroRps");
    NFSe.IdentificacaoRps.Serie.assign(1, '1');   // assigning the literal "1" trips a false GCC 12 -Wrestrict warning
    NFSe.IdentificacaoRps.Tipo = TTipoRPS::trRPS;
}

void TNFSeR_NFSeBrasil::LerServico(qv::XmlNode no)
{
    qv::XmlNode s = no ? no.child("Servico") : qv::XmlNode();
    if (!s) return;
    TDadosServico& serv = NFSe.Servico;
    LerValores(s);
    serv.ItemListaServico = NormatizarItemListaServico(Texto(s, "ItemListaServico"));
    serv.xItemListaServico = ObterDescricaoServico(serv.ItemListaServico);
    // The document's own description is the fallback, used when the lookup by item code finds no
    // text.
    if (serv.xItemListaServico.empty()) serv.xItemListaServico = Texto(s, "DescricaoItemListaServico");
    serv.CodigoCnae = Texto(s, "CodigoCnae");
    serv.CodigoTributacaoMunicipio = Texto(s, "CodigoTributacaoMunicipio");
    serv.Discriminacao = QuebrasParaCRLF(Texto(s, "Discriminacao"));
    NFSe.OutrasInformacoes = QuebrasParaCRLF(Texto(s, "Observacoes"));
    serv.CodigoMunicipio = Texto(s, "CodigoMunicipio");
    const int municipio = Inteiro(s, "MunicipioPrestacaoServico");
    // The element holds a municipality code, but the field stores the name found for it. The state
    // also comes back from the lookup and is dropped. A code of 0 or below leaves the field as it
    // was.
    if (municipio > 0) {
        std::string uf, nome;
        ObterNomeMunicipio(municipio, uf, nome);
        serv.MunicipioPrestacaoServico = nome;
    }
}

void TNFSeR_NFSeBrasil::LerValores(qv::XmlNode no)
{
    qv::XmlNode g = no ? no.child("Valores") : qv::XmlNode();
    if (!g) return;
    bool ok = false;
    TValores& v = NFSe.Servico.Valores;
    // Stands in for Decimal inside this block, so that each amount follows this layout's separator
    // rule.
    auto valor = [&](std::string_view nome) { return LerValor(Texto(g, nome)); };
    v.ValorServicos = valor("ValorServicos");
    v.ValorDeducoes = valor("ValorDeducoes");
    v.ValorPis = valor("ValorPIS");
    v.ValorCofins = valor("ValorCOFINS");
    v.ValorInss = valor("ValorINSS");
    v.ValorIr = valor("ValorIR");
    v.ValorCsll = valor("ValorCSLL");
    v.IssRetido = FpAOwner->StrToSituacaoTributaria(ok, Texto(g, "ISSRetido"));
    v.ValorIss = valor("ValorISS");
    v.OutrasRetencoes = valor("OutrasRetencoes");
    v.BaseCalculo = valor("BaseCalculo");
    v.Aliquota = valor("AliquotaServicos");
    // Rounds to four decimals: 1234.56789 becomes 12345679 and then 1234.5679. A result of 0, also
    // from an absent element or from 0.00004, leaves the net value already in NFSe untouched.
    const double liquido = std::nearbyint(valor("ValorLiquidoNFSe") * 10000.0);
    if (liquido != 0) v.ValorLiquidoNfse = liquido / 10000.0;
    v.ValorIssRetido = valor("ValorISSRetido");
    v.DescontoCondicionado = valor("ValorDescontoCondicionado");
    v.DescontoIncondicionado = valor("ValorDescontoIncondicionado");
    // With PIS 6.50, COFINS 30, IR 15, CSLL 10 and INSS 0 the federal withholdings are 61.50. It
    // must follow the five reads above; the withheld ISS is municipal and stays out.
    v.RetencoesFederais =
        (Moeda(v.ValorPis) + Moeda(v.ValorCofins) + Moeda(v.ValorInss) + Moeda(v.ValorIr) + Moeda(v.ValorCsll))
            .toDouble();
    v.ValorTotalNotaFiscal =
        (Moeda(v.ValorServicos) - Moeda(v.DescontoCondicionado) - Moeda(v.DescontoIncondicionado)).toDouble();
}

void TNFSeR_NFSeBrasil::LerPrestadorServicoProprio(qv::XmlNode infNfse)
{
    // The node is used without a null test, since LerInfNfse has already returned when "InfNfse"
    // is missing.
    qv::XmlNode p = infNfse.child("PrestadorServico");
    if (!p) return;
    if (qv::XmlNode id = p.child("IdentificacaoPrestador")) {
        NFSe.Prestador.IdentificacaoPrestador.CpfCnpj = Texto(id, "CNPJ");
        NFSe.Prestador.IdentificacaoPrestador.InscricaoMunicipal = Texto(id, "InscricaoMunicipal");
    }
    NFSe.Prestador.RazaoSocial = Texto(p, "RazaoSocial");
    NFSe.Prestador.NomeFantasia = Texto(p, "NomeFantasia");
    LerEnderecoPrestador(p, "Endereco");
    LerContatoPrestador(p);
}

void TNFSeR_NFSeBrasil::LerTomadorServico(qv::XmlNode no)
{
    qv::XmlNode t = no ? no.child("TomadorServico") : qv::XmlNode();
    if (!t) return;
    // The identification is optional: without it the name, address and contact are still read.
    if (qv::XmlNode id = t.child("IdentificacaoTomador")) {
        NFSe.Tomador.IdentificacaoTomador.CpfCnpj = Texto(id, "CpfCnpj");
        NFSe.Tomador.IdentificacaoTomador.InscricaoMunicipal = Texto(id, "InscricaoMunicipal");
        NFSe.Tomador.IdentificacaoTomador.InscricaoEstadual = Texto(id, "InscricaoEstadual");
    }
    NFSe.Tomador.RazaoSocial = Texto(t, "RazaoSocial");
    LerEnderecoTomador(t);
    LerContatoTomador(t);
}

} // namespace nfse
