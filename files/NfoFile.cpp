/*
 * Settles the file name first, exports the document's text under it and returns it, so that the
 * caller learns which file was written.
 */
#include "files/NfoFile.h"

#include "files/NfoExporter.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace nfo {

std::string NfoFileName(const std::string& chosenName)
{
    constexpr std::string_view Extension = ".nfo";
    // The size test keeps the iterator arithmetic in range. A bare ".nfo" is not longer than the
    // extension, so it becomes ".nfo.NFO".
    const bool typed = chosenName.size() > Extension.size()
        && std::equal(Extension.begin(), Extension.end(), chosenName.end() - Extension.size(),
            [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    return typed ? chosenName : chosenName + ".NFO";
}

std::string SaveDocumentAsNfo(const TNfoDocument& doc, const std::string& chosenName)
{
    const std::string fileName = NfoFileName(chosenName);
    ExportFile(NfoExporter, doc.Text(), fileName);
    return fileName;
}

} // namespace nfo
