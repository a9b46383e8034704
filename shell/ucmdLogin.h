// TCmdLogin: the login controller owned by the login screen. Online it reads the user's token
// rows (one per company), lets the screen ask for a company when there are several, reads the
// company settings and the user record, checks the password against the stored hash, registers
// the login session on the server and reports through exactly one of the screen's two
// callbacks. When the server cannot be reached (or its token read gets no answer) it tries the
// offline login (uSubsistemasPendentes.h); a refusal the server answers is shown as the server
// gives it, and the user's offline password is forgotten. It also runs the server-date step of
// the screen's show.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QObject>

#include "uDMBase.h"
#include "uDmToken.h"
#include "uDmUsuario.h"

class TCmdLogin : public QObject {
    Q_OBJECT
public:
    explicit TCmdLogin(QObject* parent = nullptr);
    ~TCmdLogin() override;

    std::unique_ptr<TDmUsuario> DmUsuario;  // user rows (slot 1 of table "usuario")
    std::unique_ptr<TDmToken> DmToken;      // token rows (slot 1 of table "Token")

    std::string FUsuario, FSenha;                  // the attempt's login and password, as typed
    std::vector<std::string>* FCnpjCpf = nullptr;  // the attempt's company list; belongs to the login screen
    std::string FCnpjCpfAtual;                     // the company chosen on the login screen (masked), or empty
    std::int32_t FRefClienteAnterior = 0;          // the session's company before the attempt (0: none)
    TProc FFuncaoSucessoLogin, FFuncaoErroLogin;
    bool SelecionarCnpjCpf = false;  // the user must choose a company (or has chosen one, on the next attempt)
    bool isAberto = false;           // set by the main window's company switch; never cleared

    // Starts a login; the outcome arrives through exactly one of the callbacks (on the
    // user-interface thread, possibly before this returns). `CnpjCpf` receives the company list.
    bool VerificaAcessoSistema(const std::string& Usuario, const std::string& Senha, TProc FuncaoErroLogin,
                               TProc FuncaoSucessoLogin, const std::string& CnpjCpfAtual,
                               std::vector<std::string>& CnpjCpf);
    void TratarFalhaLogin();  // error callback of the token read
    void ConcluirLogin();     // success callback of the token read
    // The chosen company's CNPJ as the token rows `t` carry it ("" when none is chosen).
    std::string CnpjEscolhido(qv::MemTable& t) const;
    // Synchronous read of "login=<Usuario>"; a failure of the read raises
    // std::runtime_error("Erro ao buscar usuário").
    bool BuscarUsuario(const std::string& Usuario);
    static bool ValidarUsuarioSenha(const std::string& UsuarioInformado, const std::string& SenhaInformada,
                                    const std::string& Senha, const std::string& Usuario);
    // The server-date step of the login screen's show: ends the program (EncerrarAplicacao)
    // when the dates differ, then fills the session's DataServidor and DifDataHoraServidor.
    void DataServidor();
    void SetarCnpjCpfClick() {}

    // How the program ends (default: quits the application's event loop).
    std::function<void()> EncerrarAplicacao;

    // "999.999.999-99" for fewer than 12 digits, else "99.999.999/9999-99".
    static std::string FormatarCnpjCpf(const std::string& Digitos);

private:
    bool copiarEmpresa();
    void concluir(bool aceito);
};

// Makes the table dictionary's shown-when conditions read the session configuration
// (ApresentaEstoqueTotalLinha, ApresentaCustoLinha). Done by TCmdLogin's creation; harmless to repeat.
void InstalarContextoDicionarioSessao();
