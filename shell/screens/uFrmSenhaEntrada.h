// TfrmSenhaEntrada ("Rotina Permissão Entrada"): a challenge and answer that lets the support team
// unlock one destructive command. Open shows a fresh challenge (two digit pairs around a hyphen)
// drawn at random; support answers with the number its own copy of the rule gives, and RETORNO is
// 1 only when the typed answer is exactly that number. The rule is an HMAC-SHA256 of the
// challenge's four digits under a secret shared with the support team, kept in this user's
// protected settings ("SUPORTE" / "SegredoCodigoAcesso"); without a secret nothing is granted.
// A challenge takes one answer: the dialog closes on every confirmation.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>

#include <cstdint>
#include <string>

#include "uComponentes.h"

class TfrmSenhaEntrada : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSenhaEntrada(QWidget* parent = nullptr);

    // Resets RETORNO, shows a new challenge, clears the input and runs the dialog modally.
    void Open();
    // The same without the modal run (tests drive the dialog themselves).
    void PrepararDesafio();
    // "Confirmar" (also Enter): compares the typed text with the expected answer; closes.
    void btnConfirmarClick();

    // The answer to a challenge ("12-34" or "1234") under a secret: the first four bytes of the
    // HMAC-SHA256 of the four digits, read as a number below 1,000,000, without leading zeros.
    // Empty when the secret is empty.
    static std::string RespostaEsperada(const std::string& Desafio, const std::string& Segredo);
    // Where the secret lives.
    static std::string Segredo();

    std::uint16_t dia = 0, mes = 0, ano = 0, hora = 0, minuto = 0, segundo = 0, msegundo = 0;
    int RETORNO = 0;

    QLabel* lblNumero;        // the challenge ("99-99")
    QLineEdit* edtNumero;     // "Digite o número informado pelo suporte"
    QFrame* btnConfirmar;
    TLabelClicavel* lblConfirmar;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool desafioAberto_ = false;
};
