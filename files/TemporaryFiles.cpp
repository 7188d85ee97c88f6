/*
 * Keeps temporary files from outliving the writes that made them, in two ways. During a write, a
 * TTemporaryGuard installs a handler that unlinks the file described in the global Cleanup and
 * raises the signal again for its former action. For writes that ended without this, a scan of the
 * folder picks out names of the form TemporaryName builds and removes those whose process is gone
 * and whose lock can be taken. The guard comes first, then Create arms the handler, and Disarm
 * follows once the file has lost its temporary name.
 */
#include "files/TemporaryFiles.h"

#include "files/Descriptor.h"
#include "files/PathLookup.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <iterator>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nfo::detail {

namespace {

// The handler touches only these variables and async-signal-safe calls.
constexpr int CleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::size_t CleanupSignalCount = std::size(CleanupSignals);

struct TSignalCleanup {
    volatile std::sig_atomic_t Armed = 0; // Folder and Name hold a file to remove
    volatile std::sig_atomic_t Interrupted = 0;
    int Folder = -1;
    char Name[NAME_MAX + 1] = {};
    struct sigaction Former[CleanupSignalCount]{};
    bool Handles[CleanupSignalCount] = {};
};
TSignalCleanup Cleanup;

extern "C" void RemoveTemporaryAndRaise(int signal)
{
    // The interrupted code may be about to read errno, which the calls below can change.
    const int savedErrno = errno;
    if (Cleanup.Armed) {
        ::unlinkat(Cleanup.Folder, Cleanup.Name, 0);
        Cleanup.Armed = 0;
    }
    Cleanup.Interrupted = 1;
    // Only this signal gets its former action back here; the others keep the handler until the
    // guard is destroyed.
    for (std::size_t i = 0; i < CleanupSignalCount; ++i)
        if (CleanupSignals[i] == signal)
            ::sigaction(signal, &Cleanup.Former[i], nullptr);
    // Blocked until this handler returns, then taken by the former action.
    ::raise(signal);
    errno = savedErrno;
}

sigset_t CleanupSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : CleanupSignals)
        sigaddset(&set, signal);
    return set;
}

std::mutex& GuardMutex()
{
    static std::mutex mutex;
    return mutex;
}

// A signal the program ignores stays ignored.
bool Install(int signal, struct sigaction& former)
{
    // After a false result the signal's action is unchanged, and the guard's destructor skips it.
    if (::sigaction(signal, nullptr, &former) != 0 || former.sa_handler == SIG_IGN)
        return false;
    struct sigaction action{};
    action.sa_handler = RemoveTemporaryAndRaise;
    // All the cleanup signals wait while the handler runs, so a second one cannot cut into the
    // removal.
    action.sa_mask = CleanupSignalSet();
    action.sa_flags = SA_RESTART;
    return ::sigaction(signal, &action, nullptr) == 0;
}

// The part of a target's name that TemporaryName keeps.
std::string TemporaryPrefix(const std::string& name)
{
    // Naming and scanning both cut here, so a 240-byte target name gives the same 200-byte prefix
    // in each.
    return name.substr(0, 200);
}

// Decimal digits without a leading zero, at most `most` of them.
bool IsNumber(std::string_view digits, std::size_t most)
{
    return !digits.empty() && digits.size() <= most && (digits.size() == 1 || digits[0] != '0') &&
           digits.find_first_not_of("0123456789") == std::string_view::npos;
}

// The PID in `entry` when it is a name TemporaryName gives one of `prefixes`
// ("PREFIX.tmp-PID-N"), else 0.
pid_t TemporaryOwner(std::string_view entry, const std::set<std::string, std::less<>>& prefixes)
{
    // The last mark counts, since a target's own name may contain one: "a.tmp-b.tmp-12-0" has the
    // prefix "a.tmp-b".
    const std::size_t mark = entry.rfind(".tmp-");
    if (mark == std::string_view::npos || !prefixes.contains(entry.substr(0, mark)))
        return 0;
    const std::string_view rest = entry.substr(mark + 5);
    const std::size_t dash = rest.find('-');
    // A PID is at most 4194304 (the kernel's highest pid_max); the counter is unsigned.
    if (dash == std::string_view::npos || !IsNumber(rest.substr(0, dash), 7) || !IsNumber(rest.substr(dash + 1), 10))
        return 0;
    // At most seven digits get this far, so stol cannot overflow.
    return static_cast<pid_t>(std::stol(std::string(rest.substr(0, dash))));
}

