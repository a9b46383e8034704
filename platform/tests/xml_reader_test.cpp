#include "xml_reader.h"

#include <gtest/gtest.h>

#include <libxml/c14n.h>
#include <libxml/tree.h>

#include <unistd.h>

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace qv;

namespace {

const char* kDoc = R"(<?xml version="1.0" encoding="UTF-8"?>
<nfeProc xmlns="http://www.portalfiscal.inf.br/nfe" versao="4.00">
  <NFe><infNFe Id="NFe123" versao=" 4.00 ">
    <ide><cUF>35</cUF><natOp>  Venda &amp; troca
    </natOp></ide>
    <det nItem="1"><prod><xProd>A</xProd></prod></det>
    <!-- comment -->
    <det nItem="2"><prod><xProd><![CDATA[B<1>]]></xProd></prod></det>
  </infNFe></NFe>
  <ns2:protNFe xmlns:ns2="urn:other"><ns2:infProt><ns2:nProt>135</ns2:nProt></ns2:infProt></ns2:protNFe>
</nfeProc>)";

} // namespace

TEST(XmlReader, LooksUpByLocalNameWhateverThePrefix)
{
    auto doc = XmlDocument::parse(kDoc);
    XmlNode root = doc.root();
    ASSERT_TRUE(root);
    EXPECT_EQ(root.localName(), "nfeProc");
    EXPECT_EQ(root.namespaceUri(), "http://www.portalfiscal.inf.br/nfe");
    XmlNode inf = root.child("NFe").child("infNFe");
    ASSERT_TRUE(inf);
    EXPECT_EQ(inf.attribute("Id"), "NFe123");
    EXPECT_EQ(inf.attribute("versao"), " 4.00 ");
    EXPECT_EQ(inf.attributeCount(), 2);
    EXPECT_FALSE(inf.hasAttribute("id")); // letter case counts
    EXPECT_EQ(inf.attribute("missing"), "");

    XmlNode prot = root.child("protNFe");
    ASSERT_TRUE(prot);
    EXPECT_EQ(prot.prefix(), "ns2");
    EXPECT_EQ(prot.child("infProt").readText("nProt"), "135");
    EXPECT_EQ(root.descendant("nProt").trimmedText(), "135");
    EXPECT_FALSE(root.child("infProt"));           // not a direct child
    EXPECT_FALSE(root.child("nfeproc"));
    EXPECT_FALSE(XmlNode().child("x"));             // a missing node answers nothing

    auto dets = inf.children("det");
    ASSERT_EQ(dets.size(), 2u);
    EXPECT_EQ(dets[0].attribute("nItem"), "1");
    EXPECT_EQ(dets[1].child("prod").readText("xProd"), "B<1>"); // CDATA is text
    EXPECT_EQ(dets[0].nextElement("det").attribute("nItem"), "2");
    EXPECT_EQ(inf.elements().size(), 3u);
    EXPECT_EQ(dets[1].parent().localName(), "infNFe");
}

TEST(XmlReader, ChildrenGatheredOnceAnswerAsTheElementDoes)
{
    // Namesakes (the first one is found), comments and text between them, names that share
    // their first letters, and an element with more children than the gathering table holds.
    std::string many = "<g>";
    for (int i = 0; i < 40; ++i) many += "<f" + std::to_string(i % 35) + ">" + std::to_string(i) + "</f" + std::to_string(i % 35) + ">";
    many += "</g>";
    const std::string texts[] = {
        "<g><vBC>1</vBC><!-- c --><vBCST>2</vBCST> x <vBC>3</vBC><pICMS>4</pICMS><p:vICMS xmlns:p=\"u\">5</p:vICMS></g>",
        "<g/>",
        many,
    };
    const std::string_view names[] = {"vBC", "vBCST", "pICMS", "vICMS", "vICMSST", "v", "", "f0", "f3", "f34", "f35"};
    for (const std::string& text : texts) {
        auto doc = XmlDocument::parse(text);
        const XmlNode g = doc.root();
        const XmlChildren gathered(g);
        for (std::string_view name : names) {
            EXPECT_EQ(gathered.child(name).raw(), g.child(name).raw()) << text << " " << name;
            const auto a = gathered.children(name), b = g.children(name);
            ASSERT_EQ(a.size(), b.size()) << text << " " << name;
            for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].raw(), b[i].raw());
        }
    }
    auto doc = XmlDocument::parse(texts[0]);
    const XmlChildren gathered(doc.root());
    EXPECT_EQ(gathered.readText("vBC"), "1");
    EXPECT_EQ(gathered.readText("vICMS"), "5");
    EXPECT_FALSE(XmlChildren(XmlNode()).child("vBC"));
}

