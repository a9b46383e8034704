// Readers of the municipal own layouts (the provider table names them with "leitor <class>
// manual"), one unit per layout, on the frame of FscNFSeXLeitorProprio.h.
#pragma once

#include "LeitorAgili.h"
