#pragma once

#include "core/LiveSheet.h"
#include "core/NfoDocument.h"
#include "core/NfoProject.h"
#include "files/Exporters.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace Ui {
class TForm1;
}
class QAction;
class QCloseEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QPushButton;
class TAboutPage;
class TFrm_Preview;
class TStartPage;
class TSupportPrompt;

/// The main window: one editor per input of the sheet, the command row, the
/// activity log and the composed document.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    /// The record that the editors describe, with the two mode flags.
    nfo::TNfoProject Project() const;
    /// Puts `project` into the editors in the order a settings file is loaded,
    /// running the mode handlers and the fill rule. `picture` fills the picture
    /// view when the record names a picture.
    void ApplyProject(const nfo::TNfoProject& project, const std::string* picture);

    const nfo::TNfoDocument& Document() const { return *FDocument; }
    bool TitleIsText() const { return FTitleIsText; }
    bool ReleaseIsTools() const { return FReleaseIsTools; }

    /// Appends a time-stamped entry to the activity log and shows it at once.
    void Log(const QString& message);

    /// Shows `message` in the application's error box.
    void ShowError(const QString& message);

    /// Loads a settings file as "&Load Setting" does after its dialog.
    void LoadSettingsFile(const QString& fileName);

    /// True for the name of an art file (.nfo .asc .diz .txt .ans, any case),
    /// which becomes a picture; any other file is taken for settings.
    static bool IsArtFileName(const QString& fileName);
    /// Opens a file given at start or dropped on the window: an art file
    /// through OpenPictureFile, any other as settings through LoadSettingsFile.
    void OpenFile(const QString& fileName);
    /// Makes the art file the title picture as the picture chooser does,
    /// selects picture mode and shows the editors.
    void OpenPictureFile(const QString& fileName);

    /// The settings file last loaded or saved; empty before any.
    QString SettingsFileName() const { return FSettingsFile; }

    // Commands and handlers, named after their controls.
    void Button1Click();
    void BitBtn6Click();
    void BitBtn4Click();
    void BitBtn5Click();
    /// "Save sheet as...": composes and saves the sheet in the format of the
    /// chosen file's extension.
    void SaveSheetAsClick();
    void BitBtn3Click();
    void SaveSettingsExecute();
    void Button17Click();
    void Button19Click();
    /// "Save FILE_ID.DIZ": the DIZ of the record the editors describe.
    void SaveDizClick();
    /// "Preview DIZ": the same DIZ in a preview window of its own.
    void PreviewDizClick();
    void RadioButton1Click();
    void RadioButton3Click();
    void Memo2Change();
    /// The big-letter sample of the Title tab, shown while a font is chosen.
    void ShowFontSample();
    /// The gallery of the name in every offered font; a click chooses one.
    void ButtonGalleryClick();

    /// The outer page control's pages and the inner tabs, for the start page
    /// and the support prompt.
    void ShowPage(int index);
    void ShowTab(int index);

    TStartPage* StartPage() const { return FStartPage; }
    TAboutPage* AboutPage() const { return FAboutPage; }
    TSupportPrompt* SupportPrompt() const { return FSupportPrompt; }
    /// The modeless preview that follows the form, while it is open.
    TFrm_Preview* LivePreview() const;

signals:
    /// Emitted after the first paint; start-up timing reads it.
    void FirstPainted();

