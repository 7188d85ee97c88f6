#include "files/AnsiPlayer.h"

#include "core/PictureImport.h"
#include "tests/support/PictureCase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nfo;

namespace {

using W = std::vector<std::string>;
using TCase = test::TPictureCase;
using test::SauceRecord;

const std::string Removed = "ANSI codes were removed";
const std::string Shaded = "colours were turned into shades";
const std::string Wide80 = "the picture is 80 columns wide, wider than the 78 of the sheet";

// The rows a sheet gets, each with its CR LF.
std::string Rows(const std::vector<std::string>& rows)
{
    std::string out;
    for (const std::string& row : rows)
        out += row + "\r\n";
    return out;
}

class AnsiPlayerTest : public testing::TestWithParam<TCase> {};

TEST_P(AnsiPlayerTest, DrawsTheRowsATerminalShows)
{
    const TCase& c = GetParam();
    test::ExpectImported(c, ImportPicture(c.File, PlayAnsi));
}

const std::string Reset = "\x1B[0m";

INSTANTIATE_TEST_SUITE_P(
    Terminal, AnsiPlayerTest,
    testing::Values(
        TCase{"WrapsAt80", Reset + std::string(100, 'a'), Rows({std::string(80, 'a'), std::string(20, 'a')}),
              {Removed, Wide80}},
        TCase{"CursorUpAndDown", Reset + "ab\r\ncd\x1B[Ax\x1B[2By", Rows({"abx", "cd", "   y"}), {Removed}},
        TCase{"CursorAbsolute", "\x1B[3;5HX\x1B[1;1HY\x1B[2;2f\xDB", Rows({"Y", " \xDB", "    X"}), {Removed}},
        TCase{"CursorForwardAndBack", "\x1B[5Cab\x1B[3Dc\x1B[99C|", Rows({"    cab" + std::string(72, ' ') + "|"}),
              {Removed, Wide80}},
        TCase{"EraseLine", "abcdef\r\x1B[3C\x1B[K\r\nxyz\x1B[2D\x1B[1K", Rows({"abc", "  z"}), {Removed}},
        // Clearing the screen also homes the cursor, as the PC's ANSI driver does.
        TCase{"EraseScreen", "abc\r\ndef\x1B[2Jx", Rows({"x"}), {Removed}},
        TCase{"SaveAndRestore", "ab\x1B[s\r\ncd\x1B[uX\x1B" "7\r\n\r\nef\x1B" "8Y", Rows({"abXY", "cd", "ef"}),
              {Removed}},
        TCase{"BareLineFeedStartsARow", Reset + "ab\ncd\n", Rows({"ab", "cd"}), {Removed}},
        TCase{"Tab", Reset + "a\tb", Rows({"a       b"}), {Removed}},
        // Spaces on each brightness of background: black, blue, green, light
        // grey, bright white.
        TCase{"ColourBlocks", "\x1B[40m \x1B[44m \x1B[42m \x1B[47m \x1B[48;5;15m \x1B[0m|",
              Rows({" \xB0\xB1\xB2\xDB|"}), {Removed, Shaded}},
        TCase{"RgbBackground", "\x1B[48;2;255;255;255m \x1B[48;2;8;8;8m \x1B[48;2;200;200;0m \x1B[0m|",
              Rows({"\xDB \xB2|"}), {Removed, Shaded}},
        // A full block shows its own colour; a half block half of each.
        TCase{"Blocks", "\x1B[33;44m\xDB\x1B[1;37m\xDF\x1B[30m\xDC\x1B[37;40m\xDB\xDF", Rows({"\xB1\xB1\xB0\xDB\xDF"}),
              {Removed, Shaded}},
        TCase{"OtherGlyphsKeepTheirByte", "\x1B[31;44mab\xB1\x1B[0m", Rows({"ab\xB1"}), {Removed}},
        TCase{"WhiteBlockOnColourIsNoChange", "\x1B[1;37;41m\xDB", Rows({"\xDB"}), {Removed}},
        TCase{"HiddenText", "\x1B[30;40mhidden\x1B[0m|\x1B[1;34;44mab\x1B[0m|\x1B[34;44mcd",
              Rows({"      |ab|\xB0\xB0"}), {Removed, Shaded}},
        // An 8 among a colour's numbers does not conceal.
        TCase{"Concealed", "\x1B[8mhid\x1B[28mok\x1B[1;8mx\x1B[0my\x1B[38;5;8;48;5;0mz", Rows({"   ok yz"}), {Removed}},
        TCase{"Reverse", "\x1B[7m  \x1B[0m|\x1B[7;34mx\x1B[0;1;44;7m ", Rows({"\xB2\xB2|x\xDB"}), {Removed, Shaded}},
        TCase{"ZeroBytesAreBlankCells", Reset + std::string("ab\0\0cd\0", 7), Rows({"ab  cd"}), {Removed}},
        TCase{"EndOfFileEndsTheArt", Reset + "ab\x1A\x1B[31mcd", Rows({"ab"}), {Removed}},
        TCase{"EndOfFileBeforeSauce", Reset + "ab\r\n\x1A" + SauceRecord(0, 1, 1, 0, 0), Rows({"ab"}), {Removed}},
        TCase{"SauceWidth132", Reset + std::string(140, 'a') + "\x1A" + SauceRecord(0, 1, 1, 132, 0),
              Rows({std::string(132, 'a'), std::string(8, 'a')}),
              {Removed, "the picture is 132 columns wide, wider than the 78 of the sheet"}},
        // Blink is a bright background when SAUCE says iCE colours.
        TCase{"IceColours", "\x1B[5;44m \x1A" + SauceRecord(0, 1, 1, 80, 1), Rows({"\xB1"}), {Removed, Shaded}},
        TCase{"BlinkWithoutIceColours", "\x1B[5;44m \x1A" + SauceRecord(0, 1, 1, 80, 0), Rows({"\xB0"}),
              {Removed, Shaded}},
        TCase{"TrailingBlankRowsDropped", "\x1B[2J\x1B[40mab  \r\n\r\n  c \r\n\r\n\r\n", Rows({"ab", "", "  c"}),
              {Removed}},
        // A repeat before any glyph repeats a blank, also after a broken sequence.
        TCase{"Repeat", "\x1B[2b\x1B[0;3;\x1B[bx\x1B[3b", Rows({"   xxxx"}), {Removed}},
        // Only the first number counts; a private marker makes no repeat.
        TCase{"RepeatWithOtherParameters", "\x1B[0;:1;5b\x1B[?5bx\x1B[2:7b", Rows({" xxx"}), {Removed}},
        // libvterm 0.1 would write past its 16 parameters; the PC's driver
        // knows no escapes but ESC [ sequences, and the cursor's own are kept.
        TCase{"SequenceWithTooManyParametersLeftOut",
              "\x1B" "d\x1B[" + std::string(20, ':') + "u\x1B\x11\x1B[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;44m ",
              Rows({"\x11"}), {Removed}},
        // Escapes that draw nothing: a character set, links and titles
        // (OSC), a broken and an unfinished sequence.
        TCase{"OtherEscapesDrawNothing",
              Reset + "\x1B(0q\x1B]8;;http://x\x07" "a\x1B]8;;\x1B\\b\x1B[1;\r\nc\x1B[12",
              Rows({"qab", "c"}), {Removed}},
        TCase{"CursorEscapes", Reset + "ab\x1B" "7\x1B" "Dc\x1B" "8\x1B" "Ed\x1BMe", Rows({"ae", "d c"}), {Removed}},
        TCase{"GlyphsOfControlBytes", Reset + "\x01\x07\x08\x0C\x7F", Rows({"\x01\x07\x08\x0C\x7F"}), {Removed}},
        TCase{"Utf8Art", "\xEF\xBB\xBF\x1B[1;33m\xE2\x96\x88\xE2\x96\x91\tX\r\n", Rows({"\xDB\xB0      X"}),
              {Removed}}),
    [](const testing::TestParamInfo<TCase>& info) { return std::string(info.param.Name); });

const std::string Full = std::string(80, 'a');

// A PC's screen moves the cursor to the next row as soon as a glyph fills the
// last column; what follows starts from there.
INSTANTIATE_TEST_SUITE_P(
    LastColumn, AnsiPlayerTest,
    testing::Values(
        TCase{"LineBreakLeavesAnEmptyRow", Reset + Full + "\x1B[37m\r\nb", Rows({Full, "", "b"}), {Removed, Wide80}},
        TCase{"LineFeed", Reset + Full + "\nb", Rows({Full, "", "b"}), {Removed, Wide80}},
        TCase{"CarriageReturn", Reset + Full + "\rb", Rows({Full, "b"}), {Removed, Wide80}},
        TCase{"CursorUp", Reset + Full + "\x1B[Ab", Rows({"b" + Full.substr(1)}), {Removed, Wide80}},
        TCase{"CursorForward", Reset + Full + "\x1B[3Cb", Rows({Full, "   b"}), {Removed, Wide80}},
        TCase{"SaveAndRestore", Reset + Full + "\x1B[s\x1B[Hx\x1B[uy", Rows({"x" + Full.substr(1), "y"}),
              {Removed, Wide80}},
        TCase{"CursorForwardToTheLastColumnDoesNotWrap", Reset + "\x1B[99C\r\nb", Rows({"", "b"}), {Removed}},
        // Filling the bottom row scrolls at once.
        TCase{"BottomRow", "\x1B[25;1H" + Full + "\x1B[Ax", Rows(W(24, "")) + "x" + Full.substr(1) + "\r\n",
              {Removed, Wide80}},
        TCase{"RepeatWraps", Reset + "a\x1B[84b\r\nb\x1B[79b\r\nc",
              Rows({Full, "aaaaa", std::string(80, 'b'), "", "c"}), {Removed, Wide80}},
        TCase{"SauceWidth", Reset + std::string(40, 'a') + "\r\nb\x1A" + SauceRecord(0, 1, 1, 40, 0),
              Rows({std::string(40, 'a'), "", "b"}), {Removed}},
        // Wrapping switched off, as the PC's driver and as a terminal do it.
        TCase{"NoWrap", Reset + "\x1B[=7l" + Full + "bc\r\n\x1B[=7h" + Full + "\r\nd",
              Rows({Full.substr(1) + "c", Full, "", "d"}), {Removed, Wide80}},
        TCase{"NoWrapAsATerminal", Reset + "\x1B[?7l" + Full + "b\r\n\x1B[?25;7h" + Full + "\r\nd",
              Rows({Full.substr(1) + "b", Full, "", "d"}), {Removed, Wide80}},
        // Art drawn in full rows without breaks, then a signature after the
        // last full row's break: on a PC it stands one row below.
        TCase{"SignatureBelowFullRows",
              "\x1B[0;1;34m" + std::string(80, '\xDC') + "\x1B[0;36m" + std::string(80, '\xDF') + "\x1B[37m\r\n" +
                  "\x1B[1;30m  -sig\r\n\x1A" + SauceRecord(0, 1, 1, 80, 0),
              Rows({std::string(80, '\xDC'), std::string(80, '\xDF'), "", "  -sig"}), {Removed, Wide80}}),
    [](const testing::TestParamInfo<TCase>& info) { return std::string(info.param.Name); });

TEST(AnsiPlayerLongTest, KeepsEveryRowThatScrollsOff)
{
    std::string file = Reset;
    std::vector<std::string> rows;
    for (int row = 0; row < 1000; ++row) {
        rows.push_back("row " + std::to_string(row));
        file += "\x1B[" + std::to_string(31 + row % 7) + "m" + rows.back() + "\r\n";
    }
    // Cursor moves reach the rows still on the screen.
    file += "\x1B[3A\x1B[10C<";
    rows[997] += "   <";
    const TPictureImport picture = ImportPicture(file, PlayAnsi);
    EXPECT_TRUE(picture.Bytes == Rows(rows)) << picture.Bytes.substr(0, 200);
}

TEST(AnsiPlayerLongTest, RefusesAPictureOfTooManyCells)
{
    std::string file = "\x1B[44m";
    for (int i = 0; i < 5000; ++i)
        file += "\x1B[24S";
    const TPictureImport picture = ImportPicture(file, PlayAnsi);
    EXPECT_EQ(picture.Error, "the picture's terminal draws more than 8388608 cells");
    EXPECT_EQ(picture.Bytes, "");
}

// A few bytes that make the terminal move or erase a screen of 1000 columns,
// over and over, in a scroll region (where no row scrolls off into the
// picture) or on the whole screen.
class AnsiPlayerWorkTest : public testing::TestWithParam<const char*> {};

TEST_P(AnsiPlayerWorkTest, StopsSoonAfterItsBudget)
{
    std::string art = "\x1B[2;25r\x1B[2;1H";
    for (int i = 0; i < 20000; ++i)
        art += GetParam();
    const TAnsiTerminal wide{1000, false};
    const TAnsiPlay play = PlayAnsi(art, wide);
    EXPECT_EQ(play.Exceeded, TAnsiLimit::Work);
    EXPECT_GT(play.Work, AnsiWorkBudget(art.size()));
    // Each such sequence is played and counted on its own.
    EXPECT_LE(play.Work, AnsiWorkBudget(art.size()) + 25 * wide.Columns);
    EXPECT_TRUE(play.Rows.empty());

    const TPictureImport picture = ImportPicture(art + "\x1A" + SauceRecord(0, 1, 1, 1000, 0), PlayAnsi);
    EXPECT_EQ(picture.Error, "the picture makes its terminal write, erase or move more than " +
                                 std::to_string(AnsiWorkBudget(art.size())) + " cells (64 for each of its " +
                                 std::to_string(art.size()) + " bytes and 1048576 more)");
}

INSTANTIATE_TEST_SUITE_P(Hostile, AnsiPlayerWorkTest,
                         testing::Values("\x1BM", "\x1B[L", "\x1B[M", "\x1B[T", "\x1B[25;1H\n", "\x1B[2J",
                                         "\x1B[K", "\x1B[@", "\x1B[P", "\x1B[X\x1B[999X", "x\x1B[999b"));

TEST(AnsiPlayerWorkTest, RowsScrollingOffAreNoWork)
{
    std::string file = Reset;
    for (int row = 0; row < 5000; ++row)
        file += "x\r\n";
    const TPictureImport picture = ImportPicture(file + "\x1A" + SauceRecord(0, 1, 1, 1000, 0), PlayAnsi);
    EXPECT_FALSE(picture.Error) << *picture.Error;
    EXPECT_EQ(picture.Bytes, Rows(W(5000, "x")));
}

TEST(AnsiPlayerWorkTest, AHugeRepeatStops)
{
    EXPECT_EQ(PlayAnsi("a\x1B[999999999999b", {}).Exceeded, TAnsiLimit::Work);
}

} // namespace
