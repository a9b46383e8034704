#include "LeitorISSSaoPaulo.h"

#include "FscDFeException.h"
#include "FscNFSeConversao.h"
#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "text.h"
#include "text_values.h"

namespace nfse {

namespace {

// The text as a whole number, 0 when it is none (or beyond an int).
int inteiroOuZero(const std::string& texto)
{
    try {
        const int64_t v = qv::wholeNumber(texto);
        return v >= INT32_MIN && v <= INT32_MAX ? static_cast<int>(v) : 0;
    } catch (const qv::TextValueError&) {
        return 0;   // an optional code the city left blank or wrote as text: "none"
    }
}

bool tributadoNoMunicipio(TTipoTributacaoRPS t)
{
    return t == TTipoTributacaoRPS::ttTribnoMun || t == TTipoTributacaoRPS::ttTribnoMunIsento ||
           t == TTipoTributacaoRPS::ttTribnoMunImune || t == TTipoTributacaoRPS::ttTribnoMunSuspensa;
}

TnfseSituacaoTributaria retidoSeTrue(const std::string& s)
{
    return s == "true" ? TnfseSituacaoTributaria::stRetencao : TnfseSituacaoTributaria::stNormal;
}

} // namespace

// ------------------------------------------------------------------ shared groups

TtpXML TNFSeR_ISSSaoPaulo::IdentificarTipo(const std::string&)
{
    // By the root element: an RPS may hold elements whose names contain "NFe" ("TributacaoNFe").
    const qv::XmlNode raiz = FDocument.root();
    return raiz && raiz.localName() == TextoIdentificador() ? TtpXML::txmlNFSe : TtpXML::txmlRPS;
}

void TNFSeR_ISSSaoPaulo::LerChaveNFe(qv::XmlNode raiz)
{
    qv::XmlNode g = raiz.child("ChaveNFe");
    if (!g) return;
    NFSe.Prestador.IdentificacaoPrestador.InscricaoMunicipal = Texto(g, "InscricaoPrestador");
    NFSe.Numero = Texto(g, "NumeroNFe");
    NFSe.CodigoVerificacao = Texto(g, "CodigoVerificacao");
    NFSe.ChaveAcesso = Texto(g, "ChaveNotaNacional");
}

void TNFSeR_ISSSaoPaulo::LerChaveRPS(qv::XmlNode raiz)
{
    qv::XmlNode g = raiz.child("ChaveRPS");
    if (!g) return;
    NFSe.Prestador.IdentificacaoPrestador.InscricaoMunicipal = Texto(g, "InscricaoPrestador");
    auto& rps = NFSe.IdentificacaoRps;
    rps.Numero = Texto(g, "NumeroRPS");
    rps.Serie = Texto(g, "SerieRPS");
    rps.Tipo = TTipoRPS::trRPS;
    if (NFSe.InfID.ID.empty()) NFSe.InfID.ID = qv::lettersAndDigits(rps.Numero, true) + rps.Serie;
}

void TNFSeR_ISSSaoPaulo::LerCPFCNPJPrestador(qv::XmlNode raiz)
{
    if (qv::XmlNode g = raiz.child("CPFCNPJPrestador")) NFSe.Prestador.IdentificacaoPrestador.CpfCnpj = ObterCNPJCPF(g);
}

void TNFSeR_ISSSaoPaulo::LerCPFCNPJIntermediario(qv::XmlNode raiz)
{
    if (qv::XmlNode g = raiz.child("CPFCNPJIntermediario")) NFSe.Intermediario.Identificacao.CpfCnpj = ObterCNPJCPF(g);
}

void TNFSeR_ISSSaoPaulo::LerCPFCNPJTomador(qv::XmlNode raiz)
{
    qv::XmlNode g = raiz.child("CPFCNPJTomador");
    if (!g) return;
    auto& id = NFSe.Tomador.IdentificacaoTomador;
    id.CpfCnpj = ObterCNPJCPF(g);
    id.Nif = Texto(g, "NIF");
    bool ok = false;
    id.cNaoNIF = StrToNaoNIF(ok, Texto(g, "NaoNIF"));
}

void TNFSeR_ISSSaoPaulo::LerEndereco(qv::XmlNode no, TEndereco& e)
{
    if (!no) return;
    e.TipoLogradouro = Texto(no, "TipoLogradouro");
    e.Endereco = Texto(no, "Logradouro");
    e.Numero = Texto(no, "NumeroEndereco");
    e.Complemento = Texto(no, "ComplementoEndereco");
    e.Bairro = Texto(no, "Bairro");
    e.CodigoMunicipio = Texto(no, "Cidade");
    e.UF = Texto(no, "UF");
    e.CEP = Texto(no, "CEP");
    NomeMunicipio(e.CodigoMunicipio, e.UF, e.xMunicipio);
}

void TNFSeR_ISSSaoPaulo::LerTomadorComum(qv::XmlNode raiz)
{
    auto& t = NFSe.Tomador;
    t.RazaoSocial = Texto(raiz, "RazaoSocialTomador");
    t.IdentificacaoTomador.InscricaoMunicipal = Texto(raiz, "InscricaoMunicipalTomador");
    t.IdentificacaoTomador.InscricaoEstadual = Texto(raiz, "InscricaoEstadualTomador");
    t.Contato.Email = Texto(raiz, "EmailTomador");
}

void TNFSeR_ISSSaoPaulo::TotaisBasicos()
{
    auto& v = NFSe.Servico.Valores;
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    v.ValorLiquidoNfse = v.ValorServicos - (v.RetencoesFederais + v.ValorDeducoes + v.ValorIssRetido + v.DescontoCondicionado +
                                            v.DescontoIncondicionado);
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
}

// ------------------------------------------------------------------ NFS-e

bool TNFSeR_ISSSaoPaulo::LerXmlNfse(qv::XmlNode r)
{
    NFSe.dhRecebimento = qv::now();
    NFSe.SituacaoNfse = TStatusNFSe::snNormal;
    NFSe.NumeroLote = Texto(r, "NumeroLote");
    NFSe.DataEmissao = Data(r, "DataEmissaoNFe", dfe::TFscTipoCampo::tcDatHor);
    NFSe.DataEmissaoRps = Data(r, "DataEmissaoRPS");
    NFSe.Competencia = NFSe.DataEmissao;
    if (Texto(r, "StatusNFe") == "C") {
        NFSe.SituacaoNfse = TStatusNFSe::snCancelado;
        NFSe.NfseCancelamento.DataHora = Data(r, "DataCancelamento");
    }
    bool ok = true;
    NFSe.TipoTributacaoRPS = FpAOwner->StrToTipoTributacaoRPS(ok, Texto(r, "TributacaoNFe"));
    NFSe.OptanteSimplesNacional = Texto(r, "OpcaoSimples") == "0" ? TnfseSimNao::snNao : TnfseSimNao::snSim;

    auto& s = NFSe.Servico;
    auto& v = s.Valores;
    s.ItemListaServico = NormatizarItemListaServico(Texto(r, "CodigoServico"));
    s.xItemListaServico = ObterDescricaoServico(s.ItemListaServico);
    s.ItemListaServico = "0" + s.ItemListaServico;
    s.Discriminacao = TextoQuebras(r, "Discriminacao");
    const std::string retido = Texto(r, "ISSRetido");
    v.ValorServicos = Decimal(r, "ValorServicos");
    v.ValorDeducoes = Decimal(r, "ValorDeducoes");
    v.Aliquota = Decimal(r, "AliquotaServicos") * 100;
    v.ValorIss = Decimal(r, "ValorISS");
    v.ValorPis = Decimal(r, "ValorPIS");
    v.ValorCofins = Decimal(r, "ValorCOFINS");
    v.ValorInss = Decimal(r, "ValorINSS");
    v.ValorIr = Decimal(r, "ValorIR");
    v.ValorCsll = Decimal(r, "ValorCSLL");
    v.IssRetido = retido == "false" ? TnfseSituacaoTributaria::stNormal : TnfseSituacaoTributaria::stRetencao;

    TotaisBasicos();
    auto& n = NFSe.ValoresNfse;
    n.ValorLiquidoNfse = v.ValorLiquidoNfse;
    n.BaseCalculo = v.ValorServicos - v.ValorDeducoes - v.DescontoIncondicionado;
    v.BaseCalculo = n.BaseCalculo;
    n.Aliquota = v.Aliquota;
    n.ValorIss = v.ValorIss;

    NFSe.Prestador.RazaoSocial = Texto(r, "RazaoSocialPrestador");
    NFSe.Prestador.Contato.Email = Texto(r, "EmailPrestador");
    LerTomadorComum(r);
    LerChaveNFe(r);
    LerChaveRPS(r);
    LerCPFCNPJPrestador(r);
    LerEndereco(r.child("EnderecoPrestador"), NFSe.Prestador.Endereco);
    LerCPFCNPJTomador(r);
    LerEndereco(r.child("EnderecoTomador"), NFSe.Tomador.Endereco);

    s.MunicipioIncidencia = inteiroOuZero(tributadoNoMunicipio(NFSe.TipoTributacaoRPS) ? NFSe.Prestador.Endereco.CodigoMunicipio
                                                                                        : NFSe.Tomador.Endereco.CodigoMunicipio);
    s.CodigoMunicipio = Texto(r, "MunicipioPrestacao");
    s.xMunicipioIncidencia.clear();
    if (s.MunicipioIncidencia > 0) {
        std::string uf;
        ObterNomeMunicipio(s.MunicipioIncidencia, uf, s.xMunicipioIncidencia);
    }
    if (s.CodigoMunicipio.empty()) s.CodigoMunicipio = NFSe.Prestador.Endereco.CodigoMunicipio;
    s.MunicipioPrestacaoServico.clear();
    if (const int codigo = inteiroOuZero(s.CodigoMunicipio); codigo > 0) {
        std::string uf, nome;
        ObterNomeMunicipio(codigo, uf, nome);
        s.MunicipioPrestacaoServico = !nome.empty() && !uf.empty() ? nome + "/" + uf : nome;
    }
    NFSe.ConstrucaoCivil.nNumeroEncapsulamento = Texto(r, "NumeroEncapsulamento");
    s.ValorTotalRecebido = Decimal(r, "ValorTotalRecebido");
    ok = true;
    v.tribFed.tpRetPisCofins = StrTotpRetPisCofins(ok, Texto(r, "RetencaoPisCofins"));
    s.CodigoNBS = Texto(r, "NBS");
    LerIBSCBS(r.child("IBSCBS"), NFSe.IBSCBS);
    LerRetornoComplementarIBSCBS(r.child("RetornoComplementarIBSCBS"));
    LerCampoLink();
    return true;
}

void TNFSeR_ISSSaoPaulo::LerRetornoComplementarIBSCBS(qv::XmlNode no)
{
    if (!no) return;
    auto& d = NFSe.infNFSe.IBSCBS;
    auto& val = d.valores;
    val.vBC = Decimal(no, "ValorBCIBSCBS");
    val.uf.pIBSUF = Decimal(no, "ValorAliqEstadualIBS");
    val.uf.pRedAliqUF = Decimal(no, "ValorPercRedEstadualIBS");
    val.uf.pAliqEfetUF = Decimal(no, "ValorAliqEfetivaEstadualIBS");
    val.mun.pIBSMun = Decimal(no, "ValorAliqMunicipalIBS");
    val.mun.pRedAliqMun = Decimal(no, "ValorPercRedMunicipalIBS");
    val.mun.pAliqEfetMun = Decimal(no, "ValorAliqEfetivaMunicipalIBS");
    val.fed.pCBS = Decimal(no, "ValorAliqCBS");
    val.fed.pRedAliqCBS = Decimal(no, "ValorPercRedCBS");
    val.fed.pAliqEfetCBS = Decimal(no, "ValorAliqEfetivaCBS");
    auto& tot = d.totCIBS;
    tot.gIBS.gIBSUFTot.vIBSUF = Decimal(no, "ValorEstadualIBS");
    tot.gIBS.gIBSMunTot.vIBSMun = Decimal(no, "ValorMunicipalIBS");
    tot.gIBS.vIBSTot = Decimal(no, "ValorIBS");
    tot.gCBS.vCBS = Decimal(no, "ValorCBS");
    tot.gTribCompraGov.pIBSUF = Decimal(no, "ValorAliqEstadualIBSCompraGov");
    tot.gTribCompraGov.pIBSMun = Decimal(no, "ValorAliqMunicipalIBSCompraGov");
    tot.gTribCompraGov.pCBS = Decimal(no, "ValorAliqCBSCompraGov");
    tot.gTribRegular.pAliqEfeRegIBSUF = Decimal(no, "ValorAliqEstadualRegularIBS");
    tot.gTribRegular.vTribRegIBSUF = Decimal(no, "ValorEstadualRegularIBS");
    tot.gTribRegular.pAliqEfeRegIBSMun = Decimal(no, "ValorAliqMunicipalRegularIBS");
    tot.gTribRegular.vTribRegIBSMun = Decimal(no, "ValorMunicipalRegularIBS");
    tot.gTribRegular.pAliqEfeRegCBS = Decimal(no, "ValorAliqRegularCBS");
    tot.gTribRegular.vTribRegCBS = Decimal(no, "ValorRegularCBS");
}

// ------------------------------------------------------------------ RPS

bool TNFSeR_ISSSaoPaulo::LerXmlRps(qv::XmlNode r)
{
    NFSe.Assinatura = Texto(r, "Assinatura");
    NFSe.DataEmissao = Data(r, "DataEmissao");
    NFSe.StatusRps = Texto(r, "StatusRPS") == "N" ? TStatusRPS::srNormal : TStatusRPS::srCancelado;
    bool ok = true;
    NFSe.TipoTributacaoRPS = FpAOwner->StrToTipoTributacaoRPS(ok, Texto(r, "TributacaoNFe"));
    LerChaveRPS(r);
    auto& s = NFSe.Servico;
    auto& v = s.Valores;
    s.ItemListaServico = Texto(r, "CodigoServico");
    s.Discriminacao = TextoQuebras(r, "Discriminacao");
    NFSe.ValorCargaTributaria = Decimal(r, "ValorCargaTributaria");
    NFSe.PercentualCargaTributaria = Decimal(r, "PercentualCargaTributaria");
    s.FonteCargaTributaria = Texto(r, "FonteCargaTributaria");
    s.MunicipioIncidencia = Inteiro(r, "MunicipioPrestacao");
    s.ValorTotalRecebido = Decimal(r, "ValorTotalRecebido");
    v.ValorServicos = Decimal(r, "ValorServicos");
    v.ValorDeducoes = Decimal(r, "ValorDeducoes");
    v.ValorPis = Decimal(r, "ValorPIS");
    v.ValorCofins = Decimal(r, "ValorCOFINS");
    v.ValorInss = Decimal(r, "ValorINSS");
    v.ValorIr = Decimal(r, "ValorIR");
    v.ValorCsll = Decimal(r, "ValorCSLL");
    v.Aliquota = Decimal(r, "AliquotaServicos");
    v.IssRetido = retidoSeTrue(Texto(r, "ISSRetido"));
    LerCPFCNPJTomador(r);
    LerTomadorComum(r);
    LerEndereco(r.child("EnderecoTomador"), NFSe.Tomador.Endereco);
    LerCPFCNPJIntermediario(r);
    NFSe.Intermediario.Identificacao.InscricaoMunicipal = Texto(r, "InscricaoMunicipalIntermediario");
    NFSe.Intermediario.Contato.Email = Texto(r, "EmailIntermediario");
    NFSe.Intermediario.IssRetido = retidoSeTrue(Texto(r, "ISSRetidoIntermediario"));
    NFSe.ConstrucaoCivil.nCei = Texto(r, "CodigoCEI");
    NFSe.ConstrucaoCivil.nMatri = Texto(r, "MatriculaObra");
    NFSe.ConstrucaoCivil.nNumeroEncapsulamento = Texto(r, "NumeroEncapsulamento");
    LerIBSCBS(r.child("IBSCBS"), NFSe.IBSCBS);
    TotaisBasicos();
    return true;
}

// ------------------------------------------------------------------ IBS/CBS of the DPS form

void TNFSeR_ISSSaoPaulo::LerIBSCBS(qv::XmlNode no, TIBSCBSDPS& d)
{
    if (!no) return;
    TNFSeRProprioXml::LerIBSCBS(no, d);
    LerImovel(no.child("imovelobra"), d.imovel);
    NFSe.Servico.Valores.tribMun.cPaisResult = SiglaISOToCodigoPais(Texto(no, "cPaisResult"));
    LerPgto(no.child("gPgtoVinc"), d.gPgtoVinc);
}

void TNFSeR_ISSSaoPaulo::LerDest(qv::XmlNode no, TDadosdaPessoa& d)
{
    if (!no) return;
    // As the frame reads it, but the reason for a missing tax number is "NaoNIF".
    TNFSeRProprioXml::LerDest(no, d);
    bool ok = false;
    d.cNaoNIF = StrToNaoNIF(ok, Texto(no, "NaoNIF"));
}

void TNFSeR_ISSSaoPaulo::LerImovel(qv::XmlNode no, TDadosimovel& d)
{
    if (!no) return;
    d.inscImobFisc = Texto(no, "inscImobFisc");
    d.cCIB = Texto(no, "cCIB");
    NFSe.ConstrucaoCivil.CodigoObra = Texto(no, "cObra");
    LerEndImovel(no.child("end"), d.ender);
}

void TNFSeR_ISSSaoPaulo::LerGrupoIBSCBS(qv::XmlNode no, TgIBSCBS& d)
{
    if (!no) return;
    d.cClassTrib = Texto(no, "cClassTrib");
    LerGrupoTribRegular(no.child("gTribRegular"), d.gTribRegular);
}

} // namespace nfse
