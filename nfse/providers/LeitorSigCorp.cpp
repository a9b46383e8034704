/*
 * Adapts the ABRASF 2 reader for two versions of the layout. The 2.03 class changes how dates are
 * read: its three date methods pass their element and parameter values to LerDataFormatada. The
 * 2.04 class runs the base class's steps first and adds its own fields, but reads the service
 * group and the construction works itself.
 */
#include "LeitorSigCorp.h"

#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "xml_reader.h"

namespace nfse {

TDateTime TNFSeR_SigCorp203::LerDataFormatada(qv::XmlNode no, std::string_view elemento, std::string_view diaPrimeiro,
                                              std::string_view mesPrimeiro)
{
    // An empty node gives 0, which stands for no date.
    if (!no) return 0;
    const TFscNFSeXConfigParams& params = FpAOwner->ConfigGeral().Params;
    dfe::TFscTipoCampo tipo = dfe::TFscTipoCampo::tcDatHor;
    if (params.ParamTemValor("FormatoData", diaPrimeiro)) tipo = dfe::TFscTipoCampo::tcDatVcto;
    // Tested last, so month first wins if both values are configured. The text 05/03/2024 is 5
    // March under the day-first type and 3 May under this one.
    if (params.ParamTemValor("FormatoData", mesPrimeiro)) tipo = dfe::TFscTipoCampo::tcDatUSA;
    return Data(no, elemento, tipo);
}

// The note, the RPS and the cancellation each have their own pair of parameter values, so one city
// can use a different order for each.
TDateTime TNFSeR_SigCorp203::LerDataEmissao(qv::XmlNode no)
{
    return LerDataFormatada(no, "DataEmissao", "NFSeDDMMAAAA", "NFSeMMDDAAAA");
}

TDateTime TNFSeR_SigCorp203::LerDataEmissaoRps(qv::XmlNode no)
{
    return LerDataFormatada(no, "DataEmissao", "RpsDDMMAAAA", "RpsMMDDAAAA");
}

TDateTime TNFSeR_SigCorp203::LerDataHoraCancelamento(qv::XmlNode no)
{
    return LerDataFormatada(no, "DataHoraCancelamento", "CancDDMMAAAA", "CancMMDDAAAA");
}

void TNFSeR_SigCorp204::LerInfNfse(qv::XmlNode no)
{
    TNFSeR_ABRASFv2::LerInfNfse(no);
    // With no node the key is cleared, so one from before does not stay.
    NFSe.ChaveAcesso = no ? Texto(no, "ChaveAcesso") : std::string();
}

void TNFSeR_SigCorp204::LerInfDeclaracaoPrestacaoServico(qv::XmlNode no)
{
    TNFSeR_ABRASFv2::LerInfDeclaracaoPrestacaoServico(no);
    LerIBSCBSNFSe(no, NFSe.infNFSe.IBSCBS);
}

void TNFSeR_SigCorp204::LerServico(qv::XmlNode no)
{
    qv::XmlNode s = no ? no.child("Servico") : qv::XmlNode();
    if (!s) return;
    // The service fields may be wrapped in "tcDadosServico"; when it is there, every later read,
    // LerValores included, works inside it.
    if (qv::XmlNode d = s.child("tcDadosServico")) s = d;
    TDadosServico& serv = NFSe.Servico;
    TValores& v = serv.Valores;
    bool ok = false;
    TNFSeR_ABRASFv2::LerValores(s);
    // Read when LerValores has left the flag unset, so a value found there is not overwritten.
    if (v.IssRetido == TnfseSituacaoTributaria::stNenhum)
        v.IssRetido = FpAOwner->StrToSituacaoTributaria(ok, Texto(s, "IssRetido"));
    v.RetidoPis = FpAOwner->StrToSimNao(ok, Texto(s, "PisRetido"));
    v.RetidoCofins = FpAOwner->StrToSimNao(ok, Texto(s, "CofinsRetido"));
    const std::string resp = Texto(s, "ResponsavelRetencao");
    serv.ResponsavelRetencao =
        resp.empty() ? TnfseResponsavelRetencao::rtNenhum : FpAOwner->StrToResponsavelRetencao(ok, resp);
    serv.ItemListaServico = NormatizarItemListaServico(Texto(s, "ItemListaServico"));
    serv.xItemListaServico = ObterDescricaoServico(serv.ItemListaServico);
    serv.CodigoCnae = Texto(s, "CodigoCnae");
    serv.CodigoTributacaoMunicipio = Texto(s, "CodigoTributacaoMunicipio");
    serv.Discriminacao = QuebrasParaCRLF(Texto(s, "Discriminacao"));
    serv.CodigoMunicipio = Texto(s, "CodigoMunicipio");
    // Cleared first, so a service without a city code does not keep an older name.
    serv.MunicipioPrestacaoServico.clear();
    if (!serv.CodigoMunicipio.empty())
        serv.MunicipioPrestacaoServico = NomeUFMunicipio(qv::xmlvalue::digitsToInt(serv.CodigoMunicipio));
    // The class name in the call selects the base version even if a derived class overrides the
    // method.
    serv.CodigoPais = TNFSeR_ABRASFv2::LerCodigoPaisServico(s);
    serv.ExigibilidadeISS = FpAOwner->StrToExigibilidadeISS(ok, Texto(s, "ExigibilidadeISS"));
    serv.IdentifNaoExigibilidade = Texto(s, "IdentifNaoExigibilidade");
    serv.MunicipioIncidencia = Inteiro(s, "MunicipioIncidencia");
    serv.xMunicipioIncidencia.clear();
    if (serv.MunicipioIncidencia > 0) serv.xMunicipioIncidencia = NomeUFMunicipio(serv.MunicipioIncidencia);
    serv.NumeroProcesso = Texto(s, "NumeroProcesso");
    serv.CodigoNBS = Texto(s, "cNBS");
    AjustarRetencoes();
    // The tourism tax is added after both discounts: 1000 - 50 - 0 + 10 gives 960.
    v.ValorTotalNotaFiscal = (Moeda(v.ValorServicos) - Moeda(v.DescontoCondicionado) -
                              Moeda(v.DescontoIncondicionado) + Moeda(v.ValorTaxaTurismo))
                                 .toDouble();
}

void TNFSeR_SigCorp204::LerConstrucaoCivil(qv::XmlNode no)
{
    qv::XmlNode obra = no ? no.child("Obra") : qv::XmlNode();
    if (!obra) return;
    auto& c = NFSe.ConstrucaoCivil;
    c.CodigoObra = Texto(obra, "CodigoObra");
    c.Art = Texto(obra, "Art");
    // The address group is a sibling of "Obra", so it is searched in no and not in obra. The
    // return above means it is skipped when "Obra" is missing.
    if (qv::XmlNode e = no.child("EnderecoObra")) {
        c.Endereco.Endereco = Texto(e, "Logradouro");
        c.Endereco.Numero = Texto(e, "Numero");
        c.Endereco.Bairro = Texto(e, "Bairro");
        c.Endereco.CEP = Texto(e, "Cep");
    }
}

} // namespace nfse
