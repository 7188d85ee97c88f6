#include "files/SvgExporter.h"

#include "core/CellFonts.h"
#include "core/ConsoleRenderer.h"
#include "files/MarkupText.h"
#include "files/PictureLayout.h"
#include "files/UrlFinder.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <unordered_map>
#include <vector>

namespace nfo {

namespace {

template <typename TNumber>
void AppendNumber(std::string& out, TNumber value, int base = 10)
{
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value, base).ptr);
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

bool IsReferenced(const std::string& glyph)
{
    return glyph.size() > MostInlineBytes;
}

// The name of a drawing placed by reference: 'g' and the byte of a glyph, 'r'
// and the number of a run.
void AppendId(std::string& out, char kind, std::size_t number)
{
    out += kind;
    AppendNumber(out, number, 16);
}

// The drawing `kind` `number` placed at `x` of its row, or of its run.
void AppendUse(std::string& out, char kind, std::size_t number, std::size_t x)
{
    out += "<use href=\"#";
    AppendId(out, kind, number);
    if (x > 0) {
        out += "\" x=\"";
        AppendNumber(out, x);
    }
    out += "\"/>";
}

// A glyph written out in a path, its cell's top left corner at (x, y).
void AppendGlyphPath(std::string& out, const std::string& glyph, std::size_t x, std::size_t y)
{
    out += 'M';
    AppendNumber(out, x);
    out += ' ';
    AppendNumber(out, y);
    out += glyph;
}

// A run of lit cells on a row. Where the same bytes light cells more than
// once (the words of a text, frame lines), the run is drawn once and placed by
// reference; otherwise each cell is drawn as a glyph alone.
struct TRun {
    std::size_t Column = 0;
    std::string_view Bytes;
    std::size_t Def = 0; // 1 + its index among the runs drawn once; 0 for none
};

struct TSheetRuns {
    std::vector<TRun> Runs;        // row by row, left to right
    std::vector<std::size_t> Rows; // the index of each row's first run, and one past the last
    std::vector<std::string_view> Defs;
    std::array<bool, 256> Used{};  // the bytes of lit cells
    std::size_t Bytes = 0;         // at least those AppendLitPixels writes
};

// Ample for the markup that places one glyph or run, or moves a path to a
// cell, whatever its numbers within the picture bounds.
constexpr std::size_t MostPlacingBytes = 40;

TSheetRuns FindRuns(const std::vector<std::string_view>& lines)
{
    const std::array<std::string, 256>& glyphs = GlyphPaths();
    TSheetRuns sheet;
    sheet.Rows.reserve(lines.size() + 1);
    for (std::string_view line : lines) {
        sheet.Rows.push_back(sheet.Runs.size());
        const auto lit = [&](std::size_t column) { return !glyphs[static_cast<unsigned char>(line[column])].empty(); };
        for (std::size_t column = 0; column < line.size(); ++column) {
            if (!lit(column))
                continue;
            const std::size_t start = column;
            while (column + 1 < line.size() && lit(column + 1))
                ++column;
            sheet.Runs.push_back({start, line.substr(start, column + 1 - start)});
        }
    }
    sheet.Rows.push_back(sheet.Runs.size());

    struct TSeen {
        std::size_t Count = 0;
        std::size_t Def = 0;
    };
    std::unordered_map<std::string_view, TSeen> seen(sheet.Runs.size());
    for (const TRun& run : sheet.Runs)
        ++seen[run.Bytes].Count;
    const auto drawnBytes = [&](std::string_view bytes) {
        std::size_t total = MostPlacingBytes;
        for (const char byte : bytes) {
            const std::string& glyph = glyphs[static_cast<unsigned char>(byte)];
            total += MostPlacingBytes + (IsReferenced(glyph) ? 0 : glyph.size());
        }
        return total;
    };
    for (TRun& run : sheet.Runs) {
        for (const char byte : run.Bytes)
            sheet.Used[static_cast<unsigned char>(byte)] = true;
        TSeen& entry = seen[run.Bytes];
        if (entry.Count < 2) {
            sheet.Bytes += drawnBytes(run.Bytes);
            continue;
        }
        if (entry.Def == 0) {
            sheet.Defs.push_back(run.Bytes);
            entry.Def = sheet.Defs.size();
            sheet.Bytes += drawnBytes(run.Bytes);
        }
        run.Def = entry.Def;
        sheet.Bytes += MostPlacingBytes;
    }
    for (std::size_t byte = 0; byte < sheet.Used.size(); ++byte)
        sheet.Bytes += sheet.Used[byte] ? MostPlacingBytes + glyphs[byte].size() : 0;
    sheet.Bytes += (lines.size() + 2) * 2 * MostPlacingBytes;
    return sheet;
}

// The glyphs and runs drawn once, for the rows to refer to.
void AppendDefinitions(std::string& svg, const TSheetRuns& sheet)
{
    const std::array<std::string, 256>& glyphs = GlyphPaths();
    svg += "<defs>";
    for (int byte = 0; byte < 256; ++byte) {
        const std::string& glyph = glyphs[static_cast<std::size_t>(byte)];
        if (!sheet.Used[static_cast<std::size_t>(byte)] || !IsReferenced(glyph))
            continue;
        svg += "<path id=\"";
        AppendId(svg, 'g', static_cast<std::size_t>(byte));
        svg += "\" d=\"";
        svg += glyph;
        svg += "\"/>";
    }
    for (std::size_t def = 0; def < sheet.Defs.size(); ++def) {
        const std::string_view bytes = sheet.Defs[def];
        svg += "\n<g id=\"";
        AppendId(svg, 'r', def + 1);
        svg += "\">";
        bool simple = false;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            if (IsReferenced(glyphs[byte]))
                AppendUse(svg, 'g', byte, i * ConsoleCellWidth);
            else
                simple = true;
        }
        if (simple) {
            svg += "<path d=\"";
            for (std::size_t i = 0; i < bytes.size(); ++i)
                if (!IsReferenced(glyphs[static_cast<unsigned char>(bytes[i])]))
                    AppendGlyphPath(svg, glyphs[static_cast<unsigned char>(bytes[i])], i * ConsoleCellWidth, 0);
            svg += "\"/>";
        }
        svg += "</g>";
    }
    svg += "</defs>\n";
}

