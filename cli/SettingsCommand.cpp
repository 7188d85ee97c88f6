#include "cli/CliSupport.h"
#include "cli/Cli.h"
#include "cli/Commands.h"

#include "files/Profile.h"
#include "files/SettingsFile.h"

namespace nfo::cli {

namespace {

constexpr const TOption* Options[] = {&OutputOption, &SetOption, &TextOption};

// The settings file of `project` alone, as a new file holds it.
std::string SettingsFileBytes(const TNfoProject& project)
{
    std::string bytes;
    WriteNewSettings(project, [&bytes](std::string_view piece) { bytes += piece; });
    return bytes;
}

int Run(const TArguments& arguments, TStreams& streams)
{
    const TRecordOptions options = RecordOptionsOf("settings", arguments);
    const std::string out = arguments.Value(OutputOption).value_or("");
    if (out.empty())
        throw TUsageError("settings: -o OUT.VRLP is required");
    std::string stored;
    TNfoProject project = BuildRecord(options, streams, &stored);
    // The settings file is read whole before it is replaced, so it may be
    // updated in place, as the window's Save does; its other inputs may not.
    std::vector<std::string> inputs = InputsOf(options, project);
    std::erase(inputs, options.SettingsFile);
    RefuseOutputOverInput({out}, inputs);
    // A picture path the settings file held relative stays relative, so the
    // new file finds the same picture wherever it is written.
    project.TitlePictureFile = PicturePathToStore(project.TitlePictureFile, stored, out);
    if (WritesToStandardOutput(out))
        WriteOutput(streams, out, SettingsFileBytes(project));
    else
        for (const std::string& warning : WriteSettingsFile(project, out).Warnings)
            streams.Warn(warning);
    return streams.PictureMissing ? ExitWarning : ExitOk;
}

} // namespace

extern const TCommand SettingsCommand{
    "settings",
    "[SETTINGS|-] [--set KEY=VALUE]... [--text KEY=FILE]... -o OUT.VRLP",
    "Writes the loaded and overridden record as a settings file, or to standard output with -o -. A SETTINGS of - "
    "is read from standard input.",
    Options,
    Run,
};

} // namespace nfo::cli
