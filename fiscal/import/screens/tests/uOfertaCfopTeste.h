// The invoice set-up's entry CFOP offer as the tests and the benchmark stand it in: fixed entry
// CFOPs and one operation type, and the item's situation built from the document.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "uOfertaCfopEntrada.h"

class TOfertaCfopTeste : public IOfertaCfopEntrada {
public:
    explicit TOfertaCfopTeste(std::vector<std::string> cfops) : cfops_(std::move(cfops)) {}
    std::vector<std::string> CfopsEntrada(const TDocumentoCfopEntrada&) override { return cfops_; }
    std::vector<std::string> TiposOperacao(const TDocumentoCfopEntrada&) override { return {"001 - Operação normal"}; }
    TContextoCfop ContextoItem(const TDocumentoCfopEntrada& d) override
    {
        TContextoCfop c;
        c.UFEmitente = d.UFEmitente;
        c.UFDestinatario = "SP";
        c.ModeloNF = d.ModeloNF;
        c.TipoRegistro.assign(1, 'D');   // (assign: GCC 12 warns falsely on a one-letter literal here)
        c.CfopsDisponiveis = cfops_;
        return c;
    }

private:
    std::vector<std::string> cfops_;
};
