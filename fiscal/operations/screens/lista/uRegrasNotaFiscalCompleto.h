// The rules of the invoice list's commands that depend only on the invoice row: which status
// lets a command run (and what is said otherwise), the late-cancellation questions, the issuer
// that may void numbers, the motives, the bank slips that block a cancellation, the voiding range
// typed by the user, the list picture of a status and the statuses that cannot be viewed.
#pragma once

#include <cstdint>
#include <string>

#include "currency.h"
#include "uMotivoCancelamento.h"
#include "datetime.h"

namespace qv::notafiscal {

enum class TComandoStatus { Imprimir, Email, Cancelar, Inutilizar };
// Executar: go on; Recusar: show Mensagem and stop; Nada: stop silently; Excluir: the invoice is
// deleted instead of cancelled.
enum class TAcaoStatus { Executar, Recusar, Nada, Excluir };
struct TRegraStatus {
    TAcaoStatus Acao = TAcaoStatus::Nada;
    std::string Mensagem;   // "Alerta#..." when refused
};
TRegraStatus RegraStatus(TComandoStatus comando, const std::string& status);

// The question asked before cancelling an authorised invoice: none, the 24-hour one (NF-e) or the
// 30-minute one (NFC-e), from the authorisation moment and now (whole hours and minutes passed).
enum class TPerguntaPrazo { Nenhuma, Horas24, Minutos30 };
TPerguntaPrazo PerguntaPrazoCancelamento(const std::string& modelo, TDateTime autorizacao, TDateTime agora);
const char* TextoPerguntaPrazo(TPerguntaPrazo pergunta);

// The issuer may not void numbers when it is a person (a CPF) outside Mato Grosso.
bool EmissorCpfRecusado(const std::string& cnpjCpf, const std::string& uf);
inline constexpr const char* kMensagemEmissorCpf = "Alerta#Inutilização de NF utilizando CPF do emissor não permitida.";

// (A cancellation motive too short to send: MotivoCancelamentoCurto; an empty one is sent as it is.)
// The voiding motive sent: the typed one, or the default text when shorter than 15 characters.
std::string MotivoInutilizacao(const std::string& motivo);
inline constexpr const char* kMotivoInutilizacaoPadrao = "Inutilização por motivo de erro ou falha no sistema emissor.";

// A bank-slip title of the record as the cancellation checks read it.
struct TTituloBoleto {
    std::int64_t NumeroRemessa_Cancelamento = 0;
    std::int64_t NumeroRemessa_Cobranca = 0;
    std::string ClientID;
};
// A title still in collection: no cancellation remittance, or a pending one of a title sent in a
// remittance file (not through a bank interface).
bool TituloVinculado(const TTituloBoleto& t);
// A title whose cancellation remittance was not generated yet (sent in a remittance file).
bool TituloRemessaCancelamentoPendente(const TTituloBoleto& t);

// The voiding range as typed: both numbers digits only (at most nine) and the last not below the
// first. Empty when valid (the numbers in `primeiro` and `ultimo`), else the "Alerta#" text.
std::string ValidarFaixa(const std::string& inicial, const std::string& final_, std::int32_t& primeiro, std::int32_t& ultimo);

// The list picture of a row: `atual` kept for an empty status.
int ImagemStatus(const std::string& status, std::int64_t referencia, int atual);
// Viewing refused for a cancelled or voided invoice: the text, or empty.
std::string RecusaVisualizacao(const std::string& status);

} // namespace qv::notafiscal
