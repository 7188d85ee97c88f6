/*
 * Joins the page's form to the editing session: the page names editors and sends UTF-8, the
 * session holds a record of CP437 bytes, and the calls here convert between the two. Files from
 * the page are first written to a folder of the module's file system, since the session opens them
 * by path, and are taken back if refused. Typing enters through Enter, ReplaceLines and SetFlag;
 * LiveUpdate brings the redrawn rows out, from a copy of the sheet kept here. The session's own
 * calls for logs and settings go on to the host. Snapshot packs the record with its files and
 * Restore puts them back.
 */
#include "web/PageSession.h"

#include "app/FieldEntry.h"
#include "app/FormFields.h"
#include "core/Composer.h"
#include "core/Cp437.h"
#include "core/Layout.h"
#include "core/CrLfLines.h"
#include "files/FileIo.h"
#include "files/MarkupText.h"
#include "files/NfoExporter.h"
#include "files/SettingsFile.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>

namespace nfo::web {

namespace {

using app::TFieldKind;
using app::TFormField;

// The field whose editor, or whose radio button of a pair, is `editor`.
const TFormField& FieldOfEditor(std::string_view editor)
{
    // OffEditor is compared for Choice fields only. An unknown name throws, so callers always have
    // a real field and need no test of their own.
    for (const TFormField& field : app::FormFields)
        if (field.Editor == editor || (field.Kind == TFieldKind::Choice && field.OffEditor == editor))
            return field;
    throw std::invalid_argument("the form has no editor \"" + std::string(editor) + "\"");
}

// Bytes as an editor shows them: CR LF a line break, every other byte its glyph.
std::string Glyphs(std::string_view bytes)
{
    // Drops the CRs after the conversion, within the same string: `out` never gets ahead of `i`,
    // so nothing unread is overwritten. In UTF-8 a CR byte is never part of a longer character,
    // which makes going byte by byte correct. "a\r\nb" becomes "a\nb".
    std::string glyphs = Cp437TextToUtf8(bytes);
    std::size_t out = 0;
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        if (glyphs[i] != '\r')
            glyphs[out++] = glyphs[i];
    glyphs.resize(out);
    return glyphs;
}

std::string_view WithoutPrefix(std::string_view text, std::string_view prefix)
{
    return text.starts_with(prefix) ? text.substr(prefix.size()) : text;
}

// A file of the module's own file system, which nothing else writes: replaced
// in place (FileIo's safe replacement needs a kernel's descriptors).
void PutFile(const std::string& path, std::string_view bytes)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        throw TFileError("Cannot write \"" + path + "\"");
}

// A file put in place of what its path held, put back unless kept: a file
// that is refused leaves the folder as it was.
class TReplacedFile {
public:
    // The old content is read before PutFile empties the file, so FOld must be initialised ahead
    // of the constructor's body. It stays empty when there was no file, which tells the destructor
    // to remove the new one instead of writing.
    TReplacedFile(std::string path, std::string_view bytes)
        : FPath(std::move(path))
        , FOld(ReadFileIfExistsWithin(FPath, AnyInputFileLimit))
    {
        PutFile(FPath, bytes);
    }
    // Also runs while an exception from the session unwinds, when a second one would end the
    // program. Hence the catch, and the form of remove that reports through an error code.
    ~TReplacedFile()
    {
        if (FKept)
            return;
        std::error_code ignored;
        try {
            if (FOld)
                PutFile(FPath, *FOld);
            else
                std::filesystem::remove(FPath, ignored);
        } catch (const TFileError&) {
            // The module's memory is full: nothing else can be done.
        }
    }
    // A copy would undo the replacement a second time, perhaps after the original was kept.
    TReplacedFile(const TReplacedFile&) = delete;
    TReplacedFile& operator=(const TReplacedFile&) = delete;

    void Keep() { FKept = true; }

private:
    std::string FPath;
    std::optional<std::string> FOld;
    bool FKept = false;
};

// A file of exactly the limit's size passes. Callers use this before they write anything into the
// folder.
void RefuseLarger(const TPageFile& file, const TInputLimit& limit)
{
    if (file.Bytes.size() > limit.Bytes)
        RefuseInputTooLarge(file.Name, limit);
}

} // namespace

