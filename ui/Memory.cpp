#include "Memory.h"

#include <cstdint>

#include <sys/mman.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace nfo::ui {

void AdviseHugePages(void* data, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    // Only the whole 2 MiB pages inside the buffer; its ends fault in as usual.
    constexpr std::uintptr_t Huge = std::uintptr_t{2} << 20;
    const auto start = (reinterpret_cast<std::uintptr_t>(data) + Huge - 1) / Huge * Huge;
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) / Huge * Huge;
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

void KeepFreedBlocks()
{
#if defined(__GLIBC__)
    // Setting them fixes glibc's own thresholds, which otherwise only grow
    // towards these after the first large block has been freed.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
}

} // namespace nfo::ui
