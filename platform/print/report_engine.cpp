// The band engine: laying a report out page by page (needs the report fonts for measuring).
#include "report.h"

#include "mem_table.h"
#include "text.h"
#include "text_layout.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace qv::print {

// ---------------------------------------------------------------- engine

class Engine : public ExpressionScope {
public:
    // With countOnly the same layout runs but draw returns at once and measure evaluates only what
    // can change a height; the pass serves for pageCount alone.
    Engine(Report& r, int totalPages, bool countOnly = false) : r_(r), totalPages_(totalPages), countOnly_(countOnly) {}

    // For one use per Engine: the result is moved out. pageCount stays valid afterwards, which is
    // how prepare reads the total.
    PreparedReport run();
    int pageCount() const { return pageNo_; }

    Value field(const std::string& dataset, const std::string& name) const override
    {
        MemTable* t = r_.dataset(dataset);
        if (!t) throw PrintError("Conjunto de dados desconhecido: " + dataset + ".");
        int i = t->fieldIndex(name);
        if (i < 0) throw PrintError("Campo desconhecido: " + dataset + "." + name + ".");
        // A closed or empty table gives an empty value, so titles and footers can name its fields
        // without failing. Names are checked before this, so a misspelt field is reported even
        // when there are no rows.
        if (!t->active() || (t->eof() && t->bof())) return {};
        return t->value(i);
    }

    std::optional<Value> variable(const std::string& name) const override
    {
        // Built-in names are matched without regard to case and come before the report's own
        // variables, so a report variable called `page` or `date` is not reached.
        const std::string n = toLowerAscii(name);
        if (n == "page" || n == "page#") return Value::integer(pageNo_);
        // While pages are being counted the total is still 0, so the current page number stands in
        // for it; the answer is never below the current page.
        if (n == "totalpages" || n == "totalpages#") return Value::integer(std::max(totalPages_, pageNo_));
        if (n == "line" || n == "line#") return Value::integer(line_);
        if (n == "date") return Value::dateTime(today());
        if (n == "time") return Value::dateTime(timeOf(now()));
        return r_.variable(name);
    }

private:
    struct Placed {
        // Points into the band's object list, which must not be resized between measure and draw.
        const ReportObject* obj;
        // The evaluated text, or the picture's bytes for an Image that has an expression.
        std::string text;
        double height;
        std::optional<Font> fitted;  // the font shrunk to fit (minSize)
        double dy = 0;               // moved down by the growth of texts above it
    };

    // The font a text is drawn with: its own, or smaller down to minSize while its widest line
    // is wider than the box.
    static std::optional<Font> fittedFont(const ReportObject& o, const std::string& text)
    {
        // Turned text is left at its own size, because the test compares line widths with the
        // box's width only.
        if (o.style.minSize <= 0 || o.style.rotation || text.empty()) return std::nullopt;
        TextStyle plain = o.style;
        // Measured without wrapping, since wrapped lines would fit the box at nearly any size and
        // the font would not shrink.
        plain.wrap = false;
        auto widest = [&](const Font& f) {
            plain.font = f;
            double w = 0;
            for (const auto& l : layoutText(text, plain, 0).lines) w = std::max(w, l.width);
            return w;
        };
        // Steps down by 0.5 and stops at the first size that fits or before passing minSize: from
        // 10 with a minimum of 8.2 it tries 9.5, 9 and 8.5. Text still too wide at the last size
        // keeps that size. The 1e-9 lets rounding noise through when a step lands exactly on the
        // minimum.
        Font f = o.style.font;
        while (f.size - 0.5 >= o.style.minSize - 1e-9 && widest(f) > o.box.w) f.size -= 0.5;
        if (f.size == o.style.font.size) return std::nullopt;
        return f;
    }

    const TextTemplate& compiled(const ReportObject& o, const std::string& text) const
    {
        // The parsed template is kept on the object with its source text, so rows and both passes
        // reuse it, while a hook that changes the text causes a new parse.
        if (!o.compiled_ || o.compiledFrom_ != text) {
            o.compiled_ = std::make_shared<const TextTemplate>(TextTemplate::parse(text));
            o.compiledFrom_ = text;
        }
        return *o.compiled_;
    }

    double contentBottom() const
    {
        // Larger than any cursor position, so the overflow tests in print never ask for a break on
        // endless paper.
        if (endless()) return 1e300;
        return r_.page.height - r_.page.marginBottom - footerHeight_;
    }
    // A page height of zero or less means continuous paper: one page, whose height is known when
    // it is closed.
    bool endless() const { return r_.page.height <= 0; }

