/*
 * Checks, city by city, which provider class a services table selects and how that class
 * configures itself, converts codes and reads documents. Apart from the golden-file test, which
 * hands the table to a helper, the tests write the table into an overridden data folder, clear and
 * refill the provider registry, and build one component. Setting a city code on that component
 * then picks the provider. Settings are checked on the provider and on the component's
 * configuration, while XML given to LoadFromString is read back through Items(0). The component is
 * reused from city to city, so loaded notes, the environment and the signing choice have to be
 * cleared or put back before a later check depends on them.
 */
#include "FscNFSeX.h"
#include "FscNFSeXNotasFiscais.h"
#include "RegistroProvedores.h"
#include "apoio_proprios.h"
#include "entradas_hostis.h"

#include <atomic_file.h>
#include <paths.h>

#include <gtest/gtest.h>

#include <filesystem>

using namespace nfse;

namespace {

// One city per generated class (provider, version, parameters), in a replacement services table.
const char* kTabela =
    "[9300001]\r\nNome=A\r\nUF=SP\r\nProvedor=Abaco\r\nVersao=1.00\r\n"
    "[9300002]\r\nNome=B\r\nUF=SP\r\nProvedor=Abaco\r\nVersao=1.01\r\n"
    "[9300003]\r\nNome=C\r\nUF=SP\r\nProvedor=Abaco\r\nVersao=2.04\r\n"
    "[9300004]\r\nNome=D\r\nUF=SP\r\nProvedor=ABase\r\nVersao=2.01\r\n"
    "[9300005]\r\nNome=E\r\nUF=SP\r\nProvedor=ABase\r\nVersao=1.01\r\nParams=APIPropria:\r\n"
    "[9300006]\r\nNome=F\r\nUF=SP\r\nProvedor=Actcon\r\nVersao=2.01\r\nProXMLNameSpace=urn:pro\r\nHomXMLNameSpace=urn:hom\r\n"
    "[9300007]\r\nNome=G\r\nUF=SP\r\nProvedor=Actcon\r\nVersao=2.02\r\n"
    "[9300008]\r\nNome=H\r\nUF=SP\r\nProvedor=Adm\r\nVersao=2.01\r\n"
    "[9300009]\r\nNome=I\r\nUF=SP\r\nProvedor=ADPM\r\nVersao=2.03\r\n"
    "[9300010]\r\nNome=J\r\nUF=SP\r\nProvedor=AEG\r\nVersao=2.02\r\n"
    "[9300011]\r\nNome=K\r\nUF=SP\r\nProvedor=Agape\r\nVersao=2.00\r\n"
    "[9300012]\r\nNome=L\r\nUF=SP\r\nProvedor=Asten\r\nVersao=2.02\r\n"
    "[9300013]\r\nNome=M\r\nUF=SP\r\nProvedor=Actcon\r\nVersao=1.00\r\n"
    "[9300021]\r\nNome=N\r\nUF=SP\r\nProvedor=DataSmart\r\nVersao=2.02\r\n"
    "[9300022]\r\nNome=O\r\nUF=SP\r\nProvedor=DeISS\r\nVersao=2.03\r\n"
    "[9300023]\r\nNome=P\r\nUF=SP\r\nProvedor=Desenvolve\r\nVersao=2.03\r\n"
    "[9300024]\r\nNome=Q\r\nUF=SP\r\nProvedor=Digifred\r\nVersao=2.00\r\n"
    "[9300025]\r\nNome=R\r\nUF=SP\r\nProvedor=Digifred\r\nVersao=1.00\r\nParams=APIPropria:\r\n"
    "[9300026]\r\nNome=S\r\nUF=SP\r\nProvedor=DSF\r\nVersao=1.00\r\n"
    "[9300027]\r\nNome=T\r\nUF=SP\r\nProvedor=DSF\r\nVersao=2.00\r\n"
    "[9300028]\r\nNome=U\r\nUF=SP\r\nProvedor=DSF\r\nVersao=2.03\r\n"
    "[9300029]\r\nNome=V\r\nUF=SP\r\nProvedor=DSF\r\nVersao=1.01\r\nParams=APIPropria:\r\n"
    "[9300030]\r\nNome=W\r\nUF=SP\r\nProvedor=Elmar\r\nVersao=2.02\r\n"
    "[9300041]\r\nNome=X\r\nUF=SP\r\nProvedor=Sigep\r\nVersao=2.00\r\n"
    "[9300042]\r\nNome=Y\r\nUF=SP\r\nProvedor=SilTecnologia\r\nVersao=1.00\r\n"
    "[9300043]\r\nNome=Z\r\nUF=SP\r\nProvedor=SilTecnologia\r\nVersao=2.03\r\n"
    "[9300044]\r\nNome=AA\r\nUF=SP\r\nProvedor=SilTecnologia\r\nVersao=1.01\r\nParams=APIPropria:\r\n"
    "[9300051]\r\nNome=AB\r\nUF=SP\r\nProvedor=NFOnline\r\nVersao=2.03\r\n"
    "[9300052]\r\nNome=AC\r\nUF=SP\r\nProvedor=NotaInteligente\r\nVersao=2.00\r\n"
    "[9300053]\r\nNome=AD\r\nUF=SP\r\nProvedor=Prodata\r\nVersao=2.01\r\n"
    "[9300054]\r\nNome=AE\r\nUF=SP\r\nProvedor=PRODAUB\r\nVersao=2.04\r\n"
    "[9300055]\r\nNome=AF\r\nUF=SP\r\nProvedor=Pronim\r\nVersao=1.00\r\n"
    "[9300056]\r\nNome=AG\r\nUF=SP\r\nProvedor=Pronim\r\nVersao=2.02\r\n"
    "[9300057]\r\nNome=AH\r\nUF=SP\r\nProvedor=Pronim\r\nVersao=2.03\r\n"
    "[9300058]\r\nNome=AI\r\nUF=SP\r\nProvedor=Pronim\r\nVersao=1.01\r\nParams=APIPropria:\r\n"
    "[9300059]\r\nNome=AJ\r\nUF=SP\r\nProvedor=PublicSoft\r\nVersao=2.03\r\n"
    "[9300060]\r\nNome=AK\r\nUF=SP\r\nProvedor=Saatri\r\nVersao=2.01\r\n"
    "[9300061]\r\nNome=AL\r\nUF=SP\r\nProvedor=Saatri\r\nVersao=2.03\r\n"
    "[9300062]\r\nNome=AM\r\nUF=SP\r\nProvedor=Saatri\r\nVersao=2.02\r\n"
    "[9300063]\r\nNome=AN\r\nUF=SP\r\nProvedor=Pronim\r\nVersao=2.01\r\n"
    "[9300071]\r\nNome=AO\r\nUF=SP\r\nProvedor=SSInformatica\r\nVersao=2.03\r\n"
    "[9300072]\r\nNome=AP\r\nUF=SP\r\nProvedor=Sudoeste\r\nVersao=2.02\r\n"
    "[9300073]\r\nNome=AQ\r\nUF=SP\r\nProvedor=Sudoeste\r\nVersao=3.02\r\n"
    "[9300074]\r\nNome=AR\r\nUF=SP\r\nProvedor=SysISS\r\nVersao=2.02\r\n"
    "[9300075]\r\nNome=AS\r\nUF=SP\r\nProvedor=SystemPro\r\nVersao=2.01\r\n"
    "[9300076]\r\nNome=AT\r\nUF=SP\r\nProvedor=TaxTecnologia\r\nVersao=2.04\r\nHomXMLNameSpace=urn:tax-hom\r\n"
    "[9300077]\r\nNome=AU\r\nUF=SP\r\nProvedor=TaxTecnologia\r\nVersao=2.04\r\nParams=GerarGrupoIBSCBS:\r\n"
    "[9300078]\r\nNome=AV\r\nUF=SP\r\nProvedor=TcheInfo\r\nVersao=2.04\r\n"
    "[9300081]\r\nNome=AW\r\nUF=SP\r\nProvedor=Thema\r\nVersao=1.00\r\n"
    "[9300082]\r\nNome=AX\r\nUF=SP\r\nProvedor=Tinus\r\nVersao=1.01\r\n"
    "[9300083]\r\nNome=AY\r\nUF=SP\r\nProvedor=Tinus\r\nVersao=1.02\r\n"
    "[9300084]\r\nNome=AZ\r\nUF=SP\r\nProvedor=Tinus\r\nVersao=2.03\r\n"
    "[9300085]\r\nNome=BA\r\nUF=SP\r\nProvedor=Tinus\r\nVersao=2.02\r\n"
    "[9300086]\r\nNome=BB\r\nUF=SP\r\nProvedor=Tiplan\r\nVersao=1.00\r\n"
    "[9300087]\r\nNome=BC\r\nUF=SP\r\nProvedor=Tiplan\r\nVersao=2.03\r\n"
    "[9300088]\r\nNome=BD\r\nUF=SP\r\nProvedor=Tiplan\r\nVersao=1.01\r\nParams=APIPropria:\r\n"
    "[9300091]\r\nNome=BE\r\nUF=SP\r\nProvedor=Sintese\r\nVersao=2.04\r\n"
    "[9300092]\r\nNome=BF\r\nUF=SP\r\nProvedor=SisPMJP\r\nVersao=2.02\r\n"
    "[9300093]\r\nNome=BG\r\nUF=SP\r\nProvedor=Sistemas4R\r\nVersao=2.00\r\n"
    "[9300101]\r\nNome=BH\r\nUF=SP\r\nProvedor=SimplISS\r\nVersao=1.00\r\n"
    "[9300102]\r\nNome=BI\r\nUF=SP\r\nProvedor=SimplISS\r\nVersao=2.03\r\n"
    "[9300103]\r\nNome=BJ\r\nUF=SP\r\nProvedor=SimplISS\r\nVersao=1.01\r\nParams=APIPropria:\r\n"
    "[9300111]\r\nNome=BK\r\nUF=SP\r\nProvedor=Betha\r\nVersao=1.00\r\nParams=SubVersao:1\r\n"
    "[9300112]\r\nNome=BL\r\nUF=SP\r\nProvedor=Betha\r\nVersao=1.00\r\nParams=SubVersao:2\r\n"
    "[9300113]\r\nNome=BM\r\nUF=SP\r\nProvedor=Betha\r\nVersao=2.02\r\n"
    "[9300114]\r\nNome=BN\r\nUF=SP\r\nProvedor=Betha\r\nVersao=1.01\r\nParams=APIPropria:\r\n"
    "[9300115]\r\nNome=BO\r\nUF=SP\r\nProvedor=Betha\r\nVersao=2.04\r\n"
    "[9300116]\r\nNome=BP\r\nUF=SP\r\nProvedor=Betha\r\nVersao=1.00\r\nParams=SubVersao:x1\r\n"
    "[9300121]\r\nNome=BQ\r\nUF=SP\r\nProvedor=BHISS\r\nVersao=1.00\r\n"
    "[9300122]\r\nNome=BR\r\nUF=SP\r\nProvedor=BWSistemas\r\nVersao=2.00\r\n"
    "[9300123]\r\nNome=BS\r\nUF=SP\r\nProvedor=CIGA\r\nVersao=1.00\r\n"
    "[9300124]\r\nNome=BT\r\nUF=SP\r\nProvedor=Citta\r\nVersao=2.03\r\n"
    "[9300125]\r\nNome=BU\r\nUF=SP\r\nProvedor=Citta\r\nVersao=1.01\r\nParams=APIPropria:\r\n"
    "[9300126]\r\nNome=BV\r\nUF=SP\r\nProvedor=DBSeller\r\nVersao=1.00\r\n"
    "[9300127]\r\nNome=BW\r\nUF=SP\r\nProvedor=Contass\r\nVersao=1.00\r\n"
    "[9300128]\r\nNome=BX\r\nUF=SP\r\nProvedor=DBSeller\r\nVersao=2.04\r\n"
    "[9300129]\r\nNome=BY\r\nUF=SP\r\nProvedor=DBSeller\r\nVersao=1.01\r\nParams=APIPropria:\r\n"
    "[9300130]\r\nNome=BZ\r\nUF=SP\r\nProvedor=Coplan\r\nVersao=2.01\r\n"
    "[9300131]\r\nNome=CA\r\nUF=SP\r\nProvedor=Coplan\r\nVersao=1.01\r\nParams=APIPropria:\r\n"
    "[9300132]\r\nNome=CB\r\nUF=SP\r\nProvedor=DBSeller\r\nVersao=2.03\r\n"
    "[9300141]\r\nNome=CC\r\nUF=SP\r\nProvedor=Tributus\r\nVersao=2.04\r\n"
    "[9300142]\r\nNome=CD\r\nUF=SP\r\nProvedor=VersaTecnologia\r\nVersao=2.00\r\n"
    "[9300143]\r\nNome=CE\r\nUF=SP\r\nProvedor=VersaTecnologia\r\nVersao=2.01\r\nProNameSpace=urn:pro-ns\r\n"
    "HomNameSpace=urn:hom-ns\r\nProXMLNameSpace=urn:pro-xml\r\nHomXMLNameSpace=urn:hom-xml\r\n"
    "[9300144]\r\nNome=CF\r\nUF=SP\r\nProvedor=VersaTecnologia\r\nVersao=2.02\r\nProNameSpace=urn:pro-ns\r\n"
    "HomNameSpace=urn:hom-ns\r\nProXMLNameSpace=urn:pro-xml\r\nHomXMLNameSpace=urn:hom-xml\r\n"
    "[9300145]\r\nNome=CG\r\nUF=SP\r\nProvedor=VersaTecnologia\r\nVersao=2.04\r\nProXMLNameSpace=urn:pro-xml\r\n"
    "HomXMLNameSpace=urn:hom-xml\r\n"
    "[9300146]\r\nNome=CH\r\nUF=SP\r\nProvedor=VersaTecnologia\r\nVersao=2.04\r\nProXMLNameSpace=urn:pro-xml\r\n"
    "HomXMLNameSpace=urn:hom-xml\r\nParams=GerarGrupoIBSCBS:\r\n"
    "[9300147]\r\nNome=CI\r\nUF=SP\r\nProvedor=VersaTecnologia\r\nVersao=2.03\r\n"
    "[9300148]\r\nNome=CJ\r\nUF=SP\r\nProvedor=Virtual\r\nVersao=2.02\r\n"
    "[9300149]\r\nNome=CK\r\nUF=SP\r\nProvedor=WebISS\r\nVersao=1.00\r\n"
    "[9300150]\r\nNome=CL\r\nUF=SP\r\nProvedor=WebISS\r\nVersao=2.02\r\n"
    "[9300151]\r\nNome=CM\r\nUF=SP\r\nProvedor=WebISS\r\nVersao=2.03\r\n"
    "[9300161]\r\nNome=CN\r\nUF=SP\r\nProvedor=eReceita\r\nVersao=2.02\r\n"
    "[9300162]\r\nNome=CO\r\nUF=SP\r\nProvedor=Etherium\r\nVersao=2.03\r\n"
    "[9300163]\r\nNome=CP\r\nUF=SP\r\nProvedor=Etherium\r\nVersao=2.04\r\n"
    "[9300164]\r\nNome=CQ\r\nUF=SP\r\nProvedor=Etherium\r\nVersao=2.02\r\n"
    "[9300165]\r\nNome=CR\r\nUF=SP\r\nProvedor=fintelISS\r\nVersao=2.00\r\n"
    "[9300166]\r\nNome=CS\r\nUF=SP\r\nProvedor=fintelISS\r\nVersao=2.02\r\nProXMLNameSpace=urn:fintel\r\n"
    "HomXMLNameSpace=urn:fintel-hom\r\n"
    "[9300167]\r\nNome=CT\r\nUF=SP\r\nProvedor=fintelISS\r\nVersao=2.02\r\n"
    "[9300168]\r\nNome=CU\r\nUF=SP\r\nProvedor=fintelISS\r\nVersao=2.04\r\n"
    "[9300169]\r\nNome=CV\r\nUF=SP\r\nProvedor=Fiorilli\r\nVersao=2.00\r\n"
    "[9300170]\r\nNome=CW\r\nUF=SP\r\nProvedor=Fiorilli\r\nVersao=2.00\r\nParams=Assinar:NaoAssinar\r\n"
    "[9300171]\r\nNome=CX\r\nUF=SP\r\nProvedor=Fiorilli\r\nVersao=1.00\r\nParams=APIPropria:\r\n"
    "[9300172]\r\nNome=CY\r\nUF=SP\r\nProvedor=Fiorilli\r\nVersao=1.01\r\nParams=APIPropria:\r\n"
    "[9300181]\r\nNome=DA\r\nUF=SP\r\nProvedor=Fisco\r\nVersao=2.03\r\n"
    "[9300182]\r\nNome=DB\r\nUF=SP\r\nProvedor=FISSLex\r\nVersao=1.00\r\n"
    "[9300183]\r\nNome=DC\r\nUF=SP\r\nProvedor=Futurize\r\nVersao=2.02\r\n"
    "[9300184]\r\nNome=DD\r\nUF=SP\r\nProvedor=geNFe\r\nVersao=1.00\r\n"
    "[9300185]\r\nNome=DE\r\nUF=SP\r\nProvedor=GestaoISS\r\nVersao=2.02\r\n"
    "[9300191]\r\nNome=DF\r\nUF=SP\r\nProvedor=ISSe\r\nVersao=2.01\r\n"
    "[9300192]\r\nNome=DG\r\nUF=SP\r\nProvedor=ISSJoinville\r\nVersao=2.04\r\n"
    "[9300193]\r\nNome=DH\r\nUF=SP\r\nProvedor=ISSLegal\r\nVersao=2.03\r\n"
    "[9300194]\r\nNome=DI\r\nUF=SP\r\nProvedor=ISSNatal\r\nVersao=1.00\r\n"
    "[9300195]\r\nNome=DJ\r\nUF=SP\r\nProvedor=ISSPortoVelho\r\nVersao=2.00\r\n"
    "[9300196]\r\nNome=DK\r\nUF=SP\r\nProvedor=ISSRecife\r\nVersao=1.00\r\n"
    "[9300197]\r\nNome=DL\r\nUF=SP\r\nProvedor=ISSRio\r\nVersao=1.00\r\n"
    "[9300198]\r\nNome=DM\r\nUF=SP\r\nProvedor=ISSSalvador\r\nVersao=1.00\r\n"
    "[9300201]\r\nNome=DN\r\nUF=SP\r\nProvedor=GovBR\r\nVersao=1.00\r\n"
    "[9300202]\r\nNome=DO\r\nUF=SP\r\nProvedor=GovDigital\r\nVersao=2.00\r\n"
    "[9300203]\r\nNome=DP\r\nUF=SP\r\nProvedor=GovDigital\r\nVersao=2.01\r\n"
    "[9300204]\r\nNome=DQ\r\nUF=SP\r\nProvedor=GovDigital\r\nVersao=2.02\r\n"
    "[9300205]\r\nNome=DR\r\nUF=SP\r\nProvedor=HM2\r\nVersao=2.03\r\n"
    "[9300206]\r\nNome=DS\r\nUF=SP\r\nProvedor=Horus\r\nVersao=1.00\r\n"
    "[9300207]\r\nNome=DT\r\nUF=SP\r\nProvedor=iiBrasil\r\nVersao=2.04\r\n"
    "[9300208]\r\nNome=DU\r\nUF=SP\r\nProvedor=Isaneto\r\nVersao=2.03\r\n"
    "[9300209]\r\nNome=DV\r\nUF=SP\r\nProvedor=ISSCamacari\r\nVersao=2.01\r\n"
    "[9300210]\r\nNome=DW\r\nUF=SP\r\nProvedor=ISSCuritiba\r\nVersao=1.00\r\n"
    "[9300211]\r\nNome=DX\r\nUF=SP\r\nProvedor=ISSDigital\r\nVersao=2.00\r\n"
    "[9300212]\r\nNome=DY\r\nUF=SP\r\nProvedor=ISSDigital\r\nVersao=1.01\r\nParams=APIPropria:\r\n"
    "[9300221]\r\nNome=EA\r\nUF=SP\r\nProvedor=ISSSJP\r\nVersao=1.00\r\n"
    "[9300222]\r\nNome=EB\r\nUF=SP\r\nProvedor=ISSVitoria\r\nVersao=2.00\r\n"
    "[9300223]\r\nNome=EC\r\nUF=SP\r\nProvedor=Kalana\r\nVersao=1.00\r\n"
    "[9300224]\r\nNome=ED\r\nUF=SP\r\nProvedor=Lexsom\r\nVersao=1.00\r\n"
    "[9300225]\r\nNome=EE\r\nUF=SP\r\nProvedor=Libre\r\nVersao=2.04\r\n"
    "[9300226]\r\nNome=EF\r\nUF=SP\r\nProvedor=Link3\r\nVersao=2.00\r\n"
    "[9300227]\r\nNome=EG\r\nUF=SP\r\nProvedor=MegaSoft\r\nVersao=2.00\r\n"
    "[9300228]\r\nNome=EH\r\nUF=SP\r\nProvedor=MetropolisWeb\r\nVersao=1.00\r\n"
    "[9300229]\r\nNome=EI\r\nUF=SP\r\nProvedor=Mitra\r\nVersao=2.00\r\n"
    "[9300230]\r\nNome=EJ\r\nUF=SP\r\nProvedor=ModernizacaoPublica\r\nVersao=2.02\r\n"
    "[9300231]\r\nNome=EK\r\nUF=SP\r\nProvedor=ModernizacaoPublica\r\nVersao=1.01\r\nParams=APIPropria:\r\n"
    "[9300232]\r\nNome=EL\r\nUF=SP\r\nProvedor=NEAInformatica\r\nVersao=2.00\r\n";

// Builds the expected header by plain concatenation, in the order version attribute, namespace,
// data version. The two versions are separate arguments because they can differ: ("201001", "",
// "V2010") gives an attribute of 201001 around a versaoDados of V2010. An empty namespace still
// produces an empty xmlns attribute, and the comparison is exact, so that attribute has to be
// present in the provider's text as well. Nothing is escaped, and the pointers must not be null.
std::string cabecalho(const char* versao, const char* xmlns, const char* dados)
{
    return std::string("<cabecalho versao=\"") + versao + "\" xmlns=\"" + xmlns + "\"><versaoDados>" + dados +
           "</versaoDados></cabecalho>";
}

// Shared by the header and the message column of many rows. A row that names this constant in one
// column and an empty or different namespace in the other is deliberate: the two are configured
// separately, as city 9300028 shows with this namespace in the header and none on the messages.
constexpr const char* kAbrasf2 = "http://www.abrasf.org.br/nfse.xsd";

// One expected result per city, filled by position in the tables below, so changing the member
// order means changing the rows too. Text members are borrowed pointers. They point at literals or
// at local strings declared before the table, which therefore outlive it; a pointer into a
// temporary string would dangle by the time the loop reads the row.
struct Esperado {
    int cidade;
    // Doubles as the label of nearly every check in the loops, so a failing row can be found by
    // its class. Two cities may share a class, as 9300076 and 9300077 do, and then the label alone
    // does not tell which of them failed.
    const char* classe;
    TLayout layout;
    // Attribute name the reader takes the NFS-e identifier from. Letter case counts, so "id" and
    // "Id" are different expectations, and an empty text means that no identifier attribute is
    // read, which the loading checks for cities 9300041, 9300126 and 9300128 confirm.
    const char* identificador;
    // Character sequence that the reader turns into CR LF. Mind the C++ escaping: "\\n" is the two
    // characters backslash and n, "\\s\\n" is four characters, and only the row of city 9300197
    // holds a real carriage return and line feed.
    const char* quebra;
    // Version used for the data. It is a text and not a number: "V2010", "2" and "2.04" all occur,
    // so nothing may be trimmed or reformatted on the way.
    const char* versaoDados;
    // Version used for the attribute, which need not match the data version: city 9300056 expects
    // "2.02" for the data and "202" here, and city 9300001 expects "V2010" and "201001".
    const char* versaoAtrib;
    // The complete header text, owned by the row because it usually comes from the helper as a
    // temporary. Its versions are not derived from the two members above: city 9300010 expects
    // 2.02 in both of them while its header still says 2.00.
    std::string cabecalho;
    // Namespace expected on the RPS message. It is checked apart from the one inside the header,
    // and an empty text is a real expectation, not a skipped check.
    const char* xmlnsRps;
};

} // namespace

