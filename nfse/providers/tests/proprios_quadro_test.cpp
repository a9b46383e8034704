// The own-layout frame: field kinds of the reader base, the XML and JSON entries and the JSON
// getters, through small readers of a test layout.
#include "apoio_proprios.h"

#include "FscNFSeXLeitorProprio.h"

#include <datetime.h>
#include <xml_reader.h>

#include <gtest/gtest.h>

using namespace nfse;
using proprios::Ambiente;
using proprios::mensagem;

namespace {

// Test layout: "Nota" marks an NFS-e; the root's Numero, Valor and Discriminacao are read.
class TLeitorQuadro : public TNFSeRProprioXml {
public:
    using TNFSeRProprioXml::TNFSeRProprioXml;
    std::string NomeClasse() const override { return "TLeitorQuadro"; }

protected:
    // LerXml looks for this text in the raw XML, by exact letter case, before any element is read.
    // Found, it leads to LerXmlNfse; not found, to LerXmlRps.
    std::string_view TextoIdentificador() const override { return "Nota"; }
    bool LerXmlNfse(qv::XmlNode raiz) override
    {
        NFSe.Numero = Texto(raiz, "Numero");
        NFSe.Servico.Valores.ValorServicos = Decimal(raiz, "Valor");
        // Unlike Texto, TextoQuebras turns the provider's line-break sign into CR LF, so its
        // result depends on the provider the reader was built with.
        NFSe.Servico.Discriminacao = TextoQuebras(raiz, "Discriminacao");
        return true;
    }
    // Fills only the RPS number, never NFSe.Numero, so a test can tell from the filled field which
    // of the two methods ran.
    bool LerXmlRps(qv::XmlNode raiz) override
    {
        NFSe.IdentificacaoRps.Numero = Texto(raiz, "Numero");
        return true;
    }
};

// Test JSON layout: {"DadosNfse": {"Numero", "Tomador": {"Nome"}, "Itens": [{"Valor"}]}} or an RPS
// {"Rps": {"Numero"}}.
class TLeitorJsonQuadro : public TNFSeRProprioJson {
public:
    using TNFSeRProprioJson::TNFSeRProprioJson;
    std::string NomeClasse() const override { return "TLeitorJsonQuadro"; }

protected:
    bool LerJsonNfse(const std::string& json) override
    {
        TFscJSONObject d = AnalisarJson(json).GetAsJSONObject("DadosNfse");
        NFSe.Numero = d.GetAsString("Numero");
        NFSe.Tomador.RazaoSocial = d.GetAsJSONObject("Tomador").GetAsString("Nome");
        TFscJSONArray itens = d.GetAsJSONArray("Itens");
        // Each array element adds one item, even an empty object, whose value reads as 0. Three
        // elements therefore give three items.
        for (int i = 0; i < itens.Count(); ++i)
            NFSe.Servico.ItemServico.New().ValorUnitario = itens.GetItemAsJSONObject(i).GetAsCurrency("Valor");
        return true;
    }
    bool LerJsonRps(const std::string& json) override
    {
        NFSe.IdentificacaoRps.Numero = AnalisarJson(json).GetAsJSONObject("Rps").GetAsString("Numero");
        return true;
    }
};

// The time defaults to midnight, so a date without a time is written with three arguments.
TDateTime dt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return qv::encodeDateTime(y, mo, d, h, mi, s); }

// Holds the parsed document together with its root, so that a temporary can be passed straight to
// a field reader: it lives until the end of the full expression. Do not keep raiz from a
// temporary. The text goes in unescaped and must be valid XML content. The second "v" is there to
// show that lookups take the first one.
struct Elemento {
    qv::XmlDocument doc;
    // Must stay declared after doc: members are initialised in declaration order and raiz is taken
    // from doc.
    qv::XmlNode raiz;
    explicit Elemento(const std::string& conteudo)
        : doc(qv::XmlDocument::parse("<r><v>" + conteudo + "</v><v>segundo</v></r>")), raiz(doc.root())
    {
    }
};

} // namespace

