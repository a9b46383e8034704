// The DANFSe printed through a template: the eleven data sets dumped per layout family against
// reviewed goldens, the fill rules that differ by case, the objects adjusted by name, the page
// margins, the template checks, and the real PDF of our own template.
#include "FscNFSeXDANFSeFR.h"
#include "FscNFSeXDANFSeFormatos.h"
#include "apoio.h"
#include "painter_canvas.h"
#include "print_test_support.h"
#include "report.h"
#include "text.h"

#include <QImage>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

using namespace nfse;
using qv::print::PreparedReport;

// Registering at static initialisation hands the environment to googletest before main starts the
// run, so the GUI setup is in place when the tests below lay out pages, render them to QImage and
// write PDFs.
static ::testing::Environment* const g_gui = ::testing::AddGlobalTestEnvironment(new printtest::GuiEnvironment);

namespace {

const std::string kModelo = std::string(QUORVEL_TEST_DATA) + "/../templates/DANFSeNovo.fr3";

// Binary mode keeps CR and LF as stored, which the byte-for-byte comparisons with goldens and logo
// pictures need. A file that cannot be opened yields an empty string, so a missing golden shows up
// as a mismatch with the dump, not as an exception.
std::string lerArquivo(const std::string& caminho)
{
    std::ifstream f(caminho, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// The section name is the municipality code, so the cidade given to Cenario picks the provider:
// 3304557 leads to Giss with version 2.04, 3550308 to Betha.
const char* kTabelaABRASF = "[3550308]\r\nNome=Sao Paulo\r\nUF=SP\r\nProvedor=Betha\r\n"
                            "[3304557]\r\nNome=Rio de Janeiro\r\nUF=RJ\r\nProvedor=Giss\r\nVersao=2.04\r\n";

// A component holding one fixture, with the template driver linked.
struct Cenario {
    // Declared before the driver so that it is destroyed after it: d is given the raw pointer
    // a.nfse.get() and must not outlive the component.
    teste::Ambiente a;
    TFscNFSeXDANFSeFR d;
    explicit Cenario(const std::string& fixture = "nacional_nfse.xml", int cidade = 3304557, const std::string& tabela = {})
        : a(tabela)
    {
        // The city is set before the document is loaded, and the provider is read from the
        // configuration at the end, once the city table has had its say. Keep this order when
        // adding settings.
        a.Geral().SetCodigoMunicipio(cidade);
        a.nfse->NotasFiscais().LoadFromString(lerArquivo(std::string(QUORVEL_NFSE_FIXTURES) + "/" + fixture));
        d.SetFscNFSe(a.nfse.get());
        d.FastFile = kModelo;
        d.Sistema = "Quorvel";
        d.Provedor = a.Geral().Provedor;
    }
    // A reference into the loaded list, so a test edits the very document that the next
    // PreencherDados or Preparar reads. It needs at least one loaded note and must not be used
    // after NotasFiscais().Clear().
    TNFSe& nota() { return a.nfse->NotasFiscais().Items(0).NFSe(); }
    // The value of a field of the first row, as text.
    std::string campo(const char* conjunto, const char* nome)
    {
        // The data sets are filled again on every call, so edits made to the note or the driver
        // since the last call are taken into account.
        d.PreencherDados(nota());
        qv::MemTable& t = d.Dados().Tabela(conjunto);
        // The marker tells a data set without rows from a field without a value: clearing the
        // items gives "<vazio>", while the never filled TotalNota gives an empty text.
        if (t.isEmpty()) return "<vazio>";
        t.first();
        return t.field(nome).asString();
    }
};

// Writes a header with the row count for a data set, then one line per field, with rows counted
// from 1. One item with quantity 1.5 gives "[ItensServico] 1" followed by lines such as "
// 1.Quantidade = 1,5". The order comes from Nomes() and the field definitions, so reordering
// either changes the goldens. The cursors are left at the end of their tables.
std::string despejo(TDatasetsDANFSe& dados)
{
    std::string r;
    for (const auto& nome : TDatasetsDANFSe::Nomes()) {
        qv::MemTable& t = dados.Tabela(nome);
        r += "[" + nome + "] " + std::to_string(t.recordCount()) + "\n";
        int linha = 0;
        for (t.first(); !t.eof(); t.next()) {
            ++linha;
            for (int i = 0; i < t.fieldCount(); ++i) {
                const qv::Value v = t.value(i);
                std::string texto;
                // Null gets its own mark because asString would make it look like an empty text.
                // Line breaks are escaped so that one value stays on one line of the golden.
                switch (v.kind()) {
                case qv::Value::Kind::Null: texto = "<nulo>"; break;
                // Binary values are reduced to their size to keep the golden readable; picture
                // contents are compared in the logo checks of RegrasDoPreenchimento.
                case qv::Value::Kind::Bytes: texto = std::string("<").append(std::to_string(v.asString().size())).append(" bytes>"); break;
                default: texto = qv::replaceAll(qv::replaceAll(v.asString(), "\r", "\\r"), "\n", "\\n");
                }
                r += "  " + std::to_string(linha) + "." + t.fieldDef(i).name + " = " + texto + "\n";
            }
        }
    }
    return r;
}

// Maps object names to printed text. emplace keeps the first text when a name is drawn again, on
// the same page or a later one, so count() is 1 for "printed at least once" and 0 for "not
// printed".
std::map<std::string, std::string> textos(const PreparedReport& p)
{
    std::map<std::string, std::string> r;
    for (const auto& pagina : p.pages)
        for (const auto& op : pagina.ops)
            if (op.kind == qv::print::DrawOp::Kind::Text && !op.name.empty()) r.emplace(op.name, op.text);
    return r;
}

// Finds an operation of any kind, unlike textos, and returns the first match in page order or
// null. The pointer refers into the report passed in, so keep that report in a variable while
// using it; a temporary would leave it dangling.
const qv::print::DrawOp* achar(const PreparedReport& p, const std::string& nome)
{
    for (const auto& pagina : p.pages)
        if (const auto* op = pagina.find(nome)) return op;
    return nullptr;
}

} // namespace

TEST(DANFSeModelo, ConjuntosDeDadosPorFamiliaComoGoldens)
{
    struct Caso {
        const char *fixture, *golden;
        int cidade;
        const char* tabela;
    } casos[] = {
        {"nacional_nfse.xml", "danfse_dados_nacional.txt", 3304557, ""},
        {"abrasf2_nfse.xml", "danfse_dados_abrasf2.txt", 3304557, kTabelaABRASF},
        {"abrasf1_nfse.xml", "danfse_dados_abrasf1.txt", 3550308, kTabelaABRASF},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.fixture);
        // A new component per fixture, because the city and table decide the provider and with it
        // the layout family.
        Cenario s(c.fixture, c.cidade, c.tabela);
        s.d.PreencherDados(s.nota());
        const std::string dump = despejo(s.d.Dados());
        const std::string golden = std::string(QUORVEL_TEST_DATA) + "/golden/" + c.golden;
        // With this variable set the goldens are rewritten and nothing is compared, so the test
        // passes whatever the dump holds. Read the changed files, then run again without it.
        if (std::getenv("QUORVEL_REGENERATE_GOLDENS")) {
            std::ofstream(golden, std::ios::binary) << dump;
            continue;
        }
        EXPECT_EQ(dump, lerArquivo(golden));
    }
}

TEST(DANFSeModelo, RegrasDoPreenchimento)
{
    // A case changes one loaded note through preparar and names the single field to read back. The
    // masks pad with zeros on the left: "123" fills 15 digits and prints as "0000.00000000123",
    // and the 11 digits 12345678901 become 00012345678901 under the CNPJ mask, hence
    // "00.012.345/6789-01".
    struct Caso {
        const char* nome;
        std::function<void(Cenario&)> preparar;
        // A null esperado marks the long company name, whose expected value is built in the loop:
        // 77 letters plus three dots, 80 characters in total.
        const char *conjunto, *campo, *esperado;
    } casos[] = {
        {"substituída vazia formatada", [](Cenario& c) { c.nota().NfseSubstituida = ""; }, "Identificacao",
         "NFSeSubstituida", "0000.00000000000"},
        {"número formatado", [](Cenario& c) { c.nota().Numero = "123"; }, "Identificacao", "NumeroNFSe", "0000.00000000123"},
        {"número sem formatar",
         [](Cenario& c) {
             // Same number as the case before, with the formatting switched off, so the text
             // passes through without padding or dot.
             c.nota().Numero = "123";
             c.d.FormatarNumeroDocumentoNFSe = false;
         },
         "Identificacao", "NumeroNFSe", "123"},
        {"razão social do nacional encurtada", [](Cenario& c) { c.nota().Prestador.RazaoSocial = std::string(90, 'R'); },
         "Prestador", "RazaoSocial", nullptr},
        {"emissão à 00:30 só data",
         [](Cenario& c) { c.nota().DataEmissao = qv::encodeDate(2024, 6, 20) + qv::encodeTime(0, 30, 0); },
         "Identificacao", "DataEmissao", "20/06/2024"},
        {"emissão às 10:30 com hora",
         [](Cenario& c) { c.nota().DataEmissao = qv::encodeDate(2024, 6, 20) + qv::encodeTime(10, 30, 0); },
         "Identificacao", "DataEmissao", "20/06/2024 10:30:00"},
        {"sem número: data do RPS",
         [](Cenario& c) {
             // An empty number makes the RPS date stand in for the emission date. The added 0.5 is
             // noon, and its absence from the expected text shows that this date prints without a
             // time.
             c.nota().Numero = "";
             c.nota().DataEmissaoRps = qv::encodeDate(2024, 5, 2) + 0.5;
         },
         "Identificacao", "DataEmissao", "02/05/2024"},
        {"competência do nacional completa", [](Cenario& c) { c.nota().Competencia = qv::encodeDate(2024, 6, 1); },
         "Identificacao", "Competencia", "01/06/2024"},
        {"imunidade cortada com reticências",
         [](Cenario& c) {
             // The description is cut to 37 characters and three dots, 40 in total.
             c.nota().Servico.Valores.tribMun.tribISSQN = TtribISSQN::tiImunidade;
             c.nota().Servico.Valores.tribMun.tpImunidade = TtpImunidade::timTemplos;
         },
         "Servicos", "xtpImunidade", "Templos de qualquer culto (CF/88, art..."},
        {"imunidade só com tributação imune",
         [](Cenario& c) {
             // The immunity type is the same as in the case before, but the taxation is export, so
             // the type is ignored and a dash is printed.
             c.nota().Servico.Valores.tribMun.tribISSQN = TtribISSQN::tiExportacao;
             c.nota().Servico.Valores.tribMun.tpImunidade = TtpImunidade::timTemplos;
         },
         "Servicos", "xtpImunidade", "-"},
        {"retenção muda os títulos",
         [](Cenario& c) { c.nota().Servico.Valores.IssRetido = TnfseSituacaoTributaria::stRetencao; }, "Servicos",
         "DescriçãoTributosFederais", "RETENÇÕES DOS TRIBUTOS FEDERAIS"},
        {"sem retenção: demonstrativo",
         [](Cenario& c) { c.nota().Servico.Valores.IssRetido = TnfseSituacaoTributaria::stNormal; }, "Servicos",
         "DescricaoTotalRetDemo", "TOTAL DEMONSTRATIVO"},
        {"ISS da prefeitura prevalece",
         [](Cenario& c) {
             // Both net amounts are zeroed so that neither can supply the result. The expected 250
             // equals the city's BaseCalculo, with the 12.5 of ISS not deducted.
             c.nota().ValoresNfse.ValorIss = 12.5;
             c.nota().ValoresNfse.BaseCalculo = 250;
             c.nota().ValoresNfse.ValorLiquidoNfse = 0;
             c.nota().Servico.Valores.ValorLiquidoNfse = 0;
         },
         "Servicos", "ValorLiquidoNfse", "250"},
        {"cancelada", [](Cenario& c) { c.d.Cancelada = true; }, "Parametros", "Mensagem0", "CANCELADA"},
        {"substituída vence cancelada",
         [](Cenario& c) {
             // Both conditions hold at once, which fixes the precedence: the substituted status is
             // shown even when the driver is told the note is cancelled.
             c.d.Cancelada = true;
             c.nota().SituacaoNfse = TStatusNFSe::snSubstituido;
         },
         "Parametros", "Mensagem0", "SUBSTITUÍDA"},
        {"sem incidência: Nenhum", [](Cenario& c) { c.nota().Servico.xMunicipioIncidencia = "  "; }, "Parametros",
         "xMunicipioIncidencia", "Nenhum"},
        {"IE do prestador mascarada",
         [](Cenario& c) {
             // The mask depends on the state, so UF is set together with the number; 12 digits for
             // SP are grouped in threes.
             c.nota().Prestador.IdentificacaoPrestador.InscricaoEstadual = "110042490114";
             c.nota().Prestador.Endereco.UF = "SP";
         },
         "Prestador", "InscricaoEstadual", "110.042.490.114"},
        {"IE isento mantido",
         [](Cenario& c) { c.nota().Prestador.IdentificacaoPrestador.InscricaoEstadual = " Isento "; }, "Prestador",
         "InscricaoEstadual", " Isento "},
        {"CPF do prestador na máscara de CNPJ",
         [](Cenario& c) { c.nota().Prestador.IdentificacaoPrestador.CpfCnpj = "12345678901"; }, "Prestador", "Cnpj",
         "00.012.345/6789-01"},
        {"CPF do tomador", [](Cenario& c) { c.nota().Tomador.IdentificacaoTomador.CpfCnpj = "12345678901"; }, "Tomador",
         "CpfCnpj", "123.456.789-01"},
        {"destinatário no país",
         [](Cenario& c) {
             c.nota().IBSCBS.dest.ender.endNac.cMun = 3550308;
             c.nota().IBSCBS.dest.ender.endNac.CEP = "01001000";
         },
         "Destinatario", "CEP", "01001-000"},
        {"destinatário no país sem país",
         [](Cenario& c) { c.nota().IBSCBS.OperExterior = dfe::TIndicador::tiNao; }, "Destinatario", "CodigoPais", "-"},
        {"destinatário no exterior",
         [](Cenario& c) {
             // With the operation marked as foreign, the postal code comes from endExt and is
             // printed as given, without the mask that turns 01001000 into 01001-000 for a
             // national address.
             c.nota().IBSCBS.OperExterior = dfe::TIndicador::tiSim;
             c.nota().IBSCBS.dest.ender.endExt.cPais = 1058;
             c.nota().IBSCBS.dest.ender.endExt.cEndPost = "W1A 1AA";
         },
         "Destinatario", "CEP", "W1A 1AA"},
        {"destinatário no exterior: município",
         [](Cenario& c) {
             c.nota().IBSCBS.dest.ender.endExt.xCidade = "Londres";
         },
         "Destinatario", "CodigoMunicipio", "-"},
        {"campo nunca preenchido fica nulo", [](Cenario&) {}, "Servicos", "TotalNota", ""},
        {"sem itens: conjunto vazio", [](Cenario& c) { c.nota().Servico.ItemServico.Clear(); }, "ItensServico",
         "Tributavel", "<vazio>"},
    };
    for (auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Built inside the loop so that a case starts from the untouched fixture; changes such as
        // Cancelada would otherwise leak into the cases after it.
        Cenario c;
        caso.preparar(c);
        const std::string v = c.campo(caso.conjunto, caso.campo);
        if (caso.esperado) EXPECT_EQ(v, caso.esperado);
        else EXPECT_EQ(v, std::string(77, 'R') + "...");
    }

    // The zero net value of the city is filled in the document itself and stays.
    Cenario c;
    // Resetting the city's values makes its net amount zero, and the ISS of 5 is then the one
    // value set there. Filling copies the 95 of the service into it, so PreencherDados alters the
    // note it is given, and code that reads the note afterwards sees the new amount.
    c.nota().ValoresNfse = TValoresNfse();
    c.nota().ValoresNfse.ValorIss = 5;
    c.nota().Servico.Valores.ValorLiquidoNfse = 95;
    c.d.PreencherDados(c.nota());
    EXPECT_EQ(c.nota().ValoresNfse.ValorLiquidoNfse, 95);

    // Another provider cuts without "...", and its competence is month/year.
    Cenario a("abrasf2_nfse.xml", 3304557, kTabelaABRASF);
    // The same 90 letters as in the national case: here 80 letters remain, there 77 and three
    // dots, so both layouts end at 80 characters.
    a.nota().Prestador.RazaoSocial = std::string(90, 'R');
    a.nota().Competencia = qv::encodeDate(2024, 6, 1);
    EXPECT_EQ(a.campo("Prestador", "RazaoSocial"), std::string(80, 'R'));
    EXPECT_EQ(a.campo("Identificacao", "Competencia"), "06/2024");

    // Logos: the file a setting names, or its own bytes when they are a picture; no picture leaves
    // the bytes empty (the template's picture stays empty) while the text is kept.
    Cenario l;
    // The golden page serves here simply as a real picture that is sure to be in the test data.
    const std::string png = std::string(QUORVEL_TEST_DATA) + "/golden/danfse_nacional_p1.png";
    // Three kinds of setting in one pass: a path, a text that is no picture, and the picture's own
    // bytes. The path stays as text in imgPrefeitura while its contents go to LogoPrefCarregado.
    l.d.Logo = png;
    l.d.Prestador.Logo = "não é uma imagem";
    l.d.LogoNFSe = lerArquivo(png);
    l.d.PreencherDados(l.nota());
    qv::MemTable& par = l.d.Dados().Tabela("Parametros");
    par.first();
    EXPECT_EQ(par.field("imgPrefeitura").asString(), png);
    EXPECT_EQ(par.field("LogoPrefCarregado").asString(), lerArquivo(png));
    EXPECT_EQ(par.field("Imagem").asString(), "não é uma imagem");
    EXPECT_TRUE(par.field("LogoCarregado").isNull());
    EXPECT_EQ(par.field("LogoNFSe").asString(), lerArquivo(png));
    EXPECT_EQ(par.field("LogoExpandido").asString(), "1");

    // Items: quantity in the shortest form, amounts grouped, rates without grouping, S/N.
    Cenario i;
    // The fixture's items are removed first, so the count of exactly one row below speaks for the
    // item added here.
    i.nota().Servico.ItemServico.Clear();
    auto& it = i.nota().Servico.ItemServico.New();
    // Templates mark fields with square brackets, as in [Identificacao.NumeroNFSe], so a
    // description containing them shows that data reaches the table unchanged.
    it.Descricao = "Consultoria [fase 1]";
    it.Quantidade = 1.5;
    it.ValorUnitario = 1234.5;
    it.ValorTotal = 1851.75;
    // Deliberately the same 1234.5 as the unit value: the amount prints as "1.234,50" and the rate
    // as "1234,50", which isolates the grouping rule.
    it.Aliquota = 1234.5;
    it.Tributavel = TnfseSimNao::snNao;
    i.d.PreencherDados(i.nota());
    qv::MemTable& t = i.d.Dados().Tabela("ItensServico");
    // ASSERT stops the test here, since the field reads below need a current row.
    ASSERT_EQ(t.recordCount(), 1);
    t.first();
    EXPECT_EQ(t.field("Quantidade").asString(), "1,5");
    EXPECT_EQ(t.field("ValorUnitario").asString(), "1.234,50");
    EXPECT_EQ(t.field("Aliquota").asString(), "1234,50");
    EXPECT_EQ(t.field("Tributavel").asString(), "N");
    EXPECT_EQ(t.field("DiscriminacaoServico").asString(), "Consultoria [fase 1]");
}

// One scenario is printed repeatedly with changed settings, so what a step sets stays in force for
// the later ones. Objects are checked by presence: a hidden object leaves no text operation, hence
// a count of 0.
TEST(DANFSeModelo, ObjetosAjustadosPeloNome)
{
    Cenario c;
    c.d.ImprimeCanhoto = false;
    c.a.nfse->Configuracoes().WebServices().Ambiente = dfe::TFscTipoAmbiente::taProducao;
    PreparedReport p = c.d.Preparar(c.nota());
    auto t = textos(p);
    EXPECT_EQ(t.count("Memo23"), 0u);                 // stub hidden
    EXPECT_EQ(t.count("mHomologacao"), 0u);
    EXPECT_EQ(t.count("Memo13"), 1u);                 // no items: the description shows
    EXPECT_EQ(t.count("SemInter"), 1u);
    EXPECT_EQ(t.count("InterNome"), 0u);
    EXPECT_EQ(t.count("DestTomador"), 1u);     // the fixture's recipient is the customer
    EXPECT_EQ(t.count("SemDest"), 0u);
    // Looked up through achar because textos keeps Text operations alone. The text of the
    // operation carries the link to be encoded.
    const auto* qr = achar(p, "imgQrCode");
    ASSERT_NE(qr, nullptr);
    EXPECT_EQ(qr->text, c.nota().Link);
    // The IBS/CBS texts are the national form's cells.
    for (const auto& [nome, texto] : danfse::ObjetosIBSCBS(danfse::CelulasIBSCBS(c.nota()))) EXPECT_EQ(t[nome], texto) << nome;
    EXPECT_EQ(t["Memo12"], "Data e Hora da Emissão");

    // Stub, homologation, items, intermediary, recipient, no link, no number.
    c.d.ImprimeCanhoto = true;
    c.a.nfse->Configuracoes().WebServices().Ambiente = dfe::TFscTipoAmbiente::taHomologacao;
    // One item is enough to swap the description object Memo13 for the item row with ItDesc.
    auto& it = c.nota().Servico.ItemServico.New();
    it.Descricao = "Item";
    c.nota().Intermediario.Identificacao.CpfCnpj = "12345678000195";
    // This indicator treats the recipient as a separate party, so DestNome appears and DestTomador
    // goes. The later change to idTomadorAdquirenteDestinatarioIguais reverses that although dest
    // still holds its CPF: the indicator decides, not the presence of data.
    c.nota().IBSCBS.indDest = TindDest::idTomadorAdquirenteIguais;
    c.nota().IBSCBS.dest.CNPJCPF = "12345678901";
    c.nota().Link = "";
    // The empty number switches the caption of Memo12 to "Data do RPS", in step with the fill rule
    // that takes the RPS date in that case.
    c.nota().Numero = "";
    p = c.d.Preparar(c.nota());
    t = textos(p);
    for (const char* nome : {"Memo23", "Memo75", "Memo77", "Memo68", "Memo73", "mHomologacao", "InterNome", "DestNome", "ItDesc"})
        EXPECT_EQ(t.count(nome), 1u) << nome;
    for (const char* nome : {"Memo13", "SemInter", "SemDest", "DestTomador"}) EXPECT_EQ(t.count(nome), 0u) << nome;
    EXPECT_EQ(achar(p, "imgQrCode"), nullptr);
    EXPECT_EQ(t["Memo12"], "Data do RPS");
    c.nota().IBSCBS.indDest = TindDest::idTomadorAdquirenteDestinatarioIguais;
    t = textos(c.d.Preparar(c.nota()));
    EXPECT_EQ(t.count("DestTomador"), 1u);
    EXPECT_EQ(t.count("DestNome"), 0u);

    // The EL provider's template decides its stub itself.
    c.d.ImprimeCanhoto = false;
    // FastFile takes the template text itself as well as a path. This one holds a single object
    // under the stub's name, so its presence depends on the hiding rule alone.
    c.d.FastFile = "<report format=\"quorvel-report\"><band kind=\"MasterData\" name=\"B\" height=\"10\">"
                   "<text name=\"Memo23\" x=\"0\" y=\"0\" w=\"50\" h=\"10\">canhoto</text></band></report>";
    EXPECT_EQ(textos(c.d.Preparar(c.nota())).count("Memo23"), 0u);
    // Template and ImprimeCanhoto stay as they were; the provider is the one thing changed, and
    // the object is no longer hidden.
    c.a.Geral().Provedor = TnfseProvedor::proEL;
    EXPECT_EQ(textos(c.d.Preparar(c.nota())).count("Memo23"), 1u);

    // An IBS/CBS name on an object that is no text: invalid type cast.
    c.d.FastFile = "<report format=\"quorvel-report\"><band kind=\"MasterData\" name=\"B\" height=\"10\">"
                   "<line name=\"Memo204\" x=\"0\" y=\"0\" w=\"50\" h=\"0\"/></band></report>";
    // The IBS/CBS cells are written by object name and need a text object under that name. Memo204
    // is a line here, so Preparar must raise the error and not skip the object.
    EXPECT_NE(teste::mensagem([&] { c.d.Preparar(c.nota()); }).find("Conversão de tipo inválida"), std::string::npos);
}

TEST(DANFSeModelo, MargensEModelos)
{
    Cenario c;
    // Four different margins, so a mix-up between sides would show in the measured position.
    const std::string modelo = "<report format=\"quorvel-report\" unit=\"mm\"><page width=\"210\" height=\"297\" "
                               "margin-left=\"3\" margin-top=\"4\" margin-right=\"5\" margin-bottom=\"6\"/>"
                               "<band kind=\"MasterData\" name=\"B\" height=\"10\"><text name=\"T\" x=\"0\" y=\"0\" w=\"50\" "
                               "h=\"5\">[Identificacao.NumeroNFSe]</text></band></report>";
    c.d.FastFile = modelo;
    // Defaults keep the template's margins; other values replace them.
    auto posicao = [&] {
        // The report lives in a local variable because op points into it; the coordinates are
        // copied out before it goes. The -1 pair makes the checks fail with a readable value when
        // T was not printed.
        const PreparedReport p = c.d.Preparar(c.nota());
        const auto* op = achar(p, "T");
        return op ? std::pair{op->box.x, op->box.y} : std::pair{-1.0, -1.0};
    };
    // T sits at 0,0 of the first band, so its box starts exactly at the left and top margins: 3 mm
    // and 4 mm from the template, converted to pixels.
    auto [x0, y0] = posicao();
    EXPECT_NEAR(x0, qv::print::mmToPx(3), 0.01);
    EXPECT_NEAR(y0, qv::print::mmToPx(4), 0.01);
    // Set on the driver and not in the template. The next print must give x from MargemEsquerda
    // (12) and y from MargemSuperior (10).
    c.d.MargemSuperior = 10;
    c.d.MargemEsquerda = 12;
    auto [x1, y1] = posicao();
    EXPECT_NEAR(x1, qv::print::mmToPx(12), 0.01);
    EXPECT_NEAR(y1, qv::print::mmToPx(10), 0.01);

    // The template: blank, a missing ".FR3" file, a file in any letter case, script code.
    struct Caso {
        std::string fastFile, mensagem;
    } casos[] = {
        {"  ", "Caminho do arquivo de impressão do DANFSe não assinalado."},
        {"/nao/existe/DANFSeNovo.FR3", "Caminho do arquivo de impressão do DANFSe \"/nao/existe/DANFSeNovo.FR3\" inválido."},
        {"<report format=\"quorvel-report\"><script>x</script></report>", "código de script recusado"},
        {"texto qualquer", "Modelo de relatório inválido"},
    };
    for (const auto& k : casos) {
        c.d.FastFile = k.fastFile;
        // The expected text may be a part of the message, so wording around it can change without
        // breaking the case.
        EXPECT_NE(teste::mensagem([&] { c.d.Preparar(c.nota()); }).find(k.mensagem), std::string::npos) << k.fastFile;
    }
    auto dir = printtest::tempDir();
    // The copy has an upper-case name and extension. Together with the missing ".FR3" above it
    // shows that such a value is taken as a path and loaded, not parsed as template text.
    std::filesystem::copy_file(kModelo, dir / "MODELO.FR3");
    c.d.FastFile = (dir / "MODELO.FR3").string();
    EXPECT_NO_THROW(c.d.Preparar(c.nota()));
}

// Runs the whole path from the note's own ImprimirPDF to a file on disk, then reads that file back
// with pdftotext, pdfinfo, pdftoppm and zbarimg, which must be installed. The driver is reused
// throughout, so the order of the steps matters.
TEST(DANFSeModelo, PdfDoNossoModeloArquivosEFalhas)
{
    Cenario c;
    c.d.Cancelada = true;
    c.d.ImprimeCanhoto = true;
    auto dir = printtest::tempDir();
    // The test does not create "saida"; printing has to make the folder.
    c.d.AtribuirPathPDF((dir / "saida").string());
    c.a.nfse->NotasFiscais().Items(0).ImprimirPDF();
    const auto esperado = dir / "saida" / "33045572212345678000195000000000012325019876543210-nfse.pdf";
    EXPECT_EQ(c.d.ArquivoPDF(), esperado.string());
    // The tools below need the file, so the test ends here if it is absent.
    ASSERT_TRUE(std::filesystem::exists(esperado));
    const std::string texto = printtest::run("pdftotext " + printtest::quoted(esperado) + " -");
    for (const char* t : {"DANFSe - Documento Auxiliar da NFS-e", "CANCELADA", "Prestadora Exemplo & Filhos Ltda",
                          "TOMADOR DO SERVIÇO", "RETENÇÕES DOS TRIBUTOS FEDERAIS", "RECEBI(EMOS)"})
        EXPECT_NE(texto.find(t), std::string::npos) << t << "\n" << texto;
    EXPECT_NE(printtest::run("pdfinfo -meta " + printtest::quoted(esperado)).find("Nota Fiscal de Serviço Eletrônica"), std::string::npos);
    // pdftoppm appends the page number to the prefix, so "p" becomes p-1.png for a document of
    // fewer than ten pages.
    printtest::run("pdftoppm -r 300 -f 1 -l 1 -png " + printtest::quoted(esperado) + " " + printtest::quoted(dir / "p"));
    const std::string codigos = printtest::run("zbarimg -q " + printtest::quoted(dir / "p-1.png"));
    // zbarimg puts the symbol type before the content, so this matches the decoded link as a whole
    // and proves the printed code can be read.
    EXPECT_NE(codigos.find("QR-Code:" + c.nota().Link), std::string::npos) << codigos;

    // Reviewed picture (regenerate with scripts/print-goldens after looking at it).
    QImage pagina = qv::print::renderPage(c.d.Preparar(c.nota()), 0, 40).convertToFormat(QImage::Format_RGB32);
    std::filesystem::create_directories(QUORVEL_ARTIFACTS);
    // Saved before the comparison so that the rendered page is at hand when the check below fails.
    pagina.save(QString::fromStdString(std::string(QUORVEL_ARTIFACTS) + "/danfse_modelo_p1.png"));
    const std::string golden = std::string(QUORVEL_TEST_DATA) + "/golden/danfse_modelo_p1.png";
    if (std::getenv("QUORVEL_REGENERATE_GOLDENS")) {
        ASSERT_TRUE(pagina.save(QString::fromStdString(golden)));
    } else {
        QImage revisada(QString::fromStdString(golden));
        ASSERT_FALSE(revisada.isNull()) << "missing " << golden;
        // Both pictures are in RGB32 so that pixels are compared in one format, and the small
        // tolerance accepts slight drawing differences.
        EXPECT_LT(printtest::difference(pagina, revisada.convertToFormat(QImage::Format_RGB32)), 0.01);
    }

    // NomeDocumento with its own folder is used as given; an existing file is replaced.
    c.d.AtribuirNomeDocumento((dir / "sub" / "nota").string());
    std::filesystem::create_directories(dir / "sub");
    // The old file is five bytes long, so a size above 1000 afterwards proves it was replaced. The
    // name was given without an extension and gains ".pdf".
    std::ofstream(dir / "sub" / "nota.pdf") << "velho";
    c.d.ImprimirDANFSePDF(c.nota());
    EXPECT_EQ(c.d.ArquivoPDF(), (dir / "sub" / "nota.pdf").string());
    EXPECT_GT(std::filesystem::file_size(dir / "sub" / "nota.pdf"), 1000u);
    // Points the PDF folder at dir, where the checks for falha.pdf look.
    c.d.AtribuirPathPDF(dir.string());

    // A print that fails leaves no file and an empty ArquivoPDF, also after an earlier success.
    c.d.FastFile = "<report format=\"quorvel-report\"><band kind=\"MasterData\" name=\"B\" height=\"10\">"
                   "<text name=\"T\" x=\"0\" y=\"0\" w=\"5\" h=\"5\">[Identificacao.NaoExiste]</text></band></report>";
    c.d.AtribuirNomeDocumento("falha.pdf");
    // The unknown field makes the print throw. ArquivoPDF still held nota.pdf from the successful
    // print, so the empty value checked next shows it was cleared.
    EXPECT_THROW(c.d.ImprimirDANFSePDF(c.nota()), std::exception);
    EXPECT_EQ(c.d.ArquivoPDF(), "");
    EXPECT_FALSE(std::filesystem::exists(dir / "falha.pdf"));
    // Nothing to print: no file.
    c.d.FastFile = kModelo;
    // This invalidates the reference behind nota(), so a separate empty note is passed. Printing
    // then returns without an exception, leaving ArquivoPDF empty and no file under the name still
    // set, falha.pdf.
    c.a.nfse->NotasFiscais().Clear();
    TNFSe solta;
    c.d.ImprimirDANFSePDF(solta);
    EXPECT_EQ(c.d.ArquivoPDF(), "");
    EXPECT_FALSE(std::filesystem::exists(dir / "falha.pdf"));
}
