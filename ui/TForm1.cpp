#include "ui/TForm1.h"

#include "ui_TForm1.h"

#include "ui/Cp437Edit.h"
#include "ui/Dialogs.h"
#include "ui/FieldBinding.h"
#include "ui/FileDrop.h"
#include "ui/Look.h"
#include "ui/PictureRead.h"
#include "ui/Pictures.h"
#include "ui/ProgramSettingsStore.h"
#include "ui/Strings.h"
#include "ui/TAboutPage.h"
#include "ui/TFRM_ASCII.h"
#include "ui/TFrm_Preview.h"
#include "ui/TGallery.h"
#include "ui/TStartPage.h"
#include "ui/TSupportPrompt.h"

#include "core/Composer.h"
#include "core/Layout.h"
#include "files/BannerFont.h"
#include "files/SheetFacts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTextDocument>
#include <QTimer>

#include <vector>

using nfo::ui::FileNameBytes;
using nfo::ui::FileNameText;
using nfo::ui::TDialogs;
using nfo::ui::Utf8Text;

namespace {

constexpr auto StatusNotice = "Fill in the tabs, press \"Start\", then save your NFO file.";
constexpr auto ProgramTitle = "Vorlane Plakarto";

} // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent)
    , FUi(std::make_unique<Ui::TForm1>())
    , FSession(*this)
{
    setFont(nfo::ui::WindowFont());
    FUi->setupUi(this);
    FormCreate();
}

TForm1::~TForm1()
{
    // The following window tells the session when it goes; before the session does.
    delete FLivePreview;
}

void TForm1::FormCreate()
{
    // A fixed window with close and minimize only, slightly translucent.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(705, 589);
    setWindowOpacity(250.0 / 255.0);
    setWindowIcon(nfo::ui::Icon(QStringLiteral("app-icon")));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    QFont bold = font();
    bold.setBold(true);
    FUi->Vorlane->tabBar()->setFont(bold);
    nfo::ui::SetTabLook(FUi->Vorlane->tabBar(), QSize(100, 20));
    FUi->Vorlane->setCurrentIndex(0);
    FUi->PageControl1->setCurrentIndex(0);

    // Memo1 lies below the client area, never seen; it takes the document
    // only when shown (see eventFilter), so that no one waits for the rows of
    // a long sheet to be made for a view that no one sees.
    FUi->Memo1->setVisible(false);
    FUi->Memo1->installEventFilter(this);

    FUi->L1->setUniformItemSizes(true);
    FUi->StatusBar1->addWidget(new QLabel(QString::fromLatin1(StatusNotice), FUi->StatusBar1), 1);
    SetUpPages();
    SetUpEditors();
    SetUpFontChoice();
    SetUpCommands();
    FBinding = new TFieldBinding(*this, FSession, [this](const nfo::TSettingsKey& key) { Edited(key); });
    ShowRecord();
    // Setting up the form leaves steps in the editors' undo that a user
    // would undo without seeing a change.
    for (TCp437TextEdit* editor : findChildren<TCp437TextEdit*>())
        editor->document()->clearUndoRedoStacks();
    MarkEditorsSaved();
    ShowRecentFiles();
    new TFileDrop(this, [this](const QString& fileName) { OpenFile(fileName); });
}

