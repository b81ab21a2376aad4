// The numerical routines: the growable matrix, the cyclic Jacobi eigen solver and the Gauss-Jordan
// linear solver. Indices run from 1; row and column 0 exist but carry no meaning.
#pragma once

#include "FloatOps.h"
#include "Warnings.h"

#include <span>
#include <string>
#include <vector>

namespace modeshape {

// A two-dimensional array of Real whose resizing keeps the elements that already exist and fills new ones
// with 0.0. Element [i][j] is row i, column j.
class matrx2 {
public:
    matrx2() = default;

    void SetSize(int rows, int cols);
    void Clear() { SetSize(0, 0); }

    int Rows() const { return rows_; }
    int Cols() const { return cols_; }
    bool Empty() const { return rows_ == 0; }

    Real* operator[](int row) { return data_.data() + static_cast<std::size_t>(row) * cols_; }
    const Real* operator[](int row) const { return data_.data() + static_cast<std::size_t>(row) * cols_; }

private:
    int rows_ = 0;
    int cols_ = 0;
    std::vector<Real> data_;
};

inline constexpr int kJacobiMaxOrder = 100;
inline constexpr int kJacobiMaxSweeps = 50;
inline constexpr int kGaussJordanMaxOrder = 50;
inline constexpr const char* kNoConvergence = " 50 iterations should never happen";
inline constexpr const char* kSingularMatrix = "Singular matrix.";

// Eigenvalues and eigenvectors of the symmetric matrix a[1..n][1..n] by the cyclic Jacobi method.
// Only the diagonal and the part above it are read; the part above is zeroed on a normal return.
// Cost: O(n^3) per sweep; nothing is allocated.
void JacobiEigen(matrx2& a,           //!< in: symmetric matrix; out: zeroed above the diagonal
                 int n,               //!< order, 1..100
                 std::span<Real> d,   //!< out: d[1..n], the (unsorted) eigenvalues
                 matrx2& v,           //!< out: column j of v[1..n] is the eigenvector of d[j]
                 int& rotationCount); //!< out: number of plane rotations made

namespace detail {
// JacobiEigen with a sweep limit other than kJacobiMaxSweeps, so that tests can reach the warning and the
// state it leaves without a matrix that takes 50 sweeps.
void JacobiEigen(matrx2& a, int n, std::span<Real> d, matrx2& v, int& rotationCount, int maxSweeps);
} // namespace detail

// Solves a·x = b by Gauss-Jordan elimination with full pivoting: a becomes its inverse, b the solution.
// Cost: O(n^3); nothing is allocated.
void GaussJordan(matrx2& a,          //!< in: the matrix; out: its inverse
                 int n,              //!< order, 1..50
                 std::span<Real> b); //!< in: b[1..n]; out: the solution

} // namespace modeshape
