#include "Reference.h"

#include "numeric/Unit2.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace modeshape::reference {

Real Store(Ext x) {
    if (!(std::fabs(x) < kRoundsToInfinity)) [[unlikely]]
        RaiseStoreFault(x);
    return static_cast<Real>(x);
}

Ext Div(Ext a, Ext b) {
    if (b == 0.0L) [[unlikely]] {
        if (a == 0.0L || std::isnan(a))
            RaiseInvalidOperation();
        RaiseDivisionByZero();
    }
    return a / b;
}

Ext Sqrt(Ext x) {
    if (x < 0.0L || std::isnan(x)) [[unlikely]]
        RaiseInvalidOperation();
    return std::sqrt(x);
}

namespace {

// Applies one plane rotation to the pair (x, y), both new values computed from the old ones.
inline void Rotate(Real& x, Real& y, Real s, Real tau) {
    const Ext ox = x;
    const Ext oy = y;
    x = Store(ox - s * (oy + ox * tau));
    y = Store(oy + s * (ox - oy * tau));
}

// The same rotation for the eigenvector matrix without the fault checks: v stays orthogonal up to
// rounding, so its elements stay near or below 1 in magnitude and, with finite s and tau, cannot
// overflow or become NaN.
inline void RotateBounded(Real& x, Real& y, Real s, Real tau) {
    const Ext ox = x;
    const Ext oy = y;
    x = static_cast<Real>(ox - s * (oy + ox * tau));
    y = static_cast<Real>(oy + s * (ox - oy * tau));
}

} // namespace

void JacobiEigen(matrx2& a, int n, std::span<Real> d, matrx2& v, int& rotationCount, int maxSweeps) {
    // B: the diagonal accumulated over finished sweeps; Z: this sweep's changes to it. Accumulating the
    // small changes separately keeps them from being lost against the large diagonal.
    std::array<Real, kJacobiMaxOrder + 1> B{};
    std::array<Real, kJacobiMaxOrder + 1> Z{};

    for (int p = 1; p <= n; ++p) {
        for (int q = 1; q <= n; ++q)
            v[p][q] = 0.0;
        v[p][p] = 1.0;
    }
    for (int p = 1; p <= n; ++p) {
        B[p] = a[p][p];
        d[p] = a[p][p];
        Z[p] = 0.0;
    }
    rotationCount = 0;

    for (int sweep = 1; sweep <= maxSweeps; ++sweep) {
        Real S = 0.0;
        for (int p = 1; p <= n - 1; ++p)
            for (int q = p + 1; q <= n; ++q)
                S = Store(static_cast<Ext>(S) + std::fabs(a[p][q]));
        if (S == 0.0)
            return;

        // Only large elements are rotated away in the first three sweeps.
        const Real eps = sweep < 4 ? Store(0.2L * S / static_cast<Ext>(n * n)) : 0.0;

        for (int p = 1; p <= n - 1; ++p) {
            for (int q = p + 1; q <= n; ++q) {
                const Real g = Store(100.0L * std::fabs(a[p][q]));
                if (sweep > 4 && Store(static_cast<Ext>(std::fabs(d[p])) + g) == std::fabs(d[p]) &&
                    Store(static_cast<Ext>(std::fabs(d[q])) + g) == std::fabs(d[q])) {
                    // Negligible against both diagonal elements: drop it without a rotation.
                    a[p][q] = 0.0;
                    continue;
                }
                if (!(std::fabs(a[p][q]) > eps))
                    continue;

                Real h = Store(static_cast<Ext>(d[q]) - d[p]);
                Real t;
                // Compared at the full 64-bit mantissa: rounding the sum first would change which
                // branch some pairs take and with it the rotation count.
                if (static_cast<Ext>(std::fabs(h)) + g == static_cast<Ext>(std::fabs(h))) {
                    t = Store(Div(a[p][q], h));
                } else {
                    const Real theta = Store(Div(0.5L * h, a[p][q]));
                    const Ext th = theta;
                    t = Store(Div(1.0L, std::fabs(th) + Sqrt(th * th + 1.0L)));
                    if (theta < 0.0)
                        t = -t;
                }
                const Real c = Store(Div(1.0L, Sqrt(static_cast<Ext>(t) * t + 1.0L)));
                const Real s = Store(static_cast<Ext>(t) * c);
                const Real tau = Store(Div(s, 1.0L + c));
                h = Store(static_cast<Ext>(t) * a[p][q]);

                Z[p] = Store(static_cast<Ext>(Z[p]) - h);
                Z[q] = Store(static_cast<Ext>(Z[q]) + h);
                d[p] = Store(static_cast<Ext>(d[p]) - h);
                d[q] = Store(static_cast<Ext>(d[q]) + h);
                a[p][q] = 0.0;

                // Only the upper triangle of a is kept up to date:
                //   j < p      : a[j][p], a[j][q]   (column pair above row p)
                //   p < j < q  : a[p][j], a[j][q]   (row p right of the diagonal, column q above it)
                //   j > q      : a[p][j], a[q][j]   (row pair right of column q)
                for (int j = 1; j <= p - 1; ++j)
                    Rotate(a[j][p], a[j][q], s, tau);
                for (int j = p + 1; j <= q - 1; ++j)
                    Rotate(a[p][j], a[j][q], s, tau);
                for (int j = q + 1; j <= n; ++j)
                    Rotate(a[p][j], a[q][j], s, tau);
                for (int j = 1; j <= n; ++j)
                    RotateBounded(v[j][p], v[j][q], s, tau);
                ++rotationCount;
            }
        }

        for (int p = 1; p <= n; ++p) {
            B[p] = Store(static_cast<Ext>(B[p]) + Z[p]);
            d[p] = B[p];
            Z[p] = 0.0;
        }
    }
    Warn(kNoConvergence);
}