void TForm1::SetUpCommands()
{
    FUi->BitBtn4->setIcon(nfo::ui::Icon(QStringLiteral("save-nfo")));
    FUi->BitBtn3->setIcon(nfo::ui::Icon(QStringLiteral("load-settings")));
    FUi->BitBtn1->setIcon(nfo::ui::Icon(QStringLiteral("save-settings")));
    FUi->BitBtn5->setIcon(nfo::ui::Icon(QStringLiteral("preview")));
    FUi->BitBtn6->setIcon(nfo::ui::Icon(QStringLiteral("start")));
    connect(FUi->BitBtn6, &QPushButton::clicked, this, &TForm1::BitBtn6Click);
    connect(FUi->BitBtn4, &QPushButton::clicked, this, &TForm1::BitBtn4Click);
    connect(FUi->BitBtn5, &QPushButton::clicked, this, &TForm1::BitBtn5Click);
    connect(FUi->SaveSheetAs, &QPushButton::clicked, this, &TForm1::SaveSheetAsClick);
    // It sits left of the row for want of room, but comes after "&Start" to the keyboard.
    setTabOrder(FUi->BitBtn6, FUi->SaveSheetAs);
    connect(FUi->BitBtn3, &QPushButton::clicked, this, &TForm1::BitBtn3Click);
    connect(FUi->Button17, &QPushButton::clicked, this, &TForm1::Button17Click);
    connect(FUi->Button19, &QPushButton::clicked, this, &TForm1::Button19Click);
    connect(FUi->ButtonDizSave, &QPushButton::clicked, this, &TForm1::SaveDizClick);
    connect(FUi->ButtonDizPreview, &QPushButton::clicked, this, &TForm1::PreviewDizClick);
    connect(FUi->Memo2, &QLineEdit::textChanged, this, &TForm1::Memo2Change);
    connect(FUi->Edit19, &QLineEdit::textChanged, this, &TForm1::Memo2Change);
    for (QPushButton* button : FUi->GroupBox2->findChildren<QPushButton*>())
        connect(button, &QPushButton::clicked, this, [this, button] { FillButtonClick(button); });
    SetUpShortcuts();
}

