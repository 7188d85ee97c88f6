#pragma once

#include <QDialog>

#include <memory>

class QAction;

namespace Ui {
class TFrm_Preview;
}
namespace nfo {
class TNfoDocument;
}

/// Shows a copy of the composed document like a text console. The copy is
/// taken when the window is created and can be edited; nothing flows back.
/// Its context menu saves the copy as a console picture or copies it as
/// Unicode text, converted as plakarto-cli does.
class TFrm_Preview : public QDialog {
    Q_OBJECT

public:
    explicit TFrm_Preview(const nfo::TNfoDocument& document, QWidget* parent = nullptr);
    ~TFrm_Preview() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate(const nfo::TNfoDocument& document);
    void SavePngExecute();
    void CopyUnicodeExecute();

    std::unique_ptr<Ui::TFrm_Preview> FUi;
    QAction* FSavePng = nullptr;
    QAction* FCopyUnicode = nullptr;
};