// The field readers are static, so this test needs neither a provider nor a reader object.
TEST(QuadroProprio, TiposDeCampo)
{
    // With a comma present, dots are thousands separators: "1.234,56" drops the dot and gives
    // 1234.56. Without a comma, the dot in "1234.56" is the decimal sign. Blanks around the number
    // are ignored, and text that is no number gives 0 instead of raising.
    struct CasoDecimal {
        const char* texto;
        double valor;
    } decimais[] = {{"1.234,56", 1234.56}, {"1234.56", 1234.56}, {"1234,56", 1234.56}, {" 7 ", 7},
                    {"1.234.567,891", 1234567.891}, {"abc", 0}, {"", 0}, {"0,1234567", 0.1234567}};
    for (const auto& c : decimais) EXPECT_DOUBLE_EQ(TNFSeRClass::Decimal(Elemento(c.texto).raiz, "v"), c.valor) << c.texto;

    // Only the digits count: "12a3" gives 123, "1.000" gives 1000 and "-5" loses its sign and
    // gives 5. Text without digits gives 0. The JSON getter GetAsInteger is stricter and raises on
    // "12a".
    struct CasoInteiro {
        const char* texto;
        int valor;
    } inteiros[] = {{"12a3", 123}, {"", 0}, {"-5", 5}, {"1.000", 1000}, {"sem", 0}};
    for (const auto& c : inteiros) EXPECT_EQ(TNFSeRClass::Inteiro(Elemento(c.texto).raiz, "v"), c.valor) << c.texto;

    // The field kind decides whether the time is kept: the same moment gives 14:07:09 as tcDatHor
    // and midnight as tcDat. Offset, "Z" and fraction are dropped without shifting the hour.
    // "202403" means the first day of that month. Empty and all-zero dates give 0, which stands
    // for no date.
    struct CasoData {
        const char* texto;
        dfe::TFscTipoCampo tipo;
        TDateTime valor;
    } datas[] = {
        {"2024-03-05T14:07:09-03:00", dfe::TFscTipoCampo::tcDatHor, dt(2024, 3, 5, 14, 7, 9)},
        {"2024-03-05 14:07:09", dfe::TFscTipoCampo::tcDatHor, dt(2024, 3, 5, 14, 7, 9)},
        {"2024-03-05T14:07:09.123Z", dfe::TFscTipoCampo::tcDatHor, dt(2024, 3, 5, 14, 7, 9)},
        {"2024-03-05", dfe::TFscTipoCampo::tcDatHor, dt(2024, 3, 5)},
        {"2024-03-05T14:07:09", dfe::TFscTipoCampo::tcDat, dt(2024, 3, 5)},
        {"202403", dfe::TFscTipoCampo::tcDat, dt(2024, 3, 1)},
        {"20240305", dfe::TFscTipoCampo::tcDat, dt(2024, 3, 5)},
        {"05/03/2024", dfe::TFscTipoCampo::tcDatVcto, dt(2024, 3, 5)},
        {"", dfe::TFscTipoCampo::tcDatHor, 0},
        {"0000-00-00", dfe::TFscTipoCampo::tcDat, 0},
        {"0000-00-00T00:00:00", dfe::TFscTipoCampo::tcDatHor, 0},
    };
    for (const auto& c : datas) EXPECT_DOUBLE_EQ(TNFSeRClass::Data(Elemento(c.texto).raiz, "v", c.tipo), c.valor) << c.texto;
    // A well-formed date that is not in the calendar raises just like plain text does. Dates
    // differ here from decimals and whole numbers, which fall back to 0.
    EXPECT_EQ(mensagem([] { TNFSeRClass::Data(Elemento("2024-02-30").raiz, "v"); }), "Data inválida no elemento \"v\": \"2024-02-30\"");
    EXPECT_EQ(mensagem([] { TNFSeRClass::Data(Elemento("ontem").raiz, "v"); }), "Data inválida no elemento \"v\": \"ontem\"");

    // Blanks and letter case are ignored, but the word must be "true": "1", "S" and "sim" all read
    // as false.
    for (const char* verdade : {"true", "TRUE", " True "}) EXPECT_TRUE(TNFSeRClass::Booleano(Elemento(verdade).raiz, "v")) << verdade;
    for (const char* falso : {"1", "S", "", "false", "sim"}) EXPECT_FALSE(TNFSeRClass::Booleano(Elemento(falso).raiz, "v")) << falso;

    // A value element present twice yields the first occurrence; a missing one is empty.
    EXPECT_EQ(TNFSeRClass::Texto(Elemento("primeiro").raiz, "v"), "primeiro");
    // The capital letter is what makes the element missing here, as names are matched by exact
    // case.
    EXPECT_EQ(TNFSeRClass::Texto(Elemento("x").raiz, "V"), "");
}

