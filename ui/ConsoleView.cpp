#include "ConsoleView.h"

#include "Cp437Edit.h"
#include "Look.h"

#include <ConsoleRenderer.h>
#include <CrLfLines.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <limits>

namespace {

constexpr int CellWidth = nfo::ConsoleCellWidth;
constexpr int CellHeight = nfo::ConsoleCellHeight;

// One white-on-black image per byte, built once from the glyph atlas.
const std::array<QImage, 256>& GlyphImages()
{
    static const std::array<QImage, 256> images = [] {
        std::array<QImage, 256> out;
        for (int b = 0; b < 256; ++b) {
            QImage image(CellWidth, CellHeight, QImage::Format_RGB32);
            const nfo::TGlyphRows& rows = nfo::GlyphRows(static_cast<unsigned char>(b));
            for (int y = 0; y < CellHeight; ++y)
                for (int x = 0; x < CellWidth; ++x)
                    image.setPixel(x, y, (rows[y] >> (7 - x)) & 1 ? 0xFFFFFFFFu : 0xFF000000u);
            out[b] = image;
        }
        return out;
    }();
    return images;
}

} // namespace

TConsoleView::TConsoleView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    FLines.emplace_back();
    UpdateScrollBars();
}

void TConsoleView::SetText(std::string_view text)
{
    FLines.clear();
    FWidest = 0;
    nfo::ForEachCrLfLine(text, [this](std::string_view line) {
        FLines.emplace_back(line);
        FWidest = std::max(FWidest, line.size());
    });
    // An empty text is one empty row, as is the empty last line of "a\r\n\r\n".
    if (FLines.empty())
        FLines.emplace_back();
    FRow = 0;
    FColumn = 0;
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    UpdateScrollBars();
    viewport()->update();
}

std::string TConsoleView::Text() const
{
    std::string out;
    for (std::size_t i = 0; i < FLines.size(); ++i) {
        if (i > 0)
            out += "\r\n";
        out += FLines[i];
    }
    return out;
}

void TConsoleView::Clear()
{
    SetText({});
}

void TConsoleView::SetReadOnly(bool readOnly)
{
    FReadOnly = readOnly;
    viewport()->setCursor(readOnly ? Qt::ArrowCursor : Qt::IBeamCursor);
    viewport()->update();
}

void TConsoleView::UpdateWidest(const std::string& line)
{
    FWidest = std::max(FWidest, line.size());
}

void TConsoleView::UpdateScrollBars()
{
    const int visibleRows = std::max(1, viewport()->height() / CellHeight);
    const int visibleColumns = std::max(1, viewport()->width() / CellWidth);
    const int rows = static_cast<int>(FLines.size());
    // One column to spare, so the caret after the widest line can be seen.
    const int columns = static_cast<int>(FWidest) + 1;
    verticalScrollBar()->setRange(0, std::max(0, rows - visibleRows));
    verticalScrollBar()->setPageStep(visibleRows);
    horizontalScrollBar()->setRange(0, std::max(0, columns - visibleColumns));
    horizontalScrollBar()->setPageStep(visibleColumns);
}

void TConsoleView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), Qt::black);
    const auto& glyphs = GlyphImages();
    const int firstRow = verticalScrollBar()->value();
    const int firstColumn = horizontalScrollBar()->value();
    const int rows = viewport()->height() / CellHeight + 1;
    const int columns = viewport()->width() / CellWidth + 1;
    for (int r = 0; r < rows; ++r) {
        const std::size_t row = static_cast<std::size_t>(firstRow + r);
        if (row >= FLines.size())
            break;
        const std::string& line = FLines[row];
        for (int c = 0; c < columns; ++c) {
            const std::size_t column = static_cast<std::size_t>(firstColumn + c);
            if (column >= line.size())
                break;
            const auto byte = static_cast<unsigned char>(line[column]);
            if (byte != ' ' && byte != 0)
                painter.drawImage(c * CellWidth, r * CellHeight, glyphs[byte]);
        }
    }
    if (!FReadOnly && hasFocus()) {
        const int x = (FColumn - firstColumn) * CellWidth;
        const int y = (FRow - firstRow) * CellHeight;
        painter.fillRect(x, y + CellHeight - 3, CellWidth, 2, Qt::white);
    }
}

