#pragma once

#include <string>
#include <vector>

namespace nfo::cli {

/// Exit statuses of plakarto-cli.
inline constexpr int ExitOk = 0;
inline constexpr int ExitWarning = 1; // written, but the picture was missing
inline constexpr int ExitError = 2;

/// Each runs one command with the arguments after its name and returns the
/// exit status; errors are thrown (TUsageError, TFileError).
int RunCompose(const std::vector<std::string>& args);
int RunSettings(const std::vector<std::string>& args);
int RunRender(const std::vector<std::string>& args);

} // namespace nfo::cli
