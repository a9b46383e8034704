// ISSSaoPaulo: the layer of the family's provider that follows the layout version (layout "1" for
// the services table's 1.00, layout "2" with the IBS/CBS groups for 2.00): the version text, the
// schema names made of it and the message elements. The provider itself is a row of the provider
// table on this layer.
#pragma once

#include "FscNFSeXProvider.h"

#include <string>

namespace nfse {

class TFscNFSeProviderISSSaoPauloVersao : public TFscNFSeProviderProprio {
public:
    using TFscNFSeProviderProprio::TFscNFSeProviderProprio;

    // The layout version as the messages carry it: "1" or "2".
    const std::string& VersaoDFe() const { return FVersaoDFe; }
    // 2.00 gives layout "2" (and marks the tax-reform groups as served); any other version "1".
    // The schema names and the message elements follow.
    void AlteraVersao(TVersaoNFSe AVersao) override;
    // Only 1.00 and 2.00.
    bool SuportaVersao(TVersaoNFSe AVersao) override;
    // A consultation answer ("RetornoConsulta") brings its notes as "NFe" elements under its root:
    // each is read on its own. A note, an RPS, any other text (or one the XML layer refuses) is
    // read as it is.
    std::vector<std::string> SepararNotas(const std::string& aXML) override;

private:
    void ConfigurarSchemas();
    void ConfigurarMensagens();
    std::string FVersaoDFe = "1";
};

// AlteraVersao with the version of the component's general settings (the city's of the services
// table).
void GanchoVersaoISSSaoPaulo(TFscNFSeXProvider& p);

} // namespace nfse
