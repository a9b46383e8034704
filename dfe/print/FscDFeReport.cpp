/*
 * Settles where a PDF is written and how many decimals the item lines show. The two path setters
 * feed each other: a file name inside the folder setting is passed on as the document name, and a
 * folder inside the document name replaces the stored folder, so the later call wins. Reading the
 * folder adds the default and the separation hook to a copy, leaving the stored value as it was
 * set. Quantities and unit values get a mask built for the number at hand, while rates use the
 * configured one.
 */
#include "FscDFeReport.h"

#include "expression.h"
#include "paths.h"
#include "text.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace dfe {

namespace fs = std::filesystem;

void TCasasDecimais::AtribuirqCom(int v) { FqCom = std::clamp(v, 0, 4); }
void TCasasDecimais::AtribuirvUnCom(int v) { FvUnCom = std::clamp(v, 0, 10); }
void TCasasDecimais::AtribuirAliquota(int v) { FAliquota = std::clamp(v, 0, 4); }

// The credit line is neutral: every caller of this system sets its own.
TFscDFeReport::TFscDFeReport() : Sistema("Emitido por sistema de gestão") {}

TFscDFeReport::~TFscDFeReport() = default;

std::string TFscDFeReport::ComSeparador(const std::string& pasta)
{
    std::string p = qv::trim(pasta);
    if (p.empty()) return p;
    p = qv::paths::fromText(p).string();
    if (p.back() != '/') p += '/';
    return p;
}

// A last component with an extension is taken as a file name: "out/nota.pdf" stores the folder
// "out/" and hands "nota.pdf" to AtribuirNomeDocumento, while a bare "nota.pdf" leaves the folder
// alone. The name is handed over without its folder, so that setter does not write FPathPDF again.
void TFscDFeReport::AtribuirPathPDF(const std::string& valor)
{
    std::string v = qv::trim(valor);
    if (v.empty() || v == FPathPDF) return;
    const fs::path p = qv::paths::fromText(v);
    std::string nome;
    std::string pasta = v;
    if (p.has_extension() && p.filename() != "." && p.filename() != "..") {
        nome = p.filename().string();
        pasta = p.has_parent_path() ? p.parent_path().string() : std::string();
        if (!pasta.empty() && pasta.back() != '/') pasta += '/';
    }
    if (!qv::trim(pasta).empty()) FPathPDF = ComSeparador(pasta);
    if (!nome.empty()) AtribuirNomeDocumento(nome);
}

std::string TFscDFeReport::ObterPathPDF()
{
    std::string p = qv::trim(FPathPDF);
    // Never beside the program: the default folder is in the data folder.
    if (p.empty()) p = ComSeparador((qv::paths::dataDir() / "pdf").string());
    // The hook's result is not stored, so repeated reads do not pile one subfolder onto another.
    if (UsaSeparadorPathPDF) p = ComSeparador(AplicarSeparadorPathPDF(p));
    return p;
}

void TFscDFeReport::AtribuirNomeDocumento(const std::string& valor)
{
    std::string v = qv::trim(valor);
    if (v.empty() || v == FNomeDocumento) return;
    const fs::path p = qv::paths::fromText(v);
    if (p.has_parent_path() && !p.parent_path().empty()) {
        FPathPDF = ComSeparador(p.parent_path().string());
        v = p.filename().string();
    }
    // A value with a folder but no file name has already changed the folder here and keeps the old
    // document name.
    if (v.empty()) return;
    if (!fs::path(v).has_extension()) v += ".pdf";
    FNomeDocumento = v;
}

void TFscDFeReport::AtribuirNumCopias(int v)
{
    if (v >= 0) FNumCopias = v;
}

std::string TFscDFeReport::AplicarSeparadorPathPDF(const std::string& APath) { return APath; }

std::string TFscDFeReport::MascaraDecimais(int casas)
{
    if (casas <= 0) return "0";
    return ",0." + std::string(std::size_t(casas), '0');
}

