#pragma once

#include "cli/Arguments.h"
#include "cli/Streams.h"
#include "core/NfoProject.h"
#include "files/ComposeSheet.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nfo::cli {

/// Options shared by the commands that build a record.
struct TRecordOptions {
    std::string SettingsFile; // empty: the initial record; "-": standard input
    std::vector<std::pair<std::string, std::string>> Sets;
    std::vector<std::pair<std::string, std::string>> Texts;
};

inline constexpr TOption SetOption{"", "--set", "KEY=VALUE",
    "Sets a one-line field by its settings key (matched without regard to case); flags take 1 or 0.", true};
inline constexpr TOption TextOption{"", "--text", "KEY=FILE",
    "Fills a multi-line field from the lines of a text file.", true};

/// The settings file (at most one operand) and the --set and --text options
/// of `command`. Throws TUsageError.
TRecordOptions RecordOptionsOf(std::string_view command, const TArguments& arguments);

/// The record the options describe: loaded as the window loads a settings
/// file, with the window's fill rule, then overridden. A picture path of the
/// settings file that names no file is a warning when the title is a picture.
/// `storedPicture` gets the picture path as the settings file holds it, when
/// the record still names that picture. Throws TUsageError and TFileError.
TNfoProject BuildRecord(const TRecordOptions& options, TStreams& streams, std::string* storedPicture = nullptr);

/// The files the options read: the settings file ("-" for standard input) and
/// the --text files, and the title picture the record they built names.
std::vector<std::string> InputsOf(const TRecordOptions& options, const TNfoProject& project);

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

} // namespace nfo::cli
