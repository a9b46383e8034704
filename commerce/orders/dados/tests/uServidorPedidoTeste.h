// The quote and purchase-order data tests share the record data tests' fixture.
#pragma once

#include "uServidorRegistroTeste.h"

using ServidorPedidoTeste = ServidorRegistroTeste;
