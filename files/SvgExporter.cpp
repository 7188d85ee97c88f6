#include "files/SvgExporter.h"

#include "core/CellFonts.h"
#include "core/ConsoleRenderer.h"
#include "files/MarkupText.h"
#include "files/PictureLayout.h"
#include "files/UrlFinder.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

namespace nfo {

namespace {

template <typename TNumber>
void AppendNumber(std::string& out, TNumber value)
{
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// The lit pixels of a glyph as rectangles, in path commands relative to the
// top left corner of its cell: a run of pixels on a row, grown down over the
// rows that have the same run. Each rectangle moves from where the last one
// started, since a closed subpath leaves the pen there.
std::string GlyphPath(const TGlyphRows& rows)
{
    const auto runMask = [](int left, int right) { return (0xFFu >> left) & ~(0xFFu >> right) & 0xFFu; };
    const auto hasRun = [&](unsigned row, int left, int right) {
        const unsigned border = (left > 0 ? 0x100u >> left : 0u) | (right < 8 ? 0x80u >> right : 0u);
        return (row & runMask(left, right)) == runMask(left, right) && (row & border) == 0;
    };
    std::string path;
    int penX = 0;
    int penY = 0;
    for (int y = 0; y < ConsoleCellHeight; ++y) {
        const unsigned row = rows[static_cast<std::size_t>(y)];
        for (int left = 0; left < 8;) {
            if (!((row << left) & 0x80u)) {
                ++left;
                continue;
            }
            int right = left;
            while (right < 8 && ((row << right) & 0x80u))
                ++right;
            if (y == 0 || !hasRun(rows[static_cast<std::size_t>(y - 1)], left, right)) {
                int bottom = y + 1;
                while (bottom < ConsoleCellHeight && hasRun(rows[static_cast<std::size_t>(bottom)], left, right))
                    ++bottom;
                path += 'm';
                AppendNumber(path, left - penX);
                path += ' ';
                AppendNumber(path, y - penY);
                path += 'h';
                AppendNumber(path, right - left);
                path += 'v';
                AppendNumber(path, bottom - y);
                path += 'h';
                AppendNumber(path, left - right);
                path += 'z';
                penX = left;
                penY = y;
            }
            left = right;
        }
    }
    return path;
}

// A glyph whose rectangles take more bytes than this is drawn once and placed
// by reference in each of its cells (shades, letters), which keeps the file
// small; a simpler one is cheaper written out in the sheet's path (blocks,
// frame lines).
constexpr std::size_t MostInlineBytes = 40;

const std::array<std::string, 256>& GlyphPaths()
{
    static const std::array<std::string, 256> paths = [] {
        std::array<std::string, 256> made;
        for (int byte = 0; byte < 256; ++byte)
            made[static_cast<std::size_t>(byte)] = GlyphPath(GlyphRows(static_cast<unsigned char>(byte)));
        return made;
    }();
    return paths;
}

void AppendGlyphId(std::string& out, unsigned char byte)
{
    static constexpr char Hex[] = "0123456789abcdef";
    out += 'g';
    out += Hex[byte >> 4];
    out += Hex[byte & 15];
}

// The lit pixels of every cell: the glyphs drawn by reference, then one path of
// the rest, each a move to its cell followed by its glyph's rectangles.
void AppendLitPixels(std::string& svg, const std::vector<std::string_view>& lines)
{
    const std::array<std::string, 256>& glyphs = GlyphPaths();
    std::array<bool, 256> used{};
    for (std::string_view line : lines)
        for (const char byte : line)
            used[static_cast<unsigned char>(byte)] = true;
    svg += "<defs>";
    for (int byte = 0; byte < 256; ++byte) {
        if (!used[static_cast<std::size_t>(byte)] || glyphs[static_cast<std::size_t>(byte)].size() <= MostInlineBytes)
            continue;
        svg += "<path id=\"";
        AppendGlyphId(svg, static_cast<unsigned char>(byte));
        svg += "\" d=\"";
        svg += glyphs[static_cast<std::size_t>(byte)];
        svg += "\"/>";
    }
    svg += "</defs>\n<g fill=\"#fff\">\n";
    std::string path;
    for (std::size_t row = 0; row < lines.size(); ++row) {
        for (std::size_t column = 0; column < lines[row].size(); ++column) {
            const auto byte = static_cast<unsigned char>(lines[row][column]);
            const std::string& glyph = glyphs[byte];
            if (glyph.empty())
                continue;
            if (glyph.size() > MostInlineBytes) {
                svg += "<use href=\"#";
                AppendGlyphId(svg, byte);
                svg += "\" x=\"";
                AppendNumber(svg, column * ConsoleCellWidth);
                svg += "\" y=\"";
                AppendNumber(svg, row * ConsoleCellHeight);
                svg += "\"/>";
                continue;
            }
            path += 'M';
            AppendNumber(path, column * ConsoleCellWidth);
            path += ' ';
            AppendNumber(path, row * ConsoleCellHeight);
            path += glyph;
        }
        svg += '\n';
    }
    svg += "<path d=\"";
    svg += path;
    svg += "\"/>\n</g>\n";
}

} // namespace

std::string EncodeSvg(std::string document, const TExportOptions& options)
{
    auto [scale, grid, lines] = LayOutPicture(document, options.Scale);
    if (lines.empty())
        lines.emplace_back();
    const std::size_t width = grid.Columns * ConsoleCellWidth;
    const std::size_t height = lines.size() * ConsoleCellHeight;

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" xml:space=\"preserve\" width=\"";
    AppendNumber(svg, width * static_cast<std::size_t>(scale));
    svg += "\" height=\"";
    AppendNumber(svg, height * static_cast<std::size_t>(scale));
    svg += "\" viewBox=\"0 0 ";
    AppendNumber(svg, width);
    svg += ' ';
    AppendNumber(svg, height);
    svg += "\" shape-rendering=\"crispEdges\">\n<style>";
    svg += CellFontFaceRule();
    svg += "text{font-family:\"";
    svg += ConsoleCellFontFamily;
    svg += "\";font-size:16px;white-space:pre;fill:#fff;fill-opacity:0}</style>\n"
           "<rect width=\"100%\" height=\"100%\" fill=\"#000\"/>\n";
    AppendLitPixels(svg, lines);

    // The text sits on the pixels it draws (baseline 12 pixels into the cell),
    // so a viewer's selection and search land on the picture.
    std::string links;
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const std::string_view line = lines[row];
        const std::size_t top = row * ConsoleCellHeight;
        if (!line.empty()) {
            svg += "<text x=\"0\" y=\"";
            AppendNumber(svg, top + 12);
            svg += "\">";
            AppendMarkupText(svg, line);
            svg += "</text>\n";
        }
        for (const TUrl& url : FindUrls(line)) {
            links += "<a href=\"";
            AppendMarkupText(links, url.Target);
            links += "\"><rect x=\"";
            AppendNumber(links, url.Start * ConsoleCellWidth);
            links += "\" y=\"";
            AppendNumber(links, top);
            links += "\" width=\"";
            AppendNumber(links, url.Length * ConsoleCellWidth);
            links += "\" height=\"16\" fill=\"#fff\" fill-opacity=\"0\"/></a>\n";
        }
    }
    svg += links;
    svg += "</svg>\n";
    return svg;
}

namespace {

constexpr std::string_view SvgExtensions[] = {"svg"};

} // namespace

const TExporter SvgExporter{"svg", SvgExtensions, "SVG Pictures", true, EncodeSvg};

} // namespace nfo