    bool bandVisible(Band& b)
    {
        // The hook comes first because it may change `visible`, the condition or the objects that
        // are measured next. It runs in the counting pass too.
        if (b.beforePrint) b.beforePrint(b);
        if (!b.visible) return false;
        if (!b.visibleWhen.empty()) {
            auto& cache = visibleCache_[&b];
            // The condition's source is kept beside its parsed form, so a condition changed by a
            // hook is parsed again.
            if (!cache || cache->first != b.visibleWhen)
                cache = std::make_shared<std::pair<std::string, Expression>>(b.visibleWhen, Expression::parse(b.visibleWhen));
            if (!isTrue(cache->second.evaluate(*this))) return false;
        }
        return true;
    }

    // Evaluates the band's objects and its final height.
    double measure(Band& b, std::vector<Placed>& placed)
    {
        placed.clear();
        // The designed height is the minimum; a band is never made shorter than that.
        double h = b.height;
        for (const auto& o : b.objects) {
            if (!o.visible) continue;
            Placed p{&o, {}, o.box.h, std::nullopt};
            // Counting pages needs only what changes heights (and where the rest moves to).
            if (countOnly_ && !(o.stretch && b.stretch)) {
                // In a stretching band even the objects skipped here are kept at their designed
                // height, because shiftBelowGrowth may move them and so make the band taller. In a
                // fixed band they cannot change anything.
                if (b.stretch) placed.push_back(std::move(p));
                continue;
            }
            try {
                if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Barcode || o.kind == ObjectKind::QrCode) {
                    p.text = compiled(o, o.text).evaluate(*this, o.format);
                    // Applied after formatting, so `0,00` is blanked as well as `0`.
                    if (o.hideZero && isZeroText(p.text)) p.text.clear();
                    if (o.kind == ObjectKind::Text) p.fitted = fittedFont(o, p.text);
                    if (o.kind == ObjectKind::Text && o.stretch && !p.text.empty()) {
                        TextStyle st = o.style;
                        if (p.fitted) st.font = *p.fitted;
                        double need = wrappedHeight(p.text, st, o.style.rotation ? o.box.h : o.box.w);
                        // The 2 units are spare room below the text; split takes off the same 2
                        // when it counts lines, so the two must change together. A text needing 36
                        // in a box of 15 becomes 38 high.
                        p.height = std::max(o.box.h, need + 2);
                    }
                } else if (o.kind == ObjectKind::Image && !o.text.empty()) {
                    // Takes the raw value instead of formatted text, as it holds picture data.
                    p.text = compiled(o, o.text).evaluateValue(*this).asString();
                }
            } catch (const PrintError& e) {
                // Adds the object and band names, since the inner message does not say where in
                // the report the expression stands.
                throw PrintError(std::string(e.what()) + " (objeto " + o.name + ", banda " + b.name + ")");
            }
            placed.push_back(std::move(p));
        }
        if (b.stretch) {
            // Must come before the height is taken: an object pushed down may now be the lowest
            // one in the band.
            shiftBelowGrowth(placed);
            for (const auto& p : placed) h = std::max(h, p.obj->box.y + p.dy + p.height);
        }
        return h;
    }

    // Objects under a text that grew (overlapping it across) move down by its growth, so that
    // a wrapped text never runs over what follows it; objects that reach the band's bottom stay.
    static void shiftBelowGrowth(std::vector<Placed>& placed)
    {
        // Sorted by index from top to bottom, so the objects above have their final dy before
        // those below read it, while `placed` keeps its drawing order.
        std::vector<std::size_t> order(placed.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t c) { return placed[a].obj->box.y < placed[c].obj->box.y; });
        for (std::size_t k = 0; k < order.size(); ++k) {
            Placed& x = placed[order[k]];
            const Rect& bx = x.obj->box;
            // Objects tied to the band's height keep their top; they neither move nor push others.
            if (x.obj->stretchToBand) continue;
            double dy = 0;
            for (std::size_t j = 0; j < k; ++j) {
                const Placed& s = placed[order[j]];
                const Rect& bs = s.obj->box;
                // Carries on the push the upper object received. A text at 0 growing from 15 to 45
                // moves the one at 15 by 30, and that one hands the same 30 to the object under
                // it.
                const double push = s.dy + std::max(0.0, s.height - bs.h);
                if (push <= 0 || s.obj->stretchToBand) continue;
                // Half a unit of overlap is tolerated: a box ending at 15.3 still counts as above
                // one starting at 15.
                if (bs.bottom() > bx.y + 0.5) continue;                 // not above
                // Boxes that only touch side by side do not overlap: 0 to 50 does not push 50 to
                // 100.
                if (bs.x >= bx.right() || bs.right() <= bx.x) continue;  // not over it
                // The largest push wins and pushes are not added up: side-by-side texts growing by
                // 30 and 10 move a box under both by 30.
                dy = std::max(dy, push);
            }
            x.dy = dy;
        }
    }

    static bool isZeroText(const std::string& t)
    {
        // Needs at least one 0 and nothing but zeros, separators, spaces and minus signs: `0,00`
        // and `-0.0` count, `-` and `0%` do not.
        if (t.empty()) return false;
        bool digit = false;
        for (char c : t) {
            if (c == '0') digit = true;
            else if (c != ',' && c != '.' && c != ' ' && c != '-') return false;
        }
        return digit;
    }

    // Draws at the cursor without moving it; the caller adds the height. For a split band,
    // bandHeight is only the part on this page.
    void draw(const Band& b, const std::vector<Placed>& placed, double bandHeight)
    {
        if (countOnly_) return;  // the first of two passes only counts pages
        const double ox = r_.page.marginLeft, oy = y_;
        for (const auto& p : placed) {
            const ReportObject& o = *p.obj;
            canvas_->setCurrentName(o.name);
            // Tied objects reach the band's final bottom: in a band grown to 50, one starting at 5
            // becomes 45 high.
            double h = o.stretchToBand ? std::max(p.height, bandHeight - o.box.y) : p.height;
            Rect box{ox + o.box.x, oy + o.box.y + p.dy, o.box.w, h};
            try {
                switch (o.kind) {
                case ObjectKind::Text:
                    // The background goes down before the text, which would otherwise be painted
                    // over.
                    if (o.fill >> 24) canvas_->rect(box, Pen{o.fill, 0}, o.fill);
                    if (!p.text.empty()) {
                        if (p.fitted) {
                            TextStyle st = o.style;
                            st.font = *p.fitted;
                            canvas_->text(box, p.text, st);
                        } else {
                            canvas_->text(box, p.text, o.style);
                        }
                    }
                    if (o.frame) {
                        if (o.frame & FrameTop) canvas_->line(box.x, box.y, box.right(), box.y, o.pen);
                        if (o.frame & FrameBottom) canvas_->line(box.x, box.bottom(), box.right(), box.bottom(), o.pen);
                        if (o.frame & FrameLeft) canvas_->line(box.x, box.y, box.x, box.bottom(), o.pen);
                        if (o.frame & FrameRight) canvas_->line(box.right(), box.y, box.right(), box.bottom(), o.pen);
                    }
                    break;
                case ObjectKind::Line:
                    // Within half a unit of the designed bottom counts as on it. In a band of 20
                    // grown to 35, a rule at 19.8 is drawn at 34.8.
                    if (o.stretchToBand && o.box.w != 0 && o.box.h == 0 && o.box.y >= b.height - 0.5) {
                        // A rule on the bottom of a stretching band stays on its bottom (a row's
                        // bottom rule stays below the row's wrapped text).
                        const double y = box.y + std::max(0.0, bandHeight - b.height);
                        canvas_->line(box.x, y, box.x + o.box.w, y, o.pen);
                    } else {
                        // A vertical rule tied to the band runs to the final bottom; any other
                        // line keeps its designed slope and length.
                        canvas_->line(box.x, box.y, box.x + o.box.w,
                                      o.stretchToBand && o.box.w == 0 ? oy + bandHeight : box.y + o.box.h, o.pen);
                    }
                    break;
                case ObjectKind::Rect: canvas_->rect(box, o.pen, o.fill, o.radius); break;
                case ObjectKind::Image: {
                    // An expression takes precedence over the fixed picture. When its value is
                    // empty nothing is drawn; the fixed picture does not step in.
                    const std::string& bytes = o.text.empty() ? o.imageData : p.text;
                    if (!bytes.empty()) canvas_->image(box, bytes, o.keepAspect);
                    break;
                }
                case ObjectKind::Barcode:
                    // For barcodes and QR codes the fill is the colour of the bars, black when it
                    // is fully transparent.
                    if (!p.text.empty()) canvas_->barcode(box, o.barcode, p.text, o.fill >> 24 ? o.fill : kBlack);
                    break;
                case ObjectKind::QrCode:
                    if (!p.text.empty()) canvas_->qrCode(box, p.text, o.qrLevel, o.fill >> 24 ? o.fill : kBlack);
                    break;
                }
            } catch (const PrintError& e) {
                throw PrintError(std::string(e.what()) + " (objeto " + o.name + ", banda " + b.name + ")");
            }
        }
        canvas_->setCurrentName({});
    }

    // Room between the headers and the footers of the page after this one (nominal heights).
    double nextPageRoom() const
    {
        // Page numbers start at 1 before bands print, so the next page is at least the second and
        // first-page-only bands take no room on it.
        const int next = pageNo_ + 1;
        double used = 0;
        for (const auto& b : r_.bands) {
            if (!b.visible) continue;
            if (b.kind != BandKind::PageHeader && b.kind != BandKind::ColumnHeader && b.kind != BandKind::PageFooter)
                continue;
            if (b.firstPageOnly && next > 1) continue;
            used += b.height;
        }
        // Conditions and hooks are not run here, so this is an estimate used to choose whether to
        // break. A page of 1000 with margins of 40 and 90 of headers and footers gives 830.
        return r_.page.height - r_.page.marginTop - r_.page.marginBottom - used;
    }

    static std::string joinLines(const std::vector<TextLine>& lines, std::size_t from, std::size_t to)
    {
        // Takes lines from `from` up to but not including `to`. The wraps already chosen become
        // line breaks, so the pieces keep the same lines when laid out again.
        std::string s;
        for (std::size_t i = from; i < to; ++i) {
            if (i > from) s += '\n';
            s += lines[i].text;
        }
        return s;
    }

    // Splits a stretching band at `room`: its stretching texts keep the lines that fit, `rest`
    // gets the remaining lines with the band's frames and lines (other cells print once). False
    // when nothing can be split or not one line fits.
    bool split(const Band& b, std::vector<Placed>& placed, double room, std::vector<Placed>& rest)
    {
        rest.clear();
        if (!b.stretch) return false;
        bool cut = false, fits = true;
        for (auto& p : placed) {
            const ReportObject& o = *p.obj;
            // Starts as an empty cell at its designed height and with no shift, so on the next
            // page a text that already fitted leaves only its frame.
            Placed r{&o, {}, o.box.h, p.fitted};
            if (o.kind == ObjectKind::Text && o.stretch && !o.style.rotation && !p.text.empty() &&
                o.box.y + p.dy + p.height > room) {
                TextStyle st = o.style;
                if (p.fitted) st.font = *p.fitted;
                const TextLayout l = layoutText(p.text, st, o.box.w);
                // With a room of 100, a text at 10 and lines of 12, (100 - 10 - 2) / 12 is 7.33,
                // so 7 lines stay. A text starting below the room gives a negative number, which
                // the clamp turns into 0.
                const double lines = l.lineHeight > 0 ? std::floor((room - o.box.y - p.dy - 2) / l.lineHeight) : 0;
                const std::size_t keep = std::size_t(std::clamp(lines, 0.0, double(l.lines.size())));
                if (keep < l.lines.size()) {
                    if (keep == 0) fits = false;
                    p.text = joinLines(l.lines, 0, keep);
                    p.height = std::max(0.0, room - o.box.y - p.dy);
                    r.text = joinLines(l.lines, keep, l.lines.size());
                    // Measured again with the same font, as the remaining lines may still need
                    // more than one page.
                    r.height = std::max(o.box.h, wrappedHeight(r.text, st, o.box.w) + 2);
                    cut = true;
                }
            } else if (o.kind == ObjectKind::Image || o.kind == ObjectKind::Barcode || o.kind == ObjectKind::QrCode) {
                continue;  // printed once, with the first part
            }
            rest.push_back(std::move(r));
        }
        return cut && fits;
    }

    double heightOf(const Band& b, const std::vector<Placed>& placed) const
    {
        // Used for the rest of a split band instead of measure, which would evaluate the full text
        // again. Shifts are left out because the continued objects start with none.
        double h = b.height;
        if (b.stretch)
            for (const auto& p : placed) h = std::max(h, p.obj->box.y + p.height);
        return h;
    }

    // Prints a band (and its child) at the cursor; false when hidden. A band never crosses the
    // footers: it goes to the next page, and a stretching band taller than a page's room goes
    // on across pages, line by line.
    bool print(Band& b, bool allowBreak = true)
    {
        if (!bandVisible(b)) return false;
        std::vector<Placed> placed;
        double h = measure(b, placed);
        // Fixed bands pass allowBreak as false: newPage and closePage print them, and a break from
        // inside would start pages recursively.
        if (allowBreak && pageOpen_) {
            // Requires something printed on the page besides its headers; otherwise a band taller
            // than the page, or one that starts a new page, would leave an empty page behind.
            if ((b.startNewPage && printedOnPage_) || (y_ + h > contentBottom() && printedOnPage_)) {
                newPage();
                h = measure(b, placed);  // Page may have changed
            }
            if (!endless() && y_ + h > contentBottom()) {
                // A fresh page too short for the band: a later page with fewer headers may hold it
                // (or at least its first line).
                const double room = nextPageRoom(), here = contentBottom() - y_;
                // With 100 left here and 300 on the next page, a band of 250 moves on. One of 900
                // with a designed height of 20 stays and is split here, as waiting would not make
                // it fit.
                if (room > here && (room >= h || here < b.height)) {
                    newPage();
                    h = measure(b, placed);
                }
            }
            std::vector<Placed> rest;
            // Each round fills the page down to the footers and carries the remainder to a new
            // page, until what is left fits or cannot be split. The contentBottom value is read
            // anew because footers can differ from page to page.
            while (!endless() && y_ + h > contentBottom() && split(b, placed, contentBottom() - y_, rest)) {
                // Taken before the cursor moves: it is both the height drawn and the distance
                // advanced.
                const double part = contentBottom() - y_;
                draw(b, placed, part);
                y_ += part;
                printedOnPage_ = true;
                newPage();
                placed = std::move(rest);
                h = heightOf(b, placed);
            }
        }
        // Prints the whole band, or the last piece of one that was split.
        draw(b, placed, h);
        y_ += h;
        printedOnPage_ = true;
        // Reached only when the parent was visible, so hiding a band hides its child too. The
        // child may break to another page on its own.
        if (!b.child.empty()) {
            Band* c = r_.findBand(b.child);
            if (!c) throw PrintError("Banda filha inexistente: " + b.child + " (banda " + b.name + ").");
            // A band named as its own child is ignored; it would otherwise print itself without
            // end.
            if (c != &b) print(*c, allowBreak);
        }
        return true;
    }

    void printFixed(BandKind kind)
    {
        for (auto& b : r_.bands) {
            if (b.kind != kind) continue;
            // The first-page settings apply to these three kinds only; a report title is requested
            // by newPage on page 1 alone.
            if (kind == BandKind::PageHeader || kind == BandKind::PageFooter || kind == BandKind::ColumnHeader) {
                if (pageNo_ == 1 && !b.printOnFirstPage) continue;
                if (pageNo_ > 1 && b.firstPageOnly) continue;
            }
            // Without breaks: these bands belong to the page being opened or closed.
            print(b, false);
        }
    }

    // Must use the same first-page tests as printFixed: closePage starts the footers exactly this
    // far above the bottom margin. Designed heights are summed, before any footer is evaluated.
    double footerHeightFor() 
    {
        double h = 0;
        for (auto& b : r_.bands) {
            if (b.kind != BandKind::PageFooter || !b.visible) continue;
            if (pageNo_ == 1 && !b.printOnFirstPage) continue;
            if (pageNo_ > 1 && b.firstPageOnly) continue;
            h += b.height;
        }
        return h;
    }

    void closePage()
    {
        // Lets newPage call this before the first page exists.
        if (!pageOpen_) return;
        if (endless()) {
            printFixed(BandKind::PageFooter);
            // Replaces the provisional height given to beginPage. The footers come first, as they
            // directly follow the content on endless paper and count towards its length.
            out_.pages.back().height = y_ + r_.page.marginBottom;
        } else {
            // Jumps over whatever space is left to the strip that contentBottom kept free.
            y_ = r_.page.height - r_.page.marginBottom - footerHeight_;
            printFixed(BandKind::PageFooter);
        }
        canvas_->endPage();
        pageOpen_ = false;
    }

    void newPage()
    {
        // Before the number changes, so the old page's footers still print with their own page
        // number.
        closePage();
        ++pageNo_;
        r_.currentPage_ = pageNo_;
        canvas_->beginPage(r_.page.width, endless() ? 1e6 : r_.page.height);
        pageOpen_ = true;
        printedOnPage_ = false;
        y_ = r_.page.marginTop;
        // Depends on pageNo_, since a footer may be limited to the first page or left out of it;
        // it must be known before any band asks for contentBottom.
        footerHeight_ = endless() ? 0 : footerHeightFor();
        // The title stands above the page header on page 1.
        if (pageNo_ == 1) printFixed(BandKind::ReportTitle);
        printFixed(BandKind::PageHeader);
        printFixed(BandKind::ColumnHeader);
        // Printing the headers set this flag. It is cleared so that they do not count as content,
        // which would let a band too tall for the page trigger another break.
        printedOnPage_ = false;
    }

    // Rows of a data band: the whole table, or those linked to the master's current row.
    template <class F>
    void forEachRow(Band& b, const Band* master, F&& each)
    {
        if (b.dataset.empty()) {
            // Without a dataset the band repeats a fixed number of times; a negative count prints
            // nothing.
            for (int i = 1; i <= std::max(0, b.rowCount); ++i) {
                line_ = i;
                each();
            }
            return;
        }
        MemTable* t = r_.dataset(b.dataset);
        if (!t) throw PrintError("Conjunto de dados não ligado: " + b.dataset + " (banda " + b.name + ").");
        // A closed table simply has no rows, while one that is not bound at all is an error.
        if (!t->active()) return;
        Value key;
        int detailIdx = -1;
        if (master && !b.masterField.empty() && !b.detailField.empty()) {
            // The master's key is read once, before the scan, and compared with each detail row.
            // When either link field is empty, all rows are printed.
            key = field(master->dataset, b.masterField);
            detailIdx = t->fieldIndex(b.detailField);
            if (detailIdx < 0) throw PrintError("Campo desconhecido: " + b.dataset + "." + b.detailField + ".");
        }
        int n = 0;
        for (t->first(); !t->eof(); t->next()) {
            if (detailIdx >= 0 && compareValues(t->value(detailIdx), key) != 0) continue;
            // Counts only matching rows, so `line` starts at 1 for each master row. The local
            // counter is needed because nested bands overwrite line_ during `each`.
            line_ = ++n;
            each();
        }
    }

    void runMaster(std::size_t masterIdx)
    {
        Band& master = r_.bands[masterIdx];
        // Group headers right before the master band, outermost first; footers after it and
        // its detail bands, innermost first.
        std::vector<Band*> headers, footers, details;
        // Walks back over the headers touching the master, inserting at the front to keep report
        // order. Testing before decrementing makes index 0 end the loop without wrapping the
        // unsigned counter.
        for (std::size_t i = masterIdx; i-- > 0;) {
            if (r_.bands[i].kind != BandKind::GroupHeader) break;
            headers.insert(headers.begin(), &r_.bands[i]);
        }
        std::size_t i = masterIdx + 1;
        // The order of bands is the structure: details directly after the master, then group
        // footers; the first band of another kind ends the block. These pointers require that the
        // band list is not resized while printing.
        for (; i < r_.bands.size(); ++i) {
            auto k = r_.bands[i].kind;
            if (k == BandKind::DetailData || k == BandKind::SubdetailData) details.push_back(&r_.bands[i]);
            else break;
        }
        for (; i < r_.bands.size() && r_.bands[i].kind == BandKind::GroupFooter; ++i) footers.push_back(&r_.bands[i]);
        std::vector<std::optional<Value>> current(headers.size());
        std::vector<Expression> conds;
        // A header without a condition gets a constant, so its group opens on the first row and
        // does not change by itself.
        for (auto* h : headers) conds.push_back(Expression::parse(h->condition.empty() ? "''" : h->condition));
        bool any = false;
        forEachRow(master, nullptr, [&] {
            // Which group level changed first.
            std::size_t changed = headers.size();
            // Finds the outermost level whose value differs from the open group; a level not
            // opened yet counts as changed.
            for (std::size_t g = 0; g < headers.size(); ++g) {
                Value v = conds[g].evaluate(*this);
                if (!current[g] || compareValues(*current[g], v) != 0) {
                    changed = std::min(changed, g);
                }
            }
            if (any && changed < headers.size()) {
                // Close inner groups up to the changed level (footers were read with the
                // previous row's values already printed).
                std::size_t open = headers.size();
                // With state and city headers, a new city gives changed = 1 and closes 2 - 1 = 1
                // footer, the city's; a new state gives 0 and closes both. Fewer footers than
                // headers is allowed.
                for (std::size_t f = 0; f < footers.size() && f < open - changed; ++f) print(*footers[f]);
            }
            // Every level inside the changed one opens again even if its own value is the same,
            // such as a city name that also occurs in the next state.
            for (std::size_t g = changed; g < headers.size(); ++g) {
                current[g] = conds[g].evaluate(*this);
                print(*headers[g]);
            }
            // Detail rows overwrite line_, so the master's own number is put back afterwards.
            int line = line_;
            print(master);
            runDetails(details, 0, &master);
            line_ = line;
            any = true;
        });
        // Closes the groups still open after the last row. With no rows no header was printed, so
        // the footers are left out as well.
        if (any)
            for (auto* f : footers) print(*f);
    }

    void runDetails(const std::vector<Band*>& details, std::size_t from, const Band* master)
    {
        for (std::size_t d = from; d < details.size(); ++d) {
            Band* b = details[d];
            // Sub-details are passed over here, because they are printed under the detail band
            // they follow.
            if (b->kind != BandKind::DetailData) continue;
            // Sub-details that follow this detail band.
            std::vector<Band*> subs;
            // A detail owns the sub-details up to the next detail band.
            for (std::size_t s = d + 1; s < details.size() && details[s]->kind == BandKind::SubdetailData; ++s)
                subs.push_back(details[s]);
            forEachRow(*b, master, [&] {
                int line = line_;
                print(*b);
                for (Band* s : subs) {
                    // Linked to the detail's current row, not to the master's, and scanned in full
                    // once for every detail row.
                    forEachRow(*s, b, [&] { print(*s); });
                }
                line_ = line;
            });
        }
    }

    Report& r_;
    int totalPages_;
    bool countOnly_;
    // Declared before canvas_, which records into it, so that it is destroyed after it.
    PreparedReport out_;
    std::unique_ptr<RecordingCanvas> canvas_;
    int pageNo_ = 0;
    int line_ = 0;
    // The cursor: top of the next band, measured from the top of the page.
    double y_ = 0;
    double footerHeight_ = 0;
    bool pageOpen_ = false;
    // True once a band other than the page's own headers has printed; print breaks only then,
    // which avoids empty pages.
    bool printedOnPage_ = false;
    std::map<const Band*, std::shared_ptr<std::pair<std::string, Expression>>> visibleCache_;

