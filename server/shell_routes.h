// Routes of the back office's login, session, users, permissions, company settings and own
// company: getDateServer, Token, SetarLogin (replacing the core one so that the pre-choice
// registration of a several-company login is answered), ResetarSenha (replacing the core one so
// that the stored password digest follows the reset), Usuario, UsuarioRelatorio,
// ValidarEmailUsuario, PermissaoFormulario, PermissaoUsuario, PermissaoUsuarioCompleto,
// Configuracao, MinhaEmpresa, MinhaEmpresaImagem, AtualizaTabelas, RecalcularEstoqueProcesso,
// and the rights checks of the forms the permissions name.
//
// Login safety: a token row is given only to a request that proves the user's password (header
// X-Prova-Senha: Base64 of the password), and each login has a token of its own; failed proofs of
// one login are counted over every address and, after `maxFailedLogins`, each proof waits a delay
// that doubles with every further failure (a call without a proof counts for nothing); a device
// the login entered from before counts its own failures, so strangers' guesses never hold up the
// owner's computer. A password reset sends a new password and leaves the current one good until
// the new one is used; a user deletes or deactivates no one but others, and the last active
// master user stays. A user row's
// password digest is returned only to that user; a password written to "usuario" is stored as its
// digest (the client's MD5String), never in clear. Rights (Server::holdsRight, checked by each
// route's declared callers): a form's stored permission row of the caller decides reads
// (consult), inserts, updates and deletes of the table of that form; no row means no right;
// master users hold every right; only administrators and master users write permissions and
// report rights. A password reset changes one user of one company.
#pragma once

#include <chrono>

#include "server.h"

namespace qv::server {

struct ShellRouteOptions {
    int maxFailedLogins = 5;                     // failed proofs of one login checked without delay
    std::chrono::seconds firstLoginDelay{1};     // the wait after those, doubling with each further failure
    int maxResetsPerAddress = 3;                 // new passwords made for one e-mail within the window
    std::chrono::seconds failureWindow{15 * 60}; // the longest wait; failures are forgotten this long after the last
    bool testEnvironment = true;                 // token rows' "ambienteTeste" (this is a test server)
};

void registerShellRoutes(Server& server, ShellRouteOptions options = {});

} // namespace qv::server
