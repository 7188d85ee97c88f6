// The module the page loads: the editing session of the page and the tables
// the page is built from, for JavaScript. Texts cross as strings (UTF-8, the
// glyphs of the bytes), files as Uint8Array; a call that fails answers with
// an object whose "error" is the message, the session left as it was.

#include "web/PageSession.h"

#include "app/FormFields.h"
#include "files/Exporters.h"
#include "files/HtmlExporter.h"
#include "files/MarkupText.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <exception>

namespace nfo::web {

namespace {

using emscripten::val;

// A copy in JavaScript's own memory, so that it outlives the module's buffer.
val ToBytes(const std::string& bytes)
{
    // typed_memory_view only points into the module's memory, which the next allocation may move
    // or reuse, so the view itself must not be handed to the page. Making a new Uint8Array from it
    // does the copying. Bytes held as a signed char convert modulo 256: 0xDB, read as -37, arrives
    // as 219.
    return val::global("Uint8Array").new_(emscripten::typed_memory_view(bytes.size(), bytes.data()));
}

val Object()
{
    return val::object();
}

// In JavaScript typeof null is "object" too, so null has to be ruled out first. A missing property
// reads as undefined, whose typeof is "undefined", and is turned down by the second test. Arrays
// pass.
bool IsObject(const val& value)
{
    return !value.isNull() && value.typeOf().as<std::string>() == "object";
}

// Runs `call` and hands its value through; a std::exception becomes an object with "error" set to
// its text. The page tells failure from success by that one key, so no successful answer may have
// a key named "error". Calls with nothing to tell return an empty object for the same reason.
template <typename F>
val Answer(F&& call)
{
    try {
        return call();
    } catch (const std::exception& e) {
        val failed = Object();
        failed.set("error", std::string(e.what()));
        return failed;
    }
}

// The shape of a file on the page's side, the same one FileOf reads back. Snapshot's files can
// therefore be passed to Restore unchanged.
val FileValue(const TPageFile& file)
{
    val out = Object();
    out.set("name", file.Name);
    out.set("bytes", ToBytes(file.Bytes));
    return out;
}

// embind turns a Uint8Array into a std::string byte for byte, zero bytes included, so "bytes"
// needs no decoding here. A JavaScript string in its place would arrive as its UTF-8 encoding.
TPageFile FileOf(const val& file)
{
    return {file["name"].as<std::string>(), file["bytes"].as<std::string>()};
}

// The words are a contract with the page's script, which gets them from formFields. The switch has
// no default, so a compiler can warn when a new kind is added without a word; the empty text after
// it is for a value that no case names.
std::string_view KindName(app::TFieldKind kind)
{
    switch (kind) {
    case app::TFieldKind::Line: return "line";
    case app::TFieldKind::Text: return "text";
    case app::TFieldKind::Flag: return "flag";
    case app::TFieldKind::Choice: return "choice";
    case app::TFieldKind::Font: return "font";
    case app::TFieldKind::PicturePath: return "picturePath";
    }
    return "";
}

// Every field of the form by its editor, with its kind and typing limit.
val FormFieldTable()
{
    val fields = val::array();
    for (const app::TFormField& field : app::FormFields) {
        val entry = Object();
        entry.set("editor", std::string(field.Editor));
        // The second radio button of a pair. FieldOfEditor looks at it for Choice fields only.
        entry.set("offEditor", std::string(field.OffEditor));
        entry.set("key", std::string(field.Key->Key));
        entry.set("kind", std::string(KindName(field.Kind)));
        entry.set("limit", field.TypingLimit());
        // Looks the field up again by its editor name; 0 means that the editor has no such column.
        entry.set("dangerColumn", TPageSession::DangerColumn(field.Editor));
        fields.call<void>("push", entry);
    }
    return fields;
}

// The "name" given here is what Session.export takes back. The extension is the first of the
// exporter's list, which must not be empty; TPageSession::Export names most files with that same
// one.
val ExporterTable()
{
    val formats = val::array();
    for (const TExporter* exporter : Exporters()) {
        val entry = Object();
        entry.set("name", std::string(exporter->Name));
        entry.set("extension", std::string(exporter->Extensions.front()));
        entry.set("description", std::string(exporter->Description));
        entry.set("binary", exporter->Binary);
        formats.call<void>("push", entry);
    }
    return formats;
}

// The argument 1 is also what TPageSession::Markup passes to AppendMarkupRow. The style and the
// rows are made for the same value, so change the two together.
val RowStyle()
{
    const THtmlRowStyle style = HtmlRowStyle(1);
    val out = Object();
    out.set("fontFace", CellFontFaceRule());
    out.set("block", style.Block);
    out.set("link", style.Link);
    return out;
}

// The program settings as the page keeps them, one entry per setting's name.
val SettingsValue(const app::TProgramSettings& settings)
{
    // SettingsOf reads these same keys back. A setting added here must be added there as well, or
    // it is lost on the way back from the page.
    val out = Object();
    for (std::size_t k = 0; k < app::FolderKinds; ++k)
        out.set(std::string(app::FolderKeys[k]), settings.Folders[k]);
    val recent = val::array();
    for (const std::string& file : settings.RecentFiles)
        recent.call<void>("push", file);
    out.set(std::string(app::RecentFilesKey), recent);
    out.set(std::string(app::FollowFormKey), settings.FollowForm);
    out.set(std::string(app::ContactAddressKey), settings.ContactAddress);
    return out;
}

// Lenient on purpose of its input's shape: whatever the page has stored, a value of the wrong type
// falls back instead of failing. Null or undefined gives the default settings, a missing or
// non-string text an empty one.
app::TProgramSettings SettingsOf(const val& stored)
{
    app::TProgramSettings settings;
    if (!IsObject(stored))
        return settings;
    const auto text = [&stored](std::string_view name) {
        const val value = stored[std::string(name)];
        return value.isString() ? value.as<std::string>() : std::string();
    };
    for (std::size_t k = 0; k < app::FolderKinds; ++k)
        settings.Folders[k] = text(app::FolderKeys[k]);
    const val recent = stored[std::string(app::RecentFilesKey)];
    // The limit counts places in the list, not strings taken: an entry that is no string is
    // skipped but uses up its place. ["a", 7, "b"] gives "a" and "b" if the limit is at least 3,
    // and only "a" if it is 2.
    if (recent.isArray())
        for (unsigned i = 0; i < recent["length"].as<unsigned>() && i < app::MaxRecentFiles; ++i)
            if (recent[i].isString())
                settings.RecentFiles.push_back(recent[i].as<std::string>());
    // isTrue accepts JavaScript's true alone, so a missing entry, 1 or "true" all read as false.
    settings.FollowForm = stored[std::string(app::FollowFormKey)].isTrue();
    settings.ContactAddress = text(app::ContactAddressKey);
    return settings;
}

// "text" matters only when "changed" is true. Otherwise it is empty although the field is not, and
// the page must leave its editor as it is.
val EnteredValue(const TPageSession::TEntered& entered)
{
    val out = Object();
    out.set("changed", entered.Changed);
    out.set("text", entered.Text);
    out.set("notice", entered.Notice);
    out.set("refused", entered.Refused);
    return out;
}

// The page's object that is told what the session does.
class TScriptHost : public TPageHost {
public:
    // The val keeps the JavaScript object alive as long as this host. That object must have the
    // five methods called below under exactly these names.
    explicit TScriptHost(val host)
        : FHost(std::move(host))
    {
    }
    void Log(const std::string& entry) override { FHost.call<void>("log", entry); }
    void PictureMissing(const std::string& message) override { FHost.call<void>("pictureMissing", message); }
    // Asked of the page at each call and not cached, so a change the page makes to its stored
    // settings is seen the next time.
    app::TProgramSettings ProgramSettings() const override { return SettingsOf(FHost.call<val>("programSettings")); }
    void StoreProgramSettings(const app::TProgramSettings& settings) override
    {
        FHost.call<void>("storeProgramSettings", SettingsValue(settings));
    }
    void LiveUpdatePending() override { FHost.call<void>("liveUpdatePending"); }

private:
    val FHost;
};

// The object behind JavaScript's "Session". Its methods convert arguments and results and leave
// the work to FSession; those that take or make files, or report on typing, go through Answer.
class TSessionBinding {
public:
    explicit TSessionBinding(val host)
        : FHost(std::move(host))
        , FSession(FHost)
    {
    }