void TConsoleView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void TConsoleView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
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
    FRow = std::clamp(row, 0, static_cast<int>(FLines.size()) - 1);
    FColumn = std::clamp(column, 0, static_cast<int>(FLines[static_cast<std::size_t>(FRow)].size()));
    EnsureCursorVisible();
    viewport()->update();
}

void TConsoleView::InsertBytes(std::string_view bytes)
{
    // Bytes arrive with '\n' for a line break (from the editor conversion).
    for (char c : bytes) {
        std::string& line = FLines[static_cast<std::size_t>(FRow)];
        if (c == '\n') {
            std::string rest = line.substr(static_cast<std::size_t>(FColumn));
            line.erase(static_cast<std::size_t>(FColumn));
            FLines.insert(FLines.begin() + FRow + 1, std::move(rest));
            ++FRow;
            FColumn = 0;
        } else {
            line.insert(line.begin() + FColumn, c);
            ++FColumn;
            UpdateWidest(line);
        }
    }
    UpdateScrollBars();
    MoveCursor(FRow, FColumn);
}

void TConsoleView::InsertTyped(const QString& typed)
{
    // Split at line breaks so that each piece goes through the byte table.
    const QString text = QString(typed).replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    std::string bytes;
    const QStringList pieces = text.split(u'\n');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            bytes += '\n';
        QString piece = pieces[i];
        auto converted = nfo::ui::GlyphsToBytes(piece);
        if (!converted) {
            nfo::ui::ShowRefusal(this);
            emit InputRefused();
            return;
        }
        bytes += *converted;
    }
    InsertBytes(bytes);
}

void TConsoleView::Backspace()
{
    if (FColumn > 0) {
        FLines[static_cast<std::size_t>(FRow)].erase(static_cast<std::size_t>(FColumn - 1), 1);
        MoveCursor(FRow, FColumn - 1);
    } else if (FRow > 0) {
        const int column = static_cast<int>(FLines[static_cast<std::size_t>(FRow - 1)].size());
        FLines[static_cast<std::size_t>(FRow - 1)] += FLines[static_cast<std::size_t>(FRow)];
        UpdateWidest(FLines[static_cast<std::size_t>(FRow - 1)]);
        FLines.erase(FLines.begin() + FRow);
        UpdateScrollBars();
        MoveCursor(FRow - 1, column);
    }
}

void TConsoleView::Delete()
{
    std::string& line = FLines[static_cast<std::size_t>(FRow)];
    if (static_cast<std::size_t>(FColumn) < line.size()) {
        line.erase(static_cast<std::size_t>(FColumn), 1);
    } else if (static_cast<std::size_t>(FRow) + 1 < FLines.size()) {
        line += FLines[static_cast<std::size_t>(FRow) + 1];
        UpdateWidest(line);
        FLines.erase(FLines.begin() + FRow + 1);
        UpdateScrollBars();
    }
    viewport()->update();
}

void TConsoleView::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int page = verticalScrollBar()->pageStep();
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
            MoveCursor(FRow - 1, static_cast<int>(FLines[static_cast<std::size_t>(FRow - 1)].size()));
        return;
    case Qt::Key_Right:
        if (static_cast<std::size_t>(FColumn) < FLines[static_cast<std::size_t>(FRow)].size())
            MoveCursor(FRow, FColumn + 1);
        else if (static_cast<std::size_t>(FRow) + 1 < FLines.size())
            MoveCursor(FRow + 1, 0);
        return;
    case Qt::Key_Home: MoveCursor(ctrl ? 0 : FRow, 0); return;
    case Qt::Key_End:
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
        QApplication::clipboard()->setText(nfo::ui::BytesToGlyphs(FLines[static_cast<std::size_t>(FRow)]));
        return;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && typed.at(0).category() != QChar::Other_Control) {
        InsertTyped(typed);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void TConsoleView::inputMethodEvent(QInputMethodEvent* event)
{
    if (!FReadOnly && !event->commitString().isEmpty())
        InsertTyped(event->commitString());
    event->accept();
}

void TConsoleView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (FReadOnly)
        return;
    const QPoint pos = event->position().toPoint();
    MoveCursor(verticalScrollBar()->value() + pos.y() / CellHeight,
        horizontalScrollBar()->value() + (pos.x() + CellWidth / 2) / CellWidth);
}
