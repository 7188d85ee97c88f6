// Large blocks on huge pages. Every program links this file in: it replaces
// the global operator new so that a block of 4 MiB or more is advised to the
// kernel as huge-page memory (MADV_HUGEPAGE) before it is first touched.
//
// A long sheet moves tens of megabytes through a few buffers: the file's
// bytes, the record's texts, the composed sheet, the editors' bytes and the
// preview's lines. On machines whose page faults are costly (virtual machines
// above all) faulting those buffers in 4 KiB at a time takes longer than all
// the work done on them; 2 MiB pages take a five-hundredth of the faults.
// Transparent huge pages are usually configured "madvise", so the advice is
// what turns them on. Such a block starts on a 2 MiB boundary, so that all of
// it but its end is on huge pages; it is still malloc's own and goes back
// through free as before.
//
// Sanitizer builds keep their own operator new.

#include <cstdint>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define PLAKARTO_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PLAKARTO_SANITIZED 1
#endif

#if !defined(PLAKARTO_SANITIZED) && defined(MADV_HUGEPAGE)

namespace {

constexpr std::size_t HugePage = std::size_t{2} << 20;
constexpr std::size_t LargeBlock = std::size_t{4} << 20;

void AdviseHugePages(void* block, std::size_t size)
{
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + HugePage - 1) & ~(HugePage - 1);
    const std::uintptr_t last = (start + size) & ~(HugePage - 1);
    if (first < last)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE); // advice only: failure is harmless
}

void* Allocate(std::size_t size)
{
    if (size < LargeBlock)
        return std::malloc(size == 0 ? 1 : size);
    void* block = nullptr;
    if (::posix_memalign(&block, HugePage, size) != 0)
        return nullptr;
    AdviseHugePages(block, size);
    return block;
}

} // namespace

void* operator new(std::size_t size)
{
    for (;;) {
        if (void* block = Allocate(size))
            return block;
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

// The library's other forms of new come here; its delete frees with free().

#endif
