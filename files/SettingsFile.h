#pragma once

#include "NfoProject.h"

#include <string>
#include <string_view>

namespace nfo {

class TProfile;

inline constexpr std::string_view SettingsSection = "Vorlane";

/// Puts every input of `project` into `profile`, key by key in the settings
/// order, and removes numbered lines left over from a longer earlier text.
void StoreSettings(TProfile& profile, const TNfoProject& project);

/// The record that a settings profile describes. Missing keys read as empty;
/// a picture path of no existing file is emptied.
TNfoProject LoadSettings(const TProfile& profile);

/// Writes `project` into the settings file `fileName`, keeping the file's other
/// entries, in one atomic replacement. Throws TFileError.
void WriteSettingsFile(const TNfoProject& project, const std::string& fileName);

/// Reads the settings file `fileName`. Throws TFileError when it cannot be read.
TNfoProject ReadSettingsFile(const std::string& fileName);

/// The settings key of each scalar field, and the key prefixes of the
/// multi-line fields ("Information-Text (" and so on).
struct TSettingsKey {
    std::string_view Key;
    std::string TNfoProject::*Field;
};
extern const TSettingsKey ScalarKeys[23];
struct TSettingsTextKey {
    std::string_view Prefix;
    std::string TNfoProject::*Field;
};
extern const TSettingsTextKey TextKeys[4];

/// Sets the field named by its settings key (matched without regard to case),
/// including "Title-Text", "Release-Tools" and "OA" as "1" or "0". False when
/// no scalar key has that name.
bool SetSettingsValue(TNfoProject& project, std::string_view key, std::string_view value);

} // namespace nfo
