#pragma once

#include "app/LiveView.h"
#include "app/ProgramSettings.h"

#include "core/NfoDocument.h"
#include "core/NfoProject.h"
#include "core/PictureImport.h"
#include "files/ComposeSheet.h"
#include "files/Exporters.h"
#include "files/SettingsFile.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nfo::app {

/// A title picture read and imported, or why it was refused.
struct TPictureRead {
    /// Nothing when no file is there.
    std::optional<TPictureImport> Picture;
    /// Why the file was refused (it cannot be read, or the import refuses it);
    /// empty when it was not.
    std::string Error;
};

/// Reads the picture file at `path` as the sheet takes it. Touches nothing
/// but that file, so that it can run on a thread of its own.
TPictureRead ReadPictureAt(const std::string& path);

/// What an editing session tells the front end as it works, and what it asks
/// of it. Every call does nothing (or gives nothing) unless overridden.
class TSessionHost {
public:
    virtual ~TSessionHost() = default;
    /// An entry of the activity log, in the program's words; shown at once,
    /// while the command that writes it is still running.
    virtual void Log(std::string_view message);
    /// Progress of composing, 0 to 10.
    virtual void Progress(int step);
    /// The title is a picture and there is none to draw: `message` is for the
    /// error box; the sheet is composed without its title.
    virtual void PictureMissing(std::string_view message);
    /// The program's settings as the front end keeps them, read afresh each
    /// time they are needed, and kept again once changed.
    virtual TProgramSettings ProgramSettings() const;
    virtual void StoreProgramSettings(const TProgramSettings& settings);
    /// Changes wait for the live view; TakeLiveUpdate collects them. Told
    /// once until then, so that a front end can collect them on its next turn.
    virtual void LiveUpdatePending();
    /// Reads a title picture, which can take long (ANSI art is played on a
    /// terminal): where it does not hold up the front end, if it likes. The
    /// session keeps what it read while the file stays as it was.
    virtual TPictureRead ReadPicture(const std::string& path);
};

/// A file dialog the front end shows for a command.
struct TFileDialog {
    struct TFilter {
        std::string Description;           // "NFO Files"
        std::vector<std::string> Patterns; // "*.NFO"
    };
    std::string Title;
    std::vector<TFilter> Filters;
    std::string Folder;      // where it opens, unless InitialName names a file there
    std::string InitialName; // a file name or path to start with
    std::string DefaultSuffix;
    bool ConfirmOverwrite = true;
};

/// A question the front end asks the user before the session goes on.
struct TQuestion {
    std::string Text;
};

/// What would drop changes that were not saved.
enum class TDropReason { Loading, Closing };

/// The release being edited, whatever shows it: the record, what changed
/// since it was last loaded or saved, the settings file it belongs to, the
/// composed sheet and the live one, and the commands that load, save and
/// compose it. A front end binds its editors to the fields (FormFields.h),
/// shows the dialogs and questions the session gives it as values, and shows
/// what the session tells its host; it keeps no state of the record itself.
/// All paths and texts are bytes: paths as the file system takes them, texts
/// in code page 437.
class TEditSession {
public:
    explicit TEditSession(TSessionHost& host);
    ~TEditSession();

    // The record -------------------------------------------------------------

    /// The record as it stands, the fill rule applied.
    const TNfoProject& Record() const { return FRecord; }
    /// A one-line field, a multi-line one whole, the font or the picture path.
    /// The title fill is never empty: the value it holds afterwards is returned.
    const std::string& SetText(const TSettingsKey& key, std::string value);
    void SetFlag(const TSettingsKey& key, bool value);
    /// Lines [first, first + removed) of the multi-line field of `key`, as an
    /// editor shows them (the pieces between CR LF breaks, an empty one after
    /// a final break), became `lines`.
    void ReplaceLines(const TSettingsKey& key, std::size_t first, std::size_t removed,
                      const std::vector<std::string>& lines);
    /// Line `line` of the multi-line field of `key` as ReplaceLines counts them.
    std::string_view Line(const TSettingsKey& key, std::size_t line) const;
    /// Puts a whole record in place, as a load does, without changing what
    /// counts as saved; `picture` is what the picture view shows, if known.
    void SetRecord(TNfoProject project, const std::string* picture = nullptr);

