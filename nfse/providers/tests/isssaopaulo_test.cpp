// ISSSaoPaulo: the note ("NFe") of layouts 1 and 2 and the RPS.
#include "apoio_proprios.h"

#include "ProvedorISSSaoPaulo.h"

#include <atomic_file.h>
#include <datetime.h>
#include <text.h>
#include <xml_schema.h>

#include <filesystem>

#include <gtest/gtest.h>

using namespace nfse;
using proprios::Ambiente;
using proprios::mensagem;

namespace {

// This city selects the provider at version "1" without the tax-reform flag, and kSaoPaulo2
// selects version "2" with it. A test picks its layout only through these two codes.
constexpr int kSaoPaulo1 = 9460002;
constexpr int kSaoPaulo2 = 9460003;

// Golden of a note: the moment of the read is the receipt time, between the clock before and after.
void conferirNota(int cidade, const char* fixture, const char* golden)
{
    // Read before the load, so that the receipt time the reader stamps must fall between this
    // value and the clock read at the end.
    const TDateTime antes = qv::now();
    TDateTime recebida = 0;
    // The hook saves the receipt time and then sets it to 0, because a clock value changes on each
    // run and could not match a stored dump.
    proprios::conferirComGolden(cidade, fixture, golden, proprios::kTabela, [&](TNFSe& n) {
        recebida = n.dhRecebimento;
        n.dhRecebimento = 0;
    });
    // recebida starts at 0, so this check also fails if the hook never ran or the reader left the
    // receipt time unset.
    EXPECT_LE(antes, recebida);
    EXPECT_LE(recebida, qv::now());
}

// Builds a note with no namespace and no number. A case whose elements leave the note at its
// defaults has to add a number itself, or the load is refused.
std::string nfe(const std::string& dentro) { return "<NFe>" + dentro + "</NFe>"; }

} // namespace

TEST(ISSSaoPaulo, NotaLayout1ComoOGolden) { conferirNota(kSaoPaulo1, "isssaopaulo_nfse.xml", "isssaopaulo_nfse.dump"); }

TEST(ISSSaoPaulo, NotaLayout2ComoOGolden) { conferirNota(kSaoPaulo2, "isssaopaulo_nfse_v2.xml", "isssaopaulo_nfse_v2.dump"); }

// The RPS goes straight to the comparison, with no hook to blank a field, so everything in its
// dump has to be the same on each run.
TEST(ISSSaoPaulo, RpsComoOGolden) { proprios::conferirComGolden(kSaoPaulo1, "isssaopaulo_rps.xml", "isssaopaulo_rps.dump"); }

TEST(ISSSaoPaulo, EsquemasPublicados)
{
    // The empty macro is tested apart from the path, because an empty base would leave the
    // relative path "nfse-schemas", which could happen to exist in the working directory. The skip
    // leaves the test at once, so no schema is opened.
    const std::filesystem::path pacotes = std::filesystem::path(QUORVEL_FIXTURES) / "nfse-schemas";
    if (std::string(QUORVEL_FIXTURES).empty() || !std::filesystem::exists(pacotes))
        GTEST_SKIP() << "published schema packages not found";
    // A note is validated inside the query answer that brings it; in the layout the answer's
    // children carry no namespace, so the copy validated drops the fixture's default one.
    struct Caso {
        const char* fixture;
        const char* pacote;
        const char* esquema;
        // Names of the elements where the fixture is known to depart from the published schema.
        // Adding a name here accepts a new departure, so porque has to explain it; that text is
        // printed when the case fails.
        std::vector<std::string> afastamentos;
        const char* porque;
    } casos[] = {
        {"isssaopaulo_nfse.xml", "paulistana-v01", "RetornoConsulta_v01.xsd", {"NumeroRPS", "RetencaoPisCofins"},
         "an RPS number with a hyphen as some issuers type it, and the PIS/COFINS withholding of layout 2 in a "
         "layout-1 note, both read as they come"},
        {"isssaopaulo_nfse_v2.xml", "paulistana-v02", "RetornoConsulta_v02.xsd",
         {"CNPJ", "CPF", "DataCancelamento", "NIF", "NBS"},
         "an empty CNPJ beside the CPF the reader falls back to, a cancellation date without a time, an empty NIF "
         "beside the reason it is missing, and the NBS code where issuers put it"},
    };
    for (const auto& c : casos) {
        std::string xml = qv::readWholeFile(std::string(QUORVEL_TEST_DATA) + "/dados/" + c.fixture);
        // The XML declaration must go because it may not stand inside another element. This relies
        // on the fixture having one: without "?>" find gives npos, npos + 2 wraps to 1, and only
        // the first character would be cut. The namespace text is matched literally, with its
        // leading blank and double quotes.
        xml = qv::replaceAll(xml.substr(xml.find("?>") + 2), " xmlns=\"http://www.prefeitura.sp.gov.br/nfe\"", "");
        // Only the root carries the p1 prefix, so Cabecalho and the note inside it stay in no
        // namespace, as the layout wants. A default xmlns here would pull the children into the
        // namespace too.
        xml = "<p1:RetornoConsulta xmlns:p1=\"http://www.prefeitura.sp.gov.br/nfe\"><Cabecalho Versao=\"1\">"
              "<Sucesso>true</Sucesso></Cabecalho>" + xml + "</p1:RetornoConsulta>";
        qv::XmlSchemaValidator esquemas(pacotes / c.pacote);
        // An empty answer is the pass; otherwise the returned text appears in the failure beside
        // the fixture and the reason for its departures.
        EXPECT_EQ(esquemas.validateDepartingAt(xml, c.esquema, c.afastamentos), "") << c.fixture << " (" << c.porque << ")";
    }
}

