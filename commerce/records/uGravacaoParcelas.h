// The installment rows of a record turned into the TClassRegistro objects of the aggregate for
// the save, and the check of paid gateway (Rorav Idero) installments before it is sent.
//
// Kept rows: Valor above 0; for a transfer ("TR") also the first row, whatever its value. The
// stored Valor is the shown Valor + Desconto - Juros - Frete - Despesa; ValorTotal as shown.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "classRegistroCompleto.h"
#include "uParcelamento.h"

namespace qv::registro {

// The header and complement values every row carries.
struct TCabecalhoRegistro {
    TDateTime DataEmissao = 0;
    TDateTime DataPrevisaoEntrega = 0;
    std::string Descricao;
    std::string Documento;
    std::string MovimentaFinanceiro;
    std::string MovimentaEstoque;
    std::int32_t Vendedor_Ref = 0;
    std::int32_t VendedorAuxiliar_Ref = 0;
    std::string StrJuros;
    std::string StrDesconto;
    Currency DescontoFinanceiro;
    std::int32_t Transportadora_Ref = 0;
    std::string Obs;
    std::int32_t Banco_Ref = 0;        // used on the paying side ("D")
    std::int32_t PlanoContas_Ref = 0;  // used on the paying side ("D")
    std::int32_t TabelaProduto_Ref = 0;
    std::int32_t FreteTipo_Ref = 0;
    std::string FreteTipoTexto;        // the freight-type text; "Frete Externo" sends the freight to FreteExterno
    Currency ValorFrete;               // the amount in the freight edit
    TDateTime Competencia = 0;
    std::int32_t SacariaEmpresa_Ref = 0;
    Currency SacariaValor;
    std::int32_t DescargaEmpresa_Ref = 0;
    Currency DescargaValor;
    std::int32_t BalancaEmpresa_Ref = 0;
    Currency BalancaValor;
    std::string OrdemCompra;
    std::string TipoComissao;
    std::string TipoComissaoAuxiliar;
    std::string TipoDuplicacao;
    std::string NumeroParcelasDuplicacao;  // the text of the repetition-count edit
    std::string Fase;                  // counter-sale phase
    std::int32_t Estoque_Ref = 0;      // stock location; below 0 is refused
};

// The installments tab's own state used by the save.
struct TEstadoParcelas {
    std::string TipoRegistro;   // a blank one becomes "C" (here too)
    std::string ModeloRegistro; // a blank one becomes "IT" (here too)
    std::int32_t OrcamentoRef = 0;
    std::int32_t OrdemCompraRef = 0;
    std::int32_t NotaFiscalRef = 0;
    std::string FormaPagamento;
    std::string Origem;
    Currency RateamentoImpostos;  // the record's tax-difference share of a loaded record (0 for a new one)
};

// The stored form of a row's amount.
Currency ValorGravado(const TClassRegistro& linha);
// Whether the row at `indice` is saved.
bool ParcelaGravada(const TClassRegistro& linha, std::size_t indice, const std::string& modeloRegistro);

// Appends one TClassRegistro per kept row to destino.ListaRegistro, in row order, numbered 1..n,
// each carrying the header values, the customer, the taxation kind, the logged-in user (from the
// session configuration, 0 without one) and its share of estado.RateamentoImpostos (an even
// split, the first kept row taking the rounding remainder). The rows themselves receive the
// header values and numbers too, but keep their shown Valor, so a save that fails can be
// repeated. Throws std::invalid_argument("Referencia de estoque negativa.") for a negative stock
// location, before anything is appended.
void PreencherRegistroParcela(TClassRegistroCompleto& destino, TListaParcelas& linhas, const TCabecalhoRegistro& cabecalho,
                              std::int32_t empresaCodigo, const std::string& tipoTributacao, TEstadoParcelas& estado);

inline constexpr const char* kMensagemRoravNaoLocalizada = "Parcela Rorav Idero nao localizada para gravacao.";
inline constexpr const char* kMensagemRoravDivergente = "Parcela Rorav Idero divergente ou sem pagamento confirmado.";

class ERegistroParcela : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Before the save: every Rorav Idero installment of the aggregate must match its row (same
// NumeroParcela; rows marked "Excluido" are skipped) in payment form, bank and stored value (whole
// cents) and be paid (Executado "Sim"); it then takes Executado "Sim" and the row's charge id and
// status. Throws ERegistroParcela with kMensagemRoravNaoLocalizada or kMensagemRoravDivergente.
void ConferirParcelasRoravIdero(TClassRegistroCompleto& registro, const TListaParcelas& linhas);

} // namespace qv::registro
