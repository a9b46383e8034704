/*
 * Tests the readers of the national layout and of ABRASF 1.x and 2.x against XML fixtures. The
 * reading tests build an Ambiente, with a services table where ABRASF is wanted, set the city that
 * selects the provider and so the reader, call LoadFromString, and compare the note or its sorted
 * dump with a golden file or with another dump. The city has to be set before the load, because it
 * decides which reader runs. Helpers of the reader base class are tested through Leitor, which
 * creates a national reader directly. The remaining tests feed input that must be refused and
 * check that an error is raised and the list keeps its content.
 */
#include "apoio.h"

#include "FscNFSeXLeitorABRASFv2.h"
#include "FscNFSeXLeitorPadraoNacional.h"

#include <arquivos_teste.h>
#include <atomic_file.h>
#include <datetime.h>
#include <encoding.h>
#include <text.h>
#include <xml_schema.h>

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

// Ends each line with a line feed, the last one too, so that the result can equal a golden file
// byte for byte.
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

// The whole dump is compared, so a field that is newly read shows up as a difference just like one
// that is lost. ASSERT_TRUE and GTEST_SKIP return from this helper and not from the calling test,
// so a caller should have nothing left to do after it.
void conferirComGolden(const std::string& fixture, const std::string& golden, int cidade = 3304557,
                       const std::string& tabela = {})
{
    Ambiente a(tabela);
    a.Geral().SetCodigoMunicipio(cidade);
    TNotasFiscais& lista = a.nfse->NotasFiscais();
    ASSERT_TRUE(lista.LoadFromString(lerArquivo(fixture)));
    std::string dump = juntar(DespejarNFSe(lista.Items(0).NFSe()));
    // With the variable set, the run overwrites the golden file with the current dump and reports
    // the test as skipped, not passed. A comparison needs it unset.
    if (std::getenv("NFSE_GRAVAR_GOLDEN")) {
        qv::writeFileAtomically(dados(golden), dump);
        GTEST_SKIP() << "golden file written: " << golden;
    }
    EXPECT_EQ(dump, lerArquivo(golden)) << fixture;
}

// Keeps a reader together with the component and the note it was created for. The order of the
// members matters: r is declared last and so destroyed first, while the provider and the note it
// was given still exist.
struct Leitor {
    Ambiente a;
    TNFSe nfse;
    std::unique_ptr<TNFSeRClass> r;
    Leitor()
    {
        a.Geral().SetCodigoMunicipio(3304557);
        r = CriarLeitorPadraoNacional(a.nfse->Provider(), nfse);
        // This reader is created outside LoadFromString, so the provider's parameters have to be
        // handed to it here.
        r->IniParams = a.Geral().PIniParams();
    }
};

} // namespace

TEST(LeitorNacional, NFSeComDPSIBSCBSEDeducoes) { conferirComGolden("nacional_nfse.xml", "nacional_nfse.dump"); }
// A DPS on its own, without the NFS-e around it, must also be readable through the national
// layout.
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
    // 943.50 equals the computed value and 943.51 is one cent above it. A sum carrying a binary
    // rounding error could tip either case to the wrong side.
    for (auto [lido, esperado] : {std::pair{"900.00", 900.0}, {"943.50", 943.5}, {"943.51", 943.5}, {"", 943.5}}) {
        std::string xml = base;
        // Replaces the first 900.00 in the fixture, so the net value has to be the first place
        // where that text occurs. If it is not found, replace throws and the test fails instead of
        // passing without a change.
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
    // The search text ends with the < of the closing tag, so it matches the code 1 itself and not
    // a longer code that begins with 1. Its length is 18 for the opening tag plus 2, hence 20.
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
    // One list takes both kinds of document. The NFS-e is kept in XmlNfse and the DPS in XmlRps,
    // with the other field of each note empty.
    lista.LoadFromString(lerArquivo("nacional_nfse.xml"));
    lista.LoadFromString(lerArquivo("nacional_dps.xml"));
    EXPECT_NE(lista.Items(0).XmlNfse(), "");
    EXPECT_EQ(lista.Items(0).XmlRps, "");
    // The getter puts an XML declaration in front of stored text, but an empty text must stay
    // empty so that callers can tell that there is no NFS-e.
    EXPECT_EQ(lista.Items(1).XmlNfse(), "");
    EXPECT_NE(lista.Items(1).XmlRps, "");
    EXPECT_EQ(lista.Items(1).NFSe().tpXML, TtpXML::txmlRPS);
}

