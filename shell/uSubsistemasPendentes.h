// Calls of the shell into subsystems that later work supplies: the offline login and its local
// login index, the local synchronisation, and the certificate expiry warning. Each is an
// interface with a do-nothing implementation installed by default; the subsystem that brings the
// real behaviour installs its own with the matching Definir... call at program start.
#pragma once

#include <memory>
#include <string>
#include <vector>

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
    // Records a successful login in the local login index.
    virtual void RegistrarLoginBaseLocal(const std::string& Usuario) = 0;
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

// Do-nothing implementations: no offline login (it fails without a text), nothing recorded,
// nothing synchronised, no warning.
class TLoginOfflineIndisponivel : public ILoginOffline {
public:
    TResultadoLoginOffline ValidarLoginOffline(const std::string&, const std::string&, std::vector<std::string>&,
                                               const std::string&) override
    {
        return {};
    }
    void RegistrarLoginBaseLocal(const std::string&) override {}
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

// The installed implementations (never null; an empty pointer puts the do-nothing one back).
ILoginOffline& LoginOffline();
void DefinirLoginOffline(std::shared_ptr<ILoginOffline> impl);
ISincronizacaoLocal& SincronizacaoLocal();
void DefinirSincronizacaoLocal(std::shared_ptr<ISincronizacaoLocal> impl);
IAvisoCertificado& AvisoCertificado();
void DefinirAvisoCertificado(std::shared_ptr<IAvisoCertificado> impl);
