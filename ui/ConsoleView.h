#pragma once

#include "files/UrlFinder.h"

#include <QAbstractScrollArea>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// Bytes of code page 437 shown like a text console: white glyphs on black in
/// 8 x 16 cells drawn from the Terminus bitmap strike, so block rows join
/// without seams, each pixel a whole number of device pixels (CellScale).
/// Only the visible rows are painted, so a sheet of any length opens at once.
/// Lines are never wrapped; both scroll bars are always there. When editable,
/// typing changes only the view's own lines. Ctrl++, Ctrl+- and Ctrl+0 zoom
/// in whole cell multiples; addresses are underlined and Ctrl+click opens
/// them through the desktop.
class TConsoleView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit TConsoleView(QWidget* parent = nullptr);

    /// Replaces the lines by those of `text` (CR LF separated; a final break
    /// does not start a row of its own).
    void SetText(std::string_view text);
    /// The same with bytes the view shares instead of copying: they are only
    /// read, edits go to the view's own lines.
    void SetText(std::shared_ptr<const std::string> text);
    /// The lines joined by CR LF.
    std::string Text() const;
    std::size_t LineCount() const { return FLines.size(); }
    std::string_view Line(std::size_t row) const;
    /// The addresses of row `row` that the sheet shows whole, as links.
    std::vector<nfo::TUrl> ShownLinks(std::size_t row) const;
    /// Replaces the lines as SetText does, keeping the scroll position and
    /// the caret where they still fit.
    void ReplaceText(std::shared_ptr<const std::string> text);
    /// Rows [first, first + removed) become the rows of `rows` (each followed
    /// by CR LF); the view stays where it was.
    void ReplaceRows(std::size_t first, std::size_t removed, std::string_view rows);
    /// Rows drawn on a highlight, such as those of the field being edited;
    /// none for count 0.
    void MarkRows(std::size_t first, std::size_t count);
    std::pair<std::size_t, std::size_t> MarkedRows() const { return {FMarkFirst, FMarkCount}; }
    /// Scrolls the least that shows row `first` and as many of the `count`
    /// rows after it as fit.
    void ShowRows(std::size_t first, std::size_t count);

    /// Zoom steps beyond the display's cell scale; 0 is the display's scale.
    int Zoom() const { return FZoom; }
    void SetZoom(int steps);
    /// The scale a glyph pixel is drawn at, in device pixels.
    int Scale() const;
    /// Draws at the largest scale, up to the one above, at which `columns`
    /// columns fit the view's width beside its scroll bar; 0 for no such limit.
    void SetFitColumns(int columns);

    /// Finds `bytes` (ASCII letters in any case) after the last match, or
    /// from the top, going on from the top at the end; marks and shows it.
    bool Find(std::string_view bytes);
    /// The row and column of the last match; row -1 when there is none.
    int FoundRow() const { return FFoundRow; }
    int FoundColumn() const { return FFoundColumn; }
    std::vector<std::string_view> Lines() const;
    void Clear();

    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return FReadOnly; }

    /// The caret as row and column (byte index in the row).
    int CursorRow() const { return FRow; }
    int CursorColumn() const { return FColumn; }

signals:
    void InputRefused();
    /// A row was clicked while the view is read-only.
    void RowClicked(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // A line is a piece of FBytes, the text as set (never changed, so it can
    // be shared), or past its end of FEdits, where a changed line is moved to
    // grow and shrink in place (an empty line points nowhere in particular).
    // What a changed line leaves behind is reclaimed by SetText.
    struct TLine {
        std::size_t Offset = 0;
        std::size_t Length = 0;
    };

    QSize CellSize() const; // device pixels
    /// The scale on a device of that ratio (the one painted may differ from the screen's).
    int ScaleAt(qreal devicePixelRatio) const;
    void Load(std::shared_ptr<const std::string> text);
    /// The row and column under a point of the viewport.
    std::pair<int, int> CellAt(QPointF position) const;
    std::optional<nfo::TUrl> LinkAt(QPointF position) const;
    void UpdateScrollBars();
    void EnsureCursorVisible();
    void MoveCursor(int row, int column);
    void InsertTyped(const QString& typed);
    void InsertBytes(std::string_view bytes);
    void Backspace();
    void Delete();
    /// Where the bytes of `row` start in FEdits, moved to its end if need be.
    std::size_t EditableLine(std::size_t row);
    void JoinWithNext(std::size_t row);

    std::shared_ptr<const std::string> FBytes;
    std::string FEdits;
    std::vector<TLine> FLines;
    std::size_t FWidest = 0;
    bool FReadOnly = true;
    int FRow = 0;
    int FColumn = 0;
    int FZoom = 0;
    int FFitColumns = 0;
    std::size_t FMarkFirst = 0;
    std::size_t FMarkCount = 0;
    int FFoundRow = -1;
    int FFoundColumn = 0;
    int FFoundLength = 0;
};
