#include "cli/CliSupport.h"
#include "cli/Cli.h"
#include "cli/Commands.h"

#include "files/SettingsFile.h"

namespace nfo::cli {

int RunSettings(const std::vector<std::string>& args, TStreams& streams)
{
    TRecordOptions options;
    std::string out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (TakeRecordOption(args, i, options))
            continue;
        if (arg == "-o")
            out = OptionValue(args, i);
        else if (arg.size() > 1 && arg[0] == '-')
            throw TUsageError("settings: unknown option " + arg);
        else if (options.SettingsFile.empty())
            options.SettingsFile = arg;
        else
            throw TUsageError("settings: only one settings file can be given");
    }
    if (IsStandardStream(out))
        throw TUsageError("settings: -o OUT.VRLP is required");
    WriteSettingsFile(BuildRecord(options, streams), out);
    return streams.PictureMissing ? ExitWarning : ExitOk;
}

} // namespace nfo::cli
