#include "files/UrlFinder.h"

#include "core/AsciiCase.h"
#include "core/DizComposer.h"
#include "core/PictureImport.h"

#include <algorithm>
#include <array>
#include <optional>

namespace nfo {

namespace {

// Compares ASCII ranges directly, so the locale plays no part and bytes above 0x7F never count.
bool IsAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool IsUrlByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7F && c != '"' && c != '<' && c != '>' && c != '`' && c != '{' && c != '}' &&
           c != '|' && c != '\\' && c != '^';
}

bool IsMailLocalByte(char c)
{
    return IsAlnum(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-';
}

bool IsHostByte(char c)
{
    return IsAlnum(c) || c == '.' || c == '-';
}

// Sentence punctuation after an address belongs to the sentence; a closing
// parenthesis only when the address opened none.
std::size_t TrimTail(std::string_view url)
{
    std::size_t end = url.size();
    while (end > 0) {
        const char c = url[end - 1];
        const std::string_view kept = url.substr(0, end - 1);
        if (c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?' || c == '\'' ||
            (c == ')' && std::count(kept.begin(), kept.end(), '(') <= std::count(kept.begin(), kept.end(), ')')))
            --end;
        else
            break;
    }
    return end;
}

constexpr std::array<std::string_view, 4> Schemes = {"http://", "https://", "ftp://", "www."};

// The web address that starts at `start`, or 0 bytes.
std::size_t WebUrlAt(std::string_view line, std::size_t start)
{
    if (start > 0 && (IsAlnum(line[start - 1]) || line[start - 1] == '.' || line[start - 1] == '@'))
        return 0;
    for (std::string_view scheme : Schemes) {
        if (!StartsWithIgnoringCase(line.substr(start), scheme))
            continue;
        std::size_t end = start;
        while (end < line.size() && IsUrlByte(line[end]))
            ++end;
        const std::size_t length = TrimTail(line.substr(start, end - start));
        // A scheme alone, or "www." with no host after it, is no address.
        return length > scheme.size() && IsAlnum(line[start + scheme.size()]) ? length : 0;
    }
    return 0;
}

// The mail address around the '@' at `at`, as [start, end), or an empty range.
std::pair<std::size_t, std::size_t> MailAround(std::string_view line, std::size_t at)
{
    std::size_t start = at;
    while (start > 0 && IsMailLocalByte(line[start - 1]))
        --start;
    while (start < at && line[start] == '.')
        ++start;
    std::size_t end = at + 1;
    while (end < line.size() && IsHostByte(line[end]))
        ++end;
    while (end > at + 1 && (line[end - 1] == '.' || line[end - 1] == '-'))
        --end;
    const std::string_view host = line.substr(at + 1, end - at - 1);
    const std::size_t dot = host.rfind('.');
    const bool hostOk = dot != std::string_view::npos && dot > 0 && host.size() - dot > 2 &&
                        std::all_of(host.begin() + dot + 1, host.end(),
                                    [](char c) { return IsAlnum(c) && !(c >= '0' && c <= '9'); });
    if (start == at || !hostOk)
        return {0, 0};
    return {start, end};
}

} // namespace

std::vector<TUrl> FindUrls(std::string_view line)
{
    std::vector<TUrl> urls;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = LowerAscii(line[i]);
        if (c == 'h' || c == 'f' || c == 'w') {
            if (const std::size_t length = WebUrlAt(line, i)) {
                std::string target(line.substr(i, length));
                if (StartsWithIgnoringCase(target, "www."))
                    target.insert(0, "http://");
                urls.push_back({i, length, std::move(target)});
                i += length;
                continue;
            }
        } else if (c == '@') {
            const auto [start, end] = MailAround(line, i);
            // The local part may not reach back into an address already found.
            const std::size_t floor = urls.empty() ? 0 : urls.back().Start + urls.back().Length;
            if (end > start && start >= floor) {
                urls.push_back({start, end - start, "mailto:" + std::string(line.substr(start, end - start))});
                i = end;
                continue;
            }
        }
        ++i;
    }
    return urls;
}

