// Calls of the shell into subsystems that later work supplies: the offline login and its local
// login index, the local synchronisation, the certificate expiry warning, and the deletion of
// the test-environment invoices that the settings screen starts, and the fiscal test e-mail. Each is an
// interface with a do-nothing implementation installed by default; the subsystem that brings the
// real behaviour installs its own with the matching Definir... call at program start.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "uDMProcesso.h"

// Outcome of an offline login.
struct TResultadoLoginOffline {
    bool Sucesso = false;
    std::string Mensagem;            // shown as "Alerta#<Mensagem>" when not blank
    bool SelecionarCnpjCpf = false;  // the user must choose one of several companies
};

// Offline login against the local copies of the token and user rows, and the local login index.
class ILoginOffline {
public:
    virtual ~ILoginOffline() = default;
    // `CnpjCpf` receives the company list (masked) as an online login would fill it.
    virtual TResultadoLoginOffline ValidarLoginOffline(const std::string& Usuario, const std::string& Senha,
                                                       std::vector<std::string>& CnpjCpf,
                                                       const std::string& CnpjCpfAtual) = 0;
    // Records a successful login in the local login index; `Senha`, when not empty, is the
    // password the server accepted, kept (as a salted slow hash) for the offline check.
    virtual void RegistrarLoginBaseLocal(const std::string& Usuario, const std::string& Senha) = 0;
    // The server refused the user (its credentials, or the user inactive): the password kept for
    // the offline check goes, so that the local copy lets in nobody the server turned away.
    virtual void EsquecerLoginBaseLocal(const std::string& Usuario) { (void)Usuario; }
    // Whether an offline login can be tried at all on this computer (the login screen says
    // "Login offline habilitado" only then).
    virtual bool Disponivel() const { return true; }
};

// The local read synchronisation started by the main window after login.
class ISincronizacaoLocal {
public:
    virtual ~ISincronizacaoLocal() = default;
    virtual void IniciarSincronizacaoLocal() = 0;
    // Stops the synchronisation and clears its load state (company switch).
    virtual void ReiniciarSincronizacao() = 0;
};

// The digital certificate's expiry warning shown by the main window.
class IAvisoCertificado {
public:
    virtual ~IAvisoCertificado() = default;
    virtual void VerificarCertificado() = 0;
};

// The deletion, on the server, of the invoices issued in the fiscal test environment, started
// as a server job by the record data module.
class IApagarHomologacao {
public:
    virtual ~IApagarHomologacao() = default;
    // False when the request failed (the data module has said why); else the job's first answer.
    virtual bool Iniciar(TInicioProcesso& Inicio) = 0;
};

// The fiscal data module's test e-mail through the company's sending account, and its log screen.
class IEmailTesteFiscal {
public:
    virtual ~IEmailTesteFiscal() = default;
    virtual bool EnviarEmailTeste(const std::string& Endereco) = 0;
    virtual void AbrirLogFiscal() = 0;
};

// The fiscal data module's e-mail of made files (tax files) to the company's accountant, with the
// files attached and the kind of file as the subject's text. False when nothing was sent (the
// implementation has said why).
class IEmailAnexoFiscal {
public:
    virtual ~IEmailAnexoFiscal() = default;
    virtual bool GerarEmailAnexo(const std::vector<std::string>& Arquivos, const std::string& Tipo) = 0;
};

// Do-nothing implementations: no offline login (it fails without a text), nothing recorded,
// nothing synchronised, no warning.
class TLoginOfflineIndisponivel : public ILoginOffline {
public:
    TResultadoLoginOffline ValidarLoginOffline(const std::string&, const std::string&, std::vector<std::string>&,
                                               const std::string&) override
    {
        return {};
    }
    void RegistrarLoginBaseLocal(const std::string&, const std::string&) override {}
    bool Disponivel() const override { return false; }
};

class TSincronizacaoLocalInativa : public ISincronizacaoLocal {
public:
    void IniciarSincronizacaoLocal() override {}
    void ReiniciarSincronizacao() override {}
};

class TAvisoCertificadoInativo : public IAvisoCertificado {
public:
    void VerificarCertificado() override {}
};

// Without the record data module the deletion is refused with an error answer.
class TApagarHomologacaoIndisponivel : public IApagarHomologacao {
public:
    bool Iniciar(TInicioProcesso& Inicio) override
    {
        Inicio = {};
        Inicio.Conteudo = "ERRO A exclusão das notas de homologação não está disponível nesta versão";
        return true;
    }
};

// Without the fiscal data module no e-mail is sent.
class TEmailTesteIndisponivel : public IEmailTesteFiscal {
public:
    bool EnviarEmailTeste(const std::string&) override { return false; }
    void AbrirLogFiscal() override {}
};

// Without the fiscal data module the e-mail is refused with a message.
class TEmailAnexoIndisponivel : public IEmailAnexoFiscal {
public:
    bool GerarEmailAnexo(const std::vector<std::string>& Arquivos, const std::string& Tipo) override;
};

// The installed implementations (never null; an empty pointer puts the do-nothing one back).
ILoginOffline& LoginOffline();
void DefinirLoginOffline(std::shared_ptr<ILoginOffline> impl);
ISincronizacaoLocal& SincronizacaoLocal();
void DefinirSincronizacaoLocal(std::shared_ptr<ISincronizacaoLocal> impl);
IAvisoCertificado& AvisoCertificado();
void DefinirAvisoCertificado(std::shared_ptr<IAvisoCertificado> impl);
IApagarHomologacao& ApagarHomologacao();
void DefinirApagarHomologacao(std::shared_ptr<IApagarHomologacao> impl);
IEmailTesteFiscal& EmailTesteFiscal();
void DefinirEmailTesteFiscal(std::shared_ptr<IEmailTesteFiscal> impl);
IEmailAnexoFiscal& EmailAnexoFiscal();
void DefinirEmailAnexoFiscal(std::shared_ptr<IEmailAnexoFiscal> impl);
