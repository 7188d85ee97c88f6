#include "files/SettingsFile.h"

#include "core/AnyBreakLines.h"
#include "core/CrLfLines.h"
#include "files/FileIo.h"
#include "files/InputLimits.h"
#include "files/Profile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace nfo {

namespace {

constexpr std::size_t LoadedLinesAtLeast = 501;

std::string_view Flag(bool value)
{
    return value ? "1" : "0";
}

// "Key (N)", the numbered key of line N of a multi-line field.
void NumberedKey(std::string& key, std::string_view name, std::size_t index)
{
    key.assign(name);
    key += " (";
    key += std::to_string(index);
    key += ')';
}

// A numbered key split into its name and index as a reader would look it up:
// "Name (N)" with N decimal without leading zeros; an index too large for
// size_t reads as SIZE_MAX. Nothing for any other key.
struct TNumberedKey {
    std::string_view Name;
    std::size_t Index = 0;
};

std::optional<TNumberedKey> SplitNumberedKey(std::string_view key)
{
    if (key.size() < 4 || key.back() != ')')
        return std::nullopt;
    std::size_t first = key.size() - 1; // of the digits
    while (first > 0 && key[first - 1] >= '0' && key[first - 1] <= '9')
        --first;
    const std::size_t digits = key.size() - 1 - first;
    if (digits == 0 || first < 2 || key[first - 1] != '(' || key[first - 2] != ' ' ||
        (digits > 1 && key[first] == '0'))
        return std::nullopt;
    constexpr std::size_t SafeDigits = std::numeric_limits<std::size_t>::digits10; // never overflow
    std::size_t index = 0;
    for (std::size_t i = first; i + 1 < key.size(); ++i) {
        const std::size_t digit = static_cast<std::size_t>(key[i] - '0');
        if (i - first >= SafeDigits && index > (SIZE_MAX - digit) / 10)
            return TNumberedKey{key.substr(0, first - 2), SIZE_MAX};
        index = index * 10 + digit;
    }
    return TNumberedKey{key.substr(0, first - 2), index};
}

// The index of a numbered key of `name`, or nothing for any other key.
std::optional<std::size_t> NumberedIndex(std::string_view key, std::string_view name)
{
    const auto numbered = SplitNumberedKey(key);
    if (!numbered || !EqualsNoCase(numbered->Name, name))
        return std::nullopt;
    return numbered->Index;
}

void StoreText(TProfile& profile, std::string_view name, const std::string& text)
{
    const auto lines = SplitLines(text);
    std::string key;
    for (std::size_t i = 0; i <= lines.size(); ++i) {
        NumberedKey(key, name, i);
        profile.Write(SettingsSection, key, i < lines.size() ? lines[i] : std::string_view());
    }
    profile.RemoveKeys(SettingsSection, [&](std::string_view key) {
        auto index = NumberedIndex(key, name);
        return index && *index > lines.size();
    });
}

// The text of numbered lines given as {index, value} in file order: each line
// followed by CR LF, missing ones empty, without the empty lines after the
// last non-empty one. Of lines with the same index the first counts, as it is
// the one a read of that key finds.
class TTextLines {
public:
    /// Joined as they come while the indices rise, as a save writes them;
    /// `sizeHint` is reserved before the first line.
    // Not inlined: where the caller has cut the value to 254 bytes, GCC would
    // copy it with an inline "rep movs", which costs more than the call.
    [[gnu::noinline]] void Add(std::size_t index, std::string_view value, std::size_t sizeHint = 0)
    {
        if (!FRising)
            return;
        if (!FAny)
            FText.reserve(sizeHint);
        if (FAny && index <= FLast) {
            FRising = false; // gathered again and sorted by JoinSorted
            return;
        }
        FAny = true;
        FLast = index;
        if (value.empty())
            return;
        for (; FNext < index; ++FNext)
            FText += "\r\n";
        FText += value;
        FText.push_back('\r'); // inline, where an append of two bytes is a library call
        FText.push_back('\n');
        FNext = index + 1;
    }

    /// Whether line `index` would be written straight after the text so far:
    /// it is the line after the last one added, and no empty lines wait.
    bool FollowsOn(std::size_t index) const { return FRising && FAny && FLast + 1 == index && FNext == index; }
    /// That line, as the file holds it: a value that is not empty, then CR LF.
    /// Not inlined, as Add.
    [[gnu::noinline]] void AppendNext(std::string_view valueAndBreak)
    {
        FText += valueAndBreak;
        FLast = FNext++;
    }

