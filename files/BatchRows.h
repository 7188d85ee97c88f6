#pragma once

#include "core/NfoProject.h"
#include "files/SettingsFile.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nfo {

/// A rows file or an output pattern that cannot be used at all; the message
/// names the file and line ("rows.csv:3: unknown key ...") or the pattern.
class TBatchRowsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One row of a batch: the settings keys it sets, in the order given, with
/// their values as the file gives them (a multi-line text from a JSON array
/// as CR LF lines, the last one closed).
struct TBatchRow {
    int Line = 0; // where the row starts in its file, from 1
    std::vector<std::pair<const TSettingsKey*, std::string>> Values;

    /// The value the row gives `entry`, or null when it gives none.
    const std::string* ValueOf(const TSettingsKey& entry) const;
};

/// The rows of a CSV file (RFC 4180; a header row of settings keys) or of a
/// JSON Lines file (one object per line; values strings or numbers, a
/// multi-line key also an array of lines). JSON Lines when `name` ends in
/// .jsonl, .ndjson or .json, CSV when it ends in .csv, else JSON Lines when
/// the first byte that is no space is "{". A number is kept as written.
/// `name` names the file in messages. Throws TBatchRowsError for an unknown
/// or repeated key (keys match without regard to case), a malformed line or
/// value, and a row whose fields do not match the header.
std::vector<TBatchRow> ParseBatchRows(std::string_view bytes, const std::string& name);

/// The same for the file at `path`. Throws TFileError as ReadWholeFile.
std::vector<TBatchRow> ReadBatchRows(const std::string& path);

/// Sets in `project` every value `row` gives, each as --set and --text enter
/// theirs (EnterSettingsValue). The first value refused gives the error,
/// "KEY: reason"; empty when the row was taken whole.
std::string ApplyBatchRow(TNfoProject& project, const TBatchRow& row);

/// The one-line keys a name pattern names in braces ("out/{Release-Version}.NFO"),
/// in order. Throws TBatchRowsError for an unknown key, a multi-line key or a
/// brace left open.
std::vector<const TSettingsKey*> PatternKeys(std::string_view pattern);

/// The file name `pattern` gives `project`: each {KEY} replaced by its value,
/// its characters as UTF-8, with those a file name cannot hold (a slash, a
/// control character, <>:"\|?*), a value of dots only and the dot that would
/// start a hidden file's name turned into "_", and an empty value that would
/// leave the pattern's dot after it to start a name given as "_".
/// Throws TBatchRowsError for a pattern PatternKeys refuses, and when the name
/// would not be a file inside the folder the pattern names.
std::string ExpandPattern(std::string_view pattern, const TNfoProject& project);

} // namespace nfo
