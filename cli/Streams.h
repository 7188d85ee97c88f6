#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace nfo::cli {

/// The standard streams of one run.
struct TStreams {
    std::istream& In;
    std::ostream& Out;
    std::ostream& Err;
    /// A title picture was missing: the run ends with status 1.
    bool PictureMissing = false;
    /// Standard output is a terminal: no binary output goes there.
    bool OutIsTerminal = false;

    /// A line "plakarto-cli: warning: MESSAGE" on standard error.
    void Warn(std::string_view message);
    /// A line "plakarto-cli: MESSAGE" on standard error.
    void Error(std::string_view message);
};

/// `text` as a terminal may be shown it: control characters (C0, DEL, C1)
/// and bytes that are no UTF-8 written as \xNN, so that no name or value from
/// an input can move the cursor, retitle the window or reprogram the terminal.
std::string Shown(std::string_view text);

/// True for an output or input path that means a standard stream.
bool IsStandardStream(const std::string& path);

/// Everything standard input gives, or nothing once it gives more than `limit` bytes.
std::optional<std::string> ReadInputAtMost(TStreams& streams, std::size_t limit);

} // namespace nfo::cli