// The lit pixels of every cell: one path of the simple glyphs of runs drawn
// alone, then each row's references to what is drawn once.
void AppendLitPixels(std::string& svg, const TSheetRuns& sheet)
{
    const std::array<std::string, 256>& glyphs = GlyphPaths();
    AppendDefinitions(svg, sheet);
    svg += "<g fill=\"#fff\">\n<path d=\"";
    for (std::size_t row = 0; row + 1 < sheet.Rows.size(); ++row)
        for (std::size_t r = sheet.Rows[row]; r < sheet.Rows[row + 1]; ++r) {
            const TRun& run = sheet.Runs[r];
            if (run.Def != 0)
                continue;
            for (std::size_t i = 0; i < run.Bytes.size(); ++i) {
                const std::string& glyph = glyphs[static_cast<unsigned char>(run.Bytes[i])];
                if (!IsReferenced(glyph))
                    AppendGlyphPath(svg, glyph, (run.Column + i) * ConsoleCellWidth, row * ConsoleCellHeight);
            }
        }
    svg += "\"/>\n";
    for (std::size_t row = 0; row + 1 < sheet.Rows.size(); ++row) {
        const std::size_t mark = svg.size();
        svg += "<g transform=\"translate(0 ";
        AppendNumber(svg, row * ConsoleCellHeight);
        svg += ")\">";
        const std::size_t empty = svg.size();
        for (std::size_t r = sheet.Rows[row]; r < sheet.Rows[row + 1]; ++r) {
            const TRun& run = sheet.Runs[r];
            const std::size_t x = run.Column * ConsoleCellWidth;
            if (run.Def != 0) {
                AppendUse(svg, 'r', run.Def, x);
                continue;
            }
            for (std::size_t i = 0; i < run.Bytes.size(); ++i) {
                const auto byte = static_cast<unsigned char>(run.Bytes[i]);
                if (IsReferenced(glyphs[byte]))
                    AppendUse(svg, 'g', byte, x + i * ConsoleCellWidth);
            }
        }
        if (svg.size() == empty)
            svg.resize(mark);
        else
            svg += "</g>\n";
    }
    svg += "</g>\n";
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

    const TSheetRuns sheet = FindRuns(lines);
    std::vector<std::vector<TUrl>> urls(lines.size());
    std::size_t bytes = sheet.Bytes + MostPlacingBytes;
    for (std::size_t row = 0; row < lines.size(); ++row) {
        urls[row] = FindUrls(lines, row);
        bytes += MostPlacingBytes + MostMarkupBytesPerByte * lines[row].size();
        for (const TUrl& url : urls[row])
            bytes += 3 * MostPlacingBytes + MostMarkupBytesPerByte * url.Target.size();
    }
    svg.reserve(svg.size() + bytes);
    AppendLitPixels(svg, sheet);

    // The text sits on the pixels it draws (baseline 12 pixels into the cell),
    // so a viewer's selection and search land on the picture.
    for (std::size_t row = 0; row < lines.size(); ++row) {
        if (lines[row].empty())
            continue;
        svg += "<text x=\"0\" y=\"";
        AppendNumber(svg, row * ConsoleCellHeight + 12);
        svg += "\">";
        AppendMarkupText(svg, lines[row]);
        svg += "</text>\n";
    }
    for (std::size_t row = 0; row < lines.size(); ++row) {
        for (const TUrl& url : urls[row]) {
            svg += "<a href=\"";
            AppendMarkupText(svg, url.Target);
            svg += "\"><rect x=\"";
            AppendNumber(svg, url.Start * ConsoleCellWidth);
            svg += "\" y=\"";
            AppendNumber(svg, row * ConsoleCellHeight);
            svg += "\" width=\"";
            AppendNumber(svg, url.Length * ConsoleCellWidth);
            svg += "\" height=\"16\" fill=\"#fff\" fill-opacity=\"0\"/></a>\n";
        }
    }
    svg += "</svg>\n";
    return svg;
}

namespace {

constexpr std::string_view SvgExtensions[] = {"svg"};

} // namespace

const TExporter SvgExporter{"svg", SvgExtensions, "SVG Pictures", true, EncodeSvg};

} // namespace nfo
