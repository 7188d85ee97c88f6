/*
 * Turns an argument list into one command run. Help and version requests are answered first;
 * otherwise the arguments are parsed against the found command's options and passed to its Run
 * with the streams.
 */
#include "cli/Cli.h"

#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/Help.h"

#include <ostream>

namespace nfo::cli {

int RunCli(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out, std::ostream& err,
           bool outIsTerminal)
{
    if (arguments.empty()) {
        err << Usage();
        return ExitError;
    }
    const std::string& name = arguments.front();
    const std::vector<std::string> args(arguments.begin() + 1, arguments.end());
    const TCommand* command = FindCommand(name);
    // Decided before `command` is checked for null, so `help nosuch` prints the general usage and
    // returns ExitOk.
    if (name == "--help" || name == "-h" || name == "help") {
        const TCommand* about = args.empty() ? nullptr : FindCommand(args.front());
        out << (about ? CommandHelp(*about) : Usage());
        return ExitOk;
    }
    if (name == "--version") {
        out << "plakarto-cli " PLAKARTO_VERSION "\n";
        return ExitOk;
    }
    if (AsksForHelp(args)) {
        out << (command ? CommandHelp(*command) : Usage());
        return ExitOk;
    }
    TStreams streams{in, out, err};
    streams.OutIsTerminal = outIsTerminal;
    try {
        // Thrown inside the try, so an unknown command is reported like a parsing or run failure
        // and ends in ExitError.
        if (!command)
            throw TUsageError("unknown command \"" + name + "\" (try --help)");
        return command->Run(ParseArguments(command->Name, command->Options, args), streams);
    } catch (const std::exception& e) {
        streams.Error(e.what());
    }
    return ExitError;
}

} // namespace nfo::cli