TEST(ISSSaoPaulo, ProvedorPorVersao)
{
    // One environment serves both versions; the loop changes its city and then asks for the
    // provider again, so each pass checks the configuration of the city just set.
    Ambiente a(kSaoPaulo1);
    struct Caso {
        int cidade;
        const char* versao;
        bool reforma;
    } casos[] = {{kSaoPaulo1, "1", false}, {kSaoPaulo2, "2", true}};
    for (const auto& c : casos) {
        a.Cidade(c.cidade);
        IFscNFSeXProvider& p = a.Provedor();
        EXPECT_EQ(p.NomeClasse(), "TFscNFSeProviderISSSaoPaulo");
        // The version is read through the derived class. The ASSERT ends the test if the provider
        // is of another class, since the next line uses the pointer.
        auto* sp = dynamic_cast<TFscNFSeProviderISSSaoPauloVersao*>(&p);
        ASSERT_TRUE(sp);
        EXPECT_EQ(sp->VersaoDFe(), c.versao);
        EXPECT_EQ(p.ConfigGeral().Particularidades.AtendeReformaTributaria, c.reforma) << c.versao;
        EXPECT_EQ(p.ConfigGeral().QuebradeLinha, "|");
        EXPECT_TRUE(p.ConfigGeral().ServicosDisponibilizados.TestarEnvio);
        EXPECT_TRUE(p.ConfigAssinar().LoteGerarNFSe);
        EXPECT_TRUE(p.ConfigAssinar().AssinaturaAdicional);
        EXPECT_FALSE(p.ConfigAssinar().IncluirURI);
        // The version digit is part of each schema name: "1" gives "PedidoEnvioLoteRPS_v01.xsd"
        // and "2" gives "PedidoEnvioLoteRPS_v02.xsd". The header data is the bare digit. The test
        // service shares the batch schema, while a single RPS has its own.
        const std::string v = c.versao;
        EXPECT_EQ(p.ConfigSchemas().Recepcionar, "PedidoEnvioLoteRPS_v0" + v + ".xsd");
        EXPECT_EQ(p.ConfigSchemas().Teste, "PedidoEnvioLoteRPS_v0" + v + ".xsd");
        EXPECT_EQ(p.ConfigSchemas().GerarNFSe, "PedidoEnvioRPS_v0" + v + ".xsd");
        EXPECT_EQ(p.ConfigSchemas().ConsultarNFSeServicoTomado, "PedidoConsultaNFePeriodo_v0" + v + ".xsd");
        EXPECT_EQ(p.ConfigSchemas().CancelarNFSe, "PedidoCancelamentoNFe_v0" + v + ".xsd");
        EXPECT_EQ(p.ConfigMsgDados().DadosCabecalho, v);
        EXPECT_EQ(p.ConfigMsgDados().LoteRps.InfElemento, "RPS");
        EXPECT_EQ(p.ConfigMsgDados().LoteRpsSincrono.DocElemento, "PedidoEnvioLoteRPS");
        EXPECT_EQ(p.ConfigMsgDados().ConsultarNFSeRps.DocElemento, "PedidoConsultaNFe");
        EXPECT_EQ(p.ConfigMsgDados().GerarNFSe.InfElemento, "");
        EXPECT_TRUE(p.ConfigMsgDados().UsarNumLoteConsLote);
        EXPECT_TRUE(p.ConfigMsgDados().GerarNSLoteRps);
    }
    // The loop ended on kSaoPaulo2, so this provider starts at version 2. That is what gives the
    // later change to ve100 something to change.
    IFscNFSeXProvider& p = a.Provedor();
    const std::pair<TVersaoNFSe, bool> versoes[] = {
        {TVersaoNFSe::ve100, true}, {TVersaoNFSe::ve200, true}, {TVersaoNFSe::ve201, false}, {TVersaoNFSe::ve101, false}};
    for (const auto& [versao, suporta] : versoes) EXPECT_EQ(p.SuportaVersao(versao), suporta) << NomeValor(versao);
    // A change of version brings the schema names and the header along.
    p.AlteraVersao(TVersaoNFSe::ve100);
    // Before the change these were "PedidoEnvioRPS_v02.xsd" and "2"; a version change that left
    // the configuration alone would fail here.
    EXPECT_EQ(p.ConfigSchemas().GerarNFSe, "PedidoEnvioRPS_v01.xsd");
    EXPECT_EQ(p.ConfigMsgDados().DadosCabecalho, "1");

    // The state code is the text of a boolean, and "FALSE" shows that capitals are accepted. An
    // unknown text still returns the success state, so a caller has to look at ok before using the
    // value.
    struct Situacao {
        const char* codigo;
        TSituacaoLoteRps valor;
        bool ok;
    } situacoes[] = {{"true", TSituacaoLoteRps::sLoteProcessadoSucesso, true},
                     {"FALSE", TSituacaoLoteRps::sLoteProcessadoErro, true},
                     {"talvez", TSituacaoLoteRps::sLoteProcessadoSucesso, false}};
    for (const auto& s : situacoes) {
        // Starts as the opposite of the expected flag, so a conversion that never writes to ok
        // fails in both directions.
        bool ok = !s.ok;
        EXPECT_EQ(p.StrToSituacaoLoteRps(ok, s.codigo), s.valor) << s.codigo;
        EXPECT_EQ(ok, s.ok) << s.codigo;
    }
    EXPECT_EQ(p.SituacaoLoteRpsToStr(TSituacaoLoteRps::sLoteProcessadoErro), "false");
    EXPECT_EQ(p.SituacaoLoteRpsToDescr(TSituacaoLoteRps::sLoteProcessadoSucesso), "Lote Processado com Sucesso");
    // A state with no code in this service gives empty texts for both code and description, not an
    // error.
    EXPECT_EQ(p.SituacaoLoteRpsToStr(TSituacaoLoteRps::sLoteEmProcessamento), "");
    EXPECT_EQ(p.SituacaoLoteRpsToDescr(TSituacaoLoteRps::sLoteEmProcessamento), "");
}

