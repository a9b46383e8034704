// The rules of settling installments from the record list: which action the payment button
// takes, the payment panel's values and checks, the sums of ticked rows, and the account
// closing's checks and recovery. Exact texts; amounts in Currency.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "currency.h"
#include "datetime.h"

namespace qv::registro {

// The list row the payment button acts on.
struct TLinhaPagamento {
    std::int32_t Referencia = 0;
    std::string NotaFiscal_Status;
    std::int32_t Devolucao_Ref = 0;
    std::string Executado;
};

enum class TAcaoPagamento { Recusar, Multiplo, Executar, Recuperar };

struct TDecisaoPagamento {
    TAcaoPagamento Acao = TAcaoPagamento::Recusar;
    std::string Mensagem;   // the refusal, "Alerta#..."
};

// `multiplo`: the button reads "Executar Pgto Multiplo". `haLinha`: the list has a current row.
TDecisaoPagamento DecidirPagamento(bool haLinha, const TLinhaPagamento& linha, bool multiplo);

// The amounts of the payment panel (and of an installment's proposal).
struct TValoresExecucao {
    Currency Valor, Juros, Desconto, ValorTotal, Frete, Despesa;
    TValoresExecucao& operator+=(const TValoresExecucao& o);
};

// The panel's amounts when it opens on an installment's proposal (or on the sums of the ticked
// rows): the value is the installment's whole value, its freight and expenses included, as the
// installment list shows it, and the total to execute what is owed on it (value + interest −
// discount). Freight and expenses stay as read, for the label beside them.
TValoresExecucao ValoresIniciaisExecucao(const TValoresExecucao& parcela);

// Whether a list row's invoice was cancelled (case-sensitive, as the invoice screens write it):
// such an installment is not executed, alone or ticked with others.
bool NotaFiscalCancelada(const std::string& NotaFiscal_Status);
extern const char* const kMsgNotaFiscalCancelada;

// Leaving the value, interest or discount box. With no ticked rows the value is capped at the
// installment's value plus freight and expenses, and raised to freight + expenses + 0,01 when
// those already reach it; then the total is value + interest − discount.
TValoresExecucao RecalcularExecucao(TValoresExecucao painel, const TValoresExecucao& parcela, bool multiplo);

// The amount typed into a money box ("1.234,56", "150", "150,5"); nothing when it is not a number.
std::optional<Currency> LerValorDigitado(const std::string& texto);

// The checks of "Executar" in order; empty when the execution may be sent. `Foco` names the box
// to focus after a refusal ("edtExecucaoPagValorTotal"), `Repreparar` asks for the panel to be
// prepared again (the date check).
struct TRecusaExecucao {
    std::string Mensagem;
    std::string Foco;
    bool Repreparar = false;
};
TRecusaExecucao ValidarExecucao(TDateTime Pagamento, TDateTime DataCadastro, const std::string& TipoRegistro,
                                const TValoresExecucao& v);

// The ISS line of the panel; empty when nothing is withheld.
std::string TextoIssRetido(Currency ValorIssRetido, Currency ValorTotal);
// "Frete + Despesas : R$ <n>".
std::string TextoFreteDespesa(Currency Frete, Currency Despesa);

// The account chosen for a payment: empty when allowed, otherwise the alert (and the account is cleared).
std::string ValidarContaExecucao(const std::string& TipoConta, const std::string& Tipo, const std::string& TipoRegistro);

// Whether the record row asks for a duplication after the payment.
bool GeraDuplicacao(const std::string& TipoDuplicacao);

// ---- account closing

// The closing button before anything is read; empty when the closing may start.
std::string ValidarInicioFechamento(std::size_t marcadas, bool PermiteFechamento, const std::string& OrigemTransferencia);

// "Executar" of the closing panel: the due-date checks; empty when accepted.
std::string ValidarVencimentoFechamento(TDateTime Vencimento, TDateTime DataCadastro, TDateTime Hoje);

// The closing row selected for recovery.
struct TLinhaFechamento {
    std::int32_t Referencia = 0;
    std::int32_t NotaFiscal_Ref = 0;
    std::string NotaFiscal_Status, Executado, Origem;
};
enum class TRecuperacaoFechamento { Recusar, Perguntar };
struct TDecisaoRecuperacao {
    TRecuperacaoFechamento Acao = TRecuperacaoFechamento::Recusar;
    std::string Mensagem;
};
TDecisaoRecuperacao DecidirRecuperacaoFechamento(const TLinhaFechamento& linha);
extern const char* const kMsgErroRecuperarFechamento;

} // namespace qv::registro
