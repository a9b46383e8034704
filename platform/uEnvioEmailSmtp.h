// Sending one e-mail through an SMTP server (libcurl): the message the caller builds, the sender
// interface the data modules call (replaceable in tests) and its SMTP implementation.
//
// Credentials travel only over TLS: implicit TLS (port 465) or STARTTLS required of the server;
// a message with credentials and neither is refused before anything is contacted. The server's
// certificate is always verified. Nothing of the password is ever logged.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct TMensagemEmail {
    std::string Host;
    int Porta = 25;
    std::string Usuario;
    std::string Senha;
    bool StartTls = false;              // STARTTLS required of the server
    std::string Remetente;              // sender address
    std::string NomeRemetente;
    std::vector<std::string> Destinatarios;
    std::string Assunto;
    std::string CorpoHtml;
    std::string CorpoTexto;             // the alternative plain body
    std::vector<std::string> Anexos;    // files attached under their own names
};

// Whether the message may be sent as configured; the reason when not.
bool ConexaoEmailSegura(const TMensagemEmail& m, std::string& motivo);
// The addresses of a text of addresses separated by ";", each trimmed, empty pieces left out.
std::vector<std::string> DestinatariosEmail(const std::string& texto);
// The text without its HTML tags.
std::string SemTagsHtml(const std::string& html);

class IEnvioEmail {
public:
    virtual ~IEnvioEmail() = default;
    // True once the server accepted the message; otherwise false with the reason in `erro`.
    virtual bool Enviar(const TMensagemEmail& mensagem, std::string& erro) = 0;
};

class TEnvioEmailSmtp : public IEnvioEmail {
public:
    bool Enviar(const TMensagemEmail& mensagem, std::string& erro) override;
    long TempoLimiteSegundos = 60;
};

// The installed sender (the SMTP one until another is installed; nullptr puts it back).
IEnvioEmail& EnvioEmail();
void DefinirEnvioEmail(std::shared_ptr<IEnvioEmail> envio);
