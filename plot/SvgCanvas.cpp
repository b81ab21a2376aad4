// Writing the canvas calls as SVG elements.
#include "SvgCanvas.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace modeshape {

namespace {

std::string Colour(Rgb c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

// Pixel centres lie on half units, written short and exact. to_chars ignores the locale: an SVG number
// always has a full stop, whatever the program's decimal separator.
std::string Number(double v) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    return std::string(text, end);
}

} // namespace

std::string SvgCanvas::StrokeAttributes() const {
    std::string attributes =
        "stroke=\"" + Colour(Pen()) + "\" stroke-width=\"" + std::to_string(PenWidth()) + "\"";
    const int w = PenWidth();
    if (Style() == PenStyle::Dash)
        attributes += " stroke-dasharray=\"" + std::to_string(4 * w) + " " + std::to_string(2 * w) + "\"";
    else if (Style() == PenStyle::Dot)
        attributes += " stroke-dasharray=\"" + std::to_string(w) + " " + std::to_string(2 * w) + "\"";
    return attributes;
}

void SvgCanvas::Stroke(const Segment& s) {
    body_ += "<line x1=\"" + Number(s.x1) + "\" y1=\"" + Number(s.y1) + "\" x2=\"" + Number(s.x2) +
             "\" y2=\"" + Number(s.y2) + "\" " + StrokeAttributes() + " stroke-linecap=\"" +
             (Style() == PenStyle::Solid ? "square" : "butt") + "\"/>\n";
}

void SvgCanvas::FillRectangle(const Box& b) {
    body_ += "<rect x=\"" + Number(b.x) + "\" y=\"" + Number(b.y) + "\" width=\"" + Number(b.width) +
             "\" height=\"" + Number(b.height) + "\" fill=\"" + Colour(Brush()) + "\" " + StrokeAttributes() +
             "/>\n";
}

void SvgCanvas::FillEllipse(const Box& b) {
    body_ += "<ellipse cx=\"" + Number(b.x + b.width / 2) + "\" cy=\"" + Number(b.y + b.height / 2) +
             "\" rx=\"" + Number(b.width / 2) + "\" ry=\"" + Number(b.height / 2) + "\" fill=\"" +
             Colour(Brush()) + "\" " + StrokeAttributes() + "/>\n";
}

void SvgCanvas::FillPolygon(const std::vector<Vertex>& vertices) {
    std::string points;
    for (const Vertex& v : vertices)
        points += (points.empty() ? "" : " ") + Number(v.x) + "," + Number(v.y);
    body_ += "<polygon points=\"" + points + "\" fill=\"" + Colour(Brush()) + "\" " + StrokeAttributes() +
             " stroke-linejoin=\"miter\"/>\n";
}

void SvgCanvas::Text(int x, int y, std::string_view text, TextAnchor anchor, int size) {
    WriteText(x, y, text, anchor, size, "");
}

void SvgCanvas::VerticalText(int x, int y, std::string_view text, TextAnchor anchor, int size) {
    WriteText(x, y, text, anchor, size,
              " transform=\"rotate(-90 " + std::to_string(x) + " " + std::to_string(y) + ")\"");
}

void SvgCanvas::WriteText(int x, int y, std::string_view text, TextAnchor anchor, int size,
                          const std::string& transform) {
    static constexpr const char* kAnchors[] = {"start", "middle", "end"};
    body_ += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" font-family=\"" +
             kSvgFontFamily + "\" font-size=\"" + std::to_string(size) + "\" text-anchor=\"" +
             kAnchors[static_cast<int>(anchor)] + "\" fill=\"" + Colour(Pen()) + "\"" + transform + ">" +
             XmlEscaped(text) + "</text>\n";
}

void SvgCanvas::Clip(int x1, int y1, int x2, int y2) {
    ClearClip();
    const std::string id = "clip" + std::to_string(++clips_);
    body_ += "<clipPath id=\"" + id + "\"><rect x=\"" + std::to_string(std::min(x1, x2)) + "\" y=\"" +
             std::to_string(std::min(y1, y2)) + "\" width=\"" + std::to_string(std::abs(x2 - x1)) +
             "\" height=\"" + std::to_string(std::abs(y2 - y1)) + "\"/></clipPath>\n<g clip-path=\"url(#" +
             id + ")\">\n";
    clipped_ = true;
}

void SvgCanvas::ClearClip() {
    if (clipped_)
        body_ += "</g>\n";
    clipped_ = false;
}

std::string SvgCanvas::Document() const {
    const std::string w = std::to_string(Width());
    const std::string h = std::to_string(Height());
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n" + body_ +
           (clipped_ ? "</g>\n" : "") + "</svg>\n";
}

std::string XmlEscaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace modeshape
