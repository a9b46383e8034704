// Families whose documents need reading code of their own: each fixture is read through the
// factory-created provider of a city of that family and its model dump compared with a
// hand-checked golden file (NFSE_GRAVAR_GOLDEN=1 writes the golden files instead, for review);
// the family's edge cases follow as tables over small documents.
#include "FscNFSeX.h"
#include "FscNFSeXLeitor.h"
#include "FscNFSeXNotasFiscais.h"
#include "LeitorNFSeBrasil.h"
#include "RegistroProvedores.h"
#include "entradas_hostis.h"

#include <atomic_file.h>
#include <datetime.h>
#include <paths.h>

#include <encoding.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

using namespace nfse;

namespace {

// One section per city: the provider and version pick the class, and "Params" refines the choice.
// "APIPropria:" leads to the class for the provider's own interface, and "FormatoData" sets the
// order of day and month for 9400011 to 9400013. Section 4106902 names no provider; it is there so
// that a city code in a document can be turned into "Curitiba/PR". Codes that should take part in
// the hostile-input test at the end must have seven digits and begin with 94.
const char* kTabela = "[9400001]\r\nNome=EloTech\r\nUF=PR\r\nProvedor=EloTech\r\nVersao=2.03\r\n"
                      "[9400002]\r\nNome=Ginfes\r\nUF=SP\r\nProvedor=Ginfes\r\nVersao=3.00\r\n"
                      "[9400003]\r\nNome=Giss\r\nUF=RJ\r\nProvedor=Giss\r\nVersao=2.04\r\n"
                      "[9400004]\r\nNome=Tecnos\r\nUF=PR\r\nProvedor=Tecnos\r\nVersao=2.01\r\n"
                      "[9400005]\r\nNome=SafeWeb\r\nUF=PR\r\nProvedor=SafeWeb\r\nVersao=2.00\r\n"
                      "[9400006]\r\nNome=SH3\r\nUF=PR\r\nProvedor=SH3\r\nVersao=2.00\r\n"
                      "[9400007]\r\nNome=Siam\r\nUF=PR\r\nProvedor=Siam\r\nVersao=2.00\r\n"
                      "[9400008]\r\nNome=SiapNet\r\nUF=PR\r\nProvedor=SiapNet\r\nVersao=2.00\r\n"
                      "[9400009]\r\nNome=SiapSistemas\r\nUF=PR\r\nProvedor=SiapSistemas\r\nVersao=2.03\r\n"
                      "[9400010]\r\nNome=SigCorp\r\nUF=SP\r\nProvedor=SigCorp\r\nVersao=2.03\r\n"
                      "[9400011]\r\nNome=SigCorpD\r\nUF=SP\r\nProvedor=SigCorp\r\nVersao=2.03\r\nParams=FormatoData:NFSeDDMMAAAA,CancDDMMAAAA\r\n"
                      "[9400012]\r\nNome=SigCorpM\r\nUF=SP\r\nProvedor=SigCorp\r\nVersao=2.03\r\nParams=FormatoData:NFSeMMDDAAAA,RpsMMDDAAAA\r\n"
                      "[9400013]\r\nNome=SigCorpDM\r\nUF=SP\r\nProvedor=SigCorp\r\nVersao=2.03\r\nParams=FormatoData:nfseddmmaaaa,NFSeMMDDAAAA\r\n"
                      "[9400014]\r\nNome=SigCorp4\r\nUF=SP\r\nProvedor=SigCorp\r\nVersao=2.04\r\n"
                      "[9400015]\r\nNome=SigCorpP\r\nUF=SP\r\nProvedor=SigCorp\r\nVersao=1.01\r\nParams=APIPropria:\r\n"
                      "[9400016]\r\nNome=SpeedGov\r\nUF=CE\r\nProvedor=SpeedGov\r\nVersao=1.00\r\n"
                      "[9400017]\r\nNome=SpeedGovP\r\nUF=CE\r\nProvedor=SpeedGov\r\nVersao=1.01\r\nParams=APIPropria:\r\n"
                      "[9400018]\r\nNome=Publica\r\nUF=SC\r\nProvedor=Publica\r\nVersao=1.00\r\n"
                      "[9400019]\r\nNome=ISSFortaleza\r\nUF=CE\r\nProvedor=ISSFortaleza\r\nVersao=1.00\r\n"
                      "[9400020]\r\nNome=ISSGoiania\r\nUF=GO\r\nProvedor=ISSGoiania\r\nVersao=2.00\r\n"
                      "[9400021]\r\nNome=ISSIntel\r\nUF=SP\r\nProvedor=ISSIntel\r\nVersao=1.00\r\n"
                      "[9400022]\r\nNome=ISSNet\r\nUF=MT\r\nProvedor=ISSNet\r\nVersao=1.00\r\n"
                      "[9400023]\r\nNome=ISSNet204\r\nUF=MT\r\nProvedor=ISSNet\r\nVersao=2.04\r\n"
                      "[9400024]\r\nNome=ISSNetP\r\nUF=MT\r\nProvedor=ISSNet\r\nVersao=1.01\r\nParams=APIPropria:\r\n"
                      "[9400025]\r\nNome=NFEletronica\r\nUF=SP\r\nProvedor=NFEletronica\r\nVersao=1.00\r\n"
                      "[9400026]\r\nNome=NFSeBrasil\r\nUF=PR\r\nProvedor=NFSeBrasil\r\nVersao=1.00\r\n"
                      "[4106902]\r\nNome=Curitiba\r\nUF=PR\r\n";

std::string dados(const std::string& nome) { return std::string(QUORVEL_TEST_DATA) + "/dados/" + nome; }

// The last line gets its line feed too, so a golden file ends with one; a file saved without it no
// longer matches.
std::string juntar(const std::vector<std::string>& linhas)
{
    std::string r;
    for (const auto& l : linhas) r += l + "\n";
    return r;
}

// A component on the replacement services table above, for one city.
struct Cidade {
    // Members are built in this order and destroyed in reverse, so the replaced places are in
    // force before the component exists and until after it is gone.
    qv::paths::ScopedPlacesOverride lugares;
    TFscNFSeX componente;
    explicit Cidade(int codigo)
    {
        // The folder and the table must be in place before the city is selected at the end of this
        // constructor, because the selection depends on what the table says of that city.
        std::filesystem::create_directories(lugares.places().data);
        qv::writeFileAtomically(lugares.places().data / "FscNFSeXServicos.ini", kTabela);
        // The manager's rows outlive a single test, so they are emptied and registered anew; each
        // instance then starts from the same table, whatever ran before.
        TFscNFSeXProviderManager::Limpar();
        RegistrarProvedoresNFSe();
        componente.Configuracoes().Geral().SetCodigoMunicipio(codigo);
    }
    // Dereferences without a check, so tests first assert that the provider exists. The provider
    // changes with the city: call this again after selecting another one instead of keeping the
    // reference.
    IFscNFSeXProvider& p() { return *componente.Provider(); }
    // Reads one document afresh and hands back its model.
    const TNFSe& ler(const std::string& xml)
    {
        // Emptying the list makes item 0 the document just loaded. It also ends the life of the
        // previous one, so a reference returned earlier must not be used after this call. When the
        // load raises, the error passes on to the caller and there is no item to return.
        componente.NotasFiscais().Clear();
        componente.NotasFiscais().LoadFromString(xml);
        return componente.NotasFiscais().Items(0).NFSe();
    }
};

// Each call sets up its own component and places, so the fixtures do not influence one another.
// The whole model is compared as one text, which makes a change in any dumped field show up, even
// one that no other test looks at.
void conferirComGolden(int cidade, const std::string& fixture, const std::string& golden)
{
    Cidade c(cidade);
    // A failed assertion returns from this helper only; the calling test goes on with its next
    // fixture.
    ASSERT_TRUE(c.componente.Provider()) << cidade;
    const std::string dump = juntar(DespejarNFSe(c.ler(qv::readWholeFile(dados(fixture)))));
    // With the variable set, whatever its value, the current result becomes the golden file and
    // nothing is compared. The skip also returns from this helper only, so a single run rewrites
    // the files of all the calls in the test, which is then reported as skipped.
    if (std::getenv("NFSE_GRAVAR_GOLDEN")) {
        qv::writeFileAtomically(dados(golden), dump);
        GTEST_SKIP() << "golden file written: " << golden;
    }
    EXPECT_EQ(dump, qv::readWholeFile(dados(golden))) << fixture;
}

// The reader base's prefix clean-up, reached through a reader class of the family.
struct AcessoPrefixos : TNFSeRClass {
    using TNFSeRClass::RemoverPrefixosUsuais;
};
// The using-declaration above makes the member public, and it needs no object, so the clean-up can
// be checked on a bare string. Prefixes are removed in the order of a list: "ns1:ns2:B" loses
// both, while "ns2:ns1:C" keeps "ns1:", because that prefix has had its turn by the time "ns2:" is
// gone.
std::string TNFSeRClass_RemoverPrefixos(std::string_view xml) { return AcessoPrefixos::RemoverPrefixosUsuais(xml); }

// Returns the message of the exception, or an empty text when nothing was raised. A caller that
// searches the text for a name therefore also fails when the read went through. Exceptions not
// derived from std::exception are not caught here.
std::string levantado(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(FamiliasComLeitor, DocumentosContraGolden)
{
    // The fixture's name tells which kind of document the family is checked with here, an NFS-e or
    // an RPS; the tests that follow cover details and the other kind with small documents.
    conferirComGolden(9400001, "elotech_rps.xml", "elotech_rps.dump");
    conferirComGolden(9400002, "ginfes_nfse.xml", "ginfes_nfse.dump");
    conferirComGolden(9400003, "giss_nfse.xml", "giss_nfse.dump");
    conferirComGolden(9400004, "tecnos_nfse.xml", "tecnos_nfse.dump");
    conferirComGolden(9400008, "siapnet_rps.xml", "siapnet_rps.dump");
    conferirComGolden(9400016, "speedgov_nfse.xml", "speedgov_nfse.dump");
    conferirComGolden(9400018, "publica_rps.xml", "publica_rps.dump");
    conferirComGolden(9400019, "issfortaleza_rps.xml", "issfortaleza_rps.dump");
    conferirComGolden(9400025, "nfeletronica_nfse.xml", "nfeletronica_nfse.dump");
    conferirComGolden(9400026, "nfsebrasil_nfse.xml", "nfsebrasil_nfse.dump");
    conferirComGolden(9400022, "issnet_nfse.xml", "issnet_nfse.dump");
}

TEST(FamiliasComLeitor, EloTech)
{
    Cidade c(9400001);
    ASSERT_TRUE(c.componente.Provider());
    IFscNFSeXProvider& p = c.p();
    EXPECT_EQ(p.NomeClasse(), "TFscNFSeProviderEloTech203");
    EXPECT_EQ(p.ConfigGeral().Identificador, "");
    EXPECT_EQ(p.ConfigSchemas().Recepcionar, "nfse_v2_03.xsd");
    EXPECT_FALSE(p.ConfigSchemas().Validar);
    EXPECT_EQ(p.ConfigWebServices().VersaoDados, "2.03");

    // The family's own codes: "7" is Simples Nacional; deductions are letters, any case.
    bool ok = false;
    EXPECT_EQ(p.StrToRegimeEspecialTributacao(ok, "7"), TnfseRegimeEspecialTributacao::retSimplesNacional);
    EXPECT_TRUE(ok);
    EXPECT_EQ(p.RegimeEspecialTributacaoDescricao(TnfseRegimeEspecialTributacao::retSimplesNacional),
              "7 - Optante pelo Simples Nacional");
    // An unknown code is answered with retNenhum and a false flag, not with an exception.
    EXPECT_EQ(p.StrToRegimeEspecialTributacao(ok, "8"), TnfseRegimeEspecialTributacao::retNenhum);
    EXPECT_FALSE(ok);
    // A regime that this family has no code for gives an empty code and an empty caption.
    EXPECT_EQ(p.RegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao::retLucroReal), "");
    EXPECT_EQ(p.RegimeEspecialTributacaoDescricao(TnfseRegimeEspecialTributacao::retLucroReal), "");
    EXPECT_EQ(p.StrToTipoDeducao(ok, "m"), TTipoDeducao::tdMateriais);
    EXPECT_TRUE(ok);
    // The fallback for an empty code is tdMateriais, the same value that a valid "m" gives, so the
    // value alone cannot show that the conversion failed.
    EXPECT_EQ(p.StrToTipoDeducao(ok, ""), TTipoDeducao::tdMateriais);
    EXPECT_FALSE(ok);
    EXPECT_EQ(p.TipoDeducaoToStr(TTipoDeducao::tdEquipamento), "E");
    EXPECT_EQ(p.TipoDeducaoToStr(TTipoDeducao::tdValor), "");

    // Items: three in document order, values as written (no total recomputed), deductions per
    // item; the CNPJ wins over the CPF, an empty CNPJ gives the CPF.
    const TNFSe& n = c.ler(qv::readWholeFile(dados("elotech_rps.xml")));
    // Stops the test here if the count is wrong, before the items below are accessed by position.
    ASSERT_EQ(n.Servico.ItemServico.Count(), 3);
    const auto& i0 = n.Servico.ItemServico.Items(0);
    EXPECT_DOUBLE_EQ(i0.Quantidade, 2.12345);
    EXPECT_DOUBLE_EQ(i0.ValorUnitario, 100.00001);
    EXPECT_DOUBLE_EQ(i0.DescontoIncondicionado, 10);
    // Working the total out from the fields above would give about 202.35 (2.12345 x 100.00001,
    // less 10); the 190 shows that the document's own figure is kept.
    EXPECT_DOUBLE_EQ(i0.ValorTotal, 190);
    EXPECT_EQ(i0.Descricao, "Alvenaria\r\nbloco A");
    EXPECT_EQ(i0.DadosDeducao.TipoDeducao, TTipoDeducao::tdSubEmpreitada);
    EXPECT_EQ(i0.DadosDeducao.CpfCnpj, "12345678000195");
    EXPECT_EQ(n.Servico.ItemServico.Items(1).Tributavel, TnfseSimNao::snNao);
    // An item without a deduction document gives an empty text; nothing carries over from the item
    // before it.
    EXPECT_EQ(n.Servico.ItemServico.Items(1).DadosDeducao.CpfCnpj, "");
    EXPECT_EQ(n.Servico.ItemServico.Items(2).DadosDeducao.TipoDeducao, TTipoDeducao::tdMateriais);
    EXPECT_EQ(n.Servico.ItemServico.Items(2).DadosDeducao.CpfCnpj, "11122233396");
    EXPECT_EQ(n.Servico.Valores.tribFed.CST, TCST::cst01);
    EXPECT_EQ(n.RegimeEspecialTributacao, TnfseRegimeEspecialTributacao::retSimplesNacional);

    // Without "ListaItensServico" no items, without "CSTPisCofins" an empty CST; a list-shaped
    // description replaces the items read from the list.
    const char* semLista = "<Rps><InfDeclaracaoPrestacaoServico><Servico><Valores><ValorServicos>1</ValorServicos>"
                           "</Valores><Discriminacao>x</Discriminacao></Servico></InfDeclaracaoPrestacaoServico></Rps>";
    const TNFSe& s = c.ler(semLista);
    EXPECT_EQ(s.Servico.ItemServico.Count(), 0);
    EXPECT_EQ(s.Servico.Valores.tribFed.CST, TCST::cstVazio);
    const TNFSe& l = c.ler(
        "<Rps><InfDeclaracaoPrestacaoServico><Servico><Valores><ValorServicos>1</ValorServicos></Valores>"
        "<Discriminacao>[{\"Descricao\":\"Da descricao\",\"ValorUnitario\":1,\"Quantidade\":1}]</Discriminacao>"
        "<ListaItensServico><ItemServico><Descricao>Da lista</Descricao></ItemServico>"
        "<ItemServico><Descricao>Outro</Descricao></ItemServico></ListaItensServico></Servico>"
        "</InfDeclaracaoPrestacaoServico></Rps>");
    // The single entry in the description takes the place of both list items, so the count is 1
    // and not 2 or 3.
    ASSERT_EQ(l.Servico.ItemServico.Count(), 1);
    EXPECT_EQ(l.Servico.ItemServico.Items(0).Descricao, "Da descricao");
}

TEST(FamiliasComLeitor, Ginfes)
{
    Cidade c(9400002);
    ASSERT_TRUE(c.componente.Provider());
    IFscNFSeXProvider& p = c.p();
    EXPECT_EQ(p.NomeClasse(), "TFscNFSeProviderGinfes");
    // The literal is a backslash followed by the letter n, two characters that appear as such in
    // the documents, not a line feed.
    EXPECT_EQ(p.ConfigGeral().QuebradeLinha, "\\n");
    EXPECT_EQ(p.ConfigMsgDados().Prefixo, "ns3");
    EXPECT_EQ(p.ConfigSchemas().Recepcionar, "servico_enviar_lote_rps_envio_v03.xsd");
    EXPECT_EQ(p.ConfigSchemas().GerarNFSe, "***");
    EXPECT_FALSE(p.ConfigSchemas().Validar);
    bool ok = false;
    // Both "0" and "2" belong to "no": "0" is accepted on reading, but the value is written as "2"
    // further down, so a code read and written again may change.
    EXPECT_EQ(p.StrToSimNao(ok, "0"), TnfseSimNao::snNao);
    EXPECT_TRUE(ok);
    // An unknown code gives snSim with the flag set to false; a caller that ignores the flag would
    // take "S", or any other stray text, for a yes.
    EXPECT_EQ(p.StrToSimNao(ok, "S"), TnfseSimNao::snSim);
    EXPECT_FALSE(ok);
    EXPECT_EQ(p.SimNaoToStr(TnfseSimNao::snNao), "2");

    const TNFSe& n = c.ler(qv::readWholeFile(dados("ginfes_nfse.xml")));
    EXPECT_EQ(n.OptanteSimplesNacional, TnfseSimNao::snNao);
    EXPECT_EQ(n.Servico.CodigoNBS, "115013000");
    // The two-character mark has become a real CR LF in the model.
    EXPECT_EQ(n.Servico.Discriminacao, "Licenca de uso\r\nsuporte anual");
    EXPECT_EQ(n.Servico.comExt.mdPrestacao, TmdPrestacao::mpTransfronteirico);
    EXPECT_EQ(n.Servico.comExt.vincPrest, TvincPrest::vpDesconhecido);
    EXPECT_EQ(n.Servico.comExt.mecAFComexP, TmecAFComexP::mapsACC);
    // Compared with the type's default value, which means that nothing was set for this field
    // although the neighbouring ones were.
    EXPECT_EQ(n.Servico.comExt.mecAFComexT, TmecAFComexT{});
    EXPECT_DOUBLE_EQ(n.Servico.comExt.vServMoeda, 1500.5);
    EXPECT_DOUBLE_EQ(n.Servico.Valores.totTrib.pTotTribSN, 6);
    EXPECT_DOUBLE_EQ(n.Servico.Valores.totTrib.pTotTribMun, 2);
    EXPECT_EQ(n.IBSCBS.cIndOp, "100301");
    EXPECT_EQ(n.infNFSe.IBSCBS.cLocalidadeIncid, 3550308);
    // The foreign address of "Tomador" replaces the one read from its "Endereco".
    EXPECT_EQ(n.Tomador.Endereco.CodigoPais, 2496);  // ISO 840
    EXPECT_EQ(n.Tomador.Endereco.Endereco, "1 Main St");
    EXPECT_EQ(n.Tomador.Endereco.xMunicipio, "New York");

    // The service and the customer are siblings under "InfNfse", so a case can give one without
    // the other.
    auto nfse = [](const std::string& servico, const std::string& tomador = "") {
        return "<CompNfse><Nfse><InfNfse><Numero>1</Numero><Servico>" + servico + "</Servico>" + tomador +
               "</InfNfse></Nfse></CompNfse>";
    };
    // "pTotTrib" without "totTrib": no percentages at all.
    const TNFSe& t = c.ler(nfse("<Valores><trib><pTotTrib><pTotTribFed>1.5</pTotTribFed></pTotTrib></trib></Valores>"));
    // The percentage is present but its enclosing "totTrib" is not, so it is not picked up from
    // the wrong level and stays 0.
    EXPECT_DOUBLE_EQ(t.Servico.Valores.totTrib.pTotTribFed, 0);
    // A customer as "TomadorServico" gets no foreign address; Brazil's ISO number is 1058.
    const TNFSe& ts = c.ler(nfse("", "<TomadorServico><EnderecoExterior><CodigoPais>840</CodigoPais>"
                                     "</EnderecoExterior></TomadorServico>"));
    EXPECT_EQ(ts.Tomador.Endereco.CodigoPais, 0);
    const TNFSe& br = c.ler(nfse("", "<Tomador><EnderecoExterior><CodigoPais>76</CodigoPais>"
                                     "</EnderecoExterior></Tomador>"));
    EXPECT_EQ(br.Tomador.Endereco.CodigoPais, 1058);
    // A foreign-trade group whose whole-number elements are empty or not numbers stops the read,
    // naming the element.
    for (const char* mdPrestacao : {"", "x1"}) {
        // Both texts must fail: an empty element is not taken as 0 here. The other two
        // whole-number elements of the group are valid, so the error can only come from the one
        // under test.
        const std::string erro = levantado([&] {
            c.ler(nfse(std::string("<comExt><mdPrestacao>") + mdPrestacao +
                       "</mdPrestacao><tpMoeda>1</tpMoeda><movTempBens>1</movTempBens></comExt>"));
        });
        // With no error the text is empty and the search fails as well, so a silent read does not
        // pass.
        EXPECT_NE(erro.find("mdPrestacao"), std::string::npos) << mdPrestacao << ": " << erro;
    }
}

TEST(FamiliasComLeitor, Giss)
{
    Cidade c(9400003);
    ASSERT_TRUE(c.componente.Provider());
    IFscNFSeXProvider& p = c.p();
    EXPECT_EQ(p.NomeClasse(), "TFscNFSeProviderGiss204");
    EXPECT_EQ(p.ConfigSchemas().GerarNFSe, "gerar-nfse-envio-v2_04.xsd");
    EXPECT_EQ(p.ConfigSchemas().ConsultarSituacao, "nfse.xsd");
    EXPECT_TRUE(p.ConfigSchemas().Validar);
    EXPECT_EQ(p.ConfigGeral().ModoEnvio, TmodoEnvio::meLoteAssincrono);

    const TNFSe& n = c.ler(qv::readWholeFile(dados("giss_nfse.xml")));
    EXPECT_EQ(n.CodigoVerificacao, "33045572212345678000195000000000001224081234567890");
    // The country of the service keeps the number 1058, while for the customer below the same
    // number is looked up as an ISO code and gives 0.
    EXPECT_EQ(n.Servico.CodigoPais, 1058);
    EXPECT_EQ(n.Tomador.Endereco.CodigoPais, 0);  // 1058 is no ISO code
    EXPECT_EQ(n.Servico.Valores.tribMun.cPaisResult, 1058);
    EXPECT_EQ(n.Servico.Valores.IssRetido, TnfseSituacaoTributaria::stRetencao);
    // The retained amount stands in its own field and the ordinary ISS is 0, so the same 50 is not
    // counted twice.
    EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorIssRetido, 50);
    EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorIss, 0);
    EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorPis, 0);  // "piscofins" without "vPis"
    EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorCofins, 30);
    EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorIr, 12.5);
    EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorCsll, 10);  // vRetCSLL 0 keeps the ABRASF value
    EXPECT_EQ(n.Servico.Valores.totTrib.indTotTrib, TindTotTrib::indSim);

    // The fixed part of the document says that ISS is retained and amounts to 5. Each case below
    // adds to "Valores" only, so any other result comes from the added group.
    auto nfse = [](const std::string& valores, const std::string& raiz = "") {
        return "<CompNfse><Nfse><InfNfse><Numero>1</Numero><CodigoVerificacao>CV</CodigoVerificacao>"
               "<DeclaracaoPrestacaoServico><InfDeclaracaoPrestacaoServico><Servico><Valores>"
               "<ValorServicos>100</ValorServicos><ValorIss>5</ValorIss>" + valores +
               "</Valores><IssRetido>1</IssRetido></Servico></InfDeclaracaoPrestacaoServico>"
               "</DeclaracaoPrestacaoServico></InfNfse></Nfse>" + raiz + "</CompNfse>";
    };
    struct Caso {
        const char* nome;
        std::string valores;
        TnfseSituacaoTributaria retido;
        double valorIssRetido;
    };
    // Once "tribMun" is present it decides alone: "2" means retained, with the ISS of 5 as the
    // retained amount, while "1" or a missing code means normal and 0, although "IssRetido" says
    // 1. Without "tribMun" the ABRASF reading stands, which gives retained and 5.
    const Caso casos[] = {
        {"sem tribMun: como o ABRASF", "<trib><totTrib/></trib>", TnfseSituacaoTributaria::stRetencao, 5},
        {"tpRetISSQN 1", "<trib><tribMun><tpRetISSQN>1</tpRetISSQN></tribMun></trib>", TnfseSituacaoTributaria::stNormal, 0},
        {"tpRetISSQN ausente", "<trib><tribMun/></trib>", TnfseSituacaoTributaria::stNormal, 0},
        {"tpRetISSQN 2", "<trib><tribMun><tpRetISSQN>2</tpRetISSQN></tribMun></trib>", TnfseSituacaoTributaria::stRetencao, 5},
    };
    for (const Caso& k : casos) {
        const TNFSe& d = c.ler(nfse(k.valores));
        EXPECT_EQ(d.Servico.Valores.IssRetido, k.retido) << k.nome;
        EXPECT_DOUBLE_EQ(d.Servico.Valores.ValorIssRetido, k.valorIssRetido) << k.nome;
    }
    const TNFSe& ind = c.ler(nfse("<trib><totTrib><indTotTrib>0</indTotTrib></totTrib></trib>", "<ChaveNotaNacional/>"));
    // A written "0" is read as indNao, the opposite of what the fixture gives above.
    EXPECT_EQ(ind.Servico.Valores.totTrib.indTotTrib, TindTotTrib::indNao);
    // An empty "ChaveNotaNacional" does not overwrite the verification code already read from
    // "InfNfse".
    EXPECT_EQ(ind.CodigoVerificacao, "CV");
    EXPECT_EQ(ind.Servico.Valores.tribMun.cPaisResult, 0);
}

