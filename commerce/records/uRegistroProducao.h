// The stock-transfer record a break-down or a recipe run becomes: one outgoing transfer of the
// company's own customer record whose lines carry the run's quantities (positive leaves the
// stock, negative enters it), priced at zero.
#pragma once

#include <cstdint>
#include <memory>

#include "classRegistroCompleto.h"
#include "uExecucaoProducao.h"

namespace qv::registro {

// `Receita`: the recipe's header note, and the batch and expiry on the product made's line.
std::unique_ptr<TClassRegistroCompleto> MontarRegistroProducao(const TResultadoExecucaoProducao& Resultado, bool Receita,
                                                               std::int32_t EmpresaPadrao, std::int32_t Estoque_Ref,
                                                               TDateTime Hoje);

} // namespace qv::registro
