#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace nfo::app {

/// The kinds of file whose dialogs remember the folder they were last used in.
enum class TFolderKind { Picture, Settings, Nfo };
inline constexpr std::size_t FolderKinds = 3;

/// The program's own settings, apart from the user's settings files: what a
/// front end keeps between runs, wherever it keeps them.
struct TProgramSettings {
    /// The folder of each kind's last file, by TFolderKind; empty when none.
    std::array<std::string, FolderKinds> Folders;
    /// Settings files last loaded or saved, newest first, at most MaxRecentFiles.
    std::vector<std::string> RecentFiles;
    /// The preview stays open beside the form and follows it.
    bool FollowForm = false;
    /// The About page's address; empty for DefaultContactAddress.
    std::string ContactAddress;

    bool operator==(const TProgramSettings&) const = default;
};

inline constexpr std::size_t MaxRecentFiles = 5;
inline constexpr std::string_view DefaultContactAddress = "plakarto@vorlane.example";

/// Where the settings are kept: the organisation and program a settings store
/// files them under (on Linux ~/.config/Vorlane/Plakarto.conf), and one name
/// per setting.
inline constexpr std::string_view ProgramSettingsOrganisation = "Vorlane";
inline constexpr std::string_view ProgramSettingsProgram = "Plakarto";
inline constexpr std::array<std::string_view, FolderKinds> FolderKeys = {"Folders/Picture", "Folders/Settings",
                                                                         "Folders/NFO"};
inline constexpr std::string_view RecentFilesKey = "RecentFiles";
inline constexpr std::string_view FollowFormKey = "Preview/FollowForm";
inline constexpr std::string_view ContactAddressKey = "contact/address";

/// `file` (an absolute path) first among the recent files, once.
void AddRecentFile(TProgramSettings& settings, const std::string& file);

/// Takes `file` off the recent files; false when it was not there.
bool RemoveRecentFile(TProgramSettings& settings, const std::string& file);

/// The folder of `file` (an absolute path) as the one of `kind`.
void RememberFolder(TProgramSettings& settings, TFolderKind kind, const std::string& file);

/// The address the About page shows: the one set, trimmed, or the default.
std::string ContactAddressOf(const TProgramSettings& settings);

} // namespace nfo::app
