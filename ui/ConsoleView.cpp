/*
 * Shows and edits code page 437 text as a grid of fixed cells, scrolled by whole rows and columns.
 * The loaded text in FBytes stays unchanged; new or changed rows are appended to FEdits, and
 * FLines maps each row to an offset and length across the two buffers as if they were joined.
 * Keys, input methods and paste end in InsertBytes, Backspace or Delete, which edit a row through
 * EditableLine. A change of rows, width or scale must be followed by UpdateScrollBars before the
 * caret is moved, because scrolling is limited to the current ranges.
 */
#include "ui/ConsoleView.h"

#include "files/UrlFinder.h"

#include "ui/Cp437Edit.h"
#include "ui/Look.h"

#include "core/AsciiCase.h"
#include "core/ConsoleRenderer.h"
#include "core/CrLfLines.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <limits>

namespace {

constexpr int CellWidth = nfo::ConsoleCellWidth;
constexpr int CellHeight = nfo::ConsoleCellHeight;

// One white-on-black image per byte at a whole scale, built from the glyph
// atlas when that scale is first drawn.
const std::array<QImage, 256>& GlyphImages(int scale)
{
    // Each scale is filled on first use and kept for the life of the program. Scale 1 lies at
    // index 0, so the clamp also keeps the index within the array.
    static std::array<std::array<QImage, 256>, nfo::ConsoleMaxScale> cache;
    scale = std::clamp(scale, 1, nfo::ConsoleMaxScale);
    std::array<QImage, 256>& images = cache[static_cast<std::size_t>(scale - 1)];
    // A null first image marks the scale as not yet built; the loop fills the 256 images in one
    // go, so a partly filled set is not seen later.
    if (images[0].isNull()) {
        for (int b = 0; b < 256; ++b) {
            QImage image(CellWidth * scale, CellHeight * scale, QImage::Format_RGB32);
            image.fill(Qt::black);
            QPainter painter(&image);
            nfo::ui::DrawCellGlyph(painter, QPoint(0, 0), static_cast<unsigned char>(b), scale, Qt::white);
            // Painting ends before the copy, because copying a QImage that is still being painted
            // on duplicates its pixels.
            painter.end();
            images[static_cast<std::size_t>(b)] = image;
        }
    }
    return images;
}

// An upper bound of the rows, so that the row table is allocated once.
std::size_t CountLineFeeds(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string_view::npos; ++at)
        ++count;
    return count;
}

} // namespace

TConsoleView::TConsoleView(QWidget* parent)
    : QAbstractScrollArea(parent)
    , FBytes(std::make_shared<const std::string>())
{
    // Bars that stay in place keep the viewport size independent of the ranges, so updating the
    // ranges cannot cause another resize.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // paintEvent fills the whole viewport with black itself, so Qt need not paint a background
    // first.
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    // Without tracking, mouseMoveEvent would come only while a button is held, and the cursor
    // would not change over a link.
    viewport()->setMouseTracking(true);
    // FLines holds at least one row from here on. The caret clamps, the modulo in Find and the
    // size in Text rely on it.
    FLines.emplace_back();
    UpdateScrollBars();
}

void TConsoleView::SetText(std::string_view text)
{
    SetText(std::make_shared<const std::string>(text));
}

