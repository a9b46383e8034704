// The server's answers to a cash session sent from the offline queue, read without Qt: whether
// an answer refuses the session, its error text, and the session's key in it. Every answer is
// parsed through the limited JSON layer.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace qv::fechamento {

// A member's value read as text (numbers as written, null as empty).
std::string comoTexto(const nlohmann::json& v);
// The whole text as a decimal integer of at most 11 characters (blanks around allowed), 0 otherwise.
std::int64_t inteiro(const std::string& s);
// The member of an object by its exact name; nullptr when none or not an object.
const nlohmann::json* membro(const nlohmann::json& o, const char* nome);

// The error text of an answer that is not a success: its "erro" member, or the answer as it came
// (a fixed text when that is blank).
std::string ErroServidor(const std::string& resposta);
// The session's reference in an answer of a server that names records by references of its own
// (an integer above 0 or a UUID, as text); empty when none or when it names an error.
std::string ReferenciaServidor(const std::string& resposta);
// Whether the answer refuses the session: a status outside 2xx, an answer object naming an
// error, or (a server that names records by its own references) a text beginning with "erro".
bool RespostaRecusada(int status, const std::string& resposta, bool servidorNode);
// What an accepted answer carries: its "referencia" (not for a server of references of its own)
// and its "mensagem"; both left as they were when absent.
void LerAceite(const std::string& resposta, bool servidorNode, std::int64_t& referencia, std::string& mensagem);

} // namespace qv::fechamento
