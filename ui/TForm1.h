#pragma once

#include "app/EditSession.h"

#include "core/NfoDocument.h"
#include "core/NfoProject.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>

namespace Ui {
class TForm1;
}
class QCloseEvent;
class QPushButton;
class TAboutPage;
class TFieldBinding;
class TFrm_Preview;
class TStartPage;
class TSupportPrompt;

/// The main window: one editor per input of the sheet, bound to the editing
/// session (app/EditSession.h) through the form's field table, the command
/// row, the activity log and the composed document. The session decides; the
/// window shows its fields, dialogs and questions and tells it what the user
/// did.
class TForm1 : public QWidget, private nfo::app::TSessionHost {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    /// The record that the editors describe.
    nfo::TNfoProject Project() const { return FSession.Record(); }
    /// Puts `project` into the session and the editors, as a load does;
    /// `picture` fills the picture view when the record names a picture.
    void ApplyProject(const nfo::TNfoProject& project, const std::string* picture);

    const nfo::TNfoDocument& Document() const { return *FSession.Document(); }
    bool TitleIsText() const { return FSession.Record().TitleIsText; }
    bool ReleaseIsTools() const { return FSession.Record().ReleaseIsTools; }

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
    QString SettingsFileName() const;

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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the session tells the window.
    void Log(std::string_view message) override;
    void Progress(int step) override;
    void PictureMissing(std::string_view message) override;
    nfo::app::TProgramSettings ProgramSettings() const override;
    void StoreProgramSettings(const nfo::app::TProgramSettings& settings) override;
    void LiveUpdatePending() override;
    /// Played on a thread of its own, so that the window paints meanwhile.
    nfo::app::TPictureRead ReadPicture(const std::string& path) override;

    void FormCreate();
    void SetUpPages();
    void SetUpEditors();
    void SetUpFontChoice();
    void SetUpCommands();
    void SetUpShortcuts();
    /// The editors show the session's record, the changes marked.
    void ShowRecord();
    /// The hidden output memo shows the document, when it is shown at all.
    void ShowDocument();
    /// After an edit: the title's change mark and what the record shows elsewhere.
    void Edited(const nfo::TSettingsKey& key);
    void UpdateTitle();
    void ShowRecentFiles();
    /// The dialog of "&Save Settings"; true when the file was written.
    bool SaveSettings();
    /// True when the inputs may be replaced or closed: unchanged, or the user
    /// saved them or chose to discard them first.
    bool MayDropChanges(nfo::app::TDropReason reason);
    void PlaceDangerMarkers();
    void FillButtonClick(const QPushButton* button);
    /// Composes afresh, between the log entries "Making started" and "End"
    /// when `logged`.
    void MakeDocument(bool logged);
    void LoadSettingsFileUnguarded(const QString& fileName);
    /// The editors' undo takes the texts as they stand for the saved ones.
    void MarkEditorsSaved();

    // The preview that follows the form: the session collects the changes,
    // the window shows them on the next turn of the event loop.
    void OpenLivePreview();
    void FollowToggled(TFrm_Preview& preview, bool following);
    void RunLive();

    std::unique_ptr<Ui::TForm1> FUi;
    nfo::app::TEditSession FSession;
    TFieldBinding* FBinding = nullptr;
    TStartPage* FStartPage = nullptr;
    TAboutPage* FAboutPage = nullptr;
    TSupportPrompt* FSupportPrompt = nullptr;
    QPointer<TFrm_Preview> FLivePreview;
    bool FLiveScheduled = false;
    bool FReadingPicture = false;
    bool FPainted = false;
};