void TForm1::SetUpShortcuts()
{
    // Standard keys beside the mnemonics of the captions, named in the tips.
    struct TCommand {
        QPushButton* Button;
        QKeySequence Keys;
        void (TForm1::*Run)();
        const char* Name = nullptr;
    };
    const TCommand commands[] = {
        {FUi->BitBtn3, QKeySequence(Qt::CTRL | Qt::Key_O), &TForm1::BitBtn3Click},
        {FUi->BitBtn1, QKeySequence(Qt::CTRL | Qt::Key_S), &TForm1::SaveSettingsExecute, "SaveSettings"},
        {FUi->BitBtn4, QKeySequence(Qt::CTRL | Qt::Key_E), &TForm1::BitBtn4Click},
        {FUi->BitBtn6, QKeySequence(Qt::Key_F5), &TForm1::BitBtn6Click},
        {FUi->BitBtn5, QKeySequence(Qt::CTRL | Qt::Key_P), &TForm1::BitBtn5Click},
        {FUi->SaveSheetAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &TForm1::SaveSheetAsClick},
    };
    for (const TCommand& command : commands) {
        QPushButton* button = command.Button;
        auto* action = new QAction(this);
        action->setShortcut(command.Keys);
        if (command.Name) {
            // The action "&Save Settings" of the form, which its button runs.
            action->setObjectName(QLatin1String(command.Name));
            action->setText(QStringLiteral("&Save Settings"));
            connect(action, &QAction::triggered, this, command.Run);
            connect(button, &QPushButton::clicked, action, &QAction::trigger);
        } else {
            connect(action, &QAction::triggered, this, [this, button, run = command.Run] {
                // A key reaches no more than a click would: not a disabled "Preview".
                if (button->isEnabled())
                    (this->*run)();
            });
        }
        addAction(action);
        button->setToolTip(QStringLiteral("%1 (%2)").arg(
            QString(button->text()).remove(QLatin1Char('&')), command.Keys.toString(QKeySequence::NativeText)));
    }
    auto* exit = new QAction(this);
    exit->setObjectName(QStringLiteral("Exit"));
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    addAction(exit);
    // The window's command keys win over an editor's own use of them (Ctrl+E,
    // end of line, in some desktops' key bindings).
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

void TForm1::Edited(const nfo::TSettingsKey& key)
{
    setWindowModified(FSession.IsModified());
    if (key.Key == "Title-Text")
        RadioButton1Click();
    else if (key.Key == "Release-Tools")
        RadioButton3Click();
    if (key.Key == "Title-Title" || key.Key == "Title-Font" || key.Key == "Title-Text")
        ShowFontSample();
}

void TForm1::ShowRecord()
{
    FBinding->Show();
    FUi->Memo3->SetText(FSession.PictureView());
    ShowDocument();
    FUi->BitBtn5->setEnabled(FSession.CanPreview());
    RadioButton1Click();
    RadioButton3Click();
    ShowFontSample();
    setWindowModified(FSession.IsModified());
    UpdateTitle();
}

void TForm1::ShowDocument()
{
    if (FUi->Memo1->isVisible())
        FUi->Memo1->SetText(std::shared_ptr<const std::string>(FSession.Document(), &FSession.Document()->Text()));
}

void TForm1::ApplyProject(const nfo::TNfoProject& project, const std::string* picture)
{
    FSession.SetRecord(project, picture);
    ShowRecord();
}

void TForm1::UpdateTitle()
{
    QString name = FileNameText(FSession.DisplayName());
    // "[*]" in a name is text, not the place of the mark.
    name.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    setWindowTitle(name + QStringLiteral("[*] - ") + QLatin1String(ProgramTitle));
}

QString TForm1::SettingsFileName() const
{
    return FileNameText(FSession.FileName());
}

void TForm1::ShowRecentFiles()
{
    QStringList files;
    for (const std::string& file : FSession.ProgramSettings().RecentFiles)
        files << FileNameText(file);
    FStartPage->SetRecentFiles(files);
}

void TForm1::SetUpPages()
{
    // The form holds plain placeholders for the start and About pages; the
    // pages themselves take their places, captions unchanged.
    auto replacePage = [this](int index, QWidget* page) {
        // The caption has to be read before removeTab forgets it. removeTab does not delete the
        // widget, hence the delete, while insertTab makes the tab widget the parent of the new
        // page.
        const QString caption = FUi->Vorlane->tabText(index);
        QWidget* placeholder = FUi->Vorlane->widget(index);
        FUi->Vorlane->removeTab(index);
        delete placeholder;
        FUi->Vorlane->insertTab(index, page, caption);
    };
    FStartPage = new TStartPage;
    replacePage(0, FStartPage);
    FAboutPage = new TAboutPage([this](const QString& message) { ShowError(message); });
    replacePage(2, FAboutPage);
    // Removing and inserting tabs moves the current index, so the start page is chosen again.
    FUi->Vorlane->setCurrentIndex(0);

    // The prompt gets the credit box and a way to bring the user to it: the last argument but one
    // opens page 1 with tab 5.
    FSupportPrompt = new TSupportPrompt(FUi->CC1, [this] {
        ShowTab(5);
        ShowPage(1);
    }, this);

    connect(FStartPage, &TStartPage::MakeNewRequested, this, [this] { ShowPage(1); });
    connect(FStartPage, &TStartPage::OpenRequested, this, [this] {
        // Whatever the load's outcome, cancel included, the editors come next.
        BitBtn3Click();
        ShowPage(1);
    });
    connect(FStartPage, &TStartPage::AboutRequested, this, [this] { ShowPage(2); });
    // LoadSettingsFile has its own guard and asks about unsaved changes. The editors are shown
    // after it in any case, as for the open command above.
    connect(FStartPage, &TStartPage::RecentFileRequested, this, [this](const QString& fileName) {
        LoadSettingsFile(fileName);
        ShowPage(1);
    });
    // Closing asks about unsaved changes first.
    connect(FStartPage, &TStartPage::ExitRequested, this, &QWidget::close);
    connect(FAboutPage, &TAboutPage::SupportRequested, FSupportPrompt, &TSupportPrompt::Button18Click);
}

void TForm1::SetUpEditors()
{
    // The form's bold flag replaced the editor font; put the strike back.
    for (TCp437LineEdit* edit : findChildren<TCp437LineEdit*>()) {
        QFont font = nfo::ui::EditorFont();
        font.setBold(edit->font().bold());
        edit->setFont(font);
    }
    for (QPushButton* button : FUi->GroupBox2->findChildren<QPushButton*>())
        nfo::ui::ShowGlyphCaption(button);
    for (QLineEdit* marker : {FUi->Edit5, FUi->Edit22, FUi->Edit23, FUi->Edit24}) {
        marker->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(255, 128, 128); border: none; }"));
        marker->setCursor(Qt::ArrowCursor);
    }
    PlaceDangerMarkers();
}

