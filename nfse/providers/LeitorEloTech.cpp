/*
 * Extends the ABRASF 2 reader for a layout whose services come as a list of items.
 * LerListaServicos finds the list, LerItensListaServicos appends one item per element, and
 * LerDadosDeducao completes each item by its position. LerValores keeps the inherited reading and
 * adds one tax code.
 */
#include "LeitorEloTech.h"

#include "FscNFSeConversao.h"
#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"

namespace nfse {

void TNFSeR_EloTech203::LerListaServicos(qv::XmlNode no)
{
    if (!no) return;
    qv::XmlNode servico = no.child("Servico");
    // A missing "Servico" yields a null node, so one test covers both a missing service and a
    // missing list.
    qv::XmlNode lista = servico ? servico.child("ListaItensServico") : qv::XmlNode();
    if (lista) LerItensListaServicos(lista);
}

void TNFSeR_EloTech203::LerItensListaServicos(qv::XmlNode no)
{
    bool ok = false;
    // Counts the elements of this list from zero and is used as the index of the item just
    // appended. The two agree as long as the item list was empty on entry: the second element then
    // fills Items(1).
    int i = 0;
    for (qv::XmlNode s : no.children("ItemServico")) {
        auto& item = NFSe.Servico.ItemServico.New();
        item.ItemListaServico = NormatizarItemListaServico(Texto(s, "ItemListaServico"));
        item.xItemListaServico = ObterDescricaoServico(item.ItemListaServico);
        item.CodigoCnae = Texto(s, "CodigoCnae");
        item.Descricao = QuebrasParaCRLF(Texto(s, "Descricao"));
        item.Tributavel = FpAOwner->StrToSimNao(ok, Texto(s, "Tributavel"));
        item.Quantidade = Decimal(s, "Quantidade");
        item.ValorUnitario = Decimal(s, "ValorUnitario");
        item.DescontoIncondicionado = Decimal(s, "ValorDesconto");
        // The item total is the net value sent in the document, not quantity times unit price.
        item.ValorTotal = Decimal(s, "ValorLiquido");
        LerDadosDeducao(s, i++);
    }
}

void TNFSeR_EloTech203::LerDadosDeducao(qv::XmlNode itemServico, int indice)
{
    if (!itemServico) return;
    qv::XmlNode d = itemServico.child("DadosDeducao");
    if (!d) return;
    bool ok = false;
    TDadosDeducao& destino = NFSe.Servico.ItemServico.Items(indice).DadosDeducao;
    destino.TipoDeducao = FpAOwner->StrToTipoDeducao(ok, Texto(d, "TipoDeducao"));
    destino.CpfCnpj = Texto(d, "Cnpj");
    // Both document kinds share one field; the CPF is looked up when no CNPJ was given.
    if (destino.CpfCnpj.empty()) destino.CpfCnpj = Texto(d, "Cpf");
    destino.NumeroNotaFiscalReferencia = Texto(d, "NumeroNotaFiscalReferencia");
    destino.ValorTotalNotaFiscal = Decimal(d, "ValorTotalNotaFiscal");
    destino.PercentualADeduzir = Decimal(d, "PercentualADeduzir");
    destino.ValorADeduzir = Decimal(d, "ValorADeduzir");
}

void TNFSeR_EloTech203::LerValores(qv::XmlNode no)
{
    // The inherited reader runs first and handles the common amounts, also when the node is null;
    // the code below is then added to the same Valores.
    TNFSeR_ABRASFv2::LerValores(no);
    qv::XmlNode v = no ? no.child("Valores") : qv::XmlNode();
    if (!v) return;
    bool ok = false;
    NFSe.Servico.Valores.tribFed.CST = StrToCST(ok, Texto(v, "CSTPisCofins"));
}

} // namespace nfse
