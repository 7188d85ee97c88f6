#pragma once

#include "core/AnyBreakLines.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace nfo {

/// The rules by which the profile reads a line; inline, for the entry walks.
namespace profile_rules {

inline bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

inline std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

inline bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}

/// A value without its outer blanks and one pair of matching outer quotes.
inline std::string_view CleanValue(std::string_view raw)
{
    std::string_view value = TrimBlanks(raw);
    if (value.size() >= 2 && IsQuote(value.front()) && value.front() == value.back())
        value = value.substr(1, value.size() - 2);
    return value;
}

/// A line of a section with "=" in it is an entry, its key the part before.
struct TEntry {
    std::string_view Key;
    std::string_view RawValue;
};

inline std::optional<TEntry> SplitEntry(std::string_view line)
{
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return TEntry{TrimBlanks(line.substr(0, equals)), line.substr(equals + 1)};
}

} // namespace profile_rules

/// The longest value a profile read gives back; longer values are cut.
inline constexpr std::size_t ProfileValueLimit = 254;

/// An INI profile held in memory, read and written the way the classic
/// profile-string functions do: section and key names match without regard to
/// case, the first matching section and key count, blanks around keys and
/// values are dropped, and one pair of matching quotes around a value is
/// dropped. Lines it does not change are kept as they were.
///
/// The profile keeps the file's bytes and refers into them by position.
/// Parsing only finds the section headers; a section's lines are split and
/// its keys indexed once that section is first used. Those are built inside
/// const calls: a profile is not to be read from two threads at once.
class TProfile {
public:
    /// Lines may end with CR LF, LF or CR. The profile keeps a copy of `bytes`.
    static TProfile Parse(std::string_view bytes);
    /// The same, taking `bytes` over without a copy.
    static TProfile Parse(std::string&& bytes);
    static TProfile Parse(const char* bytes) { return Parse(std::string_view(bytes)); }

    /// True when the profile has a section of that name (matched without regard to case).
    bool HasSection(std::string_view section) const;

    /// The value of `key` in `section`, cleaned but not cut, or nothing.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;

    /// The value as a profile read gives it: empty when missing, cut to 254 bytes.
    std::string Read(std::string_view section, std::string_view key) const;

    /// Find and Read without a copy; the view lasts until the profile changes.
    std::optional<std::string_view> FindView(std::string_view section, std::string_view key) const;
    std::string_view ReadView(std::string_view section, std::string_view key) const;

    /// Replaces the key's line in place, or adds it at the end of its section,
    /// creating the section at the end of the file when missing. Values that a
    /// reader would otherwise change (outer blanks, outer quotes) are quoted.
    void Write(std::string_view section, std::string_view key, std::string_view value);

    /// Makes room for about `bytes` of lines to be written, so that a long
    /// run of writes does not copy them as they grow.
    void ReserveForWrites(std::size_t bytes) { FAdded.reserve(FAdded.size() + bytes); }

    /// Removes every entry of `section` whose key name satisfies `drop`.
    void RemoveKeys(std::string_view section, const std::function<bool(std::string_view key)>& drop);

    /// Calls `visit` with the name of each key of `section`, in file order,
    /// repeated keys as often as they occur.
    void ForEachKey(std::string_view section, const std::function<void(std::string_view key)>& visit) const;

    /// Calls `visit(key, value)` once for each key of `section`, in file order,
    /// with the entry a read finds (the first of its name) and its value
    /// cleaned but not cut. `visit` must not change the profile; the views
    /// last until the profile changes.
    template <typename F>
    void ForEachEntry(std::string_view section, F&& visit) const
    {
        using TVisit = std::remove_reference_t<F>;
        VisitEntries(
            section,
            [](void* context, std::string_view key, std::string_view value) {
                (*static_cast<TVisit*>(context))(key, value);
            },
            const_cast<void*>(static_cast<const void*>(std::addressof(visit))));
    }

    /// Calls `visit(line)` for each line of `section`, in file order, as the
    /// file has it (without its break). The view lasts until the profile changes.
    template <typename F>
    void ForEachLineOf(std::string_view section, F&& visit) const
    {
        const std::size_t s = FindSection(section);
        if (s == None)
            return;
        const TSection& found = FSections[s];
        // The tail of an edited section holds blank lines only.
        if (found.Split)
            for (const TSpan line : found.Lines)
                visit(Text(line));
        else
            ForEachRawLine(found, visit);
    }

    /// The same for every entry line, repeated keys as often as they occur
    /// (the first of a name is the one a read finds). Needs no key index: the
    /// way for a reader that looks at every key anyway.
    template <typename F>
    void ForEachEntryLine(std::string_view section, F&& visit) const
    {
        ForEachLineOf(section, [&](std::string_view line) {
            if (const auto entry = profile_rules::SplitEntry(line))
                visit(entry->Key, profile_rules::CleanValue(entry->RawValue));
        });
    }

