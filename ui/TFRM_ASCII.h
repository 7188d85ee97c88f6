#pragma once

#include <QDialog>

#include <memory>
#include <string>

namespace Ui {
class TFRM_ASCII;
}

/// The character picker: fifteen fill characters, one click picks one.
/// Create a fresh picker for every use and run it with exec().
class TFRM_ASCII : public QDialog {
    Q_OBJECT

public:
    explicit TFRM_ASCII(QWidget* parent = nullptr);
    ~TFRM_ASCII() override;

    /// The picked byte (code page 437), or a single space when the picker was
    /// closed without a choice.
    std::string Result() const;
    /// True once a character was clicked; closing or Escape picks nothing.
    bool Picked() const { return FPicked; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ButtonClick(unsigned char byte);

    std::unique_ptr<Ui::TFRM_ASCII> FUi;
    bool FPicked = false;
};
