/*
 * Turns a printout into a stored list of drawing operations and back into drawing calls.
 * RecordingCanvas appends each call to the last page of the PreparedReport it was given, so
 * beginPage must come before any drawing. replay walks the same list and issues the matching calls
 * on another canvas. toJson and fromJson carry the list through a versioned JSON text, and save
 * and load add the file around it. The helpers at the top check each value on reading and throw
 * plain exceptions, which fromJson turns into a PrintError naming the source.
 */
#include "prepared_report.h"
#include "json_limits.h"

#include "atomic_file.h"
#include "base64.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace qv::print {

using nlohmann::json;

namespace {

constexpr const char* kFormat = "quorvel-fp3";
// fromJson accepts exactly this number, so raising it makes every file written before unreadable
// unless the reader learns both versions.
constexpr int kVersion = 1;

// Whole numbers of a file, range-checked (a float or a value out of range is refused, never
// converted).
long long inteiro(const json& j, const char* chave, long long padrao, long long minimo, long long maximo)
{
    auto it = j.find(chave);
    // An absent key gives the default without a range check, so a caller may pass a default
    // outside its own range.
    if (it == j.end()) return padrao;
    if (!it->is_number_integer()) throw std::invalid_argument(std::string(chave) + " deve ser um número inteiro");
    // The parser keeps non-negative numbers as unsigned 64-bit, and those can exceed long long.
    // Anything above the maximum is replaced by maximum + 1, which the range check below refuses:
    // for a colour, 0x1FFFFFFFF becomes 0x100000000 and fails. This needs a maximum that is not
    // negative and is below the largest long long.
    long long v = it->is_number_unsigned() ? (it->get<unsigned long long>() > (unsigned long long)maximo ? maximo + 1 : (long long)it->get<unsigned long long>())
                                           : it->get<long long>();
    if (v < minimo || v > maximo) throw std::invalid_argument(std::string(chave) + " fora do intervalo");
    return v;
}

// The range is exactly 32 unsigned bits, so the cast to Argb loses nothing.
Argb cor(const json& j, const char* chave, Argb padrao) { return Argb(inteiro(j, chave, padrao, 0, 0xFFFFFFFFll)); }

double numero(const json& j, const char* chave, double padrao)
{
    auto it = j.find(chave);
    if (it == j.end()) return padrao;
    // Whole numbers pass as well as fractions. A key present with null is refused, not treated as
    // absent; the JSON library writes NaN and infinity as null, so such a value fails here when
    // read back.
    if (!it->is_number()) throw std::invalid_argument(std::string(chave) + " deve ser um número");
    return it->get<double>();
}


// These spellings are part of the file format and must stay equal to the table in kindOf, or saved
// reports stop loading.
const char* kindName(DrawOp::Kind k)
{
    switch (k) {
    case DrawOp::Kind::Text: return "text";
    case DrawOp::Kind::Line: return "line";
    case DrawOp::Kind::Rect: return "rect";
    case DrawOp::Kind::Image: return "image";
    case DrawOp::Kind::Barcode: return "barcode";
    case DrawOp::Kind::QrCode: return "qrcode";
    }
    return "text";
}

DrawOp::Kind kindOf(const std::string& s)
{
    // The comparison is exact, case included: "rect" is found, "Rect" ends in the exception.
    static const std::pair<const char*, DrawOp::Kind> names[] = {
        {"text", DrawOp::Kind::Text}, {"line", DrawOp::Kind::Line}, {"rect", DrawOp::Kind::Rect},
        {"image", DrawOp::Kind::Image}, {"barcode", DrawOp::Kind::Barcode}, {"qrcode", DrawOp::Kind::QrCode}};
    for (auto& [n, k] : names)
        if (s == n) return k;
    throw std::invalid_argument("operação desconhecida \"" + s + "\"");
}

json fontJson(const Font& f)
{
    return {{"family", f.family}, {"size", f.size}, {"bold", f.bold}, {"italic", f.italic},
            {"underline", f.underline}, {"strikeOut", f.strikeOut}};
}

Font fontOf(const json& j)
{
    Font f;
    f.family = j.at("family").get<std::string>();
    // Checked first because numero would quietly return its default for a missing size; family is
    // mandatory too, through at(), while the four flags may be absent.
    if (!j.contains("size")) throw std::invalid_argument("fonte sem tamanho");
    f.size = numero(j, "size", 10);
    f.bold = j.value("bold", false);
    f.italic = j.value("italic", false);
    f.underline = j.value("underline", false);
    f.strikeOut = j.value("strikeOut", false);
    return f;
}

// The style is written as the enum's number, so reordering PenStyle would change the meaning of
// files already saved. The same holds for the alignments written by toJson.
json penJson(const Pen& p) { return {{"color", p.color}, {"width", p.width}, {"style", int(p.style)}}; }
Pen penOf(const json& j)
{
    Pen p;
    if (!j.contains("color") || !j.contains("width")) throw std::invalid_argument("traço incompleto");
    p.color = cor(j, "color", kBlack);
    p.width = numero(j, "width", 1);
    // The range check comes before the cast, so no number outside 0 to 2 becomes a PenStyle.
    p.style = PenStyle(inteiro(j, "style", 0, 0, 2));
    return p;
}

// Line of a byte offset, for messages about bad JSON.
std::size_t lineOf(const std::string& text, std::size_t offset)
{
    offset = std::min(offset, text.size());
    return std::size_t(std::count(text.begin(), text.begin() + std::ptrdiff_t(offset), '\n')) + 1;
}

} // namespace

