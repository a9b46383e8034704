/*
 * Prints payment slips, one page per title, to a PDF file, a preview or a printer. Preparar loads
 * a template or the built-in layout, fills the data tables from the attached FscBoleto, binds them
 * to the report and prepares its pages; Imprimir then sends these where Filtro says. GerarPDF
 * wraps Imprimir: it switches the settings to PDF output, works out the file name and puts the
 * settings back even on an error. The layout and the filling code meet through object names such
 * as "Logo_1", "Pagador" and "ImgEmvQrcode", so a renamed object must be changed on both sides.
 */
#include "uFscBoletoFCFR.h"

#include "fonts.h"
#include "mem_table.h"
#include "uFuncoesApoio.h"
#include "painter_canvas.h"
#include "paths.h"
#include "report.h"
#include "template_loader.h"
#include "text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace fs = std::filesystem;
using namespace qv::print;

namespace {

std::string maiusculas(std::string s)
{
    // The unsigned char parameter matters: toupper is undefined for negative values, which
    // accented bytes can be as plain char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

std::string digitos(const std::string& s)
{
    std::string d;
    for (char c : s)
        if (c >= '0' && c <= '9') d += c;
    return d;
}

// Binary mode keeps the picture's bytes unchanged. A file that cannot be opened gives an empty
// string, which PreencherLogos treats as no logo.
std::string lerArquivo(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- the built-in layout ----------------------------------------------------------------------

constexpr double kLargura = 190;  // mm inside the margins

Rect mm(double x, double y, double w, double h) { return {mmToPx(x), mmToPx(y), mmToPx(w), mmToPx(h)}; }

ReportObject& texto(Band& b, const std::string& nome, const std::string& t, Rect box, double pontos, bool negrito = false,
                    HAlign h = HAlign::Left)
{
    // The layout code finishes with the reference returned by add before it adds the next object;
    // keep that order when extending it.
    ReportObject& o = b.add(ObjectKind::Text, nome, box);
    o.text = t;
    o.style.font.size = pontos;
    o.style.font.bold = negrito;
    o.style.hAlign = h;
    return o;
}

// A framed box with a small caption on top and its value below.
void campo(Band& b, const std::string& nome, const std::string& rotulo, const std::string& valor, double x, double y,
           double w, double h = 8, HAlign alinhamento = HAlign::Left, bool negrito = false)
{
    // The value object takes the plain name and the frame and caption take suffixes, so
    // find("Pagador") gives the value. The inner texts are inset 0.8 mm on both sides, hence w -
    // 1.6; in a box 8 mm high the value runs from 3.2 to 7.8 mm.
    ReportObject& moldura = b.add(ObjectKind::Rect, nome + "_Moldura", mm(x, y, w, h));
    moldura.pen.width = 0.75;
    texto(b, nome + "_Rotulo", rotulo, mm(x + 0.8, y + 0.3, w - 1.6, 3), 5.5);
    ReportObject& v = texto(b, nome, valor, mm(x + 0.8, y + 3.2, w - 1.6, h - 3.4), 8, negrito, alinhamento);
    v.hideZero = true;
}

// Bank logo, "NNN-D" and a caption or the digitable line: the head of each part of the slip.
void cabecalho(Band& b, int n, double y, const std::string& direita, bool linha)
{
    // The logo and the bank's name share the same 40 mm. Their equal number suffix lets
    // PreencherLogos hide BancoNome_n once Logo_n has a picture.
    ReportObject& logo = b.add(ObjectKind::Image, "Logo_" + std::to_string(n), mm(0, y, 40, 9));
    logo.keepAspect = true;
    texto(b, "BancoNome_" + std::to_string(n), "[Banco.Nome]", mm(0, y + 2, 40, 7), 9, true);
    ReportObject& num = texto(b, "BancoNumero_" + std::to_string(n), "[Banco.Numero]-[Banco.Digito]", mm(41, y + 1.5, 22, 8), 14,
                              true, HAlign::Center);
    num.frame = FrameLeft | FrameRight;
    num.pen.width = 1.5;
    // The head that carries the digitable line gets the fixed name "LinhaDigitavel"; the other is
    // numbered as a receipt title.
    texto(b, linha ? "LinhaDigitavel" : "ReciboTitulo_" + std::to_string(n), direita, mm(64, y + 3, kLargura - 64, 6),
          linha ? 11 : 10, true, HAlign::Right);
    ReportObject& base = b.add(ObjectKind::Line, "Base_" + std::to_string(n), mm(0, y + 9.5, kLargura, 0));
    base.pen.width = 1.5;
}

// A document date of 0 stands for no date and prints as blank.
const char* kData = "[IIF(Titulo.DataDocumento = 0, '', FormatDateTime('dd/mm/yyyy', Titulo.DataDocumento))]";
const char* kVencimento = "[FormatDateTime('dd/mm/yyyy', Titulo.Vencimento)]";
const char* kValor = "[FormatFloat('#,##0.00', Titulo.ValorDocumento)]";
const char* kAgenciaCodigo = "[Titulo.CodCedente]";

// Texts of the slip put together from the current rows (the bracket of a value never opens an
// expression: it is doubled).
std::string literal(const std::string& s) { return qv::replaceAll(s, "[", "[["); }

std::string campoDe(qv::MemTable* t, const char* nome)
{
    // A missing table, an inactive one, an unknown field or a table without rows (eof and bof
    // together) gives an empty text, which juntar then leaves out.
    if (!t || !t->active() || t->fieldIndex(nome) < 0 || (t->eof() && t->bof())) return {};
    return qv::trim(t->field(nome).asString());
}

// "CPF: 123.456.789-09" or "CNPJ: 12.345.678/0001-95"; a document of another size as given.
std::string documentoRotulado(const std::string& doc)
{
    // The digits alone decide the kind, so "12.345.678/0001-95" counts as 14 and becomes a CNPJ
    // whether or not it came masked.
    const std::string d = digitos(doc);
    if (d.size() == 11) return "CPF: " + TFuncoesApoio::MascaraCnpjCpf(d);
    if (d.size() == 14) return "CNPJ: " + TFuncoesApoio::MascaraCnpjCpf(d);
    return doc;
}

// Parts joined by the separator, the empty ones left out.
std::string juntar(std::initializer_list<std::string> partes, const std::string& sep)
{
    // A separator is written only between two parts that have text: {"Rua das Flores", "100"} with
    // ", " gives "Rua das Flores, 100", and with either one empty just the other remains. When
    // nothing has text the result is empty too, which lets calls be nested.
    std::string r;
    for (const auto& p : partes) {
        if (p.empty()) continue;
        if (!r.empty()) r += sep;
        r += p;
    }
    return r;
}

std::string cidadeUF(const std::string& cidade, const std::string& uf) { return juntar({cidade, uf}, "/"); }

// An empty code stays empty rather than becoming a bare "CEP: ", so that juntar can drop it.
std::string cep(const std::string& c) { return c.empty() ? c : "CEP: " + c; }

// The slip's party texts: beneficiary (name, document) and its address, payer (name, document,
// address), each from the current rows.
void preencherPartes(Report& r, Band& b)
{
    // Runs before the band is printed for a title, so the tables already stand on that title's
    // row.
    qv::MemTable* ced = r.dataset("Cedente");
    qv::MemTable* tit = r.dataset("Titulo");
    auto c = [&](const char* n) { return campoDe(ced, n); };
    auto t = [&](const char* n) { return campoDe(tit, n); };
    const std::string beneficiario = juntar({c("Nome"), documentoRotulado(c("CNPJCPF"))}, " - ");
    // Built from the inside out: street and number with ", ", the complement after a blank, then
    // district, city and CEP with " - ". For example: Rua das Flores, 100 - Centro - Campinas/SP -
    // CEP: 13010-000.
    const std::string endereco =
        juntar({juntar({juntar({c("Logradouro"), c("NumeroRes")}, ", "), c("Complemento")}, " "), c("Bairro"),
                cidadeUF(c("Cidade"), c("UF")), cep(c("CEP"))},
               " - ");
    const std::string pagador = juntar({t("Sacado_NomeSacado"), documentoRotulado(t("Sacado_CNPJCPF"))}, " - ");
    const std::string enderecoPagador =
        juntar({juntar({juntar({t("Sacado_Logradouro"), t("Sacado_Numero")}, ", "), t("Sacado_Complemento")}, " "),
                t("Sacado_Bairro"), cidadeUF(t("Sacado_Cidade"), t("Sacado_UF")), cep(t("Sacado_CEP"))},
               " - ");
    // The results of find are used unchecked: this function is hooked up by the built-in layout
    // alone, which creates these names.
    for (const char* n : {"R_Beneficiario", "Beneficiario"}) b.find(n)->text = literal(beneficiario);
    for (const char* n : {"R_BeneficiarioEndereco", "BeneficiarioEndereco"}) b.find(n)->text = literal(endereco);
    b.find("R_Pagador")->text = literal(pagador);
    b.find("Pagador")->text = literal(juntar({pagador, enderecoPagador}, "\n"));
    const std::string avalista = t("Sacado_Avalista_CNPJCPF");
    b.find("Avalista")->text =
        literal(juntar({t("Sacado_Avalista_Nome"), avalista.empty() ? avalista : documentoRotulado(avalista)}, " - "));
}

} // namespace

// Builds the default slip as a single band, the payer's receipt above and the compensation slip
// below, with positions in millimetres. The boxes of a row add up to the 190 mm of kLargura, so
// widening one means narrowing another. The boxes for party names and addresses start empty and
// are filled before printing.
void MontarLayoutBoletoPadrao(Report& r)
{
    // A4 with 10 mm margins leaves 190 by 277 mm, and the band below takes that whole height.
    r.page = {mmToPx(210), mmToPx(297), mmToPx(10), mmToPx(10), mmToPx(10), mmToPx(10)};
    Band& b = r.addBand(BandKind::MasterData, "Titulo", mmToPx(277));
    b.dataset = "Titulo";
    b.startNewPage = true;
    // The hook keeps a reference to the report, so `r` must live until prepare() has run.
    b.beforePrint = [&r](Band& banda) { preencherPartes(r, banda); };

    // Payer receipt.
    cabecalho(b, 1, 0, "Recibo do Pagador", false);
    // y is the top of the current row, measured from the top of the band, and moves on by the
    // height of the row just laid out.
    double y = 10;
    campo(b, "R_Beneficiario", "Beneficiário", "", 0, y, 110);
    campo(b, "R_AgenciaCodigo", "Agência/Código do Beneficiário", kAgenciaCodigo, 110, y, 45);
    campo(b, "R_Vencimento", "Vencimento", kVencimento, 155, y, 35, 8, HAlign::Right, true);
    y += 8;
    campo(b, "R_BeneficiarioEndereco", "Endereço do Beneficiário", "", 0, y, kLargura);
    y += 8;
    campo(b, "R_Pagador", "Pagador", "", 0, y, 110);
    campo(b, "R_NossoNumero", "Nosso Número", "[Titulo.NossoNum]", 110, y, 45);
    campo(b, "R_Valor", "(=) Valor do Documento", kValor, 155, y, 35, 8, HAlign::Right, true);
    y += 8;
    // Five boxes of 40, 35, 35, 45 and 35 mm fill the 190 mm.
    campo(b, "R_NumeroDocumento", "Nº do Documento", "[Titulo.NumeroDocumento]", 0, y, 40);
    campo(b, "R_DataDocumento", "Data do Documento", kData, 40, y, 35);
    campo(b, "R_Carteira", "Carteira", "[Titulo.Carteira]", 75, y, 35);
    campo(b, "R_Parcela", "Parcela", "[Titulo.Parcela]/[Titulo.TotalParcelas]", 110, y, 45);
    campo(b, "R_Cobrado", "(=) Valor Cobrado", "", 155, y, 35);
    y += 8;
    campo(b, "R_Instrucoes", "Instruções", "[Titulo.Mensagem]", 0, y, 155, 32);
    // The code stands in the 35 mm left free beside the instructions. Preparar shows or hides it
    // and its label by these two names.
    ReportObject& qr = b.add(ObjectKind::QrCode, "ImgEmvQrcode", mm(160, y + 1, 27, 27));
    qr.text = "[Titulo.EMV]";
    texto(b, "ImgEmvQrcodeRotulo", "Pague com PIX", mm(155, y + 28, 35, 4), 6, true, HAlign::Center);
    y += 32;
    texto(b, "R_Autenticacao", "Autenticação mecânica", mm(120, y + 1, 70, 4), 6, false, HAlign::Right);
    y += 12;
    ReportObject& corte = b.add(ObjectKind::Line, "Corte", mm(0, y, kLargura, 0));
    corte.pen.style = PenStyle::Dash;
    texto(b, "CorteRotulo", "Corte na linha pontilhada", mm(120, y - 4, 70, 3.5), 5.5, false, HAlign::Right);

    // Compensation slip.
    y += 6;
    cabecalho(b, 2, y, "[Titulo.LinhaDigitavel]", true);
    y += 10;
    campo(b, "LocalPagamento", "Local de Pagamento", "[Titulo.LocalPagamento]", 0, y, 140);
    campo(b, "Vencimento", "Vencimento", kVencimento, 140, y, 50, 8, HAlign::Right, true);
    y += 8;
    campo(b, "Beneficiario", "Beneficiário", "", 0, y, 140);
    campo(b, "AgenciaCodigo", "Agência/Código do Beneficiário", kAgenciaCodigo, 140, y, 50, 8, HAlign::Right);
    y += 8;
    campo(b, "BeneficiarioEndereco", "Endereço do Beneficiário", "", 0, y, kLargura);
    y += 8;
    campo(b, "DataDocumento", "Data do Documento", kData, 0, y, 28);
    campo(b, "NumeroDocumento", "Nº do Documento", "[Titulo.NumeroDocumento]", 28, y, 40);
    campo(b, "EspecieDoc", "Espécie Doc.", "[Titulo.EspecieDoc]", 68, y, 22);
    campo(b, "Aceite", "Aceite", "[Titulo.Aceite]", 90, y, 15);
    campo(b, "DataProcessamento", "Data Processamento", "[FormatDateTime('dd/mm/yyyy', Titulo.DataProcessamento)]", 105, y,
          35);
    campo(b, "NossoNumero", "Nosso Número", "[Titulo.NossoNum]", 140, y, 50, 8, HAlign::Right);
    y += 8;
    campo(b, "UsoBanco", "Uso do Banco", "[Titulo.UsoBanco]", 0, y, 28);
    campo(b, "Carteira", "Carteira", "[Titulo.Carteira]", 28, y, 25);
    campo(b, "Especie", "Espécie", "R$", 53, y, 15);
    campo(b, "Quantidade", "Quantidade", "", 68, y, 37);
    campo(b, "ValorMoeda", "Valor", "", 105, y, 35);
    campo(b, "ValorDocumento", "(=) Valor do Documento", kValor, 140, y, 50, 8, HAlign::Right, true);
    y += 8;
    campo(b, "Instrucoes", "Instruções (Texto de responsabilidade do beneficiário)",
          "[Titulo.Mensagem][Titulo.Instrucao1] [Titulo.Instrucao2] [Titulo.Instrucao3]", 0, y, 140, 40);
    // Five boxes of 8 mm stacked on the right match the 40 mm height of the instructions; change
    // both together.
    campo(b, "Desconto", "(-) Desconto/Abatimento", "", 140, y, 50);
    campo(b, "Deducoes", "(-) Outras Deduções", "", 140, y + 8, 50);
    campo(b, "Mora", "(+) Mora/Multa", "", 140, y + 16, 50);
    campo(b, "Acrescimos", "(+) Outros Acréscimos", "", 140, y + 24, 50);
    campo(b, "ValorCobrado", "(=) Valor Cobrado", "", 140, y + 32, 50);
    y += 40;
    // Twice the usual height, because the payer's name and document take one line and the address
    // another.
    campo(b, "Pagador", "Pagador", "", 0, y, kLargura, 16);
    y += 16;
    campo(b, "Avalista", "Sacador/Avalista", "", 0, y, kLargura, 7);
    y += 9;
    // FEBRABAN: 103 mm by 13 mm, Interleaved 2 of 5 of the 44 digits.
    ReportObject& barras = b.add(ObjectKind::Barcode, "CodigoBarras", mm(0, y, 103, 13));
    // Interleaved 2 of 5 codes digits in pairs, so the text needs an even count; 44 digits make 22
    // pairs. The bars start at 207 mm and end at 220 mm, inside the 277 mm band.
    barras.barcode = BarcodeType::Interleaved2of5;
    barras.text = "[Titulo.CodBarras]";
    texto(b, "Ficha", "Autenticação mecânica - Ficha de Compensação", mm(110, y, 80, 4), 6, true, HAlign::Right);
}

// ---- the printer --------------------------------------------------------------------------------

TFscBoletoFCFR::TFscBoletoFCFR() = default;
TFscBoletoFCFR::~TFscBoletoFCFR() = default;

void TFscBoletoFCFR::setDirLogo(const std::string& valor)
{
    // Blanks go before the slashes, so "/dados/logos/ " becomes "/dados/logos". An empty result
    // makes DirLogo fall back to its default folder.
    std::string s = qv::trim(valor);
    while (!s.empty() && (s.back() == '\\' || s.back() == '/')) s.pop_back();
    fDirLogo = s;
}

std::string TFscBoletoFCFR::DirLogo()
{
    // The default, the Logos folder beside the executable, is stored on first use and stays until
    // setDirLogo replaces it.
    if (fDirLogo.empty()) fDirLogo = (qv::paths::executableDir() / "Logos").string();
    return fDirLogo;
}

// The file is named by the bank number padded to three digits, so bank 1 gives 001.png, and 000
// stands in when no FscBoleto is attached. A PNG wins over a BMP; the BMP path is returned without
// a check that it exists, so the caller must test it.
std::string TFscBoletoFCFR::ArquivoLogo()
{
    char numero[16] = "000";
    if (FscBoleto()) std::snprintf(numero, sizeof numero, "%03d", FscBoleto()->Banco().Numero());
    const fs::path pasta = qv::paths::fromText(DirLogo());
    const fs::path png = pasta / (std::string(numero) + ".png");
    if (fs::exists(png)) return png.string();
    return (pasta / (std::string(numero) + ".bmp")).string();
}

void TFscBoletoFCFR::setNomeArquivo(const std::string& valor)
{
    fNomeArquivo = qv::trim(valor);
    // Dropping the computed path makes NomeArquivo() resolve the new name on its next call.
    fNomeArquivoCalculado.clear();
}

std::string TFscBoletoFCFR::NomeArquivo()
{
    // Resolved once and kept. A name without a folder goes beside the executable, and one that is
    // empty or ends in a separator gets the file name "boleto".
    if (fNomeArquivoCalculado.empty()) {
        const fs::path p = qv::paths::fromText(fNomeArquivo);
        const fs::path pasta = p.has_parent_path() ? p.parent_path() : qv::paths::executableDir();
        const std::string nome = p.filename().empty() ? "boleto" : p.filename().string();
        fNomeArquivoCalculado = qv::trim((pasta / nome).string());
    }
    return fNomeArquivoCalculado;
}

void TFscBoletoFCFR::ChecarBoleto()
{
    // The association is tested first because the next line goes through that pointer.
    if (!FscBoleto()) throw EFscBoleto("Componente não está associado a FscBoleto");
    if (FscBoleto()->ListadeBoletos.Count() == 0) throw EFscBoleto("Lista de Boletos está vazia");
}

// Prints one title by setting the index around the other overload; the previous index returns on
// success and on error. A negative index leaves per-title naming off.
std::string TFscBoletoFCFR::GerarPDF(int indice)
{
    const int anterior = IndiceImprimirIndividual;
    IndiceImprimirIndividual = indice;
    try {
        std::string nome = GerarPDF();
        IndiceImprimirIndividual = anterior;
        return nome;
    } catch (...) {
        IndiceImprimirIndividual = anterior;
        throw;
    }
}

std::string TFscBoletoFCFR::GerarPDF()
{
    const std::string nome = NomeArquivo();
    if (nome.empty()) throw EFscBoleto("NomeArquivo não especificado");
    if (!FscBoleto()) throw EFscBoleto("Componente não está associado a FscBoleto");

    const TFscBoletoFCFiltro filtro = Filtro;
    const bool preview = MostrarPreview, setup = MostrarSetup;
    // The name is saved as it was set, not as resolved, so restoring it keeps a relative name
    // relative.
    const std::string impressora = PrinterName, nomeAnterior = fNomeArquivo;
    bool individual = false;
    auto restaurar = [&] {
        Filtro = filtro;
        MostrarPreview = preview;
        MostrarSetup = setup;
        PrinterName = impressora;
        // Only a per-title name is taken back. After a run without one, the name with the .pdf
        // extension remains set.
        if (individual) setNomeArquivo(nomeAnterior);
    };
    Filtro = TFscBoletoFCFiltro::fiPDF;
    MostrarPreview = MostrarSetup = false;
    PrinterName.clear();
    std::string escrito;
    try {
        // Tested inside the try so that the changed settings are restored, and before the list is
        // indexed below.
        if (FscBoleto()->ListadeBoletos.Count() == 0) throw EFscBoleto("Lista de Boletos está vazia");
        individual = IndiceImprimirIndividual >= 0 && CalcularNomeArquivoPDFIndividual;
        if (individual) {
            // Taking just the digits keeps characters such as "/" in a document number out of the
            // file name.
            const std::string numero = digitos(FscBoleto()->ListadeBoletos[IndiceImprimirIndividual].NumeroDocumento);
            fs::path base = qv::paths::fromText(nomeAnterior);
            // With "saida.pdf" and number 771 the name becomes "saida_771.pdf"; with no name set,
            // the file is 771.pdf beside the executable.
            setNomeArquivo(nomeAnterior.empty() ? (qv::paths::executableDir() / (numero + ".pdf")).string()
                                                : base.replace_extension().string() + "_" + numero + ".pdf");
        } else {
            setNomeArquivo(fs::path(nome).replace_extension(".pdf").string());
        }
        Imprimir();
        // Read before restaurar(), which may put the earlier name back.
        escrito = NomeArquivo();
    } catch (...) {
        restaurar();
        throw;
    }
    restaurar();
    return escrito;
}

void TFscBoletoFCFR::CarregarModelo(Report& r)
{
    // FastReportFile has three readings: empty selects the built-in layout, a text containing
    // ".fr3" in upper or lower case is a path that must exist, and anything else is the template's
    // own text.
    const std::string arquivo = qv::trim(FastReportFile);
    if (arquivo.empty()) {
        MontarLayoutBoletoPadrao(r);
        return;
    }
    if (maiusculas(arquivo).find(".FR3") != std::string::npos) {
        const fs::path p = qv::paths::fromText(arquivo);
        if (!fs::exists(p))
            throw EFscBoletoFCFR("Caminho do arquivo de impressão do boleto \"" + FastReportFile + "\" inválido.");
        loadTemplate(r, p);
    } else {
        loadTemplateText(r, FastReportFile, "modelo do boleto");
    }
}

void TFscBoletoFCFR::PreencherLogos(Report& r)
{
    // The built-in layout has the first two names; an object that is absent or is not an image is
    // skipped.
    for (const char* nome : {"Logo_1", "Logo_2", "Logo_3"}) {
        ReportObject* o = r.findObject(nome);
        if (!o || o->kind != ObjectKind::Image) continue;
        // When a handler is set, the files are not consulted, even if it returns an empty picture.
        if (OnObterLogo) {
            OnObterLogo(o->imageData, FscBoleto()->Banco().Numero());
        } else {
            const std::string arquivo = ArquivoLogo();
            if (fs::exists(arquivo)) o->imageData = lerArquivo(arquivo);
        }
        // The bank's name stands in only where no logo is drawn.
        if (!o->imageData.empty())
            if (ReportObject* n = r.findObject(std::string("BancoNome_") + nome[5])) n->visible = false;
    }
}

// The order matters: the model must be loaded before the logos can be placed in its objects, and
// the tables filled and bound before prepare() evaluates the expressions.
PreparedReport TFscBoletoFCFR::Preparar()
{
    ChecarBoleto();
    fDados.Limpar();
    Report r;
    CarregarModelo(r);
    fDados.Preencher(*FscBoleto(), IndiceImprimirIndividual, DirLogo());
    r.setDataset("Banco", &fDados.Banco);
    r.setDataset("Cedente", &fDados.Cedente);
    r.setDataset("Titulo", &fDados.Titulo);
    PreencherLogos(r);
    // The PIX QR code shows only for a title that carries a payload.
    if (Band* b = r.findBand("Titulo")) {
        // The hook already on the band is kept and called first; replacing it would lose the party
        // texts of the built-in layout.
        auto anterior = b->beforePrint;
        b->beforePrint = [this, anterior](Band& banda) {
            if (anterior) anterior(banda);
            const bool pix = !qv::trim(fDados.Titulo.field("EMV").asString()).empty();
            // Visibility is set both ways for each title, since the same objects serve the next
            // one: a title without payload must not hide the code of the title after it.
            for (auto& o : banda.objects)
                if (o.name == "ImgEmvQrcode" || o.name == "ImgEmvQrcodeRotulo") o.visible = pix;
        };
    }
    if (!TituloPreview.empty()) r.name = TituloPreview;
    PreparedReport p = r.prepare();
    p.info.title = p.info.subject = p.info.keywords = "Boleto";
    p.info.author = p.info.creator = SoftwareHouse;
    return p;
}

void TFscBoletoFCFR::Imprimir()
{
    ChecarBoleto();
    PreparedReport p = Preparar();
    // A report without pages ends here, with neither a file nor a print job.
    if (p.pages.empty()) return;
    switch (Filtro) {
    case TFscBoletoFCFiltro::fiPDF: {
        const fs::path arquivo = qv::paths::fromText(NomeArquivo());
        // The folder is created first, so a name in a folder that does not exist yet can still be
        // written.
        if (arquivo.has_parent_path()) fs::create_directories(arquivo.parent_path());
        writePdf(p, arquivo);
        break;
    }
    case TFscBoletoFCFiltro::fiNenhum: {
        PreviewOptions visualizar;
        visualizar.title = TituloPreview.empty() ? "Boleto" : TituloPreview;
        // Printing follows when the preview is switched off or when showPreview returns false; a
        // true result ends the job here.
        if (!MostrarPreview || !showPreview(p, visualizar)) {
            PrintOptions opcoes;
            opcoes.printer = Impressora;
            opcoes.copies = fNumCopias;
            opcoes.jobName = "Boleto";
            printReport(p, opcoes);
        }
        break;
    }
    case TFscBoletoFCFiltro::fiHTML:
    case TFscBoletoFCFiltro::fiJPG:
        throw EFscBoleto("Exportação do boleto em HTML ou JPEG não disponível");
    }
}