namespace {

bool RowFinite(const Real* row, int n) {
    bool finite = true;
    for (int l = 1; l <= n; ++l)
        finite &= std::fabs(row[l]) <= std::numeric_limits<Real>::max();
    return finite;
}

} // namespace

void GaussJordan(matrx2& a, int n, std::span<Real> b) {
    // U[k]: how often column k has been the pivot column; R[i], C[i]: the pivot of step i.
    std::array<int, kGaussJordanMaxOrder + 1> U{};
    std::array<int, kGaussJordanMaxOrder + 1> R{};
    std::array<int, kGaussJordanMaxOrder + 1> C{};
    int pr = 0;
    int pc = 0;

    // The columns not yet pivoted, in increasing order. While every pivot column has been a new one,
    // the rows and columns the scan looks at are exactly these, so it can skip the others; once a column
    // comes round again (which also has to warn) the full scan takes over.
    std::array<int, kGaussJordanMaxOrder> unused{};
    int unusedCount = n;
    for (int k = 1; k <= n; ++k)
        unused[k - 1] = k;
    bool fullScan = false;
    // Set after the first step: by then every element of rows 1..n has been stored through a check or
    // computed exactly from checked ones, so it is finite.
    bool rowsFinite = false;

    for (int i = 1; i <= n; ++i) {
        Real L = 0.0;
        if (!fullScan) {
            for (int uj = 0; uj < unusedCount; ++uj) {
                const int j = unused[uj];
                const Real* row = a[j];
                for (int uk = 0; uk < unusedCount; ++uk) {
                    const int k = unused[uk];
                    if (std::fabs(row[k]) >= L) {
                        L = std::fabs(row[k]);
                        pr = j;
                        pc = k;
                    }
                }
            }
        } else {
            for (int j = 1; j <= n; ++j) {
                if (U[j] == 1)
                    continue;
                for (int k = 1; k <= n; ++k) {
                    if (U[k] == 0) {
                        // Greater-or-equal: of equal candidates the last one scanned wins.
                        if (std::fabs(a[j][k]) >= L) {
                            L = std::fabs(a[j][k]);
                            pr = j;
                            pc = k;
                        }
                    } else if (U[k] > 1) {
                        Warn(kSingularMatrix);
                    }
                }
            }
        }
        ++U[pc];
        if (!fullScan) {
            const auto end = unused.begin() + unusedCount;
            const auto chosen = std::find(unused.begin(), end, pc);
            if (chosen == end) {
                fullScan = true;
            } else {
                std::copy(chosen + 1, end, chosen);
                --unusedCount;
            }
        }

        if (pr != pc) {
            for (int l = 1; l <= n; ++l)
                std::swap(a[pr][l], a[pc][l]);
            std::swap(b[pr], b[pc]);
        }
        R[i] = pr;
        C[i] = pc;

        if (a[pc][pc] == 0.0)
            Warn(kSingularMatrix);
        const Real r = Store(Div(1.0L, a[pc][pc]));
        a[pc][pc] = 1.0;
        for (int l = 1; l <= n; ++l)
            a[pc][l] = Store(static_cast<Ext>(a[pc][l]) * r);
        b[pc] = Store(static_cast<Ext>(b[pc]) * r);

        // Every element of the pivot row has just been stored through a check, so it is finite.
        const Real* pivotRow = a[pc];
        for (int ll = 1; ll <= n; ++ll) {
            if (ll == pc)
                continue;
            Real* row = a[ll];
            const Real f = row[pc];
            row[pc] = 0.0;
            if (f == 0.0 && (rowsFinite || RowFinite(row, n))) {
                // A zero factor times a finite element is an exact (signed) zero, so the subtraction is
                // exact too: double arithmetic gives the bits of the extended formula and cannot fault.
                // This is the common case: the mode shape recovery passes diagonal matrices.
                for (int l = 1; l <= n; ++l)
                    row[l] = row[l] - pivotRow[l] * f;
            } else {
                for (int l = 1; l <= n; ++l)
                    row[l] = Store(static_cast<Ext>(row[l]) - static_cast<Ext>(pivotRow[l]) * f);
            }
            b[ll] = Store(static_cast<Ext>(b[ll]) - static_cast<Ext>(b[pc]) * f);
        }
        rowsFinite = true;
    }

    for (int l = n; l >= 1; --l) {
        if (R[l] == C[l])
            continue;
        for (int k = 1; k <= n; ++k)
            std::swap(a[k][R[l]], a[k][C[l]]);
    }
}