void TForm1::PlaceDangerMarkers()
{
    // Each marker stands at a cell boundary of its editor: after the sheet's
    // width on the custom text, before the column where a section line is cut.
    const int cell = QFontMetrics(nfo::ui::EditorFont()).horizontalAdvance(QLatin1Char('M'));
    auto place = [cell](QLineEdit* marker, const TCp437TextEdit* editor, int columns) {
        const int left = editor->x() + editor->frameWidth() + 1 + columns * cell;
        marker->setGeometry(left, editor->y() + editor->frameWidth(), 2,
            editor->height() - 2 * editor->frameWidth() - editor->horizontalScrollBar()->sizeHint().height()
                * (editor->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0 : 1));
        marker->raise();
    };
    place(FUi->Edit5, FUi->Memo4, nfo::SheetWidth);
    for (auto [marker, editor] : {std::pair{FUi->Edit22, FUi->Memo5}, {FUi->Edit23, FUi->Memo6}, {FUi->Edit24, FUi->Memo7}})
        place(marker, editor, nfo::SectionLineSplit - 1);
}

void TForm1::Log(const QString& message)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy / MM / dd   HH : mm : ss"));
    FUi->L1->addItem(stamp + QString(9, QLatin1Char(' ')) + message);
    FUi->L1->scrollToBottom();
    // Shown while the command that wrote it is still running.
    FUi->L1->viewport()->repaint();
}

void TForm1::Log(std::string_view message)
{
    Log(Utf8Text(message));
}

void TForm1::Progress(int step)
{
    FUi->ProgressBar1->setValue(step);
}

void TForm1::PictureMissing(std::string_view message)
{
    QApplication::beep();
    // The message breaks its line with LF CR; one break reads the same.
    ShowError(QString::fromLatin1(message.data(), static_cast<qsizetype>(message.size()))
                  .replace(QLatin1String("\n\r"), QLatin1String("\n")));
}

nfo::app::TProgramSettings TForm1::ProgramSettings() const
{
    return nfo::ui::LoadProgramSettings();
}

void TForm1::StoreProgramSettings(const nfo::app::TProgramSettings& settings)
{
    const bool recent = nfo::ui::LoadProgramSettings().RecentFiles != settings.RecentFiles;
    nfo::ui::StoreProgramSettings(settings);
    if (recent)
        ShowRecentFiles();
}

nfo::app::TPictureRead TForm1::ReadPicture(const std::string& path)
{
    return nfo::ui::ReadPictureWhilePainting(path, FReadingPicture);
}

void TForm1::ShowError(const QString& message)
{
    TDialogs::ShowError(this, message);
}

// The hidden default button "Button1": the composition run.
void TForm1::Button1Click()
{
    MakeDocument(false);
}

void TForm1::MakeDocument(bool logged)
{
    FUi->BitBtn5->setEnabled(false);
    FUi->ProgressBar1->setValue(0);
    if (logged)
        FSession.Make();
    else
        FSession.Compose();
    ShowDocument();
    FUi->BitBtn5->setEnabled(true);
    FUi->BitBtn4->setEnabled(true);
}

// "&Start"
void TForm1::BitBtn6Click()
{
    TDialogs::Guard(this, [this] { MakeDocument(true); });
}

