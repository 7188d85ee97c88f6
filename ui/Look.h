#pragma once

#include <QFont>

#include <QSize>

class QApplication;
class QTabBar;
class QWidget;

namespace nfo::ui {

/// Terminus strike with 6 x 12 cells: the editors, so 78 columns span 468
/// pixels. (Qt offers only this strike of the font; the dark views draw the
/// 8 x 16 glyphs themselves, see TConsoleView.)
QFont EditorFont();

/// The sans serif of labels, buttons and group boxes.
QFont WindowFont();

/// Fusion with our own palette, so the program looks the same on every desktop.
void ApplyLook(QApplication& app);

/// The program's name (window titles, the error box) and its look: what every
/// start does before it builds the main window.
void SetUpApplication(QApplication& app);

inline constexpr char MinimumTabSize[] = "minimumTabSize";
inline constexpr char HoverTabs[] = "hoverTabs";

/// Tabs of at least `minimumTabSize` (wider when a caption needs it), tinted
/// under the mouse.
void SetTabLook(QTabBar* tabBar, QSize minimumTabSize);

/// Beeps and shows a brief tip at `editor` that typed text was refused
/// because a character has no code page 437 byte.
void ShowRefusal(QWidget* editor);

} // namespace nfo::ui