    /// The section's lines as the file holds them, for reading with
    /// TPlainLines: only while the section is unused and every CR of the file
    /// is followed by LF. Nothing otherwise; ForEachLineOf reads any section.
    std::optional<std::string_view> PlainLinesOf(std::string_view section) const;

    /// The bytes of the section's lines, each with a CR LF; 0 for a missing section.
    std::size_t SectionSize(std::string_view section) const;

    /// The number of lines the profile's file has.
    std::size_t LineCount() const;

    /// The file's bytes, every line followed by CR LF.
    std::string Serialize() const&;
    /// The same; a profile written from empty, key after key at the end (as a
    /// new settings file is), hands over its buffer, which is the file already.
    std::string Serialize() &&;

private:
    // Bytes in FBytes below FBytes.size(), else in FAdded.
    struct TSpan {
        std::size_t Offset = 0;
        std::size_t Size = 0;
    };

    static constexpr std::size_t None = SIZE_MAX;

    // A section's body is its raw bytes (every line with its break) until it is
    // first used; then its lines. Once written to, Lines runs up to the last
    // non-blank line (new keys go at its end) and Tail holds the blank lines
    // before the next section.
    struct TSection {
        TSpan Header;
        TSpan Name;
        TSpan Raw;
        mutable bool Split = false;
        mutable std::vector<TSpan> Lines;
        bool Edited = false;
        std::vector<TSpan> Tail;
        mutable std::size_t Index = None; // into FIndexes
    };

    // The first entry of each key, by position in the section's lines; open
    // addressing, each slot the position + 1 and the top bits of the key's hash.
    struct TKeyIndex {
        std::vector<std::uint64_t> Slots;
        std::size_t Count = 0;
        bool HasRepeats = false;
    };

    using TVisitEntry = void (*)(void* context, std::string_view key, std::string_view value);
    void VisitEntries(std::string_view section, TVisitEntry visit, void* context) const;

    // The raw lines of a section not split yet.
    template <typename F>
    void ForEachRawLine(const TSection& section, F&& line) const
    {
        ForEachLine(Text(section.Raw), line, FNoLoneCr);
    }

    std::string_view Text(TSpan span) const;
    bool Holds(std::string_view part) const;
    std::size_t FindSection(std::string_view name) const;
    std::size_t AddSection(std::string_view name);
    const std::vector<TSpan>& BodyLines(const TSection& section) const;
    TSection& EditBody(std::size_t section);
    TSpan AddEntryLine(std::string_view key, std::string_view value);
    void ReplaceEntryLine(TSpan& line, std::string_view key, std::string_view value);
    void Discard(TSpan span);
    void CompactAdded();
    template <typename F>
    void ForEachOutputPart(F&& part) const;

    const TKeyIndex& KeyIndex(const TSection& section) const;
    void IndexBuild(const TSection& section) const;
    std::size_t IndexFind(const TSection& section, std::string_view key) const;
    bool IndexAdd(TKeyIndex& index, std::span<const TSpan> lines, std::size_t position, std::string_view key) const;
    void IndexRehash(TKeyIndex& index, std::span<const TSpan> lines) const;
    std::string_view KeyAt(std::span<const TSpan> lines, std::uint64_t slot) const;

    std::string FBytes;               // the parsed file; only replaced lines change in place
    std::string FAdded;               // the text of lines written since, each followed by CR LF
    std::size_t FAddedUnused = 0;     // bytes of FAdded no line refers to any more
    bool FAddedIsFile = true;         // FAdded is the whole file, lines in order
    TSpan FLeading;                   // the raw lines before the first section
    std::vector<TSection> FSections;  // in file order, added sections last
    mutable std::vector<TKeyIndex> FIndexes;
    mutable std::size_t FLastSection = None; // the section found last
    mutable std::size_t FParsedLines = None; // the lines of the parsed file, once counted
    bool FNoLoneCr = true;            // the parsed file breaks lines with LF or CR LF only
    std::ptrdiff_t FLinesSince = 0;   // lines added less lines removed since
};

/// Writes one key to the profile file `fileName`, creating the file or the
/// section when missing. Throws TFileError when the file cannot be read or replaced.
void IniWrite(std::string_view section, std::string_view key, std::string_view value, const std::string& fileName);

/// Reads one key of the profile file `fileName`; a missing or unreadable file,
/// section or key reads as empty, a longer value as its first 254 bytes.
std::string IniRead(std::string_view section, std::string_view key, const std::string& fileName);

/// True when `a` and `b` are equal without regard to ASCII case.
bool EqualsNoCase(std::string_view a, std::string_view b);

} // namespace nfo
