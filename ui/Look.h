#pragma once

#include <QFont>

#include <QSize>

class QApplication;
class QColor;
class QPainter;
class QPoint;
class QPushButton;
class QTabBar;
class QWidget;

namespace nfo::ui {

/// How many device pixels wide and high each pixel of a bitmap cell is drawn
/// at `devicePixelRatio`: the nearest whole number, at least 1, so glyphs are
/// never blurred and grow with the rest of the window (1.5 draws 2x cells).
int CellScale(qreal devicePixelRatio);

/// How many device pixels wide and high each pixel of an editor's cell is
/// drawn at `devicePixelRatio`: the most whole pixels that keep a cell within
/// the 6 logical pixels the window gives a column, so that every editor shows
/// as many columns as at 1x (1.5 draws 1x cells, 2 and 2.5 draw 2x cells).
int EditorCellScale(qreal devicePixelRatio);

/// The editors' font: the glyphs of the Terminus 6 x 12 strike in cells of
/// 6 x 12 pixels, each pixel drawn as EditorCellScale() device pixels; 78
/// columns span 468 pixels at 1x and 2x. Without a device pixel ratio, the
/// application's.
QFont EditorFont();
QFont EditorFont(qreal devicePixelRatio);

/// Draws the 8 x 16 console glyph of `byte` with its top left corner at
/// `topLeft`, each pixel a square of `scale` painter units. Paint in device
/// pixels (see UseDevicePixels) to keep it sharp.
void DrawCellGlyph(QPainter& painter, QPoint topLeft, unsigned char byte, int scale, const QColor& color);

/// Scales `painter` so that one unit is one device pixel, and returns the
/// device pixel ratio it was drawing at.
qreal UseDevicePixels(QPainter& painter);

/// The button shows its caption, one glyph of code page 437, as the 8 x 16
/// console cell, centred and scaled by CellScale(), instead of as text; the
/// caption itself stays as it is.
void ShowGlyphCaption(QPushButton* button);

/// The sans serif of labels, buttons and group boxes.
QFont WindowFont();

/// Fusion with our own palette, so the program looks the same on every desktop.
void ApplyLook(QApplication& app);

/// The program's name (window titles, the error box), its look and how it
/// keeps freed memory: what every start does before it builds the main window.
void SetUpApplication(QApplication& app);

inline constexpr char MinimumTabSize[] = "minimumTabSize";
inline constexpr char HoverTabs[] = "hoverTabs";

/// Tabs of at least `minimumTabSize` (wider when a caption needs it), tinted
/// under the mouse.
void SetTabLook(QTabBar* tabBar, QSize minimumTabSize);

/// Beeps and shows a brief tip at `editor` that typed text was refused
/// because a character has no code page 437 byte.
void ShowRefusal(QWidget* editor);

/// Shows a brief tip at `editor` saying what entered text became
/// (`message`), beeping first when something was left out.
void ShowEntryNotice(QWidget* editor, const QString& message, bool leftOut);

} // namespace nfo::ui
