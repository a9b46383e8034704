#include "classTipoDocumento.h"

#include "text.h"

namespace tipo_documento {

bool OferecidoNoPdv(const std::string& CreditoDebito, const std::string& Status, const std::string& forma_Pgto_NFe)
{
    const std::string direcao = qv::toLowerPt(qv::trim(CreditoDebito));
    const bool recebe = direcao.empty() || direcao == "crédito" || direcao == "credito" || direcao == "c" ||
                        direcao == "todos";
    if (!recebe || qv::toLowerAscii(qv::trim(Status)) != "ativo") return false;
    std::string digitos;
    for (char c : forma_Pgto_NFe.substr(0, 2))
        if (c >= '0' && c <= '9') digitos += c;
    return !digitos.empty();
}

} // namespace tipo_documento
