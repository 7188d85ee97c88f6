// Start-up of the desktop program: the main window, then the character picker
// and the preview window (both hidden), then the message loop.

#include "Dialogs.h"
#include "Look.h"
#include "TFRM_ASCII.h"
#include "TForm1.h"
#include "TFrm_Preview.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Milliseconds since the launcher's clock reading (PLAKARTO_LAUNCH_NS, wall
// clock nanoseconds), or since main() when it did not give one.
double SinceLaunch(const QElapsedTimer& sinceMain)
{
    const QByteArray launch = qgetenv("PLAKARTO_LAUNCH_NS");
    if (launch.isEmpty())
        return static_cast<double>(sinceMain.nsecsElapsed()) / 1e6;
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch()).count();
    return static_cast<double>(now - launch.toLongLong()) / 1e6;
}

// Measuring mode for the benchmark page: "--measure LINES" prints the time to
// the first painted window, then composes a sheet whose description has LINES
// lines and times "&Start" plus "Preview" until the preview is painted.
void Measure(TForm1& form, const QElapsedTimer& sinceMain, int lines)
{
    std::printf("startup_ms %.1f\n", SinceLaunch(sinceMain));
    std::string body;
    for (int i = 0; i < lines; ++i)
        body += "Line " + std::to_string(i) + " of the description, with \xB0\xB1\xB2\xDB blocks.\r\n";
    nfo::TNfoProject project = form.Project();
    project.InformationText = body;
    form.ApplyProject(project, nullptr);
    QCoreApplication::processEvents();

    nfo::ui::TDialogs::SetModalHandler([](QDialog& dialog) {
        dialog.show();
        // Painted once the events of its first show have run.
        QCoreApplication::processEvents();
        dialog.repaint();
        dialog.close();
        return int(QDialog::Accepted);
    });
    QElapsedTimer timer;
    timer.start();
    form.BitBtn6Click();
    const double composeMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    form.BitBtn5Click();
    const double totalMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    std::printf("document_lines %zu\n", form.Document().Lines().size());
    std::printf("start_ms %.1f\nstart_preview_ms %.1f\n", composeMs, totalMs);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorlane Plakarto"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vorlane Plakarto"));
    nfo::ui::ApplyLook(app);

    TForm1 form;
    TFRM_ASCII picker(&form);
    TFrm_Preview preview(form.Document(), &form);
    picker.hide();
    preview.hide();

    const QStringList args = QApplication::arguments();
    int measureLines = -1;
    QString settingsFile;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--measure") && i + 1 < args.size())
            measureLines = args[++i].toInt();
        else
            settingsFile = args[i];
    }

    if (measureLines >= 0) {
        QObject::connect(&form, &TForm1::FirstPainted, &form, [&] {
            QTimer::singleShot(0, &form, [&] {
                Measure(form, sinceMain, measureLines);
                QApplication::quit();
            });
        });
    }
    form.show();
    if (!settingsFile.isEmpty())
        form.LoadSettingsFile(settingsFile);
    return QApplication::exec();
}
