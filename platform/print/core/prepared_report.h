// A prepared report: the pages of a printout as a display list. It is what the band engine
// produces (through RecordingCanvas), what tests inspect, and what ".fp3" files keep: a
// versioned JSON document replayed later onto any canvas (PDF, printer, picture).
#pragma once

#include "canvas.h"
#include "print_types.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qv::print {

struct DrawOp {
    enum class Kind { Text, Line, Rect, Image, Barcode, QrCode };
    Kind kind = Kind::Text;
    Rect box;                 // Line: from (x, y) to (x + w, y + h)
    std::string text;         // Text: the text; Barcode/QrCode: the data; Image: encoded bytes
    TextStyle style;          // Text
    Pen pen;                  // Line, Rect
    Argb fill = kNoColor;     // Rect; Barcode/QrCode: the colour
    double radius = 0;        // Rect
    bool keepAspect = true;   // Image
    BarcodeType barcode = BarcodeType::Code128;
    QrLevel qrLevel = QrLevel::M;
    std::string name;         // the report object that drew it ("" when none)
};

struct PreparedPage {
    double width = 0, height = 0;
    std::vector<DrawOp> ops;
    // The texts of the page in drawing order (a convenience for tests and look-ups).
    std::vector<std::string> texts() const;
    // The first operation drawn by the named object, or nullptr.
    const DrawOp* find(const std::string& objectName) const;
};

struct DocumentInfo {
    std::string title, author, subject, keywords, creator;
};

struct PreparedReport {
    std::vector<PreparedPage> pages;
    DocumentInfo info;

    // Draws every page onto a canvas.
    void replay(Canvas& canvas) const;

    // ".fp3": JSON {"format":"quorvel-fp3","version":1,...}. save writes to a temporary name and
    // renames it; load throws PrintError naming the file (and the line, for bad JSON).
    std::string toJson() const;
    static PreparedReport fromJson(const std::string& json, const std::string& sourceName);
    void save(const std::filesystem::path& file) const;
    static PreparedReport load(const std::filesystem::path& file);
};

// A canvas that records into a PreparedReport. Text, bar codes and QR codes are kept as one
// operation each (their layout is computed again when replayed, identically).
class RecordingCanvas : public Canvas {
public:
    explicit RecordingCanvas(PreparedReport& target) : target_(target) {}

    // Object name given to the operations that follow (the band engine sets it per object).
    void setCurrentName(std::string name) { name_ = std::move(name); }

    void beginPage(double width, double height) override;
    void endPage() override;
    void text(const Rect& box, const std::string& utf8, const TextStyle& style) override;
    void line(double x1, double y1, double x2, double y2, const Pen& pen) override;
    void rect(const Rect& box, const Pen& pen, Argb fill = kNoColor, double radius = 0) override;
    void image(const Rect& box, const std::string& encoded, bool keepAspect = true) override;
    void barcode(const Rect& box, BarcodeType type, const std::string& data, Argb color = kBlack) override;
    void qrCode(const Rect& box, const std::string& utf8, QrLevel level = QrLevel::M, Argb color = kBlack) override;

private:
    DrawOp& add(DrawOp::Kind kind, const Rect& box);
    PreparedReport& target_;
    std::string name_;
};

} // namespace qv::print
