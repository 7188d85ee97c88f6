#pragma once

#include <QAbstractScrollArea>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// Bytes of code page 437 shown like a text console: white glyphs on black in
/// 8 x 16 cells drawn from the Terminus bitmap strike, so block rows join
/// without seams, each pixel a whole number of device pixels (CellScale).
/// Only the visible rows are painted, so a sheet of any length opens at once.
/// Lines are never wrapped; both scroll bars are always there. When editable,
/// typing changes only the view's own lines.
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
    std::vector<std::string_view> Lines() const;
    void Clear();

    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return FReadOnly; }

    /// The caret as row and column (byte index in the row).
    int CursorRow() const { return FRow; }
    int CursorColumn() const { return FColumn; }

signals:
    void InputRefused();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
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
};
