#include "cli/Cli.h"
#include "cli/CliSupport.h"
#include "cli/Commands.h"

#include "files/ComposeSheet.h"
#include "files/Exporters.h"

#include <ostream>

namespace nfo::cli {

namespace {

// One file (or standard output) written from the composed sheet.
struct TOutput {
    const TExporter* Exporter;
    std::string Path;
};

} // namespace

int RunCompose(const std::vector<std::string>& args, TStreams& streams)
{
    TRecordOptions options;
    std::string out;
    std::string png;
    TExportOptions exportOptions;
    const TExporter* textExporter = &NfoExporter;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (TakeRecordOption(args, i, options))
            continue;
        if (arg == "-o")
            out = OptionValue(args, i);
        else if (arg == "--utf8")
            textExporter = &Utf8Exporter;
        else if (arg == "--png")
            png = OptionValue(args, i);
        else if (arg == "--scale")
            exportOptions.Scale = ParseScale(OptionValue(args, i));
        else if (arg.size() > 1 && arg[0] == '-')
            throw TUsageError("compose: unknown option " + arg);
        else if (options.SettingsFile.empty())
            options.SettingsFile = arg;
        else
            throw TUsageError("compose: only one settings file can be given");
    }
    // --png draws the sheet instead of writing its text, unless -o asks for both.
    std::vector<TOutput> outputs;
    if (!png.empty())
        outputs.push_back({&PngExporter, png});
    if (png.empty() || !out.empty())
        outputs.push_back({textExporter, out});

    const TNfoProject project = BuildRecord(options, streams);
    TCliComposeSink sink(streams);
    TNfoDocument doc;
    ComposeSheet(doc, project, sink);

    for (std::size_t k = 0; k < outputs.size(); ++k) {
        const TOutput& output = outputs[k];
        // A picture draws every line, the open last one too; the last output
        // takes the document's bytes without a copy.
        std::string bytes = output.Exporter == &PngExporter ? doc.PreviewCopy()
                            : k + 1 == outputs.size()        ? doc.TakeText()
                                                             : doc.Text();
        WriteOutput(streams, output.Path, output.Exporter->Encode(std::move(bytes), exportOptions));
    }
    return streams.PictureMissing ? ExitWarning : ExitOk;
}

} // namespace nfo::cli
