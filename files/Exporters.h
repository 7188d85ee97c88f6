#pragma once

#include <cstddef>
#include <span>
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

/// What a composed sheet is about, for the formats that tell their readers
/// (SheetFacts.h makes it from a record).
struct TSheetFacts {
    std::string Name = {};      // the release, "Program 1.2": the document's title
    std::size_t TitleRows = 0;  // the top rows that draw the title (a band, big letters, a picture)
    std::string TitleText = {}; // what a screen reader says instead of those rows
};

struct TExportOptions {
    int Scale = 1; // pictures only: cells of 8 * Scale by 16 * Scale pixels
    int PageRows = 60; // paged formats: rows per page; 0 for as many as a page can hold
    TSheetFacts Sheet = {}; // empty when the sheet is not a composed record's
};

/// One way of saving a composed sheet: the document's bytes in, the bytes of
/// the exported file out. The document is taken by value so that an export
/// that keeps the bytes as they are needs no copy of a large sheet.
struct TExporter {
    std::string_view Name;                      // as the command line names it
    std::span<const std::string_view> Extensions; // without the dot, lower case; the first is the usual one
    std::string_view Description;               // what a file dialog calls these files
    /// True when the export draws the sheet as a console shows it, so it takes
    /// every line with its break, the open last one too; false when it takes
    /// the text as it is.
    bool DrawsPicture;
    std::string (*Encode)(std::string document, const TExportOptions& options);
    /// True when the export reads TExportOptions::Sheet, which costs a second
    /// read of the title's art.
    bool TellsSheetFacts = false;
    /// True when the file is no text a terminal can show.
    bool Binary = false;
    /// True when the export of a sheet is the exports of its pieces one after
    /// the other (pieces that do not cut a line break in two), so that a long
    /// sheet is exported as it is made.
    bool InPieces = false;
};

/// Every output format, in the order a file dialog offers them.
std::span<const TExporter* const> Exporters();

/// The format named `name` (ignoring case), or null.
const TExporter* FindExporter(std::string_view name);

/// The extension of the file name `path`, without its dot; empty when the
/// name has none.
std::string_view ExtensionOf(std::string_view path);

/// The format whose extension the file name `path` ends with (ignoring case),
/// or null.
const TExporter* ExporterForPath(std::string_view path);

/// The same, or `fallback` for a name that no format's extension ends.
const TExporter& ExporterForPath(std::string_view path, const TExporter& fallback);

/// The names of every format, separated by `separator`.
std::string ExporterNames(std::string_view separator);

/// The file dialog filter of one format: "PNG Pictures (*.png)".
std::string DialogFilter(const TExporter& exporter);

/// Encodes `document` and replaces the file at `path` with the result
/// atomically. Throws TFileError and whatever the encoder throws; on any
/// failure the old file is left as it was.
void ExportFile(const TExporter& exporter, std::string document, const std::string& path,
                const TExportOptions& options = {});

} // namespace nfo
