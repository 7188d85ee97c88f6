#pragma once

#include "core/NfoProject.h"

#include <string>
#include <string_view>

namespace nfo {

class TProfile;

inline constexpr std::string_view SettingsSection = "Vorlane";

/// How a key holds its field: a one-line text, a flag written as "1" or "0",
/// or a multi-line text written one numbered key per line ("Key (0)", "Key (1)" ...).
enum class TSettingsKind { Text, Flag, Lines };

struct TSettingsKey {
    std::string_view Key;
    TSettingsKind Kind;
    std::string TNfoProject::*Text = nullptr; // Text and Lines
    bool TNfoProject::*Flag = nullptr;        // Flag
    bool OnlyWhenSet = false; // written only when not empty (a flag: when on), so older files stay as they were
};

/// Every key of a settings file, in the order a settings file is written.
inline constexpr TSettingsKey SettingsKeys[] = {
    {"Title-Title", TSettingsKind::Text, &TNfoProject::TitleName},
    {"Title-Text", TSettingsKind::Flag, nullptr, &TNfoProject::TitleIsText},
    {"Title-Fill", TSettingsKind::Text, &TNfoProject::TitleFill},
    {"Title-WordAfter", TSettingsKind::Text, &TNfoProject::TitleWordAfter},
    {"Title-FileName", TSettingsKind::Text, &TNfoProject::TitlePictureFile},
    {"Release-ProgramName", TSettingsKind::Text, &TNfoProject::ProgramName},
    {"Release-Fill", TSettingsKind::Text, &TNfoProject::ReleaseFill},
    {"Release-Tools", TSettingsKind::Flag, nullptr, &TNfoProject::ReleaseIsTools},
    {"Release-Programmer", TSettingsKind::Text, &TNfoProject::Programmer},
    {"Release-Language", TSettingsKind::Text, &TNfoProject::Language},
    {"Release-Cracker", TSettingsKind::Text, &TNfoProject::Cracker},
    {"Release-Protection", TSettingsKind::Text, &TNfoProject::Protection},
    {"Release-Supplied", TSettingsKind::Text, &TNfoProject::Supplied},
    {"Release-Pacjaged", TSettingsKind::Text, &TNfoProject::Packaged},
    {"Release-EmptyFiled", TSettingsKind::Text, &TNfoProject::EmptyField},
    {"Release-Version", TSettingsKind::Text, &TNfoProject::Version},
    {"Release-Size", TSettingsKind::Text, &TNfoProject::Size},
    {"Release-URL", TSettingsKind::Text, &TNfoProject::URL},
    {"Release-Date", TSettingsKind::Text, &TNfoProject::Date},
    {"Release-Type", TSettingsKind::Text, &TNfoProject::ReleaseType},
    {"Release-OS", TSettingsKind::Text, &TNfoProject::OS},
    {"Release-ByGroup13", TSettingsKind::Text, &TNfoProject::ByGroup},
    {"Information-Title", TSettingsKind::Text, &TNfoProject::InformationTitle},
    {"Information-Text", TSettingsKind::Lines, &TNfoProject::InformationText},
    {"Install-Title", TSettingsKind::Text, &TNfoProject::InstallTitle},
    {"Install-Text", TSettingsKind::Lines, &TNfoProject::InstallText},
    {"Greethings-Title", TSettingsKind::Text, &TNfoProject::GreetingsTitle},
    {"Greethings-Text", TSettingsKind::Lines, &TNfoProject::GreetingsText},
    {"Title-CustomText", TSettingsKind::Lines, &TNfoProject::TitleCustomText},
    {"OA", TSettingsKind::Flag, nullptr, &TNfoProject::AddCredit},
    {"Title-Font", TSettingsKind::Text, &TNfoProject::TitleFont, nullptr, true},
    {"Wrap-Words", TSettingsKind::Flag, nullptr, &TNfoProject::WrapWords, true},
};

/// The entry of `key`, matched without regard to case, or null.
const TSettingsKey* FindSettingsKey(std::string_view key);

/// Puts every input of `project` into `profile`, key by key in the settings
/// order, and removes numbered lines left over from a longer earlier text.
void StoreSettings(TProfile& profile, const TNfoProject& project);

/// The record that a settings profile describes. Missing keys read as empty.
/// A relative picture path is taken from `folder` (the settings file's), or
/// else from the working folder, and held as an absolute path; a picture path
/// of no existing file is emptied and, when `missingPicture` is given, kept
/// there so that the caller can say so.
TNfoProject LoadSettings(const TProfile& profile, const std::string& folder = {},
                         std::string* missingPicture = nullptr);

/// Writes `project` into the settings file `fileName`, keeping the file's other
/// entries, in one atomic replacement. Throws TFileError.
void WriteSettingsFile(const TNfoProject& project, const std::string& fileName);

/// Reads the settings file `fileName` (a UTF-8 byte-order mark at its start is
/// skipped); see LoadSettings for the picture path. Throws TFileError when it
/// cannot be read or holds no settings section.
TNfoProject ReadSettingsFile(const std::string& fileName, std::string* missingPicture = nullptr);

/// The same for the bytes of a settings file read elsewhere (standard input);
/// `name` names it in errors, `folder` is where its relative picture path starts.
TNfoProject ReadSettingsBytes(std::string bytes, const std::string& name, const std::string& folder,
                              std::string* missingPicture = nullptr);

/// Sets the one-line field or flag (as "1" or "0") named by its settings key,
/// matched without regard to case. False when no such key holds one line.
bool SetSettingsValue(TNfoProject& project, std::string_view key, std::string_view value);

} // namespace nfo
