#pragma once

#include "core/Cp437.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace nfo::fuzz {

/// `bytes` for a report on the terminal: printable ASCII as it is, any other
/// byte (and the backslash) as \xHH.
inline std::string Printable(std::string_view bytes)
{
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '\\') {
            text += c;
            continue;
        }
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        text += escaped;
    }
    return text;
}

/// True when `text` is UTF-8 throughout.
inline bool IsValidUtf8(std::string_view text)
{
    for (std::size_t pos = 0; pos < text.size();)
        if (!NextUtf8(text, pos))
            return false;
    return true;
}

} // namespace nfo::fuzz
