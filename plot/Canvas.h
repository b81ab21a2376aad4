// The drawing surface the mode shape plot is painted through. Coordinates are pixels, origin top-left,
// y downwards. Implementations follow the usual raster conventions: a line's end point is not painted, and
// a figure covers its bounding rectangle without the right and bottom edges.
#pragma once

#include <cstdint>

namespace modeshape {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(Rgb, Rgb) = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kBlue{0, 0, 255};

class Canvas {
public:
    virtual ~Canvas() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetPenColor(Rgb color) = 0;
    virtual void SetPenWidth(int width) = 0;
    virtual void SetBrushColor(Rgb color) = 0;
    virtual void MoveTo(int x, int y) = 0;
    // Draws from the pen position to (x, y), which becomes the new pen position.
    virtual void LineTo(int x, int y) = 0;
    // Filled with the brush, outlined with the pen.
    virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
    virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
};

} // namespace modeshape
