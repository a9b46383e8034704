#include "apoio.h"

#include "FscNFSeXLeitorABRASFv2.h"
#include "FscNFSeXLeitorPadraoNacional.h"

#include <atomic_file.h>
#include <datetime.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

using namespace nfse;
using teste::Ambiente;
using teste::mensagem;

namespace {

std::string dados(const std::string& nome) { return std::string(QUORVEL_TEST_DATA) + "/dados/" + nome; }

std::string lerArquivo(const std::string& nome) { return qv::readWholeFile(dados(nome)); }

std::string juntar(const std::vector<std::string>& linhas)
{
    std::string r;
    for (const auto& l : linhas) r += l + "\n";
    return r;
}

// Reads the fixture through the component of a city on the national layout and compares the model
// dump with the hand-checked golden file (NFSE_GRAVAR_GOLDEN=1 writes it instead, for review).
// Cities of the ABRASF tests: Sao Paulo on a test family of ABRASF 1.x, Rio de Janeiro on ABRASF 2.x.
const char* kTabelaABRASF = "[3550308]\r\nNome=Sao Paulo\r\nUF=SP\r\nProvedor=Betha\r\n"
                            "[3304557]\r\nNome=Rio de Janeiro\r\nUF=RJ\r\nProvedor=Giss\r\nVersao=2.04\r\n";

void conferirComGolden(const std::string& fixture, const std::string& golden, int cidade = 3304557,
                       const std::string& tabela = {})
{
    Ambiente a(tabela);
    a.Geral().SetCodigoMunicipio(cidade);
    TNotasFiscais& lista = a.nfse->NotasFiscais();
    ASSERT_TRUE(lista.LoadFromString(lerArquivo(fixture)));
    std::string dump = juntar(DespejarNFSe(lista.Items(0).NFSe()));
    if (std::getenv("NFSE_GRAVAR_GOLDEN")) {
        qv::writeFileAtomically(dados(golden), dump);
        GTEST_SKIP() << "golden file written: " << golden;
    }
    EXPECT_EQ(dump, lerArquivo(golden)) << fixture;
}

struct Leitor {
    Ambiente a;
    TNFSe nfse;
    std::unique_ptr<TNFSeRClass> r;
    Leitor()
    {
        a.Geral().SetCodigoMunicipio(3304557);
        r = CriarLeitorPadraoNacional(a.nfse->Provider(), nfse);
        r->IniParams = a.Geral().PIniParams();
    }
};

} // namespace

TEST(LeitorNacional, NFSeComDPSIBSCBSEDeducoes) { conferirComGolden("nacional_nfse.xml", "nacional_nfse.dump"); }
TEST(LeitorNacional, DPSSozinha) { conferirComGolden("nacional_dps.xml", "nacional_dps.dump", 4106902); }
TEST(LeitorNacional, NFSeCanceladaPorEvento) { conferirComGolden("nacional_cancelada.xml", "nacional_cancelada.dump", 3106200); }

TEST(LeitorABRASF, NFSe1xEmTcCompNfseComCancelamento)
{
    conferirComGolden("abrasf1_nfse.xml", "abrasf1_nfse.dump", 3550308, kTabelaABRASF);
}
TEST(LeitorABRASF, Rps1x) { conferirComGolden("abrasf1_rps.xml", "abrasf1_rps.dump", 3550308, kTabelaABRASF); }
TEST(LeitorABRASF, NFSe204ComListaServicos)
{
    conferirComGolden("abrasf2_nfse.xml", "abrasf2_nfse.dump", 3304557, kTabelaABRASF);
}
TEST(LeitorABRASF, Rps204) { conferirComGolden("abrasf2_rps.xml", "abrasf2_rps.dump", 3304557, kTabelaABRASF); }

