// Reading ground-motion records in their three formats and units.
#include "GroundMotionFile.h"

#include "ReadFile.h"
#include "numeric/Conversions.h"
#include "numeric/Error.h"
#include "numeric/Text.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <vector>

namespace modeshape {

namespace {

struct UnitInfo {
    AccelerationUnit unit;
    std::string_view name;
    Real metres; // one unit in m/s², for the units other than g
};
constexpr std::array<UnitInfo, 5> kUnits{{
    {AccelerationUnit::G, "g", 0.0},
    {AccelerationUnit::MetrePerSecond2, "m/s2", 1.0},
    {AccelerationUnit::CentimetrePerSecond2, "cm/s2", 0.01},
    {AccelerationUnit::InchPerSecond2, "in/s2", 0.0254},
    {AccelerationUnit::FootPerSecond2, "ft/s2", 0.3048},
}};

const UnitInfo& InfoOf(AccelerationUnit unit) {
    for (const UnitInfo& info : kUnits)
        if (info.unit == unit)
            return info;
    return kUnits[0];
}

// The model's length unit in metres.
Real MetresPerLength(UnitSystem units) {
    switch (units) {
    case UnitSystem::KipInch:
        return 0.0254;
    case UnitSystem::KipFoot:
        return 0.3048;
    case UnitSystem::TonneKilonewtonMetre:
    case UnitSystem::KilogramNewtonMetre:
        break;
    }
    return 1.0;
}

struct Line {
    int number = 0;
    std::string_view text;
};

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back({++number, line});
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '\v' || c == '\f'; }

std::vector<std::string_view> Tokens(std::string_view line) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSeparator(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsSeparator(line[i]))
            ++i;
        if (i > start)
            tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

bool Skipped(std::string_view line) {
    const std::string_view trimmed = Trim(line);
    return trimmed.empty() || trimmed.front() == '#';
}

class Reader {
public:
    Reader(std::string name) : name_(std::move(name)) {}

    [[noreturn]] void Fail(const std::string& message) const { throw Error(name_ + ": " + message); }
    [[noreturn]] void Fail(int line, const std::string& message) const {
        throw Error(name_ + ", line " + std::to_string(line) + ": " + message);
    }

    Real Number(int line, std::string_view token) const {
        const std::optional<Real> value = ParseFullStopReal(token);
        if (!value)
            Fail(line, "'" + std::string(token) + "' is not a number");
        return *value;
    }

