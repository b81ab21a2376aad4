// A vector whose elements are left unwritten when it grows without values: storage for a result that is
// written in full next, so that it is not cleared first, and its pages are first touched by the threads
// that fill them. Large storage is mapped on its own, on 2 MiB boundaries, with huge pages asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace modeshape {

inline constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Storage of at least `bytes` (a multiple of kHugePage) that starts on a huge page boundary; null where the
// system has none to give. Huge pages spare the kernel a fault and a clear for every 4 KiB of a series
// tens of megabytes long, and the heap would hand out storage whose ends never fill a whole huge page.
void* MapHugeStorage(std::size_t bytes) noexcept;
void UnmapHugeStorage(void* data, std::size_t bytes) noexcept;
// Faults in the pages of storage about to be written in full, by writing into each, so that threads can
// share the clearing of pages that each will write only part of. What the storage held is lost.
void FaultIn(void* data, std::size_t bytes) noexcept;

// std::allocator, except that an element made without a value is default-initialised (for a number:
// left as the memory holds it) rather than value-initialised (zeroed), and that storage of two huge pages
// or more is mapped on its own.
template <class T> class DefaultInitAllocator : public std::allocator<T> {
public:
    using value_type = T;
    template <class U> struct rebind { using other = DefaultInitAllocator<U>; };

    DefaultInitAllocator() noexcept = default;
    template <class U> DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > (SIZE_MAX - 2 * kHugePage) / sizeof(T)) // so that rounding up cannot wrap
            throw std::bad_array_new_length();
        if (n * sizeof(T) < 2 * kHugePage)
            return std::allocator<T>::allocate(n);
        void* data = MapHugeStorage(Mapped(n));
        if (data == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(data);
    }

    void deallocate(T* p, std::size_t n) noexcept {
        if (n * sizeof(T) < 2 * kHugePage)
            std::allocator<T>::deallocate(p, n);
        else
            UnmapHugeStorage(p, Mapped(n));
    }

    // Only the construction without a value: with values, std::allocator_traits constructs as usual.
    template <class U> void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }

private:
    static std::size_t Mapped(std::size_t n) noexcept {
        return (n * sizeof(T) + kHugePage - 1) / kHugePage * kHugePage;
    }
};

template <class T, class U>
bool operator==(const DefaultInitAllocator<T>&, const DefaultInitAllocator<U>&) noexcept {
    return true;
}

template <class T> using UninitializedVector = std::vector<T, DefaultInitAllocator<T>>;

} // namespace modeshape