std::vector<std::string> PreparedPage::texts() const
{
    std::vector<std::string> out;
    // The kind must be tested because images and codes keep their data in the same text member.
    for (const auto& op : ops)
        if (op.kind == DrawOp::Kind::Text) out.push_back(op.text);
    return out;
}

const DrawOp* PreparedPage::find(const std::string& objectName) const
{
    // The pointer aims into ops, so it is good only until that vector changes or the page goes
    // away. An object that drew several operations yields the first one; the others need a loop of
    // their own.
    for (const auto& op : ops)
        if (op.name == objectName) return &op;
    return nullptr;
}

void PreparedReport::replay(Canvas& canvas) const
{
    for (const auto& page : pages) {
        canvas.beginPage(page.width, page.height);
        for (const auto& op : page.ops) {
            switch (op.kind) {
            case DrawOp::Kind::Text: canvas.text(op.box, op.text, op.style); break;
            // A line is kept as a start point and a signed extent, so the end point is rebuilt
            // from the box here.
            case DrawOp::Kind::Line: canvas.line(op.box.x, op.box.y, op.box.right(), op.box.bottom(), op.pen); break;
            case DrawOp::Kind::Rect: canvas.rect(op.box, op.pen, op.fill, op.radius); break;
            case DrawOp::Kind::Image: canvas.image(op.box, op.text, op.keepAspect); break;
            // Both kinds of code keep their colour in fill, which for a rectangle is the interior.
            case DrawOp::Kind::Barcode: canvas.barcode(op.box, op.barcode, op.text, op.fill); break;
            case DrawOp::Kind::QrCode: canvas.qrCode(op.box, op.text, op.qrLevel, op.fill); break;
            }
        }
        canvas.endPage();
    }
}

