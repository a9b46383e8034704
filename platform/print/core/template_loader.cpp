#include "template_loader.h"

#include "base64.h"
#include "number_format.h"
#include "text.h"
#include "atomic_file.h"
#include "xml_reader.h"

#include <libxml/tree.h>

#include <cmath>

namespace qv::print {

namespace {

class Loader {
public:
    Loader(Report& r, std::string source) : r_(r), source_(std::move(source)) {}

    void load(const XmlDocument& doc)
    {
        XmlNode root = doc.root();
        if (!root || root.localName() != "report" || root.attribute("format") != "quorvel-report")
            throw PrintError("Modelo de relatório em formato não suportado: " + source_ + ".");
        node_ = root;
        if (root.hasAttribute("version") && root.attribute("version") != "1")
            fail("versão " + root.attribute("version") + " não suportada");
        std::string unit = root.attribute("unit");
        if (unit == "mm") scale_ = mmToPx(1);
        else if (!unit.empty() && unit != "px") fail("unidade \"" + unit + "\" desconhecida");
        r_.name = root.attribute("name");
        for (XmlNode n = root.firstElement(); n; n = n.nextElement()) {
            node_ = n;
            auto tag = n.localName();
            if (tag == "info") {
                r_.info.title = n.attribute("title");
                r_.info.author = n.attribute("author");
                r_.info.subject = n.attribute("subject");
                r_.info.keywords = n.attribute("keywords");
            } else if (tag == "page") {
                r_.page.width = len("width", r_.page.width);
                r_.page.height = len("height", r_.page.height);
                r_.page.marginLeft = len("margin-left", 0);
                r_.page.marginTop = len("margin-top", 0);
                r_.page.marginRight = len("margin-right", 0);
                r_.page.marginBottom = len("margin-bottom", 0);
                if (r_.page.width <= 0) fail("largura da página inválida");
            } else if (tag == "variable") {
                if (n.attribute("name").empty()) fail("variável sem nome");
                r_.setVariable(n.attribute("name"), Value::text(n.attribute("value")));
            } else if (tag == "band") {
                band(n);
            } else {
                fail("elemento <" + std::string(tag) + "> desconhecido");
            }
        }
        // Children named must exist.
        for (auto& b : r_.bands)
            if (!b.child.empty() && !r_.findBand(b.child))
                throw PrintError("Modelo de relatório inválido: " + source_ + ": banda filha \"" + b.child +
                                 "\" inexistente (banda " + b.name + ").");
    }

private:
    [[noreturn]] void fail(const std::string& what) const
    {
        long line = node_ ? xmlGetLineNo(node_.raw()) : 0;
        throw PrintError("Modelo de relatório inválido: " + source_ + ", linha " + std::to_string(line) + ": " + what + ".");
    }

    double number(const char* attr, double def) const
    {
        if (!node_.hasAttribute(attr)) return def;
        NumberFormat dot;
        dot.decimalSeparator = '.';
        auto v = parseNumber(node_.attribute(attr), dot);
        if (!v || !std::isfinite(double(*v)) || std::fabs(double(*v)) > 1e7)
            fail("número inválido em " + std::string(attr) + "=\"" + node_.attribute(attr) + "\"");
        return double(*v);
    }
    int integer(const char* attr, int def, int minimum, int maximum) const
    {
        const double v = number(attr, def);
        if (!(v >= minimum && v <= maximum) || v != double(long(v)))
            fail("valor inválido em " + std::string(attr) + "=\"" + node_.attribute(attr) + "\"");
        return int(v);
    }
    double len(const char* attr, double defPx) const
    {
        if (!node_.hasAttribute(attr)) return defPx;
        return number(attr, 0) * scale_;
    }
    bool flag(const char* attr, bool def) const
    {
        if (!node_.hasAttribute(attr)) return def;
        std::string v = toLowerAscii(trim(node_.attribute(attr)));
        if (v == "true" || v == "1" || v == "s" || v == "yes") return true;
        if (v == "false" || v == "0" || v == "n" || v == "no") return false;
        fail("valor lógico inválido em " + std::string(attr) + "=\"" + node_.attribute(attr) + "\"");
    }
    Argb color(const char* attr, Argb def) const
    {
        if (!node_.hasAttribute(attr)) return def;
        std::string v = trim(node_.attribute(attr));
        if (v == "none" || v.empty()) return kNoColor;
        if (v[0] == '#' && (v.size() == 7 || v.size() == 9)) {
            try {
                std::size_t used = 0;
                unsigned long c = std::stoul(v.substr(1), &used, 16);
                if (used == v.size() - 1) return v.size() == 7 ? Argb(0xFF000000u | c) : Argb(c);
            } catch (const std::exception&) {
                // a colour that is not hexadecimal is refused below, naming it
            }
        }
        fail("cor inválida em " + std::string(attr) + "=\"" + v + "\"");
    }
    void checkExpression(const std::string& text, bool isTemplate) const
    {
        try {
            if (isTemplate) TextTemplate::parse(text);
            else if (!text.empty()) Expression::parse(text);
        } catch (const PrintError& e) {
            fail(e.what());
        }
    }