    /// What the Title tab's picture view shows: the picture's bytes, a note
    /// that it was not found, or nothing.
    const std::string& PictureView() const { return FPictureView; }
    /// The name in big letters as the sheet will have them, or why it cannot
    /// be; empty unless the title is drawn in a font.
    std::string FontSample() const;

    // What changed -------------------------------------------------------------

    /// The record differs from the one last loaded or saved.
    bool IsModified() const;
    bool IsModified(const TSettingsKey& key) const;

    // The file ------------------------------------------------------------------

    /// The settings file last loaded or saved, absolute; empty before any.
    const std::string& FileName() const { return FFileName; }
    /// Its name without the folder, or "Untitled".
    std::string DisplayName() const;
    /// The question to ask before changes would be dropped, when there are any.
    std::optional<TQuestion> BeforeDropping(TDropReason reason) const;

    // Commands --------------------------------------------------------------

    TFileDialog LoadSettingsDialog() const;
    /// Loads the settings file `fileName` (empty: the user cancelled) as
    /// "&Load Setting" does after its dialog. False when nothing was loaded.
    /// Throws TFileError, leaving the session as it was.
    bool LoadSettings(const std::string& fileName);

    TFileDialog SaveSettingsDialog() const;
    /// The file a name chosen for settings saves to: with ".VRLP" when it has
    /// no extension.
    static std::string SettingsFileFor(const std::string& chosen);
    /// Saves the record into the settings file `fileName` (empty: cancelled).
    /// True when it was written. Throws TFileError.
    bool SaveSettings(const std::string& fileName);
    /// The same for a front end that writes the file itself (a browser's
    /// download): the bytes SaveSettings would write, the course told and
    /// the record counted as saved there. Throws TFileError.
    std::string SaveSettingsBytes(const std::string& fileName);

    TFileDialog PictureDialog() const;
    /// Makes the file `fileName` the title picture, as the picture chooser
    /// does (empty: cancelled, nothing changes). Throws TFileError when the
    /// picture cannot be read or is refused, leaving everything as it was.
    void ChoosePicture(const std::string& fileName);
    /// Opens an art file as the title picture in picture mode; false when
    /// there is no such file (told in the log).
    bool OpenPicture(const std::string& fileName);

    /// Composes the sheet afresh, as the hidden "Button1" does.
    void Compose();
    /// The same between the log entries "Making started" and "End".
    void Make();
    /// The composed sheet, shared with whoever shows it.
    const std::shared_ptr<TNfoDocument>& Document() const { return FDocument; }
    /// True once a sheet was composed for this record; a load clears it.
    bool HasSheet() const { return FHasSheet; }
    /// Whether "Preview" has something to show: the sheet composed for this
    /// record, or once any was composed, the sheet that follows the form.
    bool CanPreview() const { return FHasSheet || (FComposedOnce && FollowsForm()); }
    /// What the sheet's exports tell about it.
    const TSheetFacts& DocumentFacts() const { return FDocumentFacts; }

    TFileDialog SaveNfoDialog() const;
    /// The file a name chosen in that dialog saves to.
    static std::string NfoFileFor(const std::string& chosen);
    /// The question to ask before `path` is replaced, when it exists.
    std::optional<TQuestion> BeforeReplacing(const std::string& path) const;
    /// Saves the sheet as `path` (empty: not saved, as the user answered).
    void SaveNfo(const std::string& path);

    TFileDialog SaveSheetDialog() const;
    /// Saves the sheet in the format of `path`'s extension (empty: cancelled).
    void SaveSheetAs(const std::string& path);

