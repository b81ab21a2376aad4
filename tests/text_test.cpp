// Names read without regard to case, trimmed texts, and numbers written with a full stop.
#include "numeric/Conversions.h"
#include "numeric/Text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace modeshape {
namespace {

TEST(TextTest, CaseIsIgnoredForAsciiLettersOnly) {
    EXPECT_EQ(Lower("GB50011:Alpha_Max"), "gb50011:alpha_max");
    EXPECT_EQ(Lower("\xC3\x89t\xC3\xA9"), "\xC3\x89t\xC3\xA9"); // bytes of other letters stay as they are
    EXPECT_TRUE(EqualsIgnoringCase("kip-IN", "KIP-in"));
    EXPECT_FALSE(EqualsIgnoringCase("kip-in", "kip-i"));
    EXPECT_FALSE(EqualsIgnoringCase("a", "\xC3\x81"));
    EXPECT_EQ(Trim(" \t tg = 0.35\t "), "tg = 0.35");
    EXPECT_EQ(Trim(" \t "), "");
}

TEST(TextTest, FullStopNumbers) {
    const struct {
        const char* text;
        std::optional<Real> value;
    } rows[] = {
        {"0.35", 0.35}, {"+2", 2.0},   {"-1e-3", -1e-3}, {".5", 0.5},  {"1e308", 1e308},
        {"", {}},       {"+", {}},     {"+-1", {}},      {"0,35", {}}, {" 1", {}},
        {"1 ", {}},     {"1e309", {}}, {"nan", {}},      {"inf", {}},  {"0x10", {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        const std::optional<Real> value = ParseFullStopReal(r.text);
        EXPECT_EQ(value, r.value);
    }
    // Correctly rounded: the double nearest to the decimal text.
    EXPECT_EQ(ParseFullStopReal("0.1000000000000000055511151231257827"), 0.1);
}

} // namespace
} // namespace modeshape
