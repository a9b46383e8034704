#include "uDmMDFeVeiculo.h"

#include "uDmMDFe.h"

bool TDmMDFeVeiculo::Buscar(const std::string& Filtro) { return LerSlotMDFe(*this, 1, kTabela, "MDFeVeiculo/" + Filtro); }

bool TDmMDFeVeiculo::Excluir(std::int32_t Referencia, std::int32_t)
{
    // The base appends the company and the user of the session.
    return Excluir01(1, "MDFeVeiculo", "MDFeVeiculo/" + std::to_string(Referencia), std::to_string(Referencia), true);
}
