#pragma once

#include "ConsoleRenderer.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace nfo::cli {

/// A sheet or input beyond the picture bounds of ConsoleRenderer.h; nothing
/// was written.
class TPictureLimitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The --scale argument, 1 to 4. Throws TUsageError.
int ParseScale(const std::string& text);

/// Draws the lines of `bytes` (code page 437; CR LF, lone LF and lone CR
/// break lines) as a console picture and writes it as a PNG file to `path`,
/// atomically, or to standard output when `path` is "-". Throws
/// TPictureLimitError and TFileError.
void WriteDocumentPng(std::string_view bytes, const std::string& path, int scale);

} // namespace nfo::cli
