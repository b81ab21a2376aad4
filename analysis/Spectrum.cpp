#include "Spectrum.h"

#include "numeric/Conversions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

namespace modeshape {

namespace {

// --- Tables ---

constexpr std::array<std::array<Real, 2>, 6> kAlphaMax = {{
    {0.04, 0.28}, // 6
    {0.08, 0.50}, // 7
    {0.12, 0.72}, // 7 (0.15g)
    {0.16, 0.90}, // 8
    {0.24, 1.20}, // 8 (0.30g)
    {0.32, 1.40}, // 9
}};

// [level][group - 1][site]; the rare rows are the frequent ones plus 0.05 s, written out so that each is
// the nearest Real to its decimal value.
constexpr std::array<std::array<std::array<Real, 5>, kDesignGroups>, 2> kTg = {{
    {{{0.20, 0.25, 0.35, 0.45, 0.65}, {0.25, 0.30, 0.40, 0.55, 0.75}, {0.30, 0.35, 0.45, 0.65, 0.90}}},
    {{{0.25, 0.30, 0.40, 0.50, 0.70}, {0.30, 0.35, 0.45, 0.60, 0.80}, {0.35, 0.40, 0.50, 0.70, 0.95}}},
}};

// [type - 1][ground]
constexpr std::array<std::array<Ec8GroundParameters, 5>, 2> kEc8Ground = {{
    {{{1.00, 0.15, 0.40, 2.0},
      {1.20, 0.15, 0.50, 2.0},
      {1.15, 0.20, 0.60, 2.0},
      {1.35, 0.20, 0.80, 2.0},
      {1.40, 0.15, 0.50, 2.0}}},
    {{{1.00, 0.05, 0.25, 1.2},
      {1.35, 0.05, 0.25, 1.2},
      {1.50, 0.10, 0.25, 1.2},
      {1.80, 0.10, 0.30, 1.2},
      {1.60, 0.05, 0.25, 1.2}}},
}};

constexpr Real kGbMaxPeriod = 6.0;
constexpr Real kEc8MaxPeriod = 4.0;
constexpr Real kGbTgMin = 0.1; // the rising branch ends here
constexpr Real kGbTgMax = 1.2; // 5 Tg, the end of the curved branch, may not pass 6 s

// --- Texts ---

std::string Seconds(Real t) { return FormatShortest(t) + " s"; }

std::string Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(" \t");
    return std::string(s.substr(first, last - first + 1));
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Numbers of the text forms are read with '.' whatever the locale, correctly rounded, so that the
// shortest text of a value reads back as the same value and a typed 0.35 is written out as 0.35.
Real ParseNumber(std::string_view text) {
    std::string_view digits = text;
    // from_chars takes a minus but no plus; one sign at most either way.
    if (!digits.empty() && digits.front() == '+' && (digits.size() == 1 || digits[1] != '-'))
        digits.remove_prefix(1);
    double value = 0.0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
        throw Error(InvalidFloatMessage(text));
    return value;
}

// --- Parameter checks ---

void RequirePositive(std::string_view code, std::string_view name, Real value, std::string_view unit = "") {
    if (!(value > 0.0 && std::isfinite(value)))
        throw Error(std::string(code) + " spectrum: " + std::string(name) + " must be greater than 0, not " +
                    FormatShortest(value) + std::string(unit));
}

void Check(const Gb50011Parameters& p) {
    RequirePositive("GB 50011", "alpha_max", p.AlphaMax);
    if (!(p.Tg >= kGbTgMin && p.Tg <= kGbTgMax))
        throw Error("GB 50011 spectrum: tg must be from 0.1 s to 1.2 s (the rising branch ends at 0.1 s and "
                    "5 tg may not pass 6 s), not " +
                    Seconds(p.Tg));
    if (!(p.Damping > 0.0 && p.Damping < 1.0))
        throw Error("GB 50011 spectrum: damping is a ratio between 0 and 1 (0.05 for 5 %), not " +
                    FormatShortest(p.Damping));
}

void Check(const Asce7Parameters& p) {
    RequirePositive("ASCE 7", "sds", p.Sds);
    RequirePositive("ASCE 7", "sd1", p.Sd1);
    RequirePositive("ASCE 7", "tl", p.Tl, " s");
    const Real ts = Store(Div(p.Sd1, p.Sds));
    if (p.Tl < ts)
        throw Error("ASCE 7 spectrum: tl (" + Seconds(p.Tl) + ") may not be shorter than TS = sd1/sds (" +
                    Seconds(ts) + ")");
}

void Check(const Ec8Parameters& p) {
    if (p.Type != Ec8SpectrumType::Type1 && p.Type != Ec8SpectrumType::Type2)
        throw Error("EN 1998-1 spectrum: type must be 1 or 2");
    if (std::find(kGroundTypes.begin(), kGroundTypes.end(), p.Ground) == kGroundTypes.end())
        throw Error("EN 1998-1 spectrum: ground must be A, B, C, D or E");
    RequirePositive("EN 1998-1", "ag", p.Ag);
    if (!(p.Damping >= 1.0 && p.Damping < 100.0))
        throw Error("EN 1998-1 spectrum: damping is in percent, from 1 to below 100 (5 for 5 %), not " +
                    FormatShortest(p.Damping));
}

std::string TableName(const SpectrumTable& t) {
    return t.Source.empty() ? std::string("Spectrum table") : "Spectrum table '" + t.Source + "'";
}

// what is wrong with point i (0-based) after point i - 1, or nothing.
std::optional<std::string> PointProblem(const std::vector<SpectrumPoint>& points, std::size_t i) {
    const SpectrumPoint& p = points[i];
    if (!(p.Period >= 0.0 && std::isfinite(p.Period)))
        return "the period " + Seconds(p.Period) + " is not a period of 0 s or more";
    if (!(p.Value >= 0.0 && std::isfinite(p.Value)))
        return "the value " + FormatShortest(p.Value) + " is not 0 or more";
    if (i > 0 && !(p.Period > points[i - 1].Period))
        return "the period " + Seconds(p.Period) + " is not longer than the " +
               Seconds(points[i - 1].Period) + " before it";
    return std::nullopt;
}

constexpr const char* kTooFewPoints = " has fewer than two points";

void Check(const SpectrumTable& t) {
    if (t.Points.size() < 2)
        throw Error(TableName(t) + kTooFewPoints);
    for (std::size_t i = 0; i < t.Points.size(); ++i)
        if (const auto problem = PointProblem(t.Points, i))
            throw Error(TableName(t) + ", point " + std::to_string(i + 1) + ": " + *problem);
}

// --- Evaluation, in extended precision ---

Ext Curve(const Gb50011Parameters& p, Ext t) {
    const auto [gamma, eta1, eta2] = Gb50011DampingFactors(p.Damping);
    const Ext tg = p.Tg;
    Ext factor;
    if (t < 0.1L)
        factor = 0.45L + (eta2 - 0.45L) * t / 0.1L;
    else if (t <= tg)
        factor = eta2;
    else if (t <= 5.0L * tg)
        factor = std::pow(tg / t, gamma) * eta2;
    else
        factor = eta2 * std::pow(0.2L, gamma) - eta1 * (t - 5.0L * tg);
    return factor * p.AlphaMax;
}

Ext Curve(const Asce7Parameters& p, Ext t) {
    const Ext sds = p.Sds;
    const Ext sd1 = p.Sd1;
    const Ext ts = sd1 / sds;
    const Ext t0 = 0.2L * ts;
    if (t < t0)
        return sds * (0.4L + 0.6L * t / t0);
    if (t <= ts)
        return sds;
    if (t <= p.Tl)
        return sd1 / t;
    return sd1 * p.Tl / (t * t);
}

Ext Curve(const Ec8Parameters& p, Ext t) {
    const Ec8GroundParameters g = Ec8Ground(p.Type, p.Ground);
    const Ext eta = Ec8DampingCorrection(p.Damping);
    const Ext agS = static_cast<Ext>(p.Ag) * g.S;
    if (t <= g.Tb)
        return agS * (1.0L + t / g.Tb * (2.5L * eta - 1.0L));
    if (t <= g.Tc)
        return agS * eta * 2.5L;
    if (t <= g.Td)
        return agS * eta * 2.5L * g.Tc / t;
    return agS * eta * 2.5L * g.Tc * g.Td / (t * t);
}

Ext Curve(const SpectrumTable& table, Ext t) {
    const auto& points = table.Points;
    if (t <= points.front().Period)
        return points.front().Value;
    if (t >= points.back().Period)
        return points.back().Value;
    // The first point with a longer period; the one before it is at or below t.
    const auto upper = std::upper_bound(points.begin(), points.end(), t,
                                        [](Ext value, const SpectrumPoint& p) { return value < p.Period; });
    const SpectrumPoint& b = *upper;
    const SpectrumPoint& a = *(upper - 1);
    const Ext fraction = (t - a.Period) / (static_cast<Ext>(b.Period) - a.Period);
    return a.Value + fraction * (static_cast<Ext>(b.Value) - a.Value);
}

// --- The text form ---

constexpr const char* kSpecExample = "gb50011:alpha_max=0.08,tg=0.35";
constexpr const char* kKinds = "gb50011, asce7, ec8 and table";

// The name=value list after the kind, checked against the names the kind has.
class ParameterList {
public:
    ParameterList(std::string kind, std::string_view text, std::vector<std::string_view> names)
        : kind_(std::move(kind)), names_(std::move(names)) {
        if (Trim(text).empty())
            return;
        std::size_t start = 0;
        while (true) {
            const std::size_t comma = text.find(',', start);
            Add(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
            if (comma == std::string_view::npos)
                break;
            start = comma + 1;
        }
    }

    const std::string* Find(std::string_view name) const {
        for (const auto& [key, value] : items_)
            if (key == name)
                return &value;
        return nullptr;
    }

    const std::string& Text(std::string_view name) const {
        if (const std::string* value = Find(name))
            return *value;
        throw Error(kind_ + " needs " + std::string(name) + "; write e.g. " + Example());
    }

    Real Number(std::string_view name) const { return Convert(name, Text(name)); }

    Real Number(std::string_view name, Real fallback) const {
        const std::string* value = Find(name);
        return value ? Convert(name, *value) : fallback;
    }

    [[noreturn]] void Fail(std::string_view what) const { throw Error(kind_ + ": " + std::string(what)); }

private:
    void Add(std::string_view item) {
        const std::string trimmed = Trim(item);
        if (trimmed.empty())
            Fail("a parameter is empty; write name=value, separated by commas");
        const std::size_t eq = trimmed.find('=');
        if (eq == std::string::npos)
            Fail("'" + trimmed + "' is not name=value (decimals are written with '.')");
        std::string key = Lower(Trim(std::string_view(trimmed).substr(0, eq)));
        std::string value = Trim(std::string_view(trimmed).substr(eq + 1));
        if (std::find(names_.begin(), names_.end(), key) == names_.end())
            throw Error(kind_ + " has no parameter '" + key + "'; its parameters are " + NameList());
        if (Find(key))
            Fail(key + " is given twice");
        if (value.empty())
            Fail(key + " has no value");
        items_.emplace_back(std::move(key), std::move(value));
    }

    Real Convert(std::string_view name, const std::string& text) const {
        try {
            return ParseNumber(text);
        } catch (const Error& e) {
            Fail(std::string(name) + ": " + e.what());
        }
    }

    std::string NameList() const {
        std::string list;
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (i > 0)
                list += i + 1 == names_.size() ? " and " : ", ";
            list += names_[i];
        }
        return list;
    }

