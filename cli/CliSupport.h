#pragma once

#include "cli/Arguments.h"
#include "core/NfoProject.h"
#include "files/ComposeSheet.h"
#include "files/Exporters.h"

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nfo::cli {

/// A mistake on the command line: unknown option or key, missing argument.
class TUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The standard streams of one run.
struct TStreams {
    std::istream& In;
    std::ostream& Out;
    std::ostream& Err;
    /// A title picture was missing: the run ends with status 1.
    bool PictureMissing = false;
    /// Standard output is a terminal: no binary output goes there.
    bool OutIsTerminal = false;

    /// A line "plakarto-cli: warning: MESSAGE" on standard error.
    void Warn(std::string_view message);
    /// A line "plakarto-cli: MESSAGE" on standard error.
    void Error(std::string_view message);
};

/// Options shared by the commands that build a record.
struct TRecordOptions {
    std::string SettingsFile; // empty: the initial record; "-": standard input
    std::vector<std::pair<std::string, std::string>> Sets;
    std::vector<std::pair<std::string, std::string>> Texts;
};

// Options that several commands take.
inline constexpr TOption OutputOption{"-o", "", "OUT",
    "The output file, replaced only once it is complete; standard output when OUT is -."};
inline constexpr TOption FormatOption{"-f", "--format", "FORMAT",
    "The format of the output (see Formats); without it, the output's extension picks it."};
inline constexpr TOption ScaleOption{"", "--scale", "N",
    "Pictures only: cells of 8N by 16N pixels, N from 1 to 4 (1 without it). A PDF is drawn at one point a pixel "
    "and scales in its reader."};
inline constexpr TOption PageRowsOption{"", "--page-rows", "N",
    "PDF only: N rows of the sheet a page, each row 16 points high (60 without it; a row is never cut). 0 puts the "
    "whole sheet on one page; a page holds at most 900 rows, the tallest page a PDF allows."};
inline constexpr TOption SetOption{"", "--set", "KEY=VALUE",
    "Sets a one-line field by its settings key (matched without regard to case); flags take 1 or 0.", true};
inline constexpr TOption TextOption{"", "--text", "KEY=FILE",
    "Fills a multi-line field from the lines of a text file.", true};

/// The settings file (at most one operand) and the --set and --text options
/// of `command`. Throws TUsageError.
TRecordOptions RecordOptionsOf(std::string_view command, const TArguments& arguments);

/// The format --format names, or else the one the extension of `path` picks,
/// or else `fallback`. Throws TUsageError for an unknown name.
const TExporter& OutputFormat(const TArguments& arguments, const std::string& path, const TExporter& fallback);

/// The format of a sheet's or DIZ's text: as OutputFormat, falling back to
/// UTF-8 when `path` goes to a terminal (it shows the glyphs) and to the NFO
/// bytes otherwise.
const TExporter& TextFormat(const TArguments& arguments, const TStreams& streams, const std::string& path);

/// The export options the arguments give (--scale, 1 to 4; --page-rows). Throws
/// TUsageError.
TExportOptions ExportOptionsOf(const TArguments& arguments);

/// The record the options describe: loaded as the window loads a settings
/// file, with the window's fill rule, then overridden. A picture path of the
/// settings file that names no file is a warning when the title is a picture.
/// `storedPicture` gets the picture path as the settings file holds it, when
/// the record still names that picture. Throws TUsageError and TFileError.
TNfoProject BuildRecord(const TRecordOptions& options, TStreams& streams, std::string* storedPicture = nullptr);

/// The files the options read: the settings file ("-" for standard input) and
/// the --text files, and the title picture the record they built names.
std::vector<std::string> InputsOf(const TRecordOptions& options, const TNfoProject& project);

/// Refuses, before anything is written, an output that is one of the inputs
/// ("-" stands for standard input) and two outputs that are one file under
/// two names. Throws TUsageError.
void RefuseOutputOverInput(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs);

/// True when `path` goes to standard output: empty, "-", or another name of it.
bool WritesToStandardOutput(const std::string& path);

/// Refuses a binary format for standard output when it is a terminal. Throws
/// TUsageError.
void RefuseBinaryOnTerminal(const TStreams& streams, const std::string& path, const TExporter& exporter);

/// Composing from files, told on standard error: the picture import's remarks
/// as warnings, a missing picture as its message (the run then ends with status 1).
class TCliComposeSink : public TComposeSink {
public:
    /// `picture` is the record's picture path, named when it is missing.
    TCliComposeSink(TStreams& streams, std::string picture) : FStreams(streams), FPicture(std::move(picture)) {}
    void PictureWarning(const std::string& path, const std::string& warning) override;
    void PictureMissing(std::string_view message) override;
    void SheetWarning(const std::string& warning) override;

private:
    TStreams& FStreams;
    std::string FPicture;
};

/// True for an output or input path that means a standard stream.
bool IsStandardStream(const std::string& path);

/// Writes `bytes` to the file `path` atomically, or to standard output when
/// `path` names it (WritesToStandardOutput). What failed once the file was in
/// place is a warning. Throws TFileError.
void WriteOutput(TStreams& streams, const std::string& path, std::string_view bytes);

/// `text` as a terminal may be shown it: control characters (C0, DEL, C1)
/// and bytes that are no UTF-8 written as \xNN, so that no name or value from
/// an input can move the cursor, retitle the window or reprogram the terminal.
std::string Shown(std::string_view text);

/// Everything standard input gives, or nothing once it gives more than `limit` bytes.
std::optional<std::string> ReadInputAtMost(TStreams& streams, std::size_t limit);

} // namespace nfo::cli