TEST(FamiliasComLeitor, Tecnos)
{
    Cidade c(9400004);
    ASSERT_TRUE(c.componente.Provider());
    IFscNFSeXProvider& p = c.p();
    EXPECT_EQ(p.NomeClasse(), "TFscNFSeProviderTecnos201");
    // The data version is a text of its own, "20.01", and is not derived from the 2.01 that
    // selects the class.
    EXPECT_EQ(p.ConfigWebServices().VersaoDados, "20.01");
    EXPECT_EQ(p.ConfigMsgDados().XmlRps.DocElemento, "tcDeclaracaoPrestacaoServico");
    EXPECT_EQ(p.ConfigSchemas().GerarNFSe, "GeracaoNFSe.xsd");
    EXPECT_EQ(p.ConfigSchemas().Recepcionar, "***");
    bool ok = false;
    // "0" is a real code in this family and "7" is not, yet both return retNenhum; only the flag
    // separates them.
    EXPECT_EQ(p.StrToRegimeEspecialTributacao(ok, "0"), TnfseRegimeEspecialTributacao::retNenhum);
    EXPECT_TRUE(ok);
    EXPECT_EQ(p.RegimeEspecialTributacaoDescricao(TnfseRegimeEspecialTributacao::retNenhum), "0 - Nenhum");
    EXPECT_EQ(p.StrToRegimeEspecialTributacao(ok, "7"), TnfseRegimeEspecialTributacao::retNenhum);
    EXPECT_FALSE(ok);
    // Several codes share a meaning: "1" and the unknown "4" both give rtNenhum, and neither
    // raises.
    const std::pair<const char*, TnfseResponsavelRetencao> responsaveis[] = {
        {"1", TnfseResponsavelRetencao::rtNenhum}, {"2", TnfseResponsavelRetencao::rtTomador},
        {"3", TnfseResponsavelRetencao::rtIntermediario}, {"4", TnfseResponsavelRetencao::rtNenhum}};
    for (const auto& [codigo, valor] : responsaveis) EXPECT_EQ(p.StrToResponsavelRetencao(ok, codigo), valor) << codigo;
    EXPECT_EQ(p.ResponsavelRetencaoToStr(TnfseResponsavelRetencao::rtTomador), "2");
    // Writing is stricter than reading: a party that the family has no code for raises, naming the
    // value, because an empty code would end up in the document. The caption for the same value,
    // checked below, is just empty.
    EXPECT_EQ(levantado([&] { p.ResponsavelRetencaoToStr(TnfseResponsavelRetencao::rtPrestador); }),
              "Valor inválido para TnfseResponsavelRetencao: rtPrestador");
    EXPECT_EQ(p.ResponsavelRetencaoDescricao(TnfseResponsavelRetencao::rtPrestador), "");

    // The NFS-e's option is the opposite of the ABRASF one; an RPS keeps it.
    const TNFSe& n = c.ler(qv::readWholeFile(dados("tecnos_nfse.xml")));
    EXPECT_EQ(n.OptanteSimplesNacional, TnfseSimNao::snNao);
    EXPECT_EQ(n.ConstrucaoCivil.Endereco.Complemento, "Bloco B");
    EXPECT_EQ(n.ConstrucaoCivil.Cib, 12345);
    // The RPS carries "1" for the option and must give snSim, while the same "1" in an NFS-e gives
    // snNao in the loop below. The works group here has a code but no "Cib", so the number stays 0
    // and the reform flag snNao.
    const std::string rps = "<Rps><InfDeclaracaoPrestacaoServico><OptanteSimplesNacional>1</OptanteSimplesNacional>"
                            "<ConstrucaoCivil><CodigoObra>X</CodigoObra></ConstrucaoCivil>"
                            "</InfDeclaracaoPrestacaoServico></Rps>";
    const TNFSe& r = c.ler(rps);
    EXPECT_EQ(r.OptanteSimplesNacional, TnfseSimNao::snSim);
    EXPECT_EQ(r.ConstrucaoCivil.Cib, 0);
    EXPECT_EQ(r.ConstrucaoCivil.ReformaCivil, TnfseSimNao::snNao);
    // For an NFS-e the reader turns the ABRASF answer round: "2", normally no, becomes yes, and
    // "1" becomes no. Both directions are listed so that a constant result could not pass.
    const std::pair<const char*, TnfseSimNao> invertidos[] = {{"2", TnfseSimNao::snSim}, {"1", TnfseSimNao::snNao}};
    for (const auto& [codigo, valor] : invertidos) {
        const TNFSe& d = c.ler(std::string("<Nfse><InfNfse><Numero>1</Numero><DeclaracaoPrestacaoServico>"
                                           "<InfDeclaracaoPrestacaoServico><OptanteSimplesNacional>") +
                               codigo + "</OptanteSimplesNacional></InfDeclaracaoPrestacaoServico>"
                                        "</DeclaracaoPrestacaoServico></InfNfse></Nfse>");
        EXPECT_EQ(d.OptanteSimplesNacional, valor) << codigo;
        // The root is "Nfse" without a "CompNfse" around it, and the number is still found.
        EXPECT_EQ(d.Numero, "1") << "root read as the NFS-e itself";
    }
}

