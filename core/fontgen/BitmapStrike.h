#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nfo::fontgen {

/// The glyphs of the 256 bytes of code page 437 from one bitmap strike, each in
/// a cell of Width x Height pixels (Width at most 8) whose baseline lies Ascent
/// rows below the top.
struct TBitmapStrike {
    int Width = 0;
    int Height = 0;
    int Ascent = 0;
    /// Height rows per byte, top first; bit 7 is the leftmost pixel.
    std::vector<std::uint8_t> Rows;

    std::uint8_t& Row(unsigned char byte, int y) { return Rows[static_cast<std::size_t>(byte * Height + y)]; }
    std::uint8_t Row(unsigned char byte, int y) const { return Rows[static_cast<std::size_t>(byte * Height + y)]; }
    bool IsLit(unsigned char byte, int x, int y) const { return (Row(byte, y) >> (7 - x)) & 1; }
};

/// Every byte's glyph from the `width` x `height` strike of the bitmap font at
/// `fontPath`, placed in the cell by the strike's baseline. Throws
/// std::runtime_error naming the font (and the byte) when the font cannot be
/// read, has no such strike, lacks a glyph or has one that does not fit the cell.
TBitmapStrike ReadStrike(const std::string& fontPath, int width, int height);

} // namespace nfo::fontgen
