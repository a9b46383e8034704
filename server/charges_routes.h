// Routes of bank slips: the titles of an installment with their remittance state, issuing a title
// or its second copy (the account's next "nosso número" taken in the same transaction), settling
// or cancelling an installment from a bank's return, and the slip e-mail (recorded, not sent).
#pragma once

namespace qv::server {

class Server;

void registerChargesRoutes(Server& server);

} // namespace qv::server
