/*
 * Gives the fiscal-document components their common services: a signing driver set up from the
 * configuration, error reporting, saving of XML, e-mail, and the lookup of service addresses and
 * schema files. Inicializar must have run before the configuration is used. Service addresses come
 * from an INI table parsed on the first lookup and kept; LerServicoDeParams searches it session by
 * session, then lets the schema files found on disk decide the version. The mail and integrator
 * components belong to others: each keeps a list of the objects using it and tells them when it is
 * destroyed, so that no pointer to it stays behind.
 */
#include "FscDFe.h"

#include <atomic_file.h>
#include <encoding.h>
#include <paths.h>
#include <text.h>

#include <algorithm>
#include <filesystem>

namespace dfe {

namespace fs = std::filesystem;

namespace {

// Changes ASCII letters only, so the bytes of accented letters stay as they are. Used to compare
// session and key names without regard to case.
std::string Maiusculas(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return r;
}

} // namespace

// Builds the driver and the configuration at once. The constructor taking Adiado does not, and
// leaves the call to Inicializar to whoever uses it.
TFscDFe::TFscDFe() : TFscDFe(Adiado{}) { Inicializar(); }

TFscDFe::TFscDFe(Adiado) {}

TFscDFe::~TFscDFe()
{
    // Takes this object off both lists; otherwise a component destroyed later would notify an
    // object that no longer exists.
    vincular(FMAIL, nullptr);
    vincular(FIntegrador, nullptr);
}

TFscComponenteVinculavel::~TFscComponenteVinculavel()
{
    // A copy: each notice removes its component from the list.
    const std::vector<TFscDFe*> observadores = FObservadores;
    for (TFscDFe* c : observadores) c->Notification(this);
}

// Updates only the components' lists; the caller changes its own pointer. Either argument may be
// null, for linking or unlinking alone.
void TFscDFe::vincular(TFscComponenteVinculavel* antigo, TFscComponenteVinculavel* novo)
{
    if (antigo) {
        auto& o = antigo->FObservadores;
        o.erase(std::remove(o.begin(), o.end(), this), o.end());
    }
    if (novo) novo->FObservadores.push_back(this);
}

void TFscDFe::SetMAIL(TDODoZevu* v)
{
    if (v == FMAIL) return;
    // Must come before the assignment, while FMAIL still points to the component being left.
    vincular(FMAIL, v);
    FMAIL = v;
}

void TFscDFe::SetIntegrador(TFscIntegrador* v)
{
    if (v == FIntegrador) return;
    vincular(FIntegrador, v);
    FIntegrador = v;
}

// Called from the destructor of the linked component. Its list can still be changed here, because
// members are destroyed only after the destructor's body has run.
void TFscDFe::Notification(TFscComponenteVinculavel* AComponent)
{
    if (!AComponent) return;
    // The cast brings FMAIL to the base type, so that both sides compare as addresses of the same
    // base object.
    if (FMAIL && AComponent == static_cast<TFscComponenteVinculavel*>(FMAIL)) {
        vincular(FMAIL, nullptr);
        FMAIL = nullptr;
    } else if (FIntegrador && AComponent == static_cast<TFscComponenteVinculavel*>(FIntegrador)) {
        vincular(FIntegrador, nullptr);
        FIntegrador = nullptr;
    }
}

void TFscDFe::Inicializar()
{
    // Created before the configuration, which receives this object. Setting the sources and the
    // password below opens no certificate: that waits for the first signature or CNPJ query.
    FSSL = std::make_unique<TDFeSSL>();
    FPConfiguracoes = CriarConfiguracoes();
    TConfiguracoes& c = *FPConfiguracoes;
    FSSL->SetURLPFX(c.Certificados().URLPFX());
    FSSL->SetArquivoPFX(c.Certificados().ArquivoPFX());
    FSSL->SetDadosPFX(c.Certificados().DadosPFX());
    FSSL->NameSpaceURI = GetNameSpaceURI();
    FSSL->SetNumeroSerie(c.Certificados().NumeroSerie());
    FSSL->SetSenha(c.Certificados().Senha());
    FSSL->ProxyHost = c.WebServices().ProxyHost();
    FSSL->ProxyPass = c.WebServices().ProxyPass();
    FSSL->ProxyPort = c.WebServices().ProxyPort();
    FSSL->ProxyUser = c.WebServices().ProxyUser();
    FSSL->TimeOut = c.WebServices().TimeOut();
    FSSL->TimeOutPorThread = c.WebServices().TimeOutPorThread();
    FSSL->SSLCryptLib = c.Geral().SSLCryptLib();
    FSSL->SSLHttpLib = c.Geral().SSLHttpLib();
    FSSL->SSLXmlSignLib = c.Geral().SSLXmlSignLib();
    // Drops any table parsed earlier, so the next lookup builds it again from the configuration.
    FPIniParams = qv::IniFile();
    FPIniParamsCarregado = false;
}

std::unique_ptr<TConfiguracoes> TFscDFe::CriarConfiguracoes() { return std::make_unique<TConfiguracoes>(this); }

void TFscDFe::FazerLog(const std::string& Msg, bool& Tratado)
{
    // Cleared first: with an empty message or no OnGerarLog handler the error counts as not
    // handled, and callers throw.
    Tratado = false;
    if (!Msg.empty() && OnGerarLog) OnGerarLog(Msg, Tratado);
}

// Returns normally when the log handler marks the error as handled, so the code after a call must
// cope with that. With an exception given, its text follows the message on a new line: "Erro ao
// salvar.", then the cause.
void TFscDFe::GerarException(const std::string& Msg, const std::exception* E)
{
    std::string texto = Msg;
    if (E) texto = Msg.empty() ? std::string(E->what()) : Msg + "\r\n" + E->what();
    bool tratado = false;
    FazerLog("ERRO: " + texto, tratado);
    if (!tratado) throw EFscDFeException(texto);
}

// Returns true once the file is written. False comes back only when the log handler marked the
// error as handled; otherwise the error is thrown.
bool TFscDFe::Gravar(const std::string& NomeArquivo, const std::string& ConteudoXML, const std::string& aPath,
                     bool ConteudoEhUTF8)
{
    try {
        std::string nome = NomeArquivo;
        // Both kinds of slash are accepted: "C:\notas\1.xml" splits into the folder "C:/notas/"
        // and the file "1.xml".
        for (char& c : nome)
            if (c == '\\') c = '/';
        size_t barra = nome.rfind('/');
        std::string arquivo = barra == std::string::npos ? nome : nome.substr(barra + 1);
        std::string pasta = barra == std::string::npos ? std::string() : nome.substr(0, barra + 1);
        if (arquivo.empty()) throw EFscDFeException("Nome de arquivo não informado");
        // A folder in the name itself wins, then `aPath`, then the configured PathSalvar; when all
        // are empty the current folder is used.
        if (pasta.empty()) pasta = aPath;
        if (pasta.empty()) pasta = Configuracoes().Arquivos().PathSalvar();
        pasta = PathComBarra(pasta);

        std::string conteudo = ConteudoXML;
        // Searches from the start after each removal, so a marker formed by the joining of its
        // neighbours goes too.
        for (size_t p; (p = conteudo.find("<-><->")) != std::string::npos;) conteudo.erase(p, 6);
        bool declara = XmlDeclaraUTF8(conteudo);
        // Text that declares UTF-8 is written as it is, even when ConteudoEhUTF8 is false:
        // converting it again would spoil its accents. Undeclared text is converted from
        // Windows-1252, or, when the caller says it is UTF-8 already, only gets the declaration in
        // front.
        if (!ConteudoEhUTF8 || declara) {
            if (!declara) {
                if (conteudo.find("<?xml") != std::string::npos) conteudo = RemoverPrimeiraInstrucao(conteudo);
                conteudo = kDeclaracaoUTF8 + qv::cp1252ToUtf8(conteudo);
            }
        } else {
            conteudo = kDeclaracaoUTF8 + conteudo;
        }
        fs::path dir = qv::paths::fromText(pasta.empty() ? std::string(".") : pasta);
        std::error_code ec;
        // The check reports trouble through `ec` without throwing; create_directories throws, and
        // its error ends in the last handler below.
        if (!fs::is_directory(dir, ec)) fs::create_directories(dir);
        qv::writeFileAtomically(dir / arquivo, conteudo);
        return true;
    } catch (const EFscDFeException& e) {
        bool tratado = false;
        // Logged and rethrown with its own text, where other exceptions are wrapped by
        // GerarException under "Erro ao salvar.".
        FazerLog(std::string("ERRO: ") + e.what(), tratado);
        if (!tratado) throw;
        return false;
    } catch (const std::exception& e) {
        GerarException("Erro ao salvar.", &e);
        return false;
    }
}

// Null lists and a null StreamNFe are skipped; a null sMensagem leaves both bodies unset. A
// missing mail component is thrown directly, without passing through the log.
void TFscDFe::EnviarEmail(const std::string& sPara, const std::string& sAssunto,
                          const std::vector<std::string>* sMensagem, const std::vector<std::string>* sCC,
                          const std::vector<std::string>* Anexos, const std::string* StreamNFe,
                          const std::string& NomeArq, const std::vector<std::string>* sReplyTo,
                          const std::vector<std::string>* sBCC)
{
    if (!FMAIL) throw EFscDFeException("Componente DODoZevu não associado");
    FMAIL->Clear();
    FMAIL->AddAddress(sPara, "");
    FMAIL->SetSubject(sAssunto);
    if (sMensagem) {
        std::string corpo;
        for (size_t i = 0; i < sMensagem->size(); ++i) {
            if (i) corpo += "\r\n";
            corpo += (*sMensagem)[i];
        }
        // Every line ends in a line break, the last included: "a" and "b" give "a\r\nb\r\n". An
        // empty list gives an empty body.
        corpo += sMensagem->empty() ? "" : "\r\n";
        std::string texto;
        // The plain-text body is the same text without its tags: "<b>Oi</b>" becomes "Oi". A "<"
        // with no ">" anywhere after it is kept as text.
        for (size_t i = 0; i < corpo.size(); ++i) {
            if (corpo[i] == '<') {
                size_t f = corpo.find('>', i);
                if (f != std::string::npos) {
                    i = f;
                    continue;
                }
            }
            texto += corpo[i];
        }
        FMAIL->SetBody(corpo);
        FMAIL->SetAltBody(texto);
    }
    FMAIL->ClearAttachments();
    if (StreamNFe) FMAIL->AddAttachment(*StreamNFe, NomeArq);
    if (Anexos)
        for (const auto& a : *Anexos) FMAIL->AddAttachmentFile(a);
    if (sCC)
        for (const auto& a : *sCC) FMAIL->AddCC(a);
    if (sBCC)
        for (const auto& a : *sBCC) FMAIL->AddBCC(a);
    if (sReplyTo)
        for (const auto& a : *sReplyTo) FMAIL->AddReplyTo(a);
    FMAIL->Send();
}

// ------------------------------------------------------------------ services table

void TFscDFe::CarregarParamsIni(bool ApenasSeNaoCarregado)
{
    if (ApenasSeNaoCarregado && FPIniParamsCarregado) return;
    TWebServicesConf& ws = Configuracoes().WebServices();
    // LerParams is called only when the configuration holds no lines yet; lines already there are
    // used as they are, even when a new parse is asked for.
    if (ws.Params.empty()) ws.LerParams();
    std::string texto;
    size_t total = 0;
    // The 2 is for the line break added to each line, so the text is built without growing again.
    for (const auto& l : ws.Params) total += l.size() + 2;
    texto.reserve(total);
    for (const auto& l : ws.Params) {
        texto += l;
        texto += "\r\n";
    }
    FPIniParams = qv::IniFile::parse(texto);
    FPIniParamsCarregado = true;
}

// Versao goes in as the highest version accepted and comes back as the one found, or 0 when no
// versioned key fits. When the session does not exist, Versao stays unchanged and URL is empty.
void TFscDFe::LerServicoChaveDeParams(const std::string& NomeSessao, const std::string& NomeServico,
                                      double& Versao, std::string& URL)
{
    URL.clear();
    CarregarParamsIni(true);
    if (!FPIniParams.hasSection(NomeSessao)) return;
    std::string prefixo = Maiusculas(NomeServico + "_");
    std::string chave = prefixo + FormatarVersao(Versao);
    double encontrada = 0;
    // The exact version is tried first; a key with an empty value counts as absent.
    if (!FPIniParams.readString(NomeSessao, chave).empty()) {
        encontrada = Versao;
    } else {
        for (const std::string& k : FPIniParams.keys(NomeSessao)) {
            std::string ku = Maiusculas(qv::trim(k));
            if (ku.compare(0, prefixo.size(), prefixo) != 0 || ku.size() < prefixo.size()) continue;
            double v = TextoParaVersao(std::string_view(ku).substr(prefixo.size()));
            // Keeps the highest version not above the one asked for: asked for 4.0 with keys for
            // 2.0, 3.1 and 5.0, it takes 3.1. A key whose version reads as 0 never matches.
            if (v > encontrada && v <= Versao) {
                encontrada = v;
                chave = ku;
            }
        }
    }
    Versao = encontrada;
    // Without a versioned key, the key with the bare service name is read.
    URL = encontrada > 0 ? FPIniParams.readString(NomeSessao, chave) : FPIniParams.readString(NomeSessao, NomeServico);
}

void TFscDFe::LerDeParams(const std::string& NomeSessao, const std::string& NomeServico, double& Versao,
                          std::string& Servico)
{
    LerServicoChaveDeParams(NomeSessao, NomeServico, Versao, Servico);
}

// Finds URL, Servico and SoapAction for a service, following redirections between sessions, and
// leaves in Versao the version to use. Throws when the search ends without a URL.
void TFscDFe::LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF, TFscTipoAmbiente TipoAmbiente,
                                 const std::string& NomeServico, double& Versao, std::string& URL,
                                 std::string& Servico, std::string& SoapAction)
{
    if (ModeloDFe.empty()) throw EFscDFeException("ModeloDFe não pode ser vazio");
    if (UF.empty()) throw EFscDFeException("UF não pode ser vazia");
    CarregarParamsIni(true);
    // For example "NFe", "SP" and homologação give "NFe_SP_H"; any other environment ends in "P".
    std::string sessao = ModeloDFe + "_" + UF + "_" + (TipoAmbiente == TFscTipoAmbiente::taHomologacao ? "H" : "P");
    const std::string& recurso = Configuracoes().WebServices().ResourceName;

    double versaoUsada = Versao;
    // Reads from the current `sessao`, held by reference, so the loop below needs only to change
    // it and call again. Each call starts from the version asked for, not from what the previous
    // session left in versaoUsada.
    auto ler = [&]() {
        versaoUsada = Versao;
        LerServicoChaveDeParams(sessao, NomeServico, versaoUsada, URL);
        // The WSDL and SoapAction keys name other sessions, where the same service is looked up. A
        // copy of the version is passed because the lookup overwrites it, and versaoUsada must
        // stay that of the URL.
        double v = versaoUsada;
        LerDeParams(FPIniParams.readString(sessao, "WSDL"), NomeServico, v, Servico);
        v = versaoUsada;
        LerDeParams(FPIniParams.readString(sessao, "SoapAction"), NomeServico, v, SoapAction);
    };
    ler();
    std::vector<std::string> visitadas;
    // A session without the URL may send the search to another through its "Usar" key. If A uses B
    // and B uses A, the third pass finds A already visited and throws instead of looping for ever.
    while (URL.empty()) {
        std::string su = Maiusculas(sessao);
        if (std::find(visitadas.begin(), visitadas.end(), su) != visitadas.end())
            throw EFscDFeException("Redirecionamento circular detectado: Sessão \"" + sessao + "\" no arquivo \"" +
                                   recurso + "\"");
        // Stored in upper case, so the same name written in another case is still recognised.
        visitadas.push_back(su);
        if (!FPIniParams.hasSection(sessao))
            throw EFscDFeException("Sessão \"" + sessao + "\", não encontrada no arquivo \"" + recurso + "\"");
        std::string usar = FPIniParams.readString(sessao, "Usar");
        if (usar.empty())
            throw EFscDFeException("URL para o serviço \"" + NomeServico + "\" não encontrada na sessão \"" + sessao +
                                   "\" no arquivo \"" + recurso + "\"");
        sessao = usar;
        ler();
    }
    std::string schema = ObterNomeSchema(NomeServico);
    if (!schema.empty()) {
        // Starts again from the version asked for, not the service's: asked for 4.0 with the
        // service at 3.1 and a schema at 4.0, Versao becomes 4.0. The path returned is not needed,
        // only the version.
        double v = Versao;
        LocalizarArquivoSchema(schema, v);
        if (v > 0) versaoUsada = v;
    }
    // With no version from either source, the caller's value stays.
    if (versaoUsada > 0) Versao = versaoUsada;
}