    const std::string& Name() const { return name_; }

private:
    std::string name_;
};

// NPTS and DT from the fourth line of an AT2 file, in either of its two forms.
void ReadAt2Header(const Reader& reader, const Line& line, int& points, Real& step) {
    std::string text = Lower(line.text);
    for (char& c : text)
        if (c == '=')
            c = ' ';
    const std::vector<std::string_view> t = Tokens(text);
    std::string_view npts, dt;
    if (t.size() >= 4 && t[0] == "npts" && t[2] == "dt")
        npts = t[1], dt = t[3];
    else if (t.size() >= 4 && t[2] == "npts" && t[3] == "dt")
        npts = t[0], dt = t[1];
    else
        reader.Fail(line.number,
                    "expected the number of points and the time step, as in \"NPTS= 5590, DT= .0050 "
                    "SEC\" or \"4096 0.0100 NPTS, DT\", not '" +
                        std::string(Trim(line.text)) + "'");
    const Real count = reader.Number(line.number, npts);
    if (!(count >= 2.0 && count <= 1e9 && std::floor(count) == count))
        reader.Fail(line.number,
                    "the number of points must be a whole number of at least 2, not " + std::string(npts));
    points = static_cast<int>(count);
    step = reader.Number(line.number, dt);
    if (!(step > 0.0))
        reader.Fail(line.number, "the time step must be greater than 0, not " + std::string(dt));
}

GroundMotion ReadAt2(const Reader& reader, const std::vector<Line>& lines) {
    constexpr std::size_t kHeaderLines = 4;
    if (lines.size() < kHeaderLines)
        reader.Fail(lines.empty() ? 1 : lines.back().number, "an AT2 file starts with four header lines");
    GroundMotion motion;
    int points = 0;
    ReadAt2Header(reader, lines[kHeaderLines - 1], points, motion.Step);
    motion.Acceleration.reserve(static_cast<std::size_t>(points));
    for (std::size_t l = kHeaderLines; l < lines.size(); ++l)
        for (const std::string_view token : Tokens(lines[l].text)) {
            if (static_cast<int>(motion.Acceleration.size()) == points)
                reader.Fail(lines[l].number,
                            "more values than the " + std::to_string(points) + " the header gives");
            motion.Acceleration.push_back(reader.Number(lines[l].number, token));
        }
    if (static_cast<int>(motion.Acceleration.size()) < points)
        reader.Fail(lines.back().number, "the record ends after " +
                                             std::to_string(motion.Acceleration.size()) + " of the " +
                                             std::to_string(points) + " values the header gives");
    return motion;
}

GroundMotion ReadTimeAcceleration(const Reader& reader, const std::vector<Line>& lines) {
    std::vector<Real> times;
    std::vector<int> numbers;
    GroundMotion motion;
    for (const Line& line : lines) {
        if (Skipped(line.text))
            continue;
        const std::vector<std::string_view> t = Tokens(line.text);
        if (t.size() != 2)
            reader.Fail(line.number,
                        "expected a time and an acceleration, not '" + std::string(Trim(line.text)) + "'");
        times.push_back(reader.Number(line.number, t[0]));
        motion.Acceleration.push_back(reader.Number(line.number, t[1]));
        numbers.push_back(line.number);
        if (times.size() >= 2 && !(times.back() > times[times.size() - 2]))
            reader.Fail(line.number, "the times must increase, not go from " +
                                         FormatShortest(times[times.size() - 2]) + " to " +
                                         FormatShortest(times.back()));
    }
    if (times.size() < 2)
        reader.Fail("a record takes at least two samples, not " + std::to_string(times.size()));
    // The step from the whole span: the times as written are rounded, and a step from the first two
    // would carry that rounding into every later time.
    const std::size_t last = times.size() - 1;
    motion.Step = (times[last] - times[0]) / static_cast<Real>(last);
    // A thousandth of a step is far more than any printed time's rounding, far less than an uneven step.
    const Real tolerance = 1e-3 * motion.Step;
    for (std::size_t k = 1; k < last; ++k) {
        const Real expected = times[0] + static_cast<Real>(k) * motion.Step;
        if (std::abs(times[k] - expected) > tolerance)
            reader.Fail(numbers[k], "the time " + FormatShortest(times[k]) + " is off the even step of " +
                                        FormatShortest(motion.Step) + " s (" + FormatShortest(expected) +
                                        " expected)");
    }
    return motion;
}

GroundMotion ReadAccelerations(const Reader& reader, const std::vector<Line>& lines, Real step) {
    GroundMotion motion;
    motion.Step = step;
    for (const Line& line : lines) {
        if (Skipped(line.text))
            continue;
        for (const std::string_view token : Tokens(line.text))
            motion.Acceleration.push_back(reader.Number(line.number, token));
    }
    if (motion.Acceleration.size() < 2)
        reader.Fail("a record takes at least two samples, not " + std::to_string(motion.Acceleration.size()));
    return motion;
}

bool NamesNpts(const std::vector<Line>& lines) {
    return lines.size() >= 4 && Lower(lines[3].text).find("npts") != std::string::npos;
}

} // namespace

std::string_view AccelerationUnitName(AccelerationUnit unit) { return InfoOf(unit).name; }

AccelerationUnit ParseAccelerationUnit(std::string_view name) {
    return FindByName(kUnits, name, "an acceleration unit; the units are").unit;
}

Real AccelerationFactor(AccelerationUnit unit, UnitSystem units) {
    if (unit == AccelerationUnit::G)
        return StandardGravity(units);
    return InfoOf(unit).metres / MetresPerLength(units);
}

GroundMotion ParseGroundMotion(std::string_view text, const RecordOptions& options, UnitSystem units,
                               std::string name) {
    const Reader reader(std::move(name));
    if (!std::isfinite(options.Scale))
        reader.Fail("the scale factor must be a finite number, not " + FormatShortest(options.Scale));
    const std::vector<Line> lines = SplitLines(text);
    RecordFormat format = options.Format;
    if (format == RecordFormat::Detect)
        format = NamesNpts(lines) ? RecordFormat::At2
                 : options.Step   ? RecordFormat::Acceleration
                                  : RecordFormat::TimeAcceleration;
    GroundMotion motion;
    switch (format) {
    case RecordFormat::At2:
        motion = ReadAt2(reader, lines);
        break;
    case RecordFormat::TimeAcceleration:
        motion = ReadTimeAcceleration(reader, lines);
        break;
    case RecordFormat::Acceleration:
    case RecordFormat::Detect:
        if (!options.Step)
            reader.Fail("a record of accelerations only takes its time step");
        if (!(*options.Step > 0.0 && std::isfinite(*options.Step)))
            reader.Fail("the time step must be greater than 0, not " + FormatShortest(*options.Step));
        motion = ReadAccelerations(reader, lines, *options.Step);
        break;
    }
    const Real factor = AccelerationFactor(options.Unit, units) * options.Scale;
    for (Real& a : motion.Acceleration)
        a *= factor;
    motion.Name = reader.Name();
    return motion;
}

GroundMotion ReadGroundMotion(const std::string& path, const RecordOptions& options, UnitSystem units) {
    const std::string text =
        ReadFileBytes(path, kMaxRecordBytes, "a record of a million samples is smaller; is it a record?");
    return ParseGroundMotion(text, options, units, std::filesystem::path(path).filename().string());
}

} // namespace modeshape
