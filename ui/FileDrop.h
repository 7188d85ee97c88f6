#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QDropEvent;
class QWidget;

/// Takes files dropped anywhere on a window, over its editors too (which
/// would otherwise take a file's name as text): one local file, copied, never
/// moved, so that the program it came from keeps it. The file is handed on
/// once the drop has returned, so that an error box does not hold that program.
class TFileDrop : public QObject {
public:
    /// Watches `window` and every child it has now.
    TFileDrop(QWidget* window, std::function<void(const QString& fileName)> open);

    /// The file of a drag the window takes, or empty.
    static QString DraggedFile(const QDropEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QString&)> FOpen;
};