void TFscDFe::LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF, TFscTipoAmbiente TipoAmbiente,
                                 const std::string& NomeServico, double& Versao, std::string& URL)
{
    std::string servico, soap;
    LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, Versao, URL, servico, soap);
}

double TFscDFe::LerVersaoDeParams(const std::string& ModeloDFe, const std::string& UF, TFscTipoAmbiente TipoAmbiente,
                                  const std::string& NomeServico, double VersaoBase)
{
    // A copy, because the lookup overwrites it with the version found. An address must exist even
    // though only the version is returned: without one the lookup throws.
    double versao = VersaoBase;
    std::string url;
    LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, versao, url);
    return versao;
}

std::string TFscDFe::LerURLDeParams(const std::string& ModeloDFe, const std::string& UF,
                                    TFscTipoAmbiente TipoAmbiente, const std::string& NomeServico, double VersaoBase)
{
    double versao = VersaoBase;
    std::string url;
    LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, versao, url);
    return url;
}

// ------------------------------------------------------------------------- schemas

std::string TFscDFe::ObterNomeSchema(const std::string&) { return {}; }

// The text between the first separator and ".xsd": with "_v" as separator, "nfe_v4.00.xsd" gives
// "4.00". Empty when the name has no separator.
std::string TFscDFe::ExtrairVersaoSchema(const std::string& NomeArquivo)
{
    size_t p = NomeArquivo.find(FPSeparadorVersaoSchema);
    if (p == std::string::npos) return {};
    p += FPSeparadorVersaoSchema.size();
    size_t f = NomeArquivo.find(".xsd", p);
    return NomeArquivo.substr(p, f == std::string::npos ? std::string::npos : f - p);
}

