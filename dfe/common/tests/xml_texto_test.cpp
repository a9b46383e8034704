#include "FscDFeXmlTexto.h"

#include <gtest/gtest.h>

#include <string>

using namespace dfe;

namespace {

const std::string kBOM = "\xEF\xBB\xBF";
const std::string kDeclUtf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const std::string kDeclLatin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
const std::string kJoaoUtf8 = "Jo\xC3\xA3o";   // "João" in UTF-8
const std::string kJoao1252 = "Jo\xE3o";       // the same name in Windows-1252

std::vector<std::string> Pecas(std::string_view texto, const TRegrasSeparacao& regras)
{
    std::vector<std::string> r;
    for (std::string_view p : SepararDocumentos(texto, regras)) r.emplace_back(p);
    return r;
}

} // namespace

TEST(XmlTexto, BOMEDeclaracao)
{
    EXPECT_EQ(SemBOM(kBOM + "<a/>"), "<a/>");
    EXPECT_EQ(SemBOM("\xEF\xBB"), "\xEF\xBB");
    EXPECT_EQ(SemBOM("<a/>" + kBOM), "<a/>" + kBOM);

    struct Caso {
        std::string texto;
        TDeclaracaoXml declaracao;
        bool declaraUtf8;
    };
    const Caso casos[] = {
        {kDeclUtf8 + "<a/>", TDeclaracaoXml::Utf8, true},
        {"<?XML VERSION=\"1.0\" ENCODING=\"utf-8\"?><a/>", TDeclaracaoXml::Utf8, true},
        {kDeclLatin1 + "<a/>", TDeclaracaoXml::Outra, false},
        {"<?xml version=\"1.0\"?><a/>", TDeclaracaoXml::Nenhuma, false},
        {"<a/>", TDeclaracaoXml::Nenhuma, false},
        // Only the first 50 characters count.
        {std::string(45, ' ') + kDeclUtf8, TDeclaracaoXml::Nenhuma, false},
        {"<?xml version=\"1.0\"                  encoding=\"UTF-8\"?>", TDeclaracaoXml::Outra, false},
        // The loaders of CT-e and MDF-e want the first "utf-8" after "encoding"; the NF-e check
        // takes any "utf-8" after it.
        {"<?utf-8?><?xml encoding=\"utf-8\"?>", TDeclaracaoXml::Outra, true},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(LerDeclaracaoXml(c.texto), c.declaracao) << c.texto;
        EXPECT_EQ(XmlDeclaraUTF8(c.texto), c.declaraUtf8) << c.texto;
    }
}

TEST(XmlTexto, InstrucoesEConversao)
{
    EXPECT_TRUE(TemInstrucao("x<?a ?>"));
    EXPECT_FALSE(TemInstrucao("<?a"));
    EXPECT_FALSE(TemInstrucao("?><?"));
    EXPECT_EQ(RemoverPrimeiraInstrucao("a<?x?>b<?y?>c"), "ab<?y?>c");
    EXPECT_EQ(RemoverPrimeiraInstrucao("a<?x b"), "a<?x b");
    EXPECT_EQ(RemoverPrimeiraInstrucao("<?>"), "<?>");   // "?>" must follow the "<?"

    EXPECT_EQ(ParaUtf8(kJoaoUtf8), kJoaoUtf8);
    EXPECT_EQ(ParaUtf8(kJoao1252), kJoaoUtf8);
    EXPECT_EQ(ComDeclaracaoUTF8("<a/>"), kDeclUtf8 + "<a/>");
}

TEST(XmlTexto, NormalizarTextoInteiro)
{
    const std::string folha = "<?xml-stylesheet href=\"x\"?>";
    struct Caso {
        const char* nome;
        std::string bruto, esperado;
    };
    const Caso casos[] = {
        {"BOM e UTF-8 declarado", kBOM + kDeclUtf8 + "<a>" + kJoaoUtf8 + "</a>", "<a>" + kJoaoUtf8 + "</a>"},
        {"UTF-8 declarado, bytes de 1252", kDeclUtf8 + "<a>" + kJoao1252 + "</a>", "<a>" + kJoaoUtf8 + "</a>"},
        {"outra codificação declarada", kDeclLatin1 + "<a>" + kJoao1252 + "</a>", "<a>" + kJoaoUtf8 + "</a>"},
        // A declared Windows-1252 text is converted even when its bytes happen to be valid UTF-8.
        {"outra codificação, bytes UTF-8", kDeclLatin1 + "<a>" + kJoaoUtf8 + "</a>",
         "<a>Jo\xC3\x83\xC2\xA3o</a>"},
        {"sem declaração, UTF-8", "<a>" + kJoaoUtf8 + "</a>", "<a>" + kJoaoUtf8 + "</a>"},
        {"sem declaração, 1252", "<a>" + kJoao1252 + "</a>", "<a>" + kJoaoUtf8 + "</a>"},
        // A declared UTF-8 text loses two instructions, any other text one.
        {"UTF-8 e folha de estilo", kDeclUtf8 + folha + "<a/>", "<a/>"},
        {"Latin-1 e folha de estilo", kDeclLatin1 + folha + "<a/>", folha + "<a/>"},
        {"vazio", "", ""},
    };
    for (const Caso& c : casos) EXPECT_EQ(NormalizarXml(c.bruto), c.esperado) << c.nome;

    // One document for its reader: a valid declared UTF-8 text stays as it is (BOM dropped);
    // anything else is normalised behind the UTF-8 declaration.
    const std::string declarado = kDeclUtf8 + "<a>" + kJoaoUtf8 + "</a>";
    EXPECT_EQ(XmlDocumentoUtf8(kBOM + declarado), declarado);
    EXPECT_EQ(XmlDocumentoUtf8(kDeclLatin1 + "<a>" + kJoao1252 + "</a>"), declarado);
    EXPECT_EQ(XmlDocumentoUtf8("<a>" + kJoaoUtf8 + "</a>"), declarado);
}

