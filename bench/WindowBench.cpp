// Times the desktop program as its user meets it: prints the time to the first
// painted main window, then puts a description of LINES lines (default
// 100000) into its editor and times "&Start" plus "Preview" until the preview
// is painted. Start-up is the program's own: same application set-up, same
// window. Memory is the process's resident set: the window's own before any
// sheet (baseline), with the description in its editor (loaded), and the peak
// from the click to the painted preview.
//
//   plakarto-window-bench [LINES]
//
// Output, one "key value" pair a line: startup_ms, baseline_kb, loaded_kb,
// kept_kb, document_lines, document_bytes, start_ms, start_preview_ms,
// peak_kb (the sizes 0 where /proc cannot tell). Then the preview that follows
// the form is opened and letters are typed in the middle of the description,
// each timed from the key to the painted preview: key_ms (wall clock) and
// key_cpu_ms (the main thread's CPU time), medians of the keys. Last the
// gallery of every offered font is opened twice and timed until every font is
// drawn and painted: gallery_cold_ms (the fonts parsed for the first time in
// the run) and gallery_warm_ms (parsed before), with gallery_fonts.

#include "ui/Cp437Edit.h"
#include "ui/Dialogs.h"
#include "ui/Look.h"
#include "ui/TForm1.h"
#include "ui/TFrm_Preview.h"
#include "ui/TGallery.h"

#include "files/BannerFont.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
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

// A "VmRSS" or "VmHWM" line of /proc/self/status, in kB.
long StatusKb(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string name;
    long value = 0;
    while (status >> name) {
        if (name == key + ":" && status >> value)
            return value;
        status.ignore(1 << 10, '\n');
    }
    return 0;
}

// From here on the peak resident set starts at the present one.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

void Measure(TForm1& form, const QElapsedTimer& sinceMain, int lines)
{
    std::printf("startup_ms %.1f\nbaseline_kb %ld\n", SinceLaunch(sinceMain), StatusKb("VmRSS"));
    {
        nfo::TNfoProject project = form.Project();
        std::string& body = project.InformationText;
        for (int i = 0; i < lines; ++i)
            body += "Line " + std::to_string(i) + " of the description, with \xB0\xB1\xB2\xDB blocks.\r\n";
        form.ApplyProject(project, nullptr);
    }
    QCoreApplication::processEvents();

    nfo::ui::TDialogs::SetModalHandler([](QDialog& dialog) {
        dialog.show();
        // Painted once the events of its first show have run.
        QCoreApplication::processEvents();
        dialog.repaint();
        dialog.close();
        return int(QDialog::Accepted);
    });
    // Of the loaded window's memory, ours rather than Qt's: the bytes the
    // editor keeps of its text, and freed heap memory kept for reuse, which
    // "&Start" may fill without the resident set growing.
    std::printf("loaded_kb %ld\nkept_kb %zu\n", StatusKb("VmRSS"),
                (form.Project().InformationText.size() + mallinfo2().fordblks) / 1024);
    ResetPeak();
    QElapsedTimer timer;
    timer.start();
    form.BitBtn6Click();
    const double composeMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    form.BitBtn5Click();
    const double totalMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    const long peakKb = StatusKb("VmHWM");
    std::printf("document_lines %zu\ndocument_bytes %zu\n", form.Document().Lines().size(), form.Document().Text().size());
    std::printf("start_ms %.1f\nstart_preview_ms %.1f\npeak_kb %ld\n", composeMs, totalMs, peakKb);
    std::fflush(stdout);
}

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Letters typed in the middle of the description while the preview follows
// the form: each key sent as the keyboard would, then the events it causes
// run, the recomposition on the next turn of the loop and both paints.
void MeasureKeys(TForm1& form, int lines)
{
    QSettings(QStringLiteral("Vorlane"), QStringLiteral("Plakarto")).setValue(QStringLiteral("Preview/FollowForm"), true);
    form.ShowPage(1);
    form.ShowTab(2);
    form.BitBtn5Click();
    TFrm_Preview* preview = form.LivePreview();
    auto* editor = form.findChild<TCp437TextEdit*>(QStringLiteral("Memo5"));
    if (!preview || !editor) {
        std::fprintf(stderr, "no live preview\n");
        return;
    }
    editor->setFocus();
    QTextCursor cursor(editor->document()->findBlockByNumber(lines / 2));
    editor->setTextCursor(cursor);
    QCoreApplication::processEvents();
    std::vector<double> wall;
    std::vector<double> cpu;
    constexpr int Keys = 40;
    for (int i = 0; i < Keys; ++i) {
        const bool erase = i % 2 == 1;
        const int key = erase ? Qt::Key_Backspace : Qt::Key_X;
        const QString text = erase ? QString() : QStringLiteral("x");
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = ThreadCpuMs();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(editor, &press);
        QCoreApplication::sendEvent(editor, &release);
        QCoreApplication::processEvents();
        editor->viewport()->repaint();
        preview->repaint();
        wall.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        cpu.push_back(ThreadCpuMs() - cpuStart);
    }
    std::printf("key_ms %.2f\nkey_cpu_ms %.2f\n", Median(wall), Median(cpu));
    std::fflush(stdout);
}

void MeasureGallery()
{
    const std::vector<std::string> fonts = nfo::OfferedBannerFonts();
    std::printf("gallery_fonts %zu\n", fonts.size());
    for (const char* key : {"gallery_cold_ms", "gallery_warm_ms"}) {
        QElapsedTimer timer;
        timer.start();
        TGallery gallery("VORLANE LANTERN", fonts);
        gallery.show();
        QEventLoop loop;
        QObject::connect(&gallery, &TGallery::Completed, &loop, &QEventLoop::quit);
        if (!gallery.IsComplete())
            loop.exec();
        gallery.repaint();
        std::printf("%s %.1f\n", key, static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    QApplication app(argc, argv);
    nfo::ui::SetUpApplication(app);
    // The program's own settings go to a folder of the run, not the user's.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());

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
            MeasureKeys(form, lines);
            MeasureGallery();
            // The measured record is a change; closing would ask about it.
            nfo::ui::TDialogs::SetNextAnswer(nfo::ui::TSaveAnswer::Discard);
            QApplication::quit();
        });
    });
    form.show();
    return QApplication::exec();
}