void TConsoleView::SetText(std::shared_ptr<const std::string> text)
{
    // The caret is reset after loading, since Load leaves FRow and FColumn alone and they may
    // point past the end of the new text.
    Load(std::move(text));
    FRow = 0;
    FColumn = 0;
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void TConsoleView::ReplaceText(std::shared_ptr<const std::string> text)
{
    // Read before Load, which sets new ranges and may thereby change both values.
    const int top = verticalScrollBar()->value();
    const int left = horizontalScrollBar()->value();
    Load(std::move(text));
    verticalScrollBar()->setValue(top);
    horizontalScrollBar()->setValue(left);
    // Pulls the old caret position back inside the new text when its row is gone or has become
    // shorter.
    MoveCursor(FRow, FColumn);
}

void TConsoleView::Load(std::shared_ptr<const std::string> text)
{
    // Fresh buffers: a short text after a long one gives the memory back.
    FBytes = text ? std::move(text) : std::make_shared<const std::string>();
    FEdits = std::string();
    FLines = std::vector<TLine>();
    // "a\r\nb" has one line feed and two rows, hence the one added.
    FLines.reserve(CountLineFeeds(*FBytes) + 1);
    FWidest = 0;
    const char* start = FBytes->data();
    nfo::ForEachCrLfLine(*FBytes, [this, start](std::string_view line) {
        // Rows are stored as offsets and not as views, so they stay valid when FEdits moves in
        // memory. The callback's views must point into FBytes for the subtraction to hold.
        FLines.push_back({static_cast<std::size_t>(line.data() - start), line.size()});
        FWidest = std::max(FWidest, line.size());
    });
    // An empty text is one empty row, as is the empty last line of "a\r\n\r\n".
    if (FLines.empty())
        FLines.emplace_back();
    FMarkCount = 0;
    FFoundRow = -1;
    UpdateScrollBars();
    viewport()->update();
}

void TConsoleView::ReplaceRows(std::size_t first, std::size_t removed, std::string_view rows)
{
    // Both numbers are limited to the rows there are, so a start past the end appends and too
    // large a count removes up to the end.
    first = std::min(first, FLines.size());
    removed = std::min(removed, FLines.size() - first);
    std::vector<TLine> added;
    // Taken before the append. With 100 bytes loaded and 20 in FEdits, the first new byte has
    // offset 120.
    const std::size_t base = FBytes->size() + FEdits.size();
    FEdits += rows;
    nfo::ForEachCrLfLine(rows, [&](std::string_view row) {
        added.push_back({base + static_cast<std::size_t>(row.data() - rows.data()), row.size()});
        FWidest = std::max(FWidest, row.size());
    });
    // The rows after the change move only when their number changes.
    const auto at = FLines.begin() + static_cast<std::ptrdiff_t>(first);
    // Makes the gap fit, then the copy below overwrites it. Replacing 2 rows by 5 inserts 3 blanks
    // after the second; replacing 5 by 2 erases the last 3. With equal counts the erase range is
    // empty.
    if (added.size() > removed)
        FLines.insert(at + static_cast<std::ptrdiff_t>(removed), added.size() - removed, TLine{});
    else
        FLines.erase(at + static_cast<std::ptrdiff_t>(added.size()), at + static_cast<std::ptrdiff_t>(removed));
    std::copy(added.begin(), added.end(), FLines.begin() + static_cast<std::ptrdiff_t>(first));
    if (FLines.empty())
        FLines.emplace_back();
    // The found position may now lie on a moved or removed row, so the next search starts from the
    // top.
    FFoundRow = -1;
    // Replaced rows stay behind in FEdits; once they outweigh the text, the
    // lines are gathered afresh.
    if (FEdits.size() > std::max<std::size_t>(FBytes->size(), 4 << 20)) {
        // Text() makes its own copy before the old buffers are dropped, and loading it empties
        // FEdits. The limit is the size of the loaded text, but at least 4 MiB, so small texts are
        // not gathered again and again.
        ReplaceText(std::make_shared<const std::string>(Text()));
        return;
    }
    UpdateScrollBars();
    // The caret is limited without scrolling to it, so a change elsewhere does not move the view.
    FRow = std::min(FRow, static_cast<int>(FLines.size()) - 1);
    FColumn = std::min(FColumn, static_cast<int>(FLines[static_cast<std::size_t>(FRow)].Length));
    viewport()->update();
}

void TConsoleView::MarkRows(std::size_t first, std::size_t count)
{
    // Stored as given; paintEvent compares real rows with the range, so one that reaches past the
    // end does no harm.
    FMarkFirst = first;
    FMarkCount = count;
    viewport()->update();
}

// Scrolls as little as needed. With top 10 and a page of 20, rows 25 to 34 end at 35, past 30, so
// the top becomes 15. A block taller than the page is cut to one page, which puts its first row at
// the top.
void TConsoleView::ShowRows(std::size_t first, std::size_t count)
{
    QScrollBar* v = verticalScrollBar();
    const auto top = static_cast<std::size_t>(v->value());
    const auto page = static_cast<std::size_t>(std::max(1, v->pageStep()));
    if (first < top)
        v->setValue(static_cast<int>(first));
    else if (first + std::min(count, page) > top + page)
        v->setValue(static_cast<int>(first + std::min(count, page) - page));
}

int TConsoleView::Scale() const
{
    return ScaleAt(devicePixelRatio());
}

int TConsoleView::ScaleAt(qreal devicePixelRatio) const
{
    // The zoom is a number of steps added to the scale that suits the screen, so it keeps its
    // meaning when the window moves to a screen of another ratio.
    const int scale = std::clamp(nfo::ui::CellScale(devicePixelRatio) + FZoom, 1, nfo::ConsoleMaxScale);
    if (FFitColumns <= 0)
        return scale;
    // Measured in device pixels, like the cells, and less the width of the vertical bar. Room for
    // 2.6 times the wanted columns gives scale 2; too little room for even one gives 0, which the
    // clamp raises to 1. Fitting can shrink the chosen scale but not enlarge it.
    const int width = static_cast<int>((contentsRect().width() - verticalScrollBar()->sizeHint().width()) *
                                       devicePixelRatio);
    return std::clamp(width / (FFitColumns * CellWidth), 1, scale);
}

void TConsoleView::SetFitColumns(int columns)
{
    FFitColumns = columns;
    UpdateScrollBars();
    viewport()->update();
}

void TConsoleView::SetZoom(int steps)
{
    const int base = nfo::ui::CellScale(devicePixelRatio());
    // The stored steps are limited too, not just the resulting scale. With a base of 2 the lowest
    // is -1, so further presses of minus do not pile up steps that plus would first have to undo.
    FZoom = std::clamp(steps, 1 - base, nfo::ConsoleMaxScale - base);
    UpdateScrollBars();
    viewport()->update();
}

bool TConsoleView::Find(std::string_view bytes)
{
    // An empty pattern would match at every position, so it is refused.
    if (bytes.empty())
        return false;
    const auto same = [](char a, char b) { return nfo::LowerAscii(a) == nfo::LowerAscii(b); };
    const std::size_t rows = FLines.size();
    const std::size_t startRow = FFoundRow >= 0 ? static_cast<std::size_t>(FFoundRow) : 0;
    // One column past the last match, so that a repeated call moves on and still finds overlapping
    // matches.
    const std::size_t startColumn = FFoundRow >= 0 ? static_cast<std::size_t>(FFoundColumn) + 1 : 0;
    // Round to the start row once more, for a match before its start column.
    for (std::size_t i = 0; i <= rows; ++i) {
        // With 3 rows and a start in row 1 the order is 1, 2, 0, 1. The last turn searches the
        // start row from column 0, so a sole match is found again.
        const std::size_t row = (startRow + i) % rows;
        const std::string_view line = Line(row);
        // The start can lie past the end of a row that has become shorter since the last match.
        const std::size_t from = i == 0 ? std::min(startColumn, line.size()) : 0;
        const auto found = std::search(line.begin() + static_cast<std::ptrdiff_t>(from), line.end(),
                                       bytes.begin(), bytes.end(), same);
        if (found == line.end())
            continue;
        FFoundRow = static_cast<int>(row);
        FFoundColumn = static_cast<int>(found - line.begin());
        FFoundLength = static_cast<int>(bytes.size());
        ShowRows(row, 1);
        QScrollBar* h = horizontalScrollBar();
        // Scrolls sideways only when part of the match is out of view, and then puts its first
        // column at the left edge.
        if (FFoundColumn < h->value() || FFoundColumn + FFoundLength > h->value() + h->pageStep())
            h->setValue(FFoundColumn);
        viewport()->update();
        return true;
    }
    FFoundRow = -1;
    viewport()->update();
    return false;
}

std::string TConsoleView::Text() const
{
    // The exact length, so the string is allocated once: rows "ab" and "c" need 3 bytes and one
    // break of 2, together 5. No break follows the last row.
    std::size_t size = 2 * (FLines.size() - 1);
    for (const TLine& line : FLines)
        size += line.Length;
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < FLines.size(); ++i) {
        if (i > 0)
            out += "\r\n";
        out += Line(i);
    }
    return out;
}

