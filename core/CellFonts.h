#pragma once

#include <string_view>

namespace nfo {

// TrueType fonts made from bitmap strikes when the project was built: each lit
// pixel is a square outline, each byte of code page 437 sits at the Unicode
// character of its glyph (Cp437ToUnicode), every advance is one cell and one em
// is one cell high with no line gap, so rows touch. Drawn without antialiasing
// at a whole multiple of the cell height, a glyph is exactly the strike's
// pixels, each scaled by that multiple.

/// The console glyphs (GlyphAtlas, the PNG's pixels): 2048 units per em, 128
/// per pixel, so a 16-pixel em is one 8 x 16 cell. Advance half an em (1024),
/// ascent 1536 and descent 512 (12 and 4 pixels), byte 0x00 blank.
std::string_view ConsoleCellFont();
inline constexpr char ConsoleCellFontFamily[] = "Plakarto Console";

/// The Terminus 6 x 12 strike, regular or bold, for text at the size of the
/// window's: 1536 units per em, 128 per pixel, ascent 10 pixels; each advance
/// is one unit over the cell, which keeps FreeType from making a column a hair
/// narrower than its pixels at sizes whose scale it rounds down.
std::string_view SmallCellFont(bool bold);
inline constexpr char SmallCellFontFamily[] = "Plakarto Cells";

} // namespace nfo
