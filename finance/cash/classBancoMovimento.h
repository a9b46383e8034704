// One credit ("C") or debit ("D") on a bank or cash account: the body of the movement's inserts
// and updates, in wire order. `BancoTransferencia` and `TipoDocumento` are filled by the server
// for the list and sent empty.
#pragma once

#include <cstdint>
#include <string>

#include "classCadastro.h"
#include "currency.h"

class TClassBancoMovimento : public TClassCadastro {
public:
    std::int32_t Banco_Ref = 0;
    std::int32_t Registro_Ref = 0;
    std::string Credito_Debito;
    TDateTime DataMovimento = 0;
    std::string Descricao;
    Currency Valor;
    std::string Documento;
    bool Conferido = false;
    std::int32_t TransferenciaBancoMovimento_Ref = 0;
    TDateTime UltimaAlteracao = 0;
    std::string BancoTransferencia;
    std::string TipoDocumento;

    QV_REGISTRO(TClassBancoMovimento, TClassCadastro,
        QV_CAMPO(Banco_Ref),
        QV_CAMPO(Registro_Ref),
        QV_CAMPO(Credito_Debito),
        QV_CAMPO_DATAHORA(DataMovimento),
        QV_CAMPO(Descricao),
        QV_CAMPO(Valor),
        QV_CAMPO(Documento),
        QV_CAMPO(Conferido),
        QV_CAMPO(TransferenciaBancoMovimento_Ref),
        QV_CAMPO_DATAHORA(UltimaAlteracao),
        QV_CAMPO(BancoTransferencia),
        QV_CAMPO(TipoDocumento))
};
