/*
 * Works out the facts told about a sheet and passes them, with the document, to an exporter. The
 * count of title rows comes from composing the title twice, in the project's style with the art
 * and as big letters without it, and measuring both. ExportSheet overwrites the Sheet of its
 * options with the facts it is given, while the export in pieces passes its options on unchanged.
 */
#include "files/SheetFacts.h"

#include "core/ConsoleRenderer.h"
#include "files/ComposeSheet.h"

namespace nfo {

namespace {

std::size_t RowsOf(const TNfoDocument& doc)
{
    return doc.IsEmpty() ? 0 : MeasureConsole(doc.PreviewCopy()).Rows;
}

} // namespace

TSheetFacts SheetFactsOf(const TNfoProject& project, const TTitleArt& art)
{
    TSheetFacts facts;
    facts.Name = project.ProgramName;
    // The space goes in only after a name: "Foo" and "1.2" give "Foo 1.2", an empty name gives
    // "1.2".
    if (!project.Version.empty())
        facts.Name += (facts.Name.empty() ? "" : " ") + project.Version;
    // The title block ends with the word after the name and the custom text;
    // what the art adds before them is the drawing.
    TNfoDocument whole;
    Title(whole, project, project.TitleStyle(), art);
    TNfoDocument tail;
    Title(tail, project, TTitleStyle::BigLetters);
    const std::size_t wholeRows = RowsOf(whole);
    const std::size_t tailRows = RowsOf(tail);
    // The counts are unsigned, so the comparison keeps the difference from wrapping: 14 and 3 give
    // 11, 3 and 4 give 0.
    facts.TitleRows = wholeRows > tailRows ? wholeRows - tailRows : 0;
    facts.TitleText = project.TitleStyle() == TTitleStyle::Picture || project.TitleName.empty()
                          ? std::string("title picture")
                          : project.TitleName;
    return facts;
}

TSheetFacts ReadSheetFacts(const TNfoProject& project)
{
    TComposeSink quiet;
    return SheetFactsOf(project, ReadTitleArt(project, quiet));
}

TSheetFacts SheetFactsFor(const TExporter& exporter, const TNfoProject& project, const TTitleArt& art)
{
    return exporter.TellsSheetFacts ? SheetFactsOf(project, art) : TSheetFacts{};
}

std::string ExportSheet(const TExporter& exporter, const TNfoDocument& doc, const TSheetFacts& facts,
                        TExportOptions options)
{
    options.Sheet = facts;
    return exporter.Encode(exporter.DrawsPicture ? doc.PreviewCopy() : doc.Text(), options);
}

std::string ExportSheet(const TExporter& exporter, TNfoDocument&& doc, const TSheetFacts& facts,
                        TExportOptions options)
{
    // A named rvalue reference is an lvalue, so this call picks the const overload and does not
    // recurse.
    if (exporter.DrawsPicture)
        return ExportSheet(exporter, doc, facts, std::move(options));
    options.Sheet = facts;
    return exporter.Encode(doc.TakeText(), options);
}

void ExportSheetInPieces(const TExporter& exporter, const TNfoProject& project, const TTitleArt& art,
                         TComposeSink& sink, const TExportOptions& options, const TBytePiece& piece)
{
    // One buffer for every piece: an export that keeps the bytes hands it back.
    std::string buffer;
    ComposeSheetInPieces(project, art, sink, [&](std::string_view bytes) {
        buffer.assign(bytes);
        buffer = exporter.Encode(std::move(buffer), options);
        // The next piece overwrites the buffer, so a view of it must not be kept after this call.
        piece(buffer);
    });
}

} // namespace nfo
