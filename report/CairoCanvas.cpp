#include "CairoCanvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace modeshape {

CairoCanvas::CairoCanvas(cairo_t* cr, const PangoText& text, int width, int height)
    : VectorCanvas(width, height), cr_(cr), text_(text) {}

CairoCanvas::~CairoCanvas() { ClearClip(); }

void CairoCanvas::SetSource(Rgb c) { cairo_set_source_rgb(cr_, c.r / 255.0, c.g / 255.0, c.b / 255.0); }

// Dashes as the SVG canvas has them: four pen widths on and two off, dots one on and two off.
void CairoCanvas::SetPen(bool squareCaps) {
    const double w = PenWidth();
    cairo_set_line_width(cr_, w);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
    const double dash[] = {4 * w, 2 * w};
    const double dot[] = {w, 2 * w};
    switch (Style()) {
    case PenStyle::Solid:
        cairo_set_dash(cr_, nullptr, 0, 0.0);
        break;
    case PenStyle::Dash:
        cairo_set_dash(cr_, dash, 2, 0.0);
        break;
    case PenStyle::Dot:
        cairo_set_dash(cr_, dot, 2, 0.0);
        break;
    }
    cairo_set_line_cap(cr_, squareCaps && Style() == PenStyle::Solid ? CAIRO_LINE_CAP_SQUARE
                                                                     : CAIRO_LINE_CAP_BUTT);
    SetSource(Pen());
}

void CairoCanvas::Stroke(const Segment& s) {
    cairo_move_to(cr_, s.x1, s.y1);
    cairo_line_to(cr_, s.x2, s.y2);
    SetPen(true);
    cairo_stroke(cr_);
}

void CairoCanvas::FillAndStroke() {
    SetSource(Brush());
    cairo_fill_preserve(cr_);
    SetPen(false);
    cairo_stroke(cr_);
}

void CairoCanvas::FillRectangle(const Box& b) {
    cairo_rectangle(cr_, b.x, b.y, b.width, b.height);
    FillAndStroke();
}

void CairoCanvas::FillEllipse(const Box& b) {
    if (b.width <= 0.0 || b.height <= 0.0)
        return;
    cairo_save(cr_);
    cairo_translate(cr_, b.x + b.width / 2, b.y + b.height / 2);
    cairo_scale(cr_, b.width / 2, b.height / 2);
    cairo_new_path(cr_);
    cairo_arc(cr_, 0.0, 0.0, 1.0, 0.0, 2 * std::numbers::pi);
    cairo_restore(cr_);
    FillAndStroke();
}

void CairoCanvas::FillPolygon(const std::vector<Vertex>& vertices) {
    cairo_new_path(cr_);
    for (const Vertex& v : vertices)
        cairo_line_to(cr_, v.x, v.y);
    cairo_close_path(cr_);
    FillAndStroke();
}

void CairoCanvas::WriteText(std::string_view text, TextAnchor anchor, int size) {
    const LayoutPtr layout = text_.Layout(text, size);
    const TextSize m = PangoText::Measure(layout.get());
    const double shift[] = {0.0, m.width / 2, m.width};
    SetSource(Pen());
    text_.Draw(cr_, layout.get(), -shift[static_cast<int>(anchor)], -m.baseline);
}

void CairoCanvas::Text(int x, int y, std::string_view text, TextAnchor anchor, int size) {
    cairo_save(cr_);
    cairo_translate(cr_, x, y);
    WriteText(text, anchor, size);
    cairo_restore(cr_);
}

void CairoCanvas::VerticalText(int x, int y, std::string_view text, TextAnchor anchor, int size) {
    cairo_save(cr_);
    cairo_translate(cr_, x, y);
    cairo_rotate(cr_, -std::numbers::pi / 2);
    WriteText(text, anchor, size);
    cairo_restore(cr_);
}

void CairoCanvas::Clip(int x1, int y1, int x2, int y2) {
    ClearClip();
    cairo_save(cr_);
    cairo_rectangle(cr_, std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
    cairo_clip(cr_);
    clipped_ = true;
}

void CairoCanvas::ClearClip() {
    if (clipped_)
        cairo_restore(cr_);
    clipped_ = false;
}

} // namespace modeshape
