/*
 * Drives the console view as a user would, with key presses, clicks, resizing and calls to its
 * methods, and compares its lines, cursor, scale, scroll position and painted pixels with values
 * worked out apart from it. Editing and row replacement each run beside a plain vector of lines
 * that gets the same changes, with the two compared after every step. The link cases call FindUrls
 * directly, and the click test then shows that the view opens such an address.
 */
#include "ui/ConsoleView.h"
#include "ui/Look.h"
#include "tests/ui/UiTestSupport.h"

#include "core/ConsoleRenderer.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The editing rules of the view on plain lines, to hold its own line store to.
struct TLinesModel {
    // There is always at least one line, since lines go away only by being joined to a neighbour.
    // Row is a valid index, and Column runs from 0 to the line's length, where the end counts as a
    // place to type.
    std::vector<std::string> Lines;
    int Row = 0;
    int Column = 0;

    int Size(int row) const { return static_cast<int>(Lines[static_cast<std::size_t>(row)].size()); }
    std::string& Line() { return Lines[static_cast<std::size_t>(Row)]; }
    void Move(int row, int column)
    {
        // The row is settled first because the limit for the column is that row's length. Going up
        // from column 8 to an empty line gives column 0, and the old column is not remembered for
        // the next move.
        Row = std::clamp(row, 0, static_cast<int>(Lines.size()) - 1);
        Column = std::clamp(column, 0, Size(Row));
    }
    void Type(char c)
    {
        Line().insert(static_cast<std::size_t>(Column), 1, c);
        ++Column;
    }
    void Enter()
    {
        // The tail is copied before it is cut off. With the cursor after "ab" in "abc", the line
        // becomes "ab", and "c" starts the next one with the cursor before it.
        std::string rest = Line().substr(static_cast<std::size_t>(Column));
        Line().erase(static_cast<std::size_t>(Column));
        Lines.insert(Lines.begin() + Row + 1, rest);
        Move(Row + 1, 0);
    }
    void Backspace()
    {
        if (Column > 0) {
            Line().erase(static_cast<std::size_t>(Column) - 1, 1);
            Move(Row, Column - 1);
        } else if (Row > 0) {
            // The length is taken before the lines are joined, as the cursor must land on the
            // seam: "ab" and "cd" become "abcd" with the cursor at column 2.
            const int column = Size(Row - 1);
            Lines[static_cast<std::size_t>(Row) - 1] += Line();
            Lines.erase(Lines.begin() + Row);
            Move(Row - 1, column);
        }
    }
    void Delete()
    {
        // At the end of a line the next one is pulled up; at the end of the last line nothing
        // happens. The cursor stays where it is in each case.
        if (Column < Size(Row)) {
            Line().erase(static_cast<std::size_t>(Column), 1);
        } else if (Row + 1 < static_cast<int>(Lines.size())) {
            Line() += Lines[static_cast<std::size_t>(Row) + 1];
            Lines.erase(Lines.begin() + Row + 1);
        }
    }
    std::string Text() const
    {
        // Line breaks stand between lines and not after the last, so an empty last line shows as a
        // break at the end.
        std::string text;
        for (std::size_t i = 0; i < Lines.size(); ++i)
            text += (i > 0 ? "\r\n" : "") + Lines[i];
        return text;
    }
};

void Key(TConsoleView& view, Qt::Key key, const QString& text = QString())
{
    // The event goes straight to the view and is handled before sendEvent returns, so the caller
    // can check the result at once and the view needs no focus.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&view, &press);
}