TEST(ISSSaoPaulo, CasosDaNota)
{
    Ambiente a(kSaoPaulo1);
    // Holds both addresses, despite its name. The provider is in 3550308 and the customer in
    // 3304557, so the incidence city found tells which address the reader took.
    const std::string prestador = "<EnderecoPrestador><Cidade>3550308</Cidade></EnderecoPrestador>"
                                  "<EnderecoTomador><Cidade>3304557</Cidade></EnderecoTomador>";
    // The incidence city by the taxation code: in the town (or a code no row knows) the provider's,
    // otherwise the customer's.
    struct Incidencia {
        // "F" and "P" take the customer's city, 3304557. "T", "M" and "X" take the provider's, and
        // so does "Q", which stands for a code outside the table.
        const char* codigo;
        int municipio;
        const char* nome;
    } incidencias[] = {{"T", 3550308, "São Paulo"}, {"F", 3304557, "Rio de Janeiro"}, {"M", 3550308, "São Paulo"},
                       {"X", 3550308, "São Paulo"}, {"P", 3304557, "Rio de Janeiro"}, {"Q", 3550308, "São Paulo"}};
    for (const auto& i : incidencias) {
        const TNFSe& n = a.Ler(nfe(std::string("<TributacaoNFe>") + i.codigo + "</TributacaoNFe>" + prestador));
        EXPECT_EQ(n.Servico.MunicipioIncidencia, i.municipio) << i.codigo;
        EXPECT_EQ(n.Servico.xMunicipioIncidencia, i.nome) << i.codigo;
        // Without "MunicipioPrestacao" the place of the service is the provider's city.
        EXPECT_EQ(n.Servico.CodigoMunicipio, "3550308") << i.codigo;
        EXPECT_EQ(n.Servico.MunicipioPrestacaoServico, "São Paulo/SP") << i.codigo;
    }
    // Status, retention and the simple-regime option are compared exactly.
    struct Codigos {
        // Only an exact "C" cancels: with "c" the note stays normal and its cancellation date is
        // left at 0. Only an exact "false" means no retention, so "FALSE" and a missing element
        // both retain. Only "0" turns the simple regime off; a missing option counts as yes.
        const char* elementos;
        TStatusNFSe situacao;
        TDateTime cancelamento;
        TnfseSituacaoTributaria retido;
        TnfseSimNao simples;
    } codigos[] = {
        {"<StatusNFe>C</StatusNFe><DataCancelamento>2024-04-01</DataCancelamento><ISSRetido>false</ISSRetido><OpcaoSimples>0</OpcaoSimples>",
         TStatusNFSe::snCancelado, qv::encodeDate(2024, 4, 1), TnfseSituacaoTributaria::stNormal, TnfseSimNao::snNao},
        {"<StatusNFe>c</StatusNFe><DataCancelamento>2024-04-01</DataCancelamento><ISSRetido>FALSE</ISSRetido><OpcaoSimples>1</OpcaoSimples>",
         TStatusNFSe::snNormal, 0, TnfseSituacaoTributaria::stRetencao, TnfseSimNao::snSim},
        {"", TStatusNFSe::snNormal, 0, TnfseSituacaoTributaria::stRetencao, TnfseSimNao::snSim},
    };
    for (const auto& c : codigos) {
        // With a number: an NFe from which nothing but defaults is read holds no note and is refused.
        const TNFSe& n = a.Ler(nfe("<ChaveNFe><NumeroNFe>1</NumeroNFe></ChaveNFe>" + std::string(c.elementos)));
        EXPECT_EQ(n.SituacaoNfse, c.situacao) << c.elementos;
        EXPECT_DOUBLE_EQ(n.NfseCancelamento.DataHora, c.cancelamento) << c.elementos;
        EXPECT_EQ(n.Servico.Valores.IssRetido, c.retido) << c.elementos;
        EXPECT_EQ(n.OptanteSimplesNacional, c.simples) << c.elementos;
    }
    // Totals, the rate as a percentage and the line breaks of the description.
    const TNFSe& t = a.Ler(nfe("<ValorServicos>1000.00</ValorServicos><ValorDeducoes>100.00</ValorDeducoes><ValorIR>15.00</ValorIR>"
                               "<AliquotaServicos>0.05</AliquotaServicos><Discriminacao>Um|Dois</Discriminacao>"));
    const auto& v = t.Servico.Valores;
    EXPECT_DOUBLE_EQ(v.RetencoesFederais, 15.0);
    EXPECT_DOUBLE_EQ(v.ValorLiquidoNfse, 885.0);
    EXPECT_DOUBLE_EQ(v.ValorTotalNotaFiscal, 1000.0);
    EXPECT_DOUBLE_EQ(t.ValoresNfse.BaseCalculo, 900.0);
    EXPECT_DOUBLE_EQ(v.BaseCalculo, 900.0);
    // Net value, base and rate are kept in two places, the service values and ValoresNfse; both
    // are checked so that they cannot drift apart.
    EXPECT_DOUBLE_EQ(t.ValoresNfse.ValorLiquidoNfse, 885.0);
    EXPECT_DOUBLE_EQ(v.Aliquota, 5.0);
    EXPECT_DOUBLE_EQ(t.ValoresNfse.Aliquota, 5.0);
    EXPECT_EQ(t.Servico.Discriminacao, "Um\r\nDois");
    // The provider's CPF when the CNPJ is empty; the RPS key fills the identifier once.
    const TNFSe& d = a.Ler(nfe("<CPFCNPJPrestador><CPF>98765432100</CPF></CPFCNPJPrestador>"
                               "<ChaveRPS><NumeroRPS>a-12/b+</NumeroRPS><SerieRPS>X</SerieRPS></ChaveRPS>"));
    EXPECT_EQ(d.Prestador.IdentificacaoPrestador.CpfCnpj, "98765432100");
    // The identifier is the RPS number in capitals without its hyphen, followed by the series:
    // "a-12/b+" and "X" give "A12/B+X". The slash and the plus sign stay, and the number field
    // itself keeps the text as typed.
    EXPECT_EQ(d.InfID.ID, "A12/B+X");
    EXPECT_EQ(d.IdentificacaoRps.Numero, "a-12/b+");
    // An unreadable date stops the read naming the element.
    auto& lista = a.componente->NotasFiscais();
    // Emptied first, so that the count of 0 after the failed load shows that the load added
    // nothing.
    lista.Clear();
    EXPECT_NE(mensagem([&] { lista.LoadFromString(nfe("<DataEmissaoNFe>ontem</DataEmissaoNFe>")); }).find("DataEmissaoNFe"),
              std::string::npos);
    EXPECT_EQ(lista.Count(), 0);
}