std::vector<std::string_view> TConsoleView::Lines() const
{
    // The views point into FBytes and FEdits, so they must be used before the next edit or load.
    std::vector<std::string_view> lines;
    lines.reserve(FLines.size());
    for (std::size_t i = 0; i < FLines.size(); ++i)
        lines.push_back(Line(i));
    return lines;
}

void TConsoleView::Clear()
{
    SetText(std::string_view());
}

void TConsoleView::SetReadOnly(bool readOnly)
{
    FReadOnly = readOnly;
    // Read-only mode drops the spare column for the caret, which changes the horizontal range.
    UpdateScrollBars();
    viewport()->setCursor(readOnly ? Qt::ArrowCursor : Qt::IBeamCursor);
    viewport()->update();
}

std::string_view TConsoleView::Line(std::size_t row) const
{
    const TLine& line = FLines[row];
    // An empty row may carry an offset that no longer lies in either buffer, for example after
    // bytes were erased from the end of FEdits, so the offset is not looked at.
    if (line.Length == 0)
        return {};
    if (line.Offset < FBytes->size())
        return std::string_view(*FBytes).substr(line.Offset, line.Length);
    return std::string_view(FEdits).substr(line.Offset - FBytes->size(), line.Length);
}

// Makes sure the row's bytes are the last ones in FEdits and returns where they start there. At
// the end they can grow or shrink without shifting the bytes of another row. The caller edits
// FEdits and must then correct the row's Length itself.
std::size_t TConsoleView::EditableLine(std::size_t row)
{
    TLine& line = FLines[row];
    const std::size_t editsStart = FBytes->size();
    // A row already at the end is used as it is, so typing on in one row does not copy it for each
    // key.
    if (line.Offset >= editsStart && line.Offset - editsStart + line.Length == FEdits.size())
        return line.Offset - editsStart;
    // Copied first, because Line may return a view into FEdits, which the append can move. With
    // 100 bytes loaded and 20 in FEdits, the copy starts at 20 and the row's offset becomes 120.
    const std::string bytes(Line(row));
    const std::size_t at = FEdits.size();
    FEdits += bytes;
    line.Offset = editsStart + at;
    return at;
}

