#pragma once

#include "cli/Arguments.h"
#include "cli/CliSupport.h"

#include <span>
#include <string_view>

namespace nfo::cli {

/// One command of plakarto-cli. Its usage line, its --help, the dispatch and
/// the bash completion all come from this.
struct TCommand {
    std::string_view Name;
    std::string_view Synopsis; // what follows "plakarto-cli NAME" in the usage
    std::string_view Summary;  // unwrapped
    std::span<const TOption* const> Options;
    /// Runs the command and returns the exit status; errors are thrown
    /// (TUsageError, TFileError, ...).
    int (*Run)(const TArguments& arguments, TStreams& streams);
};

/// Every command, in the order the usage lists them.
std::span<const TCommand* const> Commands();

/// The command called `name`, or null.
const TCommand* FindCommand(std::string_view name);

} // namespace nfo::cli
