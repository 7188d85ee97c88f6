/*
 * Offers a code page 437 document as UTF-8 text, its exporter entry pointing at one conversion
 * function.
 */
#include "files/Utf8Exporter.h"

#include "core/Cp437.h"

namespace nfo {

// The options go unread, so none changes the text.
std::string EncodeUtf8(std::string document, const TExportOptions&)
{
    return Cp437TextToUtf8(document);
}

namespace {

constexpr std::string_view Utf8Extensions[] = {"txt"};

} // namespace

const TExporter Utf8Exporter{"utf8", Utf8Extensions, "UTF-8 Text", false, EncodeUtf8, false, false, true};

} // namespace nfo
