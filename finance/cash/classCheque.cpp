#include "classCheque.h"

#include "text.h"

namespace cheque {

void NovoCheque(TClassCheque& c, TDateTime hoje, std::int32_t empresaRef, const std::string& empresaRazao)
{
    c.Status = "Ativo";
    c.DataCadastro = qv::dateOf(hoje);
    c.CreditoDebito = "Crédito";
    c.Executado = "Não";
    c.Empresa_Ref = empresaRef;
    c.Empresa_Razao = empresaRazao;
}

std::string ValidarGravacao(const TClassCheque& c)
{
    if (qv::dateOf(c.Vencimento) < qv::dateOf(c.DataCadastro)) return "Data Vencimento deve ser maior ou igual a Data Cadastro.";
    if (c.Valor <= Currency()) return "Valor digitado deve ser maior que 0.";
    return {};
}

std::string ValidarAlteracao(const TClassCheque& c, bool exclusao)
{
    if (c.Executado != "Sim") return {};
    return exclusao ? "Exclusão cancelada. Recupere o pagamento para excluir o registro."
                    : "Alteração cancelada. Recupere o pagamento para alterar o registro.";
}

bool EntraNoLote(const TClassCheque& c) { return !qv::trim(c.Agencia).empty() && c.Valor > Currency(); }

} // namespace cheque
