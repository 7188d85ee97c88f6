#pragma once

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

/// True when a regular file (not a folder) exists at `path`.
bool FileExists(const std::string& path);

/// The whole content of the file at `path`. Throws TFileError.
std::string ReadWholeFile(const std::string& path);

/// The whole content of the file at `path`, or nothing when it holds more than
/// `limit` bytes; reading stops soon after the limit, so a device without end
/// is refused too. Throws TFileError.
std::optional<std::string> ReadWholeFileAtMost(const std::string& path, std::size_t limit);

/// The same for standard input.
std::optional<std::string> ReadStandardInputAtMost(std::size_t limit);

/// The bytes of the file at `path`, or nothing when no file exists there.
/// Throws TFileError when it exists but cannot be read.
std::optional<std::string> ReadFileIfExists(const std::string& path);

/// Replaces the file at `path` by `bytes` atomically: a temporary file beside
/// it is written, flushed to disk and renamed over it, so that after any
/// failure the old file is unchanged. Throws TFileError.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

} // namespace nfo
