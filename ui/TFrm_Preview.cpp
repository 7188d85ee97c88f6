#include "TFrm_Preview.h"

#include "ui_TFrm_Preview.h"

#include <NfoDocument.h>

TFrm_Preview::TFrm_Preview(const nfo::TNfoDocument& document, QWidget* parent)
    : QDialog(parent)
    , FUi(std::make_unique<Ui::TFrm_Preview>())
{
    FUi->setupUi(this);
    // A small sizeable frame with a close button only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    FUi->Memo1->SetReadOnly(false);
    FUi->Memo1->setFocus();
    FormCreate(document);
}

TFrm_Preview::~TFrm_Preview() = default;

void TFrm_Preview::showEvent(QShowEvent* event)
{
    // Centred on the main window, not wherever the window system puts dialogs.
    if (QWidget* owner = parentWidget()) {
        QRect own = frameGeometry();
        own.moveCenter(owner->window()->frameGeometry().center());
        move(own.topLeft());
    }
    QDialog::showEvent(event);
}

void TFrm_Preview::FormCreate(const nfo::TNfoDocument& document)
{
    // One row per document line; a line wider than the window scrolls sideways.
    FUi->Memo1->SetText(document.PreviewCopy());
}
