#include "LeitoresProvedores.h"

#include "FscNFSeXClass.h"
#include "text.h"

namespace nfse {

void TNFSeR_Thema::LerConstrucaoCivil(qv::XmlNode no)
{
    qv::XmlNode c = no ? no.child("ContrucaoCivil") : qv::XmlNode();
    if (!c) return;
    NFSe.ConstrucaoCivil.CodigoObra = Texto(c, "CodigoObra");
    NFSe.ConstrucaoCivil.Art = Texto(c, "Art");
}

std::string TNFSeR_Sistemas4R200::NormatizarXml(const std::string& xml) { return qv::replaceAll(xml, "&", "&amp;"); }

void TNFSeR_SimplISS203::LerServico(qv::XmlNode no)
{
    TNFSeR_ABRASFv2::LerServico(no);
    if (!no) return;
    qv::XmlNode servico = no.child("Servico");
    if (!servico || !NFSe.OutrasInformacoes.empty()) return;
    NFSe.OutrasInformacoes = QuebrasParaCRLF(Substituir(Texto(servico, "OutrasInformacoes"), "&lt;br&gt;", FpQuebradeLinha));
}

} // namespace nfse
