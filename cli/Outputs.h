#pragma once

#include "cli/Arguments.h"
#include "cli/Streams.h"
#include "files/ByteSource.h"
#include "files/Exporters.h"
#include "files/FileIdentity.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nfo::cli {

// Options of the commands that write a file.
inline constexpr TOption OutputOption{"-o", "", "OUT",
    "The output file, replaced only once it is complete; standard output when OUT is -."};
inline constexpr TOption FormatOption{"-f", "--format", "FORMAT",
    "The format of the output (see Formats); without it, the output's extension picks it."};
inline constexpr TOption ScaleOption{"", "--scale", "N",
    "Pictures only: cells of ${CellWidth}N by ${CellHeight}N pixels, N from 1 to ${MaxScale} (1 without it). A PDF is "
    "drawn at one point a pixel and scales in its reader."};
inline constexpr TOption PageRowsOption{"", "--page-rows", "N",
    "PDF only: N rows of the sheet a page, each row ${CellHeight} points high (60 without it; a row is never cut). 0 "
    "puts the whole sheet on one page; a page holds at most ${MaxPageRows} rows, the tallest page a PDF allows."};

/// The format --format names, or else the one the extension of `path` picks,
/// or else `fallback`. Throws TUsageError for an unknown name.
const TExporter& OutputFormat(const TArguments& arguments, const std::string& path, const TExporter& fallback);

/// The format of a sheet's or DIZ's text: as OutputFormat, falling back to
/// UTF-8 when `path` goes to a terminal (it shows the glyphs) and to the NFO
/// bytes otherwise.
const TExporter& TextFormat(const TArguments& arguments, const TStreams& streams, const std::string& path);

/// The export options the arguments give (--scale, 1 to ConsoleMaxScale; --page-rows). Throws
/// TUsageError.
TExportOptions ExportOptionsOf(const TArguments& arguments);

/// Refuses, before anything is written, an output that is one of the inputs
/// ("-" stands for standard input) and two outputs that are one file under
/// two names. Throws TUsageError.
void RefuseOutputOverInput(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs);

/// An output looked at already: its path, its IdentityOf, and whether it
/// goes to standard output (WritesToStandardOutput).
struct TOutputFile {
    std::string_view Path;
    std::optional<TFileIdentity> Identity;
    bool StandardOutput = false;
};

/// RefuseOutputOverInput for outputs looked at already.
void RefuseOutputOverInput(const std::vector<TOutputFile>& outputs, const std::vector<std::string>& inputs);

/// True when `path` goes to standard output: empty, "-", or another name of it.
bool WritesToStandardOutput(const std::string& path);

/// Refuses a binary format for standard output when it is a terminal. Throws
/// TUsageError.
void RefuseBinaryOnTerminal(const TStreams& streams, const std::string& path, const TExporter& exporter);

/// Writes `bytes` to the file `path` atomically, or to standard output when
/// `path` names it (WritesToStandardOutput). What failed once the file was in
/// place is a warning. Throws TFileError.
void WriteOutput(TStreams& streams, const std::string& path, std::string_view bytes);
/// The same for bytes given piece by piece, written as they come.
void WriteOutput(TStreams& streams, const std::string& path, const TByteSource& bytes);

} // namespace nfo::cli
