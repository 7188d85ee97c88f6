#pragma once

#include "cli/Cli.h"
#include "tests/support/RunProgram.h"

#include <sstream>

namespace nfo::test {

/// Runs plakarto-cli's commands in this process, standard input from `input`;
/// `terminal`: as if standard output were a terminal.
inline TRunResult Cli(const std::vector<std::string>& args, const std::string& input = "", bool terminal = false)
{
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    TRunResult result;
    result.Status = cli::RunCli(args, in, out, err, terminal);
    result.Out = out.str();
    result.Err = err.str();
    return result;
}

/// Runs the built program, for what only a whole process shows.
inline TRunResult CliProcess(const std::vector<std::string>& args, const std::string& input = "")
{
    return RunProgram(PLAKARTO_CLI, args, input);
}

} // namespace nfo::test
