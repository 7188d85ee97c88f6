#pragma once

#include "files/InputLimits.h"

#include <stdexcept>
#include <string>
#include <string_view>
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

/// What a write that succeeded has to say: the file is written, but something
/// after that failed (flushing its folder, say). Each warning names the file.
struct TWriteOutcome {
    std::vector<std::string> Warnings;
};

namespace detail {

/// Throws the TFileError "ACTION "PATH": REASON" for the errno `error`.
[[noreturn]] void Fail(std::string_view action, const std::string& path, int error);

/// Fail("Cannot write", path, error).
[[noreturn]] void FailWrite(const std::string& path, int error);

/// The warning for a file that is written when `what` failed afterwards.
std::string WrittenBut(const std::string& path, const std::string& what, int error);

} // namespace detail

} // namespace nfo
