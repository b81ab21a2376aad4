#include "PdfReport.h"

#include "CairoCanvas.h"
#include "numeric/Error.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>
#include <regex>

namespace modeshape {

namespace {

// Points; the same margins on A4 and on Letter.
constexpr double kMargin = 56.0;
constexpr double kTitleTop = 28.0;
constexpr double kTitleHeight = 40.0;
constexpr double kBodyTop = kTitleTop + kTitleHeight + 18.0;
constexpr double kBottomMargin = 48.0;

constexpr double kBodySize = 9.5;
constexpr double kTableSize = 8.0;
constexpr double kCaptionSize = 8.5;
constexpr double kTitleSize = 8.0;
constexpr double kHeadingSizes[] = {14.0, 11.0};
constexpr double kCellPadX = 4.0;
constexpr double kCellPadY = 1.8;
constexpr double kBlockGap = 7.0;
constexpr Rgb kRule{120, 120, 120};
constexpr Rgb kLightRule{215, 215, 215};
constexpr Rgb kHeaderFill{236, 240, 246};

using Shared = std::shared_ptr<PangoLayout>;
using Drawing = std::function<void(cairo_t*)>;

void SetColour(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0); }

void Rule(cairo_t* cr, double x1, double x2, double y, Rgb colour, double width) {
    cairo_move_to(cr, x1, y);
    cairo_line_to(cr, x2, y);
    cairo_set_line_width(cr, width);
    SetColour(cr, colour);
    cairo_stroke(cr);
}

struct PageSize {
    double width, height;
};

PageSize SizeOf(PaperSize paper) {
    return paper == PaperSize::Letter ? PageSize{612.0, 792.0} : PageSize{595.2756, 841.8898};
}

// Places blocks from the top of a page down, opening pages as they fill; what a page draws is kept as
// drawings until the page count is known.
class Layouter {
public:
    Layouter(const PangoText& text, PageSize page)
        : text_(text), left_(kMargin), width_(page.width - 2 * kMargin),
          bottom_(page.height - kBottomMargin) {
        NewPage();
    }

    std::vector<std::vector<Drawing>> Pages() && { return std::move(pages_); }

    void Place(const ReportBlock& block, const ReportBlock* next) {
        std::visit([&](const auto& b) { PlaceBlock(b, next); }, block);
    }

private:
    Shared Make(std::string_view text, double size, bool bold = false, double width = 0.0) const {
        return Shared(text_.Layout(text, size, bold, width).release(), LayoutDeleter{});
    }
    static double Height(const Shared& layout) { return PangoText::Measure(layout.get()).height; }

    void NewPage() {
        pages_.emplace_back();
        y_ = kBodyTop;
    }
    double Remaining() const { return bottom_ - y_; }
    void Ensure(double height) {
        if (height > Remaining() && y_ > kBodyTop)
            NewPage();
    }
    void Draw(Drawing drawing) { pages_.back().push_back(std::move(drawing)); }

    void DrawText(const Shared& layout, double x, double y, Rgb colour = kBlack) {
        Draw([this, layout, x, y, colour](cairo_t* cr) {
            SetColour(cr, colour);
            text_.Draw(cr, layout.get(), x, y);
        });
    }

    // The least height a block needs on the page it starts on, so that a heading is not left alone.
    double FirstHeight(const ReportBlock& block) const {
        if (const auto* p = std::get_if<Paragraph>(&block))
            return Height(Make(p->text, kBodySize, false, width_));
        if (const auto* f = std::get_if<Figure>(&block))
            return FigureHeight(*f);
        // A heading under a heading: room for it and a few lines of what follows.
        if (std::holds_alternative<Heading>(block))
            return 60.0;
        // A table's height from above: three header lines, a line a row; one that breaks needs four rows.
        if (const auto* t = std::get_if<ReportTable>(&block)) {
            const double line = Height(Make("0", kTableSize)) + 2 * kCellPadY;
            const double whole = 3 * line + static_cast<double>(t->rows.size()) * line;
            return whole <= bottom_ - kBodyTop ? whole : 7 * line;
        }
        return 0.0;
    }