TEST(QuadroProprio, EntradaXml)
{
    Ambiente a(9400001);
    // Each call builds a new reader on the caller's document, so what was read stays in nfse after
    // the reader is gone. The value returned is the kind of text the reader settled on.
    auto ler = [&](const std::string& xml, TNFSe& nfse) {
        TLeitorQuadro r(a.componente->Provider(), nfse);
        r.Arquivo = xml;
        r.LerXml();
        return r.tpXML;
    };
    {
        TNFSe n;
        n.Numero = "intocado";
        // The empty text is refused before the document is changed, which the preset number
        // proves.
        EXPECT_EQ(mensagem([&] { ler("", n); }), "Arquivo xml não carregado.");
        EXPECT_EQ(n.Numero, "intocado");
    }
    {
        // The identifying text anywhere, letter case as written; prefixes do not change the lookups.
        TNFSe n;
        // "Nota" is found inside "<p:Nota", because the search does not care about tags or
        // prefixes.
        EXPECT_EQ(ler("<p:Nota xmlns:p=\"urn:x\"><p:Numero>12</p:Numero><p:Valor>1.234,56</p:Valor></p:Nota>", n), TtpXML::txmlNFSe);
        EXPECT_EQ(n.tpXML, TtpXML::txmlNFSe);
        EXPECT_EQ(n.Numero, "12");
        EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorServicos, 1234.56);
    }
    {
        TNFSe n;
        // Lower-case "nota" is no match, so the text is read as an RPS and its number lands in
        // IdentificacaoRps.
        EXPECT_EQ(ler("<nota><Numero>7</Numero></nota>", n), TtpXML::txmlRPS);
        EXPECT_EQ(n.IdentificacaoRps.Numero, "7");
        EXPECT_EQ(n.Numero, "");
    }
    {
        // The text is searched whole: "Nota" inside a value marks an NFS-e too.
        TNFSe n;
        EXPECT_EQ(ler("<Rps><Obs>Nota de teste</Obs><numero>1</numero></Rps>", n), TtpXML::txmlNFSe);
        EXPECT_EQ(n.Numero, "");   // "numero" differs in letter case
    }
    {
        // The line-break sign of the provider; the item list inside the description.
        TNFSe n;
        ler("<Nota><Discriminacao>a;b [{\"Descricao\":\"x\",\"ValorUnitario\":2.5,\"Quantidade\":2}]</Discriminacao></Nota>", n);
        // The four characters are "a", CR, LF and "b". The rest of the description is not checked
        // here.
        EXPECT_EQ(n.Servico.Discriminacao.substr(0, 4), "a\r\nb");
        ASSERT_EQ(n.Servico.ItemServico.Count(), 1);
        EXPECT_EQ(n.Servico.ItemServico[0].Descricao, "x");
    }
    TNFSe n;
    // mensagem answers "(nada levantado)" when nothing is raised, so this demands an error without
    // tying the test to the parser's wording.
    EXPECT_NE(mensagem([&] { ler("<Nota><Numero>1</Numero>", n); }), "(nada levantado)");
    // The declaration alone is enough for the refusal, even without entities or an external
    // address.
    EXPECT_EQ(mensagem([&] { ler("<!DOCTYPE Nota><Nota/>", n); }), "Arquivo xml com declaração de tipo de documento (DOCTYPE) não é aceito.");
}

