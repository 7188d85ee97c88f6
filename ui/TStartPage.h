#pragma once

#include "app/ProgramSettings.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>

class TLinkLabel;

namespace Ui {
class TStartPage;
}

/// The start page "Main": a few help lines, the "Main Menu" of four
/// link-like labels and the recent settings files below it. The page only
/// reports the chosen item; the main window acts.
class TStartPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int MaxRecentFiles = static_cast<int>(nfo::app::MaxRecentFiles);

    explicit TStartPage(QWidget* parent = nullptr);
    ~TStartPage() override;

    /// Lists `fileNames`, newest first, up to MaxRecentFiles; none hides the list.
    void SetRecentFiles(const QStringList& fileNames);
    QStringList RecentFiles() const { return FRecentFiles; }

signals:
    void MakeNewRequested();
    void OpenRequested();
    void AboutRequested();
    void ExitRequested();
    void RecentFileRequested(const QString& fileName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ClearUnderlines();
    void FitLabels();
    void PlaceHelp();
    void PlaceRecentFiles();

    std::unique_ptr<Ui::TStartPage> FUi;
    std::array<TLinkLabel*, 4> FMenuLabels{};
    std::array<TLinkLabel*, MaxRecentFiles> FRecentLabels{};
    QStringList FRecentFiles;
};
