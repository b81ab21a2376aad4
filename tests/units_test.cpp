// The unit texts of every unit system, and the headers they give a table.
#include "analysis/Tables.h"
#include "analysis/Units.h"

#include <gtest/gtest.h>

#include <string>

namespace modeshape::test {
namespace {

struct SystemUnits {
    UnitSystem units;
    std::string mass, force, length, acceleration, moment, stiffness;
};

// Written out by hand from each system's base units.
const SystemUnits kExpected[] = {
    {UnitSystem::TonneKilonewtonMetre, "t", "kN", "m", "m/s²", "kN·m", "kN/m"},
    {UnitSystem::KilogramNewtonMetre, "kg", "N", "m", "m/s²", "N·m", "N/m"},
    {UnitSystem::KipInch, "kip·s²/in", "kip", "in", "in/s²", "kip·in", "kip/in"},
    {UnitSystem::KipFoot, "kip·s²/ft", "kip", "ft", "ft/s²", "kip·ft", "kip/ft"},
};

std::string Expected(const SystemUnits& system, Quantity quantity) {
    switch (quantity) {
    case Quantity::Time:
        return "s";
    case Quantity::Frequency:
        return "Hz";
    case Quantity::CircularFrequency:
        return "rad/s";
    case Quantity::GravityRatio:
        return "g";
    case Quantity::Mass:
        return system.mass;
    case Quantity::Force:
        return system.force;
    case Quantity::Length:
        return system.length;
    case Quantity::Acceleration:
        return system.acceleration;
    case Quantity::Moment:
        return system.moment;
    case Quantity::Stiffness:
        return system.stiffness;
    default:
        return "";
    }
}

TEST(UnitsTest, EveryQuantityHasItsTextInEverySystem) {
    ASSERT_EQ(std::size(kExpected), kUnitSystems.size());
    for (const SystemUnits& system : kExpected)
        for (Quantity quantity : kQuantities) {
            SCOPED_TRACE(std::string(UnitSystemName(system.units)) + " " +
                         std::string(QuantityName(quantity)));
            EXPECT_EQ(UnitText(system.units, quantity), Expected(system, quantity));
            EXPECT_EQ(UnitLookupFor(system.units)(quantity), Expected(system, quantity));
        }
}

TEST(UnitsTest, OnlyPureNumbersCountsAndRatiosGoWithoutAUnit) {
    for (UnitSystem units : kUnitSystems)
        for (Quantity quantity : kQuantities) {
            const bool unitless =
                quantity == Quantity::None || quantity == Quantity::Count || quantity == Quantity::Ratio;
            EXPECT_EQ(UnitText(units, quantity).empty(), unitless) << QuantityName(quantity);
        }
}

TEST(UnitsTest, TheAsciiSpellingWritesDotsAsStarsAndSquaresAsPowers) {
    EXPECT_EQ(UnitText(UnitSystem::KipInch, Quantity::Mass, UnitSpelling::Ascii), "kip*s^2/in");
    EXPECT_EQ(UnitText(UnitSystem::TonneKilonewtonMetre, Quantity::Moment, UnitSpelling::Ascii), "kN*m");
    EXPECT_EQ(UnitText(UnitSystem::KipFoot, Quantity::Acceleration, UnitSpelling::Ascii), "ft/s^2");
    for (UnitSystem units : kUnitSystems)
        for (Quantity quantity : kQuantities) {
            const std::string ascii = UnitLookupFor(units, UnitSpelling::Ascii)(quantity);
            for (char c : ascii)
                EXPECT_TRUE(static_cast<unsigned char>(c) < 0x80) << ascii;
            if (UnitText(units, quantity).find_first_of("\xc2") == std::string::npos) {
                EXPECT_EQ(ascii, UnitText(units, quantity));
            }
        }
}

// The default system names today's units: every column that carries its own unit keeps its header.
TEST(UnitsTest, TheDefaultSystemGivesTheUnitsTheColumnsNameThemselves) {
    const UnitLookup units = UnitLookupFor(UnitSystem::TonneKilonewtonMetre);
    std::vector<Column> columns;
    for (const auto& field : ModalPropertiesColumns().fields)
        columns.push_back(field.column);
    for (const auto& field : StoreyResponseColumns().fields)
        columns.push_back(field.column);
    for (const auto& field : SpectrumModeColumns().fields)
        columns.push_back(field.column);
    for (const Column& column : columns)
        if (!column.unit.empty()) {
            EXPECT_EQ(ColumnHeader(column, units), ColumnHeader(column)) << column.key;
        }
}

TEST(UnitsTest, ColumnHeadersNameTheSystemsUnits) {
    const Column mass{"effective_mass", "Effective mass", "", Quantity::Mass, 3};
    const Column shear{"shear", "Shear", "", Quantity::Force, 3};
    const Column ratio{"mass_ratio", "Ratio", "%", Quantity::Ratio, 2, true};
    const Column mode{"mode", "Mode", "", Quantity::Count, 0};
    EXPECT_EQ(ColumnHeader(mass, UnitLookupFor(UnitSystem::KipInch)), "Effective mass (kip·s²/in)");
    EXPECT_EQ(ColumnHeader(shear, UnitLookupFor(UnitSystem::KilogramNewtonMetre)), "Shear (N)");
    EXPECT_EQ(ColumnHeader(ratio, UnitLookupFor(UnitSystem::KipFoot)), "Ratio (%)");
    EXPECT_EQ(ColumnHeader(mode, UnitLookupFor(UnitSystem::KipFoot)), "Mode");
    const Table table{{mass, shear}, {{Real{1.0}, Real{2.0}}}};
    EXPECT_EQ(ShownTexts(table, '.', UnitLookupFor(UnitSystem::KipFoot)).header,
              (std::vector<std::string>{"Effective mass (kip·s²/ft)", "Shear (kip)"}));
}

TEST(UnitsTest, TheNewQuantitiesHaveNames) {
    EXPECT_EQ(QuantityName(Quantity::Moment), "moment");
    EXPECT_EQ(QuantityName(Quantity::Stiffness), "stiffness");
}

} // namespace
} // namespace modeshape::test
