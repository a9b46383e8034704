/*
 * Reads a note kept as one flat register: the provider's number from the header, the rest from
 * "Reg_NFS_E". LerXmlNfse goes down to the register, and LerTomador takes the customer from that
 * same node. The totals are worked out from the gross value.
 */
#include "LeitorSiappa.h"

#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"

namespace nfse {

bool TNFSeR_Siappa::LerXmlNfse(qv::XmlNode raiz)
{
    qv::XmlNode cab = raiz.child("cabecalho");
    // A missing header ends the read with true and nothing stored; a missing register further down
    // also answers true, but with the provider's number already set.
    if (!cab) return true;
    NFSe.Prestador.IdentificacaoPrestador.CpfCnpj = Texto(cab, "Cab_CNPJ");
    qv::XmlNode det = raiz.child("Detalhes_NFS_e");
    qv::XmlNode reg = det ? det.child("Reg_NFS_E") : qv::XmlNode();
    if (!reg) return true;
    auto& v = NFSe.Servico.Valores;
    NFSe.DataEmissao = DataPadraoOuComum(reg, "NFS_E_DATA_HORA_CAD", "DD/MM/YYYY hh:nn:ss", dfe::TFscTipoCampo::tcDatHor);
    NFSe.Competencia = NFSe.DataEmissao;
    NFSe.Numero = Texto(reg, "NFS_E_NRO");
    NFSe.SeriePrestacao = Texto(reg, "NFS_E_SERIE");
    NFSe.CodigoVerificacao = Texto(reg, "NFS_E_COD_VALIDACAO");
    // "C" alone means cancelled; any other text, even an empty one, sets the note to normal.
    NFSe.SituacaoNfse = Texto(reg, "NFS_E_STATUS") == "C" ? TStatusNFSe::snCancelado : TStatusNFSe::snNormal;
    LerTomador(reg);
    NFSe.Servico.Discriminacao = TextoQuebras(reg, "NFS_E_DES_DET");
    v.ValorServicos = Decimal(reg, "NFS_E_VLR_BRUTO");
    v.ValorIss = Decimal(reg, "NFS_E_VLR_ISSQN");
    v.BaseCalculo = Decimal(reg, "NFS_E_VLR_BASE_CALC");
    v.Aliquota = Decimal(reg, "NFS_E_ALQ_APL");
    // No withholding is read from the register, so the net value equals the gross one.
    v.ValorLiquidoNfse = v.ValorServicos;
    // The discounts are not read here either; with both at 0, a gross value of 1000 gives a total
    // of 1000.
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
    NFSe.OutrasInformacoes = TextoQuebras(reg, "NFS_E_DES_RES");
    LerCampoLink();
    return true;
}

// The customer has no group of its own, so this takes the register node, which the caller has
// already checked.
void TNFSeR_Siappa::LerTomador(qv::XmlNode reg)
{
    auto& t = NFSe.Tomador;
    t.IdentificacaoTomador.CpfCnpj = Texto(reg, "NFS_E_TOM_CPF_CNPJ");
    t.RazaoSocial = Texto(reg, "NFS_E_TOM_NOME_RSO");
    t.Endereco.TipoLogradouro = Texto(reg, "NFS_E_TOM_END_TLG");
    t.Endereco.Endereco = Texto(reg, "NFS_E_TOM_END_LOG");
    t.Endereco.Numero = Texto(reg, "NFS_E_TOM_END_NRO");
    t.Endereco.Complemento = Texto(reg, "NFS_E_TOM_END_COM");
    t.Endereco.Bairro = Texto(reg, "NFS_E_TOM_END_BAI");
    t.Endereco.CEP = Texto(reg, "NFS_E_TOM_END_CEP");
    t.Endereco.xMunicipio = Texto(reg, "NFS_E_TOM_END_CID");
    t.Endereco.UF = Texto(reg, "NFS_E_TOM_END_UF");
    // The customer's country name goes to the address's country; the e-mail is not in this layout.
    t.Endereco.xPais = Texto(reg, "NFS_E_TOM_PAIS_NOM");
}

} // namespace nfse
