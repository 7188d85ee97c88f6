#pragma once

#include <QPixmap>
#include <QString>

class QLabel;

namespace nfo::ui {

/// The picture `name` of the program's own resources (":/pictures/<name>.svg"),
/// drawn at `size` logical pixels, sharp on high-density screens too.
QPixmap Picture(const QString& name, QSize size, qreal devicePixelRatio = 1.0);

/// Shows the picture `name` in `label`, filling the label's current size.
void ShowPicture(QLabel* label, const QString& name);

} // namespace nfo::ui
