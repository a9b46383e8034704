/*
 * Prepares a banded report for output: carries a component's settings into the page and the print
 * job, settles where a PDF is written, loads the logo, and fits texts into fixed widths. No state
 * is kept here between calls; results are returned or written to the object passed in. A PDF
 * target that cannot be used throws, while an unusable logo gives a false result so that the form
 * can still print. EspacejarTextoGrafico finds its blank count by widening the text with
 * EspacejarTexto and measuring the outcome.
 */
#include "FscDFeReportFortes.h"

#include "atomic_file.h"
#include "paths.h"
#include "text.h"
#include "text_layout.h"

#include <QImage>
#include <QString>

#include <algorithm>
#include <stdexcept>

namespace dfe {

namespace fs = std::filesystem;

qv::print::PrintOptions TDFeReportFortes::AjustarReport(const TFscDFeReport& AReport, const std::string& titulo)
{
    qv::print::PrintOptions o;
    o.jobName = titulo;
    if (AReport.NumCopias() > 0) {
        o.printer = AReport.Impressora;
        o.copies = AReport.NumCopias();
    }
    return o;
}

void TDFeReportFortes::AjustarMargem(qv::print::Report& ARpt, const TFscDFeReport& AReport)
{
    ARpt.page.marginTop = qv::print::mmToPx(AReport.MargemSuperior);
    ARpt.page.marginBottom = qv::print::mmToPx(AReport.MargemInferior);
    ARpt.page.marginLeft = qv::print::mmToPx(AReport.MargemEsquerda);
    ARpt.page.marginRight = qv::print::mmToPx(AReport.MargemDireita);
}

fs::path TDFeReportFortes::AjustarFiltroPDF(TFscDFeReport& AReport, const std::string& AFile)
{
    const std::string nome = qv::trim(AFile);
    if (nome.empty()) throw std::runtime_error("Erro ao gerar PDF. Arquivo não informado");
    fs::path arquivo = qv::paths::fromText(nome);
    // A name with any folder part is used as given; "nota.pdf" alone is placed in the component's
    // folder.
    if (!arquivo.has_parent_path()) arquivo = qv::paths::fromText(AReport.ObterPathPDF()) / arquivo;
    // The error code is ignored on purpose: the folder test that follows decides, whether the
    // folder was just made or already existed.
    std::error_code ec;
    fs::create_directories(arquivo.parent_path(), ec);
    if (!fs::is_directory(arquivo.parent_path()))
        throw std::runtime_error("Erro ao gerar PDF. Diretório: " + arquivo.parent_path().string() + " não pode ser criado");
    return arquivo;
}

bool TDFeReportFortes::CarregarLogo(qv::print::ReportObject& AImage, const std::string& ALogo)
{
    AImage.imageData.clear();
    if (qv::trim(ALogo).empty()) return false;
    constexpr std::uintmax_t kLimite = 10u << 20;
    std::string bytes = ALogo;
    std::error_code ec;
    const fs::path arquivo = qv::paths::fromText(qv::trim(ALogo));
    if (fs::is_regular_file(arquivo, ec)) {
        // When the size cannot be read, file_size returns the largest value of its type, so this
        // test refuses that file too.
        if (fs::file_size(arquivo, ec) > kLimite) return false;
        bytes = qv::readWholeFile(arquivo);
    } else if (bytes.size() > kLimite) {
        return false;
    }
    try {
        // Decoding serves only as a check; the object receives the original bytes, not the decoded
        // picture.
        if (qv::print::decodeImage(bytes).isNull()) return false;
    } catch (const std::exception&) {
        return false;  // bytes that are no picture: reported by the result
    }
    AImage.imageData = std::move(bytes);
    return true;
}

void TDFeReportFortes::DiminuirFonteSeNecessario(qv::print::ReportObject& AMemo, int ATamanhoMinimo)
{
    const double minimo = ATamanhoMinimo > 0 ? ATamanhoMinimo : 1;
    // Works on a copy of the font, so the memo gets just the final size. With size 10 and minimum
    // 8 it tries 10, then 9, and stops at 8 even if the text is still too wide.
    qv::print::Font f = AMemo.style.font;
    while (f.size > minimo && qv::print::textWidth(AMemo.text, f) > AMemo.box.w) f.size -= 1;
    AMemo.style.font.size = f.size;
}

std::string EspacejarTexto(const std::string& texto, std::size_t n)
{
    QString t = QString::fromStdString(texto).left(int(n)).trimmed();
    const int marcas = t.count(QLatin1Char('|'));
    if (marcas == 0) return t.leftJustified(int(n), QLatin1Char(' ')).toStdString();
    const int semMarcas = t.size() - marcas;
    // Example: "A|B|C" with n = 10 has 3 other characters, so 7 blanks are shared by 2 marks: 3
    // each and 1 left over, giving runs of 3 and 4.
    const int faltam = std::max(0, int(n) - semMarcas);
    const int cada = faltam / marcas;
    const int sobra = faltam - cada * marcas;
    QString out;
    int vista = 0;
    for (QChar c : t) {
        if (c != QLatin1Char('|')) {
            out += c;
            continue;
        }
        ++vista;
        // The leftover blanks go one each to the last marks.
        const int extra = vista > marcas - sobra ? 1 : 0;
        out += QString(cada + extra, QLatin1Char(' '));
    }
    return out.toStdString();
}

std::string TDFeReportFortes::EspacejarTextoGrafico(const std::string& texto, double largura, const qv::print::Font& fonte)
{
    const std::size_t tamanho = std::size_t(QString::fromStdString(texto).size());
    if (largura <= 0) return EspacejarTexto(texto, tamanho > 0 ? tamanho - 1 : 0);
    // The first count above the text's length whose widened form reaches the width. The width
    // grows with the count (each step adds a blank), so a first guess from the blank's width is
    // corrected one step at a time to the same count a scan from the text's length finds.
    auto alcanca = [&](std::size_t n) { return qv::print::textWidth(EspacejarTexto(texto, n), fonte) >= largura; };
    const double base = qv::print::textWidth(EspacejarTexto(texto, tamanho), fonte);
    const double branco = std::max(0.1, qv::print::textWidth("  ", fonte) - qv::print::textWidth(" ", fonte));
    const std::size_t limite = tamanho + 100000;
    std::size_t n = tamanho + 1;
    // The guess divides the missing pixels by one blank's width and may land on either side of the
    // answer; the loops below then walk down or up to the first count that reaches the width.
    if (base < largura) n = std::min(limite, std::max(n, tamanho + std::size_t((largura - base) / branco)));
    if (alcanca(n)) {
        while (n > tamanho + 1 && alcanca(n - 1)) --n;
    } else {
        while (n < limite && !alcanca(++n)) {
        }
    }
    // n is the first count that reaches the width, so one less is the last that stays below it.
    return EspacejarTexto(texto, n - 1);
}

void TDFeReportFortes::AjustarLogo(qv::print::ReportObject& AImage, const TExpandeLogoMarcaConfig& c)
{
    // The proportions are given up only when Esticar is on and Dimensionar is off. The four
    // placement values replace the box together, so one left at 0 is applied as 0.
    AImage.keepAspect = c.Dimensionar || !c.Esticar;
    if (c.Altura > 0 || c.Esquerda > 0 || c.Topo > 0 || c.Largura > 0)
        AImage.box = {double(c.Esquerda), double(c.Topo), double(c.Largura), double(c.Altura)};
}

} // namespace dfe