public:
    PreparedReport result() { return std::move(out_); }
    void execute()
    {
        canvas_ = std::make_unique<RecordingCanvas>(out_);
        out_.info = r_.info;
        r_.currentPage_ = 0;
        // Runs before the first page is opened, and once per pass, so in a two-pass report it is
        // called twice.
        if (r_.beforePrint) r_.beforePrint();
        // A page is opened before any data is read, so a report without rows still yields one page
        // with its title, headers and footers.
        newPage();
        // Several master bands print one after the other in report order, each with its own groups
        // and details.
        for (std::size_t i = 0; i < r_.bands.size(); ++i)
            if (r_.bands[i].kind == BandKind::MasterData) runMaster(i);
        for (auto& b : r_.bands)
            if (b.kind == BandKind::ReportSummary) print(b);
        // The last page has no newPage after it to print its footers.
        closePage();
        r_.currentPage_ = 0;
    }
};

PreparedReport Engine::run()
{
    execute();
    return result();
}

PreparedReport Report::prepare()
{
    bool twoPasses = false;
    for (auto& b : bands)
        for (auto& o : b.objects)
            if ((o.kind == ObjectKind::Text || o.kind == ObjectKind::Barcode || o.kind == ObjectKind::QrCode) &&
                o.text.find("TotalPages") != std::string::npos)
                twoPasses = true;
    int total = 0;
    if (twoPasses) {
        // Lays out the report once without drawing. If it reaches 3 pages, the second Engine gets
        // 3 and its first page can print `1` of `3`. Band hooks run in both passes, so they should
        // give the same result each time.
        Engine first(*this, 0, true);
        first.run();
        total = first.pageCount();
    }
    Engine engine(*this, total);
    return engine.run();
}

} // namespace qv::print
