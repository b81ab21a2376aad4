// Storage mapped on its own on huge page boundaries, for the vectors whose elements are left unwritten.
#include "UninitializedVector.h"

#include <sys/mman.h>

namespace modeshape {

void* MapHugeStorage(std::size_t bytes) noexcept {
    // Mapped a huge page longer than asked, then trimmed to the boundaries inside: the kernel aligns only
    // some mappings by itself.
    void* mapped =
        mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    auto* const start = static_cast<std::byte*>(mapped);
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    const std::size_t head = (kHugePage - address % kHugePage) % kHugePage;
    std::byte* const data = start + head;
    if (head > 0)
        munmap(start, head);
    munmap(data + bytes, kHugePage - head);
#ifdef MADV_HUGEPAGE
    madvise(data, bytes, MADV_HUGEPAGE); // a hint only: without huge pages the storage is as good
#endif
    return data;
}

void FaultIn(void* data, std::size_t bytes) noexcept {
    // A write a page: MADV_POPULATE_WRITE does the same but takes longer on several threads at once.
    constexpr std::size_t kPage = 4096; // the smallest there is: with larger pages, some writes are spare
    auto* const bytesAt = static_cast<volatile unsigned char*>(data);
    for (std::size_t at = 0; at < bytes; at += kPage)
        bytesAt[at] = 0;
}

void UnmapHugeStorage(void* data, std::size_t bytes) noexcept { munmap(data, bytes); }

} // namespace modeshape