TEST(XmlTexto, BuscaAdiante)
{
    const std::string_view t = "<x/>..<x/>..";
    TBuscaAdiante busca(t, "<x/>");
    EXPECT_EQ(busca.Em(0), 0u);
    EXPECT_EQ(busca.Em(0), 0u);
    EXPECT_EQ(busca.Em(1), 6u);
    EXPECT_EQ(busca.Em(6), 6u);
    EXPECT_EQ(busca.Em(7), std::string_view::npos);
    EXPECT_EQ(busca.Em(8), std::string_view::npos);
}

TEST(XmlTexto, SepararConformeAsRegrasDeCadaTipo)
{
    static constexpr std::string_view kFins[] = {"</proc>", "</Proc2>"};
    static constexpr std::string_view kInicios[] = {"<proc", "<Proc2"};
    using TInicio = TRegrasSeparacao::TInicio;
    auto regras = [](TInicio inicio) {
        TRegrasSeparacao r;
        r.FimDocumento = "</Doc>";
        r.FinsEnvelope = kFins;
        r.Inicio = inicio;
        r.InicioDocumento = "<Doc";
        r.IniciosEnvelope = kInicios;
        return r;
    };
    const std::string nu = "<Doc>1</Doc>";
    const std::string proc = "<proc><Doc>2</Doc><prot/></proc>";
    const std::string proc2 = "<Proc2><Doc>3</Doc></Proc2>";

    struct Caso {
        const char* nome;
        TInicio inicio;
        std::string texto;
        std::vector<std::string> pecas;
    };
    const Caso casos[] = {
        {"documentos nus", TInicio::Cursor, nu + nu, {nu, nu}},
        {"nada", TInicio::Cursor, "<outro/>", {}},
        {"vazio", TInicio::MarcaDeAbertura, "", {}},
        // The cursor keeps what stands before the first document; blanks after a piece are skipped.
        {"cursor", TInicio::Cursor, " \n" + proc + " \r\n\t" + proc, {" \n" + proc, proc}},
        {"primeiro menor", TInicio::PrimeiroMenor, " lixo " + nu + "\n lixo" + nu, {nu, nu}},
        {"marca de abertura", TInicio::MarcaDeAbertura, " lixo " + proc + " lixo " + proc,
         {proc, proc}},
        {"marca do documento nu", TInicio::MarcaDeAbertura, "x" + nu, {nu}},
        {"sem marca de abertura", TInicio::MarcaDeAbertura, "</Doc>", {""}},
        // The second wrapper tag only counts when the first is absent from the rest of the text.
        {"segundo envelope", TInicio::MarcaDeAbertura, proc2 + proc2, {proc2, proc2}},
        {"preferência do primeiro envelope", TInicio::Cursor, proc2 + proc, {proc2 + proc}},
        // A bare document followed by a processed one is cut at the wrapper: one piece holds both.
        {"nu seguido de processado", TInicio::Cursor, nu + proc, {nu + proc}},
        {"processado e nu depois", TInicio::Cursor, proc + nu, {proc, nu}},
    };
    for (const Caso& c : casos) EXPECT_EQ(Pecas(c.texto, regras(c.inicio)), c.pecas) << c.nome;

    // Pieces are views into the text, in order and without overlap.
    std::string muitos;
    for (int i = 0; i < 500; ++i) muitos += proc + "\n";
    auto vistas = SepararDocumentos(muitos, regras(TInicio::Cursor));
    ASSERT_EQ(vistas.size(), 500u);
    for (size_t i = 0; i < vistas.size(); ++i) {
        EXPECT_EQ(vistas[i].data(), muitos.data() + i * (proc.size() + 1));
        EXPECT_EQ(vistas[i], proc);
    }
}