    /// The bytes SaveSheetAs writes in the format of `exporter`, for a front
    /// end that writes the file itself. Throws what the exporter throws.
    std::string ExportBytes(const TExporter& exporter) const;

    TFileDialog SaveDizDialog() const;
    /// The record's FILE_ID.DIZ. Throws TDizTooLongError.
    std::string Diz() const;
    /// Saves `diz` as `path` (empty: cancelled).
    void SaveDiz(const std::string& diz, const std::string& path);

    // The live view -----------------------------------------------------------

    /// Whether the preview follows the form, as the program settings keep it.
    bool FollowsForm() const;
    /// The user ticked or cleared "Follow the form"; kept in the settings.
    void SetFollowForm(bool following);
    /// A view that follows the form is open (or closed); while one is, every
    /// change is collected for it and a host told LiveUpdatePending.
    void SetLiveViewOpen(bool open);
    /// What the view must change to show the sheet as the form stands.
    TLiveUpdate TakeLiveUpdate();
    /// What the exports would tell of the sheet last taken for the live view.
    TSheetFacts LiveSheetFacts() const;

    // The program settings --------------------------------------------------

    TProgramSettings ProgramSettings() const { return FHost.ProgramSettings(); }
    /// The settings file `fileName` (absolute) is gone: it leaves the recent files.
    void ForgetRecentFile(const std::string& fileName);

private:
    struct TText;

    void Changed(const TSettingsKey& key);
    void ArtChanged();
    /// Tells the start of saving into `fileName`; the picture path as that file will hold it.
    std::string StartSaving(const std::string& fileName) const;
    void SettingsSaved(const std::string& fileName);
    void MarkSaved();
    void SettingsFileDone(const std::string& fileName);
    void SetTitlePicture(const std::string& fileName);
    void RememberFolder(TFolderKind kind, const std::string& file);
    TNfoDocument& UnsharedDocument();
    TText& TextOf(const TSettingsKey& key);
    const TText& TextOf(const TSettingsKey& key) const;
    /// The imported picture of the file at `path`, its remarks told to
    /// `sink`; nothing when no file is there. Throws TFileError.
    std::optional<std::string> TitlePicture(const std::string& path, TComposeSink& sink);
    /// The title art of `record`, read as TitlePicture reads pictures.
    TTitleArt TitleArt(const TNfoProject& record, TComposeSink& sink);
    /// What was read of `path` when the file looked as `Stamp` says.
    struct TReadPicture {
        std::string Path;
        std::string Stamp;
        TPictureImport Import;
    };

    TSessionHost& FHost;
    TNfoProject FRecord;
    TNfoProject FSaved;
    std::vector<TText> FTexts; // one per multi-line key, in the key table's order
    std::string FFileName;
    // The picture of the last load, found and as the file held it: a relative
    // path is saved relative again while the picture is unchanged.
    std::string FLoadedPicture;
    std::string FStoredPicture;
    std::string FPictureView;
    std::optional<TReadPicture> FReadPicture;
    // The dialogs start with the name the user last confirmed in this run.
    std::string FLastPicture;
    std::string FLastSettings;
    // Shared with a view that shows it without a copy; composing again while
    // it is shared makes a new one.
    std::shared_ptr<TNfoDocument> FDocument;
    TSheetFacts FDocumentFacts;
    bool FHasSheet = false;
    bool FComposedOnce = false;
    TLiveView FLive;
};

/// A dialog that saves a sheet in any format, `first` offered first: its
/// extension goes on a name typed without one.
TFileDialog ExportDialog(const std::string& title, const TExporter& first);

/// True for the name of an art file (ArtExtensions, any case), which becomes
/// a picture; any other file is taken for settings.
bool IsArtFileName(std::string_view fileName);

/// What the picture import reads.
inline constexpr std::string_view ArtExtensions[] = {"nfo", "asc", "diz", "txt", "ans"};

} // namespace nfo::app