protected:
    void paintEvent(QPaintEvent* event) override;
    /// With changes since the last load or save, asks to save them first.
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void SetUpPages();
    void SetUpEditors();
    void SetUpFontChoice();
    void SetTitleFont(const std::string& font);
    void SetUpShortcuts();
    void TrackChanges();
    /// Whether the record differs from the one last loaded or saved: the
    /// one-line inputs compared, the text editors by their own change marks.
    void UpdateModified();
    /// From now on the inputs as they stand are the unchanged ones.
    void MarkSaved();
    void UpdateTitle();
    /// After a load or save of `fileName`: the title, the recent files and
    /// the settings folder name it, and its record counts as unchanged.
    void SettingsFileDone(const QString& fileName);
    void ShowRecentFiles();
    /// The file of a drag the window takes: one local file, copied.
    QString DraggedFile(QDropEvent* event) const;
    bool TakeDrag(QDropEvent* event);
    /// The dialog of "&Save Settings"; true when the file was written.
    bool SaveSettings();
    /// True when the inputs may be replaced or closed: unchanged, or the user
    /// saved them or chose to discard them before `action` ("closing").
    bool MayDropChanges(const QString& action);
    /// The picture chooser after its dialog: reads the picture, then sets it.
    void SetTitlePicture(const QString& fileName);
    void PlaceDangerMarkers();
    /// The document to compose into: the present one unless it is shared.
    nfo::TNfoDocument& UnsharedDocument();
    void FillButtonClick(const QPushButton* button);
    /// Composes afresh between the log entries "Making started" and "End".
    void MakeDocument();
    void LoadSettingsFileUnguarded(const QString& fileName);
    /// The imported title picture of the file at `path`, its warnings logged;
    /// nothing when no file is there. Throws when the file is refused.
    std::optional<std::string> ReadTitlePicture(const std::string& path);
    /// The record, without the sections' text unless `withSectionTexts`.
    nfo::TNfoProject ReadProject(bool withSectionTexts) const;

    // The preview that follows the form: every change is noted and the sheet
    // recomposed on the next turn of the event loop, only the rows the change
    // produced where that is known.
    /// Remembered in the program's settings.
    static bool FollowsForm();
    void OpenLivePreview();
    void FollowToggled(TFrm_Preview& preview, bool following);
    bool LiveActive() const;
    /// A one-line input, the custom text, a mode, the font or the credit
    /// changed; `part` names the rows to mark (LivePart*).
    void LiveFrameChanged(int part);
    void LiveLinesChanged(int section, int first, int removed, int added);
    void LiveWholeChanged();
    void ScheduleLive();
    void RunLive();
    /// The title art for `project`, read again only when what it is read
    /// from changed; none when it cannot be read.
    const nfo::TTitleArt& LiveArt(const nfo::TNfoProject& project);

    std::unique_ptr<Ui::TForm1> FUi;
    QAction* FSaveSettings = nullptr;
    TStartPage* FStartPage = nullptr;
    TAboutPage* FAboutPage = nullptr;
    TSupportPrompt* FSupportPrompt = nullptr;
    // Shared with an open preview, which shows it without a copy; composing
    // again while it is shared makes a new one.
    std::shared_ptr<nfo::TNfoDocument> FDocument;
    // What the document's exports tell about it, from the record it was composed of.
    nfo::TSheetFacts FDocumentFacts;
    bool FTitleIsText = true;
    bool FReleaseIsTools = true;
    bool FPainted = false;
    // The dialogs start with the name the user last confirmed in this run, or
    // in the folder of the last one (kept in the program's settings).
    QString FLastPicture;
    QString FLastSettings;
    QString FSettingsFile;
    // The picture of the last settings load, found and as the file held it: a
    // relative path is saved relative again while the picture is unchanged.
    std::string FLoadedPicture;
    std::string FStoredPicture;
    nfo::TNfoProject FSavedProject;

    struct TPendingLines {
        bool Any = false;
        int First = 0;
        int Removed = 0;
        int Added = 0;
    };
    QPointer<TFrm_Preview> FLivePreview;
    nfo::TLiveSheet FLiveSheet;
    nfo::TTitleArt FLiveArt;
    std::string FLiveArtKey;
    bool FLiveArtRead = false;
    bool FLiveScheduled = false;
    bool FLiveWhole = false;
    bool FLiveFrame = false;
    int FLivePart = 0;
    std::array<TPendingLines, nfo::TLiveSheet::SectionCount> FPendingLines;
};
