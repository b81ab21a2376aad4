#include "SvgCanvas.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace modeshape {

namespace {

std::string Colour(Rgb c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

// Pixel centres lie on half units; %g keeps whole and half numbers short and exact.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

} // namespace

SvgCanvas::SvgCanvas(int width, int height) : width_(width), height_(height) {}

void SvgCanvas::MoveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

void SvgCanvas::LineTo(int x, int y) {
    if (x != penX_ || y != penY_) {
        // A wide pen covers the point and the pixels before it, as on the raster: its centre line lies
        // half a pixel before the centre of a width-1 line for every extra pixel of width.
        const double shift = 0.5 - (penWidth_ - 1) / 2.0;
        body_ += "<line x1=\"" + Number(penX_ + shift) + "\" y1=\"" + Number(penY_ + shift) + "\" x2=\"" +
                 Number(x + shift) + "\" y2=\"" + Number(y + shift) + "\" stroke=\"" + Colour(pen_) +
                 "\" stroke-width=\"" + std::to_string(penWidth_) + "\" stroke-linecap=\"square\"/>\n";
    }
    penX_ = x;
    penY_ = y;
}

void SvgCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    // The outline lies inside the covered pixels, as on the raster.
    const double inset = penWidth_ / 2.0;
    const double w = std::max(0.0, x2 - x1 - 2 * inset);
    const double h = std::max(0.0, y2 - y1 - 2 * inset);
    body_ += "<rect x=\"" + Number(x1 + inset) + "\" y=\"" + Number(y1 + inset) + "\" width=\"" + Number(w) +
             "\" height=\"" + Number(h) + "\" fill=\"" + Colour(brush_) + "\" stroke=\"" + Colour(pen_) +
             "\" stroke-width=\"" + std::to_string(penWidth_) + "\"/>\n";
}

void SvgCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    if (x2 == x1 || y2 == y1)
        return;
    const double inset = penWidth_ / 2.0;
    body_ += "<ellipse cx=\"" + Number((x1 + x2) / 2.0) + "\" cy=\"" + Number((y1 + y2) / 2.0) + "\" rx=\"" +
             Number(std::max(0.0, (x2 - x1) / 2.0 - inset)) + "\" ry=\"" +
             Number(std::max(0.0, (y2 - y1) / 2.0 - inset)) + "\" fill=\"" + Colour(brush_) + "\" stroke=\"" +
             Colour(pen_) + "\" stroke-width=\"" + std::to_string(penWidth_) + "\"/>\n";
}

void SvgCanvas::Text(int x, int y, std::string_view text, TextAnchor anchor, int size) {
    static constexpr const char* kAnchors[] = {"start", "middle", "end"};
    body_ += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" font-family=\"Arial, " +
             "Liberation Sans, sans-serif\" font-size=\"" + std::to_string(size) + "\" text-anchor=\"" +
             kAnchors[static_cast<int>(anchor)] + "\" fill=\"" + Colour(pen_) + "\">" + XmlEscaped(text) +
             "</text>\n";
}

std::string SvgCanvas::Document() const {
    const std::string w = std::to_string(width_);
    const std::string h = std::to_string(height_);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n" + body_ + "</svg>\n";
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
