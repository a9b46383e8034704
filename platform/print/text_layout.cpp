#include "text_layout.h"

#include "fonts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace qv::print {

namespace {

// A 96-dpi device for measuring.
const QImage& measureDevice()
{
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        img.setDotsPerMeterX(3780);
        img.setDotsPerMeterY(3780);
        return img;
    }();
    return device;
}

// Metrics are taken at a reference size of 100 px and scaled: font engines round the pixel
// size, which at report sizes (9.33 px for 7 pt) would be off by several per cent.
constexpr double kRefPoints = 75.0;

// Font metrics are costly to create; reports use a handful of fonts.
struct MetricsCache {
    std::mutex mutex;
    std::map<std::tuple<std::string, double, int>, std::shared_ptr<QFontMetricsF>> cache;
};

std::shared_ptr<QFontMetricsF> metricsFor(const Font& font)
{
    static MetricsCache c;
    auto key = std::make_tuple(font.family, 0.0,
                               int(font.bold) | int(font.italic) << 1 | int(font.underline) << 2 | int(font.strikeOut) << 3);
    std::lock_guard lock(c.mutex);
    auto it = c.cache.find(key);
    if (it != c.cache.end()) return it->second;
    loadReportFonts();
    Font ref = font;
    ref.size = kRefPoints;
    auto m = std::make_shared<QFontMetricsF>(toQFont(ref), &measureDevice());
    c.cache.emplace(key, m);
    return m;
}

// Metrics of a font at its own size.
struct Scaled {
    std::shared_ptr<QFontMetricsF> fm;
    double k;
    double advance(const QString& s) const { return fm->horizontalAdvance(s) * k; }
    double height() const { return fm->height() * k; }
    double ascent() const { return fm->ascent() * k; }
};

Scaled scaled(const Font& font) { return {metricsFor(font), (font.size > 0 ? font.size : 1) / kRefPoints}; }

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

} // namespace

