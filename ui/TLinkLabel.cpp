#include "ui/TLinkLabel.h"

#include <QMouseEvent>

TLinkLabel::TLinkLabel(QWidget* parent)
    : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Hover needs moves without a pressed button.
    setMouseTracking(true);
}

void TLinkLabel::SetUnderline(bool underline)
{
    QFont underlined = font();
    if (underlined.underline() == underline)
        return;
    underlined.setUnderline(underline);
    setFont(underlined);
}

void TLinkLabel::mouseMoveEvent(QMouseEvent* event)
{
    SetUnderline(true);
    // Taken here: the parent must not see the move and clear the underline.
    event->accept();
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        emit Clicked();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}
