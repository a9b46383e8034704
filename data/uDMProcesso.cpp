#include "uDMProcesso.h"

bool TDmProcesso::Buscar(const std::string& Filtro) { return Buscar01(1, 82, "Processo/" + Filtro, {}, {}, true, true); }
