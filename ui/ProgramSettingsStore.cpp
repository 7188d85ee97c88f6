/*
 * Loads and saves the program's settings through QSettings, opening the store anew for each call,
 * so nothing is cached here. Paths pass through the file name encoding and other text through
 * UTF-8; loading and storing must use matching conversions, or a value would not read back as
 * saved.
 */
#include "ui/ProgramSettingsStore.h"

#include "ui/Strings.h"

#include <QSettings>
#include <QStringList>

namespace nfo::ui {

namespace {

QSettings Store()
{
    // QSettings cannot be copied or moved, so it is returned as a temporary built in the caller's
    // variable; a named local would not compile.
    return QSettings(Utf8Text(app::ProgramSettingsOrganisation), Utf8Text(app::ProgramSettingsProgram));
}

} // namespace

app::TProgramSettings LoadProgramSettings()
{
    const QSettings store = Store();
    app::TProgramSettings settings;
    // A missing entry reads as an empty string, so a first run yields empty folders.
    for (std::size_t kind = 0; kind < app::FolderKinds; ++kind)
        settings.Folders[kind] = FileNameBytes(store.value(Utf8Text(app::FolderKeys[kind])).toString());
    for (const QString& file : store.value(Utf8Text(app::RecentFilesKey)).toStringList().mid(0, app::MaxRecentFiles))
        settings.RecentFiles.push_back(FileNameBytes(file));
    settings.FollowForm = store.value(Utf8Text(app::FollowFormKey), false).toBool();
    settings.ContactAddress = store.value(Utf8Text(app::ContactAddressKey)).toString().toStdString();
    return settings;
}

void StoreProgramSettings(const app::TProgramSettings& settings)
{
    QSettings store = Store();
    const app::TProgramSettings stored = LoadProgramSettings();
    // Only what changed is written, so that a setting another window wrote
    // meanwhile is kept.
    for (std::size_t kind = 0; kind < app::FolderKinds; ++kind)
        if (settings.Folders[kind] != stored.Folders[kind])
            store.setValue(Utf8Text(app::FolderKeys[kind]), FileNameText(settings.Folders[kind]));
    // The loaded list is already cut to MaxRecentFiles, so a longer one differs and is written
    // whole.
    if (settings.RecentFiles != stored.RecentFiles) {
        QStringList files;
        for (const std::string& file : settings.RecentFiles)
            files << FileNameText(file);
        store.setValue(Utf8Text(app::RecentFilesKey), files);
    }
    if (settings.FollowForm != stored.FollowForm)
        store.setValue(Utf8Text(app::FollowFormKey), settings.FollowForm);
    if (settings.ContactAddress != stored.ContactAddress)
        store.setValue(Utf8Text(app::ContactAddressKey), QString::fromStdString(settings.ContactAddress));
}

} // namespace nfo::ui
