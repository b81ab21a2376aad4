// A vector whose elements are left unwritten when it grows without values: storage for a result that is
// written in full next, so that it is not cleared first, and its pages are first touched by the threads
// that fill them.
#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace modeshape {

// std::allocator, except that an element made without a value is default-initialised (for a number:
// left as the memory holds it) rather than value-initialised (zeroed).
template <class T> class DefaultInitAllocator : public std::allocator<T> {
public:
    DefaultInitAllocator() noexcept = default;
    template <class U> DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}

    // Only the construction without a value: with values, std::allocator_traits constructs as usual.
    template <class U> void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
};

template <class T, class U>
bool operator==(const DefaultInitAllocator<T>&, const DefaultInitAllocator<U>&) noexcept {
    return true;
}

template <class T> using UninitializedVector = std::vector<T, DefaultInitAllocator<T>>;

} // namespace modeshape
