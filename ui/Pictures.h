#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

class QLabel;

namespace nfo::ui {

/// The picture `name` of the program's own resources (":/pictures/<name>.svg"),
/// drawn at `size` logical pixels, sharp on high-density screens too.
QPixmap Picture(const QString& name, QSize size, qreal devicePixelRatio = 1.0);

/// The picture `name` as an icon, sharp at every size it is asked for.
QIcon Icon(const QString& name);

/// Shows the picture `name` in `label`, filling the label's current size.
void ShowPicture(QLabel* label, const QString& name);

} // namespace nfo::ui
