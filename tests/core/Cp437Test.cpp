/*
 * Checks the conversion between code page 437 bytes and Unicode in both directions, and the two
 * UTF-8 exports. The exports differ in CR and LF: Cp437ToUtf8 turns them into glyphs,
 * Cp437TextToUtf8 keeps them as line breaks.
 */
#include "core/Cp437.h"

#include <gtest/gtest.h>

#include <string>

using namespace nfo;

namespace {

// The code points of a UTF-8 text; the test's own decoder, for checking the export.
std::u32string DecodeUtf8(const std::string& text)
{
    // Expects complete, well-formed sequences and does not check for them. E2 98 BA has a length
    // of 3: the lead keeps 0x02, then 0x98 and 0xBA add six bits each, which gives U+263A.
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t ch = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            ch = (ch << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out += ch;
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::string AllBytes()
{
    std::string bytes;
    for (unsigned byte = 0; byte < 256; ++byte)
        bytes += static_cast<char>(byte);
    return bytes;
}

} // namespace

TEST(Cp437Test, Utf8ExportOfAllBytesIsEachGlyphInTurn)
{
    const std::u32string glyphs = DecodeUtf8(Cp437ToUtf8(AllBytes()));
    ASSERT_EQ(glyphs.size(), 256u);
    for (unsigned byte = 0; byte < 256; ++byte) {
        EXPECT_EQ(glyphs[byte], Cp437ToUnicode(static_cast<unsigned char>(byte))) << "byte " << byte;
        // The way back must lead to the same byte, so no two bytes may share a code point.
        EXPECT_EQ(UnicodeToCp437(glyphs[byte]), static_cast<unsigned char>(byte)) << "byte " << byte;
    }
}

TEST(Cp437Test, Utf8ExportOfKnownGlyphs)
{
    EXPECT_EQ(Cp437ToUtf8("\x01\x0B\x7F"), "\u263A\u2642\u2302");
    EXPECT_EQ(Cp437ToUtf8("\xB0\xB1\xB2\xDB"), "\u2591\u2592\u2593\u2588");
    EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xBB\xBA"), "\u2554\u2550\u2557\u2551");
    EXPECT_EQ(Cp437ToUtf8("Az~"), "Az~");
    EXPECT_EQ(Cp437ToUtf8("\x0D\x0A"), "\u266A\u25D9");
}

TEST(Cp437Test, TextExportKeepsLineBreaks)
{
    EXPECT_EQ(Cp437TextToUtf8("\xDB\r\n\x01\r\n"), "\u2588\r\n\u263A\r\n");
}

TEST(Cp437Test, CharacterWithoutAByteIsRefused)
{
    EXPECT_EQ(UnicodeToCp437(U'\u20AC'), std::nullopt); // €
    EXPECT_EQ(UnicodeToCp437(U'\u2588'), static_cast<unsigned char>(0xDB));
}
