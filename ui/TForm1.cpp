#include "ui/TForm1.h"

#include "ui_TForm1.h"

#include "ui/Cp437Edit.h"
#include "ui/Dialogs.h"
#include "ui/Look.h"
#include "ui/Pictures.h"
#include "ui/TAboutPage.h"
#include "ui/TFRM_ASCII.h"
#include "ui/TFrm_Preview.h"
#include "ui/TGallery.h"
#include "ui/TStartPage.h"
#include "ui/TSupportPrompt.h"

#include "core/Cp437.h"
#include "core/Layout.h"
#include "files/BannerFont.h"
#include "files/ComposeSheet.h"
#include "files/Exporters.h"
#include "files/FileIo.h"
#include "files/NfoFile.h"
#include "files/SettingsFile.h"
#include "files/SheetFacts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTabBar>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

#include <array>
#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <variant>

using nfo::ui::TDialogs;
using nfo::ui::TFileRequest;

namespace {

constexpr auto SettingsFilter = "Vorlane Easy Plakarto Files ( *.VRLP ) (*.VRLP)";
constexpr auto StatusNotice = "Fill in the tabs, press \"Start\", then save your NFO file.";
constexpr auto ProgramTitle = "Vorlane Plakarto";
constexpr auto NotFound = "I can't find any things! Opening canceled.";
constexpr std::string_view MissingPictureView = "The picture file was not found.";
// What the picture import reads; every other file is taken for settings.
constexpr std::array ArtExtensions{"nfo", "asc", "diz", "txt", "ans"};

/// The program's own settings, apart from the user's settings files: the
/// folders of the file dialogs and the recent settings files.
class TProgramSettings : public QSettings {
public:
    TProgramSettings()
        : QSettings(QStringLiteral("Vorlane"), QStringLiteral("Plakarto"))
    {
    }
};
constexpr auto PictureFolderKey = "Folders/Picture";
constexpr auto SettingsFolderKey = "Folders/Settings";
constexpr auto NfoFolderKey = "Folders/NFO";
constexpr auto RecentFilesKey = "RecentFiles";
constexpr auto FollowFormKey = "Preview/FollowForm";

QString LastFolder(const char* key)
{
    return TProgramSettings().value(QLatin1String(key)).toString();
}

void RememberFolder(const char* key, const QString& fileName)
{
    TProgramSettings().setValue(QLatin1String(key), QFileInfo(fileName).absolutePath());
}

QStringList RecentFiles()
{
    return TProgramSettings().value(QLatin1String(RecentFilesKey)).toStringList();
}

void StoreRecentFiles(const QStringList& files)
{
    TProgramSettings().setValue(QLatin1String(RecentFilesKey), files.mid(0, TStartPage::MaxRecentFiles));
}

QString ArtFilter()
{
    QStringList patterns;
    for (const char* extension : ArtExtensions)
        patterns << QStringLiteral("*.") + QLatin1String(extension);
    return QStringLiteral("ASCII Art (%1);;All Files (*)").arg(patterns.join(QLatin1Char(' ')));
}

using TLineEditor = TCp437LineEdit* Ui::TForm1::*;
using TTextEditor = TCp437TextEdit* Ui::TForm1::*;

/// One text input of the sheet: its editor in the form, the member of the
/// record it holds and, for a one-line editor, its typing limit in bytes.
struct TField {
    constexpr TField(TLineEditor editor, std::string nfo::TNfoProject::*member, int byteLimit)
        : Editor(editor)
        , Member(member)
        , ByteLimit(byteLimit)
    {
    }
    constexpr TField(TTextEditor editor, std::string nfo::TNfoProject::*member)
        : Editor(editor)
        , Member(member)
    {
    }

