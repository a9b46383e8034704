/*
 * Configures a provider in layers, resolves its web service addresses, reads documents through it
 * and picks which provider to create. The base Configurar writes defaults and then loads the
 * service table; a derived layer calls its parent first and overrides what differs, so its own
 * settings win. LerXML hands the text to the reader that CriarLeitor returns and passes back kind
 * and treated text. The manager at the end keeps the registered rows and creates the provider of
 * the first row that fits the configuration.
 */
#include "FscNFSeXProvider.h"

#include "FscNFSeX.h"
#include "FscNFSeXClass.h"
#include "FscNFSeXLeitorPadraoNacional.h"

namespace nfse {

// ------------------------------------------------------------------ base

TFscNFSeXProvider::TFscNFSeXProvider(TFscNFSeX* AOwner) : FAOwner(AOwner)
{
    // Configurar, CarregarConfigWebServices and LerXML use FAOwner without a check, so a null
    // owner has to stop here.
    if (!AOwner) throw dfe::EFscDFeException("Componente FscNFSeX não informado");
}

void TFscNFSeXProvider::Configurar()
{
    TConfigGeral& g = FConfigGeral;
    g.Identificador = "Id";
    g.QuebradeLinha = ";";
    g.UseCertificateHTTP = true;
    g.UseAuthorizationHeader = false;
    g.NumMaxRpsGerar = 1;
    g.NumMaxRpsEnviar = 50;
    g.NumMinRpsEnviar = 1;
    g.TabServicosExt = false;
    g.ModoEnvio = TmodoEnvio::meAutomatico;
    g.ConsultaSitLote = false;
    g.ConsultaLote = true;
    g.ConsultaNFSe = true;
    g.CancPreencherMotivo = g.CancPreencherSerieNfse = g.CancPreencherCodVerificacao = false;
    g.DetalharServico = false;
    g.FormatoArqEnvio = g.FormatoArqRetorno = g.FormatoArqEnvioSoap = g.FormatoArqRetornoSoap = g.FormatoArqRecibo =
        g.FormatoArqNota = g.FormatoArqEvento = TFormatoArq::tfaXml;
    g.Autenticacao = {};
    g.Autenticacao.RequerCertificado = true;
    // The reset matters to the layers: they switch on the services they offer and rely on the
    // others having been cleared here.
    g.ServicosDisponibilizados = {};
    g.Particularidades = {};
    g.ImprimirOptanteSN = true;

    const TConfiguracoesNFSe& conf = FAOwner->Configuracoes();
    // These values are copied, so a later change of city, provider or environment in the component
    // is not seen here until Configurar runs again.
    g.Provedor = conf.Geral().Provedor;
    g.Versao = conf.Geral().Versao;
    g.xMunicipio = conf.Geral().xMunicipio();
    g.Ambiente = conf.WebServices().AmbienteCodigo() == 1 ? dfe::TFscTipoAmbiente::taProducao
                                                            : dfe::TFscTipoAmbiente::taHomologacao;
    g.CodIBGE = std::to_string(conf.Geral().CodigoMunicipio());
    g.IniTabServicos = conf.Arquivos().IniTabServicos();

    TConfigMsgDados& m = FConfigMsgDados;
    m.Prefixo.clear();
    m.PrefixoTS.clear();
    // The three values are namespace, inner element and document element. The namespace stays
    // empty here; the layers that call DefinirNameSpace fill it for the listed messages in one go.
    m.XmlRps = {"", "InfRps", "Rps"};
    m.LoteRps = {"", "LoteRps", "EnviarLoteRpsEnvio"};
    m.LoteRpsSincrono = {"", "LoteRps", "EnviarLoteRpsSincronoEnvio"};
    m.ConsultarSituacao = {"", "", "ConsultarSituacaoLoteRpsEnvio"};
    m.ConsultarLote = {"", "", "ConsultarLoteRpsEnvio"};
    m.ConsultarNFSeRps = {"", "", "ConsultarNfseRpsEnvio"};
    m.ConsultarNFSe = {"", "", "ConsultarNfseEnvio"};
    m.ConsultarNFSePorChave = {};
    m.ConsultarNFSePorFaixa = {"", "", "ConsultarNfseFaixaEnvio"};
    m.ConsultarNFSeServicoPrestado = {"", "", "ConsultarNfseServicoPrestadoEnvio"};
    m.ConsultarNFSeServicoTomado = {"", "", "ConsultarNfseServicoTomadoEnvio"};
    m.ConsultarLinkNFSe = {};
    m.CancelarNFSe = {"", "InfPedidoCancelamento", "Pedido"};
    m.GerarNFSe = {"", "", "GerarNfseEnvio"};
    m.SubstituirNFSe = {"", "SubstituicaoNfse", "SubstituirNfseEnvio"};
    m.AbrirSessao = m.FecharSessao = m.GerarToken = m.EnviarEvento = m.ConsultarEvento = m.ConsultarDFe =
        m.ConsultarParam = m.ConsultarSeqRps = m.ObterDANFSE = {};
    m.UsarNumLoteConsLote = false;

    TConfigAssinar& a = FConfigAssinar;
    a = {};
    a.IncluirURI = true;
    a.AssinaturaAdicional = false;
    a.Assinaturas = conf.Geral().Assinaturas;
    a.IdSignatureValue.clear();

    DefinirSchemas("nfse.xsd");
    FConfigWebServices.AtribVerLote.clear();
    // Runs after the defaults and before the derived layers' own statements, so a layer can still
    // override what the table supplied.
    CarregarConfigWebServices();
}

// Fills the addresses from up to three table sections, from the most specific to the most general:
// the city, the provider, then PadraoNacional. A later section mostly fills what is still empty;
// the exceptions are the national provider, the technical-note version of an own API, and the
// single services delegated to the national API.
void TFscNFSeXProvider::CarregarConfigWebServices()
{
    FAOwner->LerCidades();
    auto tabela = FAOwner->TabelaServicos();
    // ini refers to what tabela points at, so tabela has to stay in scope as long as ini is used.
    const TTabelaServicosNFSe& ini = *tabela;
    const TGeralConfNFSe& geral = FAOwner->Configuracoes().Geral();
    TConfigWebServices& w = FConfigWebServices;

    // s names the section being read: the city code first, such as "3550308", and the provider's
    // name from its reassignment below on. Moving a load across that reassignment changes its
    // source.
    std::string s = std::to_string(geral.CodigoMunicipio());
    const bool nacional = geral.Provedor == TnfseProvedor::proPadraoNacional;
    // The national provider's URL sets and link URLs always come from its own section (below):
    // the city's would only be replaced.
    if (!nacional) {
        w.LoadUrlProducao(ini, s);
        w.LoadUrlHomologacao(ini, s);
        w.LoadLinkUrlProducao(ini, s);
        w.LoadLinkUrlHomologacao(ini, s);
    }
    w.LoadXMLNameSpaceProducao(ini, s);
    w.LoadXMLNameSpaceHomologacao(ini, s);
    w.LoadNameSpaceProducao(ini, s);
    w.LoadNameSpaceHomologacao(ini, s);
    w.LoadSoapActionProducao(ini, s);
    w.LoadSoapActionHomologacao(ini, s);
    w.LoadVersaoNTProducao(ini, s);
    w.LoadVersaoNTHomologacao(ini, s);
    FConfigGeral.LoadParams(ini, s);

    std::string p = ini.Ler(s, "Params");
    // An asterisk in the city's Params cuts the fallback: the provider's Params are not added to
    // p, and the PadraoNacional block further down is skipped. With "*" for the city and
    // "APIPropria:" for the provider, apiPropria is false; with an empty city text it is true.
    // FConfigGeral receives the provider's parameters in both cases.
    const bool estrela = p.find('*') != std::string::npos;
    s = geral.xProvedor();
    FConfigGeral.LoadParams(ini, s);
    if (!estrela) p += ini.Ler(s, "Params");
    const bool apiPropria = !nacional && p.find("APIPropria:") != std::string::npos;

    if (apiPropria) {
        // Recepcionar stands for the whole URL set: a city that has it keeps its own set, even if
        // other addresses in that set are empty.
        if (w.Producao.Recepcionar.empty()) w.LoadUrlProducao(ini, s);
        if (w.Homologacao.Recepcionar.empty()) w.LoadUrlHomologacao(ini, s);
        if (w.Producao.LinkURL.empty()) w.LoadLinkUrlProducao(ini, s);
        if (w.Homologacao.LinkURL.empty()) w.LoadLinkUrlHomologacao(ini, s);
        // Unlike the URLs, the version is loaded from the provider's section without first testing
        // whether the city gave one.
        w.LoadVersaoNTProducao(ini, s);
        w.LoadVersaoNTHomologacao(ini, s);
    } else {
        // The national provider loads here unconditionally, because the city step was skipped and
        // Configurar does not clear addresses left by an earlier run.
        if (w.Producao.Recepcionar.empty() || nacional) w.LoadUrlProducao(ini, s);
        if (w.Homologacao.Recepcionar.empty() || nacional) w.LoadUrlHomologacao(ini, s);
        if (w.Producao.LinkURL.empty() || nacional) w.LoadLinkUrlProducao(ini, s);
        if (w.Homologacao.LinkURL.empty() || nacional) w.LoadLinkUrlHomologacao(ini, s);
    }

    if (!estrela) {
        const TFscNFSeXConfigParams& params = FConfigGeral.Params;
        for (const char* x : {"ConsultarNFSeRPS", "ConsultarNFSePorChave", "EnviarEvento", "ConsultarEvento",
                              "ConsultarDFe", "ConsultarParam", "ObterDANFSE"}) {
            // A service goes to the national address when it is listed under
            // ServicosPadraoNacional and not under ServicosAPIPropria; listed under both, it keeps
            // the address found so far. This replaces a filled address too, so it must follow the
            // city and provider loads.
            if (params.ParamTemValor("ServicosPadraoNacional", x) && !params.ParamTemValor("ServicosAPIPropria", x)) {
                w.LoadUrlProducaoAPIPadraoNacional(ini, x);
                w.LoadUrlHomologacaoAPIPadraoNacional(ini, x);
            }
        }
        if (w.Producao.LinkURL.empty() && params.ParamTemValor("ServicosPadraoNacional", "LinkNFSe"))
            w.LoadLinkUrlProducao(ini, "PadraoNacional");
        if (w.Homologacao.LinkURL.empty() && params.ParamTemValor("ServicosPadraoNacional", "LinkNFSe"))
            w.LoadLinkUrlHomologacao(ini, "PadraoNacional");
        // This fallback asks for no parameter: an empty version is enough, whereas the link above
        // also needs LinkNFSe to be delegated.
        if (w.Producao.VersaoNT.empty()) w.LoadVersaoNTProducao(ini, "PadraoNacional");
        if (w.Homologacao.VersaoNT.empty()) w.LoadVersaoNTHomologacao(ini, "PadraoNacional");
    }

    // s is still the provider's section. These fallbacks apply with or without the asterisk, and
    // production and homologation are tested separately, so one can come from the city and the
    // other from the provider.
    if (w.Producao.XMLNameSpace.empty()) w.LoadXMLNameSpaceProducao(ini, s);
    if (w.Homologacao.XMLNameSpace.empty()) w.LoadXMLNameSpaceHomologacao(ini, s);
    if (w.Producao.NameSpace.empty()) w.LoadNameSpaceProducao(ini, s);
    if (w.Homologacao.NameSpace.empty()) w.LoadNameSpaceHomologacao(ini, s);
    if (w.Producao.SoapAction.empty()) w.LoadSoapActionProducao(ini, s);
    if (w.Homologacao.SoapAction.empty()) w.LoadSoapActionHomologacao(ini, s);
}

bool TFscNFSeXProvider::LerXML(const std::string& aXML, TNFSe& aNFSe, TtpXML& ATipo, std::string& aXmlTratado)
{
    // The reader fills aNFSe directly, and its text, environment, provider and parameters must be
    // in place before LerXml runs.
    std::unique_ptr<TNFSeRClass> leitor = CriarLeitor(aNFSe);
    leitor->Arquivo = aXML;
    const TConfiguracoesNFSe& conf = FAOwner->Configuracoes();
    leitor->Ambiente = conf.WebServices().AmbienteCodigo() == 1 ? dfe::TFscTipoAmbiente::taProducao
                                                                 : dfe::TFscTipoAmbiente::taHomologacao;
    leitor->Provedor = conf.Geral().Provedor;
    leitor->IniParams = conf.Geral().PIniParams();
    bool resultado = leitor->LerXml();
    // Kind and text are taken after LerXml: the reader determines the kind and may have altered
    // Arquivo while reading.
    ATipo = leitor->tpXML;
    aXmlTratado = std::move(leitor->Arquivo);   // the reader ends here: no copy of a large text
    // Applied whatever resultado says, so a document without a customer name still shows a text in
    // its place.
    if (aNFSe.Tomador.RazaoSocial.empty()) aNFSe.Tomador.RazaoSocial = "Tomador Não Identificado";
    return resultado;
}

// Overwrites the schema of each listed service and turns validation on. A layer that needs its own
// file names, or Validar off, must set them after this call.
void TFscNFSeXProvider::DefinirSchemas(const std::string& nome)
{
    TConfigSchemas& c = FConfigSchemas;
    for (std::string* s : {&c.Recepcionar, &c.ConsultarSituacao, &c.ConsultarLote, &c.ConsultarNFSeRps, &c.ConsultarNFSe,
                           &c.ConsultarNFSePorChave, &c.ConsultarNFSePorFaixa, &c.ConsultarNFSeServicoPrestado,
                           &c.ConsultarNFSeServicoTomado, &c.CancelarNFSe, &c.GerarNFSe, &c.RecepcionarSincrono,
                           &c.SubstituirNFSe, &c.AbrirSessao, &c.FecharSessao, &c.Teste, &c.GerarToken, &c.EnviarEvento,
                           &c.ConsultarEvento, &c.ConsultarDFe, &c.ConsultarParam, &c.ConsultarSeqRps,
                           &c.ConsultarLinkNFSe, &c.ObterDANFSE})
        *s = nome;
    c.Validar = true;
}

// Replaces the namespace of the listed messages, so one that differs has to be set afterwards. It
// must run before GerarCabecalho(""), which takes its namespace from XmlRps.
void TFscNFSeXProvider::DefinirNameSpace(const std::string& uri)
{
    TConfigMsgDados& m = FConfigMsgDados;
    for (TDocElement* e : {&m.XmlRps, &m.LoteRps, &m.LoteRpsSincrono, &m.ConsultarSituacao, &m.ConsultarLote,
                           &m.ConsultarNFSeRps, &m.ConsultarNFSe, &m.ConsultarNFSePorChave, &m.ConsultarNFSePorFaixa,
                           &m.ConsultarNFSeServicoPrestado, &m.ConsultarNFSeServicoTomado, &m.CancelarNFSe,
                           &m.GerarNFSe, &m.SubstituirNFSe, &m.AbrirSessao, &m.FecharSessao, &m.GerarToken,
                           &m.EnviarEvento, &m.ConsultarEvento, &m.ConsultarDFe, &m.ConsultarParam,
                           &m.ConsultarSeqRps, &m.ConsultarLinkNFSe, &m.ObterDANFSE})
        e->xmlns = uri;
    DefaultNameSpaceURI = uri;
}

// Uses the version fields as they are at the time of the call, so the layers set them first. In
// the ABRASF v1 layer, versao and versaoDados both come out as 1.00, with the namespace of XmlRps
// because uri is empty.
std::string TFscNFSeXProvider::GerarCabecalho(const std::string& uri)
{
    return "<cabecalho versao=\"" + FConfigWebServices.VersaoAtrib + "\" xmlns=\"" +
           (uri.empty() ? FConfigMsgDados.XmlRps.xmlns : uri) + "\"><versaoDados>" + FConfigWebServices.VersaoDados +
           "</versaoDados></cabecalho>";
}

// The base conversions: the tables of the conversion unit.
#define NFSE_DEFINIR_Cod(Nome, T) \
    std::string TFscNFSeXProvider::Nome(T t) { return nfse::Nome(t); }
// The nfse:: qualifier is needed: inside the member, the bare name would find the member itself
// and call it without end.
#define NFSE_DEFINIR_Desc(Nome, T) \
    std::string TFscNFSeXProvider::Nome(T t) { return nfse::Nome(t); }
#define NFSE_DEFINIR_Dec(Nome, T) \
    T TFscNFSeXProvider::Nome(bool& ok, std::string_view s) { return nfse::Nome(ok, s); }
// K is pasted onto the macro name: Cod and Desc give an enum-to-text member, Dec a text-to-enum
// member that reports through ok. A new entry in the conversion list thus gets its definition here
// without further code.
#define NFSE_DEFINIR(K, Nome, T) NFSE_DEFINIR_##K(Nome, T)
NFSE_CONVERSOES_PROVEDOR(NFSE_DEFINIR)
#undef NFSE_DEFINIR

// ------------------------------------------------------------------ layers

void TFscNFSeProviderABRASFv1::Configurar()
{
    TFscNFSeXProvider::Configurar();
    FormatoDataRecebimento = FormatoDataEmissao = FormatoDataHora = dfe::TFscTipoCampo::tcDatHor;
    TConfigGeral& g = ConfigGeral();
    g.Layout = TLayout::loABRASF;
    g.ModoEnvio = TmodoEnvio::meLoteAssincrono;
    g.ConsultaSitLote = true;
    g.ConsultaPorFaixa = false;
    auto& s = g.ServicosDisponibilizados;
    s.EnviarLoteAssincrono = s.ConsultarSituacao = s.ConsultarLote = s.ConsultarRps = s.ConsultarNfse = s.CancelarNfse = true;
    DefinirNameSpace(std::string(kNameSpaceABRASFv1));
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "1.00";
    ConfigMsgDados().ConsultarNFSePorFaixa.InfElemento.clear();
    // Replaces the base's ConsultarNfseFaixaEnvio: in this layer a range query goes out in the
    // ordinary query element.
    ConfigMsgDados().ConsultarNFSePorFaixa.DocElemento = "ConsultarNfseEnvio";
    ConfigMsgDados().DadosCabecalho = GerarCabecalho("");
}

void TFscNFSeProviderABRASFv2::Configurar()
{
    TFscNFSeXProvider::Configurar();
    FormatoDataRecebimento = FormatoDataEmissao = FormatoDataHora = dfe::TFscTipoCampo::tcDatHor;
    TConfigGeral& g = ConfigGeral();
    g.Layout = TLayout::loABRASF;
    g.ModoEnvio = TmodoEnvio::meLoteSincrono;
    g.ConsultaPorFaixa = true;
    g.ConsultaPorFaixaPreencherNumNfseFinal = false;
    auto& s = g.ServicosDisponibilizados;
    s.EnviarLoteAssincrono = s.EnviarLoteSincrono = s.EnviarUnitario = s.ConsultarLote = s.ConsultarRps =
        s.ConsultarFaixaNfse = s.ConsultarServicoPrestado = s.ConsultarServicoTomado = s.CancelarNfse =
            s.SubstituirNfse = true;
    DefinirNameSpace(std::string(kNameSpaceABRASFv2));
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.00";
    ConfigWebServices().AtribVerLote = "versao";
    // Only the inner element changes from the base's InfRps; the document element Rps is the same
    // as there.
    ConfigMsgDados().XmlRps.InfElemento = "InfDeclaracaoPrestacaoServico";
    ConfigMsgDados().XmlRps.DocElemento = "Rps";
    // Comes after the namespace and the versions, since the header text is built once from their
    // current values.
    ConfigMsgDados().DadosCabecalho = GerarCabecalho("");
    ConfigMsgDados().GerarNSLoteRps = false;
}

void TFscNFSeProviderProprio::Configurar()
{
    TFscNFSeXProvider::Configurar();
    ConfigGeral().Layout = TLayout::loProprio;
}

void TFscNFSeProviderPadraoNacional::Configurar()
{
    TFscNFSeProviderProprio::Configurar();
    // One version text feeds the data version, the version attribute and the schema names: if it
    // is "1.01", the DPS schema becomes DPS_v1.01.xsd.
    const std::string v = VersaoNFSeToStr(Owner()->Configuracoes().Geral().Versao);
    TConfigGeral& g = ConfigGeral();
    g.Layout = TLayout::loPadraoNacional;
    // Two characters, a backslash and an n, not a line feed.
    g.QuebradeLinha = "\\n";
    g.ModoEnvio = TmodoEnvio::meUnitario;
    g.ConsultaLote = false;
    // JSON covers sending and returning; receipt, note and event formats keep the XML set by the
    // base.
    g.FormatoArqEnvio = g.FormatoArqRetorno = g.FormatoArqEnvioSoap = g.FormatoArqRetornoSoap = TFormatoArq::tfaJson;
    auto& s = g.ServicosDisponibilizados;
    s.EnviarUnitario = s.ConsultarNfseChave = s.ConsultarRps = s.EnviarEvento = s.ConsultarEvento = s.ConsultarDFe =
        s.ConsultarParam = s.ObterDANFSE = true;
    g.Particularidades.AtendeReformaTributaria = true;
    TConfigWebServices& w = ConfigWebServices();
    w.VersaoDados = w.VersaoAtrib = v;
    w.AtribVerLote = "versao";
    DefinirNameSpace(std::string(kNameSpacePadraoNacional));
    TConfigMsgDados& m = ConfigMsgDados();
    m.UsarNumLoteConsLote = false;
    m.DadosCabecalho = GerarCabecalho("");
    m.XmlRps.InfElemento = "infDPS";
    m.XmlRps.DocElemento = "DPS";
    m.EnviarEvento.InfElemento = "infPedReg";
    m.EnviarEvento.DocElemento = "pedRegEvento";
    ConfigAssinar().RpsGerarNFSe = ConfigAssinar().EnviarEvento = true;
    // Must precede the assignments below, which give five services a real file name; the others
    // keep this text.
    DefinirSchemas("***");
    TConfigSchemas& sc = ConfigSchemas();
    sc.GerarNFSe = sc.ConsultarNFSe = sc.ConsultarNFSeRps = sc.ConsultarEvento = "DPS_v" + v + ".xsd";
    sc.EnviarEvento = "pedRegEvento_v" + v + ".xsd";
}

// The special tax regime uses the national tables here instead of the base ones. Code, parsing and
// description are overridden together, so a value is written and read back with the same table
// family.
std::string TFscNFSeProviderPadraoNacional::RegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao t)
{
    return RegimeEspecialTributacaoToStrPadraoNacional(t);
}
TnfseRegimeEspecialTributacao TFscNFSeProviderPadraoNacional::StrToRegimeEspecialTributacao(bool& ok, std::string_view s)
{
    return StrToRegimeEspecialTributacaoPadraoNacional(ok, s);
}
std::string TFscNFSeProviderPadraoNacional::RegimeEspecialTributacaoDescricao(TnfseRegimeEspecialTributacao t)
{
    return RegimeEspecialTributacaoDescricaoPadraoNacional(t);
}

