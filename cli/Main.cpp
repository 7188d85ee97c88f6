/*
 * Passes the arguments after the program name to RunCli, with the standard streams and whether
 * output is a terminal.
 */
#include "cli/Cli.h"

#include <iostream>

#include <unistd.h>

int main(int argc, char** argv)
{
    return nfo::cli::RunCli({argv + 1, argv + argc}, std::cin, std::cout, std::cerr, ::isatty(STDOUT_FILENO) == 1);
}
