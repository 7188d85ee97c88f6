/*
 * Turns one fixed-size bitmap strike of a font file into a table of 256 code page 437 glyphs, one
 * byte per pixel row. ReadStrike opens the font and selects the strike before any glyph is loaded,
 * since both the ascent and the glyph bitmaps depend on the selected size. DrawGlyph then fills
 * the table byte by byte. The first failure throws, so a partly drawn strike is never returned.
 */
#include "core/fontgen/BitmapStrike.h"

#include "core/Cp437.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace nfo::fontgen {
namespace {

struct TLibraryDone {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct TFaceDone {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

// Both dimensions must match exactly, with no nearest size or scaling; false also covers a
// matching strike that FreeType fails to select.
bool SelectStrike(FT_Face face, int width, int height)
{
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        const FT_Bitmap_Size& size = face->available_sizes[i];
        if (size.height == height && size.width == width)
            return FT_Select_Size(face, i) == 0;
    }
    return false;
}

// Why the glyph of `ch` cannot be drawn into its cell, or empty when it was.
std::string DrawGlyph(FT_Face face, char32_t ch, TBitmapStrike& strike, unsigned char byte)
{
    const FT_UInt index = FT_Get_Char_Index(face, ch);
    // Index 0 is the font's missing-glyph picture, which would otherwise be drawn as if it were
    // the character.
    if (index == 0)
        return "no glyph";
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
        return "glyph cannot be loaded";
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // A blank glyph such as a space may have no rows, so its pixel mode does not matter.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.rows > 0)
        return "not a bitmap glyph";
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        // The pitch is signed, so the product is taken as a signed long; unsigned arithmetic would
        // wrap on a negative pitch.
        const unsigned char* row = bitmap.buffer + static_cast<long>(y) * bitmap.pitch;
        for (unsigned x = 0; x < bitmap.width; ++x) {
            if (!((row[x / 8] >> (7 - x % 8)) & 1))
                continue;
            // A pixel outside the cell would be cut off on screen.
            const int cy = strike.Ascent - slot->bitmap_top + static_cast<int>(y);
            // With Ascent 12 and bitmap_top 9, bitmap row 0 lands on cell row 3.
            const int cx = slot->bitmap_left + static_cast<int>(x);
            if (cy < 0 || cy >= strike.Height || cx < 0 || cx >= strike.Width)
                return "glyph does not fit the cell";
            // The leftmost pixel is the high bit: column 0 sets 0x80, column 7 sets 0x01.
            strike.Row(byte, cy) |= static_cast<std::uint8_t>(0x80u >> cx);
        }
    }
    return {};
}

} // namespace

TBitmapStrike ReadStrike(const std::string& fontPath, int width, int height)
{
    const std::string strikeName = std::to_string(width) + " x " + std::to_string(height);
    // A pixel row is a single byte.
    if (width > 8)
        throw std::runtime_error("a " + strikeName + " cell is wider than 8 pixels");
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0)
        throw std::runtime_error("FreeType cannot start");
    const std::unique_ptr<FT_LibraryRec_, TLibraryDone> library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), fontPath.c_str(), 0, &rawFace) != 0)
        throw std::runtime_error("cannot open the font " + fontPath);
    // Declared after the library so that it is destroyed first: a face must be released before its
    // library.
    const std::unique_ptr<FT_FaceRec_, TFaceDone> face(rawFace);
    if (!SelectStrike(face.get(), width, height))
        throw std::runtime_error(fontPath + " has no " + strikeName + " bitmap strike");

    TBitmapStrike strike;
    strike.Width = width;
    strike.Height = height;
    // FreeType gives the ascender in 1/64 pixels, so 768 becomes 12.
    strike.Ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    strike.Rows.assign(static_cast<std::size_t>(256 * height), 0);
    for (unsigned byte = 0; byte < 256; ++byte) {
        const char32_t ch = Cp437ToUnicode(static_cast<unsigned char>(byte));
        const std::string error = DrawGlyph(face.get(), ch, strike, static_cast<unsigned char>(byte));
        if (!error.empty()) {
            char what[16];
            std::snprintf(what, sizeof what, "byte 0x%02X", byte);
            throw std::runtime_error(std::string(what) + " (" + CodePointName(ch) + ") in the " + strikeName + " strike of "
                + fontPath + ": " + error);
        }
    }
    return strike;
}

} // namespace nfo::fontgen
