/*
 * Collects a mail message piece by piece and hands it to the installed sender in one synchronous
 * call. The setters and attachment methods fill private fields, Mensagem copies these with the
 * public connection settings into a TMensagemEmail, and Send turns a false answer into an
 * exception. Attachments given as bytes become files that live until the attachments are cleared
 * or the object is destroyed, so Send must come before either.
 */
#include "uDODoZevuSmtp.h"
#include "uCensoImplementacoes.h"
#include "uEnvioEmailSmtp.h"
#include <typeinfo>

#include <filesystem>
#include <stdexcept>

#include "atomic_file.h"
#include "paths.h"
#include "random.h"

namespace fs = std::filesystem;

TDODoZevuSmtp::~TDODoZevuSmtp() { apagarTemporarios(); }

// Each temporary sits alone in a folder of its own, so the parent folder is removed whole. Removal
// errors go to ec instead of being thrown, because the destructor runs this too.
void TDODoZevuSmtp::apagarTemporarios()
{
    std::error_code ec;
    for (const std::string& t : FTemporarios) fs::remove_all(fs::path(t).parent_path(), ec);
    FTemporarios.clear();
}

// Host, login and sender stay, so the same object can take another message for the same account.
void TDODoZevuSmtp::Clear()
{
    FPara.clear();
    FAssunto.clear();
    FCorpo.clear();
    FCorpoTexto.clear();
    ClearAttachments();
}

void TDODoZevuSmtp::AddAddress(const std::string& endereco, const std::string&) { FPara.push_back(endereco); }
void TDODoZevuSmtp::SetSubject(const std::string& assunto) { FAssunto = assunto; }
void TDODoZevuSmtp::SetBody(const std::string& corpo) { FCorpo = corpo; }
void TDODoZevuSmtp::SetAltBody(const std::string& corpoTexto) { FCorpoTexto = corpoTexto; }

void TDODoZevuSmtp::ClearAttachments()
{
    FAnexos.clear();
    apagarTemporarios();
}

void TDODoZevuSmtp::AddAttachment(const std::string& dados, const std::string& nome)
{
    // The bytes go under their own name into a private folder of their own.
    const fs::path pasta = qv::paths::runtimeDir() / ("anexo_" + qv::randomToken(12));
    fs::create_directories(pasta);
    fs::permissions(pasta, fs::perms::owner_all, fs::perm_options::replace);
    // Just the last part of the name is used: "a/b/nota.xml" becomes nota.xml in the new folder.
    // The random folder name lets two attachments carry the same file name.
    const fs::path arquivo = qv::paths::joinUnderOrThrow(pasta, fs::path(nome).filename().string());
    qv::writeFileAtomically(arquivo, dados);
    FTemporarios.push_back(arquivo.string());
    FAnexos.push_back(arquivo.string());
}

// The path is recorded for sending but not in FTemporarios, so the caller's own file is never
// deleted here.
void TDODoZevuSmtp::AddAttachmentFile(const std::string& arquivo) { FAnexos.push_back(arquivo); }
// The one sender's message has no copies or reply address: asked for one, the component refuses
// rather than drop or expose an address.
void TDODoZevuSmtp::AddCC(const std::string&) { throw std::runtime_error("Cópia de email não suportada"); }
void TDODoZevuSmtp::AddBCC(const std::string&) { throw std::runtime_error("Cópia oculta de email não suportada"); }
void TDODoZevuSmtp::AddReplyTo(const std::string&) { throw std::runtime_error("Endereço de resposta não suportado"); }

TMensagemEmail TDODoZevuSmtp::Mensagem() const
{
    TMensagemEmail m;
    m.Host = Host;
    m.Porta = Port;
    m.Usuario = Username;
    m.Senha = Password;
    m.StartTls = TLS;
    m.Remetente = From;
    m.NomeRemetente = FromName;
    m.Destinatarios = FPara;
    m.Assunto = FAssunto;
    m.CorpoHtml = FCorpo;
    m.CorpoTexto = FCorpoTexto;
    m.Anexos = FAnexos;
    return m;
}

void TDODoZevuSmtp::Send()
{
    std::string erro;
    if (!EnvioEmail().Enviar(Mensagem(), erro)) throw std::runtime_error(erro.empty() ? "Falha no envio do email" : erro);
}

namespace {
// The programs send through SMTP (no other sender installed); tests put recorders in.
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("DefinirEnvioEmail", [] {
    const IEnvioEmail& envio = EnvioEmail();
    return typeid(envio) == typeid(TEnvioEmailSmtp);
});
} // namespace