    bool Rising() const { return FRising; }
    std::string Take() { return std::move(FText); }

    static std::string JoinSorted(std::vector<std::pair<std::size_t, std::string_view>>& lines)
    {
        std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        TTextLines text;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (i == 0 || lines[i].first != lines[i - 1].first)
                text.Add(lines[i].first, lines[i].second);
        return text.Take();
    }

private:
    std::string FText;
    std::size_t FNext = 0; // the index of the line the text has come to
    std::size_t FLast = 0;
    bool FAny = false;
    bool FRising = true;
};

std::string_view WithoutByteOrderMark(std::string_view bytes)
{
    constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
    if (bytes.starts_with(Utf8Mark))
        bytes.remove_prefix(Utf8Mark.size());
    return bytes;
}

// The picture file a stored path names: a relative path is looked for beside
// the settings file first (and then held as an absolute path), then in the
// working folder as before.
std::optional<std::string> FindPicture(const std::string& stored, const std::string& folder)
{
    namespace fs = std::filesystem;
    if (fs::path(stored).is_relative() && !folder.empty()) {
        std::error_code ec;
        const fs::path beside = fs::absolute(fs::path(folder) / stored, ec).lexically_normal();
        if (!ec && FileExists(beside.string()))
            return beside.string();
    }
    if (FileExists(stored))
        return stored;
    return std::nullopt;
}

// Whether `text` starts with `prefix`, eight bytes at a time: one memcmp call
// costs more than the whole comparison of a key.
bool StartsWith(std::string_view text, std::string_view prefix)
{
    const std::size_t n = prefix.size();
    if (text.size() < n)
        return false;
    if (n < 8)
        return text.substr(0, n) == prefix;
    auto word = [](const char* at) {
        std::uint64_t w;
        std::memcpy(&w, at, 8);
        return w;
    };
    for (std::size_t i = 0; i + 8 < n; i += 8)
        if (word(text.data() + i) != word(prefix.data() + i))
            return false;
    return word(text.data() + n - 8) == word(prefix.data() + n - 8); // the last eight, overlapping
}

// The line a save writes after a numbered key, "Name (N+1)=", so that the
// lines of a saved text are known by one comparison each. A line that is not
// spelt so exactly, or that the run does not take, goes the general way.
class TNextKey {
public:
    void Follow(std::size_t row, std::size_t index)
    {
        FRow = row;
        FIndex = index + 1;
        FName.assign(SettingsKeys[row].Key);
        FName += " (";
    }

    /// Reads on from `lines` for as long as they are the next keys' as a save
    /// writes them (the value not empty, within the cut, kept as it stands,
    /// the line broken by CR LF) and their index `inRange`: each value goes
    /// into `text` with its break in one copy.
    template <typename F>
    void ReadRun(TPlainLines& lines, TTextLines& text, F&& inRange)
    {
        if (FName.empty() || !text.FollowsOn(FIndex))
            return;
        for (;;) {
            const std::size_t key = KeySize(lines.Rest());
            if (key == 0 || !inRange(FIndex))
                return;
            const char* const start = lines.Position();
            bool crLf = false;
            const std::string_view value = lines.Next(crLf, key).substr(key);
            if (!crLf || value.empty() || value.size() > ProfileValueLimit ||
                profile_rules::CleanValue(value).size() != value.size()) {
                lines.Return(start);
                return;
            }
            text.AppendNext(std::string_view(value.data(), value.size() + 2));
            ++FIndex;
        }
    }

    std::size_t Row() const { return FRow; }

private:
    // The length of "Name (N)=" when `line` starts with the next key, else 0.
    // The index is read as a number rather than compared as text: a key kept
    // as text and counted up byte by byte is read back as whole words just
    // after those byte writes, which costs the processor a stall each line.
    std::size_t KeySize(std::string_view line) const
    {
        if (FName.empty() || !StartsWith(line, FName))
            return 0;
        constexpr std::size_t MaxDigits = std::numeric_limits<std::size_t>::digits10;
        const std::size_t first = FName.size();
        std::size_t at = first;
        std::size_t index = 0;
        for (; at < line.size() && line[at] >= '0' && line[at] <= '9' && at - first < MaxDigits; ++at)
            index = index * 10 + static_cast<std::size_t>(line[at] - '0');
        const std::size_t digits = at - first;
        if (digits == 0 || index != FIndex || (digits > 1 && line[first] == '0') || line.size() - at < 2 ||
            line[at] != ')' || line[at + 1] != '=')
            return 0;
        return at + 2;
    }