TEST(FamiliasComLeitor, SafeWebSH3SiamSiapSistemas)
{
    Cidade c(9400005);
    ASSERT_TRUE(c.componente.Provider());
    EXPECT_EQ(c.p().NomeClasse(), "TFscNFSeProviderSafeWeb200");
    // The header depends on the selected city, whose code appears in it. "TpAmb" is the test
    // environment's 2, and "Cnpj" is written even though it is empty.
    EXPECT_EQ(c.p().ConfigMsgDados().DadosCabecalho,
              "<CabecalhoEnvio versao=\"2\" xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><versaoDados>2</versaoDados>"
              "<TpAmb>2</TpAmb><Cnpj></Cnpj><CodigoIbge>9400005</CodigoIbge></CabecalhoEnvio>");
    // The same component goes on with another city. The provider is replaced by this call, so it
    // is fetched again on each line instead of being kept.
    c.componente.Configuracoes().Geral().SetCodigoMunicipio(9400009);
    EXPECT_EQ(c.p().NomeClasse(), "TFscNFSeProviderSiapSistemas203");
    EXPECT_EQ(c.p().ConfigMsgDados().LoteRps.DocElemento, "nfse:Enviarloterpsenvio");
    EXPECT_EQ(c.p().ConfigWebServices().AtribVerLote, "");
    // The data version stays 2.00 although the city's table entry and the class are for 2.03.
    EXPECT_EQ(c.p().ConfigWebServices().VersaoDados, "2.00");
    c.componente.Configuracoes().Geral().SetCodigoMunicipio(9400007);
    EXPECT_EQ(c.p().NomeClasse(), "TFscNFSeProviderSiam200");
    EXPECT_FALSE(c.p().ConfigGeral().UseCertificateHTTP);

    // The same document reads alike through all four, but for the line break: the layer's ";" for
    // three of them, SH3's "&lt;br&gt" (no semicolon) for SH3.
    const std::string doc = "<Rps><InfDeclaracaoPrestacaoServico><Servico><Valores><ValorServicos>10</ValorServicos>"
                            "</Valores><Discriminacao>a&amp;lt;br&amp;gt;b;c</Discriminacao></Servico>"
                            "</InfDeclaracaoPrestacaoServico></Rps>";
    // After XML decoding the text is "a&lt;br&gt;b;c". Three readers break it at each semicolon,
    // including those that end the entities, which gives four lines with "&lt" and "&gt" left in
    // pieces. The reader for 9400006 replaces "&lt;br&gt" as one mark, so the semicolon after it
    // stays at the start of the next line and "b;c" is not split.
    const std::pair<int, const char*> casos[] = {
        {9400005, "a&lt\r\nbr&gt\r\nb\r\nc"},
        {9400006, "a\r\n;b;c"},
        {9400007, "a&lt\r\nbr&gt\r\nb\r\nc"},
        {9400009, "a&lt\r\nbr&gt\r\nb\r\nc"}};
    for (const auto& [cidade, esperado] : casos) {
        c.componente.Configuracoes().Geral().SetCodigoMunicipio(cidade);
        EXPECT_EQ(c.ler(doc).Servico.Discriminacao, esperado) << cidade;
    }
}