// Each kind writes only the members it uses, and fromJson looks for the same keys, so a new member
// needs a change in both. The JSON library throws on text that is not valid UTF-8; save turns that
// into a PrintError, a direct caller gets the library's exception.
std::string PreparedReport::toJson() const
{
    json doc;
    doc["format"] = kFormat;
    doc["version"] = kVersion;
    doc["info"] = {{"title", info.title}, {"author", info.author}, {"subject", info.subject},
                   {"keywords", info.keywords}, {"creator", info.creator}};
    json jp = json::array();
    for (const auto& page : pages) {
        json ops = json::array();
        for (const auto& op : page.ops) {
            json o = {{"op", kindName(op.kind)}, {"box", {op.box.x, op.box.y, op.box.w, op.box.h}}};
            if (!op.name.empty()) o["name"] = op.name;
            switch (op.kind) {
            case DrawOp::Kind::Text:
                o["text"] = op.text;
                o["font"] = fontJson(op.style.font);
                o["color"] = op.style.color;
                o["hAlign"] = int(op.style.hAlign);
                o["vAlign"] = int(op.style.vAlign);
                o["wrap"] = op.style.wrap;
                o["clip"] = op.style.clip;
                o["rotation"] = op.style.rotation;
                o["lineSpacing"] = op.style.lineSpacing;
                break;
            case DrawOp::Kind::Line: o["pen"] = penJson(op.pen); break;
            case DrawOp::Kind::Rect:
                o["pen"] = penJson(op.pen);
                o["fill"] = op.fill;
                o["radius"] = op.radius;
                break;
            case DrawOp::Kind::Image:
                // Image bytes are arbitrary and a JSON string must be UTF-8, so they travel as
                // Base64; the other kinds hold text and are written as it is.
                o["data"] = base64Encode(op.text);
                o["keepAspect"] = op.keepAspect;
                break;
            case DrawOp::Kind::Barcode:
                o["data"] = op.text;
                o["type"] = op.barcode == BarcodeType::Code128 ? "code128" : "i2of5";
                o["color"] = op.fill;
                break;
            case DrawOp::Kind::QrCode:
                o["data"] = op.text;
                // The enum's value is the index into the letters, so QrLevel must keep the order
                // L, M, Q, H: value 2 writes "Q", and fromJson finds "Q" at index 2 again.
                o["level"] = std::string(1, "LMQH"[int(op.qrLevel)]);
                o["color"] = op.fill;
                break;
            }
            ops.push_back(std::move(o));
        }
        jp.push_back({{"width", page.width}, {"height", page.height}, {"ops", std::move(ops)}});
    }
    doc["pages"] = std::move(jp);
    return doc.dump();
}

