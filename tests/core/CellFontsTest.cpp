/*
 * Checks three cell fonts against the bitmap strikes whose pixels they have to reproduce.
 * FontCases pairs each font's bytes with a function that builds its reference strike, and
 * TOpenFont opens those bytes in FreeType. One suite checks the face's properties and the
 * sanitizer's verdict; another draws all 256 bytes at four scales, hinted and unhinted, and
 * compares them pixel by pixel. A last test covers the console font's advance width.
 */
#include "core/CellFonts.h"
#include "core/ConsoleRenderer.h"
#include "core/Cp437.h"
#include "core/fontgen/BitmapStrike.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <tuple>

namespace {

using nfo::fontgen::TBitmapStrike;

// Builds the reference from the glyphs the console renderer uses, 16 row bytes for each of 256
// glyphs in byte order. With an ascent of 12, four of the 16 rows lie below the baseline.
TBitmapStrike ConsoleGlyphs()
{
    TBitmapStrike strike{nfo::ConsoleCellWidth, nfo::ConsoleCellHeight, 12, {}};
    for (int byte = 0; byte < 256; ++byte)
        for (const std::uint8_t row : nfo::GlyphRows(static_cast<unsigned char>(byte)))
            strike.Rows.push_back(row);
    return strike;
}

// The Terminus strikes as FreeType draws them, which is also how Qt drew them
// in the editors before there was a cell font.
TBitmapStrike Terminus() { return nfo::fontgen::ReadStrike(PLAKARTO_CONSOLE_FONT, 6, 12); }
TBitmapStrike TerminusBold() { return nfo::fontgen::ReadStrike(PLAKARTO_BOLD_FONT, 6, 12); }

// Font and Strike are functions, not values, so the Terminus files are read when a test asks for
// them and not while the static table below is set up.
struct TFontCase {
    const char* Name;
    std::string_view (*Font)();
    const char* Family;
    bool Bold;
    TBitmapStrike (*Strike)();
};

const TFontCase FontCases[] = {
    {"Console", [] { return nfo::ConsoleCellFont(); }, nfo::ConsoleCellFontFamily, false, ConsoleGlyphs},
    {"Small", [] { return nfo::SmallCellFont(false); }, nfo::SmallCellFontFamily, false, Terminus},
    {"SmallBold", [] { return nfo::SmallCellFont(true); }, nfo::SmallCellFontFamily, true, TerminusBold},
};

struct TLibraryDone {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct TFaceDone {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

// FreeType with one face opened from the font's bytes.
class TOpenFont {
public:
    // FreeType does not copy the bytes it is given, so they must outlive this object. If the face
    // can't be opened, Face() is null, which is why tests assert on it before use.
    explicit TOpenFont(std::string_view font)
    {
        FT_Library library = nullptr;
        EXPECT_EQ(FT_Init_FreeType(&library), 0);
        FLibrary.reset(library);
        FT_Face face = nullptr;
        EXPECT_EQ(FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(font.data()),
                      static_cast<FT_Long>(font.size()), 0, &face), 0);
        FFace.reset(face);
    }
    FT_Face Face() const { return FFace.get(); }

private:
    // Declared before the face so that it is destroyed after it: FT_Done_FreeType also frees the
    // library's faces, and FT_Done_Face would then run on a freed one.
    std::unique_ptr<FT_LibraryRec_, TLibraryDone> FLibrary;
    std::unique_ptr<FT_FaceRec_, TFaceDone> FFace;
};

class CellFontsTest : public ::testing::TestWithParam<TFontCase> {};

TEST_P(CellFontsTest, IsAFixedPitchFaceOfItsFamilyAndWeight)
{
    const TOpenFont font(GetParam().Font());
    const FT_Face face = font.Face();
    ASSERT_NE(face, nullptr);
    EXPECT_STREQ(face->family_name, GetParam().Family);
    // Small and SmallBold share a family name, so this flag is what tells them apart.
    EXPECT_EQ((face->style_flags & FT_STYLE_FLAG_BOLD) != 0, GetParam().Bold);
    EXPECT_TRUE(FT_IS_SCALABLE(face));
    EXPECT_TRUE(FT_IS_FIXED_WIDTH(face));
}

// Chromium drops a web font that its sanitizer refuses, and would draw the
// sheet in another font.
TEST_P(CellFontsTest, PassesTheBrowsersFontSanitizer)
{
    if (std::string(PLAKARTO_OTS_SANITIZE).empty())
        GTEST_SKIP() << "ots-sanitize (Debian package opentype-sanitizer) is not installed";
    const nfo::test::TTempDir dir;
    nfo::test::Spit(dir.Path("cells.ttf"), std::string(GetParam().Font()));
    const nfo::test::TRunResult run =
        nfo::test::RunProgram(PLAKARTO_OTS_SANITIZE, {dir.Path("cells.ttf"), dir.Path("sanitized.ttf")});
    EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
}

INSTANTIATE_TEST_SUITE_P(Fonts, CellFontsTest, ::testing::ValuesIn(FontCases),
    [](const auto& info) { return std::string(info.param.Name); });

class CellFontsDrawTest : public ::testing::TestWithParam<std::tuple<TFontCase, int, FT_Int32>> {};

// Drawn monochrome at a whole multiple of the cell height, as the exporters
// and the editors draw them, every byte gives exactly its strike's pixels, each
// scaled by that multiple, in a cell whose baseline is the strike's.
TEST_P(CellFontsDrawTest, DrawsEveryByteAsItsStrikesPixels)
{
    const auto& [fontCase, scale, hinting] = GetParam();
    const TBitmapStrike strike = fontCase.Strike();
    const TOpenFont font(fontCase.Font());
    const FT_Face face = font.Face();
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(strike.Height * scale)), 0);
    // One cell is one em: the rows of a sheet touch.
    EXPECT_EQ(face->size->metrics.ascender, strike.Ascent * scale * 64);
    // Metrics are in 1/64 pixel, and the descender is negative. For the console font at scale 2
    // they are 12 * 2 * 64 = 1536 and (12 - 16) * 2 * 64 = -512.
    EXPECT_EQ(face->size->metrics.descender, (strike.Ascent - strike.Height) * scale * 64);

