#include "LeitoresProvedores.h"

#include "FscNFSeXClass.h"

namespace nfse {

void TNFSeR_Thema::LerConstrucaoCivil(qv::XmlNode no)
{
    qv::XmlNode c = no ? no.child("ContrucaoCivil") : qv::XmlNode();
    if (!c) return;
    NFSe.ConstrucaoCivil.CodigoObra = Texto(c, "CodigoObra");
    NFSe.ConstrucaoCivil.Art = Texto(c, "Art");
}

} // namespace nfse
