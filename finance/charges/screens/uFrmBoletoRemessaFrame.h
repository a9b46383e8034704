// TFrmBoletoRemessaFrame: one title of the remittance list of the bank-slip screen; its fill
// tells an entry (sent for registration) from a cancellation (sent to be written off).
#pragma once

#include "uBoletoFrameBase.h"

#include "currency.h"
#include "datetime.h"

class TDmBoleto;

class TFrmBoletoRemessaFrame : public TBoletoFrameBase {
    Q_OBJECT
public:
    explicit TFrmBoletoRemessaFrame(QWidget* parent = nullptr);

    QLabel *edtRegistro, *edtEmpresa, *edtBanco, *edtValor, *edtVencimento, *edtEmissao, *edtRegistro_Ref, *edtNumRemessa;
    TDmBoleto* DmBoleto = nullptr;

    void Iniciar(std::int32_t Referencia, std::int32_t Empresa_Ref, TDmBoleto* boleto, bool checar, TDateTime Emissao,
                 TDateTime Vencimento, Currency Valor, const std::string& NumRemessa, const std::string& Banco_Desc,
                 const std::string& Empresa_Razao, std::int32_t Registro_Ref, std::int32_t Banco_Ref);
    void SetarEmissao();
    void SetarCancelamento();
};
