#pragma once

#include <string_view>

namespace nfo {

/// Calls `line(piece)` for each line of bytes read from a file: CR LF, a lone
/// LF and a lone CR all break, and the empty piece after a trailing break is
/// not a line of its own.
template <typename F>
void ForEachLine(std::string_view bytes, F&& line)
{
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            line(bytes.substr(start));
            return;
        }
        line(bytes.substr(start, end - start));
        start = end + 1;
        if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n')
            ++start;
    }
}

} // namespace nfo