    std::string FName; // "Name (", empty until a numbered key has been read
    std::size_t FRow = 0;
    std::size_t FIndex = 0;
};

// The rows of the key table that hold multi-line texts.
constexpr auto LinesKeyRows = [] {
    constexpr std::size_t count =
        std::count_if(std::begin(SettingsKeys), std::end(SettingsKeys),
                      [](const TSettingsKey& key) { return key.Kind == TSettingsKind::Lines; });
    std::array<std::size_t, count> rows{};
    for (std::size_t k = 0, n = 0; k < std::size(SettingsKeys); ++k)
        if (SettingsKeys[k].Kind == TSettingsKind::Lines)
            rows[n++] = k;
    return rows;
}();

} // namespace

const TSettingsKey* FindSettingsKey(std::string_view key)
{
    for (const TSettingsKey& entry : SettingsKeys)
        if (EqualsNoCase(entry.Key, key))
            return &entry;
    return nullptr;
}

void StoreSettings(TProfile& profile, const TNfoProject& project)
{
    // Enough for every key: a text's lines each become a numbered key.
    std::size_t bytes = 4096;
    for (const TSettingsKey& entry : SettingsKeys)
        if (entry.Kind != TSettingsKind::Flag) {
            const std::string& text = project.*entry.Text;
            const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 2;
            bytes += text.size() + lines * (entry.Key.size() + 16);
        }
    profile.ReserveForWrites(bytes);
    for (const TSettingsKey& entry : SettingsKeys) {
        switch (entry.Kind) {
        case TSettingsKind::Text:
            if (entry.OnlyWhenSet && (project.*entry.Text).empty())
                profile.RemoveKeys(SettingsSection, [&](std::string_view key) { return EqualsNoCase(key, entry.Key); });
            else
                profile.Write(SettingsSection, entry.Key, project.*entry.Text);
            break;
        case TSettingsKind::Flag:
            profile.Write(SettingsSection, entry.Key, Flag(project.*entry.Flag));
            break;
        case TSettingsKind::Lines:
            StoreText(profile, entry.Key, project.*entry.Text);
            break;
        }
    }
}

