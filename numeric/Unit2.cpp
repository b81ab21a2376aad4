#include "Unit2.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace modeshape {

void matrx2::SetSize(int rows, int cols) {
    if (rows == rows_ && cols == cols_)
        return;
    std::vector<Real> grown(static_cast<std::size_t>(rows) * cols, 0.0);
    const int keepRows = std::min(rows, rows_);
    const int keepCols = std::min(cols, cols_);
    for (int i = 0; i < keepRows; ++i)
        std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(i) * cols_, keepCols,
                    grown.begin() + static_cast<std::ptrdiff_t>(i) * cols);
    data_ = std::move(grown);
    rows_ = rows;
    cols_ = cols;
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

void JacobiEigen(matrx2& a, int n, std::span<Real> d, matrx2& v, int& rotationCount) {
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

    for (int sweep = 1; sweep <= kJacobiMaxSweeps; ++sweep) {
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

void GaussJordan(matrx2& a, int n, std::span<Real> b) {
    // U[k]: how often column k has been the pivot column; R[i], C[i]: the pivot of step i.
    std::array<int, kGaussJordanMaxOrder + 1> U{};
    std::array<int, kGaussJordanMaxOrder + 1> R{};
    std::array<int, kGaussJordanMaxOrder + 1> C{};
    // Kept from step to step: when no element qualifies (only NaN is not >= 0), the last pivot is
    // taken again, its column counts twice and the scans after it warn.
    int pr = 0;
    int pc = 0;

    for (int i = 1; i <= n; ++i) {
        Real L = 0.0;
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
        ++U[pc];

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

        for (int ll = 1; ll <= n; ++ll) {
            if (ll == pc)
                continue;
            const Real f = a[ll][pc];
            a[ll][pc] = 0.0;
            for (int l = 1; l <= n; ++l)
                a[ll][l] = Store(static_cast<Ext>(a[ll][l]) - static_cast<Ext>(a[pc][l]) * f);
            b[ll] = Store(static_cast<Ext>(b[ll]) - static_cast<Ext>(b[pc]) * f);
        }
    }

    for (int l = n; l >= 1; --l) {
        if (R[l] == C[l])
            continue;
        for (int k = 1; k <= n; ++k)
            std::swap(a[k][R[l]], a[k][C[l]]);
    }
}

} // namespace modeshape