TEST(XmlReader, TextIsTrimmedAndIncludesDescendants)
{
    auto doc = XmlDocument::parse("<a> <b>x</b>\t<c> y </c>\n</a>");
    EXPECT_EQ(doc.root().text(), " x\t y \n");
    EXPECT_EQ(doc.root().trimmedText(), "x\t y");
    auto d2 = XmlDocument::parse(kDoc);
    EXPECT_EQ(d2.root().descendant("ide").readText("natOp"), "Venda & troca");
    EXPECT_EQ(d2.root().descendant("ide").readInt("cUF"), 35);
}

TEST(XmlReader, OuterXmlSerialisesTheElement)
{
    auto doc = XmlDocument::parse("<a><b k=\"1\">t&amp;u</b></a>");
    EXPECT_EQ(doc.root().child("b").outerXml(), "<b k=\"1\">t&amp;u</b>");
}

TEST(XmlReader, RefusesMalformedHostileAndOversizedInput)
{
    struct Case {
        const char* name;
        std::string xml;
        const char* fragment;
    };
    const Case cases[] = {
        {"empty", "", "o XML não é válido"},
        {"truncated", "<a><b>1</b>", "o XML não é válido"},
        {"mismatch", "<a><b></a>", "o XML não é válido"},
        {"not xml", "hello", "o XML não é válido"},
        {"billion laughs",
         "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><l>&b;</l>",
         "declara entidades"},
        {"external entity", "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><x>&e;</x>", "declara entidades"},
        {"parameter entity", "<!DOCTYPE x [<!ENTITY % p SYSTEM \"http://127.0.0.1/x\"> %p;]><x/>", "declara entidades"},
        {"undeclared entity", "<x>&e;</x>", "o XML não é válido"},
        // The parser's own texts are English: the refusal says it in the user's words.
        {"extra content", "<a/><b/>", "o XML não é válido na linha 1: há conteúdo depois do fim do documento"},
        {"unclosed", "<a><b></b>", "está incompleto"},
        // One stretch past the parser's own limit (under the document's): said as such, under
        // whichever code the parser gives it, never as a bare number.
        {"long comment", "<a><!--" + std::string(11000000, 'x') + "--></a>", "maior que o leitor aceita"},
        {"long Latin-1 comment",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a><!--" + std::string(11000000, 'x') + "--></a>",
         "maior que o leitor aceita"},
        {"long CDATA", "<a><![CDATA[" + std::string(11000000, 'x') + "]]></a>", "maior que o leitor aceita"},
        {"long instruction", "<a><?p " + std::string(11000000, 'x') + "?></a>", "maior que o leitor aceita"},
    };
    for (const auto& c : cases) {
        try {
            XmlDocument::parse(c.xml);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const XmlError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << c.name << ": " << e.what();
            for (const char* ingles : {"malformed", "Extra content", "not accepted", "bytes exceeds", " do leitor)"})
                EXPECT_EQ(std::string(e.what()).find(ingles), std::string::npos) << c.name << ": " << e.what();
        }
    }
    XmlLimits small;
    small.maxBytes = 10;
    EXPECT_THROW(XmlDocument::parse("<a>0123456789</a>", small), XmlError);

    // A text beyond the per-text limit is refused, whether in one node or split by CDATA.
    XmlLimits text;
    text.maxTextBytes = 100;
    EXPECT_THROW(XmlDocument::parse("<a><b>" + std::string(101, 'x') + "</b></a>", text), XmlError);
    EXPECT_THROW(XmlDocument::parse("<a b=\"" + std::string(101, 'x') + "\"/>", text), XmlError);
    EXPECT_NO_THROW(XmlDocument::parse("<a><b>" + std::string(100, 'x') + "</b></a>", text));
    std::string huge = "<a>" + std::string(3u << 20, 'x') + "</a>";
    EXPECT_THROW(XmlDocument::parse(huge), XmlError);
    // A plain DOCTYPE without entities is harmless and read.
    EXPECT_EQ(XmlDocument::parse("<!DOCTYPE a><a>1</a>").root().trimmedText(), "1");
}

