/*
 * Builds the search filter for card installments, keeps the totals of the ticked ones and words
 * the result of executing them. Marcar is incremental, so each untick must pass the same amounts
 * as its tick for the totals to return to their earlier values.
 */
#include "uFechamentoCartao.h"

#include "text.h"

#include <cstdio>

namespace fechamento_cartao {

namespace {

std::string dia(TDateTime d)
{
    const qv::DateParts p = qv::decodeDate(d);
    char buf[16];
    // Zero padding keeps the width fixed: 1 March 2026 gives "2026-03-01".
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.year, p.month, p.day);
    return buf;
}

} // namespace

std::string Filtro(const std::string& grupo, const std::string& tipoFiltro, TDateTime inicio, TDateTime fim)
{
    std::string f = "id=" + grupo;
    if (tipoFiltro == "Emissão") f += "&emissaoi=" + dia(inicio) + "&emissaof=" + dia(fim);
    else if (tipoFiltro == "Vencimento") f += "&vencimentoi=" + dia(inicio) + "&vencimentof=" + dia(fim);
    std::string saida;
    // Runs over the finished filter, so a slash in the group is replaced as well.
    for (char c : f) {
        if (c == '/') saida += "!@";
        else saida += c;
    }
    return qv::toLowerPt(saida);
}

void TTotais::Marcar(bool marcado, Currency valor, Currency taxa)
{
    if (marcado) {
        Valor += valor;
        Taxa += taxa;
    } else {
        Valor -= valor;
        Taxa -= taxa;
    }
}

std::string MensagemExecucao(int executados, int falhas)
{
    // Tested first, so (0, 0) also gives the success text.
    if (falhas == 0) return "Aviso#Registros executados com sucesso";
    if (executados == 0) return "Alerta#Nenhum dos " + std::to_string(falhas) + " registros foi executado.";
    return "Alerta#" + std::to_string(falhas) + " de " + std::to_string(executados + falhas) +
           " registros não foram executados. Os demais foram executados com sucesso.";
}

} // namespace fechamento_cartao