namespace {

std::string comMascara(const std::string& mascara, double valor)
{
    return qv::print::formatFloatMask(qv::trim(mascara).empty() ? ",0.00" : mascara, valor);
}

// The decimal places the value carries (its shortest exact decimal form), at most limite.
int casasDoValor(double valor, int limite)
{
    const double v = std::fabs(valor);
    const double tolerancia = std::max(1e-12, v * 4e-16);
    double escala = 1;
    for (int k = 0; k < limite; ++k, escala *= 10) {
        // The distance to the nearest whole number is scaled back before the test, so binary noise
        // is judged in the value's own units. For 1.25 the distances are 0.25, 0.05 and 0, which
        // gives 2 places.
        const double s = v * escala;
        if (std::fabs(s - std::nearbyint(s)) / escala <= tolerancia) return k;
    }
    return limite;
}

// The mask with its decimal part widened to at least casas places (extra places are "0").
std::string mascaraComCasas(std::string mascara, int casas)
{
    if (qv::trim(mascara).empty()) mascara = ",0.00";
    std::size_t ponto = mascara.find('.');
    // A mask without a point gains one after its last digit placeholder: "#,##0" with 2 places
    // becomes "#,##0.00". Without a placeholder the mask is returned as it is.
    if (ponto == std::string::npos) {
        std::size_t ultimo = mascara.find_last_of("0#");
        if (ultimo == std::string::npos || casas <= 0) return mascara;
        std::string decimais(std::size_t(casas) + 1, '0');
        decimais[0] = '.';
        return mascara.insert(ultimo + 1, decimais);
    }
    std::size_t fim = ponto + 1;
    while (fim < mascara.size() && (mascara[fim] == '0' || mascara[fim] == '#')) ++fim;
    const int tem = int(fim - ponto - 1);
    if (tem < casas) mascara.insert(fim, std::string(std::size_t(casas - tem), '0'));
    return mascara;
}

} // namespace

// Quantities and unit values never print fewer places than the note carries (up to the layout's 4
// and 10): rounding them would make quantity x unit value differ from the line total beside them.
std::string TFscDFeReport::MascaraQuantidade(double dValor) const
{
    const int casas = casasDoValor(dValor, 4);
    if (FCasasDecimais.Formato == TDetFormato::tdetMascara) return mascaraComCasas(FCasasDecimais.MaskqCom, casas);
    // With 2 places set, 1.125 needs 3 and gets ",0.000", while 1.5 keeps the 2.
    return MascaraDecimais(std::max(FCasasDecimais.qCom(), casas));
}

std::string TFscDFeReport::MascaraValorUnitario(double dValor) const
{
    const int casas = casasDoValor(dValor, 10);
    if (FCasasDecimais.Formato == TDetFormato::tdetMascara) return mascaraComCasas(FCasasDecimais.MaskvUnCom, casas);
    return MascaraDecimais(std::max(FCasasDecimais.vUnCom(), casas));
}

std::string TFscDFeReport::FormatarQuantidade(double dValor, bool dForcarDecimais)
{
    double inteira = 0;
    const double fracao = std::modf(std::fabs(dValor), &inteira);
    // With 2 places set, 1500 prints as "1500", or as "1.500,00" when dForcarDecimais is on.
    if (fracao > 0 || dForcarDecimais) return comMascara(MascaraQuantidade(dValor), dValor);
    // A whole number, as plain text without grouping.
    return qv::print::formatFloatMask("0", dValor);
}

std::string TFscDFeReport::FormatarValorUnitario(double dValor)
{
    return comMascara(MascaraValorUnitario(dValor), dValor);
}

std::string TFscDFeReport::FormatarAliquota(double dValor)
{
    // Rates are not widened to the value: digits beyond the configured places are rounded away.
    if (FCasasDecimais.Formato == TDetFormato::tdetMascara) return comMascara(FCasasDecimais.MaskAliquota, dValor);
    return comMascara(MascaraDecimais(FCasasDecimais.Aliquota()), dValor);
}

} // namespace dfe
