/*
 * Copies a flat provider document into the shared NFSe record, one root child per field. The
 * authorised note and the RPS have separate entry points, and both pass the root to the same
 * routine for the item list. The note's entry point also works out the withheld, net and total
 * amounts from values it has just read, so that arithmetic has to stay below the reads. The RPS
 * entry point stores amounts only as written. Both return true whatever elements they find.
 */
#include "LeitorSoftPlan.h"

#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"

namespace nfse {

bool TNFSeR_SoftPlan::LerXmlNfse(qv::XmlNode raiz)
{
    auto& p = NFSe.Prestador;
    auto& t = NFSe.Tomador;
    auto& v = NFSe.Servico.Valores;
    NFSe.Numero = Texto(raiz, "numeroSerie");
    NFSe.CodigoVerificacao = Texto(raiz, "codigoVerificacao");
    NFSe.DataEmissao = Data(raiz, "dataEmissao", dfe::TFscTipoCampo::tcDat);
    NFSe.NfseCancelamento.DataHora = Data(raiz, "dataCancelamento", dfe::TFscTipoCampo::tcDat);
    NFSe.MotivoCancelamento = Texto(raiz, "motivoCancelamento");
    NFSe.Servico.CFPS = Texto(raiz, "cfps");
    // The status is kept as the provider's own number and is not translated into an enumeration
    // here.
    NFSe.Situacao = Inteiro(raiz, "statusNFPSe");
    v.BaseCalculo = Decimal(raiz, "baseCalculo");
    v.ValorIss = Decimal(raiz, "valorISSQN");
    v.ValorServicos = Decimal(raiz, "valorTotalServicos");
    p.IdentificacaoPrestador.CpfCnpj = Texto(raiz, "cnpjPrestador");
    p.IdentificacaoPrestador.InscricaoMunicipal = Texto(raiz, "inscricaoMunicipalPrestador");
    p.RazaoSocial = Texto(raiz, "razaoSocialPrestador");
    p.Endereco.Endereco = Texto(raiz, "logradouroPrestador");
    p.Endereco.Bairro = Texto(raiz, "bairroPrestador");
    p.Endereco.xMunicipio = Texto(raiz, "nomeMunicipioPrestador");
    p.Endereco.CEP = Texto(raiz, "codigoPostalPrestador");
    p.Endereco.UF = Texto(raiz, "ufPrestador");
    p.Contato.Email = Texto(raiz, "emailPrestador");
    p.Contato.Telefone = Texto(raiz, "telefonePrestador");
    NFSe.IdentificacaoRps.Numero = Texto(raiz, "identificacao");
    t.IdentificacaoTomador.CpfCnpj = Texto(raiz, "identificacaoTomador");
    t.IdentificacaoTomador.InscricaoMunicipal = Texto(raiz, "inscricaoMunicipalTomador");
    t.RazaoSocial = Texto(raiz, "razaoSocialTomador");
    t.Endereco.Endereco = Texto(raiz, "logradouroTomador");
    t.Endereco.Numero = Texto(raiz, "numeroEnderecoTomador");
    t.Endereco.Complemento = Texto(raiz, "complementoEnderecoTomador");
    t.Endereco.Bairro = Texto(raiz, "bairroTomador");
    t.Endereco.CodigoMunicipio = Texto(raiz, "codigoMunicipioTomador");
    t.Endereco.xMunicipio = Texto(raiz, "nomeMunicipioTomador");
    t.Endereco.CEP = Texto(raiz, "codigoPostalTomador");
    t.Endereco.UF = Texto(raiz, "ufTomador");
    // The note's country element is stored as a number in CodigoPais. LerXmlRps reads the same
    // element name as text into xPais, so the two kinds of document fill different fields.
    t.Endereco.CodigoPais = Inteiro(raiz, "paisTomador");
    t.Contato.Email = Texto(raiz, "emailTomador");
    t.Contato.Telefone = Texto(raiz, "telefoneTomador");
    // The flag is inverted: "homologacao" marks a test document and Producao a real one. Only the
    // exact text "true" gives snNao; "false", "TRUE" or an empty text all give snSim.
    NFSe.Producao = Texto(raiz, "homologacao") == "true" ? TnfseSimNao::snNao : TnfseSimNao::snSim;
    LerItensServico(raiz);
    NFSe.OutrasInformacoes = TextoQuebras(raiz, "dadosAdicionais");
    // The layout has no withheld-ISS flag: the whole ISS counts as withheld.
    v.ValorIssRetido = v.ValorIss;
    // With services of 1000.00 and an ISS of 50.00, the withheld ISS is 50.00 and the net amount
    // 950.00. ValorIssRetido must be set before this line.
    v.ValorLiquidoNfse = v.ValorServicos - v.ValorIssRetido;
    // The note total is the gross service amount, 1000.00 in the same example; the withheld ISS
    // lowers only the net amount.
    v.ValorTotalNotaFiscal = v.ValorServicos;
    LerCampoLink();
    return true;
}

// Reads only customer, service and RPS data: no provider field is filled. The withheld, net and
// total amounts are not derived either, so they keep whatever the record held before.
bool TNFSeR_SoftPlan::LerXmlRps(qv::XmlNode raiz)
{
    auto& t = NFSe.Tomador;
    auto& v = NFSe.Servico.Valores;
    t.Endereco.Bairro = Texto(raiz, "bairroTomador");
    v.BaseCalculo = Decimal(raiz, "baseCalculo");
    NFSe.Servico.CodigoCnae = Texto(raiz, "cfps");
    t.Endereco.CodigoMunicipio = Texto(raiz, "codigoMunicipioTomador");
    t.Endereco.CEP = Texto(raiz, "codigoPostalTomador");
    t.Endereco.Complemento = Texto(raiz, "complementoEnderecoTomador");
    NFSe.OutrasInformacoes = TextoQuebras(raiz, "dadosAdicionais");
    NFSe.DataEmissao = Data(raiz, "dataEmissao", dfe::TFscTipoCampo::tcDat);
    t.Contato.Email = Texto(raiz, "emailTomador");
    NFSe.IdentificacaoRps.Numero = Texto(raiz, "identificacao");
    t.IdentificacaoTomador.CpfCnpj = Texto(raiz, "identificacaoTomador");
    t.IdentificacaoTomador.InscricaoMunicipal = Texto(raiz, "inscricaoMunicipalTomador");
    LerItensServico(raiz);
    t.Endereco.Endereco = Texto(raiz, "logradouroTomador");
    t.Endereco.xMunicipio = Texto(raiz, "nomeMunicipioTomador");
    t.Endereco.Numero = Texto(raiz, "numeroEnderecoTomador");
    t.Endereco.xPais = Texto(raiz, "paisTomador");
    t.RazaoSocial = Texto(raiz, "razaoSocialTomador");
    t.Contato.Telefone = Texto(raiz, "telefoneTomador");
    t.Endereco.UF = Texto(raiz, "ufTomador");
    v.ValorIss = Decimal(raiz, "valorISSQN");
    v.ValorServicos = Decimal(raiz, "valorTotalServicos");
    return true;
}

// Serves both entry points. Items are appended in document order, and only direct "itemServico"
// children of the group count.
void TNFSeR_SoftPlan::LerItensServico(qv::XmlNode raiz)
{
    qv::XmlNode g = raiz.child("itensServico");
    if (!g) return;
    // Clearing comes after the check for the group: a document without "itensServico" leaves the
    // list untouched, while one with an empty group leaves an empty list. Without it, a second
    // read into the same record would double the items.
    NFSe.Servico.ItemServico.Clear();
    for (qv::XmlNode i : g.children("itemServico")) {
        auto& item = NFSe.Servico.ItemServico.New();
        item.Aliquota = Decimal(i, "aliquota");
        item.BaseCalculo = Decimal(i, "baseCalculo");
        item.CodigoCnae = Texto(i, "codigoCNAE");
        item.CodServ = Texto(i, "cst");
        // Needs item.CodigoCnae from the line that reads "codigoCNAE". Code "123", CNAE text
        // "Software" and service text "Suporte" give "(123 - Software)", a line break, then
        // "Suporte". The breaks are converted on the joined text, so the separator is covered as
        // well as breaks inside the service text. The brackets and dash appear even when both CNAE
        // values are empty.
        item.Descricao = QuebrasParaCRLF("(" + item.CodigoCnae + " - " + Texto(i, "descricaoCNAE") + ")" + FpQuebradeLinha +
                                         Texto(i, "descricaoServico"));
        item.idCnae = Texto(i, "idCNAE");
        item.Quantidade = Decimal(i, "quantidade");
        item.ValorTotal = Decimal(i, "valorTotal");
        item.ValorUnitario = Decimal(i, "valorUnitario");
    }
}

} // namespace nfse
