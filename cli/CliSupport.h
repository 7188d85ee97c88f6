#pragma once

#include "NfoProject.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace nfo::cli {

/// A mistake on the command line: unknown option or key, missing argument.
class TUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Options shared by the commands that build a record.
struct TRecordOptions {
    std::string SettingsFile; // empty: the initial record
    std::vector<std::pair<std::string, std::string>> Sets;
    std::vector<std::pair<std::string, std::string>> Texts;
};

/// Takes --set and --text (with their argument) at `args[i]`; true when it did.
bool TakeRecordOption(const std::vector<std::string>& args, std::size_t& i, TRecordOptions& options);

/// The argument that follows the option at `args[i]`, advancing `i`.
const std::string& OptionValue(const std::vector<std::string>& args, std::size_t& i);

/// The record the options describe: loaded as the window loads a settings
/// file, then overridden. Throws TUsageError and TFileError.
TNfoProject BuildRecord(const TRecordOptions& options);

/// Writes `bytes` to `out`, or to standard output when `out` is empty or "-".
void WriteOutput(const std::string& out, std::string_view bytes);

} // namespace nfo::cli