double textWidth(const std::string& utf8, const Font& font)
{
    return scaled(font).advance(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

double fontHeight(const Font& font) { return scaled(font).height(); }

namespace {

TextLayout layoutSemMemoria(const std::string& utf8, const TextStyle& style, double width);

// Layouts already made: a report lays the same texts out many times (a band is measured when the
// report is prepared and laid out again when it is drawn; item rows repeat units, codes and
// amounts), and shaping text is most of a printout's time. The layout is a function of the text,
// the font, the wrapping, the spacing and the width only. Bounded: emptied when full.
struct MemoriaLayouts {
    std::mutex mutex;
    std::unordered_map<std::string, TextLayout> layouts;
};

constexpr std::size_t kMaxLayoutsGuardados = 20000;

std::string chaveLayout(const std::string& utf8, const TextStyle& style, double width)
{
    const Font& f = style.font;
    std::string k;
    k.reserve(utf8.size() + f.family.size() + 48);
    k += f.family;
    k += '\x1f';
    const double numeros[] = {f.size, style.lineSpacing, style.wrap ? width : -1.0};
    k.append(reinterpret_cast<const char*>(numeros), sizeof numeros);
    k += char('0' + (int(f.bold) | int(f.italic) << 1 | int(f.underline) << 2 | int(f.strikeOut) << 3 | int(style.wrap) << 4));
    k += utf8;
    return k;
}

} // namespace

TextLayout layoutText(const std::string& utf8, const TextStyle& style, double width)
{
    static MemoriaLayouts memoria;
    std::string chave = chaveLayout(utf8, style, width);
    {
        std::lock_guard lock(memoria.mutex);
        auto it = memoria.layouts.find(chave);
        if (it != memoria.layouts.end()) return it->second;
    }
    TextLayout feito = layoutSemMemoria(utf8, style, width);
    std::lock_guard lock(memoria.mutex);
    if (memoria.layouts.size() >= kMaxLayoutsGuardados) memoria.layouts.clear();
    memoria.layouts.emplace(std::move(chave), feito);
    return feito;
}

namespace {

TextLayout layoutSemMemoria(const std::string& utf8, const TextStyle& style, double width)
{
    const Scaled m = scaled(style.font);
    const Scaled* fm = &m;
    TextLayout out;
    out.lineHeight = fm->height() + style.lineSpacing;
    out.ascent = fm->ascent();
    const QString all = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    const bool wrap = style.wrap && width > 0;
    auto push = [&](const QString& s) {
        out.lines.push_back({s.toStdString(), fm->advance(s)});
    };
    qsizetype start = 0;
    while (start <= all.size()) {
        // A line ends at LF, CR LF or a lone CR.
        qsizetype end = start;
        while (end < all.size() && all[end] != u'\n' && all[end] != u'\r') ++end;
        QString para = all.mid(start, end - start);
        start = end + 1;
        if (end < all.size() && all[end] == u'\r' && start < all.size() && all[start] == u'\n') ++start;
        if (!wrap || fm->advance(para) <= width) {
            push(para);
            if (end == all.size()) break;
            continue;
        }
        // The longest prefix that fits (binary search: widths grow with length), cut back to
        // its last blank; a word wider than the box is cut between characters.
        qsizetype pos = 0;
        while (pos < para.size()) {
            qsizetype lo = 1, hi = para.size() - pos;
            while (lo < hi) {
                qsizetype mid = (lo + hi + 1) / 2;
                if (fm->advance(para.mid(pos, mid)) <= width) lo = mid;
                else hi = mid - 1;
            }
            qsizetype lineEnd = pos + lo;
            if (lineEnd < para.size() && !isBlank(para[lineEnd])) {
                qsizetype b = lineEnd - 1;
                while (b > pos && !isBlank(para[b])) --b;
                if (b > pos) lineEnd = b;
            }
            push(para.mid(pos, lineEnd - pos));
            pos = lineEnd;
            while (pos < para.size() && isBlank(para[pos])) ++pos;
        }
        if (end == all.size()) break;
    }
    // Trailing blanks never widen a line for alignment.
    for (auto& l : out.lines) {
        if (l.text.empty() || (l.text.back() != ' ' && l.text.back() != '\t')) continue;
        while (!l.text.empty() && (l.text.back() == ' ' || l.text.back() == '\t')) l.text.pop_back();
        l.width = fm->advance(QString::fromStdString(l.text));
    }
    return out;
}

} // namespace

double wrappedHeight(const std::string& utf8, const TextStyle& style, double width)
{
    return layoutText(utf8, style, width).height();
}

std::size_t fittingPrefix(const std::string& utf8, const Font& font, double width)
{
    const Scaled m = scaled(font);
    const Scaled* fm = &m;
    const QString s = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    qsizetype lo = 0, hi = s.size();
    while (lo < hi) {  // largest n with width(prefix n) <= width
        qsizetype mid = (lo + hi + 1) / 2;
        if (fm->advance(s.left(mid)) <= width) lo = mid;
        else hi = mid - 1;
    }
    if (lo > 0 && s[lo - 1].isHighSurrogate()) --lo;
    return std::size_t(s.left(lo).toUtf8().size());
}

std::pair<std::string, std::string> splitToFit(const std::string& texto, const TextStyle& estilo, double largura,
                                               double altura)
{
    if (wrappedHeight(texto, estilo, largura) <= altura) return {texto, {}};
    // The cut points (blanks and line breaks); a longer start never needs less height, so the
    // last cut whose start fits is found by halving.
    std::vector<std::size_t> cortes;
    for (std::size_t i = 0; i < texto.size(); ++i)
        if (texto[i] == ' ' || texto[i] == '\r' || texto[i] == '\n') cortes.push_back(i);
    std::size_t lo = 0, hi = cortes.size();  // answer in [lo, hi): index of the last fitting cut + 1
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (wrappedHeight(texto.substr(0, cortes[mid]), estilo, largura) <= altura) lo = mid + 1;
        else hi = mid;
    }
    if (lo == 0) return {std::string(), texto};
    const std::size_t corte = cortes[lo - 1];
    return {texto.substr(0, corte), texto.substr(corte + 1)};
}

} // namespace qv::print
