// The codes' parameter descriptions against the checks, the text form and the help they drive, and the one
// conversion of the building's damping ratio.
#include "TestModels.h"
#include "analysis/Spectrum.h"
#include "analysis/SpectrumHelp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace modeshape {
namespace {

using test::MessageOf;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kTiny = std::numeric_limits<double>::min(); // just inside an open bound at 0

// Valid values of the text-form parameters, in order. ASCE 7's SD1 is tiny so that TS = SD1/SDS stays
// below every TL and SDS the bounds are tried with.
std::vector<Real> ValidValues(const CodeDescription& code) {
    if (&code == &kGb50011)
        return {0.08, 0.35, 0.05};
    if (&code == &kAsce7)
        return {1.0, kTiny, 8.0};
    if (&code == &kEc8Design)
        return {1, 1, 0.25, 3.0, 0.2}; // the design spectrum, type 1 on ground B, q = 3
    return {1, 1, 0.25, 5.0};          // EN 1998-1, type 1 on ground B
}

constexpr const char* kAccepted = "(no error)";

// The message of the spectrum with one value replaced, and of the parser reading it; kAccepted when none.
std::string SpectrumMessage(const CodeDescription& code, std::size_t index, Real value) {
    std::vector<Real> values = ValidValues(code);
    values[index] = value;
    const SpectrumChoice choice = CodeChoice(code, values);
    return MessageOf([&] { MakeSpectrum(choice, nullptr); });
}

std::string ParserMessage(const CodeDescription& code, std::size_t index, Real value) {
    std::vector<Real> values = ValidValues(code);
    values[index] = value;
    const std::string text = FormatSpectrumChoice(CodeChoice(code, values));
    return MessageOf([&] { ParseSpectrumChoice(text); });
}

// --- Ranges ---

// Hand-written: every finite bound just inside and just outside, with the messages users have seen.
TEST(SpectrumRangeBoundsTest, ChecksAtEveryBound) {
    const struct {
        const CodeDescription* code;
        std::size_t index;
        double value;
        const char* message; // kAccepted to be accepted
    } cases[] = {
        {&kGb50011, 0, 0.0, "GB 50011 spectrum: alpha_max must be greater than 0, not 0"},
        {&kGb50011, 0, kTiny, kAccepted},
        {&kGb50011, 1, std::nextafter(0.1, 0.0),
         "GB 50011 spectrum: tg must be from 0.1 s to 1.2 s (the rising branch ends at 0.1 s and 5 tg may "
         "not "
         "pass 6 s), not 0.09999999999999999 s"},
        {&kGb50011, 1, 0.1, kAccepted},
        {&kGb50011, 1, 1.2, kAccepted},
        {&kGb50011, 1, std::nextafter(1.2, 2.0),
         "GB 50011 spectrum: tg must be from 0.1 s to 1.2 s (the rising branch ends at 0.1 s and 5 tg may "
         "not "
         "pass 6 s), not 1.2000000000000002 s"},
        {&kGb50011, 2, 0.0, "GB 50011 spectrum: damping is a ratio between 0 and 1 (0.05 for 5 %), not 0"},
        {&kGb50011, 2, kTiny, kAccepted},
        {&kGb50011, 2, std::nextafter(1.0, 0.0), kAccepted},
        {&kGb50011, 2, 1.0, "GB 50011 spectrum: damping is a ratio between 0 and 1 (0.05 for 5 %), not 1"},
        {&kAsce7, 0, 0.0, "ASCE 7 spectrum: sds must be greater than 0, not 0"},
        {&kAsce7, 0, kTiny, kAccepted},
        {&kAsce7, 1, 0.0, "ASCE 7 spectrum: sd1 must be greater than 0, not 0"},
        {&kAsce7, 1, kTiny, kAccepted},
        {&kAsce7, 2, 0.0, "ASCE 7 spectrum: tl must be greater than 0, not 0 s"},
        {&kAsce7, 2, kTiny, kAccepted},
        {&kEc8, 2, 0.0, "EN 1998-1 spectrum: ag must be greater than 0, not 0"},
        {&kEc8, 2, kTiny, kAccepted},
        {&kEc8, 3, std::nextafter(1.0, 0.0),
         "EN 1998-1 spectrum: damping is in percent, from 1 to below 100 (5 for 5 %), not "
         "0.9999999999999999"},
        {&kEc8, 3, 1.0, kAccepted},
        {&kEc8, 3, std::nextafter(100.0, 0.0), kAccepted},
        {&kEc8, 3, 100.0,
         "EN 1998-1 spectrum: damping is in percent, from 1 to below 100 (5 for 5 %), not 100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code->Name) + " " + std::to_string(c.index) + " " +
                     FormatShortest(c.value));
        EXPECT_EQ(SpectrumMessage(*c.code, c.index, c.value), c.message);
        EXPECT_EQ(ParserMessage(*c.code, c.index, c.value), c.message);
    }
}

// Every number of every code, from its description: just inside each bound passes, just outside fails
// naming the parameter and the value; without an upper bound infinity fails, and NaN always.
TEST(SpectrumRangeBoundsTest, EveryDescribedRangeIsTheCheckedOne) {
    for (const CodeDescription* code : kSpectrumCodes) {
        for (std::size_t i = 0; i < TextParameterCount(*code); ++i) {
            const ParameterDescription& p = TextParameter(*code, i);
            if (p.IsChoice())
                continue;
            SCOPED_TRACE(std::string(code->Name) + " " + std::string(p.Name));
            const ParameterRange& r = p.Range;
            const auto expectRejected = [&](double value) {
                const std::string message = SpectrumMessage(*code, i, value);
                const std::string subject =
                    std::string(code->Name) + " spectrum: " + std::string(p.Name) + " ";
                EXPECT_EQ(message.rfind(subject, 0), 0u) << message;
                const std::string tail =
                    ", not " + FormatShortest(value) + (p.Unit == ParameterUnit::Seconds ? " s" : "");
                EXPECT_EQ(message.substr(message.size() - std::min(message.size(), tail.size())), tail);
            };
            const double aboveLow = r.Low == 0.0 ? kTiny : std::nextafter(r.Low, kInf);
            const double belowLow = std::nextafter(r.Low, -kInf);
            EXPECT_EQ(SpectrumMessage(*code, i, r.LowClosed ? r.Low : aboveLow), kAccepted);
            expectRejected(r.LowClosed ? belowLow : r.Low);
            if (std::isinf(r.High)) {
                EXPECT_FALSE(r.HighClosed);
                expectRejected(kInf);
            } else {
                EXPECT_EQ(SpectrumMessage(*code, i, r.HighClosed ? r.High : std::nextafter(r.High, -kInf)),
                          kAccepted);
                expectRejected(r.HighClosed ? std::nextafter(r.High, kInf) : r.High);
            }
            expectRejected(std::nan(""));
        }
    }
}

TEST(SpectrumRangeBoundsTest, ChoicesAreCheckedByTheirValues) {
    const struct {
        std::size_t index;
        double value;
        const char* spectrum;
        const char* parser;
    } cases[] = {
        {0, 0, "EN 1998-1 spectrum: type must be 1 or 2", "ec8: type must be 1 or 2, not '0'"},
        {0, 3, "EN 1998-1 spectrum: type must be 1 or 2", "ec8: type must be 1 or 2, not '3'"},
        {0, 2, kAccepted, kAccepted},
        {1, -1, "EN 1998-1 spectrum: ground must be A, B, C, D or E",
         "ec8: ground must be A, B, C, D or E, not '-1' (grounds S1 and S2 need a spectrum of their own, "
         "given "
         "as a table)"},
        {1, 5, "EN 1998-1 spectrum: ground must be A, B, C, D or E",
         "ec8: ground must be A, B, C, D or E, not '5' (grounds S1 and S2 need a spectrum of their own, "
         "given "
         "as a table)"},
        {1, 4, kAccepted, kAccepted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " " + FormatShortest(c.value));
        EXPECT_EQ(SpectrumMessage(kEc8, c.index, c.value), c.spectrum);
        EXPECT_EQ(ParserMessage(kEc8, c.index, c.value), c.parser);
    }
}

// --- Descriptions ---

TEST(SpectrumDescriptionsTest, DefaultsAreValidAndAgreeWithTheTables) {
    // The elastic spectra; the EN 1998-1 design spectrum has a test of its own below.
    for (const CodeDescription* code : {&kGb50011, &kAsce7, &kEc8}) {
        std::set<std::string_view> keys, names;
        for (const ParameterDescription& p : code->Parameters) {
            SCOPED_TRACE(std::string(code->Name) + " " + std::string(p.Key));
            EXPECT_TRUE(keys.insert(p.Key).second);
            if (p.InTextForm()) {
                EXPECT_TRUE(names.insert(p.Name).second);
            }
            EXPECT_FALSE(p.Label.empty());
            EXPECT_FALSE(p.Help.empty());
            EXPECT_EQ(p.Clause.rfind(code->Name, 0), 0u) << p.Clause;
            if (p.IsChoice()) {
                EXPECT_NE(FindChoice(p, static_cast<int>(p.Default)), nullptr);
            } else {
                EXPECT_TRUE(InRange(p.Range, p.Default));
            }
            // Only a parameter the text form may leave out has a default there; the damping is one.
            EXPECT_EQ(p.IsBuildingDamping(), p.InTextForm() && !p.Required);
        }
    }
    // Intensity 7, frequent earthquake: 0.08 (table 5.1.4-1); design group 1, site class II: 0.35 s
    // (table 5.1.4-2).
    std::vector<Real> defaults;
    for (const ParameterDescription& p : kGb50011.Parameters)
        if (p.InTextForm())
            defaults.push_back(p.Default);
    EXPECT_EQ(defaults, (std::vector<Real>{0.08, 0.35, 0.05}));
    for (const ParameterDescription& p : kGb50011.Parameters) {
        if (!p.Lookup.Value)
            continue;
        std::vector<int> choices;
        for (const std::string_view key : p.Lookup.From)
            for (const ParameterDescription& selector : kGb50011.Parameters)
                if (selector.Key == key)
                    choices.push_back(static_cast<int>(selector.Default));
        EXPECT_EQ(p.Lookup.Value(choices), p.Default) << p.Key;
    }
}

// --- Text form ---

TEST(SpectrumDescriptionsTest, TheDesignSpectrumsDefaultsAreValid) {
    std::set<std::string_view> keys, names;
    for (const ParameterDescription& p : kEc8Design.Parameters) {
        SCOPED_TRACE(std::string(p.Key));
        EXPECT_TRUE(keys.insert(p.Key).second);
        EXPECT_TRUE(names.insert(p.Name).second);
        EXPECT_FALSE(p.Label.empty());
        EXPECT_FALSE(p.Help.empty());
        EXPECT_EQ(p.Clause.rfind("EN 1998-1, ", 0), 0u) << p.Clause;
        if (p.IsChoice()) {
            EXPECT_NE(FindChoice(p, static_cast<int>(p.Default)), nullptr);
        } else {
            EXPECT_TRUE(InRange(p.Range, p.Default));
        }
        // q stands for the damping: the window's damping ratio has nothing to set here.
        EXPECT_FALSE(p.IsBuildingDamping());
        // Only β may be left out of the text form, at the value 3.2.2.5 (4) recommends.
        EXPECT_EQ(p.Required, p.Key != "Beta");
    }
    EXPECT_EQ(kEc8Design.Parameters.back().Default, 0.2);
}

TEST(SpectrumCodesTextTest, EveryCodesCanonicalTextReadsBack) {
    const struct {
        std::vector<Real> values;
        const char* text;
    } cases[] = {
        {{0.08, 0.35, 0.05}, "gb50011:alpha_max=0.08,tg=0.35,damping=0.05"},
        {{1.4, 1.2, 0.999}, "gb50011:alpha_max=1.4,tg=1.2,damping=0.999"},
        {{1.0, 0.6, 8.0}, "asce7:sds=1,sd1=0.6,tl=8"},
        {{2.5e-3, 1e-3, 0.4}, "asce7:sds=0.0025,sd1=0.001,tl=0.4"},
        {{1, 0, 0.25, 5.0}, "ec8:type=1,ground=A,ag=0.25,damping=5"},
        {{2, 4, 0.1, 99.5}, "ec8:type=2,ground=E,ag=0.1,damping=99.5"},
    };
    const CodeDescription* codes[] = {&kGb50011, &kGb50011, &kAsce7, &kAsce7, &kEc8, &kEc8};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text);
        const SpectrumChoice choice = CodeChoice(*codes[i], cases[i].values);
        EXPECT_EQ(FormatSpectrumChoice(choice), cases[i].text);
        const SpectrumChoice read = ParseSpectrumChoice(cases[i].text);
        EXPECT_EQ(CodeOf(read), codes[i]);
        EXPECT_EQ(std::visit(
                      [](const auto& p) {
                          if constexpr (std::is_same_v<std::decay_t<decltype(p)>, SpectrumTableFile>)
                              return std::vector<Real>{};
                          else
                              return TextValues(p);
                      },
                      read),
                  cases[i].values);
        EXPECT_EQ(MakeSpectrum(read, nullptr).Description(), cases[i].text);
    }
    // Every ground of either type.
    for (const int type : {1, 2})
        for (const GroundType g : kGroundTypes) {
            const Ec8Parameters p{static_cast<Ec8SpectrumType>(type), g, 0.3, 5.0};
            const std::string text = FormatSpectrumChoice(p);
            EXPECT_EQ(text, "ec8:type=" + std::to_string(type) + ",ground=" + GroundTypeName(g) +
                                ",ag=0.3,damping=5");
            const auto back = std::get<Ec8Parameters>(ParseSpectrumChoice(text));
            EXPECT_EQ(back.Type, p.Type);
            EXPECT_EQ(back.Ground, p.Ground);
        }
}