// Long runs of edits anywhere in the sheet: lines split, joined, grown and
// shrunk in any order keep their bytes.
TEST(ConsoleViewTest, EditsKeepEveryLineWhateverTheirOrder)
{
    TConsoleView view;
    view.resize(300, 200);
    // Four lines: the last break ends a line without starting another, and the lone carriage
    // return is an ordinary byte within its line.
    view.SetText("first line\r\n\r\n\xDB\xDB third\r\nlast\rline\r\n");
    view.SetReadOnly(false);
    TLinesModel model{{"first line", "", "\xDB\xDB third", "last\rline"}};

    // A fixed seed makes every run the same, so a failing step number can be reached again.
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after few steps, so they are shifted out before
        // the remainder is taken.
        return (seed >> 8) % range;
    };
    for (int step = 0; step < 3000; ++step) {
        // Four of the ten numbers type a character and two take something away, so the sheet tends
        // to grow while lines are still split and joined.
        switch (next(10)) {
        case 0:
        case 1:
        case 2: {
            const char letters[] = "ab ";
            const char c = letters[next(3)];
            // The key code is the same for all three characters, because the view is to type the
            // event's text.
            Key(view, Qt::Key_A, QString(QLatin1Char(c)));
            model.Type(c);
            break;
        }
        case 3:
            Key(view, Qt::Key_unknown, QString(QChar(0x2591))); // ░, byte 0xB0
            model.Type('\xB0');
            break;
        case 4:
            Key(view, Qt::Key_Return);
            model.Enter();
            break;
        case 5:
            Key(view, Qt::Key_Backspace);
            model.Backspace();
            break;
        case 6:
            Key(view, Qt::Key_Delete);
            model.Delete();
            break;
        case 7:
            Key(view, Qt::Key_Up);
            model.Move(model.Row - 1, model.Column);
            break;
        case 8:
            Key(view, Qt::Key_Down);
            model.Move(model.Row + 1, model.Column);
            break;
        default:
            Key(view, Qt::Key_Home);
            model.Move(model.Row, 0);
            break;
        }
        // These stop the run at the first step that differs; later steps would only repeat the
        // same difference.
        ASSERT_EQ(view.Text(), model.Text()) << "step " << step;
        ASSERT_EQ(view.CursorRow(), model.Row) << "step " << step;
        ASSERT_EQ(view.CursorColumn(), model.Column) << "step " << step;
    }
    // The joined text could match even if the lines were cut at other places, so the lines are
    // compared one by one as well.
    EXPECT_EQ(view.LineCount(), model.Lines.size());
    for (std::size_t i = 0; i < model.Lines.size(); ++i)
        EXPECT_EQ(view.Line(i), model.Lines[i]) << i;
}

TEST(ConsoleViewTest, AShortTextAfterALongOneStartsAfresh)
{
    TConsoleView view;
    // The long row comes first so that anything left over from it would show in the short text.
    view.SetText(std::string(100000, '\xB1') + "\r\nend");
    view.SetText("a\r\n\r\n");
    ASSERT_EQ(view.LineCount(), 2u);
    EXPECT_EQ(view.Line(0), "a");
    EXPECT_EQ(view.Line(1), "");
    view.Clear();
    EXPECT_EQ(view.Text(), "");
    // An empty view still has one line, the one the cursor stands in.
    EXPECT_EQ(view.LineCount(), 1u);
}

// The parameter is the device pixel ratio the view is painted at.
class ConsoleViewPaintTest : public ::testing::TestWithParam<qreal> {};

