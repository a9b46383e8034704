// The mail component of the fiscal components over the one SMTP sender (platform): the message
// is collected by the component's operations and sent synchronously by Send, which raises with
// the sender's reason when the message did not go out. Credentials travel only over TLS: the
// sender refuses them otherwise.
#pragma once

#include <string>
#include <vector>

#include "FscDFe.h"
#include "uEnvioEmailSmtp.h"

class TDODoZevuSmtp : public dfe::TDODoZevu {
public:
    ~TDODoZevuSmtp() override;

    std::string Host;
    int Port = 25;
    std::string Username;
    std::string Password;
    std::string From;
    std::string FromName;
    bool SSL = false;   // implicit TLS: the sender takes port 465 as such
    bool TLS = false;   // STARTTLS required
    void SetSSL(bool v) { SSL = v; }
    void SetTLS(bool v) { TLS = v; }
    bool ReadingConfirmation = false;
    bool UseThread = false;   // always synchronous here

    void Clear() override;
    void AddAddress(const std::string& endereco, const std::string& nome) override;
    void SetSubject(const std::string& assunto) override;
    void SetBody(const std::string& corpo) override;
    void SetAltBody(const std::string& corpoTexto) override;
    void ClearAttachments() override;
    void AddAttachment(const std::string& dados, const std::string& nome) override;
    void AddAttachmentFile(const std::string& arquivo) override;
    void AddCC(const std::string& endereco) override;
    void AddBCC(const std::string& endereco) override;
    void AddReplyTo(const std::string& endereco) override;
    void Send() override;

    // The message Send hands to the sender.
    TMensagemEmail Mensagem() const;

private:
    void apagarTemporarios();
    std::vector<std::string> FPara;
    std::string FAssunto, FCorpo, FCorpoTexto;
    std::vector<std::string> FAnexos;
    std::vector<std::string> FTemporarios;   // attachments given as bytes, written to private files
};
