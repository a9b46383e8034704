// TfrmFechamentoCaixa ("Controle de Caixa"): whether the logged user's cash session is open,
// with its opening moment, the user's name and the running totals (opening amount, received,
// paid, supplies, withdrawals, the cash expected in the drawer), and its opening (the opening
// amount asked first), closing and printing. An administrator may also look
// at another user's session, without opening or closing it.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <memory>

#include "uComponentes.h"
#include "uDmFechamentoCaixa.h"
#include "uFrmPadrao.h"

class TfrmFechamentoCaixa : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmFechamentoCaixa(QWidget* owner = nullptr);

    TDmFechamentoCaixa* DmFechamentoCaixa;

    QLabel *lblCaixa, *lblDataAbertura, *lblUsuario, *lblValorAbertura, *lblRecebido, *lblPago, *lblTotal, *lblSuprimento,
        *lblSangria;
    QLineEdit* edtNumeroCaixa;
    TBotaoComando btnAbrirCaixa, btnFecharCaixa, btnAtualizarValores, btnSelecionarNumeroCaixa, btnSelecionarUsuario;
    QComboBox* cbxSelecionarUsuario;
    QLabel* lblSelecionarUsuario;

    // Refreshes the screen for the logged user (the main window calls it after opening it).
    void DepoisbtnBuscarClick();
    void lblbtnAbrirCaixaClick();
    void lblbtnFecharCaixaClick();
    // "Atualizar Valores" and both "Selecionar": the session of the selected user.
    void lblbtnSelecionarUsuarioClick();

    // The colour of the balance: above 0, exactly 0, below 0.
    static QRgb CorSaldo(Currency total);

private:
    void mostrarSessao(std::int32_t usuario, bool ajustarBotoes);
    void preencherTotais(std::int32_t usuario);
    std::vector<QLabel*> valores() const;
    std::string numero() const;
};