TEST(QuadroProprio, TextoJsonReduzidoAAscii)
{
    // Every character becomes exactly one character, so "Æ" gives a single "A". In the "aspas"
    // case the euro sign, the space and the opening quote make three blanks. Some literals are
    // split in two because a hex escape would otherwise take the following letter as another
    // digit.
    struct Caso {
        std::string entrada, saida;
    } casos[] = {
        {"São João", "Sao Joao"},
        {"ÀÁÂÃÄÅÆ Ç ÈÉÊË ÌÍÎÏ Ð Ñ ÒÓÔÕÖ × Ø ÙÚÛÜ Ý Þ ß", "AAAAAAA C EEEE IIII D N OOOOO x 0 UUUU Y b B"},
        {"àáâãäåæ ç èéêë ìíîï ð ñ òóôõö ÷ ø ùúûü ý þ ÿ", "aaaaaaa c eeee iiii o n ooooo / 0 uuuu y b y"},
        {"€ “aspas” Š", "   aspas   "},            // other characters become one blank each
        {"a\xFF" "b\xC3", "a b "},                    // invalid UTF-8 bytes too
        {"a\tb\nc\rd\be\x01" "f\x7F", "a\tb\nc\rd\be f "},   // controls but BS, TAB, LF, CR
    };
    for (const auto& c : casos) EXPECT_EQ(ReduzirTextoJson(c.entrada), c.saida) << c.entrada;
}

