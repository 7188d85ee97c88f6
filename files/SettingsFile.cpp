#include "SettingsFile.h"

#include "FileIo.h"
#include "NfoDocument.h"
#include "Profile.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace nfo {

using P = TNfoProject;

// Written in this order; the multi-line fields go after the keys named below.
const TSettingsKey ScalarKeys[23] = {
    {"Title-Title", &P::TitleName},
    {"Title-Fill", &P::TitleFill},
    {"Title-WordAfter", &P::TitleWordAfter},
    {"Title-FileName", &P::TitlePictureFile},
    {"Release-ProgramName", &P::ProgramName},
    {"Release-Fill", &P::ReleaseFill},
    {"Release-Programmer", &P::Programmer},
    {"Release-Language", &P::Language},
    {"Release-Cracker", &P::Cracker},
    {"Release-Protection", &P::Protection},
    {"Release-Supplied", &P::Supplied},
    {"Release-Pacjaged", &P::Packaged},
    {"Release-EmptyFiled", &P::EmptyField},
    {"Release-Version", &P::Version},
    {"Release-Size", &P::Size},
    {"Release-URL", &P::URL},
    {"Release-Date", &P::Date},
    {"Release-Type", &P::ReleaseType},
    {"Release-OS", &P::OS},
    {"Release-ByGroup13", &P::ByGroup},
    {"Information-Title", &P::InformationTitle},
    {"Install-Title", &P::InstallTitle},
    {"Greethings-Title", &P::GreetingsTitle},
};

const TSettingsTextKey TextKeys[4] = {
    {"Information-Text (", &P::InformationText},
    {"Install-Text (", &P::InstallText},
    {"Greethings-Text (", &P::GreetingsText},
    {"Title-CustomText (", &P::TitleCustomText},
};

