/*
 * Keeps one project as the page's record and turns it into files and a drawable sheet. Opening a
 * settings file or a picture reads and checks the bytes first and changes the record's fields only
 * afterwards, so a refusal leaves them alone. Set sends typed text through the entered-text
 * conversion and reports what it altered. Export and Sheet compose a copy with the fill rule
 * applied and encode it. The stored and the missing picture names travel beside the record from
 * opening to saving. Opening, Export and Sheet catch exceptions and return their text as the
 * message.
 */
#include "web/PageRecord.h"

#include "core/TextEntry.h"
#include "files/ComposeSheet.h"
#include "files/Exporters.h"
#include "files/FileIo.h"
#include "files/HtmlExporter.h"
#include "files/NfoExporter.h"
#include "files/PictureFile.h"
#include "files/PngExporter.h"
#include "files/SettingsFile.h"
#include "files/SheetFacts.h"
#include "files/SvgExporter.h"
#include "files/Utf8Exporter.h"

#include "files/Profile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace nfo::web {

namespace {

// The sheet's formats whose libraries build for the page (PDF needs cairo).
const TExporter* const SheetExporters[] = {&NfoExporter, &Utf8Exporter, &PngExporter, &SvgExporter, &HtmlExporter};

// Neither of these two formats has an entry in SheetExporters. The format table and Export both
// use these constants, so that a name offered is also a name accepted.
constexpr std::string_view DizFormat = "diz";
constexpr std::string_view SettingsFormat = "settings";

const std::vector<TPageFormat>& Formats()
{
    // Built at the first call and kept for the rest of the run, which the span returned by
    // PageFormats relies on.
    static const std::vector<TPageFormat> formats = [] {
        std::vector<TPageFormat> all;
        for (const TExporter* exporter : SheetExporters)
            all.push_back({exporter->Name, exporter->Extensions.front(), exporter->Description, exporter->Binary});
        all.push_back({DizFormat, "DIZ", "FILE_ID.DIZ", false});
        all.push_back({SettingsFormat, "VRLP", "Vorlane Easy Plakarto Files", false});
        return all;
    }();
    return formats;
}

// Returns null for a name outside the table, "diz" and "settings" included; Export then tries
// those two itself.
const TExporter* SheetExporter(std::string_view name)
{
    const auto found = std::find_if(std::begin(SheetExporters), std::end(SheetExporters),
                                    [&](const TExporter* exporter) { return exporter->Name == name; });
    return found == std::end(SheetExporters) ? nullptr : *found;
}

// A file name a browser hands over, as a name of its own in the folder.
std::string FileIn(const std::string& folder, const std::string& name, std::string_view fallback)
{
    // filename() drops the folders, so "../../a.nfo" becomes "a.nfo" and cannot lead out of the
    // folder. A name ending in a slash leaves nothing, and "." or ".." would name a folder; these
    // take the fallback.
    std::string base = std::filesystem::path(name).filename().string();
    if (base.empty() || base == "." || base == "..")
        base = fallback;
    return folder + "/" + base;
}

// A file of the module's own file system, where nothing else writes: replaced
// in place.
void PutFile(const std::string& path, std::string_view bytes)
{
    // unique_ptr does not run its deleter on null, so fclose is never given a file that failed to
    // open. A write that falls short is an error like a failed opening.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        throw TFileError("Cannot write \"" + path + "\"");
}

// As a settings file is read and written over: without a UTF-8 byte-order mark.
std::string WithoutByteOrderMark(std::string bytes)
{
    constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
    if (bytes.starts_with(Utf8Mark))
        bytes.erase(0, Utf8Mark.size());
    return bytes;
}

// The record as the composer and the settings file take it: the window never
// holds an empty title fill.
TNfoProject Ready(TNfoProject project)
{
    // The project comes by value: the rule is applied to a copy, which lets Sheet be const and
    // keeps the record itself as it was set.
    project.ApplyFillRule();
    return project;
}

// Line breaks as a text field gives them (LF, CR or CR LF) made the record's CR LF.
std::string RecordLineBreaks(std::string_view text)
{
    std::string out;
    // Each lone break grows by one byte; the extra sixteenth is room for that. Text with more
    // breaks just reallocates.
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            // The LF of a pair is skipped here so that the pair counts once: "a\r\nb\nc" becomes
            // "a\r\nb\r\nc". LF followed by CR is no pair and gives two breaks.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

// Gathers what composing remarks, for Sheet to show. A warning names only the file, because the
// folder belongs to the module's own file system and means nothing to the reader.
class TMessageSink : public TComposeSink {
public:
    void PictureWarning(const std::string& path, const std::string& warning) override
    {
        Messages.push_back(std::filesystem::path(path).filename().string() + ": " + warning);
    }
    void PictureMissing(std::string_view message) override { Messages.emplace_back(message); }

    std::vector<std::string> Messages;
};

struct TComposed {
    TNfoDocument Doc;
    TExportOptions Options;
    std::vector<std::string> Messages;
};

TComposed ComposeRecord(const TNfoProject& project)
{
    TComposed composed;
    TMessageSink sink;
    // Composing comes first: the sheet facts need the title art it returns, and the sink has its
    // messages only when it is done.
    const TTitleArt art = ComposeSheet(composed.Doc, project, sink);
    composed.Options.Sheet = SheetFactsOf(project, art);
    composed.Messages = std::move(sink.Messages);
    return composed;
}

std::string Encode(const TExporter& exporter, const TComposed& composed)
{
    // An exporter with DrawsPicture set is given the document's PreviewCopy, the others its Text.
    // Export and Sheet both encode through here, so they cannot differ in that choice.
    return exporter.Encode(exporter.DrawsPicture ? composed.Doc.PreviewCopy() : composed.Doc.Text(), composed.Options);
}

// The text between the first `open` of `html` and the `close` after it.
std::optional<std::string> Between(const std::string& html, std::string_view open, std::string_view close)
{
    // `close` is searched for only behind `open`, and a missing `open` carries npos on to the one
    // test below. In "x<b>hi</b>" with "<b>" and "</b>", start is 1 and end 6, so 6 - 1 - 3 = 2
    // characters are taken from position 4: "hi".
    const std::size_t start = html.find(open);
    const std::size_t end = start == std::string::npos ? start : html.find(close, start + open.size());
    if (end == std::string::npos)
        return std::nullopt;
    return html.substr(start + open.size(), end - start - open.size());
}

} // namespace

std::span<const TPageFormat> PageFormats()
{
    return Formats();
}

// FSettingsFile is built from FFolder, as the parameter has been moved from by then; FFolder must
// stay declared before it. The path is set even before a file is opened, because Export needs one
// to work out the picture's stored name.
TPageRecord::TPageRecord(std::string folder) : FFolder(std::move(folder)), FSettingsFile(FFolder + "/settings.VRLP")
{
    std::filesystem::create_directories(FFolder);
}

std::string TPageRecord::OpenSettings(std::string bytes, const std::string& name)
{
    const std::string path = FileIn(FFolder, name, "settings.VRLP");
    try {
        if (bytes.size() > SettingsFileLimit.Bytes)
            RefuseInputTooLarge(name, SettingsFileLimit);
        // Everything that can refuse the file works on these locals. The members are assigned only
        // after ReadSettingsBytes has accepted it, so a refused file leaves the old record with
        // its old picture names.
        std::string stored;
        std::string missing;
        TNfoProject project = ReadSettingsBytes(bytes, name, FFolder, &missing, &stored);
        project.ApplyFillRule();
        FProject = std::move(project);
        // Only the path is remembered; nothing is written there. The bytes stay in FSettingsBytes,
        // where Export takes them up again.
        FSettingsFile = path;
        FSettingsBytes = WithoutByteOrderMark(std::move(bytes));
        FStoredPicture = std::move(stored);
        FMissingPicture = std::move(missing);
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

std::string TPageRecord::OpenPicture(std::string bytes, const std::string& name)
{
    const std::string path = FileIn(FFolder, name, "picture.nfo");
    try {
        if (bytes.size() > PictureFileLimit.Bytes)
            RefuseInputTooLarge(name, PictureFileLimit);
        // The result is not used: the import is run to have unreadable bytes throw before PutFile
        // replaces a picture of the same name.
        ImportPictureFile(bytes, name);
        PutFile(path, bytes);
    } catch (const std::exception& e) {
        return e.what();
    }
    // Reached only once the picture is readable and stored. Whether the title is text or a picture
    // is not changed here.
    FProject.TitlePictureFile = path;
    FMissingPicture.clear();
    // Beside the settings file, so a saved settings file names it as such.
    FStoredPicture = std::filesystem::path(path).filename().string();
    return {};
}

std::optional<std::string> TPageRecord::Get(std::string_view key) const
{
    // The table entry holds pointers to members of the project. Kind decides which one applies:
    // Flag for a flag, Text for all others.
    const TSettingsKey* entry = FindSettingsKey(key);
    if (!entry)
        return std::nullopt;
    if (entry->Kind == TSettingsKind::Flag)
        return std::string(FProject.*(entry->Flag) ? "1" : "0");
    return FProject.*(entry->Text);
}

TPageResult<TPageEntry> TPageRecord::Set(std::string_view key, std::string_view text)
{
    const TSettingsKey* entry = FindSettingsKey(key);
    if (!entry)
        return {{}, "unknown key \"" + std::string(key) + "\""};
    if (entry->Kind == TSettingsKind::Flag) {
        if (text != "1" && text != "0")
            return {{}, std::string(entry->Key) + ": a flag takes 1 or 0, not \"" + std::string(text) + "\""};
        FProject.*(entry->Flag) = text == "1";
        return {{std::string(text), {}}, {}};
    }
    const bool lines = entry->Kind == TSettingsKind::Lines;
    // Breaks are made uniform for multi-line fields only. A one-line field gets its text as it
    // came, so that a break in it is still there for the test below to refuse.
    TEnteredText entered = EnterText(lines ? RecordLineBreaks(text) : std::string(text));
    if (!lines && entered.Bytes.find_first_of("\r\n") != std::string::npos)
        return {{}, std::string(entry->Key) + ": the value must be one line"};
    std::string message;
    // A character left out takes precedence: its message replaces the list of the other changes,
    // which are otherwise joined with commas.
    if (const TTextChange* leftOut = entered.LeftOut()) {
        message = LeftOutMessage(*leftOut, lines);
    } else {
        for (const TTextChange& change : entered.Changes)
            message += (message.empty() ? "" : ", ") + DescribeChange(change);
    }
    // A path entered by hand ends the link to the opened file's picture. With the old names kept,
    // Export would write FMissingPicture over the new path. Comparing table entries instead of
    // texts covers any spelling of the key that FindSettingsKey accepts.
    if (entry == FindSettingsKey("Title-FileName")) {
        FStoredPicture.clear();
        FMissingPicture.clear();
    }
    // Copied, not moved, because the answer on the next line still needs the bytes.
    FProject.*(entry->Text) = entered.Bytes;
    return {{std::move(entered.Bytes), std::move(message)}, {}};
}

TPageResult<std::string> TPageRecord::Export(std::string_view format)
{
    try {
        const TNfoProject project = Ready(FProject);
        if (const TExporter* exporter = SheetExporter(format))
            return {Encode(*exporter, ComposeRecord(project)), {}};
        if (format == DizFormat)
            return {ComposeDizFile(project), {}};
        if (format == SettingsFormat) {
            // As WriteSettingsFile saves over the opened file: its other entries stay.
            TNfoProject stored = project;
            // A picture the page was not given stays named as the file named it.
            stored.TitlePictureFile = !FMissingPicture.empty()
                                          ? FMissingPicture
                                          : PicturePathToStore(project.TitlePictureFile, FStoredPicture, FSettingsFile);
            // FSettingsBytes is set by OpenSettings alone, so each export starts again from the
            // file as opened and not from the last export.
            TProfile profile = TProfile::Parse(std::string_view(FSettingsBytes));
            StoreSettings(profile, stored);
            return {std::move(profile).Serialize(), {}};
        }
        return {{}, "unknown format \"" + std::string(format) + "\""};
    } catch (const std::exception& e) {
        return {{}, e.what()};
    }
}

TPageResult<TPageSheet> TPageRecord::Sheet() const
{
    try {
        TComposed composed = ComposeRecord(Ready(FProject));
        // A title made of text does not need the picture, so its absence is told only when the
        // title is drawn from one.
        if (!FMissingPicture.empty() && !FProject.TitleIsText)
            composed.Messages.push_back("the title picture \"" + FMissingPicture +
                                        "\" (Title-FileName) of the settings file was not found: open it to draw it");
        const std::string html = Encode(HtmlExporter, composed);
        // These markers must match what HtmlExporter writes to the letter, line breaks included.
        // If its frame changes, Between finds nothing and Sheet answers with the error below. The
        // second closing marker includes "</body>", so a "</pre>" standing elsewhere does not end
        // the markup early.
        std::optional<std::string> style = Between(html, "<style>\n", "</style>");
        std::optional<std::string> markup = Between(html, "<pre id=\"sheet\">", "</pre>\n</body>");
        if (!style || !markup)
            return {{}, "the web page export has no sheet to show"};
        return {{std::move(*style), std::move(*markup), std::move(composed.Messages)}, {}};
    } catch (const std::exception& e) {
        return {{}, e.what()};
    }
}

} // namespace nfo::web
