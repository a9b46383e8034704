// Installs the PIX charge dialog and the card payment link dialog as the installments tab's
// charges (ICobrancaParcela). Called once at program start.
#pragma once

void InstalarCobrancaParcelaPix();
