// TfrmLogin: the form through which a user enters the system. It offers the remembered
// logins, takes the password, hands both to the login controller, lets the user pick one
// company when the login gives access to several, and on success fills the main window's
// company box and shows the main window. It also offers a password reset by e-mail.
// Created once at start and shown by the splash; the main window's company switch reuses it
// without showing it.
#pragma once

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "uComponentes.h"

class TCmdLogin;

class TfrmLogin : public QWidget {
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget* parent = nullptr);
    ~TfrmLogin() override;

    static constexpr const char* kTextoEmail = "Digite aqui seu Email";

    // ---- components ----
    QLabel* Glyph1;
    QFrame *Panel1, *Panel2, *Panel3, *Panel4, *Panel6;
    QComboBox* cbxLogin;
    QLineEdit* edtSenha;
    QComboBox* cbxCnpjCpf;
    QLabel* lblErro;
    QFrame* btnLogar;
    TLabelClicavel* lblbtnLogar;
    QFrame* btnSair;
    TLabelClicavel* lvlbtnSair;
    TLabelClicavel *Label4, *Label1;
    QLabel* Label2;
    TCmdLogin* cmdLogin;

    // ---- handlers ----
    void btnLogarClick();
    void btnSairClick();
    void lblResetarSenhaClick();
    void Panel4Click();
    void CarregarLoginsLembrados(const std::vector<std::string>& lista);
    void GravarLoginLembrado();

    // The support screen opened by "Clique aqui" (the support screen, modal by default).
    static std::function<void(QWidget* dono)> AbrirSuporte;

    // The light look of the NFC-e counter application: redraws the screen once, at 760 x 540,
    // when the program's file name contains "NFCE"; otherwise it does nothing.
    void AplicarTemaLoginClaro();
    QLabel* CriarRotulo(QWidget* pai, const QString& nome, const QString& texto, int altura, QRgb cor, int tamanho);
    void PosicionarControle(const QString& nome, QWidget* pai, int x, int y, int largura, int altura);

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormShow();
    void FuncaoSucessoLogin();
    void FuncaoErroLogin();
    void cbxLoginExit();
    void cbxCnpjCpfExit();
    void limparErro();
    // The company list of the login in progress (made by each press of "Entrar").
    std::shared_ptr<std::vector<std::string>> listaCnpjCpf_;
};