    void PlaceBlock(const Heading& h, const ReportBlock* next) {
        const double size = kHeadingSizes[h.level <= 1 ? 0 : 1];
        const Shared layout = Make(h.text, size, true, width_);
        const double before = h.level <= 1 ? 10.0 : 5.0;
        const double height = Height(layout);
        Ensure(before + height + 4.0 + (next ? FirstHeight(*next) : 0.0));
        if (y_ > kBodyTop)
            y_ += before;
        DrawText(layout, left_, y_);
        y_ += height + 4.0;
    }

    void PlaceBlock(const Paragraph& p, const ReportBlock*) {
        const Shared layout = Make(p.text, kBodySize, false, width_);
        const double height = Height(layout);
        Ensure(height);
        DrawText(layout, left_, y_);
        y_ += height + kBlockGap;
    }

    double Scale(const Figure& f) const {
        const double fit = std::min(width_ / f.width, (bottom_ - kBodyTop - 30.0) / f.height);
        return std::min(1.0, fit);
    }
    double FigureHeight(const Figure& f) const {
        if (f.width <= 0 || f.height <= 0)
            return 0.0;
        return f.height * Scale(f) + 4.0 + Height(Make(f.caption, kCaptionSize, false, width_));
    }

    void PlaceBlock(const Figure& f, const ReportBlock*) {
        if (f.width <= 0 || f.height <= 0 || !f.draw)
            return;
        const double scale = Scale(f);
        Ensure(FigureHeight(f));
        const double x = left_ + (width_ - f.width * scale) / 2;
        const double y = y_;
        Draw([this, &f, x, y, scale](cairo_t* cr) {
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, scale, scale);
            cairo_rectangle(cr, 0, 0, f.width, f.height);
            cairo_clip(cr);
            {
                CairoCanvas canvas(cr, text_, f.width, f.height);
                f.draw(canvas);
            }
            cairo_restore(cr);
        });
        y_ += f.height * scale + 4.0;
        const Shared caption = Make(f.caption, kCaptionSize, false, width_);
        pango_layout_set_alignment(caption.get(), PANGO_ALIGN_CENTER);
        DrawText(caption, left_, y_, {60, 60, 60});
        y_ += Height(caption) + kBlockGap + 3.0;
    }

    void PlaceBlock(const ReportTable& t, const ReportBlock*) {
        const std::size_t columns =
            !t.header.empty() ? t.header.size() : (t.rows.empty() ? 0 : t.rows.front().size());
        if (columns == 0)
            return;
        // Each column as wide as its widest value, and its header's longest word.
        std::vector<double> natural(columns, 0.0);
        std::vector<double> headerNatural(columns, 0.0);
        for (const auto& row : t.rows)
            for (std::size_t c = 0; c < columns && c < row.size(); ++c)
                natural[c] = std::max(natural[c], PangoText::Measure(Make(row[c], kTableSize).get()).width);
        for (std::size_t c = 0; c < t.header.size(); ++c) {
            headerNatural[c] = PangoText::Measure(Make(t.header[c], kTableSize, true).get()).width;
            std::size_t start = 0;
            const std::string& h = t.header[c];
            while (start <= h.size()) {
                const std::size_t end = std::min(h.find(' ', start), h.size());
                const std::string word = h.substr(start, end - start);
                natural[c] =
                    std::max(natural[c], PangoText::Measure(Make(word, kTableSize, true).get()).width);
                start = end + 1;
            }
        }
        if (t.wrapColumn >= 0 && static_cast<std::size_t>(t.wrapColumn) < columns) {
            const auto wrap = static_cast<std::size_t>(t.wrapColumn);
            double others = 0.0;
            for (std::size_t c = 0; c < columns; ++c)
                others += c == wrap ? 0.0 : natural[c] + 2 * kCellPadX;
            natural[wrap] = std::min(natural[wrap], std::max(width_ / 4, width_ - others - 2 * kCellPadX));
        }
        const auto key = static_cast<std::size_t>(std::clamp(t.keyColumns, 0, static_cast<int>(columns)));
        double keyWidth = 0.0;
        for (std::size_t c = 0; c < key; ++c)
            keyWidth += natural[c] + 2 * kCellPadX;
        // Column groups, each within the text width, as many as the widths need and as even as they allow.
        const auto span = [&](std::size_t from, std::size_t to) {
            double used = keyWidth;
            for (std::size_t k = from; k < to; ++k)
                used += natural[k] + 2 * kCellPadX;
            return used;
        };
        std::vector<std::size_t> starts;
        for (std::size_t c = key; c < columns || starts.empty();) {
            starts.push_back(c);
            std::size_t end = c + 1;
            while (end < columns && span(c, end + 1) <= width_)
                ++end;
            c = end;
        }
        const std::size_t rest = columns - key;
        const std::size_t even = (rest + starts.size() - 1) / std::max<std::size_t>(starts.size(), 1);
        bool evenFits = even > 0;
        for (std::size_t c = key; c < columns && evenFits; c += even)
            evenFits = span(c, std::min(columns, c + even)) <= width_;
        if (evenFits) {
            starts.clear();
            for (std::size_t c = key; c < columns; c += even)
                starts.push_back(c);
        }
        for (std::size_t g = 0; g < starts.size(); ++g) {
            std::vector<std::size_t> group;
            for (std::size_t k = 0; k < key; ++k)
                group.push_back(k);
            const std::size_t end = g + 1 < starts.size() ? starts[g + 1] : columns;
            for (std::size_t k = starts[g]; k < end; ++k)
                group.push_back(k);
            PlaceColumns(t, group, natural, headerNatural, span(starts[g], end));
        }
    }