TEST(QuadroProprio, EntradaJsonEGetters)
{
    Ambiente a(9400001);
    // JSON goes through the same Arquivo and LerXml as XML does; here the answer of LerXml is
    // passed on.
    auto ler = [&](const std::string& json, TNFSe& nfse) {
        TLeitorJsonQuadro r(a.componente->Provider(), nfse);
        r.Arquivo = json;
        return r.LerXml();
    };
    TNFSe n;
    n.Numero = "intocado";
    EXPECT_EQ(mensagem([&] { ler("", n); }), "Arquivo Json não carregado.");
    EXPECT_EQ(n.Numero, "intocado");
    // Covers a number read as text, accents reduced to ASCII, and amounts given as number, as
    // string and not at all.
    ASSERT_TRUE(ler(R"({"DadosNfse":{"Numero":123,"Tomador":{"Nome":"Conceição"},"Itens":[{"Valor":1.23456},{"Valor":"2.5"},{}]}})", n));
    EXPECT_EQ(n.Numero, "123");
    EXPECT_EQ(n.Tomador.RazaoSocial, "Conceicao");
    ASSERT_EQ(n.Servico.ItemServico.Count(), 3);
    // The currency getter rounds to four decimals: 1.23456 becomes 1.2346.
    EXPECT_DOUBLE_EQ(n.Servico.ItemServico[0].ValorUnitario, 1.2346);
    EXPECT_DOUBLE_EQ(n.Servico.ItemServico[1].ValorUnitario, 2.5);
    EXPECT_DOUBLE_EQ(n.Servico.ItemServico[2].ValorUnitario, 0);
    TNFSe rps;
    ASSERT_TRUE(ler(R"({"Rps":{"Numero":"R1"}})", rps));
    EXPECT_EQ(rps.IdentificacaoRps.Numero, "R1");

    // Refused with a clear error: deep nesting, not JSON, a top level that is no object.
    std::string fundo = "{\"DadosNfse\":" + std::string(100, '[') + std::string(100, ']') + "}";
    // The brackets are balanced, so only the depth of more than 100 levels can cause the refusal.
    EXPECT_EQ(mensagem([&] { TNFSe x; ler(fundo, x); }), "Texto JSON com mais de 64 níveis de aninhamento.");
    EXPECT_EQ(mensagem([&] { TNFSe x; ler("[1]", x); }), "Texto JSON sem objeto principal.");
    // Only the fixed start of the message is compared, as details may follow it.
    EXPECT_NE(mensagem([&] { TNFSe x; ler("{\"DadosNfse\":", x); }).find("Texto JSON inválido"), std::string::npos);

    TFscJSONObject o = TFscJSONObject::Parse(
        R"({"s":"texto","n":12.5,"ns":"12.5e1","i":42,"is":"-7","ib":"12a","nulo":null,"d":"2024-03-05","dh":"2024-03-05T14:07:09.250",
            "curta":"2024-03","o":{"x":1},"l":[{"a":1},2]})",
        1 << 20);
    EXPECT_EQ(o.GetAsString("s"), "texto");
    EXPECT_EQ(o.GetAsString("n"), "12.5");
    // A null and a missing name are alike to the getters: empty text, or 0 for numbers.
    EXPECT_EQ(o.GetAsString("nulo"), "");
    EXPECT_EQ(o.GetAsString("falta"), "");
    EXPECT_DOUBLE_EQ(o.GetAsFloat("n"), 12.5);
    // A number inside a string is converted too, exponent included: 12.5e1 is 125.
    EXPECT_DOUBLE_EQ(o.GetAsFloat("ns"), 125);
    EXPECT_DOUBLE_EQ(o.GetAsFloat("s"), 0);
    EXPECT_DOUBLE_EQ(o.GetAsFloat("falta"), 0);
    EXPECT_EQ(o.GetAsInteger("i"), 42);
    EXPECT_EQ(o.GetAsInteger("is"), -7);
    EXPECT_EQ(o.GetAsInteger("nulo"), 0);
    // A whole number that cannot be read raises, while GetAsFloat gives 0 for the text in "s".
    EXPECT_EQ(mensagem([&] { o.GetAsInteger("ib"); }), "Número inteiro inválido em \"ib\": \"12a\"");
    EXPECT_DOUBLE_EQ(o.GetAsISODate("d"), dt(2024, 3, 5));
    EXPECT_DOUBLE_EQ(o.GetAsISODate("falta"), 0);
    // The fraction of a second is kept here, unlike in the XML date reader: .250 adds 250
    // milliseconds.
    EXPECT_DOUBLE_EQ(o.GetAsISODateTime("dh"), dt(2024, 3, 5, 14, 7, 9) + qv::encodeTime(0, 0, 0, 250));
    EXPECT_EQ(mensagem([&] { o.GetAsISODateTime("curta"); }), "Data inválida em \"curta\": \"2024-03\"");
    EXPECT_EQ(mensagem([&] { o.GetAsISODate("s"); }), "Data inválida no elemento \"s\": \"texto\"");
    // An object converts to false when the name is missing or its value is of another kind, so a
    // caller can test it before reading.
    EXPECT_TRUE(o.GetAsJSONObject("o"));
    EXPECT_FALSE(o.GetAsJSONObject("falta"));
    EXPECT_FALSE(o.GetAsJSONObject("s"));
    EXPECT_EQ(o.GetAsJSONArray("l").Count(), 2);
    EXPECT_EQ(o.GetAsJSONArray("falta").Count(), 0);
    EXPECT_EQ(o.GetAsJSONArray("l").GetItemAsJSONObject(0).GetAsInteger("a"), 1);
    // Index 1 holds the number 2 and index 5 lies past the end; both give an empty object instead
    // of raising.
    EXPECT_FALSE(o.GetAsJSONArray("l").GetItemAsJSONObject(1));
    EXPECT_FALSE(o.GetAsJSONArray("l").GetItemAsJSONObject(5));
}
