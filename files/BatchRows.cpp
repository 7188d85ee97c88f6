/*
 * Reads batch files into rows of settings values, enters a row into a project and makes file names
 * from patterns. CSV text passes through libcsv, whose callbacks gather records that are then
 * matched to the header; JSON Lines go line by line through a SAX reader that fills its row as
 * keys and values arrive. Both resolve key names to entries of the settings table, and the rows
 * hold pointers to those entries. Unusable files and patterns throw TBatchRowsError, while a value
 * the project refuses comes back as text.
 */
#include "files/BatchRows.h"

#include "core/AsciiCase.h"
#include "core/Cp437.h"
#include "core/NfoDocument.h"
#include "files/FileIo.h"

#include <csv.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>

namespace nfo {

namespace {

std::string Where(const std::string& name, int line)
{
    return name + ":" + std::to_string(line) + ": ";
}

// Callers keep the address of the entry and compare entries by it, so this must return the table's
// own entry and not a copy.
const TSettingsKey& KnownKey(const std::string& key, const std::string& where)
{
    const TSettingsKey* entry = FindSettingsKey(key);
    if (!entry)
        throw TBatchRowsError(where + "unknown key \"" + key + "\"" + NearestKeyHint(key));
    return *entry;
}

// Adds the value of `entry` to `row`, refusing a key the row gives already
// (in any case: keys match without regard to it).
void AddValue(TBatchRow& row, const TSettingsKey& entry, std::string value, const std::string& where)
{
    if (row.ValueOf(entry))
        throw TBatchRowsError(where + "the key \"" + std::string(entry.Key) + "\" is given twice");
    row.Values.emplace_back(&entry, std::move(value));
}

// State shared with libcsv's callbacks, which get it back through their `self` pointer. Records
// and Lines grow together: Records[i] starts on line Lines[i]. Fields holds the row still being
// read.
struct TCsvReader {
    std::vector<std::vector<std::string>> Records;
    std::vector<int> Lines;
    std::vector<std::string> Fields;
    int RowLine = 1;
    // True while no row is open. A line break inside a quoted field leaves it false, so RowLine
    // keeps the line the row began on.
    bool BetweenRows = true;

    static void Field(void* text, std::size_t size, void* self)
    {
        static_cast<TCsvReader*>(self)->Fields.emplace_back(static_cast<const char*>(text), size);
    }
    static void RowEnd(int, void* self)
    {
        auto& reader = *static_cast<TCsvReader*>(self);
        reader.Records.push_back(std::move(reader.Fields));
        reader.Lines.push_back(reader.RowLine);
        // A moved-from vector has unspecified contents, so it is emptied before the next row's
        // fields are added.
        reader.Fields.clear();
        reader.BetweenRows = true;
    }
};

// What went wrong in the reader's words rather than the library's.
std::string CsvError(int error)
{
    switch (error) {
    case CSV_EPARSE:
        return "a stray quote: a field with quotes must be quoted whole, with each quote inside doubled (\"\")";
    case CSV_ETOOBIG:
        return "a field is too large";
    case CSV_ENOMEM:
        return "out of memory";
    default:
        return csv_strerror(error);
    }
}

// Spaces around a field are part of it (RFC 4180).
int NoSpace(unsigned char)
{
    return 0;
}

std::vector<TBatchRow> ParseCsv(std::string_view bytes, const std::string& name)
{
    csv_parser parser;
    // CSV_STRICT makes a misplaced quote an error rather than part of the text; CSV_STRICT_FINI
    // makes csv_fini fail when a quoted field is still open at the end.
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0)
        throw TBatchRowsError(name + ": out of memory");
    // The parser itself lives on the stack; this frees the buffer libcsv allocates for it, also
    // when an error is thrown below.
    const std::unique_ptr<csv_parser, void (*)(csv_parser*)> owner(&parser, csv_free);
    csv_set_space_func(&parser, NoSpace);
    TCsvReader reader;
    // Fed up to a line break at a time: a row starts on the first line with
    // anything on it after the row before has ended, which gives each row its
    // line number (a quoted field may go on over later lines). A lone CR ends
    // a row as a line feed does, but lines are counted by line feeds.
    int line = 1;
    for (std::size_t start = 0; start < bytes.size();) {
        // The piece includes its break. With none left, find_first_of gives npos, the minimum
        // picks the last byte, and `end` becomes the size. For "a,b\r\nc" the pieces are "a,b\r",
        // "\n" and "c".
        const std::size_t end = std::min(bytes.find_first_of("\r\n", start), bytes.size() - 1) + 1;
        const std::string_view piece = bytes.substr(start, end - start);
        // The "\n" left over from a CR LF holds nothing but a break, so it does not start a row;
        // it still raises the line count below.
        if (reader.BetweenRows && piece.find_first_not_of("\r\n") != std::string_view::npos) {
            reader.RowLine = line;
            reader.BetweenRows = false;
        }
        if (csv_parse(&parser, piece.data(), piece.size(), TCsvReader::Field, TCsvReader::RowEnd, &reader) !=
            piece.size())
            throw TBatchRowsError(Where(name, line) + CsvError(csv_error(&parser)));
        if (piece.back() == '\n')
            ++line;
        start = end;
    }
    // Also delivers a last row that has no line break after it, so the records are complete only
    // from here on. An open quote is reported at the line where its row starts, not at the end of
    // the file.
    if (csv_fini(&parser, TCsvReader::Field, TCsvReader::RowEnd, &reader) != 0)
        throw TBatchRowsError(Where(name, reader.RowLine) + "a quoted field is not closed");

