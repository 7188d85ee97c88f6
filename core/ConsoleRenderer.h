#pragma once

#include "core/Layout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nfo {

/// The console's cell: one byte of code page 437 is 8 x 16 pixels.
inline constexpr int ConsoleCellWidth = 8;
inline constexpr int ConsoleCellHeight = 16;
/// A picture is never narrower than the sheet's frame.
inline constexpr int ConsoleMinColumns = SheetWidth;
inline constexpr int ConsoleMaxScale = 4;

/// Bounds of a picture, so that no input makes an unbounded one.
inline constexpr std::size_t MaxPictureColumns = 1000;
inline constexpr std::uint64_t MaxPicturePixels = 500'000'000;
/// No sheet within the bounds above has more bytes than this.
inline constexpr std::size_t MaxPictureInputBytes = 8 * 1024 * 1024;

/// The 16 pixel rows of one glyph, top first; bit 7 is the leftmost pixel and
/// a set bit is lit (white).
using TGlyphRows = std::array<std::uint8_t, ConsoleCellHeight>;

/// The glyph of every byte, taken from the 8 x 16 strike of the Terminus
/// bitmap font when the project was built. Byte 0x00 is blank.
const std::array<TGlyphRows, 256>& GlyphAtlas();
inline const TGlyphRows& GlyphRows(unsigned char byte) { return GlyphAtlas()[byte]; }

/// The grid a text takes: its lines are the pieces between line breaks (CR LF,
/// a lone LF or a lone CR), a final empty piece after a trailing break is not a
/// line, and an empty text is one empty line. Columns are the longest line's
/// bytes, at least ConsoleMinColumns.
struct TConsoleGrid {
    std::size_t Columns = ConsoleMinColumns;
    std::size_t Rows = 1;
};
TConsoleGrid MeasureConsole(std::string_view bytes);

/// Why a picture of `grid` at `scale` would be beyond the bounds above, or
/// nothing when it is within them.
std::optional<std::string> ConsolePictureOverLimit(const TConsoleGrid& grid, int scale);

/// The lines of `bytes` by the rules of MeasureConsole.
std::vector<std::string_view> ConsoleLines(std::string_view bytes);

/// A white-on-black picture, one bit per pixel, rows of Stride() bytes with the
/// leftmost pixel in bit 7 (a PNG 1-bit grey row, a QImage::Format_Mono line).
struct TConsoleImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Bits;

    std::size_t Stride() const { return static_cast<std::size_t>(Width) / 8; }
    bool IsLit(int x, int y) const
    {
        return (Bits[static_cast<std::size_t>(y) * Stride() + static_cast<std::size_t>(x) / 8] >> (7 - x % 8)) & 1;
    }
};

/// Draws one line as a band of ConsoleCellHeight * scale pixel rows, each
/// `columns * scale` bytes long (8 * scale pixels per cell); cells past the
/// end of the line are blank and bytes past `columns` are not drawn. `scale`
/// is 1 to ConsoleMaxScale. Lets a caller stream a large picture band by band.
void DrawConsoleLine(std::string_view line, std::size_t columns, int scale, std::uint8_t* band);

/// The whole text as a picture at `scale` (clamped to 1 to ConsoleMaxScale):
/// MeasureConsole's grid, every cell ConsoleCellWidth * scale by
/// ConsoleCellHeight * scale pixels. The caller bounds the size.
TConsoleImage RenderConsole(std::string_view bytes, int scale);

} // namespace nfo
