#include "ui/Pictures.h"

#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>

// The pictures are compiled into a static library; a linker keeps their
// object file only when something refers to it, and this does.
static void InitPictures()
{
    Q_INIT_RESOURCE(pictures);
}

namespace nfo::ui {

namespace {

QString PicturePath(const QString& name)
{
    static const bool initialised = (InitPictures(), true);
    Q_UNUSED(initialised);
    return QStringLiteral(":/pictures/%1.svg").arg(name);
}

} // namespace

QPixmap Picture(const QString& name, QSize size, qreal devicePixelRatio)
{
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(PicturePath(name));
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

QIcon Icon(const QString& name)
{
    return QIcon(PicturePath(name));
}

void ShowPicture(QLabel* label, const QString& name)
{
    label->setPixmap(Picture(name, label->size(), label->devicePixelRatioF()));
}

} // namespace nfo::ui
