// The mode-shape picture and its animation, drawn as canvas calls.
#include "ModePlot.h"

#include "analysis/AnalysisState.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace modeshape {

namespace {

constexpr int kTopY = 20;
constexpr int kGroundY = 280;
constexpr int kSpan = kGroundY - kTopY;
constexpr int kDotRadius = 4;
// The ground: a line from kGroundLeft to kGroundRight, hatched below every kHatchStep pixels.
constexpr int kGroundLeft = 80;
constexpr int kGroundRight = 100;
constexpr int kHatchStep = 5;
// Keeps far-off dots representable; the surface clips them anyway.
constexpr long double kCoordinateLimit = 1.0e5L;

int RoundHalfEven(long double v) {
    // The default rounding mode is to nearest, halves to even.
    return static_cast<int>(std::nearbyint(std::clamp(v, -kCoordinateLimit, kCoordinateLimit)));
}

const std::array<double, MaxStoreys + 1> kZeroRow{};

} // namespace

int StoreyY(int storey, int storeys) {
    return RoundHalfEven(kGroundY - static_cast<long double>(kSpan * storey) / storeys);
}

namespace {
int ScaledDotX(double component, long double scale) {
    const long double x = kAxisX - scale * component;
    return std::isnan(x) ? kAxisX : RoundHalfEven(x);
}
} // namespace

int DotX(double component, int scale) { return ScaledDotX(component, scale); }

long double ShapeFit(std::span<const double> shape, int storeys, int peakScale) {
    long double farthest = 0.0L;
    bool fits = true;
    for (int i = 1; i <= storeys; ++i) {
        // Both sides of the swing: halves round to even, so they can differ by a pixel.
        for (const int scale : {peakScale, -peakScale})
            fits = fits && std::abs(DotX(shape[i], scale) - kAxisX) <= kFitReach;
        if (std::isfinite(shape[i]))
            farthest = std::max(farthest, std::abs(static_cast<long double>(shape[i])));
    }
    if (fits || farthest == 0.0L)
        return 1.0L;
    return kFitReach / (std::abs(static_cast<long double>(peakScale)) * farthest);
}

void DrawBackground(Canvas& canvas) {
    canvas.Rectangle(0, 0, canvas.Width(), canvas.Height());
    canvas.SetPenWidth(2);
    canvas.MoveTo(kAxisX, kTopY);
    canvas.LineTo(kAxisX, kGroundY);
    canvas.MoveTo(kGroundLeft, kGroundY);
    canvas.LineTo(kGroundRight, kGroundY);
    canvas.SetPenWidth(1);
    for (int x = kGroundLeft; x < kGroundRight; x += kHatchStep) {
        canvas.MoveTo(x, kGroundY + kHatchStep);
        canvas.LineTo(x + kHatchStep, kGroundY);
    }
    canvas.SetPenColor(kRed);
    canvas.MoveTo(kAxisX, kGroundY);
}

namespace {

void Dot(Canvas& canvas, int x, int y) {
    canvas.SetBrushColor(kRed);
    canvas.Ellipse(x - kDotRadius, y - kDotRadius, x + kDotRadius, y + kDotRadius);
}

void Spoke(Canvas& canvas, int x, int y) {
    canvas.SetPenColor(kBlue);
    canvas.MoveTo(kAxisX, y);
    canvas.LineTo(x, y);
    canvas.SetPenColor(kRed);
}

void Finish(Canvas& canvas) {
    canvas.SetPenColor(kBlack);
    canvas.SetBrushColor(kWhite);
}

} // namespace

void DrawStaticShape(Canvas& canvas, std::span<const double> shape, int storeys) {
    DrawBackground(canvas);
    const long double scale = kStaticScale * ShapeFit(shape, storeys, kStaticScale);
    for (int i = 1; i <= storeys; ++i) {
        const int x = ScaledDotX(shape[i], scale);
        const int y = StoreyY(i, storeys);
        Dot(canvas, x, y);
        canvas.LineTo(x, y);
        Spoke(canvas, x, y);
    }
    Finish(canvas);
}

void DrawAnimationShape(Canvas& canvas, std::span<const double> shape, int storeys, int scale) {
    DrawBackground(canvas);
    const long double reduced = scale * ShapeFit(shape, storeys, kAnimationPeak);
    for (int i = 1; i <= storeys; ++i) {
        const int x = ScaledDotX(shape[i], reduced);
        const int y = StoreyY(i, storeys);
        canvas.LineTo(x, y);
        Dot(canvas, x, y);
        Spoke(canvas, x, y);
    }
    Finish(canvas);
}

void AnimationState::Step() {
    // The flag as it was at the start of the tick decides the direction of this step.
    if (AnimRising)
        AnimAmplitude += kAnimationStep;
    else
        AnimAmplitude -= kAnimationStep;
    if (AnimAmplitude > kAnimationTurn)
        AnimRising = !AnimRising;
    if (AnimAmplitude < -kAnimationTurn)
        AnimRising = !AnimRising;
}

ShapeRow StoredShape(const AnalysisState& s, int eigenIndex) {
    const int n = s.CompleteStoreys();
    if (n == 0)
        return {kZeroRow, 0};
    if (eigenIndex < 0 || eigenIndex > n)
        return {kZeroRow, n};
    return {std::span<const double>(s.NormShape[eigenIndex], static_cast<std::size_t>(n) + 1), n};
}

} // namespace modeshape
