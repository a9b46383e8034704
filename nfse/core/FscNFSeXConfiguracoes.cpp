/*
 * Sets up the NFS-e settings and turns a city code into a chosen provider. The constructor
 * installs NFS-e versions of the settings parts through the Create overrides. Storing a code runs
 * a fixed chain: SetCodigoMunicipio keeps a copy of the current state, LerParamsMunicipio fetches
 * the services table from the owning component, Selecionar reads the city's and provider's
 * sections, and the component then builds the provider whose layout is copied back. An exception
 * anywhere in that chain restores the copy.
 */
#include "FscNFSeXConfiguracoes.h"

#include "FscNFSeX.h"
#include "paths.h"

namespace nfse {

namespace {

// The web-service part of the NFS-e settings: its built-in table is the NFS-e services table.
class TWebServicesConfNFSe : public dfe::TWebServicesConf {
public:
    using dfe::TWebServicesConf::TWebServicesConf;
    std::string LerParamsDeRecurso() override
    {
        // Any other resource name falls through to the base class's table.
        if (ResourceName == "FscNFSeXServicos") return std::string(RecursoServicosNFSe());
        return dfe::TWebServicesConf::LerParamsDeRecurso();
    }
};

} // namespace

TConfiguracoesNFSe::TConfiguracoesNFSe(dfe::TFscDFe* AOwner) : dfe::TConfiguracoes(AOwner, SemPartes{})
{
    // The parts are created here, not by the base constructor, because virtual calls made while
    // the base is being constructed would not reach the Create overrides below. WebServices() is
    // used only after this call.
    CriarPartes();
    FPSessaoIni = "NFSe";
    WebServices().ResourceName = "FscNFSeXServicos";
}

std::unique_ptr<dfe::TGeralConf> TConfiguracoesNFSe::CreateGeralConf() { return std::make_unique<TGeralConfNFSe>(this); }
std::unique_ptr<dfe::TWebServicesConf> TConfiguracoesNFSe::CreateWebServicesConf()
{
    return std::make_unique<TWebServicesConfNFSe>(this);
}
std::unique_ptr<dfe::TArquivosConf> TConfiguracoesNFSe::CreateArquivosConf()
{
    return std::make_unique<TArquivosConfNFSe>(this);
}

std::string TArquivosConfNFSe::IniTabServicos()
{
    // Without an owner nothing is stored, so a later call that has one still does the lookup.
    if (FIniTabServicos.empty() && Configuracoes() && Configuracoes()->Owner())
        FIniTabServicos = qv::paths::findDataFile("TabServicos.ini").string();
    return FIniTabServicos;
}

// ------------------------------------------------------------------ selection

void TGeralConfNFSe::SetCodigoMunicipio(int valor)
{
    // Zero clears only the code; provider, version, names and table stay from the last selection.
    if (valor == 0) {
        FCodigoMunicipio = 0;
        return;
    }
    // A failed selection leaves every setting as it was (the component keeps its provider too).
    struct Estado {
        int codigo;
        TnfseProvedor provedor;
        TVersaoNFSe versao;
        std::string xProvedor, xMunicipio, xUF;
        TLayout layout;
        bool api;
        std::shared_ptr<const TTabelaServicosNFSe> tabela;
    } antes{FCodigoMunicipio, Provedor, Versao, FxProvedor, FxMunicipio, FxUF, FLayout, FAPIPropria, FPIniParams};
    // Must be stored before the call, since Selecionar builds the section name from it.
    FCodigoMunicipio = valor;
    try {
        LerParamsMunicipio();
    } catch (...) {
        FCodigoMunicipio = antes.codigo;
        Provedor = antes.provedor;
        Versao = antes.versao;
        FxProvedor = std::move(antes.xProvedor);
        FxMunicipio = std::move(antes.xMunicipio);
        FxUF = std::move(antes.xUF);
        FLayout = antes.layout;
        FAPIPropria = antes.api;
        FPIniParams = std::move(antes.tabela);
        throw;
    }
}

void TGeralConfNFSe::LerParamsMunicipio()
{
    auto* dono = dynamic_cast<TFscNFSeX*>(Configuracoes() ? Configuracoes()->Owner() : nullptr);
    // With no NFS-e component as owner the code stays stored, nothing is selected and no exception
    // is raised.
    if (!dono) return;
    dono->LerCidades();
    FPIniParams = dono->TabelaServicos();
    Selecionar();
    dono->SetProvider();
    if (dono->Provider()) FLayout = dono->Provider()->ConfigGeral().Layout;
}

void TGeralConfNFSe::Selecionar()
{
    using T = TTabelaServicosNFSe;
    const T& ini = *FPIniParams;
    const std::string c = std::to_string(FCodigoMunicipio);
    const T::TSecao* cidade = ini.Secao(c);
    FxMunicipio = T::Ler(cidade, "Nome");
    FxUF = T::Ler(cidade, "UF");
    FxProvedor = T::Ler(cidade, "Provedor");
    Provedor = StrToProvedor(FxProvedor);
    const T::TSecao* secaoProvedor = ini.Secao(FxProvedor);

    bool ok = false;
    if (secaoProvedor) {
        std::string p = T::Ler(secaoProvedor, "Versao", "1.00");
        std::string v = T::Ler(cidade, "Versao");
        if (!p.empty() && !v.empty()) {
            // The city's version wins over the provider's: with "1.01" in the city and "2.00" in
            // the provider, "1.01" is converted. "***" leaves Versao as it stood.
            if (v != "***") Versao = StrToVersaoNFSe(ok, v);
        } else {
            Versao = StrToVersaoNFSe(ok, p);
        }
    } else {
        std::string v = T::Ler(cidade, "Versao", "1.00");
        if (v != "***") Versao = StrToVersaoNFSe(ok, v);
    }

    std::string t = T::Ler(cidade, "Params");
    // A '*' anywhere in the city's parameters keeps the provider's from being added.
    if (t.find('*') == std::string::npos) t += T::Ler(secaoProvedor, "Params");
    // Only the presence of the key counts, not its value.
    FAPIPropria = t.find("APIPropria:") != std::string::npos;
    if (Versao >= TVersaoNFSe::ve102) FAPIPropria = false;

    // The national layouts override the provider and version read above, while the city's name and
    // UF stay. As Provedor is then set, a code absent from the table passes the last check.
    if (LayoutNFSe == TLayoutNFSe::lnfsPadraoNacionalv1 || LayoutNFSe == TLayoutNFSe::lnfsPadraoNacionalv101) {
        FxProvedor = "PadraoNacional";
        Provedor = TnfseProvedor::proPadraoNacional;
        Versao = LayoutNFSe == TLayoutNFSe::lnfsPadraoNacionalv101 ? TVersaoNFSe::ve101 : TVersaoNFSe::ve100;
    }
    // Tested before the general check so that a known city without a provider gets its own
    // message.
    if (!FxMunicipio.empty() && FxProvedor.empty() && LayoutNFSe == TLayoutNFSe::lnfsProvedor)
        throw EFscNFSeException("CodIBGE/Município: [" + c + "/" + FxMunicipio + "] não está associado a nenhum Provedor.");
    if (Provedor == TnfseProvedor::proNenhum) throw EFscNFSeException("Código do Município [" + c + "] não Encontrado.");
}

} // namespace nfse
