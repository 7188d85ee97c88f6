/*
 * Reads a picture on a worker thread while a local event loop keeps the windows painting, and
 * returns once the result is there.
 */
#include "ui/PictureRead.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <future>

namespace nfo::ui {

app::TPictureRead ReadPictureWhilePainting(const std::string& path, bool& reading)
{
    // The path is copied into the task, so the thread does not depend on the caller's string.
    std::future<app::TPictureRead> read = std::async(std::launch::async, [path] { return app::ReadPictureAt(path); });
    const auto ready = [&read] { return read.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
    if (!ready()) {
        reading = true;
        QApplication::setOverrideCursor(Qt::BusyCursor);
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (ready())
                loop.quit();
        });
        poll.start(10);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        QApplication::restoreOverrideCursor();
        reading = false;
    }
    // An exception thrown by the read is rethrown here, after the cursor and flag are restored.
    return read.get();
}

} // namespace nfo::ui
