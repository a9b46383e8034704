// The edit-control masks are members of TFuncoesApoioTela (see uFuncoesApoioTela.h); this header
// is kept for the code that includes the masks by this name.
#pragma once

#include "uFuncoesApoioTela.h"
