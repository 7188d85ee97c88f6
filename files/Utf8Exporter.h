#pragma once

#include "files/Exporters.h"

namespace nfo {

/// Every byte as the UTF-8 encoding of its glyph; CR LF breaks stay breaks.
std::string EncodeUtf8(std::string document, const TExportOptions& options);

extern const TExporter Utf8Exporter;

} // namespace nfo
