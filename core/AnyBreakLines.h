#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace nfo {

/// How many CR bytes, LF bytes and CR LF pairs `bytes` holds.
struct TBreakCounts {
    std::size_t Cr = 0;
    std::size_t Lf = 0;
    std::size_t CrLf = 0;
};

/// One branch-free pass that the compiler vectorises: many times faster than
/// finding the breaks one by one, so it pays for itself on any text of lines.
/// Counted in blocks of 255 bytes, whose sums fit the byte-wide lanes.
inline TBreakCounts CountBreaks(std::string_view bytes)
{
    TBreakCounts counts;
    const std::size_t n = bytes.size();
    if (n == 0)
        return counts;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i + 1 < n;) {
        const std::size_t end = n - 1 - i > 255 ? i + 255 : n - 1;
        unsigned char cr = 0;
        unsigned char lf = 0;
        unsigned char crLf = 0;
        for (; i < end; ++i) {
            const unsigned char isCr = b[i] == '\r';
            cr = static_cast<unsigned char>(cr + isCr);
            lf = static_cast<unsigned char>(lf + (b[i] == '\n'));
            crLf = static_cast<unsigned char>(crLf + (isCr & (b[i + 1] == '\n')));
        }
        counts.Cr += cr;
        counts.Lf += lf;
        counts.CrLf += crLf;
    }
    counts.Cr += b[n - 1] == '\r';
    counts.Lf += b[n - 1] == '\n';
    return counts;
}

/// True when some CR of `bytes` is not followed by LF. Counted the way
/// CountBreaks counts, but one sum instead of three: twice as fast, for the
/// line splitting that needs only this.
inline bool HasLoneCr(std::string_view bytes)
{
    const std::size_t n = bytes.size();
    if (n == 0)
        return false;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t lone = b[n - 1] == '\r';
    for (std::size_t i = 0; i + 1 < n;) {
        const std::size_t end = n - 1 - i > 255 ? i + 255 : n - 1;
        unsigned char inBlock = 0;
        for (; i < end; ++i)
            inBlock = static_cast<unsigned char>(inBlock + ((b[i] == '\r') & (b[i + 1] != '\n')));
        lone += inBlock;
    }
    return lone != 0;
}

/// How many lines ForEachLine gives for `bytes`, whose breaks are `counts`.
inline std::size_t CountLines(std::string_view bytes, const TBreakCounts& counts)
{
    const bool openLast = !bytes.empty() && bytes.back() != '\r' && bytes.back() != '\n';
    return counts.Cr + counts.Lf - counts.CrLf + (openLast ? 1 : 0);
}

inline std::size_t CountLines(std::string_view bytes)
{
    return CountLines(bytes, CountBreaks(bytes));
}

/// Calls `line(piece)` for each line of bytes read from a file: CR LF, a lone
/// LF and a lone CR all break, and the empty piece after a trailing break is
/// not a line of its own. `noLoneCr` tells that every CR of `bytes` is
/// followed by LF (as HasLoneCr finds), which saves a search on every line.
template <typename F>
void ForEachLine(std::string_view bytes, F&& line, bool noLoneCr)
{
    const char* data = bytes.data();
    if (bytes.empty())
        return;
    if (noLoneCr) {
        // One search a line: each LF ends one, a CR before it is part of the break.
        for (std::size_t start = 0; start < bytes.size();) {
            const void* lf = std::memchr(data + start, '\n', bytes.size() - start);
            const std::size_t end = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) : bytes.size();
            line(bytes.substr(start, end - start - (end > start && bytes[end - 1] == '\r' ? 1 : 0)));
            start = end + 1;
        }
        return;
    }
    // The next CR and the next LF are each found with memchr and kept until the
    // line start passes them, so every byte is searched at most once for each.
    constexpr std::size_t None = std::string_view::npos;
    auto next = [&](char c, std::size_t from) {
        const void* found = std::memchr(data + from, c, bytes.size() - from);
        return found ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : None;
    };
    std::size_t start = 0;
    std::size_t cr = next('\r', 0);
    std::size_t lf = next('\n', 0);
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

/// The same, counting the breaks first.
template <typename F>
void ForEachLine(std::string_view bytes, F&& line)
{
    ForEachLine(bytes, line, !HasLoneCr(bytes));
}

} // namespace nfo
