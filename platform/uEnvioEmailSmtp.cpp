/*
 * Sends e-mail over SMTP with libcurl and keeps the sender that the program uses. EnvioEmail and
 * DefinirEnvioEmail read and replace that sender in one shared object, whose mutex guards the
 * pointer. Enviar first has ConexaoEmailSegura judge the host, port and encryption, then builds
 * the envelope, headers and MIME body in a Curl object and runs one blocking transfer. Refusals
 * and transfer errors come back as false with the text for the user in erro; on success erro is
 * left as it was.
 */
#include "uEnvioEmailSmtp.h"

#include <curl/curl.h>

#include <filesystem>
#include <memory>
#include <mutex>

#include "text.h"

namespace {

// The installed sender, or the SMTP one.
struct Instalado {
    std::mutex trava;
    std::shared_ptr<IEnvioEmail> atual;
    TEnvioEmailSmtp padrao;
    IEnvioEmail& Atual()
    {
        std::lock_guard g(trava);
        return atual ? *atual : static_cast<IEnvioEmail&>(padrao);
    }
    void Definir(std::shared_ptr<IEnvioEmail> e)
    {
        std::lock_guard g(trava);
        atual = std::move(e);
    }
};

Instalado& instalado()
{
    // Built on the first call, so other static objects may use it during start-up whatever the
    // order in which they are initialised.
    static Instalado e;
    return e;
}

// On this port TLS starts with the connection itself, so the URL uses smtps and STARTTLS is not
// needed to protect credentials.
bool TlsImplicito(const TMensagemEmail& m) { return m.Porta == 465; }

// A header value may not carry line breaks (they would start a new header).
std::string UmaLinha(std::string s)
{
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

// Owns what one send allocates, so each early return in Enviar releases it. libcurl keeps only
// pointers to the recipient and header lists, so this object must outlive the transfer.
struct Curl {
    CURL* h = curl_easy_init();
    curl_slist* destinatarios = nullptr;
    curl_slist* cabecalhos = nullptr;
    curl_slist* cabecalhosAlternativo = nullptr;
    curl_mime* mime = nullptr;
    ~Curl()
    {
        if (mime) curl_mime_free(mime);
        curl_slist_free_all(destinatarios);
        curl_slist_free_all(cabecalhos);
        curl_slist_free_all(cabecalhosAlternativo);
        if (h) curl_easy_cleanup(h);
    }
};

} // namespace

IEnvioEmail& EnvioEmail() { return instalado().Atual(); }
void DefinirEnvioEmail(std::shared_ptr<IEnvioEmail> envio) { instalado().Definir(std::move(envio)); }

bool ConexaoEmailSegura(const TMensagemEmail& m, std::string& motivo)
{
    if (qv::trim(m.Host).empty()) {
        motivo = "Servidor SMTP não configurado.";
        return false;
    }
    if (m.Porta <= 0 || m.Porta > 65535) {
        motivo = "Porta SMTP inválida: " + std::to_string(m.Porta) + ".";
        return false;
    }
    // A user or a password alone already counts as credentials. Without either, a plain connection
    // is allowed.
    const bool credenciais = !m.Usuario.empty() || !m.Senha.empty();
    if (credenciais && !m.StartTls && !TlsImplicito(m)) {
        motivo = "O servidor SMTP está configurado sem SSL/TLS: usuário e senha não são enviados sem criptografia. "
                 "Ative SSL no cadastro da empresa.";
        return false;
    }
    return true;
}

std::vector<std::string> DestinatariosEmail(const std::string& texto)
{
    std::vector<std::string> r;
    std::string::size_type inicio = 0;
    // The "<=" admits the empty piece after a final ";", which is then dropped: "a; b;" gives "a"
    // and "b".
    while (inicio <= texto.size()) {
        const auto fim = texto.find(';', inicio);
        const std::string parte = qv::trim(texto.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio));
        if (!parte.empty()) r.push_back(parte);
        if (fim == std::string::npos) break;
        inicio = fim + 1;
    }
    return r;
}

std::string SemTagsHtml(const std::string& html)
{
    std::string r;
    // Set between "<" and ">". A ">" outside a tag is kept, a "<" that is never closed drops the
    // rest, and entities such as "&amp;" stay undecoded.
    bool dentro = false;
    for (char c : html) {
        if (c == '<') dentro = true;
        else if (c == '>' && dentro) dentro = false;
        else if (!dentro) r += c;
    }
    return r;
}