void TConsoleView::JoinWithNext(std::size_t row)
{
    // Once the row is last in FEdits, appending the next row's bytes directly extends it. The row
    // after it must exist.
    EditableLine(row);
    const std::string next(Line(row + 1));
    // The reference to the row is taken anew before its length changes, and the next row's entry
    // goes last, when its bytes are already copied.
    FEdits += next;
    TLine& line = FLines[row];
    line.Length += next.size();
    FWidest = std::max(FWidest, line.Length);
    FLines.erase(FLines.begin() + static_cast<std::ptrdiff_t>(row) + 1);
}

QSize TConsoleView::CellSize() const
{
    const int scale = Scale();
    return QSize(CellWidth * scale, CellHeight * scale);
}

void TConsoleView::UpdateScrollBars()
{
    const qreal dpr = devicePixelRatio();
    const QSize cell = CellSize();
    // Counts whole rows that fit, but at least one, so that page steps are not zero. With 100 rows
    // and 25 visible, the highest top row is 75.
    const int visibleRows = std::max(1, static_cast<int>(viewport()->height() * dpr) / cell.height());
    const int visibleColumns = std::max(1, static_cast<int>(viewport()->width() * dpr) / cell.width());
    const int rows = static_cast<int>(FLines.size());
    // One column to spare where the caret after the widest line must be seen.
    const int columns = static_cast<int>(FWidest) + (FReadOnly ? 0 : 1);
    verticalScrollBar()->setRange(0, std::max(0, rows - visibleRows));
    verticalScrollBar()->setPageStep(visibleRows);
    horizontalScrollBar()->setRange(0, std::max(0, columns - visibleColumns));
    horizontalScrollBar()->setPageStep(visibleColumns);
}

