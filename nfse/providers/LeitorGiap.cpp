/*
 * Copies a Giap note into the shared NFSe record, group by group, and then computes the amounts
 * that are not read from the document. LerXmlNfse drives the readers: the provider group comes
 * first because it carries the note number, and the service detail comes last with the arithmetic.
 * A missing group is skipped and leaves its part of the record as it was.
 */
#include "LeitorGiap.h"

#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "text_values.h"

namespace nfse {

bool TNFSeR_Giap::LerXmlNfse(qv::XmlNode raiz)
{
    NFSe.SituacaoNfse = TStatusNFSe::snNormal;
    LerDadosPrestador(raiz);
    // Depends on LerDadosPrestador having stored Numero. The ID keeps only its digits, so
    // "2024/15" becomes "202415".
    NFSe.InfID.ID = qv::digitsOnly(NFSe.Numero);
    LerDadosServico(raiz);
    LerDadosTomador(raiz);
    LerDetalheServico(raiz);
    return true;
}

void TNFSeR_Giap::LerDadosPrestador(qv::XmlNode raiz)
{
    qv::XmlNode g = raiz.child("dadosPrestador");
    if (!g) return;
    NFSe.DataEmissao = Data(g, "dataEmissao", dfe::TFscTipoCampo::tcDatVcto);
    // The competence is not read separately; it takes the issue date.
    NFSe.Competencia = NFSe.DataEmissao;
    NFSe.Numero = Texto(g, "numeroNota");
    NFSe.IdentificacaoRps.Numero = Texto(g, "numeroRps");
    // Only the RPS number is read, so the series is emptied and the type fixed, which keeps values
    // of an earlier read out of the record.
    NFSe.IdentificacaoRps.Serie.clear();
    NFSe.IdentificacaoRps.Tipo = TTipoRPS::trRPS;
    NFSe.CodigoVerificacao = Texto(g, "codigoVerificacao");
    NFSe.Link = Texto(g, "link");
    NFSe.Prestador.IdentificacaoPrestador.InscricaoMunicipal = Texto(g, "im");
}

void TNFSeR_Giap::LerDadosServico(qv::XmlNode raiz)
{
    qv::XmlNode g = raiz.child("dadosServico");
    if (!g) return;
    // This address is where the service was rendered, so it goes to the service and not to the
    // provider.
    auto& e = NFSe.Servico.Endereco;
    e.Endereco = Texto(g, "logradouro");
    e.Numero = Texto(g, "numero");
    e.Bairro = Texto(g, "bairro");
    e.Complemento = Texto(g, "complemento");
    e.xMunicipio = Texto(g, "cidade");
    e.UF = Texto(g, "uf");
    e.CEP = Texto(g, "cep");
    e.xPais = Texto(g, "pais");
}

void TNFSeR_Giap::LerDadosTomador(qv::XmlNode raiz)
{
    qv::XmlNode g = raiz.child("dadosTomador");
    if (!g) return;
    auto& t = NFSe.Tomador;
    t.RazaoSocial = Texto(g, "nomeTomador");
    t.IdentificacaoTomador.InscricaoMunicipal.clear();
    t.IdentificacaoTomador.CpfCnpj = Texto(g, "documento");
    t.IdentificacaoTomador.InscricaoEstadual = Texto(g, "ie");
    t.Endereco.TipoLogradouro.clear();
    t.Endereco.TipoBairro.clear();
    t.Endereco.Endereco = Texto(g, "logradouro");
    t.Endereco.Numero = Texto(g, "numero");
    t.Endereco.Complemento = Texto(g, "complemento");
    t.Endereco.Bairro = Texto(g, "bairro");
    // The city is read by name alone, so the municipality code gets the fixed text "0" and the
    // name goes to xMunicipio.
    t.Endereco.CodigoMunicipio.assign(1, '0');   // (a plain assignment trips a false -Wrestrict of GCC 12)
    t.Endereco.xMunicipio = Texto(g, "cidade");
    t.Endereco.UF = Texto(g, "uf");
    t.Endereco.CEP = Texto(g, "cep");
    t.Contato.Email = Texto(g, "email");
    t.Contato.Telefone.clear();
}

void TNFSeR_Giap::LerDetalheServico(qv::XmlNode raiz)
{
    qv::XmlNode g = raiz.child("detalheServico");
    if (!g) return;
    bool ok = false;
    auto& v = NFSe.Servico.Valores;
    // Provisional: when there is an "item", LerItem replaces this rate with the item's own
    // "aliquota", spelled in lower case.
    v.Aliquota = Decimal(g, "Aliquota");
    v.ValorPis = Decimal(g, "pisPasep");
    v.ValorCofins = Decimal(g, "cofins");
    v.ValorInss = Decimal(g, "inss");
    v.ValorIr = Decimal(g, "ir");
    v.ValorCsll = Decimal(g, "csll");
    v.ValorDeducoes = Decimal(g, "deducaoMaterial");
    v.DescontoIncondicionado = Decimal(g, "descontoIncondicional");
    v.IssRetido = FpAOwner->StrToSituacaoTributaria(ok, Texto(g, "issRetido"));
    // Only amounts are read for these taxes, so their rates are set to zero.
    v.AliquotaPis = v.AliquotaCofins = v.AliquotaInss = v.AliquotaIr = v.AliquotaCsll = 0;
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    NFSe.OutrasInformacoes = TextoQuebras(g, "obs");
    // Has to run before the formulas below, because it supplies ValorServicos and the final rate.
    // Without an item they use what the record already holds.
    LerItem(g);
    // The rate is a percentage: 1000 at 5 gives 50.
    v.ValorIss = v.ValorServicos * v.Aliquota / 100;
    // With services 1000, deductions 100, an unconditional discount of 50 and nothing else, the
    // net value is 850.
    v.ValorLiquidoNfse = v.ValorServicos - (v.ValorDeducoes + v.DescontoCondicionado + v.DescontoIncondicionado + v.ValorIssRetido);
    v.BaseCalculo = v.ValorLiquidoNfse;
    // Deductions do not lower the total, only discounts do: the same figures give 950.
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
}

void TNFSeR_Giap::LerItem(qv::XmlNode detalhe)
{
    qv::XmlNode item = detalhe.child("item");
    if (!item) return;
    auto& s = NFSe.Servico;
    s.CodigoCnae = Texto(item, "cnae");
    s.ItemListaServico = Texto(item, "codigo");
    s.xItemListaServico = ObterDescricaoServicoExt(s.ItemListaServico);
    s.Discriminacao = TextoQuebras(item, "descricao");
    s.Valores.Aliquota = Decimal(item, "aliquota");
    s.Valores.ValorServicos = Decimal(item, "valor");
}

} // namespace nfse