TEST_P(ConsoleViewPaintTest, DrawsEachGlyphPixelAsAWholeSquare)
{
    const qreal ratio = GetParam();
    const int scale = nfo::ui::CellScale(ratio);
    TConsoleView view;
    // Without a frame no border takes room before the first cell.
    view.setFrameShape(QFrame::NoFrame);
    view.resize(200, 100);
    const std::string row = "\x01\x03\xB2\xDB";
    view.SetText(row + "\r\n" + row);
    const QImage image = Render(view, ratio);
    // Cells from the top left corner of the viewport.
    const QPoint origin = view.viewport()->geometry().topLeft();
    const int width = nfo::ConsoleCellWidth * scale;
    const int height = nfo::ConsoleCellHeight * scale;
    int wrong = 0;
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < static_cast<int>(row.size()); ++c) {
            const auto& glyph = nfo::GlyphRows(static_cast<unsigned char>(row[static_cast<std::size_t>(c)]));
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    // Bit 7 of a glyph row is its leftmost pixel, and each glyph pixel covers
                    // scale by scale pixels of the image. At scale 2, x 2 and 3 both read bit 6,
                    // and y 4 and 5 both read glyph row 2.
                    const bool lit = (glyph[y / scale] >> (7 - x / scale)) & 1;
                    const QRgb pixel = image.pixel(origin.x() + c * width + x, origin.y() + r * height + y);
                    // Wrong pixels are counted, not checked singly, so a bad glyph gives one
                    // failure and not thousands.
                    wrong += pixel != (lit ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Test names can't hold a dot, so the ratio 1.5 is named x15.
INSTANTIATE_TEST_SUITE_P(Ratios, ConsoleViewPaintTest, ::testing::Values(1.0, 1.5, 2.0),
    [](const auto& info) { return "x" + std::to_string(static_cast<int>(info.param * 10)); });

struct TLinkCase {
    const char* Name;
    std::string Row;
    std::vector<std::pair<std::string, std::string>> Links; // shown text, what opens
};

class ConsoleViewLinkTest : public ::testing::TestWithParam<TLinkCase> {};

TEST_P(ConsoleViewLinkTest, FindsAddressesInARow)
{
    std::vector<std::pair<std::string, std::string>> found;
    for (const nfo::TUrl& link : nfo::FindUrls(GetParam().Row))
        found.emplace_back(GetParam().Row.substr(link.Start, link.Length), link.Target);
    EXPECT_EQ(found, GetParam().Links);
}

INSTANTIATE_TEST_SUITE_P(Rows, ConsoleViewLinkTest, ::testing::Values(
    TLinkCase{"Http", "\xBA see http://a.example/x?y=1.", {{"http://a.example/x?y=1", "http://a.example/x?y=1"}}},
    TLinkCase{"HttpsInBrackets", "(https://b.example/)", {{"https://b.example/", "https://b.example/"}}},
    TLinkCase{"Ftp", "FTP://c.example/pub", {{"FTP://c.example/pub", "FTP://c.example/pub"}}},
    TLinkCase{"Www", "www.d.example,", {{"www.d.example", "http://www.d.example"}}},
    TLinkCase{"EndsAtAGlyph", "http://e.example\xB0\xB1", {{"http://e.example", "http://e.example"}}},
    TLinkCase{"Mail", "mail me.too@f.example.org.", {{"me.too@f.example.org", "mailto:me.too@f.example.org"}}},
    TLinkCase{"Both", "www.g.example or a@g.example",
              {{"www.g.example", "http://www.g.example"}, {"a@g.example", "mailto:a@g.example"}}},
    TLinkCase{"AtInAUrlIsNoMail", "http://u@h.example/", {{"http://u@h.example/", "http://u@h.example/"}}},
    TLinkCase{"NotAddresses", "xwww.i.example www. a@b @c.d http:// user@", {}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Receives what the desktop is asked to open.
class TUrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Opened;
public slots:
    // It has to be a slot, since setUrlHandler is given the method by its name.
    void Open(const QUrl& url) { Opened << url; }
};

TEST(ConsoleViewTest, CtrlClickOnAnAddressOpensIt)
{
    TUrlCatcher catcher;
    // Takes over https addresses, so that the click starts no browser and the address can be
    // checked.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "Open");
    TConsoleView view;
    view.resize(400, 200);
    view.SetText(std::string_view("\r\n  https://j.example/page"));
    const QSize cell(nfo::ConsoleCellWidth * view.Scale(), nfo::ConsoleCellHeight * view.Scale());
    // The address starts at column 2 of the second row, so column 5 lies well inside it; the two
    // extra pixels keep the click off the cell's edge.
    const QPoint onLink(cell.width() * 5 + 2, cell.height() + 2);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, onLink);
    EXPECT_TRUE(catcher.Opened.isEmpty());
    // Ctrl alone is not enough: this click lands on the blank before the address in the same row.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(2, cell.height() + 2));
    EXPECT_TRUE(catcher.Opened.isEmpty());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, onLink);
    EXPECT_EQ(catcher.Opened, QList<QUrl>{QUrl(QStringLiteral("https://j.example/page"))});
    // The catcher is a local object, so it must be taken out of the handlers before it goes.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

TEST(ConsoleViewTest, ZoomsInWholeCellMultiples)
{
    TConsoleView view;
    const int base = view.Scale();
    struct TStep {
        QKeyCombination Keys;
        int Scale;
    };
    // Each step goes on from the scale the one before it left. The scale stays between 1 and
    // ConsoleMaxScale, and Ctrl+0 returns to the first one from either side. With a base of 2 the
    // first Ctrl+Minus gives 1 and the second has nothing left to take away.
    const TStep steps[] = {
        {Qt::CTRL | Qt::Key_Plus, base + 1},
        {Qt::CTRL | Qt::Key_Equal, base + 2},
        {Qt::CTRL | Qt::Key_Plus, std::min(base + 3, nfo::ConsoleMaxScale)},
        {Qt::CTRL | Qt::Key_Plus, std::min(base + 4, nfo::ConsoleMaxScale)},
        {Qt::CTRL | Qt::Key_0, base},
        {Qt::CTRL | Qt::Key_Minus, std::max(base - 1, 1)},
        {Qt::CTRL | Qt::Key_Minus, 1},
        {Qt::CTRL | Qt::Key_0, base},
    };
    for (const TStep& step : steps) {
        QTest::keyClick(&view, step.Keys.key(), step.Keys.keyboardModifiers());
        EXPECT_EQ(view.Scale(), step.Scale) << QKeySequence(step.Keys).toString().toStdString();
    }
}

// A view that must show a number of columns draws smaller cells where the
// scale it would take leaves too few.
TEST(ConsoleViewTest, FittingColumnsLowersTheScaleOnly)
{
    TConsoleView view;
    view.SetZoom(2);
    const int scale = view.Scale();
    // The cases need room below the zoomed scale, as they expect it to drop to 2 and to 1.
    ASSERT_GE(scale, 3);
    // The width that is lost to cells: the frame on both sides and the vertical scroll bar.
    const int beside = view.width() - view.contentsRect().width() + view.verticalScrollBar()->sizeHint().width();
    const int column = nfo::ConsoleCellWidth; // at scale 1, in pixels of a display at ratio 1
    struct TCase {
        int Columns;
        int Width;
        int Scale;
    };
    // Ten columns at scale 2 take 10 * 8 * 2 = 160 pixels besides the frame and scroll bar; one
    // pixel less leaves room for scale 1 only. The scale doesn't fall below 1 however narrow the
    // view is, and spare width doesn't raise it over the zoomed one. With 0 columns nothing has to
    // fit, so even 10 pixels leave the scale alone.
    const TCase cases[] = {
        {0, 10, scale},
        {10, 10 * column * 2 + beside, 2},
        {10, 10 * column * 2 + beside - 1, 1},
        {10, 1, 1},
        {10, 10 * column * (scale + 5) + beside, scale},
    };
    for (const TCase& c : cases) {
        view.resize(c.Width, 100);
        view.SetFitColumns(c.Columns);
        EXPECT_EQ(view.Scale(), c.Scale) << c.Columns << " columns in " << c.Width;
    }
}

TEST(ConsoleViewTest, FindGoesOnFromTheLastMatchAndRoundFromTheTop)
{
    TConsoleView view;
    view.resize(300, 100);
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += i == 20 || i == 150 ? "a \xB0Word\xB0 here\r\n" : "filler\r\n";
    view.SetText(text);
    struct TStep {
        std::string Bytes;
        int Row;
        int Column;
    };
    // Letters match in either case, and the glyph bytes count as part of the word. The first
    // search stops at row 20, the same word again goes on to row 150, and the third comes round to
    // row 20. A search without a match gives row -1 and doesn't keep the next one from finding its
    // word.
    const TStep steps[] = {{"\xB0word", 20, 2}, {"\xB0word", 150, 2}, {"\xB0WORD", 20, 2}, {"nowhere", -1, 0}, {"here", 20, 9}};
    for (const TStep& step : steps) {
        EXPECT_EQ(view.Find(step.Bytes), step.Row >= 0) << step.Bytes;
        EXPECT_EQ(view.FoundRow(), step.Row) << step.Bytes;
        if (step.Row < 0)
            continue;
        EXPECT_EQ(view.FoundColumn(), step.Column) << step.Bytes;
        // The scroll bar counts in rows, so a match is in sight when its row lies within one page
        // from the top value.
        const int top = view.verticalScrollBar()->value();
        EXPECT_TRUE(step.Row >= top && step.Row < top + view.verticalScrollBar()->pageStep()) << step.Bytes;
    }
}

TEST(ConsoleViewTest, ReplacedRowsKeepTheRestAndTheScrollPosition)
{
    TConsoleView view;
    view.resize(300, 100);
    std::vector<std::string> model;
    std::string text;
    for (int i = 0; i < 100; ++i) {
        model.push_back("row " + std::to_string(i));
        text += model.back() + "\r\n";
    }
    view.SetText(text);
    // A place in the middle, so that the changes fall both above and below the rows in sight.
    view.verticalScrollBar()->setValue(40);
    struct TReplace {
        std::size_t First;
        std::size_t Removed;
        std::vector<std::string> Rows;
    };
    // The table is built while the model has 100 rows, so its last entry starts at row 97. The
    // changes before it leave 99 rows, and asking for 3 to go then reaches one past the end: only
    // the two that are there are removed.
    const TReplace replaces[] = {
        {50, 1, {"same count"}},
        {10, 2, {"more", "rows", "than", "before"}},
        {0, 5, {}},
        {60, 0, {"inserted", ""}},
        {model.size() - 3, 3, {"at the end"}},
    };
    for (const TReplace& r : replaces) {
        // Each new row ends with a line break, so "inserted" and an empty row make two rows, while
        // an empty string puts in none.
        std::string rows;
        for (const std::string& row : r.Rows)
            rows += row + "\r\n";
        view.ReplaceRows(r.First, r.Removed, rows);
        // The end is held to the model's size, as erasing past it would be undefined; erase then
        // returns the place where the new rows go.
        const auto at = model.erase(model.begin() + static_cast<std::ptrdiff_t>(r.First),
                                    model.begin() + static_cast<std::ptrdiff_t>(std::min(r.First + r.Removed, model.size())));
        model.insert(at, r.Rows.begin(), r.Rows.end());
        // Lines gives string views, which are copied to strings so that they can be compared with
        // the model.
        const std::vector<std::string_view> shown = view.Lines();
        EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.end()), model);
        EXPECT_EQ(view.verticalScrollBar()->value(), 40);
    }
}

} // namespace

#include "ConsoleViewTest.moc"
