#include "cli/CliSupport.h"
#include "cli/Cli.h"
#include "cli/Commands.h"

#include "files/SettingsFile.h"

namespace nfo::cli {

namespace {

constexpr const TOption* Options[] = {&OutputOption, &SetOption, &TextOption};

int Run(const TArguments& arguments, TStreams& streams)
{
    const TRecordOptions options = RecordOptionsOf("settings", arguments);
    const std::string out = arguments.Value(OutputOption).value_or("");
    if (IsStandardStream(out))
        throw TUsageError("settings: -o OUT.VRLP is required");
    WriteSettingsFile(BuildRecord(options, streams), out);
    return streams.PictureMissing ? ExitWarning : ExitOk;
}

} // namespace

extern const TCommand SettingsCommand{
    "settings",
    "[SETTINGS|-] [--set KEY=VALUE]... [--text KEY=FILE]... -o OUT.VRLP",
    "Writes the loaded and overridden record as a settings file. A SETTINGS of - is read from standard input; "
    "the output cannot be standard output.",
    Options,
    Run,
};

} // namespace nfo::cli
