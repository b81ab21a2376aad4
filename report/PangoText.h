// Text for the report through Pango: one font map and context per report (no library-wide caches of
// ours), layouts that are measured before they are drawn, and metrics that do not depend on the scale
// they are drawn at, so that a layout measured in points fits where it is drawn.
#pragma once

#include <memory>
#include <string_view>

typedef struct _cairo cairo_t;
typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoLayout PangoLayout;

namespace modeshape {

// The face of every report text, embedded in the PDF: Arial's metric twin, as the SVG drawings ask for.
inline constexpr const char* kReportFontFamily = "Liberation Sans";

struct LayoutDeleter {
    void operator()(PangoLayout* layout) const;
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;

struct TextSize {
    double width = 0.0;
    double height = 0.0;
    double baseline = 0.0; // from the top
};

class PangoText {
public:
    PangoText();
    ~PangoText();
    PangoText(const PangoText&) = delete;
    PangoText& operator=(const PangoText&) = delete;

    // `text` (UTF-8, not markup) at `size` units of the em; wrapped at word boundaries to `width` when
    // it is positive.
    LayoutPtr Layout(std::string_view text, double size, bool bold = false, double width = 0.0) const;
    static TextSize Measure(PangoLayout* layout);
    // The layout's top left corner at (x, y) in the current user space of `cr`.
    void Draw(cairo_t* cr, PangoLayout* layout, double x, double y) const;

private:
    PangoFontMap* fontMap_;
    PangoContext* context_;
};

} // namespace modeshape
