#include "LeitorISSNet.h"

#include "FscNFSeConversao.h"
#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "text.h"

namespace nfse {

namespace {

// The first "<?" to the next "?>", both included, when both are there.
std::string SemDeclaracao(std::string xml)
{
    const std::size_t inicio = xml.find("<?");
    if (inicio == std::string::npos) return xml;
    const std::size_t fim = xml.find("?>", inicio + 2);
    if (fim == std::string::npos) return xml;
    xml.erase(inicio, fim + 2 - inicio);
    return xml;
}

} // namespace

std::string LimparQuebrasISSNet(std::string x)
{
    // Line feeds, tabs and carriage returns go first (a blank inside a tag): no later step makes
    // one, so a second removal of them would find none.
    x = TNFSeRClass::RemoverQuebrasDeLinha(x);
    for (const auto& [de, para] : std::initializer_list<std::pair<std::string_view, std::string_view>>{
             {"<br >", ";"}, {"<br>", ";"}, {"</br>", ";"}, {"&#xD;", ""}, {"&#xd;", ""},
             {"&amp;lt;", ""}, {"&amp;gt;", ""}, {"&#13;", ""}})
        if (x.find(de) != std::string::npos) x = qv::replaceAll(x, de, para);
    return x;
}

std::string TNFSeR_ISSNet::NormatizarXml(std::string xml)
{
    return LimparQuebrasISSNet(RemoverPrefixosUsuais(TNFSeR_ABRASFv1::NormatizarXml(std::move(xml))));
}

std::string TNFSeR_ISSNet204::NormatizarXml(std::string xml)
{
    return LimparQuebrasISSNet(RemoverPrefixosUsuais(TNFSeR_ABRASFv2::NormatizarXml(std::move(xml))));
}

std::string TNFSeR_ISSNetAPIPropria::NormatizarXml(std::string xml)
{
    std::string x = TNFSeR_PadraoNacional::NormatizarXml(std::move(xml));
    x = qv::replaceAllIgnoreCase(x, "<br>", " ");
    x = qv::replaceAllIgnoreCase(x, "<br/>", " ");
    if (x.find(" & ") != std::string::npos) x = qv::replaceAll(x, " & ", " &amp; ");
    return LimparQuebrasISSNet(SemDeclaracao(RemoverPrefixosUsuais(x)));
}

void TNFSeR_ISSNetAPIPropria::LerEnderecoObra(qv::XmlNode no)
{
    TNFSeR_PadraoNacional::LerEnderecoObra(no);
    qv::XmlNode end = no ? no.child("end") : qv::XmlNode();
    qv::XmlNode nac = end ? end.child("endNac") : qv::XmlNode();
    if (!nac) return;
    NFSe.ConstrucaoCivil.Endereco.CodigoMunicipio = Texto(nac, "cMun");
    NFSe.ConstrucaoCivil.Endereco.CEP = Texto(nac, "CEP");
}

void TNFSeR_ISSNetAPIPropria::LerEnderecoExteriorObra(qv::XmlNode no)
{
    qv::XmlNode e = no ? no.child("endExt") : qv::XmlNode();
    if (!e) return;
    TEndereco& d = NFSe.ConstrucaoCivil.Endereco;
    d.CodigoPais = SiglaISOToCodigoPais(Texto(e, "cPais"));
    d.CEP = Texto(e, "cEndPost");
    d.xMunicipio = Texto(e, "xCidade");
    d.UF = Texto(e, "xEstProvReg");
}

void TNFSeR_ISSNetAPIPropria::LerEnderecoEvento(qv::XmlNode no)
{
    TNFSeR_PadraoNacional::LerEnderecoEvento(no);
    qv::XmlNode end = no ? no.child("end") : qv::XmlNode();
    qv::XmlNode nac = end ? end.child("endNac") : qv::XmlNode();
    if (!nac) return;
    NFSe.Servico.Evento.Endereco.CodigoMunicipio = Texto(nac, "cMun");
    NFSe.Servico.Evento.Endereco.CEP = Texto(nac, "CEP");
}

void TNFSeR_ISSNetAPIPropria::LerEnderecoExteriorEvento(qv::XmlNode no)
{
    TNFSeR_PadraoNacional::LerEnderecoExteriorEvento(no);
    qv::XmlNode e = no ? no.child("endExt") : qv::XmlNode();
    if (e) NFSe.Servico.Evento.Endereco.CodigoPais = SiglaISOToCodigoPais(Texto(e, "cPais"));
}

} // namespace nfse
