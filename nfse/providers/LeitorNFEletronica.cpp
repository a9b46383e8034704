/*
 * Fills the shared NFSe object from the flat authorised layout; the RPS form is left to the
 * inherited ABRASF 1.x reading. LerXmlNfse drives the read: it hands child blocks of the root to
 * small readers and takes the payment fields from the root itself. An absent block leaves its
 * fields as they were. Order matters twice: the root's ISS rate is stored before LerRetencao runs,
 * and the net and total values are computed after the amounts they are built from.
 */
#include "LeitorNFEletronica.h"

#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"

namespace nfse {

bool TNFSeR_NFEletronica::IdentificarNFSe(const std::string& xml) { return xml.find("</NFSE>") != std::string::npos; }

bool TNFSeR_NFEletronica::LerXmlNfse(qv::XmlNode raiz)
{
    // A null root counts as a successful read that changes nothing in NFSe.
    if (!raiz) return true;
    LerNF(raiz.child("NF"));
    LerTotais(raiz.child("Totais"));
    // The document's ISS rate; a rate in "Retencao" replaces it.
    NFSe.Servico.Valores.Aliquota = Decimal(raiz, "aliq_iss");
    LerRetencao(raiz.child("Retencao"));
    TCondicaoPagamento& c = NFSe.CondicaoPagamento;
    c.InstrucaoPagamento = Texto(raiz, "InstrucaoPagamento");
    c.DataCriacao = Data(raiz, "dt_cria");
    c.DataVencimento = Data(raiz, "dt_vecto");
    c.QtdParcela = Inteiro(raiz, "num_parc");
    LerPrestadorProprio(raiz.child("Prestador"));
    LerTomadorProprio(raiz.child("Tomador"));
    LerItens(raiz.child("servico"));
    NFSe.Assinatura = Texto(raiz, "Assinatura");
    TValores& v = NFSe.Servico.Valores;
    // The arithmetic runs on Moeda values and is converted to double once, at the end. With
    // services of 1000, deductions of 100 and the rest 0, the net is 900, while the total below
    // stays 1000 because deductions do not enter it.
    v.ValorLiquidoNfse = (Moeda(v.ValorServicos) - (Moeda(v.ValorDeducoes) + Moeda(v.DescontoCondicionado) +
                                               Moeda(v.DescontoIncondicionado) + Moeda(v.ValorIssRetido)))
                             .toDouble();
    v.ValorTotalNotaFiscal =
        (Moeda(v.ValorServicos) - Moeda(v.DescontoCondicionado) - Moeda(v.DescontoIncondicionado)).toDouble();
    return true;
}

void TNFSeR_NFEletronica::LerNF(qv::XmlNode no)
{
    if (!no) return;
    NFSe.Numero = Texto(no, "Numero");
    NFSe.DataEmissao = Data(no, "Data_Emissao");
    NFSe.IdentificacaoRps.Numero = Texto(no, "Referencia");
    // Normalised first, because the description is looked up by the stored code, not by the raw
    // text.
    NFSe.Servico.ItemListaServico = NormatizarItemListaServico(Texto(no, "codigo_servico"));
    NFSe.Servico.xItemListaServico = ObterDescricaoServico(NFSe.Servico.ItemListaServico);
}

void TNFSeR_NFEletronica::LerTotais(qv::XmlNode no)
{
    if (!no) return;
    TValores& v = NFSe.Servico.Valores;
    v.ValorServicos = Decimal(no, "Valor_Total");
    v.ValorDeducoes = Decimal(no, "Deducao_Base");
    v.ValorIss = Decimal(no, "ISS_incluso");
}

void TNFSeR_NFEletronica::LerRetencao(qv::XmlNode no)
{
    if (!no) return;
    TValores& v = NFSe.Servico.Valores;
    // The presence test keeps the root's rate when the block has no "ISS": a rate of 2 stays 2,
    // and an "ISS" of 3 makes it 3. The rates below have no such fallback.
    if (no.child("ISS")) v.Aliquota = Decimal(no, "ISS");
    v.AliquotaIr = Decimal(no, "IRRF");
    v.AliquotaPis = Decimal(no, "PIS");
    v.AliquotaCofins = Decimal(no, "COFINS");
    v.AliquotaCsll = Decimal(no, "CSLL");
    v.AliquotaInss = Decimal(no, "INSS");
}

void TNFSeR_NFEletronica::LerPrestadorProprio(qv::XmlNode no)
{
    if (!no) return;
    auto& p = NFSe.Prestador;
    p.RazaoSocial = Texto(no, "Nome");
    p.IdentificacaoPrestador.CpfCnpj = Texto(no, "CNPJ");
    p.IdentificacaoPrestador.InscricaoMunicipal = Texto(no, "InscricaoMunicipal");
    p.IdentificacaoPrestador.InscricaoEstadual = Texto(no, "InscricaoEstadual");
    p.Endereco.Endereco = Texto(no, "xLgr");
    p.Endereco.Numero = Texto(no, "Numero");
    p.Endereco.Complemento = Texto(no, "Complemento");
    p.Endereco.Bairro = Texto(no, "Bairro");
    p.Endereco.xMunicipio = Texto(no, "Municipio");
    p.Endereco.UF = Texto(no, "UF");
    p.Contato.Email = Texto(no, "Email");
}

// Several names differ from the provider's block in letter case or wording ("numero",
// "Inscr_Municipal"), and XML names are case-sensitive, so one reader cannot serve both parties.
void TNFSeR_NFEletronica::LerTomadorProprio(qv::XmlNode no)
{
    if (!no) return;
    auto& t = NFSe.Tomador;
    t.RazaoSocial = Texto(no, "Nome");
    t.IdentificacaoTomador.CpfCnpj = Texto(no, "CNPJ");
    t.IdentificacaoTomador.InscricaoMunicipal = Texto(no, "Inscr_Municipal");
    t.IdentificacaoTomador.InscricaoEstadual = Texto(no, "Inscr_Estadual");
    t.Endereco.Endereco = Texto(no, "xLgr");
    t.Endereco.Numero = Texto(no, "numero");
    t.Endereco.Complemento = Texto(no, "complemento");
    t.Endereco.Bairro = Texto(no, "bairro");
    t.Endereco.xMunicipio = Texto(no, "municipio");
    t.Endereco.UF = Texto(no, "UF");
    t.Contato.Email = Texto(no, "email_tomador");
}

void TNFSeR_NFEletronica::LerItens(qv::XmlNode no)
{
    if (!no) return;
    auto& itens = NFSe.Servico.ItemServico;
    // Clearing keeps a second read from appending to the first one's items. Without a "servico"
    // block the method has already returned and the old list stays.
    itens.Clear();
    for (qv::XmlNode i : no.children("item")) {
        auto& item = itens.New();
        item.Quantidade = Decimal(i, "qtde");
        item.Unidade = Texto(i, "unid");
        item.Descricao = QuebrasParaCRLF(Texto(i, "descricao"));
        item.ValorUnitario = Decimal(i, "valor_unit");
        item.ValorTotal = Decimal(i, "valor");
    }
}

} // namespace nfse
