/*
 * Encodes the sheet as a one-bit PNG in memory with libpng. EncodePng owns the objects with
 * destructors, the sink and a band of pixels one text line high. EncodeRows draws each line into
 * the band and writes out its pixel rows before the next line overwrites them. An error goes
 * through PngError, which leaves its message in the sink and jumps back into EncodeRows.
 */
#include "files/PngExporter.h"

#include "core/ConsoleRenderer.h"
#include "files/PictureLayout.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <new>
#include <vector>

namespace nfo {

namespace {

struct TPngSink {
    std::string Bytes;
    // A fixed array, so that keeping a message needs no allocation; longer ones are cut to 199
    // characters.
    char Error[200] = "";
};

// Plain pointers and numbers, so that a longjmp through EncodeRows has nothing to destroy.
struct TPngJob {
    const std::vector<std::string_view>* Lines;
    std::size_t Columns;
    int Scale;
    std::uint8_t* Band;
};

// No exception may enter libpng's C frames, and png_error must not jump out of a catch handler.
// The failure is therefore noted first and reported once the handler has ended.
void AppendPngData(png_structp png, png_bytep data, png_size_t size)
{
    auto* sink = static_cast<TPngSink*>(png_get_io_ptr(png));
    bool stored = true;
    try {
        sink->Bytes.append(reinterpret_cast<const char*>(data), size);
    } catch (const std::bad_alloc&) {
        stored = false;
    }
    if (!stored)
        png_error(png, "out of memory");
}

// Given to libpng on purpose: with a null flush function it would use its default, which treats
// the io pointer as a FILE.
void FlushPngData(png_structp) {}

void PngError(png_structp png, png_const_charp message)
{
    auto* sink = static_cast<TPngSink*>(png_get_error_ptr(png));
    std::snprintf(sink->Error, sizeof sink->Error, "%s", message);
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp, so no object with a destructor may live in
// this frame.
bool EncodeRows(png_structp png, png_infop info, const TPngJob& job)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // A byte holds eight pixels, so 80 columns at scale 2 make rows of 160 bytes, or 1280 pixels.
    const std::size_t stride = job.Columns * static_cast<std::size_t>(job.Scale);
    const int bandRows = ConsoleCellHeight * job.Scale;
    // PNG allows no height of zero, so an empty sheet is drawn as one blank line.
    const std::size_t rows = job.Lines->empty() ? 1 : job.Lines->size();
    png_set_IHDR(png, info, static_cast<png_uint_32>(stride * 8), static_cast<png_uint_32>(rows * bandRows), 1,
        PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // One bit a pixel, no filter and the fastest deflate: a sheet is mostly
    // black and repeats its rows, so this is small anyway and many times faster.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, Z_BEST_SPEED);
    png_write_info(png, info);
    for (std::size_t line = 0; line < rows; ++line) {
        DrawConsoleLine(job.Lines->empty() ? std::string_view() : (*job.Lines)[line], job.Columns, job.Scale, job.Band);
        for (int row = 0; row < bandRows; ++row)
            png_write_row(png, job.Band + static_cast<std::size_t>(row) * stride);
    }
    png_write_end(png, info);
    return true;
}

} // namespace

std::string EncodePng(std::string document, const TExportOptions& options)
{
    const auto [scale, grid, lines] = LayOutPicture(document, options.Scale);
    std::vector<std::uint8_t> band(grid.Columns * static_cast<std::size_t>(scale) * ConsoleCellHeight * scale);
    TPngSink sink;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        // Also reached when `png` itself is null, which libpng accepts here.
        png_destroy_write_struct(&png, nullptr);
        throw std::bad_alloc();
    }
    png_set_write_fn(png, &sink, AppendPngData, FlushPngData);
    const bool done = EncodeRows(png, info, TPngJob{&lines, grid.Columns, scale, band.data()});
    // Freed before the result is looked at, so that the throw below leaks nothing.
    png_destroy_write_struct(&png, &info);
    if (!done)
        throw std::runtime_error(std::string("Cannot make the PNG picture: ") + sink.Error);
    // A member is not moved implicitly on return, so without the move the picture would be copied.
    return std::move(sink.Bytes);
}

namespace {

constexpr std::string_view PngExtensions[] = {"png"};

} // namespace

const TExporter PngExporter{"png", PngExtensions, "PNG Pictures", true, EncodePng, false, true};

} // namespace nfo
