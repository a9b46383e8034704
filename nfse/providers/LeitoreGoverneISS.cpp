/*
 * Fills the NFSe record from an RPS: general data and amounts come from direct children of the
 * root, then a helper reads the customer's group. The customer's country is settled last, because
 * the helper also writes it.
 */
#include "LeitoreGoverneISS.h"

#include "FscNFSeXClass.h"

namespace nfse {

bool TNFSeR_eGoverneISS::LerXmlRps(qv::XmlNode r)
{
    auto& v = NFSe.Servico.Valores;
    // Inverted flag: only the exact text "true" means a test document, and anything else counts as
    // production.
    NFSe.Producao = Texto(r, "Homologacao") == "true" ? TnfseSimNao::snNao : TnfseSimNao::snSim;
    NFSe.OutrasInformacoes = TextoQuebras(r, "InformacoesAdicionais");
    NFSe.Servico.CodigoTributacaoMunicipio = Texto(r, "Atividade");
    v.Aliquota = Decimal(r, "Aliquota");
    v.ValorServicos = Decimal(r, "Valor");
    v.ValorCsll = Decimal(r, "ValorCSLL");
    v.ValorCofins = Decimal(r, "ValorCOFINS");
    v.ValorDeducoes = Decimal(r, "ValorDeducao");
    v.ValorInss = Decimal(r, "ValorINSS");
    v.ValorIr = Decimal(r, "ValorIR");
    v.OutrasRetencoes = Decimal(r, "ValorOutrosImpostos");
    v.ValorPis = Decimal(r, "ValorPisPasep");
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    // The address where the service is performed is stored as the provider's address.
    auto& e = NFSe.Prestador.Endereco;
    e.Endereco = Texto(r, "EnderecoPrestacaoServico");
    e.CEP = Texto(r, "CEPPrestacaoServico");
    e.xMunicipio = Texto(r, "CidadePrestacaoServico");
    e.UF = Texto(r, "EstadoPrestacaoServico");
    LerDadosTomador(r);
    // Must follow LerDadosTomador, which sets the country from "Pais" and would overwrite this.
    // Only an explicit "false" forces "BRASIL"; otherwise the country read there stands.
    if (Texto(r, "TomadorEstrangeiro") == "false") NFSe.Tomador.Endereco.xPais = "BRASIL";
    return true;
}

void TNFSeR_eGoverneISS::LerDadosTomador(qv::XmlNode no)
{
    qv::XmlNode g = no.child("Tomador");
    if (!g) return;
    auto& t = NFSe.Tomador;
    t.RazaoSocial = Texto(g, "Nome");
    t.IdentificacaoTomador.CpfCnpj = ObterCNPJCPF(g);
    t.IdentificacaoTomador.InscricaoMunicipal = Texto(g, "InscricaoMunicipal");
    t.Contato.Email = Texto(g, "Email");
    // Area code and number are joined without a separator: "11" and "33330000" give "1133330000".
    t.Contato.Telefone = Texto(g, "DDD") + Texto(g, "Telefone");
    qv::XmlNode e = g.child("Endereco");
    if (!e) return;
    t.Endereco.Bairro = Texto(e, "Bairro");
    t.Endereco.CEP = Texto(e, "CEP");
    t.Endereco.xMunicipio = Texto(e, "Cidade");
    t.Endereco.Complemento = Texto(e, "Complemento");
    t.Endereco.UF = Texto(e, "Estado");
    t.Endereco.Endereco = Texto(e, "Logradouro");
    t.Endereco.Numero = Texto(e, "Numero");
    t.Endereco.xPais = Texto(e, "Pais");
    t.Endereco.TipoLogradouro = Texto(e, "TipoLogradouro");
}

} // namespace nfse
