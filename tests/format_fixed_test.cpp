// The fixed-point formatting of every printed number, held bit for bit to the implementation it
// replaced (snprintf to 18 significant digits, then decimal rounding on the digit string), which stays
// here as the reference.
#include "numeric/Conversions.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

namespace modeshape {
namespace {

std::string FormatFixedReference(Real value, int decimals, char decimalSeparator) {
    // 18 significant digits of the magnitude, correctly rounded (ties to even) by the C library.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17e", std::fabs(value));
    std::string sig;
    sig.reserve(18);
    const char* c = buf;
    for (; *c != 'e'; ++c)
        if ((*c >= '0' && *c <= '9'))
            sig.push_back(*c);
    const int exp10 = std::atoi(c + 1);

    // sig holds d1 d2 ... d18 with the decimal point after position intDigits.
    const int intDigits = exp10 + 1;
    const int keep = intDigits + decimals; // digits of sig that survive the rounding
    std::string kept;                      // digits from 10^(intDigits-1) down to 10^-decimals
    if (keep >= static_cast<int>(sig.size())) {
        kept = sig + std::string(static_cast<std::size_t>(keep) - sig.size(), '0');
    } else if (keep >= 0) {
        kept = sig.substr(0, static_cast<std::size_t>(keep));
        if (sig[static_cast<std::size_t>(keep)] >= '5') {
            // Ties and above go away from zero.
            int k = keep - 1;
            while (k >= 0 && kept[static_cast<std::size_t>(k)] == '9') {
                kept[static_cast<std::size_t>(k)] = '0';
                --k;
            }
            if (k >= 0)
                ++kept[static_cast<std::size_t>(k)];
            else
                kept.insert(kept.begin(), '1');
        }
    } // else: far below the last decimal, rounds to zero

    // Left-pad so that there is at least one integer digit.
    const std::size_t need = static_cast<std::size_t>(decimals) + 1;
    if (kept.size() < need)
        kept.insert(0, need - kept.size(), '0');
    std::string intPart = kept.substr(0, kept.size() - static_cast<std::size_t>(decimals));
    const std::string fracPart = kept.substr(kept.size() - static_cast<std::size_t>(decimals));
    const auto firstNonZero = intPart.find_first_not_of('0');
    intPart = firstNonZero == std::string::npos ? "0" : intPart.substr(firstNonZero);

    const bool zero = kept.find_first_not_of('0') == std::string::npos;
    std::string out;
    if (std::signbit(value) && !zero)
        out.push_back('-');
    out += intPart;
    if (decimals > 0) {
        out.push_back(decimalSeparator);
        out += fracPart;
    }
    return out;
}

void ExpectSameText(double value, int decimals, char separator, long& checked) {
    const std::string expected = FormatFixedReference(value, decimals, separator);
    const std::string got = FormatFixed(value, decimals, separator);
    ++checked;
    if (got != expected)
        ADD_FAILURE() << std::hexfloat << value << " with " << decimals << " decimals: " << got
                      << " instead of " << expected;
}

TEST(FormatFixedReferenceTest, TheSameTextAsTheReferenceForTwoMillionDoubles) {
    std::mt19937_64 random(20240611);
    long checked = 0;
    const auto decimalsFor = [&](std::uint64_t bits) { return static_cast<int>(bits % 11); }; // 0..10
    for (int i = 0; i < 400000; ++i) {
        // Any finite double, subnormals included.
        const std::uint64_t bits = random();
        const double any = std::bit_cast<double>(bits);
        if (std::isfinite(any))
            ExpectSameText(any, decimalsFor(bits >> 7), '.', checked);
        // Magnitudes of periods, frequencies and shape components.
        const double typical = std::ldexp(static_cast<double>(random() >> 11), -53) *
                               std::pow(10.0, static_cast<int>(random() % 14) - 9);
        ExpectSameText((bits & 1) ? -typical : typical, 7, ',', checked);
        ExpectSameText(typical, 3, '.', checked);
        // Decimal numbers as typed, and the doubles next to them.
        const double decimal =
            static_cast<double>(static_cast<std::int64_t>(random() % 200000001) - 100000000) /
            std::pow(10.0, static_cast<int>(random() % 12));
        for (const double near :
             {decimal, std::nextafter(decimal, -INFINITY), std::nextafter(decimal, INFINITY)})
            ExpectSameText(near, decimalsFor(bits >> 13), '.', checked);
        // Halfway cases of the decimal rounding: binary fractions with a 5 after the last decimal.
        const double half =
            (static_cast<double>(random() % 100000000) + 0.5) / std::pow(10.0, decimalsFor(bits >> 17));
        ExpectSameText(half, decimalsFor(bits >> 17), '.', checked);
    }
    for (int e = -1074; e <= 1023; ++e) // every power of two, and just below it
        for (const double p : {std::ldexp(1.0, e), std::nextafter(std::ldexp(1.0, e), 0.0)})
            for (int decimals = 0; decimals <= 10; decimals += 3)
                ExpectSameText(p, decimals, '.', checked);
    for (const double special :
         {0.0, -0.0, std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
          std::numeric_limits<double>::denorm_min(), 0.5, 9.99999995, 0.00000005, -0.00000004,
          99999999999999999.0, 1e17, 1e18, 1e22, 123456789012345678.0})
        for (int decimals = 0; decimals <= 10; ++decimals)
            ExpectSameText(special, decimals, '.', checked);
    EXPECT_GT(checked, 2000000);
}

TEST(FormatFixedReferenceTest, TheSameTextCloseToEveryHalfwayPoint) {
    // Where the rounding to 18 significant digits and the decimal rounding meet: the doubles a few steps
    // either side of a halfway point of the last decimal, at every magnitude up to 10^9 and beyond, and
    // AppendFixed adding the same text to what a line already holds.
    std::mt19937_64 random(13);
    long checked = 0;
    for (int i = 0; i < 100000; ++i) {
        const int decimals = static_cast<int>(random() % 11);
        const int digits = static_cast<int>(random() % 19) + 1; // of the integer before the halving
        const auto whole = static_cast<double>(random() % static_cast<std::uint64_t>(std::pow(10.0, digits)));
        double near = (whole + 0.5) / std::pow(10.0, decimals);
        const double toward = (random() & 1) ? INFINITY : -INFINITY;
        for (int step = 0; step < 6; ++step, near = std::nextafter(near, toward)) {
            const double value = (random() & 1) ? -near : near;
            ExpectSameText(value, decimals, ',', checked);
            std::string line = "x ";
            AppendFixed(line, value, decimals, ',');
            EXPECT_EQ(line, "x " + FormatFixedReference(value, decimals, ','));
        }
    }
    for (const double edge : {999999999.99999994, 999999999.9999999, 1e9, 4.0000000049999999,
                              0.99999999999999989, 0.00000004999999999, 0.0000000499999999999999})
        for (int decimals = 0; decimals <= 10; ++decimals)
            ExpectSameText(edge, decimals, '.', checked);
    EXPECT_GT(checked, 600000);
}

} // namespace
} // namespace modeshape
