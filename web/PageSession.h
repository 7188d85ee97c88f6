#pragma once

#include "app/EditSession.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nfo::web {

/// What the page is told while its session works. Texts are UTF-8.
class TPageHost {
public:
    virtual ~TPageHost() = default;
    /// An entry of the activity log, its time stamp first.
    virtual void Log(const std::string& entry) = 0;
    virtual void PictureMissing(const std::string& message) = 0;
    virtual app::TProgramSettings ProgramSettings() const = 0;
    virtual void StoreProgramSettings(const app::TProgramSettings& settings) = 0;
    virtual void LiveUpdatePending() = 0;
};

/// A file as the browser hands it over or takes it: a name without a folder,
/// and its bytes.
struct TPageFile {
    std::string Name;
    std::string Bytes;
};

/// Rows of the page's sheet, [At, At + Removed), become the rows of Markup:
/// each row's markup as the HTML export writes it, separated by LF (which no
/// row's markup holds).
struct TRowsChange {
    std::size_t At = 0;
    std::size_t Removed = 0;
    std::size_t Added = 0;
    std::string Markup;
};

/// What the page's sheet changes to show the form as it stands.
struct TPageUpdate {
    /// The sheet is drawn afresh: one change of all its rows.
    bool Whole = false;
    std::vector<TRowsChange> Changes;
    std::size_t Rows = 0;
    /// The top rows that draw the title, and what a screen reader says
    /// instead, as the HTML export marks them.
    std::size_t TitleRows = 0;
    std::string TitleText;
    /// The rows the edited field produced.
    std::size_t MarkFirst = 0;
    std::size_t MarkCount = 0;
};

/// What the page keeps over a reload: the form as a settings file, and the
/// files it was opened from, so that what counts as saved stays too.
struct TPageSnapshot {
    TPageFile Record;
    /// The settings file last loaded or saved, as it was then.
    std::optional<TPageFile> Settings;
    /// The title picture the form names, when the page was given it.
    std::optional<TPageFile> Picture;
};

/// The editing session of the page, over the module's own file system:
/// what the user opens is put in one folder there, read from it as the
/// desktop reads files, and saved files are handed back as bytes. Editors are
/// named by the form's object names (app/FormFields.h). Failures throw, with
/// the session as it was.
class TPageSession : private app::TSessionHost {
public:
    explicit TPageSession(TPageHost& host);

    /// The text an editor shows: the glyphs of its bytes, lines broken by LF.
    std::string Text(std::string_view editor) const;
    bool Flag(std::string_view editor) const;

    struct TEntered {
        /// The editor shows other than what was typed: Text.
        bool Changed = false;
        std::string Text;
        /// What the conversion changed or left out; empty when nothing.
        std::string Notice;
        bool Refused = false;
    };
    /// The whole text of an editor, typed or pasted, taken as the field takes it.
    TEntered Enter(std::string_view editor, std::string_view typed);
    /// Lines [first, first + removed) of a multi-line editor, as it shows
    /// them (between LF breaks), became `typed`, lines broken by LF. Text is
    /// those lines as the editor shows them now.
    TEntered ReplaceLines(std::string_view editor, std::size_t first, std::size_t removed, std::string_view typed);
    /// A check box, or a radio button of a pair, set.
    void SetFlag(std::string_view editor, bool checked);

    /// The column before which a danger marker stands over the editor, 0 for none.
    static int DangerColumn(std::string_view editor);

    /// The settings file's name, or "Untitled".
    std::string DisplayName() const { return FSession.DisplayName(); }
    bool IsModified() const { return FSession.IsModified(); }

    std::string PictureView() const;
    std::string FontSample() const;
    /// The question to ask before a file replaces the form; empty when none.
    std::string Question() const;

    /// Opens a settings file: false when nothing was loaded.
    bool OpenSettings(const TPageFile& file);
    /// Opens a title picture, as the picture chooser does or, with
    /// `pictureMode`, as an art file dropped on the window does.
    void OpenPicture(const TPageFile& file, bool pictureMode);
    /// True for the name of an art file, which opens as a picture.
    static bool IsArtFile(std::string_view name);

    /// "&Start": composes the sheet, telling its course.
    void Make();
    /// The settings file as "&Save Settings" writes it; the form counts as saved.
    TPageFile SaveSettings();
    /// The sheet in the format `format` (an exporter's name) as saving it
    /// writes it, composed afresh, or the FILE_ID.DIZ ("diz").
    TPageFile Export(std::string_view format);
    /// The FILE_ID.DIZ's glyphs, lines broken by LF.
    std::string DizText() const;

    TPageUpdate LiveUpdate();

    TPageSnapshot Snapshot() const;
    /// Puts a snapshot back, telling nothing in the log.
    void Restore(const TPageSnapshot& snapshot);

private:
    void Log(std::string_view message) override;
    void PictureMissing(std::string_view message) override;
    app::TProgramSettings ProgramSettings() const override;
    void StoreProgramSettings(const app::TProgramSettings& settings) override;
    void LiveUpdatePending() override;

    /// Where `name` is kept in the folder.
    std::string PathOf(std::string_view name, std::string_view fallback) const;
    std::string BaseName() const;
    std::string Markup(std::size_t first, std::size_t count) const;

    TPageHost& FHost;
    const std::string FFolder;
    app::TEditSession FSession;
    std::vector<std::string> FRows;
    bool FQuiet = false;
};

} // namespace nfo::web
