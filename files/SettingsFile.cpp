#include "SettingsFile.h"

#include "CrLfLines.h"
#include "FileIo.h"
#include "InputLimits.h"
#include "Profile.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace nfo {

namespace {

constexpr int LoadedLinesAtLeast = 501;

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

// The index of a numbered key of `name` as a reader would look it up
// (decimal, no leading zeros), or nothing for any other key.
std::optional<std::size_t> NumberedIndex(std::string_view key, std::string_view name)
{
    const std::size_t prefix = name.size() + 2;
    if (key.size() < prefix + 2 || key.back() != ')' || !EqualsNoCase(key.substr(0, name.size()), name) ||
        key.substr(name.size(), 2) != " (")
        return std::nullopt;
    std::string_view digits = key.substr(prefix, key.size() - prefix - 1);
    if (digits.empty() || (digits.size() > 1 && digits.front() == '0'))
        return std::nullopt;
    std::size_t index = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (end != digits.data() + digits.size())
        return std::nullopt;
    if (error == std::errc::result_out_of_range)
        return SIZE_MAX;
    if (error != std::errc())
        return std::nullopt;
    return index;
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

// The text of the numbered lines that exist, given as {index, value}: each
// line followed by CR LF, missing ones empty, without the empty lines after
// the last non-empty one.
std::string JoinLines(std::vector<std::pair<std::size_t, std::string_view>>& lines)
{
    std::sort(lines.begin(), lines.end());
    std::string text;
    std::size_t next = 0; // the index of the line the text has come to
    for (const auto& [index, value] : lines) {
        if (value.empty())
            continue;
        for (; next < index; ++next)
            text += "\r\n";
        text += value;
        text += "\r\n";
        next = index + 1;
    }
    return text;
}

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
    TNfoProject project;
    // Lines 0 to 500 at least, further when the file holds higher indices. An
    // index beyond the file's own line count cannot come from a saved text, so
    // it does not stretch the range (a tiny file cannot ask for a billion lines).
    const std::size_t indexLimit = std::max<std::size_t>(LoadedLinesAtLeast - 1, profile.LineCount());
    // The numbered lines that exist, found in one walk over the section.
    std::vector<std::pair<std::size_t, std::string_view>> lines[std::size(SettingsKeys)];
    profile.ForEachEntry(SettingsSection, [&](std::string_view key, std::string_view value) {
        if (key.empty() || key.back() != ')')
            return;
        for (std::size_t k = 0; k < std::size(SettingsKeys); ++k)
            if (SettingsKeys[k].Kind == TSettingsKind::Lines)
                if (auto index = NumberedIndex(key, SettingsKeys[k].Key); index && *index <= indexLimit) {
                    lines[k].emplace_back(*index, value.substr(0, ProfileValueLimit));
                    return;
                }
    });
    for (std::size_t k = 0; k < std::size(SettingsKeys); ++k) {
        const TSettingsKey& entry = SettingsKeys[k];
        switch (entry.Kind) {
        case TSettingsKind::Text:
            project.*entry.Text = profile.Read(SettingsSection, entry.Key);
            break;
        case TSettingsKind::Flag:
            project.*entry.Flag = profile.ReadView(SettingsSection, entry.Key) == "1";
            break;
        case TSettingsKind::Lines:
            project.*entry.Text = JoinLines(lines[k]);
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
