/*
 * Converts one existing sheet or picture into the chosen format, without any settings record. Run
 * settles the output and makes its checks first, so a refused run takes nothing from standard
 * input. The input is then read up to a limit, turned into sheet bytes by ImportPictureFile,
 * encoded and written.
 */
#include "cli/Cli.h"
#include "cli/CliSupport.h"
#include "cli/Commands.h"

#include "core/ConsoleRenderer.h"
#include "files/Exporters.h"
#include "files/FileIo.h"
#include "files/PictureFile.h"
#include "files/PngExporter.h"

#include <optional>

namespace nfo::cli {

namespace {

// An input larger than any sheet within the picture limits is refused before
// it fills the memory (a pipe or a device without end, such as /dev/zero).
std::string ReadInput(TStreams& streams, const std::string& path)
{
    // No operand arrives here as an empty path, which counts as standard input just as "-" does.
    const bool standardInput = IsStandardStream(path);
    // Both readers give no value when the input goes over the limit, so a cut-off sheet is never
    // drawn.
    std::optional<std::string> bytes = standardInput ? ReadInputAtMost(streams, MaxPictureInputBytes)
                                                     : ReadWholeFileAtMost(path, MaxPictureInputBytes);
    if (!bytes)
        throw TPictureLimitError("\"" + (standardInput ? std::string("standard input") : path) + "\" is larger than " +
                                 std::to_string(MaxPictureInputBytes >> 20) +
                                 " MiB, more than any sheet within the picture limits; nothing written");
    return *std::move(bytes);
}

constexpr const TOption* Options[] = {&OutputOption, &FormatOption, &ScaleOption, &PageRowsOption};

int Run(const TArguments& arguments, TStreams& streams)
{
    const std::vector<std::string>& operands = arguments.Operands();
    if (operands.size() > 1)
        throw TUsageError("render: only one input file can be given");
    const std::string input = operands.empty() ? std::string() : operands.front();
    const std::string out = arguments.Value(OutputOption).value_or("");
    // Required even for standard output, which has to be asked for with "-o -".
    if (out.empty())
        throw TUsageError("render: -o OUT.png is missing");
    // A picture under another format's name would be read as that format.
    if (!arguments.Has(FormatOption) && !IsStandardStream(out) && !ExtensionOf(out).empty() && !ExporterForPath(out))
        throw TUsageError("render: no format has the extension ." + std::string(ExtensionOf(out)) + " of \"" + out +
                          "\" (" + ExporterNames(", ") + "); name one with --format");
    // After the check above, the PNG fallback is left for standard output and for names without an
    // extension: "-o sheet" writes a PNG picture into the file "sheet".
    const TExporter& exporter = OutputFormat(arguments, out, PngExporter);
    const TExportOptions options = ExportOptionsOf(arguments);
    RefuseBinaryOnTerminal(streams, out, exporter);
    // A missing operand is passed as "-", so that a file redirected into standard input is
    // compared with the output too.
    RefuseOutputOverInput({out}, {input.empty() ? std::string("-") : input});
    TPictureImport picture = ImportPictureFile(ReadInput(streams, input),
                                               IsStandardStream(input) ? std::string("standard input") : input);
    // Told before the writing, so they are seen even when the output then fails.
    for (const std::string& warning : picture.Warnings)
        streams.Warn(warning);
    // The bytes are given away here, so `picture.Bytes` must not be used afterwards. Encoding ends
    // before the writing begins, so an input that the exporter refuses leaves an existing output
    // untouched.
    WriteOutput(streams, out, exporter.Encode(std::move(picture.Bytes), options));
    return ExitOk;
}

} // namespace

extern const TCommand RenderCommand{
    "render",
    "[FILE.nfo|-] -o OUT [-f FORMAT] [--scale N] [--page-rows N]",
    "Draws an NFO file or a picture (or standard input) as a PNG picture, or writes it in the format that --format "
    "or OUT's extension names. A picture has cells of ${CellWidth} by ${CellHeight} pixels times --scale, white on "
    "black, one row per line, at least ${SheetWidth} columns wide. Limits (render and --png): ${MaxColumns} columns, "
    "${MaxMegapixels} megapixels, ${MaxRenderMiB} MiB of input; beyond them nothing is written.",
    Options,
    Run,
};

} // namespace nfo::cli
