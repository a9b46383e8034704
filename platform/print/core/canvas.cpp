/*
 * Turns bar code and QR Code data into filled rectangles and draws them through the canvas's own
 * rect, so an implementation needs no code for them. Zint and libqrencode do the encoding,
 * barcodeBars and qrModules scale the result to the box, and the two Canvas methods add the
 * colour. Data that cannot be encoded raises PrintError before anything is drawn.
 */
#include "canvas.h"

#include <qrencode.h>
#include <zint.h>

#include <algorithm>
#include <memory>

namespace qv::print {

namespace {

struct ZintDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
struct QrDeleter {
    void operator()(QRcode* q) const { QRcode_free(q); }
};

std::unique_ptr<QRcode, QrDeleter> encodeQr(const std::string& utf8, QrLevel level)
{
    if (utf8.empty()) throw PrintError("QR Code sem conteúdo.");
    QRecLevel l = level == QrLevel::L ? QR_ECLEVEL_L : level == QrLevel::Q ? QR_ECLEVEL_Q
                : level == QrLevel::H ? QR_ECLEVEL_H : QR_ECLEVEL_M;
    // Version 0 lets the library pick the smallest symbol that holds the data, so the number of
    // modules varies with the text.
    std::unique_ptr<QRcode, QrDeleter> q(
        QRcode_encodeData(int(utf8.size()), reinterpret_cast<const unsigned char*>(utf8.data()), 0, l));
    if (!q) throw PrintError("Texto longo demais para um QR Code (" + std::to_string(utf8.size()) + " bytes).");
    return q;
}

} // namespace

std::vector<Rect> barcodeBars(const Rect& box, BarcodeType type, const std::string& data)
{
    if (data.empty()) throw PrintError("Código de barras sem conteúdo.");
    if (type == BarcodeType::Interleaved2of5 &&
        !std::all_of(data.begin(), data.end(), [](char c) { return c >= '0' && c <= '9'; }))
        throw PrintError("Código de barras 2 de 5 intercalado aceita só dígitos: " + data);
    std::unique_ptr<zint_symbol, ZintDeleter> sym(ZBarcode_Create());
    if (!sym) throw PrintError("Sem memória para o código de barras.");
    sym->symbology = type == BarcodeType::Code128 ? BARCODE_CODE128 : BARCODE_C25INTER;
    sym->show_hrt = 0;
    sym->input_mode = DATA_MODE;
    sym->whitespace_width = 0;
    sym->border_width = 0;
    sym->height = 50;
    int rc = ZBarcode_Encode(sym.get(), reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
    // Codes below ZINT_ERROR are warnings, and the bar code is still drawn.
    if (rc >= ZINT_ERROR) throw PrintError(std::string("Código de barras inválido: ") + sym->errtxt);
    rc = ZBarcode_Buffer_Vector(sym.get(), 0);
    if (rc >= ZINT_ERROR || !sym->vector) throw PrintError(std::string("Código de barras inválido: ") + sym->errtxt);
    // Horizontal extent of the bars themselves.
    double minX = 1e300, maxX = -1e300;
    for (auto* r = sym->vector->rectangles; r; r = r->next) {
        minX = std::min(minX, double(r->x));
        maxX = std::max(maxX, double(r->x + r->width));
    }
    std::vector<Rect> bars;
    // With no rectangles the bounds keep their starting values, and this return avoids dividing by
    // a zero or negative width.
    if (maxX <= minX) return bars;
    // Bars spanning 10 to 110 in a box 200 wide give a scale of 2: a bar at 30, 5 wide, lands 40
    // from the box's left edge and is 10 wide.
    const double sx = box.w / (maxX - minX);
    for (auto* r = sym->vector->rectangles; r; r = r->next)
        bars.push_back({box.x + (r->x - minX) * sx, box.y, r->width * sx, box.h});
    return bars;
}

int qrSize(const std::string& utf8, QrLevel level) { return encodeQr(utf8, level)->width; }

std::vector<Rect> qrModules(const Rect& box, const std::string& utf8, QrLevel level)
{
    auto q = encodeQr(utf8, level);
    const int n = q->width;
    // For 21 modules in a box of 42 by 60 a module is 2 wide.
    const double m = std::min(box.w, box.h) / n;
    std::vector<Rect> out;
    for (int y = 0; y < n; ++y) {
        int x = 0;
        while (x < n) {
            // The lowest bit of a module's byte says whether it is dark; the other bits describe
            // its role.
            if (!(q->data[y * n + x] & 1)) {
                ++x;
                continue;
            }
            int run = x;
            while (run < n && (q->data[y * n + run] & 1)) ++run;
            out.push_back({box.x + x * m, box.y + y * m, (run - x) * m, m});
            x = run;
        }
    }
    return out;
}

void Canvas::barcode(const Rect& box, BarcodeType type, const std::string& data, Argb color)
{
    const Pen none{color, 0};
    for (const Rect& r : barcodeBars(box, type, data)) rect(r, none, color);
}

void Canvas::qrCode(const Rect& box, const std::string& utf8, QrLevel level, Argb color)
{
    const Pen none{color, 0};
    for (const Rect& r : qrModules(box, utf8, level)) rect(r, none, color);
}

} // namespace qv::print
