// A text canvas that records its calls as text, so the order and geometry of a drawing can be read.
#pragma once

#include "plot/ModePlot.h"
#include "plot/TextCanvas.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace modeshape {

class RecordingCanvas : public TextCanvas {
public:
    explicit RecordingCanvas(int width = kPlotWidth, int height = kPlotHeight)
        : width_(width), height_(height) {}

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void SetPenColor(Rgb c) override { Log("pen", Name(c)); }
    void SetPenWidth(int w) override { Log("width", std::to_string(w)); }
    void SetBrushColor(Rgb c) override { Log("brush", Name(c)); }
    void MoveTo(int x, int y) override { Log("move", Point(x, y)); }
    void LineTo(int x, int y) override { Log("line", Point(x, y)); }
    void Ellipse(int x1, int y1, int x2, int y2) override {
        Log("ellipse", Point(x1, y1) + " " + Point(x2, y2));
    }
    void Rectangle(int x1, int y1, int x2, int y2) override {
        Log("rect", Point(x1, y1) + " " + Point(x2, y2));
    }
    void Text(int x, int y, std::string_view text, TextAnchor anchor, int size) override {
        Log("text",
            Point(x, y) + " " + Anchor(anchor) + " " + std::to_string(size) + " " + std::string(text));
    }
    void VerticalText(int x, int y, std::string_view text, TextAnchor anchor, int size) override {
        Log("vtext",
            Point(x, y) + " " + Anchor(anchor) + " " + std::to_string(size) + " " + std::string(text));
    }
    void SetPenStyle(PenStyle style) override {
        Log("style", style == PenStyle::Solid ? "solid" : style == PenStyle::Dash ? "dash" : "dot");
    }
    void Polygon(const std::vector<CanvasPoint>& points) override {
        std::string text;
        for (const CanvasPoint& p : points)
            text += (text.empty() ? "" : " ") + Point(p.x, p.y);
        Log("polygon", text);
    }
    void Clip(int x1, int y1, int x2, int y2) override { Log("clip", Point(x1, y1) + " " + Point(x2, y2)); }
    void ClearClip() override { calls.emplace_back("unclip"); }

    // The calls that start with `op` and a space.
    std::vector<std::string> Calls(std::string_view op) const {
        std::vector<std::string> found;
        for (const std::string& call : calls)
            if (call.size() > op.size() && call.compare(0, op.size(), op) == 0 && call[op.size()] == ' ')
                found.push_back(call);
        return found;
    }

    std::vector<std::string> calls;

private:
    static std::string Name(Rgb c) {
        if (c == kBlack)
            return "black";
        if (c == kWhite)
            return "white";
        if (c == kRed)
            return "red";
        if (c == kBlue)
            return "blue";
        char text[8];
        std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
        return text;
    }
    static std::string Anchor(TextAnchor a) {
        return a == TextAnchor::Start ? "start" : a == TextAnchor::Middle ? "middle" : "end";
    }
    static std::string Point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    void Log(const std::string& op, const std::string& args) { calls.push_back(op + " " + args); }

    int width_;
    int height_;
};

} // namespace modeshape
