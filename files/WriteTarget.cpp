#include "files/WriteTarget.h"

#include "files/PathLookup.h"
#include "files/TemporaryFiles.h"

#include <cerrno>
#include <climits>
#include <csignal>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace nfo::detail {

namespace {

constexpr int MaxLinkHops = 40; // as the kernel's own limit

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

// Begins replacing the regular file the kernel resolved `target` to, found
// again by the name the descriptor has, in a folder held open; the entry must
// still be that file.
TBegun BeginReplace(int target, const struct stat& old, const TByteSource& bytes, const std::string& path,
                    TWriteOutcome& outcome, TSweep sweep)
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
    if (sweep == TSweep::Stale)
        RemoveStaleTemporariesIn(folder->Fd.Get(), {name});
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
                    TWriteOutcome& outcome, TSweep sweep)
{
    const std::string name = NameOf(target);
    if (name.empty())
        FailWrite(path, EISDIR);
    auto folder = std::make_shared<const TFolder>(OpenFolder(FolderOf(target), path));
    if (sweep == TSweep::Stale)
        RemoveStaleTemporariesIn(folder->Fd.Get(), {name});
    return BeginFile(std::move(folder), name, nullptr, bytes, path, outcome);
}

} // namespace

TBegun BeginWrite(const std::string& path, const TByteSource& bytes, TWriteOutcome& outcome, TSweep sweep)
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
        return BeginNewFile(ResolveLinks(path), bytes, path, outcome, sweep);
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
    return BeginReplace(target.Get(), st, bytes, path, outcome, sweep);
}

} // namespace nfo::detail
