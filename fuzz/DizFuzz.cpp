// The FILE_ID.DIZ of any record: at most DizLines lines of at most DizWidth
// columns, each closed by CR LF, or the record's own DIZ text refused. Own
// text is kept whole, only broken into lines; a description taken from the
// information text is its start, and says "..." where it was cut.

#include "fuzz/Printable.h"

#include "core/DizComposer.h"
#include "core/NfoProject.h"
#include "files/ComposeSheet.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace nfo;

const TNfoProject* Reported = nullptr;

void Check(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "FILE_ID.DIZ: %s\n", what);
    if (Reported)
        std::fprintf(stderr,
                     "name \"%s\" version \"%s\" group \"%s\" date \"%s\"\ninformation \"%s\"\nDIZ text \"%s\"\n",
                     fuzz::Printable(Reported->ProgramName).c_str(), fuzz::Printable(Reported->Version).c_str(),
                     fuzz::Printable(Reported->ByGroup).c_str(), fuzz::Printable(Reported->Date).c_str(),
                     fuzz::Printable(Reported->InformationText).c_str(), fuzz::Printable(Reported->DizText).c_str());
    std::abort();
}

// A one-line value as entered text makes it: a tab became spaces (a tab a
// settings file holds is a byte of the value, in the sheet as in the DIZ).
std::string TakeLine(FuzzedDataProvider& in, std::size_t limit)
{
    std::string line = in.ConsumeRandomLengthString(limit);
    std::erase_if(line, [](char c) { return c == '\r' || c == '\n' || c == '\t'; });
    return line;
}

// A text as a record holds it: lines closed by CR LF, the last maybe open.
std::string TakeText(FuzzedDataProvider& in)
{
    std::string text;
    for (const char c : in.ConsumeRandomLengthString(1500)) {
        if (c == '\n')
            text += "\r\n";
        else if (c != '\r')
            text += c;
    }
    return text;
}

std::vector<std::string> DizRows(const std::string& text)
{
    std::vector<std::string> rows;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        Check(end != std::string::npos, "a line is not closed by CR LF");
        rows.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return rows;
}

// The columns a row takes on a console, tabs to the next multiple of eight.
std::size_t Columns(std::string_view row)
{
    std::size_t columns = 0;
    for (const char c : row)
        columns = c == '\t' ? (columns / 8 + 1) * 8 : columns + 1;
    return columns;
}

// What a text says, whatever lines and blanks it takes.
std::string Words(std::string_view text)
{
    std::string words;
    for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            words += c;
    return words;
}

std::size_t LineCount(std::string_view text)
{
    std::size_t lines = 0;
    for (std::size_t start = 0; start < text.size(); ++lines) {
        const std::size_t end = text.find("\r\n", start);
        start = end == std::string_view::npos ? text.size() : end + 2;
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    TNfoProject project;
    const bool ownText = in.ConsumeBool();
    project.ProgramName = TakeLine(in, 80);
    project.Version = TakeLine(in, 40);
    project.ByGroup = TakeLine(in, 40);
    project.Date = TakeLine(in, 40);
    project.InformationText = TakeText(in);
    if (ownText)
        project.DizText = TakeText(in);
    Reported = &project;

    const TDiz diz = ComposeDiz(project);
    std::string file;
    bool refused = false;
    try {
        file = ComposeDizFile(project);
    } catch (const TDizTooLongError&) {
        refused = true;
    }
    Check(refused == (diz.RefusedLine > 0), "the file and the composer disagree on a refusal");
    if (refused) {
        Check(!project.DizText.empty(), "a description from the information text is refused");
        Check(static_cast<std::size_t>(diz.RefusedLine) <= LineCount(project.DizText) && diz.Text.empty(),
              "a refusal names no line of the DIZ text");
        return 0;
    }
    Check(file == diz.Text, "the file is not the composed DIZ");

    const std::vector<std::string> rows = DizRows(file);
    Check(rows.size() <= static_cast<std::size_t>(DizLines), "more lines than a DIZ has");
    for (const std::string& row : rows)
        Check(Columns(row) <= static_cast<std::size_t>(DizWidth) && row.find_first_of("\r\n") == std::string::npos,
              "a line wider than a DIZ");

    // The name and the group lead, then the description.
    TNfoProject heading = project;
    heading.InformationText.clear();
    heading.DizText.clear();
    const std::vector<std::string> head = DizRows(ComposeDiz(heading).Text);
    const std::size_t headRows = std::min(head.size(), static_cast<std::size_t>(DizLines));
    Check(rows.size() >= headRows &&
              std::equal(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(headRows), rows.begin()),
          "the heading is not the name and the group");
    std::string body;
    for (std::size_t row = headRows; row < rows.size(); ++row)
        body += rows[row] + "\r\n";

    if (!project.DizText.empty()) {
        Check(Words(body) == Words(project.DizText), "the DIZ text is not kept whole");
        return 0;
    }
    const std::string told = Words(body);
    const std::string information = Words(project.InformationText);
    if (told == information || headRows == static_cast<std::size_t>(DizLines))
        return 0;
    Check(rows.size() == static_cast<std::size_t>(DizLines) && rows.back().ends_with(DizCutMark),
          "a description cut does not fill the DIZ and say so");
    Check(information.starts_with(told.substr(0, told.size() - DizCutMark.size())),
          "a description is not the start of the information text");
    return 0;
}
