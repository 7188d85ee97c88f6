/*
 * Turns text bytes into a white-on-black bitmap, one bit per pixel, by copying 8 x 16 glyph rows
 * into horizontal bands, one band per text line. The grid is measured first, because the widest
 * line sets the row stride that all bands share. RenderConsole does both steps for a picture held
 * in memory, while DrawConsoleLine alone serves a caller that streams bands. The glyphs and
 * widening tables are constants, so calls share no changing state.
 */
#include "core/ConsoleRenderer.h"

#include "core/AnyBreakLines.h"

#include <algorithm>
#include <cstring>

namespace nfo {

namespace detail {
// Generated at build time by plakarto-fontgen (core/fontgen).
extern const std::array<TGlyphRows, 256> ConsoleGlyphs;
} // namespace detail

namespace {

// Each glyph row byte widened by a scale: bit i becomes `scale` bits, written as
// `scale` bytes, most significant first.
using TWide = std::array<std::array<std::uint8_t, ConsoleMaxScale>, 256>;

// Shifts in each bit `scale` times, from bit 7 down. At scale 2 the value 0x81 becomes 0xC003,
// stored as 0xC0, 0x03. Scale 4 fills all 32 bits of `wide`, so a larger ConsoleMaxScale needs a
// wider type.
constexpr TWide Widen(int scale)
{
    TWide table{};
    for (unsigned value = 0; value < 256; ++value) {
        std::uint32_t wide = 0;
        for (int bit = 7; bit >= 0; --bit)
            for (int i = 0; i < scale; ++i)
                wide = (wide << 1) | ((value >> bit) & 1u);
        for (int i = 0; i < scale; ++i)
            table[value][i] = static_cast<std::uint8_t>(wide >> (8 * (scale - 1 - i)));
    }
    return table;
}

// Indexed by the scale itself; the empty entry 0 keeps the others in place. The list must grow
// with ConsoleMaxScale, since an entry left out would be all zeros and draw blank cells.
constexpr std::array<TWide, ConsoleMaxScale + 1> Wide = {TWide{}, Widen(1), Widen(2), Widen(3), Widen(4)};

int ClampScale(int scale)
{
    return std::clamp(scale, 1, ConsoleMaxScale);
}

} // namespace

const std::array<TGlyphRows, 256>& GlyphAtlas()
{
    return detail::ConsoleGlyphs;
}

TConsoleGrid MeasureConsole(std::string_view bytes)
{
    TConsoleGrid grid;
    std::size_t rows = 0;
    ForEachLine(bytes, [&](std::string_view line) {
        ++rows;
        grid.Columns = std::max(grid.Columns, line.size());
    });
    grid.Rows = std::max<std::size_t>(rows, 1);
    return grid;
}

std::optional<std::string> ConsolePictureOverLimit(const TConsoleGrid& grid, int scale)
{
    if (grid.Columns > MaxPictureColumns)
        return "a line of " + std::to_string(grid.Columns) + " bytes is wider than the limit of "
            + std::to_string(MaxPictureColumns) + " columns; nothing written";
    const std::uint64_t width = grid.Columns * ConsoleCellWidth * static_cast<std::uint64_t>(scale);
    const std::uint64_t height = grid.Rows * ConsoleCellHeight * static_cast<std::uint64_t>(scale);
    // At 78 columns and scale 4 a text row costs 2496 x 64 pixels, so 3130 rows pass and 3131 are
    // refused.
    if (width * height > MaxPicturePixels)
        return std::to_string(grid.Rows) + " lines at scale " + std::to_string(scale) + " make a picture of "
            + std::to_string(width) + " x " + std::to_string(height) + " pixels, over the limit of "
            + std::to_string(MaxPicturePixels / 1'000'000) + " megapixels; nothing written";
    return std::nullopt;
}

std::vector<std::string_view> ConsoleLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    ForEachLine(bytes, [&](std::string_view line) { lines.push_back(line); });
    return lines;
}

void DrawConsoleLine(std::string_view line, std::size_t columns, int scale, std::uint8_t* band)
{
    scale = ClampScale(scale);
    const auto& glyphs = detail::ConsoleGlyphs;
    const std::size_t used = std::min(line.size(), columns);
    // Unsigned, because bytes from 0x80 up would become negative indexes where char is signed.
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    const std::size_t stride = columns * static_cast<std::size_t>(scale);
    for (int y = 0; y < ConsoleCellHeight; ++y) {
        std::uint8_t* row = band + static_cast<std::size_t>(y * scale) * stride;
        if (scale == 1) {
            for (std::size_t c = 0; c < used; ++c)
                row[c] = glyphs[bytes[c]][y];
        } else {
            const TWide& wide = Wide[scale];
            std::uint8_t* out = row;
            for (std::size_t c = 0; c < used; ++c, out += scale)
                std::memcpy(out, wide[glyphs[bytes[c]][y]].data(), static_cast<std::size_t>(scale));
        }
        // Blanks the cells past the line's end, so a band buffer reused after a longer line keeps
        // none of its pixels.
        std::memset(row + used * scale, 0, (columns - used) * scale);
        // The first pixel row is complete here, so scaling in height is only copying it.
        for (int copy = 1; copy < scale; ++copy)
            std::memcpy(row + copy * stride, row, stride);
    }
}

TConsoleImage RenderConsole(std::string_view bytes, int scale)
{
    // Clamped before the sizes are computed, so that the buffer and the bands use the same scale
    // as DrawConsoleLine, which clamps too.
    scale = ClampScale(scale);
    const TConsoleGrid grid = MeasureConsole(bytes);
    TConsoleImage image;
    image.Width = static_cast<int>(grid.Columns) * ConsoleCellWidth * scale;
    image.Height = static_cast<int>(grid.Rows) * ConsoleCellHeight * scale;
    image.Bits.assign(image.Stride() * static_cast<std::size_t>(image.Height), 0);
    // For 78 columns at scale 2 the stride is 156 bytes and a band has 32 pixel rows, so `band`
    // moves 4992 bytes per line.
    const std::size_t bandBytes = image.Stride() * static_cast<std::size_t>(ConsoleCellHeight * scale);
    std::uint8_t* band = image.Bits.data();
    ForEachLine(bytes, [&](std::string_view line) {
        DrawConsoleLine(line, grid.Columns, scale, band);
        band += bandBytes;
    });
    return image;
}

} // namespace nfo
