/*
 * Composes the short DIZ text of a record and writes it to one output in the chosen format, after
 * the same checks of format, terminal and inputs that the sheet gets.
 */
#include "cli/Cli.h"
#include "cli/CliSupport.h"
#include "cli/Commands.h"

#include "files/ComposeSheet.h"
#include "files/Exporters.h"

namespace nfo::cli {

namespace {

constexpr const TOption* Options[] = {&OutputOption, &FormatOption, &SetOption, &TextOption, &ScaleOption};

int Run(const TArguments& arguments, TStreams& streams)
{
    const TRecordOptions options = RecordOptionsOf("diz", arguments);
    const std::string out = arguments.Value(OutputOption).value_or("");
    const TExportOptions exportOptions = ExportOptionsOf(arguments);
    const TExporter& exporter = TextFormat(arguments, streams, out);
    RefuseBinaryOnTerminal(streams, out, exporter);
    const TNfoProject project = BuildRecord(options, streams);
    // The record is needed first, as it names the title picture, which counts as an input here
    // too.
    RefuseOutputOverInput({out}, InputsOf(options, project));
    // The text is composed and encoded in full before WriteOutput starts, so a failure in either
    // step leaves an existing output as it was.
    WriteOutput(streams, out, exporter.Encode(ComposeDizFile(project), exportOptions));
    // BuildRecord may have warned of a missing title picture; that does not change the status
    // here.
    return ExitOk;
}

} // namespace

extern const TCommand DizCommand{
    "diz",
    "[SETTINGS|-] [-o FILE_ID.DIZ] [-f FORMAT] [--set KEY=VALUE]... [--text KEY=FILE]... [--scale N]",
    "Composes the FILE_ID.DIZ of a settings file (or of a new record; SETTINGS - is standard input): at most ${DizLines} "
    "lines of ${DizWidth} columns, the program name and version, the group and date, then the Diz-Text, or else the "
    "start of the Information-Text. Written to the file named, or to standard output without -o or with -o -.",
    Options,
    Run,
};

} // namespace nfo::cli