TEST(LeitorABRASF, LiquidoDo2xPorValoresExatos)
{
    // A read net value at or below the computed one stays; above it, or absent, the computed one.
    const std::string base = lerArquivo("abrasf2_rps.xml");   // computed: 1000 - 6.50 - 50 = 943.50
    for (auto [lido, esperado] : {std::pair{"900.00", 900.0}, {"943.50", 943.5}, {"943.51", 943.5}, {"", 943.5}}) {
        std::string xml = base;
        xml.replace(xml.find("900.00"), 6, lido);
        Ambiente a(kTabelaABRASF);
        a.Geral().SetCodigoMunicipio(3304557);
        a.nfse->NotasFiscais().LoadFromString(xml);
        EXPECT_DOUBLE_EQ(a.nfse->NotasFiscais().Items(0).NFSe().Servico.Valores.ValorLiquidoNfse, esperado) << lido;
    }
}

TEST(LeitorABRASF, NaturezaInvalidaNaoGravaNada)
{
    Ambiente a(kTabelaABRASF);
    a.Geral().SetCodigoMunicipio(3550308);
    std::string xml = lerArquivo("abrasf1_rps.xml");
    xml.replace(xml.find("<NaturezaOperacao>1<"), 20, "<NaturezaOperacao>16<");
    EXPECT_EQ(mensagem([&] { a.nfse->NotasFiscais().LoadFromString(xml); }),
              "Valor string inválido para TnfseNaturezaOperacao: 16");
    EXPECT_EQ(a.nfse->NotasFiscais().Count(), 0);
}

TEST(LeitorNacional, TipoDoDocumentoGuardado)
{
    Ambiente a;
    a.Geral().SetCodigoMunicipio(3304557);
    TNotasFiscais& lista = a.nfse->NotasFiscais();
    lista.LoadFromString(lerArquivo("nacional_nfse.xml"));
    lista.LoadFromString(lerArquivo("nacional_dps.xml"));
    EXPECT_NE(lista.Items(0).XmlNfse(), "");
    EXPECT_EQ(lista.Items(0).XmlRps, "");
    EXPECT_EQ(lista.Items(1).XmlNfse(), "");
    EXPECT_NE(lista.Items(1).XmlRps, "");
    EXPECT_EQ(lista.Items(1).NFSe().tpXML, TtpXML::txmlRPS);
}

TEST(LeitorNacional, RetencoesFederaisPeloTipoDeRetencao)
{
    // Without vTotalRet the federal withholdings follow tpRetPisCofins (INSS and IR always count),
    // then lose the withheld ISS.
    const std::string base = lerArquivo("nacional_nfse.xml");
    struct Caso {
        const char* codigo;
        double esperado;   // INSS 0 + IR 15 + ... - ISS withheld 45
    } casos[] = {
        {"0", 15 - 45.0},
        {"4", 15 + 6.5 + 30 - 45.0},
        {"5", 15 + 6.5 - 45.0},
        {"6", 15 + 30 - 45.0},
        {"7", 15 + 30 + 10 - 45.0},
        {"8", 15 + 10 - 45.0},
        {"9", 15 + 6.5 + 10 - 45.0},
        {"3", 15 + 6.5 + 30 + 10 - 45.0},
    };
    for (const auto& c : casos) {
        std::string xml = base;
        xml.replace(xml.find("<vTotalRet>60.00</vTotalRet>"), 28, "");
        xml.replace(xml.find("<tpRetPisCofins>4<"), 18, std::string("<tpRetPisCofins>") + c.codigo + "<");
        Ambiente a;
        a.Geral().SetCodigoMunicipio(3304557);
        a.nfse->NotasFiscais().LoadFromString(xml);
        const TValores& v = a.nfse->NotasFiscais().Items(0).NFSe().Servico.Valores;
        EXPECT_NEAR(v.RetencoesFederais, c.esperado, 1e-9) << c.codigo;
        EXPECT_EQ(v.ValorIssRetido, 45);
    }
}