TEST(ISSSaoPaulo, CasosDoRps)
{
    // These rules run opposite to those of the note. In an RPS a missing ISSRetido means no
    // retention and a missing status means cancelled, so one set of defaults cannot serve both
    // readers.
    Ambiente a(kSaoPaulo2);
    // A document whose root is not "NFe" is an RPS: status exactly "N", rate as read, retention
    // exactly "true".
    struct Caso {
        const char* elementos;
        TStatusRPS status;
        TnfseSituacaoTributaria retido;
    } casos[] = {{"<StatusRPS>N</StatusRPS><ISSRetido>true</ISSRetido>", TStatusRPS::srNormal, TnfseSituacaoTributaria::stRetencao},
                 {"<StatusRPS>n</StatusRPS><ISSRetido>True</ISSRetido>", TStatusRPS::srCancelado, TnfseSituacaoTributaria::stNormal},
                 {"", TStatusRPS::srCancelado, TnfseSituacaoTributaria::stNormal}};
    for (const auto& c : casos) {
        const TNFSe& n = a.Ler(std::string("<RPS><AliquotaServicos>0.05</AliquotaServicos>") + c.elementos + "</RPS>");
        EXPECT_EQ(n.tpXML, TtpXML::txmlRPS) << c.elementos;
        EXPECT_EQ(n.StatusRps, c.status) << c.elementos;
        EXPECT_EQ(n.Servico.Valores.IssRetido, c.retido) << c.elementos;
        // The RPS rate stays the fraction 0.05, where the same element in a note is turned into 5.
        EXPECT_DOUBLE_EQ(n.Servico.Valores.Aliquota, 0.05) << c.elementos;
    }
    // The root element decides: "NFe" inside another element's name leaves an RPS an RPS, and a
    // note in the municipality's namespace is a note.
    const TNFSe& rps = a.Ler("<RPS><TributacaoNFe>F</TributacaoNFe><StatusRPS>N</StatusRPS></RPS>");
    EXPECT_EQ(rps.tpXML, TtpXML::txmlRPS);
    EXPECT_EQ(rps.StatusRps, TStatusRPS::srNormal);
    EXPECT_EQ(a.Ler("<NFe xmlns=\"http://www.prefeitura.sp.gov.br/nfe\"><ChaveNFe><NumeroNFe>7</NumeroNFe></ChaveNFe></NFe>")
                  .tpXML,
              TtpXML::txmlNFSe);
}

