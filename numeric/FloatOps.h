// Floating-point helpers of the numerical core.
//
// Formulas are evaluated in `long double` (the x87 64-bit mantissa) and rounded to `Real` only when a
// result is stored. Faults that would otherwise produce silent infinities or NaNs are raised as `Error`
// with the messages the user sees.
#pragma once

#include "Error.h"

#include <cmath>
#include <limits>

namespace modeshape {

using Real = double;
using Ext = long double;

inline constexpr const char* kDivisionByZero = "Floating point division by zero";
inline constexpr const char* kInvalidOperation = "Invalid floating point operation";
inline constexpr const char* kOverflow = "Floating point overflow";

[[noreturn]] void RaiseDivisionByZero();
[[noreturn]] void RaiseInvalidOperation();
[[noreturn]] void RaiseOverflow();

// Magnitudes from here up round to infinity as a Real: the midpoint between the largest double and 2^1024
// rounds to even, which is up.
inline constexpr Ext kRoundsToInfinity = 0x1.fffffffffffff8p1023L;

// NaN is an invalid operation, anything else that reaches here overflows.
[[noreturn]] void RaiseStoreFault(Ext x);

// Rounds an extended intermediate to Real, as a store to a named quantity does. The test is made on the
// extended value, so the common case costs one comparison in the x87 unit.
inline Real Store(Ext x) {
    if (!(std::fabs(x) < kRoundsToInfinity)) [[unlikely]]
        RaiseStoreFault(x);
    return static_cast<Real>(x);
}

// Store(Ext(x) + y) from an SSE addition. The two differ only when the extended sum rounds onto a
// midpoint between two doubles that the exact sum is not on: the exact error of the double sum (two-sum)
// is then within 2^-64 of the sum from half the spacing of doubles at the sum. An error short of that by
// 2^-10 of it leaves the double sum the answer. (Below a power of two the spacing halves, but an extended
// sum on the midpoint there ties to the power of two, as the double sum rounds.) Subnormal sums that are
// not exact, overflow and NaN fail the test and are left to the x87 evaluation.
inline Real StoreSum(Real x, Real y) {
    const Real sum = x + y;
    const Real yPart = sum - x;
    const Real error = (x - (sum - yPart)) + (y - yPart);
    // 2^e for |sum| in [2^e, 2^(e+1)), 0 for a subnormal sum
    const Real binade =
        __builtin_bit_cast(Real, __builtin_bit_cast(unsigned long long, sum) & 0x7ff0000000000000ull);
    if (std::fabs(error) <= binade * 0x1.ff8p-54) [[likely]]
        return sum;
    return Store(static_cast<Ext>(x) + y);
}

inline Ext Div(Ext a, Ext b) {
    if (b == 0.0L) [[unlikely]] {
        if (a == 0.0L || std::isnan(a))
            RaiseInvalidOperation();
        RaiseDivisionByZero();
    }
    return a / b;
}

inline Ext Sqrt(Ext x) {
    if (x < 0.0L || std::isnan(x)) [[unlikely]]
        RaiseInvalidOperation();
    return std::sqrt(x);
}

} // namespace modeshape