void TConsoleView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), Qt::black);
    // Cells are laid out in device pixels, so each glyph pixel is a whole square.
    const qreal dpr = nfo::ui::UseDevicePixels(painter);
    const int scale = ScaleAt(dpr);
    const int cellWidth = CellWidth * scale;
    const int cellHeight = CellHeight * scale;
    const auto& glyphs = GlyphImages(scale);
    const int firstRow = verticalScrollBar()->value();
    const int firstColumn = horizontalScrollBar()->value();
    // One more than the whole cells that fit, for the row cut off at the lower edge: 100 pixels
    // with cells of 30 give 3 + 1. Columns are counted the same way.
    const int rows = static_cast<int>(viewport()->height() * dpr) / cellHeight + 1;
    const int columns = static_cast<int>(viewport()->width() * dpr) / cellWidth + 1;
    for (int r = 0; r < rows; ++r) {
        const std::size_t row = static_cast<std::size_t>(firstRow + r);
        if (row >= FLines.size())
            break;
        const std::string_view line = Line(row);
        for (int c = 0; c < columns; ++c) {
            const std::size_t column = static_cast<std::size_t>(firstColumn + c);
            if (column >= line.size())
                break;
            const auto byte = static_cast<unsigned char>(line[column]);
            // Spaces and zero bytes are left as the black background, which saves most of the
            // drawing in sparse text.
            if (byte != ' ' && byte != 0)
                painter.drawImage(c * cellWidth, r * cellHeight, glyphs[byte]);
        }
        // Drawn over the glyphs, which are opaque cells.
        const auto cells = [&](int column, int count) {
            return QRect((column - firstColumn) * cellWidth, r * cellHeight, count * cellWidth, cellHeight);
        };
        for (const nfo::TUrl& link : ShownLinks(row)) {
            const QRect box = cells(static_cast<int>(link.Start), static_cast<int>(link.Length));
            // bottom() is the last pixel row inside the box, so the line covers the lowest scale
            // rows of the cell: with a bottom of 31 and scale 2, rows 30 and 31.
            painter.fillRect(box.left(), box.bottom() - scale + 1, box.width(), scale, QColor(90, 160, 255));
        }
        // The first test keeps the unsigned subtraction from wrapping, and subtracting avoids an
        // overflow of first plus count.
        if (row >= FMarkFirst && row - FMarkFirst < FMarkCount)
            painter.fillRect(0, r * cellHeight, columns * cellWidth, cellHeight, QColor(40, 110, 255, 60));
        if (static_cast<int>(row) == FFoundRow)
            painter.fillRect(cells(FFoundColumn, FFoundLength), QColor(255, 200, 0, 120));
    }
    if (!FReadOnly && hasFocus()) {
        // The caret is a bar one cell wide and two glyph pixels high, with one glyph pixel left
        // free below it. It may lie outside the view, where the painter clips it.
        const int x = (FColumn - firstColumn) * cellWidth;
        const int y = (FRow - firstRow) * cellHeight;
        painter.fillRect(x, y + cellHeight - 3 * scale, cellWidth, 2 * scale, Qt::white);
    }
}

void TConsoleView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The number of visible rows and columns depends on the viewport, as does the scale when
    // columns are fitted.
    UpdateScrollBars();
}

void TConsoleView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The caret is painted only with focus, so gaining or losing focus needs a repaint.
    viewport()->update();
}

void TConsoleView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void TConsoleView::EnsureCursorVisible()
{
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    if (FRow < v->value())
        v->setValue(FRow);
    else if (FRow >= v->value() + v->pageStep())
        v->setValue(FRow - v->pageStep() + 1);
    if (FColumn < h->value())
        h->setValue(FColumn);
    else if (FColumn >= h->value() + h->pageStep())
        h->setValue(FColumn - h->pageStep() + 1);
}

void TConsoleView::MoveCursor(int row, int column)
{
    // Callers may pass positions out of range, such as a row of -1 or the largest int as a column;
    // they end at the nearest valid place. The column is limited by the new row, so the row must
    // be settled first.
    FRow = std::clamp(row, 0, static_cast<int>(FLines.size()) - 1);
    FColumn = std::clamp(column, 0, static_cast<int>(FLines[static_cast<std::size_t>(FRow)].Length));
    EnsureCursorVisible();
    viewport()->update();
}

void TConsoleView::InsertBytes(std::string_view bytes)
{
    // Bytes arrive with '\n' for a line break (from the editor conversion).
    for (char c : bytes) {
        const auto row = static_cast<std::size_t>(FRow);
        const auto column = static_cast<std::size_t>(FColumn);
        if (c == '\n') {
            TLine& line = FLines[row];
            // Copied before the insert, which may move FLines and leave the reference dangling. No
            // text bytes move: a row at offset 50 with length 5, split at column 2, becomes offset
            // 50 length 2 and offset 52 length 3.
            const TLine rest{line.Offset + column, line.Length - column};
            line.Length = column;
            FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(row) + 1, rest);
            ++FRow;
            FColumn = 0;
        } else {
            // EditableLine may change the row's offset and the end of FEdits, so the insert
            // position comes from its result.
            FEdits.insert(EditableLine(row) + column, 1, c);
            TLine& line = FLines[row];
            ++line.Length;
            ++FColumn;
            FWidest = std::max(FWidest, line.Length);
        }
    }
    // The ranges must grow first, or the scroll to a caret on a new last row would stop short.
    UpdateScrollBars();
    MoveCursor(FRow, FColumn);
}

