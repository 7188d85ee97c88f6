#pragma once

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

/// The longest value a profile read gives back; longer values are cut.
inline constexpr std::size_t ProfileValueLimit = 254;

/// An INI profile held in memory, read and written the way the classic
/// profile-string functions do: section and key names match without regard to
/// case, the first matching section and key count, blanks around keys and
/// values are dropped, and one pair of matching quotes around a value is
/// dropped. Lines it does not change are kept as they were.
///
/// The profile keeps the file's bytes and refers to its lines by position, so
/// parsing is one pass and a section's keys are indexed only once that section
/// is first used. That index is built inside const calls: a profile is not to
/// be read from two threads at once.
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

    std::size_t LineCount() const { return FLineCount; }

    /// The file's bytes, every line followed by CR LF.
    std::string Serialize() const&;
    /// The same; a profile written from empty, key after key at the end (as a
    /// new settings file is), hands over its buffer, which is the file already.
    std::string Serialize() &&;

private:
    // A line's bytes: in FBytes below FBytes.size(), else in FAdded.
    struct TSpan {
        std::size_t Offset = 0;
        std::size_t Size = 0;
    };

    // The lines a section holds after its header, once it has been written to:
    // Lines up to its last non-blank one (new keys go at their end), then the
    // blank lines before the next section.
    struct TBody {
        std::vector<TSpan> Lines;
        std::vector<TSpan> Tail;
    };

    // The first entry of each key, by position in the section's lines; open
    // addressing, each slot the position + 1 and the top bits of the key's hash.
    struct TKeyIndex {
        std::vector<std::uint64_t> Slots;
        std::size_t Count = 0;
        bool HasRepeats = false;
    };

    static constexpr std::size_t None = SIZE_MAX;

    struct TSection {
        TSpan Header;
        TSpan Name;
        std::size_t First = 0; // body lines FLines[First, End) while Body is None
        std::size_t End = 0;
        std::size_t Body = None;          // into FBodies
        mutable std::size_t Index = None; // into FIndexes
    };

    using TVisitEntry = void (*)(void* context, std::string_view key, std::string_view value);
    void VisitEntries(std::string_view section, TVisitEntry visit, void* context) const;

    std::string_view Text(TSpan span) const;
    bool Holds(std::string_view part) const;
    std::size_t FindSection(std::string_view name) const;
    std::size_t AddSection(std::string_view name);
    std::span<const TSpan> BodyLines(const TSection& section) const;
    TBody& EditBody(std::size_t section);
    TSpan AddEntryLine(std::string_view key, std::string_view value);
    void ReplaceEntryLine(TSpan& line, std::string_view key, std::string_view value);
    void Discard(TSpan span);
    void CompactAdded();
    template <typename F>
    void ForEachOutputLine(F&& line) const;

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
    std::vector<TSpan> FLines;        // every line of the parsed file
    std::size_t FLeadingLines = 0;    // lines before the first section
    std::vector<TSection> FSections;  // in file order, added sections last
    std::vector<TBody> FBodies;
    mutable std::vector<TKeyIndex> FIndexes;
    mutable std::size_t FLastSection = None; // the section found last
    std::size_t FLineCount = 0;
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
