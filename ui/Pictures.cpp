#include "Pictures.h"

#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>

namespace nfo::ui {

QPixmap Picture(const QString& name, QSize size, qreal devicePixelRatio)
{
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/pictures/%1.svg").arg(name));
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

void ShowPicture(QLabel* label, const QString& name)
{
    label->setPixmap(Picture(name, label->size(), label->devicePixelRatioF()));
}

} // namespace nfo::ui
