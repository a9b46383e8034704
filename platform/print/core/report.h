// The band engine. A report is a page set-up and a list of bands, each holding objects placed
// relative to the band (pixels at 96 dpi). Built-in forms build one in code; the template
// loader (template_loader.h) builds the same thing from a template file. prepare() lays the
// bands out page by page onto a RecordingCanvas and returns the prepared report.
//
// Bands and the order they print in:
//   ReportTitle (first page, before the page header), PageHeader (every page; printOnFirstPage),
//   ColumnHeader (every page, after the page header), then for each MasterData band its rows:
//   GroupHeader bands placed before it (a change of their condition's value opens a group),
//   the MasterData band, its DetailData bands (rows whose detailField equals the master row's
//   masterField, or every row when no link is set) and their SubdetailData bands likewise;
//   GroupFooter bands placed after it close their group; ReportSummary once at the end;
//   PageFooter at the bottom of every page. A band may name a Child band printed right after it.
// Every band can be hidden (visible, or an expression in visibleWhen), can grow to its objects
// (stretch), can start a new page (startNewPage), and has a beforePrint callback that may change
// its own objects or any object found by name or tag before it is drawn.
// A page height of 0 is an endless roll: one page as tall as what was printed.
// Texts that read TotalPages make the engine run twice, so "fl. 1/3" is right.
#pragma once

#include "expression.h"
#include "prepared_report.h"
#include "print_types.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qv {
class MemTable;
}

namespace qv::print {

enum class ObjectKind { Text, Line, Rect, Image, Barcode, QrCode };

// Sides of a text object's frame.
enum FrameSide : unsigned { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    std::string name;
    int tag = 0;
    Rect box;                    // relative to the band; Line: from (x, y) to (x + w, y + h)
    bool visible = true;
    // Text: the text with [expressions]; Barcode and QrCode: their data, likewise; Image: an
    // expression giving the picture's bytes (empty: imageData is drawn).
    std::string text;
    std::string format;          // number mask or date pattern applied to the text's expressions
    TextStyle style;
    Pen pen;                     // Line, Rect outline, Text frame
    unsigned frame = 0;          // Text: FrameSide bits
    Argb fill = kNoColor;        // Rect and Text background; Barcode/QrCode: colour (0: black)
    double radius = 0;           // Rect
    bool stretch = false;        // Text: grows to its text's height
    bool stretchToBand = false;  // reaches the bottom of the band after the band has grown
    bool hideZero = false;       // Text: nothing printed when the text is "0", "0,00" ...
    std::string imageData;       // Image: encoded picture
    bool keepAspect = true;      // Image
    BarcodeType barcode = BarcodeType::Code128;
    QrLevel qrLevel = QrLevel::M;

private:
    friend class Report;
    friend class Engine;
    mutable std::shared_ptr<const TextTemplate> compiled_;
    mutable std::string compiledFrom_;
};

enum class BandKind {
    ReportTitle, PageHeader, ColumnHeader, MasterData, DetailData, SubdetailData,
    GroupHeader, GroupFooter, ReportSummary, PageFooter, Child
};

struct Band {
    BandKind kind = BandKind::MasterData;
    std::string name;
    int tag = 0;
    double height = 0;
    bool visible = true;
    std::string visibleWhen;     // expression; the band prints only when it is true
    bool stretch = false;
    bool startNewPage = false;
    bool printOnFirstPage = true;  // PageHeader/PageFooter
    bool firstPageOnly = false;    // PageHeader/PageFooter/ColumnHeader
    std::string dataset;           // data bands; none: printed rowCount times
    int rowCount = 1;
    std::string masterField, detailField;  // detail link (see above)
    std::string condition;         // GroupHeader: expression whose value change opens a group
    std::string child;             // name of the Child band printed after this one
    std::deque<ReportObject> objects;  // references stay valid as objects are added
    std::function<void(Band&)> beforePrint;

    ReportObject& add(ObjectKind kind, std::string name, Rect box);
    ReportObject* find(const std::string& name);
};

struct PageSetup {
    double width = mmToPx(210), height = mmToPx(297);  // height 0: endless roll
    double marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
};

class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    PageSetup page;
    DocumentInfo info;
    std::string name;
    std::deque<Band> bands;  // references stay valid as bands are added

    Band& addBand(BandKind kind, std::string name, double height);
    Band* findBand(const std::string& name);
    ReportObject* findObject(const std::string& name);
    std::vector<ReportObject*> findByTag(int tag);

    // Data sets by the names the texts use (letter case ignored); the tables are not owned and
    // their cursors move while the report is prepared.
    void setDataset(const std::string& name, MemTable* table);
    MemTable* dataset(const std::string& name) const;
    // Report variables (letter case ignored).
    void setVariable(const std::string& name, Value value);
    std::optional<Value> variable(const std::string& name) const;

    // Lays the report out. Throws PrintError naming the band and object on a failure.
    PreparedReport prepare();

    // Called at the start of every layout pass, before any band (a report that reads TotalPages
    // is laid out twice): the place to reset what the bands' beforePrint callbacks count.
    std::function<void()> beforePrint;
    // The page being laid out, for beforePrint callbacks (1 on the first page; 0 outside prepare).
    int currentPage() const { return currentPage_; }

private:
    friend class Engine;
    std::map<std::string, MemTable*> datasets_;
    std::map<std::string, Value> variables_;
    int currentPage_ = 0;
};

} // namespace qv::print
