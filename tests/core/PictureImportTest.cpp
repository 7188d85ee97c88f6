/*
 * Feeds picture files, built as byte strings, to ImportPicture and checks the code page 437 bytes,
 * warnings or error that come back. The Utf8, Utf16 and Comnt helpers build encoded text and SAUCE
 * comment blocks, and parameterised suites run tables of named cases through one short body each.
 * The first half calls ImportPicture without a terminal, so escape codes are stripped and cursor
 * moves and tabs turn into spaces. The second half passes a fake terminal that records what it was
 * asked to play and returns canned rows, which tests both what goes into the player and how its
 * coloured cells become bytes.
 */
#include "core/Cp437.h"
#include "core/PictureImport.h"

#include "core/NfoDocument.h"
#include "tests/support/PictureCase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nfo;

namespace {

using W = std::vector<std::string>;
using TCase = test::TPictureCase;
using test::SauceRecord;

// A small art in code page 437 and the same art as Unicode: blocks, shades,
// a double frame, a smiley (0x01) and the house (0x7F), two lines.
const std::string Art = "\xDC\xDB\xDF \xB0\xB1\xB2 \x01\r\n\xC9\xCD\xBB ok \x7F\r\n";
// Held as UTF-16 code units so that one constant feeds both Utf8() and Utf16(). Each character in
// it has a code page 437 glyph, so importing either encoding must give exactly Art.
const std::u16string ArtText = u"\u2584\u2588\u2580 \u2591\u2592\u2593 \u263A\r\n\u2554\u2550\u2557 ok \u2302\r\n";

// Encodes code units as UTF-8, without a mark; a case that needs one puts Utf8Mark in front.
std::string Utf8(const std::u16string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t ch = text[i];
        // Joins a surrogate pair into one character and steps over its second half. U+1F600 is
        // stored as D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The second half is not
        // checked, so a high surrogate in the input must be followed by a low one.
        if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < text.size())
            ch = 0x10000 + ((ch - 0xD800) << 10) + (text[++i] - 0xDC00);
        AppendUtf8(out, ch);
    }
    return out;
}

