// TfrmBoletoFrame: one installment of the issue list of the bank-slip screen. Shows the
// installment, lets the user move the due date (late interest and fine then computed from the
// account's settings) and shows the result of the issue, cancellation or e-mail.
#pragma once

#include <QDateEdit>

#include "currency.h"
#include "datetime.h"
#include "uBoletoFrameBase.h"

class TDmBanco;
class TDmBoleto;

// The values of an installment the record screens hand to the bank-slip screen.
struct TParcelaBoleto {
    std::int32_t Referencia = 0, Empresa_Ref = 0, Banco_Ref = 0, NumeroBanco = 0;
    std::string TipoRegistro, ModeloRegistro, Empresa_Razao, Descricao, Banco_Desc, Executado;
    Currency Valor, Juros, Desconto, Frete, Despesa;
    std::string TipoDocumento_Desc;
    TDateTime Vencimento = 0;
    bool EmissaoBoletoAtiva = false;
    std::string LinkPagamento;   // the Asaas invoice address
};

class TfrmBoletoFrame : public TBoletoFrameBase {
    Q_OBJECT
public:
    static constexpr int kAsaas = 461;

    explicit TfrmBoletoFrame(QWidget* parent = nullptr);

    QLabel *edtEmitirRegistro, *edtEmitirTipo, *edtEmitirEmpresa, *edtEmitirDescricao, *edtEmitirBanco, *edtEmitirValor,
        *edtJurosMulta, *edtVencimentoOriginal, *edtValorTotal;
    QDateEdit* edtVencimento;
    TDateTime VencimentoOriginal = 0;
    int FNumeroBanco = 0;
    std::int32_t FBanco_Ref = 0;
    Currency FJurosAsaasAtuais;
    TDmBoleto* DmBoleto = nullptr;
    TDmBanco* DmBanco = nullptr;

    // The screen's data modules are used when given; otherwise the frame makes its own.
    void Iniciar(const TParcelaBoleto& p, bool checar, TDmBanco* banco, TDmBoleto* boleto);
    int GetNumeroBanco() const { return FNumeroBanco; }
    TDateTime getVencimento() const;
    // The interest shown; for Asaas plus the installment's own interest.
    Currency GetJuros() const;
    Currency Valor() const { return fValor; }
    Currency ValorTotal() const { return fValor + fJuros; }
    void SetarEmissao();
    void SetarCancelamento();
    void setarErro(const std::string& mensagem);
    void EnviarEmail();
    void edtVencimentoChange();

private:
    void mostrarJuros(Currency juros);
    Currency fValor, fJuros;
};