// Walks a table of cities and compares the provider that results with one row each, then looks at
// settings that a few classes have to themselves. Cities of the table without a class do not
// appear among the rows, because the loop demands a provider; they are checked one at a time
// further down.
TEST(FamiliasNFSe, ClassesGeradasPelaTabela)
{
    // Declared before the component on purpose. Locals are destroyed in reverse order, so the
    // component goes away while the override is still in place. It has to be a named variable: a
    // temporary would end on this very line, and the following lines would no longer work under
    // it.
    qv::paths::ScopedPlacesOverride lugares;
    // The folder has to exist before the table can be written into it. The call accepts a folder
    // that is already there, so it does no harm when the override has created one.
    std::filesystem::create_directories(lugares.places().data);
    // Writes the replacement table before the registry is filled and before a city is set, so that
    // the made-up city codes can be found by the time they are looked up. The codes from 9300001
    // upward have meaning only through this file.
    qv::writeFileAtomically(lugares.places().data / "FscNFSeXServicos.ini", kTabela);
    // The registry belongs to the manager class and not to the component, so it is shared by the
    // tests running in one process. It is emptied first and filled on the next line; swapping the
    // two would leave it empty, and the provider assertions would fail.
    TFscNFSeXProviderManager::Limpar();
    RegistrarProvedoresNFSe();

    // Rows do not depend on their order, since the loop sets the city anew for each one; 9300030
    // simply stands last. A pattern worth knowing when adding rows: here the cities whose Params
    // entry is "APIPropria:" expect a class with APIPropria in its name and the national layout,
    // while the others expect the ABRASF layout.
    const Esperado casos[] = {
        {9300001, "TFscNFSeProviderAbaco", TLayout::loABRASF, "id", ";", "V2010", "201001", cabecalho("201001", "", "V2010"), ""},
        // Abaco101 clears the namespaces but keeps Abaco's header.
        {9300002, "TFscNFSeProviderAbaco101", TLayout::loABRASF, "id", ";", "V2010", "201001", cabecalho("201001", "", "V2010"), ""},
        {9300003, "TFscNFSeProviderAbaco204", TLayout::loABRASF, "Id", ";", "2.04", "201001", cabecalho("201001", kAbrasf2, "2.04"), kAbrasf2},
        {9300004, "TFscNFSeProviderABase201", TLayout::loABRASF, "Id", ";", "2.01", "2.01", cabecalho("2.01", "", "2.01"), ""},
        {9300005, "TFscNFSeProviderABaseAPIPropria", TLayout::loPadraoNacional, "Id", "\\n", "1.01", "1.01",
         cabecalho("1.01", "http://www.sped.fazenda.gov.br/nfse", "1.01"), "http://www.sped.fazenda.gov.br/nfse"},
        // The namespace of the services table for the environment in use (test by default).
        {9300006, "TFscNFSeProviderActcon201", TLayout::loABRASF, "Id", ";", "2.01", "1.00", cabecalho("1.00", "urn:hom", "2.01"), "urn:hom"},
        {9300007, "TFscNFSeProviderActcon202", TLayout::loABRASF, "Id", ";", "2.02", "1.00", cabecalho("1.00", "", "2.02"), ""},
        {9300008, "TFscNFSeProviderAdm201", TLayout::loABRASF, "Id", ";", "2.01", "1.00", cabecalho("1.00", "", "2.01"), ""},
        {9300009, "TFscNFSeProviderADPM203", TLayout::loABRASF, "Id", ";", "2.03", "2.03", cabecalho("2.03", kAbrasf2, "2.03"), kAbrasf2},
        // AEG202 changes the versions after the layer's header and keeps it.
        {9300010, "TFscNFSeProviderAEG202", TLayout::loABRASF, "Id", ";", "2.02", "2.02", cabecalho("2.00", kAbrasf2, "2.00"), kAbrasf2},
        {9300011, "TFscNFSeProviderAgape200", TLayout::loABRASF, "Id", ";", "2.00", "2.00", cabecalho("2.00", kAbrasf2, "2.00"), kAbrasf2},
        {9300012, "TFscNFSeProviderAsten202", TLayout::loABRASF, "Id", ";", "2.02", "2.02", cabecalho("2.02", kAbrasf2, "2.02"), kAbrasf2},
        {9300021, "TFscNFSeProviderDataSmart202", TLayout::loABRASF, "Id", ";", "2.02", "2.02", cabecalho("2.02", kAbrasf2, "2.02"), kAbrasf2},
        {9300022, "TFscNFSeProviderDeISS203", TLayout::loABRASF, "Id", ";", "2.03", "2.03", cabecalho("2.03", kAbrasf2, "2.03"), kAbrasf2},
        {9300023, "TFscNFSeProviderDesenvolve203", TLayout::loABRASF, "Id", ";", "2.03", "2.03", cabecalho("2.00", kAbrasf2, "2.00"), kAbrasf2},
        {9300024, "TFscNFSeProviderDigifred200", TLayout::loABRASF, "Id", ";", "2.00", "2.00", cabecalho("2.00", kAbrasf2, "2.00"), kAbrasf2},
        {9300025, "TFscNFSeProviderDigifredAPIPropria", TLayout::loPadraoNacional, "Id", "|", "1.00", "1.00",
         cabecalho("1.00", "http://www.sped.fazenda.gov.br/nfse", "1.00"), "http://www.sped.fazenda.gov.br/nfse"},
        // DSF: a fixed header while the data version stays the layer's.
        {9300026, "TFscNFSeProviderDSF", TLayout::loABRASF, "Id", ";", "1.00", "1.00",
         "<ns2:cabecalho versao=\"3\" xmlns:ns2=\"\"><versaoDados>3</versaoDados></ns2:cabecalho>", kAbrasf2},
        {9300027, "TFscNFSeProviderDSF200", TLayout::loABRASF, "Id", "&#xD;&#xA;", "2.00", "2.00", cabecalho("2.00", kAbrasf2, "2.00"), kAbrasf2},
        {9300028, "TFscNFSeProviderDSF203", TLayout::loABRASF, "Id", "\\s\\n", "2.03", "2.03", cabecalho("2.00", kAbrasf2, "2.00"), ""},
        {9300029, "TFscNFSeProviderDSFAPIPropria", TLayout::loPadraoNacional, "Id", "\\n", "1.01", "1.01",
         cabecalho("1.01", "http://www.sped.fazenda.gov.br/nfse", "1.01"), "http://www.sped.fazenda.gov.br/nfse"},
        {9300041, "TFscNFSeProviderSigep200", TLayout::loABRASF, "", ";", "1.01", "1.01", cabecalho("2.00", kAbrasf2, "2.00"), kAbrasf2},
        {9300042, "TFscNFSeProviderSilTecnologia", TLayout::loABRASF, "Id", ";", "1.00", "1.00",
         cabecalho("1.00", "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd", "1.00"), "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd"},
        {9300043, "TFscNFSeProviderSilTecnologia203", TLayout::loABRASF, "Id", "\\s\\n", "2.03", "2.03", cabecalho("2.00", kAbrasf2, "2.00"), kAbrasf2},
        {9300044, "TFscNFSeProviderSilTecnologiaAPIPropria", TLayout::loPadraoNacional, "Id", "|", "1.01", "1.01",
         cabecalho("1.01", "http://www.sped.fazenda.gov.br/nfse", "1.01"), "http://www.sped.fazenda.gov.br/nfse"},
        {9300051, "TFscNFSeProviderNFOnline203", TLayout::loABRASF, "Id", ";", "2.03", "2.03", cabecalho("2.00", kAbrasf2, "2.00"), kAbrasf2},
        {9300052, "TFscNFSeProviderNotaInteligente200", TLayout::loABRASF, "Id", ";", "2.00", "2.00", cabecalho("2.00", kAbrasf2, "2.00"), kAbrasf2},
        {9300053, "TFscNFSeProviderProdata201", TLayout::loABRASF, "Id", ";", "2.01", "2.01", cabecalho("2.01", kAbrasf2, "2.01"), kAbrasf2},
        {9300054, "TFscNFSeProviderPRODAUB204", TLayout::loABRASF, "Id", ";", "2.04", "2.04", cabecalho("2.04", kAbrasf2, "2.04"), kAbrasf2},
        {9300055, "TFscNFSeProviderPronim", TLayout::loABRASF, "id", ";", "1.00", "1.00",
         "<tem:cabecalho versao=\"1.00\"><tem:versaoDados>1.00</tem:versaoDados></tem:cabecalho>",
         "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd"},
        {9300056, "TFscNFSeProviderPronim202", TLayout::loABRASF, "Id", ";", "2.02", "202",
         "<tem:cabecalho versao=\"202\"><tem:versaoDados>2.02</tem:versaoDados></tem:cabecalho>", kAbrasf2},
        {9300057, "TFscNFSeProviderPronim203", TLayout::loABRASF, "Id", ";", "2.03", "203",
         "<tem:cabecalho versao=\"203\"><tem:versaoDados>2.03</tem:versaoDados></tem:cabecalho>", kAbrasf2},
        {9300058, "TFscNFSeProviderPronimAPIPropria", TLayout::loPadraoNacional, "Id", "\\n", "1.01", "1.01",
         cabecalho("1.01", "http://www.sped.fazenda.gov.br/nfse", "1.01"), "http://www.sped.fazenda.gov.br/nfse"},
        {9300059, "TFscNFSeProviderPublicSoft203", TLayout::loABRASF, "Id", ";", "2.00", "2.00", cabecalho("2.00", kAbrasf2, "2.00"), kAbrasf2},
        {9300060, "TFscNFSeProviderSaatri201", TLayout::loABRASF, "Id", ";", "2.01", "2.01", cabecalho("2.01", kAbrasf2, "2.01"), kAbrasf2},
        {9300061, "TFscNFSeProviderSaatri203", TLayout::loABRASF, "Id", ";", "2.03", "2.03", cabecalho("2.03", kAbrasf2, "2.03"), kAbrasf2},
        {9300071, "TFscNFSeProviderSSInformatica203", TLayout::loABRASF, "Id", ";", "2.03", "2.03", cabecalho("2.03", kAbrasf2, "2.03"), kAbrasf2},
        {9300072, "TFscNFSeProviderSudoeste202", TLayout::loABRASF, "Id", ";", "2.02", "2.02", cabecalho("2.02", kAbrasf2, "2.02"), kAbrasf2},
        {9300073, "TFscNFSeProviderSudoeste302", TLayout::loABRASF, "Id", ";", "3.02", "3.02", cabecalho("2.02", kAbrasf2, "2.02"), kAbrasf2},
        {9300074, "TFscNFSeProviderSysISS202", TLayout::loABRASF, "Id", ";", "2.02", "2.02", cabecalho("2.00", kAbrasf2, "2.00"), kAbrasf2},
        {9300075, "TFscNFSeProviderSystemPro201", TLayout::loABRASF, "Id", ";", "2.01", "2.01", cabecalho("2.01", kAbrasf2, "2.01"), kAbrasf2},
        // TaxTecnologia: the table's test namespace without "GerarGrupoIBSCBS", the ABRASF 2 one with it.
        {9300076, "TFscNFSeProviderTaxTecnologia204", TLayout::loABRASF, "Id", ";", "2.04", "204", cabecalho("204", "urn:tax-hom", "2.04"), "urn:tax-hom"},
        {9300077, "TFscNFSeProviderTaxTecnologia204", TLayout::loABRASF, "Id", ";", "2.04", "204", cabecalho("204", kAbrasf2, "2.04"), kAbrasf2},
        // TcheInfo: a header built by hand; test environment, so "9999999".
        {9300078, "TFscNFSeProviderTcheInfo204", TLayout::loABRASF, "", ";", "2.04", "2.04",
         std::string("<cabecalho versao=\"1.00\" xmlns=\"") + kAbrasf2 +
             "\"><versaoDados>2.04</versaoDados><CodigoIBGE>9999999</CodigoIBGE><CpfCnpj></CpfCnpj><Token></Token></cabecalho>",
         kAbrasf2},
        {9300081, "TFscNFSeProviderThema", TLayout::loABRASF, "id", ";", "1.00", "1.00",
         cabecalho("1.00", "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd", "1.00"), "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd"},
        // Tinus 1.00/1.01: own namespace (left empty here) while the layer's header stays.
        {9300082, "TFscNFSeProviderTinus", TLayout::loABRASF, "id", ";", "1.00", "1.00",
         cabecalho("1.00", "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd", "1.00"), ""},
        {9300083, "TFscNFSeProviderTinus102", TLayout::loABRASF, "Id", ";", "1.00", "1.00",
         cabecalho("1.00", "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd", "1.00"), kAbrasf2},
        {9300084, "TFscNFSeProviderTinus203", TLayout::loABRASF, "Id", "\\s\\n", "2.03", "2.03", cabecalho("2.00", kAbrasf2, "2.00"), kAbrasf2},
        {9300086, "TFscNFSeProviderTiplan", TLayout::loABRASF, "Id", ";", "1.00", "1.00",
         cabecalho("1.00", "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd", "1.00"), "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd"},
        {9300087, "TFscNFSeProviderTiplan203", TLayout::loABRASF, "Id", "\\s\\n", "2.03", "2.03", cabecalho("2.03", kAbrasf2, "2.03"), kAbrasf2},
        {9300088, "TFscNFSeProviderTiplanAPIPropria", TLayout::loPadraoNacional, "Id", "\\n", "1.01", "1.01",
         cabecalho("1.01", "http://www.sped.fazenda.gov.br/nfse", "1.01"), "http://www.sped.fazenda.gov.br/nfse"},
        {9300091, "TFscNFSeProviderSintese204", TLayout::loABRASF, "Id", ";", "2.04", "2.04", cabecalho("2.04", kAbrasf2, "2.04"), kAbrasf2},
        {9300092, "TFscNFSeProviderSisPMJP202", TLayout::loABRASF, "Id", ";", "2.02", "2.02", cabecalho("2.02", kAbrasf2, "2.02"), kAbrasf2},
        {9300093, "TFscNFSeProvider4R200", TLayout::loABRASF, "Id", "&lt;br&gt;", "2.00", "2.00", cabecalho("2.00", kAbrasf2, "2.00"), kAbrasf2},
        {9300030, "TFscNFSeProviderElmar202", TLayout::loABRASF, "Id", ";", "2.02", "2.02", cabecalho("2.00", kAbrasf2, "2.00"), kAbrasf2},
    };
    // A single component serves all rows. That is part of the check: selecting a city has to
    // replace the settings of the previous one completely, or a value left over from the preceding
    // row, such as a line break of "\\n", would show up in the next row that expects ";".
    TFscNFSeX componente;
    for (const auto& c : casos) {
        componente.Configuracoes().Geral().SetCodigoMunicipio(c.cidade);
        // Stops the test when no provider was found. The next line dereferences the pointer, so a
        // mere EXPECT here would go on to read through null.
        ASSERT_TRUE(componente.Provider()) << c.classe;
        // Taken again in each pass, after the city was set. Changing the city can replace the
        // provider object, so a reference obtained for one city must not be used once another has
        // been selected.
        IFscNFSeXProvider& p = *componente.Provider();
        EXPECT_EQ(p.NomeClasse(), c.classe);
        EXPECT_EQ(p.ConfigGeral().Layout, c.layout) << c.classe;
        // The same layout is read a second time from the component's own configuration. Selecting
        // a city must update both places; otherwise code that asks the component and code that
        // asks the provider would disagree about the format in use.
        EXPECT_EQ(componente.Configuracoes().Geral().Layout(), c.layout) << c.classe;
        EXPECT_EQ(p.ConfigGeral().Identificador, c.identificador) << c.classe;
        EXPECT_EQ(p.ConfigGeral().QuebradeLinha, c.quebra) << c.classe;
        // Has no column because the expectation is the same for the whole table. A class that
        // needs this switched on would need a column of its own in the row type.
        EXPECT_FALSE(p.ConfigGeral().DetalharServico) << c.classe;
        EXPECT_EQ(p.ConfigWebServices().VersaoDados, c.versaoDados) << c.classe;
        EXPECT_EQ(p.ConfigWebServices().VersaoAtrib, c.versaoAtrib) << c.classe;
        // Compares the whole header text, so attribute order, empty namespaces and prefixes all
        // count. For city 9300055 that means the prefixed form written out in the row, which the
        // helper cannot produce.
        EXPECT_EQ(p.ConfigMsgDados().DadosCabecalho, c.cabecalho) << c.classe;
        EXPECT_EQ(p.ConfigMsgDados().XmlRps.xmlns, c.xmlnsRps) << c.classe;
    }

    // Particulars of single classes.
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300005);
    // For city 9300005 the schema names carry the version: with Versao=1.01 the emission schema
    // ends in v1.01, and sending an event uses a schema of its own. The two names must not be
    // merged into one.
    EXPECT_EQ(componente.Provider()->ConfigSchemas().GerarNFSe, "DPS_v1.01.xsd");
    EXPECT_EQ(componente.Provider()->ConfigSchemas().EnviarEvento, "pedRegEvento_v1.01.xsd");
    EXPECT_EQ(componente.Provider()->ConfigGeral().FormatoArqEnvio, TFormatoArq::tfaXml);
    // Read from the component's configuration and not from the provider: choosing a city also has
    // to tell the component which credentials the service asks for.
    EXPECT_TRUE(componente.Configuracoes().Geral().Autenticacao.RequerChaveAcesso);
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300004);
    // Two effects of city 9300004 that land in the component's configuration: an allowed optional
    // tag and a list of services in which sending a single RPS is off. Such flags have to be set
    // again on every city change, since the component outlives the provider.
    EXPECT_TRUE(componente.Configuracoes().Geral().Particularidades.PermiteTagOutrasInformacoes);
    EXPECT_FALSE(componente.Configuracoes().Geral().ServicosDisponibilizados.EnviarUnitario);
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300001);
    // The schema name of city 9300001 belongs with its data version "V2010", not with the version
    // 1.00 under which the table lists the city. The second check covers signing: no URI is
    // included for this class.
    EXPECT_EQ(componente.Provider()->ConfigSchemas().Recepcionar, "nfse_v2010.xsd");
    EXPECT_FALSE(componente.Provider()->ConfigAssinar().IncluirURI);

    componente.Configuracoes().Geral().SetCodigoMunicipio(9300025);
    // City 9300025 uses the national layout, yet its document element is NFSe and its schemas are
    // not validated. Both are exceptions to be kept when the shared settings of the national
    // layout change.
    EXPECT_EQ(componente.Provider()->ConfigMsgDados().XmlRps.DocElemento, "NFSe");
    EXPECT_FALSE(componente.Provider()->ConfigSchemas().Validar);
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300028);
    // Signing is decided per operation, so the query by range has its own flag; switching on the
    // signature of the RPS would not cover it.
    EXPECT_TRUE(componente.Provider()->ConfigAssinar().ConsultarNFSePorFaixa);

    componente.Configuracoes().Geral().SetCodigoMunicipio(9300044);
    // The event operations of this class do not share a schema: sending uses the event request,
    // while querying an event expects the DPS schema. The document element "evento" is set apart
    // from both, and with validation off these names alone do not cause a check.
    EXPECT_EQ(componente.Provider()->ConfigSchemas().EnviarEvento, "pedRegEvento_v1.01.xsd");
    EXPECT_EQ(componente.Provider()->ConfigSchemas().ConsultarEvento, "DPS_v1.01.xsd");
    EXPECT_EQ(componente.Provider()->ConfigMsgDados().EnviarEvento.DocElemento, "evento");
    EXPECT_FALSE(componente.Provider()->ConfigSchemas().Validar);

    componente.Configuracoes().Geral().SetCodigoMunicipio(9300054);
    // A prefix ending in an underscore, compared as a whole. Dropping the trailing underscore
    // would fail here even though the rest of the name is right.
    EXPECT_EQ(componente.Provider()->ConfigAssinar().IdSignatureValue, "ID_ASSINATURA_");
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300051);
    // The envelope format is text while validation is off. The two settings are independent flags,
    // so changing one does not bring the other along.
    EXPECT_EQ(componente.Provider()->ConfigGeral().FormatoArqEnvioSoap, TFormatoArq::tfaTxt);
    EXPECT_FALSE(componente.Provider()->ConfigSchemas().Validar);
    // Pronim 2.03 reads with the 2.02 family reader; Saatri 2.02 and Pronim 2.01 have no class.
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300062);
    // Version 2.02 is asked for while classes for 2.01 and 2.03 exist. The expected answer is no
    // provider at all: the nearest version is never taken instead, because a document built for
    // the wrong version would carry the wrong header and namespace.
    EXPECT_FALSE(componente.Provider());
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300063);
    // The same rule with more neighbours: classes exist for 1.00, 2.02 and 2.03, the table asks
    // for 2.01, and the result is an empty provider that callers have to test before using it.
    EXPECT_FALSE(componente.Provider());

    componente.Configuracoes().Geral().SetCodigoMunicipio(9300076);
    // Cities 9300076 and 9300077 have the same provider and version and so the same class; what
    // separates them is the GerarGrupoIBSCBS entry in Params. Without it the schema is
    // nfse_v204.xsd, with it nfse.xsd, so the entry must be looked at while the class configures
    // itself.
    EXPECT_EQ(componente.Provider()->ConfigSchemas().GerarNFSe, "nfse_v204.xsd");
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300077);
    EXPECT_EQ(componente.Provider()->ConfigSchemas().GerarNFSe, "nfse.xsd");
    {
        // TaxTecnologia's withholding party: its own rows; encoding the intermediary raises.
        IFscNFSeXProvider& t = *componente.Provider();
        // Starts as false so that the first successful conversion has to set it. If it started as
        // true, a conversion that never touched the flag would pass unnoticed.
        bool ok = false;
        EXPECT_EQ(t.StrToResponsavelRetencao(ok, "2"), TnfseResponsavelRetencao::rtPrestador);
        EXPECT_TRUE(ok);
        // An unknown code does not raise. It gives rtTomador, an ordinary value, together with a
        // false flag, so the returned value alone cannot tell a valid answer from a refused one;
        // callers need the flag.
        EXPECT_EQ(t.StrToResponsavelRetencao(ok, "3"), TnfseResponsavelRetencao::rtTomador);
        EXPECT_FALSE(ok);
        EXPECT_EQ(t.ResponsavelRetencaoToStr(TnfseResponsavelRetencao::rtNenhum), "");
        EXPECT_EQ(t.ResponsavelRetencaoDescricao(TnfseResponsavelRetencao::rtPrestador), "2 - Prestador");
        // Asking for the caption of the intermediary gives an empty text, whereas asking for its
        // code raises, as checked next. Screens can therefore list the value, but it can never be
        // written silently into a document.
        EXPECT_EQ(t.ResponsavelRetencaoDescricao(TnfseResponsavelRetencao::rtIntermediario), "");
        // Written out as try and catch, where EXPECT_THROW would be shorter, because the message
        // is checked as well. ADD_FAILURE reports the case in which nothing is raised; without it
        // the test would pass by simply leaving the block.
        try {
            t.ResponsavelRetencaoToStr(TnfseResponsavelRetencao::rtIntermediario);
            ADD_FAILURE() << "nada levantado";
        } catch (const dfe::EFscException& e) {
            // Compares the characters of the message. EXPECT_EQ on two C strings would compare the
            // pointers and fail for equal texts.
            EXPECT_STREQ(e.what(), "Valor inválido para TnfseResponsavelRetencao: rtIntermediario");
        }
    }
    // TcheInfo in production carries the city code and the issuer's web-service user.
    componente.Configuracoes().WebServices().Ambiente = dfe::TFscTipoAmbiente::taProducao;
    // The environment and this user are both set before the city is selected, so that they are in
    // place when the header is put together. In the first table the same city ran in the test
    // environment and expected the code 9999999; here the real city code and the user's number
    // must appear.
    componente.Configuracoes().Geral().Emitente.WSUser = "12345678000195";
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300078);
    // Looks for a fragment, since the rest of the header was already compared in full above. The
    // fragment spans two neighbouring elements, which also fixes their order and that nothing
    // stands between them.
    EXPECT_NE(componente.Provider()->ConfigMsgDados().DadosCabecalho.find(
                  "<CodigoIBGE>9300078</CodigoIBGE><CpfCnpj>12345678000195</CpfCnpj>"),
              std::string::npos);
    // Puts the test environment back. The component goes on to serve other cities, and some
    // classes choose a namespace or a code by environment, so a leftover production setting would
    // change what later checks see.
    componente.Configuracoes().WebServices().Ambiente = dfe::TFscTipoAmbiente::taHomologacao;

    componente.Configuracoes().Geral().SetCodigoMunicipio(9300083);
    // Neighbouring versions of one family use different schema files: city 9300083 (version 1.02)
    // expects nfse.xsd, and city 9300082 below (version 1.01) expects nfsetinus.xsd. The table
    // says 1.01 for the latter, although its row expects 1.00 as data version.
    EXPECT_EQ(componente.Provider()->ConfigSchemas().Recepcionar, "nfse.xsd");
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300082);
    EXPECT_EQ(componente.Provider()->ConfigSchemas().Recepcionar, "nfsetinus.xsd");
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300081);
    // Captions are built as code, separator, text. The next check shows the edge case: no59 has no
    // text, so the result is "5.9 - " with its trailing blank, and trimming it would break the
    // comparison. no1 shows that an ordinary code has its caption as well.
    EXPECT_EQ(componente.Provider()->NaturezaOperacaoDescricao(TnfseNaturezaOperacao::no56), "5.6 - Isento");
    EXPECT_EQ(componente.Provider()->NaturezaOperacaoDescricao(TnfseNaturezaOperacao::no59), "5.9 - ");
    EXPECT_EQ(componente.Provider()->NaturezaOperacaoDescricao(TnfseNaturezaOperacao::no1), "1 - Tributação no município");
    // The synchronous batch uses the document element EnviarLoteRpsEnvio, which carries no word
    // for synchronous. City 9300183 expects the same name further down.
    EXPECT_EQ(componente.Provider()->ConfigMsgDados().LoteRpsSincrono.DocElemento, "EnviarLoteRpsEnvio");
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300085);   // Tinus 2.02: no class
    EXPECT_FALSE(componente.Provider());

    // Actcon has no class for version 1.00: no provider.
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300013);
    EXPECT_FALSE(componente.Provider());
}

