// Base of the NFS-e readers: what the provider hands a reader before it reads (the text, the
// environment, the provider value and the services table) and what it takes back (the kind of XML
// found and the text as the reader left it). The layout readers build on it.
#pragma once

#include "FscDFeConversao.h"
#include "FscNFSeConversao.h"
#include "FscNFSeXServicos.h"

#include <memory>
#include <string>

namespace nfse {

class IFscNFSeXProvider;
class TNFSe;

class TNFSeRClass {
public:
    // The reader keeps the provider alive while it lives and fills NFSe.
    TNFSeRClass(std::shared_ptr<IFscNFSeXProvider> AOwner, TNFSe& ANFSe) : FpProvider(std::move(AOwner)), NFSe(ANFSe) {}
    virtual ~TNFSeRClass() = default;
    TNFSeRClass(const TNFSeRClass&) = delete;
    TNFSeRClass& operator=(const TNFSeRClass&) = delete;

    // Reads Arquivo into NFSe; sets tpXML. Errors are exceptions.
    virtual bool LerXml() = 0;

    std::string Arquivo;
    dfe::TFscTipoAmbiente Ambiente = dfe::TFscTipoAmbiente::taProducao;
    TnfseProvedor Provedor = TnfseProvedor::proNenhum;
    std::shared_ptr<const TTabelaServicosNFSe> IniParams;
    TtpXML tpXML = TtpXML::txmlRPS;

protected:
    std::shared_ptr<IFscNFSeXProvider> FpProvider;
    TNFSe& NFSe;
};

} // namespace nfse
