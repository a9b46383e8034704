// The messages, tasks and alerts of a company's users ("Mensagem", table 133): the read that the
// main window's panel and history send, over the generic store (writes are the generic ones).
#pragma once

#include <cstdint>
#include <string>

#include "server.h"

namespace qv::server {

// GET "Mensagem/<filter>", newest first (creation moment, then reference), of the caller's own
// messages only (made by it or addressed to it; the writes keep to them as well). Keys:
//   usuario=U                 addressed to U
//   usuariocriador=U          created by U
//   usuariofiltro=U           U created it or it is addressed to U
//   limitedataprogramacao=S   programmed for today or earlier (server clock)
//   excluido=false            not closed ("Excluido")
//   alerta=S, mensagem=S, tarefa=S   only these kinds (none given: every kind)
//   paginacaopaginaatual, paginacaonumeroregistros   paging
//   NaoApresentaMensagemErro, versaodb, databasecliente, referencialogin   ignored
// Any other key: "Erro: campo desconhecido ..." (400).
void registerMessageRoutes(Server& server);

// Tests and the server's own jobs: an alert for one user of a company ("Alerta", "Ativo").
std::int64_t addAlert(Server& server, std::int32_t company, std::int32_t user, const std::string& text);

} // namespace qv::server
