/*
 * Turns CSV or JSON Lines text into rows of settings values, lays such a row over a project, and
 * builds a file path from a pattern with keys in braces. Both parsers hand their values to one
 * routine that converts them to code page 437 and checks their line breaks. A malformed file, an
 * unknown key or a value of the wrong JSON type throws and yields no rows, while a value that
 * cannot be converted only marks its own row. Keys are held as pointers to their table entries and
 * compared by address. A pattern has to pass PatternKeys before ExpandPattern, which relies on its
 * braces and keys being good.
 */
#include "files/BatchRows.h"

#include "core/Cp437.h"
#include "core/NfoDocument.h"
#include "files/FileIo.h"

#include <csv.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

namespace nfo {

namespace {

std::string Where(const std::string& name, int line)
{
    return name + ":" + std::to_string(line) + ": ";
}

// Lowers only the characters of `s`, so `suffix` has to be given in lower case: ".csv" matches
// "ROWS.CSV", but ".CSV" would match nothing.
bool EndsWithIgnoringCase(std::string_view s, std::string_view suffix)
{
    return s.size() >= suffix.size() &&
           std::ranges::equal(s.substr(s.size() - suffix.size()), suffix,
                              [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// UTF-8 as code page 437 bytes, or why it cannot be. Below 0x80 a character
// is its own byte: the glyph table would send the control characters elsewhere.
std::string ToCp437(std::string_view utf8, std::string& error)
{
    // An empty result means either empty input or a failure; callers tell them apart by `error`,
    // which is written only on failure and so must come in empty.
    std::string bytes;
    bytes.reserve(utf8.size());
    // The loop has no step of its own: NextUtf8 moves `pos` past the character it decodes.
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::optional<char32_t> decoded = NextUtf8(utf8, pos);
        if (!decoded) {
            error = "the value is not valid UTF-8";
            return {};
        }
        const char32_t ch = *decoded;
        if (ch == 0) {
            error = "the value holds a NUL character";
            return {};
        }
        const std::optional<unsigned char> byte = ch < 0x80 ? static_cast<unsigned char>(ch) : UnicodeToCp437(ch);
        if (!byte) {
            error = CodePointName(ch) + " has no code page 437 character";
            return {};
        }
        bytes += static_cast<char>(*byte);
    }
    return bytes;
}

// Throws rather than marking a row, since an unknown key is a mistake in the file and not in one
// value. `where` is the ready-made "name:line: " prefix.
const TSettingsKey& KnownKey(const std::string& key, const std::string& where)
{
    const TSettingsKey* entry = FindSettingsKey(key);
    if (!entry)
        throw TBatchRowsError(where + "unknown key \"" + key + "\"");
    return *entry;
}

// Puts the UTF-8 `value` of `entry` into `row`; a value this row cannot use
// makes the row's error.
void AddValue(TBatchRow& row, const TSettingsKey& entry, std::string_view value)
{
    std::string error;
    std::string bytes = ToCp437(value, error);
    if (error.empty() && entry.Kind == TSettingsKind::Lines) {
        // A non-empty block of lines ends in a line break, so "a" is stored as "a\r\n"; an empty
        // value stays empty and does not become one blank line.
        bytes = NormaliseLineBreaks(bytes);
        if (!bytes.empty() && !bytes.ends_with("\r\n"))
            bytes += "\r\n";
    } else if (error.empty() && bytes.find_first_of("\r\n") != std::string::npos) {
        error = "the value must be one line";
    }
    // The first error of a row is kept; later ones are dropped.
    if (!error.empty() && row.Error.empty())
        row.Error = std::string(entry.Key) + ": " + error;
    // Added even when the value is bad, so ValueOf still finds the key. After a failed conversion
    // the stored bytes are empty, which makes Error the only sign that something was given.
    row.Values.emplace_back(&entry, std::move(bytes));
}

// Collects what libcsv reports. The callbacks are static because libcsv is a C library, and they
// get the reader back through the `self` pointer. Records and Lines grow together, so the same
// index in both means the same row.
struct TCsvReader {
    std::vector<std::vector<std::string>> Records;
    std::vector<int> Lines;
    std::vector<std::string> Fields;
    int RowLine = 1;
    bool BetweenRows = true;

    static void Field(void* text, std::size_t size, void* self)
    {
        auto& reader = *static_cast<TCsvReader*>(self);
        reader.BetweenRows = false;
        reader.Fields.emplace_back(static_cast<const char*>(text), size);
    }
    static void RowEnd(int, void* self)
    {
        auto& reader = *static_cast<TCsvReader*>(self);
        reader.Records.push_back(std::move(reader.Fields));
        reader.Lines.push_back(reader.RowLine);
        // A moved-from vector is only promised to be in some valid state, so it is emptied
        // explicitly before the next row's fields go in.
        reader.Fields.clear();
        reader.BetweenRows = true;
    }
};

// Spaces around a field are part of it (RFC 4180).
int NoSpace(unsigned char)
{
    return 0;
}

// The first record is the header that names the keys; each later one becomes a row and must have
// just as many fields. Text without any record gives no rows.
std::vector<TBatchRow> ParseCsv(std::string_view bytes, const std::string& name)
{
    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0)
        throw TBatchRowsError(name + ": out of memory");
    // Frees libcsv's buffer on each way out, including the throws below.
    const std::unique_ptr<csv_parser, void (*)(csv_parser*)> owner(&parser, csv_free);
    csv_set_space_func(&parser, NoSpace);
    TCsvReader reader;
    // Fed a line at a time: a row starts on the line being fed when the one
    // before has ended, which gives each row its line number.
    int line = 1;
    for (std::size_t start = 0; start < bytes.size(); ++line) {
        // One past the line feed, or the end of the text when there is none: for "a,b\nc" the
        // pieces end at 4 and then at 5. The line feed stays in the piece because libcsv needs it
        // to end the row.
        const std::size_t end = std::min(bytes.find('\n', start), bytes.size() - 1) + 1;
        if (reader.BetweenRows)
            reader.RowLine = line;
        const std::string_view piece = bytes.substr(start, end - start);
        if (csv_parse(&parser, piece.data(), piece.size(), TCsvReader::Field, TCsvReader::RowEnd, &reader) !=
            piece.size())
            throw TBatchRowsError(Where(name, line) + csv_strerror(csv_error(&parser)));
        start = end;
    }
    // Must run before Records is read: a last row without a line break is reported only here,
    // through the same callbacks.
    if (csv_fini(&parser, TCsvReader::Field, TCsvReader::RowEnd, &reader) != 0)
        throw TBatchRowsError(Where(name, reader.RowLine) + "a quoted field is not closed");

    std::vector<TBatchRow> rows;
    if (reader.Records.empty())
        return rows;
    std::vector<const TSettingsKey*> columns;
    for (const std::string& key : reader.Records.front()) {
        const TSettingsKey& entry = KnownKey(key, Where(name, reader.Lines.front()));
        // Comparing addresses is enough, since both pointers come from FindSettingsKey.
        if (std::ranges::find(columns, &entry) != columns.end())
            throw TBatchRowsError(Where(name, reader.Lines.front()) + "the key \"" + key + "\" is given twice");
        columns.push_back(&entry);
    }
    for (std::size_t r = 1; r < reader.Records.size(); ++r) {
        const std::vector<std::string>& fields = reader.Records[r];
        if (fields.size() != columns.size())
            throw TBatchRowsError(Where(name, reader.Lines[r]) + std::to_string(fields.size()) +
                                  " fields where the header has " + std::to_string(columns.size()));
        TBatchRow& row = rows.emplace_back();
        row.Line = reader.Lines[r];
        for (std::size_t c = 0; c < columns.size(); ++c)
            AddValue(row, *columns[c], fields[c]);
    }
    return rows;
}

// Each line is parsed as a whole object, so an object spread over several lines fails on its first
// one. Blank lines are skipped but still counted, which keeps the line numbers in messages right.
std::vector<TBatchRow> ParseJsonLines(std::string_view bytes, const std::string& name)
{
    std::vector<TBatchRow> rows;
    int line = 0;
    for (std::size_t start = 0; start < bytes.size();) {
        ++line;
        const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
        std::string_view text = bytes.substr(start, end - start);
        start = end + 1;
        if (text.find_first_not_of(" \t\r") == std::string_view::npos)
            continue;
        const std::string where = Where(name, line);
        nlohmann::json object;
        try {
            object = nlohmann::json::parse(text);
        } catch (const nlohmann::json::exception& e) {
            throw TBatchRowsError(where + "not JSON: " + e.what());
        }
        if (!object.is_object())
            throw TBatchRowsError(where + "the line is no JSON object");
        TBatchRow& row = rows.emplace_back();
        row.Line = line;
        // nlohmann::json keeps an object's keys sorted, so the values, and the error that counts
        // as first, follow key order and not the order in the file. Of a key written twice the
        // last value remains, where a CSV header with a repeated key is refused.
        for (const auto& [key, value] : object.items()) {
            const TSettingsKey& entry = KnownKey(key, where);
            if (value.is_string()) {
                AddValue(row, entry, value.get_ref<const std::string&>());
            } else if (value.is_number()) {
                // The number is written out afresh, not copied from the file: 1.50 becomes "1.5".
                AddValue(row, entry, value.dump());
            } else if (value.is_array() && entry.Kind == TSettingsKind::Lines &&
                       std::ranges::all_of(value, [](const nlohmann::json& item) { return item.is_string(); })) {
                // ["a", "b"] becomes "a\r\nb\r\n", and an empty array an empty value. Breaks
                // inside an item are left for AddValue to normalise.
                std::string lines;
                for (const nlohmann::json& item : value)
                    lines += item.get_ref<const std::string&>() + "\r\n";
                AddValue(row, entry, lines);
            } else {
                throw TBatchRowsError(where + "the value of \"" + key + "\" is no string" +
                                      (entry.Kind == TSettingsKind::Lines ? ", number or array of strings"
                                                                          : " or number"));
            }
        }
    }
    return rows;
}

} // namespace

// Null means the row does not give the key, which differs from a pointer to an empty value. The
// pointer leads into the row, so it lasts only as long as Values is unchanged.
const std::string* TBatchRow::ValueOf(const TSettingsKey& entry) const
{
    for (const auto& [key, value] : Values)
        if (key == &entry)
            return &value;
    return nullptr;
}

std::vector<TBatchRow> ParseBatchRows(std::string_view bytes, const std::string& name)
{
    // A UTF-8 byte order mark would otherwise become part of the first CSV key, or hide the brace
    // looked for below.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    bool json = false;
    if (EndsWithIgnoringCase(name, ".jsonl") || EndsWithIgnoringCase(name, ".ndjson") ||
        EndsWithIgnoringCase(name, ".json"))
        json = true;
    else if (!EndsWithIgnoringCase(name, ".csv")) {
        // The name says nothing, so the first character that is not white space decides: a brace
        // means JSON Lines, anything else, or no text at all, CSV.
        const std::size_t first = bytes.find_first_not_of(" \t\r\n");
        json = first != std::string_view::npos && bytes[first] == '{';
    }
    return json ? ParseJsonLines(bytes, name) : ParseCsv(bytes, name);
}

std::vector<TBatchRow> ReadBatchRows(const std::string& path)
{
    return ParseBatchRows(ReadWholeFile(path, AnyInputFileLimit), path);
}

// Changes only the settings the row gives; the others keep the project's values. A flag is
// switched on by exactly "1" and off by any other text. Error is not looked at here, so that is up
// to the caller.
void ApplyBatchRow(TNfoProject& project, const TBatchRow& row)
{
    for (const auto& [entry, value] : row.Values) {
        if (entry->Kind == TSettingsKind::Flag)
            project.*(entry->Flag) = value == "1";
        else
            project.*(entry->Text) = value;
    }
}

// Lists the keys in pattern order, a repeated one each time it occurs. Keys of several lines are
// refused, as a file name has no place for line breaks; flags are allowed. A closing brace without
// an opening one counts as plain text.
std::vector<const TSettingsKey*> PatternKeys(std::string_view pattern)
{
    std::vector<const TSettingsKey*> keys;
    for (std::size_t open = pattern.find('{'); open != std::string_view::npos; open = pattern.find('{', open)) {
        const std::size_t close = pattern.find('}', open);
        if (close == std::string_view::npos)
            throw TBatchRowsError("the pattern \"" + std::string(pattern) + "\" leaves a brace open");
        const std::string key(pattern.substr(open + 1, close - open - 1));
        const TSettingsKey* entry = FindSettingsKey(key);
        if (!entry || entry->Kind == TSettingsKind::Lines)
            throw TBatchRowsError("the pattern \"" + std::string(pattern) + "\" names \"" + key +
                                  "\", which is no one-line settings key");
        keys.push_back(entry);
        open = close + 1;
    }
    return keys;
}

// Dereferences each key's entry unchecked, so the pattern must have passed PatternKeys. The
// pattern's own text is copied as it is, and its slashes make folders; only the inserted values
// are cleaned.
std::string ExpandPattern(std::string_view pattern, const TNfoProject& project)
{
    std::string path;
    const std::size_t firstKey = pattern.find('{');
    std::size_t done = 0;
    for (std::size_t open = firstKey; open != std::string_view::npos; open = pattern.find('{', done)) {
        path += pattern.substr(done, open - done);
        const std::size_t close = pattern.find('}', open);
        const TSettingsKey* entry = FindSettingsKey(pattern.substr(open + 1, close - open - 1));
        std::string value = entry->Kind == TSettingsKind::Flag ? (project.*(entry->Flag) ? "1" : "0")
                                                               : project.*(entry->Text);
        // Done on the code page 437 bytes, before the conversion to UTF-8. A value cannot add a
        // folder level: "AC/DC" becomes "AC_DC".
        for (char& c : value)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || std::string_view("/\\<>:\"|?*").find(c) !=
                                                                         std::string_view::npos)
                c = '_';
        // A value of nothing but dots could name the current or parent folder, so ".." becomes
        // "__"; "..a" is left alone.
        if (!value.empty() && value.find_first_not_of('.') == std::string::npos)
            value.assign(value.size(), '_');
        path += Cp437ToUtf8(value);
        done = close + 1;
    }
    path += pattern.substr(done);

    // Values side by side can still spell "..": the name must stay inside.
    namespace fs = std::filesystem;
    // The folder is the fixed part of the pattern before its first key: "out/{key}.nfo" gives
    // "out". The comparison works on the text of the paths alone and does not touch the disk.
    const fs::path folder = fs::path(pattern.substr(0, firstKey)).parent_path().lexically_normal();
    const fs::path name = fs::path(path).lexically_normal();
    const fs::path inside = name.lexically_relative(folder.empty() ? fs::path(".") : folder);
    // Empty values show the cases: "out/{key}" becomes "out/", which has no file name;
    // "{key}/a.nfo" becomes the absolute "/a.nfo", which has no path relative to ".";
    // "out/.{key}./a.nfo" becomes "out/../a.nfo", which is "../a.nfo" seen from "out".
    if (!name.has_filename() || inside.empty() || inside == "." || *inside.begin() == "..")
        throw TBatchRowsError("the name \"" + path + "\" is no file inside the folder \"" +
                              (folder.empty() ? std::string(".") : folder.string()) + "\"");
    return path;
}

} // namespace nfo
