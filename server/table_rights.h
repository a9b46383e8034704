// Who may read and write the generic records of every dictionary table, and the forms whose
// rights a user can be given: the names the screens ask their rights under, as the permission
// rows ("PermissaoFormulario") list them for the users screen.
#pragma once

#include <optional>
#include <vector>

#include "server.h"

namespace qv::server {

struct RightsForm {
    const char* name;    // as a screen asks for its rights ("Cheque", "PlanoContas", ...)
    const char* title;   // as the users screen shows it
};

// Every form whose rights can be given or taken away, in the order the users screen lists them.
const std::vector<RightsForm>& rightsForms();

// Declares the callers of every dictionary table's generic records on the server (its
// constructor does): the form whose data the table is guards its writes, and its reads too
// unless other screens read it as a look-up (payment forms, CFOPs, taxation rules...), which any
// user of the company reads; the users' rights only administrators touch; the change log,
// tokens, processes and the tables the server fills for its own answers are written by the
// server only.
void declareTableCallers(Server& server);

// Why a generic write of the table is refused although its form's right is held: an open cash
// session, or its takings, change only through the cash routes or by the session's own user; a
// user's messages and conversations only by that user (whoever made a message or receives it).
std::optional<Reply> refusedTableWrite(RequestContext& ctx, const TableInfo& table);

// The conditions that keep a read of the table to the caller's own rows (its messages and
// conversations); none for the other tables.
std::vector<SqlFragment> ownRowsOnly(RequestContext& ctx, const TableInfo& table);

} // namespace qv::server