// --- Damping ---

TEST(SpectrumDampingTest, EachCodeInItsOwnTerms) {
    // GB 50011 takes the ratio itself, EN 1998-1 the percentage; 0.125 and 12.5 are exact.
    SpectrumChoice gb = Gb50011Parameters{0.08, 0.35, 0.03};
    EXPECT_EQ(BuildingDamping(gb), 0.03);
    SetBuildingDamping(gb, 0.125);
    EXPECT_EQ(std::get<Gb50011Parameters>(gb).Damping, 0.125);
    EXPECT_EQ(std::get<Gb50011Parameters>(gb).AlphaMax, 0.08);

    SpectrumChoice ec8 = Ec8Parameters{Ec8SpectrumType::Type2, GroundType::C, 0.2, 12.5};
    EXPECT_EQ(BuildingDamping(ec8), 0.125);
    SetBuildingDamping(ec8, 0.05);
    EXPECT_EQ(std::get<Ec8Parameters>(ec8).Damping, 5.0);
    EXPECT_EQ(std::get<Ec8Parameters>(ec8).Ground, GroundType::C);
    EXPECT_EQ(FormatSpectrumChoice(ec8), "ec8:type=2,ground=C,ag=0.2,damping=5");

    // ASCE 7 and a table have no damping of their own: nothing is read and nothing changes.
    SpectrumChoice asce = Asce7Parameters{1.0, 0.6, 8.0};
    EXPECT_EQ(BuildingDamping(asce), std::nullopt);
    SetBuildingDamping(asce, 0.1);
    EXPECT_EQ(FormatSpectrumChoice(asce), "asce7:sds=1,sd1=0.6,tl=8");
    SpectrumChoice table = SpectrumTableFile{"site.txt"};
    EXPECT_EQ(BuildingDamping(table), std::nullopt);
    SetBuildingDamping(table, 0.1);
    EXPECT_EQ(FormatSpectrumChoice(table), "table:site.txt");
}

