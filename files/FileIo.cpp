#include "files/FileIo.h"
#include "files/FileIoSeams.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <variant>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef RENAME_EXCHANGE
// A C library without renameat2 (emscripten's): names are replaced by the
// check and then the rename, as on file systems that cannot exchange them.
enum : unsigned { RENAME_NOREPLACE = 1, RENAME_EXCHANGE = 2 };
static int renameat2(int, const char*, int, const char*, unsigned)
{
    errno = ENOSYS;
    return -1;
}
#endif

namespace nfo {

namespace detail {
TReplaceSeams ReplaceSeams;
} // namespace detail

namespace {

[[noreturn]] void Fail(std::string_view action, const std::string& path, int error)
{
    throw TFileError(std::string(action) + " \"" + path + "\": " + std::strerror(error));
}

[[noreturn]] void FailWrite(const std::string& path, int error)
{
    Fail("Cannot write", path, error);
}

// A file descriptor closed at the end of its scope; Close() reports the error.
class TDescriptor {
public:
    explicit TDescriptor(int fd = -1) : FFd(fd) {}
    ~TDescriptor()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    TDescriptor(TDescriptor&& other) noexcept : FFd(std::exchange(other.FFd, -1)) {}
    TDescriptor& operator=(TDescriptor&& other) noexcept
    {
        std::swap(FFd, other.FFd);
        return *this;
    }

    int Get() const { return FFd; }
    explicit operator bool() const { return FFd >= 0; }