TEST(LeitorNacional, RetencoesFederaisPeloTipoDeRetencao)
{
    // Without vTotalRet the federal withholdings follow tpRetPisCofins (INSS and IR always count),
    // then lose the withheld ISS.
    const std::string base = lerArquivo("nacional_nfse.xml");
    // The fixed part is 15, and the code adds some of the amounts 6.5, 30 and 10 before the ISS of
    // 45 is taken off. Code 3 adds all three: 15 + 46.5 - 45 = 16.5. Code 0 adds none: 15 - 45 =
    // -30, so the result may be negative and is not cut off at zero.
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
        // The total has to go first, because the sum by code is used only in its absence.
        xml.replace(xml.find("<vTotalRet>60.00</vTotalRet>"), 28, "");
        xml.replace(xml.find("<tpRetPisCofins>4<"), 18, std::string("<tpRetPisCofins>") + c.codigo + "<");
        Ambiente a;
        a.Geral().SetCodigoMunicipio(3304557);
        a.nfse->NotasFiscais().LoadFromString(xml);
        const TValores& v = a.nfse->NotasFiscais().Items(0).NFSe().Servico.Valores;
        // The tolerance absorbs the binary rounding of the sum; the ISS below is a single value
        // and is compared exactly.
        EXPECT_NEAR(v.RetencoesFederais, c.esperado, 1e-9) << c.codigo;
        EXPECT_EQ(v.ValorIssRetido, 45);
    }
}

// The service-code table is parsed once for every reader, and read again when its file changes;
// without the file the built-in table answers.
TEST(LeitorBase, TabelaDeServicosLidaUmaVezERelidaQuandoOArquivoMuda)
{
    Leitor l;
    // The process id in the name keeps test processes that run at the same time from writing to
    // each other's file.
    const auto arquivo = std::filesystem::temp_directory_path() / ("tabservicos_" + std::to_string(::getpid()) + ".ini");
    l.a.nfse->Provider()->ConfigGeral().IniTabServicos = arquivo.string();
    // Builds a new reader for each call, so what carries over from one call to the next is the
    // shared table and not something kept in a reader.
    auto descricao = [&] {
        auto r = CriarLeitorPadraoNacional(l.a.nfse->Provider(), l.nfse);
        return r->ObterDescricaoServico("14.01");
    };
    qv::writeFileAtomically(arquivo, "[1401]\r\nDescricao=Primeira\r\n");
    EXPECT_EQ(descricao(), "Primeira");
    EXPECT_EQ(descricao(), "Primeira");
    // The new text differs in length as well as in content, so a check by size would notice it
    // even if both writes got the same time stamp.
    qv::writeFileAtomically(arquivo, "[1401]\r\nDescricao=Segunda versao\r\n");
    EXPECT_EQ(descricao(), "Segunda versao");
    // A replacement far beyond any table is refused from its size, before any of it is read.
    qv::teste::ArquivoEsparso(arquivo, std::uintmax_t(1) << 30, "[1401]\r\nDescricao=Enorme\r\n");
    // A try block is used because the message contains the path of this run. The comparison with
    // rfind at position 0 checks the beginning alone and leaves the rest of the message open.
    try {
        descricao();
        ADD_FAILURE() << "tabela de 1 GiB lida";
    } catch (const qv::FileTooLargeError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("O arquivo " + arquivo.string() + " tem 1024 MB e passa do limite de 64 MB", 0), 0u)
            << e.what();
    }
    // With the file gone the built-in description must return; neither the entries parsed earlier
    // nor the refused replacement may remain in use.
    std::filesystem::remove(arquivo);
    EXPECT_EQ(descricao().rfind("Lubrificação,", 0), 0u);
}

