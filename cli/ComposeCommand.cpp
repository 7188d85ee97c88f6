#include "CliSupport.h"
#include "Commands.h"

#include "Composer.h"
#include "Cp437.h"
#include "FileIo.h"
#include "PngOutput.h"

#include <iostream>

namespace nfo::cli {

int RunCompose(const std::vector<std::string>& args)
{
    TRecordOptions options;
    std::string out;
    std::string png;
    int scale = 1;
    bool utf8 = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (TakeRecordOption(args, i, options))
            continue;
        if (arg == "-o")
            out = OptionValue(args, i);
        else if (arg == "--utf8")
            utf8 = true;
        else if (arg == "--png")
            png = OptionValue(args, i);
        else if (arg == "--scale")
            scale = ParseScale(OptionValue(args, i));
        else if (arg.size() > 1 && arg[0] == '-')
            throw TUsageError("compose: unknown option " + arg);
        else if (options.SettingsFile.empty())
            options.SettingsFile = arg;
        else
            throw TUsageError("compose: only one settings file can be given");
    }

    TNfoProject project = BuildRecord(options);
    bool warned = false;
    TComposeHooks hooks;
    hooks.Warning = [&](std::string_view message) {
        warned = true;
        std::cerr << message << '\n';
    };
    hooks.ReadPicture = ReadFileIfExists;
    TNfoDocument doc;
    Compose(doc, project, hooks);

    if (!png.empty())
        WriteDocumentPng(doc.PreviewCopy(), png, scale);
    if (png.empty() || !out.empty())
        WriteOutput(out, utf8 ? Cp437TextToUtf8(doc.Text()) : doc.Text());
    return warned ? ExitWarning : ExitOk;
}

} // namespace nfo::cli