void TConsoleView::InsertTyped(const QString& typed)
{
    const nfo::ui::TTypedText entered = nfo::ui::EnterAndTell(this, typed, static_cast<std::size_t>(FColumn));
    if (entered.LeftOut())
        emit InputRefused();
    std::string bytes;
    // Breaks go between the lines and not after the last one, so typing a single character does
    // not split the row.
    for (std::size_t i = 0; i < entered.Lines.size(); ++i) {
        if (i > 0)
            bytes += '\n';
        bytes += entered.Lines[i];
    }
    InsertBytes(bytes);
}

void TConsoleView::Backspace()
{
    if (FColumn > 0) {
        const auto row = static_cast<std::size_t>(FRow);
        FEdits.erase(EditableLine(row) + static_cast<std::size_t>(FColumn) - 1, 1);
        --FLines[row].Length;
        MoveCursor(FRow, FColumn - 1);
    } else if (FRow > 0) {
        // Remembered before the join, since the caret belongs at the seam: joining "ab" and "cd"
        // puts it at column 2, not 4.
        const int column = static_cast<int>(FLines[static_cast<std::size_t>(FRow - 1)].Length);
        JoinWithNext(static_cast<std::size_t>(FRow - 1));
        UpdateScrollBars();
        MoveCursor(FRow - 1, column);
    }
}

void TConsoleView::Delete()
{
    const auto row = static_cast<std::size_t>(FRow);
    if (static_cast<std::size_t>(FColumn) < FLines[row].Length) {
        FEdits.erase(EditableLine(row) + static_cast<std::size_t>(FColumn), 1);
        --FLines[row].Length;
    } else if (row + 1 < FLines.size()) {
        // At the end of a row the break is what gets deleted. The caret keeps its place, and on
        // the last row nothing happens.
        JoinWithNext(row);
        UpdateScrollBars();
    }
    viewport()->update();
}