TEST(FamiliasComLeitor, SiapNet)
{
    Cidade c(9400008);
    ASSERT_TRUE(c.componente.Provider());
    const TNFSe& n = c.ler(qv::readWholeFile(dados("siapnet_rps.xml")));
    const TValores& v = n.Servico.Valores;
    // Withheld ISS keeps its value; the net value from the document's deductions (no tourism tax).
    EXPECT_EQ(v.IssRetido, TnfseSituacaoTributaria::stRetencao);
    EXPECT_DOUBLE_EQ(v.ValorIssRetido, 50);
    EXPECT_DOUBLE_EQ(v.ValorIss, 50);
    EXPECT_DOUBLE_EQ(v.RetencoesFederais, 6.5);
    // The note total of 990 less the 50 of withheld ISS and the 6.5 of federal tax gives 933.5.
    // The ISS is taken off here although it also remains in ValorIss.
    EXPECT_DOUBLE_EQ(v.ValorLiquidoNfse, 933.5);
    EXPECT_DOUBLE_EQ(v.ValorTotalNotaFiscal, 990);
    // City codes completed, a list-shaped description kept whole, the separator replaced.
    EXPECT_EQ(n.Servico.CodigoMunicipio, "4106902");
    // City and state come from the services table, through section 4106902.
    EXPECT_EQ(n.Servico.MunicipioPrestacaoServico, "Curitiba/PR");
    EXPECT_EQ(n.Servico.MunicipioIncidencia, 4106902);
    // This reader does not turn a list-shaped description into items, unlike the EloTech one; the
    // next line checks that the text survives as it was written, with just the separator changed.
    EXPECT_EQ(n.Servico.ItemServico.Count(), 0);
    EXPECT_EQ(n.Servico.Discriminacao, "[{\"Descricao\":\"Revisao\",\"ValorUnitario\":10,\"Quantidade\":1}]\r\nfim");
    EXPECT_EQ(n.Servico.CodigoPais, 76);
    // "Logradouro" is no street here; the foreign group's country wins, with "EX".
    EXPECT_EQ(n.Tomador.Endereco.Endereco, "");
    EXPECT_EQ(n.Tomador.Endereco.xMunicipio, "Curitiba");
    EXPECT_EQ(n.Tomador.Endereco.CodigoPais, 249);
    EXPECT_EQ(n.Tomador.Endereco.UF, "EX");

    struct Caso {
        const char* nome;
        std::string valores;
        double liquido;
    };
    // All three share the same input: 1000 less 6.5 of PIS and 10 of discount is 983.5. A stated
    // net value is kept only when it is lower than that, as 900 is; 990 is higher and is replaced,
    // and a missing one is filled in.
    const Caso casos[] = {
        {"liquido 0 calculado", "", 983.5},
        {"liquido maior substituido", "<ValorLiquidoNfse>990</ValorLiquidoNfse>", 983.5},
        {"liquido menor mantido", "<ValorLiquidoNfse>900</ValorLiquidoNfse>", 900},
    };
    for (const Caso& k : casos) {
        const TNFSe& d = c.ler("<Rps><InfDeclaracaoPrestacaoServico><Servico><Valores><ValorServicos>1000</ValorServicos>"
                               "<ValorPis>6.5</ValorPis><DescontoIncondicionado>10</DescontoIncondicionado>" +
                               k.valores + "</Valores><IssRetido>2</IssRetido></Servico>"
                               "<TomadorServico><Endereco><CodigoPais>1058</CodigoPais></Endereco></TomadorServico>"
                               "</InfDeclaracaoPrestacaoServico></Rps>");
        EXPECT_DOUBLE_EQ(d.Servico.Valores.ValorLiquidoNfse, k.liquido) << k.nome;
        EXPECT_DOUBLE_EQ(d.Servico.Valores.RetencoesFederais, 6.5) << k.nome;
        // The document names no city for the service, so the code stays 0 and the name empty;
        // neither is taken from the city configured for the component.
        EXPECT_EQ(d.Servico.MunicipioIncidencia, 0) << k.nome;
        EXPECT_EQ(d.Servico.xMunicipioIncidencia, "") << k.nome;
        // 1058 is not an ISO country number, so the look-up leaves 0 instead of keeping the number
        // as it was written.
        EXPECT_EQ(d.Tomador.Endereco.CodigoPais, 0) << k.nome;
    }
}

TEST(FamiliasComLeitor, SigCorp203Datas)
{
    // The issue date of the NFS-e and of the RPS, and the cancellation date, in the order the
    // city's "FormatoData" chooses (month first wins when both are listed; letter case ignored).
    Cidade c(9400010);
    ASSERT_TRUE(c.componente.Provider());
    EXPECT_EQ(c.p().NomeClasse(), "TFscNFSeProviderSigCorp203");
    EXPECT_EQ(c.p().ConfigGeral().QuebradeLinha, "|");
    // The cancellation group stands beside "Nfse", not inside it. An empty second argument leaves
    // an empty "Confirmacao", which does not disturb the reading of the issue date.
    auto nfse = [](const char* emissao, const char* cancelamento) {
        return std::string("<CompNfse><Nfse><InfNfse><Numero>1</Numero><DataEmissao>") + emissao +
               "</DataEmissao></InfNfse></Nfse><NfseCancelamento><Confirmacao>" + cancelamento +
               "</Confirmacao></NfseCancelamento></CompNfse>";
    };
    struct Caso {
        int cidade;
        const char* emissao;
        TDateTime esperada;
    };
    // The same text has two meanings: "05/03/2024" is 5 March for 9400011, which lists the day
    // first, and 3 May for 9400012. City 9400013 lists both orders, the day-first one in lower
    // case, and gets 3 May. City 9400010 lists none and reads year first, with dashes or slashes
    // and with or without a time. An empty date gives 0 and does not raise.
    const Caso casos[] = {
        {9400010, "2024-03-05", qv::encodeDate(2024, 3, 5)},
        {9400010, "2024/03/05 10:20:30", qv::encodeDate(2024, 3, 5) + qv::encodeTime(10, 20, 30)},
        {9400011, "05/03/2024", qv::encodeDate(2024, 3, 5)},
        {9400012, "05/03/2024", qv::encodeDate(2024, 5, 3)},
        {9400013, "05/03/2024", qv::encodeDate(2024, 5, 3)},
        {9400010, "", 0},
    };
    for (const Caso& k : casos) {
        // The date order comes from the city's parameters, so the city has to be selected before
        // the document is read.
        c.componente.Configuracoes().Geral().SetCodigoMunicipio(k.cidade);
        const TNFSe& n = c.ler(nfse(k.emissao, ""));
        EXPECT_EQ(n.DataEmissao, k.esperada) << k.cidade << " " << k.emissao;
    }
    // Cancellation day first only where listed; "DataHora" is not this family's element.
    c.componente.Configuracoes().Geral().SetCodigoMunicipio(9400011);
    EXPECT_EQ(c.ler(nfse("05/03/2024", "<DataHoraCancelamento>06/03/2024</DataHoraCancelamento>")).NfseCancelamento.DataHora,
              qv::encodeDate(2024, 3, 6));
    const TNFSe& semData = c.ler(nfse("05/03/2024", "<DataHora>2024-03-06T10:00:00</DataHora>"));
    EXPECT_EQ(semData.NfseCancelamento.DataHora, 0);
    // Without a cancellation date that the family recognises, the note is not marked as cancelled,
    // even though the group is there.
    EXPECT_NE(semData.SituacaoNfse, TStatusNFSe::snCancelado);
    // The RPS's own order, and a text the chosen order cannot read stops the read.
    c.componente.Configuracoes().Geral().SetCodigoMunicipio(9400012);
    const TNFSe& rps = c.ler("<Rps><InfDeclaracaoPrestacaoServico><Rps><DataEmissao>05/03/2024</DataEmissao></Rps>"
                             "</InfDeclaracaoPrestacaoServico></Rps>");
    // The RPS follows "RpsMMDDAAAA", an entry separate from the one for the NFS-e, so a city may
    // mix the two orders.
    EXPECT_EQ(rps.DataEmissaoRps, qv::encodeDate(2024, 5, 3));
    // Month first makes 31 the month. The reader does not try the other order but raises and names
    // the element.
    EXPECT_NE(levantado([&] { c.ler(nfse("31/12/2024", "")); }).find("DataEmissao"), std::string::npos);
}

