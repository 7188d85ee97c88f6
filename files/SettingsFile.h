#pragma once

#include "core/NfoProject.h"
#include "core/TextEntry.h"
#include "files/FileIo.h"

#include <string>
#include <string_view>
#include <vector>

namespace nfo {

class TProfile;

inline constexpr std::string_view SettingsSection = "Vorlane";
/// The extension of settings files, as the dialogs offer it.
inline constexpr std::string_view SettingsExtension = "VRLP";

/// How a key holds its field: a one-line text, a flag written as "1" or "0",
/// or a multi-line text written one numbered key per line ("Key (0)", "Key (1)" ...).
enum class TSettingsKind { Text, Flag, Lines };

struct TSettingsKey {
    std::string_view Key;
    TSettingsKind Kind;
    std::string TNfoProject::*Text = nullptr; // Text and Lines
    bool TNfoProject::*Flag = nullptr;        // Flag
    bool OnlyWhenSet = false; // written only when not empty (a flag: when on), so older files stay as they were
    int ByteLimit = 0;        // Text: the most bytes its field takes (as the window's editor); 0: any
};

/// Every key of a settings file, in the order a settings file is written.
inline constexpr TSettingsKey SettingsKeys[] = {
    {"Title-Title", TSettingsKind::Text, &TNfoProject::TitleName, nullptr, false, Limits::TitleName},
    {"Title-Text", TSettingsKind::Flag, nullptr, &TNfoProject::TitleIsText},
    // Fills repeat across the width, so a longer one (a settings file may hold
    // one) never widens the sheet.
    {"Title-Fill", TSettingsKind::Text, &TNfoProject::TitleFill},
    {"Title-WordAfter", TSettingsKind::Text, &TNfoProject::TitleWordAfter, nullptr, false, Limits::TitleWordAfter},
    {"Title-FileName", TSettingsKind::Text, &TNfoProject::TitlePictureFile},
    {"Release-ProgramName", TSettingsKind::Text, &TNfoProject::ProgramName, nullptr, false, Limits::ProgramName},
    {"Release-Fill", TSettingsKind::Text, &TNfoProject::ReleaseFill},
    {"Release-Tools", TSettingsKind::Flag, nullptr, &TNfoProject::ReleaseIsTools},
    {"Release-Programmer", TSettingsKind::Text, &TNfoProject::Programmer, nullptr, false, Limits::ReleaseFact},
    {"Release-Language", TSettingsKind::Text, &TNfoProject::Language, nullptr, false, Limits::ReleaseFact},
    {"Release-Cracker", TSettingsKind::Text, &TNfoProject::Cracker, nullptr, false, Limits::ReleaseFact},
    {"Release-Protection", TSettingsKind::Text, &TNfoProject::Protection, nullptr, false, Limits::ReleaseFact},
    {"Release-Supplied", TSettingsKind::Text, &TNfoProject::Supplied, nullptr, false, Limits::ReleaseFact},
    {"Release-Pacjaged", TSettingsKind::Text, &TNfoProject::Packaged, nullptr, false, Limits::ReleaseFact},
    {"Release-EmptyFiled", TSettingsKind::Text, &TNfoProject::EmptyField, nullptr, false, Limits::EmptyField},
    {"Release-Version", TSettingsKind::Text, &TNfoProject::Version, nullptr, false, Limits::ReleaseFact},
    {"Release-Size", TSettingsKind::Text, &TNfoProject::Size, nullptr, false, Limits::ReleaseFact},
    {"Release-URL", TSettingsKind::Text, &TNfoProject::URL, nullptr, false, Limits::URL},
    {"Release-Date", TSettingsKind::Text, &TNfoProject::Date, nullptr, false, Limits::ReleaseFact},
    {"Release-Type", TSettingsKind::Text, &TNfoProject::ReleaseType, nullptr, false, Limits::ReleaseFact},
    {"Release-OS", TSettingsKind::Text, &TNfoProject::OS, nullptr, false, Limits::ReleaseFact},
    {"Release-ByGroup13", TSettingsKind::Text, &TNfoProject::ByGroup, nullptr, false, Limits::ReleaseFact},
    {"Information-Title", TSettingsKind::Text, &TNfoProject::InformationTitle, nullptr, false, Limits::SectionTitle},
    {"Information-Text", TSettingsKind::Lines, &TNfoProject::InformationText},
    {"Install-Title", TSettingsKind::Text, &TNfoProject::InstallTitle, nullptr, false, Limits::SectionTitle},
    {"Install-Text", TSettingsKind::Lines, &TNfoProject::InstallText},
    {"Greethings-Title", TSettingsKind::Text, &TNfoProject::GreetingsTitle, nullptr, false, Limits::SectionTitle},
    {"Greethings-Text", TSettingsKind::Lines, &TNfoProject::GreetingsText},
    {"Title-CustomText", TSettingsKind::Lines, &TNfoProject::TitleCustomText},
    {"OA", TSettingsKind::Flag, nullptr, &TNfoProject::AddCredit},
    {"Title-Font", TSettingsKind::Text, &TNfoProject::TitleFont, nullptr, true},
    {"Wrap-Words", TSettingsKind::Flag, nullptr, &TNfoProject::WrapWords, true},
    {"Diz-Text", TSettingsKind::Lines, &TNfoProject::DizText, nullptr, true},
};

/// The entry of `key`, matched without regard to case, or null.
const TSettingsKey* FindSettingsKey(std::string_view key);

/// Puts every input of `project` into `profile`, key by key in the settings
/// order, and removes numbered lines left over from a longer earlier text.
void StoreSettings(TProfile& profile, const TNfoProject& project);

/// The record that a settings profile describes. Missing keys read as empty.
/// A relative picture path is taken from `folder` (the settings file's), or
/// else from the working folder, and held as an absolute path; a picture path
/// of no existing file is kept as the path beside `folder` and, when
/// `missingPicture` is given, named there as the file holds it so that the
/// caller can say so. `storedPicture` gets the path as the file holds it.
TNfoProject LoadSettings(const TProfile& profile, const std::string& folder = {},
                         std::string* missingPicture = nullptr, std::string* storedPicture = nullptr);

/// The picture path to write into the settings file `settingsFile` for the
/// picture at `picture`, loaded from the path `stored`: a path stored relative
/// stays relative, from `settingsFile`'s folder now, so that the file finds the
/// same picture wherever it is written; any other is written as it is.
std::string PicturePathToStore(const std::string& picture, const std::string& stored, const std::string& settingsFile);

/// The settings file of `project` alone, as StoreSettings puts it into an
/// empty profile, given piece by piece.
void WriteNewSettings(const TNfoProject& project, const TBytePiece& piece);

/// Writes `project` into the settings file `fileName`, keeping the file's other
/// entries, in one atomic replacement. Throws TFileError.
TWriteOutcome WriteSettingsFile(const TNfoProject& project, const std::string& fileName);

/// The bytes WriteSettingsFile writes into `fileName` when it holds `oldFile`
/// (empty for a new file), for a front end that saves them itself. Throws
/// TFileError when they would be larger than a settings file may be.
std::string SettingsFileBytes(const TNfoProject& project, std::string oldFile, const std::string& fileName);

/// Reads the settings file `fileName` (a UTF-8 byte-order mark at its start is
/// skipped); see LoadSettings for the picture path. Throws TFileError when it
/// cannot be read or holds no settings section.
TNfoProject ReadSettingsFile(const std::string& fileName, std::string* missingPicture = nullptr,
                             std::string* storedPicture = nullptr);

/// The same for the bytes of a settings file read elsewhere (standard input);
/// `name` names it in errors, `folder` is where its relative picture path starts.
TNfoProject ReadSettingsBytes(std::string bytes, const std::string& name, const std::string& folder,
                              std::string* missingPicture = nullptr, std::string* storedPicture = nullptr);

/// Sets the one-line field or flag (as "1" or "0") named by its settings key,
/// matched without regard to case. False when no such key holds one line.
bool SetSettingsValue(TNfoProject& project, std::string_view key, std::string_view value);

/// Which keys NearestSettingsKey looks among.
enum class TKeyKinds { Any, OneLine, Lines };

/// The key of `kinds` whose spelling is nearest to `key` (ignoring case),
/// when it is near enough to be a slip of the keyboard; else null.
const TSettingsKey* NearestSettingsKey(std::string_view key, TKeyKinds kinds = TKeyKinds::Any);

/// " (did you mean KEY?)" for NearestSettingsKey, or nothing.
std::string NearestKeyHint(std::string_view key, TKeyKinds kinds = TKeyKinds::Any);

/// Sets the field of `entry` from text given for this run (--set, --text, a
/// batch row), made bytes as EnterText makes them; a multi-line field takes
/// its lines, the last one closed. Refused, with the reason and nothing set:
/// a character that has no byte, a one-line value with a line break or longer
/// than its field takes (as typing into the window), a flag other than "1" or
/// "0". The look-alikes taken go to `changes`. Empty when the value was set.
std::string EnterSettingsValue(TNfoProject& project, const TSettingsKey& entry, std::string_view text,
                               std::vector<TTextChange>* changes = nullptr);

} // namespace nfo
