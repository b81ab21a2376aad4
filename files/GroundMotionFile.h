// Ground-motion record files: PEER NGA .AT2 files, two columns of time and acceleration at an even step,
// and one column (or several values a line) of accelerations at a step given beside the file. The values
// come out in the model's length unit per second squared.
#pragma once

#include "analysis/Building.h"
#include "analysis/GroundMotion.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace modeshape {

enum class AccelerationUnit { G, MetrePerSecond2, CentimetrePerSecond2, InchPerSecond2, FootPerSecond2 };
// "g", "m/s2", "cm/s2", "in/s2", "ft/s2".
std::string_view AccelerationUnitName(AccelerationUnit unit);
// The unit a name gives, in any case; throws an Error listing the names for another text.
AccelerationUnit ParseAccelerationUnit(std::string_view name);
// What one `unit` is in the length unit of `units` per second squared; g is the system's own
// StandardGravity, so that a record in g and a spectrum in g meet the same g.
Real AccelerationFactor(AccelerationUnit unit, UnitSystem units);

enum class RecordFormat {
    Detect, // At2 when the fourth line names NPTS, else Acceleration with a step, else TimeAcceleration
    At2,    // four header lines, the fourth NPTS and DT; values in g, several a line
    TimeAcceleration, // a time and an acceleration a line, at an even step
    Acceleration,     // accelerations only, one or several a line, at RecordOptions::Step
};

struct RecordOptions {
    RecordFormat Format = RecordFormat::Detect;
    AccelerationUnit Unit = AccelerationUnit::G;
    Real Scale = 1.0;         // multiplies every value
    std::optional<Real> Step; // s, for RecordFormat::Acceleration
};

// Record files are read up to this size: a record of a million samples fits in it.
inline constexpr std::size_t kMaxRecordBytes = 64 * 1024 * 1024;

// The record a text holds, named `name`. Blank lines and, outside the AT2 header, lines starting with #
// are skipped; values are separated by blanks, commas or semicolons. Throws an Error "NAME, line L: ..."
// naming the line of the first fault, or "NAME: ..." for a fault of the whole record or the options.
GroundMotion ParseGroundMotion(std::string_view text, const RecordOptions& options, UnitSystem units,
                               std::string name);

// The record file at `path` (named by its file name), read by ReadFileBytes up to kMaxRecordBytes.
GroundMotion ReadGroundMotion(const std::string& path, const RecordOptions& options, UnitSystem units);

} // namespace modeshape
