/*
 * Checks that the gallery orders banner fonts by how well they fit and that a click chooses one.
 * Fonts are drawn after construction, so WaitForAll has to run before the fits or rows are read.
 */
#include "ui/ConsoleView.h"
#include "ui/TGallery.h"
#include "tests/ui/UiTestSupport.h"

#include "core/ConsoleRenderer.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The spy is attached before the check, so a completion right after it isn't missed.
void WaitForAll(TGallery& gallery)
{
    QSignalSpy completed(&gallery, &TGallery::Completed);
    if (!gallery.IsComplete()) {
        ASSERT_TRUE(completed.wait(20000));
    }
}

TEST(TGalleryTest, ShowsTheFontsThatFitFirstAndAClickChoosesOne)
{
    TGallery gallery("ACME RELEASE GROUP", {"big", "term", "standard", "mini"});
    gallery.show();
    WaitForAll(gallery);
    std::vector<std::string> order;
    for (const nfo::TBannerFit& fit : gallery.Fits())
        order.push_back(fit.Font);
    EXPECT_EQ(order, (std::vector<std::string>{"term", "mini", "standard", "big"}));

    auto* view = gallery.findChild<TConsoleView*>(QStringLiteral("View"));
    const int row = gallery.RowOf("standard");
    ASSERT_GE(row, 0);
    EXPECT_EQ(view->Line(static_cast<std::size_t>(row)).substr(0, 12), "\xC4\xC4 standard ");
    // A click on one of its rows, the view scrolled to it.
    view->verticalScrollBar()->setValue(row + 2);
    const int cellHeight = nfo::ConsoleCellHeight * view->Scale();
    // Half a cell down lies in the top visible row, which is two below the heading and still
    // belongs to "standard".
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, cellHeight / 2));
    EXPECT_EQ(gallery.Chosen(), "standard");
    EXPECT_EQ(gallery.result(), QDialog::Accepted);
}

TEST(TGalleryTest, ClosingBeforeEveryFontIsDrawnIsSafe)
{
    // Nothing waits here, so each gallery is destroyed with drawing possibly unfinished.
    for (int i = 0; i < 3; ++i) {
        TGallery gallery("ACME", {"big", "standard", "mini", "slant", "banner", "term"});
        EXPECT_TRUE(gallery.Chosen().empty());
    }
}

} // namespace
