// The input section: the storeys as the model gives them, their totals, and the options of every
// analysis that was run.
#include "Sections.h"

#include "SectionText.h"
#include "numeric/Conversions.h"

#include <algorithm>

namespace modeshape {

namespace {

// A sum written with as many decimals as the most precise of its terms, so that rounding in the sum
// does not show: 473.9 + 700.303 is 1174.203.
class Total {
public:
    void Add(Real value) {
        sum_ += value;
        const std::string text = FormatShortest(value);
        const std::size_t point = text.find('.');
        if (text.find_first_of("eE") != std::string::npos)
            exact_ = false;
        else if (point != std::string::npos)
            decimals_ = std::max(decimals_, static_cast<int>(text.size() - point - 1));
    }
    void Add(const std::optional<Real>& value) {
        if (value)
            Add(*value);
    }
    std::string Text(const ReportInput& input) const {
        return exact_ ? FixedReportText(sum_, decimals_, input) : ShortText(sum_, input);
    }

private:
    Real sum_ = 0.0;
    int decimals_ = 0;
    bool exact_ = true;
};

// An optional storey value, or a blank.
std::string Optional(const std::optional<Real>& value, const ReportInput& input) {
    return value ? ShortText(*value, input) : std::string();
}

void StoreyTable(ReportDocument& document, const ReportInput& input) {
    const Building& b = input.result->Model();
    const auto any = [&](std::optional<Real> Storey::*member) {
        return std::any_of(b.Storeys().begin(), b.Storeys().end(),
                           [&](const Storey& s) { return (s.*member).has_value(); });
    };
    const bool heights = any(&Storey::Height);
    const bool weights = any(&Storey::Weight);
    const bool loads = any(&Storey::GravityLoad);

    const std::string force = UnitText(Quantity::Force, input);
    const std::string length = UnitText(Quantity::Length, input);
    ReportTable t;
    t.header = {"Storey", Titled("Mass", UnitText(Quantity::Mass, input)),
                Titled("Stiffness", UnitText(Quantity::Stiffness, input))};
    if (heights)
        t.header.push_back(Titled("Height", length));
    if (weights)
        t.header.push_back(Titled("Weight", force));
    if (loads)
        t.header.push_back(Titled("Gravity load", force));
    t.align.assign(t.header.size(), CellAlign::Right);

    Total mass, height, weight, load;
    for (int i = 1; i <= b.StoreyCount(); ++i) {
        const Storey& s = b.At(i);
        std::vector<std::string> row = {std::to_string(i), ShortText(s.Mass, input),
                                        ShortText(s.Stiffness, input)};
        if (heights)
            row.push_back(Optional(s.Height, input));
        if (weights)
            row.push_back(Optional(s.Weight, input));
        if (loads)
            row.push_back(Optional(s.GravityLoad, input));
        mass.Add(s.Mass);
        height.Add(s.Height);
        weight.Add(s.Weight);
        load.Add(s.GravityLoad);
        t.rows.push_back(std::move(row));
    }
    std::vector<std::string> total = {"Total", mass.Text(input), ""};
    if (heights)
        total.push_back(height.Text(input));
    if (weights)
        total.push_back(weight.Text(input));
    if (loads)
        total.push_back(load.Text(input));
    t.rows.push_back(std::move(total));
    document.Add(std::move(t));
}

void SpectrumOptions(ReportDocument& document, const ReportInput& input) {
    const ResponseSpectrumResult& r = *input.result->Response();
    const Spectrum& spectrum = *input.spectrum;
    document.Add(Heading{"Response-spectrum analysis", 2});
    std::vector<std::pair<std::string, std::string>> rows = {
        {"Spectrum",
         std::string(spectrum.Code()) == "table" ? "table of points" : std::string(spectrum.Code())},
        {"Text form", r.SpectrumDescription}};
    for (const auto& [parameter, value] : SpectrumValues(spectrum)) {
        const std::string unit(UnitSymbol(parameter->Unit));
        rows.emplace_back(std::string(parameter->Label),
                          FormatParameterValue(*parameter, value) + (unit.empty() ? "" : " " + unit));
    }
    if (const auto* table = std::get_if<SpectrumTable>(&spectrum.Parameters()))
        rows.emplace_back("Points", std::to_string(table->Points.size()) + " from " + table->Source);
    rows.emplace_back("Combination", std::string(CombinationName(r.Options.Combination)));
    rows.emplace_back("Damping ratio ζ", ShortText(r.Options.Damping, input));
    rows.emplace_back(Titled("Gravity g", UnitText(Quantity::Acceleration, input)),
                      ShortText(r.Options.Gravity, input));
    rows.emplace_back("Scale of the spectrum", ShortText(r.Options.Scale, input));
    document.Add(Settings(std::move(rows)));
}

} // namespace

void InputSection(ReportDocument& document, const ReportInput& input) {
    const Building& b = input.result->Model();
    document.Add(Heading{"Input"});
    document.Add(Paragraph{std::to_string(b.StoreyCount()) +
                           " storeys, storey 1 at the bottom, in the units " +
                           std::string(UnitSystemName(b.Units())) +
                           ". Each storey rests on the one below through its storey stiffness."});
    StoreyTable(document, input);
    if (input.result->Modal()) {
        document.Add(Heading{"Modal properties", 2});
        document.Add(Settings({{"Excitation", "uniform base excitation along the building's axis"},
                               {"Required cumulative effective mass",
                                FixedReportText(100.0 * kRequiredMassRatio, 0, input) + " %"}}));
    }
    if (input.result->Response())
        SpectrumOptions(document, input);
}

} // namespace modeshape
