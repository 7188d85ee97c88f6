/*
 * Keeps the output formats in one constant table, which the lookups, the list of names and the
 * span given to callers all read in the same order. A lookup by name or extension takes the first
 * entry that matches, so table order decides between formats that share one. An export runs the
 * chosen format's encoder and hands its bytes to the atomic file write.
 */
#include "files/Exporters.h"

#include "core/AsciiCase.h"

#include "files/FileIo.h"
#include "files/HtmlExporter.h"
#include "files/NfoExporter.h"
#ifndef PLAKARTO_WITHOUT_PDF
#include "files/PdfExporter.h"
#endif
#include "files/PngExporter.h"
#include "files/SvgExporter.h"
#include "files/Utf8Exporter.h"

#include <algorithm>

namespace nfo {

namespace {

// The browser edition is built without cairo, so without PDF.
const TExporter* const Table[] = {&NfoExporter, &Utf8Exporter, &PngExporter, &SvgExporter,
#ifndef PLAKARTO_WITHOUT_PDF
                                  &PdfExporter,
#endif
                                  &HtmlExporter};

} // namespace

std::span<const TExporter* const> Exporters()
{
    return Table;
}

const TExporter* FindExporter(std::string_view name)
{
    for (const TExporter* exporter : Table)
        if (EqualsNoCase(exporter->Name, name))
            return exporter;
    return nullptr;
}

std::string_view ExtensionOf(std::string_view path)
{
    const std::size_t dot = path.rfind('.');
    // A slash after the last dot puts that dot in a folder's name: "out.d/sheet" has its dot at 3
    // and a slash at 5, so there is no extension.
    if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos)
        return {};
    return path.substr(dot + 1);
}

const TExporter* ExporterForPath(std::string_view path)
{
    const std::string_view extension = ExtensionOf(path);
    // Empty for "sheet" and for "sheet." alike, as nothing follows the dot.
    if (extension.empty())
        return nullptr;
    for (const TExporter* exporter : Table)
        for (std::string_view own : exporter->Extensions)
            if (EqualsNoCase(extension, own))
                return exporter;
    return nullptr;
}

const TExporter& ExporterForPath(std::string_view path, const TExporter& fallback)
{
    const TExporter* found = ExporterForPath(path);
    return found ? *found : fallback;
}

std::string ExporterNames(std::string_view separator)
{
    std::string names;
    for (const TExporter* exporter : Table) {
        if (!names.empty())
            names += separator;
        names += exporter->Name;
    }
    return names;
}

std::string DialogFilter(const TExporter& exporter)
{
    std::string filter(exporter.Description);
    filter += " (";
    for (std::string_view extension : exporter.Extensions) {
        // The text ends in "(" only before the first extension, so two of them give "(*.a *.b)".
        if (filter.back() != '(')
            filter += ' ';
        filter += "*.";
        filter += extension;
    }
    filter += ')';
    return filter;
}

void ExportFile(const TExporter& exporter, std::string document, const std::string& path,
                const TExportOptions& options)
{
    // The encoder finishes before the write is called, so one that throws never touches the path.
    WriteFileAtomically(path, exporter.Encode(std::move(document), options));
}

} // namespace nfo
