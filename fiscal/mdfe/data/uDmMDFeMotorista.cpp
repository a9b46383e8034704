#include "uDmMDFeMotorista.h"

#include "uDmMDFe.h"

bool TDmMDFeMotorista::Buscar(const std::string& Filtro) { return LerSlotMDFe(*this, 1, kTabela, "MDFeMotorista/" + Filtro); }

bool TDmMDFeMotorista::Excluir(std::int32_t Referencia, std::int32_t)
{
    // The base appends the company and the user of the session.
    return Excluir01(1, "MDFeMotorista", "MDFeMotorista/" + std::to_string(Referencia), std::to_string(Referencia), true);
}
