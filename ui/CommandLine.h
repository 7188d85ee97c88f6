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

/// Reads the program's arguments (the first is the program itself). Options
/// of the Qt toolkit must have been taken out, as QApplication does; before
/// that only Help and Version are worth reading.
TCommandLine ParseCommandLine(const QStringList& arguments);

/// The usage text of --help and the line of --version.
QString CommandLineHelp();
QString VersionText();

} // namespace nfo::ui
