#include "fonts.h"

#include "text.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

namespace qv::print {

namespace {

struct FontFile {
    const char* folder;  // Debian folder
    const char* file;
};

const FontFile kFiles[] = {
    {"/usr/share/fonts/truetype/liberation2", "LiberationSans-Regular.ttf"},
    {"/usr/share/fonts/truetype/liberation2", "LiberationSans-Bold.ttf"},
    {"/usr/share/fonts/truetype/liberation2", "LiberationSans-Italic.ttf"},
    {"/usr/share/fonts/truetype/liberation2", "LiberationSans-BoldItalic.ttf"},
    {"/usr/share/fonts/truetype/liberation2", "LiberationSerif-Regular.ttf"},
    {"/usr/share/fonts/truetype/liberation2", "LiberationSerif-Bold.ttf"},
    {"/usr/share/fonts/truetype/liberation2", "LiberationSerif-Italic.ttf"},
    {"/usr/share/fonts/truetype/liberation2", "LiberationSerif-BoldItalic.ttf"},
    {"/usr/share/fonts/truetype/liberation2", "LiberationMono-Regular.ttf"},
    {"/usr/share/fonts/truetype/liberation2", "LiberationMono-Bold.ttf"},
    {"/usr/share/fonts/truetype/liberation2", "LiberationMono-Italic.ttf"},
    {"/usr/share/fonts/truetype/liberation2", "LiberationMono-BoldItalic.ttf"},
    {"/usr/share/fonts/truetype/dejavu", "DejaVuSans.ttf"},
    {"/usr/share/fonts/truetype/dejavu", "DejaVuSans-Bold.ttf"},
    {"/usr/share/fonts/truetype/dejavu", "DejaVuSans-Oblique.ttf"},
    {"/usr/share/fonts/truetype/dejavu", "DejaVuSans-BoldOblique.ttf"},
    {"/usr/share/fonts/truetype/dejavu", "DejaVuSansMono.ttf"},
    {"/usr/share/fonts/truetype/dejavu", "DejaVuSansMono-Bold.ttf"},
    {"/usr/share/fonts/truetype/dejavu", "DejaVuSansMono-Oblique.ttf"},
    {"/usr/share/fonts/truetype/dejavu", "DejaVuSansMono-BoldOblique.ttf"},
};

std::once_flag g_once;
std::string g_error;

void loadAll()
{
    if (!QGuiApplication::instance()) {
        g_error = "As fontes dos relatórios exigem a aplicação gráfica iniciada.";
        return;
    }
    const char* env = std::getenv("QUORVEL_FONTS_DIR");
    for (const FontFile& f : kFiles) {
        std::vector<std::filesystem::path> candidates;
        if (env && *env) candidates.emplace_back(std::filesystem::path(env) / f.file);
        candidates.emplace_back(std::filesystem::path(f.folder) / f.file);
        std::string found;
        for (const auto& c : candidates) {
            std::error_code ec;
            if (std::filesystem::is_regular_file(c, ec)) {
                found = c.string();
                break;
            }
        }
        if (found.empty()) {
            g_error = "Arquivo de fonte não encontrado: " + candidates.back().string();
            return;
        }
        if (QFontDatabase::addApplicationFont(QString::fromStdString(found)) < 0) {
            g_error = "Arquivo de fonte ilegível: " + found;
            return;
        }
    }
}

} // namespace

void loadReportFonts()
{
    std::call_once(g_once, loadAll);
    if (!g_error.empty()) throw PrintError(g_error);
}

std::string reportFamily(const std::string& family)
{
    const std::string f = toLowerAscii(trim(family));
    if (f == "times new roman" || f == "times" || f == "liberation serif") return "Liberation Serif";
    if (f == "courier new" || f == "courier" || f == "liberation mono") return "Liberation Mono";
    if (f == "lucida console" || f == "dejavu sans mono") return "DejaVu Sans Mono";
    if (f == "segoe ui" || f == "dejavu sans") return "DejaVu Sans";
    return "Liberation Sans";
}

QFont toQFont(const Font& font, double pointScale)
{
    QFont q(QString::fromStdString(reportFamily(font.family)));
    q.setPointSizeF(font.size > 0 ? font.size * pointScale : pointScale);
    q.setBold(font.bold);
    q.setItalic(font.italic);
    q.setUnderline(font.underline);
    q.setStrikeOut(font.strikeOut);
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::NoFontMerging));
    return q;
}

} // namespace qv::print
