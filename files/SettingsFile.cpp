#include "files/SettingsFile.h"

#include "core/CrLfLines.h"
#include "core/NfoDocument.h"
#include "files/FileIo.h"
#include "files/HugePages.h"
#include "files/InputLimits.h"
#include "files/MappedRead.h"
#include "files/Profile.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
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
    std::size_t count = 0;
    ForEachCrLfLine(text, [&](std::string_view) { ++count; });
    auto leftOver = [&](std::string_view key) {
        // Most keys are not of this text, told apart by their first bytes.
        if (!EqualsNoCase(key.substr(0, name.size()), name))
            return false;
        const auto index = NumberedIndex(key, name);
        return index && *index > count;
    };
    // Lines left over from a longer text are older than the writes below.
    bool anyLeftOver = false;
    profile.ForEachLineOf(SettingsSection, [&](std::string_view line) {
        if (const auto entry = profile_rules::SplitEntry(line); entry && !anyLeftOver)
            anyLeftOver = leftOver(entry->Key);
    });
    profile.Reserve(SettingsSection, count + 1);
    std::string key;
    std::size_t next = 0;
    auto write = [&](std::string_view line) {
        NumberedKey(key, name, next++);
        profile.Write(SettingsSection, key, line);
    };
    ForEachCrLfLine(text, write);
    write({});
    if (anyLeftOver)
        profile.RemoveKeys(SettingsSection, leftOver);
}

// The profile of a settings file's bytes, which `owner` keeps alive, a UTF-8
// byte-order mark at their start skipped.
TProfile SettingsProfile(std::string_view bytes, std::shared_ptr<const void> owner)
{
    constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
    if (bytes.starts_with(Utf8Mark))
        bytes.remove_prefix(Utf8Mark.size());
    return TProfile::Parse(bytes, std::move(owner));
}

// The same for bytes held in a string.
TProfile SettingsProfile(std::string bytes)
{
    auto held = std::make_shared<const std::string>(std::move(bytes));
    const std::string_view view = *held;
    return SettingsProfile(view, std::move(held));
}

// Where a relative picture path is looked for first: beside the settings
// file, as an absolute path. Any other path is itself.
std::string PictureBeside(const std::string& stored, const std::string& folder)
{
    namespace fs = std::filesystem;
    if (fs::path(stored).is_relative() && !folder.empty()) {
        std::error_code ec;
        const fs::path beside = fs::absolute(fs::path(folder) / stored, ec).lexically_normal();
        if (!ec)
            return beside.string();
    }
    return stored;
}

// The picture file a stored path names: beside the settings file first, then
// in the working folder as before.
std::optional<std::string> FindPicture(const std::string& stored, const std::string& folder)
{
    if (const std::string beside = PictureBeside(stored, folder); FileExists(beside))
        return beside;
    if (FileExists(stored))
        return stored;
    return std::nullopt;
}

using TNumberedLines = std::vector<std::pair<std::size_t, std::string_view>>;

