#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TFrm_Preview;
}
namespace nfo {
class TNfoDocument;
}

/// Shows a copy of the composed document like a text console. The copy is
/// taken when the window is created and can be edited; nothing flows back.
class TFrm_Preview : public QDialog {
    Q_OBJECT

public:
    explicit TFrm_Preview(const nfo::TNfoDocument& document, QWidget* parent = nullptr);
    ~TFrm_Preview() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate(const nfo::TNfoDocument& document);

    std::unique_ptr<Ui::TFrm_Preview> FUi;
};
