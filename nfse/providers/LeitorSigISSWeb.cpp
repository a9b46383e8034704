/*
 * Reads one flat SigISSWeb document into the NFSe object that the class's methods share:
 * LerXmlNfse takes the authorised note and LerXmlRps the RPS. Both hand the root to LerTomador and
 * LerTributosFederais, and the way amounts are written reaches the latter as a function argument,
 * textoMonetario for the note and Decimal for the RPS. The helpers return nothing and write
 * straight to NFSe, so a sum or a status derived from other fields has to come after the lines
 * that fill them. Both readers return true whatever the elements hold. The construction site and
 * the intermediary are read from the RPS alone.
 */
#include "LeitorSigISSWeb.h"

#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "text_values.h"

namespace nfse {

namespace {

// An amount of the NFS-e: its digits, the last two being the cents ("1.234,56" and "1234.56" give
// 1234.56, "150" gives 1.50, nothing gives 0).
double textoMonetario(qv::XmlNode no, std::string_view nome)
{
    // Separators are dropped before the value is scaled, so the text must carry both cents digits:
    // "150,00" becomes 15000 and then 150.00, while "1234.5" would become 12345 and read as
    // 123.45.
    std::string d = qv::digitsOnly(TNFSeRClass::Texto(no, nome));
    // Longer texts lose digits at the front: of 20 digits the first two go. Cutting at the left
    // keeps the last two in place as the cents.
    if (d.size() > 18) d = d.substr(d.size() - 18);
    return qv::impliedDecimals(d, 2);
}

} // namespace

void TNFSeR_SigISSWeb::LerTomador(qv::XmlNode raiz)
{
    auto& t = NFSe.Tomador;
    std::string exterior = Texto(raiz, "exterior_dest");
    t.IdentificacaoTomador.CpfCnpj = Texto(raiz, "cnpj_cpf_destinatario");
    // Only the exact text "0" marks a customer inside the country; another value, an empty text
    // included, gives tpPJforaPais. Inside the country the length of the document decides, which
    // is why CpfCnpj is filled first: 14 characters make a company, and another length, such as
    // the 11 digits of a CPF, a person.
    if (exterior == "0")
        t.IdentificacaoTomador.Tipo = t.IdentificacaoTomador.CpfCnpj.size() == 14 ? TTipoPessoa::tpPJdoMunicipio : TTipoPessoa::tpPF;
    else
        t.IdentificacaoTomador.Tipo = TTipoPessoa::tpPJforaPais;
    t.IdentificacaoTomador.InscricaoEstadual = Texto(raiz, "ie_destinatario");
    t.IdentificacaoTomador.InscricaoMunicipal = Texto(raiz, "im_destinatario");
    t.RazaoSocial = Texto(raiz, "razao_social_destinatario");
    t.Endereco.Endereco = Texto(raiz, "endereco_destinatario");
    t.Endereco.Numero = Texto(raiz, "numero_ende_destinatario");
    t.Endereco.Complemento = Texto(raiz, "complemento_ende_destinatario");
    t.Endereco.Bairro = Texto(raiz, "bairro_destinatario");
    t.Endereco.CEP = Texto(raiz, "cep_destinatario");
    t.Endereco.xMunicipio = Texto(raiz, "cidade_destinatario");
    t.Endereco.UF = Texto(raiz, "uf_destinatario");
    t.Endereco.xPais = Texto(raiz, "pais_destinatario");
    t.Contato.Telefone = Texto(raiz, "fone_destinatario");
    t.Contato.Email = Texto(raiz, "email_destinatario");
}

// The body can stay in this .cpp because both calls, and so both instantiations, are here. The
// rates go through Decimal for either document; `valor` is used for the bases and the tax amounts
// only. LerXmlNfse sums the five amounts afterwards.
template <class Valor>
void TNFSeR_SigISSWeb::LerTributosFederais(qv::XmlNode raiz, Valor valor)
{
    auto& v = NFSe.Servico.Valores;
    // Each base goes to the calculation base and the next overwrites it: only "bc_inss" stays.
    v.BaseCalculo = valor(raiz, "bc_pis");
    v.AliquotaPis = Decimal(raiz, "aliq_pis");
    v.ValorPis = valor(raiz, "valor_pis");
    v.BaseCalculo = valor(raiz, "bc_cofins");
    v.AliquotaCofins = Decimal(raiz, "aliq_cofins");
    v.ValorCofins = valor(raiz, "valor_cofins");
    v.BaseCalculo = valor(raiz, "bc_csll");
    v.AliquotaCsll = Decimal(raiz, "aliq_csll");
    v.ValorCsll = valor(raiz, "valor_csll");
    v.BaseCalculo = valor(raiz, "bc_irrf");
    v.AliquotaIr = Decimal(raiz, "aliq_irrf");
    v.ValorIr = valor(raiz, "valor_irrf");
    v.BaseCalculo = valor(raiz, "bc_inss");
    v.AliquotaInss = Decimal(raiz, "aliq_inss");
    v.ValorInss = valor(raiz, "valor_inss");
}

bool TNFSeR_SigISSWeb::LerXmlNfse(qv::XmlNode raiz)
{
    auto& p = NFSe.Prestador;
    auto& s = NFSe.Servico;
    auto& v = s.Valores;
    p.IdentificacaoPrestador.CpfCnpj = Texto(raiz, "cnpj_cpf_prestador");
    // The kind comes from the element's own letter, not from the length of the document as in
    // LerTomador; anything but "J" is taken as a person.
    p.IdentificacaoPrestador.Tipo = Texto(raiz, "pessoa_prestador") == "J" ? TTipoPessoa::tpPJdoMunicipio : TTipoPessoa::tpPF;
    p.IdentificacaoPrestador.InscricaoEstadual = Texto(raiz, "ie_prestador");
    p.IdentificacaoPrestador.InscricaoMunicipal = Texto(raiz, "im_prestador");
    p.RazaoSocial = Texto(raiz, "razao_social_prestador");
    p.Endereco.Endereco = Texto(raiz, "endereco_prestador");
    p.Endereco.Numero = Texto(raiz, "numero_ende_prestador");
    p.Endereco.Bairro = Texto(raiz, "bairro_prestador");
    p.Endereco.CEP = Texto(raiz, "cep_prestador");
    p.Endereco.xMunicipio = Texto(raiz, "cidade_prestador");
    p.Endereco.UF = Texto(raiz, "uf_prestador");
    p.Contato.Telefone = Texto(raiz, "fone_prestador");
    p.Contato.Email = Texto(raiz, "email_prestador");
    LerTomador(raiz);
    NFSe.Numero = Texto(raiz, "numero_nf");
    NFSe.SeriePrestacao = Texto(raiz, "serie");
    NFSe.DataEmissao = Data(raiz, "data_emissao", dfe::TFscTipoCampo::tcDatVcto);
    s.xFormaPagamento = Texto(raiz, "forma_de_pagamento");
    s.Discriminacao = TextoQuebras(raiz, "descricao");
    s.ItemListaServico = Texto(raiz, "id_codigo_servico");
    // The description is looked up by the code read just above, not taken from the document, so
    // the two lines cannot change places.
    s.xItemListaServico = ObterDescricaoServico(s.ItemListaServico);
    v.ValorServicos = textoMonetario(raiz, "valor_nf");
    v.ValorDeducoes = textoMonetario(raiz, "deducao");
    v.ValorLiquidoNfse = textoMonetario(raiz, "valor_servico");
    std::string retido = Texto(raiz, "iss_retido");
    // Three letters have a status of their own; "N", an empty text or an unknown letter falls
    // through to stNormal. The nature of the operation and the withheld ISS below are both decided
    // from this result.
    v.IssRetido = retido == "S"   ? TnfseSituacaoTributaria::stRetencao
                  : retido == "F" ? TnfseSituacaoTributaria::stRetidoForaMunicipio
                  : retido == "D" ? TnfseSituacaoTributaria::stDevidoForaMunicipioNaoRetido
                                  : TnfseSituacaoTributaria::stNormal;
    // Derived from the ISS status, not read: "F" and "D", the two statuses outside the
    // municipality, give no2, while "S" and the normal case give no1.
    NFSe.NaturezaOperacao = v.IssRetido == TnfseSituacaoTributaria::stRetidoForaMunicipio ||
                                    v.IssRetido == TnfseSituacaoTributaria::stDevidoForaMunicipioNaoRetido
                                ? TnfseNaturezaOperacao::no2
                                : TnfseNaturezaOperacao::no1;
    v.Aliquota = Decimal(raiz, "aliq_iss");
    v.ValorIss = Decimal(raiz, "valor_iss");
    // Needs valor_iss already read. With "S" an ISS of 50 is withheld in full; with the other
    // statuses, "F" included, the withheld amount is 0 and the net value below is not reduced by
    // it.
    v.ValorIssRetido = v.IssRetido == TnfseSituacaoTributaria::stRetencao ? v.ValorIss : 0;
    // The function goes in by name, so the federal bases and amounts are read as digits with two
    // cents. This must run before the sum on the next line, which uses the five amounts it fills.
    LerTributosFederais(raiz, textoMonetario);
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    // The discounts are not read from this document; they enter with the value NFSe already holds.
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
    // Needs RetencoesFederais and ValorIssRetido from above. Services of 1000, federal taxes of
    // 61.50 and a withheld ISS of 50, with no discounts or other retentions, give 888.50.
    v.ValorLiquidoNfse = v.ValorServicos - v.RetencoesFederais - v.OutrasRetencoes - v.ValorIssRetido -
                         v.DescontoIncondicionado - v.DescontoCondicionado;
    NFSe.ValoresNfse.ValorLiquidoNfse = v.ValorServicos;
    NFSe.OptanteSimplesNacional = Texto(raiz, "regime") == "S" ? TnfseSimNao::snSim : TnfseSimNao::snNao;
    // A note counts as cancelled only on an exact "S"; an empty text leaves it normal.
    NFSe.SituacaoNfse = Texto(raiz, "cancelada") == "S" ? TStatusNFSe::snCancelado : TStatusNFSe::snNormal;
    NFSe.verAplic = Texto(raiz, "sistema_gerador");
    NFSe.IdentificacaoRps.Serie = Texto(raiz, "serie_rps");
    NFSe.IdentificacaoRps.Numero = Texto(raiz, "rps");
    NFSe.CodigoVerificacao = Texto(raiz, "codigo");
    s.CodigoNBS = Texto(raiz, "codigo_nbs");
    s.MunicipioPrestacaoServico = Texto(raiz, "cidade_local_prest");
    s.UFPrestacao = Texto(raiz, "uf_local_prest");
    LerCampoLink();
    return true;
}

// Shares the element names of the note but takes less from it: the provider is reduced to its
// CpfCnpj, and neither the nature of the operation nor the sum of the federal retentions is set.
bool TNFSeR_SigISSWeb::LerXmlRps(qv::XmlNode raiz)
{
    auto& s = NFSe.Servico;
    auto& v = s.Valores;
    NFSe.Prestador.IdentificacaoPrestador.CpfCnpj = Texto(raiz, "cnpj_cpf_prestador");
    LerTomador(raiz);
    NFSe.Numero = Texto(raiz, "numero_nf");
    NFSe.SeriePrestacao = Texto(raiz, "serie");
    NFSe.DataEmissao = Data(raiz, "data_emissao", dfe::TFscTipoCampo::tcDatVcto);
    s.Discriminacao = TextoQuebras(raiz, "descricao");
    s.ItemListaServico = Texto(raiz, "id_codigo_servico");
    v.ValorServicos = Decimal(raiz, "valor_nf");
    v.ValorDeducoes = Decimal(raiz, "deducao");
    v.ValorLiquidoNfse = Decimal(raiz, "valor_servico");
    // Unlike in the note, "F" and "D" have no status of their own here: whatever is not "S" is
    // stNormal.
    v.IssRetido = Texto(raiz, "iss_retido") == "S" ? TnfseSituacaoTributaria::stRetencao : TnfseSituacaoTributaria::stNormal;
    v.Aliquota = Decimal(raiz, "aliq_iss");
    v.ValorIss = Decimal(raiz, "valor_iss");
    // The RPS writes decimal numbers, and textoMonetario would turn "150.5" into 15.05. The lambda
    // captures nothing, so Decimal must remain callable without an object.
    LerTributosFederais(raiz, [](qv::XmlNode no, std::string_view nome) { return Decimal(no, nome); });
    // Only the discounts lower this total; taxes and deductions do not.
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
    NFSe.verAplic = Texto(raiz, "sistema_gerador");
    NFSe.IdentificacaoRps.Serie = Texto(raiz, "serie_rps");
    NFSe.IdentificacaoRps.Numero = Texto(raiz, "rps");
    s.CodigoNBS = Texto(raiz, "codigo_nbs");
    s.xPais = Texto(raiz, "pais_local_prest");
    s.MunicipioPrestacaoServico = Texto(raiz, "cidade_local_prest");
    s.UFPrestacao = Texto(raiz, "uf_local_prest");
    LerConstrucaoCivil(raiz);
    LerIntermediario(raiz);
    return true;
}

// Called for the RPS only. The site's address is kept in ConstrucaoCivil, apart from the addresses
// of the parties.
void TNFSeR_SigISSWeb::LerConstrucaoCivil(qv::XmlNode raiz)
{
    auto& c = NFSe.ConstrucaoCivil;
    c.Endereco.CEP = Texto(raiz, "cep_obra");
    c.Endereco.xMunicipio = Texto(raiz, "cidade_obra");
    c.Endereco.UF = Texto(raiz, "uf_obra");
    c.Endereco.Bairro = Texto(raiz, "bairro_obra");
    c.Endereco.Endereco = Texto(raiz, "logradouro_obra");
    c.Endereco.Numero = Texto(raiz, "logradouro_numero_obra");
    c.Art = Texto(raiz, "insc_imobiliaria_fiscal_obra");
    c.CodigoObra = Texto(raiz, "cno_obra");
}

// There is no test for whether the document names an intermediary: the fields are assigned
// whatever Texto gives, replacing what they held.
void TNFSeR_SigISSWeb::LerIntermediario(qv::XmlNode raiz)
{
    auto& i = NFSe.Intermediario;
    i.Identificacao.CpfCnpj = Texto(raiz, "cnpj_cpf_intermediario");
    i.Identificacao.InscricaoEstadual = Texto(raiz, "ie_intermediario");
    i.Identificacao.InscricaoMunicipal = Texto(raiz, "im_intermediario");
    i.RazaoSocial = Texto(raiz, "razao_social_intermediario");
    i.Endereco.Endereco = Texto(raiz, "endereco_intermediario");
    i.Endereco.Numero = Texto(raiz, "numero_ende_intermediario");
    i.Endereco.Complemento = Texto(raiz, "complemento_ende_intermediario");
    i.Endereco.Bairro = Texto(raiz, "bairro_intermediario");
    i.Endereco.CEP = Texto(raiz, "cep_intermediario");
    i.Endereco.xMunicipio = Texto(raiz, "cidade_intermediario");
    i.Endereco.UF = Texto(raiz, "uf_intermediario");
    i.Endereco.xPais = Texto(raiz, "pais_intermediario");
    i.Contato.Telefone = Texto(raiz, "fone_intermediario");
    i.Contato.Email = Texto(raiz, "email_intermediario");
}

} // namespace nfse
