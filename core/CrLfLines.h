#pragma once

#include <string_view>
#include <vector>

namespace nfo {

/// Calls `line(piece)` for each line of a raw text: the pieces between CR LF
/// breaks, where the empty piece after a trailing break is not a line of its
/// own. A lone CR or LF is part of its line.
template <typename F>
void ForEachCrLfLine(std::string_view text, F&& line)
{
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t brk = text.find("\r\n", start);
        if (brk == std::string_view::npos) {
            line(text.substr(start));
            return;
        }
        line(text.substr(start, brk - start));
        start = brk + 2;
    }
}

/// The lines of a raw text as ForEachCrLfLine gives them.
inline std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    ForEachCrLfLine(text, [&](std::string_view piece) { lines.push_back(piece); });
    return lines;
}

} // namespace nfo
