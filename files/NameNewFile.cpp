#include "files/NameNewFile.h"

#include "files/FileIoSeams.h"
#include "files/PathLookup.h"
#include "files/TemporaryFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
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

namespace nfo::detail {

namespace {

[[noreturn]] void RefuseSwapped(const std::string& path)
{
    throw TFileError("Cannot write \"" + path +
                     "\": while it was written, something other than a regular file was put in its place; that "
                     "is left as it is");
}

// The temporary name is given up, whatever it holds.
void Discard(int folder, const std::string& temporary, TTemporaryGuard& guard)
{
    ::unlinkat(folder, temporary.c_str(), 0);
    guard.Disarm();
}

// Where the file system cannot exchange names (or take one only while it is
// free): what is at `name` is checked, then the temporary renamed over it.
// `error` is why the exchange was not made.
TPlaced RenameChecked(int folder, const std::string& temporary, const std::string& name, bool replacing, int error,
                      TTemporaryGuard& guard, const std::string& path)
{
    if (error == EEXIST || (replacing && error == ENOENT)) {
        Discard(folder, temporary, guard);
        return TPlaced::Changed;
    }
    if (error != EINVAL && error != ENOSYS) {
        Discard(folder, temporary, guard);
        FailWrite(path, error);
    }
    struct stat st{};
    const bool present = ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (!present && errno != ENOENT) {
        const int statError = errno;
        Discard(folder, temporary, guard);
        FailWrite(path, statError);
    }
    if (present != replacing) {
        Discard(folder, temporary, guard);
        return TPlaced::Changed;
    }
    if (present && !S_ISREG(st.st_mode)) {
        Discard(folder, temporary, guard);
        RefuseSwapped(path);
    }
    if (::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
        const int renameError = errno;
        Discard(folder, temporary, guard);
        FailWrite(path, renameError);
    }
    guard.Disarm();
    return TPlaced::Done;
}

// After the exchange the temporary name holds what was at the target's name:
// an old regular file is removed, anything else exchanged back and the write
// refused.
TPlaced CheckExchanged(int folder, const std::string& temporary, const std::string& name, TTemporaryGuard& guard,
                       const std::string& path, TWriteOutcome& outcome)
{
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
    Discard(folder, temporary, guard);
    RefuseSwapped(path);
}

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
    const unsigned flags = replacing ? RENAME_EXCHANGE : RENAME_NOREPLACE;
    if (ReplaceSeams.NoExchange || ::renameat2(folder, temporary.c_str(), folder, name.c_str(), flags) != 0)
        return RenameChecked(folder, temporary, name, replacing, ReplaceSeams.NoExchange ? EINVAL : errno, guard,
                             path);
    if (!replacing) {
        guard.Disarm();
        return TPlaced::Done;
    }
    return CheckExchanged(folder, temporary, name, guard, path, outcome);
}

// Gives the complete unnamed file `fd` the name `as` in `folder`; 0 or the error.
int LinkUnnamed(int fd, int folder, const std::string& as)
{
    // By the descriptor itself where the kernel lets this user (newer kernels
    // let the file's opener, older ones a privilege), else through /proc,
    // which any user may but costs a lookup of its own.
    if (::linkat(fd, "", folder, as.c_str(), AT_EMPTY_PATH) == 0)
        return 0;
    if (errno != ENOENT)
        return errno;
    return ::linkat(AT_FDCWD, ProcPath(fd).c_str(), folder, as.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

bool CannotLinkUnnamed(int error)
{
    return error == ENOENT || error == EPERM;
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
        LockTemporary(fd.Get());
        try {
            FillNewFile(fd.Get(), path, old, bytes);
            FlushNewFile(fd.Get(), path);
            if (int closeError = fd.Close())
                FailWrite(path, closeError);
        } catch (...) {
            Discard(folder.Fd.Get(), temporary, guard);
            throw;
        }
        return MoveOver(folder.Fd.Get(), temporary, name, old != nullptr, guard, path, outcome);
    }
    FailWrite(path, EEXIST);
}

} // namespace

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
    LockTemporary(staged.Fd.Get());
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

} // namespace nfo::detail
