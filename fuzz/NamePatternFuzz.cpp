// Output name patterns of a batch with any values: a name is a file inside the
// folder its pattern names, and a value never adds a folder, spells one's
// dots, makes a name hidden or brings in a byte a file name cannot hold; a
// pattern refused is refused whatever the values.

#include "fuzz/FuzzRecord.h"
#include "fuzz/Printable.h"

#include "core/Cp437.h"
#include "files/BatchRows.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace nfo;
using fuzz::IsValidUtf8;

void Check(bool condition, const char* what, std::string_view pattern, std::string_view name = {})
{
    if (condition)
        return;
    std::fprintf(stderr, "name pattern \"%s\" -> \"%s\": %s\n", fuzz::Printable(pattern).c_str(),
                 fuzz::Printable(name).c_str(), what);
    std::abort();
}

std::vector<std::string_view> Components(std::string_view path)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos)
            return parts;
        start = slash + 1;
    }
}

// Where `path` leads, as the names of its folders and file: "." and empty
// names left out, ".." taking away the name before it (at the root of an
// absolute path, nothing).
std::vector<std::string_view> Resolved(std::string_view path)
{
    std::vector<std::string_view> names;
    for (std::string_view part : Components(path)) {
        if (part == "..") {
            if (!names.empty() && names.back() != "..")
                names.pop_back();
            else if (!path.starts_with('/'))
                names.push_back(part);
        } else if (!part.empty() && part != ".") {
            names.push_back(part);
        }
    }
    return names;
}

// The pattern's own text, without its {KEY} parts.
std::string Literal(std::string_view pattern)
{
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            i = pattern.find('}', i);
            if (i == std::string_view::npos)
                break;
        } else
            text += pattern[i];
    }
    return text;
}

void CheckName(std::string_view pattern, const std::string& name)
{
    // Values hold no slash, so each folder of the name is the pattern's own,
    // and one that is "." or ".." has those dots from the pattern alone.
    const std::vector<std::string_view> from = Components(pattern);
    const std::vector<std::string_view> to = Components(name);
    Check(from.size() == to.size(), "a value adds or takes a folder", pattern, name);
    for (std::size_t i = 0; i < to.size(); ++i) {
        if (to[i] == "." || to[i] == "..")
            Check(Literal(from[i]) == to[i], "values spell a folder's dots", pattern, name);
        if (to[i].starts_with('.'))
            Check(from[i].starts_with('.'), "a value makes a hidden file or folder", pattern, name);
    }

    // The name is a file below the folder written before the first key.
    const std::size_t firstKey = pattern.find('{');
    const std::size_t lastSlash = pattern.rfind('/', firstKey);
    const std::string_view folder = pattern.substr(0, lastSlash == std::string_view::npos ? 0 : lastSlash + 1);
    const std::vector<std::string_view> inside = Resolved(folder);
    const std::vector<std::string_view> file = Resolved(name);
    Check(file.size() > inside.size() && std::equal(inside.begin(), inside.end(), file.begin()),
          "the name leaves its folder", pattern, name);
    Check(!to.back().empty() && to.back() != "." && to.back() != "..", "the name is no file", pattern, name);

    // A byte a file name cannot hold is there only where the pattern writes it.
    const std::string literal = Literal(pattern);
    for (const char c : std::string_view("\\<>:\"|?*\x7F"))
        Check(std::count(name.begin(), name.end(), c) <= std::count(literal.begin(), literal.end(), c),
              "a value brings in a byte a file name cannot hold", pattern, name);
    for (unsigned char c = 0; c < 0x20; ++c)
        Check(std::count(name.begin(), name.end(), static_cast<char>(c)) <=
                  std::count(literal.begin(), literal.end(), static_cast<char>(c)),
              "a value brings in a control character", pattern, name);
    if (IsValidUtf8(pattern))
        Check(IsValidUtf8(name), "the name is no UTF-8", pattern, name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const std::string pattern = in.ConsumeRandomLengthString(200);
    TNfoProject project;
    fuzz::TakeFlags(in, project);
    for (const TSettingsKey& entry : SettingsKeys)
        if (entry.Kind == TSettingsKind::Text)
            project.*entry.Text = in.ConsumeRandomLengthString(40);

    bool refused = false;
    try {
        for (const TSettingsKey* entry : PatternKeys(pattern))
            Check(entry && entry->Kind != TSettingsKind::Lines, "a key of no one-line field", pattern);
    } catch (const TBatchRowsError&) {
        refused = true;
    }
    std::string name;
    try {
        name = ExpandPattern(pattern, project);
    } catch (const TBatchRowsError&) {
        return 0;
    }
    Check(!refused, "a pattern refused gives a name", pattern, name);
    CheckName(pattern, name);
    return 0;
}
