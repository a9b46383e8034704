// The five settings records a provider owns (general, web services, message elements, signing,
// schemas) and the parser of the services table's "Params" text. In this system the readers and
// the DANFSe read TConfigGeral and its parameters; the other records serve the sending side, which
// is absent here, and are only filled.
#pragma once

#include "FscDFeConversao.h"
#include "FscNFSeConversao.h"

#include <string>
#include <string_view>
#include <vector>

namespace nfse {

class TTabelaServicosNFSe;

// "Params" of the services table: keys separated by "|", each "key:value".
class TFscNFSeXConfigParams {
public:
    // Stores a text: when it differs from the last one stored, it is trimmed, every ':' becomes '=',
    // and the pieces between '|' are appended as lines (the list is never cleared).
    void SetAsString(const std::string& texto);
    const std::string& AsString() const { return FAsString; }
    // A line whose name (text before its first '=') equals the trimmed name, letter case ignored.
    bool TemParametro(std::string_view AParam) const;
    // The text after the first '=' of the first such line; empty when none.
    std::string ValorParametro(std::string_view AParam) const;
    // AValor occurs (letter case ignored) anywhere in ValorParametro(AParam).
    bool ParamTemValor(std::string_view AParam, std::string_view AValor) const;
    const std::vector<std::string>& Linhas() const { return fSL; }

private:
    const std::string* Linha(std::string_view AParam) const;
    std::vector<std::string> fSL;
    std::string FAsString;
};

struct TFscNFSeXAutenticacao {
    bool RequerCertificado = false, RequerLogin = false, RequerChaveAcesso = false, RequerChaveAutorizacao = false,
         RequerFraseSecreta = false;
};

struct TFscNFSeXServicosDispobilizados {
    bool EnviarLoteAssincrono = false, EnviarLoteSincrono = false, EnviarUnitario = false, ConsultarSituacao = false,
         ConsultarLote = false, ConsultarRps = false, ConsultarNfse = false, ConsultarFaixaNfse = false,
         ConsultarServicoPrestado = false, ConsultarServicoTomado = false, CancelarNfse = false, SubstituirNfse = false,
         GerarToken = false, EnviarEvento = false, ConsultarEvento = false, ConsultarDFe = false, ConsultarParam = false,
         ConsultarSeqRps = false, ConsultarLinkNfse = false, ConsultarNfseChave = false, TestarEnvio = false,
         ObterDANFSE = false;
};

struct TFscNFSeXParticularidades {
    bool PermiteMaisDeUmServico = false, PermiteTagOutrasInformacoes = false, AtendeReformaTributaria = false;
};

class TConfigGeral {
public:
    std::string Identificador;
    std::string QuebradeLinha;
    bool UseCertificateHTTP = false;
    bool UseAuthorizationHeader = false;
    int NumMaxRpsGerar = 0, NumMaxRpsEnviar = 0, NumMinRpsEnviar = 0;
    bool TabServicosExt = false;
    TmodoEnvio ModoEnvio = TmodoEnvio::meAutomatico;
    bool ConsultaSitLote = false, ConsultaLote = false, ConsultaNFSe = false, ConsultaPorFaixa = false;
    bool CancPreencherMotivo = false, CancPreencherSerieNfse = false, CancPreencherCodVerificacao = false;
    bool ConsultaPorFaixaPreencherNumNfseFinal = false;
    TFscNFSeXConfigParams Params;
    TnfseProvedor Provedor = TnfseProvedor::proNenhum;
    TVersaoNFSe Versao = TVersaoNFSe::ve100;
    std::string xMunicipio;
    dfe::TFscTipoAmbiente Ambiente = dfe::TFscTipoAmbiente::taProducao;
    std::string CodIBGE;
    bool DetalharServico = false;
    TLayout Layout = TLayout::loABRASF;
    std::string IniTabServicos;
    TFormatoArq FormatoArqEnvio = TFormatoArq::tfaXml, FormatoArqRetorno = TFormatoArq::tfaXml,
                FormatoArqEnvioSoap = TFormatoArq::tfaXml, FormatoArqRetornoSoap = TFormatoArq::tfaXml,
                FormatoArqRecibo = TFormatoArq::tfaXml, FormatoArqNota = TFormatoArq::tfaXml,
                FormatoArqEvento = TFormatoArq::tfaXml;
    bool ImprimirLocalPrestServ = false;
    TFscNFSeXAutenticacao Autenticacao;
    TFscNFSeXServicosDispobilizados ServicosDisponibilizados;
    TFscNFSeXParticularidades Particularidades;
    bool ImprimirOptanteSN = false;