namespace {
// 2*pi to the full 64-bit mantissa.
constexpr Ext kTwoPi = 6.283185307179586477L;
} // namespace

void PrepareSystem(AnalysisState& s, matrx2& work) {
    const int n = s.StoreyCount;
    // From here on the result fields no longer describe one finished calculation.
    s.CompletedStoreys = 0;
    for (matrx2* m : {&s.SysMatrix, &s.EigenVector, &work, &s.ModeShape, &s.NormShape})
        m->SetSize(n + 1, n + 1);

    matrx2& A = s.SysMatrix;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            A[i][j] = 0.0;

    const auto& k = s.Stiff;
    const auto& m = s.Mass;
    // Each element is one extended-precision formula, rounded once when stored. The coupling term
    // multiplies two square roots rather than taking the root of the product.
    const auto coupling = [&](int stiff, int lower, int upper) {
        return Store(Div(-static_cast<Ext>(k[stiff]), Sqrt(m[lower]) * Sqrt(m[upper])));
    };
    for (int i = 2; i <= n - 1; ++i) {
        A[i][i] = Store(Div(static_cast<Ext>(k[i]) + k[i + 1], m[i]));
        A[i][i - 1] = coupling(i, i, i - 1);
        A[i][i + 1] = coupling(i + 1, i, i + 1);
    }
    A[1][1] = Store(Div(static_cast<Ext>(k[1]) + k[2], m[1]));
    A[1][2] = coupling(2, 1, 2);
    A[n][n] = Store(Div(k[n], m[n]));
    A[n][n - 1] = coupling(n, n - 1, n);
}

int SolveEigen(AnalysisState& s) {
    int rotations = 0;
    reference::JacobiEigen(s.SysMatrix, s.StoreyCount, s.EigenValue, s.EigenVector, rotations);
    return rotations;
}

void ComputePeriods(AnalysisState& s) {
    const int n = s.StoreyCount;
    for (int i = 1; i <= n; ++i)
        s.Period[i] = Store(Div(kTwoPi, Sqrt(s.EigenValue[i])));
    for (int i = 1; i <= n; ++i)
        s.ModeOrder[i] = i;
    // Strict comparison: equal periods keep the order of their eigen indices.
    for (int pass = 1; pass <= n; ++pass)
        for (int j = 1; j <= n - pass; ++j)
            if (s.Period[j] < s.Period[j + 1]) {
                std::swap(s.Period[j], s.Period[j + 1]);
                std::swap(s.ModeOrder[j], s.ModeOrder[j + 1]);
            }
}

void RecoverModeShapes(AnalysisState& s, matrx2& work) {
    const int n = s.StoreyCount;
    std::array<Real, MaxStoreys + 1> rhs{};
    for (int j = 1; j <= n; ++j) {
        // Rebuilt for every mode: the solver replaces it by its inverse.
        for (int r = 0; r <= n; ++r)
            for (int c = 0; c <= n; ++c)
                work[r][c] = 0.0;
        for (int i = 1; i <= n; ++i)
            work[i][i] = Store(Sqrt(s.Mass[i]));
        for (int i = 1; i <= n; ++i)
            rhs[i] = s.EigenVector[i][j];
        reference::GaussJordan(work, n, rhs);
        for (int i = 1; i <= n; ++i)
            s.ModeShape[j][i] = rhs[i];
    }
}

void NormaliseModeShapes(AnalysisState& s) {
    const int n = s.StoreyCount;
    for (int r = 1; r <= n; ++r) {
        const Real* shape = s.ModeShape[r];
        // Signed maximum starting from 0: a shape with a positive component is scaled by its largest one.
        Real largest = 0.0;
        Real mostNegative = 0.0;
        for (int i = 1; i <= n; ++i) {
            largest = std::max(largest, shape[i]);
            mostNegative = std::min(mostNegative, shape[i]);
        }
        // An eigenvector's sign is arbitrary: a shape with no positive component is the same mode turned
        // over, so it is scaled by its most negative component instead. Only an all-zero shape fails.
        const Real divisor = largest > 0.0 ? largest : mostNegative;
        for (int i = 1; i <= n; ++i)
            s.NormShape[r][i] = Store(Div(shape[i], divisor));
    }
    s.CompletedStoreys = n;
}

} // namespace modeshape::reference
