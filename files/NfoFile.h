#pragma once

#include "core/NfoDocument.h"

#include <string>

namespace nfo {

/// The file a chosen name saves to: the name as typed when it ends in ".nfo"
/// in any case, else with ".NFO" appended.
std::string NfoFileName(const std::string& chosenName);

/// Saves the document's bytes under NfoFileName(chosenName), replacing any
/// file of that name atomically. Returns the file name written. Throws
/// TFileError.
std::string SaveDocumentAsNfo(const TNfoDocument& doc, const std::string& chosenName);

} // namespace nfo