// The numbered lines of a multi-line field, given as {index, value} in file
// order, made ready to join: in index order, of lines with the same index the
// first (as it is the one a read of that key finds), without the empty lines
// after the last non-empty one.
void OrderTextLines(TNumberedLines& lines)
{
    auto byIndex = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::stable_sort(lines.begin(), lines.end(), byIndex);
    lines.erase(std::unique(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                lines.end());
    while (!lines.empty() && lines.back().second.empty())
        lines.pop_back();
}

// A text's numbered lines as the walk over a file meets them. A saved text
// comes in order: its lines go straight into the text, with no list of them
// held beside it. A text whose lines come out of order (a hand-edited file)
// has them listed from then on and ordered at the end.
class TTextLines {
public:
    /// Line `index` is `value`; `room` is what is left of the file from it on,
    /// more than the text can take from there.
    void Add(std::size_t index, std::string_view value, std::size_t room)
    {
        if (!FListed && index < FNext)
            List();
        if (FListed) {
            FListed->emplace_back(index, value);
            return;
        }
        if (!std::exchange(FReserved, true)) {
            // Reserved, not touched: only what the text takes is ever made.
            FText.reserve(room + 2 * (index + 1));
            AdviseHugePages(FText.data(), FText.capacity());
        }
        for (; FNext < index; ++FNext)
            FText += "\r\n";
        FText += value;
        FText += "\r\n";
        FGiven.resize(index + 1);
        FGiven[index] = true;
        FNext = index + 1;
        if (!value.empty()) {
            FEnd = FText.size();
            FExtent = FNext;
        }
    }

    /// One past the last non-empty line.
    std::size_t Extent()
    {
        Order();
        return FListed ? (FListed->empty() ? 0 : FListed->back().first + 1) : FExtent;
    }

    /// Only the lines below `end` are kept.
    void CutAt(std::size_t end)
    {
        Order();
        if (FListed) {
            std::erase_if(*FListed, [end](const auto& line) { return line.first >= end; });
            OrderTextLines(*FListed);
            return;
        }
        // The end of the last non-empty line below `end`.
        FEnd = 0;
        FExtent = 0;
        std::size_t start = 0;
        for (std::size_t line = 0; line < end && start < FText.size(); ++line) {
            const std::size_t brk = FText.find("\r\n", start);
            if (brk > start) {
                FEnd = brk + 2;
                FExtent = line + 1;
            }
            start = brk + 2;
        }
    }

    /// The text: its lines up to the last non-empty one, each followed by CR LF.
    std::string Take()
    {
        Order();
        if (!FListed) {
            FText.resize(FEnd);
            return std::move(FText);
        }
        std::size_t size = 0;
        for (const auto& [index, value] : *FListed)
            size += value.size() + 2;
        std::string text;
        text.reserve(size + 2 * Extent());
        std::size_t next = 0; // the index of the line the text has come to
        for (const auto& [index, value] : *FListed) {
            for (; next < index; ++next)
                text += "\r\n";
            text += value;
            text += "\r\n";
            next = index + 1;
        }
        return text;
    }

private:
    // The lines given so far, as a list of views into the text they went to.
    void List()
    {
        FListed.emplace();
        std::size_t start = 0;
        for (std::size_t line = 0; line < FNext; ++line) {
            const std::size_t brk = FText.find("\r\n", start);
            if (FGiven[line])
                FListed->emplace_back(line, std::string_view(FText).substr(start, brk - start));
            start = brk + 2;
        }
        FGiven = {};
    }

    void Order()
    {
        if (FListed && !FOrdered) {
            OrderTextLines(*FListed);
            FOrdered = true;
        }
    }

    std::string FText;
    std::size_t FNext = 0;
    std::size_t FEnd = 0;
    std::size_t FExtent = 0;
    std::vector<bool> FGiven;
    std::optional<TNumberedLines> FListed;
    bool FOrdered = false;
    bool FReserved = false;
};

// A key written only when set, in a record that leaves it unset: the file
// gets none of its entries.
bool LeftOut(const TSettingsKey& entry, const TNfoProject& project)
{
    if (!entry.OnlyWhenSet)
        return false;
    return entry.Kind == TSettingsKind::Flag ? !(project.*entry.Flag) : (project.*entry.Text).empty();
}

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
    for (const TSettingsKey& entry : SettingsKeys) {
        if (LeftOut(entry, project)) {
            profile.RemoveKeys(SettingsSection, [&](std::string_view key) {
                return EqualsNoCase(key, entry.Key) || NumberedIndex(key, entry.Key);
            });
            continue;
        }
        switch (entry.Kind) {
        case TSettingsKind::Text:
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

TNfoProject LoadSettings(const TProfile& profile, const std::string& folder, std::string* missingPicture,
                         std::string* storedPicture)
{
    constexpr std::size_t KeyCount = std::size(SettingsKeys);
    // Lines 0 to 500 at least, further when the file holds higher indices. An
    // index beyond the file's own line count cannot come from a saved text, so
    // it does not stretch the range (a tiny file cannot ask for a billion lines).
    // The file has at least the lines walked so far, which spares the count
    // for the lines of a saved text.
    std::size_t linesWalked = 0;
    std::optional<std::size_t> lineCount;
    auto inRange = [&](std::size_t index) {
        if (index < LoadedLinesAtLeast || index < linesWalked)
            return true;
        if (!lineCount)
            lineCount = profile.LineCount();
        return index <= *lineCount;
    };
    auto row = [](const TSettingsKey* entry) { return static_cast<std::size_t>(entry - SettingsKeys); };

    // One walk over the section's lines; of repeated keys the first counts.
    std::optional<std::string_view> values[KeyCount];
    TTextLines textLines[KeyCount];
    const std::string_view bytes = profile.ParsedBytes();
    const TSettingsKey* text = nullptr; // of the last numbered key: a text's keys come together
    profile.ForEachLineOf(SettingsSection, [&](std::string_view line) {
        ++linesWalked;
        const auto entry = profile_rules::SplitEntry(line);
        if (!entry)
            return;
        const std::string_view value = profile_rules::CleanValue(entry->RawValue).substr(0, ProfileValueLimit);
        if (const auto numbered = SplitNumberedKey(entry->Key)) {
            if (!text || !EqualsNoCase(text->Key, numbered->Name))
                text = FindSettingsKey(numbered->Name);
            if (text && text->Kind == TSettingsKind::Lines) {
                if (inRange(numbered->Index)) {
                    const bool inFile = line.data() >= bytes.data() && line.data() <= bytes.data() + bytes.size();
                    const std::size_t room = inFile ? bytes.size() - static_cast<std::size_t>(line.data() - bytes.data())
                                                    : line.size();
                    textLines[row(text)].Add(numbered->Index, value, room);
                }
                return;
            }
        }
        if (const TSettingsKey* key = FindSettingsKey(entry->Key);
            key && key->Kind != TSettingsKind::Lines && !values[row(key)])
            values[row(key)] = value;
    });

    // Beyond the lines every text is read to, the texts together reach no
    // further than the file has lines: a saved text has a line of the file
    // for each of its own, while far-apart indices would make rows out of the
    // same lines again, text after text.
    const auto beyond = [](TTextLines& lines) {
        const std::size_t extent = lines.Extent();
        return extent > LoadedLinesAtLeast ? extent - LoadedLinesAtLeast : 0;
    };
    std::size_t far = 0;
    for (std::size_t k = 0; k < KeyCount; ++k)
        if (SettingsKeys[k].Kind == TSettingsKind::Lines)
            far += beyond(textLines[k]);
    // The file has at least the lines walked, so only more needs the count.
    if (far > linesWalked) {
        std::size_t room = lineCount ? *lineCount : profile.LineCount();
        for (std::size_t k = 0; k < KeyCount; ++k) {
            if (SettingsKeys[k].Kind != TSettingsKind::Lines)
                continue;
            const std::size_t reach = beyond(textLines[k]);
            if (reach > room)
                textLines[k].CutAt(LoadedLinesAtLeast + room);
            room -= std::min(reach, room);
        }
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
            project.*entry.Text = textLines[k].Take();
            break;
        }
    }
    if (storedPicture)
        *storedPicture = project.TitlePictureFile;
    if (!project.TitlePictureFile.empty()) {
        if (auto found = FindPicture(project.TitlePictureFile, folder)) {
            project.TitlePictureFile = *found;
        } else {
            // Kept where it is looked for first: an art share that is not
            // mounted now may be later, and a save keeps the path.
            if (missingPicture)
                *missingPicture = project.TitlePictureFile;
            project.TitlePictureFile = PictureBeside(project.TitlePictureFile, folder);
        }
    }
    return project;
}

void WriteNewSettings(const TNfoProject& project, const TBytePiece& piece)
{
    // Lines gathered into pieces of about this size.
    constexpr std::size_t PieceSize = 64 * 1024;
    std::string buffer = "[" + std::string(SettingsSection) + "]\r\n";
    buffer.reserve(PieceSize + 2 * ProfileValueLimit);
    std::string key;
    const auto line = [&](std::string_view name, std::string_view value) {
        profile_rules::AppendEntryLine(buffer, name, value);
        buffer += "\r\n";
        if (buffer.size() >= PieceSize) {
            piece(buffer);
            buffer.clear();
        }
    };
    // As StoreSettings puts the keys into an empty profile, without the profile.
    for (const TSettingsKey& entry : SettingsKeys) {
        if (LeftOut(entry, project))
            continue;
        switch (entry.Kind) {
        case TSettingsKind::Text:
            line(entry.Key, project.*entry.Text);
            break;
        case TSettingsKind::Flag:
            line(entry.Key, Flag(project.*entry.Flag));
            break;
        case TSettingsKind::Lines: {
            std::size_t index = 0;
            const auto numbered = [&](std::string_view text) {
                NumberedKey(key, entry.Key, index++);
                line(key, text);
            };
            ForEachCrLfLine(project.*entry.Text, numbered);
            numbered({});
            break;
        }
        }
    }
    if (!buffer.empty())
        piece(buffer);
}

namespace {

// The settings file `oldFile` with `project` stored into it.
TProfile StoredProfile(const TNfoProject& project, std::string oldFile)
{
    TProfile profile = SettingsProfile(std::move(oldFile));
    StoreSettings(profile, project);
    return profile;
}

// The size of the new settings file of `project`, refused for `fileName` when
// it is larger than a settings file may be.
std::size_t CheckedNewSize(const TNfoProject& project, const std::string& fileName)
{
    std::size_t size = 0;
    WriteNewSettings(project, [&size](std::string_view piece) { size += piece.size(); });
    RefuseSettingsTooLarge(size, fileName);
    return size;
}

} // namespace

TWriteOutcome WriteSettingsFile(const TNfoProject& project, const std::string& fileName)
{
    std::optional<std::string> old = ReadFileIfExistsWithin(fileName, SettingsFileLimit);
    if (!old) {
        // A new file follows from the record alone: written as it is made,
        // with no profile of it held beside the record.
        CheckedNewSize(project, fileName);
        return WriteFileAtomically(fileName, TByteSource([&project](const TBytePiece& piece) {
            WriteNewSettings(project, piece);
        }));
    }
    return WriteProfileFile(StoredProfile(project, std::move(*old)), fileName);
}

std::string SettingsFileBytes(const TNfoProject& project, std::string oldFile, const std::string& fileName)
{
    std::string bytes;
    if (oldFile.empty()) {
        bytes.reserve(CheckedNewSize(project, fileName));
        WriteNewSettings(project, [&bytes](std::string_view piece) { bytes += piece; });
        return bytes;
    }
    const TProfile profile = StoredProfile(project, std::move(oldFile));
    RefuseSettingsTooLarge(profile.SerializedSize(), fileName);
    return profile.Serialize();
}

namespace {

TNfoProject LoadSettingsFile(const TProfile& profile, const std::string& name, const std::string& folder,
                             std::string* missingPicture, std::string* storedPicture)
{
    // Any other file would load as the empty record and pass for a settings file.
    if (!profile.HasSection(SettingsSection))
        throw TFileError("\"" + name + "\" is not a settings file: it has no [" + std::string(SettingsSection) +
                         "] section");
    return LoadSettings(profile, folder, missingPicture, storedPicture);
}

} // namespace

TNfoProject ReadSettingsBytes(std::string bytes, const std::string& name, const std::string& folder,
                              std::string* missingPicture, std::string* storedPicture)
{
    return LoadSettingsFile(SettingsProfile(std::move(bytes)), name, folder, missingPicture, storedPicture);
}

TNfoProject ReadSettingsFile(const std::string& fileName, std::string* missingPicture, std::string* storedPicture)
{
    const std::string folder = std::filesystem::path(fileName).parent_path().string();
    // A large file is read from its mapped pages, without a copy of it held.
    const TFileBytes bytes = TFileBytes::Read(fileName, SettingsFileLimit);
    TNfoProject project = LoadSettingsFile(SettingsProfile(bytes.View(), bytes.Owner()), fileName,
                                           folder.empty() ? "." : folder, missingPicture, storedPicture);
    bytes.CheckUnchanged();
    return project;
}

std::string PicturePathToStore(const std::string& picture, const std::string& stored, const std::string& settingsFile)
{
    namespace fs = std::filesystem;
    if (stored.empty() || picture.empty() || fs::path(stored).is_absolute())
        return picture;
    std::error_code ec;
    const fs::path folder = fs::absolute(fs::path(settingsFile), ec).parent_path().lexically_normal();
    const fs::path relative = fs::absolute(fs::path(picture), ec).lexically_normal().lexically_relative(folder);
    return ec || relative.empty() ? picture : relative.string();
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

namespace {

// Edits (insertions, deletions, changes, ignoring case) that turn `a` into `b`.
std::size_t Distance(std::string_view a, std::string_view b)
{
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const bool same = LowerAscii(a[i - 1]) == LowerAscii(b[j - 1]);
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

} // namespace

const TSettingsKey* NearestSettingsKey(std::string_view key, TKeyKinds kinds)
{
    const TSettingsKey* nearest = nullptr;
    std::size_t best = 0;
    for (const TSettingsKey& entry : SettingsKeys) {
        const bool lines = entry.Kind == TSettingsKind::Lines;
        if ((kinds == TKeyKinds::Lines && !lines) || (kinds == TKeyKinds::OneLine && lines))
            continue;
        const std::size_t distance = Distance(key, entry.Key);
        if (!nearest || distance < best) {
            nearest = &entry;
            best = distance;
        }
    }
    if (!nearest || best > std::max<std::size_t>(2, nearest->Key.size() / 3))
        return nullptr;
    return nearest;
}

std::string NearestKeyHint(std::string_view key, TKeyKinds kinds)
{
    const TSettingsKey* nearest = NearestSettingsKey(key, kinds);
    return nearest ? " (did you mean " + std::string(nearest->Key) + "?)" : std::string();
}

std::string EnterSettingsValue(TNfoProject& project, const TSettingsKey& entry, std::string_view text,
                               std::vector<TTextChange>* changes)
{
    const bool lines = entry.Kind == TSettingsKind::Lines;
    // Only a multi-line text may break its line; a break would end the entry
    // of any other in a settings file.
    if (!lines && text.find_first_of("\r\n") != std::string_view::npos)
        return "the value must be one line";
    TEnteredText entered = EnterText(text);
    if (const TTextChange* leftOut = entered.LeftOut())
        return LeftOutMessage(*leftOut, lines);
    std::string& bytes = entered.Bytes;
    switch (entry.Kind) {
    case TSettingsKind::Flag:
        if (bytes != "1" && bytes != "0")
            return "a flag takes 1 or 0, not \"" + std::string(text) + "\"";
        project.*entry.Flag = bytes == "1";
        break;
    case TSettingsKind::Text:
        // A value longer than its field pushes the sheet past its width; the
        // window's editors take no more either.
        if (entry.ByteLimit > 0 && bytes.size() > static_cast<std::size_t>(entry.ByteLimit))
            return "the value is " + std::to_string(bytes.size()) + " bytes, more than the " +
                   std::to_string(entry.ByteLimit) + " its field takes";
        project.*entry.Text = std::move(bytes);
        break;
    case TSettingsKind::Lines:
        bytes = NormaliseLineBreaks(bytes);
        if (!bytes.empty() && !bytes.ends_with("\r\n"))
            bytes += "\r\n";
        project.*entry.Text = std::move(bytes);
        break;
    }
    if (changes)
        changes->insert(changes->end(), entered.Changes.begin(), entered.Changes.end());
    return {};
}

} // namespace nfo
