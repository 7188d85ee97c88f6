// Batch rows of any CSV or JSON Lines file: each row reported is one the file
// holds, at the line it names, with the values that line gives; a row taken
// whole by a record is kept whole when the record is saved as a settings file.

#include "files/BatchRows.h"
#include "files/Profile.h"
#include "files/SettingsFile.h"

#include "core/AsciiCase.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace nfo;

void Check(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "batch rows: %s\n", what);
    std::abort();
}

std::vector<std::string_view> FileLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool IsJsonBlank(std::string_view line)
{
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// The row's fields read again from where it starts: each one plain, or quoted
// with its quotes doubled, then a comma, or a line break after the last (or
// the end of the file). Gives where the row ends. A header's keys match in
// any case.
std::size_t CheckCsvRow(std::string_view bytes, std::size_t pos, const std::vector<std::string_view>& fields,
                        bool anyCase = false)
{
    const auto same = [&](char a, char b) { return anyCase ? LowerAscii(a) == LowerAscii(b) : a == b; };
    while (pos < bytes.size() && bytes[pos] == '\r') // a lone CR ends an empty row
        ++pos;
    for (std::size_t f = 0; f < fields.size(); ++f) {
        const std::string_view value = fields[f];
        if (pos < bytes.size() && bytes[pos] == '"') {
            ++pos;
            for (const char c : value) {
                Check(pos < bytes.size() && same(bytes[pos], c), "a quoted field is not as the file holds it");
                pos += c == '"' ? 2 : 1;
                Check(c != '"' || bytes[pos - 1] == '"', "a quote inside a field is not doubled in the file");
            }
            Check(pos < bytes.size() && bytes[pos] == '"', "a quoted field does not end where its value does");
            ++pos;
        } else {
            for (const char c : value) {
                Check(pos < bytes.size() && same(bytes[pos], c), "a field is not as the file holds it");
                ++pos;
            }
            Check(value.find_first_of("\",\r\n") == std::string_view::npos, "a plain field holds a quote or a break");
        }
        const bool last = f + 1 == fields.size();
        Check(last ? pos == bytes.size() || bytes[pos] == '\r' || bytes[pos] == '\n'
                   : pos < bytes.size() && bytes[pos] == ',',
              "a field is not followed by a comma or the row's end");
        ++pos;
    }
    return pos;
}

// Rows are counted by line feeds: after a lone CR, a row starts on the line
// of the row before it.
void CheckCsv(std::string_view bytes, const std::vector<TBatchRow>& rows)
{
    const std::vector<std::string_view> lines = FileLines(bytes);
    std::vector<std::size_t> lineStart{0};
    for (std::string_view line : lines)
        lineStart.push_back(lineStart.back() + line.size() + 1);
    const auto blank = [&](std::size_t line) { return lines[line].find_first_not_of('\r') == std::string_view::npos; };
    int previous = 1; // the header's
    while (previous <= static_cast<int>(lines.size()) && blank(static_cast<std::size_t>(previous - 1)))
        ++previous;
    if (rows.empty())
        return;
    std::vector<std::string_view> keys;
    for (const auto& [entry, value] : rows.front().Values)
        keys.push_back(entry->Key);
    std::size_t end = CheckCsvRow(bytes, lineStart[static_cast<std::size_t>(previous - 1)], keys, true);
    for (const TBatchRow& row : rows) {
        Check(row.Line >= previous && static_cast<std::size_t>(row.Line) <= lines.size(),
              "a row is not after the one before it within the file");
        Check(!blank(static_cast<std::size_t>(row.Line - 1)), "a row starts on an empty line");
        Check(row.Values.size() == rows.front().Values.size(), "rows have different columns");
        for (std::size_t c = 0; c < row.Values.size(); ++c)
            Check(row.Values[c].first == rows.front().Values[c].first, "rows have different columns");
        std::vector<std::string_view> fields;
        for (const auto& [entry, value] : row.Values)
            fields.push_back(value);
        end = CheckCsvRow(bytes, std::max(end, lineStart[static_cast<std::size_t>(row.Line - 1)]), fields);
        previous = row.Line;
    }
}

// The value a JSON value gives a key, as the row should hold it.
std::string JsonValue(const nlohmann::json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number_integer() || value.is_number_unsigned())
        return value.dump();
    std::string lines;
    for (const nlohmann::json& line : value) {
        Check(line.is_string(), "an array of no strings was taken");
        lines += line.get<std::string>() + "\r\n";
    }
    return lines;
}