    std::vector<TBatchRow> rows;
    if (reader.Records.empty())
        return rows;
    std::vector<const TSettingsKey*> columns;
    const std::string header = Where(name, reader.Lines.front());
    for (const std::string& key : reader.Records.front()) {
        const TSettingsKey& entry = KnownKey(key, header);
        if (std::ranges::find(columns, &entry) != columns.end())
            throw TBatchRowsError(header + "the key \"" + key + "\" is given twice");
        columns.push_back(&entry);
    }
    for (std::size_t r = 1; r < reader.Records.size(); ++r) {
        const std::vector<std::string>& fields = reader.Records[r];
        // Fields find their key by position alone, so a row of another length could put values
        // under wrong keys. The header's keys are distinct by now, which is why the values are
        // added without AddValue's check.
        if (fields.size() != columns.size())
            throw TBatchRowsError(Where(name, reader.Lines[r]) + std::to_string(fields.size()) +
                                  " fields where the header has " + std::to_string(columns.size()));
        TBatchRow& row = rows.emplace_back();
        row.Line = reader.Lines[r];
        for (std::size_t c = 0; c < columns.size(); ++c)
            row.Values.emplace_back(columns[c], fields[c]);
    }
    return rows;
}

// Reads one line of JSON Lines into a row: an object whose values are strings
// or numbers (a number as written: 2.50 stays 2.50), or arrays of strings for
// a multi-line key. Anything else ends the parse with Error set.
class TJsonRow : public nlohmann::json_sax<nlohmann::json> {
public:
    TJsonRow(TBatchRow& row, std::string where)
        : FRow(row)
        , FWhere(std::move(where))
    {
    }

    std::string Error;

