#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace nfo::cli {

/// Exit statuses of plakarto-cli.
inline constexpr int ExitOk = 0;
inline constexpr int ExitWarning = 1; // written, but the picture was missing
inline constexpr int ExitError = 2;

/// Runs plakarto-cli with the arguments after the program's name: standard
/// input, output and error are the streams given (`outIsTerminal`: output
/// goes to a terminal). Returns the exit status; every failure is reported on
/// `err` and never thrown.
int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
           bool outIsTerminal = false);

} // namespace nfo::cli