    std::variant<TLineEditor, TTextEditor> Editor;
    std::string nfo::TNfoProject::*Member;
    int ByteLimit = 0;
};

// In the order a settings load fills the editors: the fill rule runs as the
// title fill is set, before the release fill takes its selection.
namespace L = nfo::Limits;
using P = nfo::TNfoProject;
using U = Ui::TForm1;
constexpr std::array Fields{
    TField{&U::Edit1, &P::TitleName, L::TitleName},
    TField{&U::Edit4, &P::TitleWordAfter, L::TitleWordAfter},
    TField{&U::Memo2, &P::TitleFill, L::TitleFill},
    TField{&U::Edit3, &P::ProgramName, L::ProgramName},
    TField{&U::Edit19, &P::ReleaseFill, L::ReleaseFill},
    TField{&U::Edit11, &P::Programmer, L::ReleaseFact},
    TField{&U::Edit12, &P::Language, L::ReleaseFact},
    TField{&U::Edit16, &P::Protection, L::ReleaseFact},
    TField{&U::Edit17, &P::Supplied, L::ReleaseFact},
    TField{&U::Edit18, &P::Packaged, L::ReleaseFact},
    TField{&U::Edit20, &P::EmptyField, L::EmptyField},
    TField{&U::Edit6, &P::Version, L::ReleaseFact},
    TField{&U::Edit10, &P::URL, L::URL},
    TField{&U::Edit14, &P::Date, L::ReleaseFact},
    TField{&U::Edit8, &P::ReleaseType, L::ReleaseFact},
    TField{&U::Edit9, &P::OS, L::ReleaseFact},
    TField{&U::Edit13, &P::ByGroup, L::ReleaseFact},
    TField{&U::Edit7, &P::Size, L::ReleaseFact},
    TField{&U::Edit15, &P::Cracker, L::ReleaseFact},
    TField{&U::EditDES, &P::InformationTitle, L::SectionTitle},
    TField{&U::Edit21, &P::InstallTitle, L::SectionTitle},
    TField{&U::Edit25, &P::GreetingsTitle, L::SectionTitle},
    TField{&U::Memo5, &P::InformationText},
    TField{&U::Memo4, &P::TitleCustomText},
    TField{&U::Memo6, &P::InstallText},
    TField{&U::Memo7, &P::GreetingsText},
    TField{&U::MemoDiz, &P::DizText},
};

// The index of the section whose text or title `member` is, or -1.
int SectionOf(std::string P::*member, std::array<std::string P::*, 3> members)
{
    const auto at = std::find(members.begin(), members.end(), member);
    return at == members.end() ? -1 : static_cast<int>(at - members.begin());
}

int SectionOfText(std::string P::*member)
{
    return SectionOf(member, {&P::InformationText, &P::InstallText, &P::GreetingsText});
}

int SectionOfTitle(std::string P::*member)
{
    return SectionOf(member, {&P::InformationTitle, &P::InstallTitle, &P::GreetingsTitle});
}

// The rows a change of the live sheet's frame marks: a section's heading by
// its index, or one of these.
constexpr int LivePartHead = -1;
constexpr int LivePartCredit = nfo::TLiveSheet::SectionCount;
// Beyond this many lines changed at once (a text set by the program), the
// sheet is composed whole: cheaper than line by line.
constexpr int LiveLinesAtOnce = 4096;

std::string FieldBytes(const Ui::TForm1& ui, const TField& field)
{
    return std::visit([&ui](auto editor) { return (ui.*editor)->Bytes(); }, field.Editor);
}

void SetFieldBytes(const Ui::TForm1& ui, const TField& field, std::string_view bytes)
{
    std::visit([&ui, bytes](auto editor) { (ui.*editor)->SetBytes(bytes); }, field.Editor);
}

std::string FileNameBytes(const QString& name)
{
    return QFile::encodeName(name).toStdString();
}

QString FileNameText(const std::string& name)
{
    return QFile::decodeName(QByteArray::fromStdString(name));
}

// The picture import's remarks go to the log, a missing picture to the error
// box, the progress to the bar when there is one.
class TWindowComposeSink : public nfo::TComposeSink {
public:
    explicit TWindowComposeSink(TForm1& form, QProgressBar* progress = nullptr)
        : FForm(form)
        , FProgress(progress)
    {
    }

    void Progress(int step) override
    {
        if (FProgress)
            FProgress->setValue(step);
    }

    void PictureWarning(const std::string&, const std::string& warning) override
    {
        FForm.Log(QStringLiteral("Picture : ") + QString::fromStdString(warning) + QLatin1Char('.'));
    }

    void SheetWarning(const std::string& warning) override
    {
        FForm.Log(QStringLiteral("Sheet : ") + QString::fromStdString(nfo::Cp437TextToUtf8(warning)) + QLatin1Char('.'));
    }

