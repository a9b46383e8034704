// Providers of the NFS-e component: the interface the component and the readers hold, the base
// with the settings a city's system needs and the code conversions families override, the four
// layers (ABRASF 1.x, ABRASF 2.x, own layout, national standard) and the factory that turns a
// selection into a provider object.
//
// A provider is held through std::shared_ptr<IFscNFSeXProvider>: the component keeps one, a
// reader keeps another while it reads. It is configured once, right after construction
// (CriarProvider runs Configurar, the base's first and each layer's after it).
#pragma once

#include "FscNFSeXConfigProvider.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nfse {

class TFscNFSeX;
class TNFSe;
class TNFSeRClass;

// The 42 code conversions of a provider, in their order: X(kind, name, enumeration), kind being
// Cod (value -> code), Dec (ok flag and text -> value) or Desc (value -> caption).
#define NFSE_CONVERSOES_PROVEDOR(X) \
    X(Cod, SituacaoLoteRpsToStr, TSituacaoLoteRps) \
    X(Dec, StrToSituacaoLoteRps, TSituacaoLoteRps) \
    X(Desc, SituacaoLoteRpsToDescr, TSituacaoLoteRps) \
    X(Cod, SimNaoToStr, TnfseSimNao) \
    X(Dec, StrToSimNao, TnfseSimNao) \
    X(Desc, SimNaoDescricao, TnfseSimNao) \
    X(Cod, SimNaoOpcToStr, TnfseSimNaoOpc) \
    X(Dec, StrToSimNaoOpc, TnfseSimNaoOpc) \
    X(Cod, RegimeEspecialTributacaoToStr, TnfseRegimeEspecialTributacao) \
    X(Dec, StrToRegimeEspecialTributacao, TnfseRegimeEspecialTributacao) \
    X(Desc, RegimeEspecialTributacaoDescricao, TnfseRegimeEspecialTributacao) \
    X(Cod, SituacaoTributariaToStr, TnfseSituacaoTributaria) \
    X(Dec, StrToSituacaoTributaria, TnfseSituacaoTributaria) \
    X(Desc, SituacaoTributariaDescricao, TnfseSituacaoTributaria) \
    X(Cod, ResponsavelRetencaoToStr, TnfseResponsavelRetencao) \
    X(Dec, StrToResponsavelRetencao, TnfseResponsavelRetencao) \
    X(Desc, ResponsavelRetencaoDescricao, TnfseResponsavelRetencao) \
    X(Desc, NaturezaOperacaoDescricao, TnfseNaturezaOperacao) \
    X(Cod, TipoPessoaToStr, TTipoPessoa) \
    X(Dec, StrToTipoPessoa, TTipoPessoa) \
    X(Cod, ExigibilidadeISSToStr, TnfseExigibilidadeISS) \
    X(Dec, StrToExigibilidadeISS, TnfseExigibilidadeISS) \
    X(Desc, ExigibilidadeISSDescricao, TnfseExigibilidadeISS) \
    X(Cod, TipoRPSToStr, TTipoRPS) \
    X(Dec, StrToTipoRPS, TTipoRPS) \
    X(Cod, SituacaoTribToStr, TSituacaoTrib) \
    X(Dec, StrToSituacaoTrib, TSituacaoTrib) \
    X(Cod, TributacaoToStr, TTributacao) \
    X(Dec, StrToTributacao, TTributacao) \
    X(Desc, TributacaoDescricao, TTributacao) \
    X(Cod, TipoDeducaoToStr, TTipoDeducao) \
    X(Dec, StrToTipoDeducao, TTipoDeducao) \
    X(Cod, DeducaoPorToStr, TDeducaoPor) \
    X(Dec, StrToDeducaoPor, TDeducaoPor) \
    X(Cod, TipoTributacaoRPSToStr, TTipoTributacaoRPS) \
    X(Dec, StrToTipoTributacaoRPS, TTipoTributacaoRPS) \
    X(Cod, CondicaoPagToStr, TnfseCondicaoPagamento) \
    X(Dec, StrToCondicaoPag, TnfseCondicaoPagamento) \
    X(Cod, StatusRPSToStr, TStatusRPS) \
    X(Dec, StrToStatusRPS, TStatusRPS) \
    X(Cod, tpDedRedToStr, TtpDedRed) \
    X(Dec, StrTotpDedRed, TtpDedRed)

class IFscNFSeXProvider {
public:
    virtual ~IFscNFSeXProvider() = default;