TPageSession::TPageSession(TPageHost& host)
    : FHost(host)
    , FFolder("/sheet")
    , FSession(*this)
{
    // PutFile cannot create folders, so this one has to exist before the first file arrives.
    std::filesystem::create_directories(FFolder);
    // The sheet beside the form follows it.
    FSession.SetLiveViewOpen(true);
}

void TPageSession::Log(std::string_view message)
{
    // Restore sets FQuiet, so that bringing back an earlier state adds no entries to the page's
    // log.
    if (FQuiet)
        return;
    // The stamp takes 29 characters plus the closing zero, which fits in 32. A longer format needs
    // a larger buffer: when the text does not fit, strftime leaves the contents undefined.
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y / %m / %d   %H : %M : %S", std::localtime(&now));
    FHost.Log(std::string(stamp) + std::string(9, ' ') + std::string(message));
}

void TPageSession::PictureMissing(std::string_view message)
{
    // Its line breaks are LF CR; one LF reads the same.
    std::string text(message);
    // Erases the CR of each pair and goes on behind the LF: "a\n\r\n\rb" becomes "a\n\nb".
    for (std::size_t at = text.find("\n\r"); at != std::string::npos; at = text.find("\n\r", at + 1))
        text.erase(at + 1, 1);
    FHost.PictureMissing(text);
}

app::TProgramSettings TPageSession::ProgramSettings() const
{
    return FHost.ProgramSettings();
}

void TPageSession::StoreProgramSettings(const app::TProgramSettings& settings)
{
    FHost.StoreProgramSettings(settings);
}

void TPageSession::LiveUpdatePending()
{
    FHost.LiveUpdatePending();
}

std::string TPageSession::Text(std::string_view editor) const
{
    const TFormField& field = FieldOfEditor(editor);
    const std::string& bytes = FSession.Record().*field.Key->Text;
    // A picture handed over by the page lies in the module's folder, which the user never chose:
    // "/sheet/logo.nfo" is shown as "logo.nfo". A path from elsewhere is shown whole.
    if (field.Kind == TFieldKind::PicturePath)
        return Glyphs(WithoutPrefix(bytes, FFolder + "/"));
    return Glyphs(bytes);
}

bool TPageSession::Flag(std::string_view editor) const
{
    const TFormField& field = FieldOfEditor(editor);
    // One flag serves both buttons of a pair. For Editor the comparison gives the flag itself, for
    // OffEditor its opposite: with the flag false, OffEditor gives false == false, so that button
    // is on.
    return (FSession.Record().*field.Key->Flag) == (field.Editor == editor);
}

namespace {

// Characters are their own glyphs and LF a break, unless a control character
// is there (its glyph is shown for it, a tab becomes spaces).
bool ShownAsTyped(std::string_view typed, const app::TFieldEntry& entry)
{
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would read as -61 and pass
    // for a control character. A typed CR counts as one, so such text is sent back converted.
    return !entry.Refused && entry.Changes.empty() && std::none_of(typed.begin(), typed.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 && c != '\n';
    });
}

} // namespace

TPageSession::TEntered TPageSession::Enter(std::string_view editor, std::string_view typed)
{
    const TFormField& field = FieldOfEditor(editor);
    const TSettingsKey& key = *field.Key;
    // A font name goes into the record as it is, without the conversion of entered text, and the
    // empty answer leaves the page's choice alone.
    if (field.Kind == TFieldKind::Font) {
        FSession.SetText(key, std::string(typed));
        return {};
    }
    const std::string& held = FSession.Record().*key.Text;
    app::TFieldEntry entry = app::EnterIntoField(field, typed, held);
    // The notice, the comparison and the size are all taken before entry.Bytes is moved into the
    // record. The size is later compared with that of the text SetText returns: 0 bytes entered
    // and 1 held means the session filled something in, and the page is told.
    TEntered entered{false, {}, entry.Notice(), entry.Refused};
    const bool asTyped = ShownAsTyped(typed, entry);
    const std::size_t size = entry.Bytes.size();
    const std::string& now = FSession.SetText(key, std::move(entry.Bytes));
    // Told its text when the field holds other than what was typed (the fill rule too).
    if (!asTyped || now.size() != size) {
        entered.Changed = true;
        entered.Text = Glyphs(now);
    }
    return entered;
}