    void PictureMissing(std::string_view message) override
    {
        QApplication::beep();
        // The message breaks its line with LF CR; one break reads the same.
        QString text = QString::fromLatin1(message.data(), static_cast<qsizetype>(message.size()));
        FForm.ShowError(text.replace(QLatin1String("\n\r"), QLatin1String("\n")));
    }

private:
    TForm1& FForm;
    QProgressBar* FProgress;
};

} // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent)
    , FUi(std::make_unique<Ui::TForm1>())
    , FDocument(std::make_shared<nfo::TNfoDocument>())
{
    setFont(nfo::ui::WindowFont());
    FUi->setupUi(this);
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::FormCreate()
{
    FTitleIsText = true;
    FReleaseIsTools = true;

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

    SetUpEditors();
    // One empty line, which a form file cannot hold.
    FUi->Memo4->SetBytes("\r\n");

    // Memo1 lies below the client area, never seen; it takes the document
    // only when shown (see eventFilter), so that no one waits for the rows of
    // a long sheet to be made for a view that no one sees.
    FUi->Memo1->setVisible(false);

    FUi->L1->setUniformItemSizes(true);
    auto* notice = new QLabel(QString::fromLatin1(StatusNotice), FUi->StatusBar1);
    FUi->StatusBar1->addWidget(notice, 1);

    FUi->BitBtn4->setIcon(nfo::ui::Icon(QStringLiteral("save-nfo")));
    FUi->BitBtn3->setIcon(nfo::ui::Icon(QStringLiteral("load-settings")));
    FUi->BitBtn1->setIcon(nfo::ui::Icon(QStringLiteral("save-settings")));
    FUi->BitBtn5->setIcon(nfo::ui::Icon(QStringLiteral("preview")));
    FUi->BitBtn6->setIcon(nfo::ui::Icon(QStringLiteral("start")));
    SetUpPages();

    FSaveSettings = new QAction(QStringLiteral("&Save Settings"), this);
    FSaveSettings->setObjectName(QStringLiteral("SaveSettings"));
    connect(FSaveSettings, &QAction::triggered, this, &TForm1::SaveSettingsExecute);
    connect(FUi->BitBtn1, &QPushButton::clicked, FSaveSettings, &QAction::trigger);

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
    connect(FUi->RadioButton1, &QRadioButton::toggled, this, &TForm1::RadioButton1Click);
    connect(FUi->RadioButton2, &QRadioButton::toggled, this, &TForm1::RadioButton1Click);
    connect(FUi->RadioButton3, &QRadioButton::toggled, this, &TForm1::RadioButton3Click);
    connect(FUi->RadioButton4, &QRadioButton::toggled, this, &TForm1::RadioButton3Click);
    connect(FUi->Memo2, &QLineEdit::textChanged, this, &TForm1::Memo2Change);
    connect(FUi->Edit19, &QLineEdit::textChanged, this, &TForm1::Memo2Change);
    SetUpFontChoice();
    for (QPushButton* button : FUi->GroupBox2->findChildren<QPushButton*>())
        connect(button, &QPushButton::clicked, this, [this, button] { FillButtonClick(button); });

    SetUpShortcuts();
    TrackChanges();
    // Setting up the form leaves steps in the editors' undo that a user
    // would undo without seeing a change.
    for (TCp437TextEdit* editor : findChildren<TCp437TextEdit*>())
        editor->document()->clearUndoRedoStacks();
    MarkSaved();
    UpdateTitle();
    ShowRecentFiles();

    // Files dropped anywhere on the window open, over an editor too, which
    // would otherwise take the file's name as text.
    setAcceptDrops(true);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

void TForm1::SetUpShortcuts()
{
    // Standard keys beside the mnemonics of the captions, named in the tips.
    struct TCommand {
        QPushButton* Button;
        QKeySequence Keys;
        void (TForm1::*Run)();
    };
    const TCommand commands[] = {
        {FUi->BitBtn3, QKeySequence(Qt::CTRL | Qt::Key_O), &TForm1::BitBtn3Click},
        {FUi->BitBtn1, QKeySequence(Qt::CTRL | Qt::Key_S), &TForm1::SaveSettingsExecute},
        {FUi->BitBtn4, QKeySequence(Qt::CTRL | Qt::Key_E), &TForm1::BitBtn4Click},
        {FUi->BitBtn6, QKeySequence(Qt::Key_F5), &TForm1::BitBtn6Click},
        {FUi->BitBtn5, QKeySequence(Qt::CTRL | Qt::Key_P), &TForm1::BitBtn5Click},
        {FUi->SaveSheetAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &TForm1::SaveSheetAsClick},
    };
    for (const TCommand& command : commands) {
        QAction* action = command.Button == FUi->BitBtn1 ? FSaveSettings : new QAction(this);
        action->setShortcut(command.Keys);
        if (action != FSaveSettings) {
            QPushButton* button = command.Button;
            connect(action, &QAction::triggered, this, [this, button, run = command.Run] {
                // A key reaches no more than a click would: not a disabled "Preview".
                if (button->isEnabled())
                    (this->*run)();
            });
        }
        addAction(action);
        command.Button->setToolTip(QStringLiteral("%1 (%2)").arg(
            QString(command.Button->text()).remove(QLatin1Char('&')), command.Keys.toString(QKeySequence::NativeText)));
    }
    auto* exit = new QAction(this);
    exit->setObjectName(QStringLiteral("Exit"));
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    addAction(exit);
}

void TForm1::TrackChanges()
{
    for (const TField& field : Fields) {
        const int section = SectionOfText(field.Member);
        const int title = SectionOfTitle(field.Member);
        const int part = title >= 0 ? title : LivePartHead;
        if (const TLineEditor* line = std::get_if<TLineEditor>(&field.Editor)) {
            connect((*FUi).**line, &QLineEdit::textChanged, this, [this, part] {
                UpdateModified();
                LiveFrameChanged(part);
            });
            continue;
        }
        TCp437TextEdit* editor = (*FUi).*std::get<TTextEditor>(field.Editor);
        // The document's own mark follows undo back to the saved text, and
        // costs nothing per key where comparing the record costs its size.
        connect(editor->document(), &QTextDocument::modificationChanged, this, &TForm1::UpdateModified);
        if (section >= 0) {
            connect(editor, &TCp437TextEdit::LinesChanged, this, [this, section](int first, int removed, int added) {
                LiveLinesChanged(section, first, removed, added);
            });
        } else {
            connect(editor, &QPlainTextEdit::textChanged, this, [this] { LiveFrameChanged(LivePartHead); });
        }
    }
    connect(FUi->Edit2, &QLineEdit::textChanged, this, [this] {
        UpdateModified();
        LiveFrameChanged(LivePartHead);
    });
    connect(FUi->WrapWords, &QCheckBox::toggled, this, [this] {
        UpdateModified();
        if (LiveActive())
            LiveWholeChanged();
    });
    connect(FUi->ComboFont, &QComboBox::currentIndexChanged, this, [this] {
        UpdateModified();
        LiveFrameChanged(LivePartHead);
    });
    // One button of each radio pair is enough: both toggle together.
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{FUi->RadioButton1, FUi->RadioButton3, FUi->CC1}) {
        const int part = button == FUi->CC1 ? LivePartCredit : LivePartHead;
        connect(button, &QAbstractButton::toggled, this, [this, part] {
            UpdateModified();
            LiveFrameChanged(part);
        });
    }
}

void TForm1::UpdateModified()
{
    const nfo::TNfoProject& saved = FSavedProject;
    bool modified = FileNameBytes(FUi->Edit2->text()) != saved.TitlePictureFile
        || FUi->ComboFont->currentData().toString().toStdString() != saved.TitleFont
        || FUi->RadioButton1->isChecked() != saved.TitleIsText || FUi->RadioButton3->isChecked() != saved.ReleaseIsTools
        || FUi->CC1->isChecked() != saved.AddCredit || FUi->WrapWords->isChecked() != saved.WrapWords;
    for (const TField& field : Fields) {
        if (modified)
            break;
        if (const TTextEditor* text = std::get_if<TTextEditor>(&field.Editor))
            modified = ((*FUi).**text)->document()->isModified();
        else
            modified = FieldBytes(*FUi, field) != saved.*field.Member;
    }
    setWindowModified(modified);
}

void TForm1::MarkSaved()
{
    FSavedProject = Project();
    for (TCp437TextEdit* editor : findChildren<TCp437TextEdit*>()) {
        // Set first: clearing a mark that is not set would not take the
        // present undo step as the saved one.
        editor->document()->setModified(true);
        editor->document()->setModified(false);
    }
    UpdateModified();
}

void TForm1::UpdateTitle()
{
    QString name = FSettingsFile.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(FSettingsFile).fileName();
    // "[*]" in a name is text, not the place of the mark.
    name.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    setWindowTitle(name + QStringLiteral("[*] - ") + QLatin1String(ProgramTitle));
}

void TForm1::SettingsFileDone(const QString& fileName)
{
    FSettingsFile = QFileInfo(fileName).absoluteFilePath();
    RememberFolder(SettingsFolderKey, FSettingsFile);
    QStringList recent = RecentFiles();
    recent.removeAll(FSettingsFile);
    recent.prepend(FSettingsFile);
    StoreRecentFiles(recent);
    ShowRecentFiles();
    UpdateTitle();
    MarkSaved();
}

void TForm1::ShowRecentFiles()
{
    FStartPage->SetRecentFiles(RecentFiles());
}

void TForm1::SetUpPages()
{
    // The form holds plain placeholders for the start and About pages; the
    // pages themselves take their places, captions unchanged.
    auto replacePage = [this](int index, QWidget* page) {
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
    FUi->Vorlane->setCurrentIndex(0);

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
    for (const TField& field : Fields) {
        if (const TLineEditor* editor = std::get_if<TLineEditor>(&field.Editor))
            ((*FUi).**editor)->SetByteLimit(field.ByteLimit);
    }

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
    // width on the custom text, after column 69 on the section bodies.
    const int cell = QFontMetrics(nfo::ui::EditorFont()).horizontalAdvance(QLatin1Char('M'));
    auto place = [cell](QLineEdit* marker, const TCp437TextEdit* editor, int columns) {
        const int left = editor->x() + editor->frameWidth() + 1 + columns * cell;
        marker->setGeometry(left, editor->y() + editor->frameWidth(), 2,
            editor->height() - 2 * editor->frameWidth() - editor->horizontalScrollBar()->sizeHint().height()
                * (editor->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0 : 1));
        marker->raise();
    };
    place(FUi->Edit5, FUi->Memo4, nfo::SheetWidth);
    place(FUi->Edit22, FUi->Memo5, 69);
    place(FUi->Edit23, FUi->Memo6, 69);
    place(FUi->Edit24, FUi->Memo7, 69);
}

nfo::TNfoDocument& TForm1::UnsharedDocument()
{
    if (FDocument.use_count() > 1)
        FDocument = std::make_shared<nfo::TNfoDocument>();
    return *FDocument;
}

nfo::TNfoProject TForm1::Project() const
{
    return ReadProject(true);
}

nfo::TNfoProject TForm1::ReadProject(bool withSectionTexts) const
{
    nfo::TNfoProject p;
    for (const TField& field : Fields) {
        if (withSectionTexts || SectionOfText(field.Member) < 0)
            p.*field.Member = FieldBytes(*FUi, field);
    }
    p.TitlePictureFile = FileNameBytes(FUi->Edit2->text());
    p.TitleFont = FUi->ComboFont->currentData().toString().toStdString();
    p.TitleIsText = FTitleIsText;
    p.ReleaseIsTools = FReleaseIsTools;
    p.AddCredit = FUi->CC1->isChecked();
    p.WrapWords = FUi->WrapWords->isChecked();
    return p;
}

void TForm1::ApplyProject(const nfo::TNfoProject& p, const std::string* picture)
{
    // The order of a settings load: every setter runs the handlers it would
    // run for the user.
    FUi->CC1->setChecked(p.AddCredit);
    FUi->WrapWords->setChecked(p.WrapWords);
    for (const TField& field : Fields)
        SetFieldBytes(*FUi, field, p.*field.Member);
    FUi->Edit2->setText(FileNameText(p.TitlePictureFile));
    SetTitleFont(p.TitleFont);

    (p.ReleaseIsTools ? FUi->RadioButton3 : FUi->RadioButton4)->setChecked(true);
    RadioButton3Click();
    (p.TitleIsText ? FUi->RadioButton1 : FUi->RadioButton2)->setChecked(true);
    RadioButton1Click();
    if (picture)
        FUi->Memo3->SetText(nfo::NormaliseLineBreaks(*picture));
    // Setting a text resets its editor's change mark; against the saved record
    // it may still be a change.
    for (const TField& field : Fields) {
        if (const TTextEditor* text = std::get_if<TTextEditor>(&field.Editor))
            ((*FUi).**text)->document()->setModified(p.*field.Member != FSavedProject.*field.Member);
    }
    UpdateModified();
}

std::optional<std::string> TForm1::ReadTitlePicture(const std::string& path)
{
    TWindowComposeSink sink(*this);
    return nfo::ReadTitlePicture(path, sink);
}

void TForm1::Log(const QString& message)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy / MM / dd   HH : mm : ss"));
    FUi->L1->addItem(stamp + QString(9, QLatin1Char(' ')) + message);
    FUi->L1->scrollToBottom();
    // Shown while the command that wrote it is still running.
    FUi->L1->viewport()->repaint();
}

void TForm1::ShowError(const QString& message)
{
    TDialogs::ShowError(this, message);
}

void TForm1::Button1Click()
{
    FUi->BitBtn5->setEnabled(false);
    FUi->ProgressBar1->setValue(0);
    const nfo::TNfoProject project = Project();
    TWindowComposeSink sink(*this, FUi->ProgressBar1);
    FDocumentFacts = nfo::SheetFactsOf(project, nfo::ComposeSheet(UnsharedDocument(), project, sink));
    if (FUi->Memo1->isVisible())
        FUi->Memo1->SetText(std::shared_ptr<const std::string>(FDocument, &FDocument->Text()));
    FUi->BitBtn5->setEnabled(true);
    FUi->BitBtn4->setEnabled(true);
}

void TForm1::MakeDocument()
{
    Log(QStringLiteral("Making started"));
    Button1Click();
    Log(QStringLiteral("End"));
}

void TForm1::BitBtn6Click()
{
    TDialogs::Guard(this, [this] { MakeDocument(); });
}

void TForm1::BitBtn4Click()
{
    TDialogs::Guard(this, [this] {
        MakeDocument();

        TFileRequest request;
        request.Title = QStringLiteral("Save NFO File");
        request.Filter = QStringLiteral("NFO Files (*.NFO)");
        request.Folder = LastFolder(NfoFolderKey);
        request.InitialName = QStringLiteral("Untitled");
        // The dialog cannot know the name finally written (".NFO" may be
        // added), so the question about replacing comes after it.
        request.ConfirmOverwrite = false;
        const QString name = TDialogs::AskSaveFileName(this, request);
        const std::string fileName = name.isEmpty() ? std::string() : nfo::NfoFileName(FileNameBytes(name));
        if (name.isEmpty()
            || (nfo::FileExists(fileName)
                && !TDialogs::AskReplace(this, QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                                   .arg(QFileInfo(QFile::decodeName(fileName.c_str())).fileName())))) {
            Log(QStringLiteral("NFO file was not saved successfully."));
            return;
        }
        nfo::SaveDocumentAsNfo(*FDocument, fileName);
        RememberFolder(NfoFolderKey, name);
        Log(QStringLiteral("NFO file was saved successfully."));
    });
}

void TForm1::SaveSheetAsClick()
{
    TDialogs::Guard(this, [this] {
        MakeDocument();
        const nfo::TExporter& fallback = *nfo::Exporters().front();
        TFileRequest request = nfo::ui::SaveFormatRequest(QStringLiteral("Save sheet as"), fallback);
        request.Folder = LastFolder(NfoFolderKey);
        request.InitialName = QStringLiteral("Untitled");
        const QString name = TDialogs::AskSaveFileName(this, request);
        if (name.isEmpty()) {
            Log(QStringLiteral("The sheet was not saved."));
            return;
        }
        const std::string path = FileNameBytes(name);
        const nfo::TExporter& exporter = nfo::ExporterForPath(path, fallback);
        nfo::WriteFileAtomically(path, nfo::ExportSheet(exporter, *FDocument, FDocumentFacts));
        RememberFolder(NfoFolderKey, name);
        Log(QStringLiteral("The sheet was saved as ") + QFileInfo(name).fileName() + QLatin1Char('.'));
    });
}

void TForm1::BitBtn5Click()
{
    TDialogs::Guard(this, [this] {
        if (FollowsForm()) {
            OpenLivePreview();
            return;
        }
        TFrm_Preview preview(std::shared_ptr<const nfo::TNfoDocument>(FDocument), this);
        preview.SetSheetFacts([facts = FDocumentFacts] { return facts; });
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

void TForm1::SaveDizClick()
{
    TDialogs::Guard(this, [this] {
        // Composed before the dialog: a text that does not fit goes to the
        // error box without a question first.
        const std::string diz = nfo::ComposeDizFile(Project());
        TFileRequest request;
        request.Title = QStringLiteral("Save FILE_ID.DIZ");
        request.Filter = QStringLiteral("FILE_ID.DIZ (*.DIZ)");
        request.Folder = LastFolder(NfoFolderKey);
        request.InitialName = QStringLiteral("FILE_ID.DIZ");
        const QString name = TDialogs::AskSaveFileName(this, request);
        if (name.isEmpty()) {
            Log(QStringLiteral("FILE_ID.DIZ was not saved."));
            return;
        }
        nfo::WriteFileAtomically(FileNameBytes(name), diz);
        RememberFolder(NfoFolderKey, name);
        Log(QStringLiteral("FILE_ID.DIZ was saved successfully."));
    });
}

void TForm1::PreviewDizClick()
{
    TDialogs::Guard(this, [this] {
        nfo::TNfoDocument diz;
        diz.ReplaceByFileBytes(nfo::ComposeDizFile(Project()));
        TFrm_Preview preview(diz, this);
        preview.setWindowTitle(QStringLiteral("FILE_ID.DIZ"));
        TDialogs::Exec(preview);
    });
}

bool TForm1::FollowsForm()
{
    return TProgramSettings().value(QLatin1String(FollowFormKey), false).toBool();
}

void TForm1::FollowToggled(TFrm_Preview& preview, bool following)
{
    TProgramSettings().setValue(QLatin1String(FollowFormKey), following);
    preview.SetFollowing(following);
    if (following && &preview == FLivePreview)
        LiveWholeChanged();
}

void TForm1::OpenLivePreview()
{
    if (!FLivePreview) {
        auto* preview = new TFrm_Preview(nfo::TNfoDocument{}, this);
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->setObjectName(QStringLiteral("LivePreview"));
        preview->SetFollowing(true);
        preview->SetSheetFacts([this] { return nfo::ReadSheetFacts(Project()); });
        connect(preview, &TFrm_Preview::FollowToggled, this,
                [this, preview](bool following) { FollowToggled(*preview, following); });
        FLivePreview = preview;
        // Beside the main window, on the side with room for it.
        const QRect frame = frameGeometry();
        const QScreen* screen = this->screen();
        const QRect room = screen ? screen->availableGeometry() : QRect();
        QPoint at(frame.right() + 1, frame.top());
        if (!room.isEmpty() && at.x() + preview->width() > room.right())
            at.setX(frame.left() - preview->width() >= room.left() ? frame.left() - preview->width()
                                                                   : room.right() - preview->width());
        preview->move(at);
    }
    LiveWholeChanged();
    RunLive();
    FLivePreview->show();
    FLivePreview->raise();
}

TFrm_Preview* TForm1::LivePreview() const
{
    return FLivePreview;
}

bool TForm1::LiveActive() const
{
    return FLivePreview && FLivePreview->IsFollowing();
}

void TForm1::LiveFrameChanged(int part)
{
    if (!LiveActive())
        return;
    FLiveFrame = true;
    FLivePart = part;
    ScheduleLive();
}

void TForm1::LiveLinesChanged(int section, int first, int removed, int added)
{
    if (!LiveActive())
        return;
    TPendingLines& p = FPendingLines[static_cast<std::size_t>(section)];
    if (!p.Any) {
        p = {true, first, removed, added};
    } else {
        // One range of the text as it was, and what it is now, that covers
        // both changes: lines after the earlier range are shifted by it.
        const int start = std::min(p.First, first);
        const int end = std::max(p.First + p.Added, first + removed);
        p.Removed = end - p.Added + p.Removed - start;
        p.Added = end + added - removed - start;
        p.First = start;
    }
    if (p.Added > LiveLinesAtOnce)
        FLiveWhole = true;
    ScheduleLive();
}

void TForm1::LiveWholeChanged()
{
    FLiveWhole = true;
    ScheduleLive();
}

void TForm1::ScheduleLive()
{
    if (FLiveScheduled)
        return;
    FLiveScheduled = true;
    QTimer::singleShot(0, this, &TForm1::RunLive);
}

const nfo::TTitleArt& TForm1::LiveArt(const nfo::TNfoProject& project)
{
    std::string key(1, static_cast<char>(project.TitleStyle()));
    if (project.TitleStyle() == nfo::TTitleStyle::Picture)
        key += project.TitlePictureFile;
    else if (project.TitleStyle() == nfo::TTitleStyle::BigLetters)
        key += project.TitleFont + '\0' + project.TitleName;
    if (!FLiveArtRead || key != FLiveArtKey) {
        FLiveArtKey = key;
        FLiveArtRead = true;
        // The live sheet writes no log and shows no error box: what cannot
        // be read is left out, as "&Start" would tell.
        nfo::TComposeSink quiet;
        try {
            FLiveArt = nfo::ReadTitleArt(project, quiet);
        } catch (const std::exception&) {
            FLiveArt = {};
        }
    }
    return FLiveArt;
}

void TForm1::RunLive()
{
    FLiveScheduled = false;
    const std::array<TPendingLines, nfo::TLiveSheet::SectionCount> pending = std::exchange(FPendingLines, {});
    const bool whole = std::exchange(FLiveWhole, false);
    const bool frame = std::exchange(FLiveFrame, false);
    if (!LiveActive())
        return;
    if (whole) {
        const nfo::TNfoProject project = Project();
        FLivePreview->ShowSheet(std::make_shared<const std::string>(FLiveSheet.Compose(project, LiveArt(project))));
        return;
    }
    std::size_t markFirst = 0;
    std::size_t markCount = 0;
    if (frame) {
        const nfo::TNfoProject project = ReadProject(false);
        FLivePreview->ApplyChanges(FLiveSheet.RecomposeFrame(project, LiveArt(project)));
        if (FLivePart == LivePartHead) {
            markCount = FLiveSheet.FrameHeadRows();
        } else if (FLivePart == LivePartCredit) {
            markFirst = FLiveSheet.SectionRow(LivePartCredit);
            markCount = FLiveSheet.RowCount() - markFirst;
        } else {
            markFirst = FLiveSheet.SectionRow(FLivePart);
            markCount = nfo::SectionHeadRows;
        }
    }
    const TCp437TextEdit* editors[] = {FUi->Memo5, FUi->Memo6, FUi->Memo7};
    for (int s = 0; s < nfo::TLiveSheet::SectionCount; ++s) {
        const TPendingLines& p = pending[static_cast<std::size_t>(s)];
        if (!p.Any)
            continue;
        std::vector<std::string> lines;
        lines.reserve(static_cast<std::size_t>(p.Added));
        for (int i = 0; i < p.Added; ++i)
            lines.push_back(editors[s]->LineBytes(p.First + i));
        nfo::TRowChange change = FLiveSheet.ReplaceLines(s, static_cast<std::size_t>(p.First),
                                                         static_cast<std::size_t>(p.Removed), lines);
        FLivePreview->ApplyChanges({change});
        markFirst = change.FirstRow;
        markCount = change.AddedRows;
    }
    if (markCount > 0)
        FLivePreview->MarkRows(markFirst, markCount);
}

void TForm1::SaveSettingsExecute()
{
    SaveSettings();
}

bool TForm1::SaveSettings()
{
    bool saved = false;
    TDialogs::Guard(this, [this, &saved] {
        TFileRequest request;
        request.Title = QStringLiteral("Save Settings");
        request.Filter = QString::fromLatin1(SettingsFilter);
        request.Folder = LastFolder(SettingsFolderKey);
        request.InitialName = FLastSettings;
        request.DefaultSuffix = QStringLiteral("VRLP");
        QString name = TDialogs::AskSaveFileName(this, request);
        if (name.isEmpty()) {
            Log(QStringLiteral("Saving canceled by user."));
            return;
        }
        if (QFileInfo(name).suffix().isEmpty())
            name += QStringLiteral(".VRLP");
        Log(QStringLiteral("Saving Started."));
        Log(QStringLiteral("File name : ") + QFileInfo(name).fileName());
        Log(QStringLiteral("Save dir : ") + name);
        nfo::TNfoProject project = Project();
        if (!FLoadedPicture.empty() && project.TitlePictureFile == FLoadedPicture)
            project.TitlePictureFile = nfo::PicturePathToStore(FLoadedPicture, FStoredPicture, FileNameBytes(name));
        for (const std::string& warning : nfo::WriteSettingsFile(project, FileNameBytes(name)).Warnings)
            Log(QString::fromStdString(warning));
        FLastSettings = name;
        SettingsFileDone(name);
        Log(QStringLiteral("All Personal Profile was saved successfully."));
        saved = true;
    });
    return saved;
}

void TForm1::BitBtn3Click()
{
    TDialogs::Guard(this, [this] {
        if (!MayDropChanges(QStringLiteral("loading another file")))
            return;
        TFileRequest request;
        request.Title = QStringLiteral("Load Setting");
        request.Filter = QString::fromLatin1(SettingsFilter);
        request.Folder = LastFolder(SettingsFolderKey);
        request.InitialName = FLastSettings;
        request.DefaultSuffix = QStringLiteral("VRLP");
        const QString name = TDialogs::AskOpenFileName(this, request);
        if (name.isEmpty()) {
            Log(QStringLiteral("Opening canceled by user."));
            return;
        }
        LoadSettingsFileUnguarded(name);
    });
}

void TForm1::LoadSettingsFile(const QString& fileName)
{
    TDialogs::Guard(this, [this, &fileName] {
        if (MayDropChanges(QStringLiteral("loading another file")))
            LoadSettingsFileUnguarded(fileName);
    });
}

void TForm1::LoadSettingsFileUnguarded(const QString& fileName)
{
    if (!nfo::FileExists(FileNameBytes(fileName))) {
        Log(QLatin1String(NotFound));
        // A recent file that is gone leaves the list.
        QStringList recent = RecentFiles();
        if (recent.removeAll(QFileInfo(fileName).absoluteFilePath()) > 0) {
            StoreRecentFiles(recent);
            ShowRecentFiles();
        }
        return;
    }
    FLastSettings = fileName;
    Log(QStringLiteral("Please wait..."));
    repaint();
    std::string missingPicture;
    std::string storedPicture;
    const nfo::TNfoProject project = nfo::ReadSettingsFile(FileNameBytes(fileName), &missingPicture, &storedPicture);
    // Read the picture before touching any editor, so that a failure leaves
    // the window as it was.
    std::optional<std::string> picture;
    if (!project.TitlePictureFile.empty())
        picture = ReadTitlePicture(project.TitlePictureFile);
    ApplyProject(project, picture ? &*picture : nullptr);
    FLoadedPicture = project.TitlePictureFile;
    FStoredPicture = storedPicture;
    if (!missingPicture.empty()) {
        // The path stays, for a share mounted later; the view says why it is empty.
        FUi->Memo3->SetText(std::string(MissingPictureView));
        Log(QStringLiteral("Picture not found : ") + FileNameText(missingPicture));
    }
    // The sheet of the file before is no preview of this one.
    UnsharedDocument().Clear();
    FUi->Memo1->Clear();
    FUi->BitBtn5->setEnabled(false);
    SettingsFileDone(fileName);
    Log(QStringLiteral("Personal file loaded."));
}

bool TForm1::IsArtFileName(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    for (const char* extension : ArtExtensions) {
        if (suffix.compare(QLatin1String(extension), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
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
        if (!nfo::FileExists(FileNameBytes(fileName))) {
            Log(QLatin1String(NotFound));
            return;
        }
        // A refused picture ends here, the mode and page as they were.
        SetTitlePicture(fileName);
        FUi->RadioButton2->setChecked(true);
        ShowTab(0);
        ShowPage(1);
    });
}

void TForm1::Button17Click()
{
    TDialogs::Guard(this, [this] {
        TFileRequest request;
        request.Title = QStringLiteral("Select your picture");
        request.Filter = ArtFilter();
        request.Folder = LastFolder(PictureFolderKey);
        request.InitialName = FLastPicture;
        const QString name = TDialogs::AskOpenFileName(this, request);
        // A cancelled dialog changes nothing.
        if (name.isEmpty())
            return;
        SetTitlePicture(name);
        FLastPicture = name;
        RememberFolder(PictureFolderKey, name);
    });
}

void TForm1::SetTitlePicture(const QString& fileName)
{
    // Read first: a file that cannot be read leaves path, document and view as they were.
    const std::optional<std::string> bytes = ReadTitlePicture(FileNameBytes(fileName));
    FUi->Edit2->setText(fileName);
    UnsharedDocument().Clear();
    FUi->Memo1->Clear();
    if (bytes)
        FUi->Memo3->SetText(*bytes);
}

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

void TForm1::RadioButton1Click()
{
    FTitleIsText = FUi->RadioButton1->isChecked();
    FUi->G1->setEnabled(FTitleIsText);
    FUi->G2->setEnabled(!FTitleIsText);
    ShowFontSample();
}

void TForm1::SetUpFontChoice()
{
    // The first entry is the shaded band, the title style without a font.
    FUi->ComboFont->addItem(QStringLiteral("Shaded band"), QString());
    for (const std::string& name : nfo::OfferedBannerFonts())
        FUi->ComboFont->addItem(QString::fromStdString(name), QString::fromStdString(name));
    FUi->FontSample->SetReadOnly(true);
    FUi->FontSample->SetFitColumns(nfo::SheetWidth);
    connect(FUi->ComboFont, &QComboBox::currentIndexChanged, this, [this] { ShowFontSample(); });
    connect(FUi->ButtonGallery, &QPushButton::clicked, this, &TForm1::ButtonGalleryClick);
    connect(FUi->Edit1, &QLineEdit::textChanged, this, [this] { ShowFontSample(); });
}

void TForm1::SetTitleFont(const std::string& font)
{
    const QString name = QString::fromStdString(font);
    int index = FUi->ComboFont->findData(name);
    if (index < 0) {
        // A font this machine does not offer stays the record's font, so that
        // saving keeps it; Start names it in the error box.
        FUi->ComboFont->addItem(name, name);
        index = FUi->ComboFont->count() - 1;
    }
    FUi->ComboFont->setCurrentIndex(index);
}

void TForm1::ShowFontSample()
{
    const nfo::TNfoProject project = Project();
    const bool shown = project.TitleStyle() == nfo::TTitleStyle::BigLetters;
    // The sample takes the sheet's whole width, over the fill and the picture
    // box, which big letters do not use.
    FUi->FontSample->setVisible(shown);
    FUi->GroupBox3->setVisible(!shown);
    FUi->G2->setVisible(!shown);
    FUi->GroupBox2->setEnabled(!shown);
    if (!shown)
        return;
    std::string sample;
    try {
        // The rows as the sheet has them, without the blanks that pad them.
        for (const std::string& row : nfo::BannerRowsFor(project)) {
            sample += std::string_view(row).substr(0, row.find_last_not_of(' ') + 1);
            sample += "\r\n";
        }
    } catch (const std::exception& e) {
        sample = e.what();
    }
    FUi->FontSample->SetText(sample);
}

void TForm1::ButtonGalleryClick()
{
    TDialogs::Guard(this, [this] {
        std::vector<std::string> fonts;
        for (int i = 0; i < FUi->ComboFont->count(); ++i) {
            const QString font = FUi->ComboFont->itemData(i).toString();
            if (!font.isEmpty())
                fonts.push_back(font.toStdString());
        }
        // Without a name yet, a word of the same kind shows the letters.
        std::string title = FUi->Edit1->Bytes();
        if (title.empty())
            title = "Group";
        TGallery gallery(title, fonts, this);
        TDialogs::Exec(gallery);
        if (!gallery.Chosen().empty())
            SetTitleFont(gallery.Chosen());
    });
}

void TForm1::RadioButton3Click()
{
    FReleaseIsTools = FUi->RadioButton3->isChecked();
    FUi->G3->setEnabled(FReleaseIsTools);
    FUi->G4->setEnabled(!FReleaseIsTools);
}

void TForm1::FillButtonClick(const QPushButton* button)
{
    FUi->Memo2->setText(button->text());
}

void TForm1::Memo2Change()
{
    if (FUi->Memo2->text().isEmpty())
        FUi->Memo2->setText(QStringLiteral(" "));
    if (!FUi->Edit19->text().isEmpty())
        FUi->Edit19->selectAll();
}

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
    if (!FPainted) {
        FPainted = true;
        emit FirstPainted();
    }
}

bool TForm1::MayDropChanges(const QString& action)
{
    if (!isWindowModified())
        return true;
    const QString sheet = FSettingsFile.isEmpty() ? QStringLiteral("This sheet")
                                                  : QLatin1Char('"') + QFileInfo(FSettingsFile).fileName() + QLatin1Char('"');
    switch (TDialogs::AskSaveChanges(this, sheet + QStringLiteral(" has changes that were not saved.\nSave them before %1?").arg(action))) {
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
    if (MayDropChanges(QStringLiteral("closing")))
        event->accept();
    else
        event->ignore();
}

QString TForm1::DraggedFile(QDropEvent* event) const
{
    // Copied, never moved: the dragging program must not delete the file.
    const QMimeData* mime = event->mimeData();
    if (!mime || !mime->hasUrls() || !(event->possibleActions() & Qt::CopyAction))
        return {};
    const QList<QUrl> urls = mime->urls();
    if (urls.size() != 1 || !urls.constFirst().isLocalFile())
        return {};
    const QString fileName = urls.constFirst().toLocalFile();
    if (fileName.isEmpty() || QFileInfo(fileName).isDir())
        return {};
    return fileName;
}

bool TForm1::TakeDrag(QDropEvent* event)
{
    const QString fileName = DraggedFile(event);
    if (fileName.isEmpty())
        return false;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Opened once the drop has returned, so that an error box does not hold
    // the program the file came from.
    if (event->type() == QEvent::Drop)
        QMetaObject::invokeMethod(this, [this, fileName] { OpenFile(fileName); }, Qt::QueuedConnection);
    return true;
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    if (!TakeDrag(event))
        event->ignore();
}

void TForm1::dragMoveEvent(QDragMoveEvent* event)
{
    if (!TakeDrag(event))
        event->ignore();
}

void TForm1::dropEvent(QDropEvent* event)
{
    if (!TakeDrag(event))
        event->ignore();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (watched == FUi->Memo1)
            FUi->Memo1->SetText(std::shared_ptr<const std::string>(FDocument, &FDocument->Text()));
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        if (TakeDrag(static_cast<QDropEvent*>(event)))
            return true;
        break;
    case QEvent::ShortcutOverride: {
        // The window's command keys win over an editor's own use of them
        // (Ctrl+E, end of line, in some desktops' key bindings).
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (const QAction* action : actions()) {
            if (action->shortcut() == pressed) {
                event->ignore();
                return true;
            }
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
