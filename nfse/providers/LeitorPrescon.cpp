/*
 * Fills the shared NFSe record from one note: LerXmlNfse reads the header and then hands the root
 * to five group readers. Each of these finds its own child element and returns without touching
 * the record when that child is absent, so a partial document still gives a partial note. The
 * order of the calls counts, because LerDetalhesServico and LerTotais both write ValorServicos and
 * the later one stays.
 */
#include "LeitorPrescon.h"

#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "text.h"

namespace nfse {

// A document without a header answers true with nothing read, so true does not prove that a note
// was found.
bool TNFSeR_Prescon::LerXmlNfse(qv::XmlNode raiz)
{
    // Both spellings of the header element are accepted; the second is looked up when the first is
    // absent.
    qv::XmlNode c = raiz.child("NfeCabecario");
    if (!c) c = raiz.child("NfeCabecalho");
    if (!c) return true;
    NFSe.Numero = Texto(c, "numeroNota");
    NFSe.DataEmissao = DataPadraoOuComum(c, "dataEmissao", "DD/MM/YYYY", dfe::TFscTipoCampo::tcDatHor);
    NFSe.Competencia = NFSe.DataEmissao;
    NFSe.CodigoVerificacao = Texto(c, "codigoAutenticacao");
    // Any text but "1", an empty one included, leaves SituacaoNfse as it was before the read.
    if (Texto(c, "notacancelada") == "1") NFSe.SituacaoNfse = TStatusNFSe::snCancelado;
    LerDadosPrestador(raiz);
    LerDadosTomador(raiz);
    LerEnderecoObra(raiz);
    LerDetalhesServico(raiz);
    LerTotais(raiz);
    LerCampoLink();
    return true;
}

void TNFSeR_Prescon::LerDadosPrestador(qv::XmlNode raiz)
{
    qv::XmlNode g = raiz.child("DadosPrestador");
    if (!g) return;
    auto& p = NFSe.Prestador;
    p.RazaoSocial = Texto(g, "razaoSocial");
    // One name is read from the group, so it serves as the trade name as well.
    p.NomeFantasia = p.RazaoSocial;
    p.IdentificacaoPrestador.CpfCnpj = Texto(g, "documento");
    p.IdentificacaoPrestador.InscricaoMunicipal = Texto(g, "im");
    p.Endereco.Endereco = Texto(g, "endereco");
    p.Endereco.Numero = Texto(g, "numero");
    p.Endereco.Complemento = Texto(g, "complemento");
    p.Endereco.Bairro = Texto(g, "bairro");
    p.Endereco.xMunicipio = Texto(g, "municipio");
    p.Endereco.UF = Texto(g, "uf");
    p.Endereco.CEP = Texto(g, "cep");
    p.Contato.Telefone = Texto(g, "tel");
}

void TNFSeR_Prescon::LerDadosTomador(qv::XmlNode raiz)
{
    qv::XmlNode g = raiz.child("DadosTomador");
    if (!g) return;
    auto& t = NFSe.Tomador;
    t.RazaoSocial = Texto(g, "razaoSocial");
    t.NomeFantasia = t.RazaoSocial;
    t.IdentificacaoTomador.CpfCnpj = Texto(g, "documento");
    t.IdentificacaoTomador.InscricaoEstadual = Texto(g, "ie");
    t.Endereco.Endereco = Texto(g, "logradouro");
    t.Endereco.Numero = Texto(g, "numero");
    t.Endereco.Complemento = Texto(g, "complemento");
    t.Endereco.Bairro = Texto(g, "bairro");
    t.Endereco.xMunicipio = Texto(g, "cidade");
    t.Endereco.UF = Texto(g, "uf");
    t.Endereco.CEP = Texto(g, "cep");
    t.Contato.Email = Texto(g, "email");
}

// Number, complement, district, state and postal code come from the same elements that
// LerDadosPrestador reads, so the works share them with the provider. Street and city are looked
// up under other names.
void TNFSeR_Prescon::LerEnderecoObra(qv::XmlNode raiz)
{
    // The works address is taken from the provider's group, under the taker's element names.
    qv::XmlNode g = raiz.child("DadosPrestador");
    if (!g) return;
    auto& e = NFSe.ConstrucaoCivil.Endereco;
    e.Endereco = Texto(g, "logradouro");
    e.Numero = Texto(g, "numero");
    e.Complemento = Texto(g, "complemento");
    e.Bairro = Texto(g, "bairro");
    e.xMunicipio = Texto(g, "cidade");
    e.UF = Texto(g, "uf");
    e.CEP = Texto(g, "cep");
    e.xPais = Texto(g, "pais");
}

void TNFSeR_Prescon::LerDetalhesServico(qv::XmlNode raiz)
{
    qv::XmlNode g = raiz.child("DetalhesServico");
    if (!g) return;
    auto& s = NFSe.Servico;
    auto& v = s.Valores;
    s.ItemListaServico = Texto(g, "codigo");
    // The description is looked up by the code, so the code must be stored first.
    s.xItemListaServico = ObterDescricaoServico(s.ItemListaServico);
    s.Discriminacao = TextoQuebras(g, "descricao");
    v.ValorServicos = Decimal(g, "valorServico");
    // "5.00%": the percent sign dropped and the point made the decimal comma of the Brazilian form.
    std::string aliquota = qv::replaceAll(qv::replaceAll(Texto(g, "aliquota"), "%", ""), ".", ",");
    v.Aliquota = NumeroRegional(aliquota, 0);
    v.ValorInss = Decimal(g, "inss");
    v.ValorIr = Decimal(g, "ir");
    v.ValorCsll = Decimal(g, "csll");
    v.ValorCofins = Decimal(g, "cofins");
    v.ValorPis = Decimal(g, "pispasep");
    // Sums the five amounts just read, so it has to follow them: PIS 6.50, COFINS 30, INSS 0, IR
    // 15 and CSLL 10 give 61.50.
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    // "0" is the one text that means not withheld; an empty text counts as withheld.
    v.IssRetido = Texto(g, "issretido") == "0" ? TnfseSituacaoTributaria::stNormal : TnfseSituacaoTributaria::stRetencao;
    NFSe.OutrasInformacoes = TextoQuebras(g, "obs");
}

void TNFSeR_Prescon::LerTotais(qv::XmlNode raiz)
{
    qv::XmlNode g = raiz.child("Totais");
    if (!g) return;
    auto& v = NFSe.Servico.Valores;
    v.DescontoCondicionado = Decimal(g, "descontoCondicional");
    v.DescontoIncondicionado = Decimal(g, "descontoIncondicional");
    v.ValorDeducoes = Decimal(g, "valorDeducao");
    v.BaseCalculo = Decimal(g, "BaseCalculo");
    v.ValorIss = Decimal(g, "valorIss");
    // Replaces the value that LerDetalhesServico took from "valorServico": with 1000 there and 950
    // here, ValorServicos ends as 950.
    v.ValorServicos = Decimal(g, "valorLiquidoNota");
    double material = Decimal(g, "deducaoMaterial");
    // A deduction entry is added for a positive amount alone, so zero material adds no empty entry
    // to the list.
    if (material > 0) {
        auto& d = NFSe.Servico.Deducao.New();
        d.TipoDeducao = TTipoDeducao::tdMateriais;
        d.ValorDeduzir = material;
    }
}

} // namespace nfse
