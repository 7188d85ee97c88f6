#pragma once

#include <QDialog>

#include <memory>
#include <string>

class QAction;

namespace Ui {
class TFrm_Preview;
}
namespace nfo {
class TNfoDocument;
}

/// Shows a copy of the composed document like a text console. The copy is
/// taken when the window is created and can be edited; nothing flows back.
/// Its context menu saves the copy in any output format (a console picture
/// unless the name's extension says otherwise) or copies it as Unicode text,
/// converted as plakarto-cli does.
class TFrm_Preview : public QDialog {
    Q_OBJECT

public:
    explicit TFrm_Preview(const nfo::TNfoDocument& document, QWidget* parent = nullptr);
    /// Shares the document's bytes instead of copying them; the view never
    /// changes them, so the copy it shows is still its own.
    explicit TFrm_Preview(std::shared_ptr<const nfo::TNfoDocument> document, QWidget* parent = nullptr);
    ~TFrm_Preview() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    explicit TFrm_Preview(QWidget* parent);
    void FormCreate(std::shared_ptr<const std::string> sheet);
    void SaveAsExecute();
    void CopyUnicodeExecute();

    std::unique_ptr<Ui::TFrm_Preview> FUi;
    QAction* FSaveAs = nullptr;
    QAction* FCopyUnicode = nullptr;
};
