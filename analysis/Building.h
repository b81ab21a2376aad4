// The building as a value: its storeys from the bottom up, a name and a unit system. It is the one model
// of the window, the model files, the batch tool and JSON Lines; every analysis starts from it.
#pragma once

#include "ModelTexts.h"
#include "numeric/Unit2.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace modeshape {

struct AnalysisState;

// The units the model's numbers are in. The calculation itself is unit-free: a consistent system makes
// the periods come out in seconds.
enum class UnitSystem {
    TonneKilonewtonMetre, // t, kN, m
    KilogramNewtonMetre,  // kg, N, m
    KipInch,              // kip·s²/in, kip, in
    KipFoot,              // kip·s²/ft, kip, ft
};

// Every unit system, the default first.
inline constexpr std::array kUnitSystems = {UnitSystem::TonneKilonewtonMetre, UnitSystem::KilogramNewtonMetre,
                                            UnitSystem::KipInch, UnitSystem::KipFoot};

// "t-kN-m", "kg-N-m", "kip-in", "kip-ft".
std::string_view UnitSystemName(UnitSystem units);
// The system a name gives, in any case; throws an Error listing the names for another text.
UnitSystem ParseUnitSystem(std::string_view name);
// The acceleration of gravity in the system's length unit per second squared.
Real StandardGravity(UnitSystem units);

// One storey: storey i sits on storey i - 1 (storey 1 on the ground) through its stiffness.
struct Storey {
    Real Mass = 0.0;
    Real Stiffness = 0.0;
    std::optional<Real> Height;      // floor to floor, from the floor below
    std::optional<Real> Weight;      // seismic weight; m g when not given
    std::optional<Real> GravityLoad; // for the stability check; the weight when not given
    friend bool operator==(const Storey&, const Storey&) = default;
};

// The names of the two input columns, as messages and JSON name them: "mass", "stiffness".
std::string_view ColumnName(int column);

class Building {
public:
    Building() = default;

    // The storeys, storey 1 first: 2 to MaxStoreys of them, every stiffness positive. Throws the model
    // file's storey-count message or StiffnessMessage (with its cell) otherwise.
    explicit Building(std::vector<Storey> storeys, std::string name = {},
                      UnitSystem units = UnitSystem::TonneKilonewtonMetre);

    // A building of masses and stiffnesses, storey 1 first, checked as above; both must be as long.
    static Building FromNumbers(std::span<const Real> mass, std::span<const Real> stiffness,
                                std::string name = {});

    int StoreyCount() const { return static_cast<int>(storeys_.size()); }
    const std::vector<Storey>& Storeys() const { return storeys_; }
    // Storey 1..StoreyCount().
    const Storey& At(int storey) const { return storeys_.at(static_cast<std::size_t>(storey - 1)); }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    UnitSystem Units() const { return units_; }
    void SetUnits(UnitSystem units) { units_ = units; }

    friend bool operator==(const Building&, const Building&) = default;

private:
    std::vector<Storey> storeys_;
    std::string name_;
    UnitSystem units_ = UnitSystem::TonneKilonewtonMetre;
};

// Reads the building from the texts of its cells as a grid cell or a model file holds them, with the
// calculation's own parsing and messages: storeys from the bottom up, in each the stiffness before the
// mass; an error names its cell. A count outside 2..MaxStoreys is refused before any cell is read.
// When `inputs` is given, every value is also stored into its Mass and Stiff as soon as it is read, so
// that a failure leaves there what the cells read so far gave (the window's program-wide state keeps
// that).
Building ReadBuilding(const ModelTexts& texts, char decimalSeparator, AnalysisState* inputs = nullptr);

// The stage form of ReadBuilding, for a count the caller has checked: reads Stiff and Mass of storeys
// 1..n from cell texts, rows upwards, in a row the stiffness before the mass. A stiffness that is zero (also
// a lone decimal separator, or a value too small for a Real) or negative is refused as soon as it is read,
// with StiffnessMessage and its cell.
void ParseModelCells(AnalysisState& s, const CellText& cellText, char decimalSeparator);
std::string StiffnessMessage(int storey, Real stiffness);

} // namespace modeshape
