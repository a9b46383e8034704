// The per-terminal journal of a PIX charge at the payment service: which key and amount the
// charge in progress has, so that a charge interrupted by a crash is reconciled before a new
// one is created. One file per client, account and terminal under
// localAppDataDir()/Talvora/RoravIdero/, beside it its lock; a charge that ended is archived by
// renaming. The terminal identity and the amount rules live here too.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "uLeitoresPix.h"


// MOEDA_NOBRE_CAIXA, or COMPUTERNAME when that is empty.
std::string CaixaRoravIdero();
// Throws std::runtime_error with the user's text when the terminal name breaks the rule.
void ValidarCaixaRoravIdero(const std::string& caixa);
// True when the terminal name keeps the rule (1-64 of A-Z a-z 0-9 - _).
bool CaixaRoravIderoValido(const std::string& caixa);
// The amount in cents (ties to even); throws with the user's text outside 0,01-99.999,99.
std::int64_t CentavosRoravIdero(double valor);
// The journal folder (created; "Nao foi possivel criar o diario local." on failure).
std::filesystem::path PastaDiarioRoravIdero();
std::string NomeDiarioRoravIdero(std::int32_t cliente, std::int32_t conta, const std::string& caixa);
// The journal is one small object: a file above this size is no journal and is refused unread.
inline constexpr std::uintmax_t kLimiteDiarioRoravIdero = 64 * 1024;
// The journal's contents; nothing when the file does not exist. Throws the user's texts when
// it is not the documented object (qv::FileTooLargeError above kLimiteDiarioRoravIdero).
std::optional<TDiarioRoravIdero> LerDiarioRoravIdero(const std::filesystem::path& arquivo);
// Writes {"chave":..., "valorCentavos":...} over the journal crash-safely.
void GravarDiarioRoravIdero(const std::filesystem::path& arquivo, const TDiarioRoravIdero& diario);
// Moves the journal to "<journal>.<key>.<status>" (then ".{guid}" while that name exists);
// the new name.
std::filesystem::path ArquivarDiarioRoravIdero(const std::filesystem::path& arquivo, const std::string& chave,
                                               const std::string& status);
// A fresh key: a GUID as 36 characters without braces.
std::string NovaChaveRoravIdero();
