/*
 * Settles the file name first and exports under it, so the caller gets back the name written,
 * extension included.
 */
#include "files/NfoFile.h"

#include "files/NfoExporter.h"

#include "core/AsciiCase.h"

#include <algorithm>
#include <string_view>

namespace nfo {

std::string NfoFileName(const std::string& chosenName)
{
    constexpr std::string_view Extension = ".nfo";
    // Longer, not equal: a bare ".nfo" has no stem and becomes ".nfo.NFO".
    const bool typed = chosenName.size() > Extension.size() && EndsWithNoCase(chosenName, Extension);
    return typed ? chosenName : chosenName + ".NFO";
}

std::string SaveDocumentAsNfo(const TNfoDocument& doc, const std::string& chosenName)
{
    const std::string fileName = NfoFileName(chosenName);
    ExportFile(NfoExporter, doc.Text(), fileName);
    return fileName;
}

} // namespace nfo
