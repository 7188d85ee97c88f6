#pragma once

#include <QString>
#include <QStringList>

namespace nfo::ui {

/// What the desktop program was asked at start.
struct TCommandLine {
    enum class TRequest { Run, Help, Version, Error };

    TRequest Request = TRequest::Run;
    QString File;  // the FILE to open, absolute; empty when none was given
    QString Error; // why the line was refused
};

/// Reads the program's arguments (the first is the program itself), before
/// the toolkit exists: the toolkit's own options (-platform NAME, -reverse,
/// -style=NAME ...) are passed over, so that a mistake is reported without a
/// display.
TCommandLine ParseCommandLine(const QStringList& arguments);

/// Why no window can be opened with these arguments and this environment
/// (`platform` is QT_QPA_PLATFORM, `x11` DISPLAY, `wayland` WAYLAND_DISPLAY),
/// or empty when a display is there or a platform without one was chosen.
QString MissingDisplay(const QStringList& arguments, const QString& platform, const QString& x11, const QString& wayland);

/// The usage text of --help and the line of --version.
QString CommandLineHelp();
QString VersionText();

} // namespace nfo::ui
