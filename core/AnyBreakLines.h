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

/// The lines of bytes in which every CR is followed by LF (HasLoneCr is
/// false), read one at a time with one search each. A caller can look at the
/// rest before it takes a line, and step back to a line it has passed.
class TPlainLines {
public:
    explicit TPlainLines(std::string_view bytes) : FAt(bytes.data()), FEnd(bytes.data() + bytes.size()) {}

    bool AtEnd() const { return FAt == FEnd; }
    /// The bytes not read yet, from the start of the next line.
    std::string_view Rest() const { return std::string_view(FAt, static_cast<std::size_t>(FEnd - FAt)); }
    const char* Position() const { return FAt; }
    void Return(const char* position) { FAt = position; }

    /// The next line without its break; only when not AtEnd. `crLf` tells
    /// whether the line broke with CR LF. The search for its end starts
    /// `known` bytes in, bytes the caller has seen hold no LF.
    std::string_view Next(bool& crLf, std::size_t known = 0)
    {
        const char* const start = FAt;
        const char* const from = start + known;
        const auto* lf = static_cast<const char*>(std::memchr(from, '\n', static_cast<std::size_t>(FEnd - from)));
        if (!lf) {
            FAt = FEnd;
            crLf = false;
            return std::string_view(start, static_cast<std::size_t>(FEnd - start));
        }
        FAt = lf + 1;
        crLf = lf > start && lf[-1] == '\r';
        return std::string_view(start, static_cast<std::size_t>(lf - start) - (crLf ? 1 : 0));
    }

    std::string_view Next()
    {
        bool crLf;
        return Next(crLf);
    }

private:
    const char* FAt;
    const char* FEnd;
};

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
        for (TPlainLines lines(bytes); !lines.AtEnd();)
            line(lines.Next());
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