// Replaces `removed` lines from line `first` on by the typed ones, without touching the rest of
// the field. Unlike Enter, it answers with the new lines only, never the whole text.
TPageSession::TEntered TPageSession::ReplaceLines(std::string_view editor, std::size_t first, std::size_t removed,
                                                  std::string_view typed)
{
    const TFormField& field = FieldOfEditor(editor);
    if (field.Kind != TFieldKind::Text)
        throw std::invalid_argument("\"" + std::string(editor) + "\" is no editor of lines");
    const app::TFieldEntry entry = app::EnterIntoField(field, typed, {});
    // There is always at least one line: empty text is one empty line, and "a\r\n" is "a" and an
    // empty one. To delete a line, the page therefore sends a neighbour along, for example
    // removing two lines and typing one.
    std::vector<std::string> lines;
    ForEachCrLfLine(entry.Bytes, [&lines](std::string_view line) { lines.emplace_back(line); });
    // The last line may be empty: ForEachCrLfLine does not count it.
    if (entry.Bytes.empty() || entry.Bytes.ends_with("\r\n"))
        lines.emplace_back();
    FSession.ReplaceLines(*field.Key, first, removed, lines);
    TEntered entered{!ShownAsTyped(typed, entry), {}, entry.Notice(), false};
    if (entered.Changed)
        entered.Text = Glyphs(entry.Bytes);
    return entered;
}

// The column for an editor's text, or 0 for an editor without one. It needs no session, so
// FormFieldTable can ask for it before one exists.
int TPageSession::DangerColumn(std::string_view editor)
{
    const std::string_view key = FieldOfEditor(editor).Key->Key;
    if (key == "Title-CustomText")
        return SheetWidth;
    if (key == "Information-Text" || key == "Install-Text" || key == "Greethings-Text")
        return SectionLineSplit - 1;
    return 0;
}

void TPageSession::SetFlag(std::string_view editor, bool checked)
{
    const TFormField& field = FieldOfEditor(editor);
    // The reverse of Flag: checking Editor sets the flag, checking OffEditor clears it (true ==
    // false). Unchecking either does the opposite.
    FSession.SetFlag(*field.Key, checked == (field.Editor == editor));
}

std::string TPageSession::PictureView() const
{
    return Glyphs(FSession.PictureView());
}

std::string TPageSession::FontSample() const
{
    return Glyphs(FSession.FontSample());
}

std::string TPageSession::Question() const
{
    // Nothing is asked here: the page gets the text, puts the question itself and decides whether
    // to go on. Empty text means that there is nothing to ask.
    const std::optional<app::TQuestion> question = FSession.BeforeDropping(app::TDropReason::Loading);
    return question ? question->Text : std::string();
}

// Opening, saving and restoring all name files through this, so one name leads to one path:
// "dir/logo.nfo" becomes "/sheet/logo.nfo". Names that are empty or stand for a folder take the
// fallback.
std::string TPageSession::PathOf(std::string_view name, std::string_view fallback) const
{
    std::string base = std::filesystem::path(std::string(name)).filename().string();
    if (base.empty() || base == "." || base == "..")
        base = fallback;
    return FFolder + "/" + base;
}

bool TPageSession::OpenSettings(const TPageFile& file)
{
    RefuseLarger(file, SettingsFileLimit);
    // The file has to lie at its path before LoadSettings can read it. If that returns false or
    // throws, `replaced` goes out of scope without Keep, and the earlier file of that name is
    // back.
    TReplacedFile replaced(PathOf(file.Name, "settings.VRLP"), file.Bytes);
    if (!FSession.LoadSettings(PathOf(file.Name, "settings.VRLP")))
        return false;
    replaced.Keep();
    return true;
}

