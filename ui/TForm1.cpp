#include "TForm1.h"

#include "ui_TForm1.h"

#include "Cp437Edit.h"
#include "Dialogs.h"
#include "Look.h"
#include "Pictures.h"
#include "TAboutPage.h"
#include "TFRM_ASCII.h"
#include "TFrm_Preview.h"
#include "TStartPage.h"
#include "TSupportPrompt.h"

#include <Composer.h>
#include <FileIo.h>
#include <NfoFile.h>
#include <PictureFile.h>
#include <SettingsFile.h>

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>

#include <array>
#include <string_view>
#include <variant>

using nfo::ui::TDialogs;
using nfo::ui::TFileRequest;

namespace {

constexpr auto SettingsFilter = "Vorlane Easy Plakarto Files ( *.VRLP ) (*.VRLP)";
constexpr auto StatusNotice = "Fill in the tabs, press \"Start\", then save your NFO file.";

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
};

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

} // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent)
    , FUi(std::make_unique<Ui::TForm1>())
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

    // Memo1 holds the document below the client area, never seen.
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
    connect(FUi->BitBtn3, &QPushButton::clicked, this, &TForm1::BitBtn3Click);
    connect(FUi->Button17, &QPushButton::clicked, this, &TForm1::Button17Click);
    connect(FUi->Button19, &QPushButton::clicked, this, &TForm1::Button19Click);
    connect(FUi->RadioButton1, &QRadioButton::toggled, this, &TForm1::RadioButton1Click);
    connect(FUi->RadioButton2, &QRadioButton::toggled, this, &TForm1::RadioButton1Click);
    connect(FUi->RadioButton3, &QRadioButton::toggled, this, &TForm1::RadioButton3Click);
    connect(FUi->RadioButton4, &QRadioButton::toggled, this, &TForm1::RadioButton3Click);
    connect(FUi->Memo2, &QLineEdit::textChanged, this, &TForm1::Memo2Change);
    connect(FUi->Edit19, &QLineEdit::textChanged, this, &TForm1::Memo2Change);
    for (QPushButton* button : FUi->GroupBox2->findChildren<QPushButton*>())
        connect(button, &QPushButton::clicked, this, [this, button] { FillButtonClick(button); });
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
    connect(FStartPage, &TStartPage::ExitRequested, this, [] { QApplication::quit(); });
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
    // Each marker stands at a cell boundary of its editor: after column 78 (the
    // sheet width) on the custom text, after column 69 on the section bodies.
    const int cell = QFontMetrics(nfo::ui::EditorFont()).horizontalAdvance(QLatin1Char('M'));
    auto place = [cell](QLineEdit* marker, const TCp437TextEdit* editor, int columns) {
        const int left = editor->x() + editor->frameWidth() + 1 + columns * cell;
        marker->setGeometry(left, editor->y() + editor->frameWidth(), 2,
            editor->height() - 2 * editor->frameWidth() - editor->horizontalScrollBar()->sizeHint().height()
                * (editor->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0 : 1));
        marker->raise();
    };
    place(FUi->Edit5, FUi->Memo4, 78);
    place(FUi->Edit22, FUi->Memo5, 69);
    place(FUi->Edit23, FUi->Memo6, 69);
    place(FUi->Edit24, FUi->Memo7, 69);
}

nfo::TNfoProject TForm1::Project() const
{
    nfo::TNfoProject p;
    for (const TField& field : Fields)
        p.*field.Member = FieldBytes(*FUi, field);
    p.TitlePictureFile = FileNameBytes(FUi->Edit2->text());
    p.TitleIsText = FTitleIsText;
    p.ReleaseIsTools = FReleaseIsTools;
    p.AddCredit = FUi->CC1->isChecked();
    return p;
}

void TForm1::ApplyProject(const nfo::TNfoProject& p, const std::string* picture)
{
    // The order of a settings load: every setter runs the handlers it would
    // run for the user.
    FUi->CC1->setChecked(p.AddCredit);
    for (const TField& field : Fields)
        SetFieldBytes(*FUi, field, p.*field.Member);
    FUi->Edit2->setText(FileNameText(p.TitlePictureFile));

    (p.ReleaseIsTools ? FUi->RadioButton3 : FUi->RadioButton4)->setChecked(true);
    RadioButton3Click();
    (p.TitleIsText ? FUi->RadioButton1 : FUi->RadioButton2)->setChecked(true);
    RadioButton1Click();
    if (picture)
        FUi->Memo3->SetText(nfo::NormaliseLineBreaks(*picture));
}

