#include "files/HugePages.h"

#include <cstdint>

#include <sys/mman.h>

namespace nfo {

void AdviseHugePages([[maybe_unused]] const void* data, [[maybe_unused]] std::size_t size)
{
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t HugePage = 2 * 1024 * 1024;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + HugePage - 1) & ~(HugePage - 1);
    const std::uintptr_t end = (start + size) & ~(HugePage - 1);
    // Only whole huge pages inside the buffer, so that no neighbour's memory is advised.
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#endif
}

} // namespace nfo