// Writes the units in the byte order asked for, with no mark, so that the cases without a mark can
// use it too. Surrogates pass through as they stand, since a pair is already two units.
std::string Utf16(const std::u16string& text, bool bigEndian)
{
    std::string out;
    for (char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

// The byte order marks are separate strings joined on with +. Inside one literal a \x escape takes
// in all hex digits that follow it, so a mark directly before text such as "ab" would not compile
// to the intended bytes.
const std::string Utf8Mark = "\xEF\xBB\xBF";
const std::string Utf16LeMark = "\xFF\xFE";
const std::string Utf16BeMark = "\xFE\xFF";

// Builds a SAUCE comment block: the five bytes COMNT and then 64 bytes for each line, so Comnt(2)
// is 5 + 2 * 64 = 133 bytes. The number given here has to match the comment count given to
// SauceRecord, because the import finds the start of the block from that count.
std::string Comnt(int lines)
{
    std::string block = "COMNT";
    for (int i = 0; i < lines; ++i) {
        std::string line = "comment line " + std::to_string(i);
        // Comment lines have a fixed width and no terminator, so the padding is part of the
        // format.
        line.resize(64, ' ');
        block += line;
    }
    return block;
}

class PictureImportCasesTest : public testing::TestWithParam<TCase> {};

// No player is passed here, so escape sequences are removed by the import itself and not drawn.
TEST_P(PictureImportCasesTest, GivesTheArtAndWarnings)
{
    const TCase& c = GetParam();
    test::ExpectImported(c, ImportPicture(c.File));
}

// 100 columns, to go past the 78 of the sheet; WideWarning repeats both numbers and must change
// with them.
const std::string Wide(100, '\xDB');
// A SAUCE record is the last 128 bytes of a file. This text is 9 + 70 + 2 + 70 = 151 bytes long,
// so its "SAUCE00" starts 23 bytes too early to be a record and must survive as art.
const std::string NotATrailer = "SAUCE00\r\n" + std::string(70, '.') + "\r\n" + std::string(70, '.');
const std::string AnsiRemoved = "ANSI codes were removed";
const std::string WideWarning = "the picture is 100 columns wide, wider than the 78 of the sheet";

// Tab stops are 8 columns apart and count what is left after the codes are gone. In
// TabsCountColumnsAfterAnsiRemoval "ab" ends at column 2, so the tab adds 6 spaces; "c" ends at 9,
// the cursor move adds 2 and the next tab 5 up to column 16, which gives the 7 spaces before "d".
// The last argument makes the test names from Name, so names must be unique and hold only letters,
// digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    PictureImport, PictureImportCasesTest,
    testing::Values(
        TCase{"Cp437", Art, Art, {}},
        TCase{"Cp437WithLfBreaksAndNoFinalBreak", "\xDB\n\xB0\r\xB1", "\xDB\r\n\xB0\r\n\xB1", {}},
        TCase{"Empty", "", "", {}},
        TCase{"Utf8", Utf8(ArtText), Art, {}},
        TCase{"Utf8WithMark", Utf8Mark + Utf8(ArtText), Art, {}},
        TCase{"Utf8MarkOnly", Utf8Mark, "", {}},
        TCase{"Utf8WithLfBreaks", Utf8(u"\u2588\n\u2591\n"), "\xDB\r\n\xB0\r\n", {}},
        // Below 0x80 a character is its own byte, control characters included.
        TCase{"Utf8ControlCharacters", Utf8(u"\u2592\x01\x1A"), "\xB1\x01\x1A", {}},
        TCase{"Utf16LeWithMark", Utf16LeMark + Utf16(ArtText, false), Art, {}},
        TCase{"Utf16BeWithMark", Utf16BeMark + Utf16(ArtText, true), Art, {}},
        // Without a mark UTF-16 is not recognised: bytes as before, cut at the first zero.
        TCase{"Utf16LeWithoutMark", Utf16(u"AB", false), "A", {}},
        TCase{"Utf16BeWithoutMark", Utf16(u"AB", true), "", {}},
        TCase{"Utf16WithZeroCharacter", Utf16LeMark + Utf16(std::u16string(u"ab\0cd", 5), false), "ab", {}},
        TCase{"Utf8WithZeroCharacter", Utf8Mark + Utf8(std::u16string(u"\u2588\0\u2588", 3)), "\xDB", {}},
        // Code page 437 that happens to be valid UTF-8: "╚░" reads as U+0230,
        // which has no glyph, so it stays; "├⌐" reads as U+00E9 é, which has.
        TCase{"Cp437ValidUtf8WithoutGlyph", "\xC8\xB0\xC8\xB0", "\xC8\xB0\xC8\xB0", {}},
        TCase{"Cp437ValidUtf8WithGlyph", "\xC3\xA9", "\x82", {}},
        TCase{"Cp437InvalidUtf8", "\xB0\xB1\xB2\xDB", "\xB0\xB1\xB2\xDB", {}},
        TCase{"SauceWithEof", Art + "\x1A" + SauceRecord(0), Art, {}},
        TCase{"SauceWithoutEof", Art + SauceRecord(0), Art, {}},
        TCase{"SauceWithComments", Art + "\x1A" + Comnt(2) + SauceRecord(2), Art, {}},
        TCase{"SauceCountsCommentsThatAreMissing", Art + "\x1A" + SauceRecord(2), Art, {}},
        TCase{"SauceOnlyEof", "\x1A" + SauceRecord(0), "", {}},
        TCase{"SauceOnUtf8WithMark", Utf8Mark + Utf8(ArtText) + "\x1A" + SauceRecord(0), Art, {}},
        TCase{"SauceOnUtf16", Utf16LeMark + Utf16(ArtText, false) + "\x1A" + SauceRecord(0), Art, {}},
        // 0x1A is also the → glyph: only the one right before the trailer goes.
        TCase{"ArtEofBeforeSauceStays", "\x1A\x1A\x1A" + SauceRecord(0), "\x1A\x1A", {}},
        TCase{"ArtEofWithoutSauceStays", "\xDB\x1A\xDB\x1A", "\xDB\x1A\xDB\x1A", {}},
        TCase{"SauceNotAtTheEndIsArt", NotATrailer, NotATrailer, {}},
        TCase{"AnsiColours", "\x1B[1;33m\xDB\xDB\x1B[0m\r\n\x1B[40;37m\xB0\x1B[m", "\xDB\xDB\r\n\xB0", {AnsiRemoved}},
        TCase{"AnsiCursorForward", "\xDB\x1B[5C\xDB\x1B[C\xDB\x1B[0C\xDB", "\xDB     \xDB \xDB \xDB", {AnsiRemoved}},
        TCase{"AnsiOtherCursorMovesRemoved", "\x1B[2J\x1B[1;1H\x1B[3D\x1B[?7h\x1B[1;5C\x1B[5 Cab", "ab", {AnsiRemoved}},
        TCase{"AnsiCursorForwardInUtf8", Utf8Mark + "\x1B[3C" + Utf8(u"\u2588"), "   \xDB", {AnsiRemoved}},
        // An ESC that starts no complete sequence is the ← glyph.
        TCase{"EscapeAsArt", "\x1B\x1A \x1B\x1B \x1B[", "\x1B\x1A \x1B\x1B \x1B[", {}},
        TCase{"EscapeWithIncompleteSequence", "\x1B[12\xDB\x1B[1;\r\n\x1B[3", "\x1B[12\xDB\x1B[1;\r\n\x1B[3", {}},
        TCase{"EscapeBeforeSequence", "\x1B\x1B[0m\xDB", "\x1B\xDB", {AnsiRemoved}},
        TCase{"Tabs", "a\tb\r\n\t\tc\r\n1234567\tx\r\n12345678\ty", "a       b\r\n                c\r\n1234567 x\r\n12345678        y", {}},
        TCase{"TabsAfterLoneBreaks", "ab\tc\nab\tc\rab\tc", "ab      c\r\nab      c\r\nab      c", {}},
        TCase{"TabsCountColumnsAfterAnsiRemoval", "\x1B[31mab\tc\x1B[2C\td", "ab" + std::string(6, ' ') + "c" + std::string(7, ' ') + "d", {AnsiRemoved}},
        TCase{"Wide", Wide + "\r\n\xDB\r\n", Wide + "\r\n\xDB\r\n", {WideWarning}},
        TCase{"SheetWidthIsNotWide", std::string(78, '\xDB'), std::string(78, '\xDB'), {}},
        TCase{"WideByCursorForward", "\x1B[99C\x01", std::string(99, ' ') + "\x01",
              {AnsiRemoved, WideWarning}},
        TCase{"WideByTabs", std::string(10, '\t') + "\xDB\xDB\xDB\xDB" + std::string(16, '\xDB'), std::string(80, ' ') + std::string(20, '\xDB'),
              {WideWarning}},
        TCase{"CursorForwardBoundedByPictureWidth", "\x1B[99999999999999999999C|", std::string(1000, ' ') + "|",
              {AnsiRemoved, "the picture is 1001 columns wide, wider than the 78 of the sheet"}}),
    [](const testing::TestParamInfo<TCase>& info) { return std::string(info.param.Name); });

// A file that the import turns down, with the exact message expected for it.
struct TRefusal {
    const char* Name;
    std::string File;
    std::string Error;
};

// GoogleTest prints a parameter through this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const TRefusal& c)
{
    return os << c.Name;
}

class PictureImportRefusalsTest : public testing::TestWithParam<TRefusal> {};

// A refusal is complete: the error is set, and neither partly converted bytes nor warnings come
// with it.
TEST_P(PictureImportRefusalsTest, NameTheCharacterAndLine)
{
    const TPictureImport picture = ImportPicture(GetParam().File);
    EXPECT_EQ(picture.Error, GetParam().Error);
    EXPECT_EQ(picture.Bytes, "");
    EXPECT_EQ(picture.Warnings, W{});
}

INSTANTIATE_TEST_SUITE_P(
    PictureImport, PictureImportRefusalsTest,
    testing::Values(
        TRefusal{"Utf8CharacterWithoutGlyph", Utf8Mark + Utf8(u"\u2588\r\nline\r\nab\u4E2D"),
                 "U+4E2D on line 3 has no code page 437 character"},
        // Lines are counted as the picture's breaks are made uniform.
        TRefusal{"LinesCountedOverLoneBreaks", Utf8Mark + Utf8(u"a\rb\r\nc\n\n\u20AC"),
                 "U+20AC on line 5 has no code page 437 character"},
        TRefusal{"Utf16SurrogatePair", Utf16BeMark + Utf16(u"\u2588\n\U0001F600", true),
                 "U+1F600 on line 2 has no code page 437 character"},
        TRefusal{"Utf16LeCharacterWithoutGlyph", Utf16LeMark + Utf16(u"\u0100", false),
                 "U+0100 on line 1 has no code page 437 character"},
        TRefusal{"Utf8Truncated", Utf8Mark + "ok\r\n\xE2\x96", "line 2 is not valid UTF-8"},
        TRefusal{"Utf8Overlong", Utf8Mark + "\xC0\xAF", "line 1 is not valid UTF-8"},
        TRefusal{"Utf8Surrogate", Utf8Mark + "\xED\xA0\x80", "line 1 is not valid UTF-8"},
        TRefusal{"Utf8BeyondUnicode", Utf8Mark + "\xF4\x90\x80\x80", "line 1 is not valid UTF-8"},
        TRefusal{"Utf16OddLength", Utf16LeMark + Utf16(u"ab", false) + "c", "line 1 is not valid UTF-16"},
        TRefusal{"Utf16LoneHighSurrogate", Utf16LeMark + Utf16(u"a\n", false) + "\x3D\xD8" + "b", "line 2 is not valid UTF-16"},
        TRefusal{"Utf16LoneLowSurrogate", Utf16BeMark + "\xDC\x00", "line 1 is not valid UTF-16"},
        TRefusal{"Utf16HighSurrogateAtEnd", Utf16BeMark + "\xD8\x3D", "line 1 is not valid UTF-16"}),
    [](const testing::TestParamInfo<TRefusal>& info) { return std::string(info.param.Name); });

TEST(PictureImportTest, PlainCp437IsTakenAsBefore)
{
    // Every byte but the tab, the zero and ESC in lines of 16: what the
    // document took before picture import existed.
    std::string file;
    // The counter is wider than a byte, so that it can reach 256 and end the loop.
    for (unsigned byte = 1; byte < 256; ++byte) {
        // A tab would be expanded to spaces, and an ESC could start a sequence, so neither would
        // come through unchanged.
        if (byte != '\t' && byte != 0x1B)
            file += static_cast<char>(byte);
        // Short lines keep the picture below the sheet's width, so that no warning is expected.
        if (byte % 16 == 15)
            file += "\r\n";
    }
    // ESC is tested here instead, where what follows it cannot complete a sequence, so both must
    // stay as glyphs.
    file += "\x1B\x1A\x1B";
    const TPictureImport picture = ImportPicture(file);
    EXPECT_FALSE(picture.Error);
    // The file contains 0x0A and 0x0D as bytes of their own, and these count as line breaks. The
    // expected text therefore has to go through the same normalising and cannot be the file
    // itself.
    EXPECT_EQ(picture.Bytes, NormaliseLineBreaks(file));
    EXPECT_EQ(picture.Warnings, W{});
}

// The limit is on the sum over the picture, not on one move: 1300 lines * 7 moves * 1000 columns =
// 9,100,000 spaces, above 8 MiB = 8,388,608. A single move is bounded to 1000 columns, so larger
// numbers in fewer moves would not reach the limit.
TEST(PictureImportTest, CursorMovesCannotMakeAHugePicture)
{
    // 74 KB of cursor moves would be 9 MB of spaces.
    std::string file;
    for (int line = 0; line < 1300; ++line)
        file += "\x1B[1000C\x1B[1000C\x1B[1000C\x1B[1000C\x1B[1000C\x1B[1000C\x1B[1000C\n";
    const TPictureImport picture = ImportPicture(file);
    EXPECT_EQ(picture.Error, "the picture's cursor moves and tabs make more than 8 MiB of spaces");
    EXPECT_EQ(picture.Bytes, "");
}

TEST(PictureImportTest, TabsCannotMakeAHugePicture)
{
    // 1,300,000 tabs of 8 columns on one line would be 10,400,000 spaces, so tabs draw on the same
    // limit as cursor moves.
    const TPictureImport picture = ImportPicture(std::string(1300 * 1000, '\t'));
    EXPECT_EQ(picture.Error, "the picture's cursor moves and tabs make more than 8 MiB of spaces");
}


// What a terminal was asked to play, and the rows it gives back.
struct TFakeTerminal {
    // Stays empty when the player is never called, which is how a test can tell that nothing was
    // played.
    std::string Text;
    TAnsiTerminal Terminal;
    // Has to be filled before the import runs, as the player returns a copy of it.
    TAnsiRows Rows;

    // The returned player keeps a pointer to this object, so the object must outlive it and stay
    // in place.
    TAnsiPlayer Player()
    {
        return [this](std::string_view text, const TAnsiTerminal& terminal) {
            // Copied into a string, because the view need not be valid once the import has
            // returned.
            Text = text;
            Terminal = terminal;
            return TAnsiPlay{Rows, std::nullopt, 0};
        };
    }
};

// A file and what the import must hand to the terminal for it: the art without marks and trailer,
// the width and the colour mode.
struct TPlayedCase {
    const char* Name;
    std::string File;
    std::string Played; // what the terminal is given
    std::size_t Columns;
    bool IceColours;
};

std::ostream& operator<<(std::ostream& os, const TPlayedCase& c)
{
    return os << c.Name;
}

class PictureImportPlayedTest : public testing::TestWithParam<TPlayedCase> {};

// Only the request to the terminal matters here; the fake returns no rows and the import's result
// is ignored.
TEST_P(PictureImportPlayedTest, GivesTheTerminalTheArt)
{
    const TPlayedCase& c = GetParam();
    TFakeTerminal terminal;
    ImportPicture(c.File, terminal.Player());
    EXPECT_EQ(terminal.Text, c.Played);
    EXPECT_EQ(terminal.Terminal.Columns, c.Columns);
    EXPECT_EQ(terminal.Terminal.IceColours, c.IceColours);
}

// Each file contains a complete escape sequence, since the terminal is not asked otherwise. The
// width is 80 unless a SAUCE record for text art gives another: 132 is taken, 0 falls back to 80,
// and 60000 is cut to MaxPictureColumns. Strings with a zero byte are given their length, because
// a plain literal would end at the zero.
INSTANTIATE_TEST_SUITE_P(
    PictureImport, PictureImportPlayedTest,
    testing::Values(
        // Zero bytes, tabs and lone breaks are the terminal's; 0x1A ends the art.
        TPlayedCase{"ZeroBytesAndBreaksAsTheyAre", std::string("\x1B[0ma\0b\tc\nd\x1A\x1B[1me", 15),
                    std::string("\x1B[0ma\0b\tc\nd", 11), 80, false},
        TPlayedCase{"Utf8Decoded", "\xEF\xBB\xBF\x1B[31m\xE2\x96\x88", "\x1B[31m\xDB", 80, false},
        TPlayedCase{"SauceWidth", "\x1B[m" + std::string("\x1A") + SauceRecord(0, 1, 1, 132, 0), "\x1B[m", 132,
                    false},
        TPlayedCase{"SauceIceColours", "\x1B[m" + SauceRecord(0, 1, 1, 0, 1), "\x1B[m", 80, true},
        TPlayedCase{"SauceWidthOfAsciiArt", "\x1B[m" + SauceRecord(0, 1, 0, 100, 0), "\x1B[m", 100, false},
        // Widths of other data (a picture, binary text) are not a terminal's.
        TPlayedCase{"SauceOfOtherData", "\x1B[m" + SauceRecord(0, 2, 1, 132, 1), "\x1B[m", 80, false},
        TPlayedCase{"SauceOfOtherFileType", "\x1B[m" + SauceRecord(0, 1, 8, 132, 1), "\x1B[m", 80, false},
        TPlayedCase{"SauceWidthBounded", "\x1B[m" + SauceRecord(0, 1, 1, 60000, 0), "\x1B[m", MaxPictureColumns,
                    false}),
    [](const testing::TestParamInfo<TPlayedCase>& info) { return std::string(info.param.Name); });

TEST(PictureImportTest, TextWithoutCodesIsNotPlayed)
{
    // A complete sequence after the end-of-file mark does not make ANSI art,
    // and an ESC without one is a glyph.
    TFakeTerminal terminal;
    // The ESC before 0xDB completes nothing, and the only whole sequence lies behind the 0x1A,
    // where the art has ended.
    const std::string file = "\xDB\x1B\xDB\r\n\x1A\x1B[31m";
    const TPictureImport picture = ImportPicture(file, terminal.Player());
    EXPECT_EQ(terminal.Text, "");
    EXPECT_EQ(picture.Bytes, ImportPicture(file).Bytes);
}

// With a terminal a last 0x1A is taken as the end-of-file mark, whereas ArtEofWithoutSauceStays
// expects it to be kept when there is none.
TEST(PictureImportTest, FinalEndOfFileMarkIsDroppedWithATerminal)
{
    TFakeTerminal terminal;
    // Only the last byte, only without a SAUCE trailer, and not again after one.
    EXPECT_EQ(ImportPicture("\xDB\x1A\xDB\x1A", terminal.Player()).Bytes, "\xDB\x1A\xDB");
    EXPECT_EQ(ImportPicture("\x1A\x1A", terminal.Player()).Bytes, "\x1A");
    // The trailer takes the 0x1A in front of it, so three become two; dropping another one as the
    // final byte would leave a single one.
    EXPECT_EQ(ImportPicture("\x1A\x1A\x1A" + SauceRecord(0), terminal.Player()).Bytes, "\x1A\x1A");
    // The mark is also recognised in Unicode files, here and in the UTF-16 line below.
    EXPECT_EQ(ImportPicture("\xEF\xBB\xBF\xE2\x96\x88\x1A", terminal.Player()).Bytes, "\xDB");
    EXPECT_EQ(ImportPicture(Utf16BeMark + Utf16(u"\u2588\x1A", true), terminal.Player()).Bytes, "\xDB");
}

// In the first row "b" is blue on blue and cannot be seen, so it becomes the shade for blue, 0xB0,
// like the blank on blue after it; the last blank is on black and is trimmed. The second row is
// blank but has art below it, so it stays as an empty line. In the third, the black half block on
// blue also gives 0xB0. The last two rows show nothing and are dropped.
TEST(PictureImportTest, PlayedRowsBecomeTheSheetsBytes)
{
    const TRgb black;
    const TRgb grey{170, 170, 170};
    const TRgb blue{0, 0, 170};
    const TRgb white{255, 255, 255};
    TFakeTerminal terminal;
    terminal.Rows = {
        {{'a', grey, black}, {' ', grey, black}, {'b', blue, blue}, {' ', grey, blue}, {' ', grey, black}},
        {{' ', grey, black}},
        {{'\xDB', white, blue}, {'\xDC', black, blue}, {'\xDF', white, black}},
        {},
        {{'x', black, black}, {' ', white, black}},
    };
    // The file is only a sequence that gets the terminal asked; the picture comes from the rows
    // set above.
    const TPictureImport picture = ImportPicture("\x1B[m", terminal.Player());
    EXPECT_EQ(picture.Bytes, "a \xB0\xB0\r\n\r\n\xDB\xB0\xDF\r\n");
    EXPECT_EQ(picture.Warnings, (W{"ANSI codes were removed", "colours were turned into shades"}));
}

struct TShadeCase {
    TRgb Background;
    char Shade;
};

// The shade follows perceived brightness and not the largest component: pure green at 170 gives
// 0xB1 where pure red at 170 gives 0xB0. For greys the table expects a blank at 8, 0xB0 at 85,
// 0xB2 at 170 and 238, and the full block only at 255.
TEST(PictureImportTest, BackgroundBrightnessPicksTheShade)
{
    // The PC's text-mode colours and some of the 256 and RGB ones.
    const TShadeCase cases[] = {
        {{0, 0, 0}, ' '},          {{8, 8, 8}, ' '},          {{0, 0, 170}, '\xB0'},    {{170, 0, 0}, '\xB0'},
        {{170, 0, 170}, '\xB0'},   {{85, 85, 85}, '\xB0'},    {{0, 170, 0}, '\xB1'},    {{170, 85, 0}, '\xB1'},
        {{0, 170, 170}, '\xB1'},   {{85, 85, 255}, '\xB1'},   {{255, 85, 85}, '\xB1'},  {{255, 85, 255}, '\xB1'},
        {{170, 170, 170}, '\xB2'}, {{85, 255, 85}, '\xB2'},   {{85, 255, 255}, '\xB2'}, {{255, 255, 85}, '\xB2'},
        {{238, 238, 238}, '\xB2'}, {{255, 255, 255}, '\xDB'},
    };
    for (const TShadeCase& c : cases) {
        TFakeTerminal terminal;
        // The bar after the blank keeps the row from being trimmed. Without it the cases that
        // expect a plain space would give an empty picture.
        terminal.Rows = {{{' ', TRgb{1, 2, 3}, c.Background}, {'|', TRgb{170, 170, 170}, TRgb{}}}};
        EXPECT_EQ(ImportPicture("\x1B[m", terminal.Player()).Bytes, std::string(1, c.Shade) + "|\r\n")
            << int(c.Background.R) << ',' << int(c.Background.G) << ',' << int(c.Background.B);
    }
}

// A limit the terminal reports having hit, and the message the import makes from it.
struct TStoppedCase {
    TAnsiLimit Limit;
    std::string Error;
};

TEST(PictureImportTest, APlayStoppedAtALimitIsRefused)
{
    const TStoppedCase cases[] = {
        {TAnsiLimit::Cells, "the picture's terminal draws more than 8388608 cells"},
        // The budget is the art's, without its SAUCE record.
        {TAnsiLimit::Work, "the picture makes its terminal write, erase or move more than 1049216 cells (64 for "
                           "each of its 10 bytes and 1048576 more)"},
    };
    for (const TStoppedCase& c : cases) {
        const TAnsiLimit limit = c.Limit;
        // Returns a drawn cell along with the limit, so that the empty Bytes below show that a
        // partial picture is thrown away.
        const TAnsiPlayer stopped = [limit](std::string_view, const TAnsiTerminal&) {
            return TAnsiPlay{{{TAnsiCell{}}}, limit, 0};
        };
        // The art is 3 + 5 + 2 = 10 bytes, and the 0x1A is not counted, so the budget in the
        // message is 10 * 64 + 1048576 = 1049216.
        const TPictureImport picture = ImportPicture("\x1B[m\x1B[31mab\x1A" + SauceRecord(0, 1, 1), stopped);
        EXPECT_EQ(picture.Error, c.Error);
        EXPECT_EQ(picture.Bytes, "");
    }
}

} // namespace