// Each thread reads with a parser of its own, used again from document to document: a document
// outlives it and is freed on another thread, a refusal leaves nothing for the next document, and
// one thread reading many distinct names (its parser started again) keeps its earlier documents.
TEST(XmlReader, DocumentsOutliveTheThreadThatReadThem)
{
    std::vector<XmlDocument> read(4);
    {
        std::vector<std::thread> readers;
        for (std::size_t t = 0; t < read.size(); ++t)
            readers.emplace_back([&read, t] {
                EXPECT_THROW(XmlDocument::parse("<a><b></a>"), XmlError);
                std::string many = "<r>";
                for (int i = 0; i < 6000; ++i)
                    many += "<n" + std::to_string(i) + "/>";
                many += "</r>";
                XmlDocument first = XmlDocument::parse("<v" + std::to_string(t) + ">" + std::to_string(t) + "</v" +
                                                       std::to_string(t) + ">");
                for (int i = 0; i < 3; ++i)
                    EXPECT_EQ(XmlDocument::parse(many).root().child("n5999").localName(), "n5999");
                read[t] = std::move(first);
            });
        for (std::thread& r : readers)
            r.join();
    }
    for (std::size_t t = 0; t < read.size(); ++t) {
        EXPECT_EQ(read[t].root().localName(), "v" + std::to_string(t));
        EXPECT_EQ(read[t].root().trimmedText(), std::to_string(t));
    }
    std::thread([&read] { read.clear(); }).join();
}

// A thread's documents keep their names once, in the thread's dictionary: the same name read in
// two documents is the same text, and a compact document keeps a short text inside its node.
// Documents handed to another thread and freed there while this one goes on reading into the
// same dictionary, and one changed there, read as they were parsed.
TEST(XmlReader, ThreadsDocumentsShareItsDictionary)
{
    const XmlDocument a = XmlDocument::parse("<infNFe><det nItem=\"1\"><prod>x</prod></det></infNFe>");
    const XmlDocument b = XmlDocument::parse("<infNFe><det nItem=\"2\"><prod>y</prod></det></infNFe>");
    EXPECT_EQ(a.root().localName().data(), b.root().localName().data());
    EXPECT_EQ(a.root().child("det").child("prod").localName().data(), b.root().child("det").child("prod").localName().data());
    const XmlDocument compact = XmlDocument::parseCompact("<vNF>1234.56</vNF>");
    const xmlNode* text = compact.root().raw()->children;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(static_cast<const void*>(text->content), static_cast<const void*>(&text->properties));
    EXPECT_EQ(compact.root().trimmedText(), "1234.56");

    std::mutex m;
    std::condition_variable changed;
    std::vector<XmlDocument> handed;
    bool done = false;
    std::size_t freed = 0;
    std::thread other([&] {
        std::unique_lock lock(m);
        while (!done || !handed.empty()) {
            changed.wait(lock, [&] { return done || !handed.empty(); });
            std::vector<XmlDocument> these = std::move(handed);
            handed.clear();
            lock.unlock();
            for (XmlDocument& d : these) {
                EXPECT_EQ(d.root().child("det").attribute("nItem"), d.root().child("det").child("prod").trimmedText());
                d.appendParsed(d.root(), "<infAdic><infCpl>ok</infCpl></infAdic>");
                EXPECT_EQ(d.root().child("infAdic").child("infCpl").trimmedText(), "ok");
            }
            freed += these.size();
            these.clear();
            lock.lock();
        }
    });
    for (int i = 0; i < 3000; ++i) {
        // New names now and then, so the dictionary grows (and is started again) while documents
        // that share it are freed on the other thread.
        const std::string n = std::to_string(i);
        XmlDocument d = XmlDocument::parse("<infNFe><det nItem=\"" + n + "\"><prod>" + n + "</prod><x" + n + "/></det></infNFe>");
        std::lock_guard lock(m);
        handed.push_back(std::move(d));
        changed.notify_one();
    }
    {
        std::lock_guard lock(m);
        done = true;
        changed.notify_one();
    }
    other.join();
    EXPECT_EQ(freed, 3000u);
}

