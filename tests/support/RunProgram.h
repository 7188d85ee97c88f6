/*
 * Runs another program for a test through the shell, with its input and output streams kept as
 * files in a temporary folder that goes away when the call returns.
 */
#pragma once

#include "tests/support/TempDir.h"

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace nfo::test {

struct TRunResult {
    int Status = -1;
    std::string Out;
    std::string Err;
};

inline std::string ShellQuote(const std::string& s)
{
    // A single quote can't stand inside single quotes, so each one closes the string, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (char c : s)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

/// Runs `program` with `args` through the shell, standard input from `input`,
/// and collects its exit status and both output streams.
inline TRunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::string& input = "")
{
    TTempDir dir;
    Spit(dir.Path("in"), input);
    std::string command = ShellQuote(program);
    for (const std::string& arg : args)
        command += " " + ShellQuote(arg);
    command += " <" + ShellQuote(dir.Path("in")) + " >" + ShellQuote(dir.Path("out")) + " 2>" +
               ShellQuote(dir.Path("err"));
    const int raw = std::system(command.c_str());
    TRunResult result;
    // Stays -1 when the shell did not exit normally. A program the shell can't find gives 127.
    result.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.Out = Slurp(dir.Path("out"));
    result.Err = Slurp(dir.Path("err"));
    return result;
}


} // namespace nfo::test
