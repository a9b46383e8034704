// Registration of the NFS-e provider classes in the component's factory, generated from
// provedores.tsv. Called once at program start (further calls do nothing).
#pragma once

namespace nfse {

void RegistrarProvedoresNFSe();

} // namespace nfse