TEST(FamiliasComLeitor, SigCorp204EAPIPropria)
{
    Cidade c(9400014);
    ASSERT_TRUE(c.componente.Provider());
    EXPECT_EQ(c.p().NomeClasse(), "TFscNFSeProviderSigCorp204");
    EXPECT_FALSE(c.p().ConfigSchemas().Validar);
    const TNFSe& n = c.ler(
        "<CompNfse><Nfse><InfNfse><Numero>9</Numero><ChaveAcesso>DENTRO</ChaveAcesso>"
        "<DeclaracaoPrestacaoServico><InfDeclaracaoPrestacaoServico>"
        "<Servico><Valores><ValorServicos>100</ValorServicos><ValorIss>30</ValorIss>"
        "<ValorTTS>5</ValorTTS></Valores><IssRetido>1</IssRetido><PisRetido>1</PisRetido>"
        "<CodigoNbs>123</CodigoNbs><Discriminacao>a|b</Discriminacao><CodigoMunicipio>4106902</CodigoMunicipio>"
        "</Servico>"
        "<Obra><CodigoObra>OB</CodigoObra><Art>A1</Art></Obra>"
        "<EnderecoObra><Logradouro>Rua X</Logradouro><Numero>9</Numero><Cep>80000000</Cep></EnderecoObra>"
        "</InfDeclaracaoPrestacaoServico>"
        "<cLocalidadeIncid>4106902</cLocalidadeIncid><pRedutor>10</pRedutor></DeclaracaoPrestacaoServico></InfNfse>"
        "<ChaveAcesso>AO LADO</ChaveAcesso></Nfse></CompNfse>");
    // The document holds two keys. The one beside "InfNfse" is taken; the one inside it is not,
    // not even as a fallback, as the second document below shows.
    EXPECT_EQ(n.ChaveAcesso, "AO LADO");
    const TValores& v = n.Servico.Valores;
    // Each tax has its own flag: "PisRetido" says nothing of COFINS, which has no element here and
    // stays at no.
    EXPECT_EQ(v.RetidoPis, TnfseSimNao::snSim);
    EXPECT_EQ(v.RetidoCofins, TnfseSimNao::snNao);
    // "IssRetido" is 1, so the ISS of 30 counts as the retained amount and the ordinary ISS
    // becomes 0.
    EXPECT_DOUBLE_EQ(v.ValorIssRetido, 30);
    EXPECT_DOUBLE_EQ(v.ValorIss, 0);
    // The 5 of "ValorTTS" is added to the 100 of the services, and the retained ISS does not lower
    // this total.
    EXPECT_DOUBLE_EQ(v.ValorTotalNotaFiscal, 105);
    // The document does have a "CodigoNbs", but this reader leaves it alone; the ISSIntel reader
    // further down does take it.
    EXPECT_EQ(n.Servico.CodigoNBS, "");
    EXPECT_EQ(n.Servico.Discriminacao, "a\r\nb");
    EXPECT_EQ(n.Servico.MunicipioPrestacaoServico, "Curitiba/PR");
    EXPECT_EQ(n.ConstrucaoCivil.CodigoObra, "OB");
    EXPECT_EQ(n.ConstrucaoCivil.Endereco.Endereco, "Rua X");
    // The two values below stand in "DeclaracaoPrestacaoServico", next to the inner declaration
    // and not inside it, yet they end in the IBS/CBS group of the note.
    EXPECT_EQ(n.infNFSe.IBSCBS.cLocalidadeIncid, 4106902);
    EXPECT_DOUBLE_EQ(n.infNFSe.IBSCBS.pRedutor, 10);

    // Only "InfNfse"'s key: none; works under "ConstrucaoCivil", or their address alone: not read.
    const TNFSe& d = c.ler("<CompNfse><Nfse><InfNfse><Numero>9</Numero><ChaveAcesso>DENTRO</ChaveAcesso>"
                           "<DeclaracaoPrestacaoServico><InfDeclaracaoPrestacaoServico>"
                           "<ConstrucaoCivil><Obra><CodigoObra>OB</CodigoObra></Obra></ConstrucaoCivil>"
                           "<EnderecoObra><Logradouro>Rua X</Logradouro></EnderecoObra>"
                           "</InfDeclaracaoPrestacaoServico></DeclaracaoPrestacaoServico></InfNfse></Nfse></CompNfse>");
    // No key is better than the wrong one: with nothing beside "InfNfse" the field stays empty.
    EXPECT_EQ(d.ChaveAcesso, "");
    EXPECT_EQ(d.ConstrucaoCivil.CodigoObra, "");
    EXPECT_EQ(d.ConstrucaoCivil.Endereco.Endereco, "");

    c.componente.Configuracoes().Geral().SetCodigoMunicipio(9400015);
    IFscNFSeXProvider& p = c.p();
    EXPECT_EQ(p.NomeClasse(), "TFscNFSeProviderSigCorpAPIPropria");
    EXPECT_EQ(p.ConfigWebServices().VersaoAtrib, "1.01");
    bool ok = false;
    // This interface numbers the regimes in its own way, so codes must go through its provider:
    // "1" is retCooperativa and retMicroempresaMunicipal is written as "3". A regime without a
    // code gives an empty text.
    EXPECT_EQ(p.StrToRegimeEspecialTributacao(ok, "1"), TnfseRegimeEspecialTributacao::retCooperativa);
    EXPECT_EQ(p.RegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao::retMicroempresaMunicipal), "3");
    EXPECT_EQ(p.RegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao::retImune), "");
    EXPECT_EQ(p.StrToRegimeEspecialTributacao(ok, "7"), TnfseRegimeEspecialTributacao::retNenhum);
    EXPECT_FALSE(ok);
}

TEST(FamiliasComLeitor, SpeedGov)
{
    Cidade c(9400016);
    ASSERT_TRUE(c.componente.Provider());
    IFscNFSeXProvider& p = c.p();
    EXPECT_EQ(p.NomeClasse(), "TFscNFSeProviderSpeedGov");
    EXPECT_TRUE(p.ConfigGeral().Particularidades.AtendeReformaTributaria);
    EXPECT_FALSE(p.ConfigAssinar().Rps);
    EXPECT_EQ(p.ConfigSchemas().GerarNFSe, "***");
    bool ok = false;
    // The valid "0", the unknown "7" and the empty code all end as retNenhum. The loop compares
    // the values alone, so it does not show which of them set the flag.
    const std::pair<const char*, TnfseRegimeEspecialTributacao> regimes[] = {
        {"0", TnfseRegimeEspecialTributacao::retNenhum},
        {"6", TnfseRegimeEspecialTributacao::retMicroempresarioEmpresaPP},
        {"7", TnfseRegimeEspecialTributacao::retNenhum},
        {"", TnfseRegimeEspecialTributacao::retNenhum}};
    for (const auto& [codigo, valor] : regimes) EXPECT_EQ(p.StrToRegimeEspecialTributacao(ok, codigo), valor) << codigo;
    EXPECT_EQ(p.RegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao::retLucroReal), "");

    const TNFSe& n = c.ler(qv::readWholeFile(dados("speedgov_nfse.xml")));
    // The issue stamp keeps its time of day down to the millisecond.
    EXPECT_EQ(n.DataEmissaoRps, qv::encodeDateTime(2026, 2, 9, 14, 5, 6, 789));
    EXPECT_EQ(n.IdentificacaoRps.Serie, "R");   // empty "serie" keeps the RPS's
    EXPECT_EQ(n.IdentificacaoRps.Numero, "41");
    EXPECT_EQ(n.Competencia, qv::encodeDate(2026, 2, 5));
    EXPECT_EQ(n.RegimeApuracaoSN, TRegimeApuracaoSN{});  // not an ME/EPP option: "2" not read
    EXPECT_DOUBLE_EQ(n.Servico.Valores.BaseCalculo, 784);
    EXPECT_EQ(n.IBSCBS.valores.trib.gIBSCBS.cClassTrib, "000001");
    EXPECT_EQ(n.infNFSe.IBSCBS.xLocalidadeIncid, "Fortaleza");

    // Without the four groups the document reads as ABRASF 1.x alone; an IBS/CBS group without
    // its base zeroes it; "CClassTrib" is not this family's element.
    auto doc = [](const std::string& grupos) {
        return "<CompNfse><Nfse><InfNfse><Numero>1</Numero><Servico><Valores><ValorServicos>10</ValorServicos>"
               "<BaseCalculo>10</BaseCalculo></Valores></Servico>" + grupos + "</InfNfse></Nfse></CompNfse>";
    };
    EXPECT_DOUBLE_EQ(c.ler(doc("")).Servico.Valores.BaseCalculo, 10);
    // The mere presence of the group changes the result: the 10 that stood as the base above is
    // overwritten by the group's missing base, which counts as 0.
    EXPECT_DOUBLE_EQ(c.ler(doc("<IBSCBS/>")).Servico.Valores.BaseCalculo, 0);
    // The group's codes are filled in because a group without its purpose already ends the read,
    // as one of the error cases below shows. The closing tag is added where the text is used.
    const std::string controle = "<ControleIBSCBS><FinNFSe>0</FinNFSe><IndFinal>0</IndFinal><TpOper>1</TpOper>"
                                 "<TpEnteGov>1</TpEnteGov><IndDest>0</IndDest><CST>000</CST><CClassTrib>9</CClassTrib>";
    EXPECT_EQ(c.ler(doc(controle + "</ControleIBSCBS>")).IBSCBS.valores.trib.gIBSCBS.cClassTrib, "");

    // The Simples regime is read for an ME/EPP option only.
    const TRegimeApuracaoSN dois = StrToRegimeApuracaoSN(ok, "2");
    // Makes sure that "2" is a known regime. Were it the default value, the comparison below would
    // also pass when nothing had been read.
    ASSERT_NE(dois, TRegimeApuracaoSN{});
    const TNFSe& meepp = c.ler(doc("<DadosDPS><DhEmi>2026-01-02</DhEmi><OpSimpNac>3</OpSimpNac>"
                                   "<RegApTribSN>2</RegApTribSN></DadosDPS>"));
    EXPECT_EQ(meepp.RegimeApuracaoSN, dois);
    // The issue stamp may be a date without a time, although the fixture gives both.
    EXPECT_EQ(meepp.DataEmissaoRps, qv::encodeDate(2026, 1, 2));

    // Errors that end the read.
    const std::pair<const char*, std::string> erros[] = {
        {"Valor string inválido para TfinNFSe: 3",
         "<ControleIBSCBS><FinNFSe>3</FinNFSe></ControleIBSCBS>"},
        {"TfinNFSe", "<ControleIBSCBS/>"},
        {"DhEmi", "<DadosDPS><TpEmit>1</TpEmit></DadosDPS>"},
        {"DhEmi", "<DadosDPS><DhEmi>2026-02-30T10:00:00</DhEmi></DadosDPS>"},
    };
    // Four failures: a purpose code outside its table, the purpose missing, the issue stamp
    // missing, and a stamp with the right shape for a day that does not exist, 30 February. The
    // search is for a part of the message, and a read that does not raise gives an empty text and
    // fails.
    for (const auto& [esperado, grupos] : erros) {
        const std::string erro = levantado([&] { c.ler(doc(grupos)); });
        EXPECT_NE(erro.find(esperado), std::string::npos) << grupos << ": " << erro;
    }

    c.componente.Configuracoes().Geral().SetCodigoMunicipio(9400017);
    EXPECT_EQ(c.p().NomeClasse(), "TFscNFSeProviderSpeedGovAPIPropria");
    EXPECT_FALSE(c.p().ConfigAssinar().EnviarEvento);
}