// The service-code table is parsed once for every reader, and read again when its file changes;
// without the file the built-in table answers.
TEST(LeitorBase, TabelaDeServicosLidaUmaVezERelidaQuandoOArquivoMuda)
{
    Leitor l;
    const auto arquivo = std::filesystem::temp_directory_path() / ("tabservicos_" + std::to_string(::getpid()) + ".ini");
    l.a.nfse->Provider()->ConfigGeral().IniTabServicos = arquivo.string();
    auto descricao = [&] {
        auto r = CriarLeitorPadraoNacional(l.a.nfse->Provider(), l.nfse);
        return r->ObterDescricaoServico("14.01");
    };
    qv::writeFileAtomically(arquivo, "[1401]\r\nDescricao=Primeira\r\n");
    EXPECT_EQ(descricao(), "Primeira");
    EXPECT_EQ(descricao(), "Primeira");
    qv::writeFileAtomically(arquivo, "[1401]\r\nDescricao=Segunda versao\r\n");
    EXPECT_EQ(descricao(), "Segunda versao");
    std::filesystem::remove(arquivo);
    EXPECT_EQ(descricao().rfind("Lubrificação,", 0), 0u);
}

TEST(LeitorBase, Normalizadores)
{
    Leitor l;
    const std::vector<std::pair<std::string, std::string>> itens = {
        {"1", "01.01"}, {"101", "01.01"}, {"0101", "01.01"}, {"1401", "14.01"}, {"10101", "01.01.01"},
        {"14.01", "14.01"}, {"01.01.01", "01.01.01"}, {"", "00.01"}, {"1402", "14.02"},
    };
    for (const auto& [codigo, esperado] : itens) EXPECT_EQ(l.r->NormatizarItemListaServico(codigo), esperado) << codigo;
    for (auto [x, esperado] : {std::pair{0.05, 5.0}, {1.0, 1.0}, {5.0, 5.0}, {0.0, 0.0}})
        EXPECT_DOUBLE_EQ(TNFSeRClass::NormatizarAliquota(x), esperado) << x;
    EXPECT_EQ(TNFSeRClass::NormatizarCodigoMunicipio("3550308"), "3550308");
    EXPECT_EQ(TNFSeRClass::NormatizarCodigoMunicipio("35503"), "3500503");
    EXPECT_EQ(TNFSeRClass::NormatizarCodigoMunicipio("35abc"), "3500000");
    EXPECT_EQ(l.r->ObterDescricaoServico("14.01").rfind("Lubrificação,", 0), 0u);
    std::string uf, nome;
    l.r->ObterNomeMunicipio(3550308, uf, nome);
    EXPECT_EQ(uf + "/" + nome, "SP/Sao Paulo");
    l.r->ObterNomeMunicipio(1, uf, nome);
    EXPECT_EQ(uf + nome, "");
    // Every city has its section in the services table now, with its plain spelling.
    l.r->ObterNomeMunicipio(1100098, uf, nome);
    EXPECT_EQ(uf + "/" + nome, "RO/Espigao D Oeste");
}

TEST(LeitorBase, DatasDosTiposDeCampo)
{
    using K = dfe::TFscTipoCampo;
    struct Caso {
        const char* texto;
        K tipo;
        TDateTime esperado;
    } casos[] = {
        {"2024-03-05", K::tcDat, qv::encodeDate(2024, 3, 5)},
        {"2024-03-05T10:20:30-03:00", K::tcDatHor, qv::encodeDateTime(2024, 3, 5, 10, 20, 30, 0)},
        {"2024-03-05T10:20:30.123Z", K::tcDatHor, qv::encodeDateTime(2024, 3, 5, 10, 20, 30, 0)},
        {"2024-03-05 10:20", K::tcDatHor, qv::encodeDateTime(2024, 3, 5, 10, 20, 0, 0)},
        {"202403", K::tcDat, qv::encodeDate(2024, 3, 1)},
        {"20240305", K::tcDat, qv::encodeDate(2024, 3, 5)},
        {"05/03/2024", K::tcDatVcto, qv::encodeDate(2024, 3, 5)},
        {"03/05/2024", K::tcDatUSA, qv::encodeDate(2024, 3, 5)},
        {"", K::tcDat, 0},
        {"0", K::tcDat, 0},
        {"0000-00-00", K::tcDat, 0},
        {"10:20:30", K::tcHor, qv::encodeTime(10, 20, 30)},
    };
    for (const auto& c : casos) EXPECT_DOUBLE_EQ(TNFSeRClass::ConverterData(c.texto, c.tipo, "X"), c.esperado) << c.texto;
    EXPECT_EQ(mensagem([] { TNFSeRClass::ConverterData("2024-02-30", dfe::TFscTipoCampo::tcDat, "dCompet"); }),
              "Data inválida no elemento \"dCompet\": \"2024-02-30\"");
    EXPECT_THROW(TNFSeRClass::ConverterData("ontem", dfe::TFscTipoCampo::tcDatHor, "dhEmi"), dfe::EFscDFeException);
}

