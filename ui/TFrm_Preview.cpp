#include "ui/TFrm_Preview.h"

#include "ui/Cp437Edit.h"
#include "ui/Dialogs.h"
#include "ui/Look.h"
#include "ui/Strings.h"
#include "ui_TFrm_Preview.h"

#include "core/Cp437.h"
#include "core/LiveSheet.h"
#include "core/NfoDocument.h"
#include "files/Exporters.h"
#include "files/FileIo.h"
#include "files/PngExporter.h"
#include "files/SheetFacts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>

using nfo::ui::TDialogs;
using nfo::ui::TFileRequest;

TFrm_Preview::TFrm_Preview(const nfo::TNfoDocument& document, QWidget* parent)
    : TFrm_Preview(parent)
{
    FormCreate(std::make_shared<const std::string>(document.Text()));
}

TFrm_Preview::TFrm_Preview(std::shared_ptr<const nfo::TNfoDocument> document, QWidget* parent)
    : TFrm_Preview(parent)
{
    if (document) {
        const std::string& text = document->Text();
        FormCreate(std::shared_ptr<const std::string>(std::move(document), &text));
    } else {
        FormCreate(nullptr);
    }
}

TFrm_Preview::TFrm_Preview(QWidget* parent)
    : QDialog(parent)
    , FUi(std::make_unique<Ui::TFrm_Preview>())
{
    FUi->setupUi(this);
    // A small sizeable frame with a close button only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    FUi->Memo1->SetReadOnly(false);
    FUi->Memo1->setFocus();

    // Plain Ctrl+C stays the view's copy of the caret row.
    FSaveAs = new QAction(QStringLiteral("&Save as..."), this);
    FSaveAs->setObjectName(QStringLiteral("SaveAs"));
    FSaveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(FSaveAs, &QAction::triggered, this, &TFrm_Preview::SaveAsExecute);
    FCopyUnicode = new QAction(QStringLiteral("Copy as &Unicode text"), this);
    FCopyUnicode->setObjectName(QStringLiteral("CopyUnicode"));
    FCopyUnicode->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    connect(FCopyUnicode, &QAction::triggered, this, &TFrm_Preview::CopyUnicodeExecute);
    for (QAction* action : {FSaveAs, FCopyUnicode}) {
        // Some platforms hide shortcuts in context menus; the menu is where
        // users learn them.
        action->setShortcutVisibleInContextMenu(true);
        FUi->Memo1->addAction(action);
    }
    FUi->Memo1->setContextMenuPolicy(Qt::ActionsContextMenu);

    FFind = new QAction(QStringLiteral("&Find..."), this);
    FFind->setObjectName(QStringLiteral("Find"));
    FFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(FFind, &QAction::triggered, this, [this] {
        FUi->FindText->setFocus(Qt::ShortcutFocusReason);
        FUi->FindText->selectAll();
    });
    FFindNext = new QAction(QStringLiteral("Find &next"), this);
    FFindNext->setObjectName(QStringLiteral("FindNext"));
    FFindNext->setShortcut(QKeySequence(Qt::Key_F3));
    connect(FFindNext, &QAction::triggered, this, &TFrm_Preview::FindNext);
    addAction(FFind);
    addAction(FFindNext);
    FUi->FindText->setFont(nfo::ui::EditorFont());
    // Return in the box finds the next match rather than closing the dialog.
    connect(FUi->FindText, &QLineEdit::returnPressed, this, &TFrm_Preview::FindNext);
    connect(FUi->FollowForm, &QCheckBox::clicked, this, &TFrm_Preview::FollowToggled);
}

void TFrm_Preview::SetFollowing(bool following)
{
    FUi->FollowForm->setChecked(following);
    FUi->Memo1->SetReadOnly(following);
    // A shown window keeps the modality it was shown with: Qt counts a modal
    // window that stops being modal while shown among the modal ones after it
    // hides, and every other window then takes no input.
    if (!isVisible())
        setModal(!following);
}

bool TFrm_Preview::IsFollowing() const
{
    return FUi->FollowForm->isChecked();
}

void TFrm_Preview::ShowSheet(std::shared_ptr<const std::string> sheet)
{
    FUi->Memo1->ReplaceText(std::move(sheet));
}

void TFrm_Preview::ApplyChanges(const std::vector<nfo::TRowChange>& changes)
{
    for (const nfo::TRowChange& change : changes)
        FUi->Memo1->ReplaceRows(change.FirstRow, change.RemovedRows, change.Rows);
}

void TFrm_Preview::MarkRows(std::size_t first, std::size_t count)
{
    FUi->Memo1->MarkRows(first, count);
    FUi->Memo1->ShowRows(first, count);
}

void TFrm_Preview::FindNext()
{
    // Typed as Unicode, found as the bytes whose glyphs it shows.
    const std::optional<std::string> bytes = nfo::ui::GlyphsToBytes(FUi->FindText->text());
    if (!bytes) {
        nfo::ui::ShowRefusal(FUi->FindText);
        return;
    }
    if (!bytes->empty() && !FUi->Memo1->Find(*bytes))
        QApplication::beep();
}

TFrm_Preview::~TFrm_Preview() = default;

void TFrm_Preview::PlaceBeside(const QWidget& owner)
{
    // On the side of the owner with room for it.
    const QRect frame = owner.frameGeometry();
    const QRect room = owner.screen() ? owner.screen()->availableGeometry() : QRect();
    QPoint at(frame.right() + 1, frame.top());
    if (!room.isEmpty() && at.x() + width() > room.right())
        at.setX(frame.left() - width() >= room.left() ? frame.left() - width() : room.right() - width());
    move(at);
}

void TFrm_Preview::showEvent(QShowEvent* event)
{
    // The following window is placed beside its owner by the owner.
    if (!IsFollowing())
        nfo::ui::CentreOnOwner(*this);
    QDialog::showEvent(event);
}

void TFrm_Preview::FormCreate(std::shared_ptr<const std::string> sheet)
{
    // One row per document line; a line wider than the window scrolls sideways.
    // The view splits the document's own bytes: a last line without a break
    // is a row as it is.
    FUi->Memo1->SetText(std::move(sheet));
}

void TFrm_Preview::SaveAsExecute()
{
    TDialogs::Guard(this, [this] {
        // A picture is what a preview is most often saved as, so it is offered first.
        const nfo::TExporter& preferred = nfo::PngExporter;
        const QString name = TDialogs::AskSaveFileName(this, nfo::ui::RequestOf(nfo::app::ExportDialog("Save as", preferred)));
        if (name.isEmpty())
            return;
        const std::string path = nfo::ui::FileNameBytes(name);
        // Every row ends its line, as in the saved sheet, so that a last empty
        // row is drawn too. The same encoders as plakarto-cli's, so both give
        // the same file.
        try {
            const nfo::TExporter& exporter = nfo::ExporterForPath(path, preferred);
            nfo::TNfoDocument copy;
            copy.Append(FUi->Memo1->Text());
            const nfo::TSheetFacts facts = FSheetFacts && exporter.TellsSheetFacts ? FSheetFacts() : nfo::TSheetFacts{};
            nfo::WriteFileAtomically(path, nfo::ExportSheet(exporter, copy, facts));
        } catch (const nfo::TPictureLimitError& e) {
            TDialogs::ShowError(this, QStringLiteral("Cannot save the preview as a picture: ")
                    + QString::fromStdString(e.what()) + QLatin1Char('.'));
        }
    });
}

void TFrm_Preview::CopyUnicodeExecute()
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(nfo::Cp437TextToUtf8(FUi->Memo1->Text())));
}