    /// 0, or the errno of a failed close.
    int Close()
    {
        const int fd = std::exchange(FFd, -1);
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }

private:
    int FFd;
};

std::string SizeText(std::size_t bytes)
{
    constexpr std::size_t KiB = 1024, MiB = 1024 * KiB;
    if (bytes >= MiB && bytes % MiB == 0)
        return std::to_string(bytes / MiB) + " MiB";
    if (bytes >= KiB && bytes % KiB == 0)
        return std::to_string(bytes / KiB) + " KiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}


// Reads into `buffer` until it is full or the source ends; the bytes read.
std::size_t ReadInto(int fd, const std::string& name, char* buffer, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail("Cannot read", name, errno);
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

// The one bounded read: everything `fd` gives, or nothing when that is more
// than `limit` bytes. A regular file is judged by its size and read into one
// buffer of that size; anything else is read until it ends or has given
// limit + 1 bytes, so a source without end is refused too.
std::optional<std::string> ReadBounded(int fd, const std::string& name, std::size_t limit)
{
    struct stat st{};
    if (::fstat(fd, &st) != 0)
        Fail("Cannot read", name, errno);
    if (S_ISDIR(st.st_mode))
        Fail("Cannot read", name, EISDIR);

    std::string bytes;
    if (S_ISREG(st.st_mode) && st.st_size > 0) {
        if (static_cast<std::uintmax_t>(st.st_size) > limit)
            return std::nullopt;
        bytes.resize(static_cast<std::size_t>(st.st_size));
        const std::size_t got = ReadInto(fd, name, bytes.data(), bytes.size());
        if (got < bytes.size()) {
            bytes.resize(got);
            return bytes;
        }
        // The file may have grown since it was measured; one byte more tells.
        char more;
        if (ReadInto(fd, name, &more, 1) == 0)
            return bytes;
        bytes += more;
        if (bytes.size() > limit)
            return std::nullopt;
    }
    // Anything without a size, a file that grew, and files that report no
    // true size (those under /proc): read on under the same bound.
    const std::size_t cap = limit == SIZE_MAX ? limit : limit + 1;
    std::size_t used = bytes.size();
    for (;;) {
        if (used == bytes.size())
            bytes.resize(std::min(cap, std::max<std::size_t>(2 * used, 64 * 1024)));
        const std::size_t got = ReadInto(fd, name, bytes.data() + used, bytes.size() - used);
        used += got;
        if (used > limit)
            return std::nullopt;
        if (used < bytes.size()) {
            bytes.resize(used);
            return bytes;
        }
    }
}

std::optional<std::string> ReadPathBounded(const std::string& path, std::size_t limit)
{
    TDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
    if (!fd)
        Fail("Cannot open", path, errno);
    return ReadBounded(fd.Get(), path, limit);
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What is at `path` (links followed), or nothing when nothing is there; any
// other failure to look is an error, never taken for absence.
std::optional<struct stat> StatIfExists(const std::string& path)
{
    struct stat st{};
    if (::stat(path.c_str(), &st) == 0)
        return st;
    if (errno == ENOENT || errno == ENOTDIR)
        return std::nullopt;
    Fail("Cannot open", path, errno);
}

// The regular file at `path` opened for reading, or nothing when there is
// none. Opened without waiting, so that a FIFO put there meanwhile is seen,
// not waited on.
TDescriptor OpenRegularFile(const std::string& path, const struct stat& seen)
{
    if (!S_ISREG(seen.st_mode))
        return TDescriptor();
    TDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd) {
        if (errno == ENOENT)
            return fd;
        Fail("Cannot open", path, errno);
    }
    struct stat st{};
    if (::fstat(fd.Get(), &st) != 0)
        Fail("Cannot read", path, errno);
    return S_ISREG(st.st_mode) ? std::move(fd) : TDescriptor();
}

} // namespace

bool FileExists(const std::string& path)
{
    if (path.empty())
        return false;
    const std::optional<struct stat> st = StatIfExists(path);
    return st && S_ISREG(st->st_mode);
}

std::string ReadWholeFile(const std::string& path, const TInputLimit& limit)
{
    std::optional<std::string> bytes = ReadPathBounded(path, limit.Bytes);
    if (!bytes)
        RefuseInputTooLarge(path, limit);
    return *std::move(bytes);
}

std::optional<std::string> ReadFileIfExistsWithin(const std::string& path, const TInputLimit& limit)
{
    const std::optional<struct stat> st = path.empty() ? std::nullopt : StatIfExists(path);
    if (!st)
        return std::nullopt;
    TDescriptor fd = OpenRegularFile(path, *st);
    if (!fd)
        return std::nullopt;
    std::optional<std::string> bytes = ReadBounded(fd.Get(), path, limit.Bytes);
    if (!bytes)
        RefuseInputTooLarge(path, limit);
    return bytes;
}

std::optional<std::string> ReadRegularFileIfExists(const std::string& path, const TInputLimit& limit)
{
    const std::optional<struct stat> st = path.empty() ? std::nullopt : StatIfExists(path);
    if (!st)
        return std::nullopt;
    const TDescriptor fd = OpenRegularFile(path, *st);
    if (!fd)
        throw TFileError("\"" + path + "\" is not a regular file; nothing was read");
    struct stat opened{};
    if (::fstat(fd.Get(), &opened) != 0)
        Fail("Cannot read", path, errno);
    if (static_cast<std::uintmax_t>(opened.st_size) > limit.Bytes)
        RefuseInputTooLarge(path, limit);
    // The files of /proc and /sys are regular by their type only: their size
    // (0, or a page) is not what they hold, and what they hold is the state of
    // this process or the machine, never a file someone made.
    std::string bytes(static_cast<std::size_t>(opened.st_size), '\0');
    char more;
    if (ReadInto(fd.Get(), path, bytes.data(), bytes.size()) != bytes.size() ||
        ReadInto(fd.Get(), path, &more, 1) != 0)
        throw TFileError("\"" + path +
                         "\" does not hold the bytes its size gives, as files of the system such as those under "
                         "/proc do not; nothing was read");
    return bytes;
}

std::optional<std::string> ReadWholeFileAtMost(const std::string& path, std::size_t limit)
{
    return ReadPathBounded(path, limit);
}

// ---------------------------------------------------------------------------
// Writing

namespace {

constexpr int MaxLinkHops = 40; // as the kernel's own limit
// A target that is created, removed or swapped while it is written is looked
// up afresh, this many times at most.
constexpr int LookupTries = 10;

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name through which the kernel reopens what `fd` refers to.
std::string ProcPath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// The standard stream (output, else error) that goes to the file `st`, or -1.
int StandardStreamOf(const struct stat& st)
{
    for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat stream{};
        if (::fstat(fd, &stream) == 0 && SameFile(st, stream))
            return fd;
    }
    return -1;
}

// The path a write through `path` lands on when the kernel found nothing there:
// the end of its chain of symlinks, the missing target of a dangling link. The
// kernel has just followed these links itself, so its rules for them held.
std::string ResolveLinks(const std::string& path)
{
    std::string current = path;
    for (int hop = 0;; ++hop) {
        struct stat st{};
        if (::lstat(current.c_str(), &st) != 0) {
            if (errno != ENOENT)
                FailWrite(path, errno);
            return current;
        }
        if (!S_ISLNK(st.st_mode))
            return current;
        if (hop == MaxLinkHops)
            FailWrite(path, ELOOP);
        char target[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), target, sizeof target);
        if (n < 0)
            FailWrite(path, errno);
        if (static_cast<std::size_t>(n) == sizeof target)
            FailWrite(path, ENAMETOOLONG);
        std::string next(target, static_cast<std::size_t>(n));
        current = next.starts_with('/') ? next : FolderOf(current) + "/" + next;
    }
}

void WriteAll(int fd, const std::string& path, std::string_view bytes)
{
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            FailWrite(path, errno);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

void WriteSource(int fd, const std::string& path, const TByteSource& bytes)
{
    bytes([&](std::string_view piece) { WriteAll(fd, path, piece); });
}

// Bytes held in one piece, as a source.
TByteSource HeldBytes(std::string_view bytes)
{
    return [bytes](const TBytePiece& piece) { piece(bytes); };
}

// Blocks SIGPIPE in this thread while alive, so that a FIFO whose reader has
// gone gives EPIPE, reported as an error, instead of ending the program. A
// SIGPIPE raised meanwhile is taken back unless one was pending before.
class TNoSigpipe {
public:
    TNoSigpipe()
    {
        sigemptyset(&FPipe);
        sigaddset(&FPipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        FWasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &FPipe, &FOld);
    }
    ~TNoSigpipe()
    {
        if (!FWasPending) {
            const timespec now{0, 0};
            while (sigtimedwait(&FPipe, nullptr, &now) == -1 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &FOld, nullptr);
    }
    TNoSigpipe(const TNoSigpipe&) = delete;
    TNoSigpipe& operator=(const TNoSigpipe&) = delete;

private:
    sigset_t FPipe;
    sigset_t FOld;
    bool FWasPending = false;
};

// A device, FIFO or socket takes the bytes where it is; `opened` is the name
// the kernel resolved it to.
void WriteInPlace(const std::string& opened, bool flush, const TByteSource& bytes, const std::string& path)
{
    TNoSigpipe noSigpipe;
    TDescriptor fd(::open(opened.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (!fd)
        FailWrite(path, errno);
    WriteSource(fd.Get(), path, bytes);
    if (flush && ::fsync(fd.Get()) != 0)
        FailWrite(path, errno);
    if (int error = fd.Close())
        FailWrite(path, error);
}

// Through the program's own descriptor, so that what an appending redirect
// holds stays and the bytes land where the shell put the stream.
void WriteToStream(int fd, const TByteSource& bytes, const std::string& path)
{
    TNoSigpipe noSigpipe;
    WriteSource(fd, path, bytes);
}

// --- The temporary file's name and the signals that must not leave it behind.
//
// While the new file has a temporary name, SIGINT, SIGTERM, SIGHUP and SIGQUIT
// first remove it and then take their former course. The handler touches only
// these variables and async-signal-safe calls.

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
    const int savedErrno = errno;
    if (Cleanup.Armed) {
        ::unlinkat(Cleanup.Folder, Cleanup.Name, 0);
        Cleanup.Armed = 0;
    }
    Cleanup.Interrupted = 1;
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

// Holds the cleanup signals back while alive.
class TSignalsHeld {
public:
    TSignalsHeld()
    {
        const sigset_t set = CleanupSignalSet();
        pthread_sigmask(SIG_BLOCK, &set, &FOld);
    }
    ~TSignalsHeld() { pthread_sigmask(SIG_SETMASK, &FOld, nullptr); }
    TSignalsHeld(const TSignalsHeld&) = delete;
    TSignalsHeld& operator=(const TSignalsHeld&) = delete;

private:
    sigset_t FOld;
};

// Alive around one write that may name a temporary file; one such write at a time.
class TTemporaryGuard {
public:
    TTemporaryGuard() : FLock(Mutex())
    {
        Cleanup.Interrupted = 0;
        for (std::size_t i = 0; i < CleanupSignalCount; ++i)
            Cleanup.Handles[i] = Install(CleanupSignals[i], Cleanup.Former[i]);
    }
    ~TTemporaryGuard()
    {
        Disarm();
        for (std::size_t i = 0; i < CleanupSignalCount; ++i)
            if (Cleanup.Handles[i])
                ::sigaction(CleanupSignals[i], &Cleanup.Former[i], nullptr);
    }
    TTemporaryGuard(const TTemporaryGuard&) = delete;
    TTemporaryGuard& operator=(const TTemporaryGuard&) = delete;

    /// Runs `create`, which makes `name` in `folder` and returns whether it did,
    /// with the signals held back, so that no signal falls between the file's
    /// creation and the handler knowing its name.
    template <typename F>
    bool Create(int folder, const std::string& name, F&& create)
    {
        TSignalsHeld held;
        const bool created = create();
        if (created) {
            Cleanup.Folder = folder;
            std::memcpy(Cleanup.Name, name.c_str(), name.size() + 1);
            std::atomic_signal_fence(std::memory_order_seq_cst);
            Cleanup.Armed = 1;
        }
        return created;
    }

    /// The file is renamed or removed: nothing left to clean up.
    void Disarm() { Cleanup.Armed = 0; }

    /// A signal removed the file and its former action did not end the program.
    bool Interrupted() const { return Cleanup.Interrupted != 0; }

private:
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    // A signal the program ignores stays ignored.
    static bool Install(int signal, struct sigaction& former)
    {
        if (::sigaction(signal, nullptr, &former) != 0 || former.sa_handler == SIG_IGN)
            return false;
        struct sigaction action{};
        action.sa_handler = RemoveTemporaryAndRaise;
        action.sa_mask = CleanupSignalSet();
        action.sa_flags = SA_RESTART;
        return ::sigaction(signal, &action, nullptr) == 0;
    }

    std::unique_lock<std::mutex> FLock;
};

// The target's name (shortened, to stay within NAME_MAX) and a suffix unique
// to this process.
std::string TemporaryName(const std::string& name)
{
    static std::atomic<unsigned> counter{0};
    return name.substr(0, 200) + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// Up to this many temporary names are tried when one is taken.
constexpr int TemporaryNameTries = 100;

// Gives the new file the owner, group and mode of the one it replaces (as far
// as this user may: a group the user is not in, another owner are skipped) and
// writes `bytes`.
void FillNewFile(int fd, const std::string& path, const struct stat* old, const TByteSource& bytes)
{
    if (old) {
        if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
            if (errno != EPERM)
                FailWrite(path, errno);
            if (::fchown(fd, static_cast<uid_t>(-1), old->st_gid) != 0 && errno != EPERM)
                FailWrite(path, errno);
        }
        // After the owner: changing it clears the set-ID bits.
        if (::fchmod(fd, old->st_mode & 07777) != 0)
            FailWrite(path, errno);
    }
    WriteSource(fd, path, bytes);
}

// The new file's bytes are on disk, and it may take its name.
void NewFileFlushed()
{
    if (detail::ReplaceSeams.AfterWrite)
        detail::ReplaceSeams.AfterWrite();
}

// The new file's bytes go to disk before it takes the name.
void FlushNewFile(int fd, const std::string& path)
{
    if (::fsync(fd) != 0)
        FailWrite(path, errno);
    NewFileFlushed();
}

// Flushes the whole file system `fd` is on; 0 or the error.
int SyncFileSystem(int fd)
{
    const auto flush = detail::ReplaceSeams.FlushFileSystem ? detail::ReplaceSeams.FlushFileSystem : ::syncfs;
    return flush(fd) == 0 ? 0 : errno;
}

std::string WrittenBut(const std::string& path, const std::string& what, int error)
{
    return "\"" + path + "\" is written, but " + what + ": " + std::strerror(error);
}

[[noreturn]] void RefuseSwapped(const std::string& path)
{
    throw TFileError("Cannot write \"" + path +
                     "\": while it was written, something other than a regular file was put in its place; that "
                     "is left as it is");
}

// A folder and whether it can be flushed: one this user may write to but not
// list can still take the file.
struct TFolder {
    TDescriptor Fd;
    bool CanSync = true;
    dev_t Device = 0;
    ino_t Inode = 0;
};

TFolder OpenFolder(const std::string& folderPath, const std::string& path)
{
    TFolder folder;
    folder.Fd = TDescriptor(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.Fd && errno == EACCES) {
        folder.Fd = TDescriptor(::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        folder.CanSync = false;
    }
    if (!folder.Fd)
        FailWrite(path, errno);
    struct stat st{};
    if (::fstat(folder.Fd.Get(), &st) != 0)
        FailWrite(path, errno);
    folder.Device = st.st_dev;
    folder.Inode = st.st_ino;
    return folder;
}

// Flushes the folder, so that the new file's entry survives a crash; 0 or the
// error (none for a folder this user cannot open to flush, or a file system
// that cannot flush folders).
int FlushFolder(const TFolder& folder)
{
    if (!folder.CanSync)
        return 0;
    const auto flush = detail::ReplaceSeams.FlushFolder ? detail::ReplaceSeams.FlushFolder : ::fsync;
    if (flush(folder.Fd.Get()) == 0)
        return 0;
    return errno == EINVAL ? 0 : errno;
}

std::string FolderNotFlushed(const std::string& path, int error)
{
    return WrittenBut(path, "its folder could not be flushed to disk", error);
}

void SyncFolder(const TFolder& folder, const std::string& path, TWriteOutcome& outcome)
{
    if (const int error = FlushFolder(folder))
        outcome.Warnings.push_back(FolderNotFlushed(path, error));
}

enum class TPlaced { Done, Changed }; // Changed: the target changed meanwhile, look it up again

// Moves the complete temporary file to `name`, removing the temporary name
// whatever happens.
//
// Over an old file the two names are exchanged and what came out is looked
// at: anything but a regular file (a device, FIFO, folder or link put there
// while the new file was written) is exchanged back and the write refused, so
// only ever a regular file is replaced. This was chosen over checking the
// entry and then renaming, which leaves a window between the two, and over
// linking and comparing, which cannot undo a rename. Without an old file the
// name is taken only while it is free. File systems that cannot exchange
// names (or take them only while free) get the check and then the rename.
TPlaced MoveOver(int folder, const std::string& temporary, const std::string& name, bool replacing,
                 TTemporaryGuard& guard, const std::string& path, TWriteOutcome& outcome)
{
    // The handler must not remove what an exchange brings out.
    TSignalsHeld held;
    if (guard.Interrupted())
        FailWrite(path, EINTR); // the handler has removed the file
    auto discard = [&] {
        ::unlinkat(folder, temporary.c_str(), 0);
        guard.Disarm();
    };

    const unsigned flags = replacing ? RENAME_EXCHANGE : RENAME_NOREPLACE;
    const bool moved = !detail::ReplaceSeams.NoExchange &&
                       ::renameat2(folder, temporary.c_str(), folder, name.c_str(), flags) == 0;
    if (!moved) {
        const int error = detail::ReplaceSeams.NoExchange ? EINVAL : errno;
        if (error == EEXIST || (replacing && error == ENOENT)) {
            discard();
            return TPlaced::Changed;
        }
        if (error != EINVAL && error != ENOSYS) {
            discard();
            FailWrite(path, error);
        }
        struct stat st{};
        const bool present = ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (!present && errno != ENOENT) {
            const int statError = errno;
            discard();
            FailWrite(path, statError);
        }
        if (present != replacing) {
            discard();
            return TPlaced::Changed;
        }
        if (present && !S_ISREG(st.st_mode)) {
            discard();
            RefuseSwapped(path);
        }
        if (::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
            const int renameError = errno;
            discard();
            FailWrite(path, renameError);
        }
        guard.Disarm();
        return TPlaced::Done;
    }
    if (!replacing) {
        guard.Disarm();
        return TPlaced::Done;
    }

    // The temporary name now holds what was at `name`.
    struct stat out{};
    if (::fstatat(folder, temporary.c_str(), &out, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
        guard.Disarm(); // removed by someone else meanwhile
        return TPlaced::Done;
    }
    if (S_ISREG(out.st_mode)) {
        if (::unlinkat(folder, temporary.c_str(), 0) != 0)
            outcome.Warnings.push_back(
                WrittenBut(path, "its old content is left beside it as \"" + temporary + "\"", errno));
        guard.Disarm();
        return TPlaced::Done;
    }
    if (::renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_EXCHANGE) != 0) {
        const int error = errno;
        guard.Disarm();
        throw TFileError("Cannot write \"" + path + "\": something other than a regular file was put in its place "
                         "while it was written, and could not be put back from \"" + temporary +
                         "\": " + std::strerror(error));
    }
    discard();
    RefuseSwapped(path);
}

// Gives the complete unnamed file `fd` the name `as` in `folder`; 0 or the error.
int LinkUnnamed(int fd, int folder, const std::string& as)
{
    // Through /proc any user may link the file; AT_EMPTY_PATH needs a privilege.
    if (::linkat(AT_FDCWD, ProcPath(fd).c_str(), folder, as.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno != ENOENT)
        return errno;
    return ::linkat(fd, "", folder, as.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

bool CannotLinkUnnamed(int error)
{
    return error == ENOENT || error == EPERM;
}

bool NoUnnamedFiles(int error)
{
    // EISDIR: a kernel that does not know O_TMPFILE sees only O_DIRECTORY.
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

void CloseWritten(TDescriptor& fd, const std::string& path, TWriteOutcome& outcome)
{
    if (int error = fd.Close())
        outcome.Warnings.push_back(WrittenBut(path, "closing it failed", error));
}

// A new file written unnamed (O_TMPFILE) in its folder, not yet flushed or
// named: what a write has made ready when only the flushing and the naming
// are left, so that a group of writes can flush together.
struct TStaged {
    std::shared_ptr<const TFolder> Folder; // shared by the files of a group
    std::string Name;
    std::optional<struct stat> Old;
    TDescriptor Fd;
};

// Where the first steps of a write came to: done (or the target changed
// meanwhile), or a new file ready to be flushed and named.
using TBegun = std::variant<TPlaced, TStaged>;

// Writes `bytes` into a new unnamed file in `folder`; nothing when the file
// system has no unnamed files.
std::optional<TDescriptor> WriteUnnamed(const TFolder& folder, const struct stat* old, const TByteSource& bytes,
                                        const std::string& path)
{
    if (detail::ReplaceSeams.NoUnnamedFiles)
        return std::nullopt;
    // Mode 0666 lets the umask decide, as for any newly created file.
    TDescriptor fd(::openat(folder.Fd.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (!fd) {
        if (NoUnnamedFiles(errno))
            return std::nullopt;
        FailWrite(path, errno);
    }
    FillNewFile(fd.Get(), path, old, bytes);
    return fd;
}

// The new file written under a temporary name from the start, for file
// systems without unnamed files (or where they cannot be linked in).
TPlaced PlaceNamed(const TFolder& folder, const std::string& name, const struct stat* old, const TByteSource& bytes,
                   const std::string& path, TWriteOutcome& outcome)
{
    TTemporaryGuard guard;
    for (int attempt = 0; attempt < TemporaryNameTries; ++attempt) {
        const std::string temporary = TemporaryName(name);
        TDescriptor fd;
        int error = 0;
        // Mode 0666 lets the umask decide, as for any newly created file.
        guard.Create(folder.Fd.Get(), temporary, [&] {
            fd = TDescriptor(
                ::openat(folder.Fd.Get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
            error = errno;
            return bool(fd);
        });
        if (!fd) {
            if (error == EEXIST)
                continue;
            FailWrite(path, error);
        }
        try {
            FillNewFile(fd.Get(), path, old, bytes);
            FlushNewFile(fd.Get(), path);
            if (int closeError = fd.Close())
                FailWrite(path, closeError);
        } catch (...) {
            ::unlinkat(folder.Fd.Get(), temporary.c_str(), 0);
            guard.Disarm();
            throw;
        }
        return MoveOver(folder.Fd.Get(), temporary, name, old != nullptr, guard, path, outcome);
    }
    FailWrite(path, EEXIST);
}

// Begins the new file at `name` in `folder`, over the regular file `old` that
// is there or as a new file when `old` is null: written unnamed, or where the
// file system cannot, placed whole under a temporary name.
TBegun BeginFile(std::shared_ptr<const TFolder> folder, const std::string& name, const struct stat* old,
                 const TByteSource& bytes, const std::string& path, TWriteOutcome& outcome)
{
    if (std::optional<TDescriptor> fd = WriteUnnamed(*folder, old, bytes, path)) {
        TStaged staged{std::move(folder), name, std::nullopt, std::move(*fd)};
        if (old)
            staged.Old = *old;
        return staged;
    }
    const TPlaced placed = PlaceNamed(*folder, name, old, bytes, path, outcome);
    if (placed == TPlaced::Done)
        SyncFolder(*folder, path, outcome);
    return placed;
}

// Gives the flushed unnamed file its name: at once for a new name, through a
// temporary name and an exchange over an old file. The folder is left to be
// flushed.
TPlaced NameStaged(TStaged& staged, const TByteSource& bytes, const std::string& path, TWriteOutcome& outcome)
{
    const int folder = staged.Folder->Fd.Get();
    const struct stat* old = staged.Old ? &*staged.Old : nullptr;
    auto named = [&](const std::string& name) { return LinkUnnamed(staged.Fd.Get(), folder, name); };
    if (!old) {
        const int error = named(staged.Name);
        if (error == EEXIST)
            return TPlaced::Changed;
        if (CannotLinkUnnamed(error))
            return PlaceNamed(*staged.Folder, staged.Name, old, bytes, path, outcome);
        if (error != 0)
            FailWrite(path, error);
        CloseWritten(staged.Fd, path, outcome);
        return TPlaced::Done;
    }
    {
        TTemporaryGuard guard;
        for (int attempt = 0; attempt < TemporaryNameTries; ++attempt) {
            const std::string temporary = TemporaryName(staged.Name);
            int error = 0;
            guard.Create(folder, temporary, [&] { return (error = named(temporary)) == 0; });
            if (error == 0) {
                const TPlaced placed = MoveOver(folder, temporary, staged.Name, true, guard, path, outcome);
                if (placed == TPlaced::Done)
                    CloseWritten(staged.Fd, path, outcome);
                return placed;
            }
            if (CannotLinkUnnamed(error))
                break;
            if (error != EEXIST)
                FailWrite(path, error);
            if (attempt + 1 == TemporaryNameTries)
                FailWrite(path, EEXIST);
        }
    }
    // Only one write at a time holds a temporary name.
    return PlaceNamed(*staged.Folder, staged.Name, old, bytes, path, outcome);
}

// Begins replacing the regular file the kernel resolved `target` to, found
// again by the name the descriptor has, in a folder held open; the entry must
// still be that file.
TBegun BeginReplace(int target, const struct stat& old, const TByteSource& bytes, const std::string& path,
                    TWriteOutcome& outcome)
{
    char resolved[PATH_MAX];
    const ssize_t n = ::readlink(ProcPath(target).c_str(), resolved, sizeof resolved);
    if (n < 0)
        FailWrite(path, errno);
    if (static_cast<std::size_t>(n) == sizeof resolved)
        FailWrite(path, ENAMETOOLONG);
    const std::string resolvedPath(resolved, static_cast<std::size_t>(n));
    const std::string name = NameOf(resolvedPath);

    auto folder = std::make_shared<const TFolder>(OpenFolder(FolderOf(resolvedPath), path));
    struct stat now{};
    if (::fstatat(folder->Fd.Get(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return TPlaced::Changed;
        FailWrite(path, errno);
    }
    // A removed file's name ends in " (deleted)"; a moved one names another entry.
    if (!SameFile(now, old))
        return TPlaced::Changed;
    return BeginFile(std::move(folder), name, &old, bytes, path, outcome);
}

TBegun BeginNewFile(const std::string& target, const TByteSource& bytes, const std::string& path,
                    TWriteOutcome& outcome)
{
    const std::string name = NameOf(target);
    if (name.empty())
        FailWrite(path, EISDIR);
    return BeginFile(std::make_shared<const TFolder>(OpenFolder(FolderOf(target), path)), name, nullptr, bytes, path,
                     outcome);
}

// The first steps of writing `bytes` at `path`: what is there is looked up,
// and written into in place, or a new file is begun beside it.
TBegun BeginWrite(const std::string& path, const TByteSource& bytes, TWriteOutcome& outcome)
{
    if (path.empty())
        FailWrite(path, ENOENT);
    if (path == "-") {
        WriteToStream(STDOUT_FILENO, bytes, path);
        return TPlaced::Done;
    }
    // The kernel follows the links, by its own rules (those for links in
    // shared sticky folders too), and says what is there.
    TDescriptor target(::open(path.c_str(), O_PATH | O_CLOEXEC));
    if (!target) {
        if (errno != ENOENT)
            FailWrite(path, errno);
        return BeginNewFile(ResolveLinks(path), bytes, path, outcome);
    }
    struct stat st{};
    if (::fstat(target.Get(), &st) != 0)
        FailWrite(path, errno);
    if (S_ISDIR(st.st_mode))
        FailWrite(path, EISDIR);
    if (const int stream = StandardStreamOf(st); stream >= 0) {
        WriteToStream(stream, bytes, path);
        return TPlaced::Done;
    }
    if (!S_ISREG(st.st_mode)) {
        WriteInPlace(ProcPath(target.Get()), S_ISBLK(st.st_mode), bytes, path);
        return TPlaced::Done;
    }
    // Refused as a redirect would refuse it: by the file's own permissions
    // (root may write anything), not only the folder's.
    if (::faccessat(AT_FDCWD, ProcPath(target.Get()).c_str(), W_OK, AT_EACCESS) != 0)
        FailWrite(path, errno);
    return BeginReplace(target.Get(), st, bytes, path, outcome);
}

} // namespace

bool IsStandardOutput(const std::string& path)
{
    if (path == "-")
        return true;
    struct stat st{};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && StandardStreamOf(st) == STDOUT_FILENO;
}

bool IsSameFile(const std::string& first, const std::string& second)
{
    const std::optional<struct stat> a = StatIfExists(first);
    const std::optional<struct stat> b = a ? StatIfExists(second) : std::nullopt;
    return a && b && SameFile(*a, *b);
}

bool IsSameFile(const std::string& path, int fd)
{
    struct stat opened{};
    if (::fstat(fd, &opened) != 0)
        return false;
    const std::optional<struct stat> st = StatIfExists(path);
    return st && SameFile(*st, opened);
}

std::optional<TFileIdentity> IdentityOf(int fd)
{
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return TFileIdentity{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino), {}};
}

std::optional<TFileIdentity> IdentityOf(const std::string& path)
{
    // Up the path to what is there; what is not there is no link, so the
    // rest of the path spells its place exactly once made normal.
    std::string at = path.empty() ? std::string(".") : path;
    std::vector<std::string> rest;
    for (;;) {
        if (const std::optional<struct stat> st = StatIfExists(at)) {
            if (rest.empty() && !S_ISREG(st->st_mode) && !S_ISDIR(st->st_mode))
                return std::nullopt;
            std::string joined;
            for (auto part = rest.rbegin(); part != rest.rend(); ++part) {
                if (*part == "." || part->empty())
                    continue;
                if (*part == ".." && !joined.empty() && !joined.ends_with("..")) {
                    joined.erase(joined.find_last_of('/') == std::string::npos ? 0 : joined.find_last_of('/'));
                    continue;
                }
                joined += (joined.empty() ? "" : "/") + *part;
            }
            return TFileIdentity{static_cast<unsigned long long>(st->st_dev),
                                 static_cast<unsigned long long>(st->st_ino), joined};
        }
        const std::size_t slash = at.find_last_of('/');
        if (slash == std::string::npos) {
            rest.push_back(at);
            at = ".";
        } else {
            rest.push_back(at.substr(slash + 1));
            at = slash == 0 ? std::string("/") : at.substr(0, slash);
        }
    }
}

TWriteOutcome WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    return WriteFileAtomically(path, HeldBytes(bytes));
}

TWriteOutcome WriteFileAtomically(const std::string& path, const TByteSource& bytes)
{
    TWriteOutcome outcome;
    for (int attempt = 0; attempt < LookupTries; ++attempt) {
        TBegun begun = BeginWrite(path, bytes, outcome);
        if (TPlaced* placed = std::get_if<TPlaced>(&begun)) {
            if (*placed == TPlaced::Done)
                return outcome;
            continue;
        }
        TStaged& staged = std::get<TStaged>(begun);
        FlushNewFile(staged.Fd.Get(), path);
        if (NameStaged(staged, bytes, path, outcome) == TPlaced::Done) {
            SyncFolder(*staged.Folder, path, outcome);
            return outcome;
        }
    }
    throw TFileError("Cannot write \"" + path + "\": it kept changing while it was written");
}

namespace {

// The folders a group of writes has open, by the path they were opened by;
// null for one that could not be opened.
using TOpenFolders = std::map<std::string, std::shared_ptr<const TFolder>>;

// Begins the file at `path` as BeginWrite does, but a name that is free in a
// folder the group has open is begun there at once, without its whole path
// looked up again. A name that is taken, by anything, even a dangling link,
// and a folder that cannot be opened go the whole way.
TBegun BeginInGroup(const std::string& path, const TByteSource& bytes, TWriteOutcome& outcome,
                    TOpenFolders& folders)
{
    const std::string name = NameOf(path);
    if (path != "-" && !name.empty()) {
        const std::string folderPath = FolderOf(path);
        auto [it, added] = folders.try_emplace(folderPath);
        if (added) {
            try {
                it->second = std::make_shared<const TFolder>(OpenFolder(folderPath, path));
            } catch (const TFileError&) {
                // each of its files goes the whole way, which tells why
            }
        }
        struct stat st{};
        if (it->second && ::fstatat(it->second->Fd.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 &&
            errno == ENOENT)
            return BeginFile(it->second, name, nullptr, bytes, path, outcome);
    }
    return BeginWrite(path, bytes, outcome);
}

} // namespace

void WriteFilesAtomically(std::vector<TFileWrite>& files)
{
    TOpenFolders folders;
    // Each file as far as it goes without a flush.
    struct TReady {
        TFileWrite* File;
        TByteSource Bytes;
        TStaged Staged;
    };
    std::vector<TReady> staged;
    for (TFileWrite& file : files) {
        try {
            TByteSource bytes = HeldBytes(file.Bytes);
            TBegun begun = BeginInGroup(file.Path, bytes, file.Outcome, folders);
            if (TStaged* ready = std::get_if<TStaged>(&begun))
                staged.push_back({&file, std::move(bytes), std::move(*ready)});
            else if (std::get<TPlaced>(begun) == TPlaced::Changed)
                file.Outcome = WriteFileAtomically(file.Path, file.Bytes);
        } catch (const TFileError& e) {
            file.Error = e.what();
        }
    }
    // One flush of each file system for all the new files on it; a file
    // system that fails to flush has each of its files flushed on its own, so
    // that the failure is told for the files it hit.
    std::set<dev_t> flushed;
    if (staged.size() > 1)
        for (const TReady& ready : staged)
            if (!flushed.contains(ready.Staged.Folder->Device) && SyncFileSystem(ready.Staged.Fd.Get()) == 0)
                flushed.insert(ready.Staged.Folder->Device);
    std::vector<std::pair<TFileWrite*, const TFolder*>> named;
    for (TReady& ready : staged) {
        TFileWrite& file = *ready.File;
        try {
            if (flushed.contains(ready.Staged.Folder->Device))
                NewFileFlushed();
            else
                FlushNewFile(ready.Staged.Fd.Get(), file.Path);
            if (NameStaged(ready.Staged, ready.Bytes, file.Path, file.Outcome) == TPlaced::Done)
                named.emplace_back(&file, ready.Staged.Folder.get());
            else
                file.Outcome = WriteFileAtomically(file.Path, file.Bytes);
        } catch (const TFileError& e) {
            file.Error = e.what();
        }
    }
    // Each folder once, for all the files it took.
    std::map<std::pair<dev_t, ino_t>, int> folderErrors;
    for (const auto& [file, folder] : named) {
        const auto [it, first] = folderErrors.try_emplace({folder->Device, folder->Inode}, 0);
        if (first)
            it->second = FlushFolder(*folder);
        if (it->second)
            file->Outcome.Warnings.push_back(FolderNotFlushed(file->Path, it->second));
    }
}

void RefuseInputTooLarge(const std::string& name, const TInputLimit& limit)
{
    throw TInputTooLargeError("\"" + name + "\" is larger than " + SizeText(limit.Bytes) + ", the limit for " +
                              std::string(limit.Kind) + "; nothing was read");
}

} // namespace nfo