    std::string Example() const {
        if (kind_ == "asce7")
            return "asce7:sds=1.0,sd1=0.6,tl=8";
        if (kind_ == "ec8")
            return "ec8:type=1,ground=B,ag=0.25";
        return kSpecExample;
    }

    std::string kind_;
    std::vector<std::string_view> names_;
    std::vector<std::pair<std::string, std::string>> items_;
};

Ec8SpectrumType ParseEc8Type(const ParameterList& list) {
    const std::string& text = list.Text("type");
    if (text == "1")
        return Ec8SpectrumType::Type1;
    if (text == "2")
        return Ec8SpectrumType::Type2;
    list.Fail("type must be 1 or 2, not '" + text + "'");
}

GroundType ParseGround(const ParameterList& list) {
    const std::string& text = list.Text("ground");
    if (text.size() == 1)
        for (const GroundType g : kGroundTypes)
            if (text[0] == GroundTypeName(g) || text[0] == GroundTypeName(g) - 'A' + 'a')
                return g;
    list.Fail("ground must be A, B, C, D or E, not '" + text +
              "' (grounds S1 and S2 need a spectrum of their own, given as a table)");
}

// Checks the parameters as a spectrum would, with the same messages.
template <class Parameters> Parameters Checked(Parameters p) {
    Check(p);
    return p;
}

} // namespace

std::string_view IntensityName(SeismicIntensity intensity) {
    switch (intensity) {
    case SeismicIntensity::Six:
        return "6";
    case SeismicIntensity::Seven:
        return "7";
    case SeismicIntensity::Seven015g:
        return "7 (0.15g)";
    case SeismicIntensity::Eight:
        return "8";
    case SeismicIntensity::Eight030g:
        return "8 (0.30g)";
    case SeismicIntensity::Nine:
        return "9";
    }
    throw Error("Unknown seismic intensity");
}

std::string_view EarthquakeLevelName(EarthquakeLevel level) {
    return level == EarthquakeLevel::Rare ? "rare" : "frequent";
}

std::string_view SiteClassName(SiteClass site) {
    static constexpr std::array<std::string_view, 5> names = {"I0", "I1", "II", "III", "IV"};
    return names.at(static_cast<std::size_t>(site));
}

Real Gb50011AlphaMax(SeismicIntensity intensity, EarthquakeLevel level) {
    return kAlphaMax.at(static_cast<std::size_t>(intensity)).at(level == EarthquakeLevel::Rare ? 1 : 0);
}

Real Gb50011Tg(int designGroup, SiteClass site, EarthquakeLevel level) {
    if (designGroup < 1 || designGroup > kDesignGroups)
        throw Error("GB 50011 has design groups 1 to 3, not " + std::to_string(designGroup));
    return kTg[level == EarthquakeLevel::Rare ? 1 : 0][static_cast<std::size_t>(designGroup - 1)].at(
        static_cast<std::size_t>(site));
}

Gb50011Factors Gb50011DampingFactors(Real damping) {
    const Ext z = damping;
    const Ext excess = 0.05L - z;
    Gb50011Factors f;
    f.Gamma = 0.9L + excess / (0.3L + 6.0L * z);
    f.Eta1 = std::max(0.0L, 0.02L + excess / (4.0L + 32.0L * z));
    f.Eta2 = std::max(0.55L, 1.0L + excess / (0.08L + 1.6L * z));
    return f;
}

char GroundTypeName(GroundType ground) { return static_cast<char>('A' + static_cast<int>(ground)); }

Ec8GroundParameters Ec8Ground(Ec8SpectrumType type, GroundType ground) {
    return kEc8Ground.at(type == Ec8SpectrumType::Type2 ? 1 : 0).at(static_cast<std::size_t>(ground));
}

Ext Ec8DampingCorrection(Real dampingPercent) {
    return std::max(0.55L, std::sqrt(10.0L / (5.0L + dampingPercent)));
}

SpectrumTable ParseSpectrumTable(std::string_view text, std::string source) {
    SpectrumTable table;
    table.Source = std::move(source);
    const auto fail = [&](int line, const std::string& what) {
        throw Error(TableName(table) + ", line " + std::to_string(line) + ": " + what);
    };
    int lineNumber = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        // Lines end at CR LF, CR or LF.
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
        ++lineNumber;

        if (const auto hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        std::vector<std::string_view> fields;
        std::size_t i = 0;
        while (i < line.size()) {
            const std::size_t first = line.find_first_not_of(" \t,;", i);
            if (first == std::string_view::npos)
                break;
            const std::size_t last = std::min(line.find_first_of(" \t,;", first), line.size());
            fields.push_back(line.substr(first, last - first));
            i = last;
        }
        if (fields.empty())
            continue;
        if (fields.size() != 2)
            fail(lineNumber, "expected a period and a value, found " + std::to_string(fields.size()) +
                                 (fields.size() == 1 ? " number" : " numbers"));
        SpectrumPoint point{};
        try {
            point.Period = ParseNumber(fields[0]);
            point.Value = ParseNumber(fields[1]);
        } catch (const Error& e) {
            fail(lineNumber, e.what());
        }
        table.Points.push_back(point);
        if (const auto problem = PointProblem(table.Points, table.Points.size() - 1))
            fail(lineNumber, *problem);
    }
    if (table.Points.size() < 2)
        throw Error(TableName(table) + kTooFewPoints);
    return table;
}

SpectrumChoice ParseSpectrumChoice(std::string_view text) {
    const std::string whole = Trim(text);
    if (whole.empty())
        throw Error(std::string("No spectrum is given; write e.g. ") + kSpecExample);
    const std::size_t colon = whole.find(':');
    if (colon == std::string::npos)
        throw Error("'" + whole + "' is not a spectrum; write kind:parameters, e.g. " + kSpecExample +
                    " (the kinds are " + kKinds + ")");
    const std::string kind = Lower(Trim(std::string_view(whole).substr(0, colon)));
    const std::string_view rest = std::string_view(whole).substr(colon + 1);

    if (kind == "table") {
        std::string path = Trim(rest);
        if (path.empty())
            throw Error("table: the file name is missing; write table:FILE");
        return SpectrumTableFile{std::move(path)};
    }
    if (kind == "gb50011") {
        const ParameterList list(kind, rest, {"alpha_max", "tg", "damping"});
        Gb50011Parameters p;
        p.AlphaMax = list.Number("alpha_max");
        p.Tg = list.Number("tg");
        p.Damping = list.Number("damping", p.Damping);
        return Checked(p);
    }
    if (kind == "asce7") {
        const ParameterList list(kind, rest, {"sds", "sd1", "tl"});
        Asce7Parameters p;
        p.Sds = list.Number("sds");
        p.Sd1 = list.Number("sd1");
        p.Tl = list.Number("tl");
        return Checked(p);
    }
    if (kind == "ec8") {
        const ParameterList list(kind, rest, {"type", "ground", "ag", "damping"});
        Ec8Parameters p;
        p.Type = ParseEc8Type(list);
        p.Ground = ParseGround(list);
        p.Ag = list.Number("ag");
        p.Damping = list.Number("damping", p.Damping);
        return Checked(p);
    }
    throw Error("Unknown spectrum kind '" + kind + "'; the kinds are " + kKinds);
}

std::string FormatSpectrumChoice(const SpectrumChoice& choice) {
    struct Writer {
        std::string operator()(const Gb50011Parameters& p) const {
            return "gb50011:alpha_max=" + FormatShortest(p.AlphaMax) + ",tg=" + FormatShortest(p.Tg) +
                   ",damping=" + FormatShortest(p.Damping);
        }
        std::string operator()(const Asce7Parameters& p) const {
            return "asce7:sds=" + FormatShortest(p.Sds) + ",sd1=" + FormatShortest(p.Sd1) +
                   ",tl=" + FormatShortest(p.Tl);
        }
        std::string operator()(const Ec8Parameters& p) const {
            return "ec8:type=" + std::to_string(static_cast<int>(p.Type)) +
                   ",ground=" + GroundTypeName(p.Ground) + ",ag=" + FormatShortest(p.Ag) +
                   ",damping=" + FormatShortest(p.Damping);
        }
        std::string operator()(const SpectrumTableFile& t) const { return "table:" + t.Path; }
    };
    return std::visit(Writer{}, choice);
}

Spectrum::Spectrum(Definition definition) : definition_(std::move(definition)) {
    std::visit([](const auto& p) { Check(p); }, definition_);
}

Real Spectrum::MaxPeriod() const {
    if (std::holds_alternative<Gb50011Parameters>(definition_))
        return kGbMaxPeriod;
    if (std::holds_alternative<Ec8Parameters>(definition_))
        return kEc8MaxPeriod;
    return std::numeric_limits<Real>::infinity();
}

std::string_view Spectrum::Code() const {
    struct Namer {
        std::string_view operator()(const Gb50011Parameters&) const { return "GB 50011"; }
        std::string_view operator()(const Asce7Parameters&) const { return "ASCE 7"; }
        std::string_view operator()(const Ec8Parameters&) const { return "EN 1998-1"; }
        std::string_view operator()(const SpectrumTable&) const { return "table"; }
    };
    return std::visit(Namer{}, definition_);
}

std::string Spectrum::Description() const {
    return FormatSpectrumChoice(std::visit(
        [](const auto& p) -> SpectrumChoice {
            if constexpr (std::is_same_v<std::decay_t<decltype(p)>, SpectrumTable>)
                return SpectrumTableFile{p.Source};
            else
                return p;
        },
        definition_));
}

Real Spectrum::Evaluate(Real period) const {
    if (!(period >= 0.0))
        throw Error("A spectrum has no value at a period of " + Seconds(period));
    if (period > MaxPeriod())
        throw Error("A period of " + Seconds(period) + " is beyond the " + Seconds(MaxPeriod()) + " that " +
                    std::string(Code()) + " defines");
    return Store(std::visit([&](const auto& p) { return Curve(p, period); }, definition_));
}

Real Spectrum::EvaluateMode(int mode, Real period) const {
    const auto subject = [mode] { return "Mode " + std::to_string(mode) + " has a period of "; };
    if (!(period > 0.0))
        throw Error(subject() + Seconds(period) + "; a spectrum needs a positive period");
    if (period > MaxPeriod()) {
        // Three decimals as the window shows periods, unless they round down onto the limit.
        std::string text = FormatFixed(period, 3, '.');
        if (!(ParseNumber(text) > MaxPeriod()))
            text = FormatShortest(period);
        throw Error(subject() + text + " s, beyond the " + Seconds(MaxPeriod()) + " that " +
                    std::string(Code()) + " defines");
    }
    return Evaluate(period);
}

Spectrum MakeSpectrum(const SpectrumChoice& choice, const TableLoader& loadTable) {
    return Spectrum(std::visit(
        [&](const auto& p) -> Spectrum::Definition {
            if constexpr (std::is_same_v<std::decay_t<decltype(p)>, SpectrumTableFile>) {
                if (!loadTable)
                    throw Error("The spectrum table '" + p.Path + "' cannot be read here");
                return ParseSpectrumTable(loadTable(p.Path), p.Path);
            } else {
                return p;
            }
        },
        choice));
}

} // namespace modeshape