TNfoProject LoadSettings(const TProfile& profile, const std::string& folder, std::string* missingPicture)
{
    constexpr std::size_t KeyCount = std::size(SettingsKeys);
    // Lines 0 to 500 at least, further when the file holds higher indices. An
    // index beyond the file's own line count cannot come from a saved text, so
    // it does not stretch the range (a tiny file cannot ask for a billion lines).
    auto inRange = [&](std::size_t index) { return index < LoadedLinesAtLeast || index <= profile.LineCount(); };
    // The numbered key of a multi-line text: the text's row in the key table and the index.
    std::size_t lastRow = LinesKeyRows[0];
    auto numbered = [&](std::string_view key) -> std::optional<std::pair<std::size_t, std::size_t>> {
        const auto split = SplitNumberedKey(key);
        if (!split)
            return std::nullopt;
        // A text's keys come together: its row is tried first.
        auto matches = [&](std::size_t k) {
            return SettingsKeys[k].Key.size() == split->Name.size() && EqualsNoCase(SettingsKeys[k].Key, split->Name);
        };
        if (matches(lastRow))
            return std::pair(lastRow, split->Index);
        for (const std::size_t k : LinesKeyRows)
            if (matches(k))
                return std::pair(lastRow = k, split->Index);
        return std::nullopt;
    };

    // One walk over the section's lines; of repeated keys the first counts.
    TTextLines texts[KeyCount];
    TNextKey next;
    std::optional<std::string_view> values[KeyCount];
    // A text is at most the bytes of the section that follow its first line:
    // reserved up front, a text is written once instead of being copied as it
    // grows; what is never written is never touched.
    std::size_t unread = profile.SectionSize(SettingsSection);
    // Any line that is not read in a run of a saved text: read by the general rules.
    auto readLine = [&](std::string_view line) {
        const auto entry = profile_rules::SplitEntry(line);
        if (!entry)
            return;
        const std::string_view key = entry->Key;
        const std::string_view value = profile_rules::CleanValue(entry->RawValue);
        if (const auto numberedLine = numbered(key)) {
            if (inRange(numberedLine->second)) {
                texts[numberedLine->first].Add(numberedLine->second, value.substr(0, ProfileValueLimit),
                                               unread + value.size() + 2);
                next.Follow(numberedLine->first, numberedLine->second);
            }
            return;
        }
        for (std::size_t k = 0; k < KeyCount; ++k)
            if (SettingsKeys[k].Kind != TSettingsKind::Lines && !values[k] && EqualsNoCase(SettingsKeys[k].Key, key)) {
                values[k] = value.substr(0, ProfileValueLimit);
                return;
            }
    };
    if (const auto plain = profile.PlainLinesOf(SettingsSection)) {
        TPlainLines lines(*plain);
        for (;;) {
            next.ReadRun(lines, texts[next.Row()], inRange);
            if (lines.AtEnd())
                break;
            const std::string_view line = lines.Next();
            unread = lines.Rest().size();
            readLine(line);
        }
    } else {
        profile.ForEachLineOf(SettingsSection, [&](std::string_view line) {
            unread -= std::min(unread, line.size() + 2);
            readLine(line);
        });
    }

    TNfoProject project;
    for (std::size_t k = 0; k < KeyCount; ++k) {
        const TSettingsKey& entry = SettingsKeys[k];
        switch (entry.Kind) {
        case TSettingsKind::Text:
            project.*entry.Text = values[k].value_or(std::string_view());
            break;
        case TSettingsKind::Flag:
            project.*entry.Flag = values[k] == "1";
            break;
        case TSettingsKind::Lines:
            if (texts[k].Rising()) {
                project.*entry.Text = texts[k].Take();
                break;
            }
            // Keys out of order, as a hand-edited file may have them.
            std::vector<std::pair<std::size_t, std::string_view>> lines;
            profile.ForEachEntryLine(SettingsSection, [&](std::string_view key, std::string_view value) {
                if (const auto line = numbered(key); line && line->first == k && inRange(line->second))
                    lines.emplace_back(line->second, value.substr(0, ProfileValueLimit));
            });
            project.*entry.Text = TTextLines::JoinSorted(lines);
            break;
        }
    }
    if (!project.TitlePictureFile.empty()) {
        if (auto found = FindPicture(project.TitlePictureFile, folder)) {
            project.TitlePictureFile = *found;
        } else {
            if (missingPicture)
                *missingPicture = project.TitlePictureFile;
            project.TitlePictureFile.clear();
        }
    }
    return project;
}

void WriteSettingsFile(const TNfoProject& project, const std::string& fileName)
{
    const std::optional<std::string> old = ReadFileIfExistsWithin(fileName, SettingsFileLimit);
    TProfile profile = TProfile::Parse(WithoutByteOrderMark(old.value_or(std::string())));
    StoreSettings(profile, project);
    WriteFileAtomically(fileName, std::move(profile).Serialize());
}

TNfoProject ReadSettingsBytes(std::string bytes, const std::string& name, const std::string& folder,
                              std::string* missingPicture)
{
    if (const std::size_t mark = bytes.size() - WithoutByteOrderMark(bytes).size())
        bytes.erase(0, mark);
    const TProfile profile = TProfile::Parse(std::move(bytes));
    // Any other file would load as the empty record and pass for a settings file.
    if (!profile.HasSection(SettingsSection))
        throw TFileError("\"" + name + "\" is not a settings file: it has no [" + std::string(SettingsSection) +
                         "] section");
    return LoadSettings(profile, folder, missingPicture);
}

TNfoProject ReadSettingsFile(const std::string& fileName, std::string* missingPicture)
{
    const std::string folder = std::filesystem::path(fileName).parent_path().string();
    return ReadSettingsBytes(ReadWholeFile(fileName, SettingsFileLimit), fileName, folder.empty() ? "." : folder, missingPicture);
}

bool SetSettingsValue(TNfoProject& project, std::string_view key, std::string_view value)
{
    const TSettingsKey* entry = FindSettingsKey(key);
    if (!entry || entry->Kind == TSettingsKind::Lines)
        return false;
    if (entry->Kind == TSettingsKind::Flag)
        project.*entry->Flag = value == "1";
    else
        project.*entry->Text = std::string(value);
    return true;
}

} // namespace nfo
