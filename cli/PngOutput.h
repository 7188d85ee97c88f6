#pragma once

#include <string>
#include <string_view>

namespace nfo::cli {

/// The --scale argument, 1 to 4. Throws TUsageError.
int ParseScale(const std::string& text);

/// Draws the lines of `bytes` (code page 437, CR LF breaks) as a console
/// picture and writes it as a PNG file to `path`, atomically.
void WriteDocumentPng(std::string_view bytes, const std::string& path, int scale);

} // namespace nfo::cli
