#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace nfo {

/// A sheet or input beyond the picture bounds of ConsoleRenderer.h; nothing
/// was written.
class TPictureLimitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TExportOptions {
    int Scale = 1; // pictures only: cells of 8 * Scale by 16 * Scale pixels
};

/// One way of saving a composed sheet: the document's bytes in, the bytes of
/// the exported file out. The document is taken by value so that an export
/// that keeps the bytes as they are needs no copy of a large sheet.
struct TExporter {
    std::string_view Name; // as the command line names it
    std::string (*Encode)(std::string document, const TExportOptions& options);
};

/// The bytes as they are: code page 437, CR LF line breaks.
std::string EncodeNfo(std::string document, const TExportOptions& options);
/// Every byte as the UTF-8 encoding of its glyph; CR LF breaks stay breaks.
std::string EncodeUtf8(std::string document, const TExportOptions& options);
/// A one-bit grey PNG of the lines as a text console draws them (CR LF, lone
/// LF and lone CR break lines). Throws TPictureLimitError beyond the bounds.
std::string EncodePng(std::string document, const TExportOptions& options);

inline constexpr TExporter NfoExporter{"nfo", EncodeNfo};
inline constexpr TExporter Utf8Exporter{"utf8", EncodeUtf8};
inline constexpr TExporter PngExporter{"png", EncodePng};
inline constexpr const TExporter* Exporters[] = {&NfoExporter, &Utf8Exporter, &PngExporter};

/// Encodes `document` and replaces the file at `path` with the result
/// atomically. Throws TFileError and whatever the encoder throws; on any
/// failure the old file is left as it was.
void ExportFile(const TExporter& exporter, std::string document, const std::string& path,
                const TExportOptions& options = {});

} // namespace nfo
