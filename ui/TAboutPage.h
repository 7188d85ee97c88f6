#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class TAboutPage;
}

/// The About page: product line, contact label with its mail link and the
/// "Support Me" button, whose prompt the main window runs.
class TAboutPage : public QWidget {
    Q_OBJECT

public:
    /// `showError` is the application's error box.
    explicit TAboutPage(std::function<void(const QString&)> showError, QWidget* parent = nullptr);
    ~TAboutPage() override;

    /// The contact address of the program's settings, else the default one.
    static QString ContactAddress();

    /// Hands "mailto:" and the contact address to the desktop's mail program;
    /// a refusal goes to the error box.
    void Label42Click();

signals:
    void SupportRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlacePicture();

    std::unique_ptr<Ui::TAboutPage> FUi;
    std::function<void(const QString&)> FShowError;
};
