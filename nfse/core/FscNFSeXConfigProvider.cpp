/*
 * Loads a provider's configuration from the services table: its parameter string and, separately
 * for production and homologation, its web-service addresses and related texts. Parameters are
 * split once into name=value lines that the lookups then search. Operation addresses start from
 * the section's reception URL and are replaced by the section's own keys; the national API loaders
 * then overwrite single fields, so they have to run after the general URL loaders.
 */
#include "FscNFSeXConfigProvider.h"

#include "FscNFSeXServicos.h"
#include "text.h"

#include <unordered_map>

namespace nfse {

// ------------------------------------------------------------------ parameters

void TFscNFSeXConfigParams::SetAsString(const std::string& texto)
{
    // The same text again is not parsed a second time.
    if (texto == FAsString) return;
    FAsString = texto;
    std::string t = qv::trim(texto);
    // Both separators end up as '=', so "A:1|B=2" gives the lines "A=1" and "B=2". A colon inside
    // a value is changed too, so values are read back without colons.
    for (char& c : t)
        if (c == ':') c = '=';
    std::size_t inicio = 0;
    while (true) {
        std::size_t barra = t.find('|', inicio);
        // The piece after the last bar is stored as well. A trailing bar thus gives an empty line,
        // which Linha skips for having no '='.
        fSL.push_back(t.substr(inicio, barra == std::string::npos ? std::string::npos : barra - inicio));
        if (barra == std::string::npos) break;
        inicio = barra + 1;
    }
}

const std::string* TFscNFSeXConfigParams::Linha(std::string_view AParam) const
{
    // Returns the first line whose name matches, so with duplicates the earlier one wins. The
    // pointer refers to an element of fSL and should be used before SetAsString runs again.
    std::string procurado = qv::trim(AParam);
    for (const auto& l : fSL) {
        std::size_t igual = l.find('=');
        if (igual == std::string::npos) continue;
        if (qv::equalsIgnoreCasePt(std::string_view(l).substr(0, igual), procurado)) return &l;
    }
    return nullptr;
}

// Tells a parameter with an empty value from an absent one, which ValorParametro cannot, as it
// returns an empty string for both.
bool TFscNFSeXConfigParams::TemParametro(std::string_view AParam) const { return Linha(AParam) != nullptr; }

std::string TFscNFSeXConfigParams::ValorParametro(std::string_view AParam) const
{
    const std::string* l = Linha(AParam);
    // Cut at the first '=', so "A=b=c" has the value "b=c". Linha returns only lines that contain
    // one, so find always succeeds here.
    return l ? l->substr(l->find('=') + 1) : std::string();
}

bool TFscNFSeXConfigParams::ParamTemValor(std::string_view AParam, std::string_view AValor) const
{
    const std::string* l = Linha(AParam);
    // An absent parameter counts as having the empty value.
    if (!l) return AValor.empty();
    std::string_view valor = std::string_view(*l).substr(l->find('=') + 1);
    // Letter case ignored: a letter and its other case take the same number of bytes.
    for (std::size_t i = 0; i + AValor.size() <= valor.size(); ++i)
        if (qv::equalsIgnoreCasePt(valor.substr(i, AValor.size()), AValor)) return true;
    return false;
}

void TConfigGeral::LoadParams(const TTabelaServicosNFSe& AINI, std::string_view ASession)
{
    Params.SetAsString(AINI.Ler(ASession, "Params"));
}

// ------------------------------------------------------------------ web-service addresses

namespace {

// Links the two key names of an operation to the field that receives its address. The member
// pointer lets one table serve both the Producao and the Homologacao records; a new operation
// needs one more row in it.
struct ItemUrl {
    const char* pro;
    const char* hom;
    std::string TWebserviceInfo::*campo;
};

// Every operation URL but the reception one, with its production and test keys.
constexpr ItemUrl kItensUrl[] = {
    {"ProConsultarSituacao", "HomConsultarSituacao", &TWebserviceInfo::ConsultarSituacao},
    {"ProConsultarLote", "HomConsultarLote", &TWebserviceInfo::ConsultarLote},
    {"ProConsultarNFSeRps", "HomConsultarNFSeRps", &TWebserviceInfo::ConsultarNFSeRps},
    {"ProConsultarNFSe", "HomConsultarNFSe", &TWebserviceInfo::ConsultarNFSe},
    {"ProConsultarLinkNFSe", "HomConsultarLinkNFSe", &TWebserviceInfo::ConsultarLinkNFSe},
    {"ProCancelarNFSe", "HomCancelarNFSe", &TWebserviceInfo::CancelarNFSe},
    {"ProGerarNFSe", "HomGerarNFSe", &TWebserviceInfo::GerarNFSe},
    {"ProRecepcionarSincrono", "HomRecepcionarSincrono", &TWebserviceInfo::RecepcionarSincrono},
    {"ProSubstituirNFSe", "HomSubstituirNFSe", &TWebserviceInfo::SubstituirNFSe},
    {"ProAbrirSessao", "HomAbrirSessao", &TWebserviceInfo::AbrirSessao},
    {"ProFecharSessao", "HomFecharSessao", &TWebserviceInfo::FecharSessao},
    {"ProGerarToken", "HomGerarToken", &TWebserviceInfo::GerarToken},
    {"ProEnviarEvento", "HomEnviarEvento", &TWebserviceInfo::EnviarEvento},
    {"ProConsultarEvento", "HomConsultarEvento", &TWebserviceInfo::ConsultarEvento},
    {"ProConsultarDFe", "HomConsultarDFe", &TWebserviceInfo::ConsultarDFe},
    {"ProConsultarParam", "HomConsultarParam", &TWebserviceInfo::ConsultarParam},
    {"ProObterDANFSE", "HomObterDANFSE", &TWebserviceInfo::ObterDANFSE},
    {"ProConsultarNFSePorChave", "HomConsultarNFSePorChave", &TWebserviceInfo::ConsultarNFSePorChave},
    {"ProConsultarNFSePorFaixa", "HomConsultarNFSePorFaixa", &TWebserviceInfo::ConsultarNFSePorFaixa},
    {"ProConsultarNFSeServicoPrestado", "HomConsultarNFSeServicoPrestado", &TWebserviceInfo::ConsultarNFSeServicoPrestado},
    {"ProConsultarNFSeServicoTomado", "HomConsultarNFSeServicoTomado", &TWebserviceInfo::ConsultarNFSeServicoTomado},
    {"ProTesteEnvio", "HomTesteEnvio", &TWebserviceInfo::TesteEnvio},
    {"ProConsultarSeqRps", "HomConsultarSeqRps", &TWebserviceInfo::ConsultarSeqRps},
};

void carregarUrls(TWebserviceInfo& w, const TTabelaServicosNFSe& ini, std::string_view secao, bool producao)
{
    // The section's own keys are visited once (a section holds few of the 24 operation keys);
    // every operation first takes the reception URL.
    using Indice = std::unordered_map<std::string, std::string TWebserviceInfo::*, TTabelaServicosNFSe::HashNome,
                                      TTabelaServicosNFSe::IgualNome>;
    // Built on the first call and then shared by all later ones. Production and test names have
    // separate indexes, so a "Hom" key is never matched while loading production.
    static const Indice pro = [] {
        Indice r;
        for (const auto& i : kItensUrl) r.emplace(i.pro, i.campo);
        return r;
    }();
    static const Indice hom = [] {
        Indice r;
        for (const auto& i : kItensUrl) r.emplace(i.hom, i.campo);
        return r;
    }();
    const TTabelaServicosNFSe::TSecao* s = ini.Secao(secao);
    // Must be set before the loop that copies it. All operation fields are rewritten, so no
    // address of a previously selected section remains.
    w.Recepcionar = TTabelaServicosNFSe::Ler(s, producao ? "ProRecepcionar" : "HomRecepcionar");
    for (const auto& i : kItensUrl) w.*i.campo = w.Recepcionar;
    // Without the section there are no own keys to apply, and every operation keeps the value of
    // Recepcionar.
    if (!s) return;
    const Indice& indice = producao ? pro : hom;
    for (const auto& [chave, valor] : s->Chaves) {
        auto it = indice.find(std::string_view(chave));
        // With ProRecepcionar=U and ProCancelarNFSe=V, CancelarNFSe becomes V and the other
        // operations stay U. A key stored with an empty value replaces U as well, leaving that
        // operation without an address. Keys that are not operation URLs are not in the index and
        // are passed over.
        if (it != indice.end()) w.*(it->second) = valor;
    }
}

// The field of one national operation (the seven names of TServicoAPIPadraoNacional).
std::string* campoApi(TWebserviceInfo& w, std::string_view servico)
{
    // The caller passes the record, so the same mapping serves production and homologation.
    switch (StrToServicoAPIPadraoNacional(servico)) {
    case TServicoAPIPadraoNacional::sapConsultarNFSeRPS: return &w.ConsultarNFSeRps;
    case TServicoAPIPadraoNacional::sapConsultarNFSePorChave: return &w.ConsultarNFSePorChave;
    case TServicoAPIPadraoNacional::sapEnviarEvento: return &w.EnviarEvento;
    case TServicoAPIPadraoNacional::sapConsultarEvento: return &w.ConsultarEvento;
    case TServicoAPIPadraoNacional::sapConsultarDFe: return &w.ConsultarDFe;
    case TServicoAPIPadraoNacional::sapConsultarParam: return &w.ConsultarParam;
    case TServicoAPIPadraoNacional::sapObterDANFSE: return &w.ObterDANFSE;
    }
    // Reached for a value outside the seven cases; the two callers then store nothing.
    return nullptr;
}

} // namespace

void TConfigWebServices::LoadUrlProducao(const TTabelaServicosNFSe& AINI, std::string_view ASession)
{
    carregarUrls(Producao, AINI, ASession, true);
}
void TConfigWebServices::LoadUrlHomologacao(const TTabelaServicosNFSe& AINI, std::string_view ASession)
{
    carregarUrls(Homologacao, AINI, ASession, false);
}
void TConfigWebServices::LoadLinkUrlProducao(const TTabelaServicosNFSe& AINI, std::string_view ASession)
{
    // The link has no fallback to the reception URL, and carregarUrls does not touch it. The same
    // holds for the namespaces, the SOAP action and the VersaoNT loaded below: each field takes
    // just what its own key gives.
    Producao.LinkURL = AINI.Ler(ASession, "ProLinkURL");
}
void TConfigWebServices::LoadLinkUrlHomologacao(const TTabelaServicosNFSe& AINI, std::string_view ASession)
{
    Homologacao.LinkURL = AINI.Ler(ASession, "HomLinkURL");
}
void TConfigWebServices::LoadNameSpaceProducao(const TTabelaServicosNFSe& AINI, std::string_view ASession)
{
    Producao.NameSpace = AINI.Ler(ASession, "ProNameSpace");
}
void TConfigWebServices::LoadNameSpaceHomologacao(const TTabelaServicosNFSe& AINI, std::string_view ASession)
{
    Homologacao.NameSpace = AINI.Ler(ASession, "HomNameSpace");
}
void TConfigWebServices::LoadXMLNameSpaceProducao(const TTabelaServicosNFSe& AINI, std::string_view ASession)
{
    Producao.XMLNameSpace = AINI.Ler(ASession, "ProXMLNameSpace");
}
void TConfigWebServices::LoadXMLNameSpaceHomologacao(const TTabelaServicosNFSe& AINI, std::string_view ASession)
{
    Homologacao.XMLNameSpace = AINI.Ler(ASession, "HomXMLNameSpace");
}
void TConfigWebServices::LoadSoapActionProducao(const TTabelaServicosNFSe& AINI, std::string_view ASession)
{
    Producao.SoapAction = AINI.Ler(ASession, "ProSoapAction");
}
void TConfigWebServices::LoadSoapActionHomologacao(const TTabelaServicosNFSe& AINI, std::string_view ASession)
{
    Homologacao.SoapAction = AINI.Ler(ASession, "HomSoapAction");
}
void TConfigWebServices::LoadVersaoNTProducao(const TTabelaServicosNFSe& AINI, std::string_view ASession)
{
    Producao.VersaoNT = AINI.Ler(ASession, "ProVersaoNT");
}
void TConfigWebServices::LoadVersaoNTHomologacao(const TTabelaServicosNFSe& AINI, std::string_view ASession)
{
    Homologacao.VersaoNT = AINI.Ler(ASession, "HomVersaoNT");
}

void TConfigWebServices::LoadUrlProducaoAPIPadraoNacional(const TTabelaServicosNFSe& AINI, std::string_view AServico)
{
    // The section is fixed and the key is built from the service name: "EnviarEvento" reads
    // "ProEnviarEvento". What is read replaces the field without a check, including the address
    // LoadUrlProducao put there, so calling that one later would undo this.
    if (std::string* c = campoApi(Producao, AServico)) *c = AINI.Ler("PadraoNacional", "Pro" + std::string(AServico));
}
void TConfigWebServices::LoadUrlHomologacaoAPIPadraoNacional(const TTabelaServicosNFSe& AINI, std::string_view AServico)
{
    // Follows the same order rule with LoadUrlHomologacao, reading keys that start with "Hom".
    if (std::string* c = campoApi(Homologacao, AServico)) *c = AINI.Ler("PadraoNacional", "Hom" + std::string(AServico));
}

} // namespace nfse