// Takes one city whose class replaces the codes for RPS type and status, and follows them from the
// conversion functions to a loaded document. The city stays the same throughout, so the provider
// reference remains usable to the end.
TEST(FamiliasNFSe, ConversoesDaFamilia)
{
    qv::paths::ScopedPlacesOverride lugares;
    std::filesystem::create_directories(lugares.places().data);
    qv::writeFileAtomically(lugares.places().data / "FscNFSeXServicos.ini", kTabela);
    TFscNFSeXProviderManager::Limpar();
    RegistrarProvedoresNFSe();
    TFscNFSeX componente;
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300041);
    IFscNFSeXProvider& p = *componente.Provider();
    // Text to decode, the value expected and whether it counts as recognised. The flag matters as
    // much as the value: "3" gives trRPS but is refused, while an empty text gives trNone and is
    // accepted. The lower-case "r2" shows that letter case is ignored here.
    struct Caso {
        const char* texto;
        TTipoRPS tipo;
        bool ok;
    } tipos[] = {{"R3", TTipoRPS::trCupom, true}, {"r2", TTipoRPS::trNFConjugada, true}, {"3", TTipoRPS::trRPS, false},
                 {"", TTipoRPS::trNone, true}};
    for (const auto& c : tipos) {
        // Preset to the opposite of what is expected, so that the conversion must write the flag
        // in every row, for success as well as for refusal. For "R3" it starts as false and has to
        // become true; for "3" it starts as true and has to become false.
        bool ok = !c.ok;
        EXPECT_EQ(p.StrToTipoRPS(ok, c.texto), c.tipo) << c.texto;
        EXPECT_EQ(ok, c.ok) << c.texto;
    }
    // Starts as true, and the first call with "CA" is a valid code. The second call gets "2",
    // which this family does not know: the answer falls back to srNormal and the flag has to turn
    // false.
    bool ok = true;
    EXPECT_EQ(p.StrToStatusRPS(ok, "CA"), TStatusRPS::srCancelado);
    EXPECT_EQ(p.StrToStatusRPS(ok, "2"), TStatusRPS::srNormal);
    EXPECT_FALSE(ok);
    // Encoding trNone gives an empty text, the counterpart of decoding an empty text to trNone
    // above, so an absent type survives being read and written again.
    EXPECT_EQ(p.TipoRPSToStr(TTipoRPS::trNone), "");
    EXPECT_EQ(p.StatusRPSToStr(TStatusRPS::srCancelado), "CA");
    // Other conversions keep the base tables.
    EXPECT_EQ(p.SimNaoToStr(TnfseSimNao::snSim), "1");

    // A Sigep RPS with status CA is cancelled; its NFS-e identifier attribute is not read.
    const std::string xml = "<CompNfse><Nfse><InfNfse Id=\"x9\"><Numero>3</Numero><DeclaracaoPrestacaoServico>"
                            "<InfDeclaracaoPrestacaoServico><Rps><IdentificacaoRps><Numero>1</Numero><Tipo>R2</Tipo>"
                            "</IdentificacaoRps><Status>CA</Status></Rps></InfDeclaracaoPrestacaoServico>"
                            "</DeclaracaoPrestacaoServico></InfNfse></Nfse></CompNfse>";
    // Loaded with the provider still selected, as the reader depends on it: the status "CA" and
    // the type "R2" mean something only through the tables checked above. The identifier "x9" is
    // in the document precisely to prove that it is passed over.
    componente.NotasFiscais().LoadFromString(xml);
    // Refers into the component's list and is good only as long as the list is neither cleared nor
    // loaded again, which does not happen in the rest of this test.
    const TNFSe& n = componente.NotasFiscais().Items(0).NFSe();
    EXPECT_EQ(n.infNFSe.ID, "");
    // The cancelled state of the NFS-e is derived from the status of the RPS nested in its
    // declaration. There is no cancellation element in this document, so the status "CA" is the
    // source of the value.
    EXPECT_EQ(n.SituacaoNfse, TStatusNFSe::snCancelado);
    EXPECT_EQ(n.IdentificacaoRps.Tipo, TTipoRPS::trNFConjugada);
}

// Shows the order of two steps in reading a description: the XML is decoded first, and the
// line-break sequence is looked for in the decoded text. Doing it the other way round would never
// find the sequence, because in the raw document its ampersands are still escaped.
TEST(FamiliasNFSe, QuebraDeLinhaDaFamilia)
{
    // DSF200 breaks lines at the literal "&#xD;&#xA;" (after XML decoding) and keeps ";".
    qv::paths::ScopedPlacesOverride lugares;
    std::filesystem::create_directories(lugares.places().data);
    qv::writeFileAtomically(lugares.places().data / "FscNFSeXServicos.ini", kTabela);
    TFscNFSeXProviderManager::Limpar();
    RegistrarProvedoresNFSe();
    TFscNFSeX componente;
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300027);
    // The ampersands are written escaped, so the parser yields the ten visible characters of two
    // character references and not a real line break. The semicolon after the a is a trap: it is
    // the break sequence of many other classes and has to survive here.
    const std::string xml = "<Rps><InfDeclaracaoPrestacaoServico><Servico><Valores><ValorServicos>1</ValorServicos>"
                            "</Valores><Discriminacao>a;b&amp;#xD;&amp;#xA;c</Discriminacao></Servico>"
                            "</InfDeclaracaoPrestacaoServico></Rps>";
    componente.NotasFiscais().LoadFromString(xml);
    // From a;b, the sequence and c, the result is a;b, CR LF, c. The sequence contains semicolons
    // itself, which is why it must be matched as one piece and not split at them.
    EXPECT_EQ(componente.NotasFiscais().Items(0).NFSe().Servico.Discriminacao, "a;b\r\nc");
}

// Covers three readers that depart from the shared ones: a differently spelled element, text
// escaped before parsing, and a national document read by a class whose table row says ABRASF
// layout.
TEST(FamiliasNFSe, LeitoresComDiferencasDaFamilia)
{
    qv::paths::ScopedPlacesOverride lugares;
    std::filesystem::create_directories(lugares.places().data);
    qv::writeFileAtomically(lugares.places().data / "FscNFSeXServicos.ini", kTabela);
    TFscNFSeXProviderManager::Limpar();
    RegistrarProvedoresNFSe();
    TFscNFSeX componente;
    // Thema reads the construction work from "ContrucaoCivil" and ignores "ConstrucaoCivil".
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300081);
    // Wraps the given group name around the same content and returns what the reader made of it.
    // The return type is deduced without a reference, so the text is copied out of the list and
    // stays usable when the next call clears it.
    auto ler = [&](const std::string& grupo) {
        // Needed because the result is taken from index 0. Emptying the list first makes that
        // index the document just loaded and not one from an earlier call.
        componente.NotasFiscais().Clear();
        componente.NotasFiscais().LoadFromString("<Rps><InfRps><IdentificacaoRps><Numero>5</Numero></IdentificacaoRps><" +
                                                 grupo + "><CodigoObra>77</CodigoObra><Art>A1</Art></" + grupo +
                                                 "></InfRps></Rps>");
        return componente.NotasFiscais().Items(0).NFSe().ConstrucaoCivil.CodigoObra;
    };
    // The two calls differ in nothing but the element name. The first spelling, with a letter left
    // out, gives 77; the regular spelling gives an empty text. Correcting the name in the reader
    // would therefore break documents of this city.
    EXPECT_EQ(ler("ContrucaoCivil"), "77");
    EXPECT_EQ(ler("ConstrucaoCivil"), "");
    // 4R escapes every "&" before parsing: references arrive as the texts they spell.
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300093);
    componente.NotasFiscais().Clear();
    // Three kinds of reference stand in one description. Since every ampersand is escaped before
    // parsing, they arrive as their literal spelling, and the spelled-out br tag is exactly the
    // line-break sequence that the table row of this city expects.
    componente.NotasFiscais().LoadFromString(
        "<Rps><InfDeclaracaoPrestacaoServico><Servico><Valores><ValorServicos>1</ValorServicos></Valores>"
        "<Discriminacao>Servico 1&lt;br&gt;Servico 2 &amp; mais&#xD;&#xA;fim</Discriminacao></Servico><TomadorServico>"
        "<RazaoSocial>Silva &amp; Filhos</RazaoSocial></TomadorServico></InfDeclaracaoPrestacaoServico></Rps>");
    const TNFSe& r4 = componente.NotasFiscais().Items(0).NFSe();
    // Only the br sequence has become a line break. The spelled-out ampersand and the two numeric
    // references stay as they were written, so this text differs from what an ordinary XML reading
    // would give.
    EXPECT_EQ(r4.Servico.Discriminacao, "Servico 1\r\nServico 2 &amp; mais&#xD;&#xA;fim");
    // The name of the customer does come back with a plain ampersand. Undoing the extra escaping
    // is thus a matter of the single field and not of the whole document, so the two fields must
    // not be treated alike.
    EXPECT_EQ(r4.Tomador.RazaoSocial, "Silva & Filhos");

    // Tinus 2.03 reads the national layout.
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300084);
    componente.NotasFiscais().Clear();
    // In the C++ source the description reads a, four characters of line-break sequence, b. The
    // number is taken from nDPS and ends up in the same RPS number member that ABRASF documents
    // fill, so code using the model does not need to know the source format.
    componente.NotasFiscais().LoadFromString("<DPS><infDPS Id=\"DPS123\"><nDPS>5</nDPS><serv><cServ><xDescServ>a\\s\\nb"
                                             "</xDescServ></cServ></serv></infDPS></DPS>");
    EXPECT_EQ(componente.NotasFiscais().Items(0).NFSe().IdentificacaoRps.Numero, "5");
    EXPECT_EQ(componente.NotasFiscais().Items(0).NFSe().Servico.Discriminacao, "a\r\nb");
}