TEST(FamiliasComLeitor, Publica)
{
    Cidade c(9400018);
    ASSERT_TRUE(c.componente.Provider());
    IFscNFSeXProvider& p = c.p();
    EXPECT_EQ(p.NomeClasse(), "TFscNFSeProviderPublica");
    // The captions for out-of-town tax have a text of their own, while the simple code no1 below
    // has the short form of number, dash and text.
    EXPECT_EQ(p.NaturezaOperacaoDescricao(TnfseNaturezaOperacao::no511),
              "511 - ISS devido para outro município (Simples Nacional)");
    EXPECT_EQ(p.NaturezaOperacaoDescricao(TnfseNaturezaOperacao::no1), "1 - Tributação no município");

    // "Condicao" occurs both in the group and inside the first instalment, and the second
    // instalment has neither that element nor a due date. Both must still count as one instalment
    // each.
    const std::string condicao = "<CondicaoPagamento><Condicao>A_PRAZO</Condicao>"
                                 "<Parcelas><Condicao>A_PRAZO</Condicao><Parcela>1</Parcela><Valor>50.25</Valor>"
                                 "<DataVencimento>2024-04-10</DataVencimento></Parcelas>"
                                 "<Parcelas><Parcela>2</Parcela><Valor>49.75</Valor></Parcelas></CondicaoPagamento>";
    const std::string obra = "<ConstrucaoCivil><TipoIdentificacaoObra>2</TipoIdentificacaoObra><CodigoObra>C1</CodigoObra>"
                             "<Art>A9</Art><Cib>77</Cib></ConstrucaoCivil>";
    // The instalments of an NFS-e and of an RPS, each read once and in document order.
    const std::string documentos[] = {
        "<CompNfse><Nfse><InfNfse id=\"n1\"><Numero>1</Numero>" + condicao + obra + "</InfNfse></Nfse></CompNfse>",
        "<Rps><InfRps><IdentificacaoRps><Numero>2</Numero></IdentificacaoRps>" + condicao + obra + "</InfRps></Rps>"};
    for (const std::string& xml : documentos) {
        const TNFSe& n = c.ler(xml);
        const auto& parcelas = n.CondicaoPagamento.Parcelas;
        // The beginning of the document in the message tells which of the two kinds failed.
        ASSERT_EQ(parcelas.Count(), 2) << xml.substr(0, 10);
        EXPECT_EQ(parcelas.Items(0).Parcela, "1");
        EXPECT_DOUBLE_EQ(parcelas.Items(0).Valor, 50.25);
        EXPECT_EQ(parcelas.Items(0).DataVencimento, qv::encodeDate(2024, 4, 10));
        EXPECT_EQ(parcelas.Items(1).Parcela, "2");
        // The number of instalments is a field of its own and is not filled from the two that were
        // read.
        EXPECT_EQ(n.CondicaoPagamento.QtdParcela, 0);
        EXPECT_EQ(n.ConstrucaoCivil.Tipo, 2);
        // This family's "Cib" goes to the property registration, as text; in the Tecnos reader it
        // fills a numeric field instead.
        EXPECT_EQ(n.ConstrucaoCivil.inscImobFisc, "77");
        EXPECT_EQ(n.ConstrucaoCivil.Endereco.Endereco, "");
    }
    // "id" in lower case is this family's identifier; the document below has "Id" and gets none.
    EXPECT_EQ(c.ler(documentos[0]).infNFSe.ID, "n1");
    // "Id" with a capital letter is not this family's identifier; no "Parcelas": no instalment.
    const TNFSe& d = c.ler("<CompNfse><Nfse><InfNfse Id=\"n2\"><CondicaoPagamento/>"
                           "<ConstrucaoCivil><EnderecoCompleto><Logradouro>Rua Obra</Logradouro><CodigoPais>1058</CodigoPais>"
                           "</EnderecoCompleto></ConstrucaoCivil></InfNfse></Nfse></CompNfse>");
    EXPECT_EQ(d.infNFSe.ID, "");
    EXPECT_EQ(d.CondicaoPagamento.Parcelas.Count(), 0);
    EXPECT_EQ(d.ConstrucaoCivil.Endereco.Endereco, "Rua Obra");
    // The country of the works' address is kept as the number written, without the ISO look-up
    // that gives 0 for 1058 in other readers.
    EXPECT_EQ(d.ConstrucaoCivil.Endereco.CodigoPais, 1058);
}

TEST(FamiliasComLeitor, ISSFortaleza)
{
    Cidade c(9400019);
    ASSERT_TRUE(c.componente.Provider());
    EXPECT_EQ(c.p().NomeClasse(), "TFscNFSeProviderISSFortaleza");
    EXPECT_EQ(c.p().ConfigSchemas().Recepcionar, "servico_enviar_lote_rps_envio_v04.xsd");
    EXPECT_EQ(c.p().ConfigMsgDados().CancelarNFSe.InfElemento, "Prestador");

    const TNFSe& n = c.ler(qv::readWholeFile(dados("issfortaleza_rps.xml")));
    // References without a prefix only, in document order.
    ASSERT_EQ(n.IBSCBS.gRefNFSe.Count(), 2);
    EXPECT_EQ(n.IBSCBS.gRefNFSe.Items(1).refNFSe, "23044002212345678000195000000000000426031234567891");
    ASSERT_EQ(n.IBSCBS.valores.gReeRepRes.documentos.Count(), 2);
    EXPECT_DOUBLE_EQ(n.IBSCBS.valores.gReeRepRes.documentos.Items(1).vlrReeRepRes, 20.5);
    EXPECT_EQ(n.IBSCBS.valores.gReeRepRes.documentos.Items(0).fornec.CNPJCPF, "11122233396");
    EXPECT_EQ(n.IBSCBS.dest.ender.endNac.cMun, 2304400);
    // The city code is stored, but its name is not fetched from the services table.
    EXPECT_EQ(n.IBSCBS.dest.ender.endNac.xMunicipio, "");  // no look-up
    EXPECT_EQ(n.Servico.Evento.xNome, "Festival");
    EXPECT_EQ(n.Servico.Valores.tribFed.CST, TCST::cst01);
    EXPECT_DOUBLE_EQ(n.Servico.Valores.tribFed.vBCPisCofins, 500);
    EXPECT_EQ(n.ConstrucaoCivil.Endereco.Bairro, "Aldeota");

    // The first argument goes inside "Servico" and the second beside it, so a case can put a group
    // at either level.
    auto rps = [](const std::string& servico, const std::string& resto) {
        return "<Rps><InfRps><IdentificacaoRps><Numero>1</Numero></IdentificacaoRps><Servico>" + servico +
               "</Servico>" + resto + "</InfRps></Rps>";
    };
    // No "IbsCbs": the group as created; empty PIS/COFINS codes; a base outside "Valores" is not read.
    const TNFSe& v = c.ler(rps("<Valores><ValorServicos>1</ValorServicos></Valores><BaseCalculoPisCofins>9</BaseCalculoPisCofins>", ""));
    // Without the group the list of references is empty, not absent, so it can be counted without
    // a check.
    EXPECT_EQ(v.IBSCBS.gRefNFSe.Count(), 0);
    EXPECT_EQ(v.Servico.Valores.tribFed.CST, TCST::cstVazio);
    EXPECT_EQ(v.Servico.Valores.tribFed.tpRetPisCofins, TtpRetPisCofins::trVazio);
    EXPECT_DOUBLE_EQ(v.Servico.Valores.tribFed.vBCPisCofins, 0);
    // Codes the conversions do not know end the read; so does an "IbsCbs" without its purpose.
    const std::pair<const char*, std::string> erros[] = {
        {"TfinNFSe", "<IbsCbs/>"},
        {"CodigoMunicipio", "<IbsCbs><CodigoIndicadorFinalidadeNFSe>0</CodigoIndicadorFinalidadeNFSe>"
                            "<CodigoIndicadorOperacaoUsoConsumoPessoal>0</CodigoIndicadorOperacaoUsoConsumoPessoal>"
                            "<TipoOp>1</TipoOp><TipoEnteGovernamental>1</TipoEnteGovernamental><IndDest>0</IndDest>"
                            "<Imovel><Endereco><CodigoMunicipio>23A</CodigoMunicipio></Endereco></Imovel></IbsCbs>"},
    };
    // The first case fails at once, as the purpose is missing. The second gives valid codes for
    // everything before the address, so the read gets as far as the city code "23A", which is no
    // number.
    for (const auto& [esperado, resto] : erros) {
        const std::string erro = levantado([&] { c.ler(rps("", resto)); });
        EXPECT_NE(erro.find(esperado), std::string::npos) << resto << ": " << erro;
    }
    // An NFS-e never fills the IBS/CBS or event groups from this layout.
    const TNFSe& nfse = c.ler("<CompNfse><Nfse><InfNfse><Numero>5</Numero><Eventos><NomeEvento>X</NomeEvento></Eventos>"
                              "<IbsCbs><CodigoIndicadorOperacao>1</CodigoIndicadorOperacao></IbsCbs></InfNfse></Nfse></CompNfse>");
    // Both groups are present in this document and would be found by a reader that ignored the
    // document's type.
    EXPECT_EQ(nfse.Servico.Evento.xNome, "");
    EXPECT_EQ(nfse.IBSCBS.cIndOp, "");
}

TEST(FamiliasComLeitor, ISSGoiania)
{
    Cidade c(9400020);
    ASSERT_TRUE(c.componente.Provider());
    EXPECT_EQ(c.p().NomeClasse(), "TFscNFSeProviderISSGoiania200");
    // The literal holds four characters, a backslash and an s followed by a backslash and an n,
    // with no white space in it.
    EXPECT_EQ(c.p().ConfigGeral().QuebradeLinha, "\\s\\n");
    EXPECT_EQ(c.p().ConfigSchemas().Recepcionar, "nfse_gyn_v02.xsd");
    // The document is read twice, first without the city list and then with it, so the difference
    // in the names comes from the list alone.
    const std::string doc =
        "<CompNfse><Nfse><InfNfse><Numero>1</Numero>"
        "<PrestadorServico><Endereco><Logradouro>Rua L</Logradouro><CodigoMunicipio>5208707</CodigoMunicipio>"
        "<CodigoPais>1058</CodigoPais></Endereco></PrestadorServico>"
        "<DeclaracaoPrestacaoServico><InfDeclaracaoPrestacaoServico><TomadorServico><RazaoSocial>T</RazaoSocial>"
        "<Endereco><Endereco>Av T</Endereco><CodigoMunicipio>5201405</CodigoMunicipio><Uf>XX</Uf></Endereco>"
        "<EnderecoExterior><CodigoPais>249</CodigoPais></EnderecoExterior></TomadorServico>"
        "</InfDeclaracaoPrestacaoServico></DeclaracaoPrestacaoServico></InfNfse></Nfse></CompNfse>";

    // Without the city list both names stay empty.
    const TNFSe& sem = c.ler(doc);
    EXPECT_EQ(sem.Prestador.Endereco.xMunicipio, "");
    // The provider's street stands in "Logradouro", which this reader does not take for it; the
    // customer's stands in a nested "Endereco", which is read.
    EXPECT_EQ(sem.Prestador.Endereco.Endereco, "");  // no "Logradouro" fallback
    EXPECT_EQ(sem.Prestador.Endereco.CodigoPais, 1058);

    // The list (Windows-1252, as kept beside the program): codes without their first digit; a line
    // with the full code, or without three fields, matches nothing.
    qv::writeFileAtomically(c.lugares.places().data / "CidadesISSGoiania.txt",
                            "5208707;Errada;XX\r\n208707;Goi\xE2nia ; GO \r\n201405\r\n201405;Aparecida;GO\r\n");
    // The list is found by this read although the component is the same, so it is not fixed at the
    // time the city is selected. Code 5208707 loses its first digit and matches "208707", whose
    // name and state are trimmed of spaces; the line with the full code comes first and is passed
    // over. For 5201405 the line without fields is skipped and the next one gives "Aparecida". The
    // byte E2 is "â" in Windows-1252.
    const TNFSe& n = c.ler(doc);
    EXPECT_EQ(n.Prestador.Endereco.xMunicipio, "Goiânia");
    EXPECT_EQ(n.Prestador.Endereco.UF, "GO");
    EXPECT_EQ(n.Tomador.Endereco.xMunicipio, "Aparecida");
    EXPECT_EQ(n.Tomador.Endereco.UF, "EX");  // the foreign group wins
    EXPECT_EQ(n.Tomador.Endereco.CodigoPais, 249);
    EXPECT_EQ(n.Tomador.Endereco.Endereco, "Av T");
}

