#pragma once

#include "core/Composer.h"
#include "core/NfoProject.h"
#include "files/ComposeSheet.h"
#include "files/Exporters.h"

namespace nfo {

/// The facts of the sheet Compose makes of `project` and `art`: named by the
/// release's program and version; its title rows (the drawing before the word
/// after the title) read as the title's name, or as "title picture" when the
/// title is a picture.
TSheetFacts SheetFactsOf(const TNfoProject& project, const TTitleArt& art);

/// SheetFactsOf with the art read from disk as ComposeSheet reads it, without
/// telling anyone its remarks again. Throws as ReadTitleArt.
TSheetFacts ReadSheetFacts(const TNfoProject& project);

/// The facts `exporter` tells of the sheet of `project` and `art`: SheetFactsOf
/// when it tells them, else none (they cost a second layout of the title).
TSheetFacts SheetFactsFor(const TExporter& exporter, const TNfoProject& project, const TTitleArt& art);

/// The file `exporter` makes of the composed sheet `doc` about which `facts`
/// are told: the document as the format takes it (every line closed for a
/// drawing, the bytes as they are otherwise) encoded with `options` and the
/// facts. The one way an export of a sheet is made, wherever it is written;
/// the second form takes the document's bytes without a copy where it can.
/// Throws what the encoder throws.
std::string ExportSheet(const TExporter& exporter, const TNfoDocument& doc, const TSheetFacts& facts,
                        TExportOptions options = {});
std::string ExportSheet(const TExporter& exporter, TNfoDocument&& doc, const TSheetFacts& facts,
                        TExportOptions options = {});

/// The file an InPieces `exporter` makes of the sheet of `project` and `art`,
/// given to `piece` as the sheet is made (ComposeSheetInPieces), with the
/// remarks of composing told to `sink`.
void ExportSheetInPieces(const TExporter& exporter, const TNfoProject& project, const TTitleArt& art,
                         TComposeSink& sink, const TExportOptions& options, const TBytePiece& piece);

} // namespace nfo
