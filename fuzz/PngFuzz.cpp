// The PNG export of any sheet at any scale, read back with libpng: a one-bit
// grey picture of the console's grid whose every pixel is its glyph's, or a
// refusal exactly when the picture would be beyond the bounds.

#include "core/ConsoleRenderer.h"
#include "files/Exporters.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace nfo;

void Check(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "PNG: %s\n", what);
    std::abort();
}

// Larger pictures are within the bounds but slow each run down; that they are
// not refused is still checked.
constexpr std::uint64_t PixelsPerRun = 1'000'000;

// Reads four bytes from `at`, highest first, as PNG stores its numbers: 00 00 02 80 gives 640. The
// caller must make sure that `at + 4` is within `bytes`.
std::uint32_t BigEndian(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    // Without the cast, a byte of 0x80 or more could be negative where char is signed, and its
    // sign bits would overwrite the bytes already read.
    for (std::size_t i = at; i < at + 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    TExportOptions options;
    // The range goes one past the valid scales at both ends, so that the export's own clamping is
    // tested against the clamp below.
    options.Scale = in.ConsumeIntegralInRange(0, ConsoleMaxScale + 1);
    const std::string document = in.ConsumeRemainingBytesAsString();
    const TExporter* exporter = FindExporter("png");
    Check(exporter && exporter->DrawsPicture && exporter->Binary, "no PNG export in the table");

    const int scale = std::clamp(options.Scale, 1, ConsoleMaxScale);
    const TConsoleGrid grid = MeasureConsole(document);
    if (ConsolePictureOverLimit(grid, scale)) {
        bool refused = false;
        // Only TPictureLimitError counts as a refusal; any other exception leaves the harness and
        // fails the run.
        try {
            exporter->Encode(document, options);
        } catch (const TPictureLimitError&) {
            refused = true;
        }
        Check(refused, "a picture beyond the bounds is made");
        return 0;
    }
    const std::uint64_t width = grid.Columns * ConsoleCellWidth * static_cast<std::uint64_t>(scale);
    const std::uint64_t height = grid.Rows * ConsoleCellHeight * static_cast<std::uint64_t>(scale);
    if (width * height > PixelsPerRun)
        return 0;

    // Not in a try block: a refusal of a picture within the bounds ends the run as a failure.
    const std::string png = exporter->Encode(document, options);
    // The signature and the whole IHDR chunk take 33 bytes, so the size test comes first and
    // covers the fixed offsets read below.
    Check(png.size() > 33 && png.compare(12, 4, "IHDR") == 0, "no PNG header");
    Check(BigEndian(png, 16) == width && BigEndian(png, 20) == height, "the picture is not the grid's size");
    Check(png[24] == 1 && png[25] == 0, "the picture is no one-bit grey");

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Check(png_image_begin_read_from_memory(&image, png.data(), png.size()) != 0, "libpng cannot read the picture");
    // libpng widens the one-bit samples to a byte each, 0 or 255, the two values compared below.
    image.format = PNG_FORMAT_GRAY;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    Check(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0, "libpng cannot read the pixels");

    std::vector<std::string_view> lines = ConsoleLines(document);
    if (lines.empty())
        lines.emplace_back();
    // This must hold before the loop, which picks lines by pixel row without a bounds check.
    Check(lines.size() == grid.Rows, "the grid's rows are not the lines");
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::string_view line = lines[y / (ConsoleCellHeight * static_cast<std::uint32_t>(scale))];
        // Unscaled first, then taken within the cell: at scale 3, y = 7 is row 2.
        const int glyphRow = static_cast<int>(y / static_cast<std::uint32_t>(scale) % ConsoleCellHeight);
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t column = x / (ConsoleCellWidth * static_cast<std::uint32_t>(scale));
            const unsigned bit = x / static_cast<std::uint32_t>(scale) % 8;
            // Columns past the line's end are dark, and testing them first keeps `line[column]` in
            // range. The top bit is the leftmost pixel: at scale 2, x = 5 is bit 2, shifted down
            // by 5.
            const bool lit = column < line.size() &&
                             (GlyphRows(static_cast<unsigned char>(line[column]))[glyphRow] >> (7 - bit)) & 1;
            const png_byte grey = pixels[static_cast<std::size_t>(y) * width + x];
            Check(grey == (lit ? 255 : 0), "a pixel is not its glyph's");
        }
    }
    return 0;
}
