#pragma once

#include "files/Exporters.h"

namespace nfo {

/// A one-bit grey PNG of the lines as a text console draws them (CR LF, lone
/// LF and lone CR break lines). Throws TPictureLimitError beyond the bounds.
std::string EncodePng(std::string document, const TExportOptions& options);

extern const TExporter PngExporter;

} // namespace nfo
