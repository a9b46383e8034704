// Shared by the built-in forms' tests: the reader's fixtures, the message of a failing call,
// and the comparison of a page with its reviewed picture.
#pragma once

#include "painter_canvas.h"
#include "print_test_support.h"

#include <QImage>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace formstest {

inline std::string fixture(const char* nome) { return std::string(QUORVEL_DFE_FIXTURES) + "/" + nome; }

inline std::string mensagem(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// Every expected text found in the PDF's text, in this order (the first missing one is reported).
inline void textosEmOrdem(const std::string& pdf, std::initializer_list<const char*> esperados)
{
    const std::string t = printtest::run("pdftotext -layout " + printtest::quoted(pdf) + " -");
    std::size_t at = 0;
    for (const char* esperado : esperados) {
        const auto p = t.find(esperado, at);
        ASSERT_NE(p, std::string::npos) << esperado << "\n" << t;
        at = p;
    }
}

// The PDF's document information (pdfinfo).
inline std::string informacoes(const std::string& pdf) { return printtest::run("pdfinfo " + printtest::quoted(pdf)); }

// What zbarimg reads on one page of the PDF drawn at 200 dpi ("CODE-128:...", "QR-Code:...").
inline std::string codigosDaPagina(const std::string& pdf, const std::filesystem::path& pasta, int pagina = 1)
{
    const std::string n = std::to_string(pagina);
    const auto prefixo = pasta / ("pg" + n);
    printtest::run("pdftoppm -r 200 -f " + n + " -l " + n + " -singlefile -png " + printtest::quoted(pdf) + " " +
                   printtest::quoted(prefixo));
    return printtest::run("zbarimg -q " + printtest::quoted(prefixo.string() + ".png"));
}

// The page at 40 dpi against tests/golden/<nome> (also written to build/artifacts/); with
// QUORVEL_REGENERATE_GOLDENS set the reviewed picture is rewritten instead (scripts/print-goldens).
inline void compararComRevisada(const qv::print::PreparedReport& r, std::size_t pagina, const std::string& nome)
{
    namespace fs = std::filesystem;
    QImage img = qv::print::renderPage(r, pagina, 40).convertToFormat(QImage::Format_RGB32);
    const std::string golden = std::string(QUORVEL_TEST_DATA) + "/golden/" + nome;
    fs::create_directories(QUORVEL_ARTIFACTS);
    img.save(QString::fromStdString(std::string(QUORVEL_ARTIFACTS) + "/" + nome));
    if (std::getenv("QUORVEL_REGENERATE_GOLDENS")) {
        fs::create_directories(fs::path(golden).parent_path());
        ASSERT_TRUE(img.save(QString::fromStdString(golden)));
        return;
    }
    QImage esperado(QString::fromStdString(golden));
    ASSERT_FALSE(esperado.isNull()) << "missing " << golden << " (run scripts/print-goldens)";
    EXPECT_LT(printtest::difference(img, esperado.convertToFormat(QImage::Format_RGB32)), 0.01) << nome;
}

} // namespace formstest
