// Sends an NFC-e issued offline to a server that names records by references of its own: the
// queued package is checked against the session's company and the local fiscal store, completed
// from it (key, protocol, state, logs and XML), its sale rewritten through the reference map and
// posted with "Modelo" "65" to "ImportarNFCeOffline/<company>" ("Adm"; 5 s to connect, 15 s to
// read); the record reference answered is mapped back to a local one. Used only with a server of
// that kind (nothing in the programs calls it).
#pragma once

#include <cstdint>
#include <string>

bool ImportarPacoteNode(const std::string& APayload, std::string& AContent, std::string& AErro,
                        std::int32_t& AReferenciaServidor);