TEST(LeitorBase, DiscriminacaoComListaDeItens)
{
    Leitor l;
    l.nfse.Servico.ItemListaServico = "1401";
    l.r->LerDiscriminacao("Revisão geral");
    EXPECT_EQ(l.nfse.Servico.ItemServico.Count(), 0);
    EXPECT_FALSE(l.a.nfse->Provider()->ConfigGeral().DetalharServico);

    l.r->LerDiscriminacao("Itens: [{\"Descricao\":\"Troca de óleo\",\"Quantidade\":2,\"ValorUnitario\":\"10.555\","
                          "\"Aliquota\":5},{\"Descricao\":\"Filtro\",\"ItemServico\":\"10101\",\"Quantidade\":1,"
                          "\"ValorUnitario\":0.1,\"ValorServico\":3,\"ValorISS\":0.01}] fim");
    ASSERT_EQ(l.nfse.Servico.ItemServico.Count(), 2);
    EXPECT_TRUE(l.a.nfse->Provider()->ConfigGeral().DetalharServico);
    const auto& a = l.nfse.Servico.ItemServico.Items(0);
    EXPECT_EQ(a.Descricao, "Troca de óleo");
    EXPECT_EQ(a.ItemListaServico, "14.01");
    EXPECT_DOUBLE_EQ(a.ValorTotal, 21.11);     // 2 x 10.555, exact
    EXPECT_DOUBLE_EQ(a.BaseCalculo, 21.11);
    EXPECT_DOUBLE_EQ(a.ValorISS, 1.0555);      // base x 5 / 100, four decimals
    const auto& b = l.nfse.Servico.ItemServico.Items(1);
    EXPECT_EQ(b.ItemListaServico, "01.01.01");
    EXPECT_DOUBLE_EQ(b.ValorTotal, 3);
    EXPECT_DOUBLE_EQ(b.ValorISS, 0.01);

    // The bracket form.
    l.r->LerDiscriminacao("Servicos: [{[[Descricao=Lavagem][ItemServico=1401][Quantidade=3][ValorUnitario=2.50]"
                          "[Aliquota=2]]},{[[Descricao=Polimento][Quantidade=1][ValorUnitario=40,00]]}] fim");
    ASSERT_EQ(l.nfse.Servico.ItemServico.Count(), 2);
    EXPECT_DOUBLE_EQ(l.nfse.Servico.ItemServico.Items(0).ValorTotal, 7.5);
    EXPECT_DOUBLE_EQ(l.nfse.Servico.ItemServico.Items(0).ValorISS, 0.15);
    EXPECT_EQ(l.nfse.Servico.ItemServico.Items(1).Descricao, "Polimento");
    EXPECT_DOUBLE_EQ(l.nfse.Servico.ItemServico.Items(1).ValorTotal, 40);

    // A malformed or hostile list leaves the description as plain text (the items stay).
    l.r->LerDiscriminacao("[{\"Descricao\":\"sem fim\"},{]");
    EXPECT_EQ(l.nfse.Servico.ItemServico.Count(), 2);
    std::string profundo = "[{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}]";
    l.r->LerDiscriminacao(profundo);
    EXPECT_EQ(l.nfse.Servico.ItemServico.Count(), 2);
}