    void PlaceColumns(const ReportTable& t, const std::vector<std::size_t>& group,
                      const std::vector<double>& natural, const std::vector<double>& headerNatural,
                      double used) {
        // What is left of the width goes to headers that would otherwise wrap.
        std::vector<double> widths;
        double wanted = 0.0;
        for (std::size_t c : group) {
            widths.push_back(natural[c] + 2 * kCellPadX);
            wanted += std::max(0.0, headerNatural[c] - natural[c]);
        }
        const double spare = width_ - used;
        const double share = wanted > 0.0 ? std::min(1.0, spare / wanted) : 0.0;
        for (std::size_t i = 0; i < group.size(); ++i)
            widths[i] += share * std::max(0.0, headerNatural[group[i]] - natural[group[i]]);
        std::vector<double> xs{left_};
        for (double w : widths)
            xs.push_back(xs.back() + w);
        const double right = xs.back();

        const auto align = [&](std::size_t column) {
            return column < t.align.size() ? t.align[column] : CellAlign::Left;
        };
        const auto cells = [&](const std::vector<std::string>& texts, bool bold) {
            std::vector<Shared> layouts;
            double height = 0.0;
            for (std::size_t i = 0; i < group.size(); ++i) {
                const std::size_t column = group[i];
                const bool wraps = bold || static_cast<int>(column) == t.wrapColumn;
                Shared l = Make(column < texts.size() ? texts[column] : "", kTableSize, bold,
                                wraps ? widths[i] - 2 * kCellPadX + 0.5 : 0.0);
                if (bold)
                    pango_layout_set_alignment(l.get(), align(column) == CellAlign::Right ? PANGO_ALIGN_RIGHT
                                                                                          : PANGO_ALIGN_LEFT);
                height = std::max(height, Height(l));
                layouts.push_back(std::move(l));
            }
            return std::pair{layouts, height + 2 * kCellPadY};
        };
        const auto drawRow = [&](const std::vector<Shared>& layouts, double height, bool header) {
            const double top = y_;
            if (header)
                Draw([=](cairo_t* cr) {
                    cairo_rectangle(cr, xs.front(), top, right - xs.front(), height);
                    SetColour(cr, kHeaderFill);
                    cairo_fill(cr);
                });
            for (std::size_t i = 0; i < layouts.size(); ++i) {
                const bool rightAligned = align(group[i]) == CellAlign::Right && !header;
                const double w = PangoText::Measure(layouts[i].get()).width;
                const double x = rightAligned ? xs[i + 1] - kCellPadX - w : xs[i] + kCellPadX;
                DrawText(layouts[i], header ? xs[i] + kCellPadX : x, top + kCellPadY);
            }
            Draw([=](cairo_t* cr) {
                if (header)
                    Rule(cr, xs.front(), right, top, kRule, 0.8);
                Rule(cr, xs.front(), right, top + height, header ? kRule : kLightRule, header ? 0.8 : 0.4);
            });
            y_ += height;
        };

        const auto [headerCells, headerHeight] = cells(t.header, true);
        const bool hasHeader = !t.header.empty();
        std::vector<std::pair<std::vector<Shared>, double>> rows;
        double whole = hasHeader ? headerHeight : 0.0;
        for (const auto& row : t.rows) {
            rows.push_back(cells(row, false));
            whole += rows.back().second;
        }
        // Whole on the next page rather than broken, where it fits on one.
        if (whole > Remaining() && whole <= bottom_ - kBodyTop)
            NewPage();
        bool first = true;
        for (const auto& [rowCells, rowHeight] : rows) {
            const double needed = rowHeight + (first && hasHeader ? headerHeight : 0.0);
            if (needed > Remaining() || first) {
                if (needed > Remaining())
                    NewPage();
                if (hasHeader)
                    drawRow(headerCells, headerHeight, true);
            }
            first = false;
            drawRow(rowCells, rowHeight, false);
        }
        if (hasHeader) {
            const double bottom = y_;
            Draw([=](cairo_t* cr) { Rule(cr, xs.front(), right, bottom, kRule, 0.8); });
        }
        y_ += kBlockGap + 2.0;
    }

