#pragma once

#include <NfoDocument.h>
#include <NfoProject.h>

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

namespace Ui {
class TForm1;
}
class QAction;
class QPushButton;
class TAboutPage;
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

    const nfo::TNfoDocument& Document() const { return FDocument; }
    bool TitleIsText() const { return FTitleIsText; }
    bool ReleaseIsTools() const { return FReleaseIsTools; }

    /// Appends a time-stamped entry to the activity log and shows it at once.
    void Log(const QString& message);

    /// Shows `message` in the application's error box.
    void ShowError(const QString& message);

    /// Loads a settings file as "&Load Setting" does after its dialog.
    void LoadSettingsFile(const QString& fileName);

    // Commands and handlers, named after their controls.
    void Button1Click();
    void BitBtn6Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn3Click();
    void SaveSettingsExecute();
    void Button17Click();
    void Button19Click();
    void RadioButton1Click();
    void RadioButton3Click();
    void Memo2Change();

    /// The outer page control's pages and the inner tabs, for the start page
    /// and the support prompt.
    void ShowPage(int index);
    void ShowTab(int index);

    TStartPage* StartPage() const { return FStartPage; }
    TAboutPage* AboutPage() const { return FAboutPage; }
    TSupportPrompt* SupportPrompt() const { return FSupportPrompt; }

signals:
    /// Emitted after the first paint; start-up timing reads it.
    void FirstPainted();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void FormCreate();
    void SetUpPages();
    void SetUpEditors();
    void PlaceDangerMarkers();
    void FillButtonClick(const QPushButton* button);
    /// Composes afresh between the log entries "Making started" and "End".
    void MakeDocument();
    void LoadSettingsFileUnguarded(const QString& fileName);
    /// The imported title picture of the file at `path`, its warnings logged;
    /// nothing when no file is there. Throws when the file is refused.
    std::optional<std::string> ReadTitlePicture(const std::string& path);

    std::unique_ptr<Ui::TForm1> FUi;
    QAction* FSaveSettings = nullptr;
    TStartPage* FStartPage = nullptr;
    TAboutPage* FAboutPage = nullptr;
    TSupportPrompt* FSupportPrompt = nullptr;
    nfo::TNfoDocument FDocument;
    bool FTitleIsText = true;
    bool FReleaseIsTools = true;
    bool FPainted = false;
    // The dialogs start where the user last confirmed a name.
    QString FLastPicture;
    QString FLastSettings;
    QString FLastNfoFolder;
};
