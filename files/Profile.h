#pragma once

#include "core/AsciiCase.h"

#include "core/AnyBreakLines.h"
#include "files/FileIo.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nfo {

/// The rules by which the profile reads a line.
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

/// Appends the line of key `key` with `value` as a profile writes it: with
/// quotes where a reader would otherwise change the value.
void AppendEntryLine(std::string& line, std::string_view key, std::string_view value);

} // namespace profile_rules

/// The longest value a profile read gives back; longer values are cut.
inline constexpr std::size_t ProfileValueLimit = 254;

/// A hash of `s` under which names equal without regard to ASCII case hash
/// alike. Only 'A'..'Z' are folded, so that names differing in any other byte
/// (such as "@" and "`") spread as well as any names. It is keyed with a seed
/// drawn once per process, so that no file can choose names that hash alike.
std::uint64_t NoCaseHash(std::string_view s) noexcept;

/// An INI profile held in memory, read and written the way the classic
/// profile-string functions do: section and key names match without regard to
/// case, the first matching section and key count, blanks around keys and
/// values are dropped, and one pair of matching quotes around a value is
/// dropped. Lines it does not change are kept as they were.
///
/// The profile keeps the file's bytes and finds its section headers when
/// parsed. A section's lines are split, and its keys indexed, once it is
/// written to; the lines written since are kept in blocks that never move, so
/// that every line can be held as a view. A profile is not to be used from
/// two threads at once.
class TProfile {
public:
    /// Lines may end with CR LF, LF or CR. Files of 4 GiB or more are refused
    /// (std::length_error); the readers' limit is far below.
    static TProfile Parse(std::string_view bytes);
    /// The same, taking `bytes` over without a copy.
    static TProfile Parse(std::string&& bytes);
    /// The same over `bytes` that `owner` keeps alive (a mapped file), without a copy.
    static TProfile Parse(std::string_view bytes, std::shared_ptr<const void> owner);
    static TProfile Parse(const char* bytes) { return Parse(std::string_view(bytes)); }

    /// True when the profile has a section of that name (matched without regard to case).
    bool HasSection(std::string_view section) const;

    /// The value of `key` in `section`, cleaned but not cut, or nothing.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;

    /// The value as a profile read gives it: empty when missing, cut to 254 bytes.
    std::string Read(std::string_view section, std::string_view key) const;

    /// Find and Read without a copy; the view lasts as long as the profile.
    std::optional<std::string_view> FindView(std::string_view section, std::string_view key) const;
    std::string_view ReadView(std::string_view section, std::string_view key) const;

    /// Replaces the key's line in place, or adds it at the end of its section,
    /// creating the section at the end of the file when missing. Values that a
    /// reader would otherwise change (outer blanks, outer quotes) are quoted.
    void Write(std::string_view section, std::string_view key, std::string_view value);

    /// Makes room for `keys` more keys in `section`, so that writing them
    /// neither moves its lines nor grows its key index on the way. A missing
    /// section is left to the first write.
    void Reserve(std::string_view section, std::size_t keys);

    /// Removes every entry of `section` whose key name satisfies `drop`.
    void RemoveKeys(std::string_view section, const std::function<bool(std::string_view key)>& drop);

    /// Calls `visit(line)` for each line of `section`, in file order, as the
    /// file has it (without its break). The view lasts as long as the profile.
    template <typename F>
    void ForEachLineOf(std::string_view section, F&& visit) const
    {
        if (const std::size_t s = FindSection(section); s != None)
            ForEachLineIn(s, visit);
    }

    /// What the key index has done so far, counted rather than timed: its
    /// look-ups and additions, and the slots they read.
    struct TIndexWork {
        std::uint64_t Steps = 0;
        std::uint64_t Slots = 0;
    };
    TIndexWork IndexWork() const;

    /// The number of lines the profile's file has.
    std::size_t LineCount() const;
    /// The bytes the profile was parsed from; the lines ForEachLineOf gives of
    /// a section not written to are views into them.
    std::string_view ParsedBytes() const { return FBytes; }

    /// The file's bytes, every line followed by CR LF.
    std::string Serialize() const;
    /// The same in pieces of some kilobytes, for writing without holding them.
    void SerializeTo(const TBytePiece& piece) const;
    /// The size of the file's bytes.
    std::size_t SerializedSize() const;

private:
    static constexpr std::size_t None = SIZE_MAX;
    static constexpr std::uint32_t NoEdit = UINT32_MAX;

    // A parsed section as the position of its header line in the file's
    // bytes, so that a file of nothing but headers takes a few times its own
    // size; its raw lines run from the header line's end to the next section.
    // A section written to, or added, has its lines in FEdits instead.
    struct TSection {
        std::uint32_t Header = 0;
        std::uint32_t Edit = NoEdit;
    };

