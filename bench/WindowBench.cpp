// Times the desktop program as its user meets it: prints the time to the first
// painted main window, then composes a sheet whose description has LINES lines
// (default 100000) and times "&Start" plus "Preview" until the preview is
// painted. Start-up is the program's own: same application set-up, same window.
//
//   plakarto-window-bench [LINES]
//
// Output, one "key value" pair a line: startup_ms, document_lines, start_ms,
// start_preview_ms.

#include "Dialogs.h"
#include "Look.h"
#include "TForm1.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <cstdio>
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
    nfo::ui::SetUpApplication(app);

    const QStringList args = QApplication::arguments();
    bool ok = true;
    const int lines = args.size() > 1 ? args[1].toInt(&ok) : 100'000;
    if (!ok || lines < 0) {
        std::fprintf(stderr, "usage: plakarto-window-bench [LINES]\n");
        return 2;
    }

    TForm1 form;
    QObject::connect(&form, &TForm1::FirstPainted, &form, [&] {
        QTimer::singleShot(0, &form, [&] {
            Measure(form, sinceMain, lines);
            QApplication::quit();
        });
    });
    form.show();
    return QApplication::exec();
}