TEST(FamiliasComLeitor, ISSIntel)
{
    Cidade c(9400021);
    ASSERT_TRUE(c.componente.Provider());
    EXPECT_EQ(c.p().NomeClasse(), "TFscNFSeProviderISSIntel");
    auto rps = [](const std::string& servico, const std::string& fora = "") {
        return "<Rps><InfRps><IdentificacaoRps><Numero>1</Numero></IdentificacaoRps>" + fora + "<Servico>" + servico +
               "</Servico></InfRps></Rps>";
    };
    struct Caso {
        const char* nome;
        std::string valores;
        double issRetido, liquido;
    };
    // The net value is always worked out, so the 90 stated in the first case gives way to 100.
    // With "IssRetido" 1 and no retained amount, the ISS of 5 is used: 100 less 5 is 95. With 2 it
    // is not taken off. In the last case 100.10 less 0.65, 3 and 0.45 is 96.
    const Caso casos[] = {
        {"liquido lido substituido", "<ValorServicos>100</ValorServicos><ValorLiquidoNfse>90</ValorLiquidoNfse>", 0, 100},
        {"retido sem valor", "<ValorServicos>100</ValorServicos><IssRetido>1</IssRetido><ValorIss>5</ValorIss>", 5, 95},
        {"nao retido", "<ValorServicos>100</ValorServicos><IssRetido>2</IssRetido><ValorIss>5</ValorIss>", 0, 100},
        {"retencoes", "<ValorServicos>100.10</ValorServicos><ValorPis>0.65</ValorPis><ValorCofins>3</ValorCofins>"
                      "<DescontoIncondicionado>0.45</DescontoIncondicionado>", 0, 96},
    };
    for (const Caso& k : casos) {
        const TNFSe& n = c.ler(rps("<Valores>" + k.valores + "</Valores><CodigoMunicipio>4106902</CodigoMunicipio>"));
        EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorIssRetido, k.issRetido) << k.nome;
        EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorLiquidoNfse, k.liquido) << k.nome;
        // The city of incidence is filled from the service's city code, and its name comes from
        // the services table.
        EXPECT_EQ(n.Servico.MunicipioIncidencia, 4106902) << k.nome;
        EXPECT_EQ(n.Servico.xMunicipioIncidencia, "Curitiba/PR") << k.nome;
    }
    // "CodigoNbs" stands both beside and inside "Servico", with different texts, so the result
    // shows from which level it is read.
    const TNFSe& p = c.ler(rps("<Valores><PisCofinsCst>01</PisCofinsCst><BcPisCofins>10</BcPisCofins></Valores>"
                               "<CodigoNbs>1</CodigoNbs><MunicipioPrestacaoServico>41069A</MunicipioPrestacaoServico>"
                               "<InformacoesComplementares>x</InformacoesComplementares>",
                               "<CodigoNbs>fora</CodigoNbs>"));
    EXPECT_EQ(p.Servico.Valores.tribFed.CST, TCST::cst01);
    EXPECT_DOUBLE_EQ(p.Servico.Valores.tribFed.vBCPisCofins, 10);
    EXPECT_EQ(p.Servico.CodigoNBS, "1");
    // The text field takes the code as it is. The fields that need a number or a known city cannot
    // use "41069A" and stay at 0 and empty, without an error.
    EXPECT_EQ(p.Servico.CodigoMunicipio, "41069A");
    EXPECT_EQ(p.Servico.MunicipioIncidencia, 0);
    EXPECT_EQ(p.Servico.MunicipioPrestacaoServico, "");
    EXPECT_EQ(p.InformacoesComplementares, "");
}

TEST(FamiliasComLeitor, ISSNet)
{
    // Prefixes one after the other in the list's order, others kept.
    EXPECT_EQ(TNFSeRClass_RemoverPrefixos("<ns2:A><ns1:ns2:B/></ns2:A><ns2:ns1:C/><ns6:D>x</ns6:D>"),
              "<A><B/></A><ns1:C/><ns6:D>x</ns6:D>");

    Cidade c(9400022);
    ASSERT_TRUE(c.componente.Provider());
    EXPECT_EQ(c.p().NomeClasse(), "TFscNFSeProviderISSNet");
    // The unclosed "<br>" makes this text malformed XML, so it can be parsed only after the reader
    // has prepared it. It also mixes the removed prefix "ns2" with "ns6", which is kept in the
    // clean-up, and has breaks between and inside the elements.
    const std::string nfse =
        "<?xml version=\"1.0\"?>\r\n<ns2:CompNfse xmlns:ns2=\"urn:n\"><ns2:Nfse><ns2:InfNfse Id=\"X1\">\n"
        "<ns2:Numero>7</ns2:Numero><ns6:CodigoVerificacao xmlns:ns6=\"urn:6\">CV6</ns6:CodigoVerificacao>"
        "<ns2:Servico><ns2:Valores><ns2:ValorServicos>10</ns2:ValorServicos></ns2:Valores>"
        "<ns2:Discriminacao>linha um<br>linha dois&#xD;\r\n junto\tfim &amp;lt;x&amp;gt;</ns2:Discriminacao>"
        "</ns2:Servico></ns2:InfNfse></ns2:Nfse></ns2:CompNfse>";
    const TNFSe& n = c.ler(nfse);
    EXPECT_EQ(n.Numero, "7");
    // The prefix "ns6" is not in the clean-up list, yet the element is found.
    EXPECT_EQ(n.CodigoVerificacao, "CV6");
    EXPECT_EQ(n.infNFSe.ID, "");
    // The "<br>" becomes a line break. The encoded carriage return, the real break and the tab are
    // dropped without a space in their place, so "junto" and "fim" run together, while the space
    // before "junto" is the document's own. The escaped angle brackets around "x" vanish as well.
    EXPECT_EQ(n.Servico.Discriminacao, "linha um\r\nlinha dois juntofim x");

    // Copied as a text because the provider it comes from is replaced on the next line. It serves
    // below to show that the 2.04 provider has captions of its own for some codes and keeps the
    // earlier ones for the rest.
    const std::string legendaBase3 = c.p().NaturezaOperacaoDescricao(TnfseNaturezaOperacao::no3);
    c.componente.Configuracoes().Geral().SetCodigoMunicipio(9400023);
    EXPECT_EQ(c.p().NomeClasse(), "TFscNFSeProviderISSNet204");
    EXPECT_EQ(c.p().NaturezaOperacaoDescricao(TnfseNaturezaOperacao::no7),
              "7 - Exigibilidade Suspensa por Processo Administrativo");
    EXPECT_EQ(c.p().NaturezaOperacaoDescricao(TnfseNaturezaOperacao::no3), legendaBase3);
    const TNFSe& n204 = c.ler("<CompNfse><Nfse><InfNfse><Numero>8</Numero><DeclaracaoPrestacaoServico>"
                              "<InfDeclaracaoPrestacaoServico><Servico><Valores><ValorServicos>1</ValorServicos></Valores>"
                              "<Discriminacao>a<br >b</Discriminacao></Servico></InfDeclaracaoPrestacaoServico>"
                              "</DeclaracaoPrestacaoServico></InfNfse></Nfse></CompNfse>");
    // The "<br >", with a space inside the tag, becomes a semicolon, which this version leaves in
    // the text instead of turning it into a line break.
    EXPECT_EQ(n204.Servico.Discriminacao, "a;b");

    c.componente.Configuracoes().Geral().SetCodigoMunicipio(9400024);
    EXPECT_EQ(c.p().NomeClasse(), "TFscNFSeProviderISSNetAPIPropria");
    EXPECT_EQ(c.p().ConfigMsgDados().CancelarNFSe.DocElemento, "pedRegEvento");
    EXPECT_EQ(c.p().ConfigSchemas().Recepcionar, "schema_v101-ISSNet.xsd");
    // This layout is neither ABRASF form: the root is "DPS". The description holds a "<BR/>" and a
    // bare "&", and the address of the works has its "CEP" outside "endNac".
    const TNFSe& dps = c.ler(
        "<DPS><infDPS><serv><cServ><xDescServ>um<BR/>dois & tres</xDescServ></cServ>"
        "<obra><end><CEP>11111111</CEP><endNac><cMun>5103403</cMun></endNac><xLgr>Rua Obra</xLgr></end></obra>"
        "<atvEvento><xNome>Feira</xNome><end><endExt><cPais>US</cPais><cEndPost>10001</cEndPost></endExt></end></atvEvento>"
        "</serv></infDPS></DPS>");
    EXPECT_EQ(dps.ConstrucaoCivil.Endereco.CodigoMunicipio, "5103403");
    EXPECT_EQ(dps.ConstrucaoCivil.Endereco.CEP, "");  // "endNac" without its own CEP
    EXPECT_EQ(dps.ConstrucaoCivil.Endereco.Endereco, "Rua Obra");
    // The two-letter "US" leads to the same 2496 that the ISO number 840 gives in the Ginfes test.
    // The foreign postal code goes into the ordinary CEP field.
    EXPECT_EQ(dps.Servico.Evento.Endereco.CodigoPais, 2496);
    EXPECT_EQ(dps.Servico.Evento.Endereco.CEP, "10001");
    // The "<BR/>" is replaced by a space here, and the bare "&" comes through as a character of
    // the text.
    EXPECT_EQ(dps.Servico.Discriminacao, "um dois & tres");
    const TNFSe& ext = c.ler("<DPS><infDPS><serv><obra><end><endExt><cPais>US</cPais><xCidade>NY</xCidade></endExt>"
                             "</end></obra></serv></infDPS></DPS>");
    EXPECT_EQ(ext.ConstrucaoCivil.Endereco.CodigoPais, 2496);
    EXPECT_EQ(ext.ConstrucaoCivil.Endereco.xMunicipio, "NY");
    // The foreign country of the works is not carried over to the provider's address.
    EXPECT_EQ(ext.Prestador.Endereco.CodigoPais, 0);
}

TEST(FamiliasComLeitor, NFEletronica)
{
    Cidade c(9400025);
    ASSERT_TRUE(c.componente.Provider());
    EXPECT_EQ(c.p().NomeClasse(), "TFscNFSeProviderNFEletronica");
    EXPECT_EQ(c.p().ConfigSchemas().ConsultarLinkNFSe, "nfse.xsd");
    EXPECT_TRUE(c.p().ConfigGeral().Autenticacao.RequerChaveAutorizacao);

    const TNFSe& n = c.ler(qv::readWholeFile(dados("nfeletronica_nfse.xml")));
    EXPECT_EQ(n.tpXML, TtpXML::txmlNFSe);
    EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorLiquidoNfse, 900);
    EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorTotalNotaFiscal, 1000);
    // 5 is the rate for the whole document; it applies because the fixture's "Retencao" has no ISS
    // rate. The last check of this test has one, and there 2 replaces 5.
    EXPECT_DOUBLE_EQ(n.Servico.Valores.Aliquota, 5);  // "aliq_iss", no ISS rate in "Retencao"
    EXPECT_DOUBLE_EQ(n.Servico.Valores.AliquotaInss, 11);
    ASSERT_EQ(n.Servico.ItemServico.Count(), 3);
    EXPECT_EQ(n.Servico.ItemServico.Items(0).Descricao, "Conserto\r\nplaca");
    EXPECT_EQ(n.Servico.ItemServico.Items(2).Unidade, "UN");
    EXPECT_EQ(n.Servico.Discriminacao, "");
    EXPECT_FALSE(c.p().ConfigGeral().DetalharServico);
    EXPECT_EQ(n.Tomador.Endereco.Numero, "");  // "Numero" is the provider's element, not the customer's

    // A lower-case closing tag is no NFS-e: the ABRASF 1.x RPS reader finds nothing in it, which
    // is an error naming the document, and the list keeps nothing.
    c.componente.NotasFiscais().Clear();
    // Written out so that the complete message can be compared. A load that succeeds reaches
    // ADD_FAILURE, which records the failure without throwing, so the handler below does not
    // swallow it.
    try {
        c.componente.NotasFiscais().LoadFromString("<nfse><NF><Numero>1</Numero></NF></nfse>");
        ADD_FAILURE() << "a document with nothing to read was loaded";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Nenhuma NFS-e ou RPS lida do documento: \"nfse\".");
    }
    // The document had been parsed by the time the error arose, and still it does not stay in the
    // list.
    EXPECT_EQ(c.componente.NotasFiscais().Count(), 0);
    // A rate in "Retencao" replaces the document's.
    EXPECT_DOUBLE_EQ(c.ler("<NFSE><aliq_iss>5</aliq_iss><Retencao><ISS>2</ISS></Retencao></NFSE>").Servico.Valores.Aliquota, 2);
}

