#pragma once

#include "files/InputLimits.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace nfo {

/// A file that could not be read or written; the message names the file and
/// the system's reason.
class TFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// An input refused for its size before it was read whole; the message names
/// the file and the limit.
class TInputTooLargeError : public TFileError {
public:
    using TFileError::TFileError;
};

/// Throws the TInputTooLargeError that names `name` and `limit`.
[[noreturn]] void RefuseInputTooLarge(const std::string& name, const TInputLimit& limit);

/// True when a regular file (not a folder) exists at `path`. Throws TFileError
/// when what is there cannot be looked at (only "no such file" means none).
bool FileExists(const std::string& path);

/// True when `first` and `second` name the same file (device and inode, links
/// followed), so that a command can refuse to write over its own input. False
/// when either does not exist; throws TFileError as FileExists.
bool IsSameFile(const std::string& first, const std::string& second);

/// The same for the file at `path` and the open descriptor `fd` (standard
/// input, say). False when `fd` is not open.
bool IsSameFile(const std::string& path, int fd);

/// Which file a write to a path would make or replace, however the path is
/// spelled: the device and inode of the file when one is there (links
/// followed), else of the nearest folder on the path that is there, with the
/// rest of the path from it. Two paths of equal identity write one file.
struct TFileIdentity {
    unsigned long long Device = 0;
    unsigned long long Inode = 0;
    std::string Rest;
    bool operator==(const TFileIdentity&) const = default;
    bool operator<(const TFileIdentity& other) const
    {
        return std::tie(Device, Inode, Rest) < std::tie(other.Device, other.Inode, other.Rest);
    }
};

/// The identity of `path`, or nothing when what is there is no regular file
/// or folder (a device, a FIFO: written into, never replaced). Throws
/// TFileError as FileExists.
std::optional<TFileIdentity> IdentityOf(const std::string& path);

/// The identity of the file open as `fd`, or nothing when `fd` is not open
/// or no regular file.
std::optional<TFileIdentity> IdentityOf(int fd);

/// True when `path` names standard output: "-", or a name of the very file it
/// goes to (/dev/stdout, /dev/fd/1, /proc/self/fd/1, or the file's own name).
/// Such a path is written into through the program's standard output, never
/// replaced; a caller that writes standard output through a stream of its own
/// sends these paths there.
bool IsStandardOutput(const std::string& path);

/// The whole content of the file at `path`. A regular file larger than
/// `limit.Bytes` is refused by its size; anything else (a pipe, a device) is
/// refused once it gives more. Throws TInputTooLargeError for a refusal and
/// TFileError when the file cannot be read.
std::string ReadWholeFile(const std::string& path, const TInputLimit& limit = AnyInputFileLimit);

/// The bytes of the regular file at `path`, or nothing when no regular file
/// exists there, within `limit`. Throws as ReadWholeFile and FileExists.
std::optional<std::string> ReadFileIfExistsWithin(const std::string& path, const TInputLimit& limit);

/// The bytes of the regular file at `path`, or nothing when nothing is there.
/// Anything else is refused unread with TFileError: a folder, FIFO or device,
/// and a file that does not hold what its size says (those of /proc and /sys).
/// For files named by other files, which must not pull in the state of the
/// machine or wait on a pipe.
std::optional<std::string> ReadRegularFileIfExists(const std::string& path, const TInputLimit& limit);

/// The whole content of the file at `path`, or nothing when it holds more than
/// `limit` bytes (refused by the same rules as ReadWholeFile). Throws TFileError.
std::optional<std::string> ReadWholeFileAtMost(const std::string& path, std::size_t limit);

/// What a write that succeeded has to say: the file is written, but something
/// after that failed (flushing its folder, say). Each warning names the file.
struct TWriteOutcome {
    std::vector<std::string> Warnings;
};

/// Puts `bytes` at `path`, the one way every writer saves:
/// - the kernel follows symlinks by its own rules (a link another user owns in
///   a shared sticky folder is refused where fs.protected_symlinks says so):
///   the link stays and its target is written (a dangling link's target is
///   created);
/// - standard output (see IsStandardOutput) and standard error, by any of
///   their names, are written into through the program's own descriptors;
/// - a device, FIFO or socket is written into in place, never replaced;
/// - a regular file the user may not write is refused, as a redirect refuses
///   it; any other is replaced atomically: the new file is written unnamed
///   (O_TMPFILE) in the same folder, flushed, linked in under a temporary name
///   and exchanged with the old one, which keeps its owner, group and mode as
///   far as the user may set them; then the folder is flushed. Only a regular
///   file is ever replaced: one swapped for anything else while the new file
///   was written is put back and the write refused. A hard-linked file is
///   replaced like any other, so its other names keep the old bytes. Where the
///   file system has no unnamed files, a named temporary file beside the
///   target is used; it is removed on SIGINT, SIGTERM, SIGHUP and SIGQUIT.
/// After a failure the old file is as it was and no temporary file is left.
/// Throws TFileError; a failure once the new file is in place is a warning.
TWriteOutcome WriteFileAtomically(const std::string& path, std::string_view bytes);

/// Takes each piece of a file's bytes, in order.
using TBytePiece = std::function<void(std::string_view piece)>;
/// Gives a file's bytes piece by piece to its argument; it may be asked more
/// than once and gives the same bytes each time.
using TByteSource = std::function<void(const TBytePiece& piece)>;

/// The same with the bytes made as they are written, so that a large file
/// need not be held whole as well as what it is made from.
TWriteOutcome WriteFileAtomically(const std::string& path, const TByteSource& bytes);

/// One file of WriteFilesAtomically: what goes where, and how it went.
struct TFileWrite {
    std::string Path;
    std::string_view Bytes;
    /// Why the file is not written, as TFileError tells it; empty when it is.
    std::string Error;
    TWriteOutcome Outcome;
};

/// Writes each of `files` as WriteFileAtomically writes one, flushing them
/// together, for many files at a time: every new file is written unnamed
/// first, then each file system they are on is flushed once (syncfs, which
/// also flushes what others wrote there; one that fails has each of its files
/// flushed on its own), then each takes its name, then each folder is flushed
/// once. What holds for one file after a crash holds for each: its old bytes
/// or its new ones. A file that fails is told in its Error and keeps the
/// others from nothing. Each folder is opened once, and a name that is free
/// there is not looked up again by its whole path. Holds up to two
/// descriptors per file until it returns.
void WriteFilesAtomically(std::vector<TFileWrite>& files);

} // namespace nfo