std::unique_ptr<TNFSeRClass> TFscNFSeProviderPadraoNacional::CriarLeitor(TNFSe& aNFSe)
{
    // shared_from_this needs the provider to be held by a shared_ptr already; on a provider
    // created on the stack it would throw.
    return CriarLeitorPadraoNacional(shared_from_this(), aNFSe);
}

// ------------------------------------------------------------------ factory

namespace {
std::vector<TLinhaProvedor>& linhas()
{
    // Built on first use, so rows can be registered during static initialisation in any order of
    // units.
    static std::vector<TLinhaProvedor> l;
    return l;
}
} // namespace

void TFscNFSeXProviderManager::Registrar(TLinhaProvedor linha) { linhas().push_back(std::move(linha)); }
const std::vector<TLinhaProvedor>& TFscNFSeXProviderManager::Linhas() { return linhas(); }
void TFscNFSeXProviderManager::Limpar() { linhas().clear(); }

// Returns the first row that fits, in registration order. A row without a version fits them all,
// so a row for one version must be registered before it to be reached. The pointer refers into the
// vector: Registrar or Limpar can leave it dangling.
const TLinhaProvedor* TFscNFSeXProviderManager::Escolher(TnfseProvedor provedor, TVersaoNFSe versao, bool apiPropria)
{
    using R = TLinhaProvedor::TRegraApi;
    bool temLinhasApi = false;
    for (const auto& l : linhas())
        if (l.Provedor == provedor && l.APIPropria == R::Sim) temLinhasApi = true;
    // Asking for the own API counts only if the provider has a row for it. With apiPropria true
    // and no such row, porApi is false and the ordinary rows are searched instead of finding
    // nothing.
    const bool porApi = apiPropria && temLinhasApi;
    for (const auto& l : linhas()) {
        if (l.Provedor != provedor) continue;
        if (porApi != (l.APIPropria == R::Sim)) continue;
        if (l.Versao && *l.Versao != versao) continue;
        return &l;
    }
    return nullptr;
}

std::shared_ptr<IFscNFSeXProvider> TFscNFSeXProviderManager::GetProvider(TFscNFSeX& FscNFSe)
{
    const TGeralConfNFSe& g = FscNFSe.Configuracoes().Geral();
    const TLinhaProvedor* l = Escolher(g.Provedor, g.Versao, g.APIPropria());
    // Null means that no row fits the provider and version, so the caller has to test the result.
    return l ? l->Criar(FscNFSe) : nullptr;
}

} // namespace nfse