// Values of the JSON list as the document model gives them: numbers, null, booleans and
// containers under text keys become their JSON text; an amount that is no number reads as zero;
// the last of a repeated key wins; only objects directly in the top array are items.
TEST(LeitorBase, DiscriminacaoJsonValoresDeCadaTipo)
{
    struct Caso {
        const char* lista;
        std::vector<std::pair<std::string, double>> itens;   // description and total of each item
    };
    const Caso casos[] = {
        {R"([{"Descricao":5,"ValorServico":1}])", {{"5", 1}}},
        {R"([{"Descricao":1.50,"ValorServico":"2.25"}])", {{"1.5", 2.25}}},
        {R"([{"Descricao":null,"ValorServico":true}])", {{"", 0}}},
        {R"([{"Descricao":false,"ValorServico":null}])", {{"false", 0}}},
        {R"([{"Descricao":{"b":[1,2]},"ValorServico":4}])", {{R"({"b":[1,2]})", 4}}},
        {R"([{"Descricao":["x"],"ValorServico":{"v":9}}])", {{R"(["x"])", 0}}},
        {R"([{"Descricao":"a","Descricao":"b","ValorServico":1,"ValorServico":"abc"}])", {{"b", 0}}},
        {R"([1,"x",[{"Descricao":"dentro"}],{"Descricao":"fora","ValorServico":7,"Extra":{"ValorServico":8}}])",
         {{"fora", 7}}},
        {R"([{"ValorServico":1000000},{"Quantidade":-2,"ValorUnitario":3}])", {{"", 1e6}, {"", -6}}},
    };
    for (const Caso& c : casos) {
        Leitor l;
        l.nfse.Servico.ItemListaServico = "1401";
        l.r->LerDiscriminacao(std::string("Itens: ") + c.lista);
        ASSERT_EQ(l.nfse.Servico.ItemServico.Count(), static_cast<int>(c.itens.size())) << c.lista;
        for (std::size_t k = 0; k < c.itens.size(); ++k) {
            const auto& item = l.nfse.Servico.ItemServico.Items(static_cast<int>(k));
            EXPECT_EQ(item.Descricao, c.itens[k].first) << c.lista;
            EXPECT_DOUBLE_EQ(item.ValorTotal, c.itens[k].second) << c.lista;
            EXPECT_EQ(item.ItemListaServico, "14.01") << c.lista;
        }
    }
    // A top object is no list: nothing read.
    Leitor l;
    l.r->LerDiscriminacao(R"({"Descricao":"x","a":[{"b":1}]})");
    EXPECT_EQ(l.nfse.Servico.ItemServico.Count(), 0);
}

TEST(LeitorBase, CampoLink)
{
    Leitor l;
    l.nfse.OutrasInformacoes = "Consulte em HTTPS://nfse.exemplo/ver?x=1 para detalhes";
    l.r->LerCampoLink();
    EXPECT_EQ(l.nfse.Link, "HTTPS://nfse.exemplo/ver?x=1");
    l.nfse.OutrasInformacoes = "http://outro";
    l.r->LerCampoLink();   // already set: unchanged
    EXPECT_EQ(l.nfse.Link, "HTTPS://nfse.exemplo/ver?x=1");
    l.nfse.Link.clear();
    l.nfse.OutrasInformacoes.clear();
    l.nfse.ChaveAcesso = "3304";
    l.r->LerCampoLink();   // built from the provider's template (test environment by default)
    EXPECT_EQ(l.nfse.Link, "https://www.producaorestrita.nfse.gov.br/ConsultaPublica/?tpc=1&chave=3304");
}

TEST(LeitorBase, BaseNaoLe)
{
    Leitor l;
    TNFSeRClass base(l.a.nfse->Provider(), l.nfse);
    EXPECT_EQ(mensagem([&] { base.LerXml(); }), "TNFSeRClass.LerXml, não implementado");
}