TEST(XmlReader, ParseFileReadsAndRefusesMissingFiles)
{
    // A name of this process: suites of several checkouts may run at the same time.
    auto path = std::filesystem::temp_directory_path() / ("xml_reader_test_file_" + std::to_string(::getpid()) + ".xml");
    {
        std::ofstream out(path, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>Jo\xE3o</a>";
    }
    EXPECT_EQ(XmlDocument::parseFile(path).root().trimmedText(), "João"); // converted to UTF-8
    std::filesystem::remove(path);
    // A missing file, a device (never read: it may not end) and a folder, each named for what it is.
    const std::pair<std::filesystem::path, std::string> casos[] = {
        {path, "ele não existe"},
        {"/dev/zero", "não é um arquivo comum (é um dispositivo ou outra entrada do sistema)"},
        {std::filesystem::temp_directory_path(), "é uma pasta, não um arquivo"},
    };
    for (const auto& [caminho, motivo] : casos) {
        try {
            XmlDocument::parseFile(caminho);
            ADD_FAILURE() << caminho << " lido";
        } catch (const XmlError& e) {
            EXPECT_EQ(std::string(e.what()), "o arquivo XML " + caminho.string() + " não pode ser lido: " + motivo);
        }
    }
}

TEST(XmlValues, IntegersTakeTheDigits)
{
    EXPECT_EQ(xmlvalue::digitsToInt("00012"), 12);
    EXPECT_EQ(xmlvalue::digitsToInt("-5"), 5);
    EXPECT_EQ(xmlvalue::digitsToInt("12.345-6"), 123456);
    EXPECT_EQ(xmlvalue::digitsToInt("abc"), 0);
    EXPECT_EQ(xmlvalue::digitsToInt("99999999999"), 0); // does not fit
    EXPECT_EQ(xmlvalue::digitsToInt64("123456789012"), 123456789012LL);
}

TEST(XmlValues, DecimalsAcceptPointOrComma)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"12.3456", 12.3456}, {"12,5", 12.5}, {"1.234,56", 1234.56}, {" -3.5 ", -3.5}, {"+2", 2.0},
        {"10.1234567891", 10.1234567891}, {"", std::nullopt}, {"abc", std::nullopt}, {"12x", std::nullopt},
    };
    for (const auto& c : cases) {
        auto v = xmlvalue::toDouble(c.text);
        ASSERT_EQ(v.has_value(), c.value.has_value()) << c.text;
        if (v) {
            EXPECT_DOUBLE_EQ(*v, *c.value) << c.text;
        }
    }
    EXPECT_EQ(xmlvalue::toCurrency("12.345678")->raw(), 123457);
    EXPECT_EQ(xmlvalue::toCurrency("0.00005")->raw(), 0);  // half to even
    EXPECT_EQ(xmlvalue::toCurrency("0.00015")->raw(), 2);
    EXPECT_EQ(xmlvalue::toCurrency("1,5")->raw(), 15000);
    EXPECT_EQ(xmlvalue::toCurrency("1e2")->raw(), 1000000);
    EXPECT_FALSE(xmlvalue::toCurrency("x"));
    EXPECT_FALSE(xmlvalue::toCurrency("99999999999999999999999"));
}

