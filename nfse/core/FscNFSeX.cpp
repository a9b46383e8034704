/*
 * Ties the NFS-e component to its settings, its loaded documents, its provider and one DANFSe
 * printer. The two link setters call each other until both pointers agree, so either side may
 * start or end the link. LerCidades supplies the services table, SetProvider copies the chosen
 * provider's capabilities into the general settings, and GetNumID turns a document into a file
 * name. The party merges reach the documents and the issuer settings through the linked component,
 * except the customer merge that is handed a document.
 */
#include "FscNFSeX.h"

#include "FscNFSeXClass.h"
#include "FscNFSeXNotasFiscais.h"

#include <charconv>

namespace nfse {

// ------------------------------------------------------------------ DANFSe link

TFscNFSeXDANFSeClass::~TFscNFSeXDANFSeClass()
{
    // Notificar just clears the component's pointer and does not call back, as the derived part of
    // this printer is already destroyed here.
    if (FFscNFSe) FFscNFSe->Notificar(this);
}

void TFscNFSeXDANFSeClass::SetFscNFSe(TFscNFSeX* valor)
{
    if (valor == FFscNFSe) return;
    // The new pointer is stored before the other side is called, which ends the mutual recursion:
    // linking printer P to component C stores C, C.SetDANFSE(P) stores P, and its last check finds
    // P already pointing to C. The old component is released only if it still points to this
    // printer.
    TFscNFSeX* antigo = FFscNFSe;
    FFscNFSe = valor;
    if (antigo && antigo->DANFSE() == this) antigo->SetDANFSE(nullptr);
    if (valor && valor->DANFSE() != this) valor->SetDANFSE(this);
}

void TFscNFSeXDANFSeClass::VisualizarDANFSe(TNFSe&) { throw EFscNFSeException("VisualizarDANFSe"); }
void TFscNFSeXDANFSeClass::ImprimirDANFSe(TNFSe&) { throw EFscNFSeException("ImprimirDANFSe"); }
void TFscNFSeXDANFSeClass::ImprimirDANFSePDF(TNFSe&) { throw EFscNFSeException("ImprimirDANFSePDF"); }

namespace {
// Always writes destino, so its earlier value is lost even when both sources are empty.
void mesclar(std::string& destino, const std::string& documento, const std::string& configuracao)
{
    destino = documento.empty() ? configuracao : documento;
}
// With destino "A", an empty document value leaves "A" and a document value "B" gives "B".
void sobrepor(std::string& destino, const std::string& documento)
{
    if (!documento.empty()) destino = documento;
}
TFscNFSeX& componente(TFscNFSeX* c)
{
    if (!c) throw EFscNFSeException("Componente FscNFSe não associado.");
    return *c;
}
} // namespace

void TFscNFSeXDANFSeClass::SetDadosPrestador()
{
    TFscNFSeX& c = componente(FFscNFSe);
    // Document 0 is used however many are loaded. Name, CNPJ and municipal registration fall back
    // to the issuer settings themselves, the other fields to their DadosEmitente part; Logo stays
    // as configured.
    const TNFSe& d = c.NotasFiscais().Items(0).NFSe();
    const TEmitenteConfNFSe& e = c.Configuracoes().Geral().Emitente;
    const TDadosEmitente& de = e.DadosEmitente;
    const TDadosPrestador& p = d.Prestador;
    mesclar(Prestador.RazaoSocial, p.RazaoSocial, e.RazSocial);
    mesclar(Prestador.CNPJ, p.IdentificacaoPrestador.CpfCnpj, e.CNPJ);
    mesclar(Prestador.InscricaoMunicipal, p.IdentificacaoPrestador.InscricaoMunicipal, e.InscMun);
    mesclar(Prestador.InscricaoEstadual, p.IdentificacaoPrestador.InscricaoEstadual, de.InscricaoEstadual);
    mesclar(Prestador.NomeFantasia, p.NomeFantasia, de.NomeFantasia);
    mesclar(Prestador.Endereco, p.Endereco.Endereco, de.Endereco);
    mesclar(Prestador.Numero, p.Endereco.Numero, de.Numero);
    mesclar(Prestador.Complemento, p.Endereco.Complemento, de.Complemento);
    mesclar(Prestador.Bairro, p.Endereco.Bairro, de.Bairro);
    mesclar(Prestador.CEP, p.Endereco.CEP, de.CEP);
    mesclar(Prestador.UF, p.Endereco.UF, de.UF);
    mesclar(Prestador.Municipio, p.Endereco.xMunicipio, de.Municipio);
    mesclar(Prestador.CodigoMunicipio, p.Endereco.CodigoMunicipio, de.CodigoMunicipio);
    mesclar(Prestador.Fone, p.Contato.Telefone, de.Telefone);
    mesclar(Prestador.EMail, p.Contato.Email, de.Email);
}

void TFscNFSeXDANFSeClass::SetDadosTomador(const TNFSe& NFSe)
{
    const TDadosTomador& t = NFSe.Tomador;
    sobrepor(Tomador.InscricaoEstadual, t.IdentificacaoTomador.InscricaoEstadual);
    sobrepor(Tomador.InscricaoMunicipal, t.IdentificacaoTomador.InscricaoMunicipal);
    sobrepor(Tomador.Endereco, t.Endereco.Endereco);
    sobrepor(Tomador.Complemento, t.Endereco.Complemento);
    sobrepor(Tomador.Fone, t.Contato.Telefone);
    sobrepor(Tomador.Email, t.Contato.Email);
}

void TFscNFSeXDANFSeClass::SetDadosTomador(int indice)
{
    SetDadosTomador(componente(FFscNFSe).NotasFiscais().Items(indice).NFSe());
}

// ------------------------------------------------------------------ component

TFscNFSeX::TFscNFSeX() : dfe::TFscDFe(Adiado{})
{
    // Called from this body because a virtual call made during the base constructor would not
    // reach the overrides of this class, CriarConfiguracoes among them.
    Inicializar();
    FNotasFiscais = std::make_unique<TNotasFiscais>(this);
}

TFscNFSeX::~TFscNFSeX()
{
    if (FDANFSE) {
        TFscNFSeXDANFSeClass* d = FDANFSE;
        // Cleared before the printer is told, so that SetFscNFSe(nullptr) finds no link back and
        // does not call SetDANFSE on an object being destroyed.
        FDANFSE = nullptr;
        if (d->FscNFSe() == this) d->SetFscNFSe(nullptr);
    }
    // The list was given a pointer to this component, so it goes first, while the other members
    // still exist.
    FNotasFiscais.reset();
    FProvider.reset();
}

// Configuracoes() casts the base's settings to TConfiguracoesNFSe without a check, so the object
// made here must be of that type or derived from it.
std::unique_ptr<dfe::TConfiguracoes> TFscNFSeX::CriarConfiguracoes() { return std::make_unique<TConfiguracoesNFSe>(this); }

void TFscNFSeX::SetDANFSE(TFscNFSeXDANFSeClass* valor)
{
    if (valor == FDANFSE) return;
    TFscNFSeXDANFSeClass* antigo = FDANFSE;
    FDANFSE = valor;
    if (antigo && antigo->FscNFSe() == this) antigo->SetFscNFSe(nullptr);
    if (valor && valor->FscNFSe() != this) valor->SetFscNFSe(this);
}

void TFscNFSeX::Notificar(TFscNFSeXDANFSeClass* removido)
{
    // A printer that has already been replaced must not break the link to the current one.
    if (removido && removido == FDANFSE) FDANFSE = nullptr;
}

void TFscNFSeX::LerCidades()
{
    // The table is parsed once per component: a selection is then a few look-ups. It is read
    // again only when Params was emptied (LerParams refills it from the file or the built-in table).
    dfe::TWebServicesConf& ws = Configuracoes().WebServices();
    if (FTabelaServicos && !ws.Params.empty()) return;
    if (ws.Params.empty()) ws.LerParams();
    // Params that are filled while no table exists are parsed without another read. Holders of a
    // previous table keep it, since only this component's shared pointer changes.
    FTabelaServicos = TTabelaServicosNFSe::Analisar(ws.Params);
}

void TFscNFSeX::SetProvider()
{
    auto novo = TFscNFSeXProviderManager::GetProvider(*this);
    // Stored even when null, so the previous provider does not stay selected.
    FProvider = novo;
    if (!novo) return;
    TGeralConfNFSe& g = Configuracoes().Geral();
    TConfigGeral& c = novo->ConfigGeral();
    c.TabServicosExt = Configuracoes().Arquivos().TabServicosExt;
    // These lists are matched by position, here and below: their order must follow the members of
    // the target types, and two swapped flags would go unnoticed.
    g.Autenticacao = {c.Autenticacao.RequerCertificado, c.Autenticacao.RequerLogin, c.Autenticacao.RequerChaveAcesso,
                      c.Autenticacao.RequerChaveAutorizacao, c.Autenticacao.RequerFraseSecreta};
    const auto& s = c.ServicosDisponibilizados;
    g.ServicosDisponibilizados = {s.EnviarLoteAssincrono, s.EnviarLoteSincrono, s.EnviarUnitario, s.ConsultarSituacao,
                                  s.ConsultarLote, s.ConsultarRps, s.ConsultarNfse, s.ConsultarFaixaNfse,
                                  s.ConsultarServicoPrestado, s.ConsultarServicoTomado, s.CancelarNfse, s.SubstituirNfse,
                                  s.GerarToken, s.EnviarEvento, s.ConsultarEvento, s.ConsultarDFe, s.ConsultarParam,
                                  s.ConsultarSeqRps, s.ConsultarLinkNfse, s.ConsultarNfseChave, s.TestarEnvio};
    g.Particularidades = {c.Particularidades.PermiteMaisDeUmServico, c.Particularidades.PermiteTagOutrasInformacoes,
                          c.Particularidades.AtendeReformaTributaria};
}

namespace {

// "NFS35-1" gives "351"; a text without digits gives an empty string, which GetNumID takes as no
// identifier.
std::string soDigitos(std::string_view s)
{
    std::string r;
    for (char c : s)
        if (c >= '0' && c <= '9') r += c;
    return r;
}

// Letters are kept, so "12.ab/3" gives "12AB3".
std::string soLetrasDigitosMaiusculas(std::string_view s)
{
    std::string r;
    for (char c : s) {
        if (c >= 'a' && c <= 'z') r += static_cast<char>(c - 'a' + 'A');
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) r += c;
    }
    return r;
}

// The whole text must be a number that fits: empty text, "12A" and an overflowing value all give
// 0.
int64_t numero64(const std::string& s)
{
    int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() ? v : 0;
}

} // namespace