// "Save NFO File"
void TForm1::BitBtn4Click()
{
    TDialogs::Guard(this, [this] {
        MakeDocument(true);
        std::string path = FSession.NfoFileFor(FileNameBytes(TDialogs::AskSaveFileName(this, nfo::ui::RequestOf(FSession.SaveNfoDialog()))));
        if (const auto question = FSession.BeforeReplacing(path); question && !TDialogs::AskReplace(this, Utf8Text(question->Text)))
            path.clear();
        FSession.SaveNfo(path);
    });
}

// "Save sheet as..."
void TForm1::SaveSheetAsClick()
{
    TDialogs::Guard(this, [this] {
        MakeDocument(true);
        FSession.SaveSheetAs(FileNameBytes(TDialogs::AskSaveFileName(this, nfo::ui::RequestOf(FSession.SaveSheetDialog()))));
    });
}

// "Preview"
void TForm1::BitBtn5Click()
{
    TDialogs::Guard(this, [this] {
        if (FSession.FollowsForm()) {
            OpenLivePreview();
            return;
        }
        TFrm_Preview preview(std::shared_ptr<const nfo::TNfoDocument>(FSession.Document()), this);
        preview.SetSheetFacts([facts = FSession.DocumentFacts()] { return facts; });
        connect(&preview, &TFrm_Preview::FollowToggled, this, [this, &preview](bool following) {
            FollowToggled(preview, following);
            // The modal copy gives way to the window that follows the form.
            if (following)
                preview.accept();
        });
        TDialogs::Exec(preview);
        if (preview.IsFollowing())
            OpenLivePreview();
    });
}

// "Save FILE_ID.DIZ" on Other Options
void TForm1::SaveDizClick()
{
    TDialogs::Guard(this, [this] {
        // Composed before the dialog: a text that does not fit goes to the
        // error box without a question first.
        const std::string diz = FSession.Diz();
        FSession.SaveDiz(diz, FileNameBytes(TDialogs::AskSaveFileName(this, nfo::ui::RequestOf(FSession.SaveDizDialog()))));
    });
}

// "Preview DIZ" on Other Options
void TForm1::PreviewDizClick()
{
    TDialogs::Guard(this, [this] {
        nfo::TNfoDocument diz;
        diz.ReplaceByFileBytes(FSession.Diz());
        TFrm_Preview preview(diz, this);
        preview.setWindowTitle(QStringLiteral("FILE_ID.DIZ"));
        TDialogs::Exec(preview);
    });
}

void TForm1::FollowToggled(TFrm_Preview& preview, bool following)
{
    FSession.SetFollowForm(following);
    preview.SetFollowing(following);
    if (&preview == FLivePreview)
        FSession.SetLiveViewOpen(following);
}

void TForm1::OpenLivePreview()
{
    if (!FLivePreview) {
        auto* preview = new TFrm_Preview(nfo::TNfoDocument{}, this);
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->setObjectName(QStringLiteral("LivePreview"));
        preview->SetFollowing(true);
        preview->SetSheetFacts([this] { return nfo::ReadSheetFacts(FSession.Record()); });
        connect(preview, &TFrm_Preview::FollowToggled, this,
                [this, preview](bool following) { FollowToggled(*preview, following); });
        connect(preview, &QObject::destroyed, this, [this] { FSession.SetLiveViewOpen(false); });
        FLivePreview = preview;
        preview->PlaceBeside(*this);
    }
    FSession.SetLiveViewOpen(true);
    RunLive();
    FLivePreview->show();
    FLivePreview->raise();
}

TFrm_Preview* TForm1::LivePreview() const
{
    return FLivePreview;
}

void TForm1::LiveUpdatePending()
{
    if (std::exchange(FLiveScheduled, true))
        return;
    QTimer::singleShot(0, this, &TForm1::RunLive);
}

void TForm1::RunLive()
{
    FLiveScheduled = false;
    // The live sheet reads the picture too: after the read under way.
    if (FReadingPicture) {
        FLiveScheduled = true;
        QTimer::singleShot(50, this, &TForm1::RunLive);
        return;
    }
    const nfo::app::TLiveUpdate update = FSession.TakeLiveUpdate();
    if (!FLivePreview)
        return;
    if (update.Sheet)
        FLivePreview->ShowSheet(update.Sheet);
    else
        FLivePreview->ApplyChanges(update.Changes);
    if (update.MarkCount > 0)
        FLivePreview->MarkRows(update.MarkFirst, update.MarkCount);
}

