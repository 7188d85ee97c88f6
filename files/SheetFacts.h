#pragma once

#include "core/Composer.h"
#include "core/NfoProject.h"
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

} // namespace nfo
