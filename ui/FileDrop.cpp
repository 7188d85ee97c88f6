/*
 * Filters the drag events of a window and its children so that a single local file can be dropped
 * anywhere on it. DraggedFile decides whether a drag qualifies, and eventFilter asks it anew on
 * enter, move and drop. Only the drop itself leads to FOpen, through the event loop.
 */
#include "ui/FileDrop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

TFileDrop::TFileDrop(QWidget* window, std::function<void(const QString& fileName)> open)
    : QObject(window)
    , FOpen(std::move(open))
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    // Children created later are not watched; their drags reach the filter only if they pass them
    // up to the window.
    for (QWidget* child : window->findChildren<QWidget*>())
        child->installEventFilter(this);
}

QString TFileDrop::DraggedFile(const QDropEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (!mime || !mime->hasUrls() || !(event->possibleActions() & Qt::CopyAction))
        return {};
    const QList<QUrl> urls = mime->urls();
    if (urls.size() != 1 || !urls.constFirst().isLocalFile())
        return {};
    const QString fileName = urls.constFirst().toLocalFile();
    // Only folders are turned away here: a path that does not exist passes, so FOpen has to cope
    // with it.
    if (fileName.isEmpty() || QFileInfo(fileName).isDir())
        return {};
    return fileName;
}

bool TFileDrop::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove && event->type() != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    // Enter and move events derive from QDropEvent, so one cast serves all three types.
    auto* drop = static_cast<QDropEvent*>(event);
    const QString fileName = DraggedFile(drop);
    if (fileName.isEmpty()) {
        // The window refuses it; an editor may still take text dragged onto it.
        if (watched == parent())
            drop->ignore();
        return watched == parent();
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (event->type() == QEvent::Drop)
        QMetaObject::invokeMethod(this, [this, fileName] { FOpen(fileName); }, Qt::QueuedConnection);
    return true;
}