// Keeps the expected results in files and not in the code, which suits differences touching many
// fields at once. Adding a case takes a city whose provider has the reader in question and a pair
// of files sharing one base name.
TEST(FamiliasNFSe, DiferencasDosLeitoresComoDespejoDoModelo)
{
    // One small document per hand-written reader difference, read through its provider; the model
    // dump is compared with the reviewed golden file beside it (NFSE_GRAVAR_GOLDEN=1 rewrites).
    struct Caso {
        // Chooses the reader by its city code from the table; the document itself does not say
        // which provider it belongs to.
        int cidade;
        // Base name of two files: with .xml added it is the document to read, with .dump the
        // expected model. For example betha_condicao_pagamento stands for a pair of files with
        // these endings.
        const char* nome;
    } casos[] = {
        {9300116, "betha_condicao_pagamento"},   {9300121, "bhiss_limpeza"},
        {9300181, "fisco_datas"},                {9300183, "futurize_codigos_nacionais"},
        {9300205, "hm2_codigos_nacionais"},      {9300191, "isse_ibscbs"},
        {9300150, "webiss202_ibscbs"},           {9300198, "isssalvador_reforma"},
        {9300225, "libre204_prestador"},         {9300102, "simpliss203_outras_informacoes"},
        {9300093, "sistemas4r_ecomercial"},      {9300081, "thema_construcao_civil"},
    };
    for (const auto& c : casos) {
        // Failures are reported from inside the helper, where the line number is the same for all
        // cases. The trace adds the case name to such messages so that they can be told apart.
        SCOPED_TRACE(c.nome);
        // The table text is passed along because this test writes no services file and fills no
        // registry itself. The helper needs it to know the city codes.
        proprios::conferirComGolden(c.cidade, std::string(c.nome) + ".xml", std::string(c.nome) + ".dump", kTabela);
    }
}

// Guards against an attribute lookup that ignores letter case. XML treats the two spellings as
// different names, so one element may carry both.
TEST(FamiliasNFSe, LeitorDaFamiliaLeIdentificadorComCaixa)
{
    // Abaco reads the NFS-e identifier from the attribute "id" (letter case counts).
    qv::paths::ScopedPlacesOverride lugares;
    std::filesystem::create_directories(lugares.places().data);
    qv::writeFileAtomically(lugares.places().data / "FscNFSeXServicos.ini", kTabela);
    TFscNFSeXProviderManager::Limpar();
    RegistrarProvedoresNFSe();
    TFscNFSeX componente;
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300001);
    // Gives each spelling its own value, which makes the outcome unambiguous: a1 proves that the
    // lower-case name was used, b2 would show the usual one, and an empty text would mean that
    // neither was found.
    const std::string xml = "<CompNfse><Nfse><InfNfse id=\"a1\" Id=\"b2\"><Numero>5</Numero></InfNfse></Nfse></CompNfse>";
    componente.NotasFiscais().LoadFromString(xml);
    EXPECT_EQ(componente.NotasFiscais().Items(0).NFSe().infNFSe.ID, "a1");
    // Confirms that the document was read as a whole. Without this check it would be unclear
    // whether an odd identifier came from the attribute name or from a document that was barely
    // understood.
    EXPECT_EQ(componente.NotasFiscais().Items(0).NFSe().Numero, "5");
}

// Follows one family through its three classes: version 1.00, version 2.03 and the own interface.
// The regime codes are checked in a loop over the two ABRASF classes, so a change made for one of
// them cannot silently leave the other behind.
TEST(FamiliasNFSe, SimplISS)
{
    qv::paths::ScopedPlacesOverride lugares;
    std::filesystem::create_directories(lugares.places().data);
    qv::writeFileAtomically(lugares.places().data / "FscNFSeXServicos.ini", kTabela);
    TFscNFSeXProviderManager::Limpar();
    RegistrarProvedoresNFSe();
    TFscNFSeX componente;

    // 1.x: lower-case identifier attribute, the layer's header kept, its own schema everywhere.
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300101);
    ASSERT_TRUE(componente.Provider());
    // Used only until the loop below selects other cities. The second class gets a new reference
    // later on, as this one belongs to a provider that may by then have been replaced.
    IFscNFSeXProvider& v1 = *componente.Provider();
    EXPECT_EQ(v1.NomeClasse(), "TFscNFSeProviderSimplISS");
    EXPECT_EQ(v1.ConfigGeral().Identificador, "id");
    EXPECT_FALSE(v1.ConfigGeral().UseCertificateHTTP);
    EXPECT_TRUE(componente.Configuracoes().Geral().Autenticacao.RequerLogin);
    EXPECT_TRUE(componente.Configuracoes().Geral().Particularidades.PermiteMaisDeUmServico);
    // Both prefixes have the same value here but are separate settings; city 9300221 further down
    // expects "tipos" for the second one.
    EXPECT_EQ(v1.ConfigMsgDados().Prefixo, "nfse");
    EXPECT_EQ(v1.ConfigMsgDados().PrefixoTS, "nfse");
    // Two operations are sampled, receiving a batch and cancelling, to show that one schema file
    // serves more than one service. Validation is on, so a wrong name here would matter at run
    // time.
    EXPECT_EQ(v1.ConfigSchemas().Recepcionar, "nfse_3.xsd");
    EXPECT_EQ(v1.ConfigSchemas().CancelarNFSe, "nfse_3.xsd");
    EXPECT_TRUE(v1.ConfigSchemas().Validar);
    EXPECT_EQ(v1.ConfigMsgDados().DadosCabecalho,
              cabecalho("1.00", "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd", "1.00"));

    // The family's special-regime table (same in both ABRASF classes).
    for (int cidade : {9300101, 9300102}) {
        componente.Configuracoes().Geral().SetCodigoMunicipio(cidade);
        // Bound inside the loop body because the city has just changed; the reference then lasts
        // exactly one pass.
        IFscNFSeXProvider& p = *componente.Provider();
        bool ok = false;
        // Code "7" means variable turnover in this family. The same code means an individual
        // micro-entrepreneur for city 9300195, so a code must never be decoded without knowing the
        // provider.
        EXPECT_EQ(p.StrToRegimeEspecialTributacao(ok, "7"), TnfseRegimeEspecialTributacao::retTribFaturamentoVariavel);
        EXPECT_TRUE(ok);
        EXPECT_EQ(p.StrToRegimeEspecialTributacao(ok, "10"), TnfseRegimeEspecialTributacao::retImune);
        // Empty and unknown texts both give retNenhum, and the flag alone separates them: an empty
        // text is accepted as "no regime", while "13", one beyond the highest code seen here, is
        // refused.
        EXPECT_EQ(p.StrToRegimeEspecialTributacao(ok, ""), TnfseRegimeEspecialTributacao::retNenhum);
        EXPECT_TRUE(ok);
        EXPECT_EQ(p.StrToRegimeEspecialTributacao(ok, "13"), TnfseRegimeEspecialTributacao::retNenhum);
        EXPECT_FALSE(ok);
        EXPECT_EQ(p.RegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao::retImune), "10");
        EXPECT_EQ(p.RegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao::retExigibSuspensaAdm), "12");
        // A regime known to the enumeration but not to this family encodes as an empty text and
        // does not raise. The same holds for its caption two lines below, so the caller gets no
        // warning that the value was left out.
        EXPECT_EQ(p.RegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao::retLucroReal), "");
        EXPECT_EQ(p.RegimeEspecialTributacaoDescricao(TnfseRegimeEspecialTributacao::retNenhum), "");
        EXPECT_EQ(p.RegimeEspecialTributacaoDescricao(TnfseRegimeEspecialTributacao::retSimplesNacional), "");
        // Captions start with the family's own code, so they have to come from the same table as
        // the conversion: 8 belongs to the fixed regime and 5 to the individual
        // micro-entrepreneur.
        EXPECT_EQ(p.RegimeEspecialTributacaoDescricao(TnfseRegimeEspecialTributacao::retFixo), "8 - Fixo");
        EXPECT_EQ(p.RegimeEspecialTributacaoDescricao(TnfseRegimeEspecialTributacao::retMicroempresarioIndividual),
                  "5 - Microempresário Individual (MEI)");
    }

    // 1.x: the NFS-e identifier from "id"; an RPS's regime decoded with the family's table.
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300101);
    // The first load of this test, so the list is still empty. The attribute is written in lower
    // case to match the "id" setting checked above.
    componente.NotasFiscais().LoadFromString("<CompNfse><Nfse><InfNfse id=\"s1\"><Numero>8</Numero></InfNfse></Nfse></CompNfse>");
    EXPECT_EQ(componente.NotasFiscais().Items(0).NFSe().infNFSe.ID, "s1");
    componente.NotasFiscais().Clear();
    componente.NotasFiscais().LoadFromString(
        "<Rps><InfRps><RegimeEspecialTributacao>9</RegimeEspecialTributacao></InfRps></Rps>");
    // Ties the conversion table to the reader: the number 9 in the document becomes an exemption.
    // Had the reader used another table than the provider's, the isolated conversion checks above
    // would still pass and this one would not.
    EXPECT_EQ(componente.NotasFiscais().Items(0).NFSe().RegimeEspecialTributacao, TnfseRegimeEspecialTributacao::retIsencao);

    // 2.03 settings.
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300102);
    IFscNFSeXProvider& v2 = *componente.Provider();
    EXPECT_EQ(v2.NomeClasse(), "TFscNFSeProviderSimplISS203");
    // The batch mode and the list of services have to agree: asynchronous sending is the mode, and
    // the synchronous batch is marked as not offered. Changing the one without the other would
    // point the component at a service it declares unavailable.
    EXPECT_EQ(v2.ConfigGeral().ModoEnvio, TmodoEnvio::meLoteAssincrono);
    EXPECT_EQ(v2.ConfigGeral().QuebradeLinha, "&#xD;&#xA;");
    EXPECT_FALSE(componente.Configuracoes().Geral().ServicosDisponibilizados.EnviarLoteSincrono);
    EXPECT_TRUE(v2.ConfigAssinar().RpsGerarNFSe);
    EXPECT_TRUE(v2.ConfigMsgDados().GerarNSLoteRps);
    // The header follows the data version in this class, 2.03 in both. That is not a given, for
    // several other classes of data version 2.03 expect a header that still says 2.00.
    EXPECT_EQ(v2.ConfigWebServices().VersaoDados, "2.03");
    EXPECT_EQ(v2.ConfigMsgDados().DadosCabecalho, cabecalho("2.03", kAbrasf2, "2.03"));

    // 2.03 RPS: the service's "OutrasInformacoes" wins over the declaration's, its "<br>" codes
    // and separators become CR LF.
    componente.NotasFiscais().Clear();
    // The text is escaped twice. After parsing, the first gap holds a spelled-out br tag and the
    // second a pair of spelled-out references, which is the configured line break. Two different
    // replacements are thus needed to get three lines.
    componente.NotasFiscais().LoadFromString(
        "<Rps><InfDeclaracaoPrestacaoServico><Servico><Valores><ValorServicos>1</ValorServicos></Valores>"
        "<OutrasInformacoes>linha 1&amp;lt;br&amp;gt;linha 2&amp;#xD;&amp;#xA;linha 3</OutrasInformacoes></Servico>"
        "<OutrasInformacoes>da declaracao</OutrasInformacoes></InfDeclaracaoPrestacaoServico></Rps>");
    // Both kinds of separator give the same CR LF, and the declaration's own text is gone. The
    // winner is chosen and not joined: none of "da declaracao" may appear in the result.
    EXPECT_EQ(componente.NotasFiscais().Items(0).NFSe().OutrasInformacoes, "linha 1\r\nlinha 2\r\nlinha 3");
    // 2.03 NFS-e: the one of "InfNfse" is kept.
    componente.NotasFiscais().Clear();
    // Places the element on two levels at once. Together with the case before, this gives an order
    // of precedence: the text of the NFS-e, then that of the service, then that of the
    // declaration.
    componente.NotasFiscais().LoadFromString(
        "<CompNfse><Nfse><InfNfse Id=\"n\"><Numero>1</Numero><OutrasInformacoes>da nota</OutrasInformacoes>"
        "<DeclaracaoPrestacaoServico><InfDeclaracaoPrestacaoServico><Servico><Valores><ValorServicos>1</ValorServicos>"
        "</Valores><OutrasInformacoes>do servico</OutrasInformacoes></Servico></InfDeclaracaoPrestacaoServico>"
        "</DeclaracaoPrestacaoServico></InfNfse></Nfse></CompNfse>");
    EXPECT_EQ(componente.NotasFiscais().Items(0).NFSe().OutrasInformacoes, "da nota");
    // Without a service group the declaration's text stays.
    componente.NotasFiscais().Clear();
    // The last step of that order. No service group exists, so nothing may overwrite the
    // declaration's text, not even with an empty one.
    componente.NotasFiscais().LoadFromString(
        "<Rps><InfDeclaracaoPrestacaoServico><OutrasInformacoes>so a declaracao</OutrasInformacoes>"
        "</InfDeclaracaoPrestacaoServico></Rps>");
    EXPECT_EQ(componente.NotasFiscais().Items(0).NFSe().OutrasInformacoes, "so a declaracao");

    // Own interface on the national standard, without schema validation.
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300103);
    EXPECT_EQ(componente.Provider()->NomeClasse(), "TFscNFSeProviderSimplISSAPIPropria");
    // The own interface shares the family name with the two classes above but has a different
    // layout, and its validation is off where version 1.00 has it on. A change to one class says
    // nothing about the others.
    EXPECT_EQ(componente.Provider()->ConfigGeral().Layout, TLayout::loPadraoNacional);
    EXPECT_FALSE(componente.Provider()->ConfigSchemas().Validar);
}

// Covers a family in which one version splits further by a parameter of the city, and whose
// payment conditions have their own codes and reader. Several provider references are taken along
// the way; each belongs to the city selected just before it.
TEST(FamiliasNFSe, Betha)
{
    qv::paths::ScopedPlacesOverride lugares;
    std::filesystem::create_directories(lugares.places().data);
    qv::writeFileAtomically(lugares.places().data / "FscNFSeXServicos.ini", kTabela);
    TFscNFSeXProviderManager::Limpar();
    RegistrarProvedoresNFSe();
    TFscNFSeX componente;

    // 1.x: the schemas follow the city's "SubVersao".
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300111);
    ASSERT_TRUE(componente.Provider());
    {
        IFscNFSeXProvider& p = *componente.Provider();
        EXPECT_EQ(p.NomeClasse(), "TFscNFSeProviderBetha");
        // With SubVersao:1 a single schema file serves both sending a batch and emitting. The loop
        // below shows the other branch, in which the operations have separate files.
        EXPECT_EQ(p.ConfigSchemas().Recepcionar, "nfse_betha_v01.xsd");
        EXPECT_EQ(p.ConfigSchemas().GerarNFSe, "nfse_betha_v01.xsd");
        EXPECT_TRUE(p.ConfigSchemas().Validar);
        EXPECT_EQ(p.ConfigGeral().Identificador, "Id");
        EXPECT_EQ(p.ConfigGeral().QuebradeLinha, ";");
        // The messages carry no namespace although the header names one. The two are set
        // independently, so the header cannot be used to infer the namespace of the documents.
        EXPECT_EQ(p.ConfigMsgDados().XmlRps.xmlns, "");
        EXPECT_EQ(p.ConfigMsgDados().ConsultarNFSeRps.DocElemento, "ConsultarNfsePorRpsEnvio");
        EXPECT_EQ(p.ConfigMsgDados().DadosCabecalho,
                  cabecalho("1.00", "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd", "1.00"));
    }
    for (int cidade : {9300112, 9300116}) {
        // Runs SubVersao:2 and SubVersao:x1 through the same expectations. The second value
        // contains a 1 but is not the number 1, so it must not select the single-file schemas of
        // city 9300111.
        componente.Configuracoes().Geral().SetCodigoMunicipio(cidade);
        IFscNFSeXProvider& p = *componente.Provider();
        EXPECT_EQ(p.ConfigSchemas().Recepcionar, "servico_enviar_lote_rps_envio_v01.xsd") << cidade;
        EXPECT_EQ(p.ConfigSchemas().ConsultarSituacao, "servico_consultar_situacao_lote_rps_envio_v01.xsd");
        EXPECT_EQ(p.ConfigSchemas().CancelarNFSe, "servico_cancelar_nfse_envio_v01.xsd");
        // Emission alone gets this marker in place of a file name while validation remains on for
        // the class. Whoever handles the schema names has to be ready for a value that is not a
        // file.
        EXPECT_EQ(p.ConfigSchemas().GerarNFSe, "***");
        EXPECT_TRUE(p.ConfigSchemas().Validar);
    }

    // The family's payment-condition codes (not in the enumeration's order).
    IFscNFSeXProvider& p = *componente.Provider();
    bool ok = false;
    // The lower-case spelling is accepted as well, and the same spelling is used in the document
    // loaded below.
    EXPECT_EQ(p.StrToCondicaoPag(ok, "a_prazo"), TnfseCondicaoPagamento::cpAPrazo);
    EXPECT_TRUE(ok);
    EXPECT_EQ(p.StrToCondicaoPag(ok, "CARTAO_CREDITO"), TnfseCondicaoPagamento::cpCartaoCredito);
    EXPECT_EQ(p.StrToCondicaoPag(ok, "CARTAO_DEBITO"), TnfseCondicaoPagamento::cpCartaoDebito);
    // A plain number, which other classes use for this field, is refused here. The fallback is
    // payment at sight, a perfectly plausible value, so ignoring the flag would turn an unreadable
    // condition into a wrong one.
    EXPECT_EQ(p.StrToCondicaoPag(ok, "3"), TnfseCondicaoPagamento::cpAVista);
    EXPECT_FALSE(ok);
    // This family has no code for the value, and the result is an empty text, not an exception.
    // The next line shows the normal case, where encoding gives back the text that was decoded
    // above.
    EXPECT_EQ(p.CondicaoPagToStr(TnfseCondicaoPagamento::cpPIX), "");
    EXPECT_EQ(p.CondicaoPagToStr(TnfseCondicaoPagamento::cpCartaoDebito), "CARTAO_DEBITO");

    // An RPS with three instalments, each from its own element, in document order.
    componente.NotasFiscais().LoadFromString(
        "<Rps><InfRps><IdentificacaoRps><Numero>4</Numero></IdentificacaoRps><CondicaoPagamento>"
        "<Condicao>a_prazo</Condicao><QtdParcela>3</QtdParcela>"
        "<Parcelas><Parcela>1</Parcela><DataVencimento>10/02/2024</DataVencimento><Valor>10.50</Valor></Parcelas>"
        "<Parcelas><Parcela>2</Parcela><DataVencimento>10/03/2024</DataVencimento><Valor>20</Valor></Parcelas>"
        "<Parcelas><Parcela>3</Parcela><Valor>30.25</Valor></Parcelas>"
        "</CondicaoPagamento></InfRps></Rps>");
    // Refers to the note in the list and ends its usefulness at the next Clear. The second
    // document below is therefore read through a fresh call and not through this reference.
    const TCondicaoPagamento& c = componente.NotasFiscais().Items(0).NFSe().CondicaoPagamento;
    EXPECT_EQ(c.Condicao, TnfseCondicaoPagamento::cpAPrazo);
    EXPECT_EQ(c.QtdParcela, 3);
    // An ASSERT and not an EXPECT, because the lines below index the instalments up to 2 and would
    // reach beyond the list if fewer had been read.
    ASSERT_EQ(c.Parcelas.Count(), 3);
    EXPECT_EQ(c.Parcelas.Items(0).Parcela, "1");
    // The day comes first: 10/02/2024 is 10 February. Read month first it would be 2 October, so
    // the sample date can expose a swapped order.
    EXPECT_EQ(c.Parcelas.Items(0).DataVencimento, qv::encodeDate(2024, 2, 10));
    EXPECT_DOUBLE_EQ(c.Parcelas.Items(0).Valor, 10.5);
    EXPECT_EQ(c.Parcelas.Items(1).DataVencimento, qv::encodeDate(2024, 3, 10));
    EXPECT_DOUBLE_EQ(c.Parcelas.Items(1).Valor, 20);
    EXPECT_EQ(c.Parcelas.Items(2).Parcela, "3");
    // The third instalment has no due date in the document, and the member holds 0. It must not
    // inherit 10 March from the instalment before, which could happen if one object were reused
    // for all three.
    EXPECT_EQ(c.Parcelas.Items(2).DataVencimento, 0);
    EXPECT_DOUBLE_EQ(c.Parcelas.Items(2).Valor, 30.25);
    // Without the group nothing is added.
    componente.NotasFiscais().Clear();
    // The control case: with the group absent, both the list and the count stay at zero. It also
    // shows that nothing of the three instalments just loaded lingers in the new note.
    componente.NotasFiscais().LoadFromString("<Rps><InfRps><IdentificacaoRps><Numero>5</Numero></IdentificacaoRps></InfRps></Rps>");
    EXPECT_EQ(componente.NotasFiscais().Items(0).NFSe().CondicaoPagamento.Parcelas.Count(), 0);
    EXPECT_EQ(componente.NotasFiscais().Items(0).NFSe().CondicaoPagamento.QtdParcela, 0);

    // 2.02 and the own interface.
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300113);
    EXPECT_EQ(componente.Provider()->NomeClasse(), "TFscNFSeProviderBetha202");
    EXPECT_EQ(componente.Provider()->ConfigSchemas().Recepcionar, "nfse_v202.xsd");
    // The header carries the family's own namespace (left empty here, as in the table).
    EXPECT_EQ(componente.Provider()->ConfigMsgDados().DadosCabecalho, cabecalho("2.02", "", "2.02"));
    EXPECT_FALSE(componente.Provider()->ConfigGeral().UseCertificateHTTP);
    // Version 2.02 encodes the debit card as "4", while version 1.00 above gives "CARTAO_DEBITO".
    // The word codes thus belong to the 1.x class and not to the family as a whole.
    EXPECT_EQ(componente.Provider()->CondicaoPagToStr(TnfseCondicaoPagamento::cpCartaoDebito), "4");
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300114);
    EXPECT_EQ(componente.Provider()->NomeClasse(), "TFscNFSeProviderBethaAPIPropria");
    // Lower case here, whereas the rows for other own-interface cities in this document expect
    // "Id". The line break and the schema name of this class are likewise its own, so copying the
    // settings of a sibling class would not do.
    EXPECT_EQ(componente.Provider()->ConfigGeral().Identificador, "id");
    EXPECT_EQ(componente.Provider()->ConfigGeral().QuebradeLinha, "|");
    EXPECT_EQ(componente.Provider()->ConfigSchemas().GerarNFSe, "SchemaDPS.xsd");
    EXPECT_EQ(componente.Provider()->ConfigMsgDados().EnviarEvento.DocElemento, "evento");
    EXPECT_FALSE(componente.Provider()->ConfigSchemas().Validar);
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300115);
    // The table lists version 2.04 for this city, and neither 1.00 nor 2.02 steps in for it. The
    // provider has to be empty.
    EXPECT_FALSE(componente.Provider());
}

