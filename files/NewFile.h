#pragma once

#include "files/ByteSource.h"
#include "files/Descriptor.h"
#include "files/FileError.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <sys/stat.h>

// The new file of a replacement, beside its target, until it takes a name:
// its folder, its bytes, its owner and mode, and the flushes.
namespace nfo::detail {

/// A folder and whether it can be flushed: one this user may write to but not
/// list can still take the file.
struct TFolder {
    TDescriptor Fd;
    bool CanSync = true;
    dev_t Device = 0;
    ino_t Inode = 0;
};

/// Opens the folder at `folderPath` for the write of `path`. Throws TFileError.
TFolder OpenFolder(const std::string& folderPath, const std::string& path);

/// Flushes the folder, so that the new file's entry survives a crash; 0 or the
/// error (none for a folder this user cannot open to flush, or a file system
/// that cannot flush folders).
int FlushFolder(const TFolder& folder);

/// The warning that the folder of `path` could not be flushed.
std::string FolderNotFlushed(const std::string& path, int error);

/// Flushes the folder; a failure is a warning of `outcome`.
void SyncFolder(const TFolder& folder, const std::string& path, TWriteOutcome& outcome);

/// Flushes the whole file system `fd` is on; 0 or the error.
int SyncFileSystem(int fd);

/// The new file's bytes are on disk, and it may take its name.
void NewFileFlushed();

/// The new file's bytes go to disk before it takes the name. Throws TFileError.
void FlushNewFile(int fd, const std::string& path);

/// Writes all of `bytes` to `fd`. Throws TFileError naming `path`.
void WriteAll(int fd, const std::string& path, std::string_view bytes);

/// Writes every piece of `bytes` to `fd`.
void WriteSource(int fd, const std::string& path, const TByteSource& bytes);

/// Gives the new file the owner, group and mode of the one it replaces (as far
/// as this user may: a group the user is not in, another owner are skipped) and
/// writes `bytes`.
void FillNewFile(int fd, const std::string& path, const struct stat* old, const TByteSource& bytes);

/// A new file written unnamed (O_TMPFILE) in its folder, not yet flushed or
/// named: what a write has made ready when only the flushing and the naming
/// are left, so that a group of writes can flush together.
struct TStaged {
    std::shared_ptr<const TFolder> Folder; // shared by the files of a group
    std::string Name;
    std::optional<struct stat> Old;
    TDescriptor Fd;
};

/// Writes `bytes` into a new unnamed file in `folder`; nothing when the file
/// system has no unnamed files.
std::optional<TDescriptor> WriteUnnamed(const TFolder& folder, const struct stat* old, const TByteSource& bytes,
                                        const std::string& path);

/// Closes the named new file; a failure is a warning of `outcome`.
void CloseWritten(TDescriptor& fd, const std::string& path, TWriteOutcome& outcome);

} // namespace nfo::detail
