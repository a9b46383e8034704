// Routes of commercial records, quotes and purchase orders: the whole-document saves, their
// reads with the link keys the screens send, deletes run as jobs, duplication, payment-form
// change, the issue checks, cash movements, and quote / purchase-order execution and recovery.
#pragma once

namespace qv::server {

class Server;

void registerCommerceRoutes(Server& server);

} // namespace qv::server