TEST(LeitorBase, Normalizadores)
{
    Leitor l;
    // An odd number of digits gets a leading zero and the pairs are joined by dots: 10101 becomes
    // 010101 and then 01.01.01. A code of at most one digit gets .01 as its second part, so 1
    // gives 01.01 and an empty code 00.01. A code that already has its dots is kept.
    const std::vector<std::pair<std::string, std::string>> itens = {
        {"1", "01.01"}, {"101", "01.01"}, {"0101", "01.01"}, {"1401", "14.01"}, {"10101", "01.01.01"},
        {"14.01", "14.01"}, {"01.01.01", "01.01.01"}, {"", "00.01"}, {"1402", "14.02"},
    };
    for (const auto& [codigo, esperado] : itens) EXPECT_EQ(l.r->NormatizarItemListaServico(codigo), esperado) << codigo;
    // A rate below 1 is taken as a fraction and multiplied by 100, so 0.05 gives 5. From 1 upwards
    // it is already a percentage: 1.0 means 1 percent, not 100.
    for (auto [x, esperado] : {std::pair{0.05, 5.0}, {1.0, 1.0}, {5.0, 5.0}, {0.0, 0.0}})
        EXPECT_DOUBLE_EQ(TNFSeRClass::NormatizarAliquota(x), esperado) << x;
    EXPECT_EQ(TNFSeRClass::NormatizarCodigoMunicipio("3550308"), "3550308");
    // A short code is split after the two digits of the state and the rest is padded to five
    // digits: 35 and 503 give 35 00503. A rest that is no number counts as zero.
    EXPECT_EQ(TNFSeRClass::NormatizarCodigoMunicipio("35503"), "3500503");
    EXPECT_EQ(TNFSeRClass::NormatizarCodigoMunicipio("35abc"), "3500000");
    EXPECT_EQ(l.r->ObterDescricaoServico("14.01").rfind("Lubrificação,", 0), 0u);
    std::string uf, nome;
    l.r->ObterNomeMunicipio(3550308, uf, nome);
    EXPECT_EQ(uf + "/" + nome, "SP/Sao Paulo");
    // uf and nome still hold SP and Sao Paulo from the previous call, so an unknown code must
    // empty them and not merely leave them alone.
    l.r->ObterNomeMunicipio(1, uf, nome);
    EXPECT_EQ(uf + nome, "");
    // Every city has its section in the services table now, with its plain spelling.
    l.r->ObterNomeMunicipio(1100098, uf, nome);
    EXPECT_EQ(uf + "/" + nome, "RO/Espigao D Oeste");
}

TEST(LeitorBase, DatasDosTiposDeCampo)
{
    using K = dfe::TFscTipoCampo;
    // The type decides how a text is read: 05/03/2024 as tcDatVcto and 03/05/2024 as tcDatUSA are
    // both 5 March. Time zone and milliseconds are dropped without shifting the hour, 202403
    // becomes the first day of the month, and an empty or all-zero date gives 0.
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
    // The third argument is the element name, which is used in the error message.
    for (const auto& c : casos) EXPECT_DOUBLE_EQ(TNFSeRClass::ConverterData(c.texto, c.tipo, "X"), c.esperado) << c.texto;
    // 30 February has the right form but is no day of the calendar. It must be refused, not moved
    // on to March.
    EXPECT_EQ(mensagem([] { TNFSeRClass::ConverterData("2024-02-30", dfe::TFscTipoCampo::tcDat, "dCompet"); }),
              "Data inválida no elemento \"dCompet\": \"2024-02-30\"");
    EXPECT_THROW(TNFSeRClass::ConverterData("ontem", dfe::TFscTipoCampo::tcDatHor, "dhEmi"), dfe::EFscDFeException);
}

TEST(LeitorBase, DiscriminacaoComListaDeItens)
{
    Leitor l;
    // An item that brings no code of its own takes this one, normalized to 14.01.
    l.nfse.Servico.ItemListaServico = "1401";
    // Plain text creates no item and must leave DetalharServico off; the first list that is read
    // turns it on.
    l.r->LerDiscriminacao("Revisão geral");
    EXPECT_EQ(l.nfse.Servico.ItemServico.Count(), 0);
    EXPECT_FALSE(l.a.nfse->Provider()->ConfigGeral().DetalharServico);

    // The list may stand inside other text: the words before and after the brackets are skipped.
    // Amounts may be JSON numbers or strings.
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
    // Amounts that the item states itself win over computed ones: ValorServico 3 is kept although
    // 1 x 0.1 would give 0.1, and the given ISS stays.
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
    // 100,000 nested arrays would exhaust the stack of a parser that recursed without a depth
    // limit.
    std::string profundo = "[{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}]";
    l.r->LerDiscriminacao(profundo);
    EXPECT_EQ(l.nfse.Servico.ItemServico.Count(), 2);
}

