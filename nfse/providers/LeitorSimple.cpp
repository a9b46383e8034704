/*
 * Reads the authorised Simple note into the shared NFSe object. LerXmlNfse takes the flat elements
 * of the root, then passes the root to LerTomador and LerItens, which look for their own group and
 * do nothing when it is absent. Unit values and totals are read per item, and the quantity is
 * worked out from them.
 */
#include "LeitorSimple.h"

#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"

#include <array>

namespace nfse {

namespace {

// "sSituacao": "C" is a replaced note (not a cancelled one).
TStatusNFSe situacao(const std::string& codigo)
{
    // The two arrays are matched by position, so a new code needs its status at the same index of
    // the other one.
    static constexpr std::array<std::string_view, 2> codigos = {"N", "C"};
    static constexpr std::array<TStatusNFSe, 2> valores = {TStatusNFSe::snNormal, TStatusNFSe::snSubstituido};
    bool ok = false;
    // `ok` is not looked at: an unknown code raises no error here and gets whatever status
    // DecodificarEnumerado falls back on.
    return dfe::DecodificarEnumerado<TStatusNFSe>(ok, codigo, codigos, valores);
}

} // namespace

bool TNFSeR_Simple::LerXmlNfse(qv::XmlNode raiz)
{
    auto& v = NFSe.Servico.Valores;
    NFSe.Prestador.IdentificacaoPrestador.CpfCnpj = Texto(raiz, "sContribuinte");
    NFSe.IdentificacaoRps.Numero = Texto(raiz, "iRecibo");
    NFSe.dhRecebimento = Data(raiz, "dDataRecibo", dfe::TFscTipoCampo::tcDatHor);
    NFSe.Numero = Texto(raiz, "iNota");
    NFSe.SeriePrestacao = Texto(raiz, "sSerie");
    NFSe.DataEmissao = Data(raiz, "dDataEmissao", dfe::TFscTipoCampo::tcDatHor);
    NFSe.CodigoVerificacao = Texto(raiz, "sCodigoVerificador");
    NFSe.SituacaoNfse = situacao(Texto(raiz, "sSituacao"));
    // The document's issue date serves as the competence too, so it has to be read first.
    NFSe.Competencia = NFSe.DataEmissao;
    v.ValorServicos = Decimal(raiz, "nValorTotal");
    v.ValorIss = Decimal(raiz, "nValorIss");
    v.BaseCalculo = Decimal(raiz, "nValorBaseCalculo");
    v.ValorLiquidoNfse = v.ValorServicos;
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
    LerTomador(raiz);
    v.AliquotaIr = Decimal(raiz, "nIrAliquota");
    v.ValorIr = Decimal(raiz, "nIrValor");
    v.ValorPis = Decimal(raiz, "nPisPasep");
    v.ValorCofins = Decimal(raiz, "nCofins");
    v.ValorInss = Decimal(raiz, "nInss");
    v.ValorCsll = Decimal(raiz, "nCsll");
    // Needs the five amounts above; the ISS is not part of this sum.
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    LerItens(raiz);
    std::string obs;
    // The ten numbered pieces are joined with nothing between them, and line breaks are converted
    // once, on the whole text.
    for (int i = 1; i <= 10; ++i) obs += Texto(raiz, "sObservacao" + std::to_string(i));
    NFSe.OutrasInformacoes = QuebrasParaCRLF(obs);
    LerCampoLink();
    return true;
}

void TNFSeR_Simple::LerTomador(qv::XmlNode raiz)
{
    qv::XmlNode g = raiz.child("tTomador");
    // Without the group the customer keeps the values NFSe already had, TomadorExterior included.
    if (!g) return;
    auto& t = NFSe.Tomador;
    t.IdentificacaoTomador.CpfCnpj = Texto(g, "sCPFTomador");
    t.RazaoSocial = Texto(g, "sNomeTomador");
    t.Endereco.xMunicipio = Texto(g, "sCidadeTomador");
    t.Endereco.Endereco = Texto(g, "sEnderecoTomador");
    t.Endereco.UF = Texto(g, "sUfTomador");
    t.Contato.Email = Texto(g, "sEmailTomador");
    t.TomadorExterior = Texto(g, "sTipoTomador") == "E" ? TnfseSimNao::snSim : TnfseSimNao::snNao;
}

void TNFSeR_Simple::LerItens(qv::XmlNode raiz)
{
    qv::XmlNode g = raiz.child("tItens");
    if (!g) return;
    LerItensServico(g);
}

void TNFSeR_Simple::LerItensServico(qv::XmlNode itens)
{
    for (qv::XmlNode i : itens.children("Itens")) {
        auto& item = NFSe.Servico.ItemServico.New();
        // The normalised code, not the raw text, is the key of the description lookup below.
        item.ItemListaServico = NormatizarItemListaServico(Texto(i, "iServico"));
        item.xItemListaServico = ObterDescricaoServico(item.ItemListaServico);
        item.ValorUnitario = Decimal(i, "nValorServico");
        item.Descricao = TextoQuebras(i, "sDescricao");
        item.Aliquota = Decimal(i, "nAliquota");
        item.ValorISS = Decimal(i, "nValorIss");
        // Feeds the quantity: a total of 300 with a unit value of 150 gives 2.
        item.ValorTotal = Decimal(i, "nValorTotal");
        // Without a unit value the quantity cannot be derived: it is left at 0.
        item.Quantidade = item.ValorUnitario != 0 ? item.ValorTotal / item.ValorUnitario : 0;
        // The service has one CNAE for the whole note, so the last item's stays.
        NFSe.Servico.CodigoCnae = Texto(i, "sCNAE");
    }
}

} // namespace nfse
