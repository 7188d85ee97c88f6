/*
 * Checks the picture drawn from a sheet of code page 437 bytes, from single glyphs up to whole
 * images. GlyphRows gives the bit pattern of one byte, RenderConsole places these patterns in a
 * grid of cells, and CellAt reads a cell back so that the two can be compared. Further tests cover
 * lines that continue across cells, scaling, the measured grid and the size limits that
 * ConsolePictureOverLimit applies to it.
 */
#include "core/ConsoleRenderer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace nfo;
using namespace std::string_literals;

namespace {

constexpr int W = ConsoleCellWidth;
constexpr int H = ConsoleCellHeight;

// The glyph drawn in the cell at (column, row), read back from the picture.
TGlyphRows CellAt(const TConsoleImage& image, int column, int row)
{
    // Bit 0x80 is the leftmost pixel, the same order as in GlyphRows. The coordinates count
    // unscaled pixels, so the image has to be rendered at scale 1.
    TGlyphRows rows{};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (image.IsLit(column * W + x, row * H + y))
                rows[y] |= static_cast<std::uint8_t>(0x80u >> x);
    return rows;
}

bool IsBlank(const TGlyphRows& rows)
{
    for (std::uint8_t row : rows)
        if (row != 0)
            return false;
    return true;
}

const TGlyphRows Blank{};

} // namespace

TEST(ConsoleRendererTest, FullBlockFillsTheWholeCell)
{
    for (std::uint8_t row : GlyphRows(0xDB))
        EXPECT_EQ(row, 0xFF);
}

TEST(ConsoleRendererTest, ShadesAreDistinctPartialPatterns)
{
    // Counts the lit pixels of a glyph; the order of the bits does not matter for that.
    auto lit = [](unsigned char byte) {
        int count = 0;
        for (std::uint8_t row : GlyphRows(byte))
            for (int x = 0; x < W; ++x)
                count += (row >> x) & 1;
        return count;
    };
    // ░ ▒ ▓ █ light ever more of the cell.
    EXPECT_GT(lit(0xB0), 0);
    EXPECT_LT(lit(0xB0), lit(0xB1));
    EXPECT_LT(lit(0xB1), lit(0xB2));
    EXPECT_LT(lit(0xB2), lit(0xDB));
}

TEST(ConsoleRendererTest, EveryByteWithAVisibleGlyphHasPixels)
{
    for (unsigned byte = 0; byte < 256; ++byte) {
        const bool blank = byte == 0x00 || byte == 0x20 || byte == 0xFF; // NUL, space, no-break space
        EXPECT_EQ(IsBlank(GlyphRows(static_cast<unsigned char>(byte))), blank) << "byte " << byte;
    }
}

TEST(ConsoleRendererTest, ControlBytesShowTheirGlyphs)
{
    // Bytes below 0x20 and 0x7F are glyphs (☺ ☻ ◙ ♪ ⌂), not control codes.
    const TGlyphRows& face = GlyphRows(0x01);
    EXPECT_FALSE(IsBlank(face));
    EXPECT_NE(face, GlyphRows(0x02));
    // CR and LF have glyphs of their own when asked for directly, although in a sheet they break
    // the line.
    EXPECT_NE(GlyphRows(0x0A), GlyphRows(0x0D));
    EXPECT_NE(GlyphRows(0x7F), Blank);
}

TEST(ConsoleRendererTest, KnownSmallSheetDrawsEachByteInItsCell)
{
    // The s suffix makes a std::string of the full length; as a plain literal the text would end
    // at the zero byte and lose the Z.
    const std::string sheet = "A\x01\xDB\r\n\xC9\xCD\xBB\r\n\x00Z"s;
    const TConsoleImage image = RenderConsole(sheet, 1);
    // Three characters are far less than the minimum width, so the image is padded to
    // ConsoleMinColumns and the cells to the right stay blank.
    ASSERT_EQ(image.Width, ConsoleMinColumns * W);
    ASSERT_EQ(image.Height, 3 * H);
    EXPECT_EQ(CellAt(image, 0, 0), GlyphRows('A'));
    EXPECT_EQ(CellAt(image, 1, 0), GlyphRows(0x01));
    EXPECT_EQ(CellAt(image, 2, 0), GlyphRows(0xDB));
    EXPECT_EQ(CellAt(image, 3, 0), Blank);
    EXPECT_EQ(CellAt(image, 0, 1), GlyphRows(0xC9));
    EXPECT_EQ(CellAt(image, 1, 1), GlyphRows(0xCD));
    EXPECT_EQ(CellAt(image, 2, 1), GlyphRows(0xBB));
    // A zero byte is a blank cell, not the end of the line.
    EXPECT_EQ(CellAt(image, 0, 2), Blank);
    EXPECT_EQ(CellAt(image, 1, 2), GlyphRows('Z'));
    EXPECT_EQ(CellAt(image, ConsoleMinColumns - 1, 2), Blank);
}

