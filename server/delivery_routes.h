// Deliveries of a sale record's goods (a delivery with its delivered items, each keeping the
// record item's delivered quantity; an item deletion gives the quantity back) and delivery orders
// (one trip grouping records; a record goes on one live order only).
#pragma once

namespace qv::server {

class Server;

// GET "Entrega/" (key registroref), GET "EntregaItem/" (key codentrega), PUT "EntregaCompleto",
// DELETE "EntregaItem/<item>/<company>/<user>"; delivery orders: GET "OrdemEntrega/",
// "OrdemEntregaItem/" (keys codordementrega, codregistro), PUT/POST/DELETE "OrdemEntregaCompleto",
// and the record list's keys "ordementrega=s" and "rotaref" for the order's record picker.
void registerDeliveryRoutes(Server& server);

} // namespace qv::server
