// TfrmGerarPagamentoCartao: the card payment link of one installment. Shows the link the
// installment already has, or asks the server to create it at Asaas ("Gerar Link"); copies it;
// on closing, the record list is refreshed through the hook the record screen installs for the
// slip screen.
#pragma once

#include <cstdint>
#include <memory>

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TDmBoleto;
class TDmRegistroCompleto;

class TfrmGerarPagamentoCartao : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGerarPagamentoCartao(QWidget* owner = nullptr);
    ~TfrmGerarPagamentoCartao() override;

    // Loads the installment and shows the dialog modally.
    void Open(std::int32_t Referencia);
    // The load of Open without the modal loop.
    void Carregar(std::int32_t Referencia);
    void lblGerarLinkClick();
    void btnCopiarLinkClick();

    QLineEdit *edtasaas_InvoiceUrl, *edtValorTotal, *edtVencimento, *edtNumeroParcelas;
    QPushButton *rtgGerarLink, *btnCopiarLink, *lblbtnFechar;
    QLabel* lblLinkCopiado;

protected:
    void done(int r) override;

private:
    std::int32_t FReferencia = 0;
    bool gerando_ = false;
    std::unique_ptr<TDmRegistroCompleto> DmRegistroCompleto;
    std::unique_ptr<TDmBoleto> DmBoleto;
};