TEST(ISSSaoPaulo, RespostasDoServicoRecusadasEConsultaComVariasNotas)
{
    Ambiente a(kSaoPaulo1);
    auto& lista = a.componente->NotasFiscais();
    std::string nota = qv::readWholeFile(std::string(QUORVEL_TEST_DATA) + "/dados/isssaopaulo_nfse.xml");
    // The declaration is dropped because the note is placed inside an answer below; the note keeps
    // its own default namespace there.
    nota = nota.substr(nota.find("?>") + 2);
    const std::string cabecalho = "<Cabecalho Versao=\"1\"><Sucesso>true</Sucesso></Cabecalho>";
    auto consulta = [&](const std::string& dentro) {
        return "<p1:RetornoConsulta xmlns:p1=\"http://www.prefeitura.sp.gov.br/nfe\">" + cabecalho + dentro + "</p1:RetornoConsulta>";
    };
    // Answers that hold no note are refused saying what they hold; the list keeps nothing.
    struct Recusa {
        // The message quotes the root when the answer has no note at all, but "NFe" when a note
        // inside it yields nothing. In the last case the first note is good and is still not kept:
        // an answer loads whole or not at all.
        const char* nome;
        std::string xml, erro;
    } recusas[] = {
        {"erro do envio",
         "<RetornoEnvioRPS xmlns=\"http://www.prefeitura.sp.gov.br/nfe\"><Cabecalho Versao=\"1\"><Sucesso>false</Sucesso>"
         "</Cabecalho><Erro><Codigo>1057</Codigo><Descricao>Remetente nao autorizado</Descricao></Erro></RetornoEnvioRPS>",
         "Nenhuma NFS-e ou RPS lida do documento: \"RetornoEnvioRPS\"."},
        {"consulta sem nota", consulta(""), "Nenhuma NFS-e ou RPS lida do documento: \"RetornoConsulta\"."},
        {"nota ilegível numa consulta de duas", consulta(nota + "<NFe><Outro>1</Outro></NFe>"),
         "Nenhuma NFS-e ou RPS lida do documento: \"NFe\"."},
    };
    for (const auto& r : recusas) {
        lista.Clear();
        EXPECT_EQ(mensagem([&] { lista.LoadFromString(r.xml); }), r.erro) << r.nome;
        EXPECT_EQ(lista.Count(), 0) << r.nome;
    }

    // A consultation answer with two notes reads as two notes, each as the note read alone.
    const TNFSe sozinha = a.Ler(nota);
    std::string outra = nota;
    // 16 is the length of the text searched for: 11 for the opening tag, 4 for the number and 1
    // for "<". If the fixture's number changes, find gives npos and replace throws
    // std::out_of_range.
    outra.replace(outra.find("<NumeroNFe>4105<"), 16, "<NumeroNFe>4106<");
    lista.Clear();
    ASSERT_TRUE(lista.LoadFromString(consulta(nota + outra)));
    // ASSERT, since the loop below indexes both notes. They must also come in document order, 4105
    // and then 4106.
    ASSERT_EQ(lista.Count(), 2);
    const std::string numeros[] = {"4105", "4106"};
    for (int i = 0; i < 2; ++i) {
        const TNFSe& n = lista.Items(i).NFSe();
        EXPECT_EQ(n.tpXML, TtpXML::txmlNFSe);
        EXPECT_EQ(n.Numero, numeros[i]);
        // Only the number was changed in the second note, so every other field compared here has
        // to equal that of the note read alone.
        EXPECT_EQ(n.CodigoVerificacao, sozinha.CodigoVerificacao);
        EXPECT_EQ(n.Servico.Valores.ValorServicos, sozinha.Servico.Valores.ValorServicos);
        EXPECT_EQ(n.Prestador.IdentificacaoPrestador.CpfCnpj, sozinha.Prestador.IdentificacaoPrestador.CpfCnpj);
        EXPECT_EQ(n.Tomador.RazaoSocial, sozinha.Tomador.RazaoSocial);
    }
    // One note in an answer reads as that note.
    EXPECT_EQ(a.Ler(consulta(outra)).Numero, "4106");
}