    // Reads one XML into aNFSe through a new reader of the layout (see TFscNFSeXProvider).
    virtual bool LerXML(const std::string& aXML, TNFSe& aNFSe, TtpXML& ATipo, std::string& aXmlTratado) = 0;
    // The texts of the notes a text brings, each read on its own, when the layout's consultation
    // answers carry several notes that the provider can take apart; empty when the text is read as
    // it is (one note: never copied, a file of tens of megabytes is read in place).
    virtual std::vector<std::string> SepararNotas(const std::string& /*aXML*/) { return {}; }

    virtual TConfigGeral& ConfigGeral() = 0;
    virtual TConfigWebServices& ConfigWebServices() = 0;
    virtual TConfigMsgDados& ConfigMsgDados() = 0;
    virtual TConfigAssinar& ConfigAssinar() = 0;
    virtual TConfigSchemas& ConfigSchemas() = 0;
    virtual void AlteraVersao(TVersaoNFSe AVersao) = 0;
    virtual bool SuportaVersao(TVersaoNFSe AVersao) = 0;

#define NFSE_DECLARAR_Cod(Nome, T) virtual std::string Nome(T t) = 0;
#define NFSE_DECLARAR_Desc(Nome, T) virtual std::string Nome(T t) = 0;
#define NFSE_DECLARAR_Dec(Nome, T) virtual T Nome(bool& ok, std::string_view s) = 0;
#define NFSE_DECLARAR(K, Nome, T) NFSE_DECLARAR_##K(Nome, T)
    NFSE_CONVERSOES_PROVEDOR(NFSE_DECLARAR)
#undef NFSE_DECLARAR
#undef NFSE_DECLARAR_Cod
#undef NFSE_DECLARAR_Desc
#undef NFSE_DECLARAR_Dec

    // The class's name ("TFscNFSeProviderPadraoNacional", ...).
    virtual std::string_view NomeClasse() const = 0;
};

class TFscNFSeXProvider : public IFscNFSeXProvider, public std::enable_shared_from_this<TFscNFSeXProvider> {
public:
    // AOwner is the NFS-e component; EFscDFeException "Componente FscNFSeX não informado" without one.
    explicit TFscNFSeXProvider(TFscNFSeX* AOwner);
    ~TFscNFSeXProvider() override = default;

    // 1. a new reader of the layout reads aXML into aNFSe (environment, provider and services table
    // from the component); 2. ATipo and aXmlTratado from the reader; 3. an empty customer name
    // becomes "Tomador Não Identificado". The reader is freed in every case; its errors pass on.
    bool LerXML(const std::string& aXML, TNFSe& aNFSe, TtpXML& ATipo, std::string& aXmlTratado) override;

    TConfigGeral& ConfigGeral() override { return FConfigGeral; }
    TConfigWebServices& ConfigWebServices() override { return FConfigWebServices; }
    TConfigMsgDados& ConfigMsgDados() override { return FConfigMsgDados; }
    TConfigAssinar& ConfigAssinar() override { return FConfigAssinar; }
    TConfigSchemas& ConfigSchemas() override { return FConfigSchemas; }

#define NFSE_DECLARAR_Cod(Nome, T) std::string Nome(T t) override;
#define NFSE_DECLARAR_Desc(Nome, T) std::string Nome(T t) override;
#define NFSE_DECLARAR_Dec(Nome, T) T Nome(bool& ok, std::string_view s) override;
#define NFSE_DECLARAR(K, Nome, T) NFSE_DECLARAR_##K(Nome, T)
    NFSE_CONVERSOES_PROVEDOR(NFSE_DECLARAR)
#undef NFSE_DECLARAR
#undef NFSE_DECLARAR_Cod
#undef NFSE_DECLARAR_Desc
#undef NFSE_DECLARAR_Dec

    // Settings of the class: the base's values, then each layer's and the class's own changes.
    virtual void Configurar();
    // The city's and the provider's entries of the services table, with their precedence.
    virtual void CarregarConfigWebServices();
    // A new reader bound to aNFSe, owned by the caller.
    virtual std::unique_ptr<TNFSeRClass> CriarLeitor(TNFSe& aNFSe) = 0;

    TFscNFSeX* Owner() const { return FAOwner; }
    std::string DefaultNameSpaceURI;
    std::string PrefixoTS;

    // Creates a provider of class P for the component and configures it.
    template <class P>
    static std::shared_ptr<IFscNFSeXProvider> Criar(TFscNFSeX& AOwner)
    {
        auto p = std::make_shared<P>(&AOwner);
        p->Configurar();
        return p;
    }