// Values of the JSON list as the document model gives them: numbers, null, booleans and
// containers under text keys become their JSON text; an amount that is no number reads as zero;
// the last of a repeated key wins; only objects directly in the top array are items.
TEST(LeitorBase, DiscriminacaoJsonValoresDeCadaTipo)
{
    // An empty itens means that the whole list is refused. One bad token is enough for that: a
    // leading zero as in 01, a number too large for a double as in 1e400, a trailing comma, or a
    // raw control character.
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
        // Escapes, exponents, signed zeros and blanks between the tokens.
        {R"([{"Descricao":"a\"b\\c\/d\te","ValorServico":1.5e1}])", {{"a\"b\\c/d\te", 15}}},
        {R"([{"Descricao":"\u00e7\u00E3o","ValorServico":"3,5"}])", {{"ção", 3.5}}},
        {R"([{"Descricao":1e2,"ValorServico":2.5E-1},{"Descricao":-0,"ValorServico":-0.0}])", {{"100.0", 0.25}, {"0", 0}}},
        {"[ {\"Descricao\":\"Serviço\" ,\"ValorServico\":\t2 }\r\n]", {{"Serviço", 2}}},
        // Texts that are no JSON: the list is refused.
        {R"([{"Descricao":"x","ValorServico":01}])", {}},
        {R"([{"Descricao":"x","ValorServico":1.}])", {}},
        {R"([{"Descricao":"x","ValorServico":1e400}])", {}},
        {R"([{"Descricao":"x","ValorServico":tru}])", {}},
        {R"([{"Descricao":"x"},])", {}},
        {"[{\"Descricao\":\"\xC3(\",\"ValorServico\":1}]", {}},
        {"[{\"Descricao\":\"a\x01z\",\"ValorServico\":1}]", {}},
    };
    for (const Caso& c : casos) {
        // Each case needs a fresh reader. A refused list keeps the items read before it, so with a
        // shared reader the count would not show the refusal.
        Leitor l;
        l.nfse.Servico.ItemListaServico = "1401";
        l.r->LerDiscriminacao(std::string("Itens: ") + c.lista);
        // Stops here on a wrong count, because the loop below would otherwise index items that do
        // not exist.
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
    // The link begins at the scheme, in whatever letter case, and ends at the next blank. Its
    // spelling is kept.
    EXPECT_EQ(l.nfse.Link, "HTTPS://nfse.exemplo/ver?x=1");
    l.nfse.OutrasInformacoes = "http://outro";
    l.r->LerCampoLink();   // already set: unchanged
    EXPECT_EQ(l.nfse.Link, "HTTPS://nfse.exemplo/ver?x=1");
    // The link has to be emptied first, since a link already set keeps LerCampoLink from building
    // a new one.
    l.nfse.Link.clear();
    l.nfse.OutrasInformacoes.clear();
    l.nfse.ChaveAcesso = "3304";
    l.r->LerCampoLink();   // built from the provider's template (test environment by default)
    EXPECT_EQ(l.nfse.Link, "https://www.producaorestrita.nfse.gov.br/ConsultaPublica/?tpc=1&chave=3304");
}

TEST(LeitorBase, BaseNaoLe)
{
    Leitor l;
    // The base class can be created on its own, but its LerXml only raises an error; reading
    // belongs to the derived readers.
    TNFSeRClass base(l.a.nfse->Provider(), l.nfse);
    EXPECT_EQ(mensagem([&] { base.LerXml(); }), "TNFSeRClass.LerXml, não implementado");
}

