// The local tax engine: computes every item's tax bases and amounts and the note's totals
// in place. Pure computation: reads no table, shows nothing, sends nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "classFiscais.h"
#include "currency.h"

class TDadosNF {
public:
    // Computes the note. ModeloNF "SE" (exact case) selects the service computation, any
    // other value the product computation. Only the first character of TipoConsumidor counts
    // ("1" final consumer, "0" normal buyer). RetirarIcmsBasePisCofins takes the item's ICMS
    // out of its PIS/COFINS base on exit notes.
    // Returns false when any step failed; the totals are then left as they were, and items
    // already reached keep what was written into them.
    // Running it again on the same note gives the same result: the inputs the computation
    // rewrites (Reducao_Base, IPI, ICMS, ICMS_ST, Aliquota_FEM) are restored first, unless
    // the caller refilled them.
    bool CalcularDadosFiscais(TNotaFiscalClass& ObjNotaFiscal, const std::string& ModeloNF,
                              const std::string& TipoConsumidor, bool RetirarIcmsBasePisCofins);
    // Why the last computation failed, in the shop's words (empty after one that succeeded).
    std::string Erro;
};

// The CFOP's "Incluir Despesas na Base ICMS" text read as the note's IsIncluirDespesaIcms. The
// ICMS base includes insurance and the other charges the buyer pays, by law: that is what a CFOP
// saved before the setting existed (an empty text) gets, and only a "Não" that the shop's
// accountant chose keeps them out.
bool IncluirDespesaNaBaseIcms(const std::string& TextoCfop);

// The CFOP (text, "1.202 - ..." or digits) is the entry of goods a customer returns from a sale.
bool DevolucaoDeVenda(const std::string& Cfop);

// The CFOP (text or digits) is the exit of purchased goods going back to their supplier (5.201,
// 5.202, 5.410, 5.411 and the like, from another state 6.xxx, abroad 7.201/7.202/7.210/7.211).
bool DevolucaoDeCompra(const std::string& Cfop);

// The margin of an interstate sale with ST from the published (original) one, as the ST
// agreements prescribe: [(1 + MVA) x (1 - interstate rate) / (1 - internal rate)] - 1, in
// percent to two places. A margin of zero, or an internal rate not above the interstate one (or
// of 100 % or more), keeps the margin as it is.
Currency MvaAjustada(Currency MvaOriginal, Currency AliquotaInterestadual, Currency AliquotaInterna);

// The taxation rule's "MVA Original" text: "Sim" (any letter case) means the margin typed is the
// published one, to adjust for interstate sales; empty, "Não" or anything else keeps it as typed.
bool isMvaOriginal(const std::string& Texto);

// The thirteen amounts from which the IBS/CBS base of an item is made.
struct TComponentesBaseIBSCBS {
    Currency ValorBrutoProdutos;      // 1 gross product value
    Currency Frete;                   // 2 freight share
    Currency Seguro;                  // 3 insurance share
    Currency OutrasDespesas;          // 4 other-expenses share
    Currency Desconto;                // 5 discount
    Currency ICMS;                    // 6
    Currency FCP;                     // 7
    Currency OutrosDeduzidos;         // 8 further amount deducted like the ICMS (kept zero)
    Currency ICMSUFDestino;           // 9 destination-state ICMS share
    Currency FCPUFDestino;            // 10 destination-state FCP
    Currency PIS;                     // 11
    Currency COFINS;                  // 12
    Currency IS;                      // 13
};

// IBS/CBS base for the year. Throws std::invalid_argument "Vigencia de IBS/CBS anterior a
// 2026." for a year before 2026 and "Base de IBS/CBS negativa." for a negative base.
Currency CalcularBaseIBSCBS(uint16_t Ano, const TComponentesBaseIBSCBS& Componentes);

// Throws std::runtime_error "Valor monofasico invalido no XML de entrada." for a value that
// is not a number, infinite or negative.
void ValidarValorMonofasico(double Valor);

// Sum of the two single-phase groups (amount retained earlier, withheld, standard), each
// validated; throws on conflicting groups.
double SomarValoresMonofasicos(double a1, double a2, double a3, double b1, double b2, double b3);

// The trimmed classification code begins with "620" (single-phase).
bool isClassTribMonofasico(const std::string& ClassTrib);
// The trimmed classification code is "620006".
bool isClassTrib620006(const std::string& ClassTrib);

// Rounded to cents (half up); throws std::runtime_error "Valor monofasico fora do intervalo
// permitido." below zero or above 9,999,999,999,999.99.
Currency ArredondarValorMonofasico(Currency Valor);

// Shares Valor (cents) over the items in proportion to Pesos by cumulative rounding (ties to
// even): the shares add up to Valor exactly. Throws std::invalid_argument on arrays of
// different length, a negative amount or weight, or an amount with no weight to carry it.
void RatearSeguroPorPeso(const std::vector<Currency>& Pesos, std::vector<int64_t>& Parcelas, int64_t Valor);