TEST(XmlValues, AmountsAreExactInEveryWrittenForm)
{
    // Short plain amounts and the rest (long, rounded, several separators, exponents) are read
    // by different paths; both give the exact value.
    struct Case {
        const char* text;
        std::optional<int64_t> raw;
    };
    const Case cases[] = {
        {"-12,34", -123400}, {".5", 5000}, {"5.", 50000}, {"+0.0001", 1}, {"-0", 0}, {"\t 7 \n", 70000},
        {"99999999999999.9999", 999999999999999999}, {"123456789012345.5", 1234567890123455000},
        {"1.00005", 10000}, {"1.2.3", 123000}, {"-1,5e1", -150000}, {"-", std::nullopt}, {".", std::nullopt},
        {"1 2", std::nullopt}, {"--1", std::nullopt},
    };
    for (const auto& c : cases) {
        auto v = xmlvalue::toCurrency(c.text);
        ASSERT_EQ(v.has_value(), c.raw.has_value()) << c.text;
        if (v) {
            EXPECT_EQ(v->raw(), *c.raw) << c.text;
        }
    }
}

TEST(XmlValues, DatesTimesAndOffsets)
{
    EXPECT_EQ(xmlvalue::toDate("2024-05-10"), encodeDate(2024, 5, 10));
    EXPECT_EQ(xmlvalue::toDate(""), 0);
    EXPECT_EQ(xmlvalue::toDate("0000-00-00"), 0);
    EXPECT_THROW(xmlvalue::toDate("2024-02-30"), XmlValueError);
    EXPECT_THROW(xmlvalue::toDate("10/05/2024"), XmlValueError);

    // The offset is dropped, never applied; fractions are dropped.
    EXPECT_DOUBLE_EQ(xmlvalue::toDateTime("2024-05-10T14:22:33-03:00"), encodeDateTime(2024, 5, 10, 14, 22, 33));
    EXPECT_DOUBLE_EQ(xmlvalue::toDateTime("2024-05-10T14:22:33.987Z"), encodeDateTime(2024, 5, 10, 14, 22, 33));
    EXPECT_DOUBLE_EQ(xmlvalue::toDateTime("2024-05-10T14:22"), encodeDateTime(2024, 5, 10, 14, 22, 0));
    EXPECT_DOUBLE_EQ(xmlvalue::toDateTime("2024-05-10"), encodeDate(2024, 5, 10));
    EXPECT_EQ(xmlvalue::toDateTime(""), 0);
    EXPECT_THROW(xmlvalue::toDateTime("2024-05-10T25:00:00"), XmlValueError);
    EXPECT_THROW(xmlvalue::toDateTime("2024-05-10T10:00:00+3"), XmlValueError);

    EXPECT_DOUBLE_EQ(xmlvalue::toTime("14:22:33"), encodeTime(14, 22, 33));
    EXPECT_DOUBLE_EQ(xmlvalue::toTime("14:22"), encodeTime(14, 22, 0));
    EXPECT_EQ(xmlvalue::toTime(""), 0);
    EXPECT_THROW(xmlvalue::toTime("xx:22:00"), XmlValueError);
}

TEST(XmlValues, ReferencesLeftInTextAreDecoded)
{
    EXPECT_EQ(xmlvalue::decodeReferences("A &amp; B"), "A & B");
    EXPECT_EQ(xmlvalue::decodeReferences("S&atilde;o &#74;os&#xE9;"), "São José");
    EXPECT_EQ(xmlvalue::decodeReferences("&unknown; & &amp"), "&unknown; & &amp");
    EXPECT_EQ(xmlvalue::decodeReferences("&#0; &#xD800;"), "&#0; &#xD800;");
}