void TPageSession::OpenPicture(const TPageFile& file, bool pictureMode)
{
    RefuseLarger(file, PictureFileLimit);
    const std::string path = PathOf(file.Name, "picture.nfo");
    TReplacedFile replaced(path, file.Bytes);
    // The mode decides which of the session's two ways of taking a picture is used. Both read it
    // from the path, and the file is kept only if the call returns without throwing.
    if (pictureMode)
        FSession.OpenPicture(path);
    else
        FSession.ChoosePicture(path);
    replaced.Keep();
}

bool TPageSession::IsArtFile(std::string_view name)
{
    return app::IsArtFileName(name);
}

void TPageSession::Make()
{
    FSession.Make();
}

std::string TPageSession::BaseName() const
{
    const std::string name = FSession.DisplayName();
    const std::string_view extension = ExtensionOf(name);
    // ExtensionOf leaves out the dot, so one more character is cut: "sheet.VRLP" has 10
    // characters, and 10 - 4 - 1 leaves "sheet".
    return extension.empty() ? name : name.substr(0, name.size() - extension.size() - 1);
}

TPageFile TPageSession::SaveSettings()
{
    // A form that came from no file gets a name made from its display name; otherwise the file it
    // belongs to is written again. Snapshot later reads that file, so it must hold what was just
    // saved.
    const std::string path = FSession.FileName().empty()
                                 ? PathOf(app::TEditSession::SettingsFileFor(BaseName()), "settings.VRLP")
                                 : FSession.FileName();
    TPageFile saved{std::filesystem::path(path).filename().string(), FSession.SaveSettingsBytes(path)};
    // The file the form belongs to holds what was saved, as on a disk.
    PutFile(path, saved.Bytes);
    return saved;
}

TPageFile TPageSession::Export(std::string_view format)
{
    // Answered before the exporters are searched, and without making the sheet, which the other
    // formats need.
    if (format == "diz")
        return {"FILE_ID.DIZ", FSession.Diz()};
    const TExporter* exporter = FindExporter(format);
    if (!exporter)
        throw std::invalid_argument("no format \"" + std::string(format) + "\"");
    // The sheet is made anew before its bytes are taken, so a download does not depend on the user
    // having pressed the button first.
    FSession.Make();
    const std::string name = exporter == &NfoExporter ? app::TEditSession::NfoFileFor(BaseName())
                                                       : BaseName() + "." + std::string(exporter->Extensions.front());
    return {name, FSession.ExportBytes(*exporter)};
}

std::string TPageSession::DizText() const
{
    return Glyphs(FSession.Diz());
}

// Markup of `count` rows from `first` on, with a break between rows but none after the last; a
// count of 0 gives empty text. The range is not checked, so the caller must keep it within FRows.
std::string TPageSession::Markup(std::size_t first, std::size_t count) const
{
    std::string markup;
    for (std::size_t row = first; row < first + count; ++row) {
        // The row with those around it, from which FindUrls tells a cut address.
        const std::array<std::string_view, 3> around{row > 0 ? std::string_view(FRows[row - 1]) : std::string_view(),
                                                     FRows[row],
                                                     row + 1 < FRows.size() ? std::string_view(FRows[row + 1])
                                                                            : std::string_view()};
        if (row > first)
            markup += '\n';
        AppendMarkupRow(markup, around, 1);
    }
    return markup;
}

