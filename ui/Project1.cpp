// Start-up of the desktop program: --help and --version, else the main window,
// an optional file to open, then the message loop.

#include "ui/CommandLine.h"
#include "ui/Look.h"
#include "ui/TForm1.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

namespace {

int Print(std::FILE* stream, const QString& text, int status)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    using nfo::ui::TCommandLine;

    // The whole line is read before anything needs a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const TCommandLine line = nfo::ui::ParseCommandLine(arguments);
    if (line.Request == TCommandLine::TRequest::Help) {
        // The usage line names the program as it was started.
        const QCoreApplication core(argc, argv);
        return Print(stdout, nfo::ui::CommandLineHelp(), 0);
    }
    if (line.Request == TCommandLine::TRequest::Version)
        return Print(stdout, nfo::ui::VersionText(), 0);
    if (line.Request == TCommandLine::TRequest::Error)
        return Print(stderr, QStringLiteral("plakarto: %1\nTry 'plakarto --help'.\n").arg(line.Error), 1);
    // Without a display the toolkit would abort; say why in one line instead.
    const QString missing = nfo::ui::MissingDisplay(arguments, qEnvironmentVariable("QT_QPA_PLATFORM"),
        qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"));
    if (!missing.isEmpty())
        return Print(stderr, QStringLiteral("plakarto: %1\n").arg(missing), 1);

    QApplication app(argc, argv);
    nfo::ui::SetUpApplication(app);
    // Desktops match the window with the desktop entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vorlane.Plakarto"));

    TForm1 form;
    form.show();
    if (!line.File.isEmpty())
        form.OpenFile(line.File);
    return QApplication::exec();
}