    const PangoText& text_;
    double left_;
    double width_;
    double bottom_;
    double y_ = 0.0;
    std::vector<std::vector<Drawing>> pages_;
};

void DrawTitleBlock(cairo_t* cr, const PangoText& text, const TitleBlock& title, PageSize page, int number,
                    int count) {
    const double left = kMargin;
    const double right = page.width - kMargin;
    const double top = kTitleTop;
    cairo_rectangle(cr, left, top, right - left, kTitleHeight);
    cairo_set_line_width(cr, 0.8);
    SetColour(cr, kRule);
    cairo_stroke(cr);
    const double middle = top + kTitleHeight / 2;
    Rule(cr, left, right, middle, kLightRule, 0.5);
    const auto put = [&](const std::string& s, bool bold, double x, double y, bool alignRight) {
        const LayoutPtr l = text.Layout(s, bold ? kTitleSize + 1.5 : kTitleSize, bold);
        const TextSize m = PangoText::Measure(l.get());
        SetColour(cr, kBlack);
        text.Draw(cr, l.get(), alignRight ? x - m.width : x, y + (kTitleHeight / 2 - m.height) / 2);
    };
    put(title.title, true, left + 6, top, false);
    put("Page " + std::to_string(number) + " of " + std::to_string(count), false, right - 6, top, true);
    put("Model: " + title.model + "    Units: " + title.units, false, left + 6, middle, false);
    put(title.program + "    " + title.date, false, right - 6, middle, true);
}

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

std::string RenderPdf(const ReportDocument& document, const TitleBlock& title, PaperSize paper) {
    const PageSize page = SizeOf(paper);
    const PangoText text;
    Layouter layouter(text, page);
    for (std::size_t i = 0; i < document.blocks.size(); ++i)
        layouter.Place(document.blocks[i],
                       i + 1 < document.blocks.size() ? &document.blocks[i + 1] : nullptr);
    const std::vector<std::vector<Drawing>> pages = std::move(layouter).Pages();

    std::string bytes;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(Append, &bytes, page.width, page.height);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.title.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, title.program.c_str());
    // The report's own date rather than the clock's, so that one input always gives the same file.
    if (std::regex_match(title.date, std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}"))) {
        const std::string created = title.date + "T00:00:00Z";
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, created.c_str());
    }
    cairo_t* cr = cairo_create(surface);
    const int count = static_cast<int>(pages.size());
    for (int p = 0; p < count; ++p) {
        DrawTitleBlock(cr, text, title, page, p + 1, count);
        for (const Drawing& d : pages[static_cast<std::size_t>(p)])
            d(cr);
        cairo_show_page(cr);
    }
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t finished = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS || finished != CAIRO_STATUS_SUCCESS)
        throw Error(std::string("Cannot make the report: ") +
                    cairo_status_to_string(status != CAIRO_STATUS_SUCCESS ? status : finished));
    return bytes;
}

} // namespace modeshape