TEST(ConsoleRendererTest, BlockRowsHaveNoSeams)
{
    // Three cells by two rows of full blocks: one dark pixel at a cell border would show as a
    // seam.
    const TConsoleImage image = RenderConsole("\xDB\xDB\xDB\r\n\xDB\xDB\xDB\r\n", 1);
    for (int y = 0; y < 2 * H; ++y)
        for (int x = 0; x < 3 * W; ++x)
            ASSERT_TRUE(image.IsLit(x, y)) << x << "," << y;
}

TEST(ConsoleRendererTest, BoxLinesJoinAcrossCells)
{
    // ╔══╗ / ║  ║ / ╚══╝: the double lines run unbroken around the box.
    const TConsoleImage image = RenderConsole("\xC9\xCD\xCD\xBB\r\n\xBA  \xBA\r\n\xC8\xCD\xCD\xBC", 1);
    // Finds the two strokes of the double line in the glyph itself, so the test does not depend on
    // where the font puts them. A stroke is a row lit across the whole cell.
    int lineRows[2]{};
    int found = 0;
    for (int y = 0; y < H && found < 2; ++y)
        if (GlyphRows(0xCD)[y] == 0xFF)
            lineRows[found++] = y;
    ASSERT_EQ(found, 2);
    int lineColumns[2]{};
    found = 0;
    // The top row of the vertical glyph shows its two strokes; bit 7 - x belongs to pixel column
    // x.
    for (int x = 0; x < W && found < 2; ++x)
        if ((GlyphRows(0xBA)[0] >> (7 - x)) & 1)
            lineColumns[found++] = x;
    ASSERT_EQ(found, 2);

    // The outer outline uses the upper stroke in the first text row and the lower one in the
    // third, the left stroke in the first cell and the right one in the fourth. Corners are
    // included, as both loops run to the end points.
    const int outerTop = lineRows[0], outerBottom = 2 * H + lineRows[1];
    const int outerLeft = lineColumns[0], outerRight = 3 * W + lineColumns[1];
    for (int x = outerLeft; x <= outerRight; ++x) {
        EXPECT_TRUE(image.IsLit(x, outerTop)) << "top, x " << x;
        EXPECT_TRUE(image.IsLit(x, outerBottom)) << "bottom, x " << x;
    }
    for (int y = outerTop; y <= outerBottom; ++y) {
        EXPECT_TRUE(image.IsLit(outerLeft, y)) << "left, y " << y;
        EXPECT_TRUE(image.IsLit(outerRight, y)) << "right, y " << y;
    }
}

class ConsoleScaleTest : public ::testing::TestWithParam<int> {};