    // The first line of each key, by position in its section's lines. Open
    // addressing with linear probing over NoCaseHash, at most four fifths
    // full: as no file can aim keys at one slot, a look-up reads a few
    // neighbouring slots whatever the file holds, and a slot's tag spares
    // nearly every comparison of keys that only share its neighbourhood.
    class TKeyIndex {
    public:
        using TLines = std::vector<std::string_view>;

        // Where a key's line is (None when it has none yet) and where it would go.
        struct TPlace {
            std::size_t Line = None;
            std::size_t Slot = 0;
            std::uint32_t Tag = 0;
        };

        // `key` without its outer blanks; grows the index first if adding it would need to.
        TPlace Find(std::string_view key, const TLines& lines);
        // Puts the key Find did not find at `line`; nothing else may change the index in between.
        void Add(const TPlace& place, std::size_t line) noexcept;
        void Reserve(std::size_t keys);
        void Clear();
        std::size_t Count() const { return FCount; }
        const TIndexWork& Work() const { return FWork; }

    private:
        static bool TooFull(std::size_t keys, std::size_t capacity) { return 5 * keys > 4 * capacity; }
        void Grow(std::size_t capacity);

        // A key's tag, the low 32 bits of its hash, which picks the first slot
        // to look at, in the high half; its line's position plus one in the
        // low half; 0 for a free slot.
        std::vector<std::uint64_t> FSlots;
        std::size_t FCount = 0;
        TIndexWork FWork;
    };

    // Lines runs up to the last non-blank line (new keys go at its end); the
    // blank lines before the next section follow: those left by removed
    // lines, then those of the file, which stay raw, so that a section of
    // blank lines takes no more than its bytes.
    struct TEdit {
        std::string_view Header;
        std::string_view Name;
        std::vector<std::string_view> Lines;
        std::vector<std::string_view> Blank;
        std::string_view RawTail;
        TKeyIndex Keys;
    };

    template <typename F>
    void ForEachLineIn(std::size_t section, F&& visit) const
    {
        if (FSections[section].Edit == NoEdit) {
            // Split without a first pass to look for lone CRs: on a large
            // section that pass would read it from memory once more.
            ForEachLine(RawBody(section), visit, false);
            return;
        }
        const TEdit& edit = FEdits[FSections[section].Edit];
        for (const std::string_view line : edit.Lines)
            visit(line);
        for (const std::string_view line : edit.Blank)
            visit(line);
        ForEachLine(edit.RawTail, visit, false);
    }

    template <typename F>
    void ForEachFileLine(F&& line) const;

    std::string_view Bytes() const { return FBytes; }
    std::string_view HeaderLine(std::size_t section) const;
    std::string_view HeaderOf(std::size_t section) const;
    std::string_view NameOf(std::size_t section) const;
    std::string_view RawBody(std::size_t section) const;
    std::size_t FindSection(std::string_view name) const;
    static void IndexKeys(TEdit& edit);
    TEdit& EditSection(std::size_t section);
    TEdit& AddSection(std::string_view name);
    std::string_view Keep(std::string_view text);

    // The file's bytes, never changed, and what keeps them; shared by copies,
    // as the views are.
    std::string_view FBytes;
    std::shared_ptr<const void> FBytesOwner;
    // The text of lines written since, in blocks that are only appended to
    // within their capacity. A block shared with a copy is left as it is.
    std::vector<std::shared_ptr<std::string>> FBlocks;
    std::deque<TSection> FSections; // in file order, added sections last; never copied as it grows
    std::vector<TEdit> FEdits;
    std::string FLine; // the line a write makes, before it is kept
    mutable std::size_t FLastSection = None; // the section found last
};

/// Throws the TFileError that refuses to write `fileName` when `size` bytes are
/// more than a settings file may be to be read again.
void RefuseSettingsTooLarge(std::size_t size, const std::string& fileName);

/// Writes `profile` to the file `fileName` in one atomic replacement. Throws
/// TFileError when it cannot be written, or when it would be larger than a
/// settings file may be to be read again; then nothing is written. What failed
/// once the file was in place comes back as warnings.
TWriteOutcome WriteProfileFile(const TProfile& profile, const std::string& fileName);

/// Writes one key to the profile file `fileName`, creating the file or the
/// section when missing. Throws TFileError when the file cannot be read or replaced.
void IniWrite(std::string_view section, std::string_view key, std::string_view value, const std::string& fileName);

/// Reads one key of the profile file `fileName`; a missing or unreadable file,
/// section or key reads as empty, a longer value as its first 254 bytes.
std::string IniRead(std::string_view section, std::string_view key, const std::string& fileName);

} // namespace nfo