// --- Help ---

TEST(SpectrumHelpTest, NamesEveryParameterWithItsClause) {
    const std::string help = SpectrumOptionHelp(4);
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < help.size();) {
        const std::size_t end = help.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(help.substr(start, end - start));
        start = end + 1;
    }
    for (const std::string& line : lines) {
        EXPECT_EQ(line.rfind("    ", 0), 0u) << line;
        // The manual's check takes a line that starts with '-' for an option.
        EXPECT_NE(line.at(line.find_first_not_of(' ')), '-') << line;
    }
    EXPECT_EQ(lines.front(), "    gb50011:alpha_max=0.08,tg=0.35[,damping=0.05]  GB 50011-2010");
    EXPECT_EQ(lines.back(), "    table:FILE  (T, S) points, two numbers a line, T increasing");
    const auto hasLine = [&](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    EXPECT_TRUE(hasLine("    asce7:sds=1,sd1=0.6,tl=8  ASCE 7"));
    EXPECT_TRUE(hasLine("    ec8:type=1|2,ground=A|B|C|D|E,ag=0.25[,damping=5]  EN 1998-1"));
    EXPECT_TRUE(hasLine("      tg         characteristic period of the site, in s; from 0.1 s to 1.2 s "
                        "(GB 50011-2010, 5.1.4)"));
    EXPECT_TRUE(hasLine("      damping    viscous damping, in %; from 1 to below 100, default 5 "
                        "(EN 1998-1, 3.2.2.2)"));
    for (const CodeDescription* code : kSpectrumCodes)
        for (std::size_t i = 0; i < TextParameterCount(*code); ++i) {
            const ParameterDescription& p = TextParameter(*code, i);
            std::string start = "      " + std::string(p.Name);
            start.resize(17, ' ');
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                    [&](const std::string& line) {
                                        return line.rfind(start, 0) == 0 &&
                                               line.find("(" + std::string(p.Clause) + ")") !=
                                                   std::string::npos;
                                    }))
                << code->Kind << " " << p.Name;
        }
}

} // namespace
} // namespace modeshape
