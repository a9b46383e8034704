// Shared by the printing tests: one QGuiApplication (offscreen), a temporary folder, and the
// poppler and zbar tools that check real output.
#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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

} // namespace printtest
