#include "files/HtmlExporter.h"

#include "core/CellFonts.h"
#include "core/Composer.h"
#include "core/ConsoleRenderer.h"
#include "files/MarkupText.h"
#include "files/PictureLayout.h"
#include "files/UrlFinder.h"

#include <algorithm>
#include <vector>

namespace nfo {

namespace {

void AppendLine(std::string& html, const std::vector<std::string_view>& lines, std::size_t row)
{
    const std::string_view line = lines[row];
    std::size_t done = 0;
    for (const TUrl& url : FindUrls(lines, row)) {
        AppendMarkupText(html, line.substr(done, url.Start - done));
        html += "<a href=\"";
        AppendMarkupText(html, url.Target);
        html += "\">";
        AppendMarkupText(html, line.substr(url.Start, url.Length));
        html += "</a>";
        done = url.Start + url.Length;
    }
    AppendMarkupText(html, line.substr(done));
}

} // namespace

std::string EncodeHtml(std::string document, const TExportOptions& options)
{
    const auto [scale, grid, lines] = LayOutPicture(document, options.Scale);
    const auto pixels = [scaled = static_cast<std::size_t>(scale)](std::size_t cells, int cellPixels) {
        return std::to_string(cells * static_cast<std::size_t>(cellPixels) * scaled) + "px";
    };
    const std::string cell = pixels(1, ConsoleCellHeight);

    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    AppendMarkupText(html, options.Sheet.Name.empty() ? ProductCaption : std::string_view(options.Sheet.Name));
    html += "</title>\n<style>\n";
    html += CellFontFaceRule();
    // One em is one cell high and the line box is the em, so rows touch with
    // no gap. A block, not on a line of the body's text, and as high as its
    // rows, since a browser gives an empty last row no line. A link keeps its
    // cells and stands out by its colour alone: an underline would draw over
    // the glyphs.
    html += "\nhtml,body{margin:0;padding:0;background:#000}\npre{display:block;margin:0;padding:0;width:" +
            pixels(grid.Columns, ConsoleCellWidth) + ";height:" + pixels(grid.Rows, ConsoleCellHeight) +
            ";font:" + cell + "/" + cell + " \"" + ConsoleCellFontFamily +
            "\";color:#fff;background:#000;white-space:pre;font-kerning:none;font-variant-ligatures:none}\n"
            "a{color:#5aa0ff;text-decoration:none}\n</style>\n</head>\n<body>\n<pre id=\"sheet\">";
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
        AppendLine(html, lines, row);
        if (row + 1 == titleRows)
            html += "</span>";
        if (row + 1 < lines.size())
            html += '\n';
    }
    html += "</pre>\n</body>\n</html>\n";
    return html;
}

namespace {

constexpr std::string_view HtmlExtensions[] = {"html", "htm"};

} // namespace

const TExporter HtmlExporter{"html", HtmlExtensions, "Web Pages", true, EncodeHtml, true};

} // namespace nfo