    // Text and Flag return bare values without Answer. An unknown editor name makes FieldOfEditor
    // throw out of the module, so the page must pass names it got from formFields.
    std::string Text(const std::string& editor) const { return FSession.Text(editor); }
    bool Flag(const std::string& editor) const { return FSession.Flag(editor); }

    val Enter(const std::string& editor, const std::string& typed)
    {
        return Answer([&] { return EnteredValue(FSession.Enter(editor, typed)); });
    }

    // `first` and `removed` count lines of the field, and `typed` holds the lines that take their
    // place. An edit in a long text thus need not send the whole text. Only editors of kind "text"
    // have lines; for others the answer is an error.
    val ReplaceLines(const std::string& editor, std::size_t first, std::size_t removed, const std::string& typed)
    {
        return Answer([&] { return EnteredValue(FSession.ReplaceLines(editor, first, removed, typed)); });
    }

    void SetFlag(const std::string& editor, bool checked) { FSession.SetFlag(editor, checked); }
    std::string PictureView() const { return FSession.PictureView(); }
    std::string FontSample() const { return FSession.FontSample(); }
    std::string Question() const { return FSession.Question(); }
    std::string DisplayName() const { return FSession.DisplayName(); }
    bool Modified() const { return FSession.IsModified(); }

    // Two ways to fail: "loaded" is false when the session did not load the file without throwing,
    // and "error" is set when it threw, as for a file over the size limit.
    val OpenSettings(const val& file)
    {
        return Answer([&] {
            val out = Object();
            out.set("loaded", FSession.OpenSettings(FileOf(file)));
            return out;
        });
    }

