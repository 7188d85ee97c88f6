#include "files/FileIo.h"
#include "files/FileIoSeams.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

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

} // namespace

bool FileExists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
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
    if (!FileExists(path))
        return std::nullopt;
    return ReadWholeFile(path, limit);
}

std::optional<std::string> ReadFileIfExists(const std::string& path)
{
    return ReadFileIfExistsWithin(path, AnyInputFileLimit);
}

std::string ReadStandardInput(const TInputLimit& limit)
{
    std::optional<std::string> bytes = ReadBounded(STDIN_FILENO, "standard input", limit.Bytes);
    if (!bytes)
        RefuseInputTooLarge("standard input", limit);
    return *std::move(bytes);
}

std::optional<std::string> ReadWholeFileAtMost(const std::string& path, std::size_t limit)
{
    return ReadPathBounded(path, limit);
}

std::optional<std::string> ReadStandardInputAtMost(std::size_t limit)
{
    return ReadBounded(STDIN_FILENO, "standard input", limit);
}

// ---------------------------------------------------------------------------
// Writing

namespace {

constexpr int MaxLinkHops = 40; // as the kernel's own limit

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

// The path a write through `path` lands on: the end of its chain of symlinks,
// which need not exist (the target of a dangling link).
std::string ResolveLinks(const std::string& path)
{
    std::string current = path;
    for (int hop = 0;; ++hop) {
        struct stat st{};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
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

// A device, FIFO or socket takes the bytes where it is.
void WriteInPlace(const std::string& path, bool flush, std::string_view bytes)
{
    TNoSigpipe noSigpipe;
    TDescriptor fd(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (!fd)
        FailWrite(path, errno);
    WriteAll(fd.Get(), path, bytes);
    if (flush && ::fsync(fd.Get()) != 0)
        FailWrite(path, errno);
    if (int error = fd.Close())
        FailWrite(path, error);
}

// --- The named temporary file and the signals that must not leave it behind.
//
// While a named temporary file exists, SIGINT and SIGTERM first remove it and
// then take their former course. The handler touches only these variables and
// async-signal-safe calls.

struct TSignalCleanup {
    volatile std::sig_atomic_t Armed = 0; // Folder and Name hold a file to remove
    volatile std::sig_atomic_t Interrupted = 0;
    int Folder = -1;
    char Name[NAME_MAX + 1] = {};
    struct sigaction FormerInt{}, FormerTerm{};
    bool HandlesInt = false, HandlesTerm = false;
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
    ::sigaction(signal, signal == SIGINT ? &Cleanup.FormerInt : &Cleanup.FormerTerm, nullptr);
    // Blocked until this handler returns, then taken by the former action.
    ::raise(signal);
    errno = savedErrno;
}

// Alive around one write that may create a named file; one such write at a time.
class TTemporaryGuard {
public:
    TTemporaryGuard() : FLock(Mutex())
    {
        Cleanup.Interrupted = 0;
        Cleanup.HandlesInt = Install(SIGINT, Cleanup.FormerInt);
        Cleanup.HandlesTerm = Install(SIGTERM, Cleanup.FormerTerm);
    }
    ~TTemporaryGuard()
    {
        Disarm();
        if (Cleanup.HandlesInt)
            ::sigaction(SIGINT, &Cleanup.FormerInt, nullptr);
        if (Cleanup.HandlesTerm)
            ::sigaction(SIGTERM, &Cleanup.FormerTerm, nullptr);
    }
    TTemporaryGuard(const TTemporaryGuard&) = delete;
    TTemporaryGuard& operator=(const TTemporaryGuard&) = delete;

    /// Runs `create`, which makes `name` in `folder` and returns whether it did,
    /// with the signals held back, so that no signal falls between the file's
    /// creation and the handler knowing its name.
    template <typename F>
    bool Create(int folder, const std::string& name, F&& create)
    {
        sigset_t both, old;
        sigemptyset(&both);
        sigaddset(&both, SIGINT);
        sigaddset(&both, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &both, &old);
        const bool created = create();
        if (created) {
            Cleanup.Folder = folder;
            std::memcpy(Cleanup.Name, name.c_str(), name.size() + 1);
            std::atomic_signal_fence(std::memory_order_seq_cst);
            Cleanup.Armed = 1;
        }
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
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
        sigemptyset(&action.sa_mask);
        sigaddset(&action.sa_mask, SIGINT);
        sigaddset(&action.sa_mask, SIGTERM);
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
// as this user may: a group the user is not in, another owner are skipped),
// writes `bytes` and flushes them.
void FillNewFile(int fd, const std::string& path, const struct stat* old, std::string_view bytes)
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
    WriteAll(fd, path, bytes);
    if (::fsync(fd) != 0)
        FailWrite(path, errno);
    if (detail::ReplaceSeams.AfterWrite)
        detail::ReplaceSeams.AfterWrite();
}

// The folder's entry is on disk too, so the new file survives a crash.
void SyncFolder(int folder, bool canSync, const std::string& path)
{
    if (canSync && ::fsync(folder) != 0 && errno != EINVAL)
        FailWrite(path, errno);
}

// Renames the temporary `temporary` over `name`; removes it on failure.
void RenameOver(int folder, const std::string& temporary, const std::string& name, TTemporaryGuard& guard,
                const std::string& path)
{
    if (guard.Interrupted())
        FailWrite(path, EINTR); // the handler has removed the file
    if (::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
        const int error = guard.Interrupted() ? EINTR : errno;
        ::unlinkat(folder, temporary.c_str(), 0);
        guard.Disarm();
        FailWrite(path, error);
    }
    guard.Disarm();
}

enum class TLinkResult { Done, Unsupported };

// Gives the complete unnamed file `fd` the name `name`: directly when nothing
// is there yet, else under a temporary name that is then renamed over it.
TLinkResult LinkIn(int fd, int folder, const std::string& name, bool replacing, const std::string& path)
{
    const std::string procPath = "/proc/self/fd/" + std::to_string(fd);
    // Through /proc any user may link the file; AT_EMPTY_PATH needs a privilege.
    auto link = [&](const std::string& as) {
        if (::linkat(AT_FDCWD, procPath.c_str(), folder, as.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        if (errno != ENOENT)
            return errno;
        return ::linkat(fd, "", folder, as.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
    };
    auto unsupported = [&](int error) { return error == ENOENT || error == EPERM; };

    if (!replacing) {
        const int error = link(name);
        if (error == 0)
            return TLinkResult::Done;
        if (unsupported(error))
            return TLinkResult::Unsupported;
        if (error != EEXIST)
            FailWrite(path, error);
        // Someone made the file meanwhile: replace it as any other.
    }
    TTemporaryGuard guard;
    for (int attempt = 0; attempt < TemporaryNameTries; ++attempt) {
        const std::string temporary = TemporaryName(name);
        int error = 0;
        guard.Create(folder, temporary, [&] { return (error = link(temporary)) == 0; });
        if (error == 0) {
            RenameOver(folder, temporary, name, guard, path);
            return TLinkResult::Done;
        }
        if (unsupported(error))
            return TLinkResult::Unsupported;
        if (error != EEXIST)
            FailWrite(path, error);
    }
    FailWrite(path, EEXIST);
}

void WriteThroughNamedTemporary(int folder, const std::string& name, const struct stat* old, std::string_view bytes,
                                const std::string& path)
{
    TTemporaryGuard guard;
    for (int attempt = 0; attempt < TemporaryNameTries; ++attempt) {
        const std::string temporary = TemporaryName(name);
        TDescriptor fd;
        int error = 0;
        // Mode 0666 lets the umask decide, as for any newly created file.
        guard.Create(folder, temporary, [&] {
            fd = TDescriptor(::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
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
            if (int error = fd.Close())
                FailWrite(path, error);
        } catch (...) {
            ::unlinkat(folder, temporary.c_str(), 0);
            guard.Disarm();
            throw;
        }
        RenameOver(folder, temporary, name, guard, path);
        return;
    }
    FailWrite(path, EEXIST);
}

bool NoUnnamedFiles(int error)
{
    // EISDIR: a kernel that does not know O_TMPFILE sees only O_DIRECTORY.
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

void ReplaceRegularFile(const std::string& target, const struct stat* old, std::string_view bytes,
                        const std::string& path)
{
    const std::string name = NameOf(target);
    if (name.empty())
        FailWrite(path, EISDIR);

    // A folder this user may write to but not list can still take the file;
    // only its flush is then skipped.
    const std::string folderPath = FolderOf(target);
    bool canSync = true;
    TDescriptor folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder && errno == EACCES) {
        folder = TDescriptor(::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        canSync = false;
    }
    if (!folder)
        FailWrite(path, errno);

    if (!detail::ReplaceSeams.NoUnnamedFiles) {
        // Mode 0666 lets the umask decide, as for any newly created file.
        TDescriptor fd(::openat(folder.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
        if (fd) {
            FillNewFile(fd.Get(), path, old, bytes);
            if (LinkIn(fd.Get(), folder.Get(), name, old != nullptr, path) == TLinkResult::Done) {
                if (int error = fd.Close())
                    FailWrite(path, error);
                SyncFolder(folder.Get(), canSync, path);
                return;
            }
        } else if (!NoUnnamedFiles(errno)) {
            FailWrite(path, errno);
        }
    }
    WriteThroughNamedTemporary(folder.Get(), name, old, bytes, path);
    SyncFolder(folder.Get(), canSync, path);
}

} // namespace

void WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    if (path.empty())
        FailWrite(path, ENOENT);
    struct stat st{};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            FailWrite(path, EISDIR);
        // Opened by its own name: the kernel follows any link, including the
        // magic ones of /dev/stdout and /proc.
        if (!S_ISREG(st.st_mode)) {
            WriteInPlace(path, S_ISBLK(st.st_mode), bytes);
            return;
        }
    }
    const std::string target = ResolveLinks(path);
    struct stat old{};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    ReplaceRegularFile(target, replacing ? &old : nullptr, bytes, path);
}

void RefuseInputTooLarge(const std::string& name, const TInputLimit& limit)
{
    throw TInputTooLargeError("\"" + name + "\" is larger than " + SizeText(limit.Bytes) + ", the limit for " +
                              std::string(limit.Kind) + "; nothing was read");
}

} // namespace nfo
