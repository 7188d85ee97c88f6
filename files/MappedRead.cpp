#include "files/MappedRead.h"

#include "files/BoundedRead.h"
#include "files/Descriptor.h"
#include "files/FileError.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nfo {

namespace detail {

namespace {

// Below this a read costs less than setting up and tearing down a mapping.
constexpr off_t MappedFrom = 1024 * 1024;

// The address ranges of the mappings held, as the bus error handler reads
// them: a range is set Start first and cleared End first, so that a handler
// never matches a half-made one.
struct TSlot {
    std::atomic<std::uintptr_t> Start{0};
    std::atomic<std::uintptr_t> End{0};
    std::atomic<bool> Cut{false};
    std::atomic<bool> Taken{false};
};
TSlot Slots[32];
std::uintptr_t PageSize = 0;
struct sigaction PreviousBusAction{};

// A bus error in a held mapping is a page the file no longer has: the page
// is replaced with one of zeros and the read goes on; the slot remembers.
// Any other bus error goes where it went before.
void OnBusError(int signal, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (TSlot& slot : Slots) {
        if (address < slot.Start.load() || address >= slot.End.load())
            continue;
        void* page = reinterpret_cast<void*>(address & ~(PageSize - 1));
        if (::mmap(page, PageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            slot.Cut.store(true);
            errno = savedErrno;
            return;
        }
    }
    errno = savedErrno;
    if (PreviousBusAction.sa_flags & SA_SIGINFO) {
        PreviousBusAction.sa_sigaction(signal, info, context);
    } else if (PreviousBusAction.sa_handler != SIG_DFL && PreviousBusAction.sa_handler != SIG_IGN) {
        PreviousBusAction.sa_handler(signal);
    } else {
        // As if no handler had been set: the signal, blocked while this runs,
        // ends the process as soon as the handler returns.
        struct sigaction fallback{};
        fallback.sa_handler = SIG_DFL;
        ::sigaction(SIGBUS, &fallback, nullptr);
        ::raise(SIGBUS);
    }
}

[[maybe_unused]] bool InstallBusHandler()
{
    static const bool installed = [] {
        PageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        struct sigaction action{};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        ::sigemptyset(&action.sa_mask);
        return ::sigaction(SIGBUS, &action, &PreviousBusAction) == 0;
    }();
    return installed;
}

[[maybe_unused]] TSlot* TakeSlot()
{
    for (TSlot& slot : Slots) {
        bool free = false;
        if (slot.Taken.compare_exchange_strong(free, true))
            return &slot;
    }
    return nullptr;
}

} // namespace

// A file's pages mapped for reading, with the descriptor that tells whether
// the file changed since.
class TMapping {
public:
    TMapping(TDescriptor fd, const struct stat& seen, void* base, std::size_t size, TSlot& slot)
        : FFd(std::move(fd)), FSeen(seen), FBase(base), FSize(size), FSlot(slot)
    {
        FSlot.Cut.store(false);
        FSlot.Start.store(reinterpret_cast<std::uintptr_t>(base));
        FSlot.End.store(reinterpret_cast<std::uintptr_t>(base) + size);
    }
    ~TMapping()
    {
        FSlot.End.store(0);
        FSlot.Start.store(0);
        ::munmap(FBase, FSize);
        FSlot.Taken.store(false);
    }
    TMapping(const TMapping&) = delete;
    TMapping& operator=(const TMapping&) = delete;

    std::string_view Bytes() const { return {static_cast<const char*>(FBase), FSize}; }

    // True when the file is no longer what was mapped: cut shorter under
    // a read, or given another size or time of change since.
    bool Changed() const
    {
        struct stat now{};
        if (FSlot.Cut.load() || ::fstat(FFd.Get(), &now) != 0)
            return true;
        return now.st_size != FSeen.st_size || now.st_mtim.tv_sec != FSeen.st_mtim.tv_sec ||
               now.st_mtim.tv_nsec != FSeen.st_mtim.tv_nsec;
    }

private:
    TDescriptor FFd;
    struct stat FSeen;
    void* FBase;
    std::size_t FSize;
    TSlot& FSlot;
};

namespace {

// The mapping of the regular file open as `fd`, or null where none can be
// made (then the file is read instead).
std::shared_ptr<const TMapping> Map(TDescriptor& fd, const struct stat& seen)
{
#if defined(__EMSCRIPTEN__) || !defined(MAP_POPULATE)
    (void)fd;
    (void)seen;
    return nullptr;
#else
    if (!InstallBusHandler())
        return nullptr;
    TSlot* slot = TakeSlot();
    if (!slot)
        return nullptr;
    const auto size = static_cast<std::size_t>(seen.st_size);
    // Populated at once: the pages come from the cache in one call instead of
    // a fault for each few of them.
    void* base = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd.Get(), 0);
    if (base == MAP_FAILED) {
        slot->Taken.store(false);
        return nullptr;
    }
    return std::make_shared<const TMapping>(std::move(fd), seen, base, size, *slot);
#endif
}

} // namespace

} // namespace detail

TFileBytes TFileBytes::Read(const std::string& path, const TInputLimit& limit)
{
    detail::TDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
    if (!fd)
        detail::Fail("Cannot open", path, errno);
    struct stat st{};
    if (::fstat(fd.Get(), &st) != 0)
        detail::Fail("Cannot read", path, errno);
    TFileBytes bytes;
    bytes.FPath = path;
    if (S_ISREG(st.st_mode) && st.st_size >= detail::MappedFrom &&
        static_cast<std::uintmax_t>(st.st_size) <= limit.Bytes) {
        if (std::shared_ptr<const detail::TMapping> mapping = detail::Map(fd, st)) {
            bytes.FView = mapping->Bytes();
            bytes.FMapping = mapping.get();
            bytes.FOwner = std::move(mapping);
            return bytes;
        }
    }
    auto held = std::make_shared<const std::string>(detail::ReadWholeDescriptor(fd.Get(), path, limit));
    bytes.FView = *held;
    bytes.FOwner = std::move(held);
    return bytes;
}

void TFileBytes::CheckUnchanged() const
{
    if (FMapping && FMapping->Changed())
        throw TFileError("\"" + FPath + "\" changed while it was read; nothing was made of it. Try again.");
}

} // namespace nfo