    const int width = strike.Width * scale;
    const int height = strike.Height * scale;
    for (int byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<unsigned char>(byte);
        const char32_t ch = nfo::Cp437ToUnicode(b);
        // Index 0 is the font's missing-glyph shape, which would otherwise be drawn without an
        // error.
        ASSERT_NE(FT_Get_Char_Index(face, ch), 0u) << byte;
        ASSERT_EQ(FT_Load_Char(face, ch, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | hinting), 0) << byte;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        // Starts all dark; a blank glyph has an empty bitmap and leaves it so.
        std::vector<bool> drawn(static_cast<std::size_t>(width * height));
        int outside = 0;
        for (unsigned y = 0; y < bitmap.rows; ++y) {
            for (unsigned x = 0; x < bitmap.width; ++x) {
                // Monochrome rows hold eight pixels a byte, leftmost in the highest bit: x = 10 is
                // byte 1, shifted right by 5.
                if (!((bitmap.buffer[static_cast<long>(y) * bitmap.pitch + x / 8] >> (7 - x % 8)) & 1))
                    continue;
                const int cx = slot->bitmap_left + static_cast<int>(x);
                // The bitmap covers only the inked box, and bitmap_top counts upwards from the
                // baseline. In the console font at scale 1, a box with top 12 starts at cell row
                // 12 - 12 = 0.
                const int cy = strike.Ascent * scale - slot->bitmap_top + static_cast<int>(y);
                if (cx < 0 || cx >= width || cy < 0 || cy >= height)
                    ++outside;
                else
                    drawn[static_cast<std::size_t>(cy * width + cx)] = true;
            }
        }
        int wrong = outside;
        // Counts missing and surplus pixels alike, on top of those outside the cell. At scale 3,
        // drawn columns 0 to 2 all map to strike column 0.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                wrong += drawn[static_cast<std::size_t>(y * width + x)] != strike.IsLit(b, x / scale, y / scale);
        EXPECT_EQ(wrong, 0) << "byte " << byte;
    }
}

// The console font's cells sit side by side on whole pixels.
TEST(ConsoleCellFontTest, AdvanceIsExactlyHalfAnEm)
{
    const TOpenFont font(nfo::ConsoleCellFont());
    ASSERT_NE(font.Face(), nullptr);
    // A whole number of font units for each of the 16 pixel rows lets cell edges fall on pixels
    // without rounding.
    EXPECT_EQ(font.Face()->units_per_EM % nfo::ConsoleCellHeight, 0);
    for (const int scale : {1, 2, 3, 4}) {
        ASSERT_EQ(FT_Set_Pixel_Sizes(font.Face(), 0, static_cast<FT_UInt>(nfo::ConsoleCellHeight * scale)), 0);
        for (const char32_t ch : {U'\u2588', U'A', U' '}) {
            ASSERT_EQ(FT_Load_Char(font.Face(), ch, FT_LOAD_NO_HINTING), 0);
            EXPECT_EQ(font.Face()->glyph->advance.x, nfo::ConsoleCellWidth * scale * 64) << scale;
            // This advance is in 1/65536 pixel and the one above in 1/64, so at scale 1 they are
            // 524288 and 512.
            EXPECT_EQ(font.Face()->glyph->linearHoriAdvance, nfo::ConsoleCellWidth * scale * 65536) << scale;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, CellFontsDrawTest,
    ::testing::Combine(::testing::ValuesIn(FontCases), ::testing::Values(1, 2, 3, 4),
        ::testing::Values(FT_LOAD_DEFAULT, FT_LOAD_NO_HINTING)),
    [](const auto& info) {
        // Test names must be unique and may hold only letters, digits and underscores, as in
        // SmallBold_x3_hinted.
        return std::string(std::get<0>(info.param).Name) + "_x" + std::to_string(std::get<1>(info.param)) +
               (std::get<2>(info.param) == FT_LOAD_NO_HINTING ? "_unhinted" : "_hinted");
    });

} // namespace
