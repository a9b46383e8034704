// What the invoice tab of a commercial record offers the purchase import: the entry CFOP choices
// and operation types of a document, and the situation an item's entry CFOP is derived in.
//
// The invoice set-up installs its own offer at program start with DefinirOfertaCfopEntrada;
// until then the default offers nothing, so no item gets an entry CFOP and an import cannot
// be saved ("Nenhum Cfop encontrado para este modelo de NF").
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "uCfopRespectivo.h"

// The document the choices are asked for.
struct TDocumentoCfopEntrada {
    std::string TipoRegistro = "D";   // always "D" (an entry)
    std::string ModeloRegistro;       // "IT", "DV", "TR" (NF-e) or "SS" (CT-e)
    std::string ModeloNF;             // "55", or the CT-e's model
    std::string UFEmitente;           // the supplier's state
    std::string TipoNotaFiscal;       // "Compra", "Devolução" or "Transferência"
};

class IOfertaCfopEntrada {
public:
    virtual ~IOfertaCfopEntrada() = default;
    // Entry CFOP choices "<codigo> - <description>" (codigo as "1.102-1"), in order.
    virtual std::vector<std::string> CfopsEntrada(const TDocumentoCfopEntrada& Documento) = 0;
    // Operation types (their first three characters are the operation code), in order.
    virtual std::vector<std::string> TiposOperacao(const TDocumentoCfopEntrada& Documento) = 0;
    // The situation CfopRespectivo derives an item's entry CFOP in.
    virtual TContextoCfop ContextoItem(const TDocumentoCfopEntrada& Documento) = 0;
};

// Offers nothing: no choices, no operation types, an empty situation.
class TOfertaCfopEntradaVazia : public IOfertaCfopEntrada {
public:
    std::vector<std::string> CfopsEntrada(const TDocumentoCfopEntrada&) override { return {}; }
    std::vector<std::string> TiposOperacao(const TDocumentoCfopEntrada&) override { return {}; }
    TContextoCfop ContextoItem(const TDocumentoCfopEntrada&) override { return {}; }
};

// nullptr puts the default back.
void DefinirOfertaCfopEntrada(std::shared_ptr<IOfertaCfopEntrada> Oferta);
IOfertaCfopEntrada& OfertaCfopEntrada();
