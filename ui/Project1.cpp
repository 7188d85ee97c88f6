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

    // Help and version are answered before anything needs a display.
    QStringList rawArguments;
    for (int i = 0; i < argc; ++i)
        rawArguments << QString::fromLocal8Bit(argv[i]);
    const TCommandLine::TRequest early = nfo::ui::ParseCommandLine(rawArguments).Request;
    if (early == TCommandLine::TRequest::Help) {
        // The usage line names the program as it was started.
        const QCoreApplication core(argc, argv);
        return Print(stdout, nfo::ui::CommandLineHelp(), 0);
    }
    if (early == TCommandLine::TRequest::Version)
        return Print(stdout, nfo::ui::VersionText(), 0);

    QApplication app(argc, argv);
    nfo::ui::SetUpApplication(app);
    // Desktops match the window with the desktop entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vorlane.Plakarto"));

    const TCommandLine line = nfo::ui::ParseCommandLine(QApplication::arguments());
    if (line.Request == TCommandLine::TRequest::Error)
        return Print(stderr, QStringLiteral("plakarto: %1\nTry 'plakarto --help'.\n").arg(line.Error), 1);

    TForm1 form;
    form.show();
    if (!line.File.isEmpty())
        form.OpenFile(line.File);
    return QApplication::exec();
}
