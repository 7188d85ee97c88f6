#include "files/NfoFile.h"

#include "files/NfoExporter.h"

namespace nfo {

std::string SaveDocumentAsNfo(const TNfoDocument& doc, const std::string& chosenName)
{
    const std::string fileName = chosenName + ".NFO";
    ExportFile(NfoExporter, doc.Text(), fileName);
    return fileName;
}

} // namespace nfo