// Same scheme as the first test for another group of providers, followed by code tables and reader
// differences. One component and one list of notes serve all of it, which explains the Clear calls
// in the later parts.
TEST(FamiliasNFSe, BHISSaCoplan)
{
    qv::paths::ScopedPlacesOverride lugares;
    std::filesystem::create_directories(lugares.places().data);
    qv::writeFileAtomically(lugares.places().data / "FscNFSeXServicos.ini", kTabela);
    TFscNFSeXProviderManager::Limpar();
    RegistrarProvedoresNFSe();
    TFscNFSeX componente;
    // A std::string here, so the rows below have to take c_str() for their pointer members. The
    // variable must stay unchanged and alive for as long as the rows are in use, which its
    // declaration ahead of them ensures.
    const std::string abrasf1 = "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd";
    // Three of these rows expect an empty identifier name: 9300126, 9300127 and 9300128. The loads
    // near the end of the test show for two of them what that means for a document that does have
    // the attribute.
    const Esperado casos[] = {
        {9300121, "TFscNFSeProviderBHISS", TLayout::loABRASF, "Id", "|", "1.00", "1.00", cabecalho("1.00", kAbrasf2, "1.00"), kAbrasf2},
        {9300122, "TFscNFSeProviderBWSistemas200", TLayout::loABRASF, "Id", ";", "2.00", "2.00", cabecalho("2.00", kAbrasf2, "2.00"), kAbrasf2},
        {9300123, "TFscNFSeProviderCIGA", TLayout::loABRASF, "Id", ";", "1.00", "1.00", cabecalho("1.00", kAbrasf2, "1.00"), kAbrasf2},
        {9300124, "TFscNFSeProviderCitta203", TLayout::loABRASF, "Id", ";", "2.03", "2.03", cabecalho("2.00", kAbrasf2, "2.00"), kAbrasf2},
        {9300125, "TFscNFSeProviderCittaAPIPropria", TLayout::loPadraoNacional, "Id", "|", "1.01", "1.01",
         cabecalho("1.01", "http://www.sped.fazenda.gov.br/nfse", "1.01"), "http://www.sped.fazenda.gov.br/nfse"},
        {9300126, "TFscNFSeProviderDBSeller", TLayout::loABRASF, "", ";", "1.00", "1.00", cabecalho("1.00", abrasf1.c_str(), "1.00"), abrasf1.c_str()},
        {9300127, "TFscNFSeProviderContass", TLayout::loABRASF, "", ";", "1.00", "1.00", cabecalho("1.00", abrasf1.c_str(), "1.00"), abrasf1.c_str()},
        {9300128, "TFscNFSeProviderDBSeller204", TLayout::loABRASF, "", ";", "2.04", "2.04", cabecalho("2.00", kAbrasf2, "2.00"), kAbrasf2},
        {9300129, "TFscNFSeProviderDBSellerAPIPropria", TLayout::loPadraoNacional, "Id", "|", "1.01", "1.01",
         cabecalho("1.01", "http://www.sped.fazenda.gov.br/nfse", "1.01"), "http://www.sped.fazenda.gov.br/nfse"},
        {9300130, "TFscNFSeProviderCoplan201", TLayout::loABRASF, "Id", ";", "2.01", "2.01", cabecalho("2.01", kAbrasf2, "2.01"), kAbrasf2},
        {9300131, "TFscNFSeProviderCoplanAPIPropria", TLayout::loPadraoNacional, "Id", "\\n", "1.01", "1.01",
         cabecalho("1.01", "http://www.sped.fazenda.gov.br/nfse", "1.01"), "http://www.sped.fazenda.gov.br/nfse"},
    };
    for (const auto& c : casos) {
        componente.Configuracoes().Geral().SetCodigoMunicipio(c.cidade);
        // Ends the whole test and not just this row, so the rows after a city without a provider
        // are not looked at in that run.
        ASSERT_TRUE(componente.Provider()) << c.classe;
        IFscNFSeXProvider& p = *componente.Provider();
        EXPECT_EQ(p.NomeClasse(), c.classe);
        EXPECT_EQ(p.ConfigGeral().Layout, c.layout) << c.classe;
        EXPECT_EQ(p.ConfigGeral().Identificador, c.identificador) << c.classe;
        EXPECT_EQ(p.ConfigGeral().QuebradeLinha, c.quebra) << c.classe;
        EXPECT_EQ(p.ConfigWebServices().VersaoDados, c.versaoDados) << c.classe;
        EXPECT_EQ(p.ConfigWebServices().VersaoAtrib, c.versaoAtrib) << c.classe;
        EXPECT_EQ(p.ConfigMsgDados().DadosCabecalho, c.cabecalho) << c.classe;
        EXPECT_EQ(p.ConfigMsgDados().XmlRps.xmlns, c.xmlnsRps) << c.classe;
    }
    // DBSeller 2.03 has no class.
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300132);
    // Classes exist for 1.00, for 2.04 and for the own interface, yet 2.03 gets none. The leading
    // digit of the version is not enough to choose a class.
    EXPECT_FALSE(componente.Provider());

    // Particulars.
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300121);
    // A limit that belongs to the class; city 9300149 expects the same number of three in a later
    // test. The other checks for this city cover emission: its element name, the version attribute
    // of the batch and the signing of the batch.
    EXPECT_EQ(componente.Provider()->ConfigGeral().NumMaxRpsGerar, 3);
    EXPECT_EQ(componente.Provider()->ConfigMsgDados().GerarNFSe.DocElemento, "GerarNfseEnvio");
    EXPECT_EQ(componente.Provider()->ConfigWebServices().AtribVerLote, "versao");
    EXPECT_TRUE(componente.Provider()->ConfigAssinar().LoteGerarNFSe);
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300122);
    // These flags have to be consistent with one another. The class sends single documents, so
    // querying a batch is off and the asynchronous batch is not offered; turning on the mode alone
    // would leave the other two contradicting it.
    EXPECT_EQ(componente.Provider()->ConfigGeral().ModoEnvio, TmodoEnvio::meUnitario);
    EXPECT_FALSE(componente.Provider()->ConfigGeral().ConsultaLote);
    EXPECT_FALSE(componente.Provider()->ConfigSchemas().Validar);
    EXPECT_FALSE(componente.Configuracoes().Geral().ServicosDisponibilizados.EnviarLoteAssincrono);
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300127);
    // The batch is signed but the signature carries no URI. The two flags are separate, and
    // switching the signature on must not bring the URI along.
    EXPECT_TRUE(componente.Provider()->ConfigAssinar().LoteRps);
    EXPECT_FALSE(componente.Provider()->ConfigAssinar().IncluirURI);
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300128);
    EXPECT_TRUE(componente.Provider()->ConfigMsgDados().GerarPrestadorLoteRps);
    EXPECT_EQ(componente.Provider()->ConfigGeral().ModoEnvio, TmodoEnvio::meLoteAssincrono);
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300129);
    EXPECT_EQ(componente.Provider()->ConfigGeral().FormatoArqEnvio, TFormatoArq::tfaXml);
    EXPECT_FALSE(componente.Provider()->ConfigAssinar().RpsGerarNFSe);
    EXPECT_FALSE(componente.Provider()->ConfigSchemas().Validar);
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300131);
    // In the national layout the message names speak of Dps where ABRASF says Rps. The key used to
    // reach the setting keeps the old word, so ConsultarNFSeRps leads to ConsultarNfseDpsEnvio.
    EXPECT_EQ(componente.Provider()->ConfigMsgDados().LoteRpsSincrono.DocElemento, "EnviarLoteDpsSincronoEnvio");
    EXPECT_EQ(componente.Provider()->ConfigMsgDados().ConsultarNFSeRps.DocElemento, "ConsultarNfseDpsEnvio");
    EXPECT_TRUE(componente.Provider()->ConfigAssinar().CancelarNFSe);
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300125);
    // The inner element of an event, as opposed to the document element checked for other cities.
    EXPECT_EQ(componente.Provider()->ConfigMsgDados().EnviarEvento.InfElemento, "infEvento");
    EXPECT_FALSE(componente.Provider()->ConfigSchemas().Validar);
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300130);
    EXPECT_TRUE(componente.Provider()->ConfigAssinar().RpsSubstituirNFSe);

    // Conversions.
    bool ok = false;
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300122);
    {
        IFscNFSeXProvider& p = *componente.Provider();
        // An explicit "0" is a valid way of saying "no regime" here, while an empty text gives the
        // same value with a false flag. For cities 9300101 and 9300102 an empty text was accepted,
        // so the treatment of empty input is part of each family's table.
        EXPECT_EQ(p.StrToRegimeEspecialTributacao(ok, "0"), TnfseRegimeEspecialTributacao::retNenhum);
        EXPECT_TRUE(ok);
        EXPECT_EQ(p.StrToRegimeEspecialTributacao(ok, ""), TnfseRegimeEspecialTributacao::retNenhum);
        EXPECT_FALSE(ok);
        EXPECT_EQ(p.StrToRegimeEspecialTributacao(ok, "6"), TnfseRegimeEspecialTributacao::retMicroempresarioEmpresaPP);
        // One past the last code: "6" just above still decodes, "7" does not. It falls back to
        // retNenhum, and the flag has to drop again after the preceding success.
        EXPECT_EQ(p.StrToRegimeEspecialTributacao(ok, "7"), TnfseRegimeEspecialTributacao::retNenhum);
        EXPECT_FALSE(ok);
        EXPECT_EQ(p.RegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao::retSimplesNacional), "");
        // The counterpart of decoding "0": having no regime is written out as a digit, whereas a
        // regime outside this table becomes an empty text one line above. The two must not be
        // confused in the document.
        EXPECT_EQ(p.RegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao::retNenhum), "0");
    }
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300124);
    {
        IFscNFSeXProvider& p = *componente.Provider();
        // The family starts counting at zero: "0" is the normal situation and "2" the
        // substitution. The flag is checked after the second of these calls and so vouches for
        // "2".
        EXPECT_EQ(p.StrToSituacaoTributaria(ok, "0"), TnfseSituacaoTributaria::stNormal);
        EXPECT_EQ(p.StrToSituacaoTributaria(ok, "2"), TnfseSituacaoTributaria::stSubstituicao);
        EXPECT_TRUE(ok);
        // The fallback for an unknown code is retention. As that is a meaningful tax situation, a
        // caller that ignores the flag would record a withholding nobody declared. An empty text,
        // by contrast, is accepted as no situation at all.
        EXPECT_EQ(p.StrToSituacaoTributaria(ok, "3"), TnfseSituacaoTributaria::stRetencao);
        EXPECT_FALSE(ok);
        EXPECT_EQ(p.StrToSituacaoTributaria(ok, ""), TnfseSituacaoTributaria::stNenhum);
        EXPECT_TRUE(ok);
        // Encoding keeps the base's codes.
        EXPECT_EQ(p.SituacaoTributariaToStr(TnfseSituacaoTributaria::stNormal), "2");
        // The reader decodes "IssRetido" with the family's table.
        componente.NotasFiscais().LoadFromString(
            "<Rps><InfDeclaracaoPrestacaoServico><Servico><Valores><ValorServicos>1</ValorServicos></Valores>"
            "<IssRetido>0</IssRetido></Servico></InfDeclaracaoPrestacaoServico></Rps>");
        // The digit 0 in IssRetido arrives as the normal situation, which agrees with the first
        // conversion of this block and shows that the reader goes through the provider's table.
        EXPECT_EQ(componente.NotasFiscais().Items(0).NFSe().Servico.Valores.IssRetido, TnfseSituacaoTributaria::stNormal);
    }
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300128);
    {
        IFscNFSeXProvider& p = *componente.Provider();
        // The codes have a gap: "5" and "99" are known, "9" is not. A range check would not do, as
        // the valid codes are not consecutive. The refused code falls back to drMateriais with a
        // false flag.
        EXPECT_EQ(p.StrTotpDedRed(ok, "5"), TtpDedRed::drAlimentacao);
        EXPECT_EQ(p.StrTotpDedRed(ok, "99"), TtpDedRed::drOutrasDeducoes);
        EXPECT_TRUE(ok);
        EXPECT_EQ(p.StrTotpDedRed(ok, "9"), TtpDedRed::drMateriais);
        EXPECT_FALSE(ok);
        EXPECT_EQ(p.tpDedRedToStr(TtpDedRed::drServicos), "3");
        // No code exists for this kind of deduction in the family's table, so the result is empty,
        // while drServicos just above has its "3".
        EXPECT_EQ(p.tpDedRedToStr(TtpDedRed::drProfissionalParceiro), "");
    }

    // DBSeller (1.x and 2.04): no identifier attribute is read.
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300126);
    componente.NotasFiscais().Clear();
    componente.NotasFiscais().LoadFromString("<CompNfse><Nfse><InfNfse Id=\"a1\"><Numero>5</Numero></InfNfse></Nfse></CompNfse>");
    // The attribute is present with the value a1 and yet the identifier stays empty, because the
    // class names no attribute to read. The number on the next line proves that the rest of the
    // note was read.
    EXPECT_EQ(componente.NotasFiscais().Items(0).NFSe().infNFSe.ID, "");
    EXPECT_EQ(componente.NotasFiscais().Items(0).NFSe().Numero, "5");
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300128);
    componente.NotasFiscais().Clear();
    // Repeats the case for version 2.04 with other values, a2 and 6. A list that had not been
    // cleared would still show the 5 of the previous document at index 0.
    componente.NotasFiscais().LoadFromString("<CompNfse><Nfse><InfNfse Id=\"a2\"><Numero>6</Numero></InfNfse></Nfse></CompNfse>");
    EXPECT_EQ(componente.NotasFiscais().Items(0).NFSe().infNFSe.ID, "");
    EXPECT_EQ(componente.NotasFiscais().Items(0).NFSe().Numero, "6");

    // BHISS: "&>" becomes a blank before parsing, in the model and in the text handed back.
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300121);
    componente.NotasFiscais().Clear();
    // The description holds a bare ampersand followed by a closing angle bracket, which is not
    // well-formed XML. The pair has to be replaced before the parser sees the text, otherwise the
    // document could not be read properly.
    componente.NotasFiscais().LoadFromString(
        "<Rps><InfRps><Servico><Valores><ValorServicos>1</ValorServicos></Valores>"
        "<Discriminacao>a&>b|c</Discriminacao></Servico></InfRps></Rps>");
    // Two separate steps are visible: the offending pair became one blank, and the bar, the line
    // break of this class, became CR LF after parsing.
    EXPECT_EQ(componente.NotasFiscais().Items(0).NFSe().Servico.Discriminacao, "a b\r\nc");
    // The stored XML has been cleaned but still shows the bar, since line breaks are converted in
    // the model and not in the text. Whatever signs or forwards this text gets the repaired
    // version and not the input as given.
    EXPECT_NE(componente.NotasFiscais().Items(0).XmlRps.find("a b|c"), std::string::npos);
}