    bool null() override { return Wrong(); }
    bool boolean(bool) override { return Wrong(); }
    // Whole numbers arrive without their text and are written out again. One too large for 64 bits
    // comes to number_float instead, with its text, and so keeps its digits.
    bool number_integer(number_integer_t value) override { return Value(std::to_string(value)); }
    bool number_unsigned(number_unsigned_t value) override { return Value(std::to_string(value)); }
    bool number_float(number_float_t, const string_t& text) override { return Value(text); }
    bool string(string_t& value) override
    {
        if (FInArray) {
            FLines += value;
            FLines += "\r\n";
            return true;
        }
        return Value(std::move(value));
    }
    bool binary(binary_t&) override { return Wrong(); }
    bool start_object(std::size_t) override
    {
        // The first brace opens the row itself; an object inside it finds the depth at 1 and is
        // refused as a value.
        if (FDepth++ == 0)
            return true;
        return Wrong();
    }
    bool end_object() override
    {
        --FDepth;
        return true;
    }
    bool start_array(std::size_t) override
    {
        if (FDepth == 0 || FInArray || !FKey || FKey->Kind != TSettingsKind::Lines)
            return Wrong();
        FInArray = true;
        FLines.clear();
        return true;
    }
    bool end_array() override
    {
        // ["a","b"] has become "a\r\nb\r\n" by now, and [] gives an empty text.
        FInArray = false;
        return Value(std::move(FLines));
    }
    bool key(string_t& key) override
    {
        FKeyText = key;
        // An unknown key throws straight through the parser instead of setting Error; its message
        // already carries file and line.
        FKey = &KnownKey(key, FWhere);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override
    {
        Error = std::string("not JSON: ") + e.what();
        return false;
    }

private:
    bool Value(std::string value)
    {
        // At depth 0 the line is a bare value such as 5: no key has been read, and FKey is still
        // null.
        if (FDepth == 0)
            return Wrong();
        AddValue(FRow, *FKey, std::move(value), FWhere);
        return true;
    }

    bool Wrong()
    {
        if (FDepth == 0 || !FKey) {
            Error = "the line is no JSON object";
        } else {
            Error = "the value of \"" + FKeyText + "\" is no string" +
                    (FKey->Kind == TSettingsKind::Lines ? ", number or array of strings" : " or number");
        }
        return false;
    }

    TBatchRow& FRow;
    std::string FWhere;
    const TSettingsKey* FKey = nullptr;
    std::string FKeyText;
    int FDepth = 0;
    bool FInArray = false;
    std::string FLines;
};

std::vector<TBatchRow> ParseJsonLines(std::string_view bytes, const std::string& name)
{
    std::vector<TBatchRow> rows;
    int line = 0;
    for (std::size_t start = 0; start < bytes.size();) {
        ++line;
        // Without a further line feed the rest of the text is the last line, and `start` then
        // passes the size, which ends the loop.
        const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
        std::string_view text = bytes.substr(start, end - start);
        start = end + 1;
        // Blank lines give no row but have been counted, so the line numbers in messages stay
        // true.
        if (text.find_first_not_of(" \t\r") == std::string_view::npos)
            continue;
        TBatchRow row;
        row.Line = line;
        TJsonRow reader(row, Where(name, line));
        if (!nlohmann::json::sax_parse(text, &reader))
            throw TBatchRowsError(Where(name, line) + (reader.Error.empty() ? "not JSON" : reader.Error));
        rows.push_back(std::move(row));
    }
    return rows;
}

// A path's folders and name as the lexical rules of the file system read
// them: "." and empty parts dropped, ".." taking back the part before it
// (kept at the start of a relative path, dropped at the root).
struct TPathParts {
    // Parts are views into the path they were made from, which must outlive this.
    bool Absolute = false;
    std::vector<std::string_view> Parts;

    std::string Text() const
    {
        std::string text = Absolute ? "/" : "";
        for (const std::string_view part : Parts)
            (text += part) += '/';
        if (!Parts.empty())
            text.pop_back();
        // An absolute path without parts stays "/"; a relative one without parts is ".".
        return text.empty() ? "." : text;
    }
};

TPathParts NormalParts(std::string_view path)
{
    TPathParts parts;
    parts.Absolute = path.starts_with('/');
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".")
            continue;
        // "a/../b" gives b, "a/../../b" gives ../b, and "/../b" gives /b. A ".." already kept is
        // not taken back by the next one, so "../.." keeps both.
        if (part == ".." && !parts.Parts.empty() && parts.Parts.back() != "..")
            parts.Parts.pop_back();
        else if (part != ".." || !parts.Absolute)
            parts.Parts.push_back(part);
    }
    return parts;
}

// The folder part of `path`: all before its last slash.
std::string_view ParentOf(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    // For "/x" the slash itself is kept, so that the parent is the root and not an empty, relative
    // path.
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash == 0 ? 1 : slash);
}

} // namespace

const std::string* TBatchRow::ValueOf(const TSettingsKey& entry) const
{
    // Comparing addresses is enough, as the parsers store pointers to the table's own entries.
    for (const auto& [key, value] : Values)
        if (key == &entry)
            return &value;
    return nullptr;
}

