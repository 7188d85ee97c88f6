#pragma once

#include "core/ConsoleRenderer.h"
#include "files/Exporters.h"

namespace nfo {

/// A page is at most this many points high or wide.
inline constexpr int PdfMaxPagePoints = 14400;
/// The most rows of the sheet a page holds, each a cell high.
inline constexpr int PdfMaxPageRows = PdfMaxPagePoints / ConsoleCellHeight;

/// A PDF of the lines as a text console draws them, one point a pixel (the
/// scale is left to the reader), white on black: the text in the subset cell
/// font, so that it can be found and copied, every address shown whole
/// (FindUrls) a link, `options.PageRows` rows a page (0: as many as a page
/// holds), a row never cut. Throws TPictureLimitError beyond the bounds.
std::string EncodePdf(std::string document, const TExportOptions& options);

extern const TExporter PdfExporter;

} // namespace nfo
