/*
 * Writes the packet of one cash session as JSON text, with its moments taken as they stand and its
 * sales and movements embedded as texts.
 */
#include "uFechamentoCaixaOfflineTypes.h"

#include <nlohmann/json.hpp>

#include "uEspelhoLocal.h"

std::string MomentoPacote(TDateTime momento)
{
    std::string t = TextoMomento(momento);   // "yyyy-mm-dd hh:nn:ss.zzz"
    // The length check comes first, so a shorter text passes unchanged.
    if (t.size() > 10 && t[10] == ' ') t[10] = 'T';
    return t + "Z";
}

std::string TOfflineFechamentoCaixaPackage::ParaJson() const
{
    nlohmann::ordered_json j;
    j["refCliente"] = FRefCliente;
    j["referenciaLocal"] = FReferenciaLocal;
    j["referenciaServidor"] = FReferenciaServidor;
    j["usuarioRef"] = FUsuarioRef;
    j["numeroCaixa"] = FNumeroCaixa;
    j["numeroMaquina"] = FNumeroMaquina;
    j["aberto"] = FAberto;
    j["dataHoraAbertura"] = MomentoPacote(FDataHoraAbertura);
    j["dataHoraFechamento"] = MomentoPacote(FDataHoraFechamento);
    j["status"] = FStatus;
    j["ultimaAlteracao"] = MomentoPacote(FUltimaAlteracao);
    j["valorAbertura"] = FValorAbertura.toDouble();
    j["itensJson"] = FItensJson;
    j["movimentosJson"] = FMovimentosJson;
    // Non-ASCII characters go out as escapes, and invalid UTF-8 is replaced; the default handler
    // would throw.
    return j.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}
