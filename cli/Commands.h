#pragma once

#include "cli/CliSupport.h"

#include <string>
#include <vector>

namespace nfo::cli {

/// Each runs one command with the arguments after its name and returns the
/// exit status; errors are thrown (TUsageError, TFileError, ...).
int RunCompose(const std::vector<std::string>& args, TStreams& streams);
int RunSettings(const std::vector<std::string>& args, TStreams& streams);
int RunRender(const std::vector<std::string>& args, TStreams& streams);
int RunFonts(const std::vector<std::string>& args, TStreams& streams);

} // namespace nfo::cli