// The action "SaveSettings" ("&Save Settings", BitBtn1).
void TForm1::SaveSettingsExecute()
{
    SaveSettings();
}

bool TForm1::SaveSettings()
{
    bool saved = false;
    TDialogs::Guard(this, [this, &saved] {
        const QString name = TDialogs::AskSaveFileName(this, nfo::ui::RequestOf(FSession.SaveSettingsDialog()));
        saved = FSession.SaveSettings(FSession.SettingsFileFor(FileNameBytes(name)));
        if (saved)
            MarkEditorsSaved();
        UpdateTitle();
        setWindowModified(FSession.IsModified());
    });
    return saved;
}

// "&Load Setting"
void TForm1::BitBtn3Click()
{
    TDialogs::Guard(this, [this] {
        if (MayDropChanges(nfo::app::TDropReason::Loading))
            LoadSettingsFileUnguarded(TDialogs::AskOpenFileName(this, nfo::ui::RequestOf(FSession.LoadSettingsDialog())));
    });
}

void TForm1::LoadSettingsFile(const QString& fileName)
{
    TDialogs::Guard(this, [this, &fileName] {
        if (MayDropChanges(nfo::app::TDropReason::Loading))
            LoadSettingsFileUnguarded(fileName);
    });
}

void TForm1::LoadSettingsFileUnguarded(const QString& fileName)
{
    if (FSession.LoadSettings(FileNameBytes(fileName))) {
        ShowRecord();
        MarkEditorsSaved();
    }
}

void TForm1::MarkEditorsSaved()
{
    // What is saved is where undo stops merging typing: undone, the text goes
    // back to what was saved, not past it. Set first: clearing a mark that is
    // not set would not take the present step as the saved one.
    for (TCp437TextEdit* editor : findChildren<TCp437TextEdit*>()) {
        editor->document()->setModified(true);
        editor->document()->setModified(false);
    }
}

bool TForm1::IsArtFileName(const QString& fileName)
{
    return nfo::app::IsArtFileName(FileNameBytes(fileName));
}

void TForm1::OpenFile(const QString& fileName)
{
    if (IsArtFileName(fileName))
        OpenPictureFile(fileName);
    else
        LoadSettingsFile(fileName);
}

void TForm1::OpenPictureFile(const QString& fileName)
{
    TDialogs::Guard(this, [this, &fileName] {
        // A refused picture ends here, the mode and page as they were.
        if (!FSession.OpenPicture(FileNameBytes(fileName)))
            return;
        ShowRecord();
        ShowTab(0);
        ShowPage(1);
    });
}

// "..." of the picture chooser
void TForm1::Button17Click()
{
    TDialogs::Guard(this, [this] {
        FSession.ChoosePicture(FileNameBytes(TDialogs::AskOpenFileName(this, nfo::ui::RequestOf(FSession.PictureDialog()))));
        ShowRecord();
    });
}

// "&Other ASCII"
void TForm1::Button19Click()
{
    TDialogs::Guard(this, [this] {
        TFRM_ASCII picker(this);
        TDialogs::Exec(picker);
        // Cancelled (Escape, the close button): the fill stays as it was.
        if (!picker.Picked())
            return;
        FUi->Edit19->SetBytes(picker.Result());
        // Setting the same byte again is still a change to the user: select it.
        Memo2Change();
    });
}

// The radio buttons "Text" and "ASCII Picture"
void TForm1::RadioButton1Click()
{
    FUi->G1->setEnabled(TitleIsText());
    FUi->G2->setEnabled(!TitleIsText());
}

