/*
 * Checks how typed or pasted text becomes code page 437 bytes for the sheet. A table runs
 * EnterText on whole texts and compares both the bytes and the described changes. The other tests
 * look at one side each: where the first character left out is said to stand, and which
 * replacements Transliteration may give at all.
 */
#include "core/TextEntry.h"

#include "core/Cp437.h"

#include <gtest/gtest.h>

using namespace nfo;

namespace {

// Name becomes part of the test's name, so it must be unique in the table and hold no blanks or
// punctuation. The texts are std::string so that one built with its length can carry a zero byte.
struct TEntryCase {
    const char* Name;
    std::string Text;
    // Where the first line of Text starts, counted from 0. From column 3 a tab gives 5 blanks, up
    // to column 8; after a line break counting starts again at 0.
    std::size_t Column;
    std::string Bytes;
    std::vector<std::string> Changes; // DescribeChange of each
};

class EnterTextCases : public ::testing::TestWithParam<TEntryCase> {};

} // namespace

TEST_P(EnterTextCases, GivesTheSheetsBytes)
{
    const TEntryCase& c = GetParam();
    const TEnteredText entered = EnterText(c.Text, c.Column);
    EXPECT_EQ(entered.Bytes, c.Bytes);
    std::vector<std::string> changes;
    for (const TTextChange& change : entered.Changes)
        changes.push_back(DescribeChange(change));
    EXPECT_EQ(changes, c.Changes);
}

// A literal is split where a hex digit follows an escape, as "\x80b" would be read as one escape.
INSTANTIATE_TEST_SUITE_P(Texts, EnterTextCases, ::testing::Values(
    TEntryCase{"Ascii", "Plain 1.0", 0, "Plain 1.0", {}},
    TEntryCase{"GlyphsOfTheirOwn", "J\xC3\xBCrgen GR\xC3\x9CN \xE2\x96\x91", 0, "J\x81rgen GR\x9AN \xB0", {}},
    TEntryCase{"LookAlikes", "it\xE2\x80\x99s \xE2\x80\x94 S\xC3\xB8ren\xE2\x80\xA6", 0, "it's - Soren...",
               {"\xE2\x80\x99 (U+2019) as '", "\xE2\x80\x94 (U+2014) as -", "\xC3\xB8 (U+00F8) as o",
                "\xE2\x80\xA6 (U+2026) as ..."}},
    TEntryCase{"NothingSensibleIsLeftOut", "a\xF0\x9F\x98\x80" "b", 0, "ab", {"\xF0\x9F\x98\x80 (U+1F600) left out"}},
    TEntryCase{"NotUtf8IsCodePage437AsItIs", "\xB0\xB1\xB2 \xDB", 0, "\xB0\xB1\xB2 \xDB", {}},
    TEntryCase{"NulIsLeftOut", std::string("a\0b", 3), 0, "ab", {"U+0000 left out"}},
    TEntryCase{"NulInCodePage437", std::string("\xB0\0", 2), 0, "\xB0", {"U+0000 left out"}},
    TEntryCase{"TabsToTheNextStop", "a\tb\t\tc", 0, "a       b               c", {}},
    TEntryCase{"TabsFromTheColumnGiven", "\tx", 3, "     x", {}},
    TEntryCase{"TabsCountColumnsPerLine", "abc\r\n\tx\n12\tz", 5, "abc\r\n        x\n12      z", {}},
    TEntryCase{"TabAfterLookAlikeCountsItsBytes", "\xE2\x80\xA6\tx", 0, "...     x", {"\xE2\x80\xA6 (U+2026) as ..."}},
    TEntryCase{"ControlBytesStay", "\x1B[0m\r\n", 0, "\x1B[0m\r\n", {}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(EnterText, TellsWhereTheFirstCharacterLeftOutStood)
{
    struct TCase {
        std::string Text;
        bool MultiLine;
        std::string Message;
    };
    // Lines and columns count from 1, columns in characters and not bytes, and CR LF is one break.
    const TCase cases[] = {
        {"ab\xF0\x9F\x98\x80", false, "U+1F600 \xF0\x9F\x98\x80 at column 3 has no code page 437 character"},
        {"x\r\ny\xF0\x9F\x98\x80\r\n\xE2\x82\xAC", true,
         "U+1F600 \xF0\x9F\x98\x80 at line 2, column 2 has no code page 437 character"},
        {std::string("one\ntwo\r\nthr\0ee", 15), true, "a NUL character at line 3, column 4 cannot be part of a text"},
    };
    for (const TCase& c : cases) {
        const TEnteredText entered = EnterText(c.Text);
        // Stops the test here on null, as the next line dereferences the pointer.
        ASSERT_NE(entered.LeftOut(), nullptr) << c.Text;
        EXPECT_EQ(LeftOutMessage(*entered.LeftOut(), c.MultiLine), c.Message);
    }
    // A look-alike is a change but leaves nothing out.
    EXPECT_EQ(EnterText("caf\xC3\xA9 \xE2\x80\x99").LeftOut(), nullptr);
}

TEST(EnterText, LookAlikesArePrintableAsciiForCharactersWithoutAGlyph)
{
    // A look-alike for a character with a glyph of its own would change text
    // that needs no change.
    for (char32_t ch = 0x80; ch < 0x10000; ++ch) {
        const std::optional<std::string_view> bytes = Transliteration(ch);
        if (!bytes)
            continue;
        EXPECT_FALSE(UnicodeToCp437(ch).has_value()) << CodePointName(ch);
        // The loop below would pass an empty replacement unnoticed.
        ASSERT_FALSE(bytes->empty()) << CodePointName(ch);
        for (const char c : *bytes)
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << CodePointName(ch);
    }
}
