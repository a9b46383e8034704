// Installs the PIX charge dialog as the installments tab's charge (ICobrancaParcela). Called
// once at program start.
#pragma once

void InstalarCobrancaParcelaPix();