void TForm1::SetUpFontChoice()
{
    // The first entry is the shaded band, the title style without a font.
    FUi->ComboFont->addItem(QStringLiteral("Shaded band"), QString());
    for (const std::string& name : nfo::OfferedBannerFonts())
        FUi->ComboFont->addItem(QString::fromStdString(name), QString::fromStdString(name));
    FUi->FontSample->SetReadOnly(true);
    FUi->FontSample->SetFitColumns(nfo::SheetWidth);
    connect(FUi->ButtonGallery, &QPushButton::clicked, this, &TForm1::ButtonGalleryClick);
}

void TForm1::ShowFontSample()
{
    const bool shown = FSession.Record().TitleStyle() == nfo::TTitleStyle::BigLetters;
    // The sample takes the sheet's whole width, over the fill and the picture
    // box, which big letters do not use.
    FUi->FontSample->setVisible(shown);
    FUi->GroupBox3->setVisible(!shown);
    FUi->G2->setVisible(!shown);
    FUi->GroupBox2->setEnabled(!shown);
    if (shown)
        FUi->FontSample->SetText(FSession.FontSample());
}

// "Gallery..." beside the font choice
void TForm1::ButtonGalleryClick()
{
    TDialogs::Guard(this, [this] {
        std::vector<std::string> fonts;
        for (int i = 0; i < FUi->ComboFont->count(); ++i)
            if (const QString font = FUi->ComboFont->itemData(i).toString(); !font.isEmpty())
                fonts.push_back(font.toStdString());
        // Without a name yet, a word of the same kind shows the letters.
        const std::string& name = FSession.Record().TitleName;
        TGallery gallery(name.empty() ? std::string("Group") : name, fonts, this);
        TDialogs::Exec(gallery);
        if (!gallery.Chosen().empty())
            TFieldBinding::ShowFont(*FUi->ComboFont, gallery.Chosen());
    });
}

// The radio buttons "Tools" and "Crack"
void TForm1::RadioButton3Click()
{
    FUi->G3->setEnabled(ReleaseIsTools());
    FUi->G4->setEnabled(!ReleaseIsTools());
}

// The fifteen fill buttons of the Title tab
void TForm1::FillButtonClick(const QPushButton* button)
{
    // Setting the text runs Memo2Change, which applies the rest of the fill rule.
    FUi->Memo2->setText(button->text());
}

// The fill editors Memo2 and Edit19: an emptied title fill is a space (the
// session's rule), and the release fill is selected for the next byte.
void TForm1::Memo2Change()
{
    if (!FUi->Edit19->text().isEmpty())
        FUi->Edit19->selectAll();
}

// Page 0 is the start page, 1 the editors and 2 About. ShowTab chooses among the tabs inside the
// editors' page.
void TForm1::ShowPage(int index)
{
    FUi->Vorlane->setCurrentIndex(index);
}

void TForm1::ShowTab(int index)
{
    FUi->PageControl1->setCurrentIndex(index);
}

void TForm1::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!std::exchange(FPainted, true))
        emit FirstPainted();
}

bool TForm1::MayDropChanges(nfo::app::TDropReason reason)
{
    const std::optional<nfo::app::TQuestion> question = FSession.BeforeDropping(reason);
    if (!question)
        return true;
    switch (TDialogs::AskSaveChanges(this, Utf8Text(question->Text))) {
    case nfo::ui::TSaveAnswer::Save:
        // A cancelled or failed save keeps the inputs.
        return SaveSettings();
    case nfo::ui::TSaveAnswer::Discard:
        return true;
    case nfo::ui::TSaveAnswer::Cancel:
        break;
    }
    return false;
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (!FReadingPicture && MayDropChanges(nfo::app::TDropReason::Closing))
        event->accept();
    else
        event->ignore();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched == FUi->Memo1) {
        FUi->Memo1->SetText(std::shared_ptr<const std::string>(FSession.Document(), &FSession.Document()->Text()));
    } else if (event->type() == QEvent::ShortcutOverride) {
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (const QAction* action : actions()) {
            if (action->shortcut() == pressed) {
                event->ignore();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
