/*
 * Writes messages to the error stream with control bytes made visible, and reads standard input up
 * to a byte limit.
 */
#include "cli/Streams.h"

#include "core/Cp437.h"
#include "files/FileError.h"

#include <istream>
#include <ostream>

namespace nfo::cli {

void TStreams::Warn(std::string_view message)
{
    Err << "plakarto-cli: warning: " << Shown(message) << '\n';
}

void TStreams::Error(std::string_view message)
{
    Err << "plakarto-cli: " << Shown(message) << '\n';
}

std::string Shown(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    const auto escape = [&shown](unsigned char byte) {
        constexpr char Hex[] = "0123456789ABCDEF";
        shown += "\\x";
        shown += Hex[byte >> 4];
        shown += Hex[byte & 15];
    };
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t at = pos;
        const std::optional<char32_t> ch = NextUtf8(text, pos);
        if (!ch) {
            escape(static_cast<unsigned char>(text[at]));
            // Only the first byte is given up and decoding resumes at the next one, wherever
            // NextUtf8 left pos: the bytes C3 41 come out as \xC3A.
            pos = at + 1;
        } else if (*ch < 0x20 || (*ch >= 0x7F && *ch < 0xA0)) {
            // Escaped byte by byte, so U+0085, stored as C2 85, is shown as \xC2\x85.
            for (std::size_t k = at; k < pos; ++k)
                escape(static_cast<unsigned char>(text[k]));
        } else {
            shown.append(text.substr(at, pos - at));
        }
    }
    return shown;
}

bool IsStandardStream(const std::string& path)
{
    return path.empty() || path == "-";
}

std::optional<std::string> ReadInputAtMost(TStreams& streams, std::size_t limit)
{
    std::string bytes;
    char buffer[65536];
    // The last, short read sets the stream's fail state but still delivers bytes; without the
    // gcount test they would be lost.
    while (streams.In.read(buffer, sizeof buffer) || streams.In.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(streams.In.gcount()));
        if (bytes.size() > limit)
            return std::nullopt;
    }
    // Plain end of input also ends the loop, so only bad() tells a failed read.
    if (streams.In.bad())
        throw TFileError("Cannot read standard input");
    return bytes;
}

} // namespace nfo::cli