TEST(Leitores, EntradasHostisNaoGravamNada)
{
    const std::string nfse = lerArquivo("nacional_nfse.xml");
    const std::vector<std::pair<const char*, std::string>> casos = {
        {"vazio", ""},
        {"entidade", "<!DOCTYPE NFSe [<!ENTITY x \"NFSe \">]><NFSe><infNFSe>&x;</infNFSe></NFSe>"},
        {"DTD externo", "<!DOCTYPE NFSe SYSTEM \"http://127.0.0.1:9/x.dtd\"><NFSe versao=\"1\"/>"},
        {"65 MiB", "<NFSe versao=\"1\">" + std::string(65u << 20, 'a') + "</NFSe>"},
        {"truncado", nfse.substr(0, nfse.size() / 2)},
        {"aninhamento", [] {
             std::string x = "<NFSe versao=\"1\"><InfNfse>";
             for (int i = 0; i < 100000; ++i) x += "<a>";
             for (int i = 0; i < 100000; ++i) x += "</a>";
             return x + "</InfNfse></NFSe>";
         }()},
        {"nao UTF-8", std::string("\xFF\xFE<NFSe \x81\x8D versao=1>")},
    };
    // The national reader, then the ABRASF 1.x and 2.x readers (test families).
    const std::vector<std::tuple<const char*, std::string, int>> leitores = {
        {"nacional", "", 3304557}, {"ABRASF 1.x", kTabelaABRASF, 3550308}, {"ABRASF 2.x", kTabelaABRASF, 3304557}};
    for (const auto& [leitor, tabela, cidade] : leitores) {
        Ambiente a(tabela);
        a.Geral().SetCodigoMunicipio(cidade);
        TNotasFiscais& lista = a.nfse->NotasFiscais();
        for (const auto& [nome, xml] : casos) {
            std::string erro = mensagem([&] { lista.LoadFromString(xml); });
            EXPECT_NE(erro, "(nada levantado)") << leitor << ": " << nome;
            EXPECT_EQ(lista.Count(), 0) << leitor << ": " << nome;
        }
        EXPECT_EQ(mensagem([&] { lista.LoadFromString(""); }), "Arquivo xml não carregado.") << leitor;
    }

    // A code outside its table ends the national read; nothing is stored.
    Ambiente a;
    a.Geral().SetCodigoMunicipio(3304557);
    std::string x = nfse;
    x.insert(x.find("<trib>"), "<vAjusteBC><documentos><docAjusteBC><vTotDoc>1</vTotDoc></docAjusteBC>"
                               "</documentos></vAjusteBC>");
    EXPECT_EQ(mensagem([&] { a.nfse->NotasFiscais().LoadFromString(x); }), "Valor string invalido para TtpAjusteBC: ");
    EXPECT_EQ(a.nfse->NotasFiscais().Count(), 0);
}

TEST(LeitorABRASF, EsquemasPublicados)
{
    GTEST_SKIP() << "ABRASF's published 1.00 and 2.04 schema packages are not in the shared fixtures yet; the fixtures "
                    "are validated with xmllint once they are";
}

TEST(LeitorNacional, EsquemasPublicados)
{
    GTEST_SKIP() << "the national NFS-e schema package (DPS/NFS-e v1.00-1.01 with IBS/CBS) is not in the shared "
                    "fixtures yet; the fixtures are validated with xmllint once it is";
}

TEST(LeitorABRASF, NFSeOuRpsPeloFechamento)
{
    struct Exposto : TNFSeR_ABRASFv2 {
        using TNFSeR_ABRASFv2::TNFSeR_ABRASFv2;
        using TNFSeR_ABRASFv2::IdentificarNFSe;
    };
    Ambiente a(kTabelaABRASF);
    a.Geral().SetCodigoMunicipio(3304557);
    TNFSe nota;
    Exposto r(a.nfse->Provider(), nota);
    struct Caso {
        const char* xml;
        bool nfse;
    } casos[] = {
        {"<CompNfse><Nfse><InfNfse></InfNfse></Nfse></CompNfse>", true},
        {"<ns2:CompNfse><ns2:InfNfse></ns2:InfNfse></ns2:CompNfse>", true},
        {"<tc:INFNFSE/></tc:INFNFSE>", true},
        {"<x><IdentificacaoNfse><Numero>1</Numero></IdentificacaoNfse></x>", true},
        {"<a></nfse:identificacaonfse></a>", true},
        {"<ns9:InfNfse></ns9:InfNfse>", false},  // not a prefix that is skipped
        {"<Rps><InfRps></InfRps></Rps>", false},
        {"<InfNfse>", false},                    // never closed
        {"</InfNfse >", false},
        {"", false},
        {"/", false},
    };
    for (const auto& c : casos) EXPECT_EQ(r.IdentificarNFSe(c.xml), c.nfse) << c.xml;
}
