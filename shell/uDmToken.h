// TDmToken: reads a user's token rows (one per company the user may open) from the server,
// copies the chosen row into the session, keeps this computer's device token in
// Configuracao.ini ("EQUIPAMENTO" / "TOKEN"), and compares the computer's date with the server's.
//
// The token read proves the user's password: besides the route "Token/<filter>&tokenequipamento=
// <device token>", it carries the typed password (Base64 of the trimmed text) in the request
// header X-Prova-Senha, and it always goes with the service account's credentials (it is a
// read made before a company session exists, also on a company switch). A server that knows
// the header hands a token only to a request whose password is right.
#pragma once

#include <functional>
#include <string>

#include "datetime.h"
#include "uDMBase.h"

class QNetworkAccessManager;

class TDmToken : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabelaToken = 47;  // dictionary table "Token"
    static constexpr const char* kCabecalhoProvaSenha = "X-Prova-Senha";

    explicit TDmToken(QObject* parent = nullptr);

    std::string dataServidor;           // server date as "dd/mm/yyyy"; today's date at creation
    TDateTime datahoraServidor = 0;     // server date-time; the computer's clock without a usable answer

    // Reads the token rows into slot 1. With a success callback the read is asynchronous and the
    // result only says it started (exactly one callback follows, on the user-interface thread);
    // without, it is synchronous and the result says whether the read succeeded. One retry on a
    // network failure. Filters: "usuario=<login>", "id=<RefCliente>", with
    // "&NaoApresentaMensagemErro=S" when no message may be shown.
    bool Buscar(const std::string& Filtro, const std::string& Usuario, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca,
                const std::string& Senha);
    // Copies the current token row into the session (nothing when the table is closed).
    void AtualizarConfig(const std::string& Usuario, const std::string& Senha);
    // Copies the session registration data of the current row; stores the device token.
    void AtualizarConfigLogin();
    // False when the server's date differs from the computer's (after the alert): the program
    // must end. True otherwise, also when the server gives no usable answer.
    bool ComparaDataLocalComDataServidor();

    qv::MemTable& Tabela();
    // The server's text when it refused the last read (wrong password, too many attempts);
    // empty after a success or a network failure.
    std::string MensagemRecusa;
    // HTTP status of the last token read (0: no answer).
    int StatusUltimaLeitura = 0;

    // The clock the date check compares with (tests set it; empty: the computer's clock).
    static std::function<TDateTime()> Relogio;
    static TDateTime Agora();
    // Device token stored in Configuracao.ini.
    static std::string TokenEquipamentoArmazenado();

private:
    struct Resultado {
        int status = 0;
        std::string corpo;
    };
    void enviar(const std::string& recurso, const std::string& senha, std::function<void(const Resultado&)> fim);
    bool tratar(const Resultado& r, bool apresentaMensagem);
    QNetworkAccessManager* nam_;
};