// Every line with anything on it is a row, in order, holding what that line's
// object holds.
void CheckJsonLines(std::string_view bytes, const std::vector<TBatchRow>& rows)
{
    const std::vector<std::string_view> lines = FileLines(bytes);
    std::size_t next = 0;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        if (IsJsonBlank(lines[l]))
            continue;
        Check(next < rows.size(), "a line with an object gave no row");
        const TBatchRow& row = rows[next++];
        Check(row.Line == static_cast<int>(l + 1), "a row names another line than its own");
        const nlohmann::json object = nlohmann::json::parse(lines[l]);
        Check(object.is_object() && object.size() == row.Values.size(), "a row holds other keys than its line");
        for (const auto& [key, value] : object.items()) {
            const TSettingsKey* entry = FindSettingsKey(key);
            Check(entry != nullptr, "a row was taken with an unknown key");
            const std::string* taken = row.ValueOf(*entry);
            Check(taken != nullptr, "a row lacks a key its line gives");
            if (value.is_number_float())
                Check(std::strtod(taken->c_str(), nullptr) == value.get<double>(), "a number is not the one written");
            else
                Check(*taken == JsonValue(value), "a value is not the one its line gives");
        }
    }
    Check(next == rows.size(), "a row comes from no line");
}

// A multi-line text as a settings file gives it back: without the empty
// lines at its end.
TNfoProject AsLoaded(TNfoProject project)
{
    for (const TSettingsKey& entry : SettingsKeys)
        if (entry.Kind == TSettingsKind::Lines)
            while ((project.*entry.Text).ends_with("\r\n\r\n") || project.*entry.Text == "\r\n")
                (project.*entry.Text).resize((project.*entry.Text).size() - 2);
    return project;
}

// Whether a settings file holds `value` of `entry` whole: a read cuts each
// line at ProfileValueLimit, and keeps a picture path only when a file is there.
bool SavesWhole(const TSettingsKey& entry, std::string_view value)
{
    if (entry.Text == &TNfoProject::TitlePictureFile)
        return value.empty();
    for (std::size_t start = 0; start <= value.size();) {
        const std::size_t end = std::min(value.find("\r\n", start), value.size());
        if (end - start > ProfileValueLimit)
            return false;
        start = end + 2;
    }
    return true;
}

// A record takes a row whole or names the key refused; what it took whole, a
// settings file holds.
void CheckApplied(const TBatchRow& row)
{
    TNfoProject project;
    const std::string error = ApplyBatchRow(project, row);
    if (!error.empty()) {
        bool named = false;
        for (const auto& [entry, value] : row.Values)
            named = named || error.starts_with(std::string(entry->Key) + ": ");
        Check(named, "a refusal names no key of the row");
        return;
    }
    for (const TSettingsKey& entry : SettingsKeys)
        if (entry.Kind != TSettingsKind::Flag && !SavesWhole(entry, project.*entry.Text))
            return;
    TProfile profile;
    StoreSettings(profile, project);
    Check(LoadSettings(TProfile::Parse(profile.Serialize())) == AsLoaded(project),
          "a row taken whole is not saved whole");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    static const std::string Names[] = {"rows.csv", "rows.jsonl", "rows"};
    const std::string& name = in.PickValueInArray(Names);
    const std::string file = in.ConsumeRemainingBytesAsString();
    std::string_view bytes = file;
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);

    std::vector<TBatchRow> rows;
    try {
        rows = ParseBatchRows(file, name);
    } catch (const TBatchRowsError& e) {
        Check(std::string_view(e.what()).starts_with(name + ":"), "a refusal does not name the file");
        return 0;
    }
    bool json = name == "rows.jsonl";
    if (name == "rows") {
        // A name of no format is read as one of the two, whichever its start says.
        const std::size_t first = bytes.find_first_not_of(" \t\r\n");
        json = first != std::string_view::npos && bytes[first] == '{';
    }
    for (const TBatchRow& row : rows)
        for (std::size_t v = 0; v < row.Values.size(); ++v)
            for (std::size_t w = 0; w < v; ++w)
                Check(row.Values[v].first != row.Values[w].first, "a row gives a key twice");
    if (json)
        CheckJsonLines(bytes, rows);
    else
        CheckCsv(bytes, rows);
    for (const TBatchRow& row : rows)
        CheckApplied(row);
    return 0;
}
