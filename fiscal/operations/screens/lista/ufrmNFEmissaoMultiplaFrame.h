// TfrmNFEmissaoMultiplaFrame: one sale of the multiple invoice issue list. Shows the record
// (reference, kind, customer, due date, description, value, date), lets the user tick it, and
// shows the outcome of its issue: green "Nota Fiscal Emitida" or red with the reason, the fields
// faded and the tick locked for good, with "Log NFe" to read the record's fiscal log.
#pragma once

#include <cstdint>
#include <string>

#include "currency.h"
#include "datetime.h"
#include "uBoletoFrameBase.h"

class TFrmNFEmissaoMultipla;

namespace cores_emissao_multipla {
constexpr QRgb kBranco = 0xFFFFFFFF;
constexpr QRgb kVerde = 0xFF008000;     // issued
constexpr QRgb kVermelho = 0xFFFF0000;  // refused or failed
} // namespace cores_emissao_multipla

class TfrmNFEmissaoMultiplaFrame : public TBoletoFrameBase {
    Q_OBJECT
public:
    explicit TfrmNFEmissaoMultiplaFrame(QWidget* parent = nullptr);

    QLabel *edtEmitirRegistro, *edtEmitirTipo, *edtEmitirEmpresa, *edtVencimento, *edtEmitirDescricao, *edtEmitirValor,
        *edtEmissao;
    TBotaoComando btnLogNFe;

    // The card of one record. Amounts are money: the value shown is Valor - Desconto + Juros +
    // Frete + Despesa, and that same amount is what the screen's totals add up.
    void Iniciar(std::int32_t Referencia, std::int32_t Empresa_Ref, TFrmNFEmissaoMultipla* Dono, bool Marcar,
                 TDateTime Emissao, TDateTime Vencimento, Currency Despesa, Currency Frete, Currency Desconto,
                 Currency Juros, Currency Valor, const std::string& Executado, const std::string& Banco_Desc,
                 const std::string& Descricao, const std::string& Empresa_Razao, const std::string& ModeloRegistro,
                 const std::string& TipoRegistro, std::int32_t Banco_Ref);

    // The card's value as money (what "Valor" shows).
    Currency ValorCartao() const { return FValor; }
    // Issued or failed: the outcome stands and the card is never ticked again.
    bool Final() const { return FFinal; }

    bool SCheck();   // ticks (not a final card); true
    bool NCheck();   // unticks; true
    void SetarEmissao();
    void setarErro(const std::string& Msg);
    void imgCheckClick();
    void lblbtnLogNFeClick();

private:
    void finalizar(const std::string& mensagem, QRgb cor);

    TFrmNFEmissaoMultipla* FrmPrincipal = nullptr;
    Currency FValor;
    bool FFinal = false;
};