TEST(Leitores, EntradasHostisNaoGravamNada)
{
    const std::string nfse = lerArquivo("nacional_nfse.xml");
    // Each text fails for a reason of its own. The external DTD names a local address, so the
    // document has to be refused and not completed from there. The large text holds 65 << 20 =
    // 68,157,440 characters in one element, and the nested one opens 100,000 elements.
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
        // One list takes all the cases in turn, so a refused text must not leave anything behind
        // that affects the next.
        TNotasFiscais& lista = a.nfse->NotasFiscais();
        for (const auto& [nome, xml] : casos) {
            std::string erro = mensagem([&] { lista.LoadFromString(xml); });
            // The wording depends on the reader and the case, so the test requires just that some
            // error was raised. The empty text is the exception and has one message for all three
            // readers, checked after the loop.
            EXPECT_NE(erro, "(nada levantado)") << leitor << ": " << nome;
            EXPECT_EQ(lista.Count(), 0) << leitor << ": " << nome;
        }
        EXPECT_EQ(mensagem([&] { lista.LoadFromString(""); }), "Arquivo xml não carregado.") << leitor;
    }

    // A code outside its table ends the national read; nothing is stored.
    Ambiente a;
    a.Geral().SetCodigoMunicipio(3304557);
    std::string x = nfse;
    // The inserted group has an amount but no type code, so the code is read as an empty text.
    // That is why nothing follows the colon in the expected message.
    x.insert(x.find("<trib>"), "<vAjusteBC><documentos><docAjusteBC><vTotDoc>1</vTotDoc></docAjusteBC>"
                               "</documentos></vAjusteBC>");
    EXPECT_EQ(mensagem([&] { a.nfse->NotasFiscais().LoadFromString(x); }), "Valor string invalido para TtpAjusteBC: ");
    EXPECT_EQ(a.nfse->NotasFiscais().Count(), 0);
}

// The layouts' reading cases: a fixture, the services table and city that choose its reader.
struct Layout {
    const char* fixture;
    const char* tabela;
    int cidade;
    const char* descricao;   // the element holding the service description
};
// Other tests pick entries by position: 0 is the national NFS-e, 1 the DPS, 2 the ABRASF 1.x NFS-e
// and 4 the 2.x NFS-e. New entries belong at the end.
const Layout kLayouts[] = {
    {"nacional_nfse.xml", "", 3304557, "xDescServ"},
    {"nacional_dps.xml", "", 4106902, "xDescServ"},
    {"abrasf1_nfse.xml", kTabelaABRASF, 3550308, "Discriminacao"},
    {"abrasf1_rps.xml", kTabelaABRASF, 3550308, "Discriminacao"},
    {"abrasf2_nfse.xml", kTabelaABRASF, 3304557, "Discriminacao"},
    {"abrasf2_rps.xml", kTabelaABRASF, 3304557, "Discriminacao"},
};

// The dump of the one document read from the text, or the read's error.
std::string lerDump(const Layout& l, const std::string& xml)
{
    Ambiente a(l.tabela);
    a.Geral().SetCodigoMunicipio(l.cidade);
    TNotasFiscais& lista = a.nfse->NotasFiscais();
    std::string erro = mensagem([&] { lista.LoadFromString(xml); });
    // Two reads that fail in the same way return equal texts. A caller comparing two dumps must
    // therefore first check that the expected one comes from a document that was really read.
    if (erro != "(nada levantado)") return "erro: " + erro;
    return juntar(DespejarNFSe(lista.Items(0).NFSe()));
}

// The text must begin with an XML declaration, because everything up to the first ?> is replaced.
// An empty declaracao removes it.
std::string trocarDeclaracao(const std::string& xml, const std::string& declaracao)
{
    std::string r = xml;
    r.replace(0, r.find("?>") + 2, declaracao);
    return r;
}

TEST(Leitores, TextoEmLatin1DeclaradoLidoUmaVezEmCadaLayout)
{
    // The declarations vary in quotes, letter case and the standalone attribute. The empty one
    // leaves the text undeclared, so the encoding has to be recognized from the bytes.
    const char* declaracoes[] = {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
                                 "<?xml version='1.0' encoding='windows-1252' standalone='yes'?>",
                                 "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>", ""};
    for (const Layout& l : kLayouts) {
        std::string xml = lerArquivo(l.fixture);
        const std::string abre = std::string("<") + l.descricao + ">";
        // The accented words go right behind the opening tag of the description, so each fixture
        // surely holds characters whose bytes differ between the two encodings.
        xml.insert(xml.find(abre) + abre.size(), "Serviço de manutenção ");
        const std::string utf8 = lerDump(l, xml);
        ASSERT_NE(utf8.find("Serviço de manutenção "), std::string::npos) << l.fixture << "\n" << utf8;
        for (const char* d : declaracoes) {
            const std::string latin1 = qv::utf8ToLatin1(trocarDeclaracao(xml, d));
            ASSERT_EQ(latin1.find("Serviço"), std::string::npos);   // really single-byte text
            // Converting the text and then obeying the old declaration as well would decode it
            // twice, turning ç into two characters and making the dumps differ.
            EXPECT_EQ(lerDump(l, latin1), utf8) << l.fixture << " " << d;
        }
    }
}

