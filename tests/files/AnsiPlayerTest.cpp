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
        // A full row's line break does not add an empty row.
        TCase{"FullRowThenBreak", Reset + std::string(80, 'a') + "\r\nb", Rows({std::string(80, 'a'), "b"}),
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

} // namespace
