// The console renderer on any sheet within the picture bounds.

#include "core/ConsoleRenderer.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Larger pictures are within the bounds but slow each run down; the grid and
// the bounds are still checked for them.
constexpr std::uint64_t PixelsPerRun = 300'000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace nfo;
    FuzzedDataProvider in(data, size);
    const int scale = in.ConsumeIntegralInRange(1, ConsoleMaxScale);
    const std::string bytes = in.ConsumeRemainingBytesAsString();

    const TConsoleGrid grid = MeasureConsole(bytes);
    auto lines = ConsoleLines(bytes);
    if (lines.empty())
        lines.emplace_back(); // the empty text is one empty line
    Check(lines.size() == grid.Rows);
    std::size_t longest = 0;
    for (std::string_view line : lines)
        longest = std::max(longest, line.size());
    Check(grid.Columns == std::max<std::size_t>(longest, ConsoleMinColumns));

    if (ConsolePictureOverLimit(grid, scale))
        return 0;
    const std::uint64_t width = grid.Columns * ConsoleCellWidth * static_cast<std::uint64_t>(scale);
    const std::uint64_t height = grid.Rows * ConsoleCellHeight * static_cast<std::uint64_t>(scale);
    if (width * height > PixelsPerRun)
        return 0;

    const TConsoleImage image = RenderConsole(bytes, scale);
    Check(static_cast<std::uint64_t>(image.Width) == width && static_cast<std::uint64_t>(image.Height) == height);
    Check(image.Bits.size() == image.Stride() * static_cast<std::size_t>(image.Height));
    // Every pixel is its glyph's, scaled; cells past a line's end are dark.
    for (int y = 0; y < image.Height; ++y) {
        const std::string_view line = lines[static_cast<std::size_t>(y / (ConsoleCellHeight * scale))];
        const int glyphRow = y / scale % ConsoleCellHeight;
        for (int x = 0; x < image.Width; ++x) {
            const std::size_t column = static_cast<std::size_t>(x / (ConsoleCellWidth * scale));
            const bool lit = column < line.size() &&
                             (GlyphRows(static_cast<unsigned char>(line[column]))[glyphRow] >> (7 - x / scale % 8)) & 1;
            Check(image.IsLit(x, y) == lit);
        }
    }
    return 0;
}
