/*
 * Exports the document unchanged: the encoder hands back the string it was given and reads no
 * options.
 */
#include "files/NfoExporter.h"

namespace nfo {

std::string EncodeNfo(std::string document, const TExportOptions&)
{
    return document;
}

namespace {

constexpr std::string_view NfoExtensions[] = {"nfo"};

} // namespace

const TExporter NfoExporter{"nfo", NfoExtensions, "NFO Files", false, EncodeNfo, false, false, true};

} // namespace nfo
