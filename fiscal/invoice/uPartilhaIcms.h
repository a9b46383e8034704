// Interstate ICMS sharing (DIFAL) and the destination state's FCP of a sale to a final
// consumer in another state, item by item.
#pragma once

#include <string>
#include <vector>

#include "currency.h"

// The invoice's situation as the invoice tab holds it.
struct TContextoPartilhaIcms {
    std::string UFEmitente;          // issuer's state
    std::string UFDestinatario;      // recipient's state, already resolved (ResolverUFDestinatario)
    std::string InscEstadualCliente; // recipient's state registration text
    bool isForcarDifal = false;      // the recipient is set to force DIFAL
    std::string TipoConsumidor;      // "0 - Normal" / "1 - Consumidor Final"
    std::string PresencaConsumidor;  // buyer-presence text, first character counts
    std::string TipoNotaFiscal;      // invoice kind text ("Venda", ...)
    std::string RegimeEmitente;      // issuing company's "Regime"
};

// The item row fields the sharing reads.
struct TItemPartilhaIcms {
    std::string Cst_Icms;    // origin digit first
    std::string Operacao;    // CFOP, "9.999"
    std::string CODIGO_ANP;  // fuel code
    Currency BaseCalculo_Icms;
    Currency Quantidade;
    double ValorUnitario = 0.0;
    Currency Desconto;
    Currency DescontoItem;
    // The item's shares of the invoice's freight, insurance and other expenses: part of the
    // operation's value, so of the destination's base when the issuer has no ICMS base.
    Currency Frete, Seguro, Despesas;
    Currency Icms;           // item ICMS rate
    Currency FCPESTADO;      // destination FCP rate from the taxation rule
    Currency ICMSESTADO;     // destination internal ICMS rate from the taxation rule
    // The destination state's row of the taxation rule charges by the double base (below).
    bool BaseDupla = false;
    // The destination state's row of the taxation rule charges the DIFAL of a Simples Nacional
    // seller too, by the state's own law; without it a Simples seller owes none (below).
    bool DifalSimples = false;
};

// The taxation rule's "Base dupla" text: "Sim" (any letter case) is the double base; empty, "Não"
// or anything else the single base, so a rule saved before the choice keeps its amounts.
bool isBaseDuplaDifal(const std::string& Texto);

// The taxation rule's "DIFAL do Simples" text: "Sim" (any letter case) charges a Simples Nacional
// seller's DIFAL; empty, "Não" or anything else charges none.
bool isDifalSimples(const std::string& Texto);

// The nine sharing fields written into an item row.
struct TResultadoPartilhaIcms {
    Currency PERCENTUAL_PARTILHA;
    Currency ICMS_INTERESTADUAL;
    Currency BC_UF_DESTINO;
    Currency FCP_UF_DESTINO;
    Currency ICMS_UF_DESTINO;
    Currency VALOR_FCP_UF_DESTINO;
    Currency VALOR_ICMS_UF_DESTINO;
    Currency VALOR_ICMS_UF_REMETENTE;
    std::string isICMSPartilhaItem = "Não";
};

// The sharing applies to the invoice: final consumer, different states, buyer not present
// (presence not "1" or "5") and invoice kind exactly "Venda".
bool isPartilhaAplicavel(const TContextoPartilhaIcms& Contexto);

// Interstate rate for the pair of states: 7, 12, or 0 for a state on no list.
Currency AliquotaInterestadual(const std::string& UFEmitente, const std::string& UFDestinatario);

// The item never carries the sharing, whoever buys it: an untaxed situation, a CFOP without
// DIFAL, or a fuel outside the list of those with it.
bool isItemSemPartilha(const TItemPartilhaIcms& Item);

// The item may carry the sharing (situation, CFOP, fuel, registration and consumer checks).
bool isDifalItem(const TContextoPartilhaIcms& Contexto, const TItemPartilhaIcms& Item);

// The DIFAL of an item, single base: the base is the operation's value B and the destination is
// owed B x (internal rate - interstate rate). Double base (LC 190/2022 and the destination states'
// laws that follow it): the base is (B - B x interstate rate) / (1 - (internal rate + FCP rate)),
// to the cent, and the destination is owed base x internal rate - B x interstate rate, its FCP
// base x FCP rate; "BC_UF_DESTINO" is then that base. A difference below zero is nothing due (never
// the negated amount): the interstate rate above the internal one leaves no DIFAL by law.
// A Simples Nacional seller owes no DIFAL (the Supreme Court, ADI 5464, struck down the clause
// that charged it) unless the destination's row says its law charges it: the item then carries
// the sharing with the base and rates and no amounts.
// One result per item, in order: the computed sharing, or zeros and "Não" when the invoice or
// the item does not share.
std::vector<TResultadoPartilhaIcms> CalcularPartilhaIcms(const TContextoPartilhaIcms& Contexto,
                                                         const std::vector<TItemPartilhaIcms>& Itens);
