/*
 * Reads a flat note whose general fields sit directly under the root, then its services, provider
 * and taker. LerXml drives the whole read, and LerXmlNfse calls one reader for each group.
 * Provider and taker have the same shape, so both go through LerParte, which writes into the
 * fields its caller passes.
 */
#include "LeitorRLZ.h"

#include "FscDFeException.h"
#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "text.h"

namespace nfse {

// The text is prepared before it is parsed. The document is emptied last, once nothing uses raiz
// any more, and the result is kept in r until then.
bool TNFSeR_RLZ::LerXml()
{
    PrepararTextoXml();
    qv::XmlNode raiz = CarregarRaiz();
    bool r = LerXmlNfse(raiz);
    LerDiscriminacao(NFSe.Servico.Discriminacao);
    FDocument = qv::XmlDocument();
    return r;
}

bool TNFSeR_RLZ::LerXmlNfse(qv::XmlNode raiz)
{
    bool ok = false;
    NFSe.Numero = Texto(raiz, "numero");
    NFSe.DataEmissao = Data(raiz, "data", dfe::TFscTipoCampo::tcDat);
    NFSe.SeriePrestacao = Texto(raiz, "serie");
    NFSe.OptanteSimplesNacional = FpAOwner->StrToSimNao(ok, Texto(raiz, "optantesimples"));
    NFSe.CodigoVerificacao = Texto(raiz, "codigoverificacao");
    // Any other status text leaves SituacaoNfse unchanged.
    if (Texto(raiz, "situacao") == "Emitida") NFSe.SituacaoNfse = TStatusNFSe::snNormal;
    // Turns entities still present in the text into plain ampersands: "?n=1&amp;c=2" becomes
    // "?n=1&c=2".
    NFSe.Link = qv::replaceAll(Texto(raiz, "url"), "&amp;", "&");
    LerServicos(raiz);
    LerPrestador(raiz);
    LerTomador(raiz);
    return true;
}

void TNFSeR_RLZ::LerServicos(qv::XmlNode raiz)
{
    qv::XmlNode g = raiz.child("servicos");
    if (!g) return;
    for (qv::XmlNode s : g.children("servico")) {
        auto& item = NFSe.Servico.ItemServico.New();
        item.Quantidade = Decimal(s, "quantidade");
        item.Descricao = TextoQuebras(s, "atividade");
        item.ValorUnitario = Decimal(s, "valor");
        item.DescontoIncondicionado = Decimal(s, "deducao");
        item.ItemListaServico = Texto(s, "codigoservico");
        item.xItemListaServico = ObterDescricaoServico(item.ItemListaServico);
        item.Aliquota = Decimal(s, "aliquota");
        item.ValorINSS = Decimal(s, "inss");
        item.ValorTotal = Decimal(s, "total");
    }
}

// The three strings have the same type, so the compiler does not notice swapped arguments; callers
// must keep the order name, registration, CPF/CNPJ.
void TNFSeR_RLZ::LerParte(qv::XmlNode g, TEndereco& e, std::string& razao, std::string& inscricao, std::string& cpfCnpj)
{
    e.Endereco = Texto(g, "endereco");
    e.Numero = Texto(g, "numero");
    e.Complemento = Texto(g, "complemento");
    e.Bairro = Texto(g, "bairro");
    e.CEP = Texto(g, "cep");
    e.CodigoMunicipio = Texto(g, "cidade");
    e.UF = Texto(g, "uf");
    // Needs the city code and the state, so it follows their reading.
    NomeMunicipio(e.CodigoMunicipio, e.UF, e.xMunicipio);
    razao = Texto(g, "nome");
    inscricao = Texto(g, "inscricao");
    cpfCnpj = Texto(g, "cpfcnpj");
}

void TNFSeR_RLZ::LerPrestador(qv::XmlNode raiz)
{
    qv::XmlNode g = raiz.child("prestador");
    if (!g) return;
    auto& p = NFSe.Prestador;
    LerParte(g, p.Endereco, p.RazaoSocial, p.IdentificacaoPrestador.InscricaoMunicipal, p.IdentificacaoPrestador.CpfCnpj);
}

void TNFSeR_RLZ::LerTomador(qv::XmlNode raiz)
{
    qv::XmlNode g = raiz.child("tomador");
    if (!g) return;
    auto& t = NFSe.Tomador;
    LerParte(g, t.Endereco, t.RazaoSocial, t.IdentificacaoTomador.InscricaoMunicipal, t.IdentificacaoTomador.CpfCnpj);
}

} // namespace nfse
