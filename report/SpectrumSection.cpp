// The response-spectrum section: the spectrum with every mode's period on it, what each mode reads from
// it, the combined storey response and the storey shears over the height.
#include "Sections.h"

#include "SectionText.h"
#include "analysis/Tables.h"
#include "plot/Charts.h"

#include <algorithm>

namespace modeshape {

namespace {

// The curve as the window draws it: from 0 to a quarter beyond the longest period (4 s at least), within
// what the spectrum defines.
constexpr double kShortestPlot = 4.0;
constexpr double kPlotBeyond = 1.25;
constexpr int kCurvePoints = 400;

SpectrumCurve Curve(const Spectrum& spectrum, const ResponseSpectrumResult& result) {
    SpectrumCurve data;
    const double scale = result.Options.Scale;
    double longest = 0.0;
    for (const ModeResponse& m : result.Modes) {
        data.modes.push_back({m.Period, m.SpectralValue * scale});
        longest = std::max(longest, m.Period);
    }
    const double end = std::min(std::max(kShortestPlot, kPlotBeyond * longest), spectrum.MaxPeriod());
    for (int k = 0; k <= kCurvePoints; ++k) {
        const double period = end * k / kCurvePoints;
        data.curve.push_back({period, spectrum.Evaluate(period) * scale});
    }
    return data;
}

} // namespace

void SpectrumSection(ReportDocument& document, const ReportInput& input) {
    const auto& response = input.result->Response();
    if (!response)
        return;
    const ResponseSpectrumResult& r = *response;
    const std::string force = UnitText(Quantity::Force, input);
    document.Add(Heading{"Response spectrum"});
    document.Add(Paragraph{
        std::string(input.spectrum->Code()) + " spectrum (" + r.SpectrumDescription + "), " +
        std::string(CombinationName(r.Options.Combination)) + " combination of " +
        std::to_string(r.Modes.size()) + " modes, ζ " + ShortText(r.Options.Damping, input) + ", g " +
        ShortText(r.Options.Gravity, input) + ", scale " + ShortText(r.Options.Scale, input) +
        ". Base shear V = " + FixedReportText(r.BaseShear, kForceDecimals, input) +
        (force.empty() ? "" : " " + force) + "."});

    const ChartTexts spectrumTexts{
        "Period T (s)", "S (fraction of g)", {"Design spectrum", "Modes"}, input.decimalSeparator};
    document.Add(Figure{640, 320,
                        [data = Curve(*input.spectrum, r), spectrumTexts](TextCanvas& canvas) {
                            DrawSpectrumChart(canvas, {0, 0, 640, 320}, data, spectrumTexts);
                        },
                        "The design spectrum times the scale, with every mode at its period."});
    document.Add(Heading{"Modal responses", 2});
    document.Add(ResultTableBlock(SpectrumModeTable(r), input));
    document.Add(Heading{"Storey response", 2});
    document.Add(ResultTableBlock(StoreyResponseTable(r), input));

    std::vector<double> shears;
    for (int i = 1; i <= r.Storeys; ++i)
        shears.push_back(r.Shear[i]);
    const ChartTexts shearTexts{
        Titled("Storey shear", force), "Storey", {"Storey shear"}, input.decimalSeparator};
    document.Add(Figure{640, 360,
                        [shears, shearTexts](TextCanvas& canvas) {
                            DrawShearChart(canvas, {0, 0, 640, 360}, shears, shearTexts);
                        },
                        "The combined shear of every storey over the height."});
}

} // namespace modeshape
