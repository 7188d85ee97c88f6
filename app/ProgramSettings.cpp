/*
 * Keeps the recent files and last-used folders in a settings record the caller owns, and works out
 * the contact address to show; nothing is stored on disk here.
 */
#include "app/ProgramSettings.h"

#include <algorithm>

namespace nfo::app {

void AddRecentFile(TProgramSettings& settings, const std::string& file)
{
    // Removed first, a file already listed moves to the front and pushes no other entry out.
    RemoveRecentFile(settings, file);
    settings.RecentFiles.insert(settings.RecentFiles.begin(), file);
    if (settings.RecentFiles.size() > MaxRecentFiles)
        settings.RecentFiles.resize(MaxRecentFiles);
}

bool RemoveRecentFile(TProgramSettings& settings, const std::string& file)
{
    return std::erase(settings.RecentFiles, file) > 0;
}

void RememberFolder(TProgramSettings& settings, TFolderKind kind, const std::string& file)
{
    // "/a.nfo" gives "/", "/x/a.nfo" gives "/x", and a bare name gives ".".
    const std::size_t slash = file.find_last_of('/');
    settings.Folders[static_cast<std::size_t>(kind)] =
        slash == std::string::npos ? std::string(".") : file.substr(0, slash == 0 ? 1 : slash);
}

std::string ContactAddressOf(const TProgramSettings& settings)
{
    const std::string& address = settings.ContactAddress;
    const std::size_t first = address.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string(DefaultContactAddress);
    return address.substr(first, address.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace nfo::app
