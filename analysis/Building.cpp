// The building value: its checks, its unit systems, and reading it from cell texts in the calculation's
// order.
#include "Building.h"
#include "numeric/Text.h"

#include "AnalysisState.h"
#include "numeric/Conversions.h"
#include "numeric/Error.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace modeshape {

namespace {

struct UnitSystemInfo {
    UnitSystem units;
    std::string_view name;
    Real gravity;
};

constexpr std::array<UnitSystemInfo, 4> kUnitSystemInfo = {{
    {UnitSystem::TonneKilonewtonMetre, "t-kN-m", 9.81},
    {UnitSystem::KilogramNewtonMetre, "kg-N-m", 9.81},
    {UnitSystem::KipInch, "kip-in", 386.1},
    {UnitSystem::KipFoot, "kip-ft", 32.17},
}};

const UnitSystemInfo& InfoOf(UnitSystem units) {
    return *std::find_if(kUnitSystemInfo.begin(), kUnitSystemInfo.end(),
                         [units](const UnitSystemInfo& info) { return info.units == units; });
}

std::string CountMessage(std::size_t storeys) {
    return "A building has " + std::to_string(MinStoreys) + " to " + std::to_string(MaxStoreys) +
           " storeys, not " + std::to_string(storeys);
}

void CheckStoreys(const std::vector<Storey>& storeys) {
    if (storeys.size() < static_cast<std::size_t>(MinStoreys) ||
        storeys.size() > static_cast<std::size_t>(MaxStoreys))
        throw Error(CountMessage(storeys.size()));
    for (std::size_t i = 0; i < storeys.size(); ++i) {
        const int storey = static_cast<int>(i) + 1;
        if (!(storeys[i].Stiffness > 0.0))
            throw Error(StiffnessMessage(storey, storeys[i].Stiffness), CellLocation{kStiffColumn, storey});
    }
}

// The cell's value; an error in it names the cell, so that the window can select it.
Real ParseCell(const CellText& cellText, int column, int row, char decimalSeparator) {
    try {
        return ParseReal(cellText(column, row), decimalSeparator);
    } catch (const Error& e) {
        throw Error(e.what(), CellLocation{column, row});
    }
}

// Storeys 1..n from the cells, in the calculation's order: rows upwards, in a row the stiffness first.
std::vector<Storey> ReadStoreys(int n, const CellText& cellText, char decimalSeparator,
                                AnalysisState* inputs) {
    std::vector<Storey> storeys(static_cast<std::size_t>(std::max(0, n)));
    for (int i = 1; i <= n; ++i) {
        Storey& storey = storeys[static_cast<std::size_t>(i - 1)];
        storey.Stiffness = ParseCell(cellText, kStiffColumn, i, decimalSeparator);
        if (inputs)
            inputs->Stiff[i] = storey.Stiffness;
        // A storey without stiffness makes the building a mechanism: its periods would come out as
        // meaningless numbers or floating-point faults far from the cause.
        if (!(storey.Stiffness > 0.0))
            throw Error(StiffnessMessage(i, storey.Stiffness), CellLocation{kStiffColumn, i});
        storey.Mass = ParseCell(cellText, kMassColumn, i, decimalSeparator);
        if (inputs)
            inputs->Mass[i] = storey.Mass;
    }
    return storeys;
}

} // namespace

std::string_view UnitSystemName(UnitSystem units) { return InfoOf(units).name; }

UnitSystem ParseUnitSystem(std::string_view name) {
    return FindByName(kUnitSystemInfo, name, "a unit system; the systems are").units;
}

Real StandardGravity(UnitSystem units) { return InfoOf(units).gravity; }

std::string_view ColumnName(int column) { return column == kMassColumn ? "mass" : "stiffness"; }

Building::Building(std::vector<Storey> storeys, std::string name, UnitSystem units)
    : storeys_(std::move(storeys)), name_(std::move(name)), units_(units) {
    CheckStoreys(storeys_);
}

Building Building::FromNumbers(std::span<const Real> mass, std::span<const Real> stiffness,
                               std::string name) {
    if (mass.size() != stiffness.size())
        throw Error("The building has " + std::to_string(mass.size()) + " masses and " +
                    std::to_string(stiffness.size()) + " stiffnesses; every storey needs one of each");
    std::vector<Storey> storeys(mass.size());
    for (std::size_t i = 0; i < storeys.size(); ++i) {
        storeys[i].Mass = mass[i];
        storeys[i].Stiffness = stiffness[i];
    }
    return Building(std::move(storeys), std::move(name));
}

Building ReadBuilding(const ModelTexts& texts, char decimalSeparator, AnalysisState* inputs) {
    const int n = texts.Storeys();
    if (n < MinStoreys || n > MaxStoreys)
        throw Error(CountMessage(static_cast<std::size_t>(std::max(0, n))));
    return Building(ReadStoreys(n, CellsOf(texts), decimalSeparator, inputs));
}

std::string StiffnessMessage(int storey, Real stiffness) {
    return "The stiffness of storey " + std::to_string(storey) + " is " +
           (stiffness == 0.0 ? "0" : "negative") + "; a storey stiffness must be positive";
}

void ParseModelCells(AnalysisState& s, const CellText& cellText, char decimalSeparator) {
    ReadStoreys(s.StoreyCount, cellText, decimalSeparator, &s);
}

} // namespace modeshape
