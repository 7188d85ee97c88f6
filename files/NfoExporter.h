#pragma once

#include "files/Exporters.h"

namespace nfo {

/// The bytes as they are: code page 437, CR LF line breaks.
std::string EncodeNfo(std::string document, const TExportOptions& options);

extern const TExporter NfoExporter;

} // namespace nfo
