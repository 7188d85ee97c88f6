#include "NfoFile.h"

#include "FileIo.h"

namespace nfo {

std::string SaveDocumentAsNfo(const TNfoDocument& doc, const std::string& chosenName)
{
    const std::string fileName = chosenName + ".NFO";
    WriteFileAtomically(fileName, doc.Text());
    return fileName;
}

} // namespace nfo
