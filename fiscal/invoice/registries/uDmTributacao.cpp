/*
 * Asks the server to duplicate a rule, sending the rule, client and user references as path
 * segments in that order.
 */
#include "uDmTributacao.h"

#include "uConfigG.h"

bool TDmTributacao::CopiarTributacao(std::int32_t vTributacao)
{
    const TConfigG* c = GetConfig();
    // With no configuration, a default TConfigG supplies both references.
    const TConfigG s = c ? *c : TConfigG();
    return Buscar02("CopiarTributacao/" + std::to_string(vTributacao) + "/" + std::to_string(s.RefCliente) + "/" +
                        std::to_string(s.RefUsuario),
                    "Alerta#Erro ao duplicar a tributação.", true, false);
}
