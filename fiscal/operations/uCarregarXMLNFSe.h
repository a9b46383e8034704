// An authorised NFS-e's XML, as the XML repository keeps the provider's answer, into the NFS-e
// component's document list for printing. No Qt: the reading alone.
#pragma once

#include <string>

namespace nfse {
class TFscNFSeX;
}

// Parses the text through the XML layer (no network, no DTD, no entities, a size limit), turns a
// component set for a city's provider to the national layout when the root is a national NFS-e,
// and loads the note. Raises std::runtime_error (or std::invalid_argument of a value that does not
// convert) naming what is missing; then the list is left empty, so that nothing half-read is
// printed. On return the list holds the note, with its authorised XML.
void CarregarXMLNFSe(nfse::TFscNFSeX& Componente, const std::string& Xml);
