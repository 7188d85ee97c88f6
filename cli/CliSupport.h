#pragma once

#include "core/NfoProject.h"
#include "files/ComposeSheet.h"

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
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

    /// A line "plakarto-cli: warning: MESSAGE" on standard error.
    void Warn(std::string_view message);
};

/// Options shared by the commands that build a record.
struct TRecordOptions {
    std::string SettingsFile; // empty: the initial record; "-": standard input
    std::vector<std::pair<std::string, std::string>> Sets;
    std::vector<std::pair<std::string, std::string>> Texts;
};

/// Takes --set and --text (with their argument) at `args[i]`; true when it did.
bool TakeRecordOption(const std::vector<std::string>& args, std::size_t& i, TRecordOptions& options);

/// The argument that follows the option at `args[i]`, advancing `i`.
const std::string& OptionValue(const std::vector<std::string>& args, std::size_t& i);

/// The --scale argument, 1 to 4. Throws TUsageError.
int ParseScale(const std::string& text);

/// The record the options describe: loaded as the window loads a settings
/// file, with the window's fill rule, then overridden. A picture path of the
/// settings file that names no file is a warning. Throws TUsageError and
/// TFileError.
TNfoProject BuildRecord(const TRecordOptions& options, TStreams& streams);

/// Composing from files, told on standard error: the picture import's remarks
/// as warnings, a missing picture as its message (the run then ends with status 1).
class TCliComposeSink : public TComposeSink {
public:
    explicit TCliComposeSink(TStreams& streams) : FStreams(streams) {}
    void PictureWarning(const std::string& path, const std::string& warning) override;
    void PictureMissing(std::string_view message) override;

private:
    TStreams& FStreams;
};

/// True for an output or input path that means a standard stream.
bool IsStandardStream(const std::string& path);

/// Writes `bytes` to the file `path` atomically, or to standard output when
/// `path` is empty or "-". Throws TFileError.
void WriteOutput(TStreams& streams, const std::string& path, std::string_view bytes);

/// Everything standard input gives, or nothing once it gives more than `limit` bytes.
std::optional<std::string> ReadInputAtMost(TStreams& streams, std::size_t limit);

} // namespace nfo::cli
