#pragma once

#include "files/InputLimits.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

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

/// True when a regular file (not a folder) exists at `path`.
bool FileExists(const std::string& path);

/// The whole content of the file at `path`. A regular file larger than
/// `limit.Bytes` is refused by its size; anything else (a pipe, a device) is
/// refused once it gives more. Throws TInputTooLargeError for a refusal and
/// TFileError when the file cannot be read.
std::string ReadWholeFile(const std::string& path, const TInputLimit& limit = AnyInputFileLimit);

/// The bytes of the regular file at `path`, or nothing when no file exists
/// there; within AnyInputFileLimit. One argument, so it serves as
/// TComposeHooks::ReadPicture. Throws as ReadWholeFile.
std::optional<std::string> ReadFileIfExists(const std::string& path);

/// The same within `limit`.
std::optional<std::string> ReadFileIfExistsWithin(const std::string& path, const TInputLimit& limit);

/// Standard input read whole, refused as ReadWholeFile refuses a pipe.
std::string ReadStandardInput(const TInputLimit& limit);

/// The whole content of the file at `path`, or nothing when it holds more than
/// `limit` bytes (refused by the same rules as ReadWholeFile). Throws TFileError.
std::optional<std::string> ReadWholeFileAtMost(const std::string& path, std::size_t limit);

/// The same for standard input.
std::optional<std::string> ReadStandardInputAtMost(std::size_t limit);

/// Puts `bytes` at `path`, the one way every writer saves:
/// - symlinks are followed: the link stays and its target is written (a
///   dangling link's target is created);
/// - a device, FIFO or socket is written into in place, never replaced;
/// - a regular file is replaced atomically: the new file is written unnamed
///   (O_TMPFILE) in the same folder, flushed, linked in and renamed over the
///   old one, which keeps its owner, group and mode as far as the user may set
///   them; then the folder is flushed. A hard-linked file is replaced like any
///   other, so its other names keep the old bytes. Where the file system has no
///   unnamed files, a named temporary file beside the target is used and
///   removed on SIGINT or SIGTERM.
/// After a failure the old file is as it was and no temporary file is left.
/// Throws TFileError.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

} // namespace nfo
