// A cheque received from ("Crédito") or given to ("Débito") a customer or supplier. Member order
// is the wire format. A cheque moves between not executed and executed ("Sim") only through the
// server's two routes; while executed it can be neither edited nor deleted.
#pragma once

#include <cstdint>
#include <string>

#include "classBase.h"
#include "currency.h"

class TClassCheque : public TClassBase {
public:
    std::string Status;
    TDateTime DataCadastro = 0;
    std::int32_t Empresa_Ref = 0;
    std::string Empresa_Razao;
    std::string Agencia;
    std::string Conta;
    std::string Numero;
    TDateTime Vencimento = 0;
    std::string Observacao;
    Currency Valor;
    std::string Executado;      // "Sim" or "Não"
    std::string CreditoDebito;  // "Crédito" or "Débito"

    QV_REGISTRO(TClassCheque, TClassBase,
        QV_CAMPO(Status),
        QV_CAMPO_DATAHORA(DataCadastro),
        QV_CAMPO(Empresa_Ref),
        QV_CAMPO(Empresa_Razao),
        QV_CAMPO(Agencia),
        QV_CAMPO(Conta),
        QV_CAMPO(Numero),
        QV_CAMPO_DATAHORA(Vencimento),
        QV_CAMPO(Observacao),
        QV_CAMPO(Valor),
        QV_CAMPO(Executado),
        QV_CAMPO(CreditoDebito))
};

namespace cheque {

// A new cheque of a batch: "Ativo", registered today (no time), "Crédito", not executed ("Não"),
// of the batch's company.
void NovoCheque(TClassCheque& c, TDateTime hoje, std::int32_t empresaRef = 0, const std::string& empresaRazao = {});
// The save check: empty, or the message.
std::string ValidarGravacao(const TClassCheque& c);
// The check before an edit or a delete: empty, or the message refusing it.
std::string ValidarAlteracao(const TClassCheque& c, bool exclusao);
// Whether a batch row is sent at all: it has an agency and an amount above zero.
bool EntraNoLote(const TClassCheque& c);

} // namespace cheque