    val OpenPicture(const val& file, bool pictureMode)
    {
        return Answer([&] {
            FSession.OpenPicture(FileOf(file), pictureMode);
            return Object();
        });
    }

    val Make()
    {
        return Answer([&] {
            FSession.Make();
            return Object();
        });
    }

    val SaveSettings()
    {
        return Answer([&] { return FileValue(FSession.SaveSettings()); });
    }

    val Export(const std::string& format)
    {
        return Answer([&] { return FileValue(FSession.Export(format)); });
    }

    val DizText() const
    {
        return Answer([&] {
            val out = Object();
            out.set("text", FSession.DizText());
            return out;
        });
    }

    // Taking the update uses it up: the next call tells only what came later. The page must
    // therefore apply every answer, with its changes in the order given, because each "at" counts
    // rows as the changes before it left them.
    val LiveUpdate()
    {
        return Answer([&] {
            const TPageUpdate update = FSession.LiveUpdate();
            val out = Object();
            out.set("whole", update.Whole);
            val changes = val::array();
            for (const TRowsChange& change : update.Changes) {
                val entry = Object();
                entry.set("at", change.At);
                entry.set("removed", change.Removed);
                entry.set("added", change.Added);
                entry.set("markup", change.Markup);
                changes.call<void>("push", entry);
            }
            out.set("changes", changes);
            out.set("rows", update.Rows);
            out.set("titleRows", update.TitleRows);
            out.set("titleText", update.TitleText);
            out.set("markFirst", update.MarkFirst);
            out.set("markCount", update.MarkCount);
            return out;
        });
    }

    val Snapshot() const
    {
        return Answer([&] {
            const TPageSnapshot snapshot = FSession.Snapshot();
            val out = Object();
            out.set("record", FileValue(snapshot.Record));
            // A part that does not exist gets no key at all. It then reads as undefined in
            // Restore, where IsObject skips it.
            if (snapshot.Settings)
                out.set("settings", FileValue(*snapshot.Settings));
            if (snapshot.Picture)
                out.set("picture", FileValue(*snapshot.Picture));
            return out;
        });
    }

    val Restore(const val& snapshot)
    {
        return Answer([&] {
            // The record is required, the two files are optional. An absent one stays nullopt,
            // which tells the session to leave that step out.
            TPageSnapshot kept{FileOf(snapshot["record"]), std::nullopt, std::nullopt};
            if (IsObject(snapshot["settings"]))
                kept.Settings = FileOf(snapshot["settings"]);
            if (IsObject(snapshot["picture"]))
                kept.Picture = FileOf(snapshot["picture"]);
            FSession.Restore(kept);
            return Object();
        });
    }

private:
    // FSession keeps a reference to FHost, so FHost must stay declared first: it is then built
    // before the session and destroyed after it.
    TScriptHost FHost;
    TPageSession FSession;
};

} // namespace

// The names in quotes are the ones the page's script calls, so renaming one here breaks the script
// without any error from the C++ compiler.
EMSCRIPTEN_BINDINGS(plakarto)
{
    emscripten::function("formFields", &FormFieldTable);
    emscripten::function("exporters", &ExporterTable);
    emscripten::function("rowStyle", &RowStyle);
    // The plus sign turns the lambda into a plain function pointer, which is what embind's
    // function takes.
    emscripten::function("isArtFile", +[](const std::string& name) { return TPageSession::IsArtFile(name); });
    emscripten::class_<TSessionBinding>("Session")
        .constructor<val>()
        .function("text", &TSessionBinding::Text)
        .function("flag", &TSessionBinding::Flag)
        .function("enter", &TSessionBinding::Enter)
        .function("replaceLines", &TSessionBinding::ReplaceLines)
        .function("setFlag", &TSessionBinding::SetFlag)
        .function("pictureView", &TSessionBinding::PictureView)
        .function("fontSample", &TSessionBinding::FontSample)
        .function("question", &TSessionBinding::Question)
        .function("displayName", &TSessionBinding::DisplayName)
        .function("modified", &TSessionBinding::Modified)
        .function("openSettings", &TSessionBinding::OpenSettings)
        .function("openPicture", &TSessionBinding::OpenPicture)
        .function("make", &TSessionBinding::Make)
        .function("saveSettings", &TSessionBinding::SaveSettings)
        .function("export", &TSessionBinding::Export)
        .function("dizText", &TSessionBinding::DizText)
        .function("liveUpdate", &TSessionBinding::LiveUpdate)
        .function("snapshot", &TSessionBinding::Snapshot)
        .function("restore", &TSessionBinding::Restore);
}

} // namespace nfo::web
