// The unit texts of every unit system, and the headers they give a table.
#include "analysis/Tables.h"
#include "analysis/Units.h"
#include "numeric/Conversions.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>

namespace modeshape::test {
namespace {

struct SystemUnits {
    UnitSystem units;
    // In the order of kQuantities: none, count, time, frequency, circular frequency, mass, force, length,
    // acceleration, ratio, gravity ratio, moment, stiffness.
    std::array<std::string, kQuantities.size()> texts;
};

// Written out by hand from each system's base units.
const SystemUnits kExpected[] = {
    {UnitSystem::TonneKilonewtonMetre,
     {"", "", "s", "Hz", "rad/s", "t", "kN", "m", "m/s²", "", "g", "kN·m", "kN/m"}},
    {UnitSystem::KilogramNewtonMetre,
     {"", "", "s", "Hz", "rad/s", "kg", "N", "m", "m/s²", "", "g", "N·m", "N/m"}},
    {UnitSystem::KipInch,
     {"", "", "s", "Hz", "rad/s", "kip·s²/in", "kip", "in", "in/s²", "", "g", "kip·in", "kip/in"}},
    {UnitSystem::KipFoot,
     {"", "", "s", "Hz", "rad/s", "kip·s²/ft", "kip", "ft", "ft/s²", "", "g", "kip·ft", "kip/ft"}},
};

TEST(UnitsTest, EveryQuantityHasItsTextInEverySystem) {
    ASSERT_EQ(std::size(kExpected), kUnitSystems.size());
    for (const SystemUnits& system : kExpected)
        for (std::size_t q = 0; q < kQuantities.size(); ++q) {
            const Quantity quantity = kQuantities[q];
            SCOPED_TRACE(std::string(UnitSystemName(system.units)) + " " +
                         std::string(QuantityName(quantity)));
            EXPECT_EQ(UnitText(system.units, quantity), system.texts[q]);
            EXPECT_EQ(UnitLookupFor(system.units)(quantity), system.texts[q]);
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

// The guide's table of the systems is what the program names and uses.
TEST(UnitsTest, TheGuideListsEverySystemsUnitsAndGravity) {
    std::ifstream file(MODESHAPE_SOURCE_DIR "/docs/analyses.md", std::ios::binary);
    const std::string page((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(page.empty());
    for (UnitSystem units : kUnitSystems) {
        std::string row = "| `" + std::string(UnitSystemName(units)) + "` |";
        for (Quantity quantity : {Quantity::Mass, Quantity::Force, Quantity::Length, Quantity::Stiffness,
                                  Quantity::Moment, Quantity::Acceleration})
            row += " " + UnitText(units, quantity) + " |";
        row += " " + FormatShortest(StandardGravity(units)) + " |\n";
        EXPECT_NE(page.find(row), std::string::npos) << row;
    }
}

TEST(UnitsTest, TheNewQuantitiesHaveNames) {
    EXPECT_EQ(QuantityName(Quantity::Moment), "moment");
    EXPECT_EQ(QuantityName(Quantity::Stiffness), "stiffness");
}

} // namespace
} // namespace modeshape::test