PreparedReport PreparedReport::fromJson(const std::string& text, const std::string& sourceName)
{
    json doc;
    // A prepared report is a few levels deep; a deeper text would only exhaust the parser's stack.
    constexpr int kProfundidadeMaxima = 64;
    if (jsonNestingDepth(text, kProfundidadeMaxima) > kProfundidadeMaxima)
        throw PrintError("Relatório preparado inválido: " + sourceName + ": mais de " +
                         std::to_string(kProfundidadeMaxima) + " níveis de aninhamento.");
    // Syntax errors are caught ahead of their base class because only they carry a byte offset,
    // from which the line is worked out.
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        throw PrintError("Relatório preparado inválido: " + sourceName + ", linha " +
                         std::to_string(lineOf(text, e.byte)) + ".");
    } catch (const json::exception& e) {
        // A number too large for any type, and the like.
        throw PrintError("Relatório preparado inválido: " + sourceName + ": " + e.what());
    }
    PreparedReport r;
    try {
        // The object test must come first, since value() throws on anything else and the reader
        // would get the library's message instead of this one.
        if (!doc.is_object() || doc.value("format", "") != kFormat)
            throw std::invalid_argument("não é um relatório preparado deste sistema");
        // The wide range lets an unknown version reach the next check: 2 is reported as an
        // unsupported version, not as out of range. A missing version counts as 0 and is refused
        // there too.
        const long long versao = inteiro(doc, "version", 0, -(1ll << 40), 1ll << 40);
        if (versao != kVersion) throw std::invalid_argument("versão " + std::to_string(versao) + " não suportada");
        // value() returns a copy, kept alive by the reference. The block and each of its fields
        // may be absent and then stay empty.
        const json& info = doc.value("info", json::object());
        r.info.title = info.value("title", "");
        r.info.author = info.value("author", "");
        r.info.subject = info.value("subject", "");
        r.info.keywords = info.value("keywords", "");
        r.info.creator = info.value("creator", "");
        std::size_t pageNo = 0;
        for (const json& jp : doc.at("pages")) {
            ++pageNo;
            PreparedPage page;
            if (!jp.contains("width") || !jp.contains("height")) throw std::invalid_argument("página sem tamanho");
            page.width = numero(jp, "width", 0);
            page.height = numero(jp, "height", 0);
            // Both limits are exclusive: a width of 0 or 1000000 is refused, 999999.5 passes.
            // Heights may be ten times larger. Written as a negated "all good", the test would
            // refuse NaN as well.
            if (!(page.width > 0 && page.height > 0 && page.width < 1e6 && page.height < 1e7))
                throw std::invalid_argument("página " + std::to_string(pageNo) + " com tamanho inválido");
            for (const json& o : jp.at("ops")) {
                DrawOp op;
                // The kind is settled first because it decides which other keys are required.
                op.kind = kindOf(o.at("op").get<std::string>());
                const json& b = o.at("box");
                // The size must be known before b[0] to b[3] are read, as indexing a constant
                // array is not checked. Negative extents are accepted, since a line drawn
                // leftwards or upwards has them.
                if (!b.is_array() || b.size() != 4) throw std::invalid_argument("caixa inválida");
                for (const auto& v : b)
                    if (!v.is_number()) throw std::invalid_argument("caixa inválida");
                op.box = {b[0].get<double>(), b[1].get<double>(), b[2].get<double>(), b[3].get<double>()};
                op.name = o.value("name", "");
                switch (op.kind) {
                case DrawOp::Kind::Text: {
                    op.text = o.at("text").get<std::string>();
                    op.style.font = fontOf(o.at("font"));
                    op.style.color = cor(o, "color", kBlack);
                    op.style.hAlign = HAlign(inteiro(o, "hAlign", 0, 0, 3));
                    op.style.vAlign = VAlign(inteiro(o, "vAlign", 0, 0, 2));
                    op.style.wrap = o.value("wrap", true);
                    op.style.clip = o.value("clip", true);
                    op.style.rotation = int(inteiro(o, "rotation", 0, 0, 270));
                    op.style.lineSpacing = numero(o, "lineSpacing", 0.0);
                    break;
                }
                case DrawOp::Kind::Line: op.pen = penOf(o.at("pen")); break;
                case DrawOp::Kind::Rect:
                    op.pen = penOf(o.at("pen"));
                    op.fill = cor(o, "fill", kNoColor);
                    op.radius = numero(o, "radius", 0.0);
                    break;
                case DrawOp::Kind::Image: {
                    auto bytes = tryBase64Decode(o.at("data").get<std::string>());
                    if (!bytes) throw std::invalid_argument("imagem com Base64 inválido");
                    op.text = std::move(*bytes);
                    op.keepAspect = o.value("keepAspect", true);
                    break;
                }
                case DrawOp::Kind::Barcode: {
                    op.text = o.at("data").get<std::string>();
                    std::string t = o.value("type", "code128");
                    if (t != "code128" && t != "i2of5") throw std::invalid_argument("código de barras \"" + t + "\"");
                    op.barcode = t == "code128" ? BarcodeType::Code128 : BarcodeType::Interleaved2of5;
                    op.fill = cor(o, "color", kBlack);
                    break;
                }
                case DrawOp::Kind::QrCode: {
                    op.text = o.at("data").get<std::string>();
                    std::string l = o.value("level", "M");
                    auto p = std::string("LMQH").find(l);
                    // find() alone is not enough: "MQ" is found at index 1 and would pass as M, so
                    // the length must be one.
                    if (l.size() != 1 || p == std::string::npos) throw std::invalid_argument("nível de QR Code \"" + l + "\"");
                    op.qrLevel = QrLevel(p);
                    op.fill = cor(o, "color", kBlack);
                    break;
                }
                }
                page.ops.push_back(std::move(op));
            }
            r.pages.push_back(std::move(page));
        }
    } catch (const PrintError&) {
        // Lets a PrintError through as it is, without a second prefix around its message.
        throw;
    } catch (const std::exception& e) {
        // Gathers the exceptions of the helpers and the library's own for missing keys and wrong
        // types. The half-filled report is dropped, so a caller gets a whole report or none.
        throw PrintError("Relatório preparado inválido: " + sourceName + ": " + e.what() + ".");
    }
    return r;
}

