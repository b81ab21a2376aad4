// The storage of kept series: large vectors on huge page boundaries, kept whole through growth, copies
// and moves like any vector.
#include "numeric/UninitializedVector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <utility>

namespace modeshape {
namespace {

bool OnHugePage(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % kHugePage == 0; }

TEST(UninitializedVector, LargeStorageStartsOnAHugePageAndBehavesAsAVector) {
    // Below two huge pages from the heap, above mapped: across the line by growth, each value kept.
    const std::size_t large = 2 * kHugePage / sizeof(double) + 12345, small = 1000;
    UninitializedVector<double> v(small);
    std::iota(v.begin(), v.end(), 0.0);
    v.resize(large);
    ASSERT_TRUE(OnHugePage(v.data()));
    for (std::size_t k = 0; k < small; ++k)
        ASSERT_EQ(v[k], static_cast<double>(k));
    std::iota(v.begin(), v.end(), 0.0); // every byte of the mapping is there to be written
    EXPECT_EQ(v.back(), static_cast<double>(large - 1));

    UninitializedVector<double> copy = v;
    ASSERT_TRUE(OnHugePage(copy.data()));
    EXPECT_EQ(copy, v);
    const double* const data = copy.data();
    UninitializedVector<double> moved = std::move(copy);
    EXPECT_EQ(moved.data(), data);
    moved.resize(small); // shrinking keeps the storage; giving it back maps it to the heap again
    moved.shrink_to_fit();
    EXPECT_EQ(moved.size(), small);
    EXPECT_EQ(moved[small - 1], static_cast<double>(small - 1));
}

} // namespace
} // namespace modeshape