std::optional<std::string> TForm1::ReadTitlePicture(const std::string& path)
{
    std::optional<nfo::TPictureImport> picture = nfo::ReadPictureFile(path);
    if (!picture)
        return std::nullopt;
    for (const std::string& warning : picture->Warnings)
        Log(QStringLiteral("Picture : ") + QString::fromStdString(warning) + QLatin1Char('.'));
    return std::move(picture->Bytes);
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
    nfo::TNfoProject project = Project();
    nfo::TComposeHooks hooks;
    hooks.Progress = [this](int position) { FUi->ProgressBar1->setValue(position); };
    hooks.Warning = [this](std::string_view message) {
        QApplication::beep();
        // The message breaks its line with LF CR; one break reads the same.
        QString text = QString::fromLatin1(message.data(), static_cast<qsizetype>(message.size()));
        ShowError(text.replace(QLatin1String("\n\r"), QLatin1String("\n")));
    };
    hooks.ReadPicture = [this](const std::string& path) { return ReadTitlePicture(path); };
    nfo::Compose(FDocument, project, hooks);
    FUi->Memo1->SetText(FDocument.Text());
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
        request.InitialName = FLastNfoFolder.isEmpty() ? QStringLiteral("Untitled")
                                                        : QDir(FLastNfoFolder).filePath(QStringLiteral("Untitled"));
        request.ConfirmOverwrite = false;
        const QString name = TDialogs::AskSaveFileName(this, request);
        if (name.isEmpty()) {
            Log(QStringLiteral("NFO file was not saved successfully."));
            return;
        }
        nfo::SaveDocumentAsNfo(FDocument, FileNameBytes(name));
        FLastNfoFolder = QFileInfo(name).absolutePath();
        Log(QStringLiteral("NFO file was saved successfully."));
    });
}

void TForm1::BitBtn5Click()
{
    TDialogs::Guard(this, [this] {
        TFrm_Preview preview(FDocument, this);
        TDialogs::Exec(preview);
    });
}

void TForm1::SaveSettingsExecute()
{
    TDialogs::Guard(this, [this] {
        TFileRequest request;
        request.Title = QStringLiteral("Save Settings");
        request.Filter = QString::fromLatin1(SettingsFilter);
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
        nfo::WriteSettingsFile(Project(), FileNameBytes(name));
        FLastSettings = name;
        Log(QStringLiteral("All Personal Profile was saved successfully."));
    });
}

void TForm1::BitBtn3Click()
{
    TDialogs::Guard(this, [this] {
        TFileRequest request;
        request.Title = QStringLiteral("Load Setting");
        request.Filter = QString::fromLatin1(SettingsFilter);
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
    TDialogs::Guard(this, [this, &fileName] { LoadSettingsFileUnguarded(fileName); });
}

void TForm1::LoadSettingsFileUnguarded(const QString& fileName)
{
    if (!nfo::FileExists(FileNameBytes(fileName))) {
        Log(QStringLiteral("I can't find any things! Opening canceled."));
        return;
    }
    FLastSettings = fileName;
    Log(QStringLiteral("Please wait..."));
    repaint();
    std::string missingPicture;
    const nfo::TNfoProject project = nfo::ReadSettingsFile(FileNameBytes(fileName), &missingPicture);
    // Read the picture before touching any editor, so that a failure leaves
    // the window as it was.
    std::optional<std::string> picture;
    if (!project.TitlePictureFile.empty())
        picture = ReadTitlePicture(project.TitlePictureFile);
    ApplyProject(project, picture ? &*picture : nullptr);
    if (!missingPicture.empty())
        Log(QStringLiteral("Picture not found, left out : ") + FileNameText(missingPicture));
    Log(QStringLiteral("Personal file loaded."));
}

void TForm1::Button17Click()
{
    TDialogs::Guard(this, [this] {
        TFileRequest request;
        request.Title = QStringLiteral("Select your picture");
        request.Filter = QStringLiteral("ASCII Art (*.nfo *.asc *.diz *.txt *.ans);;All Files (*)");
        request.InitialName = FLastPicture;
        const QString name = TDialogs::AskOpenFileName(this, request);
        // A cancelled dialog changes nothing.
        if (name.isEmpty())
            return;
        // Read first: a file that cannot be read leaves path, document and view as they were.
        const std::optional<std::string> bytes = ReadTitlePicture(FileNameBytes(name));
        FLastPicture = name;
        FUi->Edit2->setText(name);
        FDocument.Clear();
        FUi->Memo1->Clear();
        if (bytes)
            FUi->Memo3->SetText(*bytes);
    });
}

void TForm1::Button19Click()
{
    TDialogs::Guard(this, [this] {
        TFRM_ASCII picker(this);
        TDialogs::Exec(picker);
        std::string picked = picker.Result();
        if (picked.empty())
            picked = " ";
        FUi->Edit19->SetBytes(picked);
        // Setting the same byte again is still a change to the user: select it.
        Memo2Change();
    });
}

void TForm1::RadioButton1Click()
{
    FTitleIsText = FUi->RadioButton1->isChecked();
    FUi->G1->setEnabled(FTitleIsText);
    FUi->G2->setEnabled(!FTitleIsText);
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