std::string TFscNFSeX::GetNumID(const TNFSe* ANFSe)
{
    if (!ANFSe) throw EFscNFSeException("Não foi informado o objeto TNFSe para gerar a chave!");
    // Number and series are taken as a pair from the same source: once the NFS-e has a number, the
    // RPS series is not used, even if SeriePrestacao is empty.
    const bool temNumero = !ANFSe->Numero.empty();
    const std::string numero = temNumero ? ANFSe->Numero : ANFSe->IdentificacaoRps.Numero;
    const std::string serie = temNumero ? ANFSe->SeriePrestacao : ANFSe->IdentificacaoRps.Serie;
    const std::string& cnpj = ANFSe->Prestador.IdentificacaoPrestador.CpfCnpj;
    const TGeralConfNFSe& g = Configuracoes().Geral();

    std::string id;
    if (g.Provedor == TnfseProvedor::proPadraoNacional || g.APIPropria() || !ANFSe->infNFSe.nNFSe.empty())
        id = soDigitos(ANFSe->infNFSe.ID);
    // Also reached on the national layout when infNFSe.ID has no digits. Without the long name,
    // number "123" and series "A" give "123A".
    if (id.empty()) {
        if (Configuracoes().Arquivos().NomeLongoNFSe)
            id = GerarChaveNFSe(Configuracoes().WebServices().UFCodigo(), soLetrasDigitosMaiusculas(cnpj), 56,
                                ANFSe->DataEmissao, numero64(numero));
        else
            id = numero + serie;
    }
    // The identifier names files: only a plain, bounded name is accepted.
    bool valido = !id.empty() && id.size() <= 100;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_'))
            valido = false;
    if (!valido) throw EFscNFSeException("Identificador da NFS-e inválido para nome de arquivo: \"" + id.substr(0, 120) + "\"");
    return id;
}

} // namespace nfse