TEST(Leitores, QuebraDeLinhaDentroDaTagViraBranco)
{
    // A line break or tab between a tag's name and its attributes keeps the document well formed;
    // between elements and in texts they go as before, so the read is the same as the fixture's.
    for (const Layout& l : kLayouts) {
        const std::string xml = lerArquivo(l.fixture);
        const std::string esperado = lerDump(l, xml);
        ASSERT_EQ(esperado.rfind("erro", 0), std::string::npos) << esperado;
        std::string quebrado = xml;
        // Swaps the blank before the attribute for a CR, LF and tab. The search goes on at p + 3,
        // just behind the three new characters.
        for (std::size_t p = quebrado.find(" xmlns="); p != std::string::npos; p = quebrado.find(" xmlns=", p + 3))
            quebrado.replace(p, 1, "\r\n\t");
        // The replacement ends in a blank, so the search text occurs again at p + 2. Continuing at
        // p + 3 passes over it; from an earlier position the loop would never end.
        for (std::size_t p = quebrado.find(" Id=\""); p != std::string::npos; p = quebrado.find(" Id=\"", p + 3))
            quebrado.replace(p, 1, "\n  ");
        // Makes sure that the fixture had an attribute to break before, since equal texts would
        // prove nothing.
        ASSERT_NE(quebrado, xml) << l.fixture;
        EXPECT_EQ(lerDump(l, quebrado), esperado) << l.fixture;
    }
    // Inside a tag each line break or tab becomes one blank, so LF and tab before b give two.
    // Outside a tag they are removed, which joins x and y. A tag counts as open from its < even if
    // no > follows, as the last case shows.
    const std::pair<const char*, const char*> casos[] = {
        {"", ""},
        {"\r\n\t", ""},
        {"texto", "texto"},
        {"<a\n\tb='1'>x\r\ny\t</a>\r\n<b\n/>", "<a  b='1'>xy</a><b />"},
        {"a>\tb<c\n", "a>b<c "},
    };
    for (const auto& [texto, esperado] : casos) EXPECT_EQ(TNFSeRClass::RemoverQuebrasDeLinha(texto), esperado) << texto;
}

TEST(LeitorNacional, DPSQueCitaNFSeContinuaDPS)
{
    const Layout& dps = kLayouts[1];
    std::string xml = lerArquivo(dps.fixture);
    const std::string texto = "Revisão de motor";
    // The name is first put in as plain text and its brackets are then escaped by the next
    // statement, so the XML stays well formed while the decoded description reads <NFSe >.
    // Deciding the document type by looking for that name in the text would take this DPS for an
    // NFS-e.
    xml.replace(xml.find(texto), texto.size(), "Substitui a NFSe 10; <NFSe >");
    xml.replace(xml.find("<NFSe >"), 7, "&lt;NFSe &gt;");
    Ambiente a;
    a.Geral().SetCodigoMunicipio(dps.cidade);
    TNotasFiscais& lista = a.nfse->NotasFiscais();
    ASSERT_TRUE(lista.LoadFromString(xml));
    EXPECT_EQ(lista.Items(0).NFSe().tpXML, TtpXML::txmlRPS);
    EXPECT_NE(lista.Items(0).XmlRps, "");
    EXPECT_EQ(lista.Items(0).XmlNfse(), "");
    std::string dump = juntar(DespejarNFSe(lista.Items(0).NFSe()));
    std::string golden = lerArquivo("nacional_dps.dump");
    // The golden file of the unchanged fixture is reused with only the description exchanged, so a
    // change in another field would show here too.
    golden.replace(golden.find(texto), texto.size(), "Substitui a NFSe 10; <NFSe >");
    EXPECT_EQ(dump, golden);
}

