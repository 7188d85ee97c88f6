// A record saved into a settings file, over any old one, reads back equal:
// every one-line field within the cut of a read, the texts in the form a load
// gives them (each line followed by CR LF, no empty lines at the end), and
// the save's key index reads a few slots per look-up whatever the old file holds.

#include "fuzz/FuzzRecord.h"

#include "files/Profile.h"
#include "files/SettingsFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A line as an editor gives it: no line break, at most `limit` bytes.
std::string TakeLine(FuzzedDataProvider& in, std::size_t limit)
{
    std::string line = in.ConsumeRandomLengthString(limit);
    std::erase_if(line, [](char c) { return c == '\r' || c == '\n'; });
    return line;
}

std::string TakeText(FuzzedDataProvider& in)
{
    std::vector<std::string> lines(in.ConsumeIntegralInRange<std::size_t>(0, 8));
    for (std::string& line : lines)
        line = TakeLine(in, nfo::ProfileValueLimit);
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

void Report(const char* name, const std::string& saved, const std::string& loaded)
{
    std::fprintf(stderr, "%s: saved %zu bytes, loaded %zu bytes\n", name, saved.size(), loaded.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace nfo;
    FuzzedDataProvider in(data, size);
    TNfoProject project;
    fuzz::TakeFlags(in, project);
    fuzz::ForEachLineField([&](std::string TNfoProject::*field) { project.*field = TakeLine(in, ProfileValueLimit); });
    project.TitlePictureFile.clear();
    fuzz::ForEachTextField([&](std::string TNfoProject::*text) { project.*text = TakeText(in); });

    TProfile profile = TProfile::Parse(in.ConsumeRemainingBytesAsString()); // the file saved over
    StoreSettings(profile, project);
    fuzz::CheckIndexWork(profile);
    const TNfoProject loaded = LoadSettings(TProfile::Parse(profile.Serialize()));
    if (loaded == project)
        return 0;
    fuzz::ForEachLineField([&](std::string TNfoProject::*field) {
        if (loaded.*field != project.*field)
            Report("field", project.*field, loaded.*field);
    });
    fuzz::ForEachTextField([&](std::string TNfoProject::*text) {
        if (loaded.*text != project.*text)
            Report("text", project.*text, loaded.*text);
    });
    std::abort();
}
