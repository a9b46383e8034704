// Moving a paid movement to another account (transfer), settling it through another account
// (compensation), and undoing either in both accounts.
//
// The writes of a transfer or compensation go one after the other; when a later one fails,
// the movements this run already wrote are deleted again, so that no half transfer stays
// behind, and the message says so (naming any movement that could not be deleted). The undo
// names every linked movement it could not delete.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "classBancoMovimento.h"
#include "datetime.h"

class TDmBancoMovimento;

class TTransferenciaBancaria {
public:
    // `dm` writes; `consulta` reads and deletes the linked movements of an undo.
    TTransferenciaBancaria(TDmBancoMovimento& dm, TDmBancoMovimento& consulta);

    // From R (on its account) to bancoDestino: a reversal in R's account, an entry in the
    // destination, then R linked to the entry. True when all three were written.
    bool Transferir(const TClassBancoMovimento& R, std::int32_t bancoDestino);
    // R settled through bancoDestino: one movement there, then R linked to it.
    bool Compensar(const TClassBancoMovimento& R, std::int32_t bancoDestino);

    // The undo asked for when a linked movement is deleted (`vinculo`: its link). Empty when the
    // linked movement is not found (the ordinary delete follows); otherwise the message to show:
    // "Operação recuperada com sucesso" or "Erro ao recuperar Transferencia/Compensação" (with
    // the movements that could not be deleted).
    std::string Desfazer(std::int32_t vinculo);

    std::function<TDateTime()> Agora;   // the clock of the written movements (tests)

private:
    bool gravarComVinculo(const TClassBancoMovimento& R, TClassBancoMovimento* novos[], int quantos,
                          const char* operacao);

    TDmBancoMovimento& dm_;
    TDmBancoMovimento& consulta_;
};
