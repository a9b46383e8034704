/*
 * Reads a note or an RPS in which the note element carries the RPS fields directly, so LerXmlNfse
 * reads its own few fields and passes the same node to LerXmlRps. That method loads the header,
 * both parties, the service list and the retentions into the shared NFSe object, and derives the
 * totals last. The order matters: the service list replaces amounts read from the header, and the
 * net value may be computed from what the list and the retentions left behind.
 */
#include "LeitorEquiplano.h"

#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "text_values.h"

namespace nfse {

bool TNFSeR_Equiplano::LerXmlNfse(qv::XmlNode no)
{
    // The status starts as normal because LerCancelamento changes it when a cancellation group
    // exists and otherwise leaves it alone.
    NFSe.SituacaoNfse = TStatusNFSe::snNormal;
    if (qv::XmlNode e = no.child("nfse")) {
        NFSe.Numero = Texto(e, "nrNfse");
        NFSe.CodigoVerificacao = Texto(e, "cdAutenticacao");
        NFSe.DataEmissao = Data(e, "dtEmissaoNfs", dfe::TFscTipoCampo::tcDatHor);
        LerXmlRps(e);
        LerCancelamento(e);
    }
    LerCampoLink();
    return true;
}

// Also called by LerXmlNfse with the "nfse" element, so a change here affects notes as well as RPS
// documents.
bool TNFSeR_Equiplano::LerXmlRps(qv::XmlNode no)
{
    bool ok = false;
    auto& v = NFSe.Servico.Valores;
    NFSe.IdentificacaoRps.Numero = Texto(no, "nrRps");
    NFSe.IdentificacaoRps.Serie = Texto(no, "nrEmissorRps");
    NFSe.DataEmissaoRps = Data(no, "dtEmissaoRps", dfe::TFscTipoCampo::tcDatHor);
    NFSe.NaturezaOperacao = StrToNaturezaOperacao(Texto(no, "tpTributacao"));
    v.IssRetido = FpAOwner->StrToSituacaoTributaria(ok, Texto(no, "isIssRetido"));
    // A provisional value: when the document has a service list, LerListaServicos replaces it with
    // the sum of the items.
    v.ValorServicos = Decimal(no, "vlTotalRps");
    v.ValorLiquidoNfse = Decimal(no, "vlLiquidoRps");

    // The parties: customer ("tomador", else "tomadorServico") and provider.
    auto parte = [&](qv::XmlNode g, bool tomador) {
        if (!g) return;
        TIdentificacao& id = tomador ? NFSe.Tomador.IdentificacaoTomador : NFSe.Prestador.IdentificacaoPrestador;
        TEndereco& e = tomador ? NFSe.Tomador.Endereco : NFSe.Prestador.Endereco;
        if (tomador) {
            NFSe.Tomador.RazaoSocial = Texto(g, "nmTomador");
            NFSe.Tomador.Contato.Email = Texto(g, "dsEmail");
            NFSe.Tomador.Contato.Telefone = Texto(g, "nrTelefone");
        } else {
            NFSe.Prestador.RazaoSocial = Texto(g, "nmPrestador");
        }
        // The customer's document numbers may sit in a nested "documento"; without it, and for the
        // provider, they are read from the party's own group.
        qv::XmlNode documento = tomador ? g.child("documento") : qv::XmlNode();
        if (!documento) documento = g;
        id.CpfCnpj = Texto(documento, "nrDocumento");
        id.DocEstrangeiro = Texto(documento, "dsDocumentoEstrangeiro");
        id.InscricaoEstadual = Texto(g, "nrInscricaoEstadual");
        id.InscricaoMunicipal = Texto(g, "nrInscricaoMunicipal");
        e.Endereco = Texto(g, "dsEndereco");
        e.Numero = Texto(g, "nrEndereco");
        e.Complemento = Texto(g, "dsComplemento");
        e.Bairro = Texto(g, "nmBairro");
        e.CodigoMunicipio = Texto(g, "nrCidadeIbge");
        e.UF = Texto(g, "nmUf");
        e.xPais = Texto(g, "nmPais");
        e.CEP = Texto(g, "nrCep");
        // Comes after the code and state are read, since it works from the municipality code; no
        // element with the municipality's name is read here.
        NomeMunicipio(e.CodigoMunicipio, e.UF, e.xMunicipio);
    };
    qv::XmlNode tomador = no.child("tomador");
    parte(tomador ? tomador : no.child("tomadorServico"), true);
    qv::XmlNode prestador = no.child("prestador");
    parte(prestador ? prestador : no.child("prestadorServico"), false);
    LerListaServicos(no);
    LerRetencoes(no);
    v.DescontoIncondicionado = Decimal(no, "vlDesconto");
    v.dsImpostos = Texto(no, "dsImpostos");
    // A net value of zero is treated as not supplied and is computed. Services of 1000 with
    // federal taxes of 36.50, withheld ISS of 20 and a discount of 10 give 933.50. The services,
    // retentions and discount must all be loaded by now.
    if (v.ValorLiquidoNfse == 0)
        v.ValorLiquidoNfse = v.ValorServicos - v.RetencoesFederais - v.OutrasRetencoes - v.ValorIssRetido - v.DescontoIncondicionado -
                             v.DescontoCondicionado;
    // Discounts lower this total but retentions do not: the same figures give 990.
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
    return true;
}

// Works in two passes: first each service becomes an item, then the service-level fields are
// rebuilt from the items. Without a list group it returns early and the header amounts stand.
void TNFSeR_Equiplano::LerListaServicos(qv::XmlNode no)
{
    qv::XmlNode lista = no.child("listaServicos");
    if (!lista) lista = no.child("servicos");
    if (!lista) return;
    auto& s = NFSe.Servico;
    for (qv::XmlNode sv : lista.children("servico")) {
        auto& item = s.ItemServico.New();
        // The layout is read without a quantity, so one unit is assumed and the item total equals
        // "vlServico".
        item.Quantidade = 1;
        // The code is built from item and subitem, each two characters wide: "14" and "01" give
        // "14.01".
        item.ItemListaServico = qv::fixedWidth(Texto(sv, "nrServicoItem"), 2, '0') + "." + qv::fixedWidth(Texto(sv, "nrServicoSubItem"), 2, '0');
        const std::string servico = Texto(sv, "nrServico");
        // "00.00" means that neither part carried a number. "nrServico", five characters wide,
        // then takes its place if present; otherwise the zeros stay.
        if (item.ItemListaServico == "00.00" && !servico.empty()) item.ItemListaServico = qv::fixedWidth(servico, 5, '0');
        item.xItemListaServico = ObterDescricaoServico(item.ItemListaServico);
        item.ValorUnitario = Decimal(sv, "vlServico");
        item.Aliquota = Decimal(sv, "vlAliquota");
        if (qv::XmlNode d = sv.child("deducao")) {
            item.ValorDeducoes = Decimal(d, "vlDeducao");
            item.xJustDeducao = Texto(d, "dsJustificativaDeducao");
        }
        item.BaseCalculo = Decimal(sv, "vlBaseCalculo");
        item.ValorISS = Decimal(sv, "vlIssServico");
        item.Descricao = TextoQuebras(sv, "dsDiscriminacaoServico");
        item.ValorTotal = item.Quantidade * item.ValorUnitario;
    }
    auto& v = s.Valores;
    // The sums below start from zero, which also discards the header's service value so that it is
    // not counted twice. A list group that yields no items leaves these fields at zero.
    v.ValorServicos = v.Aliquota = v.BaseCalculo = v.ValorIss = 0;
    s.Discriminacao.clear();
    for (int i = 0; i < s.ItemServico.Count(); ++i) {
        const auto& item = s.ItemServico[i];
        // Code, description and rate of the whole service come from the first item, while amounts
        // are summed over all of them: items of 100 and 50 give 150. The item texts are joined
        // with no separator added.
        if (i == 0) {
            s.ItemListaServico = item.ItemListaServico;
            s.xItemListaServico = ObterDescricaoServico(s.ItemListaServico);
            v.Aliquota = item.Aliquota;
        }
        v.ValorServicos += item.ValorUnitario * item.Quantidade;
        v.BaseCalculo += item.BaseCalculo;
        v.ValorIss += item.ValorISS;
        s.Discriminacao += item.Descricao;
    }
    s.Discriminacao = QuebrasParaCRLF(s.Discriminacao);
}

void TNFSeR_Equiplano::LerRetencoes(qv::XmlNode no)
{
    qv::XmlNode g = no.child("retencoes");
    if (!g) return;
    auto& v = NFSe.Servico.Valores;
    v.ValorCofins = Decimal(g, "vlCofins");
    v.ValorCsll = Decimal(g, "vlCsll");
    v.ValorInss = Decimal(g, "vlInss");
    v.ValorIr = Decimal(g, "vlIrrf");
    v.ValorPis = Decimal(g, "vlPis");
    // Within this group "vlIss" is the withheld ISS, so it goes to ValorIssRetido and leaves the
    // ValorIss summed from the items alone.
    v.ValorIssRetido = Decimal(g, "vlIss");
    v.AliquotaCofins = Decimal(g, "vlAliquotaCofins");
    v.AliquotaCsll = Decimal(g, "vlAliquotaCsll");
    v.AliquotaInss = Decimal(g, "vlAliquotaInss");
    v.AliquotaIr = Decimal(g, "vlAliquotaIrrf");
    v.AliquotaPis = Decimal(g, "vlAliquotaPis");
    // ISS is left out of this sum because the net value subtracts it as a separate term.
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
}

// The presence of the group is what marks the note as cancelled, whatever date or reason it holds.
void TNFSeR_Equiplano::LerCancelamento(qv::XmlNode no)
{
    qv::XmlNode g = no.child("cancelamento");
    if (!g) return;
    NFSe.NfseCancelamento.DataHora = Data(g, "dtCancelamento", dfe::TFscTipoCampo::tcDatHor);
    NFSe.MotivoCancelamento = Texto(g, "dsCancelamento");
    NFSe.SituacaoNfse = TStatusNFSe::snCancelado;
}

} // namespace nfse