bool IsGone(pid_t process)
{
    // Signal 0 only checks that the process exists. Failing with EPERM means it does, under
    // another user, so ESRCH alone counts as gone.
    return process != ::getpid() && ::kill(process, 0) != 0 && errno == ESRCH;
}

// Removes `entry` of `folder` when it is a regular file that no one holds a
// lock on, and still the same file once the lock is taken.
void RemoveUnlocked(int folder, const std::string& entry)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO that happens to have such a name, and
    // O_NOFOLLOW refuses a symbolic link.
    const TDescriptor fd(::openat(folder, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened{};
    if (!fd || ::fstat(fd.Get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
        ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
        return;
    struct stat now{};
    if (::fstatat(folder, entry.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, opened))
        ::unlinkat(folder, entry.c_str(), 0);
}

} // namespace

void LockTemporary(int fd)
{
    ::flock(fd, LOCK_EX | LOCK_NB);
}

void RemoveStaleTemporariesIn(int folder, const std::vector<std::string>& names)
{
    std::set<std::string, std::less<>> prefixes;
    for (const std::string& name : names)
        prefixes.insert(TemporaryPrefix(name));
    // closedir also closes the descriptor that fdopendir took, so a duplicate is listed and the
    // caller's stays open.
    const int listed = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    DIR* dir = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!dir) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    // Names are gathered first and removed after the listing, so that the folder does not change
    // under readdir by our own doing.
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir))
        if (const pid_t owner = TemporaryOwner(entry->d_name, prefixes); owner > 0 && IsGone(owner))
            stale.emplace_back(entry->d_name);
    ::closedir(dir);
    for (const std::string& entry : stale)
        RemoveUnlocked(folder, entry);
}

TSignalsHeld::TSignalsHeld()
{
    const sigset_t set = CleanupSignalSet();
    pthread_sigmask(SIG_BLOCK, &set, &FOld);
}

TSignalsHeld::~TSignalsHeld()
{
    // Restores the earlier mask rather than unblocking, so a signal the caller had already blocked
    // stays blocked.
    pthread_sigmask(SIG_SETMASK, &FOld, nullptr);
}

// Cleanup is shared by the whole process, so the lock is taken before it is touched and, being a
// member, released after the destructor's body. A thread that has a guard must not make a second.
TTemporaryGuard::TTemporaryGuard() : FLock(GuardMutex())
{
    Cleanup.Interrupted = 0;
    for (std::size_t i = 0; i < CleanupSignalCount; ++i)
        Cleanup.Handles[i] = Install(CleanupSignals[i], Cleanup.Former[i]);
}

TTemporaryGuard::~TTemporaryGuard()
{
    Disarm();
    for (std::size_t i = 0; i < CleanupSignalCount; ++i)
        if (Cleanup.Handles[i])
            ::sigaction(CleanupSignals[i], &Cleanup.Former[i], nullptr);
}

bool TTemporaryGuard::Create(int folder, const std::string& name, const std::function<bool()>& create)
{
    TSignalsHeld held;
    const bool created = create();
    if (created) {
        Cleanup.Folder = folder;
        // The name may have at most NAME_MAX bytes, as the terminating null is copied too. Those
        // of TemporaryName stay within 200 + 5 + 7 + 1 + 10 = 223.
        std::memcpy(Cleanup.Name, name.c_str(), name.size() + 1);
        // Keeps the compiler from moving the writes of Folder and Name below that of Armed, which
        // tells the handler they are complete.
        std::atomic_signal_fence(std::memory_order_seq_cst);
        Cleanup.Armed = 1;
    }
    return created;
}

void TTemporaryGuard::Disarm()
{
    Cleanup.Armed = 0;
}

bool TTemporaryGuard::Interrupted() const
{
    return Cleanup.Interrupted != 0;
}

std::string TemporaryName(const std::string& name)
{
    static std::atomic<unsigned> counter{0};
    // In process 321, "a.nfo" gives "a.nfo.tmp-321-0" first; the counter goes up with each call,
    // whatever the name. TemporaryOwner parses this form, so the two must change together.
    return TemporaryPrefix(name) + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

} // namespace nfo::detail

namespace nfo {

void RemoveStaleTemporaries(const std::string& folder, const std::vector<std::string>& names)
{
    const detail::TDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd)
        detail::RemoveStaleTemporariesIn(fd.Get(), names);
}

} // namespace nfo
