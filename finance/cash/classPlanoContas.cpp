#include "classPlanoContas.h"

#include "number_format.h"
#include "text.h"

namespace plano_contas {

const char* const ItensDRE[10] = {
    "100 - RECEITAS", "200 - IMPOSTOS", "300 - DESPESA C/ PESSOAL", "400 - DESPESAS ADMINISTRATIVAS",
    "500 - DESPESAS OPERACIONAIS", "600 - MARKETING", "700 - DESPESAS FINANCEIRAS", "800 - RETIRADA DOS SÓCIOS",
    "900 - INVESTIMENTOS", "1000 - PARCELAMENTO TRIBUTOS",
};

void NovaConta(TClassPlanoContas& c, TDateTime agora)
{
    c.Status = "Ativo";
    c.DataCadastro = agora;
    c.Tipo = "Receber";
    c.TipoConta = "Efetiva";
    c.PlanoContas_Nominal_Ref = 0;
    c.ItemDRE = ItensDRE[0];
}

void NovaContaContabil(TClassPlanoContasContabil& c, TDateTime agora)
{
    c.Status = "Ativo";
    c.DataCadastro = agora;
    c.Natureza = "01 - Contas de ativo";
    c.Tipo = "S - Sintética (grupo de contas)";
    c.TipoProduto = "Nenhum";
}

std::string ValidarGravacao(const TClassPlanoContas& c)
{
    const std::string tipo = qv::toUpperAscii(qv::trim(c.TipoConta));
    if (tipo != "NOMINAL" && tipo != "EFETIVA") return "Informe se a conta é Nominal ou Efetiva.";
    if (c.Referencia > 0 && c.PlanoContas_Nominal_Ref == c.Referencia) return "A conta não pode ser vinculada a si mesma.";
    return {};
}

std::int32_t RefNominalDoItem(const std::string& item)
{
    const std::size_t sep = item.find(" - ");
    if (sep == std::string::npos || sep == 0) return 0;
    auto n = qv::parseInt32(qv::trim(item.substr(0, sep)));
    return n ? *n : 0;
}

} // namespace plano_contas