    // Helpers of the settings routines (also for the families' named hooks).
    // All 24 schema names := nome; Validar := true.
    void DefinirSchemas(const std::string& nome);
    // xmlns of every message element and DefaultNameSpaceURI := uri.
    void DefinirNameSpace(const std::string& uri);
    // <cabecalho versao="VersaoAtrib" xmlns="uri or XmlRps.xmlns"><versaoDados>VersaoDados</versaoDados></cabecalho>
    std::string GerarCabecalho(const std::string& uri);

private:
    TFscNFSeX* FAOwner;
    TConfigGeral FConfigGeral;
    TConfigWebServices FConfigWebServices;
    TConfigMsgDados FConfigMsgDados;
    TConfigAssinar FConfigAssinar;
    TConfigSchemas FConfigSchemas;
};

// Namespaces of the layouts (sending side).
inline constexpr std::string_view kNameSpaceABRASFv1 = "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd";
inline constexpr std::string_view kNameSpaceABRASFv2 = "http://www.abrasf.org.br/nfse.xsd";
inline constexpr std::string_view kNameSpacePadraoNacional = "http://www.sped.fazenda.gov.br/nfse";

// Date formats of the ABRASF layers (sending side).
struct TFormatosDataABRASF {
    dfe::TFscTipoCampo FormatoDataRecebimento = dfe::TFscTipoCampo::tcDatHor;
    dfe::TFscTipoCampo FormatoDataEmissao = dfe::TFscTipoCampo::tcDatHor;
    dfe::TFscTipoCampo FormatoDataHora = dfe::TFscTipoCampo::tcDatHor;
};

class TFscNFSeProviderABRASFv1 : public TFscNFSeXProvider, public TFormatosDataABRASF {
public:
    using TFscNFSeXProvider::TFscNFSeXProvider;
    void Configurar() override;
    void AlteraVersao(TVersaoNFSe) override {}
    bool SuportaVersao(TVersaoNFSe) override { return true; }
};

class TFscNFSeProviderABRASFv2 : public TFscNFSeXProvider, public TFormatosDataABRASF {
public:
    using TFscNFSeXProvider::TFscNFSeXProvider;
    void Configurar() override;
    void AlteraVersao(TVersaoNFSe) override {}
    bool SuportaVersao(TVersaoNFSe) override { return true; }
};

class TFscNFSeProviderProprio : public TFscNFSeXProvider {
public:
    using TFscNFSeXProvider::TFscNFSeXProvider;
    void Configurar() override;
    void AlteraVersao(TVersaoNFSe) override {}
    bool SuportaVersao(TVersaoNFSe) override { return true; }
};

class TFscNFSeProviderPadraoNacional : public TFscNFSeProviderProprio {
public:
    using TFscNFSeProviderProprio::TFscNFSeProviderProprio;
    void Configurar() override;
    std::unique_ptr<TNFSeRClass> CriarLeitor(TNFSe& aNFSe) override;
    std::string_view NomeClasse() const override { return "TFscNFSeProviderPadraoNacional"; }

    // The national special-regime codes.
    std::string RegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao t) override;
    TnfseRegimeEspecialTributacao StrToRegimeEspecialTributacao(bool& ok, std::string_view s) override;
    std::string RegimeEspecialTributacaoDescricao(TnfseRegimeEspecialTributacao t) override;

    std::string Path, Method, Chave;
    int TipoConsultaEvento = 0;
};

// ------------------------------------------------------------------ factory

// One selection row: provider value, own-API rule, version (none: any) and the class made.
struct TLinhaProvedor {
    enum class TRegraApi { Qualquer, Sim, Nao };
    TnfseProvedor Provedor = TnfseProvedor::proNenhum;
    TRegraApi APIPropria = TRegraApi::Qualquer;
    std::optional<TVersaoNFSe> Versao;
    std::string Classe;
    std::function<std::shared_ptr<IFscNFSeXProvider>(TFscNFSeX&)> Criar;
};

class TFscNFSeXProviderManager {
public:
    // The provider for the component's Provedor, Versao and APIPropria, or null when no row
    // matches. Rows with APIPropria "Sim" are tried first when the flag is set and the provider
    // has such rows; then the other rows by version.
    static std::shared_ptr<IFscNFSeXProvider> GetProvider(TFscNFSeX& FscNFSe);
    // The row GetProvider uses for a selection, or null.
    static const TLinhaProvedor* Escolher(TnfseProvedor provedor, TVersaoNFSe versao, bool apiPropria);
    // Installed at program start (the provider families' generated registration).
    static void Registrar(TLinhaProvedor linha);
    static const std::vector<TLinhaProvedor>& Linhas();
    static void Limpar();   // for tests
};

} // namespace nfse
