/*
 * Replaces three steps of the ABRASF 2 reader: the provider's address, the taker's address and the
 * service. Both address methods take the common fields from LerEnderecoNacional and then look the
 * city up by its completed code. LerServico starts from the base class's values, fills in the
 * service and ends with the withheld ISS and the totals, which depend on what was read before.
 */
#include "LeitorSiapNet.h"

#include "FscDFeUtil.h"
#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "xml_reader.h"

namespace nfse {

// Postal code and city name are left to the two callers.
void TNFSeR_SiapNet200::LerEnderecoNacional(qv::XmlNode e, TEndereco& d)
{
    d.Endereco = Texto(e, "Endereco");
    d.Numero = Texto(e, "Numero");
    d.Complemento = Texto(e, "Complemento");
    d.Bairro = Texto(e, "Bairro");
    // The code is completed here because the callers search the city with it: 355030 becomes
    // 3550308.
    d.CodigoMunicipio = dfe::CalcularDigitoMunicipio(Texto(e, "CodigoMunicipio"));
    d.UF = Texto(e, "Uf");
}

void TNFSeR_SiapNet200::LerEnderecoPrestadorServico(qv::XmlNode no, std::string_view nomeGrupo)
{
    qv::XmlNode e = no ? no.child(nomeGrupo) : qv::XmlNode();
    if (!e) return;
    TEndereco& d = NFSe.Prestador.Endereco;
    LerEnderecoNacional(e, d);
    d.CodigoPais = Inteiro(e, "CodigoPais");
    d.CEP = Texto(e, "Cep");
    // The lookup writes to local variables so that a state given in the document is kept; the
    // looked-up one fills an empty UF alone. The city name comes from the lookup in either case.
    std::string uf, nome;
    ObterNomeMunicipio(qv::xmlvalue::digitsToInt(d.CodigoMunicipio), uf, nome);
    d.xMunicipio = nome;
    if (d.UF.empty()) d.UF = uf;
}

void TNFSeR_SiapNet200::LerEnderecoTomador(qv::XmlNode no)
{
    if (!no) return;
    TEndereco& d = NFSe.Tomador.Endereco;
    if (qv::XmlNode e = no.child("Endereco")) {
        LerEnderecoNacional(e, d);
        d.CEP = Texto(e, "Cep");
        std::string uf, nome;
        ObterNomeMunicipio(qv::xmlvalue::digitsToInt(d.CodigoMunicipio), uf, nome);
        d.xMunicipio = nome;
        if (d.UF.empty()) d.UF = uf;
    }
    // Stands outside the block above, so a taker without an "Endereco" group still has the foreign
    // address read.
    LerEnderecoExteriorTomador(no);
}

void TNFSeR_SiapNet200::LerServico(qv::XmlNode no)
{
    qv::XmlNode s = no ? no.child("Servico") : qv::XmlNode();
    if (!s) return;
    TDadosServico& serv = NFSe.Servico;
    bool ok = false;
    TNFSeR_ABRASFv2::LerValores(s);
    const std::string item = Texto(s, "ItemListaServico");
    const std::string resp = Texto(s, "ResponsavelRetencao");
    // An empty text is settled here as rtNenhum and never reaches the conversion.
    serv.ResponsavelRetencao =
        resp.empty() ? TnfseResponsavelRetencao::rtNenhum : FpAOwner->StrToResponsavelRetencao(ok, resp);
    serv.ItemListaServico = NormatizarItemListaServico(item);
    serv.xItemListaServico = ObterDescricaoServico(serv.ItemListaServico);
    serv.CodigoCnae = Texto(s, "CodigoCnae");
    serv.CodigoTributacaoMunicipio = Texto(s, "CodigoTributacaoMunicipio");
    serv.CodigoNBS = Texto(s, "CodigoNbs");
    serv.Discriminacao = QuebrasParaCRLF(Texto(s, "Discriminacao"));
    serv.CodigoMunicipio = dfe::CalcularDigitoMunicipio(Texto(s, "CodigoMunicipio"));
    serv.MunicipioPrestacaoServico = NomeUFMunicipio(qv::xmlvalue::digitsToInt(serv.CodigoMunicipio));
    serv.CodigoPais = Inteiro(s, "CodigoPais");
    serv.ExigibilidadeISS = FpAOwner->StrToExigibilidadeISS(ok, Texto(s, "ExigibilidadeISS"));
    serv.IdentifNaoExigibilidade = Texto(s, "IdentifNaoExigibilidade");
    serv.MunicipioIncidencia =
        qv::xmlvalue::digitsToInt(dfe::CalcularDigitoMunicipio(Texto(s, "MunicipioIncidencia")));
    // Without a positive city code the name is emptied, so no name from before stays beside it.
    serv.xMunicipioIncidencia = serv.MunicipioIncidencia > 0 ? NomeUFMunicipio(serv.MunicipioIncidencia) : std::string();
    serv.NumeroProcesso = Texto(s, "NumeroProcesso");

    TValores& v = serv.Valores;
    // The flag found by LerValores has priority; the one directly under "Servico" is read when
    // none was found.
    if (v.IssRetido == TnfseSituacaoTributaria::stNenhum)
        v.IssRetido = FpAOwner->StrToSituacaoTributaria(ok, Texto(s, "IssRetido"));
    // The withheld amount is the whole ISS or nothing: an ISS of 50 gives 50 when withheld,
    // otherwise 0.
    v.ValorIssRetido = v.IssRetido == TnfseSituacaoTributaria::stRetencao ? v.ValorIss : 0;
    AjustarRetencoesFederaisELiquido();
    // Services less both discounts: 1000 - 50 - 20 gives 930. The withheld ISS is not taken off
    // here.
    v.ValorTotalNotaFiscal =
        (Moeda(v.ValorServicos) - Moeda(v.DescontoCondicionado) - Moeda(v.DescontoIncondicionado)).toDouble();
}

} // namespace nfse
