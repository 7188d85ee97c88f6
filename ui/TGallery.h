#pragma once

#include "files/BannerFont.h"

#include <QDialog>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TGallery;
}

/// The title drawn in every font offered, one below the other: the fonts it
/// fits on one band first, fewest rows first. Fonts are drawn on worker
/// threads (libcaca takes long over a large font the first time) and shown as
/// they are ready; a click on a font's rows chooses it and closes the window.
class TGallery : public QDialog {
    Q_OBJECT

public:
    /// `title` in code page 437 bytes.
    TGallery(std::string title, const std::vector<std::string>& fonts, QWidget* parent = nullptr);
    ~TGallery() override;

    /// The font clicked; empty when the window was closed without a choice.
    const std::string& Chosen() const { return FChosen; }
    /// The fonts drawn so far, in the order shown.
    const std::vector<nfo::TBannerFit>& Fits() const { return FFits; }
    /// True once every font is drawn.
    bool IsComplete() const { return FFits.size() == FFontCount; }
    /// The first row of the font `font` in the view, or -1.
    int RowOf(const std::string& font) const;

signals:
    /// Every font is drawn.
    void Completed();

private:
    void Add(nfo::TBannerFit fit);
    void Show();
    void ChooseRow(int row);

    std::unique_ptr<Ui::TGallery> FUi;
    std::vector<nfo::TBannerFit> FFits;
    // The first row of each font of FFits in the view, and one past the last.
    std::vector<int> FStarts;
    std::size_t FFontCount = 0;
    std::string FChosen;
    // The workers post their results to this window; it waits for them
    // before it goes, and they stop early once it is going.
    std::shared_ptr<std::atomic<bool>> FClosing = std::make_shared<std::atomic<bool>>(false);
    QThreadPool FWorkers;
};
