#pragma once

#include "files/InputLimits.h"

#include <cstddef>
#include <optional>
#include <string>

namespace nfo {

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

namespace detail {

/// ReadWholeFile of the file open as `fd`, named `name` in errors.
std::string ReadWholeDescriptor(int fd, const std::string& name, const TInputLimit& limit);

} // namespace detail

} // namespace nfo
