// Routes that take what a point of sale stored while the server did not answer: a sale saved
// offline ("ImportarRegistroOffline") and a customer registered offline ("ImportarClienteOffline").
// Each is stored exactly once per company under the key its request carries. Also an NFC-e issued
// offline ("ImportarNFCeOffline", once per access key, with its sale, logs and XML) and the last
// NFC-e number of a series ("UltimaSequenciaNFCe").
#pragma once

namespace qv::server {

class Server;

void registerOfflineRoutes(Server& server);

} // namespace qv::server
