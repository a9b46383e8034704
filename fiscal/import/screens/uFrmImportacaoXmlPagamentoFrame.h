// TFrmImportacaoXmlPagamentoFrame: one installment row of the purchase import: number, due date,
// amount, payment form and account (green when both are chosen, red otherwise).
#pragma once

#include <QComboBox>
#include <QToolButton>
#include <QFrame>
#include <QLineEdit>

#include <string>
#include <vector>

#include "datetime.h"

class TFrmImportacaoXml;

class TFrmImportacaoXmlPagamentoFrame : public QFrame {
    Q_OBJECT
public:
    TFrmImportacaoXmlPagamentoFrame(QWidget* pai, TFrmImportacaoXml* tela);

    void Iniciar(int Referencia, int NumeroParcela, const std::vector<std::string>& Contas,
                 const std::vector<std::string>& TiposDocumento, const std::string& Conta, const std::string& TipoDocumento,
                 const std::string& Valor, TDateTime Vencimento);
    int GetReferencia() const { return FReferencia; }
    // New entries for both lists (read again), keeping what each shows when still there.
    void DefinirListas(const std::vector<std::string>& Contas, const std::vector<std::string>& TiposDocumento);
    void SetPreenchido();
    void IndicarOndeCadastrar();

    QLineEdit *edtPagNumeroParcela, *edtPagVencimento, *edtPagValor;
    QComboBox *cbxPagTipoDocumento, *cbxPagClassificacaoConta;
    // Beside the account: the chart of accounts' picker, where an account is also registered.
    QToolButton* btnPagClassificacaoConta;

private:
    TFrmImportacaoXml* FFrmImportacao;
    int FReferencia = 0;
};
