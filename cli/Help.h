#pragma once

#include <string>

namespace nfo::cli {

struct TCommand;

/// The text of plakarto-cli --help: every command and option of the command
/// table, the formats of the exporter table and the keys of the key table.
std::string Usage();

/// The text of plakarto-cli COMMAND --help.
std::string CommandHelp(const TCommand& command);

} // namespace nfo::cli
