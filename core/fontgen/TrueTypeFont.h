#pragma once

#include "core/fontgen/BitmapStrike.h"

#include <string>

namespace nfo::fontgen {

/// What a cell font is called and how its units relate to the strike's pixels.
struct TCellFontStyle {
    std::string Family;
    bool Bold = false;
    /// Font units per strike pixel; one em is the cell's height.
    int UnitsPerPixel = 128;
    /// Font units added to the cell's width in each advance.
    int ExtraAdvance = 0;
};

/// A TrueType font whose glyphs are the strike's lit pixels as squares, each
/// byte under the Unicode character of its glyph, every advance one cell wide
/// (plus ExtraAdvance). Drawn without antialiasing at a whole multiple of the
/// cell height, it gives exactly the strike's pixels, each scaled by that
/// multiple.
std::string CellFont(const TBitmapStrike& strike, const TCellFontStyle& style);

} // namespace nfo::fontgen