// Centres on providers whose namespace comes from the services table. The urn values differ for
// production and test and for the plain and the XML key, so each expected value points at exactly
// one key of the table.
TEST(FamiliasNFSe, TributusAWebISS)
{
    qv::paths::ScopedPlacesOverride lugares;
    std::filesystem::create_directories(lugares.places().data);
    qv::writeFileAtomically(lugares.places().data / "FscNFSeXServicos.ini", kTabela);
    TFscNFSeXProviderManager::Limpar();
    RegistrarProvedoresNFSe();
    TFscNFSeX componente;
    // Close to the shared ABRASF 2 constant but without the file ending. The two are different
    // namespaces to an XML processor, so the constant cannot be used in its place.
    const char* webiss = "http://www.abrasf.org.br/nfse";
    // Cities 9300145 and 9300146 have the same version, class and namespace keys. The
    // GerarGrupoIBSCBS entry of the second makes it ignore those keys and use the ABRASF 2
    // namespace both for the header and for the messages.
    const Esperado casos[] = {
        {9300141, "TFscNFSeProviderTributus204", TLayout::loABRASF, "id", ";", "2.04", "2.04", cabecalho("2.04", kAbrasf2, "2.04"), kAbrasf2},
        {9300142, "TFscNFSeProviderVersaTecnologia200", TLayout::loABRASF, "Id", ";", "2.00", "2.00", cabecalho("2.00", kAbrasf2, "2.00"), kAbrasf2},
        // Test environment: the header from the table's test namespace, messages the production XML one.
        {9300143, "TFscNFSeProviderVersaTecnologia201", TLayout::loABRASF, "Id", ";", "2.01", "201", cabecalho("201", "urn:hom-ns", "2.01"), "urn:pro-xml"},
        {9300144, "TFscNFSeProviderVersaTecnologia202", TLayout::loABRASF, "Id", ";", "2.02", "202", cabecalho("202", "urn:hom-ns", "2.02"), "urn:pro-xml"},
        {9300145, "TFscNFSeProviderVersaTecnologia204", TLayout::loABRASF, "Id", ";", "2.04", "204", cabecalho("204", "urn:hom-xml", "2.04"), "urn:pro-xml"},
        {9300146, "TFscNFSeProviderVersaTecnologia204", TLayout::loABRASF, "Id", ";", "2.04", "204", cabecalho("204", kAbrasf2, "2.04"), kAbrasf2},
        {9300148, "TFscNFSeProviderVirtual202", TLayout::loABRASF, "Id", ";", "2.02", "2.02", cabecalho("2.02", kAbrasf2, "2.02"), kAbrasf2},
        {9300149, "TFscNFSeProviderWebISS", TLayout::loABRASF, "Id", ";", "1.00", "1.00", cabecalho("1.00", webiss, "1.00"), webiss},
        {9300150, "TFscNFSeProviderWebISS202", TLayout::loABRASF, "Id", ";", "2.02", "2.02", cabecalho("2.02", kAbrasf2, "2.02"), kAbrasf2},
    };
    for (const auto& c : casos) {
        componente.Configuracoes().Geral().SetCodigoMunicipio(c.cidade);
        ASSERT_TRUE(componente.Provider()) << c.classe;
        IFscNFSeXProvider& p = *componente.Provider();
        EXPECT_EQ(p.NomeClasse(), c.classe);
        EXPECT_EQ(p.ConfigGeral().Identificador, c.identificador) << c.classe;
        EXPECT_EQ(p.ConfigGeral().QuebradeLinha, c.quebra) << c.classe;
        EXPECT_EQ(p.ConfigWebServices().VersaoDados, c.versaoDados) << c.classe;
        EXPECT_EQ(p.ConfigWebServices().VersaoAtrib, c.versaoAtrib) << c.classe;
        EXPECT_EQ(p.ConfigMsgDados().DadosCabecalho, c.cabecalho) << c.classe;
        EXPECT_EQ(p.ConfigMsgDados().XmlRps.xmlns, c.xmlnsRps) << c.classe;
    }
    for (int cidade : {9300147, 9300151}) {
        componente.Configuracoes().Geral().SetCodigoMunicipio(cidade);
        // The city is added to the message because the loop covers two providers and no class name
        // is available to identify the failing one.
        EXPECT_FALSE(componente.Provider()) << cidade;
    }

    // Particulars.
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300141);
    // The authorisation key is required by the component's configuration, while the provider party
    // in the batch and the signing of the substitution are settings of the provider. All three
    // come into force with the one city selection.
    EXPECT_TRUE(componente.Configuracoes().Geral().Autenticacao.RequerChaveAutorizacao);
    EXPECT_TRUE(componente.Provider()->ConfigMsgDados().GerarPrestadorLoteRps);
    EXPECT_TRUE(componente.Provider()->ConfigAssinar().RpsSubstituirNFSe);
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300143);
    EXPECT_EQ(componente.Provider()->ConfigSchemas().Recepcionar, "nfse_v201.xsd");
    EXPECT_TRUE(componente.Provider()->ConfigSchemas().Validar);
    EXPECT_FALSE(componente.Provider()->ConfigGeral().UseCertificateHTTP);
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300145);
    // Version 2.04 without the extra parameter expects the file with the version in its name. City
    // 9300146, a few lines below, has the parameter and expects nfse.xsd, in step with the change
    // of namespace in its row.
    EXPECT_EQ(componente.Provider()->ConfigSchemas().Recepcionar, "nfse_v204.xsd");
    EXPECT_FALSE(componente.Provider()->ConfigAssinar().CancelarNFSe);
    EXPECT_TRUE(componente.Provider()->ConfigMsgDados().GerarPrestadorLoteRps);
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300146);
    EXPECT_EQ(componente.Provider()->ConfigSchemas().Recepcionar, "nfse.xsd");
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300149);
    EXPECT_EQ(componente.Provider()->ConfigGeral().NumMaxRpsGerar, 3);
    // The operations have separate schema files in this class, and the query by range has the
    // marker in place of one. Reading a name from one operation therefore says nothing about its
    // neighbour.
    EXPECT_EQ(componente.Provider()->ConfigSchemas().GerarNFSe, "servico_gerar_nfse_envio.xsd");
    EXPECT_EQ(componente.Provider()->ConfigSchemas().ConsultarSituacao, "servico_consultar_situacao_lote_rps_envio.xsd");
    EXPECT_EQ(componente.Provider()->ConfigSchemas().ConsultarNFSePorFaixa, "***");
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300150);
    EXPECT_TRUE(componente.Provider()->ConfigAssinar().SubstituirNFSe);

    // VersaTecnologia's withholding party, for every version.
    for (int cidade : {9300142, 9300143, 9300145}) {
        // Goes through versions 2.00, 2.01 and 2.04, because the table for the withholding party
        // has to be present in each class separately. Version 2.02 is not part of the loop.
        componente.Configuracoes().Geral().SetCodigoMunicipio(cidade);
        IFscNFSeXProvider& p = *componente.Provider();
        bool ok = false;
        EXPECT_EQ(p.StrToResponsavelRetencao(ok, "2"), TnfseResponsavelRetencao::rtPrestador);
        EXPECT_TRUE(ok);
        // As for city 9300077, the unknown "3" comes back as the customer with a false flag. The
        // value equals a legitimate answer, so the flag decides.
        EXPECT_EQ(p.StrToResponsavelRetencao(ok, "3"), TnfseResponsavelRetencao::rtTomador);
        EXPECT_FALSE(ok);
        EXPECT_EQ(p.ResponsavelRetencaoToStr(TnfseResponsavelRetencao::rtNenhum), "");
        EXPECT_EQ(p.ResponsavelRetencaoDescricao(TnfseResponsavelRetencao::rtTomador), "1 - Tomador");
        EXPECT_EQ(p.ResponsavelRetencaoDescricao(TnfseResponsavelRetencao::rtIntermediario), "");
        // Checks the type of the exception and not its wording; the message itself is compared for
        // city 9300077 in the first test.
        EXPECT_THROW(p.ResponsavelRetencaoToStr(TnfseResponsavelRetencao::rtIntermediario), dfe::EFscException);
        // The list survives from one pass to the next, so without this the second and third city
        // would still find the first city's note at index 0.
        componente.NotasFiscais().Clear();
        componente.NotasFiscais().LoadFromString(
            "<Rps><InfDeclaracaoPrestacaoServico><Servico><Valores><ValorServicos>1</ValorServicos></Valores>"
            "<ResponsavelRetencao>2</ResponsavelRetencao></Servico></InfDeclaracaoPrestacaoServico></Rps>");
        EXPECT_EQ(componente.NotasFiscais().Items(0).NFSe().Servico.ResponsavelRetencao, TnfseResponsavelRetencao::rtPrestador);
    }

    // WebISS 2.02: the IBS/CBS groups of the NFS-e and of its declaration.
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300150);
    componente.NotasFiscais().Clear();
    // Two groups with the same name stand at different depths. The outer one holds the place of
    // incidence and a reduction, the inner one, within the declaration, the operation code. Each
    // has its own destination in the model.
    componente.NotasFiscais().LoadFromString(
        "<CompNfse><Nfse><InfNfse Id=\"w\"><Numero>9</Numero><IBSCBS><xLocalidadeIncid>Local</xLocalidadeIncid>"
        "<pRedutor>5.00</pRedutor></IBSCBS><DeclaracaoPrestacaoServico><InfDeclaracaoPrestacaoServico><Servico><Valores>"
        "<ValorServicos>1</ValorServicos></Valores></Servico><IBSCBS><finNFSe>0</finNFSe><indFinal>0</indFinal>"
        "<cIndOp>100301</cIndOp><indDest>0</indDest></IBSCBS></InfDeclaracaoPrestacaoServico></DeclaracaoPrestacaoServico>"
        "</InfNfse></Nfse></CompNfse>");
    {
        const TNFSe& n = componente.NotasFiscais().Items(0).NFSe();
        EXPECT_EQ(n.Numero, "9");
        // The group of the NFS-e goes to infNFSe.IBSCBS and that of the declaration to IBSCBS
        // directly under the note. The sample values occur in one group each, so a mix-up between
        // the two members would leave one of them empty.
        EXPECT_EQ(n.infNFSe.IBSCBS.xLocalidadeIncid, "Local");
        EXPECT_DOUBLE_EQ(n.infNFSe.IBSCBS.pRedutor, 5);
        EXPECT_EQ(n.IBSCBS.cIndOp, "100301");
    }
    // Without the groups (and with the declaration's information element as the root) nothing of them is read.
    componente.NotasFiscais().Clear();
    componente.NotasFiscais().LoadFromString(
        "<CompNfse><Nfse><InfNfse Id=\"w\"><Numero>10</Numero></InfNfse></Nfse></CompNfse>");
    EXPECT_EQ(componente.NotasFiscais().Items(0).NFSe().infNFSe.IBSCBS.xLocalidadeIncid, "");
    componente.NotasFiscais().Clear();
    // Here the information element is the root, with no RPS or NFS-e around it. The document does
    // contain the group, yet the operation code stays empty: the reader looks for it by its place
    // in the document and not by its name alone.
    componente.NotasFiscais().LoadFromString(
        "<InfDeclaracaoPrestacaoServico><Servico><Valores><ValorServicos>1</ValorServicos></Valores></Servico>"
        "<IBSCBS><cIndOp>100301</cIndOp></IBSCBS></InfDeclaracaoPrestacaoServico>");
    EXPECT_EQ(componente.NotasFiscais().Items(0).NFSe().IBSCBS.cIndOp, "");
}

// Combines the table check with settings that depend on a signing choice. That choice can come
// from the city's parameters or from the component, and the last part shows how the two act
// together.
TEST(FamiliasNFSe, eReceitaAFiorilli)
{
    qv::paths::ScopedPlacesOverride lugares;
    std::filesystem::create_directories(lugares.places().data);
    qv::writeFileAtomically(lugares.places().data / "FscNFSeXServicos.ini", kTabela);
    TFscNFSeXProviderManager::Limpar();
    RegistrarProvedoresNFSe();
    TFscNFSeX componente;
    const char* nacional = "http://www.sped.fazenda.gov.br/nfse";
    // Note the first class of 9300165: its name and the table say 2.00, while versions and header
    // are expected as 2.02. For the last two rows the header namespace is empty although the
    // messages name the national one.
    const Esperado casos[] = {
        {9300161, "TFscNFSeProvidereReceita202", TLayout::loABRASF, "Id", ";", "2.02", "2.02", cabecalho("2.02", kAbrasf2, "2.02"), kAbrasf2},
        {9300162, "TFscNFSeProviderEtherium203", TLayout::loABRASF, "Id", ";", "2.03", "2.03", cabecalho("2.03", kAbrasf2, "2.03"), kAbrasf2},
        {9300163, "TFscNFSeProviderEtherium204", TLayout::loABRASF, "Id", ";", "2.04", "2.04", cabecalho("2.04", kAbrasf2, "2.04"), kAbrasf2},
        {9300165, "TFscNFSeProviderfintelISS200", TLayout::loABRASF, "Id", ";", "2.02", "2.02", cabecalho("2.02", kAbrasf2, "2.02"), kAbrasf2},
        // fintelISS 2.02: the city's production XML namespace (or none) for the messages and the header.
        {9300166, "TFscNFSeProviderfintelISS202", TLayout::loABRASF, "Id", ";", "2.02", "2.02", cabecalho("2.02", "urn:fintel", "2.02"), "urn:fintel"},
        {9300167, "TFscNFSeProviderfintelISS202", TLayout::loABRASF, "Id", ";", "2.02", "2.02", cabecalho("2.02", "", "2.02"), ""},
        {9300168, "TFscNFSeProviderfintelISS204", TLayout::loABRASF, "Id", ";", "2.04", "2.04", cabecalho("2.04", kAbrasf2, "2.04"), kAbrasf2},
        {9300169, "TFscNFSeProviderFiorilli200", TLayout::loABRASF, "Id", "\\s\\n", "2.00", "2.00", cabecalho("2.00", kAbrasf2, "2.00"), kAbrasf2},
        // The own interface: the header names the provider's own namespace (left empty here).
        {9300171, "TFscNFSeProviderFiorilliAPIPropria", TLayout::loPadraoNacional, "Id", "|", "1.00", "1.00", cabecalho("1.00", "", "1.00"), nacional},
        {9300172, "TFscNFSeProviderFiorilliAPIPropria101", TLayout::loPadraoNacional, "Id", "|", "1.01", "1.01", cabecalho("1.01", "", "1.01"), nacional},
    };
    for (const auto& c : casos) {
        componente.Configuracoes().Geral().SetCodigoMunicipio(c.cidade);
        ASSERT_TRUE(componente.Provider()) << c.classe;
        IFscNFSeXProvider& p = *componente.Provider();
        EXPECT_EQ(p.NomeClasse(), c.classe);
        EXPECT_EQ(p.ConfigGeral().Layout, c.layout) << c.classe;
        EXPECT_EQ(p.ConfigGeral().Identificador, c.identificador) << c.classe;
        EXPECT_EQ(p.ConfigGeral().QuebradeLinha, c.quebra) << c.classe;
        EXPECT_EQ(p.ConfigWebServices().VersaoDados, c.versaoDados) << c.classe;
        EXPECT_EQ(p.ConfigWebServices().VersaoAtrib, c.versaoAtrib) << c.classe;
        EXPECT_EQ(p.ConfigMsgDados().DadosCabecalho, c.cabecalho) << c.classe;
        EXPECT_EQ(p.ConfigMsgDados().XmlRps.xmlns, c.xmlnsRps) << c.classe;
    }
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300164);   // Etherium 2.02: no class
    // Classes exist for 2.03 and 2.04 only, so the lower version asked for here has no provider.
    EXPECT_FALSE(componente.Provider());

    // Schemas.
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300165);
    // The schema name fits the data version 2.02 of this class and not the 2.00 in its name.
    EXPECT_EQ(componente.Provider()->ConfigSchemas().CancelarNFSe, "nfseV202.xsd");
    EXPECT_TRUE(componente.Provider()->ConfigSchemas().Validar);
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300166);
    EXPECT_EQ(componente.Provider()->ConfigSchemas().Recepcionar, "nfseV202.xsd");
    // No version attribute is to be written on the batch. Signing is set accordingly for the batch
    // as a whole: the single RPS is left unsigned and the batch is signed.
    EXPECT_EQ(componente.Provider()->ConfigWebServices().AtribVerLote, "");
    EXPECT_FALSE(componente.Provider()->ConfigAssinar().Rps);
    EXPECT_TRUE(componente.Provider()->ConfigAssinar().LoteRps);
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300168);
    EXPECT_EQ(componente.Provider()->ConfigSchemas().Recepcionar, "nfseV204.xsd");
    EXPECT_TRUE(componente.Provider()->ConfigMsgDados().GerarPrestadorLoteRps);
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300163);
    EXPECT_TRUE(componente.Provider()->ConfigGeral().CancPreencherMotivo);
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300172);
    // The version appears in the file name, and city 9300171 with version 1.00 expects
    // DPS_v1.00.xsd further down. A fixed name would satisfy one of the two classes and fail the
    // other.
    EXPECT_EQ(componente.Provider()->ConfigSchemas().GerarNFSe, "DPS_v1.01.xsd");
    EXPECT_EQ(componente.Provider()->ConfigSchemas().EnviarEvento, "pedRegEvento_v1.01.xsd");
    EXPECT_EQ(componente.Provider()->ConfigSchemas().Recepcionar, "***");
    EXPECT_FALSE(componente.Provider()->ConfigSchemas().Validar);
    EXPECT_EQ(componente.Provider()->ConfigGeral().ModoEnvio, TmodoEnvio::meUnitario);
    EXPECT_EQ(componente.Provider()->ConfigGeral().FormatoArqEnvio, TFormatoArq::tfaXml);
    // The document element is the event request itself. Cities 9300044 and 9300114, which also
    // have an own interface, expect "evento" here, so the value cannot be moved into their common
    // settings unchanged.
    EXPECT_EQ(componente.Provider()->ConfigMsgDados().EnviarEvento.DocElemento, "pedRegEvento");
    EXPECT_TRUE(componente.Provider()->ConfigGeral().ServicosDisponibilizados.ObterDANFSE);
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300171);
    EXPECT_EQ(componente.Provider()->ConfigSchemas().GerarNFSe, "DPS_v1.00.xsd");

    // Fiorilli 2.x signing: on when left to the provider, off with "NaoAssinar" or another choice.
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300169);
    // The component's choice is still at its default, which leaves signing to the provider, and
    // the city has no Assinar parameter. Under these two conditions the class signs.
    EXPECT_TRUE(componente.Provider()->ConfigAssinar().Rps);
    EXPECT_TRUE(componente.Provider()->ConfigAssinar().SubstituirNFSe);
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300170);
    // Same provider and version as 9300169; the entry Assinar:NaoAssinar in Params is the whole
    // difference, and it turns off signing for the RPS and for the substitution alike.
    EXPECT_FALSE(componente.Provider()->ConfigAssinar().Rps);
    EXPECT_FALSE(componente.Provider()->ConfigAssinar().RpsSubstituirNFSe);
    for (TAssinaturas a : {TAssinaturas::taAssinar, TAssinaturas::taNaoAssinar}) {
        // Set before the city is selected, so that the class finds the choice when it configures
        // itself. The surprising part is taAssinar: even that leaves the provider's own flags off,
        // as they are on only while the decision is left to the provider.
        componente.Configuracoes().Geral().Assinaturas = a;
        componente.Configuracoes().Geral().SetCodigoMunicipio(9300169);
        EXPECT_FALSE(componente.Provider()->ConfigAssinar().Rps);
        EXPECT_FALSE(componente.Provider()->ConfigAssinar().LoteRps);
        // Moves to an unrelated city at the end of the pass, so that the next pass selects 9300169
        // as a change of city and not as the same code once more.
        componente.Configuracoes().Geral().SetCodigoMunicipio(9300161);
    }
    // Returns the choice to the provider. The component continues to be used below, and a leftover
    // setting would affect every class selected from here on.
    componente.Configuracoes().Geral().Assinaturas = TAssinaturas::taConfigProvedor;

    // Fiorilli 2.x line break: the four characters "\s\n", not a lone backslash or "s".
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300169);
    componente.NotasFiscais().Clear();
    // The text holds the full four-character sequence once, and then a lone backslash and a lone s
    // separated by blanks. Only the first may be replaced.
    componente.NotasFiscais().LoadFromString(
        "<Rps><InfDeclaracaoPrestacaoServico><Servico><Valores><ValorServicos>1</ValorServicos></Valores>"
        "<Discriminacao>a\\s\\nb \\ s</Discriminacao></Servico></InfDeclaracaoPrestacaoServico></Rps>");
    // The backslash and the s at the end come through untouched. Replacing the characters one by
    // one, and not the sequence as a whole, would damage ordinary text such as this.
    EXPECT_EQ(componente.NotasFiscais().Items(0).NFSe().Servico.Discriminacao, "a\r\nb \\ s");
}

