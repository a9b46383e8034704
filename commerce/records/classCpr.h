// The receivable or payable data of one installment row of a commercial record: due and payment
// dates, interest and discount, account classification and bank.
#pragma once

#include <cstdint>
#include <string>

#include "classCadastro.h"

class TClassCpr : public TClassCadastro {
public:
    std::int32_t Registro_Ref = 0;              // the installment row the data belongs to
    TDateTime Vencimento = 0;                   // due date
    TDateTime Pagamento = 0;                    // payment date
    Currency Juros;                             // interest
    std::string StrJuros;                       // interest as typed: an amount or a percentage ending in "%"
    Currency Desconto;                          // discount
    std::string StrDesconto;                    // discount as typed
    std::int32_t PlanoContas_Ref = 0;           // chart-of-accounts entry
    std::string PlanoContas_Desc;               // its description
    std::int32_t Banco_Ref = 0;                 // bank account
    std::string Banco_Desc;                     // its description
    TDateTime VencimentoCartao = 0;             // due date of the card receivable
    Currency TaxaCartao;                        // card fee
    std::int32_t Usuario_Ref = 0;               // user who wrote it
    TDateTime UltimaAlteracao = 0;              // moment of the last change

    QV_REGISTRO(TClassCpr, TClassCadastro,
        QV_CAMPO(Registro_Ref),
        QV_CAMPO_DATAHORA(Vencimento),
        QV_CAMPO_DATAHORA(Pagamento),
        QV_CAMPO(Juros),
        QV_CAMPO(StrJuros),
        QV_CAMPO(Desconto),
        QV_CAMPO(StrDesconto),
        QV_CAMPO(PlanoContas_Ref),
        QV_CAMPO(PlanoContas_Desc),
        QV_CAMPO(Banco_Ref),
        QV_CAMPO(Banco_Desc),
        QV_CAMPO_DATAHORA(VencimentoCartao),
        QV_CAMPO(TaxaCartao),
        QV_CAMPO(Usuario_Ref),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};
