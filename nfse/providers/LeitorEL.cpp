/*
 * Reads a note or an RPS group by group into the shared NFSe object. Both entry points run the
 * same header, provider, customer, service and value readers; they differ in the identification
 * group, and the note also gets a link and a final pass over its remarks. The group readers return
 * at once when their group is absent, leaving what earlier steps stored. The header therefore has
 * to come first, since later steps reuse or replace its fields.
 */
#include "LeitorEL.h"

#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "decimal.h"
#include "text.h"
#include "text_values.h"

#include <cmath>

namespace nfse {

// The number may come from two places. The summary group is read first, and LerIdentificacaoNfse
// later replaces its number and RPS number when the identification group exists, so swapping these
// steps would change which source wins.
bool TNFSeR_EL::LerXmlNfse(qv::XmlNode raiz)
{
    qv::XmlNode notas = raiz.child("notasFiscais");
    if (!notas) notas = raiz.child("nfeRpsNotaFiscal");
    if (notas) {
        NFSe.Numero = Texto(notas, "numero");
        NFSe.IdentificacaoRps.Numero = Texto(notas, "rpsNumero");
    }
    qv::XmlNode n = raiz.child("Nfse");
    // When there is no "Nfse" child, the root itself is taken as the note.
    if (!n) n = raiz;
    LerCabecalho(n);
    // The verification code doubles as the link, so this has to follow LerCabecalho, which reads
    // it. An "&amp;" still present in the text is turned into "&" to give a usable address; the
    // code itself keeps its form.
    NFSe.Link = qv::replaceAll(NFSe.CodigoVerificacao, "&amp;", "&");
    LerIdentificacaoNfse(n);
    LerDadosPrestador(n);
    LerDadosTomador(n);
    LerServicos(n);
    LerValores(n);
    LerObservacao(n);
    return true;
}

// Works directly on the root node and takes number, series and type from "IdentificacaoRps"; no
// link is derived on this path.
bool TNFSeR_EL::LerXmlRps(qv::XmlNode raiz)
{
    LerCabecalho(raiz);
    LerIdentificacaoRps(raiz);
    LerDadosPrestador(raiz);
    LerDadosTomador(raiz);
    LerServicos(raiz);
    LerValores(raiz);
    return true;
}

// Reads the elements that sit directly under the note. The ISS withholding code is one of them,
// and LerValores fills the amounts without touching it.
void TNFSeR_EL::LerCabecalho(qv::XmlNode n)
{
    bool ok = false;
    NFSe.CodigoVerificacao = Texto(n, "Id");
    NFSe.DataEmissao = Data(n, "DataEmissao", dfe::TFscTipoCampo::tcDatHor);
    NFSe.OutrasInformacoes = TextoQuebras(n, "Observacao");
    NFSe.SituacaoNfse = StrToStatusNFSe(ok, Texto(n, "Status"));
    NFSe.Servico.Valores.IssRetido = FpAOwner->StrToSituacaoTributaria(ok, Texto(n, "IssRetido"));
}

void TNFSeR_EL::LerIdentificacaoNfse(qv::XmlNode no)
{
    qv::XmlNode g = no.child("IdentificacaoNfse");
    if (!g) return;
    bool ok = false;
    NFSe.Numero = Texto(g, "Numero");
    // The note number also serves as the document identifier.
    NFSe.InfID.ID = NFSe.Numero;
    NFSe.IdentificacaoRps.Numero = Texto(g, "NumeroRps");
    NFSe.IdentificacaoRps.Serie = Texto(g, "Serie");
    NFSe.IdentificacaoRps.Tipo = FpAOwner->StrToTipoRPS(ok, Texto(g, "Tipo"));
}

// Here "Numero" is the RPS number, whereas in the note's identification group the same name holds
// the note number and "NumeroRps" the RPS one.
void TNFSeR_EL::LerIdentificacaoRps(qv::XmlNode no)
{
    qv::XmlNode g = no.child("IdentificacaoRps");
    if (!g) return;
    bool ok = false;
    NFSe.IdentificacaoRps.Numero = Texto(g, "Numero");
    NFSe.IdentificacaoRps.Serie = Texto(g, "Serie");
    NFSe.IdentificacaoRps.Tipo = FpAOwner->StrToTipoRPS(ok, Texto(g, "Tipo"));
}

// Shared by provider and customer: the caller passes the party's group and the address to fill. A
// party without an "Endereco" group keeps its address as it was.
void TNFSeR_EL::LerEndereco(qv::XmlNode no, TEndereco& e)
{
    qv::XmlNode g = no.child("Endereco");
    if (!g) return;
    e.Endereco = Texto(g, "Logradouro");
    e.Numero = Texto(g, "LogradouroNumero");
    e.Complemento = Texto(g, "LogradouroComplemento");
    e.Bairro = Texto(g, "Bairro");
    e.CodigoMunicipio = Texto(g, "CodigoMunicipio");
    e.UF = Texto(g, "Uf");
    e.CEP = Texto(g, "Cep");
    e.xMunicipio = Texto(g, "Municipio");
}

void TNFSeR_EL::LerDadosPrestador(qv::XmlNode no)
{
    qv::XmlNode g = no.child("DadosPrestador");
    if (!g) return;
    bool ok = false;
    auto& p = NFSe.Prestador;
    // Operation nature, special regime, Simples Nacional and cultural incentive are properties of
    // the note, but this layout carries them in the provider group. If that group is missing they
    // are not set either.
    NFSe.NaturezaOperacao = StrToNaturezaOperacao(Texto(g, "NaturezaOperacao"));
    NFSe.RegimeEspecialTributacao = FpAOwner->StrToRegimeEspecialTributacao(ok, Texto(g, "RegimeEspecialTributacao"));
    NFSe.OptanteSimplesNacional = FpAOwner->StrToSimNao(ok, Texto(g, "OptanteSimplesNacional"));
    NFSe.IncentivadorCultural = FpAOwner->StrToSimNao(ok, Texto(g, "IncentivadorCultural"));
    p.RazaoSocial = Texto(g, "RazaoSocial");
    p.NomeFantasia = Texto(g, "NomeFantasia");
    if (qv::XmlNode id = g.child("IdentificacaoPrestador")) {
        p.IdentificacaoPrestador.CpfCnpj = Texto(id, "CpfCnpj");
        p.IdentificacaoPrestador.InscricaoMunicipal = Texto(id, "InscricaoMunicipal");
        p.IdentificacaoPrestador.InscricaoEstadual = Texto(id, "InscricaoEstadual");
    }
    LerEndereco(g, p.Endereco);
    if (qv::XmlNode c = g.child("Contato")) {
        p.Contato.Telefone = Texto(c, "Telefone");
        p.Contato.Email = Texto(c, "Email");
    }
}

void TNFSeR_EL::LerDadosTomador(qv::XmlNode no)
{
    qv::XmlNode g = no.child("DadosTomador");
    if (!g) return;
    auto& t = NFSe.Tomador;
    t.RazaoSocial = Texto(g, "RazaoSocial");
    t.NomeFantasia = Texto(g, "NomeFantasia");
    if (qv::XmlNode id = g.child("IdentificacaoTomador")) {
        t.IdentificacaoTomador.CpfCnpj = Texto(id, "CpfCnpj");
        t.IdentificacaoTomador.InscricaoMunicipal = Texto(id, "InscricaoMunicipal");
        t.IdentificacaoTomador.InscricaoEstadual = Texto(id, "InscricaoEstadual");
    }
    LerEndereco(g, t.Endereco);
    if (qv::XmlNode c = g.child("Contato")) {
        t.Contato.Telefone = Texto(c, "Telefone");
        t.Contato.Email = Texto(c, "Email");
    }
}

void TNFSeR_EL::LerServicos(qv::XmlNode no)
{
    qv::XmlNode g = no.child("Servicos");
    if (!g) return;
    std::vector<qv::XmlNode> itens = g.children("Servico");
    // Two shapes are accepted: one "Servicos" holding several "Servico" children, or "Servicos"
    // itself repeated, each being one item. Two "Servicos" groups without "Servico" children thus
    // give two items. The check above ensures that at least one group exists.
    if (itens.empty()) itens = no.children("Servicos");
    auto& s = NFSe.Servico;
    for (qv::XmlNode i : itens) {
        // The service-level code, description and CNAE are overwritten on each pass, so after
        // several items they hold those of the last one. The code is normalised from its digits,
        // while the item below keeps the text as sent.
        s.ItemListaServico = NormatizarItemListaServico(qv::digitsOnly(Texto(i, "CodigoServico116")));
        s.xItemListaServico = ObterDescricaoServico(s.ItemListaServico);
        s.CodigoCnae = Texto(i, "CodigoCnae");
        auto& item = s.ItemServico.New();
        item.CodLCServ = Texto(i, "CodigoServico116");
        item.CodServ = Texto(i, "CodigoServicoMunicipal");
        item.CodigoCnae = s.CodigoCnae;
        item.Quantidade = Decimal(i, "Quantidade");
        item.Unidade = Texto(i, "Unidade");
        item.ValorUnitario = Decimal(i, "ValorServico");
        item.Descricao = TextoQuebras(i, "Descricao");
        item.Aliquota = Decimal(i, "Aliquota");
        item.ValorISS = Decimal(i, "ValorIssqn");
        // Two decimal places, an exact tie going to the even hundredth.
        try {
            // Multiplying as decimals keeps ties recognisable, which binary doubles may miss: 2.5
            // units at 0.05 make 0.125, a tie stored as 0.12, while 1.5 at 0.25 make 0.375, stored
            // as 0.38.
            item.ValorTotal = (qv::Decimal::ofReadDouble(item.Quantidade) * qv::Decimal::ofReadDouble(item.ValorUnitario))
                                  .centsTiesToEven()
                                  .toDouble();
        } catch (const std::exception&) {
            item.ValorTotal = item.Quantidade * item.ValorUnitario;   // beyond an amount: left unrounded
        }
    }
}

void TNFSeR_EL::LerValores(qv::XmlNode no)
{
    qv::XmlNode g = no.child("Valores");
    if (!g) return;
    auto& v = NFSe.Servico.Valores;
    v.ValorServicos = Decimal(g, "ValorServicos");
    v.ValorIss = Decimal(g, "ValorIss");
    // The net value is taken as sent, not computed from the retentions read below it.
    v.ValorLiquidoNfse = Decimal(g, "ValorLiquidoNfse");
    v.ValorDeducoes = Decimal(g, "ValorDeducoes");
    v.ValorPis = Decimal(g, "ValorPis");
    v.ValorCofins = Decimal(g, "ValorCofins");
    v.ValorInss = Decimal(g, "ValorInss");
    v.ValorIr = Decimal(g, "ValorIr");
    v.ValorCsll = Decimal(g, "ValorCsll");
    v.OutrasRetencoes = Decimal(g, "OutrasRetencoes");
    v.ValorIssRetido = Decimal(g, "ValorIssRetido");
    v.OutrosDescontos = Decimal(g, "OutrosDescontos");
    // The base is derived here, not read: services of 1000 with deductions of 200 give 800. Both
    // operands must already be loaded.
    v.BaseCalculo = v.ValorServicos - v.ValorDeducoes;
    // Sums the five federal taxes; withheld ISS and other retentions stay in their own fields.
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
}

void TNFSeR_EL::LerObservacao(qv::XmlNode no)
{
    if (qv::XmlNode o = no.child("Observacao")) NFSe.OutrasInformacoes = Texto(o, "Observacao");
    // Runs whether or not a nested remark was found, so the text stored earlier by LerCabecalho
    // gets the same line endings.
    NFSe.OutrasInformacoes = QuebrasParaCRLF(NFSe.OutrasInformacoes);
}

} // namespace nfse
