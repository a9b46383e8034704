// The reversal warning after a record or its fiscal document is deleted, cancelled or voided:
// asks the server whether the affected installments were paid through the payment service and,
// when they were, shows the server's warning so that the operator refunds the customer at the
// service's store panel. It never stops the operation that called it; from a background thread
// the warning is queued to the user-interface thread.
#pragma once

#include <cstdint>
#include <string>

#include "uLeitoresPix.h"

// `Modo` "registro", "nota" or "numero"; `Serie`, `UltimoNumero` and `Modelo` describe a range
// of fiscal numbers (mode "numero").
void AvisarEstornoRoravIdero(std::int32_t Referencia, const std::string& Modo, const std::string& Serie,
                             std::int32_t UltimoNumero, std::int32_t Modelo);
// Installs the routine as the records' and fiscal operations' reversal warning.
void InstalarAvisoEstornoRoravIdero();
