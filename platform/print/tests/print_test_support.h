// Shared by the printing tests: one QGuiApplication (offscreen), a temporary folder, and the
// poppler and zbar tools that check real output.
#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace printtest {

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (!QGuiApplication::instance()) app_ = new QGuiApplication(argc_, argv_);
    }
    void TearDown() override
    {
        delete app_;
        app_ = nullptr;
    }

private:
    int argc_ = 1;
    char name_[16] = "print_tests";
    char* argv_[2] = {name_, nullptr};
    QGuiApplication* app_ = nullptr;
};

// Output of a command line built by the test from fixed programs and its own temporary paths.
inline std::string run(const std::string& command)
{
    std::string out;
    FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    pclose(p);
    return out;
}

inline std::filesystem::path tempDir()
{
    auto base = std::filesystem::temp_directory_path() /
                ("qv_print_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    return base;
}

// Share of pixels whose grey levels differ by more than a quarter (1 for pictures of different
// sizes): the tolerance of the reviewed-picture comparisons.
inline double difference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) return 1;
    long long diff = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) diff += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 64;
    return double(diff) / (double(a.width()) * a.height());
}

inline std::string quoted(const std::filesystem::path& p)
{
    std::string s(1, '\'');
    s += p.string();
    s += '\'';
    return s;
}

// One word of a PDF page as `pdftotext -bbox` places it, in points from the page's top left.
struct Palavra {
    int pagina = 0;  // from 1
    std::string texto;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Every word of the PDF with its box, in reading order.
inline std::vector<Palavra> palavras(const std::filesystem::path& pdf)
{
    const std::string html = run("pdftotext -bbox " + quoted(pdf) + " -");
    std::vector<Palavra> r;
    int pagina = 0;
    auto numero = [](const std::string& tag, const char* nome) {
        const std::string chave = std::string(nome) + "=\"";
        const auto p = tag.find(chave);
        return p == std::string::npos ? 0.0 : std::atof(tag.c_str() + p + chave.size());
    };
    for (std::size_t i = 0; (i = html.find('<', i)) != std::string::npos;) {
        const std::size_t fim = html.find('>', i);
        if (fim == std::string::npos) break;
        const std::string tag = html.substr(i, fim - i + 1);
        if (tag.rfind("<page", 0) == 0) ++pagina;
        if (tag.rfind("<word", 0) == 0) {
            const std::size_t fecha = html.find("</word>", fim);
            Palavra w{pagina, html.substr(fim + 1, fecha - fim - 1), numero(tag, "xMin"), numero(tag, "yMin"),
                      numero(tag, "xMax"), numero(tag, "yMax")};
            for (auto [de, para] : {std::pair<const char*, const char*>{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"},
                                    {"&quot;", "\""}, {"&apos;", "'"}})
                for (std::size_t p; (p = w.texto.find(de)) != std::string::npos;) w.texto.replace(p, std::strlen(de), para);
            r.push_back(std::move(w));
            i = fecha == std::string::npos ? fim : fecha;
            continue;
        }
        i = fim;
    }
    return r;
}

// The first word that reads `texto` (on the page, when one is given), or nullptr.
inline const Palavra* palavra(const std::vector<Palavra>& ps, const std::string& texto, int pagina = 0)
{
    for (const Palavra& p : ps)
        if (p.texto == texto && (pagina == 0 || p.pagina == pagina)) return &p;
    return nullptr;
}

} // namespace printtest