// One case for each key the view takes, as a console takes them.
void TConsoleView::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int page = verticalScrollBar()->pageStep();
    // Handled ahead of the read-only branch, so zooming works in both modes; other keys with Ctrl
    // go on to the code below.
    if (ctrl) {
        switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal: SetZoom(FZoom + 1); return;
        case Qt::Key_Minus: SetZoom(FZoom - 1); return;
        case Qt::Key_0: SetZoom(0); return;
        default: break;
        }
    }
    if (FReadOnly) {
        // Without a caret the keys scroll the view.
        QScrollBar* v = verticalScrollBar();
        QScrollBar* h = horizontalScrollBar();
        switch (event->key()) {
        case Qt::Key_Up: v->setValue(v->value() - 1); return;
        case Qt::Key_Down: v->setValue(v->value() + 1); return;
        case Qt::Key_PageUp: v->setValue(v->value() - page); return;
        case Qt::Key_PageDown: v->setValue(v->value() + page); return;
        case Qt::Key_Left: h->setValue(h->value() - 1); return;
        case Qt::Key_Right: h->setValue(h->value() + 1); return;
        case Qt::Key_Home: v->setValue(0); h->setValue(0); return;
        case Qt::Key_End: v->setValue(v->maximum()); return;
        default: QAbstractScrollArea::keyPressEvent(event); return;
        }
    }
    switch (event->key()) {
    case Qt::Key_Up: MoveCursor(FRow - 1, FColumn); return;
    case Qt::Key_Down: MoveCursor(FRow + 1, FColumn); return;
    case Qt::Key_PageUp: MoveCursor(FRow - page, FColumn); return;
    case Qt::Key_PageDown: MoveCursor(FRow + page, FColumn); return;
    case Qt::Key_Left:
        if (FColumn > 0)
            MoveCursor(FRow, FColumn - 1);
        else if (FRow > 0)
            MoveCursor(FRow - 1, static_cast<int>(FLines[static_cast<std::size_t>(FRow - 1)].Length));
        return;
    case Qt::Key_Right:
        if (static_cast<std::size_t>(FColumn) < FLines[static_cast<std::size_t>(FRow)].Length)
            MoveCursor(FRow, FColumn + 1);
        else if (static_cast<std::size_t>(FRow) + 1 < FLines.size())
            MoveCursor(FRow + 1, 0);
        return;
    case Qt::Key_Home: MoveCursor(ctrl ? 0 : FRow, 0); return;
    case Qt::Key_End:
        // The largest int stands for the end of the row; MoveCursor cuts it to the real length.
        MoveCursor(ctrl ? static_cast<int>(FLines.size()) - 1 : FRow, std::numeric_limits<int>::max());
        return;
    case Qt::Key_Backspace: Backspace(); return;
    case Qt::Key_Delete: Delete(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: InsertBytes("\n"); return;
    default: break;
    }
    if (event->matches(QKeySequence::Paste)) {
        InsertTyped(QApplication::clipboard()->text());
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        // Without a selection the caret's row is what there is to copy.
        QApplication::clipboard()->setText(nfo::ui::BytesToGlyphs(Line(static_cast<std::size_t>(FRow))));
        return;
    }
    const QString typed = event->text();
    // Ctrl with a letter often arrives as a control character, which must not be inserted as text.
    if (!typed.isEmpty() && typed.at(0).category() != QChar::Other_Control) {
        InsertTyped(typed);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void TConsoleView::inputMethodEvent(QInputMethodEvent* event)
{
    // Text still being composed is not shown; it is inserted once the input method commits it.
    if (!FReadOnly && !event->commitString().isEmpty())
        InsertTyped(event->commitString());
    event->accept();
}

std::pair<int, int> TConsoleView::CellAt(QPointF position) const
{
    // Mouse positions come in logical pixels while cells are whole device pixels, hence the
    // factor. The result may lie past the last row or the end of a row, so callers check it.
    const QPointF pos = position * devicePixelRatio();
    const QSize cell = CellSize();
    return {verticalScrollBar()->value() + static_cast<int>(pos.y()) / cell.height(),
            horizontalScrollBar()->value() + static_cast<int>(pos.x()) / cell.width()};
}

std::vector<nfo::TUrl> TConsoleView::ShownLinks(std::size_t row) const
{
    // An address cut across two rows links nowhere, as in the exports.
    return nfo::FindUrls(Line(row), row > 0 ? Line(row - 1) : std::string_view(),
                         row + 1 < FLines.size() ? Line(row + 1) : std::string_view());
}

std::optional<nfo::TUrl> TConsoleView::LinkAt(QPointF position) const
{
    const auto [row, column] = CellAt(position);
    if (row < 0 || static_cast<std::size_t>(row) >= FLines.size() || column < 0)
        return std::nullopt;
    const auto at = static_cast<std::size_t>(column);
    // The end is exclusive: a link at column 4 with length 3 covers columns 4, 5 and 6. The list
    // is a temporary of this call, so the match can be moved out of it.
    for (nfo::TUrl& link : ShownLinks(static_cast<std::size_t>(row))) {
        if (at >= link.Start && at < link.Start + link.Length)
            return std::move(link);
    }
    return std::nullopt;
}

void TConsoleView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->modifiers() & Qt::ControlModifier) {
        // With Ctrl held away from a link, the press goes on as a normal click.
        if (const std::optional<nfo::TUrl> link = LinkAt(event->position())) {
            QDesktopServices::openUrl(QUrl(QString::fromStdString(link->Target)));
            return;
        }
    }
    if (FReadOnly) {
        const int row = CellAt(event->position()).first;
        if (event->button() == Qt::LeftButton && row >= 0 && static_cast<std::size_t>(row) < FLines.size())
            emit RowClicked(row);
        return;
    }
    const QPointF pos = event->position() * devicePixelRatio();
    const QSize cell = CellSize();
    // Half a cell is added so that the caret goes to the nearer edge of a character: with cells 16
    // wide, x 23 gives column 1 and x 24 gives column 2.
    MoveCursor(verticalScrollBar()->value() + static_cast<int>(pos.y()) / cell.height(),
        horizontalScrollBar()->value() + (static_cast<int>(pos.x()) + cell.width() / 2) / cell.width());
}

void TConsoleView::mouseMoveEvent(QMouseEvent* event)
{
    // Looked up only with Ctrl held, so plain mouse moves do not search the rows for addresses.
    const bool overLink = (event->modifiers() & Qt::ControlModifier) && LinkAt(event->position());
    viewport()->setCursor(overLink ? Qt::PointingHandCursor : FReadOnly ? Qt::ArrowCursor : Qt::IBeamCursor);
    QAbstractScrollArea::mouseMoveEvent(event);
}

void TConsoleView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Each wheel event is one step, whatever the size of its delta. A purely sideways turn
        // changes nothing but is still accepted, so it does not scroll.
        if (event->angleDelta().y() != 0)
            SetZoom(FZoom + (event->angleDelta().y() > 0 ? 1 : -1));
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}
