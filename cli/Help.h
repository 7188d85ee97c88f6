#pragma once

#include <string>
#include <string_view>

namespace nfo::cli {

struct TCommand;

/// The text of plakarto-cli --help: every command and option of the command
/// table, the formats of the exporter table and the keys of the key table.
std::string Usage();

/// The text of plakarto-cli COMMAND --help.
std::string CommandHelp(const TCommand& command);

/// `text` with each ${NAME} of a limit the help states replaced by its value,
/// so that summaries and option texts read their limits from the constants:
/// ${DizLines}, ${DizWidth}, ${MaxScale}, ${MaxPageRows}, ${MaxColumns},
/// ${MaxMegapixels}, ${MaxRenderMiB}.
std::string Filled(std::string_view text);

} // namespace nfo::cli