void PreparedReport::save(const std::filesystem::path& file) const
{
    try {
        // The JSON is built in full before the writing starts, so a report that cannot be
        // serialised leaves an existing file untouched.
        writeFileAtomically(file, toJson());
    } catch (const std::exception& e) {
        throw PrintError("Não foi possível gravar " + file.string() + ": " + e.what());
    }
}

PreparedReport PreparedReport::load(const std::filesystem::path& file)
{
    std::string text;
    try {
        text = readWholeFile(file);
    } catch (const std::exception& e) {
        throw PrintError("Não foi possível ler " + file.string() + ": " + e.what());
    }
    // Stays outside the try block, so a malformed document is not reported as a file that could
    // not be read.
    return fromJson(text, file.string());
}

// ---------------------------------------------------------------- RecordingCanvas

DrawOp& RecordingCanvas::add(DrawOp::Kind kind, const Rect& box)
{
    if (target_.pages.empty()) throw PrintError("Desenho fora de uma página.");
    // The reference returned points into the page's vector and is good only until the next
    // operation is added; callers fill it in at once and do not keep it.
    auto& op = target_.pages.back().ops.emplace_back();
    op.kind = kind;
    op.box = box;
    // The name is copied and stays current until setCurrentName is called again, so one object's
    // operations all share it.
    op.name = name_;
    return op;
}

void RecordingCanvas::beginPage(double width, double height)
{
    // Pages are appended, so recording into a report that already has some continues after them.
    auto& p = target_.pages.emplace_back();
    p.width = width;
    p.height = height;
}

// Nothing is left to finish, as operations go straight into the page that beginPage added.
void RecordingCanvas::endPage() {}

void RecordingCanvas::text(const Rect& box, const std::string& utf8, const TextStyle& style)
{
    auto& op = add(DrawOp::Kind::Text, box);
    op.text = utf8;
    op.style = style;
}

void RecordingCanvas::line(double x1, double y1, double x2, double y2, const Pen& pen)
{
    // Stored as start plus difference: a line from (50, 20) to (10, 20) becomes the box {50, 20,
    // -40, 0}, and replay gets x2 back as 50 - 40 = 10.
    add(DrawOp::Kind::Line, {x1, y1, x2 - x1, y2 - y1}).pen = pen;
}

void RecordingCanvas::rect(const Rect& box, const Pen& pen, Argb fill, double radius)
{
    auto& op = add(DrawOp::Kind::Rect, box);
    op.pen = pen;
    op.fill = fill;
    op.radius = radius;
}

void RecordingCanvas::image(const Rect& box, const std::string& encoded, bool keepAspect)
{
    auto& op = add(DrawOp::Kind::Image, box);
    // The bytes are kept undecoded and unchanged; Base64 enters only in toJson.
    op.text = encoded;
    op.keepAspect = keepAspect;
}

void RecordingCanvas::barcode(const Rect& box, BarcodeType type, const std::string& data, Argb color)
{
    barcodeBars(box, type, data);  // refuse bad data now, not when replayed
    auto& op = add(DrawOp::Kind::Barcode, box);
    op.text = data;
    op.barcode = type;
    op.fill = color;
}

void RecordingCanvas::qrCode(const Rect& box, const std::string& utf8, QrLevel level, Argb color)
{
    // The result is dropped: as with the bar code, the call comes before add so that data it
    // refuses leaves no half-filled operation on the page.
    qrSize(utf8, level);
    auto& op = add(DrawOp::Kind::QrCode, box);
    op.text = utf8;
    op.qrLevel = level;
    op.fill = color;
}

} // namespace qv::print
