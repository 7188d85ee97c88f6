#include "ui/ProgramSettingsStore.h"

#include <QFile>
#include <QSettings>
#include <QStringList>

namespace nfo::ui {

namespace {

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Paths are the file system's bytes; QSettings keeps them as the desktop names them.
QString PathText(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string PathBytes(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QSettings Store()
{
    return QSettings(Text(app::ProgramSettingsOrganisation), Text(app::ProgramSettingsProgram));
}

} // namespace

app::TProgramSettings LoadProgramSettings()
{
    const QSettings store = Store();
    app::TProgramSettings settings;
    for (std::size_t kind = 0; kind < app::FolderKinds; ++kind)
        settings.Folders[kind] = PathBytes(store.value(Text(app::FolderKeys[kind])).toString());
    for (const QString& file : store.value(Text(app::RecentFilesKey)).toStringList().mid(0, app::MaxRecentFiles))
        settings.RecentFiles.push_back(PathBytes(file));
    settings.FollowForm = store.value(Text(app::FollowFormKey), false).toBool();
    settings.ContactAddress = store.value(Text(app::ContactAddressKey)).toString().toStdString();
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
            store.setValue(Text(app::FolderKeys[kind]), PathText(settings.Folders[kind]));
    if (settings.RecentFiles != stored.RecentFiles) {
        QStringList files;
        for (const std::string& file : settings.RecentFiles)
            files << PathText(file);
        store.setValue(Text(app::RecentFilesKey), files);
    }
    if (settings.FollowForm != stored.FollowForm)
        store.setValue(Text(app::FollowFormKey), settings.FollowForm);
    if (settings.ContactAddress != stored.ContactAddress)
        store.setValue(Text(app::ContactAddressKey), QString::fromStdString(settings.ContactAddress));
}

} // namespace nfo::ui