std::string TFscDFe::FormatarVersaoSchema(double Versao) { return Versao > 0 ? FormatarVersao(Versao) : std::string(); }

double TFscDFe::ConverterTextoEmVersao(const std::string& Texto) { return TextoParaVersao(Texto); }

// Versao goes in as the highest version accepted and comes back as that of the file chosen, 0 when
// none fits. A Versao of 0 asks for the file without a version in its name, so success shows in
// the returned path, not in Versao.
std::string TFscDFe::LocalizarArquivoSchema(const std::string& NomeSchema, double& Versao)
{
    if (NomeSchema.empty()) return {};
    std::string pasta = Configuracoes().Arquivos().PathSchemas();
    // The list of file names is kept between calls and read again only after the configured folder
    // changes or while it is empty; a schema added to the same folder later is not seen.
    if (pasta != FPathSchemas) {
        FListaDeSchemas.clear();
        FPathSchemas = pasta;
    }
    if (FListaDeSchemas.empty()) {
        std::error_code ec;
        // A folder that cannot be opened gives an iterator already at its end, so it is reported
        // below like a folder without schemas.
        for (fs::directory_iterator it(qv::paths::fromText(FPathSchemas.empty() ? "." : FPathSchemas), ec), fim;
             !ec && it != fim; it.increment(ec)) {
            std::string n = it->path().filename().string();
            if (n.size() > 4 && n.compare(n.size() - 4, 4, ".xsd") == 0) FListaDeSchemas.push_back(n);
        }
        if (FListaDeSchemas.empty())
            throw EFscDFeException("Nenhum arquivo de Schema encontrado na pasta: \r\n" + FPathSchemas);
        // The binary search below needs the names in order.
        std::sort(FListaDeSchemas.begin(), FListaDeSchemas.end());
    }
    std::string desejado = Versao != 0 ? NomeSchema + FPSeparadorVersaoSchema + FormatarVersaoSchema(Versao) + ".xsd"
                                       : NomeSchema + ".xsd";
    std::string arquivo;
    double encontrada = 0;
    if (std::binary_search(FListaDeSchemas.begin(), FListaDeSchemas.end(), desejado)) {
        arquivo = desejado;
        encontrada = Versao;
    } else if (Versao > 0) {
        // No file of the exact version: the highest one below it is taken, by the same rule as for
        // the service keys.
        std::string prefixo = NomeSchema + FPSeparadorVersaoSchema;
        for (const std::string& n : FListaDeSchemas) {
            if (n.compare(0, prefixo.size(), prefixo) != 0) continue;
            double v = ConverterTextoEmVersao(ExtrairVersaoSchema(n));
            if (v > 0 && v <= Versao && v > encontrada) {
                encontrada = v;
                arquivo = n;
            }
        }
    }
    Versao = encontrada;
    return arquivo.empty() ? std::string() : FPathSchemas + arquivo;
}

} // namespace dfe
