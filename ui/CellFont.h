#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace nfo::ui {

/// The 256 glyphs of a bitmap strike of code page 437, each in a cell of
/// Width x Height pixels whose baseline lies Ascent rows below the top.
struct TBitmapStrike {
    int Width = 0;
    int Height = 0;
    int Ascent = 0;
    /// Byte by byte, each glyph's rows top first: 1 where a pixel is lit.
    std::vector<std::uint8_t> Pixels;

    TBitmapStrike(int width, int height, int ascent);
    bool IsLit(unsigned char byte, int x, int y) const;
    void Light(unsigned char byte, int x, int y);
};

/// A TrueType font whose glyphs are the strike's lit pixels as squares, each
/// byte under the character of its glyph, every advance one cell wide.
///
/// Qt draws bitmap strikes at one size only and, on a HiDPI screen, spaces the
/// small glyphs out. Squares drawn without antialiasing at a whole multiple of
/// the cell height come out as exactly the strike's pixels, each scaled by
/// that multiple, in every widget that shows text.
QByteArray BuildCellFont(const TBitmapStrike& strike, const QString& family, bool bold);

} // namespace nfo::ui
