// Registration of the NFS-e provider classes in the component's factory, generated from
// provedores.tsv. Called once at program start; a call when the factory already holds rows does
// nothing.
#pragma once

namespace nfse {

void RegistrarProvedoresNFSe();

} // namespace nfse