// Besides the table, this test is about how readers treat awkward values: dates in a national
// order, dates that are no dates, and national service codes that displace the ordinary ones.
TEST(FamiliasNFSe, FiscoAGestaoISS)
{
    qv::paths::ScopedPlacesOverride lugares;
    std::filesystem::create_directories(lugares.places().data);
    qv::writeFileAtomically(lugares.places().data / "FscNFSeXServicos.ini", kTabela);
    TFscNFSeXProviderManager::Limpar();
    RegistrarProvedoresNFSe();
    TFscNFSeX componente;
    const char* abrasf1 = "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd";
    const Esperado casos[] = {
        // Fisco keeps the layer's header ("2.00") while its data version is 2.03.
        {9300181, "TFscNFSeProviderFisco203", TLayout::loABRASF, "Id", ";", "2.03", "2.03", cabecalho("2.00", kAbrasf2, "2.00"), kAbrasf2},
        {9300182, "TFscNFSeProviderFISSLex", TLayout::loABRASF, "id", ";", "1.00", "1.00", cabecalho("1.00", abrasf1, "1.00"), abrasf1},
        {9300183, "TFscNFSeProviderFuturize202", TLayout::loABRASF, "Id", ";", "2.02", "2.02", cabecalho("2.02", kAbrasf2, "2.02"), kAbrasf2},
        {9300184, "TFscNFSeProvidergeNFe", TLayout::loABRASF, "id", ";", "1.00", "1.00", cabecalho("1.00", abrasf1, "1.00"), abrasf1},
        {9300185, "TFscNFSeProviderGestaoISS202", TLayout::loABRASF, "Id", ";", "2.02", "2.02", cabecalho("2.02", kAbrasf2, "2.02"), kAbrasf2},
    };
    for (const auto& c : casos) {
        componente.Configuracoes().Geral().SetCodigoMunicipio(c.cidade);
        ASSERT_TRUE(componente.Provider()) << c.classe;
        IFscNFSeXProvider& p = *componente.Provider();
        EXPECT_EQ(p.NomeClasse(), c.classe);
        EXPECT_EQ(p.ConfigGeral().Identificador, c.identificador) << c.classe;
        EXPECT_EQ(p.ConfigWebServices().VersaoDados, c.versaoDados) << c.classe;
        EXPECT_EQ(p.ConfigWebServices().VersaoAtrib, c.versaoAtrib) << c.classe;
        EXPECT_EQ(p.ConfigMsgDados().DadosCabecalho, c.cabecalho) << c.classe;
        EXPECT_EQ(p.ConfigMsgDados().XmlRps.xmlns, c.xmlnsRps) << c.classe;
    }
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300184);
    EXPECT_TRUE(componente.Provider()->ConfigAssinar().ConsultarNFSeRps);
    // This class signs the query by RPS and at the same time does not use the certificate for the
    // connection. Signing a message and identifying the client are separate settings.
    EXPECT_FALSE(componente.Provider()->ConfigGeral().UseCertificateHTTP);
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300183);
    // Single sending is the default mode, yet the synchronous batch still has its element name
    // configured. The mode selects an operation and does not empty the settings of the others.
    EXPECT_EQ(componente.Provider()->ConfigGeral().ModoEnvio, TmodoEnvio::meUnitario);
    EXPECT_EQ(componente.Provider()->ConfigMsgDados().LoteRpsSincrono.DocElemento, "EnviarLoteRpsEnvio");

    // FISSLex and geNFe read the identifier from "id".
    for (int cidade : {9300182, 9300184}) {
        componente.Configuracoes().Geral().SetCodigoMunicipio(cidade);
        componente.NotasFiscais().Clear();
        // Both spellings are present with different values, so f1 shows that the lower-case one
        // was chosen. The city in the failure message tells which of the two classes got it wrong.
        componente.NotasFiscais().LoadFromString("<CompNfse><Nfse><InfNfse id=\"f1\" Id=\"f2\"><Numero>5</Numero></InfNfse></Nfse></CompNfse>");
        EXPECT_EQ(componente.NotasFiscais().Items(0).NFSe().infNFSe.ID, "f1") << cidade;
    }

    // Fisco: dates day first, without time of day; no competence element gives 0.
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300181);
    componente.NotasFiscais().Clear();
    componente.NotasFiscais().LoadFromString(
        "<CompNfse><Nfse><InfNfse Id=\"x\"><Numero>7</Numero><DataEmissao>05/03/2024</DataEmissao>"
        "<DeclaracaoPrestacaoServico><InfDeclaracaoPrestacaoServico><Rps><IdentificacaoRps><Numero>3</Numero>"
        "</IdentificacaoRps><DataEmissao>04/03/2024</DataEmissao></Rps></InfDeclaracaoPrestacaoServico>"
        "</DeclaracaoPrestacaoServico></InfNfse></Nfse></CompNfse>");
    {
        const TNFSe& n = componente.NotasFiscais().Items(0).NFSe();
        // Day first: 05/03/2024 is 5 March. The day was chosen below 13 so that a month-first
        // reading would also give a valid date, 3 May, and be caught by the comparison.
        EXPECT_EQ(n.DataEmissao, qv::encodeDate(2024, 3, 5));
        // The date of the RPS comes from deep within the declaration and is one day earlier than
        // that of the note. The two elements have the same name, so different values are needed to
        // show which one was read.
        EXPECT_EQ(n.DataEmissaoRps, qv::encodeDate(2024, 3, 4));
        EXPECT_EQ(n.Competencia, 0);
    }
    // A date not written day first (or not a date) gives no date; the document still reads.
    for (const char* data : {"2024-06-20T15:00:00", "32/13/2024", "ontem"}) {
        // The three inputs differ in kind: a year-first date with a time, a day and month out of
        // range, and a word. The trace names the one that failed.
        SCOPED_TRACE(data);
        componente.NotasFiscais().Clear();
        componente.NotasFiscais().LoadFromString(std::string("<CompNfse><Nfse><InfNfse Id=\"x\"><Numero>9</Numero><DataEmissao>") +
                                                 data + "</DataEmissao><Competencia>01/06/2024</Competencia></InfNfse></Nfse></CompNfse>");
        // Makes sure the note exists before index 0 is used. It is also the point of the case: a
        // bad date must not cost the user the whole document.
        ASSERT_EQ(componente.NotasFiscais().Count(), 1);
        const TNFSe& n = componente.NotasFiscais().Items(0).NFSe();
        EXPECT_EQ(n.Numero, "9");
        EXPECT_EQ(n.DataEmissao, 0);
        // A proper date in the same document is still read, as 1 June. The failure of one date
        // field stays confined to that field.
        EXPECT_EQ(n.Competencia, qv::encodeDate(2024, 6, 1));
    }

    // Futurize: the national codes directly under the declaration's information element stand.
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300183);
    componente.NotasFiscais().Clear();
    // The service group says 0101, and the national code beside it, directly under the
    // declaration, says 1401. The two were chosen to differ so that the origin of the final item
    // is plain.
    componente.NotasFiscais().LoadFromString(
        "<CompNfse><Nfse><InfNfse Id=\"x\"><Numero>8</Numero><DeclaracaoPrestacaoServico><InfDeclaracaoPrestacaoServico>"
        "<Servico><Valores><ValorServicos>1</ValorServicos></Valores><ItemListaServico>0101</ItemListaServico></Servico>"
        "<CTribNac>1401</CTribNac><cNBS>123456789</cNBS></InfDeclaracaoPrestacaoServico></DeclaracaoPrestacaoServico>"
        "</InfNfse></Nfse></CompNfse>");
    {
        const TNFSe& n = componente.NotasFiscais().Items(0).NFSe();
        // The national code wins and is formatted with a dot after two digits: 1401 becomes 14.01.
        // The service's own 0101 would have become 01.01.
        EXPECT_EQ(n.Servico.ItemListaServico, "14.01");
        // The caption belongs to the item, so it has to be filled when the item is replaced. Its
        // wording comes from a list elsewhere and is not fixed here, only that there is one.
        EXPECT_FALSE(n.Servico.xItemListaServico.empty());
        EXPECT_EQ(n.Servico.CodigoNBS, "123456789");
    }
    // Without them the service's own item and NBS code do not stand.
    componente.NotasFiscais().Clear();
    // The reverse case: item and NBS code stand within the service group, the latter under two
    // spellings, and nothing stands directly under the declaration.
    componente.NotasFiscais().LoadFromString(
        "<Rps><InfDeclaracaoPrestacaoServico><Servico><Valores><ValorServicos>1</ValorServicos></Valores>"
        "<ItemListaServico>0101</ItemListaServico><CodigoNbs>5</CodigoNbs><cNBS>6</cNBS></Servico></InfDeclaracaoPrestacaoServico></Rps>");
    {
        const TNFSe& n = componente.NotasFiscais().Items(0).NFSe();
        // Says what must not come out and leaves the exact value open. The NBS code on the next
        // line is stricter: neither the 5 nor the 6 may be taken from the service group.
        EXPECT_NE(n.Servico.ItemListaServico, "01.01");
        EXPECT_EQ(n.Servico.CodigoNBS, "");
    }
}

// Brings together classes whose line break, regime codes and tax groups differ in detail. Several
// of the documents are built as pairs, with an element once in the place that counts and once in
// one that does not.
TEST(FamiliasNFSe, ISSeAISSSalvador)
{
    qv::paths::ScopedPlacesOverride lugares;
    std::filesystem::create_directories(lugares.places().data);
    qv::writeFileAtomically(lugares.places().data / "FscNFSeXServicos.ini", kTabela);
    TFscNFSeXProviderManager::Limpar();
    RegistrarProvedoresNFSe();
    TFscNFSeX componente;
    const char* abrasf1 = "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd";
    // City 9300194 has the versions "2" and "1". The header helper takes the attribute version
    // first and the data version last, so its arguments appear as "1" and then "2", the reverse of
    // the two columns before it.
    const Esperado casos[] = {
        // ISSe and ISSJoinville keep the layer's header (2.00).
        {9300191, "TFscNFSeProviderISSe201", TLayout::loABRASF, "Id", "\\s\\n", "2.01", "2.01", cabecalho("2.00", kAbrasf2, "2.00"), kAbrasf2},
        // ISSJoinville's own namespaces are left empty here.
        {9300192, "TFscNFSeProviderISSJoinville204", TLayout::loABRASF, "Id", "\\n", "2.04", "2.04", cabecalho("2.00", kAbrasf2, "2.00"), ""},
        {9300193, "TFscNFSeProviderISSLegal203", TLayout::loABRASF, "Id", ";", "2.03", "2.03", cabecalho("2.03", kAbrasf2, "2.03"), kAbrasf2},
        {9300194, "TFscNFSeProviderISSNatal", TLayout::loABRASF, "Id", ";", "2", "1", cabecalho("1", abrasf1, "2"), abrasf1},
        {9300195, "TFscNFSeProviderISSPortoVelho200", TLayout::loABRASF, "Id", ";", "2.00", "2.00", cabecalho("2.00", kAbrasf2, "2.00"), kAbrasf2},
        {9300196, "TFscNFSeProviderISSRecife", TLayout::loABRASF, "Id", "&#xD;&#xA;", "1.00", "1.00", cabecalho("1.00", abrasf1, "1.00"), abrasf1},
        {9300197, "TFscNFSeProviderISSRio", TLayout::loABRASF, "Id", "\r\n", "1.00", "1.00", cabecalho("1.00", abrasf1, "1.00"), abrasf1},
        {9300198, "TFscNFSeProviderISSSalvador", TLayout::loABRASF, "id", ";", "1.00", "1.00", cabecalho("1.00", abrasf1, "1.00"), abrasf1},
    };
    for (const auto& c : casos) {
        componente.Configuracoes().Geral().SetCodigoMunicipio(c.cidade);
        ASSERT_TRUE(componente.Provider()) << c.classe;
        IFscNFSeXProvider& p = *componente.Provider();
        EXPECT_EQ(p.NomeClasse(), c.classe);
        EXPECT_EQ(p.ConfigGeral().Identificador, c.identificador) << c.classe;
        EXPECT_EQ(p.ConfigGeral().QuebradeLinha, c.quebra) << c.classe;
        EXPECT_EQ(p.ConfigWebServices().VersaoDados, c.versaoDados) << c.classe;
        EXPECT_EQ(p.ConfigWebServices().VersaoAtrib, c.versaoAtrib) << c.classe;
        EXPECT_EQ(p.ConfigMsgDados().DadosCabecalho, c.cabecalho) << c.classe;
        EXPECT_EQ(p.ConfigMsgDados().XmlRps.xmlns, c.xmlnsRps) << c.classe;
    }
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300192);
    // The file name writes the version with a hyphen, unlike the nfse_v204.xsd expected for other
    // classes of version 2.04, so it cannot be composed from the version number by a common rule.
    EXPECT_EQ(componente.Provider()->ConfigSchemas().Recepcionar, "nfse_v2-04.xsd");
    // Querying the NFS-e is off in the provider, and substitution is off in the component's list
    // of services. The two checks look at different objects, both set by the same city selection.
    EXPECT_FALSE(componente.Provider()->ConfigGeral().ConsultaNFSe);
    EXPECT_FALSE(componente.Configuracoes().Geral().ServicosDisponibilizados.SubstituirNfse);
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300198);
    EXPECT_FALSE(componente.Provider()->ConfigSchemas().Validar);
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300197);
    EXPECT_TRUE(componente.Configuracoes().Geral().ServicosDisponibilizados.EnviarUnitario);

    // ISSPortoVelho's regime codes and captions.
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300195);
    {
        IFscNFSeXProvider& p = *componente.Provider();
        bool ok = false;
        // In this class "7" stands for the individual micro-entrepreneur, who has code 5 for
        // cities 9300101 and 9300102. Using the wrong table would give a valid but different
        // regime without any error.
        EXPECT_EQ(p.StrToRegimeEspecialTributacao(ok, "7"), TnfseRegimeEspecialTributacao::retMicroempresarioIndividual);
        EXPECT_TRUE(ok);
        EXPECT_EQ(p.StrToRegimeEspecialTributacao(ok, "1"), TnfseRegimeEspecialTributacao::retMovimentoMensal);
        // A gap inside the range: "1" and "7" are known, "5" is not. The result is retNenhum, and
        // the flag must go from true to false.
        EXPECT_EQ(p.StrToRegimeEspecialTributacao(ok, "5"), TnfseRegimeEspecialTributacao::retNenhum);
        EXPECT_FALSE(ok);
        EXPECT_EQ(p.RegimeEspecialTributacaoDescricao(TnfseRegimeEspecialTributacao::retMicroempresarioIndividual),
                  "7 - Microempresário Individual (MEI)");
        EXPECT_EQ(p.RegimeEspecialTributacaoDescricao(TnfseRegimeEspecialTributacao::retNenhum), "");
        // A regime without a code in this class has no caption either. An empty text is preferred
        // over a caption that would begin with no number.
        EXPECT_EQ(p.RegimeEspecialTributacaoDescricao(TnfseRegimeEspecialTributacao::retMicroempresaMunicipal), "");
        EXPECT_EQ(p.RegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao::retLucroReal), "");
        EXPECT_EQ(p.RegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao::retISSQNSociedade), "9");
        componente.NotasFiscais().Clear();
        componente.NotasFiscais().LoadFromString(
            "<Rps><InfDeclaracaoPrestacaoServico><RegimeEspecialTributacao>7</RegimeEspecialTributacao>"
            "</InfDeclaracaoPrestacaoServico></Rps>");
        // Confirms that the document path uses the same table as the direct call: 7 in the XML
        // gives the value that "7" gave above.
        EXPECT_EQ(componente.NotasFiscais().Items(0).NFSe().RegimeEspecialTributacao,
                  TnfseRegimeEspecialTributacao::retMicroempresarioIndividual);
    }

    // ISSe: the IBS/CBS group beside "InfNfse" is read, one inside it is not.
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300191);
    componente.NotasFiscais().Clear();
    componente.NotasFiscais().LoadFromString(
        "<CompNfse><Nfse><InfNfse Id=\"e\"><Numero>1</Numero></InfNfse><IBSCBS><xLocalidadeIncid>Fora</xLocalidadeIncid>"
        "</IBSCBS></Nfse></CompNfse>");
    // The group stands outside the information element but is stored under infNFSe all the same.
    // Its place in the document and its place in the model differ for this provider.
    EXPECT_EQ(componente.NotasFiscais().Items(0).NFSe().infNFSe.IBSCBS.xLocalidadeIncid, "Fora");
    componente.NotasFiscais().Clear();
    componente.NotasFiscais().LoadFromString(
        "<CompNfse><Nfse><InfNfse Id=\"e\"><Numero>1</Numero><IBSCBS><xLocalidadeIncid>Dentro</xLocalidadeIncid>"
        "</IBSCBS></InfNfse></Nfse></CompNfse>");
    // Now the group is within the information element, where city 9300150 does read it. For this
    // class it has to be ignored, so the two readers cannot share the lookup as it is.
    EXPECT_EQ(componente.NotasFiscais().Items(0).NFSe().infNFSe.IBSCBS.xLocalidadeIncid, "");

    // ISSRio: CR LF sequences of the text stay line breaks.
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300197);
    componente.NotasFiscais().Clear();
    // The references are not escaped this time, so the parser itself turns them into a real
    // carriage return and line feed. That matches the line-break setting of this class, which is
    // those two characters.
    componente.NotasFiscais().LoadFromString(
        "<Rps><InfRps><Servico><Valores><ValorServicos>1</ValorServicos></Valores>"
        "<Discriminacao>a&#xD;&#xA;b;c</Discriminacao></Servico></InfRps></Rps>");
    // The break stays exactly one CR LF and is not doubled, and the semicolon remains text,
    // because it is not the break sequence of this class.
    EXPECT_EQ(componente.NotasFiscais().Items(0).NFSe().Servico.Discriminacao, "a\r\nb;c");

    // ISSSalvador: the reform elements of "Servico" only; the identifier from "id".
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300198);
    componente.NotasFiscais().Clear();
    // Contains the NBS element twice, 999 directly under the information element and 123 within
    // the service group. The identifier is written "Id" while the class looks for "id".
    componente.NotasFiscais().LoadFromString(
        "<CompNfse><Nfse><InfNfse Id=\"s\"><Numero>2</Numero><NBS>999</NBS><Servico><Valores><ValorServicos>1</ValorServicos>"
        "</Valores><NBS>123</NBS><cClassTrib>000001</cClassTrib><INDOP>100301</INDOP></Servico>"
        "<PrestadorServico><IdentificacaoPrestador><Cnpj>12345678000195</Cnpj></IdentificacaoPrestador></PrestadorServico>"
        "</InfNfse></Nfse></CompNfse>");
    {
        const TNFSe& n = componente.NotasFiscais().Items(0).NFSe();
        // Empty because of the letter case alone; the attribute is there. The service fields on
        // the next lines show that the note itself was read.
        EXPECT_EQ(n.infNFSe.ID, "");
        EXPECT_EQ(n.Servico.CodigoNBS, "123");
        EXPECT_EQ(n.Servico.cClassTrib, "000001");
        EXPECT_EQ(n.Servico.INDOP, "100301");
    }
    componente.NotasFiscais().Clear();
    // The service group is left out altogether, so 999 is the one NBS code in the document. It
    // still must not be used: there is no falling back to an element in another place.
    componente.NotasFiscais().LoadFromString(
        "<CompNfse><Nfse><InfNfse Id=\"s\"><Numero>2</Numero><NBS>999</NBS>"
        "<PrestadorServico><IdentificacaoPrestador><Cnpj>12345678000195</Cnpj></IdentificacaoPrestador></PrestadorServico>"
        "</InfNfse></Nfse></CompNfse>");
    EXPECT_EQ(componente.NotasFiscais().Items(0).NFSe().Servico.CodigoNBS, "");
}