namespace {

constexpr std::string_view TitleTextKey = "Title-Text";
constexpr std::string_view ReleaseToolsKey = "Release-Tools";
constexpr std::string_view CreditKey = "OA";
constexpr int LoadedLinesAtLeast = 501;

std::string_view Flag(bool value)
{
    return value ? "1" : "0";
}

std::string NumberedKey(std::string_view prefix, std::size_t index)
{
    std::string key(prefix);
    key += std::to_string(index);
    key += ')';
    return key;
}

// The index of a numbered key of `prefix` as a reader would look it up
// (decimal, no leading zeros), or nothing for any other key.
std::optional<std::size_t> NumberedIndex(std::string_view key, std::string_view prefix)
{
    if (key.size() < prefix.size() + 2 || key.back() != ')' || !EqualsNoCase(key.substr(0, prefix.size()), prefix))
        return std::nullopt;
    std::string_view digits = key.substr(prefix.size(), key.size() - prefix.size() - 1);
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

void StoreText(TProfile& profile, const TSettingsTextKey& textKey, const std::string& text)
{
    const auto lines = SplitLines(text);
    for (std::size_t i = 0; i <= lines.size(); ++i)
        profile.Write(SettingsSection, NumberedKey(textKey.Prefix, i), i < lines.size() ? lines[i] : std::string_view());
    profile.RemoveKeys(SettingsSection, [&](std::string_view key) {
        auto index = NumberedIndex(key, textKey.Prefix);
        return index && *index > lines.size();
    });
}

// Each value of the indices 0 to `highest` followed by CR LF, without the empty
// lines after the last non-empty one.
std::string LoadText(const TProfile& profile, const TSettingsTextKey& textKey, std::size_t highest)
{
    std::string text;
    std::size_t keep = 0;
    std::string key(textKey.Prefix);
    for (std::size_t i = 0; i <= highest; ++i) {
        key.resize(textKey.Prefix.size());
        key += std::to_string(i);
        key += ')';
        const std::string_view value = profile.ReadView(SettingsSection, key);
        text += value;
        text += "\r\n";
        if (!value.empty())
            keep = text.size();
    }
    text.resize(keep);
    return text;
}

const TSettingsKey* FindScalar(std::string_view key)
{
    const std::string lower = LowerAscii(key);
    for (const TSettingsKey& entry : ScalarKeys)
        if (LowerAscii(entry.Key) == lower)
            return &entry;
    return nullptr;
}

void Store(TProfile& profile, std::string_view key, std::string_view value)
{
    profile.Write(SettingsSection, key, value);
}

} // namespace

void StoreSettings(TProfile& profile, const TNfoProject& project)
{
    auto scalar = [&](std::string_view key) { Store(profile, key, project.*(FindScalar(key)->Field)); };
    scalar("Title-Title");
    Store(profile, TitleTextKey, Flag(project.TitleIsText));
    scalar("Title-Fill");
    scalar("Title-WordAfter");
    scalar("Title-FileName");
    scalar("Release-ProgramName");
    scalar("Release-Fill");
    Store(profile, ReleaseToolsKey, Flag(project.ReleaseIsTools));
    for (std::string_view key : {"Release-Programmer", "Release-Language", "Release-Cracker", "Release-Protection",
                                 "Release-Supplied", "Release-Pacjaged", "Release-EmptyFiled", "Release-Version",
                                 "Release-Size", "Release-URL", "Release-Date", "Release-Type", "Release-OS",
                                 "Release-ByGroup13", "Information-Title"})
        scalar(key);
    StoreText(profile, TextKeys[0], project.InformationText);
    scalar("Install-Title");
    StoreText(profile, TextKeys[1], project.InstallText);
    scalar("Greethings-Title");
    StoreText(profile, TextKeys[2], project.GreetingsText);
    StoreText(profile, TextKeys[3], project.TitleCustomText);
    Store(profile, CreditKey, Flag(project.AddCredit));
}

TNfoProject LoadSettings(const TProfile& profile)
{
    TNfoProject project;
    auto read = [&](std::string_view key) { return profile.Read(SettingsSection, key); };
    project.AddCredit = read(CreditKey) == "1";
    for (const TSettingsKey& entry : ScalarKeys)
        project.*(entry.Field) = read(entry.Key);
    project.ReleaseIsTools = read(ReleaseToolsKey) == "1";
    project.TitleIsText = read(TitleTextKey) == "1";
    if (!FileExists(project.TitlePictureFile))
        project.TitlePictureFile.clear();
    // Lines 0 to 500 at least, further when the file holds higher indices. An
    // index beyond the file's own line count cannot come from a saved text, so
    // it does not stretch the range (a tiny file cannot ask for a billion lines).
    const std::size_t indexLimit = std::max<std::size_t>(LoadedLinesAtLeast - 1, profile.LineCount());
    std::size_t highest[std::size(TextKeys)];
    std::fill(std::begin(highest), std::end(highest), LoadedLinesAtLeast - 1);
    profile.ForEachKey(SettingsSection, [&](std::string_view key) {
        for (std::size_t k = 0; k < std::size(TextKeys); ++k)
            if (auto index = NumberedIndex(key, TextKeys[k].Prefix); index && *index <= indexLimit)
                highest[k] = std::max(highest[k], *index);
    });
    for (std::size_t k = 0; k < std::size(TextKeys); ++k)
        project.*(TextKeys[k].Field) = LoadText(profile, TextKeys[k], highest[k]);
    return project;
}

void WriteSettingsFile(const TNfoProject& project, const std::string& fileName)
{
    TProfile profile = TProfile::Parse(ReadFileIfExistsWithin(fileName, SettingsFileLimit).value_or(std::string()));
    StoreSettings(profile, project);
    WriteFileAtomically(fileName, profile.Serialize());
}

TNfoProject ReadSettingsFile(const std::string& fileName)
{
    return LoadSettings(TProfile::Parse(ReadWholeFile(fileName, SettingsFileLimit)));
}

bool SetSettingsValue(TNfoProject& project, std::string_view key, std::string_view value)
{
    const std::string lower = LowerAscii(key);
    if (lower == LowerAscii(TitleTextKey))
        project.TitleIsText = value == "1";
    else if (lower == LowerAscii(ReleaseToolsKey))
        project.ReleaseIsTools = value == "1";
    else if (lower == LowerAscii(CreditKey))
        project.AddCredit = value == "1";
    else if (const TSettingsKey* entry = FindScalar(key))
        project.*(entry->Field) = std::string(value);
    else
        return false;
    return true;
}

} // namespace nfo