TEST(Leitores, RespostaSemNotaLegivelRecusadaNomeandoOQueTem)
{
    std::string comp = lerArquivo("abrasf2_nfse.xml");
    // Cuts off the declaration and whatever precedes the note, so that two copies can stand inside
    // one answer.
    comp.erase(0, comp.find("<CompNfse"));
    const std::string duas = "<ConsultarNfseServicoPrestadoResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><ListaNfse>"
                             + comp + comp + "</ListaNfse></ConsultarNfseServicoPrestadoResposta>";
    const std::string nacional = "<Resposta><Lista><Item><Codigo>1</Codigo></Item></Lista></Resposta>";
    // The message names the root element and, where the notes are repeated, their number: the two
    // copies of comp give com 2 "CompNfse". An answer with two notes is refused as a whole;
    // neither of them is picked.
    struct Caso {
        Layout leitor;
        std::string xml, erro;
    } casos[] = {
        {kLayouts[4], duas,
         "Nenhuma NFS-e ou RPS lida do documento: \"ConsultarNfseServicoPrestadoResposta\" com 2 \"CompNfse\"."},
        {kLayouts[2], duas,
         "Nenhuma NFS-e ou RPS lida do documento: \"ConsultarNfseServicoPrestadoResposta\" com 2 \"CompNfse\"."},
        {kLayouts[0], nacional, "Nenhuma NFS-e ou RPS lida do documento: \"Resposta\"."},
        {kLayouts[4], "<Rps><Outro>1</Outro></Rps>", "Nenhuma NFS-e ou RPS lida do documento: \"Rps\"."},
    };
    for (const auto& c : casos) {
        Ambiente a(c.leitor.tabela);
        a.Geral().SetCodigoMunicipio(c.leitor.cidade);
        TNotasFiscais& lista = a.nfse->NotasFiscais();
        EXPECT_EQ(mensagem([&] { lista.LoadFromString(c.xml); }), c.erro) << c.leitor.fixture;
        EXPECT_EQ(lista.Count(), 0) << c.leitor.fixture;
        // The same list still takes a document that holds a note.
        EXPECT_TRUE(lista.LoadFromString(lerArquivo(c.leitor.fixture))) << c.leitor.fixture;
        EXPECT_EQ(lista.Count(), 1);
    }
}

// An XML signature of the right shape and no meaning, for fixtures that carry none: the schemas
// require one, and check its form only.
const char* kAssinaturaDeForma =
    "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
    "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
    "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/><Reference URI=\"\"><Transforms>"
    "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
    "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
    "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/><DigestValue>ZGlnZXN0</DigestValue>"
    "</Reference></SignedInfo><SignatureValue>c2ln</SignatureValue><KeyInfo><X509Data>"
    "<X509Certificate>Y2VydA==</X509Certificate></X509Data></KeyInfo></Signature>";

