#pragma once

#include "core/NfoProject.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nfo::web {

/// A value, or why there is none (Error is then not empty).
template <typename T>
struct TPageResult {
    T Value{};
    std::string Error;
};

/// A file the page offers to save.
struct TPageFormat {
    std::string_view Name;        // as Export names it
    std::string_view Extension;   // of the saved file, without the dot
    std::string_view Description; // what a file picker calls these files
    bool Binary = false;
};

/// Every file the page makes: the sheet's formats that build for the page
/// (their exporters), the FILE_ID.DIZ and the settings file.
std::span<const TPageFormat> PageFormats();

/// Text entered into a field, as the record now holds it.
struct TPageEntry {
    std::string Bytes;
    /// What had to change on the way (a look-alike, a character left out); empty when nothing did.
    std::string Message;
};

/// The sheet as the HTML export draws it, in two pieces for a page of its own:
/// the export's style sheet and the markup of its <pre id="sheet">.
struct TPageSheet {
    std::string Style;
    std::string Markup;
    /// What composing told: a missing title picture, the picture import's remarks.
    std::vector<std::string> Messages;
};

/// The record of a page, with the files it was opened from kept in `folder`
/// (the module's own file system), so that the files layer reads them as the
/// programs read files on disk: a settings file and the title picture beside
/// it. Every failure is a message; the record is then as it was.
class TPageRecord {
public:
    /// The record a new form starts from.
    explicit TPageRecord(std::string folder = "/record");

    /// Takes the settings file `name` with the bytes `bytes` as the record, as
    /// plakarto-cli reads a settings file: a value longer than its field is
    /// refused. Returns the message of a refusal, or empty.
    std::string OpenSettings(std::string bytes, const std::string& name);

    /// Puts the picture `name` beside the settings file and makes it the
    /// title's picture. Returns the message of a refusal, or empty.
    std::string OpenPicture(std::string bytes, const std::string& name);

    /// The bytes of the field of settings key `key` ("1" or "0" for a flag), or
    /// nothing for an unknown key.
    std::optional<std::string> Get(std::string_view key) const;

    /// Sets the field of `key` from typed or pasted UTF-8 `text` through the
    /// one conversion of entered text; a multi-line field takes any line break.
    TPageResult<TPageEntry> Set(std::string_view key, std::string_view text);

    /// The bytes of the file `format` (a PageFormats name) of the record.
    TPageResult<std::string> Export(std::string_view format);

    TPageResult<TPageSheet> Sheet() const;

    const TNfoProject& Project() const { return FProject; }

private:
    std::string FFolder;
    TNfoProject FProject;
    /// Where the opened settings file stands in the folder, and its bytes:
    /// saving keeps its other entries.
    std::string FSettingsFile;
    std::string FSettingsBytes;
    /// The picture path as the settings file held it.
    std::string FStoredPicture;
    /// The same when the page has no such picture (as a browser opens files,
    /// it never has at first), so that saving keeps it.
    std::string FMissingPicture;
};

} // namespace nfo::web