TEST_P(ConsoleScaleTest, ScalingRepeatsEveryPixel)
{
    const int scale = GetParam();
    // The space after \xB2 also ends the escape; without it the A would be read as another hex
    // digit.
    const std::string sheet = "\x01\xB0\xB1\xB2 Ag\xC9\xCD\xBB\r\n\xBA\x7F\xFE";
    const TConsoleImage one = RenderConsole(sheet, 1);
    const TConsoleImage scaled = RenderConsole(sheet, scale);
    ASSERT_EQ(scaled.Width, one.Width * scale);
    ASSERT_EQ(scaled.Height, one.Height * scale);
    // Integer division maps each scaled pixel to its source: at scale 3, x = 3, 4 and 5 all read
    // pixel 1.
    for (int y = 0; y < scaled.Height; ++y)
        for (int x = 0; x < scaled.Width; ++x)
            ASSERT_EQ(scaled.IsLit(x, y), one.IsLit(x / scale, y / scale)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Scales, ConsoleScaleTest, ::testing::Values(1, 2, 3, 4));

struct TGridCase {
    const char* Name;
    std::string Text;
    std::size_t Columns;
    std::size_t Rows;
};

// GoogleTest finds this by argument-dependent lookup and prints the name of a case instead of its
// raw bytes.
void PrintTo(const TGridCase& c, std::ostream* os)
{
    *os << c.Name;
}

class ConsoleGridTest : public ::testing::TestWithParam<TGridCase> {};

TEST_P(ConsoleGridTest, WidthIsTheLongestLineAndOneRowPerLine)
{
    const TGridCase& c = GetParam();
    const TConsoleGrid grid = MeasureConsole(c.Text);
    EXPECT_EQ(grid.Columns, c.Columns);
    EXPECT_EQ(grid.Rows, c.Rows);
    const TConsoleImage image = RenderConsole(c.Text, 2);
    EXPECT_EQ(image.Width, static_cast<int>(c.Columns) * W * 2);
    EXPECT_EQ(image.Height, static_cast<int>(c.Rows) * H * 2);
}

// The grid never goes below 78 columns and one row, even for an empty text. CR LF is one break, a
// lone CR or LF is one too, so LF CR counts twice and gives three rows. A final break adds no row.
INSTANTIATE_TEST_SUITE_P(Grids, ConsoleGridTest,
    ::testing::Values(
        TGridCase{"Empty", "", 78, 1},
        TGridCase{"OneBreak", "\r\n", 78, 1},
        TGridCase{"TrailingBreakAddsNoRow", "A\r\n", 78, 1},
        TGridCase{"EmptyLastLine", "A\r\n\r\n", 78, 2},
        TGridCase{"OpenLastLine", "A\r\nB", 78, 2},
        TGridCase{"LoneLfAndLoneCrBreak", "A\nB\rC\r\n", 78, 3},
        TGridCase{"LfCrIsTwoBreaks", "A\n\rB", 78, 3},
        TGridCase{"Frame", std::string(78, '\xCD') + "\r\n", 78, 1},
        TGridCase{"WiderLine", "short\r\n" + std::string(100, 'x') + "\r\nshort", 100, 3}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ConsolePictureLimitsTest, RefuseOnlyWhatIsBeyondThem)
{
    struct Case {
        std::size_t columns, rows;
        int scale;
        const char* refusal; // nullptr: within the limits
    };
    // With cells of 8 x 16 pixels, 78 columns and 50080 rows make 624 x 801280 = 499,998,720
    // pixels, just within 500 million; one row more makes 500,008,704. Scale counts in both
    // directions: 977 rows at scale 2 give 16000 x 31264 = 500,224,000. The column limit applies
    // on its own, so 1001 columns are refused even for a single row.
    const Case cases[] = {
        {1000, 1, 4, nullptr},
        {1001, 1, 1, "a line of 1001 bytes is wider than the limit of 1000 columns; nothing written"},
        {78, 50'080, 1, nullptr}, // 624 x 801,280 pixels, just under
        {78, 50'081, 1, "50081 lines at scale 1 make a picture of 624 x 801296 pixels, over the limit of 500 megapixels; "
                        "nothing written"},
        {1000, 3906, 1, nullptr},  // 8000 x 62,496 pixels
        {1000, 3907, 1, "3907 lines at scale 1 make a picture of 8000 x 62512 pixels, over the limit of 500 megapixels; "
                        "nothing written"},
        {1000, 977, 2, "977 lines at scale 2 make a picture of 16000 x 31264 pixels, over the limit of 500 megapixels; "
                       "nothing written"},
    };
    for (const Case& c : cases) {
        const auto refusal = ConsolePictureOverLimit(TConsoleGrid{c.columns, c.rows}, c.scale);
        // Both sides turn "no refusal" into the same word, so one comparison covers both outcomes.
        EXPECT_EQ(refusal.value_or("within"), c.refusal ? c.refusal : "within")
            << c.columns << " x " << c.rows << " at " << c.scale;
    }
}