namespace {

// A frame byte: what bounds a cell of text, as the box lines and blocks do.
bool IsFrame(char c)
{
    return c != ' ' && !IsUrlByte(c);
}

// The unframed rows that are cut at their width: a FILE_ID.DIZ's, and an
// ANSI picture's where its lines run past the terminal's edge.
constexpr std::size_t CutWidths[] = {DizWidth, TAnsiTerminal{}.Columns};

// The bytes of an address cut between two rows: [UpperStart, UpperEnd) of
// the upper row, [LowerStart, LowerEnd) of the lower.
struct TCutAddress {
    std::size_t UpperStart = 0;
    std::size_t UpperEnd = 0;
    std::size_t LowerStart = 0;
    std::size_t LowerEnd = 0;
};

std::optional<TCutAddress> AddressAcrossCut(std::string_view upper, std::string_view lower)
{
    // The upper row's last text, the blanks after it up to its frame or end,
    // and where its cell starts.
    std::size_t end = upper.size();
    while (end > 0 && !IsUrlByte(upper[end - 1]))
        --end;
    if (end == 0)
        return std::nullopt;
    std::size_t frame = end;
    while (frame < upper.size() && upper[frame] == ' ')
        ++frame;
    std::size_t start = end;
    while (start > 0 && !IsFrame(upper[start - 1]))
        --start;
    if (start > 0 && (start > lower.size() || !IsFrame(lower[start - 1])))
        return std::nullopt;

    std::size_t next = start;
    if (frame < upper.size()) {
        // Framed: the lower row's frame goes on, its text after the margin the
        // upper row's text leaves.
        const std::size_t margin = frame - end;
        if (frame >= lower.size() || !IsFrame(lower[frame]))
            return std::nullopt;
        while (next < start + margin && lower[next] == ' ')
            ++next;
        if (next != start + margin)
            return std::nullopt;
    } else {
        if (end < upper.size() || std::find(std::begin(CutWidths), std::end(CutWidths), upper.size()) == std::end(CutWidths))
            return std::nullopt;
        if (upper.ends_with(DizCutMark)) {
            const std::vector<TUrl> urls = FindUrls(upper.substr(start));
            if (!urls.empty() && start + urls.back().Start + urls.back().Length == end - DizCutMark.size())
                return TCutAddress{start + urls.back().Start, end, 0, 0};
        }
        while (next < lower.size() && lower[next] == ' ')
            ++next;
    }
    if (next >= lower.size() || !IsUrlByte(lower[next]))
        return std::nullopt;

    std::size_t lowerEnd = next;
    while (lowerEnd < lower.size() && !IsFrame(lower[lowerEnd]))
        ++lowerEnd;
    std::string joined(upper.substr(start, end - start));
    const std::size_t seam = joined.size();
    joined += lower.substr(next, lowerEnd - next);
    for (const TUrl& url : FindUrls(joined))
        if (url.Start < seam && url.Start + url.Length > seam)
            return TCutAddress{start + url.Start, end, next, next + url.Start + url.Length - seam};
    return std::nullopt;
}

} // namespace

std::vector<TUrl> FindUrls(std::string_view line, std::string_view above, std::string_view below)
{
    std::vector<TUrl> urls = FindUrls(line);
    if (urls.empty())
        return urls;
    const std::optional<TCutAddress> fromAbove = AddressAcrossCut(above, line);
    const std::optional<TCutAddress> intoBelow = AddressAcrossCut(line, below);
    std::erase_if(urls, [&](const TUrl& url) {
        const auto overlaps = [&](std::size_t from, std::size_t to) {
            return url.Start < to && url.Start + url.Length > from;
        };
        return (fromAbove && overlaps(fromAbove->LowerStart, fromAbove->LowerEnd)) ||
               (intoBelow && overlaps(intoBelow->UpperStart, intoBelow->UpperEnd));
    });
    return urls;
}

std::vector<TUrl> FindUrls(std::span<const std::string_view> lines, std::size_t row)
{
    return FindUrls(lines[row], row > 0 ? lines[row - 1] : std::string_view(),
                    row + 1 < lines.size() ? lines[row + 1] : std::string_view());
}

} // namespace nfo
