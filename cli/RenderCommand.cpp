#include "cli/Cli.h"
#include "cli/CliSupport.h"
#include "cli/Commands.h"

#include "core/ConsoleRenderer.h"
#include "files/Exporters.h"
#include "files/FileIo.h"
#include "files/PictureFile.h"

#include <optional>

namespace nfo::cli {

namespace {

// An input larger than any sheet within the picture limits is refused before
// it fills the memory (a pipe or a device without end, such as /dev/zero).
std::string ReadInput(TStreams& streams, const std::string& path)
{
    const bool standardInput = IsStandardStream(path);
    std::optional<std::string> bytes = standardInput ? ReadInputAtMost(streams, MaxPictureInputBytes)
                                                     : ReadWholeFileAtMost(path, MaxPictureInputBytes);
    if (!bytes)
        throw TPictureLimitError("\"" + (standardInput ? std::string("standard input") : path) + "\" is larger than " +
                                 std::to_string(MaxPictureInputBytes >> 20) +
                                 " MiB, more than any sheet within the picture limits; nothing written");
    return *std::move(bytes);
}

} // namespace

int RunRender(const std::vector<std::string>& args, TStreams& streams)
{
    std::string input;
    bool haveInput = false;
    std::string out;
    TExportOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-o")
            out = OptionValue(args, i);
        else if (arg == "--scale")
            options.Scale = ParseScale(OptionValue(args, i));
        else if (arg.size() > 1 && arg[0] == '-')
            throw TUsageError("render: unknown option " + arg);
        else if (!haveInput) {
            input = arg;
            haveInput = true;
        } else
            throw TUsageError("render: only one input file can be given");
    }
    if (out.empty())
        throw TUsageError("render: -o OUT.png is missing");
    TPictureImport picture = ImportPictureFile(ReadInput(streams, input),
                                               IsStandardStream(input) ? std::string("standard input") : input);
    for (const std::string& warning : picture.Warnings)
        streams.Warn(warning);
    WriteOutput(streams, out, PngExporter.Encode(std::move(picture.Bytes), options));
    return ExitOk;
}

} // namespace nfo::cli
