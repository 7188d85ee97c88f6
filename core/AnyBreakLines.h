#pragma once

#include <cstring>
#include <string_view>

namespace nfo {

/// Calls `line(piece)` for each line of bytes read from a file: CR LF, a lone
/// LF and a lone CR all break, and the empty piece after a trailing break is
/// not a line of its own.
template <typename F>
void ForEachLine(std::string_view bytes, F&& line)
{
    // The next CR and the next LF are each found with memchr and kept until the
    // line start passes them, so every byte is searched at most once for each.
    // (find_first_of tests the bytes one at a time, many times slower.)
    constexpr std::size_t None = std::string_view::npos;
    const char* data = bytes.data();
    auto next = [&](char c, std::size_t from) {
        const void* found = std::memchr(data + from, c, bytes.size() - from);
        return found ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : None;
    };
    std::size_t start = 0;
    std::size_t cr = bytes.empty() ? None : next('\r', 0);
    std::size_t lf = bytes.empty() ? None : next('\n', 0);
    while (start < bytes.size()) {
        if (cr < start)
            cr = next('\r', start);
        if (lf < start)
            lf = next('\n', start);
        const std::size_t end = cr < lf ? cr : lf;
        if (end == None) {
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