TEST(XmlRootLocalName, ElementAfterWhatMayPrecedeIt)
{
    const std::pair<std::string_view, std::string_view> casos[] = {
        {"<CompNfe>", "CompNfe"},
        {"<CompNfe xmlns=\"http://www.barueri.sp.gov.br/nfe\">", "CompNfe"},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!-- lote --><ns2:CompNfe/>", "CompNfe"},
        {"<!DOCTYPE a [<!ENTITY x \"y\">]>\n<a>", "a"},
        {"<!DOCTYPE a>\t<a\n>", "a"},
        {"  <RPS>", "RPS"},
        {"1NFE0001<CompNfe>", ""},
        {"<!-- sem fim", ""},
        {"<?xml version=\"1.0\"?>", ""},
        {"", ""},
    };
    for (const auto& [texto, nome] : casos) EXPECT_EQ(xmlRootLocalName(texto), nome) << texto;
}

// The canonical form of an element is what a signature verifier digests: the inherited default
// namespace declared on it, attributes in canonical order (Id before versao), empty elements
// as start and end tags, text escaped canonically, nothing outside the element.
TEST(XmlReader, CanonicalFormOfAnElement)
{
    const std::string text = "<?xml version=\"1.0\"?>\n<NFe xmlns=\"urn:exemplo\"><infNFe versao=\"4.00\" Id=\"NFe1\">"
                             "<ide><cUF>35</cUF><vazio/></ide><!-- nota --><obs a=\"x&amp;y\">1 &gt; 0 &lt; 2 \"q\"\r\n</obs>"
                             "</infNFe><Signature xmlns=\"urn:assinatura\"><x/></Signature></NFe>";
    auto doc = XmlDocument::parse(text);
    EXPECT_EQ(doc.root().child("infNFe").canonicalXml(),
              "<infNFe xmlns=\"urn:exemplo\" Id=\"NFe1\" versao=\"4.00\"><ide><cUF>35</cUF><vazio></vazio></ide>"
              "<obs a=\"x&amp;y\">1 &gt; 0 &lt; 2 \"q\"\n</obs></infNFe>");
    EXPECT_EQ(doc.root().child("Signature").canonicalXml(), "<Signature xmlns=\"urn:assinatura\"><x></x></Signature>");
    EXPECT_EQ(XmlNode().canonicalXml(), "");
}

namespace {

// libxml2's canonicalisation of the element (the general one), to compare with.
int insideElement(void* apex, xmlNodePtr node, xmlNodePtr parent)
{
    for (xmlNodePtr n = (node && node->type != XML_NAMESPACE_DECL) ? node : parent; n; n = n->parent)
        if (n == static_cast<xmlNodePtr>(apex)) return 1;
    return 0;
}

std::string libxml2Canonical(const XmlNode& e)
{
    xmlOutputBufferPtr buf = xmlAllocOutputBuffer(nullptr);
    const int rc = xmlC14NExecute(e.raw()->doc, insideElement, e.raw(), XML_C14N_1_0, nullptr, 0, buf);
    std::string text = rc < 0 ? "(falhou)" : std::string(reinterpret_cast<const char*>(xmlBufContent(buf->buffer)), xmlBufUse(buf->buffer));
    xmlOutputBufferClose(buf);
    return text;
}

} // namespace

