// TFrmBoletoRetornoFrame: one row of a bank's return in the bank-slip screen. Its status decides
// whether it can be executed (settled) or cancelled in the system, its fill and its check.
#pragma once

#include "uBoletoFrameBase.h"

#include "currency.h"
#include "datetime.h"

class TDmBoleto;

class TFrmBoletoRetornoFrame : public TBoletoFrameBase {
    Q_OBJECT
public:
    explicit TFrmBoletoRetornoFrame(QWidget* parent = nullptr);

    QLabel *edtRegistro, *edtEmpresa, *edtNossoNumero, *edtValorOriginal, *edtDesconto, *edtJuros, *edtTaxa,
        *edtValorRecebido, *edtPagamento, *edtCredito, *edtVencimento;
    std::string FStatus;
    TDmBoleto* DmBoleto = nullptr;

    void Iniciar(std::int32_t Referencia, std::int32_t Registro_Ref, TDmBoleto* boleto, bool checar, TDateTime DataVencimento,
                 TDateTime DataPagamento, Currency ValorRecebido, Currency Taxa, Currency Juros, Currency Desconto,
                 Currency ValorOriginal, const std::string& Status, const std::string& NossoNumero,
                 const std::string& Empresa, const std::string& Conta, const std::string& Agencia, const std::string& Banco);
    // The date the bank credits the amount, beside the occurrence's ("Pagamento"); blank when the
    // return gives none.
    void MostrarCredito(TDateTime DataCredito);
    const std::string& getStatus() const { return FStatus; }
    // What the frame shows (kept exactly, not read back from the text).
    Currency getValor() const { return fValorRecebido; }
    Currency getDesconto() const { return fDesconto; }
    Currency getJuros() const { return fJuros; }
    TDateTime getPagamento() const { return fPagamento; }
    std::int32_t getRegistroRef() const { return fRegistroRef; }
    const std::string& getNossoNumero() const { return fNossoNumero; }
    void SetarExecutado();
    void SetarNaoExecutado();
    void SetarCancelado();
    void SetarNaoCancelado();

    // The statuses the screen executes or cancels.
    static bool AExecutar(const std::string& status);
    static bool Cancelado(const std::string& status);

private:
    // "Boleto ..." for a title, "Pagamento ..." for a card payment (no nosso número).
    std::string texto(const char* boleto, const char* pagamento) const;
    Currency fValorRecebido, fDesconto, fJuros;
    TDateTime fPagamento = 0;
    std::int32_t fRegistroRef = 0;
    std::string fNossoNumero;
};
