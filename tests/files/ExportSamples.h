#pragma once

#include "core/Composer.h"
#include "core/NfoDocument.h"
#include "core/NfoProject.h"

#include <string>

namespace nfo::test {

/// A sample sheet another program draws in a test, by name, at a scale.
struct TSheetCase {
    const char* Name;
    std::string (*Sheet)();
    int Scale;
};

/// Every glyph but the line breaks', a frame, block rows that must touch,
/// addresses among text that needs escaping, and a line wider than the sheet.
inline std::string GlyphSampleSheet()
{
    std::string sheet = "\xC9" + std::string(76, '\xCD') + "\xBB\r\n";
    std::string row;
    for (int byte = 1; byte < 256; ++byte) {
        if (byte == '\r' || byte == '\n')
            continue;
        row += static_cast<char>(byte);
        if (row.size() == 32) {
            sheet += "\xBA" + row + "\xBA\r\n";
            row.clear();
        }
    }
    sheet += "\xBA" + row + "\xBA\r\n";
    sheet += std::string(40, '\xB0') + std::string(38, '\xB2') + "\r\n";
    sheet += std::string(40, '\xDB') + std::string(38, '\xB1') + "\r\n";
    sheet += "  Visit www.example.com/a?b=1&c=2, mail crew@example.org <or> (http://example.net/x_(y)).\r\n";
    sheet += "\r\n";
    sheet += "ftp://files.example.com/pub " + std::string(90, '-') + "|\r\n";
    sheet += "\xC8" + std::string(76, '\xCD') + "\xBC\r\n";
    return sheet;
}

/// A record with a band title, release facts, a web address and markup in
/// its description.
inline TNfoProject SampleProject()
{
    TNfoProject project;
    project.TitleName = "SAMPLE CREW";
    project.ProgramName = "Sample Tool";
    project.Version = "2.0";
    project.URL = "https://sample.example/tool";
    project.InformationText = "Text with <markup> & an address: www.sample.example\r\nSecond line";
    return project;
}

inline std::string SheetOf(const TNfoProject& project)
{
    TNfoDocument doc;
    Compose(doc, project);
    return doc.PreviewCopy();
}

/// The sheet of SampleProject.
inline std::string ComposedSampleSheet()
{
    return SheetOf(SampleProject());
}

/// The same with 300 lines more of the same words in its description.
inline std::string LongComposedSampleSheet()
{
    TNfoProject project = SampleProject();
    for (int line = 1; line <= 300; ++line)
        project.InformationText += "\r\nLine " + std::to_string(line) + ": the quick brown fox jumps over the lazy dog";
    return SheetOf(project);
}

} // namespace nfo::test
