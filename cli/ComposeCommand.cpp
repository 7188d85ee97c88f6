/*
 * Composes the sheet of a record and writes it to one or two outputs. Run settles the options and
 * the list of outputs first, refuses unsuitable ones, and only then composes. From there it takes
 * one of two ways: a single output whose exporter works in pieces is written while the sheet is
 * made, and anything else is composed once into a document that each output encodes in turn.
 * Remarks made on the way go through the sink to the streams, whose PictureMissing flag decides
 * the exit status.
 */
#include "cli/Cli.h"
#include "cli/CliSupport.h"
#include "cli/Commands.h"

#include "files/ComposeSheet.h"
#include "files/FileIo.h"
#include "files/Exporters.h"
#include "files/PngExporter.h"
#include "files/SheetFacts.h"
#include "files/Utf8Exporter.h"

#include <algorithm>
#include <utility>
#include <ostream>

namespace nfo::cli {

namespace {

// One file (or standard output) written from the composed sheet.
struct TOutput {
    const TExporter* Exporter;
    std::string Path;
};

constexpr TOption Utf8Option{"", "--utf8", "",
    "The same as --format utf8: each byte as the UTF-8 encoding of its code page 437 glyph."};
constexpr TOption PngOption{"", "--png", "OUT.png",
    "Draws the sheet as a PNG picture into OUT.png as well; without -o, instead of writing the text."};

// The help lists an option shared by several commands once by comparing these addresses, so a
// shared option must be the same object in each table, not a copy.
constexpr const TOption* Options[] = {&OutputOption, &FormatOption, &SetOption, &TextOption,
                                      &Utf8Option,   &PngOption,    &ScaleOption, &PageRowsOption};

// Returns the exit status of a finished run; usage and file errors leave as exceptions.
int Run(const TArguments& arguments, TStreams& streams)
{
    const TRecordOptions options = RecordOptionsOf("compose", arguments);
    const std::string out = arguments.Value(OutputOption).value_or("");
    const std::string png = arguments.Value(PngOption).value_or("");
    const TExportOptions exportOptions = ExportOptionsOf(arguments);
    if (arguments.Has(Utf8Option) && arguments.Has(FormatOption))
        throw TUsageError("compose: --utf8 and --format both name the format; give one");
    // With --utf8 the extension of OUT is not looked at.
    const TExporter& textExporter = arguments.Has(Utf8Option) ? Utf8Exporter : TextFormat(arguments, streams, out);
    // --png draws the sheet instead of writing its text, unless -o asks for both.
    std::vector<TOutput> outputs;
    if (!png.empty())
        outputs.push_back({&PngExporter, png});
    // With --png a.png alone only the picture is listed; with -o b.nfo as well the picture comes
    // first and the text second. With neither option the text gets the empty path, which is
    // standard output.
    if (png.empty() || !out.empty())
        outputs.push_back({&textExporter, out});
    std::vector<std::string> paths;
    for (const TOutput& output : outputs) {
        // Done before the record is built, so a run refused here has read no input.
        RefuseBinaryOnTerminal(streams, output.Path, *output.Exporter);
        paths.push_back(output.Path);
    }
    const TNfoProject project = BuildRecord(options, streams);
    // This check has to wait for the record, because the title picture is one of the inputs and
    // --set may have changed its path.
    RefuseOutputOverInput(paths, InputsOf(options, project));

    TCliComposeSink sink(streams, project.TitlePictureFile);
    if (outputs.size() == 1 && outputs[0].Exporter->InPieces) {
        // One text: written as the sheet is made, never held whole.
        const TTitleArt art = ReadTitleArt(project, sink);
        const TExporter& exporter = *outputs[0].Exporter;
        // The exchange returns the old value of `asked`: false on the first call, which picks
        // `sink`, and true on later ones, which pick `quiet`. The source refers to locals of this
        // block, so it must not be kept beyond this call.
        WriteOutput(streams, outputs[0].Path, TByteSource([&, asked = false](const TBytePiece& piece) mutable {
            // Asked again (a write that starts over), the remarks are told once.
            TComposeSink quiet;
            ExportSheetInPieces(exporter, project, art, std::exchange(asked, true) ? quiet : sink, exportOptions, piece);
        }));
        return streams.PictureMissing ? ExitWarning : ExitOk;
    }
    TNfoDocument doc;
    const TTitleArt art = ComposeSheet(doc, project, sink);

    for (std::size_t k = 0; k < outputs.size(); ++k) {
        const TOutput& output = outputs[k];
        // Made anew for each output because the facts depend on the exporter. They come from the
        // record and the art, not from `doc`, which the last output gives away.
        const TSheetFacts facts = SheetFactsFor(*output.Exporter, project, art);
        // The last output takes the document's bytes without a copy.
        std::string bytes = k + 1 == outputs.size() ? ExportSheet(*output.Exporter, std::move(doc), facts, exportOptions)
                                                    : ExportSheet(*output.Exporter, doc, facts, exportOptions);
        try {
            WriteOutput(streams, output.Path, bytes);
        } catch (const std::exception& e) {
            // What was written before the failure stays; say so.
            if (k == 0)
                throw;
            // There are at most two outputs, so a failure here is that of the second one and
            // outputs[0] is the file already in place.
            throw TFileError(std::string(e.what()) + " (\"" + outputs[0].Path + "\" was written)");
        }
    }
    return streams.PictureMissing ? ExitWarning : ExitOk;
}

} // namespace

extern const TCommand ComposeCommand{
    "compose",
    "[SETTINGS|-] [-o OUT] [-f FORMAT] [--set KEY=VALUE]... [--text KEY=FILE]... [--utf8] [--png OUT.png] [--scale N] [--page-rows N]",
    "Composes the NFO sheet of a settings file (or of a new record; SETTINGS - is standard input) and writes it to "
    "OUT exactly as named, or to standard output without -o or with -o -. The format is the NFO bytes unless "
    "--format, --utf8 or OUT's extension names another.",
    Options,
    Run,
};

} // namespace nfo::cli