    void band(XmlNode n)
    {
        static const std::pair<const char*, BandKind> kinds[] = {
            {"ReportTitle", BandKind::ReportTitle}, {"PageHeader", BandKind::PageHeader},
            {"ColumnHeader", BandKind::ColumnHeader}, {"MasterData", BandKind::MasterData},
            {"DetailData", BandKind::DetailData}, {"SubdetailData", BandKind::SubdetailData},
            {"GroupHeader", BandKind::GroupHeader}, {"GroupFooter", BandKind::GroupFooter},
            {"ReportSummary", BandKind::ReportSummary}, {"PageFooter", BandKind::PageFooter},
            {"Child", BandKind::Child}};
        std::string kind = n.attribute("kind");
        const BandKind* k = nullptr;
        for (auto& [name, bk] : kinds)
            if (equalsIgnoreCasePt(kind, name)) k = &bk;
        if (!k) fail("tipo de banda \"" + kind + "\" desconhecido");
        Band& b = r_.addBand(*k, n.attribute("name"), len("height", 0));
        b.tag = integer("tag", 0, -1000000000, 1000000000);
        b.visible = flag("visible", true);
        b.visibleWhen = n.attribute("visible-when");
        checkExpression(b.visibleWhen, false);
        b.stretch = flag("stretch", false);
        b.startNewPage = flag("start-new-page", false);
        b.printOnFirstPage = flag("print-on-first-page", true);
        b.firstPageOnly = flag("first-page-only", false);
        b.dataset = n.attribute("dataset");
        b.rowCount = integer("row-count", 1, 0, 1000000);
        b.masterField = n.attribute("master-field");
        b.detailField = n.attribute("detail-field");
        b.condition = n.attribute("condition");
        checkExpression(b.condition, false);
        b.child = n.attribute("child");
        for (XmlNode o = n.firstElement(); o; o = o.nextElement()) {
            node_ = o;
            object(b, o);
        }
    }

