/*
 * Builds a self-contained web page in one string. The document is first laid out into line views
 * and a grid, which gives the page its pixel width. Then each row goes through AppendLine, which
 * escapes the text and wraps addresses in links. The lines are views, so `document` has to stay
 * alive and unchanged until the last row is appended.
 */
#include "files/HtmlExporter.h"

#include "core/CellFonts.h"
#include "core/Composer.h"
#include "core/ConsoleRenderer.h"
#include "files/MarkupText.h"
#include "files/PictureLayout.h"
#include "files/UrlFinder.h"

#include <algorithm>

namespace nfo {

namespace {

// Copies the line in turns, plain text and then a link, with `done` as the first byte not yet
// written. This needs the addresses in ascending order and without overlap, as `url.Start - done`
// would otherwise wrap around.
void AppendLine(std::string& html, std::string_view line)
{
    std::size_t done = 0;
    for (const TUrl& url : FindUrls(line)) {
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
    const std::string cell = std::to_string(ConsoleCellHeight * scale) + "px";

    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    AppendMarkupText(html, options.Sheet.Name.empty() ? ProductCaption : std::string_view(options.Sheet.Name));
    html += "</title>\n<style>\n";
    html += CellFontFaceRule();
    // One em is one cell high and the line box is the em, so rows touch with
    // no gap; a link looks like the rest of the sheet.
    html += "\nhtml,body{margin:0;padding:0;background:#000}\npre{display:inline-block;margin:0;padding:0;width:" +
            std::to_string(grid.Columns * ConsoleCellWidth * static_cast<std::size_t>(scale)) +
            "px;font:" + cell + "/" + cell + " \"" + ConsoleCellFontFamily +
            "\";color:#fff;background:#000;white-space:pre;font-kerning:none;font-variant-ligatures:none}\n"
            "a{color:inherit;text-decoration:none}\n</style>\n</head>\n<body>\n<pre id=\"sheet\">";
    // Clamped to the rows present, because the span is closed only at the row where row + 1 equals
    // this count. A larger count would leave it open; 0 matches no row, so neither tag is written.
    const std::size_t titleRows = options.Sheet.TitleText.empty() ? 0 : std::min(options.Sheet.TitleRows, lines.size());
    for (std::size_t row = 0; row < lines.size(); ++row) {
        if (row == 0 && titleRows > 0) {
            html += "<span role=\"img\" aria-label=\"";
            AppendMarkupText(html, options.Sheet.TitleText);
            html += "\">";
        }
        AppendLine(html, lines[row]);
        if (row + 1 == titleRows)
            html += "</span>";
        // Breaks go between rows: three rows get two.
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
