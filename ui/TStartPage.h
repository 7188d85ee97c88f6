#pragma once

#include <QWidget>

#include <array>
#include <memory>

class TLinkLabel;

namespace Ui {
class TStartPage;
}

/// The start page "Main": a few help lines and the "Main Menu" of four
/// link-like labels. The page only reports the chosen item; the main window acts.
class TStartPage : public QWidget {
    Q_OBJECT

public:
    explicit TStartPage(QWidget* parent = nullptr);
    ~TStartPage() override;

signals:
    void MakeNewRequested();
    void OpenRequested();
    void AboutRequested();
    void ExitRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ClearUnderlines();
    void FitLabels();
    void PlaceHelp();

    std::unique_ptr<Ui::TStartPage> FUi;
    std::array<TLinkLabel*, 4> FMenuLabels{};
};
