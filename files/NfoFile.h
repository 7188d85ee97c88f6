#pragma once

#include "core/NfoDocument.h"

#include <string>

namespace nfo {

/// Saves the document's bytes under `chosenName` with ".NFO" appended, always,
/// replacing any file of that name atomically. Returns the file name written.
/// Throws TFileError.
std::string SaveDocumentAsNfo(const TNfoDocument& doc, const std::string& chosenName);

} // namespace nfo
