// Works out the counterpart CFOP ("9.999") of one invoice item from the invoice's situation,
// and checks it against the CFOPs the invoice offers.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "currency.h"
#include "uDestinatarioUF.h"

// The invoice's situation, as the invoice tab holds it.
struct TContextoCfop {
    std::string UFEmitente;           // issuer's state
    std::string UFDestinatario;       // recipient's state (may be blank; completed as documented)
    int32_t vidEmpresa = 0;           // recipient company's reference
    std::vector<TEnderecoDestinatario> EnderecosDestinatario; // its addresses, when known
    std::string ModeloNF;             // "55", "65", ...
    std::string InscEstadualCliente;  // recipient's state registration text
    std::string TipoRegistro;         // the invoice row's TipoRegistro ("C", "D", ...)
    std::string PresencaConsumidor;   // presence text, first character counts
    std::string TipoConsumidor;       // consumer-type text, first character counts
    std::string TipoNotaFiscalTexto;  // the invoice-kind text, for the log line only
    std::string TipoOperacaoTexto;    // the operation-type text, for the log line only
    std::string TipoRegistroTela;     // the tab's record kind, for the log line only
    bool NFeForcarCFOP5405ST = false; // session setting
    std::vector<std::string> CfopsDisponiveis; // the CFOP selector's items, in order
    std::string CfopAtual;            // the CFOP selector's text
    // In local base mode: the CFOP registry rows' Codigo that pass the CFOP-row acceptance
    // test, in row order. Empty otherwise.
    std::vector<std::string> CfopsBaseLocalCompativeis;
};

// What one call produced besides the CFOP.
struct TResultadoCfop {
    std::string Cfop;                       // "9.999", or blank when no CFOP applies
    std::vector<std::string> Alertas;       // message texts ("Alerta#..."), in order, with S1.. filled in
    std::optional<std::string> Finalidade;  // purpose selector item to select, e.g. "6 - Débito"
    std::optional<std::string> TipoDebito;  // debit-kind selector item to select
    std::optional<std::string> LinhaLog;    // diagnostic line for the local log
    // Why the item cannot take a CFOP (the shop's words, what to do): goods whose ST was retained
    // before need the substituted one's CFOP, and another would change the item's tax code.
    std::optional<std::string> Recusa;
};

// The first four digits of the text ("5.102 - Venda" gives "5102").
std::string CfopSomenteDigitos(const std::string& Texto);

// The candidate (codes each followed by ";") that the invoice can use, else its current CFOP.
// ListaCfopMensagem holds the candidate texts already reported; it grows by this one.
std::string CfopSelecionarOpcoes(const std::string& Candidatos, const TContextoCfop& Contexto,
                                 std::set<std::string>& ListaCfopMensagem, TResultadoCfop& Resultado);

// The item's CFOP. Cst has the origin digit first; TipoMercadoria is the item-type text (first
// two characters count); TipoNotaFiscal "Venda", "Compra", "Devolução", "Perda de Estoque" or
// "Transferência"; TipoOperacao the three-character operation code; Icms_St the item's ST amount.
TResultadoCfop CfopRespectivo(const std::string& Cst, const std::string& CodAnp,
                              const std::string& TipoMercadoria, const std::string& Produto,
                              const std::string& TipoNotaFiscal, const std::string& TipoOperacao,
                              Currency Icms_St, const TContextoCfop& Contexto,
                              std::set<std::string>& ListaCfopMensagem);
