/*
 * Builds the new content of a target beside it: the folder is opened and held by descriptor, an
 * unnamed file is created in it, given the old file's owner and mode, filled, flushed and closed.
 * Until the file takes its name an error is raised as a failed write of the target's path; the
 * steps that come after it add warnings to the outcome instead, since the bytes are then in place.
 * Where ReplaceSeams holds a hook it is called, and for the two flushes it stands in for the
 * system call.
 */
#include "files/NewFile.h"

#include "files/FileIoSeams.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace nfo::detail {

TReplaceSeams ReplaceSeams;

namespace {

bool NoUnnamedFiles(int error)
{
    // EISDIR: a kernel that does not know O_TMPFILE sees only O_DIRECTORY.
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

} // namespace

TFolder OpenFolder(const std::string& folderPath, const std::string& path)
{
    TFolder folder;
    folder.Fd = TDescriptor(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder with write and search but no read permission refuses O_RDONLY. O_PATH needs no read
    // permission and still serves as the base of openat, but fsync refuses such a descriptor, so
    // CanSync goes false.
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

int FlushFolder(const TFolder& folder)
{
    if (!folder.CanSync)
        return 0;
    const auto flush = ReplaceSeams.FlushFolder ? ReplaceSeams.FlushFolder : ::fsync;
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

int SyncFileSystem(int fd)
{
    const auto flush = ReplaceSeams.FlushFileSystem ? ReplaceSeams.FlushFileSystem : ::syncfs;
    return flush(fd) == 0 ? 0 : errno;
}

void NewFileFlushed()
{
    if (ReplaceSeams.AfterWrite)
        ReplaceSeams.AfterWrite();
}

void FlushNewFile(int fd, const std::string& path)
{
    if (::fsync(fd) != 0)
        FailWrite(path, errno);
    NewFileFlushed();
}

void WriteAll(int fd, const std::string& path, std::string_view bytes)
{
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // One call may take fewer bytes than asked: if 4 of 10 are taken, `data` moves on by 4 and
        // 6 are left for the next round.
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

void FillNewFile(int fd, const std::string& path, const struct stat* old, const TByteSource& bytes)
{
    if (old) {
        if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
            if (errno != EPERM)
                FailWrite(path, errno);
            // An owner of -1 leaves the owner alone. A user may not give a file away but may give
            // it to a group of their own, so the group is tried without the owner.
            if (::fchown(fd, static_cast<uid_t>(-1), old->st_gid) != 0 && errno != EPERM)
                FailWrite(path, errno);
        }
        // After the owner: changing it clears the set-ID bits.
        if (::fchmod(fd, old->st_mode & 07777) != 0)
            FailWrite(path, errno);
    }
    WriteSource(fd, path, bytes);
}

std::optional<TDescriptor> WriteUnnamed(const TFolder& folder, const struct stat* old, const TByteSource& bytes,
                                        const std::string& path)
{
    if (ReplaceSeams.NoUnnamedFiles)
        return std::nullopt;
    // Mode 0666 lets the umask decide, as for any newly created file.
    TDescriptor fd(::openat(folder.Fd.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    // Empty means just that unnamed files are not to be had here, which the caller can work
    // around; a full disk or a refused permission is thrown.
    if (!fd) {
        if (NoUnnamedFiles(errno))
            return std::nullopt;
        FailWrite(path, errno);
    }
    FillNewFile(fd.Get(), path, old, bytes);
    return fd;
}

void CloseWritten(TDescriptor& fd, const std::string& path, TWriteOutcome& outcome)
{
    if (int error = fd.Close())
        outcome.Warnings.push_back(WrittenBut(path, "closing it failed", error));
}

} // namespace nfo::detail