std::vector<TBatchRow> ParseBatchRows(std::string_view bytes, const std::string& name)
{
    // The UTF-8 byte order mark would otherwise become part of the first header key, or hide the
    // "{" looked for below.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    bool json = false;
    if (EndsWithNoCase(name, ".jsonl") || EndsWithNoCase(name, ".ndjson") ||
        EndsWithNoCase(name, ".json"))
        json = true;
    else if (!EndsWithNoCase(name, ".csv")) {
        const std::size_t first = bytes.find_first_not_of(" \t\r\n");
        json = first != std::string_view::npos && bytes[first] == '{';
    }
    return json ? ParseJsonLines(bytes, name) : ParseCsv(bytes, name);
}

std::vector<TBatchRow> ReadBatchRows(const std::string& path)
{
    // The path serves twice: its ending chooses the format, and messages name the file by it.
    return ParseBatchRows(ReadWholeFile(path, AnyInputFileLimit), path);
}

std::string ApplyBatchRow(TNfoProject& project, const TBatchRow& row)
{
    // Stops at the first refusal; the values entered before it are not taken back out of
    // `project`.
    for (const auto& [entry, value] : row.Values)
        if (const std::string error = EnterSettingsValue(project, *entry, value); !error.empty())
            return std::string(entry->Key) + ": " + error;
    return {};
}

std::vector<const TSettingsKey*> PatternKeys(std::string_view pattern)
{
    std::vector<const TSettingsKey*> keys;
    // The search goes on after each closing brace, so a "}" on its own is plain text. A key named
    // twice is listed twice.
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

std::string ExpandPattern(std::string_view pattern, const TNfoProject& project)
{
    PatternKeys(pattern); // a brace left open or a key of no one-line field gives no name
    std::string path;
    const std::size_t firstKey = pattern.find('{');
    std::size_t done = 0;
    // Braces are sought in the pattern and not in the path built so far, so a "{" inside a value
    // is never expanded.
    for (std::size_t open = firstKey; open != std::string_view::npos; open = pattern.find('{', done)) {
        path += pattern.substr(done, open - done);
        const std::size_t close = pattern.find('}', open);
        // Cannot be null: PatternKeys has looked up the same keys above and thrown for an unknown
        // one.
        const TSettingsKey* entry = FindSettingsKey(pattern.substr(open + 1, close - open - 1));
        std::string value = entry->Kind == TSettingsKind::Flag ? (project.*(entry->Flag) ? "1" : "0")
                                                               : project.*(entry->Text);
        for (char& c : value)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || std::string_view("/\\<>:\"|?*").find(c) !=
                                                                         std::string_view::npos)
                c = '_';
        // A value of ".." becomes "__", so no single value can name a parent folder.
        if (!value.empty() && value.find_first_not_of('.') == std::string::npos)
            value.assign(value.size(), '_');
        // A value that starts a name would make ".NET Tool.NFO" a hidden file.
        if (value.starts_with('.') && (path.empty() || path.ends_with('/')))
            value[0] = '_';
        // Nor may an empty one leave "{Release-ProgramName}.NFO" as ".NFO".
        if (value.empty() && (path.empty() || path.ends_with('/')) && pattern.substr(close + 1).starts_with('.'))
            value = "_";
        path += Cp437ToUtf8(value);
        done = close + 1;
    }
    path += pattern.substr(done);

    // Values side by side can still spell "..": the name must stay inside.
    const TPathParts folder = NormalParts(ParentOf(pattern.substr(0, firstKey)));
    const TPathParts name = NormalParts(path);
    const std::string_view last = std::string_view(path).substr(path.rfind('/') + 1);
    // The name must go on below the folder's parts. With an empty value, "out/.{KEY}./x.NFO"
    // spells "out/../x.NFO", which comes down to "x.NFO" and no longer starts with "out". The test
    // for ".." matters when the folder itself is made of "..": "../../x" starts with ".." yet lies
    // outside it.
    const bool inside = name.Absolute == folder.Absolute && name.Parts.size() > folder.Parts.size() &&
                        std::equal(folder.Parts.begin(), folder.Parts.end(), name.Parts.begin()) &&
                        name.Parts[folder.Parts.size()] != "..";
    // The last part is taken from the path as written, since NormalParts drops a closing slash or
    // "." that would make the name a folder.
    if (!inside || last.empty() || last == "." || last == "..")
        throw TBatchRowsError("the name \"" + path + "\" is no file inside the folder \"" + folder.Text() + "\"");
    return path;
}

} // namespace nfo