TEST(FamiliasComLeitor, ISSNetQuebrasDentroDaTagETextoEmLatin1)
{
    // Documents in ISO-8859-1 that say so, with line breaks and tabs inside their tags: the tags
    // stay whole, the accents are decoded once, and breaks in texts go as before.
    const std::string abrasf1 =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<ns2:CompNfse\r\n\txmlns:ns2=\"urn:n\"><ns2:Nfse><ns2:InfNfse\n"
        "\tId=\"X1\"><ns2:Numero>7</ns2:Numero><ns2:Servico><ns2:Valores><ns2:ValorServicos>10</ns2:ValorServicos>"
        "</ns2:Valores><ns2:Discriminacao>Manutenção\nde serviço</ns2:Discriminacao></ns2:Servico></ns2:InfNfse>"
        "</ns2:Nfse></ns2:CompNfse>";
    // Breaks and tabs stand where XML needs white space between a tag's name and its attributes.
    // Were they simply deleted, "CompNfse" and "xmlns" would become one name.
    const std::string abrasf2 =
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<CompNfse\n xmlns=\"http://www.abrasf.org.br/nfse.xsd\">"
        "<Nfse\tversao=\"2.04\"><InfNfse><Numero>8</Numero><DeclaracaoPrestacaoServico><InfDeclaracaoPrestacaoServico>"
        "<Servico><Valores><ValorServicos>1</ValorServicos></Valores><Discriminacao>Manutenção\nde serviço</Discriminacao>"
        "</Servico></InfDeclaracaoPrestacaoServico></DeclaracaoPrestacaoServico></InfNfse></Nfse></CompNfse>";
    const std::string dps =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<DPS\n\txmlns=\"http://www.sped.fazenda.gov.br/nfse\"\n\tversao=\"1.01\">"
        "<infDPS\r\n Id=\"DPS1\"><nDPS>3</nDPS><serv><cServ><xDescServ>Manutenção\nde serviço</xDescServ></cServ></serv>"
        "</infDPS></DPS>";
    // One document for each of the three readers of this family. The DPS counts as an RPS, since
    // it is the declaration and not the issued note.
    struct Caso {
        int cidade;
        std::string xml;
        TtpXML tipo;
    } casos[] = {{9400022, abrasf1, TtpXML::txmlNFSe}, {9400023, abrasf2, TtpXML::txmlNFSe}, {9400024, dps, TtpXML::txmlRPS}};
    Cidade c(9400022);
    for (const auto& k : casos) {
        c.componente.Configuracoes().Geral().SetCodigoMunicipio(k.cidade);
        // The literals are UTF-8 in the program, so they are turned into single-byte text to agree
        // with their declarations. For the letters used here ISO-8859-1 and Windows-1252 have the
        // same bytes, so one conversion serves both.
        const TNFSe& n = c.ler(qv::utf8ToLatin1(k.xml));
        // The break between the two words is removed with nothing in its place, which joins them.
        // The accents show a single decoding: a second one would garble them.
        EXPECT_EQ(n.Servico.Discriminacao, "Manutençãode serviço") << k.cidade;
        EXPECT_EQ(n.tpXML, k.tipo) << k.cidade;
    }
}

TEST(FamiliasComLeitor, NFSeBrasilValoresEDatas)
{
    // The last comma is the decimal mark; dots and earlier commas are dropped as group marks. So
    // "1.234,56" and "1,234,56" both give 1234.56, but "1234.56", having no comma, gives 123456.
    // An empty text or one that is not a number gives 0 instead of an error.
    const std::pair<const char*, double> valores[] = {
        {"1.234,56", 1234.56}, {"1234.56", 123456}, {"1234,56", 1234.56}, {"1,234,56", 1234.56},
        {"", 0}, {"abc", 0}, {"12.345.678,9", 12345678.9}};
    for (const auto& [texto, esperado] : valores)
        EXPECT_DOUBLE_EQ(TNFSeR_NFSeBrasil::LerValor(texto), esperado) << texto;

    Cidade c(9400026);
    ASSERT_TRUE(c.componente.Provider());
    EXPECT_EQ(c.p().NomeClasse(), "TFscNFSeProviderNFSeBrasil");
    // The attribute setting holds the complete attribute with its value, not just its name as in
    // other providers.
    EXPECT_EQ(c.p().ConfigWebServices().AtribVerLote, "versao=\"1\"");
    const TNFSe& n = c.ler(qv::readWholeFile(dados("nfsebrasil_nfse.xml")));
    // The accrual period gives only a year and a month, and the model gets the first day of that
    // month.
    EXPECT_EQ(n.Competencia, qv::encodeDate(2024, 3, 1));
    EXPECT_EQ(n.DataEmissao, qv::encodeDateTime(2024, 3, 5, 14, 30, 0));
    EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorServicos, 1234.56);
    // The figures fit together: 1234.56 of services less the 45.06 of federal tax checked below is
    // 1189.50.
    EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorLiquidoNfse, 1189.5);
    EXPECT_DOUBLE_EQ(n.Servico.Valores.RetencoesFederais, 45.06);
    EXPECT_EQ(n.OutrasInformacoes, "Obs. da nota");
    EXPECT_EQ(n.Servico.MunicipioPrestacaoServico, "Curitiba");
    // The customer's number keeps its dots and dash; it is not reduced to digits.
    EXPECT_EQ(n.Tomador.IdentificacaoTomador.CpfCnpj, "123.456.789-09");
    // The entity stays in the model as five characters, not decoded to a single "&".
    EXPECT_EQ(n.Tomador.RazaoSocial, "Ana &amp; Filhos");
    EXPECT_EQ(n.IdentificacaoRps.Serie, "1");

    // "Competencia" is part of every document built here because a note without it ends the read,
    // as one of the error cases below shows. The wrapper's name is a parameter, so the case with a
    // foreign wrapper can use the same text.
    auto nfse = [](const std::string& declaracao, const std::string& inf, const std::string& raiz = "CompNfse") {
        return declaracao + "<R><" + raiz + "><Nfse><InfNfse><Numero>1</Numero><Competencia>202401</Competencia>" + inf +
               "</InfNfse></Nfse></" + raiz + "></R>";
    };
    // The text's bytes decide: UTF-8 declared as ISO-8859-1 stays UTF-8 (no doubled accents),
    // Windows-1252 bytes are read as such, a text without a declaration is UTF-8.
    const std::string acento = "<Servico><Discriminacao>Manuten\xC3\xA7\xC3\xA3o</Discriminacao></Servico>";
    // The same word in single bytes. A hexadecimal escape takes in all the hex digits that follow
    // it; here the letter "o" ends the last one, which would not happen with a letter from a to f.
    const std::string acento1252 = "<Servico><Discriminacao>Manuten\xE7\xE3o</Discriminacao></Servico>";
    for (const std::string& xml : {nfse("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", acento),
                                   nfse("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", acento1252),
                                   nfse("", acento), nfse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", acento)})
        EXPECT_EQ(c.ler(xml).Servico.Discriminacao, "Manutenção") << xml.substr(0, 45);

    // The net value: zero or missing keeps what the model holds; the RPS's root and "Nfse" alone.
    EXPECT_DOUBLE_EQ(c.ler(nfse("", "<Servico><Valores><ValorLiquidoNFSe>0,00</ValorLiquidoNFSe></Valores></Servico>"))
                         .Servico.Valores.ValorLiquidoNfse, 0);
    // A note under another wrapper is not this family's: nothing is read, which is an error.
    EXPECT_EQ(levantado([&] { c.ler(nfse("", "", "X")); }), "Nenhuma NFS-e ou RPS lida do documento: \"R\" com 1 \"Nfse\".");
    // "Nfse" directly under the root is accepted, so it is the unknown wrapper around it that
    // makes the note unreadable above.
    EXPECT_EQ(c.ler("<R><Nfse><InfNfse><Numero>3</Numero><Competencia>202401</Competencia></InfNfse></Nfse></R>").Numero, "3");
    // Without "Servico" the document's "OutrasInformacoes" stays; "Tomador" is not this family's.
    const TNFSe& o = c.ler(nfse("", "<OutrasInformacoes>Fica</OutrasInformacoes><Tomador><RazaoSocial>X</RazaoSocial></Tomador>"));
    // The note-level text survives because there is no "Servico" that could replace it.
    EXPECT_EQ(o.OutrasInformacoes, "Fica");
    // The "Tomador" group is passed over, so the customer ends with the default name and not with
    // "X".
    EXPECT_EQ(o.Tomador.RazaoSocial, "Tomador Não Identificado");
    // Errors that stop the read, naming what was wrong.
    const std::pair<const char*, std::string> erros[] = {
        {"Competencia", "<R><CompNfse><Nfse><InfNfse><Competencia>2024-03</Competencia></InfNfse></Nfse></CompNfse></R>"},
        {"Competencia", "<R><CompNfse><Nfse><InfNfse><Numero>1</Numero></InfNfse></Nfse></CompNfse></R>"},
        {"DataEmissao", nfse("", "<DataEmissao>2024-03-05</DataEmissao>")},
        {"TnfseNaturezaOperacao", nfse("", "<NaturezaOperacao>999</NaturezaOperacao>")},
    };
    // The cases cover a period with a dash, a missing period, an issue date in year-first order,
    // and a nature of operation outside its table. Each message has to contain the element or the
    // type concerned.
    for (const auto& [esperado, xml] : erros) {
        const std::string erro = levantado([&] { c.ler(xml); });
        EXPECT_NE(erro.find(esperado), std::string::npos) << xml << ": " << erro;
    }
}

TEST(FamiliasComLeitor, EntradasHostis)
{
    // Every city of the table above: the large inputs too, since these readers prepare the text.
    Cidade c(9400001);
    // The section headings are the source of the cities, so a section added to the table is tested
    // without a change here. The search goes on one character after the last hit, and "[94" leaves
    // out the section of Curitiba, which has no provider.
    for (std::size_t p = std::string_view(kTabela).find("[94"); p != std::string_view::npos;
         p = std::string_view(kTabela).find("[94", p + 1)) {
        // Takes the seven digits after the bracket; a code of another length would be cut short or
        // end in a conversion error.
        const int cidade = std::stoi(std::string(kTabela + p + 1, 7));
        c.componente.Configuracoes().Geral().SetCodigoMunicipio(cidade);
        ASSERT_TRUE(c.componente.Provider()) << cidade;
        // The helper requires an exception and an empty list for each input and then clears the
        // list, so the same component can go on to the next city.
        teste::ConferirEntradasHostis(c.componente, cidade, true);
    }
}