// Whatever the document holds, the element's canonical form is libxml2's own: namespaces
// declared once where they change (prefixed, default, undeclared, inherited by the element),
// attributes sorted by namespace name then local name, escapes of text and of values,
// comments left out, CDATA as text, and what the fast writing leaves to libxml2
// (instructions, inherited xml: attributes).
TEST(XmlReader, CanonicalFormAgreesWithTheGeneralOne)
{
    struct Caso {
        const char* xml;
        const char* element;   // the canonicalised element, by local name
    } casos[] = {
        {"<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe1\"><ide><cUF>35</cUF>"
         "<x/></ide><obs a=\"t&#9;n&#10;r&#13;&quot;&amp;&lt;&gt;'\">&amp; &lt; &gt; \" ' &#13; a\u00e7\u00e3o</obs>"
         "<!-- fora --><c><![CDATA[<cru> & ]]></c></infNFe><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"/></NFe>",
         "infNFe"},
        {"<a:raiz xmlns:a=\"urn:a\" xmlns:b=\"urn:b\" xmlns=\"urn:d\"><b:x b:k=\"1\" k=\"2\" a:k=\"3\" a:j=\"4\">"
         "<y xmlns:b=\"urn:b\"/><z xmlns:b=\"urn:c\" b:q=\"5\"><b:w/></z><v xmlns=\"\"><u/></v></b:x></a:raiz>",
         "x"},
        {"<r xmlns=\"urn:r\"><s xmlns=\"\"><t/><p xmlns=\"urn:p\"/></s></r>", "r"},
        {"<r xmlns=\"urn:r\"><s xmlns=\"\"><t/><p xmlns=\"urn:p\"/></s></r>", "s"},
        {"<r xmlns:z=\"urn:a\" xmlns:a=\"urn:z\"><e a:n=\"1\" z:n=\"2\" m=\"3\" z:m=\"4\"/></r>", "e"},
        {"<r xmlns=\"urn:r\"><e xmlns=\"urn:r\"><f xmlns=\"urn:outro\"/></e></r>", "e"},
        {"<sem><ns a=\"1\">texto</ns></sem>", "sem"},
        {"<r><e><?instrucao dados?><f/></e></r>", "e"},
        {"<r xml:lang=\"pt\"><e><f/></e></r>", "e"},
    };
    for (const auto& c : casos) {
        for (const bool compacto : {false, true}) {
            const XmlDocument doc = compacto ? XmlDocument::parseCompact(c.xml) : XmlDocument::parse(c.xml);
            const XmlNode e = doc.root().localName() == c.element ? doc.root() : doc.root().descendant(c.element);
            ASSERT_TRUE(e) << c.xml;
            EXPECT_EQ(e.canonicalXml(), libxml2Canonical(e)) << c.xml << " / " << c.element;
        }
    }
}

// A document put together in pieces is the tree its whole text gives: the pieces inherit the
// namespaces in scope, declare their own, and a malformed or oversized piece changes nothing.
TEST(XmlReader, ContentParsedOntoAnElementIsTheWholeTextsTree)
{
    const std::string inicio = "<NFe xmlns=\"urn:nfe\"><infNFe Id=\"N1\"><v>1</v></infNFe>";
    const std::string resto = "<supl><q>a &amp; b</q></supl><Signature xmlns=\"urn:assinatura\"><d>x</d></Signature>";
    XmlDocument emPartes = XmlDocument::parseCompact(inicio + "</NFe>");
    const XmlNode primeiro = emPartes.appendParsed(emPartes.root(), resto);
    EXPECT_EQ(primeiro.localName(), "supl");
    const XmlDocument inteiro = XmlDocument::parse(inicio + resto + "</NFe>");
    EXPECT_EQ(emPartes.root().canonicalXml(), inteiro.root().canonicalXml());
    EXPECT_EQ(emPartes.root().outerXml(), inteiro.root().outerXml());
    EXPECT_EQ(emPartes.root().child("supl").namespaceUri(), "urn:nfe");
    EXPECT_EQ(emPartes.root().child("Signature").child("d").namespaceUri(), "urn:assinatura");

    const std::string antes = emPartes.root().outerXml();
    for (const std::string& ruim : {std::string("<a><b></a>"), std::string("<a>&naodeclarada;</a>"),
                                    std::string("<!DOCTYPE a [<!ENTITY e \"x\">]><a/>")})
        EXPECT_THROW(emPartes.appendParsed(emPartes.root(), ruim), XmlError) << ruim;
    XmlLimits curto;
    curto.maxTextBytes = 8;
    EXPECT_THROW(emPartes.appendParsed(emPartes.root(), "<a>texto longo demais</a>", curto), XmlError);
    curto.maxBytes = 4;
    EXPECT_THROW(emPartes.appendParsed(emPartes.root(), "<a/>  ", curto), XmlError);
    EXPECT_EQ(emPartes.root().outerXml(), antes);
    const XmlDocument outro = XmlDocument::parse("<x/>");
    EXPECT_THROW(emPartes.appendParsed(outro.root(), "<a/>"), XmlError);
    EXPECT_THROW(emPartes.appendParsed(XmlNode(), "<a/>"), XmlError);
}