    // Key "Params" of a section (empty when absent) into Params.
    void LoadParams(const TTabelaServicosNFSe& AINI, std::string_view ASession);
};

struct TWebserviceInfo {
    std::string LinkURL, NameSpace, XMLNameSpace;
    std::string Recepcionar, ConsultarLote, ConsultarNFSeRps, ConsultarSituacao, ConsultarNFSe, ConsultarNFSePorChave,
        ConsultarNFSePorFaixa, ConsultarNFSeServicoPrestado, ConsultarNFSeServicoTomado, ConsultarLinkNFSe,
        CancelarNFSe, GerarNFSe, RecepcionarSincrono, SubstituirNFSe, AbrirSessao, FecharSessao, TesteEnvio;
    std::string SoapAction;
    std::string GerarToken, EnviarEvento, ConsultarEvento, ConsultarDFe, ConsultarParam, ConsultarSeqRps, ObterDANFSE;
    std::string VersaoNT;
};

class TConfigWebServices {
public:
    std::string VersaoDados, VersaoAtrib, AtribVerLote;
    TWebserviceInfo Producao, Homologacao;

    // Every operation URL from "<prefix><Operation>"; the reception URL is read first and is the
    // default of every other operation.
    void LoadUrlProducao(const TTabelaServicosNFSe& AINI, std::string_view ASession);
    void LoadUrlHomologacao(const TTabelaServicosNFSe& AINI, std::string_view ASession);
    void LoadLinkUrlProducao(const TTabelaServicosNFSe& AINI, std::string_view ASession);
    void LoadLinkUrlHomologacao(const TTabelaServicosNFSe& AINI, std::string_view ASession);
    void LoadNameSpaceProducao(const TTabelaServicosNFSe& AINI, std::string_view ASession);
    void LoadNameSpaceHomologacao(const TTabelaServicosNFSe& AINI, std::string_view ASession);
    void LoadXMLNameSpaceProducao(const TTabelaServicosNFSe& AINI, std::string_view ASession);
    void LoadXMLNameSpaceHomologacao(const TTabelaServicosNFSe& AINI, std::string_view ASession);
    void LoadSoapActionProducao(const TTabelaServicosNFSe& AINI, std::string_view ASession);
    void LoadSoapActionHomologacao(const TTabelaServicosNFSe& AINI, std::string_view ASession);
    void LoadVersaoNTProducao(const TTabelaServicosNFSe& AINI, std::string_view ASession);
    void LoadVersaoNTHomologacao(const TTabelaServicosNFSe& AINI, std::string_view ASession);
    // One operation's URL from section "PadraoNacional" (AServico: its name, e.g. "ObterDANFSE").
    void LoadUrlProducaoAPIPadraoNacional(const TTabelaServicosNFSe& AINI, std::string_view AServico);
    void LoadUrlHomologacaoAPIPadraoNacional(const TTabelaServicosNFSe& AINI, std::string_view AServico);
};

struct TDocElement {
    std::string xmlns, InfElemento, DocElemento;
};

struct TConfigMsgDados {
    std::string Prefixo, PrefixoTS, DadosCabecalho;
    TDocElement XmlRps, LoteRps, LoteRpsSincrono, ConsultarSituacao, ConsultarLote, ConsultarNFSeRps, ConsultarNFSe,
        ConsultarNFSePorChave, ConsultarNFSePorFaixa, ConsultarNFSeServicoPrestado, ConsultarNFSeServicoTomado,
        ConsultarLinkNFSe, CancelarNFSe, GerarNFSe, SubstituirNFSe, AbrirSessao, FecharSessao, GerarToken, EnviarEvento,
        ConsultarEvento, ConsultarDFe, ConsultarParam, ConsultarSeqRps, ObterDANFSE;
    bool GerarNSLoteRps = false, GerarPrestadorLoteRps = false, UsarNumLoteConsLote = false;
};

struct TConfigAssinar {
    bool Rps = false, LoteRps = false, ConsultarSituacao = false, ConsultarLote = false, ConsultarNFSeRps = false,
         ConsultarNFSe = false, ConsultarNFSePorChave = false, ConsultarNFSePorFaixa = false,
         ConsultarNFSeServicoPrestado = false, ConsultarNFSeServicoTomado = false, ConsultarLinkNFSe = false,
         CancelarNFSe = false, RpsGerarNFSe = false, LoteGerarNFSe = false, RpsSubstituirNFSe = false,
         SubstituirNFSe = false, AbrirSessao = false, FecharSessao = false, GerarToken = false, EnviarEvento = false,
         ConsultarEvento = false, ConsultarDFe = false, ConsultarParam = false, ConsultarSeqRps = false;
    bool IncluirURI = false, AssinaturaAdicional = false;
    TAssinaturas Assinaturas = TAssinaturas::taConfigProvedor;
    std::string IdSignatureValue;
    bool ObterDANFSE = false;
};

struct TConfigSchemas {
    std::string Recepcionar, ConsultarSituacao, ConsultarLote, ConsultarNFSeRps, ConsultarNFSe, ConsultarNFSePorChave,
        ConsultarNFSePorFaixa, ConsultarNFSeServicoPrestado, ConsultarNFSeServicoTomado, CancelarNFSe, GerarNFSe,
        RecepcionarSincrono, SubstituirNFSe, AbrirSessao, FecharSessao, Teste, GerarToken, EnviarEvento,
        ConsultarEvento, ConsultarDFe, ConsultarParam, ConsultarSeqRps, ConsultarLinkNFSe, ObterDANFSE;
    bool Validar = false;
};

} // namespace nfse
