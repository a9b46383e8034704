/*
 * Specialises the ABRASF 2 reader in two places: it fills the construction-work record from one
 * group, and it finds the note itself before handing it to the inherited steps.
 */
#include "LeitorTecnos.h"

#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"

namespace nfse {

void TNFSeR_Tecnos201::LerConstrucaoCivil(qv::XmlNode no)
{
    qv::XmlNode c = no ? no.child("ConstrucaoCivil") : qv::XmlNode();
    if (!c) return;
    bool ok = false;
    auto& d = NFSe.ConstrucaoCivil;
    d.LocalConstrucao = Texto(c, "LocalConstrucao");
    d.CodigoObra = Texto(c, "CodigoObra");
    d.Art = Texto(c, "Art");
    d.ReformaCivil = FpAOwner->StrToSimNao(ok, Texto(c, "ReformaCivil"));
    d.Cib = Inteiro(c, "Cib");
    d.Endereco.UF = Texto(c, "EstadoObra");
    d.Endereco.CodigoMunicipio = Texto(c, "CidadeObra");
    d.Endereco.Endereco = Texto(c, "EnderecoObra");
    d.Endereco.Numero = Texto(c, "NumeroObra");
    d.Endereco.Bairro = Texto(c, "BairroObra");
    d.Endereco.CEP = Texto(c, "CepObra");
    d.Endereco.Complemento = Texto(c, "ComplementoObra");
}

bool TNFSeR_Tecnos201::LerXmlNfse(qv::XmlNode raiz)
{
    if (!raiz) return true;
    // Both wrappers are optional. Without "tcCompNfse" the search for "Nfse" starts at the root,
    // and without "Nfse" the root itself is passed on.
    qv::XmlNode comp = raiz.child("tcCompNfse");
    if (!comp) comp = raiz;
    qv::XmlNode nfse = comp.child("Nfse");
    if (!nfse) nfse = raiz;
    LerInfNfse(nfse);
    LerNfseCancelamento(raiz);
    LerNfseSubstituicao(raiz);
    LerCampoLink();
    // Must follow LerInfNfse and run once per reading, since a second pass would undo it. snSim
    // becomes snNao; any other value becomes snSim.
    NFSe.OptanteSimplesNacional =
        NFSe.OptanteSimplesNacional == TnfseSimNao::snSim ? TnfseSimNao::snNao : TnfseSimNao::snSim;
    return true;
}

} // namespace nfse
