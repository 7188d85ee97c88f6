#pragma once

#include "core/NfoDocument.h"
#include "files/ComposeSheet.h"

#include <string>

namespace nfo::test {

/// The sheet the programs compose for `project`, with its warnings left out.
inline std::string Composed(const TNfoProject& project)
{
    TNfoDocument doc;
    TComposeSink quiet;
    ComposeSheet(doc, project, quiet);
    return doc.Text();
}

} // namespace nfo::test