TEST(Leitores, FixturesValidamNosPacotesPublicados)
{
    // The schema packages are looked up in a folder set by the build. Where they are absent the
    // test is skipped, so the rest of the suite runs without them.
    const std::filesystem::path pacotes = std::filesystem::path(QUORVEL_FIXTURES) / "nfse-schemas";
    if (std::string(QUORVEL_FIXTURES).empty() || !std::filesystem::exists(pacotes))
        GTEST_SKIP() << "published schema packages not found";
    struct Caso {
        const char* fixture;
        const char* pacote;
        const char* esquema;
        std::string antes, depois;              // a message around a fragment, or the closing tags ("|" between
                                                // them) before which a signature stub goes
        std::vector<std::string> afastamentos;  // elements that depart from the package on purpose
        // Used in the failure message only, where it gives the reason for the accepted departures.
        const char* porque;
        // These defaults let a case that renames nothing leave both fields out.
        std::string deNome = {}, paraNome = {};  // an element renamed in the copy validated
    };
    const std::string assinada = "</NFSe>";
    const Caso casos[] = {
        {"nacional_nfse.xml", "nacional-1.01", "NFSe_v1.01.xsd", "", assinada, {"IBSCBS"},
         "the note-level IBS/CBS totals come from a technical note later than the 1.01 package"},
        // A 1.00 DPS: the road-use group it carries left the layout in 1.01.
        {"nacional_dps.xml", "nacional-1.00", "DPS_v1.00.xsd", "", "</DPS>", {}, ""},
        {"abrasf1_nfse.xml", "abrasf-1.00", "nfse_v100.xsd", "", "</Nfse>|</NfseCancelamento>",
         {"Competencia", "Cnpj"},
         "a query answer as providers send it: the period as a date and a customer CNPJ without its leading zero, "
         "which the reader completes; its type-named container \"tcCompNfse\" is validated as \"CompNfse\"",
         "tcCompNfse", "CompNfse"},
        {"abrasf1_rps.xml", "abrasf-1.00", "nfse_v100.xsd",
         "<EnviarLoteRpsEnvio xmlns=\"http:/www.abrasf.org.br/nfse.xsd\"><LoteRps Id=\"l1\" versao=\"1.00\">"
         "<NumeroLote>1</NumeroLote><Cnpj>12345678000195</Cnpj><InscricaoMunicipal>123</InscricaoMunicipal>"
         "<QuantidadeRps>1</QuantidadeRps><ListaRps>",
         "</ListaRps></LoteRps></EnviarLoteRpsEnvio>", {}, ""},
        {"abrasf2_nfse.xml", "abrasf-2.04", "nfse_v2-04.xsd", "", "", {"IdentificacaoPrestador", "ListaServicos"},
         "the provider identification and the item list inside the note are providers' extensions of 2.04 "
         "that the reader must take"},
        {"abrasf2_rps.xml", "abrasf-2.04", "nfse_v2-04.xsd",
         "<EnviarLoteRpsSincronoEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><LoteRps Id=\"l1\" versao=\"2.04\">"
         "<NumeroLote>1</NumeroLote><Prestador><CpfCnpj><Cnpj>12345678000195</Cnpj></CpfCnpj></Prestador>"
         "<QuantidadeRps>1</QuantidadeRps><ListaRps>",
         "</ListaRps></LoteRps></EnviarLoteRpsSincronoEnvio>", {"ValorLiquidoNfse"},
         "providers send the net value in the RPS too; the reader keeps it when it is not above the computed one"},
    };
    for (const Caso& c : casos) {
        std::string xml = lerArquivo(c.fixture);
        // antes and depois together choose the preparation. With depois alone, signature stubs are
        // inserted; with antes set, the fixture is wrapped in a message; with both empty, as for
        // abrasf2_nfse.xml, it is validated as it is.
        if (c.antes.empty() && !c.depois.empty()) {
            // A signature stub before the end of each signed element.
            std::size_t de = 0;
            // Splits depois at the bars. For "</Nfse>|</NfseCancelamento>" the first pass takes
            // positions 0 to 6 and continues at 8; the second finds no further bar, takes the
            // rest, and sets de beyond the end, which ends the loop.
            while (de < c.depois.size()) {
                std::size_t ate = c.depois.find('|', de);
                if (ate == std::string::npos) ate = c.depois.size();
                // The last such closing tag is taken, so the stub becomes the last child of that
                // element.
                const std::size_t fim = xml.rfind(c.depois.substr(de, ate - de));
                ASSERT_NE(fim, std::string::npos) << c.fixture;
                xml.insert(fim, kAssinaturaDeForma);
                de = ate + 1;
            }
        } else if (!c.antes.empty()) {
            // The declaration is cut off because XML allows it only at the very start of a
            // document, not inside the envelope.
            xml = c.antes + xml.substr(xml.find("?>") + 2) + c.depois;
        }
        // A replacement in the plain text changes opening and closing tags alike. It touches this
        // copy only; the reading tests load the fixture with its own names.
        if (!c.deNome.empty()) xml = qv::replaceAll(xml, c.deNome, c.paraNome);
        qv::XmlSchemaValidator esquemas(pacotes / c.pacote);
        // An empty result means that nothing was found beyond the listed departures.
        EXPECT_EQ(esquemas.validateDepartingAt(xml, c.esquema, c.afastamentos), "") << c.fixture << " (" << c.porque << ")";
    }
}

TEST(LeitorABRASF, NFSeOuRpsPeloFechamento)
{
    // Makes IdentificarNFSe callable from the test and takes over the constructors, without
    // changing any behaviour.
    struct Exposto : TNFSeR_ABRASFv2 {
        using TNFSeR_ABRASFv2::TNFSeR_ABRASFv2;
        using TNFSeR_ABRASFv2::IdentificarNFSe;
    };
    Ambiente a(kTabelaABRASF);
    a.Geral().SetCodigoMunicipio(3304557);
    TNFSe nota;
    Exposto r(a.nfse->Provider(), nota);
    // A closing InfNfse or IdentificacaoNfse makes the text an NFS-e, in any letter case. The
    // prefixes ns2, tc and nfse are skipped, while ns9 is not. The closing tag has to match
    // exactly, so a blank before its > does not count. The empty text and the lone slash check
    // that the search stops at the end of a text too short for a tag.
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
