#pragma once

#include "core/ConsoleRenderer.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <png.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace nfo::test {

/// A picture another program drew, one grey byte a pixel.
struct TDrawnPicture {
    bool Ok = false;
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Grey;

    bool IsLit(int x, int y) const { return Grey[static_cast<std::size_t>(y) * Width + x] > 127; }
};

/// A PNG file, its colours and alpha flattened to grey; without `pixels`
/// only its size.
inline TDrawnPicture ReadPngFile(const std::string& path, bool pixels = true)
{
    TDrawnPicture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return picture;
    picture.Width = static_cast<int>(image.width);
    picture.Height = static_cast<int>(image.height);
    if (!pixels) {
        png_image_free(&image);
        picture.Ok = true;
        return picture;
    }
    image.format = PNG_FORMAT_GRAY;
    picture.Grey.resize(PNG_IMAGE_SIZE(image));
    picture.Ok = png_image_finish_read(&image, nullptr, picture.Grey.data(), 0, nullptr) != 0;
    return picture;
}

/// A binary grey PNM file (P5), as pdftoppm -gray writes it.
inline TDrawnPicture ReadPgmFile(const std::string& path)
{
    TDrawnPicture picture;
    const std::string bytes = Slurp(path);
    std::istringstream in(bytes);
    std::string magic;
    int maximum = 0;
    in >> magic >> picture.Width >> picture.Height >> maximum;
    in.get();
    const auto size = static_cast<std::size_t>(picture.Width) * static_cast<std::size_t>(picture.Height);
    if (magic != "P5" || maximum != 255 || !in || bytes.size() - static_cast<std::size_t>(in.tellg()) != size)
        return picture;
    picture.Grey.assign(bytes.end() - static_cast<std::ptrdiff_t>(size), bytes.end());
    picture.Ok = true;
    return picture;
}

/// The pixels of `drawn` that differ from rows `firstRow` on of `expected`
/// (the whole of `drawn`), or -1 when `drawn` is missing or its size is not
/// that of its part of `expected`.
inline long DifferentPixels(const TDrawnPicture& drawn, const TConsoleImage& expected, int firstRow = 0)
{
    if (!drawn.Ok || drawn.Width != expected.Width || firstRow + drawn.Height > expected.Height)
        return -1;
    long different = 0;
    for (int y = 0; y < drawn.Height; ++y)
        for (int x = 0; x < drawn.Width; ++x)
            different += drawn.IsLit(x, y) != expected.IsLit(x, firstRow + y);
    return different;
}

} // namespace nfo::test