    void object(Band& b, XmlNode n)
    {
        static const std::pair<const char*, ObjectKind> kinds[] = {
            {"text", ObjectKind::Text}, {"line", ObjectKind::Line}, {"rect", ObjectKind::Rect},
            {"image", ObjectKind::Image}, {"barcode", ObjectKind::Barcode}, {"qrcode", ObjectKind::QrCode}};
        const ObjectKind* k = nullptr;
        for (auto& [name, ok] : kinds)
            if (n.localName() == name) k = &ok;
        if (!k) fail("objeto <" + std::string(n.localName()) + "> desconhecido");
        ReportObject& o = b.add(*k, n.attribute("name"), {len("x", 0), len("y", 0), len("w", 0), len("h", 0)});
        o.tag = integer("tag", 0, -1000000000, 1000000000);
        o.visible = flag("visible", true);
        o.stretchToBand = flag("stretch-to-band", false);
        o.pen.width = number("width", 1);
        o.pen.color = color("color", kBlack);
        std::string style = n.attribute("style");
        o.pen.style = style == "dash" ? PenStyle::Dash : style == "dot" ? PenStyle::Dot : PenStyle::Solid;
        switch (*k) {
        case ObjectKind::Text: {
            o.text = trim(n.text());
            checkExpression(o.text, true);
            o.format = n.attribute("format");
            o.style.font.family = n.hasAttribute("font") ? n.attribute("font") : "Arial";
            o.style.font.size = number("size", 10);
            o.style.font.bold = flag("bold", false);
            o.style.font.italic = flag("italic", false);
            o.style.font.underline = flag("underline", false);
            o.style.font.strikeOut = flag("strikeout", false);
            o.style.color = color("color", kBlack);
            std::string a = toLowerAscii(n.attribute("align"));
            o.style.hAlign = a == "center" ? HAlign::Center : a == "right" ? HAlign::Right : a == "justify" ? HAlign::Justify : HAlign::Left;
            std::string v = toLowerAscii(n.attribute("valign"));
            o.style.vAlign = v == "center" ? VAlign::Center : v == "bottom" ? VAlign::Bottom : VAlign::Top;
            o.style.wrap = flag("wrap", true);
            o.style.clip = flag("clip", true);
            o.style.rotation = integer("rotation", 0, 0, 270);
            if (o.style.rotation != 0 && o.style.rotation != 90 && o.style.rotation != 270) fail("rotação deve ser 0 ou 90");
            o.style.lineSpacing = number("line-spacing", 0);
            o.style.minSize = number("min-size", 0);
            for (char c : n.attribute("frame")) {
                if (c == 'l') o.frame |= FrameLeft;
                else if (c == 't') o.frame |= FrameTop;
                else if (c == 'r') o.frame |= FrameRight;
                else if (c == 'b') o.frame |= FrameBottom;
                else fail("moldura \"" + n.attribute("frame") + "\" inválida (use l, t, r, b)");
            }
            o.pen.width = number("frame-width", 1);
            o.pen.color = color("frame-color", kBlack);
            o.fill = color("fill", kNoColor);
            o.stretch = flag("stretch", false);
            o.hideZero = flag("hide-zero", false);
            break;
        }
        case ObjectKind::Line: break;
        case ObjectKind::Rect:
            o.fill = color("fill", kNoColor);
            o.radius = len("radius", 0);
            if (!n.hasAttribute("width")) o.pen.width = 1;
            break;
        case ObjectKind::Image: {
            o.keepAspect = flag("keep-aspect", true);
            std::string field = n.attribute("field");
            if (!field.empty()) {
                o.text = "[" + field + "]";
                checkExpression(o.text, true);
            }
            std::string data = trim(n.text());
            if (!data.empty()) {
                auto bytes = tryBase64Decode(data);
                if (!bytes) fail("imagem com Base64 inválido");
                o.imageData = std::move(*bytes);
            }
            break;
        }
        case ObjectKind::Barcode: {
            o.text = trim(n.text());
            checkExpression(o.text, true);
            std::string t = toLowerAscii(n.attribute("type"));
            if (t.empty() || t == "code128") o.barcode = BarcodeType::Code128;
            else if (t == "i2of5") o.barcode = BarcodeType::Interleaved2of5;
            else fail("código de barras \"" + t + "\" desconhecido");
            o.fill = color("color", kBlack);
            break;
        }
        case ObjectKind::QrCode: {
            o.text = trim(n.text());
            checkExpression(o.text, true);
            std::string l = n.hasAttribute("level") ? n.attribute("level") : "M";
            auto p = std::string("LMQH").find(l);
            if (l.size() != 1 || p == std::string::npos) fail("nível de QR Code \"" + l + "\" inválido");
            o.qrLevel = QrLevel(p);
            o.fill = color("color", kBlack);
            break;
        }
        }
    }

    Report& r_;
    std::string source_;
    XmlNode node_;
    double scale_ = 1;
};

bool namesScript(const xmlChar* name)
{
    std::string n = toLowerAscii(reinterpret_cast<const char*>(name));
    return n.find("script") != std::string::npos;
}

// An element or attribute named after a script anywhere in the document (our format has none;
// report files of other designers carry their code that way).
const xmlNode* findScript(const xmlNode* n)
{
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        if (namesScript(n->name)) return n;
        for (const xmlAttr* a = n->properties; a; a = a->next)
            if (namesScript(a->name)) return n;
        if (const xmlNode* f = findScript(n->children)) return f;
    }
    return nullptr;
}

} // namespace

void loadTemplateText(Report& report, const std::string& xml, const std::string& sourceName)
{
    XmlDocument doc;
    try {
        doc = XmlDocument::parse(xml);
    } catch (const XmlError& e) {
        throw PrintError("Modelo de relatório inválido: " + sourceName + ": " + e.what());
    }
    if (doc.root())
        if (const xmlNode* n = findScript(doc.root().raw()))
            throw PrintError("Modelo de relatório com código de script recusado (os modelos não executam scripts): " +
                             sourceName + ", linha " + std::to_string(xmlGetLineNo(n)) + ".");
    Loader(report, sourceName).load(doc);
}

void loadTemplate(Report& report, const std::filesystem::path& file)
{
    std::string text;
    try {
        text = readWholeFile(file);
    } catch (const std::exception& e) {
        throw PrintError("Modelo de relatório não encontrado: " + file.string() + ".");
    }
    loadTemplateText(report, text, file.string());
}

} // namespace qv::print
