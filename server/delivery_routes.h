// Deliveries of a sale record's goods: a delivery with its delivered items, each keeping the
// record item's delivered quantity; an item deletion gives the quantity back.
#pragma once

namespace qv::server {

class Server;

// GET "Entrega/" (key registroref), GET "EntregaItem/" (key codentrega), PUT "EntregaCompleto",
// DELETE "EntregaItem/<item>/<company>/<user>".
void registerDeliveryRoutes(Server& server);

} // namespace qv::server
