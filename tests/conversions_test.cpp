#include "numeric/Conversions.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace modeshape {
namespace {

struct RealCase {
    const char* text;
    Real expected;
};

// Written with '.'; each case also runs with ',' by swapping the separator.
const RealCase kAccepted[] = {
    {"1.427E+06", 1.427e6},
    {"473.900", 473.9},
    {"  12.5  ", 12.5},
    {"+3", 3.0},
    {"-0.25", -0.25},
    {".", 0.0},
    {"-.", -0.0},
    {".5", 0.5},
    {"5.", 5.0},
    {"1E", 1.0},
    {"1e-", 1.0},
    {"2E+3", 2000.0},
    {"7e-2", 0.07},
    {"1E500", 0.0}, // placeholder, replaced below: overflows on store
    {"1E-500", 0.0},
    {"1E0000000003", 1000.0}, // leading zeros never reach the exponent limit
    {"1E-320", 1e-320},       // subnormal, no error
    {"0.1", 0.1},
    {"123456789012345678901234567890", 123456789012345678901234567890.0},
    {"0.30000000000000004", 0.30000000000000004},
};

std::string WithSeparator(std::string text, char sep) {
    for (char& c : text)
        if (c == '.')
            c = sep;
    return text;
}

TEST(ParseRealTest, AcceptedForms) {
    for (char sep : {'.', ','}) {
        for (const auto& row : kAccepted) {
            const std::string text = WithSeparator(row.text, sep);
            SCOPED_TRACE(text);
            if (std::string(row.text) == "1E500") {
                try {
                    ParseReal(text, sep);
                    ADD_FAILURE() << "expected overflow";
                } catch (const Error& e) {
                    EXPECT_STREQ(e.what(), kOverflow);
                }
                continue;
            }
            EXPECT_EQ(ParseReal(text, sep), row.expected);
        }
    }
    EXPECT_TRUE(std::signbit(ParseReal("-.", '.')));
}

TEST(ParseRealTest, OverflowOnStore) {
    for (const char* text : {"1E309", "-1.8E308", "1E499", "99999E304"}) {
        SCOPED_TRACE(text);
        try {
            ParseReal(text, '.');
            ADD_FAILURE() << "expected overflow";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), kOverflow);
        }
    }
    EXPECT_EQ(ParseReal("1.7976931348623157E308", '.'), DBL_MAX);
}

TEST(ParseRealTest, RejectedForms) {
    const std::string manyDigits(5000, '9');
    const char* rejected[] = {
        "",       " ",      "\t1",     "1\t", "1,000.5", "1 000", "+", "-",   "E5",  "1.2.3", "1e+-2", "0x10",
        "1E5000", "1E4999", "1E50000", "12a", "--1",     "1.0.",  "١", "1,5", "inf", "nan",   "1e5 e", "1d5",
    };
    for (const char* text : rejected) {
        SCOPED_TRACE(text);
        try {
            ParseReal(text, '.');
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "'" + std::string(text) + "' is not a valid floating point value");
        }
    }
    // Beyond the extended range.
    EXPECT_THROW(ParseReal(manyDigits, '.'), Error);
    // With ',' as the separator a full stop is foreign.
    try {
        ParseReal("1.427E+06", ',');
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "'1.427E+06' is not a valid floating point value");
    }
    EXPECT_EQ(ParseReal("1,5", ','), 1.5);
}

struct FixedCase {
    Real value;
    int decimals;
    const char* expected;
};

TEST(FormatFixedTest, RoundingRules) {
    const FixedCase cases[] = {
        {0.0625, 3, "0.063"},
        {-0.0625, 3, "-0.063"},
        {-0.0004, 3, "0.000"},
        {-0.0005, 3, "-0.001"},
        {-0.0, 3, "0.000"},
        {0.0, 7, "0.0000000"},
        {1.4076079, 3, "1.408"},
        {0.9995, 3, "1.000"}, // 0.99950000000000000 after 18 digits: a tie, away from zero
        {999.9996, 3, "1000.000"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {1234567.0, 3, "1234567.000"},
        {1e20, 3, "100000000000000000000.000"},
        // 18 significant digits first: 0.0195 is 0.019499999999999999 in binary, below the tie, but
        // 18 digits make it 0.0195000000000000000, a tie that then goes away from zero.
        {0.0195, 3, "0.020"},
        {0.1245, 3, "0.125"},
        {-0.2185, 3, "-0.219"},
        {1.115e-05, 7, "0.0000112"},
        {0.1234567, 7, "0.1234567"},
        {-0.6180339887, 7, "-0.6180340"},
        {10.16640738, 7, "10.1664074"},
        {1e-10, 7, "0.0000000"},
        {0.00000005, 7, "0.0000000"}, // 4.99999999999999977e-08: below the tie even at 18 digits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatFixed(c.value, c.decimals, '.'), c.expected);
    }
    EXPECT_EQ(FormatFixed(-0.0625, 3, ','), "-0,063");
    EXPECT_EQ(FormatFixed(DBL_MAX, 3, '.').size(), 309u + 4u);
}

struct IntegerCase {
    const char* text;
    std::int32_t expected;
};

TEST(ParseIntegerTest, AcceptedForms) {
    const IntegerCase cases[] = {
        {"12", 12},
        {"  7", 7},
        {"+20", 20},
        {"-3", -3},
        {"$14", 20},
        {"x1F", 31},
        {"X1f", 31},
        {"0x14", 20},
        {"0X14", 20},
        {"-$10", -16},
        {"0", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"$7FFFFFFF", 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseInteger(c.text), c.expected);
    }
}

TEST(ParseIntegerTest, RejectedForms) {
    for (const char* text : {"", " ", "12 ", "1.0", "+", "$", "0x", "x", "2147483648", "-2147483649",
                             "$80000000", "99999999999999999999", "1e3", "\t1", "12a", "0x-1", "--1"}) {
        SCOPED_TRACE(text);
        try {
            ParseInteger(text);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

TEST(FormatShortestTest, ShortestTextThatReadsBack) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.08, "0.08"},
                 {8.0, "8"},
                 {0.35, "0.35"},
                 {-0.5, "-0.5"},
                 {1e-5, "1e-05"},
                 {0.0, "0"},
                 {1.0 / 3, "0.3333333333333333"},
                 {6.512, "6.512"},
                 {1e22, "1e+22"}};
    for (const auto& c : cases) {
        EXPECT_EQ(FormatShortest(c.value), c.text);
        EXPECT_EQ(std::strtod(c.text, nullptr), c.value) << c.text;
    }
    EXPECT_EQ(FormatShortest(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(FormatShortest(std::nan("")), "nan");
}

} // namespace
} // namespace modeshape