bool TEnvioEmailSmtp::Enviar(const TMensagemEmail& m, std::string& erro)
{
    if (!ConexaoEmailSegura(m, erro)) return false;
    if (m.Destinatarios.empty()) {
        erro = "Nenhum destinatário informado.";
        return false;
    }
    // Runs once per process, at the first send that gets this far. Its result is kept, so a failed
    // start is not tried again.
    static const bool iniciado = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Curl c;
    if (!iniciado || !c.h) {
        erro = "Não foi possível iniciar o envio de e-mail.";
        return false;
    }
    const std::string url = std::string(TlsImplicito(m) ? "smtps://" : "smtp://") + qv::trim(m.Host) + ":" +
                            std::to_string(m.Porta);
    curl_easy_setopt(c.h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c.h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // CURLUSESSL_ALL makes the transfer fail when the server does not offer STARTTLS, instead of
    // going on unencrypted.
    if (m.StartTls) curl_easy_setopt(c.h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(c.h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c.h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c.h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (!m.Usuario.empty()) curl_easy_setopt(c.h, CURLOPT_USERNAME, m.Usuario.c_str());
    if (!m.Senha.empty()) curl_easy_setopt(c.h, CURLOPT_PASSWORD, m.Senha.c_str());
    curl_easy_setopt(c.h, CURLOPT_TIMEOUT, TempoLimiteSegundos);
    // Keeps libcurl from using signals for its timeouts, which matters in a program with several
    // threads.
    curl_easy_setopt(c.h, CURLOPT_NOSIGNAL, 1L);
    std::string de = "<";
    de += UmaLinha(m.Remetente);
    de += '>';
    curl_easy_setopt(c.h, CURLOPT_MAIL_FROM, de.c_str());
    std::string para;
    // The envelope and the visible "To" header are separate in SMTP, so both are built here: the
    // list decides who receives the message, para only what is shown.
    for (const std::string& d : m.Destinatarios) {
        std::string endereco = "<";
        endereco += UmaLinha(d);
        endereco += '>';
        c.destinatarios = curl_slist_append(c.destinatarios, endereco.c_str());
        if (!para.empty()) para += ", ";
        para += UmaLinha(d);
    }
    curl_easy_setopt(c.h, CURLOPT_MAIL_RCPT, c.destinatarios);

    c.cabecalhos = curl_slist_append(c.cabecalhos, ("From: " + UmaLinha(m.NomeRemetente) + " " + de).c_str());
    c.cabecalhos = curl_slist_append(c.cabecalhos, ("To: " + para).c_str());
    c.cabecalhos = curl_slist_append(c.cabecalhos, ("Subject: " + UmaLinha(m.Assunto)).c_str());
    curl_easy_setopt(c.h, CURLOPT_HTTPHEADER, c.cabecalhos);

    c.mime = curl_mime_init(c.h);
    // Belongs to c.mime once curl_mime_subparts attaches it, so it is not freed separately. The
    // plain text is added before the HTML because mail readers prefer the last alternative they
    // can show.
    curl_mime* alternativo = curl_mime_init(c.h);
    curl_mimepart* texto = curl_mime_addpart(alternativo);
    curl_mime_data(texto, m.CorpoTexto.c_str(), CURL_ZERO_TERMINATED);
    curl_mime_type(texto, "text/plain; charset=UTF-8");
    curl_mimepart* html = curl_mime_addpart(alternativo);
    curl_mime_data(html, m.CorpoHtml.c_str(), CURL_ZERO_TERMINATED);
    curl_mime_type(html, "text/html; charset=UTF-8");
    curl_mimepart* corpo = curl_mime_addpart(c.mime);
    curl_mime_subparts(corpo, alternativo);
    curl_mime_type(corpo, "multipart/alternative");
    c.cabecalhosAlternativo = curl_slist_append(c.cabecalhosAlternativo, "Content-Disposition: inline");
    // The 0 leaves the list's ownership with c, which frees it.
    curl_mime_headers(corpo, c.cabecalhosAlternativo, 0);
    for (const std::string& a : m.Anexos) {
        // Checked before the transfer, so a missing attachment stops the message before the server
        // is contacted. libcurl reads the contents while sending, so the file must stay in place
        // until then.
        if (!std::filesystem::is_regular_file(a)) {
            erro = "Anexo não encontrado: " + a;
            return false;
        }
        curl_mimepart* parte = curl_mime_addpart(c.mime);
        curl_mime_filedata(parte, a.c_str());
        curl_mime_encoder(parte, "base64");
    }
    curl_easy_setopt(c.h, CURLOPT_MIMEPOST, c.mime);

    const CURLcode r = curl_easy_perform(c.h);
    if (r != CURLE_OK) {
        erro = std::string("Falha no envio: ") + curl_easy_strerror(r);
        return false;
    }
    return true;
}
