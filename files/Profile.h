#pragma once

#include <functional>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nfo {

/// The longest value a profile read gives back; longer values are cut.
inline constexpr std::size_t ProfileValueLimit = 254;

/// An INI profile held in memory, read and written the way the classic
/// profile-string functions do: section and key names match without regard to
/// case, the first matching section and key count, blanks around keys and
/// values are dropped, and one pair of matching quotes around a value is
/// dropped. Lines it does not change are kept as they were.
class TProfile {
public:
    /// Lines may end with CR LF, LF or CR.
    static TProfile Parse(std::string_view bytes);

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

    /// Calls `visit` with the name of each key of `section`, in file order.
    void ForEachKey(std::string_view section, const std::function<void(std::string_view key)>& visit) const;

    std::size_t LineCount() const { return FLines.size(); }

    /// The file's bytes, every line followed by CR LF.
    std::string Serialize() const;

private:
    struct TLine {
        std::string Text;
        std::string Key; // for an entry line, the key with blanks dropped
        bool IsEntry = false;
        bool IsSection = false;
    };
    using TLineIter = std::list<TLine>::iterator;

    // Keys hashed and compared without regard to ASCII case, so that lookups
    // need no lower-case copy. The views point into the lines' own Key strings.
    struct TNoCaseHash {
        std::size_t operator()(std::string_view s) const;
    };
    struct TNoCaseEqual {
        bool operator()(std::string_view a, std::string_view b) const;
    };

    struct TSection {
        std::string Name;
        TLineIter Header;
        TLineIter LastContent; // the line after which a new key goes
        std::unordered_map<std::string_view, TLineIter, TNoCaseHash, TNoCaseEqual> Keys; // first entry of each key
    };

    TSection* FindSection(std::string_view name);
    const TSection* FindSection(std::string_view name) const;
    TLineIter SectionEnd(const TSection& section);

    std::list<TLine> FLines;
    std::vector<TSection> FSections;
};

/// Writes one key to the profile file `fileName`, creating the file or the
/// section when missing. Throws TFileError when the file cannot be read or replaced.
void IniWrite(std::string_view section, std::string_view key, std::string_view value, const std::string& fileName);

/// Reads one key of the profile file `fileName`; a missing or unreadable file,
/// section or key reads as empty, a longer value as its first 254 bytes.
std::string IniRead(std::string_view section, std::string_view key, const std::string& fileName);

/// Lower-case ASCII copy, for matching names.
std::string LowerAscii(std::string_view s);

/// True when `a` and `b` are equal without regard to ASCII case.
bool EqualsNoCase(std::string_view a, std::string_view b);

} // namespace nfo
