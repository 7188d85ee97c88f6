#pragma once

#include "files/Exporters.h"

#include <string>

namespace nfo {

/// A standalone UTF-8 web page of the lines as a text console draws them: the
/// text in a <pre> in the embedded cell font, white on black at `options.Scale`,
/// every address shown whole (FindUrls) a link in a colour of its own, titled
/// by `options.Sheet.Name`, and its title rows marked as one picture that a
/// screen reader names instead.
std::string EncodeHtml(std::string document, const TExportOptions& options);

/// How the export draws its rows at `scale`, for a page that draws them
/// itself: the CSS declarations of the block that holds the rows (the cell
/// font of CellFontFaceRule, the colours, rows without gaps) and of a link.
struct THtmlRowStyle {
    std::string Block;
    std::string Link;
};
THtmlRowStyle HtmlRowStyle(int scale);

extern const TExporter HtmlExporter;

} // namespace nfo
