// The purchase import's entry CFOPs offered by the invoice set-up: for a supplier document the
// logic of a record's invoice tab is configured as an entry ("D") of the document's record and
// invoice model, with the supplier's state as the issuer's, and gives its CFOP choices, its
// operation types and the situation an item's entry CFOP is derived in.
#pragma once

#include <mutex>
#include <optional>

#include "uOfertaCfopEntrada.h"

class TOfertaCfopEntradaAba : public IOfertaCfopEntrada {
public:
    // Reads the CFOP registry and the own company afresh for the document.
    std::vector<std::string> CfopsEntrada(const TDocumentoCfopEntrada& Documento) override;
    // These two reuse the answer of the last CfopsEntrada for an equal document (the import asks
    // all three for one recomputation), else they configure the tab themselves.
    std::vector<std::string> TiposOperacao(const TDocumentoCfopEntrada& Documento) override;
    TContextoCfop ContextoItem(const TDocumentoCfopEntrada& Documento) override;

    struct TResposta {
        std::vector<std::string> Cfops;
        std::vector<std::string> Tipos;
        TContextoCfop Contexto;
    };
    // One configuration of the invoice tab for the document (throws with the tab's message).
    static TResposta Configurar(const TDocumentoCfopEntrada& Documento);

private:
    TResposta resposta(const TDocumentoCfopEntrada& Documento, bool afresh);
    std::mutex mutex_;
    std::optional<TDocumentoCfopEntrada> documento_;
    TResposta ultima_;
};

// Installs TOfertaCfopEntradaAba as the purchase import's offer (program start).
void InstalarOfertaCfopEntradaAba();
