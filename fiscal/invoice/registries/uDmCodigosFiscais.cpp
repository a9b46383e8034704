#include "uDmCodigosFiscais.h"
