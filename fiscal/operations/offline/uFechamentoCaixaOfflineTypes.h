// The packet of one local cash session as it travels to the server: the session's own values and,
// as JSON texts, its linked sales and its cash movements.
#pragma once

#include <cstdint>
#include <string>

#include "currency.h"
#include "datetime.h"

class TOfflineFechamentoCaixaPackage {
public:
    std::int32_t FRefCliente = 0;
    std::int32_t FReferenciaLocal = 0;
    std::int32_t FReferenciaServidor = 0;
    std::int32_t FUsuarioRef = 0;
    std::string FNumeroCaixa;
    std::string FNumeroMaquina;
    std::string FAberto;
    TDateTime FDataHoraAbertura = 0;
    TDateTime FDataHoraFechamento = 0;
    std::string FStatus;
    TDateTime FUltimaAlteracao = 0;
    Currency FValorAbertura;   // the change fund put in the drawer at the opening
    std::string FItensJson = "[]";
    std::string FMovimentosJson = "[]";

    // Record JSON: "refCliente" ... "ultimaAlteracao", "valorAbertura" (a number), "itensJson",
    // "movimentosJson"; the moments as "yyyy-mm-ddThh:nn:ss.zzzZ" written from the stored value
    // (no zone conversion), the two arrays as JSON strings.
    std::string ParaJson() const;
};

// "yyyy-mm-ddThh:nn:ss.zzzZ" of the value as it stands.
std::string MomentoPacote(TDateTime momento);
