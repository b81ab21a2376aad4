// Laying out the mode drawing and the sheet of all modes.
#include "ModeSheet.h"

#include "ModePlot.h"
#include "SvgCanvas.h"
#include "analysis/AnalysisState.h"
#include "numeric/Conversions.h"
#include "numeric/Error.h"

#include <algorithm>

namespace modeshape {

namespace {

constexpr int kMargin = 24;
constexpr int kMaxColumns = 5;
// Room for the storey numbers left of each row.
constexpr int kLabelColumn = 44;
constexpr int kColumnGap = 20;
constexpr int kRowGap = 24;
// Title and subtitle above the drawings.
constexpr int kTitleSize = 18;
constexpr int kSubtitleSize = 12;
constexpr int kTitleBlock = 58;
// Mode number and period above each drawing.
constexpr int kModeSize = 15;
constexpr int kPeriodSize = 13;
constexpr int kHeader = 46;
constexpr int kStoreySize = 11;
constexpr int kShownDecimals = 3;

struct Layout {
    int rows = 0;
    int columns = 0;
};

Layout LayoutOf(int modes) {
    if (modes <= 0)
        return {};
    const int rows = (modes + kMaxColumns - 1) / kMaxColumns;
    return {rows, (modes + rows - 1) / rows};
}

int CompleteModes(const AnalysisState& s) {
    const int n = s.CompleteStoreys();
    if (n == 0)
        throw Error(kNoResultsToDraw);
    return n;
}

// Top-left corner of the k-th drawing (0 = mode 1).
struct Corner {
    int x, y;
};
Corner DrawingCorner(const Layout& layout, int k) {
    const int row = k / layout.columns;
    const int column = k % layout.columns;
    return {kMargin + kLabelColumn + column * (kPlotWidth + kColumnGap),
            kMargin + kTitleBlock + row * (kHeader + kPlotHeight + kRowGap) + kHeader};
}

void DrawTitle(TextCanvas& canvas, int storeys) {
    canvas.Text(kMargin, kMargin + kTitleSize,
                "Mode shapes of the " + std::to_string(storeys) + "-storey building", TextAnchor::Start,
                kTitleSize);
    canvas.Text(kMargin, kMargin + kTitleSize + 8 + kSubtitleSize + 4,
                "Natural periods T longest first; each shape normalised to a largest component of 1",
                TextAnchor::Start, kSubtitleSize);
}

// The storey numbers, level with the dots, left of the first drawing of a row.
void DrawStoreyNumbers(TextCanvas& canvas, Corner first, int storeys) {
    const int x = first.x - 8;
    canvas.Text(x, first.y - 10, "Storey", TextAnchor::End, kStoreySize);
    for (int i = 1; i <= storeys; ++i)
        canvas.Text(x, first.y + StoreyY(i, storeys) + kStoreySize / 3, std::to_string(i), TextAnchor::End,
                    kStoreySize);
}

} // namespace

void DrawModeAt(Canvas& canvas, const AnalysisState& s, int position) {
    const int n = CompleteModes(s);
    if (position < 1 || position > n)
        throw Error(kNoResultsToDraw);
    const ShapeRow row = StoredShape(s, s.ModeOrder[position]);
    DrawStaticShape(canvas, row.shape, row.storeys);
}

std::string ModeDrawingSvg(const AnalysisState& s, int position) {
    SvgCanvas canvas(kPlotWidth, kPlotHeight);
    DrawModeAt(canvas, s, position);
    return canvas.Document();
}

SheetSize ModeSheetSize(int modes) {
    const Layout layout = LayoutOf(modes);
    if (layout.rows == 0)
        return {};
    return {2 * kMargin + kLabelColumn + layout.columns * kPlotWidth + (layout.columns - 1) * kColumnGap,
            2 * kMargin + kTitleBlock + layout.rows * (kHeader + kPlotHeight) + (layout.rows - 1) * kRowGap};
}

void DrawModeSheet(TextCanvas& canvas, const AnalysisState& s, char decimalSeparator) {
    const int n = CompleteModes(s);
    const Layout layout = LayoutOf(n);
    // A white page under everything, then black text and outlines.
    canvas.SetPenColor(kWhite);
    canvas.SetBrushColor(kWhite);
    canvas.Rectangle(0, 0, canvas.Width(), canvas.Height());
    canvas.SetPenColor(kBlack);
    DrawTitle(canvas, n);
    for (int k = 0; k < n; ++k) {
        const Corner c = DrawingCorner(layout, k);
        if (k % layout.columns == 0)
            DrawStoreyNumbers(canvas, c, n);
        const int p = k + 1;
        const int middle = c.x + kPlotWidth / 2;
        canvas.Text(middle, c.y - kHeader + kModeSize + 2, "Mode " + std::to_string(p), TextAnchor::Middle,
                    kModeSize);
        canvas.Text(middle, c.y - 10, "T = " + FormatFixed(s.Period[p], kShownDecimals, decimalSeparator),
                    TextAnchor::Middle, kPeriodSize);
        // A dot far off the axis is cut at the drawing's frame, as in the window.
        canvas.Clip(c.x, c.y, c.x + kPlotWidth, c.y + kPlotHeight);
        OffsetCanvas drawing(canvas, c.x, c.y, kPlotWidth, kPlotHeight);
        DrawModeAt(drawing, s, p);
        canvas.ClearClip();
    }
}

std::string ModeSheetSvg(const AnalysisState& s, char decimalSeparator) {
    const SheetSize size = ModeSheetSize(CompleteModes(s));
    SvgCanvas canvas(size.width, size.height);
    DrawModeSheet(canvas, s, decimalSeparator);
    return canvas.Document();
}

} // namespace modeshape