// Another set of rows, followed by an own interface whose queries have unusual element names and
// by a reader that fills in default tax values when the document gives none.
TEST(FamiliasNFSe, GovBrAISSDigital)
{
    qv::paths::ScopedPlacesOverride lugares;
    std::filesystem::create_directories(lugares.places().data);
    qv::writeFileAtomically(lugares.places().data / "FscNFSeXServicos.ini", kTabela);
    TFscNFSeXProviderManager::Limpar();
    RegistrarProvedoresNFSe();
    TFscNFSeX componente;
    const char* abrasf1 = "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd";
    const char* nacional = "http://www.sped.fazenda.gov.br/nfse";
    // A namespace value with a second declaration smuggled into it. The quote in the middle closes
    // the first attribute and the last quote is left out, because the text is placed between
    // quotes when the element is written. It has to be declared before the rows, which keep a
    // pointer into it.
    const std::string isaneto = std::string(kAbrasf2) + "\" xmlns:ns2=\"http://www.w3.org/2000/09/xmldsig#";
    // City 9300203 is listed as 2.01 and gets the class of that version, while its data version
    // and header remain 2.00. The class name is thus no guide to the versions that are sent.
    const Esperado casos[] = {
        {9300201, "TFscNFSeProviderGovBr", TLayout::loABRASF, "id", ";", "1.00", "1.00", cabecalho("1.00", abrasf1, "1.00"), abrasf1},
        {9300202, "TFscNFSeProviderGovDigital200", TLayout::loABRASF, "Id", ";", "2.00", "2.00", cabecalho("2.00", kAbrasf2, "2.00"), kAbrasf2},
        {9300203, "TFscNFSeProviderGovDigital201", TLayout::loABRASF, "Id", ";", "2.00", "2.00", cabecalho("2.00", kAbrasf2, "2.00"), kAbrasf2},
        {9300205, "TFscNFSeProviderHM2203", TLayout::loABRASF, "Id", ";", "2.03", "2.03", cabecalho("2.00", kAbrasf2, "2.00"), kAbrasf2},
        // Horus: the header keeps the ABRASF 1 namespace, the messages name the ABRASF 2 one.
        {9300206, "TFscNFSeProviderHorus", TLayout::loABRASF, "Id", ";", "1.00", "1.00", cabecalho("1.00", abrasf1, "1.00"), kAbrasf2},
        {9300207, "TFscNFSeProvideriiBrasil204", TLayout::loABRASF, "Id", ";", "2.04", "2.04", cabecalho("2.04", kAbrasf2, "2.04"), kAbrasf2},
        {9300208, "TFscNFSeProviderIsaneto203", TLayout::loABRASF, "Id", ";", "2.03", "2.03", cabecalho("2.00", kAbrasf2, "2.00"), isaneto.c_str()},
        {9300209, "TFscNFSeProviderISSCamacari201", TLayout::loABRASF, "Id", ";", "2.01", "2.01", cabecalho("2.01", kAbrasf2, "2.01"), kAbrasf2},
        {9300210, "TFscNFSeProviderISSCuritiba", TLayout::loABRASF, "id", ";", "1.00", "1.00", cabecalho("1.00", abrasf1, "1.00"), ""},
        {9300211, "TFscNFSeProviderISSDigital200", TLayout::loABRASF, "Id", ";", "2.00", "2.00", cabecalho("2.00", kAbrasf2, "2.00"), kAbrasf2},
        {9300212, "TFscNFSeProviderISSDigitalAPIPropria", TLayout::loPadraoNacional, "Id", "|", "1.01", "1.01", cabecalho("1.01", nacional, "1.01"), nacional},
    };
    for (const auto& c : casos) {
        componente.Configuracoes().Geral().SetCodigoMunicipio(c.cidade);
        ASSERT_TRUE(componente.Provider()) << c.classe;
        IFscNFSeXProvider& p = *componente.Provider();
        EXPECT_EQ(p.NomeClasse(), c.classe);
        EXPECT_EQ(p.ConfigGeral().Layout, c.layout) << c.classe;
        EXPECT_EQ(p.ConfigGeral().Identificador, c.identificador) << c.classe;
        EXPECT_EQ(p.ConfigGeral().QuebradeLinha, c.quebra) << c.classe;
        EXPECT_EQ(p.ConfigWebServices().VersaoDados, c.versaoDados) << c.classe;
        EXPECT_EQ(p.ConfigWebServices().VersaoAtrib, c.versaoAtrib) << c.classe;
        EXPECT_EQ(p.ConfigMsgDados().DadosCabecalho, c.cabecalho) << c.classe;
        EXPECT_EQ(p.ConfigMsgDados().XmlRps.xmlns, c.xmlnsRps) << c.classe;
    }
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300204);   // GovDigital 2.02: no class
    EXPECT_FALSE(componente.Provider());
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300205);
    EXPECT_EQ(componente.Provider()->ConfigSchemas().Recepcionar, "nfse.xsd");
    EXPECT_FALSE(componente.Provider()->ConfigSchemas().Validar);
    // The reply is expected as JSON, even though the class has an ABRASF layout and an XML schema
    // name. The format of the answer is set apart from that of the request.
    EXPECT_EQ(componente.Provider()->ConfigGeral().FormatoArqRetorno, TFormatoArq::tfaJson);
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300211);
    EXPECT_TRUE(componente.Configuracoes().Geral().Autenticacao.RequerFraseSecreta);
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300212);
    {
        IFscNFSeXProvider& p = *componente.Provider();
        EXPECT_EQ(p.ConfigSchemas().EnviarEvento, "pedRegEvento_v1.01.xsd");
        EXPECT_EQ(p.ConfigSchemas().GerarNFSe, "DPS_v1.01.xsd");
        // Validation is on for this own interface, whereas it is off for 9300025, 9300044, 9300114
        // and 9300172. The schema names checked just above therefore have to be right for this
        // class in particular.
        EXPECT_TRUE(p.ConfigSchemas().Validar);
        // Both the inner and the document element have the same name for the status query, and the
        // batch query speaks of Dps too. Together with the use of the batch number and the
        // signature, the batch query is a fully separate message here.
        EXPECT_EQ(p.ConfigMsgDados().ConsultarSituacao.InfElemento, "ConsultarStatusDps");
        EXPECT_EQ(p.ConfigMsgDados().ConsultarSituacao.DocElemento, "ConsultarStatusDps");
        EXPECT_EQ(p.ConfigMsgDados().ConsultarLote.InfElemento, "ConsultarDps");
        EXPECT_TRUE(p.ConfigMsgDados().UsarNumLoteConsLote);
        EXPECT_TRUE(p.ConfigAssinar().ConsultarLote);
        EXPECT_TRUE(p.ConfigGeral().ConsultaLote);
    }
    // The own interface breaks lines at "|".
    componente.NotasFiscais().Clear();
    // City 9300212 is still selected, so the national reader runs with the bar as line break. The
    // description a|b becomes two lines.
    componente.NotasFiscais().LoadFromString("<DPS><infDPS Id=\"DPS1\"><nDPS>5</nDPS><serv><cServ><xDescServ>a|b"
                                             "</xDescServ></cServ></serv></infDPS></DPS>");
    EXPECT_EQ(componente.NotasFiscais().Items(0).NFSe().Servico.Discriminacao, "a\r\nb");

    // GovBr and ISSCuritiba read the identifier from "id".
    for (int cidade : {9300201, 9300210}) {
        componente.Configuracoes().Geral().SetCodigoMunicipio(cidade);
        componente.NotasFiscais().Clear();
        // Carries the identifier under both spellings; g1 is the one under the lower-case name
        // that these two classes expect.
        componente.NotasFiscais().LoadFromString("<CompNfse><Nfse><InfNfse id=\"g1\" Id=\"g2\"><Numero>5</Numero></InfNfse></Nfse></CompNfse>");
        EXPECT_EQ(componente.NotasFiscais().Items(0).NFSe().infNFSe.ID, "g1") << cidade;
    }

    // HM2: national codes in the service group; the fallbacks when they are missing.
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300205);
    componente.NotasFiscais().Clear();
    // The national tax code is spelled as this reader wants it, while the NBS code is given under
    // the spelling CodigoNbs, which it does not accept in this place.
    componente.NotasFiscais().LoadFromString(
        "<Rps><InfDeclaracaoPrestacaoServico><Servico><Valores><ValorServicos>1</ValorServicos></Valores>"
        "<CodigoNbs>7</CodigoNbs><cTribNac>010101</cTribNac></Servico></InfDeclaracaoPrestacaoServico></Rps>");
    {
        const TNFSe& n = componente.NotasFiscais().Items(0).NFSe();
        // The code keeps its leading zero, so it has to be handled as text; as a number 010101
        // would lose it. The NBS code on the next line stays empty despite the 7 in the document.
        EXPECT_EQ(n.Servico.CodigoTributacaoNacional, "010101");
        EXPECT_EQ(n.Servico.CodigoNBS, "");
        // The document says nothing about the kind of ISSQN operation, and the reader settles on a
        // taxable one, with no immunity. Both are values set for absent elements, so they cannot
        // be taken as statements of the issuer.
        EXPECT_EQ(n.Servico.Valores.tribMun.tribISSQN, TtribISSQN::tiOperacaoTributavel);
        EXPECT_EQ(n.Servico.Valores.tribMun.tpImunidade, TtpImunidade::timNenhum);
    }
}

// Ends the run of table checks and adds the reader for a provider party, which is tried with
// several small groups to establish which element wins when more than one is present.
TEST(FamiliasNFSe, ISSSJPaNEAInformatica)
{
    qv::paths::ScopedPlacesOverride lugares;
    std::filesystem::create_directories(lugares.places().data);
    qv::writeFileAtomically(lugares.places().data / "FscNFSeXServicos.ini", kTabela);
    TFscNFSeXProviderManager::Limpar();
    RegistrarProvedoresNFSe();
    TFscNFSeX componente;
    const char* abrasf1 = "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd";
    const char* nacional = "http://www.sped.fazenda.gov.br/nfse";
    // Own namespaces (ISSSJP, MegaSoft, Mitra) are left empty here.
    const Esperado casos[] = {
        {9300221, "TFscNFSeProviderISSSJP", TLayout::loABRASF, "Id", ";", "1.00", "1.00",
         "<ns2:cabecalho versao=\"3\" xmlns:ns2=\"\"><versaoDados>3</versaoDados></ns2:cabecalho>", ""},
        {9300222, "TFscNFSeProviderISSVitoria200", TLayout::loABRASF, "Id", ";", "2.01", "2.01", cabecalho("2.00", kAbrasf2, "2.00"), kAbrasf2},
        {9300223, "TFscNFSeProviderKalana", TLayout::loABRASF, "Id", ";", "1.00", "1.00", cabecalho("1.00", abrasf1, "1.00"), abrasf1},
        {9300224, "TFscNFSeProviderLexsom", TLayout::loABRASF, "id", ";", "1.00", "1.00", cabecalho("1.00", abrasf1, "1.00"), abrasf1},
        {9300225, "TFscNFSeProviderLibre204", TLayout::loABRASF, "", ";", "2.00", "2.00", cabecalho("2.00", kAbrasf2, "2.00"), abrasf1},
        {9300226, "TFscNFSeProviderLink3200", TLayout::loABRASF, "Id", ";", "2.00", "2.00", cabecalho("2.00", kAbrasf2, "2.00"), kAbrasf2},
        {9300227, "TFscNFSeProviderMegaSoft200", TLayout::loABRASF, "Id", ";", "1.00", "1.00", cabecalho("1.00", "", "1.00"), ""},
        {9300228, "TFscNFSeProviderMetropolisWeb", TLayout::loABRASF, "id", "&#xd;", "1.00", "1.00", cabecalho("1.00", abrasf1, "1.00"), abrasf1},
        {9300229, "TFscNFSeProviderMitra200", TLayout::loABRASF, "Id", ";", "2.00", "2.00", cabecalho("2.00", "", "2.00"), ""},
        {9300230, "TFscNFSeProviderModernizacaoPublica202", TLayout::loABRASF, "Id", ";", "2.02", "2.02", cabecalho("2.02", kAbrasf2, "2.02"), kAbrasf2},
        {9300231, "TFscNFSeProviderModernizacaoPublicaAPIPropria", TLayout::loPadraoNacional, "Id", "\\n", "1.01", "1.01",
         cabecalho("1.01", nacional, "1.01"), nacional},
        {9300232, "TFscNFSeProviderNEAInformatica200", TLayout::loABRASF, "Id", "|", "2.00", "2.00", cabecalho("2.00", kAbrasf2, "2.00"), kAbrasf2},
    };
    for (const auto& c : casos) {
        componente.Configuracoes().Geral().SetCodigoMunicipio(c.cidade);
        ASSERT_TRUE(componente.Provider()) << c.classe;
        IFscNFSeXProvider& p = *componente.Provider();
        EXPECT_EQ(p.NomeClasse(), c.classe);
        EXPECT_EQ(p.ConfigGeral().Layout, c.layout) << c.classe;
        EXPECT_EQ(p.ConfigGeral().Identificador, c.identificador) << c.classe;
        EXPECT_EQ(p.ConfigGeral().QuebradeLinha, c.quebra) << c.classe;
        EXPECT_EQ(p.ConfigWebServices().VersaoDados, c.versaoDados) << c.classe;
        EXPECT_EQ(p.ConfigWebServices().VersaoAtrib, c.versaoAtrib) << c.classe;
        EXPECT_EQ(p.ConfigMsgDados().DadosCabecalho, c.cabecalho) << c.classe;
        EXPECT_EQ(p.ConfigMsgDados().XmlRps.xmlns, c.xmlnsRps) << c.classe;
    }
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300221);
    // One schema file per operation with the suffix v03, and the marker in place of a name for
    // emission. The header of this class also says 3, although its data version is 1.00.
    EXPECT_EQ(componente.Provider()->ConfigSchemas().Recepcionar, "servico_enviar_lote_rps_envio_v03.xsd");
    EXPECT_EQ(componente.Provider()->ConfigSchemas().GerarNFSe, "***");
    EXPECT_EQ(componente.Provider()->ConfigMsgDados().PrefixoTS, "tipos");
    // Emission names the ABRASF 1 namespace while the RPS message of the same class expects an
    // empty one in its row. Namespaces are set per message, so one assignment for all would not
    // meet both checks.
    EXPECT_EQ(componente.Provider()->ConfigMsgDados().GerarNFSe.xmlns, abrasf1);
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300227);
    // The schema names mirror what the service offers: a file for emission, the marker for
    // receiving a batch. The component's list agrees, with single sending on and cancellation off.
    EXPECT_EQ(componente.Provider()->ConfigSchemas().GerarNFSe, "nfse_v01.xsd");
    EXPECT_EQ(componente.Provider()->ConfigSchemas().Recepcionar, "***");
    EXPECT_TRUE(componente.Configuracoes().Geral().ServicosDisponibilizados.EnviarUnitario);
    EXPECT_FALSE(componente.Configuracoes().Geral().ServicosDisponibilizados.CancelarNfse);
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300229);
    EXPECT_EQ(componente.Provider()->ConfigSchemas().CancelarNFSe, "rps_importacao_manual.xsd");
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300231);
    EXPECT_TRUE(componente.Configuracoes().Geral().Autenticacao.RequerLogin);

    // Libre's provider party.
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300225);
    // Unlike the earlier helper of this name, this one returns a reference, into the note at index
    // 0. Since each call clears the list first, a result may be used only until the next call; the
    // checks below either keep it within one block or read it in the same expression.
    auto ler = [&](const std::string& grupos) -> const TDadosPrestador& {
        componente.NotasFiscais().Clear();
        // The groups are placed directly within the information element, after a number that makes
        // the note complete. The identifier attribute is included each time and is checked once at
        // the end.
        componente.NotasFiscais().LoadFromString("<CompNfse><Nfse><InfNfse Id=\"l\"><Numero>1</Numero>" + grupos +
                                                 "</InfNfse></Nfse></CompNfse>");
        return componente.NotasFiscais().Items(0).NFSe().Prestador;
    };
    {
        const TDadosPrestador& p = ler(
            "<PrestadorServico><RazaoSocial>Silva &amp;amp; Filhos</RazaoSocial><NomeFantasia>SF</NomeFantasia>"
            "<Cnpj>1</Cnpj><IdentificacaoPrestador><Cnpj>2</Cnpj></IdentificacaoPrestador>"
            "<Contato><Email>a@b.c</Email></Contato></PrestadorServico>");
        // The ampersand is escaped twice in the document. Parsing removes one layer, and the
        // reader has to remove the second to arrive at a plain ampersand in the name.
        EXPECT_EQ(p.RazaoSocial, "Silva & Filhos");
        EXPECT_EQ(p.NomeFantasia, "SF");
        EXPECT_EQ(p.Contato.Email, "a@b.c");
        // Two tax numbers are given in this group, 1 directly and 2 in the identification, and
        // neither is taken. From PrestadorServico come the names and the contact; the
        // identification comes from the separate Prestador group tried next.
        EXPECT_EQ(p.IdentificacaoPrestador.CpfCnpj, "");
        EXPECT_EQ(p.IdentificacaoPrestador.InscricaoMunicipal, "");
    }
    // The CPF stands first in the document but the CNPJ is the one returned, so the choice goes by
    // kind and not by position.
    EXPECT_EQ(ler("<Prestador><CpfCnpj><Cpf>111</Cpf><Cnpj>222</Cnpj></CpfCnpj><InscricaoMunicipal>9</InscricaoMunicipal>"
                  "</Prestador>").IdentificacaoPrestador.CpfCnpj, "222");
    // An empty CNPJ element counts as absent and gives way to the CPF. Testing only whether the
    // element exists would return an empty number here.
    EXPECT_EQ(ler("<Prestador><CpfCnpj><Cnpj></Cnpj><Cpf>111</Cpf></CpfCnpj></Prestador>").IdentificacaoPrestador.CpfCnpj, "111");
    EXPECT_EQ(ler("<Prestador><InscricaoMunicipal>9</InscricaoMunicipal></Prestador>").IdentificacaoPrestador.InscricaoMunicipal, "9");
    // Looks at the note left by the last call above. Its identifier attribute has the value l, but
    // the row for this city expects no attribute name, and so nothing is read.
    EXPECT_EQ(componente.NotasFiscais().Items(0).NFSe().infNFSe.ID, "");

    // Line breaks of MetropolisWeb ("&#xd;" as text) and NEAInformatica ("|").
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300228);
    componente.NotasFiscais().Clear();
    // The ampersand is escaped, so the parsed text shows the reference as five visible characters.
    // The sequence stands for a carriage return alone, with a lower-case d, and still yields a
    // full CR LF.
    componente.NotasFiscais().LoadFromString("<Rps><InfRps><Servico><Valores><ValorServicos>1</ValorServicos></Valores>"
                                             "<Discriminacao>a&amp;#xd;b</Discriminacao></Servico></InfRps></Rps>");
    EXPECT_EQ(componente.NotasFiscais().Items(0).NFSe().Servico.Discriminacao, "a\r\nb");
    componente.Configuracoes().Geral().SetCodigoMunicipio(9300232);
    componente.NotasFiscais().Clear();
    componente.NotasFiscais().LoadFromString("<Rps><InfDeclaracaoPrestacaoServico><Servico><Valores><ValorServicos>1</ValorServicos>"
                                             "</Valores><Discriminacao>a|b</Discriminacao></Servico></InfDeclaracaoPrestacaoServico></Rps>");
    EXPECT_EQ(componente.NotasFiscais().Items(0).NFSe().Servico.Discriminacao, "a\r\nb");
}

// Derives its list of cities from the table text itself, so a section added there is covered here
// without further work. Cities without a class are passed over, since there is no reader to try.
TEST(FamiliasNFSe, EntradasHostisEmCadaLeitor)
{
    // Every city of the table above that gets a provider: its reader refuses hostile input, raising,
    // and the document list stays empty. The large inputs go to the readers with clean-ups of their
    // own (BHISS, 4R) and one reader of each layer.
    qv::paths::ScopedPlacesOverride lugares;
    std::filesystem::create_directories(lugares.places().data);
    qv::writeFileAtomically(lugares.places().data / "FscNFSeXServicos.ini", kTabela);
    TFscNFSeXProviderManager::Limpar();
    RegistrarProvedoresNFSe();
    TFscNFSeX componente;
    // Counts the cities that were really tried. The loop skips silently, so without a count it
    // could end successfully having checked nothing.
    int leitores = 0;
    // Finds each section by its opening bracket and the first digits of the codes used here. The
    // search resumes one character after the last hit, which avoids finding it again. A section
    // whose code began differently would not be seen.
    for (std::size_t p = std::string_view(kTabela).find("[93"); p != std::string_view::npos;
         p = std::string_view(kTabela).find("[93", p + 1)) {
        // Steps over the bracket and takes exactly seven characters, so "[9300001]" gives 9300001.
        // All codes must keep that length; a shorter one would take the closing bracket along and
        // a longer one would be cut.
        const int cidade = std::stoi(std::string(kTabela + p + 1, 7));
        componente.Configuracoes().Geral().SetCodigoMunicipio(cidade);
        if (!componente.Provider()) continue;
        ++leitores;
        // The last argument switches on the large inputs for five cities: 9300121 and 9300093,
        // whose readers rework the text before parsing, and 9300101, 9300102 and 9300103 as one
        // reader each for version 1, version 2 and the national layout. Running them for all
        // cities would repeat the same shared code many times.
        teste::ConferirEntradasHostis(componente, cidade,
                                      cidade == 9300121 || cidade == 9300093 || cidade == 9300101 ||
                                          cidade == 9300102 || cidade == 9300103);
    }
    // A lower bound and not an exact number, so adding or dropping a few cities does not disturb
    // it. It does fail if the table were not found or the registry were empty, when the loop above
    // would check nothing.
    EXPECT_GT(leitores, 100);
}
