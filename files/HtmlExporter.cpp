#include "files/HtmlExporter.h"

#include "core/CellFonts.h"
#include "core/Composer.h"
#include "core/ConsoleRenderer.h"
#include "files/MarkupText.h"
#include "files/PictureLayout.h"

#include <algorithm>
#include <vector>

namespace nfo {

std::string EncodeHtml(std::string document, const TExportOptions& options)
{
    const auto [scale, grid, lines] = LayOutPicture(document, options.Scale);
    const auto pixels = [scaled = static_cast<std::size_t>(scale)](std::size_t cells, int cellPixels) {
        return std::to_string(cells * static_cast<std::size_t>(cellPixels) * scaled) + "px";
    };

    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    AppendMarkupText(html, options.Sheet.Name.empty() ? ProductCaption : std::string_view(options.Sheet.Name));
    html += "</title>\n<style>\n";
    html += CellFontFaceRule();
    // A block, not on a line of the body's text, and as high as its rows,
    // since a browser gives an empty last row no line.
    const THtmlRowStyle style = HtmlRowStyle(scale);
    html += "\nhtml,body{margin:0;padding:0;background:#000}\npre{display:block;margin:0;padding:0;width:" +
            pixels(grid.Columns, ConsoleCellWidth) + ";height:" + pixels(grid.Rows, ConsoleCellHeight) + ";" +
            style.Block + "}\na{" + style.Link + "}\n</style>\n</head>\n<body>\n<pre id=\"sheet\">";
    const std::size_t titleRows = options.Sheet.TitleText.empty() ? 0 : std::min(options.Sheet.TitleRows, lines.size());
    // The parser drops a line feed right after <pre>, which would otherwise
    // take an empty first row with it.
    if (titleRows == 0 && lines.size() > 1 && lines[0].empty())
        html += '\n';
    for (std::size_t row = 0; row < lines.size(); ++row) {
        if (row == 0 && titleRows > 0) {
            html += "<span role=\"img\" aria-label=\"";
            AppendMarkupText(html, options.Sheet.TitleText);
            html += "\">";
        }
        AppendMarkupRow(html, lines, row);
        if (row + 1 == titleRows)
            html += "</span>";
        if (row + 1 < lines.size())
            html += '\n';
    }
    html += "</pre>\n</body>\n</html>\n";
    return html;
}

THtmlRowStyle HtmlRowStyle(int scale)
{
    const std::string cell = std::to_string(ConsoleCellHeight * std::clamp(scale, 1, ConsoleMaxScale)) + "px";
    // One em is one cell high and the line box is the em, so rows touch with
    // no gap. A link keeps its cells and stands out by its colour alone: an
    // underline would draw over the glyphs.
    return {"font:" + cell + "/" + cell + " \"" + std::string(ConsoleCellFontFamily) +
                "\";color:#fff;background:#000;white-space:pre;font-kerning:none;font-variant-ligatures:none",
            "color:#5aa0ff;text-decoration:none"};
}

namespace {

constexpr std::string_view HtmlExtensions[] = {"html", "htm"};

} // namespace

const TExporter HtmlExporter{"html", HtmlExtensions, "Web Pages", true, EncodeHtml, true};

} // namespace nfo
