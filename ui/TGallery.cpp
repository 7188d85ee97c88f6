/*
 * Draws a title in many fonts in parallel and lists the results as one text whose rows can be
 * clicked. Each pool job hands its result to Add through the window's event queue, so the list of
 * fits and the row starts are touched on the window's thread alone and need no lock. Add sorts the
 * fits and has Show rebuild both text and starts; ChooseRow and RowOf rely on the two lists
 * keeping the same order.
 */
#include "ui/TGallery.h"

#include "ui_TGallery.h"

#include "core/Layout.h"

#include <QThread>

#include <algorithm>

TGallery::TGallery(std::string title, const std::vector<std::string>& fonts, QWidget* parent)
    : QDialog(parent)
    , FUi(std::make_unique<Ui::TGallery>())
    , FFontCount(fonts.size())
{
    FUi->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    FUi->View->SetReadOnly(true);
    connect(FUi->View, &TConsoleView::RowClicked, this, &TGallery::ChooseRow);
    FWorkers.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    auto shared = std::make_shared<const std::string>(std::move(title));
    for (const std::string& font : fonts) {
        FWorkers.start([this, shared, font, closing = FClosing] {
            if (*closing)
                return;
            nfo::TBannerFit fit;
            try {
                fit = std::move(nfo::FitBannerFonts(*shared, {font}).front());
            } catch (const std::exception& e) {
                // A font that fails still yields an entry, so the count reaches the total and the
                // gallery completes.
                fit.Font = font;
                fit.Error = e.what();
            }
            QMetaObject::invokeMethod(this, [this, one = std::move(fit)]() mutable { Add(std::move(one)); },
                                      Qt::QueuedConnection);
        });
    }
    Show();
}

TGallery::~TGallery()
{
    *FClosing = true;
    // Jobs not yet begun return at once, but a drawing under way runs to its end, since it still
    // uses this window to post its result.
    FWorkers.waitForDone();
}

void TGallery::Add(nfo::TBannerFit fit)
{
    FFits.push_back(std::move(fit));
    nfo::SortBannerFits(FFits);
    Show();
    if (IsComplete())
        emit Completed();
}

void TGallery::Show()
{
    // Each font under a line naming it, its rows as the sheet shows them.
    std::string text;
    FStarts.clear();
    int row = 0;
    for (const nfo::TBannerFit& fit : FFits) {
        FStarts.push_back(row);
        std::string heading = "\xC4\xC4 " + fit.Font + " ";
        heading += fit.Error.empty()
            ? "(" + std::to_string(fit.Width) + " columns, " + std::to_string(fit.Rows.size())
                + (fit.Rows.size() == 1 ? " row" : " rows") + (fit.Fits() ? ")" : ", wrapped)")
            : "(" + fit.Error + ")";
        // The sizes are unsigned: without the test, a heading wider than the sheet would wrap to a
        // huge fill count.
        heading.append(heading.size() < nfo::SheetWidth ? nfo::SheetWidth - heading.size() : 0, '\xC4');
        text += heading + "\r\n";
        for (const std::string& line : fit.Rows)
            text += line + "\r\n";
        text += "\r\n";
        // Heading and blank line add two: a first font of 3 rows starts at 0, the next at 5.
        row += static_cast<int>(fit.Rows.size()) + 2;
    }
    FStarts.push_back(row);
    FUi->View->ReplaceText(std::make_shared<const std::string>(std::move(text)));
    FUi->Status->setText(IsComplete() ? QStringLiteral("%1 fonts.").arg(FFits.size())
                                      : QStringLiteral("Drawing the fonts: %1 of %2...").arg(FFits.size()).arg(FFontCount));
}

// The row holds only until the next font arrives, as sorting may move it.
int TGallery::RowOf(const std::string& font) const
{
    for (std::size_t i = 0; i < FFits.size(); ++i) {
        if (FFits[i].Font == font)
            return FStarts[i];
    }
    return -1;
}

void TGallery::ChooseRow(int row)
{
    // With starts 0, 5, 9, row 5 finds 9 and so the second font; row 9 or beyond finds the end and
    // chooses nothing.
    const auto next = std::upper_bound(FStarts.begin(), FStarts.end(), row);
    if (next == FStarts.begin() || next == FStarts.end())
        return;
    const nfo::TBannerFit& fit = FFits[static_cast<std::size_t>(next - FStarts.begin() - 1)];
    if (!fit.Error.empty())
        return;
    FChosen = fit.Font;
    accept();
}
