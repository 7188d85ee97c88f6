#pragma once

// Small helpers of the UI tests: readable failure messages for the values they
// compare, and the mouse as the window system moves it.

#include "tests/support/RecordPrinter.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << ::testing::PrintToString(text.toStdString());
}

inline void PrintTo(QChar ch, std::ostream* os)
{
    *os << "U+" << QString::number(ch.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')).toStdString();
}


/// Moves the mouse over `widget` at `at` with no button pressed, as the window
/// system would: the event starts at that widget and may travel up.
inline void MoveMouseOver(QWidget* widget, QPoint at = {2, 2})
{
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

/// `widget` painted as on a screen of device pixel ratio `ratio`.
inline QImage Render(QWidget& widget, qreal ratio)
{
    QImage image((QSizeF(widget.size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::magenta);
    widget.render(&image);
    return image;
}
