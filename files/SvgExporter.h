#pragma once

#include "files/Exporters.h"

namespace nfo {

/// An SVG picture of the lines as a text console draws them, the size of the
/// PNG at the same scale: the lit pixels as rectangles, the text as an
/// invisible layer in the cell font for finding and copying, and every address
/// shown whole (FindUrls) a link. Throws TPictureLimitError beyond the bounds.
std::string EncodeSvg(std::string document, const TExportOptions& options);

extern const TExporter SvgExporter;

} // namespace nfo