TPageUpdate TPageSession::LiveUpdate()
{
    const app::TLiveUpdate update = FSession.TakeLiveUpdate();
    TPageUpdate page;
    if (update.Sheet) {
        // The page still shows the old number of rows. It is noted before the clearing, so that
        // the one change replaces all of them.
        const std::size_t shown = FRows.size();
        FRows.clear();
        ForEachCrLfLine(*update.Sheet, [this](std::string_view row) { FRows.emplace_back(row); });
        page.Whole = true;
        page.Changes.push_back({0, shown, FRows.size(), Markup(0, FRows.size())});
    }
    // Row numbers count in the sheet as the changes before left it, so the changes are applied to
    // FRows one at a time and in order. Each one's markup is made at once, before the next change
    // shifts the rows.
    for (const TRowChange& change : update.Changes) {
        const auto first = FRows.begin() + static_cast<std::ptrdiff_t>(change.FirstRow);
        // Must be worked out before the erase, while FRows still has its old size. The insert
        // below likewise calls begin() again, because erase makes the earlier iterator invalid.
        const bool after = change.FirstRow + change.RemovedRows < FRows.size();
        FRows.erase(first, first + static_cast<std::ptrdiff_t>(change.RemovedRows));
        std::vector<std::string> rows;
        ForEachCrLfLine(change.Rows, [&rows](std::string_view row) { rows.emplace_back(row); });
        FRows.insert(FRows.begin() + static_cast<std::ptrdiff_t>(change.FirstRow), std::make_move_iterator(rows.begin()),
                     std::make_move_iterator(rows.end()));
        // The rows beside it are drawn again: whether an address on them is
        // cut depends on it.
        const std::size_t before = change.FirstRow > 0 ? 1 : 0;
        const std::size_t beside = before + (after ? 1 : 0);
        // With one row removed at row 5, three put in and rows on both sides, `before` is 1 and
        // `beside` 2. The page then replaces 3 rows from row 4 on by 5: row 4, the three new ones
        // and the row after them. At the sheet's top edge `before` is 0, so the subtraction cannot
        // wrap.
        const std::size_t at = change.FirstRow - before;
        page.Changes.push_back({at, change.RemovedRows + beside, rows.size() + beside, Markup(at, rows.size() + beside)});
    }
    page.Rows = FRows.size();
    const TSheetFacts facts = FSession.LiveSheetFacts();
    // Held to the rows there are, so the page never marks title rows beyond the sheet's end.
    // Without title text there are none to mark.
    page.TitleRows = facts.TitleText.empty() ? 0 : std::min(facts.TitleRows, FRows.size());
    page.TitleText = Cp437ToUtf8(facts.TitleText);
    page.MarkFirst = update.MarkFirst;
    page.MarkCount = update.MarkCount;
    return page;
}

TPageSnapshot TPageSession::Snapshot() const
{
    TPageSnapshot snapshot;
    // Made from the record as it stands, edits not yet saved included. The settings file below is
    // what was last opened or saved, and the two may differ.
    snapshot.Record = {FSession.DisplayName(), SettingsFileBytes(FSession.Record(), {}, FSession.DisplayName())};
    if (!FSession.FileName().empty())
        if (std::optional<std::string> bytes = ReadFileIfExistsWithin(FSession.FileName(), SettingsFileLimit))
            snapshot.Settings = TPageFile{FSession.DisplayName(), std::move(*bytes)};
    const std::string& picture = FSession.Record().TitlePictureFile;
    // Only a picture inside the module's folder is packed. For any other path the record keeps the
    // name, and no bytes go along.
    if (picture.starts_with(FFolder + "/"))
        if (std::optional<std::string> bytes = ReadFileIfExistsWithin(picture, PictureFileLimit))
            snapshot.Picture = TPageFile{std::string(WithoutPrefix(picture, FFolder + "/")), std::move(*bytes)};
    return snapshot;
}

void TPageSession::Restore(const TPageSnapshot& snapshot)
{
    FQuiet = true;
    try {
        // The order counts. The picture goes first, so that it is in place when the settings file
        // and the record that name it are read. The record goes last, because OpenSettings loads
        // the record of the saved file, and the edits made since then have to replace that one.
        if (snapshot.Picture)
            PutFile(PathOf(snapshot.Picture->Name, "picture.nfo"), snapshot.Picture->Bytes);
        if (snapshot.Settings)
            OpenSettings(*snapshot.Settings);
        TNfoProject record = ReadSettingsBytes(snapshot.Record.Bytes, snapshot.Record.Name, FFolder);
        std::optional<TPictureImport> picture;
        // SetRecord gets a pointer to these bytes, so `picture` lives outside the if; null stands
        // for a record without a picture.
        if (!record.TitlePictureFile.empty())
            picture = app::ReadPictureAt(record.TitlePictureFile).Picture;
        FSession.SetRecord(std::move(record), picture ? &picture->Bytes : nullptr);
    } catch (...) {
        // Logging must come back on the failing path too, or the session would stay silent for
        // good. The exception goes on to the caller, which turns it into the page's message.
        FQuiet = false;
        throw;
    }
    FQuiet = false;
}

} // namespace nfo::web
