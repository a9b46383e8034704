// eGoverneISS: an NFS-e yields its link only; the RPS is read in full.
#include "apoio_proprios.h"

#include <gtest/gtest.h>

using namespace nfse;
using proprios::Ambiente;

namespace {

constexpr int keGoverne = 9400026;

// The prefix is bound on the root, so each element passed in has to carry "eis:" itself.
std::string rps(const std::string& dentro) { return "<eis:Rps xmlns:eis=\"urn:x\">" + dentro + "</eis:Rps>"; }

} // namespace

TEST(eGoverneISS, NotaERpsComoOGolden)
{
    proprios::conferirComGolden(keGoverne, "egoverneiss_nfse.xml", "egoverneiss_nfse.dump");
    // The RPS has a golden file of its own because its data is read, while the note above yields
    // little beyond its link.
    proprios::conferirComGolden(keGoverne, "egoverneiss_rps.xml", "egoverneiss_rps.dump");
}

TEST(eGoverneISS, ProvedorECasos)
{
    Ambiente a(keGoverne);
    EXPECT_EQ(a.Provedor().NomeClasse(), "TFscNFSeProvidereGoverneISS");
    EXPECT_EQ(a.Provedor().ConfigMsgDados().Prefixo, "eis");
    EXPECT_TRUE(a.Provedor().ConfigMsgDados().UsarNumLoteConsLote);
    // Without the prefix "eis:" a note is read as an RPS.
    EXPECT_EQ(a.Ler("<NotaFiscal xmlns=\"urn:x\"><Valor>1</Valor></NotaFiscal>").tpXML, TtpXML::txmlRPS);
    // Only the exact text "true" means a test document. "True" with a capital, "false" and a
    // missing element each leave the document marked as production.
    struct Producao {
        const char* elemento;
        TnfseSimNao producao;
    } producoes[] = {{"<eis:Homologacao>true</eis:Homologacao>", TnfseSimNao::snNao},
                     {"<eis:Homologacao>True</eis:Homologacao>", TnfseSimNao::snSim},
                     {"<eis:Homologacao>false</eis:Homologacao>", TnfseSimNao::snSim},
                     {"", TnfseSimNao::snSim}};
    for (const auto& p : producoes) EXPECT_EQ(a.Ler(rps(p.elemento)).Producao, p.producao) << p.elemento;
    // The country: "false" makes it Brazil, anything else keeps the group's.
    const char* tomador = "<eis:Tomador><eis:Endereco><eis:Pais>Chile</eis:Pais></eis:Endereco><eis:Telefone>99</eis:Telefone></eis:Tomador>";
    EXPECT_EQ(a.Ler(rps(std::string(tomador) + "<eis:TomadorEstrangeiro>true</eis:TomadorEstrangeiro>")).Tomador.Endereco.xPais, "Chile");
    // A missing "TomadorEstrangeiro" behaves like "true" above: the country read from the address
    // group stays.
    EXPECT_EQ(a.Ler(rps(tomador)).Tomador.Endereco.xPais, "Chile");
    EXPECT_EQ(a.Ler(rps(tomador)).Tomador.Contato.Telefone, "99");
    const TNFSe& v = a.Ler(rps("<eis:ValorPisPasep>1</eis:ValorPisPasep><eis:ValorCOFINS>2</eis:ValorCOFINS><eis:ValorINSS>3</eis:ValorINSS>"
                               "<eis:ValorIR>4</eis:ValorIR><eis:ValorCSLL>5</eis:ValorCSLL><eis:ValorOutrosImpostos>9</eis:ValorOutrosImpostos>"));
    // The sum takes PIS, COFINS, INSS, IR and CSLL: 1 + 2 + 3 + 4 + 5 = 15. The 9 of the other
    // taxes stays out; with it the result would be 24.
    EXPECT_DOUBLE_EQ(v.Servico.Valores.RetencoesFederais, 15);
}
